// The well-log window's plots: the panels SCALE_LOG lays out for a log, the
// layout drawn when a panel is hidden, and what PLOTLOG draws in which pen
// and width: the log, the layered model of the segments (by hand), the
// conductance, the segment lines, the captions and the grids. Then what the
// mouse picks and zooms, measured on the panels as drawn.
#include "graphics/well_log_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "plot_fixture.h"
#include "tests/sounding/well_logs.h"

namespace qv::gt {
namespace {

using qv::testing::WELLLOGOF;

// 25 samples every 10 m from 10 to 250 m, 12 to 800 ohm-m.
WELLLOGREC part_log() {
    std::vector<real> d, r;
    for (integer i = 1; i <= 25; ++i) {
        d.push_back(10.0f * real(i));
        r.push_back(i == 1 ? 12.0f : i == 25 ? 800.0f : 20.0f + 10.0f * real(i % 7));
    }
    return WELLLOGOF(d, r);
}

class WellLogPlot : public Plot {
   protected:
    GNFRAME2 LF;
    WELLLOGREC W = part_log();
    void SetUp() override {
        Plot::SetUp();
        SCALE_LOG(LF, W);
    }
    void draw() {
        rec.reset();
        PLOTLOG(W, LF);
    }
    // The strokes of one colour and screen width.
    std::vector<kit::DrawPrim> strokes(int colour, int width) const {
        std::vector<kit::DrawPrim> out;
        for (const kit::DrawPrim& p : rec.lines())
            if (p.pen.colour == colour && p.pen.screen_width == width && !(p.x1 == p.x2 && p.y1 == p.y2))
                out.push_back(p);
        return out;
    }
    int count_text(const std::string& t) const {
        int n = 0;
        for (const std::string& s : texts(rec)) n += s == t;
        return n;
    }
};

TEST_F(WellLogPlot, TheScaleOfTheLogFromTheSurfaceDown) {
    const GNFRAME &G = LF(1), &C = LF(2);
    // Depth 0..250 m in 5 divisions of 50, downward from the top at 7.25.
    EXPECT_FALSE(G.LLOGY);
    EXPECT_EQ(G.YMIN, 0.0f);
    EXPECT_EQ(G.YSTEP, 50.0f);
    EXPECT_EQ(G.NDIVY, 5);
    EXPECT_EQ(G.IEXPY, 5) << "minor divisions";
    EXPECT_FLOAT_EQ(real(G.NDIVY) * G.YLEN, -6.0f);
    // Resistivity 10..1000 ohm-m: 2 decades of 2 units.
    EXPECT_TRUE(G.LLOGX);
    EXPECT_EQ(G.IEXPX, 1);
    EXPECT_EQ(G.NDIVX, 2);
    EXPECT_FLOAT_EQ(G.XLEN, 2.0f);
    EXPECT_EQ(G.XORG, 1.25f);
    EXPECT_EQ(G.YORG, 7.25f);
    EXPECT_TRUE(G.LNOBREAK);
    EXPECT_TRUE(G.LYAXIS && G.LXAXIS && !G.LYAXIS2);
    // The conductance beside it on the same depth axis, linear, no depth numbers.
    EXPECT_EQ(C.XORG, 5.25f);
    EXPECT_EQ(C.YORG, 7.25f);
    EXPECT_FALSE(C.LLOGX);
    EXPECT_FLOAT_EQ(real(C.NDIVX) * C.XLEN, 4.0f);
    EXPECT_LE(C.XMIN, W.WLCOND(2));
    EXPECT_GE(C.XMIN + real(C.NDIVX) * C.XSTEP, W.WLCOND(W.NSAMP));
    EXPECT_EQ(C.YMIN, G.YMIN);
    EXPECT_EQ(C.YLEN, G.YLEN);
    EXPECT_FALSE(C.LYAXIS);

    // No samples: the frames stay.
    GNFRAME2 before = LF;
    SCALE_LOG(LF, WELLLOGREC());
    EXPECT_EQ(std::memcmp(&before, &LF, sizeof LF), 0);
}

TEST_F(WellLogPlot, APanelShownAloneTakesTheWidthOfBoth) {
    struct Case {
        const char* what;
        bool log, layered, cond, seg;
        real logx, logwide, condx, condwide;
        bool conddepth;
    };
    for (const Case& c :
         {Case{"both", true, true, true, true, 1.25f, 4, 5.25f, 4, false},
          Case{"the log alone", true, false, false, false, 1.25f, 8, 5.25f, 4, false},
          Case{"its model alone", false, true, false, false, 1.25f, 8, 5.25f, 4, false},
          Case{"the conductance alone", false, false, true, false, 1.25f, 4, 1.25f, 8, true},
          Case{"the segment lines alone", false, false, false, true, 1.25f, 4, 1.25f, 8, true}}) {
        VIEW.LVIEWLOG = c.log;
        VIEW.LVIEWLOGLAYERED = c.layered;
        VIEW.LVIEWCOND = c.cond;
        VIEW.LVIEWCONDSEG = c.seg;
        const GNFRAME2 before = LF;
        const GNFRAME2 F = LOGLAYOUT(LF);
        EXPECT_EQ(F(1).XORG, c.logx) << c.what;
        EXPECT_FLOAT_EQ(real(F(1).NDIVX) * F(1).XLEN, c.logwide) << c.what;
        EXPECT_EQ(F(2).XORG, c.condx) << c.what;
        EXPECT_FLOAT_EQ(real(F(2).NDIVX) * F(2).XLEN, c.condwide) << c.what;
        EXPECT_EQ(bool(F(2).LYAXIS), c.conddepth) << c.what;

        // What is drawn is that layout, and the frames themselves stay.
        draw();
        EXPECT_EQ(std::memcmp(&before, &LF, sizeof LF), 0) << c.what;
        const kit::DrawPrim* name = text_prim(rec, "BH-7");
        EXPECT_EQ(name != nullptr, c.log || c.layered) << c.what << ": the title goes with the log panel";
        if (name) {
            EXPECT_NEAR(name->x1, F(1).XORG + real(F(1).NDIVX) * F(1).XLEN / 2, 1e-3f) << c.what;
            EXPECT_GT(name->y1, 7.25f) << c.what;
        }
        EXPECT_EQ(count_text("Depth (m)"), 1) << c.what << ": one depth caption, on the left";
        if (c.cond) {
            // The conductance starts at 0 at the log's first depth.
            const real y = F(2).YORG + PLOFY(W.WLDEPTH(1), F(2));
            bool found = false;
            for (const kit::DrawPrim& p : strokes(1, 1))
                found |=
                    std::fabs(p.x1 - (F(2).XORG + PLOFX(0, F(2)))) < 1e-3f && std::fabs(p.y1 - y) < 1e-3f;
            EXPECT_TRUE(found) << c.what;
        }
    }
}

TEST_F(WellLogPlot, TheLayeredModelOfTheSegmentsAndTheirLines) {
    WLINSERTSEG(W, 8);
    WLINSERTSEG(W, 17);
    draw();
    const GNFRAME2 F = LOGLAYOUT(LF);
    // The model: three vertical lines 3 wide in pen 7 at each layer's
    // thickness over its conductance, from its top to its bottom.
    const std::vector<kit::DrawPrim> model = strokes(7, 3);
    ASSERT_EQ(model.size(), 3u);
    const integer b[4] = {1, 8, 17, 25};
    for (int k = 0; k < 3; ++k) {
        const real rho = (W.WLDEPTH(b[k + 1]) - W.WLDEPTH(b[k])) / (W.WLCOND(b[k + 1]) - W.WLCOND(b[k]));
        EXPECT_NEAR(model[std::size_t(k)].x1, F(1).XORG + PLOFX(rho, F(1)), 1e-4f) << k;
        EXPECT_EQ(model[std::size_t(k)].x1, model[std::size_t(k)].x2) << k;
        EXPECT_NEAR(model[std::size_t(k)].y1, F(1).YORG + PLOFY(W.WLDEPTH(b[k]), F(1)), 1e-4f) << k;
        EXPECT_NEAR(model[std::size_t(k)].y2, F(1).YORG + PLOFY(W.WLDEPTH(b[k + 1]), F(1)), 1e-4f) << k;
    }
    // The segment lines, 1 wide in pen 7, one per segment, running down
    // the conductance panel over their segment's depths (the first one's
    // fit starts a little left of the panel's 0, where it is cut off).
    const std::vector<kit::DrawPrim> lines = strokes(7, 1);
    ASSERT_EQ(lines.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const real top = F(2).YORG + PLOFY(W.WLDEPTH(b[k]), F(2));
        if (k == 0) EXPECT_NEAR(lines[0].x1, F(2).XORG, 1e-4f);
        else EXPECT_NEAR(lines[std::size_t(k)].y1, top, 1e-4f);
        EXPECT_LE(lines[std::size_t(k)].y1, top + 1e-4f);
        EXPECT_NEAR(lines[std::size_t(k)].y2, F(2).YORG + PLOFY(W.WLDEPTH(b[k + 1]), F(2)), 1e-4f);
        EXPECT_GT(lines[std::size_t(k)].x2, lines[std::size_t(k)].x1) << "conductance grows down the log";
    }
    // Zoomed into the middle of both axes, the lines stay inside their
    // panels.
    LOGZOOM(LF, 2500, 4000, 8500, 6000);
    draw();
    const GNFRAME2 Z = LOGLAYOUT(LF);
    for (const auto& [width, k] : {std::pair{3, 1}, std::pair{1, 2}}) {
        const real left = Z(k).XORG, right = left + real(Z(k).NDIVX) * Z(k).XLEN;
        const real top = Z(k).YORG, bottom = top + real(Z(k).NDIVY) * Z(k).YLEN;
        const std::vector<kit::DrawPrim> in = strokes(7, width);
        EXPECT_FALSE(in.empty()) << k;
        for (const kit::DrawPrim& p : in)
            for (const auto& [x, y] : {std::pair{p.x1, p.y1}, std::pair{p.x2, p.y2}}) {
                EXPECT_GE(x, left - 1e-4f) << k;
                EXPECT_LE(x, right + 1e-4f) << k;
                EXPECT_LE(y, top + 1e-4f) << k;
                EXPECT_GE(y, bottom - 1e-4f) << k;
            }
    }
    LF = LOGLAYOUT(LF);
    SCALE_LOG(LF, W);

    // One segment again: the line at the log's total thickness over its
    // total conductance.
    WLCLEARSEG(W);
    draw();
    const std::vector<kit::DrawPrim> one = strokes(7, 3);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].x1, F(1).XORG + PLOFX(240.0f / W.WLCOND(25), F(1)), 1e-4f);
}

