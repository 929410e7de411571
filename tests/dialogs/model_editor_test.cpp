// The layered-model editor driven as a user drives it: the grid as it opens,
// the thickness, depth and elevation columns following what is typed, the
// column and row buttons, the read-back into the model, the calculations and
// the outline sketched with the mouse.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/dialog_settings.h"
#include "dialogs/model_editor.h"
#include "dialogs/plot_points.h"
#include "graphics/page_layout.h"
#include "graphics/view_settings.h"
#include "kit/draw.h"
#include "kit/draw_device.h"
#include "kit/kit_grid.h"
#include "kit/kit_queue.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_app.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_test.h"
#include "forward/dc_forward.h"
#include "forward/ems_forward.h"
#include "resources/model_dialog_ids.h"
#include "resources/resources.h"
#include "sounding/default_sounding.h"
#include "sounding/record_shape.h"
#include "tests/dialogs/grid_fixture.h"
#include "tests/graphics/soundings.h"
#include "tests/support/ip_sounding.h"

namespace {

using namespace qv;
namespace kt = kit::test;

constexpr integer NUMBERPROMPT = 118, NUMBERFIELD = 1062;
const std::string NOT_ALL_VALID = "Not all cells contain valid values";
const std::string NOLAYERS = "The grid holds no layers: type each layer's values, the half-space last";

// Where a model of one or two properties per layer is edited.
struct Where {
    integer dialog, grid, T;
};
constexpr Where RES{MODELDLG::RES, MODELDLG::GRID_RES, 4};
constexpr Where RESIP{MODELDLG::RESIP, MODELDLG::GRID_RESIP, 6};

// A sounding with the given model: layer values, IP values (none: one
// property per layer), thicknesses (or depths of the layer bottoms), and
// the parameters listed in fixed (1-based) held fixed; surface elevation 100.
SOUNDING withmodel(const std::vector<real>& rho, const std::vector<real>& ip, const std::vector<real>& dist,
                   bool depth = false, const std::vector<integer>& fixed = {}) {
    SOUNDING S;
    S.STYPE = TYPENAMES::SCHLUMBERGER;
    S.LUNIT = UNITLABELS::METERS;
    S.ZELEV = 100.0f;
    std::vector<real> val = rho;
    val.insert(val.end(), ip.begin(), ip.end());
    MODEL& M = S.M;
    gt::set_layers(M, ip.empty() ? 1 : 2, val, dist);
    M.LDEPTH = depth;
    // Limits that an edited model drops.
    M.PARU.fill(500.0f);
    M.LMTP.fill(logical(true));
    for (integer j : fixed) M.LFIX(j) = true;
    return S;
}

std::vector<real> editor_values(const Array1<real>& a) { return std::vector<real>(a.begin(), a.end()); }

std::vector<bool> flags(const Array1<logical>& a) {
    std::vector<bool> v;
    for (const logical& l : a) v.push_back(bool(l));
    return v;
}

// Rows 1..n of a grid column as shown.
std::vector<std::string> editor_shown(const Where& w, integer col, integer n) {
    std::vector<std::string> v;
    for (integer i = 1; i <= n; ++i) v.push_back(kt::cellText(w.dialog, w.grid, col, i));
    return v;
}

using Texts = std::vector<std::string>;

struct ModelEditorTest : gridtest::GridTest {
    SOUNDING S, SM;
    GNFRAME2 DF, MF;
    STOPREC STOP = ITERSTOP_DEFAULT;
    logical LSMOOTH = false;

    // Runs the editor while the user takes the steps; IERR as it returns.
    logical edit(std::vector<kt::Step> steps) {
        kt::whenIdle(std::move(steps));
        logical IERR = false;
        MODELEDIT(S, SM, DF, MF, STOP, LSMOOTH, IERR);
        EXPECT_FALSE(kt::dialogLoaded(MODELDLG::RES));
        EXPECT_FALSE(kt::dialogLoaded(MODELDLG::RESIP));
        return IERR;
    }

    // Where the editor opened on S, shown beside a main window of MAINW by
    // MAINH pixels at the screen's corner after it last stood at (STOREDX,
    // STOREDY): the editor's frame, the main window's drawing area and frame.
    struct Placed {
        kit::KitRect editor, area, main;
    };
    Placed place(const Where& w, int MAINW, int MAINH, integer STOREDX, integer STOREDY) {
        const kit::KitRect scr = kit::KitScreenArea();
        kit::WindowStyle style;
        style.x = scr.x;
        style.y = scr.y;
        style.width = MAINW;
        style.height = MAINH;
        style.title = "Main";
        kit::WindowOpen(style);
        DATARESCALE1D(S, SM, DF, MF);
        MODELRESCALE1D(S, SM, DF, MF);
        MODDLGPOS.X = STOREDX;
        MODDLGPOS.Y = STOREDY;
        Placed p;
        edit({[&] {
            kit::WDialogSelect(w.dialog);
            p.editor = kit::KitDialogFrame();
            p.editor.x = kit::KitDialogInfo(6);
            p.editor.y = kit::KitDialogInfo(7);
            p.area = kit::KitWindowDrawingArea(0);
            p.main = kit::KitWindowFrame(0);
            ASSERT_TRUE(kt::pressButton(w.dialog, MODELDLG::CANCEL));
        }});
        kit::WindowClose();
        return p;
    }

    // The user types into a cell and moves on to the next column.
    static void type(const Where& w, integer col, integer row, std::string_view text) {
        ASSERT_TRUE(kt::editCell(w.dialog, w.grid, col, row, text));
        ASSERT_TRUE(kt::pickCell(w.dialog, w.grid, col == 2 ? 3 : 2, row));
    }
};

// Thicknesses stored or depths stored, with and without IP values: the
// derived columns, the flags and the fields as the editor opens.
TEST_F(ModelEditorTest, OpensWithTheDerivedColumns) {
    struct Case {
        bool ip, depth;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.ip ? "IP " : "") + (c.depth ? "depths" : "thicknesses"));
        const Where w = c.ip ? RESIP : RES;
        const std::vector<real> dist = c.depth ? std::vector<real>{10, 30} : std::vector<real>{10, 20};
        // Fixed: the second resistivity, the first IP value (if any), the second boundary.
        const integer nprop = c.ip ? 2 : 1;
        S = withmodel({100, 20, 300}, c.ip ? std::vector<real>{1, 2, 3} : std::vector<real>{}, dist, c.depth,
                      c.ip ? std::vector<integer>{2, 4, 8} : std::vector<integer>{2, 5});
        S.LSYNTH = true;
        S.RMSPCT = 12.5f;
        const SOUNDING before = S;
        const logical IERR = edit({[&] {
            EXPECT_TRUE(kt::dialogShown(w.dialog));
            EXPECT_EQ(kt::dialogTitle(w.dialog), "Resistivity Model");
            EXPECT_EQ(kt::columnHeader(w.dialog, w.grid, 2), "Rho");
            EXPECT_EQ(editor_shown(w, 1, 3), (Texts{"1", "2", "3"}));
            EXPECT_EQ(kt::cellText(w.dialog, w.grid, 1, 1000), "1000");
            EXPECT_EQ(editor_shown(w, 2, 4), (Texts{"100", "20", "300", ""}));
            EXPECT_EQ(editor_shown(w, 3, 3), (Texts{"0", "1", "0"}));
            if (c.ip) {
                EXPECT_EQ(editor_shown(w, 4, 4), (Texts{"1", "2", "3", ""}));
                EXPECT_EQ(editor_shown(w, 5, 3), (Texts{"1", "0", "0"}));
            }
            EXPECT_EQ(editor_shown(w, w.T, 3), (Texts{"10", "20", ""}));
            EXPECT_EQ(editor_shown(w, w.T + 1, 3), (Texts{"10", "30", ""}));
            EXPECT_EQ(editor_shown(w, w.T + 2, 3), (Texts{"90", "70", ""}));
            EXPECT_EQ(editor_shown(w, w.T + 3, 2), (Texts{"0", "1"}));
            EXPECT_EQ(kt::fieldText(w.dialog, MODELDLG::SURFACE), "100");
            EXPECT_EQ(kt::fieldText(w.dialog, MODELDLG::FITERROR), "12.50");
            EXPECT_EQ(kt::fieldText(w.dialog, MODELDLG::USEDEPTH), c.depth ? "1" : "0");
            EXPECT_EQ(kt::fieldText(w.dialog, MODELDLG::UNITS), "(meters)  ");
            ASSERT_TRUE(kt::pressButton(w.dialog, MODELDLG::CANCEL));
        }});
        EXPECT_TRUE(IERR);
        EXPECT_EQ(editor_values(S.M.PAR), editor_values(before.M.PAR));
        EXPECT_EQ(S.M.NPROP, nprop);
    }
}

