// The main window's page: where the panels lie for every view, how the
// default sounding is laid out and drawn, the grid lines, and what an empty
// sounding draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graphics/grid_lines.h"
#include "plot_fixture.h"
#include "soundings.h"

namespace qv::gt {
namespace {

// The page rectangle a panel covers: x from .. to, y from .. to.
struct Area {
    float x1, x2, y1, y2;
};
Area area(const GNFRAME& G) {
    const float xe = G.XORG + float(G.NDIVX) * G.XLEN, ye = G.YORG + float(G.NDIVY) * G.YLEN;
    return {std::min(G.XORG, xe), std::max(G.XORG, xe), std::min(G.YORG, ye), std::max(G.YORG, ye)};
}
void expect_area(const GNFRAME& G, Area want, const char* what) {
    const Area a = area(G);
    EXPECT_NEAR(a.x1, want.x1, 1e-4) << what;
    EXPECT_NEAR(a.x2, want.x2, 1e-4) << what;
    EXPECT_NEAR(a.y1, want.y1, 1e-4) << what;
    EXPECT_NEAR(a.y2, want.y2, 1e-4) << what;
}

using Layout = Plot;

TEST_F(Layout, DefaultSoundingFramesByHand) {
    SOUNDING S = default_sounding(), SM;
    smooth_twin(SM, S);
    DATARESCALE1D(S, SM, DF, MF);
    MODELRESCALE1D(S, SM, DF, MF);
    // AB/2 4 .. 909 m: the decades 1 .. 1000; 20.9 .. 159.9 ohm-m: 10 .. 1000.
    const GNFRAME& D = DF(1);
    EXPECT_TRUE(D.LLOGX);
    EXPECT_EQ(D.IEXPX, 0);
    EXPECT_EQ(D.NDIVX, 3);
    EXPECT_FLOAT_EQ(D.XLEN, 5.0f / 3);
    EXPECT_TRUE(D.LLOGY);
    EXPECT_EQ(D.IEXPY, 1);
    EXPECT_EQ(D.NDIVY, 2);
    EXPECT_FLOAT_EQ(D.YLEN, 3);
    EXPECT_FLOAT_EQ(D.XORG, 1.25f);
    EXPECT_FLOAT_EQ(D.YORG, 1.25f);
    EXPECT_TRUE(D.LXAXIS);
    EXPECT_TRUE(D.LYAXIS);
    EXPECT_FALSE(D.LYAXIS2);
    EXPECT_FALSE(D.LNOBREAK);
    // Boundaries 1 .. 294.5 m with margins 0.9 .. 323.95: 0.1 .. 1000 m, four
    // decades running down from the top; 15 ohm-m: the decade 10 .. 100.
    const GNFRAME& M = MF(1);
    EXPECT_EQ(M.IEXPY, -1);
    EXPECT_EQ(M.NDIVY, 4);
    EXPECT_FLOAT_EQ(M.YLEN, -1.5f);
    EXPECT_FLOAT_EQ(M.YORG, 7.25f);
    EXPECT_FLOAT_EQ(M.XORG, 7.25f);
    EXPECT_EQ(M.IEXPX, 1);
    EXPECT_EQ(M.NDIVX, 1);
    EXPECT_FLOAT_EQ(M.XLEN, 2.5f);
    EXPECT_TRUE(M.LXAXIS && M.LYAXIS);
    EXPECT_FALSE(M.LYAXIS2);
}

TEST_F(Layout, DefaultSoundingDrawsItsPointsTitleCaptionsAndModel) {
    SOUNDING S = default_sounding(), SM;
    smooth_twin(SM, S);
    EXPECT_EQ(rescale_and_draw(S, SM), 0);

    const kit::DrawPrim* title = text_prim(rec, "Default Data");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->x1, 3.75f, 1e-4);
    EXPECT_NEAR(title->y1, 7.25f + 0.75f * 0.27f, 1e-4);
    const kit::DrawPrim* ycap = text_prim(rec, "Apparent Resistivity (ohm-m)");
    ASSERT_NE(ycap, nullptr);
    EXPECT_FLOAT_EQ(ycap->font.angle, 90);
    EXPECT_LT(ycap->x1, 1.25f);
    EXPECT_NEAR(ycap->y1, 4.25f, 1e-4);
    const kit::DrawPrim* xcap = text_prim(rec, "Spacing (m)");
    ASSERT_NE(xcap, nullptr);
    EXPECT_NEAR(xcap->x1, 3.75f, 1e-4);
    EXPECT_LT(xcap->y1, 1.25f);
    ASSERT_NE(text_prim(rec, "Depth (m)"), nullptr);
    ASSERT_NE(text_prim(rec, "Resistivity (ohm-m)"), nullptr);

