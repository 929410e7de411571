// The model plot as the user meets it after typing a new model and running
// it forward: axes the program chose follow the model, axes the user set in
// View Properties stay and say what runs past them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/model_scale.h"
#include "lib/strings.h"
#include "forward/dc_forward.h"
#include "inversion/equivalence.h"
#include "resources/dialog_ids.h"
#include "resources/flat_dialog_ids.h"
#include "sounding/record_shape.h"
#include "kit/draw_device.h"
#include "kit/kit_resdialog.h"
#include "resources/command_ids.h"
#include "resources/model_dialog_ids.h"
#include "resources/view_dialog_ids.h"
#include "tests/app/kinds.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

namespace kt = kit::test;
using ModelPlot = Session;

// A cell of the model editor's grid typed and left.
void typed_cell(integer col, integer row, std::string_view text) {
    ASSERT_TRUE(kt::editCell(MODELDLG::RES, MODELDLG::GRID_RES, col, row, text));
    ASSERT_TRUE(kt::pickCell(MODELDLG::RES, MODELDLG::GRID_RES, col == 2 ? 3 : 2, row));
}

// File > New > Model: 3 and 300 ohm-m, the first layer 5 m thick; OK; then
// Calculate > Forward, drawn into SCREEN.
void new_model_and_forward(Session& s, kit::Recorder& screen) {
    kt::whenIdle({
        [&] {
            typed_cell(2, 1, "3");
            typed_cell(4, 1, "5");
            typed_cell(2, 2, "300");
        },
        [&] { ASSERT_TRUE(kt::pressButton(MODELDLG::RES, MODELDLG::OK)); },
    });
    s.pick(CMD::NEWMODEL);
    ASSERT_FALSE(SHELL.IERR);
    ASSERT_EQ(SHELL.S.M.NLAYER, 2);
    kit::DrawScreenDevice(&screen);
    screen.reset();
    s.pick(CMD::FORWARD);
    kit::DrawScreenDevice(nullptr);
    ASSERT_TRUE(SHELL.S.LSYNTH);
}

real decade_of(integer e) { return std::pow(10.0f, real(e)); }

// The texts of the model panels' notes, one on two lines read as one.
std::vector<std::string> model_notes(const kit::Recorder& screen) { return panel_notes(screen, "Model "); }