// OK stores the model as the grid holds it: depths when the box is ticked;
// no limit applies any more.
TEST_F(ModelEditorTest, OkStoresThicknessesOrDepths) {
    for (const bool tick : {false, true}) {
        S = withmodel({100, 20, 300}, {}, {10, 20}, false, {1, 4});
        const logical IERR = edit({[&] {
            if (tick) {
                ASSERT_TRUE(kt::clickCheckBox(RES.dialog, MODELDLG::USEDEPTH));
            }
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::OK));
        }});
        EXPECT_FALSE(IERR);
        const MODEL& M = S.M;
        EXPECT_EQ(M.NLAYER, 3);
        EXPECT_EQ(M.NPAR, 5);
        EXPECT_EQ(bool(M.LDEPTH), tick);
        EXPECT_EQ(editor_values(M.PAR), (std::vector<real>{100, 20, 300, 10, tick ? 30.0f : 20.0f}));
        EXPECT_EQ(flags(M.LFIX), (std::vector<bool>{true, false, false, true, false}));
        EXPECT_EQ(flags(M.LMTP), std::vector<bool>(5, false));
        EXPECT_EQ(M.PARU.size(), 5);
        EXPECT_EQ(M.PARD.size(), 5);
    }
}

// A value typed into the thickness, depth or elevation column changes the
// other two as soon as the user leaves the cell, in both dialogs.
TEST_F(ModelEditorTest, TheDistanceColumnsFollowWhatIsTyped) {
    for (const bool ip : {false, true}) {
        SCOPED_TRACE(ip ? "with IP" : "resistivity");
        const Where w = ip ? RESIP : RES;
        const integer T = w.T;
        S = withmodel({100, 20, 300}, ip ? std::vector<real>{1, 2, 3} : std::vector<real>{}, {10, 20});
        const logical IERR = edit({
            [&] { type(w, T, 1, "15"); },
            [&] {
                EXPECT_EQ(editor_shown(w, T + 1, 2), (Texts{"15", "35"}));
                EXPECT_EQ(editor_shown(w, T + 2, 2), (Texts{"85", "65"}));
                type(w, T + 2, 2, "60");
            },
            [&] {
                EXPECT_EQ(editor_shown(w, T, 2), (Texts{"15", "25"}));
                EXPECT_EQ(editor_shown(w, T + 1, 2), (Texts{"15", "40"}));
                type(w, T + 1, 1, "5");
            },
            [&] {
                EXPECT_EQ(editor_shown(w, T, 2), (Texts{"5", "35"}));
                EXPECT_EQ(editor_shown(w, T + 2, 2), (Texts{"95", "60"}));
                ASSERT_TRUE(kt::pressButton(w.dialog, MODELDLG::OK));
            },
        });
        EXPECT_FALSE(IERR);
        const integer k = S.M.NPROP * 3;
        EXPECT_EQ(S.M.PAR(k + 1), 5.0f);
        EXPECT_EQ(S.M.PAR(k + 2), 35.0f);
    }
}

