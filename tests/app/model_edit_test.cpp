// The layered-model editor as the program runs it: loaded at start, opened by
// Edit > Model and File > New > Model, taking over the loop while it is open
// (the main window's redraws included) and handing the model back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/settings.h"
#include "dialogs/model_editor.h"
#include "kit/draw_device.h"
#include "kit/kit_app.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "lib/fortran_format.h"
#include "inversion/inversion.h"
#include "resources/command_ids.h"
#include "resources/model_dialog_ids.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

namespace kt = kit::test;
using ModelEdit = Session;

constexpr integer DIALOG = MODELDLG::RES, GRID = MODELDLG::GRID_RES;

// The program's own editor with the other subsystems stood in for.
void install_editor() {
    install_fakes();
    SHELLHOOKS.MODELEDIT = MODELEDIT;
}

// A picture of the main window or of a loaded dialog, in a file of the folder.
std::string renderedWindow(const fs::path& folder) {
    const std::string file = (folder / "window.png").string();
    EXPECT_TRUE(kt::renderWindow(0, file));
    return file;
}
std::string renderedDialog(const fs::path& folder, integer dialog) {
    const std::string file = (folder / "dialog.png").string();
    EXPECT_TRUE(kt::renderDialog(dialog, file));
    return file;
}

void type(integer col, integer row, std::string_view text) {
    ASSERT_TRUE(kt::editCell(DIALOG, GRID, col, row, text));
    ASSERT_TRUE(kt::pickCell(DIALOG, GRID, col == 2 ? 3 : 2, row));
}

TEST_F(ModelEdit, EditModelRunsTheEditor) {
    install_editor();
    start();
    EXPECT_TRUE(kt::dialogLoaded(DIALOG));
    EXPECT_FALSE(kt::dialogShown(DIALOG));
    const SOUNDING& S = SHELL.S;
    ASSERT_EQ(S.M.NLAYER, 7);
    const int rescales = calls().modelrescale;
    kit::Recorder screen;
    kt::whenIdle({
        [&] {
            EXPECT_TRUE(kt::dialogShown(DIALOG));
            EXPECT_EQ(kt::statusBarText(2), "  7 Layers");
            EXPECT_EQ(kt::cellText(DIALOG, GRID, 2, 7), "15");
            EXPECT_EQ(kt::cellText(DIALOG, GRID, 5, 6), "294.5");
            type(2, 1, "40");
        },
        [&] {
            // A redraw of the main window is the editor's to do meanwhile:
            // one page with the sounding on it.
            kit::DrawScreenDevice(&screen);
            kit::Message m;
            kt::postMessage(kit::MsgExpose, m);
        },
        [&] {
            kit::DrawScreenDevice(nullptr);
            EXPECT_EQ(screen.of(kit::DrawPrim::Clear).size(), 1u);
            bool named = false;
            for (const kit::DrawPrim& p : screen.texts()) named = named || p.text == "Default Data";
            EXPECT_TRUE(named);
            EXPECT_FALSE(S.LSYNTH);
            ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::FORWARD));
        },
        [&] {
            // The program's forward routine ran on the model in the grid.
            EXPECT_EQ(S.M.PAR(1), 40.0f);
            EXPECT_TRUE(S.LSYNTH);
            EXPECT_EQ(kt::statusBarText(3), std::string(RMSTEXT(S.RMSPCT).view()));
            EXPECT_NEAR(std::stof(kt::fieldText(DIALOG, MODELDLG::FITERROR)), S.RMSPCT, 0.005f);
            EXPECT_EQ(kt::fieldState(DIALOG, MODELDLG::CANCEL), kit::FieldEnabled);
            type(4, 1, "2");
        },
        [&] { ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::OK)); },
    });
    pick(CMD::EDITMODEL);
    EXPECT_EQ(kt::pendingSteps(), 0u);
    EXPECT_FALSE(SHELL.IERR);
    EXPECT_FALSE(kt::dialogLoaded(DIALOG));
    EXPECT_FALSE(kit::KitMessageEnabled(kit::MsgFieldChanged));
    EXPECT_EQ(S.M.NLAYER, 7);
    EXPECT_EQ(S.M.PAR(1), 40.0f);
    EXPECT_EQ(S.M.PAR(8), 2.0f);
    EXPECT_EQ(calls().modelrescale, rescales + 1);
    EXPECT_FALSE(SHELL.ENDED);
}

