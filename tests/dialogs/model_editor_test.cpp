// The layered-model editor driven as a user drives it: the grid as it opens,
// the thickness, depth and elevation columns following what is typed, the
// column and row buttons, the read-back into the model, the calculations and
// the outline sketched with the mouse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/default_sounding.h"
#include "app/services.h"
#include "app/settings.h"
#include "dialogs/model_editor.h"
#include "graphics/page_layout.h"
#include "kit/draw.h"
#include "kit/draw_device.h"
#include "kit/kit_queue.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "model/dc_forward.h"
#include "resources/model_dialog_ids.h"
#include "resources/resources.h"

namespace {

using namespace qv;
namespace kt = kit::test;

constexpr integer NUMBERPROMPT = 118, NUMBERFIELD = 1062;
const std::string MISSING = "Not all cells contain valid values";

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
    MODEL& M = S.M;
    M.NLAYER = integer(rho.size());
    M.NPROP = ip.empty() ? 1 : 2;
    M.NPAR = M.NPROP * M.NLAYER + M.NLAYER - 1;
    M.LDEPTH = depth;
    std::vector<real> all = rho;
    all.insert(all.end(), ip.begin(), ip.end());
    all.insert(all.end(), dist.begin(), dist.end());
    M.PAR.allocate(M.NPAR);
    for (integer j = 1; j <= M.NPAR; ++j) M.PAR(j) = all[std::size_t(j - 1)];
    M.PARU.allocate(M.NPAR, 500.0f);
    M.PARD.allocate(M.NPAR, 1.0f);
    M.LMTP.allocate(M.NPAR, logical(true));
    M.LFIX.allocate(M.NPAR, logical(false));
    for (integer j : fixed) M.LFIX(j) = true;
    return S;
}

std::vector<real> values(const Array1<real>& a) { return std::vector<real>(a.begin(), a.end()); }

std::vector<bool> flags(const Array1<logical>& a) {
    std::vector<bool> v;
    for (const logical& l : a) v.push_back(bool(l));
    return v;
}

// Rows 1..n of a grid column as shown.
std::vector<std::string> shown(const Where& w, integer col, integer n) {
    std::vector<std::string> v;
    for (integer i = 1; i <= n; ++i) v.push_back(kt::cellText(w.dialog, w.grid, col, i));
    return v;
}

using Texts = std::vector<std::string>;

struct ModelEditorTest : ::testing::Test {
    SOUNDING S, SM;
    GNFRAME2 DF, MF;
    STOPREC STOP = ITERSTOP_DEFAULT;
    logical LSMOOTH = false;
    kit::Recorder screen;

    void SetUp() override {
        REGISTERRESOURCES();
        RESET_SERVICES();
        MODELEDITOR.reset();
        VIEW.reset();
        MODDLGPOS.reset();
        kit::DrawScreenDevice(&screen);
    }
    void TearDown() override {
        kit::DrawScreenDevice(nullptr);
        RESET_SERVICES();
    }

    // Runs the editor while the user takes the steps; IERR as it returns.
    logical edit(std::vector<kt::Step> steps) {
        kt::whenIdle(std::move(steps));
        logical IERR = false;
        MODELEDIT(S, SM, DF, MF, STOP, LSMOOTH, IERR);
        EXPECT_FALSE(kt::dialogLoaded(MODELDLG::RES));
        EXPECT_FALSE(kt::dialogLoaded(MODELDLG::RESIP));
        return IERR;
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
            EXPECT_EQ(shown(w, 1, 3), (Texts{"1", "2", "3"}));
            EXPECT_EQ(kt::cellText(w.dialog, w.grid, 1, 1000), "1000");
            EXPECT_EQ(shown(w, 2, 4), (Texts{"100", "20", "300", ""}));
            EXPECT_EQ(shown(w, 3, 3), (Texts{"0", "1", "0"}));
            if (c.ip) {
                EXPECT_EQ(shown(w, 4, 4), (Texts{"1", "2", "3", ""}));
                EXPECT_EQ(shown(w, 5, 3), (Texts{"1", "0", "0"}));
            }
            EXPECT_EQ(shown(w, w.T, 3), (Texts{"10", "20", ""}));
            EXPECT_EQ(shown(w, w.T + 1, 3), (Texts{"10", "30", ""}));
            EXPECT_EQ(shown(w, w.T + 2, 3), (Texts{"90", "70", ""}));
            EXPECT_EQ(shown(w, w.T + 3, 2), (Texts{"0", "1"}));
            EXPECT_EQ(kt::fieldText(w.dialog, MODELDLG::SURFACE), "100");
            EXPECT_EQ(kt::fieldText(w.dialog, MODELDLG::FITERROR), "12.50");
            EXPECT_EQ(kt::fieldText(w.dialog, MODELDLG::USEDEPTH), c.depth ? "1" : "0");
            EXPECT_EQ(kt::fieldText(w.dialog, MODELDLG::UNITS), "(meters)  ");
            ASSERT_TRUE(kt::pressButton(w.dialog, MODELDLG::CANCEL));
        }});
        EXPECT_TRUE(IERR);
        EXPECT_EQ(values(S.M.PAR), values(before.M.PAR));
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
        EXPECT_EQ(values(M.PAR), (std::vector<real>{100, 20, 300, 10, tick ? 30.0f : 20.0f}));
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
                EXPECT_EQ(shown(w, T + 1, 2), (Texts{"15", "35"}));
                EXPECT_EQ(shown(w, T + 2, 2), (Texts{"85", "65"}));
                type(w, T + 2, 2, "60");
            },
            [&] {
                EXPECT_EQ(shown(w, T, 2), (Texts{"15", "25"}));
                EXPECT_EQ(shown(w, T + 1, 2), (Texts{"15", "40"}));
                type(w, T + 1, 1, "5");
            },
            [&] {
                EXPECT_EQ(shown(w, T, 2), (Texts{"5", "35"}));
                EXPECT_EQ(shown(w, T + 2, 2), (Texts{"95", "60"}));
                ASSERT_TRUE(kt::pressButton(w.dialog, MODELDLG::OK));
            },
        });
        EXPECT_FALSE(IERR);
        const integer k = S.M.NPROP * 3;
        EXPECT_EQ(S.M.PAR(k + 1), 5.0f);
        EXPECT_EQ(S.M.PAR(k + 2), 35.0f);
    }
}