TEST_F(WellLogPlot, CaptionsAreTheWindowsOwn) {
    AXIS_CAPTIONS(AXISCAPTIONS::CLDEPT) = "Main depth";
    AXIS_CAPTIONS(AXISCAPTIONS::CLRESM) = "Main resistivity";
    draw();
    for (const char* t : {"Depth (m)", "Resistivity (ohm-m)", "Cumulative Conductance (Siemens)"})
        EXPECT_EQ(count_text(t), 1) << t;
    EXPECT_EQ(count_text("Main depth"), 0);
    LOGCAPTIONS.RESIST = "Rho (ohm-m)";
    PLOTSET.HILOGH = 0.3f;
    draw();
    const kit::DrawPrim* r = text_prim(rec, "Rho (ohm-m)");
    ASSERT_NE(r, nullptr);
    const kit::DrawPrim* c = text_prim(rec, "Cumulative Conductance (Siemens)");
    ASSERT_NE(c, nullptr);
    EXPECT_GT(r->font.char_height, c->font.char_height) << "the resistivity caption's own height";
}

TEST_F(WellLogPlot, GridsOfEachPanelByTheirOwnFlags) {
    // Horizontal lines across the log panel at x from its origin.
    auto across = [&](int colour) {
        int n = 0;
        for (const kit::DrawPrim& p : strokes(colour, 1))
            n += p.y1 == p.y2 && p.y1 > 1.26f && p.y1 < 7.24f && std::fabs(p.x1 - 1.25f) < 1e-4f &&
                 std::fabs(p.x2 - 5.25f) < 1e-4f;
        return n;
    };
    draw();
    EXPECT_EQ(across(4), 0);
    VIEW.LGRIDJL = true;
    draw();
    EXPECT_EQ(across(4), 4) << "the interior division lines of 5 depth divisions";
    EXPECT_EQ(across(13), 0);
    VIEW.LGRIDNL = true;
    draw();
    EXPECT_EQ(across(13), 5 * 4) << "4 minor lines in each division";
    // The conductance panel's grid is its own.
    int cond = 0;
    for (const kit::DrawPrim& p : strokes(13, 1)) cond += p.x1 >= 5.25f - 1e-4f;
    EXPECT_EQ(cond, 0);
}