// OK after the model was changed: the synthetics and their fit belonged to
// the model before, so they go (and the sounding has changes to save); a
// model that did not change keeps them, whether they were made in the editor
// or before it opened.
TEST_F(ModelEdit, OkForgetsTheFitOfAModelThatChanged) {
    struct Case {
        const char* what;
        bool forward;                  // Forward pressed in the editor first
        std::function<void()> change;  // what the user did before OK
        bool kept;                     // the fit shown at OK stays
        bool saved;
        bool ran = false;              // a forward run of the editor after the change
    };
    const auto forward = [] { ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::FORWARD)); };
    const Case cases[] = {
        {"a resistivity changed after Forward", true, [] { type(2, 1, "40"); }, false, false},
        {"a thickness changed, no Forward", false, [] { type(4, 2, "7"); }, false, false},
        {"a depth changed", false, [] { type(5, 3, "50"); }, false, false},
        {"nothing changed after Forward", true, [] {}, true, false},
        {"a resistivity changed, then Forward", false,
         [&] {
             type(2, 1, "40");
             forward();
         },
         true, false, true},
        {"nothing changed", false, [] {}, true, true},
        {"a value typed over with itself", false, [] { type(2, 7, "15"); }, true, true},
        {"only a fixed flag ticked", false, [] { ASSERT_TRUE(kt::editCell(DIALOG, GRID, 3, 2, "1")); },
         true, false},
    };
    install_editor();
    start();
    SOUNDING& S = SHELL.S;
    const SOUNDING opened = S;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S = opened;
        // A fit from before the editor opened, with the analyses of its model.
        pick(CMD::FORWARD);
        ASSERT_TRUE(S.LSYNTH);
        const real before = S.RMSPCT;
        S.LSAVED = true;
        S.LRESOLV = S.LBOUNDS = true;
        real atok = 0;
        std::vector<kt::Step> steps;
        if (c.forward) steps.push_back(forward);
        steps.push_back(c.change);
        steps.push_back([&] {
            atok = S.RMSPCT;
            ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::OK));
        });
        kt::whenIdle(steps);
        pick(CMD::EDITMODEL);
        EXPECT_FALSE(SHELL.IERR);
        EXPECT_EQ(bool(S.LSYNTH), c.kept);
        EXPECT_EQ(S.RMSPCT, c.kept ? atok : 0.0f);
        EXPECT_EQ(kt::statusBarText(3), c.kept ? fmt_f(atok, 8, 2) + "% RMS" : "");
        // The resolution and the bounds belong to the model the fit was made
        // for; a forward run of the editor has ended them already.
        const bool untouched = c.kept && !c.forward && !c.ran;
        if (untouched) {
            EXPECT_EQ(atok, before);
        }
        EXPECT_EQ(bool(S.LRESOLV), untouched);
        EXPECT_EQ(bool(S.LBOUNDS), untouched);
        EXPECT_EQ(bool(S.LSAVED), c.saved);
    }
}

// Forward and the iterations of the editor on a sounding the forward
// routine cannot compute: the point is named once per press, nothing is
// computed, and the sounding keeps the model it had, so Cancel still
// takes the edit back.
TEST_F(ModelEdit, CalculationsNameAnUnusablePoint) {
    install_editor();
    start();
    SOUNDING& S = SHELL.S;
    S.TIME(3, 2) = 3 * S.TIME(3, 1);
    const std::vector<real> model(S.M.PAR.begin(), S.M.PAR.end());
    auto synthetics = [&S] { return std::vector<real>(S.SVOLT.data(), S.SVOLT.data() + S.SVOLT.size()); };
    const std::vector<real> synth = synthetics();
    for (int k = 0; k < 3; ++k) kt::answerMessageBox(1);
    kt::whenIdle({
        [&] {
            type(2, 1, "40");
            ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::FORWARD));
        },
        [&] { ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::ONEITERATION)); },
        [&] { ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::MOREITERATIONS)); },
        [&] {
            EXPECT_EQ(std::vector<real>(S.M.PAR.begin(), S.M.PAR.end()), model);
            EXPECT_NE(kt::fieldState(DIALOG, MODELDLG::CANCEL), kit::FieldHidden);
            ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::CANCEL));
        },
    });
    pick(CMD::EDITMODEL);
    EXPECT_TRUE(SHELL.IERR);
    EXPECT_EQ(synthetics(), synth);
    EXPECT_EQ(messages(), std::vector<std::string>(3, "Point 3: MN must be smaller than AB (twice AB/2)"));
    EXPECT_EQ(std::vector<real>(S.M.PAR.begin(), S.M.PAR.end()), model);
    EXPECT_FALSE(S.LSYNTH);
}