// A distance typed and ended with Enter leaves its cell current, never left.
// Whatever then reads the grid (OK by Enter or by its button, Forward, One
// Iteration, More Iterations) first takes that cell as left, so that the
// distance stored is the one the typed value gives, with the other columns
// agreeing. (A click on a button leaves the cell by itself; Enter does not.)
// Escape backs out: the model stays as it was. The boundaries are held
// fixed, so the iterations keep what they read.
TEST_F(ModelEditorTest, ReadingTheGridTakesTheCellEndedWithEnter) {
    enum End { OKKEY, ESCAPE, OKBUTTON, FORWARD, ONE, MORE };
    struct Case {
        const char* what;
        bool ip, depth;   // two properties per layer; depths stored
        integer col;      // offset from T of the column typed into
        End end;
        std::vector<real> stored;   // the boundaries stored afterwards
    };
    const Case cases[] = {
        {"thickness, depths stored, OK by Enter", false, true, 0, OKKEY, {15, 35}},
        {"thickness, depths stored, OK by Enter, IP", true, true, 0, OKKEY, {15, 35}},
        {"thickness, depths stored, Escape", false, true, 0, ESCAPE, {10, 30}},
        {"thickness, depths stored, OK button", false, true, 0, OKBUTTON, {15, 35}},
        {"depth, thicknesses stored, OK by Enter", false, false, 1, OKKEY, {15, 15}},
        {"elevation, depths stored, OK by Enter", false, true, 2, OKKEY, {15, 30}},
        {"thickness, depths stored, Forward", false, true, 0, FORWARD, {15, 35}},
        {"thickness, depths stored, One Iteration", false, true, 0, ONE, {15, 35}},
        {"thickness, depths stored, More Iterations", false, true, 0, MORE, {15, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Where w = c.ip ? RESIP : RES;
        // Thicknesses 10 and 20 under a surface at 100 (depths 10 and 30).
        const std::vector<real> dist = c.depth ? std::vector<real>{10, 30} : std::vector<real>{10, 20};
        const std::vector<real> ip = c.ip ? std::vector<real>{1, 2, 3} : std::vector<real>{};
        const integer k = c.ip ? 6 : 3;
        const SOUNDING model = withmodel({100, 20, 300}, ip, dist, c.depth, {k + 1, k + 2});
        DEFAULTSOUNDING(S);
        S.M = model.M;
        S.ZELEV = model.ZELEV;
        const char* typed = c.col == 2 ? "85" : "15";
        auto boundaries = [&] { return std::vector<real>{S.M.PAR(k + 1), S.M.PAR(k + 2)}; };
        std::vector<kt::Step> steps = {
            [&] { ASSERT_TRUE(kt::typeInCellEditor(w.dialog, w.grid, w.T + c.col, 1, typed)); },
            [&] { ASSERT_TRUE(kt::pressKey(w.dialog, kt::KeyEnter)); },
            // The edit is over, the cell still current and nothing follows it yet.
            [&] {
                EXPECT_EQ(kt::cellText(w.dialog, w.grid, w.T + c.col, 1), typed);
                EXPECT_EQ(kt::inputField(w.dialog), w.grid);
                // The depth column as it opened, or as typed.
                EXPECT_EQ(editor_shown(w, w.T + 1, 1), (Texts{c.depth ? "10" : "15"}));
            },
        };
        switch (c.end) {
        case OKKEY:
        case ESCAPE:
            steps.push_back([&] { ASSERT_TRUE(kt::pressKey(w.dialog, c.end == OKKEY ? kt::KeyEnter : kt::KeyEscape)); });
            break;
        case OKBUTTON: steps.push_back([&] { ASSERT_TRUE(kt::pressButton(w.dialog, MODELDLG::OK)); }); break;
        default: {
            const integer button = c.end == FORWARD ? MODELDLG::FORWARD
                                   : c.end == ONE   ? MODELDLG::ONEITERATION
                                                    : MODELDLG::MOREITERATIONS;
            steps.push_back([&w, button] { ASSERT_TRUE(kt::pressButton(w.dialog, button)); });
            steps.push_back([&] {
                EXPECT_EQ(boundaries(), c.stored) << "the calculation read the grid before the cell";
                EXPECT_EQ(editor_shown(w, w.T, 2), (Texts{"15", "20"}));
                EXPECT_EQ(editor_shown(w, w.T + 1, 2), (Texts{"15", "35"}));
                EXPECT_EQ(editor_shown(w, w.T + 2, 2), (Texts{"85", "65"}));
                ASSERT_TRUE(kt::pressButton(w.dialog, MODELDLG::OK));
            });
        }
        }
        EXPECT_EQ(bool(edit(steps)), c.end == ESCAPE);
        EXPECT_EQ(bool(S.M.LDEPTH), c.depth);
        EXPECT_EQ(boundaries(), c.stored);
        EXPECT_TRUE(kt::prompts().empty());
        kt::clearPrompts();
    }
}

// The IP column is headed with the sounding's IP unit, and a cell of it is
// named so when the editor tells of it.
TEST_F(ModelEditorTest, TheIpColumnIsHeadedWithTheSoundingsUnit) {
    struct Case {
        fstr<10> unit;
        const char* header;
    };
    for (const Case& c : {Case{UNITLABELS::PFE, "pfe"}, Case{UNITLABELS::MSEC, "mSec"}, Case{UNITLABELS::MRAD, "mRad"}}) {
        SCOPED_TRACE(c.header);
        S = withmodel({100, 20, 300}, {1, 2, 3}, {10, 20});
        S.IPUNIT = c.unit;
        kt::answerMessageBox(1);
        edit({
            [&] {
                EXPECT_EQ(kt::columnHeader(RESIP.dialog, RESIP.grid, 4), c.header);
                type(RESIP, 4, 2, "x");
                ASSERT_TRUE(kt::pressButton(RESIP.dialog, MODELDLG::OK));
            },
            [&] {
                EXPECT_EQ(kt::prompts().back().text, std::string("Layer 2, ") + c.header + ": \"x\" is not a number.");
                ASSERT_TRUE(kt::pressButton(RESIP.dialog, MODELDLG::CANCEL));
            },
        });
        kt::clearPrompts();
    }
}

// Text that is not a number in a value cell, below the last layer too, is
// refused by OK and Forward alike, naming the layer and the column, with the
// cell current and the model as it was.
TEST_F(ModelEditorTest, TextThatIsNotANumberIsRefusedNamingItsCell) {
    struct Case {
        const char* what;
        bool ip, emc;
        integer col, row;   // col 0: the thickness column, -1 the elevation column
        const char* typed;
        const char* told;
        integer button;
    };
    const Case cases[] = {
        {"resistivity", false, false, 2, 2, "2O", "Layer 2, Rho: \"2O\" is not a number.", MODELDLG::OK},
        {"conductivity", false, true, 2, 1, "x", "Layer 1, Sigma: \"x\" is not a number.", MODELDLG::FORWARD},
        {"IP value", true, false, 4, 3, "n/a", "Layer 3, pfe: \"n/a\" is not a number.", MODELDLG::OK},
        {"thickness", false, false, 0, 1, "ten", "Layer 1, Thick: \"ten\" is not a number.", MODELDLG::OK},
        {"elevation", true, false, -1, 2, "deep", "Layer 2, Elev: \"deep\" is not a number.", MODELDLG::FORWARD},
        {"below the half-space", false, false, 2, 4, "1OO", "Layer 4, Rho: \"1OO\" is not a number.",
         MODELDLG::OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Where w = c.ip ? RESIP : RES;
        const integer col = c.col == 0 ? w.T : c.col < 0 ? w.T + 2 : c.col;
        S = withmodel({100, 20, 300}, c.ip ? std::vector<real>{1, 2, 3} : std::vector<real>{}, {10, 20});
        if (c.emc) S.STYPE = TYPENAMES::EMCONDUCTIVITY;
        const SOUNDING before = S;
        kt::answerMessageBox(1);
        const logical IERR = edit({
            [&] {
                type(w, col, c.row, c.typed);
                ASSERT_TRUE(kt::pressButton(w.dialog, c.button));
            },
            [&] {
                EXPECT_TRUE(kt::dialogShown(w.dialog));
                EXPECT_EQ(kt::prompts().back().text, c.told);
                integer text = 0, back = 0;
                kt::cellColours(w.dialog, w.grid, col, c.row, text, back);
                EXPECT_EQ(back, kit::KitRGB(0, 0, 255));
                EXPECT_EQ(kt::inputField(w.dialog), w.grid);
                EXPECT_EQ(kt::fieldState(w.dialog, MODELDLG::CANCEL), kit::FieldEnabled);
                EXPECT_EQ(editor_values(S.M.PAR), editor_values(before.M.PAR));
                EXPECT_FALSE(S.LSYNTH);
                ASSERT_TRUE(kt::pressButton(w.dialog, MODELDLG::CANCEL));
            },
        });
        EXPECT_TRUE(IERR);
        EXPECT_EQ(kt::prompts().size(), 1u);
        EXPECT_EQ(editor_values(S.M.PAR), editor_values(before.M.PAR));
        kt::clearPrompts();
    }
}

// A distance that depends on an emptied cell is left empty rather than made
// up from it, and the read-back then points at the gap.
TEST_F(ModelEditorTest, DistancesFromAnEmptiedCellStayEmpty) {
    S = withmodel({10, 20, 30, 40}, {}, {1, 2, 3});
    kt::answerMessageBox(1);
    const logical IERR = edit({
        [&] { type(RES, 4, 2, ""); },
        [&] {
            EXPECT_EQ(editor_shown(RES, 5, 3), (Texts{"1", "", ""}));
            EXPECT_EQ(editor_shown(RES, 6, 3), (Texts{"99", "", ""}));
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::OK));
        },
        [&] {
            EXPECT_EQ(kt::prompts().back().text, NOT_ALL_VALID);
            integer text = 0, back = 0;
            kt::cellColours(RES.dialog, RES.grid, 4, 2, text, back);
            EXPECT_EQ(back, kit::KitRGB(0, 0, 255));
            type(RES, 4, 2, "4");
        },
        [&] {
            EXPECT_EQ(editor_shown(RES, 5, 3), (Texts{"1", "5", "8"}));
            type(RES, 5, 2, "");
        },
        [&] {
            // From the depths each row stands on its own and the one above.
            EXPECT_EQ(editor_shown(RES, 4, 3), (Texts{"1", "", ""}));
            EXPECT_EQ(editor_shown(RES, 6, 3), (Texts{"99", "", "92"}));
            type(RES, 5, 2, "5");
        },
        [&] { ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::OK)); },
    });
    EXPECT_FALSE(IERR);
    EXPECT_EQ(editor_values(S.M.PAR), (std::vector<real>{10, 20, 30, 40, 1, 4, 3}));
}

// A new surface elevation moves every elevation at once and stays in S
// even when the editor is then cancelled.
TEST_F(ModelEditorTest, SurfaceElevationMovesTheElevations) {
    S = withmodel({100, 20, 300}, {}, {10, 20});
    const logical IERR = edit({
        [&] { ASSERT_TRUE(kt::editField(RES.dialog, MODELDLG::SURFACE, "50")); },
        [&] {
            EXPECT_EQ(editor_shown(RES, 6, 3), (Texts{"40", "20", ""}));
            EXPECT_EQ(editor_shown(RES, 5, 2), (Texts{"10", "30"}));
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::CANCEL));
        },
    });
    EXPECT_TRUE(IERR);
    EXPECT_EQ(S.ZELEV, 50.0f);
}

// A thickness in the half-space row is pointed out and left out of the model.
TEST_F(ModelEditorTest, HalfSpaceThicknessIsDropped) {
    S = withmodel({100, 20, 300}, {}, {10, 20});
    kt::answerMessageBox(1);
    const logical IERR = edit({
        [&] { type(RES, 4, 3, "5"); },
        [&] { ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::OK)); },
    });
    EXPECT_FALSE(IERR);
    ASSERT_FALSE(kt::prompts().empty());
    EXPECT_EQ(kt::prompts().back().text, NOT_ALL_VALID);
    EXPECT_EQ(S.M.NLAYER, 3);
    EXPECT_EQ(editor_values(S.M.PAR), (std::vector<real>{100, 20, 300, 10, 20}));
}

