// Whole sessions with the MT imports of File > Import > ASCII Data File > MT
// Data: a real EDI file and EMI and TBL files written here, each curve
// chosen in "Choose MT Rotation" beside its preview, from the menu and the
// Import Data button; a Cancel at every step and a file without the data
// asked for, each leaving the sounding, the plots and the window as they
// were, the preview gone with its dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include "app/commands.h"
#include "app/shell.h"
#include "exchange/mt_readers.h"
#include "graphics/view_settings.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/grid_dialog_ids.h"
#include "resources/mt_dialog_ids.h"
#include "resources/resources.h"
#include "sounding/record_shape.h"
#include "tests/app/import_files.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

namespace kt = kit::test;

const fs::path EDIDATA = fs::path(QV_TEST_DATA) / "edi";


// The user's choice in "Choose MT Rotation": the curve's button, then OK
// (1) or Cancel (2).
kt::Step choose(integer button, integer exit = 1) {
    return [button, exit] {
        kt::clickRadio(MTDLG::ROTATION, button);
        kt::pressButton(MTDLG::ROTATION, exit);
    };
}

// The pixels of a picture that are not white.
std::size_t inked(const kt::Picture& p) {
    std::size_t n = 0;
    for (int32_t v : p.pixels) n += v != 0xFFFFFF;
    return n;
}

struct MTSession : Session {
    void copy(const std::string& name) { fs::copy_file(EDIDATA / name, data / name); }
    std::string picture(const std::string& name) {
        const std::string png = (tmp.path / name).string();
        EXPECT_TRUE(kt::renderWindow(0, png));
        return png;
    }
};



TEST_F(MTSession, EachMtFileFromTheMenuWithTheCurveChosenBesideItsPreview) {
    start();
    run();
    copy("tf_edi_rho_only.edi");
    std::ofstream(data / "RIDGE.LSG", std::ios::binary) << emi_file();
    std::ofstream(data / "SITE9.TBL", std::ios::binary) << tbl_file();
    VIEW.LMODONDAT = true;
    const std::string before = picture("before.png");
    const kt::Picture start = kt::readPicture(before);

    // EDI, xy: the preview is drawn in the dialog, not over the plots.
    kt::answerFile("tf_edi_rho_only.edi");
    kt::answerDialog(DLG::INTEGER, DLG::OK);
    std::size_t preview = 0;
    bool plotsKept = false;
    kt::whenIdle({[&] {
                      const std::string png = (tmp.path / "choose_mt_rotation.png").string();
                      ASSERT_TRUE(kt::renderDialog(MTDLG::ROTATION, png));
                      preview = inked(kt::readPicture(png));
                      plotsKept = kt::readPicture(picture("during.png")).pixels == start.pixels;
                      EXPECT_TRUE(kt::layoutProblems(MTDLG::ROTATION).empty());
                  },
                  choose(MTDLG::XY)});
    pick(CMD::IMPORTEDI);
    EXPECT_TRUE(messages().empty());
    EXPECT_GT(preview, 20000u) << "the dialog with its three curves";
    EXPECT_TRUE(plotsKept);
    const SOUNDING& S = SHELL.S;
    EXPECT_EQ(title(), titled("tf_edi_rho_onlyXY"));
    EXPECT_EQ(S.STYPE, TYPENAMES::MAGNETOTELLURIC);
    EXPECT_EQ(S.NPTS, 28);
    EXPECT_FLOAT_EQ(S.VOLTS(1, 1), 0.2818635f);
    EXPECT_EQ(kt::statusBarText(1), "  28 Points");
    EXPECT_EQ(kt::toolbarCommands(0), TOOLBARCOMMANDS(RES::TOOLBAR_MT));
    EXPECT_FALSE(S.LSAVED);
    EXPECT_FALSE(VIEW.LMODONDAT);
    EXPECT_TRUE(SHELL.SM.LERRBAR);
    EXPECT_TRUE(SHELL.SM.TIME.shares(S.TIME));
    EXPECT_EQ(SHELL.SM.SVOLT.extent1(), 28);
    EXPECT_EQ(S.M.NPROP, 1);
    EXPECT_FALSE(kt::dialogLoaded(MTDLG::ROTATION));
    // The window shows the new sounding.
    EXPECT_NE(kt::readPicture(picture("after.png")).pixels, start.pixels);

    // EMI, yx, from the Import Data button; the sounding is not saved.
    kt::answerPopup(CMD::IMPORTEMI);
    kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
    kt::answerFile("RIDGE.LSG");
    kt::whenIdle({choose(MTDLG::YX)});
    EXPECT_TRUE(kt::pressToolbarButton(0, CMD::IMPORTDATA));
    run();
    EXPECT_EQ(title(), titled("RIDGEYX"));
    EXPECT_EQ(S.NPTS, 10);
    EXPECT_FLOAT_EQ(S.VOLTS(2, 1), 45.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(2, 2), 40.0f);
    EXPECT_FLOAT_EQ(S.UVOLTS(2, 1), 3.0f);
    EXPECT_TRUE(S.LMASK(4, 1));
    EXPECT_EQ(S.MTROT, fstr<16>("15.0"));
    EXPECT_FLOAT_EQ(S.STATSHIFT, 0.8f);

    // TBL, invariant.
    kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
    kt::answerFile("SITE9.TBL");
    kt::whenIdle({choose(MTDLG::INVARIANT)});
    pick(CMD::IMPORTTBL);
    EXPECT_EQ(title(), titled("SITE9Inv"));
    EXPECT_EQ(S.NPTS, 8);
    const double d = 3.14159265358979 / 180;
    const double x = std::sqrt(30.0) * std::cos(50 * d) + std::sqrt(60.0) * std::cos(55 * d);
    const double y = std::sqrt(30.0) * std::sin(50 * d) + std::sqrt(60.0) * std::sin(55 * d);
    EXPECT_NEAR(S.VOLTS(1, 1), 0.25 * (x * x + y * y), 1e-3);
    EXPECT_NEAR(S.VOLTS(1, 2), std::atan2(y, x) / d, 1e-4);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
}