// A new surface elevation moves every elevation at once and stays in S
// even when the editor is then cancelled.
TEST_F(ModelEditorTest, SurfaceElevationMovesTheElevations) {
    S = withmodel({100, 20, 300}, {}, {10, 20});
    const logical IERR = edit({
        [&] { ASSERT_TRUE(kt::editField(RES.dialog, MODELDLG::SURFACE, "50")); },
        [&] {
            EXPECT_EQ(shown(RES, 6, 3), (Texts{"40", "20", ""}));
            EXPECT_EQ(shown(RES, 5, 2), (Texts{"10", "30"}));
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
    EXPECT_EQ(kt::prompts().back().text, MISSING);
    EXPECT_EQ(S.M.NLAYER, 3);
    EXPECT_EQ(values(S.M.PAR), (std::vector<real>{100, 20, 300, 10, 20}));
}

// A layer without a value keeps the editor open with that cell current and
// S as it was; an emptied grid keeps the model S had, without a message.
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
            EXPECT_EQ(kt::prompts().back().text, MISSING);
            integer text = 0, back = 0;
            kt::cellColours(RES.dialog, RES.grid, 2, 2, text, back);
            EXPECT_EQ(back, kit::KitRGB(0, 0, 255));
            EXPECT_EQ(text, kit::KitRGB(255, 255, 255));
            // Empty every row: Delete Row on the first three times.
            ASSERT_TRUE(kt::pickCell(RES.dialog, RES.grid, 2, 1));
            for (int k = 0; k < 3; ++k) ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::DELETEROW));
        },
        [&] {
            EXPECT_EQ(shown(RES, 2, 1), (Texts{""}));
            EXPECT_EQ(shown(RES, 4, 1), (Texts{""}));
            asked = kt::prompts().size();
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::OK));
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::FORWARD));
        },
        [&] {
            EXPECT_TRUE(kt::dialogShown(RES.dialog));
            EXPECT_EQ(kt::prompts().size(), asked);
            EXPECT_EQ(kt::fieldState(RES.dialog, MODELDLG::CANCEL), kit::FieldEnabled);
            EXPECT_EQ(S.M.NLAYER, 3);
            EXPECT_EQ(values(S.M.PAR), values(before.M.PAR));
            ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::CANCEL));
        },
    });
    EXPECT_TRUE(IERR);
    EXPECT_EQ(S.M.NLAYER, 3);
    EXPECT_EQ(values(S.M.PAR), values(before.M.PAR));
}

// A new model: the grid opens empty and OK does nothing until a model is
// typed. A record that never had a model gets one resistivity per layer.
TEST_F(ModelEditorTest, NewModelFromAnEmptyGrid) {
    for (const bool never : {false, true}) {
        SCOPED_TRACE(never ? "no model before" : "emptied model");
        S = withmodel({100, 20, 300}, {}, {10, 20});
        S.M.NLAYER = 0;
        if (never) S = SOUNDING();
        const logical IERR = edit({
            [&] {
                EXPECT_EQ(shown(RES, 2, 1), (Texts{""}));
                EXPECT_EQ(shown(RES, 4, 1), (Texts{""}));
                ASSERT_TRUE(kt::pressButton(RES.dialog, MODELDLG::OK));
            },
            [&] {
                EXPECT_TRUE(kt::dialogShown(RES.dialog));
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
        EXPECT_EQ(values(S.M.PAR), (std::vector<real>{30, 300, 7}));
        EXPECT_EQ(flags(S.M.LFIX), (std::vector<bool>{true, false, false}));
    }
}

}  // namespace