TEST_F(WellLogPlot, NoLogAnEmptyPage) {
    W.reset();
    draw();
    EXPECT_TRUE(rec.lines().empty());
    EXPECT_TRUE(rec.texts().empty());
}

// Page units to the kit's mouse units.
integer mx(real x) { return integer(std::lround(x * 1000.0f)); }
integer my(real y) { return integer(std::lround(10000.0f - y * 1250.0f)); }

void show(bool log, bool cond) {
    VIEW.LVIEWLOG = VIEW.LVIEWLOGLAYERED = log;
    VIEW.LVIEWCOND = VIEW.LVIEWCONDSEG = cond;
}

TEST_F(WellLogPlot, AClickPicksTheSampleNearestItsDepth) {
    const GNFRAME& G = LF(1);
    // Sample k lies at depth 10 k: 50 m a division of 1.2 units.
    auto y_of = [&](integer k) { return G.YORG + PLOFY(W.WLDEPTH(k), G); };
    struct Case {
        const char* what;
        real y;
        integer sample;
    };
    const real step = y_of(1) - y_of(2);  // 0.24 units between samples
    for (const Case& c : {Case{"on a sample", y_of(7), 7}, Case{"nearer the one below", y_of(7) - 0.13f, 8},
                          Case{"nearer the one above", y_of(7) - step / 2 + 0.01f, 7},
                          Case{"just in reach of the last", y_of(25) - 0.29f, 25},
                          Case{"out of reach below", y_of(25) - 0.31f, 0},
                          Case{"out of reach above", y_of(1) + 0.31f, 0}})
        EXPECT_EQ(LOGNEARSAMPLE(W, LF, c.y), c.sample) << c.what;
    // Whatever the panels shown: they share the depth axis.
    show(false, true);
    EXPECT_EQ(LOGNEARSAMPLE(W, LF, y_of(7)), 7);
    EXPECT_EQ(LOGNEARSAMPLE(WELLLOGREC(), LF, y_of(7)), 0);

    // Halfway between two samples the first wins: a depth axis of 1 unit per
    // 8 m puts the samples at 8, 9 and 10 m an exact 0.125 apart.
    W = WELLLOGOF({8, 9, 10}, {10, 10, 10});
    for (GNFRAME& g : {std::ref(LF(1)), std::ref(LF(2))}) {
        g.YMIN = 0;
        g.YSTEP = 8;
        g.NDIVY = 6;
        g.YLEN = -1;
        FINDAS(g);
    }
    EXPECT_EQ(LOGNEARSAMPLE(W, LF, y_of(2) - 0.0625f), 2);
    EXPECT_EQ(LOGNEARSAMPLE(W, LF, y_of(2) + 0.0625f), 1);
}

