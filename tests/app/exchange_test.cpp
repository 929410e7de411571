// Whole sessions with File > Import and File > Export of flat ASCII files:
// the default sounding's readings typed into a file and imported, every data
// kind from the menu and from the Import Data button, a Cancel at every
// prompt and a failed read, and the exports with their prompts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "app/commands.h"
#include "app/menus.h"
#include "app/services.h"
#include "app/shell.h"
#include "dialogs/data_editors.h"
#include "exchange/flat_columns.h"
#include "graphics/view_settings.h"
#include "kit/kit_test.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/flat_dialog_ids.h"
#include "resources/resources.h"
#include "sounding/model_refit.h"
#include "sounding/record_shape.h"
#include "tests/app/session.h"
#include "tests/support/records.h"

namespace apptest {
namespace {

using kt::cancelFile;
using kt::chosen;


// The default sounding's 22 readings (AB/2, MN, apparent resistivity), as
// a user types them into a spreadsheet, with AB/2 multiplied by SCALE.
std::string default_readings(double scale = 1) {
    const SOUNDING& S = SHELL.S;
    std::string t = "Schlumberger sounding, typed from the field book\nAB/2,MN,RHOA\n";
    for (integer i = 1; i <= S.NPTS; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "%g,%g,%g\n", S.TIME(i, 1) * scale, S.TIME(i, 2), S.VOLTS(i, 1));
        t += line;
    }
    return t;
}

TEST_F(Session, ImportTheDefaultSoundingsReadingsFromAHandMadeFile) {
    start();
    run();
    const GNFRAME2 startDF = SHELL.DATAFRAME, startMF = SHELL.MODELFRAME;
    std::ofstream(data / "site7.DAT", std::ios::binary) << default_readings();
    std::ofstream(data / "site8.DAT", std::ios::binary) << default_readings(10);
    const std::vector<real> rho(SHELL.S.VOLTS->data(), SHELL.S.VOLTS->data() + 22);

    // A saved sounding is replaced without a question.
    answerDialog(DLG::DCKIND, DLG::OK, {chosen(DLG::SCHLUMBERGER), chosen(DLG::RHOAONLY)});
    answerFile("site7.DAT");
    answerDialog(FLATDLG::RES, 1,
                 {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::MN, "2"), typed(FLATDLG::RESIST, "3")});
    pick(CMD::IMPORTDC);
    EXPECT_TRUE(messages().empty());
    const SOUNDING& S = SHELL.S;
    EXPECT_EQ(title(), titled("site7"));
    EXPECT_EQ(kt::statusBarText(1), "  22 Points");
    ASSERT_EQ(S.NPTS, 22);
    EXPECT_EQ(S.STYPE, TYPENAMES::SCHLUMBERGER);
    EXPECT_FALSE(S.LVI);
    EXPECT_EQ(S.NCOL, 2);
    for (integer i = 1; i <= 22; ++i) EXPECT_FLOAT_EQ(S.VOLTS(i, 1), rho[std::size_t(i - 1)]) << i;
    EXPECT_FALSE(S.LSAVED);
    EXPECT_FALSE(S.LSYNTH);
    EXPECT_EQ(S.NSHIFT, 4);
    // The model stays, fitted to the data.
    EXPECT_EQ(S.M.NLAYER, 7);
    EXPECT_FLOAT_EQ(S.M.PAR(1), 15.0f);
    // The smooth twin has the new data.
    EXPECT_TRUE(SHELL.SM.TIME.shares(S.TIME));
    EXPECT_TRUE(SHELL.SM.VOLTS.shares(S.VOLTS));
    EXPECT_EQ(SHELL.SM.SNAME, S.SNAME);
    EXPECT_EQ(SHELL.SM.SVOLT.extent1(), 22);
    EXPECT_FALSE(kt::menuItem(0, CMD::KEYDATA).enabled);
    // The same readings give the same plots.
    EXPECT_EQ(0, std::memcmp(&SHELL.DATAFRAME, &startDF, sizeof startDF));
    EXPECT_EQ(0, std::memcmp(&SHELL.MODELFRAME, &startMF, sizeof startMF));