// A layer without a value keeps the editor open with that cell current and
// S as it was; an emptied grid keeps the model S had, and OK and Forward
// say why they do nothing.
TEST_F(ModelEditorTest, IncompleteOrEmptyGridKeepsTheModel) {
    S = withmodel({100, 20, 300}, {}, {10, 20});
    const SOUNDING before = S;
    std::size_t asked = 0;
    kt::answerMessageBox(1);
    const logical IERR = edit({
        [&] {
            type(RES, 2, 2, "");
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::OK));
        },
        [&] {
            EXPECT_EQ(kt::prompts().back().text, NOT_ALL_VALID);
            integer text = 0, back = 0;
            kt::cellColours(RES.dialog, RES.grid, 2, 2, text, back);
            EXPECT_EQ(back, kit::KitRGB(0, 0, 255));
            EXPECT_EQ(text, kit::KitRGB(255, 255, 255));
            // Empty every row: Delete Row on the first three times.
            ASSERT_TRUE(kt::pickCell(RES.dialog, RES.grid, 2, 1));
            for (int k = 0; k < 3; ++k) ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::DELETEROW));
        },
        [&] {
            EXPECT_EQ(editor_shown(RES, 2, 1), (Texts{""}));
            EXPECT_EQ(editor_shown(RES, 4, 1), (Texts{""}));
            asked = kt::prompts().size();
            kt::answerMessageBox(1);
            kt::answerMessageBox(1);
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::OK));
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::FORWARD));
        },
        [&] {
            EXPECT_TRUE(kt::dialogShown(RES.dialog));
            ASSERT_EQ(kt::prompts().size(), asked + 2);
            EXPECT_EQ(kt::prompts()[asked].text, NOLAYERS);
            EXPECT_EQ(kt::prompts()[asked + 1].text, NOLAYERS);
            EXPECT_EQ(kt::fieldState(RES.dialog, MODELDLG::CANCEL), kit::FieldEnabled);
            EXPECT_EQ(S.M.NLAYER, 3);
            EXPECT_EQ(editor_values(S.M.PAR), editor_values(before.M.PAR));
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::CANCEL));
        },
    });
    EXPECT_TRUE(IERR);
    EXPECT_EQ(S.M.NLAYER, 3);
    EXPECT_EQ(editor_values(S.M.PAR), editor_values(before.M.PAR));
}

// A new model: the grid opens empty and OK does nothing but say why until a
// model is typed. A record that never had a model gets one resistivity per
// layer.
TEST_F(ModelEditorTest, NewModelFromAnEmptyGrid) {
    for (const bool never : {false, true}) {
        SCOPED_TRACE(never ? "no model before" : "emptied model");
        S = withmodel({100, 20, 300}, {}, {10, 20});
        S.M.NLAYER = 0;
        if (never) S = SOUNDING();
        const logical IERR = edit({
            [&] {
                EXPECT_EQ(editor_shown(RES, 2, 1), (Texts{""}));
                EXPECT_EQ(editor_shown(RES, 4, 1), (Texts{""}));
                kt::answerMessageBox(1);
                ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::OK));
            },
            [&] {
                EXPECT_TRUE(kt::dialogShown(RES.dialog));
                EXPECT_EQ(kt::prompts().back().text, NOLAYERS);
                type(RES, 2, 1, "30");
                type(RES, 4, 1, "7");
                type(RES, 2, 2, "300");
                ASSERT_TRUE(kt::editCell(RES.dialog, RES.grid, 3, 1, "1"));
                ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::OK));
            },
        });
        EXPECT_FALSE(IERR);
        EXPECT_EQ(S.M.NLAYER, 2);
        EXPECT_EQ(S.M.NPROP, 1);
        EXPECT_EQ(S.M.NPAR, 3);
        EXPECT_EQ(editor_values(S.M.PAR), (std::vector<real>{30, 300, 7}));
        EXPECT_EQ(flags(S.M.LFIX), (std::vector<bool>{true, false, false}));
    }
}

// Insert Row copies the current layer, values and fixed flags, and the
// boundaries below move down; Delete Row takes it out again.
TEST_F(ModelEditorTest, InsertRowDuplicatesTheLayer) {
    for (const bool ip : {false, true}) {
        SCOPED_TRACE(ip ? "with IP" : "resistivity");
        const Where w = ip ? RESIP : RES;
        const integer T = w.T;
        const std::vector<real> ipv = ip ? std::vector<real>{1, 2, 3, 4} : std::vector<real>{};
        // Fixed: the second layer's values and its bottom.
        S = withmodel({10, 20, 30, 40}, ipv, {1, 2, 3}, false,
                      ip ? std::vector<integer>{2, 6, 10} : std::vector<integer>{2, 6});
        const SOUNDING before = S;
        const logical IERR = edit({
            [&] {
                ASSERT_TRUE(kt::pickCell(w.dialog, w.grid, 2, 2));
                ASSERT_TRUE(kt::pressButton(w.dialog, MODELDLG::INSERTROW));
            },
            [&] {
                EXPECT_EQ(editor_shown(w, 2, 6), (Texts{"10", "20", "20", "30", "40", ""}));
                EXPECT_EQ(editor_shown(w, 3, 5), (Texts{"0", "1", "1", "0", "0"}));
                if (ip) {
                    EXPECT_EQ(editor_shown(w, 4, 6), (Texts{"1", "2", "2", "3", "4", ""}));
                    EXPECT_EQ(editor_shown(w, 5, 5), (Texts{"0", "1", "1", "0", "0"}));
                }
                EXPECT_EQ(editor_shown(w, T, 5), (Texts{"1", "2", "2", "3", ""}));
                EXPECT_EQ(editor_shown(w, T + 1, 5), (Texts{"1", "3", "5", "8", ""}));
                EXPECT_EQ(editor_shown(w, T + 2, 5), (Texts{"99", "97", "95", "92", ""}));
                EXPECT_EQ(editor_shown(w, T + 3, 5), (Texts{"0", "1", "1", "0", "0"}));
                ASSERT_TRUE(kt::pressButton(w.dialog, MODELDLG::OK));
            },
        });
        EXPECT_FALSE(IERR);
        EXPECT_EQ(S.M.NLAYER, 5);
        std::vector<real> want = {10, 20, 20, 30, 40};
        std::vector<bool> fix = {false, true, true, false, false};
        if (ip) {
            want.insert(want.end(), {1, 2, 2, 3, 4});
            fix.insert(fix.end(), {false, true, true, false, false});
        }
        want.insert(want.end(), {1, 2, 2, 3});
        fix.insert(fix.end(), {false, true, true, false});
        EXPECT_EQ(editor_values(S.M.PAR), want);
        EXPECT_EQ(flags(S.M.LFIX), fix);

        // And back.
        const logical again = edit({
            [&] {
                ASSERT_TRUE(kt::pickCell(w.dialog, w.grid, T, 3));
                ASSERT_TRUE(kt::pressButton(w.dialog, MODELDLG::DELETEROW));
                ASSERT_TRUE(kt::pressButton(w.dialog, MODELDLG::OK));
            },
        });
        EXPECT_FALSE(again);
        EXPECT_EQ(editor_values(S.M.PAR), editor_values(before.M.PAR));
        EXPECT_EQ(flags(S.M.LFIX), flags(before.M.LFIX));
    }
}

// Insert Cell and Delete Cell act on one column: a fixed-flag column gets
// an unticked box, a value column a copy of the cell, and the distance
// columns follow. Row 1000, empty cells below the values and the row
// numbers take no input: a click on one puts the input in the layer's first
// value.
TEST_F(ModelEditorTest, InsertAndDeleteCell) {
    S = withmodel({10, 20, 30, 40}, {}, {1, 2, 3}, false, {2});
    const logical IERR = edit({
        [&] {
            ASSERT_TRUE(kt::pickCell(RES.dialog, RES.grid, 3, 2));
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::INSERTCELL));
        },
        [&] {
            EXPECT_EQ(editor_shown(RES, 3, 4), (Texts{"0", "0", "1", "0"}));
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::DELETECELL));
        },
        [&] {
            EXPECT_EQ(editor_shown(RES, 3, 4), (Texts{"0", "1", "0", "0"}));
            ASSERT_TRUE(kt::pickCell(RES.dialog, RES.grid, 4, 1));
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::INSERTCELL));
        },
        [&] {
            EXPECT_EQ(editor_shown(RES, 4, 5), (Texts{"1", "1", "2", "3", ""}));
            EXPECT_EQ(editor_shown(RES, 5, 5), (Texts{"1", "2", "4", "7", ""}));
            EXPECT_EQ(editor_shown(RES, 6, 5), (Texts{"99", "98", "96", "93", ""}));
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::DELETECELL));
        },
        [&] {
            EXPECT_EQ(editor_shown(RES, 4, 4), (Texts{"1", "2", "3", ""}));
            EXPECT_EQ(editor_shown(RES, 5, 4), (Texts{"1", "3", "6", ""}));
            // Nothing to move: below the last value, and the last row (the
            // editor acts on the cell current when it takes the button).
            ASSERT_TRUE(kt::pickCell(RES.dialog, RES.grid, 2, 10));
        },
        [&] { ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::DELETECELL)); },
        [&] { ASSERT_TRUE(kt::pickCell(RES.dialog, RES.grid, 2, 1000)); },
        [&] { ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::INSERTROW)); },
        [&] { ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::DELETEROW)); },
        [&] { ASSERT_TRUE(kt::pickCell(RES.dialog, RES.grid, 1, 2)); },
        [&] {
            EXPECT_TRUE(kt::prompts().empty());
            int32_t text = 0, back = 0;
            kt::cellColours(RES.dialog, RES.grid, 2, 2, text, back);
            EXPECT_EQ(back, kit::KitRGB(0, 0, 255)) << "the layer's resistivity is current";
            EXPECT_EQ(editor_shown(RES, 2, 5), (Texts{"10", "20", "30", "40", ""}));
            EXPECT_EQ(editor_shown(RES, 1, 3), (Texts{"1", "2", "3"}));
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::OK));
        },
    });
    EXPECT_FALSE(IERR);
    EXPECT_EQ(editor_values(S.M.PAR), (std::vector<real>{10, 20, 30, 40, 1, 2, 3}));
    EXPECT_EQ(flags(S.M.LFIX), (std::vector<bool>{false, true, false, false, false, false, false}));
}