// New Model opens an empty grid; Cancel gives the old model back, OK the one
// typed.
TEST_F(ModelEdit, NewModelFromScratch) {
    install_editor();
    start();
    SOUNDING& S = SHELL.S;
    const std::vector<real> old(S.M.PAR.begin(), S.M.PAR.end());
    S.LSAVED = true;
    kt::whenIdle({[&] {
        EXPECT_EQ(kt::cellText(DIALOG, GRID, 2, 1), "");
        EXPECT_EQ(S.M.NLAYER, 0);
        type(2, 1, "30");
        ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::CANCEL));
    }});
    pick(CMD::NEWMODEL);
    EXPECT_TRUE(SHELL.IERR);
    EXPECT_EQ(S.M.NLAYER, 7);
    EXPECT_EQ(std::vector<real>(S.M.PAR.begin(), S.M.PAR.end()), old);
    EXPECT_TRUE(S.LSAVED);

    kt::whenIdle({
        [&] {
            type(2, 1, "30");
            type(4, 1, "12");
            type(2, 2, "300");
        },
        [&] { ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::OK)); },
    });
    pick(CMD::NEWMODEL);
    EXPECT_FALSE(SHELL.IERR);
    EXPECT_EQ(S.M.NLAYER, 2);
    EXPECT_EQ(std::vector<real>(S.M.PAR.begin(), S.M.PAR.end()), (std::vector<real>{30, 300, 12}));
    EXPECT_FALSE(S.LSAVED);
}

// What the user is typing into a cell survives the loop handling other
// messages meanwhile: the editor recolours its current cell after each one.
TEST_F(ModelEdit, TypingInACellSurvivesARedraw) {
    install_editor();
    start();
    kt::whenIdle({
        [&] { ASSERT_TRUE(kt::typeInCellEditor(DIALOG, GRID, 2, 1, "40")); },
        [&] {
            kit::Message m;
            kt::postMessage(kit::MsgExpose, m);
        },
        [&] { ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::OK)); },
    });
    pick(CMD::EDITMODEL);
    EXPECT_FALSE(SHELL.IERR);
    EXPECT_EQ(SHELL.S.M.PAR(1), 40.0f);
}

// On a first start the program places the main window at 0.05 of the
// screen width, its height centred. The editor opens whole on the screen,
// where it hides less of the model plot it updates than the place the
// settings start with (0.72 of the screen width, centred on the main
// window), which lies over that plot.
TEST_F(ModelEdit, OnAFirstStartTheDialogHidesLessOfTheModelPlot) {
    install_editor();
    start();
    const integer W = kit::KitScreenInfo(1), H = kit::KitScreenInfo(2);
    ASSERT_GT(W, 0);
    kit::KitWindowSelect(0);
    const integer mx = kit::KitWindowInfo(5), my = kit::KitWindowInfo(6);
    EXPECT_EQ(mx, WINGEOM.MAIN.X);
    const kt::Picture main = kt::readPicture(renderedWindow(tmp.path));
    ASSERT_GT(main.width, 0);
    EXPECT_NEAR(my, (H - main.height) / 2, 1);
    const kit::KitRect area = kit::KitWindowDrawingArea(0);
    // The model plot with its numbers and captions.
    const long mx0 = area.x + std::lround(0.66 * area.width), mx1 = area.x + area.width;
    auto hidden = [&](long x, long y, long w, long h) {
        const long ox = std::min(x + w, mx1) - std::max(x, mx0);
        const long oy = std::min(y + h, long(area.y + area.height)) - std::max(y, long(area.y));
        return ox > 0 && oy > 0 ? ox * oy : 0L;
    };
    kt::whenIdle({[&] {
        const kt::Picture dlg = kt::readPicture(renderedDialog(tmp.path, DIALOG));
        ASSERT_GT(dlg.width, 0);
        kit::WDialogSelect(DIALOG);
        const long x = kit::KitDialogInfo(6), y = kit::KitDialogInfo(7);
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + dlg.width, W);
        EXPECT_LE(y + dlg.height, H);
        const long oldx = std::min<long>(MODDLGPOS.X, W - dlg.width), oldy = my + (main.height - dlg.height) / 2;
        EXPECT_LT(hidden(x, y, dlg.width, dlg.height), hidden(oldx, oldy, dlg.width, dlg.height));
        ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::OK));
    }});
    pick(CMD::EDITMODEL);
    EXPECT_FALSE(SHELL.IERR);
}

}  // namespace
}  // namespace apptest