TEST_F(WellLogPlot, ARightClickPicksABoundaryWhereTheConductanceIsDrawn) {
    WLINSERTSEG(W, 8);
    WLINSERTSEG(W, 17);
    struct Case {
        const char* what;
        bool log, cond;
        integer expect;
    };
    for (const Case& c : {Case{"both panels", true, true, 3}, Case{"the conductance alone, widened", false, true, 3},
                          Case{"the conductance hidden", true, false, 0}}) {
        show(c.log, c.cond);
        const GNFRAME2 before = LF;
        // Where the window draws boundary 3 (sample 17): the panel as laid out
        // for the view, not the frame as scaled.
        const GNFRAME2 F = LOGLAYOUT(LF);
        const real x = F(2).XORG + PLOFX(W.WLCOND(17), F(2)), y = F(2).YORG + PLOFY(W.WLDEPTH(17), F(2));
        EXPECT_EQ(LOGNEARBOUNDARY(W, LF, x + 0.2f, y - 0.2f), c.expect) << c.what;
        EXPECT_EQ(LOGNEARBOUNDARY(W, LF, x + 0.25f, y - 0.25f), 0) << c.what << ": out of reach";
        draw();
        EXPECT_EQ(std::memcmp(&before, &LF, sizeof LF), 0) << c.what << ": the frames stay as scaled";
        EXPECT_EQ(LOGNEARBOUNDARY(W, LF, x, y), c.expect) << c.what << ": after a drawing too";
    }
    // The first and last boundaries are not picked.
    show(true, true);
    const GNFRAME2 F = LOGLAYOUT(LF);
    EXPECT_EQ(LOGNEARBOUNDARY(W, LF, F(2).XORG + PLOFX(0, F(2)), F(2).YORG + PLOFY(W.WLDEPTH(1), F(2))), 0);
}