// Multiply By from the current row down; the rows above keep their values
// and the depths and elevations follow. The factor is kept for next time.
TEST_F(ModelEditorTest, MultiplyThicknessesFromTheCurrentRow) {
    S = withmodel({10, 20, 30, 40, 50}, {}, {1, 2, 3, 4});
    kt::answerDialog(NUMBERPROMPT, 1, {kt::typed(NUMBERFIELD, "2")});
    const logical IERR = edit({
        [&] {
            ASSERT_TRUE(kt::pickCell(RES.dialog, RES.grid, 4, 3));
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::MULTIPLYBY));
        },
        [&] {
            EXPECT_EQ(editor_shown(RES, 4, 5), (Texts{"1", "2", "6", "8", ""}));
            EXPECT_EQ(editor_shown(RES, 5, 5), (Texts{"1", "3", "9", "17", ""}));
            EXPECT_EQ(editor_shown(RES, 6, 5), (Texts{"99", "97", "91", "83", ""}));
            EXPECT_EQ(editor_shown(RES, 2, 5), (Texts{"10", "20", "30", "40", "50"}));
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::OK));
        },
    });
    EXPECT_FALSE(IERR);
    EXPECT_EQ(editor_values(S.M.PAR), (std::vector<real>{10, 20, 30, 40, 50, 1, 2, 6, 8}));
    EXPECT_EQ(MODELEDITOR.MULTVALUE, 2.0f);
    EXPECT_EQ(MODELEDITOR.ADDVALUE, 0.0f);
}

// Add To and Multiply By work on every column of numbers the editor shows,
// the IP column of dialog 154 as much as the others, from the current row
// down; a Fix? column takes neither, and says so whichever button was
// pressed, without asking for a number. A cancelled prompt changes nothing.
// (The grid keeps the seven digits it shows.)
TEST_F(ModelEditorTest, ArithmeticOnEveryColumnOfNumbers) {
    const std::string REFUSED = "Must be inside data grid to add or multiply";
    struct Case {
        const char* what;
        integer col, row;
        bool mult;
        const char* number;  // nullptr: the prompt cancelled
        Texts shown;         // the column afterwards, rows 1 to 3
        std::vector<real> par;
    };
    // Resistivities 10, 20, 30, IP values 8.504223, 2, 3, thicknesses 5, 7.
    const std::vector<real> start = {10, 20, 30, 8.504223f, 2, 3, 5, 7};
    const Case cases[] = {
        {"Multiply By in the IP column", 4, 1, true, "2", {"17.00845", "4", "6"}, {10, 20, 30, 17.00845f, 4, 6, 5, 7}},
        {"Add To in the IP column from row 2", 4, 2, false, "0.5", {"8.504223", "2.5", "3.5"},
         {10, 20, 30, 8.504223f, 2.5f, 3.5f, 5, 7}},
        {"Multiply By in the resistivities", 2, 2, true, "3", {"10", "60", "90"}, {10, 60, 90, 8.504223f, 2, 3, 5, 7}},
        {"Add To in the thicknesses", 6, 1, false, "1", {"6", "8", ""}, {10, 20, 30, 8.504223f, 2, 3, 6, 8}},
        {"Multiply By in the depths", 7, 2, true, "2", {"5", "24", ""}, {10, 20, 30, 8.504223f, 2, 3, 5, 19}},
        {"Add To in the elevations", 8, 1, false, "-10", {"85", "78", ""}, {10, 20, 30, 8.504223f, 2, 3, 15, 7}},
        {"Multiply By in the IP column, cancelled", 4, 1, true, nullptr, {"8.504223", "2", "3"}, start},
        {"Multiply By in the IP Fix? column", 5, 1, true, "", {"0", "0", "0"}, start},
        {"Add To in the IP Fix? column", 5, 1, false, "", {"0", "0", "0"}, start},
        {"Multiply By in a resistivity Fix? column", 3, 1, true, "", {"0", "0", "0"}, start},
        {"Multiply By in the thickness Fix? column", 9, 1, true, "", {"0", "0", "0"}, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kt::clearPrompts();
        S = withmodel({10, 20, 30}, {8.504223f, 2, 3}, {5, 7});
        const bool refused = c.number && *c.number == 0;
        if (refused) {
            kt::answerMessageBox(1);
        } else if (c.number) {
            kt::answerDialog(NUMBERPROMPT, 1, {kt::typed(NUMBERFIELD, c.number)});
        } else {
            kt::answerDialog(NUMBERPROMPT, 2);
        }
        const logical IERR = edit({
            [&] {
                ASSERT_TRUE(kt::pickCell(RESIP.dialog, RESIP.grid, c.col, c.row));
                ASSERT_TRUE(kt::pressButton(RESIP.dialog, c.mult ? MODELDLG::MULTIPLYBY : MODELDLG::ADDTO));
            },
            [&] {
                EXPECT_EQ(editor_shown(RESIP, c.col, 3), c.shown);
                ASSERT_TRUE(kt::pressButton(RESIP.dialog, MODELDLG::OK));
            },
        });
        EXPECT_FALSE(IERR);
        const std::vector<kt::Prompt> prompts = kt::prompts();
        ASSERT_EQ(prompts.size(), 1u);
        if (refused) {
            EXPECT_EQ(prompts[0].kind, kt::Prompt::MessageBox);
            EXPECT_EQ(prompts[0].text, REFUSED);
        } else {
            EXPECT_EQ(prompts[0].kind, kt::Prompt::Dialog);
        }
        ASSERT_EQ(S.M.PAR.size(), integer(c.par.size()));
        for (integer j = 1; j <= S.M.PAR.size(); ++j) {
            const real want = c.par[std::size_t(j - 1)];
            EXPECT_NEAR(S.M.PAR(j), want, 5e-7f * std::fabs(want)) << j;
        }
    }
}

// EM conductivity models hold conductivities: the column and the title say
// so, and Forward runs the conductivity forward routine on the model in the
// grid. OK keeps what the grid then holds.
TEST_F(ModelEditorTest, ForwardOnAConductivityModel) {
    S = withmodel({10, 20}, {}, {5});
    S.STYPE = TYPENAMES::EMCONDUCTIVITY;
    // Three EM34 readings of both dipoles on the ground.
    gt::shape(S, 3, 3, 2, 1);
    for (integer i = 1; i <= 3; ++i) {
        S.TIME(i, 1) = 6400;
        S.TIME(i, 2) = 10.0f * real(i);
        S.TIME(i, 3) = 0;
        S.VOLTS(i, 1) = S.VOLTS(i, 2) = 30;
    }
    S.LRESOLV = S.LBOUNDS = true;
    const logical IERR = edit({
        [&] {
            EXPECT_EQ(kt::dialogTitle(RES.dialog), "Conductivity Model");
            EXPECT_EQ(kt::columnHeader(RES.dialog, RES.grid, 2), "Sigma");
            EXPECT_EQ(kt::fieldText(RES.dialog, MODELDLG::FITERROR), "");
            type(RES, 2, 1, "0.5");
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::FORWARD));
        },
        [&] {
            // The conductivity routine's synthetics of the model in the grid.
            EXPECT_EQ(S.M.PAR(1), 0.5f);
            ASSERT_TRUE(S.LSYNTH);
            SOUNDING check = S;
            CALC_EMS(check);
            for (integer i = 1; i <= 3; ++i)
                for (integer c = 1; c <= 2; ++c) EXPECT_EQ(S.SVOLT(i, c), check.SVOLT(i, c));
            EXPECT_EQ(S.RMSPCT, check.RMSPCT);
            EXPECT_FALSE(S.LRESOLV);
            EXPECT_FALSE(S.LBOUNDS);
            EXPECT_NEAR(std::stof(kt::fieldText(RES.dialog, MODELDLG::FITERROR)), S.RMSPCT, 0.005f);
            type(RES, 2, 2, "0.25");
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::OK));
        },
    });
    EXPECT_FALSE(IERR);
    EXPECT_EQ(editor_values(S.M.PAR), (std::vector<real>{0.5f, 0.25f, 5}));
}