    // 22 open squares in the sweep's pen at their spacing and resistivity.
    std::vector<Symbol> sym = symbols(rec);
    ASSERT_EQ(sym.size(), 22u);
    for (integer i = 1; i <= 22; ++i) {
        const float x = 1.25f + std::log10(S.TIME(i, 1)) * 5.0f / 3, y = 1.25f + (std::log10(S.VOLTS(i, 1)) - 1) * 3;
        const bool found = std::any_of(sym.begin(), sym.end(), [&](const Symbol& s) {
            return s.kind == 1 && s.colour == 2 && near(s.x, x, 1e-3f) && near(s.y, y, 1e-3f);
        });
        EXPECT_TRUE(found) << "point " << i;
    }
    // The seven layers of 15 ohm-m: one vertical line in the layered-model
    // pen down the whole depth axis.
    int model_strokes = 0;
    for (const PenRun& r : runs(rec)) {
        if (r.colour != 11) continue;
        for (const Pt& p : r.pts) {
            EXPECT_NEAR(p.x, 7.25f + (std::log10(15.0f) - 1) * 2.5f, 1e-4);
            EXPECT_GE(p.y, 1.25f - 1e-4);
            EXPECT_LE(p.y, 7.25f + 1e-4);
        }
        ++model_strokes;
    }
    EXPECT_GT(model_strokes, 0);
}

// The page areas of every view.
struct ViewCase {
    const char* name;
    int kind;  // 0 default DC, 1 DC/IP, 2 MT
    bool ondata;
    Area p1, p2, m1;
    bool two, model;
};

TEST_F(Layout, PageAreasOfEveryView) {
    const ViewCase cases[] = {
        {"one panel", 0, false, {1.25f, 6.25f, 1.25f, 7.25f}, {}, {7.25f, 9.75f, 1.25f, 7.25f}, false, true},
        {"DC with IP", 1, false, {1.25f, 6.25f, 3.25f, 7.25f}, {1.25f, 6.25f, 1.25f, 3.25f}, {7.25f, 8.5f, 1.25f, 7.25f},
         true, true},
        {"MT", 2, false, {1.25f, 6.25f, 3.25f, 7.25f}, {1.25f, 6.25f, 1.25f, 3.25f}, {7.25f, 9.75f, 1.25f, 7.25f}, true,
         true},
        {"model on data, one panel", 0, true, {1.25f, 9.75f, 1.25f, 7.25f}, {}, {}, false, false},
        {"model on data, two panels", 1, true, {1.25f, 9.75f, 3.25f, 7.25f}, {1.25f, 9.75f, 1.25f, 3.25f}, {}, true,
         false},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        RESET_VIEWSETTINGS();
        VIEW.LMODONDAT = c.ondata;
        SOUNDING S = c.kind == 0 ? default_sounding() : c.kind == 1 ? dcip_sounding() : mt_sounding(), SM;
        smooth_twin(SM, S);
        DF = GNFRAME2{};
        MF = GNFRAME2{};
        DATARESCALE1D(S, SM, DF, MF);
        MODELRESCALE1D(S, SM, DF, MF);
        expect_area(DF(1), c.p1, "data panel 1");
        EXPECT_EQ(bool(DF(1).LXAXIS), !c.two) << "x numbers only under the lower panel";
        if (c.two) {
            expect_area(DF(2), c.p2, "data panel 2");
            EXPECT_FALSE(DF(2).LLOGY);
            EXPECT_TRUE(DF(2).LXAXIS);
            EXPECT_FLOAT_EQ(DF(2).XLEN, DF(1).XLEN);
            EXPECT_EQ(DF(2).NDIVX, DF(1).NDIVX);
        }
        if (c.kind == 2) {
            EXPECT_FLOAT_EQ(DF(1).XORG, 6.25f) << "frequency falls to the right";
            EXPECT_LT(DF(1).XLEN, 0);
        }
        if (c.model) expect_area(MF(1), c.m1, "model panel 1");

        // With the model on the data no model panel is drawn.
        rec.reset();
        integer istat = -1;
        REFRESH1D(S, SM, DF, MF, istat);
        EXPECT_EQ(istat, 0);
        EXPECT_EQ(text_prim(rec, "Depth (m)") != nullptr, c.model);
    }
}

// The IP panel is linear however the IP readings are fitted: with the IP
// fitted as log ratios (LOGDAT true, as New and the flat-file readers leave
// a DC/IP sounding) its axis still has a step, and every reading lies inside
// the panel where its value puts it, not on the panel's lower edge.
TEST_F(Layout, IpPanelIsLinearAndHoldsItsReadingsWhenTheIpIsFittedAsLogs) {
    for (const bool logged : {false, true}) {
        SCOPED_TRACE(logged ? "IP fitted as log ratios" : "IP fitted linearly");
        SOUNDING S = dcip_sounding(), SM;
        S.LOGDAT(2) = logged;
        smooth_twin(SM, S);
        DF = GNFRAME2{};
        MF = GNFRAME2{};
        DATARESCALE1D(S, SM, DF, MF);
        GNFRAME G = DF(2);
        EXPECT_FALSE(G.LLOGY);
        EXPECT_GT(G.YSTEP, 0);
        FINDAS(G);  // the transform, as drawing makes it
        const real top = real(G.NDIVY) * G.YLEN;  // plot units above the panel's origin
        real lo = 1e30f, hi = -1e30f;
        for (integer i = 1; i <= S.NPTS; ++i) {
            const real py = PLOFY(S.VOLTS(i, 2), G);
            EXPECT_GE(py, -1e-4f) << "reading " << i;
            EXPECT_LE(py, top + 1e-4f) << "reading " << i;
            lo = std::min(lo, py);
            hi = std::max(hi, py);
        }
        EXPECT_GT(hi - lo, 0.25f * top) << "the readings spread over the panel";
    }
}

TEST_F(Layout, ResistivityIpModelHasTwoPanelsSharingTheDepthAxis) {
    SOUNDING S = dcip_sounding(), SM;
    smooth_twin(SM, S);
    MODELRESCALE1D(S, SM, DF, MF);
    expect_area(MF(1), {7.25f, 8.5f, 1.25f, 7.25f}, "resistivity");
    expect_area(MF(2), {8.5f, 9.75f, 1.25f, 7.25f}, "IP");
    EXPECT_TRUE(MF(2).LXAXIS);
    EXPECT_FALSE(MF(2).LYAXIS) << "only the left panel carries depth numbers";
    EXPECT_EQ(MF(1).IEXPY, MF(2).IEXPY);
    EXPECT_EQ(MF(1).NDIVY, MF(2).NDIVY);
    EXPECT_FALSE(MF(2).LLOGX);
    // Laying out again changes nothing.
    const GNFRAME2 once = MF;
    MODINCH(MF, 2);
    EXPECT_EQ(std::memcmp(&once, &MF, sizeof MF), 0);

    rec.reset();
    integer istat = -1;
    REFRESH1D(S, SM, DF, MF, istat);
    EXPECT_NE(text_prim(rec, "IP Effect"), nullptr);
}

TEST_F(Layout, ModelPanelOfThreeDecadesAndDataPanelOfThree) {
    // Three decades of depth: origin at the top, -2 per decade.
    GNFRAME2 F;
    F(1).NDIVX = 2;
    F(1).NDIVY = 3;
    MODINCH(F, 1);
    EXPECT_FLOAT_EQ(F(1).XORG, 7.25f);
    EXPECT_FLOAT_EQ(F(1).YORG, 7.25f);
    EXPECT_FLOAT_EQ(F(1).YLEN, -2);
    EXPECT_FLOAT_EQ(F(1).XLEN, 1.25f);
    // A frame that was never ranged still gets finite lengths.
    GNFRAME2 blank;
    MODINCH(blank, 2);
    for (integer k = 1; k <= 2; ++k) {
        EXPECT_TRUE(std::isfinite(blank(k).XLEN) && std::isfinite(blank(k).YLEN));
        EXPECT_TRUE(std::isfinite(blank(k).YORG));
    }
}

TEST_F(Layout, SmoothModelWidensTheModelRangesOnlyWhenShownAndComputed) {
    SOUNDING S = default_sounding(), SM;
    smooth_twin(SM, S);
    smooth_model(SM.M, 12, 0.5f, [](real z) { return z < 30 ? 80.0f : 3000.0f; });
    const auto scaled = [&] {
        GNFRAME2 F;
        MODELRESCALE1D(S, SM, DF, F);
        return F(1);
    };
    const GNFRAME plain = scaled();
    VIEW.LSMOOTH = true;
    EXPECT_EQ(scaled().NDIVX, plain.NDIVX) << "no smooth synthetics yet";
    SM.LSYNTH = true;
    const GNFRAME wide = scaled();
    EXPECT_EQ(wide.IEXPX, 1);
    EXPECT_EQ(wide.NDIVX, 3) << "15 .. 3000 ohm-m";
    VIEW.LSMOOTH = false;
    EXPECT_EQ(scaled().NDIVX, plain.NDIVX);
}

// ---- grid lines ------------------------------------------------------------------------

struct GridCount {
    int vmajor = 0, vminor = 0, hmajor = 0, hminor = 0, red = 0;
};
GridCount count_grid(const kit::Recorder& rec) {
    GridCount g;
    for (const kit::DrawPrim& p : rec.lines()) {
        const bool vertical = p.x1 == p.x2;
        if (p.pen.colour == 4) (vertical ? g.vmajor : g.hmajor)++;
        else if (p.pen.colour == 13) (vertical ? g.vminor : g.hminor)++;
        else if (p.pen.colour == 11) g.red++;
    }
    return g;
}

TEST_F(Layout, GridLinesOfLogAndLinearAxes) {
    GNFRAME2 F;
    F(1) = GNFRAME{};
    F(1).XORG = 1.25f, F(1).YORG = 1.25f;
    F(1).XLEN = 5.0f / 3, F(1).NDIVX = 3, F(1).LLOGX = true;                     // three decades
    F(1).YLEN = 1.5f, F(1).NDIVY = 4, F(1).YSTEP = 10, F(1).IEXPY = 5;        // four divisions
    FINDAS(F(1));
    PLOTXY(1, 0, 1);
    rec.reset();
    DRAWGRID(F, true, 13, 13, false, 1);
    GridCount g = count_grid(rec);
    EXPECT_EQ(g.vmajor, 2);
    EXPECT_EQ(g.vminor, 24);
    EXPECT_EQ(g.hmajor, 3);
    EXPECT_EQ(g.hminor, 16);
    // Minor pens without the major grid draw nothing.
    rec.reset();
    DRAWGRID(F, false, 13, 13, false, 1);
    EXPECT_TRUE(rec.lines().empty());
    // Major only.
    rec.reset();
    DRAWGRID(F, true, 0, 0, false, 1);
    g = count_grid(rec);
    EXPECT_EQ(g.vmajor + g.hmajor, 5);
    EXPECT_EQ(g.vminor + g.hminor, 0);
}

TEST_F(Layout, MtPanelsGridAndReferenceLines) {
    SOUNDING S = mt_sounding(), SM;
    smooth_twin(SM, S);
    VIEW.LGRIDJD = VIEW.LGRIDND = true;
    VIEW.LREDLINE = true;
    rescale_and_draw(S, SM);
    // The phase panel: 0 .. 90 degrees, one major line at 45, minor lines every 5.
    const GNFRAME& P = DF(2);
    EXPECT_FLOAT_EQ(P.YMIN, 0);
    EXPECT_FLOAT_EQ(P.YSTEP, 45);
    EXPECT_EQ(P.NDIVY, 2);
    int at45 = 0, minor_h2 = 0;
    const float y45 = P.YORG + P.YLEN;
    for (const kit::DrawPrim& p : rec.lines()) {
        if (p.y1 != p.y2 || p.y1 <= P.YORG || p.y1 >= P.YORG + 2 * P.YLEN) continue;
        if (p.pen.colour == 4 && near(p.y1, y45) && near(std::fabs(p.x2 - p.x1), 5)) ++at45;
        if (p.pen.colour == 13) ++minor_h2;
    }
    EXPECT_EQ(at45, 1);
    EXPECT_EQ(minor_h2, 16);
    // Reference lines: 1 Hz on both panels, 10 ohm-m on the resistivity panel only.
    int vertical = 0, horizontal = 0;
    const float x1hz = DF(1).XORG + PLOFX(1.0f, DF(1));
    const float y10 = DF(1).YORG + PLOFY(10.0f, DF(1));
    for (const kit::DrawPrim& p : rec.lines()) {
        if (p.pen.colour != 11) continue;
        if (near(p.x1, x1hz) && near(p.x2, x1hz)) ++vertical;
        else if (near(p.y1, y10) && near(p.y2, y10)) ++horizontal;
    }
    EXPECT_EQ(vertical, 2);
    EXPECT_EQ(horizontal, 1);
    // The flag means nothing for another kind.
    SOUNDING D = default_sounding(), DM;
    smooth_twin(DM, D);
    VIEW.LGRIDJD = VIEW.LGRIDND = false;
    rescale_and_draw(D, DM);
    for (const kit::DrawPrim& p : rec.lines()) EXPECT_FALSE(p.pen.colour == 11 && p.x1 < 6.25f) << "no line in the data panel";
}

TEST_F(Layout, ModelGridOnBothModelPanelsAndNoneWithTheModelOnTheData) {
    SOUNDING S = dcip_sounding(), SM;
    smooth_twin(SM, S);
    VIEW.LGRIDJM = true;
    rescale_and_draw(S, SM);
    int right_panel = 0;
    for (const kit::DrawPrim& p : rec.lines())
        if (p.pen.colour == 4 && p.y1 == p.y2 && near(std::min(p.x1, p.x2), 8.5f) &&
            near(std::fabs(p.x2 - p.x1), 1.25f))
            ++right_panel;
    EXPECT_EQ(right_panel, MF(2).NDIVY + 1) << "the interior lines and the frame's top and bottom edges";
    // With the model on the data the model grid flags have no effect.
    VIEW.LMODONDAT = true;
    rescale_and_draw(S, SM);
    EXPECT_EQ(count_grid(rec).hminor + count_grid(rec).vminor, 0);
    int interior = 0;
    for (const kit::DrawPrim& p : rec.lines())
        if (p.pen.colour == 4 && p.y1 == p.y2 && near(std::fabs(p.x2 - p.x1), 8.5f)) ++interior;
    EXPECT_EQ(interior, 4) << "only the edges of the two data panels";
}

TEST_F(Layout, EmptySoundingDrawsNoDataAndNoInfinities) {
    SOUNDING S, SM;
    S.STYPE = TYPENAMES::SCHLUMBERGER;
    S.SNAME = "Empty";
    S.NPANEL = 1;
    S.NCOMP = 1;
    S.NSWEEP = 1;
    smooth_twin(SM, S);
    VIEW.LGRIDJD = VIEW.LGRIDJM = true;
    EXPECT_EQ(rescale_and_draw(S, SM), 0);
    for (integer k = 1; k <= 2; ++k)
        for (const GNFRAME* G : {&DF(k), &MF(k)}) {
            EXPECT_TRUE(std::isfinite(G->XLEN) && std::isfinite(G->YLEN));
            EXPECT_TRUE(std::isfinite(G->XORG) && std::isfinite(G->YORG));
        }
    EXPECT_TRUE(texts(rec).empty());
    EXPECT_TRUE(rec.lines().empty());
}

}  // namespace
}  // namespace qv::gt