    // Spacings ten times larger move the data plot's axis a decade on.
    answerDialog(DLG::SAVECHANGES, DLG::NO);
    answerDialog(DLG::DCKIND, DLG::OK);
    answerFile("site8.DAT");
    answerDialog(FLATDLG::RES, 1);
    pick(CMD::IMPORTDC);
    EXPECT_EQ(title(), titled("site8"));
    EXPECT_FLOAT_EQ(S.TIME(22, 1), 9090.0f);
    EXPECT_EQ(SHELL.DATAFRAME(1).IEXPX, startDF(1).IEXPX + 1);
    EXPECT_EQ(SHELL.DATAFRAME(1).NDIVX, startDF(1).NDIVX);
    EXPECT_EQ(SHELL.DATAFRAME(1).IEXPY, startDF(1).IEXPY);

    // And the window shows them.
    const std::string png = (tmp.path / "imported.png").string();
    ASSERT_TRUE(kt::renderWindow(0, png));
    EXPECT_GT(fs::file_size(png), 2000u);
}

TEST_F(Session, CancelAtEveryPromptLeavesEverythingAsItWas) {
    install_fakes();
    start();
    std::ofstream(data / "site7.DAT", std::ios::binary) << default_readings();
    std::ofstream(data / "words.DAT", std::ios::binary) << "only words\nin this file\n";
    SHELL.S.LSAVED = false;
    run();
    expect_nothing_changes({
        {"save prompt", CMD::IMPORTDC, [] { answerDialog(DLG::SAVECHANGES, DLG::CANCEL); }},
        {"kind dialog", CMD::IMPORTDCIP,
         [] {
             answerDialog(DLG::SAVECHANGES, DLG::NO);
             answerDialog(DLG::DCIPKIND, DLG::CANCEL, {chosen(DLG::WENNER), chosen(DLG::RHOAIPONLY)});
         }},
        {"file selector", CMD::IMPORTMT,
         [] {
             answerDialog(DLG::SAVECHANGES, DLG::NO);
             kt::cancelFile();
         }},
        {"column dialog", CMD::IMPORTDC,
         [] {
             answerDialog(DLG::SAVECHANGES, DLG::NO);
             answerDialog(DLG::DCKIND, DLG::OK, {chosen(DLG::WENNER), chosen(DLG::VOLTCURRENT)});
             answerFile("site7.DAT");
             answerDialog(FLATDLG::RES, DLG::CANCEL);
         }},
        {"a file without readings", CMD::IMPORTEMC,
         [] {
             answerDialog(DLG::SAVECHANGES, DLG::NO);
             answerFile("words.DAT");
             answerDialog(FLATDLG::EMS, 1,
                          {typed(FLATDLG::EMSFREQUENCY, "1"), typed(FLATDLG::EMSSPACING, "2"),
                           typed(FLATDLG::EMSHEIGHT, "3"), typed(FLATDLG::HMD, "4"), typed(FLATDLG::VMD, "5")});
             answerMessageBox(1);
         }},
        {"a file not there", CMD::IMPORTTEM,
         [] {
             answerDialog(DLG::SAVECHANGES, DLG::NO);
             answerDialog(DLG::TEMKIND, DLG::OK, {chosen(DLG::COINCIDENTLOOP)});
             answerFile("nowhere.DAT");
             answerMessageBox(1);  // the selector: not found, and it asks again
             cancelFile();
         }},
        {"the model file's column dialog", CMD::IMPORTMODEL,
         [] {
             answerFile("site7.DAT");
             answerDialog(FLATDLG::MODEL, DLG::CANCEL);
         }},
    });
    EXPECT_EQ(calls().editor, 0);
    EXPECT_NE(messages().back().find("File not found"), std::string::npos) << messages().back();
}