// A synthetic sounding from a known three-layer model, started from a model
// off by a factor of two: one iteration lowers the misfit and the grid shows
// the improved model; more iterations find the model the data came from.
TEST_F(ModelEditorTest, IterationsFitASyntheticSounding) {
    DEFAULTSOUNDING(S);
    SOUNDING t = withmodel({100, 10, 300}, {}, {5, 20});
    S.M = t.M;
    CALC_DC(S);
    ASSERT_TRUE(S.LSYNTH);
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = S.SVOLT(i, 1);
    S.M = withmodel({50, 20, 150}, {}, {10, 10}).M;
    CALC_DC(S);
    const real start = S.RMSPCT;
    ASSERT_GT(start, 10.0f);
    COPYDATAPART(SM, S);
    SM.M.NPROP = 1;
    ASSERT_TRUE(SYNTHRESIZE(SM, S));
    DATARESCALE1D(S, SM, DF, MF);
    MODELRESCALE1D(S, SM, DF, MF);
    real after = 0;
    const logical IERR = edit({
        [&] { ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::ONEITERATION)); },
        [&] {
            after = S.RMSPCT;
            EXPECT_LT(after, start);
            EXPECT_TRUE(VIEW.LAYERED);
            EXPECT_EQ(kt::fieldState(RES.dialog, MODELDLG::CANCEL), kit::FieldEnabled);
            char fit[32];
            std::snprintf(fit, sizeof fit, "%.2f", double(after));
            EXPECT_EQ(kt::fieldText(RES.dialog, MODELDLG::FITERROR), fit);
            // The grid shows the new model (to the seven digits it displays).
            kit::WDialogSelect(RES.dialog);
            for (const auto& [col, row, j] : {std::array<integer, 3>{2, 1, 1}, {2, 3, 3}, {4, 2, 5}}) {
                real v = 0;
                kit::WGridGetCellReal(RES.grid, col, row, v);
                EXPECT_NEAR(v, S.M.PAR(j), 1e-6f * S.M.PAR(j)) << j;
            }
            EXPECT_NE(S.M.PAR(1), 50.0f);
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::MOREITERATIONS));
        },
        [&] { ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::OK)); },
    });
    EXPECT_FALSE(IERR);
    // OK took the model the iterations left in the grid: its fit stays.
    EXPECT_TRUE(S.LSYNTH);
    EXPECT_LT(S.RMSPCT, after);
    EXPECT_LT(S.RMSPCT, 1.0f);
    // The conductive middle layer is known by its conductance alone.
    const MODEL& M = S.M;
    EXPECT_NEAR(M.PAR(1), 100.0f, 5.0f);
    EXPECT_NEAR(M.PAR(3), 300.0f, 30.0f);
    EXPECT_NEAR(M.PAR(4), 5.0f, 0.5f);
    EXPECT_NEAR(M.PAR(5) / M.PAR(2), 2.0f, 0.1f);
    EXPECT_EQ(S.M.NLAYER, 3);
}

// Cancel stays offered for the editor's whole life, and Cancel, Escape and
// the close box back out at any time: after Forward, One Iteration or More
// Iterations as before any, the model, its fit, synthetics and results, the
// smooth model, the saved flag, the plot frames and the layered-model view
// are as they were when the editor opened. OK keeps the editor's model with
// the fit it was given.
TEST_F(ModelEditorTest, CancelEscapeAndTheCloseBoxGiveBackWhatTheEditorOpenedOn) {
    enum End { CANCEL, ESCAPE, CLOSEBOX, OK };
    struct Case {
        const char* what;
        integer button;  // pressed after the first resistivity was typed; 0 none
        End end;
    };
    const Case cases[] = {
        {"Cancel, nothing calculated", 0, CANCEL},
        {"Forward, Cancel", MODELDLG::FORWARD, CANCEL},
        {"Forward, Escape", MODELDLG::FORWARD, ESCAPE},
        {"Forward, close box", MODELDLG::FORWARD, CLOSEBOX},
        {"Forward, OK", MODELDLG::FORWARD, OK},
        {"One Iteration, Cancel", MODELDLG::ONEITERATION, CANCEL},
        {"One Iteration, Escape", MODELDLG::ONEITERATION, ESCAPE},
        {"More Iterations, close box", MODELDLG::MOREITERATIONS, CLOSEBOX},
        {"More Iterations, Cancel", MODELDLG::MOREITERATIONS, CANCEL},
        {"More Iterations, OK", MODELDLG::MOREITERATIONS, OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fitted sounding with the analyses of its model and a smooth
        // model, all saved, the layered model not shown.
        DEFAULTSOUNDING(S);
        CALC_DC(S);
        ASSERT_TRUE(S.LSYNTH);
        S.LRESOLV = S.LBOUNDS = true;
        S.LSAVED = true;
        COPYDATAPART(SM, S);
        gt::set_layers(SM.M, 1, {30, 20, 40}, {5, 50});
        ASSERT_TRUE(SYNTHRESIZE(SM, S));
        CALC_DC(SM);
        DATARESCALE1D(S, SM, DF, MF);
        MODELRESCALE1D(S, SM, DF, MF);
        VIEW.LAYERED = false;
        auto now = [&] {
            qvtest::Plot p;
            p.S = qvtest::snapshot(S);
            p.SM = qvtest::snapshot(SM);
            p.DF = DF;
            p.MF = MF;
            p.STOP = STOP;
            p.MOD = false;
            return p;
        };
        const qvtest::Plot before = now();
        real fit = 0;
        std::vector<real> model;
        std::vector<kt::Step> steps = {[&] {
            type(RES, 2, 1, "500");
            if (c.button != 0) {
                ASSERT_TRUE(kt::pressButton(RES.dialog, c.button));
            }
        }};
        steps.push_back([&] {
            if (c.button != 0) {
                EXPECT_TRUE(S.LSYNTH);
                EXPECT_NE(S.M.PAR(1), before.S.M.PAR(1));
                EXPECT_NE(S.RMSPCT, before.S.RMSPCT);
            }
            fit = S.RMSPCT;
            model = editor_values(S.M.PAR);
            EXPECT_EQ(kt::fieldState(RES.dialog, MODELDLG::CANCEL), kit::FieldEnabled);
            switch (c.end) {
            case CANCEL: ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::CANCEL)); break;
            case ESCAPE: ASSERT_TRUE(kt::pressKey(RES.dialog, kt::KeyEscape)); break;
            case CLOSEBOX: ASSERT_TRUE(kt::closeDialog(RES.dialog)); break;
            case OK: ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::OK)); break;
            }
        });
        const logical IERR = edit(steps);
        EXPECT_EQ(bool(IERR), c.end != OK);
        if (c.end == OK) {
            EXPECT_EQ(editor_values(S.M.PAR), model);
            EXPECT_TRUE(S.LSYNTH);
            EXPECT_EQ(S.RMSPCT, fit);
            EXPECT_FALSE(S.LSAVED);
            if (c.button == MODELDLG::FORWARD) {
                EXPECT_EQ(S.M.PAR(1), 500.0f);
            }
        } else {
            EXPECT_TRUE(qvtest::same_plot(now(), before, qvtest::exact));
            EXPECT_FALSE(VIEW.LAYERED);
        }
        EXPECT_TRUE(kt::prompts().empty());
        kt::clearPrompts();
    }
}