TEST_F(ModelPlot, ANewModelPastTheAxesWidensThemOrIsNamed) {
    start();
    run();
    {
        SCOPED_TRACE("axes the program chose");
        const GNFRAME& G = SHELL.MODELFRAME(1);
        ASSERT_GT(decade_of(G.IEXPX), 3.0f) << "the start's model plot leaves 3 ohm-m out";
        kit::Recorder screen;
        new_model_and_forward(*this, screen);
        EXPECT_LE(decade_of(G.IEXPX), 3.0f);
        EXPECT_GE(decade_of(G.IEXPX + G.NDIVX), 300.0f);
        EXPECT_LE(decade_of(G.IEXPY), 5.0f);
        EXPECT_GE(decade_of(G.IEXPY + G.NDIVY), 5.0f);
        EXPECT_EQ(model_notes(screen), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("axes the user set");
        // View Properties: the model's resistivity axis from 10 ohm-m, over
        // three decades.
        kt::whenIdle({[&] {
            ASSERT_TRUE(kt::editField(VIEWDLG::RESIST, VIEWDLG::MODELSECOND, "1"));
            ASSERT_TRUE(kt::editField(VIEWDLG::RESIST, VIEWDLG::MODELCOUNT, "3"));
            ASSERT_TRUE(kt::pressButton(VIEWDLG::RESIST, VIEWDLG::OK));
        }});
        pick(CMD::PROPERTIES);
        const GNFRAME& G = SHELL.MODELFRAME(1);
        ASSERT_EQ(G.IEXPX, 1);
        ASSERT_EQ(G.NDIVX, 3);
        const GNFRAME2 user = SHELL.MODELFRAME;
        kit::Recorder screen;
        new_model_and_forward(*this, screen);
        EXPECT_TRUE(SAMEMODELAXES(SHELL.MODELFRAME, user, 1));
        EXPECT_EQ(model_notes(screen),
                  std::vector<std::string>{"Model partly left of the plot: View > Unzoom shows it"});
        // Unzoom takes the model in, and the note goes.
        kit::DrawScreenDevice(&screen);
        screen.reset();
        pick(CMD::UNZOOM);
        kit::DrawScreenDevice(nullptr);
        EXPECT_LE(decade_of(G.IEXPX), 3.0f);
        EXPECT_EQ(model_notes(screen), std::vector<std::string>{});
    }
}

// The arrowheads of the last picture drawn on the model panel G: two
// strokes of the arrow's barb length (0.08 along, 0.045 across) meeting at
// its tip; the tips.
std::vector<std::pair<float, float>> arrow_tips(const kit::Recorder& screen, const GNFRAME& G) {
    const float left = G.XORG - 0.01f, barb = std::hypot(0.08f, 0.045f);
    std::size_t from = 0;
    for (std::size_t i = 0; i < screen.prims.size(); ++i)
        if (screen.prims[i].kind == kit::DrawPrim::Clear) from = i;
    std::vector<const kit::DrawPrim*> barbs;
    for (std::size_t i = from; i < screen.prims.size(); ++i)
        if (const kit::DrawPrim& p = screen.prims[i];
            p.kind == kit::DrawPrim::Line && std::min(p.x1, p.x2) >= left &&
            std::fabs(std::hypot(p.x2 - p.x1, p.y2 - p.y1) - barb) < 2e-3f)
            barbs.push_back(&p);
    std::vector<std::pair<float, float>> tips;
    for (std::size_t a = 0; a < barbs.size(); ++a)
        for (std::size_t b = a + 1; b < barbs.size(); ++b)
            if (std::fabs(barbs[a]->x2 - barbs[b]->x1) < 1e-4f && std::fabs(barbs[a]->y2 - barbs[b]->y1) < 1e-4f)
                tips.push_back({barbs[a]->x2, barbs[a]->y2});
    return tips;
}

// A thin conductive layer under resistive cover: its resistivity and its
// thickness trade against each other, and the analysis finds both minima
// open, three decades down. The model plot keeps its room for the model, so
// the equivalent model at the open resistivity minimum runs off the panel's
// left edge: it had no arrowhead there, nothing said where it went, and
// View > Unzoom changed nothing. It gets its arrowhead on the edge, as the
// open bounds inside the panel do, and the panel says where it goes.
TEST_F(ModelPlot, AnOpenBoundPastThePanelHasItsArrowheadOnTheEdgeAndIsNamed) {
    start();
    run();
    // The readings: 28 spacings from 1 to 1000 m over 100/10/300 ohm-m with
    // 10 and 5 m, with 2.5 % noise of a fixed draw.
    SOUNDING truth = SHELL.S;
    const integer n = 28;
    ASSERT_TRUE(DATARESIZE(truth.data(), n, 2, 1, false));
    ASSERT_TRUE(SYNTHRESIZE(truth, truth.data()));
    for (integer i = 1; i <= n; ++i) {
        truth.TIME(i, 1) = std::pow(10.0f, 3.0f * real(i - 1) / real(n - 1));
        truth.TIME(i, 2) = 0.2f * truth.TIME(i, 1);
    }
    ASSERT_TRUE(MODELRESIZE(truth.M, 3, 1));
    truth.M.PAR(1) = 100, truth.M.PAR(2) = 10, truth.M.PAR(3) = 300, truth.M.PAR(4) = 10, truth.M.PAR(5) = 5;
    CALC_DC(truth);
    std::string text;
    uint64_t seed = 7;
    for (integer i = 1; i <= n; ++i) {
        // A normal deviate from two uniform ones.
        auto uniform = [&] {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            return (double(seed >> 11) + 0.5) / 9007199254740992.0;
        };
        const double g = std::sqrt(-2 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
        char line[96];
        std::snprintf(line, sizeof line, "%.6g %.6g %.6g\n", truth.TIME(i, 1), truth.TIME(i, 2),
                      truth.SVOLT(i, 1) * (1 + 0.025 * g));
        text += line;
    }
    std::ofstream(data / "thin.DAT", std::ios::binary) << text;
    answerDialog(DLG::DCKIND, DLG::OK, {kt::chosen(DLG::SCHLUMBERGER), kt::chosen(DLG::RHOAONLY)});
    answerFile("thin.DAT");
    answerDialog(FLATDLG::RES, 1,
                 {kt::typed(FLATDLG::SPACING, "1"), kt::typed(FLATDLG::MN, "2"), kt::typed(FLATDLG::RESIST, "3")});
    pick(CMD::IMPORTDC);
    ASSERT_EQ(SHELL.S.NPTS, n);
    // The start: 80/20/200 ohm-m with 8 and 8 m.
    kt::whenIdle({
        [&] {
            typed_cell(2, 1, "80");
            typed_cell(4, 1, "8");
            typed_cell(2, 2, "20");
            typed_cell(4, 2, "8");
            typed_cell(2, 3, "200");
        },
        [&] { ASSERT_TRUE(kt::pressButton(MODELDLG::RES, MODELDLG::OK)); },
    });
    pick(CMD::NEWMODEL);
    ASSERT_EQ(SHELL.S.M.NLAYER, 3);
    pick(CMD::FORWARD);
    pick(CMD::MULTIPLE);
    const SOUNDING& S = SHELL.S;
    const GNFRAME& G = SHELL.MODELFRAME(1);
    // The analysis's own drawing, then View > Unzoom's.
    for (const integer command : {CMD::ANALYZE, CMD::UNZOOM}) {
        SCOPED_TRACE(command);
        kit::Recorder screen;
        kit::DrawScreenDevice(&screen);
        pick(command);
        kit::DrawScreenDevice(nullptr);
        ASSERT_TRUE(S.LBOUNDS);
        ASSERT_TRUE(BOUNDOPEN(S, 2, false)) << "the conductor's resistivity has no minimum";
        ASSERT_LT(S.PARMIN(2), decade_of(G.IEXPX)) << "its minimum lies left of the panel";
        // An arrowhead for every open bound of the model, the one past the
        // panel on its left edge.
        integer open = 0;
        for (integer m = 1; m <= S.M.NPAR; ++m) open += BOUNDOPEN(S, m, false) + BOUNDOPEN(S, m, true);
        const auto tips = arrow_tips(screen, G);
        EXPECT_EQ(integer(tips.size()), open);
        EXPECT_TRUE(std::any_of(tips.begin(), tips.end(), [&](const auto& t) { return std::fabs(t.first - G.XORG) < 1e-3f; }))
            << "an arrowhead on the left edge";
        // And the panel says where the equivalent model goes.
        char bound[15];
        integer count = 0;
        FMTFN(bound, 15, S.PARMIN(2), count);
        std::string value(bound, std::size_t(count));
        value.erase(0, value.find_first_not_of(' '));
        std::string said;
        for (const kit::DrawPrim& p : screen.prims)
            if (p.kind == kit::DrawPrim::Text && p.x1 > G.XORG) said += p.text + " ";
        EXPECT_NE(said.find("Equivalent models run past the plot:"), std::string::npos) << said;
        EXPECT_NE(said.find("RHO 2 to " + value), std::string::npos) << said;
    }
}

}  // namespace
}  // namespace apptest