TEST_F(Session, EveryDataKindFromTheMenuAndTheImportDataButton) {
    install_fakes();
    start();
    std::ofstream(data / "dcip.DAT") << "2.6 0.26 17.8 2.9\n3.81 0.381 21.1 4.1\n5.61 0.561 27.2 5.3\n";
    std::ofstream(data / "mm.DAT") << "444 -2.5 4.1\n888 -8 10.5\n1777 -20 15\n";
    std::ofstream(data / "mt.DAT") << "100 10 45 1 2\n10 20 50 2 3\n1 30 55 3 4\n";
    std::ofstream(data / "ems.DAT") << "9800 3.66 1 30 40\n9800 3.66 2 25 33\n";
    std::ofstream(data / "tem.DAT") << "0.1 100\n0.2 50\n0.1 90\n0.2 40\n";
    VIEW.LMODONDAT = true;
    const struct {
        const char* what;
        integer command;
        bool button;
        std::function<void()> answers;
        fstr<20> type;
        integer toolbar;
        integer points, smnprop;
        bool smerrbar;
    } cases[] = {
        {"DC with IP", CMD::IMPORTDCIP, false,
         [] {
             answerDialog(DLG::DCIPKIND, DLG::OK, {chosen(DLG::SCHLUMBERGER), chosen(DLG::RHOAIPONLY)});
             answerFile("dcip.DAT");
             answerDialog(FLATDLG::RESIP, 1,
                          {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::MN, "2"), typed(FLATDLG::RESIST, "3"),
                           typed(FLATDLG::IPDATA, "4")});
         },
         TYPENAMES::SCHLUMBERGER, RES::TOOLBAR_RES, 3, 2, false},
        {"MT", CMD::IMPORTMT, true,
         [] {
             answerFile("mt.DAT");
             answerDialog(FLATDLG::MT, 1, {typed(FLATDLG::PHASEERROR, "5")});
         },
         TYPENAMES::MAGNETOTELLURIC, RES::TOOLBAR_MT, 3, 2, true},
        {"EM conductivity", CMD::IMPORTEMC, true,
         [] {
             answerFile("ems.DAT");
             answerDialog(FLATDLG::EMS, 1,
                          {typed(FLATDLG::EMSFREQUENCY, "1"), typed(FLATDLG::EMSSPACING, "2"),
                           typed(FLATDLG::EMSHEIGHT, "3"), typed(FLATDLG::HMD, "4"), typed(FLATDLG::VMD, "5")});
         },
         TYPENAMES::EMCONDUCTIVITY, RES::TOOLBAR_EMC, 2, 2, false},
        {"TEM", CMD::IMPORTTEM, false,
         [] {
             answerDialog(DLG::TEMKIND, DLG::OK, {chosen(DLG::CENTRALLOOP)});
             answerFile("tem.DAT");
             answerDialog(FLATDLG::TEM, 1, {typed(FLATDLG::TIME, "1"), typed(FLATDLG::VOLTAGE, "2")});
             // The stand-in types no loop and no sweep table: the import says so.
             answerMessageBox(1);
         },
         // The TEM grid (here a stand-in that enters five points) has the last word.
         TYPENAMES::CENTRALLOOP, RES::TOOLBAR_TEM, 5, 2, false},
        {"MaxMin", CMD::IMPORTMAXMIN, false,
         [] {
             answerFile("mm.DAT");
             answerDialog(FLATDLG::MAXMIN, 1,
                          {typed(FLATDLG::VARYING, "1"), typed(FLATDLG::INPHASE, "2"), typed(FLATDLG::QUADRATURE, "3")});
         },
         TYPENAMES::HORIZCOPLANAR, RES::TOOLBAR_MAXMIN, 3, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int editors = calls().editor;
        // The button's list comes first, then the command picked in it.
        if (c.button) kt::answerPopup(c.command);
        if (!SHELL.S.LSAVED) answerDialog(DLG::SAVECHANGES, DLG::NO);
        if (c.button) EXPECT_TRUE(kt::pressToolbarButton(0, CMD::IMPORTDATA));
        else EXPECT_TRUE(kt::pickMenuItem(0, c.command));
        if (c.command == CMD::IMPORTMAXMIN) answerMaxMinKind();
        c.answers();
        run();
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        const SOUNDING& S = SHELL.S;
        EXPECT_EQ(S.STYPE, c.type);
        EXPECT_EQ(S.NPTS, c.points);
        EXPECT_EQ(kt::toolbarCommands(0), TOOLBARCOMMANDS(c.toolbar));
        EXPECT_FALSE(S.LSAVED);
        // Only the DC/IP import sets what kind of smooth model SM makes.
        EXPECT_EQ(SHELL.SM.M.NPROP, c.smnprop);
        EXPECT_EQ(bool(SHELL.SM.LERRBAR), c.smerrbar);
        EXPECT_TRUE(SHELL.SM.TIME.shares(S.TIME));
        EXPECT_EQ(SHELL.SM.SVOLT.extent1(), c.points);
        // Only the TEM import shows its data in the grid.
        EXPECT_EQ(calls().editor - editors, c.command == CMD::IMPORTTEM ? 1 : 0);
        if (c.command != CMD::IMPORTDCIP) {
            EXPECT_FALSE(VIEW.LMODONDAT);
        }
    }
    const std::vector<std::string> told = messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("This sounding cannot be computed until these values are typed in Edit > Data:\r\n"
                            "- the size of the transmitter loop (Loop Size)",
                            0),
              0u)
        << told[0];
}