// The outline follows the mouse over the main window in exclusive-or mode:
// a level line from the left edge, then from each click a step down (or up)
// and across to the pointer. The previous outline is drawn again (to remove
// it) before the next, except the one a click left standing.
TEST_F(ModelEditorTest, OutlineFollowsTheMouse) {
    S = withmodel({10, 20}, {}, {5});
    auto at = [](integer type, integer x, integer y, integer win = 0) {
        kit::Message m;
        m.win = win;
        m.value1 = 1;
        m.x = x;
        m.y = y;
        kt::postMessage(type, m);
    };
    // The segments drawn: page units, (x1, y1, x2, y2), all in exclusive-or.
    auto segments = [this] {
        std::vector<std::vector<float>> v;
        for (const kit::DrawPrim& p : screen.lines()) {
            EXPECT_TRUE(p.pen.xor_mode);
            v.push_back({p.x1, p.y1, p.x2, p.y2});
        }
        screen.reset();
        return v;
    };
    using Segs = std::vector<std::vector<float>>;
    const logical IERR = edit({
        [&] {
            kit::KitMessageEnable(kit::MsgMouseMove, true);
            screen.reset();
            at(kit::MsgMouseMove, 4000, 5000);
        },
        [&] {
            EXPECT_EQ(segments(), (Segs{{0, 4, 2, 4}, {2, 4, 4, 4}}));
            at(kit::MsgMouseMove, 6000, 5000);
        },
        [&] {
            EXPECT_EQ(segments(), (Segs{{0, 4, 2, 4}, {2, 4, 4, 4}, {0, 4, 3, 4}, {3, 4, 6, 4}}));
            at(kit::MsgMouseDown, 6000, 5000);
            at(kit::MsgMouseMove, 8000, 7500);
        },
        [&] {
            EXPECT_EQ(segments(), (Segs{{6, 4, 6, 2}, {6, 2, 8, 2}}));
            // Another window's mouse draws nothing here.
            at(kit::MsgMouseMove, 1000, 1000, 7);
        },
        [&] {
            EXPECT_TRUE(segments().empty());
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::CANCEL));
        },
    });
    EXPECT_TRUE(IERR);
    EXPECT_EQ(MODELEDITOR.ANCHORX, 6000);
    EXPECT_EQ(MODELEDITOR.ANCHORY, 5000);
}

// A model whose arrays are shorter than its counts say opens as an empty
// grid; the record is not touched unless a model is typed.
TEST_F(ModelEditorTest, DamagedModelOpensEmpty) {
    S = withmodel({10, 20, 30}, {}, {1, 2});
    S.M.PAR.allocate(2, 7.0f);
    const logical IERR = edit({
        [&] {
            EXPECT_EQ(editor_shown(RES, 2, 1), (Texts{""}));
            kt::answerMessageBox(1);
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::OK));
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::CANCEL));
        },
    });
    EXPECT_TRUE(IERR);
    EXPECT_EQ(gridtest::messages(), std::vector<std::string>{NOLAYERS});
    EXPECT_EQ(S.M.NLAYER, 3);
    EXPECT_EQ(S.M.PAR.size(), 2);
}

// Both dialogs lay out cleanly, with every control in reach.
// Enter outside a cell edit is OK; Escape is the close box, which backs out
// as Cancel does.
TEST_F(ModelEditorTest, EnterEndsTheEditorAsOkEscapeAsCancel) {
    for (const int32_t key : {kt::KeyEscape, kt::KeyEnter}) {
        S = withmodel({10, 100}, {}, {5});
        const bool escape = key == kt::KeyEscape;
        EXPECT_EQ(bool(edit({[&] { type(RES, 2, 1, "40"); }, [&] { kt::pressKey(RES.dialog, key); }})), escape)
            << key;
        EXPECT_EQ(S.M.PAR(1), escape ? 10.0f : 40.0f) << key;
    }
}

// After File > New > Model the grid is empty: OK and each calculation show
// one message saying why they cannot work, with the first layer's value
// current for typing, and change nothing; the editor stays open. A model
// never calculated shows no fitting error.
TEST_F(ModelEditorTest, EmptyGridSaysWhyNothingHappens) {
    const std::pair<integer, const char*> buttons[] = {{MODELDLG::OK, "OK"},
                                                        {MODELDLG::FORWARD, "Forward"},
                                                        {MODELDLG::ONEITERATION, "One Iteration"},
                                                        {MODELDLG::MOREITERATIONS, "More Iterations"}};
    for (const auto& [button, what] : buttons) {
        SCOPED_TRACE(what);
        kt::clearPrompts();
        DEFAULTSOUNDING(S);
        S.M = withmodel({100, 20, 300}, {}, {10, 20}).M;
        S.M.NLAYER = 0;
        S.LSYNTH = false;
        S.LSAVED = true;
        const SOUNDING before = S;
        kt::answerMessageBox(1);
        const logical IERR = edit({
            [&] {
                EXPECT_EQ(kt::fieldText(RES.dialog, MODELDLG::FITERROR), "");
                ASSERT_TRUE(kt::pickCell(RES.dialog, RES.grid, RES.T + 2, 3));
                ASSERT_TRUE(kt::pressButton(RES.dialog, button));
            },
            [&] {
                EXPECT_TRUE(kt::dialogShown(RES.dialog));
                EXPECT_EQ(gridtest::messages(), std::vector<std::string>{NOLAYERS});
                kit::WDialogSelect(RES.dialog);
                EXPECT_EQ(kit::KitGridInfo(RES.grid, 4), 2);
                EXPECT_EQ(kit::KitGridInfo(RES.grid, 5), 1);
                EXPECT_EQ(kt::fieldText(RES.dialog, MODELDLG::FITERROR), "");
                for (integer id : {MODELDLG::OK, MODELDLG::CANCEL, MODELDLG::FORWARD, MODELDLG::MOREITERATIONS})
                    EXPECT_EQ(kt::fieldState(RES.dialog, id), kit::FieldEnabled) << id;
                EXPECT_EQ(S.M.NLAYER, 0);
                EXPECT_TRUE(qvtest::same_model(S.M, before.M));
                EXPECT_FALSE(S.LSYNTH);
                EXPECT_TRUE(S.LSAVED);
                ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::CANCEL));
            },
        });
        EXPECT_TRUE(IERR);
        EXPECT_TRUE(qvtest::same_model(S.M, before.M));
    }
}

// A click on a Fix? box ticks it and makes its cell current, as a click on
// any other cell does: Add To that follows is refused for the Fix? column
// rather than changing the column the user had left before the click.
TEST_F(ModelEditorTest, ClickingAFixBoxMakesItsCellCurrent) {
    const std::string REFUSED = "Must be inside data grid to add or multiply";
    struct Case {
        const char* what;
        Where w;
        integer col;  // the Fix? column clicked, in row 2
        integer par;  // the parameter it fixes
    };
    const Case cases[] = {
        {"the resistivity's box", RES, 3, 2},
        {"the boundary's box", RES, RES.T + 3, 5},
        {"the IP value's box", RESIP, 5, 5},
        {"the boundary's box beside IP values", RESIP, RESIP.T + 3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kt::clearPrompts();
        const bool ip = c.w.grid == RESIP.grid;
        S = withmodel({100, 20, 300}, ip ? std::vector<real>{1, 2, 3} : std::vector<real>{}, {10, 20});
        const SOUNDING before = S;
        kt::answerMessageBox(1);
        const logical IERR = edit({
            [&] {
                // The elevations, left long before the click.
                ASSERT_TRUE(kt::pickCell(c.w.dialog, c.w.grid, c.w.T + 2, 1));
                ASSERT_TRUE(kt::editCell(c.w.dialog, c.w.grid, c.col, 2, "1"));
            },
            [&] {
                kit::WDialogSelect(c.w.dialog);
                EXPECT_EQ(kit::KitGridInfo(c.w.grid, 4), c.col);
                EXPECT_EQ(kit::KitGridInfo(c.w.grid, 5), 2);
                ASSERT_TRUE(kt::pressButton(c.w.dialog, MODELDLG::ADDTO));
            },
            [&] {
                EXPECT_EQ(gridtest::messages(), std::vector<std::string>{REFUSED});
                EXPECT_EQ(editor_shown(c.w, c.w.T + 2, 3), (Texts{"90", "70", ""}));
                EXPECT_EQ(kt::cellText(c.w.dialog, c.w.grid, c.col, 2), "1");
                ASSERT_TRUE(kt::pressButton(c.w.dialog, MODELDLG::OK));
            },
        });
        EXPECT_FALSE(IERR);
        EXPECT_EQ(editor_values(S.M.PAR), editor_values(before.M.PAR));
        std::vector<bool> fixed(std::size_t(S.M.NPAR), false);
        fixed[std::size_t(c.par - 1)] = true;
        EXPECT_EQ(flags(S.M.LFIX), fixed);
    }
}

TEST_F(ModelEditorTest, DialogLayouts) {
    for (integer id : {MODELDLG::RES, MODELDLG::RESIP}) {
        kit::WDialogLoad(id);
        EXPECT_EQ(kt::layoutProblems(id), std::vector<std::string>{}) << id;
        kit::WDialogUnload(id);
    }
    MODELDIALOGLOAD();
    EXPECT_TRUE(kt::dialogLoaded(MODELDLG::RES));
    EXPECT_FALSE(kt::dialogShown(MODELDLG::RES));
    EXPECT_EQ(kt::dialogTitle(MODELDLG::RES), "Resistivty Model");
    kit::WDialogUnload(MODELDLG::RES);
}

}  // namespace