TEST_F(WellLogPlot, AZoomBoxZoomsThePanelUnderItAndBothKeepOneDepthAxis) {
    // A box from 50 to 150 m over the right half of the conductance panel.
    auto y_at = [&](real depth) { return LF(1).YORG + PLOFY(depth, LF(1)); };
    const GNFRAME2 scaled = LF;
    LOGZOOM(LF, mx(7.3f), my(y_at(50)), mx(9.2f), my(y_at(150)));
    EXPECT_EQ(LF(2).XORG, 5.25f);
    EXPECT_FLOAT_EQ(real(LF(2).NDIVX) * LF(2).XLEN, 4.0f);
    EXPECT_GT(LF(2).XMIN, scaled(2).XMIN) << "the conductance range starts further right";
    EXPECT_LE(LF(1).YMIN, 50.0f);
    EXPECT_GE(LF(1).YMIN + real(LF(1).NDIVY) * LF(1).YSTEP, 150.0f);
    EXPECT_LT(real(LF(1).NDIVY) * LF(1).YSTEP, 200.0f) << "a narrower depth range";
    EXPECT_EQ(LF(1).YMIN, LF(2).YMIN);
    EXPECT_EQ(LF(1).YSTEP, LF(2).YSTEP);
    EXPECT_EQ(LF(1).NDIVY, LF(2).NDIVY);
    EXPECT_FLOAT_EQ(real(LF(1).NDIVY) * LF(1).YLEN, -6.0f);
    // The resistivity axis is the log panel's own.
    EXPECT_EQ(LF(1).XMIN, scaled(1).XMIN);
    EXPECT_EQ(LF(1).NDIVX, scaled(1).NDIVX);

    // The conductance alone spans both panels; a box on its left half zooms
    // it, not the hidden log panel, and the frame keeps its own width.
    LF = scaled;
    show(false, true);
    const GNFRAME2 F = LOGLAYOUT(LF);
    const real c1 = W.WLCOND(5), c2 = W.WLCOND(12);
    LOGZOOM(LF, mx(F(2).XORG + PLOFX(c1, F(2))), my(y_at(30)), mx(F(2).XORG + PLOFX(c2, F(2))), my(y_at(130)));
    EXPECT_EQ(LF(1).XMIN, scaled(1).XMIN);
    EXPECT_EQ(LF(2).XORG, 5.25f);
    EXPECT_FLOAT_EQ(real(LF(2).NDIVX) * LF(2).XLEN, 4.0f);
    EXPECT_LE(LF(2).XMIN, c1);
    EXPECT_GE(LF(2).XMIN, scaled(2).XMIN);
    EXPECT_GE(LF(2).XMIN + real(LF(2).NDIVX) * LF(2).XSTEP, c2);
    EXPECT_LT(LF(2).XMIN + real(LF(2).NDIVX) * LF(2).XSTEP,
              scaled(2).XMIN + real(scaled(2).NDIVX) * scaled(2).XSTEP);
}

}  // namespace
}  // namespace qv::gt