TEST_F(Session, ConductivityDataTurnTheModelIntoConductivitiesAndBack) {
    install_fakes();
    SHELLHOOKS.MODELREMAKE = MODELREMAKE;
    start();
    std::ofstream(data / "ems.DAT") << "9800 3.66 1 30 40\n9800 3.66 2 25 33\n";
    std::ofstream(data / "dc.DAT") << "2 0.5 100\n4 0.5 90\n";
    answerFile("ems.DAT");
    answerDialog(FLATDLG::EMS, 1,
                 {typed(FLATDLG::EMSFREQUENCY, "1"), typed(FLATDLG::EMSSPACING, "2"), typed(FLATDLG::EMSHEIGHT, "3"),
                  typed(FLATDLG::HMD, "4"), typed(FLATDLG::VMD, "5")});
    pick(CMD::IMPORTEMC);
    EXPECT_NEAR(SHELL.S.M.PAR(1), 1000.0f / 15.0f, 1e-3f);
    EXPECT_FLOAT_EQ(SHELL.S.M.PAR(8), 1.0f);
    answerDialog(DLG::SAVECHANGES, DLG::NO);
    answerDialog(DLG::DCKIND, DLG::OK, {chosen(DLG::SCHLUMBERGER), chosen(DLG::RHOAONLY)});
    answerFile("dc.DAT");
    answerDialog(FLATDLG::RES, 1, {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::MN, "2"), typed(FLATDLG::RESIST, "3")});
    pick(CMD::IMPORTDC);
    EXPECT_NEAR(SHELL.S.M.PAR(1), 15.0f, 1e-4f);
}

TEST_F(Session, ModelImportReplacesTheModelOnly) {
    install_fakes();
    start();
    run();
    std::ofstream(data / "three.MDL") << "layer rho thick\n1 50 3\n2 5 20\n3 500\n";
    const std::vector<integer> toolbar = kt::toolbarCommands(0);
    const int datarescales = calls().datarescale, modelrescales = calls().modelrescale;
    SHELL.S.LSYNTH = true;
    answerFile("three.MDL");
    answerDialog(FLATDLG::MODEL, 1, {typed(FLATDLG::DISTANCE, "3"), typed(FLATDLG::RESIST, "2")});
    pick(CMD::IMPORTMODEL);
    const SOUNDING& S = SHELL.S;
    EXPECT_EQ(S.M.NLAYER, 3);
    EXPECT_FLOAT_EQ(S.M.PAR(3), 500.0f);
    EXPECT_FLOAT_EQ(S.M.PAR(5), 20.0f);
    EXPECT_EQ(S.NPTS, 22);
    EXPECT_EQ(title(), titled("Default Data"));
    EXPECT_FALSE(S.LSAVED);
    EXPECT_FALSE(S.LSYNTH);
    EXPECT_EQ(calls().modelrescale, modelrescales + 1);
    EXPECT_EQ(calls().datarescale, datarescales);
    EXPECT_EQ(kt::toolbarCommands(0), toolbar);
}