namespace {

// The editor opens where it covers neither plot when the screen has room:
// beside a main window that leaves room, else over the data plot's corner
// with the fewest points; the place it stood last holds when it covers
// neither. Always whole on the screen.
TEST_F(ModelEditorTest, StandsWhereItCoversNeitherPlot) {
    const kit::KitRect scr = kit::KitScreenArea();
    ASSERT_GT(scr.width, 0);
    struct Case {
        const char* what;
        int mainw, mainh;
        bool ip;
        integer storedx, storedy;
    };
    const Case cases[] = {
        {"a small main window", scr.width / 3, scr.height / 3, false, -1, -1},
        {"the IP editor beside a small main window", scr.width / 4, scr.height / 3, true, -1, -1},
        {"a main window over the whole screen", scr.width - 16, scr.height - 60, false, -1, -1},
        {"a stored place over the model plot", scr.width - 16, scr.height - 60, false, scr.width - 300, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S = gt::default_sounding();
        if (c.ip) gt::set_layers(S.M, 2, {100, 20, 300, 5, 10, 2}, {10, 20});
        SM = S;
        const Placed p = place(c.ip ? RESIP : RES, c.mainw, c.mainh, c.storedx, c.storedy);
        const kit::KitRect &editor = p.editor, &area = p.area, &main = p.main;
        // A dialog wider than the screen shows from its left edge.
        EXPECT_GE(editor.x, scr.x);
        EXPECT_GE(editor.y, scr.y);
        if (editor.width <= scr.width) EXPECT_LE(editor.x + editor.width, scr.x + scr.width);
        else EXPECT_EQ(editor.x, scr.x);
        EXPECT_LE(editor.y + editor.height, scr.y + scr.height);
        // The model plot, its numbers and captions, on the screen.
        const long mx0 = area.x + std::lround(6.6 / 10 * area.width), my0 = area.y;
        const long mx1 = area.x + area.width, my1 = area.y + area.height;
        const long ox = std::min<long>(editor.x + editor.width, mx1) - std::max<long>(editor.x, mx0);
        const long oy = std::min<long>(editor.y + editor.height, my1) - std::max<long>(editor.y, my0);
        const bool room = editor.width <= std::lround(6.6 / 10 * area.width);
        // Beside a main window that leaves room for it.
        if (scr.x + scr.width - (main.x + main.width) >= editor.width) {
            EXPECT_GE(editor.x, main.x + main.width);
        }
        if (room) {
            EXPECT_FALSE(ox > 0 && oy > 0) << "editor " << editor.x << "," << editor.y << " " << editor.width << "x"
                                           << editor.height << " model plot from x " << mx0;
        }
    }
}

// Readings on a lower data panel (IP values, MT phases) are a plot the
// editor must not cover either: with a main window that leaves no room
// beside it but a place over the upper data panel that covers neither the
// model plot nor the lower panel, the editor stands there, and no reading of
// the lower panel is hidden. The main window is larger than the screen, so
// that the tall IP editor fits over the upper panel alone.
TEST_F(ModelEditorTest, KeepsTheLowerDataPanelInView) {
    const kit::KitRect scr = kit::KitScreenArea();
    ASSERT_GT(scr.width, 0);
    S = gt::default_sounding();
    MAKEIPSOUNDING(S, SM);
    S.LOGDAT(2) = false;
    // The place it stood last lies over the lower panel.
    const Placed p = place(RESIP, scr.width * 3 / 2, scr.height * 5 / 4, scr.x, scr.y + scr.height / 4);
    const kit::KitRect &editor = p.editor, &area = p.area;
    // Page units (10 by 8, y upwards) on the screen.
    auto sx = [&](real x) { return area.x + std::lround(x / 10 * area.width); };
    auto sy = [&](real y) { return area.y + std::lround((8 - y) / 8 * area.height); };
    const long top = sy(DF(2).YORG + real(DF(2).NDIVY) * std::fabs(DF(2).YLEN));
    ASSERT_GT(top - sy(7.9f), editor.height) << "the upper panel has room for the editor";
    ASSERT_LT(editor.width, sx(6.6f) - area.x) << "the data plot has room for the editor";
    EXPECT_LE(editor.y + editor.height, top) << "over the lower panel";
    EXPECT_LE(editor.x + editor.width, sx(6.6f)) << "over the model plot";
    integer hidden = 0, readings = 0;
    PLOTPOINTS1D(S, DF, [&](integer, integer c, real px, real py) {
        if (c != 2) return;
        ++readings;
        const long x = sx(px), y = sy(py);
        hidden += x >= editor.x && x < editor.x + editor.width && y >= editor.y && y < editor.y + editor.height;
    });
    EXPECT_EQ(readings, S.NPTS);
    EXPECT_EQ(hidden, 0);
}

}  // namespace

namespace {

// A main window that fills most of the screen (1200 by 800 on a 1280 by 1024
// screen) leaves the editor of a model with IP values no place that covers
// neither the model plot nor the lower data panel: it stands whole on the
// screen where it hides least of them, no more than at any other place on
// the screen.
TEST_F(ModelEditorTest, WithNoRoomItHidesLeastOfThePlots) {
    const kit::KitRect scr = kit::KitScreenArea();
    ASSERT_GT(scr.width, 0);
    S = gt::default_sounding();
    MAKEIPSOUNDING(S, SM);
    const Placed p = place(RESIP, scr.width * 1200 / 1280, scr.height * 800 / 1024, -1, -1);
    const kit::KitRect &editor = p.editor, &area = p.area;
    auto sx = [&](real x) { return area.x + std::lround(x / 10 * area.width); };
    auto sy = [&](real y) { return area.y + std::lround((8 - y) / 8 * area.height); };
    // The plots with their numbers and captions: the model plot, and the
    // lower data panel up to the foot of the upper one.
    struct Box {
        long x0, y0, x1, y1;
    };
    const Box model{sx(6.6f), sy(7.9f), sx(9.85f), sy(0.3f)};
    const Box lower{sx(0.2f), sy(DF(2).YORG + real(DF(2).NDIVY) * std::fabs(DF(2).YLEN)), sx(6.5f), sy(0.3f)};
    auto hidden = [&](long x, long y) {
        long n = 0;
        for (const Box& b : {model, lower})
            n += std::max(0L, std::min(x + editor.width, b.x1) - std::max(x, b.x0)) *
                 std::max(0L, std::min(y + editor.height, b.y1) - std::max(y, b.y0));
        return n;
    };
    EXPECT_GE(editor.x, scr.x);
    EXPECT_GE(editor.y, scr.y);
    EXPECT_LE(editor.x + editor.width, scr.x + scr.width);
    EXPECT_LE(editor.y + editor.height, scr.y + scr.height);
    long least = -1;
    for (long y = scr.y; y + editor.height <= scr.y + scr.height; ++y)
        for (long x = scr.x; x + editor.width <= scr.x + scr.width; ++x) {
            const long h = hidden(x, y);
            if (least < 0 || h < least) least = h;
        }
    ASSERT_GT(least, 0) << "the screen has a place that hides neither plot";
    EXPECT_EQ(hidden(editor.x, editor.y), least) << "editor at " << editor.x << "," << editor.y << " " << editor.width
                                                 << "x" << editor.height << " on a screen of " << scr.width << "x"
                                                 << scr.height;
}

}  // namespace