// Edit > Data shows the curve the import took in its Mode field: it had
// said "xy TE" whatever the curve (the sounding keeps no mode of its own;
// the import names the curve in the sounding's name).
TEST_F(MTSession, EditDataShowsTheModeOfTheCurveTaken) {
    start();
    run();
    std::ofstream(data / "RIDGE.LSG", std::ios::binary) << emi_file();
    const struct {
        integer button;
        const char* mode;
    } cases[] = {{MTDLG::XY, "xy TE"}, {MTDLG::YX, "yx TM"}, {MTDLG::INVARIANT, "invariant"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SHELL.S.LSAVED = true;
        kt::answerFile("RIDGE.LSG");
        kt::whenIdle({choose(c.button)});
        pick(CMD::IMPORTEMI);
        ASSERT_EQ(SHELL.S.NPTS, 10);
        std::string shown;
        kt::whenIdle({[&] {
            shown = kt::fieldText(GRIDDLG::MT, GRIDDLG::MT_MODE);
            EXPECT_EQ(kt::fieldState(GRIDDLG::MT, GRIDDLG::MT_MODE), kit::FieldReadOnly);
            kt::pressButton(GRIDDLG::MT, GRIDDLG::CANCEL);
        }});
        pick(CMD::EDITDATA);
        EXPECT_EQ(shown, c.mode);
    }
    EXPECT_TRUE(messages().empty());
}

// The answers to an EDI import of FILE that ends in one message: the file,
// data set 1, the message read.
std::function<void()> answersFor(const std::string& file) {
    return [file] {
        kt::answerFile(file);
        kt::answerDialog(DLG::INTEGER, DLG::OK);
        kt::answerMessageBox(1);
    };
}

TEST_F(MTSession, CancelOrAFileWithoutTheDataLeavesEverythingAsItWas) {
    start();
    run();
    copy("tf_edi_rho_only.edi");
    for (const char* f : {"tf_edi_metronix.edi", "tf_edi_empower.edi", "tf_edi_spectra_in.edi"}) copy(f);
    std::ofstream(data / "SITE9.TBL", std::ios::binary) << tbl_file();
    SHELL.S.LSAVED = false;
    run();
    const SOUNDING was = qvtest::snapshot(SHELL.S);
    const std::string name = title();
    const kt::Picture before = kt::readPicture(picture("before.png"));
    const struct {
        const char* what;
        integer command;
        std::function<void()> answers;
        std::string said;
    } cases[] = {
        {"save prompt", CMD::IMPORTEDI, [] { kt::answerDialog(DLG::SAVECHANGES, DLG::CANCEL); }, ""},
        {"file selector", CMD::IMPORTTBL, [] { kt::cancelFile(); }, ""},
        {"data-set prompt", CMD::IMPORTEDI,
         [] {
             kt::answerFile("tf_edi_rho_only.edi");
             kt::answerDialog(DLG::INTEGER, DLG::CANCEL);
         },
         ""},
        {"Cancel beside the preview", CMD::IMPORTEDI,
         [] {
             kt::answerFile("tf_edi_rho_only.edi");
             kt::answerDialog(DLG::INTEGER, DLG::OK);
             kt::whenIdle({choose(MTDLG::YX, 2)});
         },
         ""},
        {"Escape", CMD::IMPORTTBL,
         [] {
             kt::answerFile("SITE9.TBL");
             kt::whenIdle({[] { kt::pressKey(MTDLG::ROTATION, kt::KeyEscape); }});
         },
         ""},
        {"the dialog's close box", CMD::IMPORTTBL,
         [] {
             kt::answerFile("SITE9.TBL");
             kt::whenIdle({[] { kt::closeDialog(MTDLG::ROTATION); }});
         },
         ""},
        {"impedances only", CMD::IMPORTEDI, answersFor("tf_edi_metronix.edi"),
         "DATA SET 1 HAS NO APPARENT RESISTIVITY OR PHASE BLOCKS"},
        {"impedances and tippers only", CMD::IMPORTEDI, answersFor("tf_edi_empower.edi"),
         "DATA SET 1 HAS NO APPARENT RESISTIVITY OR PHASE BLOCKS"},
        {"spectra only", CMD::IMPORTEDI, answersFor("tf_edi_spectra_in.edi"),
         "DATA SET 1 HAS NO FREQUENCIES (>FREQ) AND NO APPARENT RESISTIVITY OR PHASE BLOCKS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kt::clearPrompts();
        if (c.command != CMD::IMPORTEDI || std::string(c.what) != "save prompt")
            kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
        c.answers();
        pick(c.command);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        EXPECT_EQ(kt::pendingSteps(), 0u);
        const SOUNDING& S = SHELL.S;
        EXPECT_TRUE(qvtest::same_sounding(S, was, qvtest::exact));
        EXPECT_EQ(title(), name);
        EXPECT_FALSE(kt::dialogLoaded(MTDLG::ROTATION));
        // Nothing of the preview is left on the screen.
        EXPECT_TRUE(kt::readPicture(picture("after.png")).pixels == before.pixels);
        const std::vector<std::string> said = messages();
        if (c.said.empty()) {
            EXPECT_TRUE(said.empty());
        } else {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
        }
    }
    // The choice made before the Cancel is the one shown next time.
    EXPECT_EQ(MTIMPORTS.EDI.IROTATION, 2);
}

TEST_F(MTSession, TheImportsAreOfferedInTheMenuAndTheImportDataList) {
    start();
    run();
    for (integer id : {CMD::IMPORTEDI, CMD::IMPORTEMI, CMD::IMPORTTBL}) {
        EXPECT_TRUE(kt::menuItem(0, id).enabled) << id;
        EXPECT_TRUE(COMMANDREADY(id)) << id;
    }
}

}  // namespace
}  // namespace apptest