TEST_F(Session, ExportsFromTheMenu) {
    install_fakes();
    start();
    run();
    // Observed data.
    answerFile("observed");
    pick(CMD::EXPORTDATA);
    EXPECT_TRUE(fs::exists(data / "observed.DAT"));
    const std::string text = slurp(data / "observed.DAT");
    EXPECT_EQ(text.substr(0, 33), "        DATASET: Default Data    ");

    // Synthetics only once there are some; the noise prompt first.
    EXPECT_FALSE(kt::menuItem(0, CMD::EXPORTSYNTH).enabled);
    EXPECT_FALSE(kt::menuItem(0, CMD::EXPORTSMSYNTH).enabled);
    pick(CMD::FORWARD);
    ASSERT_TRUE(SHELL.S.LSYNTH);
    EXPECT_TRUE(kt::menuItem(0, CMD::EXPORTSYNTH).enabled);
    answerDialog(DLG::NUMBER, DLG::CANCEL);
    pick(CMD::EXPORTSYNTH);
    EXPECT_FALSE(fs::exists(data / "synth.DAT"));
    answerDialog(DLG::NUMBER, DLG::OK, {typed(DLG::REALVALUE, "-3")});
    answerMessageBox(1);
    pick(CMD::EXPORTSYNTH);
    EXPECT_EQ(messages().back(), "The noise cannot be less than 0 %");
    EXPECT_FLOAT_EQ(SHELL.NOISEPCT, 0.0f);
    answerDialog(DLG::NUMBER, DLG::OK, {typed(DLG::REALVALUE, "2.5")});
    answerFile("synth");
    pick(CMD::EXPORTSYNTH);
    EXPECT_TRUE(fs::exists(data / "synth.DAT"));
    EXPECT_FLOAT_EQ(SHELL.NOISEPCT, 2.5f);
    // The percentage is offered again next time.
    answerDialog(DLG::NUMBER, DLG::CANCEL);
    pick(CMD::EXPORTSYNTH);
    EXPECT_EQ(kt::prompts().back().id, DLG::NUMBER);

    // The layered model; no smooth or equivalent models yet.
    answerFile("layered");
    pick(CMD::EXPORTMODEL);
    EXPECT_NE(slurp(data / "layered.MDL").find("            7         15.0"), std::string::npos);
    answerMessageBox(1);
    pick(CMD::EXPORTSMOOTH);
    EXPECT_EQ(messages().back(), "Smooth model not available");
    answerMessageBox(1);
    pick(CMD::EXPORTEQUIV);
    EXPECT_EQ(messages().back(), "Equivalent models not available");
}

// Each export offers the name of the sounding it writes, as one file of the
// folder shown with the kind's extension; a blank name offers none. Files of
// one sounding that share an extension are offered names of their own, so
// that taking one offer replaces no other export's file: the synthetics not
// the readings', the smooth model's not the layered model's.
TEST_F(Session, ExportsOfferTheSoundingsName) {
    install_fakes();
    start();
    run();
    pick(CMD::FORWARD);
    ASSERT_TRUE(SHELL.S.LSYNTH);
    // A smooth model with its synthetics.
    qvtest::set_layers(SHELL.SM.M, 1, {20, 50, 10}, {2, 10});
    SHELL.SM.LSYNTH = true;
    const struct {
        const char* name;
        std::string offered;  // without the extension
    } names[] = {{"Default Data", "Default Data"}, {"Line 4/St 20", "Line 4_St 20"}, {"", ""}};
    // Synthetics are offered a name of their own, not the data's.
    const struct {
        integer id;
        const char* ext;
        bool noise;  // the noise percentage is asked first
    } exports[] = {{CMD::EXPORTDATA, ".DAT", false},
                   {CMD::EXPORTSYNTH, "_SYN.DAT", true},
                   {CMD::EXPORTSMSYNTH, "_SMOOTH_SYN.DAT", true},
                   {CMD::EXPORTMODEL, ".MDL", false},
                   {CMD::EXPORTSMOOTH, "_SMOOTH.MDL", false},
                   {CMD::EXPORTUSF, ".USF", false}};
    for (const auto& n : names) {
        SHELL.S.SNAME = SHELL.SM.SNAME = n.name;
        for (const auto& e : exports) {
            SCOPED_TRACE(std::string(n.name) + e.ext);
            kt::clearPrompts();
            if (e.noise) answerDialog(DLG::NUMBER, DLG::OK);
            cancelFile();
            pick(e.id);
            EXPECT_EQ(kt::pendingAnswers(), 0u);
            ASSERT_FALSE(kt::prompts().empty());
            const kt::Prompt& p = kt::prompts().back();
            EXPECT_EQ(p.kind, kt::Prompt::FileSelect);
            EXPECT_EQ(p.start, n.offered.empty() ? "" : n.offered + e.ext);
        }
    }
}

}  // namespace
}  // namespace apptest
