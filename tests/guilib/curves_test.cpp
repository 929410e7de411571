// Curves, symbols and clipping: the clip routines over a table of segments,
// GNPLOT's gaps and pen lifts, BOX shapes, dashed lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "draw_recording.h"

namespace qv {
namespace {

using testing::expect_polyline;
using testing::Polyline;

class Curves : public testing::Recording {};

// Segments against the rectangle 0..10 by 0..5, with the expected result
// worked out by hand.
TEST(Clipping, CliplnCutsSegmentsToTheRectangle) {
    struct Case {
        const char* what;
        real x1, y1, x2, y2;
        bool vis;
        real ex1, ey1, ex2, ey2;
    } cases[] = {
        {"inside", 1, 1, 9, 4, true, 1, 1, 9, 4},
        {"crosses left", -5, 1, 5, 3, true, 0, 2, 5, 3},
        {"crosses right", 5, 1, 15, 3, true, 5, 1, 10, 2},
        {"crosses bottom", 2, -2, 4, 2, true, 3, 0, 4, 2},
        {"crosses top", 2, 4, 4, 8, true, 2, 4, 2.5f, 5},
        {"through both sides", -10, 2.5f, 20, 2.5f, true, 0, 2.5f, 10, 2.5f},
        {"diagonal through corners", -1, -0.5f, 11, 5.5f, true, 0, 0, 10, 5},
        {"wholly left", -5, 1, -1, 4, false, -5, 1, -1, 4},
        {"wholly above", 1, 6, 9, 7, false, 1, 6, 9, 7},
        {"misses the corner", 8, 6, 12, 4, false, 8, 6, 12, 4},
        {"on the upper x edge is dropped", 10, 1, 10, 4, false, 10, 1, 10, 4},
        {"on the lower x edge is kept", 0, 1, 0, 4, true, 0, 1, 0, 4},
        {"on the upper y edge is dropped", 1, 5, 4, 5, false, 1, 5, 4, 5},
        {"far-off end keeps its direction", 5, 2.5f, 1e30f, 2.5f, true, 5, 2.5f, 10, 2.5f},
        {"from far off", -1e30f, 1, 5, 1, true, 0, 1, 5, 1},
        {"a point inside", 3, 3, 3, 3, true, 3, 3, 3, 3},
    };
    for (const Case& c : cases) {
        real x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        logical vis;
        CLIPLN(x1, y1, x2, y2, 0, 10, 0, 5, vis);
        EXPECT_EQ(bool(vis), c.vis) << c.what;
        EXPECT_NEAR(x1, c.ex1, 1e-4f) << c.what;
        EXPECT_NEAR(y1, c.ey1, 1e-4f) << c.what;
        EXPECT_NEAR(x2, c.ex2, 1e-4f) << c.what;
        EXPECT_NEAR(y2, c.ey2, 1e-4f) << c.what;
    }
}

TEST(Clipping, Clip2KeepsOneSideOfOneBoundary) {
    struct Case {
        real a1, b1, a2, b2, c;
        bool lmin, vis;
        real ea1, eb1, ea2, eb2;
    } cases[] = {
        {1, 0, 3, 2, 2, false, true, 1, 0, 2, 1},   // point 2 beyond the upper bound moves back
        {3, 2, 1, 0, 2, false, true, 2, 1, 1, 0},   // point 1 beyond moves
        {2, 0, 3, 1, 2, false, false, 2, 0, 3, 1},  // both at or above
        {1, 0, 3, 2, 2, true, true, 2, 1, 3, 2},    // keeping A >= C: point 1 moves
        {3, 2, 1, 0, 2, true, true, 3, 2, 2, 1},
        {0, 0, 1, 1, 2, true, false, 0, 0, 1, 1},   // both below
        {2, 5, 2, 7, 2, true, true, 2, 5, 2, 7},    // on a lower boundary: kept
    };
    for (const auto& c : cases) {
        real a1 = c.a1, b1 = c.b1, a2 = c.a2, b2 = c.b2;
        logical vis;
        CLIP2(a1, b1, a2, b2, c.c, c.lmin, vis);
        EXPECT_EQ(bool(vis), c.vis);
        if (!c.vis) continue;
        EXPECT_FLOAT_EQ(a1, c.ea1);
        EXPECT_FLOAT_EQ(b1, c.eb1);
        EXPECT_FLOAT_EQ(a2, c.ea2);
        EXPECT_FLOAT_EQ(b2, c.eb2);
    }
}

TEST_F(Curves, PlotcpLeavesOutMovesToTheUpperLimitButDrawsUpToIt) {
    GNFRAME G = testing::unit_frame();
    EXPECT_TRUE(PCLIP(0, 5, 0, 5));
    PLOTCP(5, 1, 3, G);
    EXPECT_TRUE(rec.prims.empty()) << "a move to x = 5 is outside";
    PLOTCP(1, 1, 3, G);
    PLOTCP(5, 1, 2, G);
    PLOTCP(7, 3, 2, G);  // wholly outside: nothing
    PLOTCP(3, 1, 2, G);  // back in: a move to the edge, then a draw
    auto pl = polylines();
    ASSERT_EQ(pl.size(), 2u);
    expect_polyline(pl[0], {{1, 1}, {5, 1}});
    expect_polyline(pl[1], {{5, 2}, {3, 1}});
}

TEST_F(Curves, GnplotLiftsThePenWhereXTurnsBack) {
    GNFRAME G = testing::unit_frame();
    const real x[] = {1, 2, 3, 2, 3, 4}, y[] = {1, 2, 3, 4, 5, 5.5f};
    GNPLOT(x, y, 6, false, G);
    auto pl = polylines();
    ASSERT_EQ(pl.size(), 2u);
    expect_polyline(pl[0], {{1, 1}, {2, 2}, {3, 3}});
    expect_polyline(pl[1], {{2, 4}, {3, 5}, {4, 5.5f}});
    // A curve running right to left turns at a minimum instead.
    rec.reset();
    const real xr[] = {6, 5, 4, 5, 3}, yr[] = {1, 1, 1, 2, 2};
    GNPLOT(xr, yr, 5, false, G);
    pl = polylines();
    ASSERT_EQ(pl.size(), 2u);
    expect_polyline(pl[1], {{5, 2}, {3, 2}});
    // The no-break switch keeps the curve in one piece.
    rec.reset();
    G.LNOBREAK = true;
    GNPLOT(x, y, 6, false, G);
    EXPECT_EQ(polylines().size(), 1u);
}

TEST_F(Curves, GnplotBreaksAtMissingValuesAndRepeatedX) {
    GNFRAME G = testing::unit_frame();
    const real nan = std::numeric_limits<real>::quiet_NaN();
    const real x[] = {1, 2, 3, 4, 5, 6, 6, 7}, y[] = {1, 2, 1e20f, 2, 1, nan, 3, 4};
    GNPLOT(x, y, 8, false, G);
    auto pl = polylines();
    ASSERT_EQ(pl.size(), 3u);
    expect_polyline(pl[0], {{1, 1}, {2, 2}});
    expect_polyline(pl[1], {{4, 2}, {5, 1}});
    expect_polyline(pl[2], {{6, 3}, {7, 4}});
    // A value just at the marker is still drawn.
    rec.reset();
    const real xm[] = {1, 1e10f}, ym[] = {1, 1};
    GNPLOT(xm, ym, 2, false, G);
    EXPECT_EQ(polylines().size(), 1u);
}

TEST_F(Curves, GnplotRepeatedXLiftsThePen) {
    GNFRAME G = testing::unit_frame();
    const real x[] = {1, 2, 2, 3}, y[] = {1, 1, 2, 2};
    GNPLOT(x, y, 4, false, G);
    auto pl = polylines();
    ASSERT_EQ(pl.size(), 2u);
    expect_polyline(pl[0], {{1, 1}, {2, 1}});
    expect_polyline(pl[1], {{2, 2}, {3, 2}});
}

TEST_F(Curves, GnplotSymbolsTakeTheirSizeFromTheClipWindow) {
    // A clip window of 8 by 3: 0.01 * sqrt(24) = 0.049 is capped at 0.03.
    GNFRAME G = testing::make_frame(1, 8, 0, 1, 5, 0.5f, 6, 0, 1, 5);
    G.ISYMBOL = 1;
    const real x[] = {2, 20}, y[] = {1, 1};  // the second point is outside
    GNPLOT(x, y, 2, true, G);
    EXPECT_FLOAT_EQ(PLOTSTATE.BOXFACT, 0.01f);
    auto pl = polylines();
    ASSERT_EQ(pl.size(), 1u);
    expect_polyline(pl[0], {{1.97f, 0.47f}, {2.03f, 0.47f}, {2.03f, 0.53f}, {1.97f, 0.53f}, {1.97f, 0.47f}});
    // A smaller window gives smaller symbols: 0.01 * sqrt(2 * 2).
    rec.reset();
    GNFRAME S = testing::make_frame(1, 2, 0, 1, 5, 1, 2, 0, 1, 5);
    S.ISYMBOL = 1;
    GNPLOT(x, y, 1, true, S);
    pl = polylines();
    ASSERT_EQ(pl.size(), 1u);
    EXPECT_NEAR(pl[0][1].x - pl[0][0].x, 2 * 0.01f * std::sqrt(2.002f * 2.002f), 1e-5f);
}

TEST_F(Curves, GnplotAlternativeShapeForNegativeValuesOnALogAxis) {
    GNFRAME G = testing::make_frame(1, 4, 0, 1, 5, 1, 4, 0, 0, -1);  // log y from 0.1
    G.ISYMBOL = 0;
    const real x[] = {1, 2}, y[] = {-1, 1};
    GNPLOT(x, y, 2, true, G);
    auto pl = polylines();
    ASSERT_EQ(pl.size(), 2u);
    EXPECT_EQ(pl[0].size(), 5u);
    EXPECT_FLOAT_EQ(pl[0][0].y, pl[0][2].y) << "a diamond: first and third points level";
    EXPECT_FLOAT_EQ(pl[1][0].y, pl[1][1].y) << "a square: first edge level";
    EXPECT_NE(pl[1][0].x, pl[1][1].x);
}

TEST_F(Curves, BoxDrawsEachKindAndEndsAtTheCentre) {
    GNFRAME G;
    struct Case {
        integer kind;
        bool alt;
        std::vector<Polyline> shape;
    } cases[] = {
        {1, false, {{{4, 3}, {6, 3}, {6, 5}, {4, 5}, {4, 3}}}},
        {2, false, {{{4, 4}, {5, 3}, {6, 4}, {5, 5}, {4, 4}}}},
        {3, false, {{{4, 4}, {6, 4}}, {{5, 3}, {5, 5}}}},
        {4, false, {{{4, 3}, {6, 5}}, {{4, 5}, {6, 3}}}},
        {5, false, {{{4, 3}, {6, 3}, {6, 5}, {4, 5}, {4, 3}}, {{4, 3}, {6, 5}}, {{4, 5}, {6, 3}}}},
        {6, false, {{{4, 4}, {5, 3}, {6, 4}, {5, 5}, {4, 4}}, {{4, 3}, {6, 3}, {6, 5}, {4, 5}, {4, 3}}}},
        {7, false, {{{4, 4}, {6, 4}}, {{5, 3}, {5, 5}}, {{4, 4}, {5, 3}, {6, 4}, {5, 5}, {4, 4}}}},
        {8, false, {{{4, 3}, {6, 5}}, {{4, 5}, {6, 3}}, {{4, 4}, {6, 4}}, {{5, 3}, {5, 5}}}},
        {9, false, {{{4, 3}, {6, 3}, {5, 5}, {4, 3}}}},
        {10, false, {{{4, 6}, {6, 6}, {5, 4}, {4, 6}}}},
        {11, false, {{{5, 4}, {3, 5}, {3, 3}, {5, 4}}}},
        {0, true, {{{4, 4}, {5, 3}, {6, 4}, {5, 5}, {4, 4}}}},
        {0, false, {{{4, 3}, {6, 3}, {6, 5}, {4, 5}, {4, 3}}}},
        {42, true, {{{4, 4}, {5, 3}, {6, 4}, {5, 5}, {4, 4}}}},
    };
    for (const Case& c : cases) {
        rec.reset();
        G.ISYMBOL = c.kind;
        BOX(5, 4, 1, 1, c.alt, G);
        auto pl = polylines();
        ASSERT_EQ(pl.size(), c.shape.size()) << "kind " << c.kind;
        for (std::size_t k = 0; k < pl.size(); ++k) expect_polyline(pl[k], c.shape[k]);
        ASSERT_EQ(rec.prims.back().kind, kit::DrawPrim::Move);
        EXPECT_FLOAT_EQ(rec.prims.back().x1, 5);
        EXPECT_FLOAT_EQ(rec.prims.back().y1, 4);
    }
}

// The drawn stretches of a horizontal dashed line, as x intervals.
std::vector<std::pair<float, float>> drawn_runs(const std::vector<Polyline>& pl) {
    // Pieces that touch (a dash ending a hair after a vertex) count as one.
    std::vector<std::pair<float, float>> r;
    for (const Polyline& p : pl) {
        if (!r.empty() && std::fabs(p.front().x - r.back().second) < 1e-4f) r.back().second = p.back().x;
        else r.push_back({p.front().x, p.back().x});
    }
    return r;
}

TEST_F(Curves, DashPatternRunsOnAcrossVertices) {
    GNFRAME G = testing::unit_frame();
    real x[11], y[11];
    for (int i = 0; i <= 10; ++i) x[i] = 1 + 0.02f * i, y[i] = 1;
    DS_PLOT(x, y, 11, 0.1f, 0.05f, G);
    auto runs = drawn_runs(polylines());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[0].first, 1.0f, 1e-5f);
    EXPECT_NEAR(runs[0].second, 1.1f, 1e-5f);
    EXPECT_NEAR(runs[1].first, 1.15f, 1e-5f);
    EXPECT_NEAR(runs[1].second, 1.2f, 1e-5f);
    EXPECT_FLOAT_EQ(CLIPSTATE.DSX, 1.2f);
}

TEST_F(Curves, DashesOutsideTheWindowAreNotDrawn) {
    GNFRAME G = testing::unit_frame();
    const real x[] = {7, 9}, y[] = {1, 1};
    DS_PLOT(x, y, 2, 0.5f, 0.5f, G);
    for (const auto& p : polylines())
        for (const auto& q : p) EXPECT_LE(q.x, G.XCLIPHI);
}

TEST_F(Curves, DashingAFarOffVertexEnds) {
    GNFRAME G = testing::unit_frame();
    const real x[] = {1, 1e30f, 2, -3e37f, 3}, y[] = {1, 1e30f, 2, 5, 3};
    DS_PLOT(x, y, 5, 0.01f, 0.01f, G);
    auto pl = polylines();
    EXPECT_GT(pl.size(), 10u);
    EXPECT_LT(pl.size(), 5000u);
    for (const auto& p : pl)
        for (const auto& q : p) {
            EXPECT_GE(q.x, G.XCLIPLO - 0.02f);
            EXPECT_LE(q.x, G.XCLIPHI + 0.02f);
        }
}

TEST_F(Curves, DashWithoutLengthsDrawsSolidAndNanEndsTheLine) {
    GNFRAME G = testing::unit_frame();
    const real x[] = {1, 3, 4, 5}, y[] = {1, 1, std::numeric_limits<real>::quiet_NaN(), 1};
    for (auto [dash, gap] : {std::pair{0.f, 0.f}, {-1.f, -2.f}, {1e-9f, 1e-9f}}) {
        rec.reset();
        DS_PLOT(x, y, 2, dash, gap, G);
        auto pl = polylines();
        ASSERT_EQ(pl.size(), 1u) << dash;
        expect_polyline(pl[0], {{1, 1}, {3, 1}});
    }
    rec.reset();
    DS_PLOT(x, y, 4, 0.3f, 0.1f, G);
    for (const auto& l : lines()) EXPECT_LE(l.x2, 3.0f);
}

TEST_F(Curves, DsplotDashesEachMonotoneRunOnItsOwn) {
    GNFRAME G = testing::unit_frame();
    const real x[] = {1, 2, 3, 2, 1}, y[] = {1, 1, 1, 2, 2};
    DSPLOT(x, y, 5, 0.3f, 0.2f, G);
    auto pl = polylines();
    // Each run starts a fresh pattern with a dash at its first point.
    bool starts_at_turn = false;
    for (const auto& p : pl)
        if (std::fabs(p.front().x - 3) < 1e-5f && std::fabs(p.front().y - 1) < 1e-5f) starts_at_turn = true;
    EXPECT_TRUE(starts_at_turn);
}

// ---- the entry points that no command of the program uses ------------------------------

// The strokes of the recording, for comparing two ways of drawing the same.
std::vector<std::array<float, 5>> strokes(const kit::Recorder& r) {
    std::vector<std::array<float, 5>> out;
    for (const kit::DrawPrim& p : r.prims)
        if (p.kind == kit::DrawPrim::Move || p.kind == kit::DrawPrim::Line)
            out.push_back({float(p.kind), p.x1, p.y1, p.x2, p.y2});
    return out;
}

// A frame whose y runs at half scale: world (x, y) is plot (x, y / 2), the
// clip window 8 by 3.
GNFRAME half_frame() { return testing::make_frame(1, 8, 0, 1, 5, 0.5f, 6, 0, 1, 5); }

TEST_F(Curves, ShortEntriesDrawAsGnplotDoes) {
    GNFRAME G = half_frame();
    G.ISYMBOL = 2;
    const real x[] = {2, 3}, y[] = {1, 4};
    GNPLOT(x, y, 2, true, G);
    const auto want = strokes(rec);
    ASSERT_FALSE(want.empty());
    rec.reset();
    GN_SYMB(x, y, 2, G);
    EXPECT_EQ(strokes(rec), want) << "GN_SYMB";
    rec.reset();
    GN_BOX(x[0], y[0], G);
    GN_BOX(x[1], y[1], G);
    EXPECT_EQ(strokes(rec), want) << "GN_BOX";
    // A move and a draw to world points, unclipped: x = 9 lies beyond the
    // clip window.
    rec.reset();
    GN_MOVE(2, 1, G);
    GN_DRAW(9, 1, G);
    auto pl = polylines();
    ASSERT_EQ(pl.size(), 1u);
    expect_polyline(pl[0], {{2, 0.5f}, {9, 0.5f}});
}

// The unclipped entry draws only between points inside the window and lifts
// the pen at one outside, where GNPLOT draws up to the window's edge; with
// symbols it keeps the clip rectangle already set.
TEST_F(Curves, GnplotNoclipLiftsThePenOutsideTheWindow) {
    GNFRAME G = testing::unit_frame();
    const real x[] = {1, 2, 9, 3, 4}, y[] = {1, 1, 1, 1, 1};
    GNPLOT(x, y, 5, false, G);
    auto pl = polylines();
    ASSERT_EQ(pl.size(), 2u);
    expect_polyline(pl[0], {{1, 1}, {2, 1}, {G.XCLIPHI, 1}});
    rec.reset();
    GNPLOT_NOCLIP(x, y, 5, false, G);
    pl = polylines();
    ASSERT_EQ(pl.size(), 2u);
    expect_polyline(pl[0], {{1, 1}, {2, 1}});
    expect_polyline(pl[1], {{3, 1}, {4, 1}});

    PCLIP(0, 1, 0, 1);
    GNPLOT_NOCLIP(x, y, 5, true, G);
    EXPECT_FLOAT_EQ(CLIPSTATE.XHI, 1);
    GNPLOT(x, y, 5, true, G);
    EXPECT_FLOAT_EQ(CLIPSTATE.XHI, G.XCLIPHI);
}

// No pen lifts where x turns back or repeats, hence no pen alternation
// either; the pen is the same at the end.
TEST_F(Curves, GnplotJoinDrawsOneLine) {
    GNFRAME G = testing::unit_frame();
    SETPEN(5);
    XORON();
    const real x[] = {1, 2, 3, 2, 2, 4}, y[] = {1, 2, 3, 4, 5, 5.5f};
    GNPLOT_JOIN(x, y, 6, false, G);
    auto pl = polylines();
    ASSERT_EQ(pl.size(), 1u);
    expect_polyline(pl[0], {{1, 1}, {2, 2}, {3, 3}, {2, 4}, {2, 5}, {4, 5.5f}});
    for (const auto& l : lines()) EXPECT_EQ(l.pen.colour, 5);
    integer pen;
    GETPEN(pen);
    EXPECT_EQ(pen, 5);
}

// In exclusive-or mode each sweep after a turn is drawn one pixel higher in
// the neighbouring pen, then the next back in the pen; outside that mode the
// entry draws as GNPLOT.
TEST_F(Curves, GnplotAltAlternatesThePenAtTheTurnsInExclusiveOr) {
    GNFRAME G = testing::unit_frame();
    const real x[] = {1, 2, 3, 2, 3, 4, 3, 2}, y[] = {1, 1, 1, 2, 2, 2, 3, 3};
    SETPEN(11);
    GNPLOT(x, y, 8, false, G);
    const auto plain = strokes(rec);
    rec.reset();
    GNPLOT_ALT(x, y, 8, false, G);
    EXPECT_EQ(strokes(rec), plain);

    rec.reset();
    XORON();
    GNPLOT_ALT(x, y, 8, false, G);
    const real pixel = 8.0f / 800;  // the recorder's page is 800 pixels high
    auto pl = polylines();
    ASSERT_EQ(pl.size(), 3u);
    expect_polyline(pl[0], {{1, 1}, {2, 1}, {3, 1}});
    expect_polyline(pl[1], {{2, 2 + pixel}, {3, 2 + pixel}, {4, 2 + pixel}});
    expect_polyline(pl[2], {{3, 3}, {2, 3}});
    std::vector<int> pens;
    for (const auto& l : lines()) pens.push_back(l.pen.colour);
    EXPECT_EQ(pens, (std::vector<int>{11, 11, 10, 10, 11}));  // pen 11's neighbour is 10
    integer pen;
    GETPEN(pen);
    EXPECT_EQ(pen, 11);
}

// Negative values in the neighbouring pen, lines and symbols alike.
TEST_F(Curves, GnplotSignDrawsNegativeValuesInTheNeighbouringPen) {
    GNFRAME G = testing::make_frame(1, 8, 0, 1, 5, 1, 6, -3, 1, 5);  // y from -3
    G.ISYMBOL = 1;
    SETPEN(5);
    const real x[] = {1, 2, 3}, y[] = {1, -1, 1};
    GNPLOT_SIGN(x, y, 3, false, G);
    std::vector<int> pens;
    for (const auto& l : lines()) pens.push_back(l.pen.colour);
    EXPECT_EQ(pens, (std::vector<int>{6, 5}));  // each stroke in the pen of its end
    rec.reset();
    GNPLOT_SIGN(x, y, 3, true, G);
    const auto ls = lines();
    ASSERT_EQ(ls.size(), 12u);  // three squares
    for (std::size_t k = 0; k < ls.size(); ++k) EXPECT_EQ(ls[k].pen.colour, k / 4 == 1 ? 6 : 5) << k;
    integer pen;
    GETPEN(pen);
    EXPECT_EQ(pen, 5);
}

// BOX_CP draws BOX's shapes through the clipped stroke; BOX_CP2 sets the kind.
TEST_F(Curves, BoxCpClipsTheSymbolToTheClipRectangle) {
    GNFRAME G;
    BOX_CP2(7, G);
    EXPECT_EQ(G.ISYMBOL, 7);
    BOX_CP2(1, G);
    PCLIP(0, 5.5f, 0, 10);
    BOX_CP(5, 4, 1, 1, false, G);
    auto pl = polylines();
    ASSERT_EQ(pl.size(), 2u);
    expect_polyline(pl[0], {{4, 3}, {5.5f, 3}});
    expect_polyline(pl[1], {{5.5f, 5}, {4, 5}, {4, 3}});
    // Unclipped, the same call draws the whole square.
    rec.reset();
    BOX(5, 4, 1, 1, false, G);
    pl = polylines();
    ASSERT_EQ(pl.size(), 1u);
    expect_polyline(pl[0], {{4, 3}, {6, 3}, {6, 5}, {4, 5}, {4, 3}});
}

// The symbol size factor is GNPLOT's: set, read back and used.
TEST_F(Curves, SymbolSizeFactorSetsTheSymbolSize) {
    SET_BOX(0.002f);
    EXPECT_FLOAT_EQ(GET_BOX(), 0.002f);
    GNFRAME G = half_frame();
    G.ISYMBOL = 1;
    const real x = 2, y = 2;
    GNPLOT(&x, &y, 1, true, G);
    auto pl = polylines();
    ASSERT_EQ(pl.size(), 1u);
    EXPECT_NEAR(pl[0][1].x - pl[0][0].x, 2 * 0.002f * std::sqrt(24.0f), 1e-5f);
}

// The symbol entries: squares, or crosses where masked, inside the window
// only; GNPLTS takes the half height from E where it has one.
TEST_F(Curves, SymbolEntriesMarkMaskedPointsWithCrosses) {
    GNFRAME G = half_frame();  // symbols of half-size 0.03
    G.ISYMBOL = 1;
    const real x[] = {2, 4, 20}, y[] = {2, 4, 2};
    const logical mask[] = {false, true, false};
    const real s = 0.03f;
    const std::vector<Polyline> square_then_cross = {
        {{2 - s, 1 - s}, {2 + s, 1 - s}, {2 + s, 1 + s}, {2 - s, 1 + s}, {2 - s, 1 - s}},
        {{4 - s, 2 - s}, {4 + s, 2 + s}},
        {{4 - s, 2 + s}, {4 + s, 2 - s}}};
    GNPLTM(x, y, 3, mask, G);
    auto pl = polylines();
    ASSERT_EQ(pl.size(), square_then_cross.size());
    for (std::size_t k = 0; k < pl.size(); ++k) expect_polyline(pl[k], square_then_cross[k]);

    rec.reset();
    const real e[] = {0.2f, 0, 0.2f};
    GNPLTS(x, y, e, 3, mask, G);
    pl = polylines();
    ASSERT_EQ(pl.size(), 3u);
    expect_polyline(pl[0], {{2 - s, 0.8f}, {2 + s, 0.8f}, {2 + s, 1.2f}, {2 - s, 1.2f}, {2 - s, 0.8f}});
    expect_polyline(pl[1], square_then_cross[1]);
    EXPECT_EQ(G.ISYMBOL, 1) << "the frame keeps its own kind";
}

// Each point in a pen of its own from PENS, starting at entry IPEN: five pens
// cycling for GNPLTL, fifteen for GNPLTLM; the pen is given back afterwards.
TEST_F(Curves, PenListEntriesCycleThroughTheirPens) {
    GNFRAME G = testing::unit_frame();
    SETPEN(15);
    const real x[] = {1, 2, 3, 4, 5, 6}, y[] = {1, 1, 1, 1, 1, 1};
    const integer five[] = {1, 2, 3, 4, 5};
    GNPLTL(x, y, 6, 2, five, false, G);
    std::vector<int> pens;
    for (const auto& l : lines()) pens.push_back(l.pen.colour);
    EXPECT_EQ(pens, (std::vector<int>{3, 4, 5, 1, 2}));  // points 2..6 in pens 3, 4, 5, 1, 2
    ASSERT_EQ(polylines().size(), 1u);

    rec.reset();
    G.ISYMBOL = 1;
    GNPLTL(x, y, 2, 5, five, true, G);
    const auto squares = lines();
    ASSERT_EQ(squares.size(), 8u);
    EXPECT_EQ(squares[0].pen.colour, 5);
    EXPECT_EQ(squares[4].pen.colour, 1);

    rec.reset();
    integer fifteen[15];
    for (integer k = 0; k < 15; ++k) fifteen[k] = k;
    const logical mask[] = {false, true, false, false, false, false};
    GNPLTLM(x, y, 2, 15, fifteen, mask, G);
    const auto marks = lines();
    ASSERT_EQ(marks.size(), 6u);  // a square, then a cross
    EXPECT_EQ(marks[0].pen.colour, 14);
    EXPECT_EQ(marks[4].pen.colour, 0);
    EXPECT_NE(marks[4].y1, marks[4].y2) << "a diagonal";
    integer pen;
    GETPEN(pen);
    EXPECT_EQ(pen, 15);
}

// The dashed line of points already in plot units is the one of their world
// values.
TEST_F(Curves, DsPlotPlDashesPlotPointsAsDsPlotDashesWorldPoints) {
    GNFRAME G = half_frame();
    const real x[] = {1, 3, 3, 6}, y[] = {1, 1, 5, 2};
    real px[4], py[4];
    for (int i = 0; i < 4; ++i) px[i] = PLOFX(x[i], G), py[i] = PLOFY(y[i], G);
    DS_PLOT(x, y, 4, 0.3f, 0.1f, G);
    const auto want = strokes(rec);
    ASSERT_GT(want.size(), 10u);
    rec.reset();
    DS_PLOT_PL(px, py, 4, 0.3f, 0.1f, G);
    EXPECT_EQ(strokes(rec), want);
}

// Fills: a rectangle cut to the clip window (W its width), the whole page
// whatever the origin, a polygon with its points pulled into the window.
TEST_F(Curves, FillsKeepToTheirWindow) {
    GNFRAME G = half_frame();
    real w = 0;
    GNFILL(2, 2, 12, -4, w, 4, G);
    auto f = rec.of(kit::DrawPrim::Fill);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_FLOAT_EQ(w, G.XCLIPHI - 2);
    EXPECT_FLOAT_EQ(f[0].pts[0].x, 2);
    EXPECT_FLOAT_EQ(f[0].pts[0].y, G.YCLIPLO);
    EXPECT_FLOAT_EQ(f[0].pts[2].x, G.XCLIPHI);
    EXPECT_FLOAT_EQ(f[0].pts[2].y, 1);
    EXPECT_EQ(f[0].pen.rgb, 0xFF0000u);
    GNFILL(20, 2, 30, 4, w, 4, G);  // wholly outside
    EXPECT_EQ(rec.of(kit::DrawPrim::Fill).size(), 1u);

    rec.reset();
    PLOTXY(1.0f, 1.5f, -3);
    PAGECLEAR();
    f = rec.of(kit::DrawPrim::Fill);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_FLOAT_EQ(f[0].pts[2].x, 10);
    EXPECT_FLOAT_EQ(f[0].pts[2].y, 8);
    EXPECT_FLOAT_EQ(f[0].pts[0].x, 0);
    EXPECT_EQ(f[0].pen.rgb, 0xFFFFFFu);
    EXPECT_FLOAT_EQ(PLOTSTATE.XORIGIN, 1);
    EXPECT_FLOAT_EQ(PLOTSTATE.YORIGIN, 1.5f);

    rec.reset();
    PLOTXY(0.0f, 0.0f, -3);
    const real x[] = {1, 20, 1}, y[] = {1, 2, -10};
    GNPOLYFILL(x, y, 3, 11, G);
    GNPOLYFILL(x, y, 2, 11, G);  // no area
    f = rec.of(kit::DrawPrim::Fill);
    ASSERT_EQ(f.size(), 1u);
    ASSERT_EQ(f[0].pts.size(), 3u);
    EXPECT_FLOAT_EQ(f[0].pts[1].x, G.XCLIPHI);
    EXPECT_FLOAT_EQ(f[0].pts[1].y, 1);
    EXPECT_FLOAT_EQ(f[0].pts[2].y, G.YCLIPLO);
}

// A line of the slope through the origin across a frame with linear axes,
// clipped; with a log axis there is no such line.
TEST_F(Curves, DrawanglineCrossesALinearFrame) {
    GNFRAME G = testing::unit_frame();
    DRAWANGLINE(G, 0.5f);
    auto pl = polylines();
    ASSERT_EQ(pl.size(), 1u);
    expect_polyline(pl[0], {{0, 0}, {8, 4}});
    rec.reset();
    DRAWANGLINE(G, 1.0f);
    pl = polylines();
    ASSERT_EQ(pl.size(), 1u);
    expect_polyline(pl[0], {{0, 0}, {G.YCLIPHI, G.YCLIPHI}});
    rec.reset();
    GNFRAME L = testing::make_frame(1, 4, 0, 1, 5, 1, 4, 0, 0, -1);
    DRAWANGLINE(L, 1.0f);
    EXPECT_TRUE(rec.prims.empty());
}

// The cross-hair: exclusive-or strokes about the point in the cursor colour,
// of the set half-length; pen and mode as they were afterwards, and drawn
// twice on a canvas it leaves the picture as it was.
TEST_F(Curves, CrossHairIsDrawnInExclusiveOrAndRestoresThePen) {
    GNFRAME G = half_frame();
    SETPEN(3);
    GRFCUR(2, 2, G);
    auto ls = lines();
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_FLOAT_EQ(ls[0].x1, 1.7f);
    EXPECT_FLOAT_EQ(ls[0].x2, 2.3f);
    EXPECT_FLOAT_EQ(ls[1].y1, 0.7f);
    EXPECT_FLOAT_EQ(ls[1].y2, 1.3f);
    for (const auto& l : ls) {
        EXPECT_TRUE(l.pen.xor_mode);
        EXPECT_EQ(l.pen.colour, 13);
    }
    EXPECT_FALSE(L_XOR());
    integer pen;
    GETPEN(pen);
    EXPECT_EQ(pen, 3);

    rec.reset();
    GRFCUR2(9);
    GRFCUR3(0.5f);
    XORON();
    GRFCUR(2, 2, G);
    ls = lines();
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_FLOAT_EQ(ls[0].x1, 1.5f);
    EXPECT_EQ(ls[0].pen.colour, 9);
    EXPECT_TRUE(L_XOR()) << "exclusive-or stays on when it was on";
}

}  // namespace
}  // namespace qv
