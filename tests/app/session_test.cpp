// Whole sessions: start, the default sounding, file commands with the save
// prompt, New, Exit with each answer, and the settings of one run in the next.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/status_bar.h"
#include "dialogs/cursor_readout.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_menu.h"
#include "kit/kit_resdialog.h"
#include "lib/messages.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/resources.h"
#include "sounding/model_refit.h"
#include "sounding/qvrfile.h"
#include "tests/app/session.h"
#include "tests/support/ip_sounding.h"

namespace apptest {
namespace {

using kit::test::answerDialog;
using kit::test::answerFile;
using kit::test::chosen;

std::string padded(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

TEST_F(Session, StartsOnTheDefaultSoundingWithoutASettingsFile) {
    start();
    // Before the loop runs, the window has its own caption.
    EXPECT_EQ(title(), padded("Tessaron Limited 1-D Interpretation", 80));
    run();
    EXPECT_EQ(title(), titled("Default Data"));
    EXPECT_EQ(kit::test::statusBarParts(), 7);
    EXPECT_EQ(kit::test::statusBarText(1), "  22 Points");
    EXPECT_EQ(kit::test::statusBarText(2), "  7 Layers");
    EXPECT_EQ(kit::test::statusBarText(3), "");
    EXPECT_EQ(kit::test::statusBarText(4), "");

    const SOUNDING& S = SHELL.S;
    const SOUNDING& SM = SHELL.SM;
    EXPECT_EQ(S.STYPE, TYPENAMES::SCHLUMBERGER);
    EXPECT_EQ(S.NPTS, 22);
    EXPECT_EQ(S.M.NLAYER, 7);
    EXPECT_TRUE(S.LSAVED);
    // The smooth twin refers to the same data arrays and has no model yet.
    EXPECT_TRUE(SM.TIME.shares(S.TIME));
    EXPECT_TRUE(SM.VOLTS.shares(S.VOLTS));
    EXPECT_EQ(SM.SNAME, S.SNAME);
    EXPECT_EQ(SM.M.NPROP, 1);
    EXPECT_TRUE(SM.M.LOCCAM);
    EXPECT_FALSE(SM.LSAVED);
    EXPECT_EQ(SM.SVOLT.extent1(), 22);

    // The diagnostic log is open in the current folder.
    EXPECT_TRUE(fs::exists(data / "QVSN.dbg"));
    // Key Data is present but disabled.
    EXPECT_TRUE(kit::test::menuItem(0, CMD::KEYDATA).present);
    EXPECT_FALSE(kit::test::menuItem(0, CMD::KEYDATA).enabled);
    // Mouse-up, mouse-move and field-changed messages are on.
    EXPECT_TRUE(kit::KitMessageEnabled(kit::MsgMouseUp));
    EXPECT_TRUE(kit::KitMessageEnabled(kit::MsgMouseMove));
    EXPECT_TRUE(kit::KitMessageEnabled(kit::MsgFieldChanged));
}

// The fits in the status bar keep their eight columns: F8.2 while it holds
// the figure, the exponent form beyond (a smooth start far from a transient
// fits at tens of thousands of percent and more), where the figure was shown
// whole, wider than its part of the bar.
TEST_F(Session, TheStatusBarShowsALargeMisfitInItsField) {
    start();
    run();
    SOUNDING& S = SHELL.S;
    SOUNDING& SM = SHELL.SM;
    S.LSYNTH = true;
    SM.LSYNTH = true;
    const struct {
        real pct;
        const char* text;
    } cases[] = {{3.25f, "    3.25% RMS"}, {26593.35f, "26593.35% RMS"}, {123456.0f, "1.23E+05% RMS"},
                 {1e10f, "1.00E+10% RMS"}};
    for (const auto& c : cases) {
        S.RMSPCT = c.pct;
        SM.RMSPCT = c.pct;
        SOUNDINGSTATUSBAR(S, SM);
        EXPECT_EQ(kit::test::statusBarText(3), c.text) << c.pct;
        EXPECT_EQ(kit::test::statusBarText(5), c.text) << c.pct;
    }
}

TEST_F(Session, SaveAsNewAndOpenBack) {
    install_fakes();
    start();
    run();

    // Save As to a name typed in the file selector.
    answerFile("site1");
    pick(CMD::SAVEAS);
    EXPECT_TRUE(fs::exists(data / "site1.QVR"));
    EXPECT_EQ(title(), titled("site1"));
    EXPECT_EQ(SAVEDNAME.trimmed(), "site1");
    EXPECT_TRUE(SHELL.S.LSAVED);
    const int redraws = calls().refresh;

    // New DC sounding: a Wenner array with apparent resistivities only; the
    // saved sounding is replaced without a question.
    answerDialog(DLG::DCKIND, DLG::OK, {chosen(DLG::WENNER), chosen(DLG::RHOAONLY)});
    pick(CMD::NEWDC);
    const SOUNDING& S = SHELL.S;
    EXPECT_EQ(title(), titled("New DC Data *"));
    EXPECT_EQ(S.STYPE, TYPENAMES::WENNER);
    EXPECT_FALSE(S.LVI);
    EXPECT_EQ(S.NPTS, 5);
    EXPECT_EQ(S.NCOMP, 1);
    EXPECT_FALSE(S.LSAVED);
    EXPECT_FALSE(S.LSYNTH);
    EXPECT_EQ(S.SVOLT.extent1(), 5);
    EXPECT_TRUE(SHELL.SM.TIME.shares(S.TIME));
    EXPECT_EQ(SHELL.SM.SNAME, S.SNAME);
    EXPECT_GT(calls().refresh, redraws);
    // A Wenner sounding has no segments to shift.
    EXPECT_FALSE(kit::test::menuItem(0, CMD::SHIFTDATA).present);

    // Open: the unsaved sounding is offered for saving (No), then the file is read.
    answerDialog(DLG::SAVECHANGES, DLG::NO);
    answerFile("site1.QVR");
    pick(CMD::OPEN);
    EXPECT_EQ(title(), titled("site1"));
    EXPECT_EQ(S.STYPE, TYPENAMES::SCHLUMBERGER);
    EXPECT_EQ(S.NPTS, 22);
    EXPECT_TRUE(S.LSAVED);
    EXPECT_TRUE(kit::test::menuItem(0, CMD::SHIFTDATA).present);
    EXPECT_TRUE(SHELL.SM.TIME.shares(S.TIME));
}

// The cursor read-out tells where the mouse is over the sounding shown: New
// and Open put another sounding in its place, and the old read-out goes.
TEST_F(Session, NewAndOpenBlankTheCursorReadOut) {
    install_fakes();
    start();
    lay_out_frames();
    run();
    answerFile("site1");
    pick(CMD::SAVEAS);
    const std::string blank(20, ' ');
    auto hover = [&](integer t) {
        // Over data panel 1.
        mouse(kit::MsgMouseMove, 0, 3250, 5000, t);
        run();
        ASSERT_NE(kit::test::statusBarText(6), blank);
        ASSERT_NE(kit::test::statusBarText(7), blank);
    };

    hover(0);
    answerDialog(DLG::DCKIND, DLG::OK, {chosen(DLG::WENNER), chosen(DLG::RHOAONLY)});
    pick(CMD::NEWDC);
    EXPECT_EQ(kit::test::statusBarText(6), blank) << "after New";
    EXPECT_EQ(kit::test::statusBarText(7), blank) << "after New";

    hover(100);
    answerDialog(DLG::SAVECHANGES, DLG::NO);
    answerFile("site1.QVR");
    pick(CMD::OPEN);
    EXPECT_EQ(kit::test::statusBarText(6), blank) << "after Open";
    EXPECT_EQ(kit::test::statusBarText(7), blank) << "after Open";
}

// A cancelled Open leaves the sounding and its saved flag alone.
TEST_F(Session, CancelledOpenChangesNothing) {
    install_fakes();
    start();
    answerDialog(DLG::DCKIND, DLG::OK, {chosen(DLG::SCHLUMBERGER), chosen(DLG::VOLTCURRENT)});
    pick(CMD::NEWDC);
    ASSERT_FALSE(SHELL.S.LSAVED);
    const int redraws = calls().refresh;

    answerDialog(DLG::SAVECHANGES, DLG::NO);
    kit::test::cancelFile();
    pick(CMD::OPEN);
    EXPECT_FALSE(SHELL.S.LSAVED);
    EXPECT_EQ(title(), titled("New DC Data *"));
    EXPECT_EQ(calls().refresh, redraws);

    // A file that does not hold a sounding: its message, and nothing changes.
    std::ofstream(data / "junk.QVR") << "not a sounding file";
    answerDialog(DLG::SAVECHANGES, DLG::NO);
    answerFile("junk.QVR");
    kit::test::answerMessageBox(1);
    pick(CMD::OPEN);
    EXPECT_FALSE(SHELL.S.LSAVED);
    EXPECT_EQ(SHELL.S.NPTS, 5);
}

// Cancelling the editor of a new sounding puts back the whole data part,
// whatever the editor had typed into it.
TEST_F(Session, CancelledNewSoundingLeavesTheSoundingAsItWas) {
    install_fakes();
    start();
    SOUNDING before = SHELL.S;
    before.unshare();
    calls().editor_cancels = true;
    answerDialog(DLG::DCIPKIND, DLG::OK, {chosen(DLG::DIPOLEDIPOLE), chosen(DLG::VOLTCURRENTIP)});
    pick(CMD::NEWDCIP);
    EXPECT_EQ(calls().editor, 1);
    const SOUNDING& S = SHELL.S;
    EXPECT_EQ(S.SNAME, before.SNAME);
    EXPECT_EQ(S.STYPE, before.STYPE);
    EXPECT_EQ(S.NPTS, 22);
    EXPECT_EQ(S.NCOMP, 1);
    EXPECT_EQ(*S.TIME, *before.TIME);
    EXPECT_EQ(*S.VOLTS, *before.VOLTS);
    EXPECT_TRUE(S.LSAVED);
    EXPECT_TRUE(SHELL.SM.TIME.shares(S.TIME));

    // A Cancel in the kind dialog: nothing changes either.
    answerDialog(DLG::TEMKIND, DLG::CANCEL);
    pick(CMD::NEWTEM);
    EXPECT_EQ(S.STYPE, before.STYPE);
    EXPECT_EQ(S.NSWEEP, 1);
    EXPECT_EQ(calls().editor, 1);
}

TEST_F(Session, NewSoundingOfEachKind) {
    install_fakes();
    start();
    struct Case {
        integer command;
        std::function<void()> answer;
        fstr<20> type;
        const char* name;
        integer toolbar;
        bool errbar;
    };
    const Case cases[] = {
        {CMD::NEWDCIP,
         [] {
             answerDialog(DLG::DCIPKIND, DLG::OK, {chosen(DLG::POLEDIPOLE), chosen(DLG::RHOAIPONLY)});
         },
         TYPENAMES::POLEDIPOLE, "New DC/IP Data *", RES::TOOLBAR_RES, false},
        {CMD::NEWMAXMIN, [] {}, TYPENAMES::HORIZCOPLANAR, "New MaxMin Data *", RES::TOOLBAR_MAXMIN, false},
        {CMD::NEWEMC, [] {}, TYPENAMES::EMCONDUCTIVITY, "New EMS Data *", RES::TOOLBAR_EMC, false},
        {CMD::NEWMT, [] {}, TYPENAMES::MAGNETOTELLURIC, "New MT Data *", RES::TOOLBAR_MT, true},
        {CMD::NEWTEM,
         [] {
             answerDialog(DLG::TEMKIND, DLG::OK,
                          {chosen(DLG::CENTRALLOOP), kit::test::typed(DLG::SWEEPS, "8")});
         },
         TYPENAMES::CENTRALLOOP, "New TEM Data *", RES::TOOLBAR_TEM, false},
        {CMD::NEWDC, [] { answerDialog(DLG::DCKIND, DLG::OK, {chosen(DLG::SCHLUMBERGER)}); },
         TYPENAMES::SCHLUMBERGER, "New DC Data *", RES::TOOLBAR_RES, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!SHELL.S.LSAVED) answerDialog(DLG::SAVECHANGES, DLG::NO);
        c.answer();
        EXPECT_TRUE(kit::test::pickMenuItem(0, c.command));
        if (c.command == CMD::NEWMAXMIN) answerMaxMinKind();
        run();
        const SOUNDING& S = SHELL.S;
        EXPECT_EQ(S.STYPE, c.type);
        EXPECT_EQ(S.SNAME, fstr<24>(c.name));
        EXPECT_EQ(title(), titled(c.name));
        EXPECT_EQ(kit::test::toolbarCommands(0), TOOLBARCOMMANDS(c.toolbar));
        EXPECT_EQ(bool(S.LERRBAR), c.errbar);
        EXPECT_FALSE(S.LSAVED);
        EXPECT_TRUE(SHELL.SM.TIME.shares(S.TIME));
        EXPECT_FALSE(kit::test::menuItem(0, CMD::KEYDATA).enabled);
    }
}

TEST_F(Session, NewTemSoundingGivesEachSweepItsPen) {
    install_fakes();
    start();
    answerDialog(DLG::TEMKIND, DLG::OK, {kit::test::typed(DLG::SWEEPS, "8")});
    pick(CMD::NEWTEM);
    const SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.NSWEEP, 8);
    // No sweep is drawn in the page's colour (pen 0).
    const integer pens[8] = {2, 4, 6, 8, 10, 12, 2, 4};
    for (integer k = 1; k <= 8; ++k) EXPECT_EQ(S.KCALC(k), pens[k - 1]);
    EXPECT_FALSE(VIEW.LMODONDAT);
    EXPECT_TRUE(SHELL.SM.LERRBAR);
}

// Resistivities become conductivities (mS/m) for EM conductivity data and
// back again.
TEST_F(Session, NewSoundingConvertsTheModelBetweenResistivityAndConductivity) {
    install_fakes();
    start();
    pick(CMD::NEWEMC);
    EXPECT_NEAR(SHELL.S.M.PAR(1), 66.667f, 0.001f);
    EXPECT_EQ(SHELL.S.M.PAR(8), 1.0f);  // thicknesses stay
    answerDialog(DLG::SAVECHANGES, DLG::NO);
    answerDialog(DLG::DCKIND, DLG::OK);
    pick(CMD::NEWDC);
    EXPECT_NEAR(SHELL.S.M.PAR(1), 15.0f, 0.0001f);
}

// The model follows the data: IP data give each layer an IP value, data
// without IP take it away again (and the model plot is rescaled through the
// shell's slot).
TEST_F(Session, NewSoundingRefitsTheModelToTheData) {
    install_fakes();
    SHELLHOOKS.MODELREMAKE = MODELREMAKE;
    start();
    answerDialog(DLG::DCIPKIND, DLG::OK, {chosen(DLG::RHOAIPONLY)});
    pick(CMD::NEWDCIP);
    EXPECT_EQ(SHELL.S.NCOMP, 2);
    EXPECT_EQ(SHELL.S.M.NPROP, 2);
    EXPECT_EQ(SHELL.S.M.NPAR, 20);
    EXPECT_EQ(SHELL.SM.M.NPROP, 2);
    EXPECT_TRUE(kit::test::menuItem(0, CMD::ITERATERHO).present);

    const int rescales = calls().modelrescale;
    answerDialog(DLG::SAVECHANGES, DLG::NO);
    answerDialog(DLG::DCKIND, DLG::OK);
    pick(CMD::NEWDC);
    EXPECT_EQ(SHELL.S.NCOMP, 1);
    EXPECT_EQ(SHELL.S.M.NPROP, 1);
    EXPECT_EQ(SHELL.S.M.NPAR, 13);
    EXPECT_EQ(SHELL.S.M.PAR(1), 15.0f);
    EXPECT_GT(calls().modelrescale, rescales);
    EXPECT_FALSE(kit::test::menuItem(0, CMD::ITERATERHO).present);
}

TEST_F(Session, NewModelAndItsCancel) {
    install_fakes();
    start();
    pick(CMD::NEWMODEL);
    EXPECT_EQ(SHELL.S.M.NLAYER, 3);
    EXPECT_FALSE(SHELL.S.LSAVED);

    SHELL.S.LBOUNDS = true;
    SHELL.S.LSAVED = true;
    VIEW.LEQUIV = false;
    calls().modeledit_cancels = true;
    pick(CMD::NEWMODEL);
    EXPECT_EQ(SHELL.S.M.NLAYER, 3);
    EXPECT_EQ(SHELL.S.M.NPAR, 5);
    EXPECT_TRUE(SHELL.S.LBOUNDS);
    EXPECT_TRUE(SHELL.S.LSAVED);
    // The view switch has nothing to do with it.
    EXPECT_FALSE(VIEW.LEQUIV);
}

// Exit with unsaved work and each answer of the save prompt.
TEST_F(Session, ExitWithEachAnswer) {
    struct Case {
        integer button;
        bool ends;
        bool written;
    };
    for (const Case c : {Case{DLG::YES, true, true}, Case{DLG::NO, true, false}, Case{DLG::CANCEL, false, false}}) {
        SCOPED_TRACE(c.button);
        TearDown();
        SetUp();
        fs::remove(program / "QVSN.INI");
        fs::remove(data / "Default Data.QVR");
        install_fakes();
        start();
        pick(CMD::NEWMODEL);  // a new model: unsaved work
        ASSERT_FALSE(SHELL.S.LSAVED);
        answerDialog(DLG::SAVECHANGES, c.button);
        // The start-up sounding has no file yet: Yes asks where, offering its name.
        if (c.button == DLG::YES) answerFile("Default Data.QVR");
        pick(CMD::EXIT);
        EXPECT_EQ(SHELL.ENDED, c.ends);
        EXPECT_EQ(fs::exists(data / "Default Data.QVR"), c.written);
        EXPECT_EQ(fs::exists(program / "QVSN.INI"), c.ends);
        if (c.ends) {
            const std::string ini = slurp(program / "QVSN.INI");
            EXPECT_NE(ini.find(c.written ? "Last File=Default Data" : "Last File=                        "),
                      std::string::npos);
        } else {
            EXPECT_FALSE(SHELL.S.LSAVED);
            EXPECT_EQ(SHELL.S.M.NLAYER, 3);
        }
    }
}

// Yes for a sounding that has no name yet asks for one; cancelling that
// question keeps the program and the work.
TEST_F(Session, YesForAnUnnamedSoundingAsksForAName) {
    install_fakes();
    start();
    answerDialog(DLG::DCKIND, DLG::OK);
    pick(CMD::NEWDC);
    answerDialog(DLG::SAVECHANGES, DLG::YES);
    kit::test::cancelFile();
    pick(CMD::EXIT);
    EXPECT_FALSE(SHELL.ENDED);
    EXPECT_FALSE(SHELL.S.LSAVED);

    answerDialog(DLG::SAVECHANGES, DLG::YES);
    answerFile("fresh");
    pick(CMD::EXIT);
    EXPECT_TRUE(SHELL.ENDED);
    EXPECT_TRUE(fs::exists(data / "fresh.QVR"));
}

std::vector<kit::test::Prompt> shown(kit::test::Prompt::Kind kind) {
    std::vector<kit::test::Prompt> out;
    for (const kit::test::Prompt& p : kit::test::prompts())
        if (p.kind == kind) out.push_back(p);
    return out;
}

// A sounding whose name was blanked has no file to save to. Save offers the
// Save As question; Yes at Exit with that question cancelled keeps the
// program and the work as they were; answered, the file is written and the
// program ends.
TEST_F(Session, ABlankNameIsSavedThroughTheSaveAsQuestion) {
    install_fakes();
    start();
    pick(CMD::NEWMODEL);
    SHELL.S.SNAME = "";
    SHELL.SM.SNAME = "";
    const integer layers = SHELL.S.M.NLAYER;

    kit::test::clearPrompts();
    kit::test::cancelFile();
    pick(CMD::SAVE);
    ASSERT_EQ(shown(kit::test::Prompt::FileSelect).size(), 1u);
    EXPECT_EQ(shown(kit::test::Prompt::FileSelect)[0].caption, "QVSN Binary File");
    EXPECT_TRUE(shown(kit::test::Prompt::MessageBox).empty());
    EXPECT_FALSE(SHELL.S.LSAVED);

    kit::test::clearPrompts();
    answerDialog(DLG::SAVECHANGES, DLG::YES);
    kit::test::cancelFile();
    pick(CMD::EXIT);
    EXPECT_FALSE(SHELL.ENDED);
    EXPECT_EQ(shown(kit::test::Prompt::FileSelect).size(), 1u);
    EXPECT_TRUE(shown(kit::test::Prompt::MessageBox).empty());
    EXPECT_FALSE(SHELL.S.LSAVED);
    EXPECT_TRUE(SHELL.S.SNAME.blank());
    EXPECT_EQ(SHELL.S.M.NLAYER, layers);
    for (const auto& e : fs::directory_iterator(data)) EXPECT_NE(e.path().extension(), ".QVR");

    answerDialog(DLG::SAVECHANGES, DLG::YES);
    answerFile("kept");
    pick(CMD::EXIT);
    EXPECT_TRUE(SHELL.ENDED);
    EXPECT_TRUE(fs::exists(data / "kept.QVR"));
    EXPECT_NE(slurp(program / "QVSN.INI").find("Last File=kept"), std::string::npos);
}

// A save that the disk fails at the close: the user is told once, the file
// keeps its old content, the work stays unsaved, and Exit with Yes does not
// throw the work away.
TEST_F(Session, AFailedSaveIsReportedOnceAndExitKeepsTheWork) {
    install_fakes();
    start();
    answerFile("Default Data.QVR");
    pick(CMD::SAVE);
    const std::string old = slurp(data / "Default Data.QVR");
    pick(CMD::NEWMODEL);
    ASSERT_FALSE(SHELL.S.LSAVED);

    kit::test::clearPrompts();
    kit::test::failSave(kit::test::SaveStep::Close);
    kit::test::answerMessageBox(kit::ExitOk);
    pick(CMD::SAVE);
    ASSERT_EQ(shown(kit::test::Prompt::MessageBox).size(), 1u);
    EXPECT_EQ(shown(kit::test::Prompt::MessageBox)[0].text, "CANNOT WRITE FILE: " + (data / "Default Data.QVR").string());
    EXPECT_EQ(slurp(data / "Default Data.QVR"), old);
    EXPECT_FALSE(fs::exists(data / "Default Data.QVR.~tmp"));
    EXPECT_FALSE(SHELL.S.LSAVED);

    answerDialog(DLG::SAVECHANGES, DLG::YES);
    kit::test::failSave(kit::test::SaveStep::Close);
    kit::test::answerMessageBox(kit::ExitOk);
    pick(CMD::EXIT);
    EXPECT_FALSE(SHELL.ENDED);
    EXPECT_EQ(slurp(data / "Default Data.QVR"), old);
    EXPECT_FALSE(SHELL.S.LSAVED);
}

// Save of a sounding that a file holds writes that file without asking; of
// one that none holds yet (the start-up sounding, a new one) it asks where,
// offering the sounding's name.
TEST_F(Session, SaveWritesTheSoundingsFileOrAsks) {
    install_fakes();
    start();
    kit::test::clearPrompts();
    answerFile("Default Data.QVR");
    pick(CMD::SAVE);
    ASSERT_EQ(shown(kit::test::Prompt::FileSelect).size(), 1u);
    EXPECT_EQ(shown(kit::test::Prompt::FileSelect)[0].start, "Default Data.QVR");
    EXPECT_TRUE(fs::exists(data / "Default Data.QVR"));
    pick(CMD::NEWMODEL);
    kit::test::clearPrompts();
    pick(CMD::SAVE);
    EXPECT_TRUE(kit::test::prompts().empty());
    EXPECT_TRUE(SHELL.S.LSAVED);

    answerDialog(DLG::DCKIND, DLG::OK);
    pick(CMD::NEWDC);
    answerFile("asked");
    pick(CMD::SAVE);
    EXPECT_TRUE(fs::exists(data / "asked.QVR"));
    EXPECT_EQ(SHELL.S.SNAME.trimmed(), "asked");
}

TEST_F(Session, CloseRequestOffersToSave) {
    install_fakes();
    start();
    pick(CMD::NEWMODEL);
    answerDialog(DLG::SAVECHANGES, DLG::CANCEL);
    kit::test::requestClose(0);
    run();
    EXPECT_FALSE(SHELL.ENDED);
    answerDialog(DLG::SAVECHANGES, DLG::NO);
    kit::test::requestClose(0);
    run();
    EXPECT_TRUE(SHELL.ENDED);
}

TEST_F(Session, KeyDataSaysItIsDisabled) {
    start();
    kit::test::answerMessageBox(1);
    DOCOMMAND(CMD::KEYDATA);
    ASSERT_FALSE(kit::test::prompts().empty());
    EXPECT_EQ(kit::test::prompts().back().text, "DATA KEYING IS DISABLED");
}

// The folder, the window places, the switches and the last sounding of one
// run are those of the next.
TEST_F(Session, SettingsSurviveARestart) {
    install_fakes();
    start();
    answerFile("kept");
    pick(CMD::SAVEAS);
    VIEW.LSMOOTH = true;
    FLATCOLS.MN = 9;
    kit::KitWindowSelect(0);
    kit::KitWindowPlace(700, 500, 40, 30, kit::WinNormal);
    const integer w = kit::KitWindowInfo(1), h = kit::KitWindowInfo(2) + SHELL.TOOLBARHEIGHT;
    pick(CMD::EXIT);
    ASSERT_TRUE(SHELL.ENDED);
    const WINDOWPLACE written = WINGEOM.MAIN;
    EXPECT_EQ(written.W, w);
    EXPECT_EQ(written.H, h);

    restart();
    run();
    EXPECT_EQ(fs::path(kit::IOsDirName()), data);
    EXPECT_EQ(title(), titled("kept"));
    EXPECT_TRUE(SHELL.S.LSAVED);
    EXPECT_TRUE(VIEW.LSMOOTH);
    EXPECT_EQ(FLATCOLS.MN, 9);
    // The window opens where the last one was left, with the same client area.
    EXPECT_EQ(WINGEOM.MAIN.X, written.X);
    EXPECT_EQ(WINGEOM.MAIN.Y, written.Y);
    EXPECT_EQ(kit::KitWindowInfo(1), w);
    EXPECT_EQ(kit::KitWindowInfo(2) + SHELL.TOOLBARHEIGHT, h);

    // An exit without changes writes the same places again.
    pick(CMD::EXIT);
    EXPECT_EQ(WINGEOM.MAIN.W, w);
    EXPECT_EQ(WINGEOM.MAIN.H, h);
}

// A last file that is gone: its message naming it with its folder, and the
// start-up sounding under its own name, which a Save cannot write in the
// missing file's place.
TEST_F(Session, MissingLastFileLeavesTheDefaultSoundingUnderItsOwnName) {
    std::ofstream(program / "QVSN.INI") << "[Directories]\nLastDir=" << data.string()
                                        << "\n[Files]\nLast File=gone\n";
    kit::test::answerMessageBox(1);
    start();
    run();
    EXPECT_EQ(title(), titled("Default Data"));
    EXPECT_EQ(SHELL.S.NPTS, 22);
    ASSERT_FALSE(kit::test::prompts().empty());
    EXPECT_EQ(kit::test::prompts().front().text, "CANNOT FIND FILE: " + (data / "gone.QVR").string());
    kit::test::clearPrompts();
    kit::test::cancelFile();
    pick(CMD::SAVE);
    EXPECT_EQ(shown(kit::test::Prompt::FileSelect).size(), 1u);
    EXPECT_FALSE(fs::exists(data / "gone.QVR"));
}

// The last file is reopened by its own name, whatever its letters and
// length, from its own folder, whatever folder a file selector left current.
TEST_F(Session, TheLastFileIsReopenedByItsOwnNameFromItsOwnFolder) {
    install_fakes();
    start();
    fs::create_directories(data / "Feld" / "Linie 4");
    fs::create_directories(data / "exports");
    const std::string name = "M\xc3\xbcller Stra\xc3\x9f" "e Station 12 (Wiederholung)";
    answerFile("Feld/Linie 4/" + name);
    pick(CMD::SAVEAS);
    ASSERT_TRUE(fs::exists(data / "Feld" / "Linie 4" / (name + ".QVR")));
    kit::IOsDirChange((data / "exports").string());  // as an export leaves it
    pick(CMD::EXIT);
    ASSERT_TRUE(SHELL.ENDED);

    kit::test::clearPrompts();
    restart();
    run();
    EXPECT_TRUE(kit::test::prompts().empty()) << kit::test::prompts().front().text;
    EXPECT_EQ(SHELL.S.SNAME, fstr<24>(name.substr(0, 24)));
    EXPECT_TRUE(SHELL.S.LSAVED);
    EXPECT_EQ(fs::path(kit::IOsDirName()), data / "Feld" / "Linie 4");
}

// A reloaded sounding whose stored frames were never laid out is rescaled;
// one whose frames belong to the current layout keeps them.
TEST_F(Session, ReloadRescalesOnlyWhenItMust) {
    install_fakes();
    start();
    lay_out_frames();
    answerFile("framed");
    pick(CMD::SAVEAS);
    pick(CMD::EXIT);
    int before = calls().datarescale;
    restart();
    // The first scaling at start only: the stored frames stay.
    EXPECT_EQ(calls().datarescale - before, 1);
    EXPECT_EQ(SHELL.DATAFRAME(1).XLEN, 1.0f);

    // The same file saved with a zero axis length is rescaled after reading.
    SHELL.DATAFRAME(1).XLEN = 0;
    pick(CMD::SAVE);
    pick(CMD::EXIT);
    before = calls().datarescale;
    restart();
    EXPECT_EQ(calls().datarescale - before, 2);

    // Frames stored with the model on the data, read without it: rescaled.
    lay_out_frames();
    VIEW.LMODONDAT = true;
    pick(CMD::SAVE);
    VIEW.LMODONDAT = false;
    pick(CMD::EXIT);
    before = calls().datarescale;
    restart();
    EXPECT_EQ(calls().datarescale - before, 2);

    // A resistivity/IP sounding whose file has its second data panel, or its
    // IP model panel, never laid out: rescaled, else the IP readings would
    // all be drawn on that panel's edge.
    for (const bool data : {true, false}) {
        SCOPED_TRACE(data ? "data panel" : "model panel");
        MAKEIPSOUNDING(SHELL.S, SHELL.SM);
        lay_out_frames();
        (data ? SHELL.DATAFRAME : SHELL.MODELFRAME)(2) = GNFRAME();
        pick(CMD::SAVE);
        pick(CMD::EXIT);
        before = calls().datarescale;
        restart();
        EXPECT_EQ(SHELL.S.NPANEL, 2);
        EXPECT_EQ(calls().datarescale - before, 2);
    }
}

}  // namespace
}  // namespace apptest
