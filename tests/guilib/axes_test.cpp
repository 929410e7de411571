// Axes and frame drawing: decimals of axis numbers, tick lengths, frame
// lines and their drawing codes, linear and logarithmic labels, extents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "draw_recording.h"
#include "text_boxes.h"

namespace qv {
namespace {

class Axes : public testing::Recording {
protected:
    // Full-width or full-height frame lines: horizontal lines at each y, and
    // whether lines are doubled.
    std::vector<kit::DrawPrim> horizontal(real minlen) const {
        std::vector<kit::DrawPrim> out;
        for (const auto& l : lines())
            if (l.y1 == l.y2 && std::fabs(l.x2 - l.x1) >= minlen) out.push_back(l);
        return out;
    }
    // The division tick hanging from the top edge at x, as its length.
    real top_tick(real x, real top) const {
        for (const auto& l : lines())
            if (l.x1 == x && l.x2 == x && l.y2 == top && l.y1 < top) return top - l.y1;
        return -1;
    }
};

TEST(AxisNumbers, JsigChoosesDecimalsByMagnitude) {
    struct Case {
        real v;
        integer d;
    } cases[] = {{0, -1},    {5, -1},  {100, -1}, {150.5f, 0}, {12.5f, 1}, {1.5f, 2}, {0.25f, 3},
                 {-12.5f, 1}, {-3, -1}, {1e10f, -1}, {99.99f, 1}, {0.001f, 3}};
    for (const Case& c : cases) EXPECT_EQ(JSIG(c.v), c.d) << c.v;
}

TEST_F(Axes, TickLengthFollowsTheFrameAreaAndItsCaps) {
    GNFRAME G = testing::make_frame(1.25f, 4, 0, 0, 0, 1.25f, 3, 0, 0, 0);
    GNGRID(G);
    EXPECT_NEAR(top_tick(1.25f, 3.75f), 0.035f * std::sqrt(18.75f), 1e-5f);  // 0.1516
    rec.reset();
    G.LTICKMAX = true;
    G.TICKMAX = 0.12f;
    GNGRID(G);
    EXPECT_NEAR(top_tick(1.25f, 3.75f), 0.12f, 1e-6f);
    // A tiny frame: 0.014 falls below 0.1 and becomes 0.12.
    rec.reset();
    GNFRAME S = testing::make_frame(0.4f, 1, 0, 1, 5, 0.4f, 1, 0, 1, 5);
    S.LXAXIS = true;
    GNGRID(S);
    bool found = false;
    for (const auto& l : lines())
        if (l.x1 == 0 && l.x2 == 0 && l.y1 == 0 && std::fabs(l.y2 + 0.12f) < 1e-6f) found = true;
    EXPECT_TRUE(found) << "the first x tick runs from 0 down to -0.12";
}

TEST_F(Axes, LargeFramesGetDoubleLines) {
    GNFRAME G = testing::make_frame(1, 13, 0, 1, 5, 1, 4, 0, 1, 5);
    GNGRID(G);
    auto h = horizontal(13);
    ASSERT_EQ(h.size(), 4u);  // bottom and top, each twice
    std::vector<real> ys;
    for (const auto& l : h) ys.push_back(l.y1);
    std::sort(ys.begin(), ys.end());
    EXPECT_NEAR(ys[1] - ys[0], 0.01f, 1e-6f);
    EXPECT_NEAR(ys[3] - ys[2], 0.01f, 1e-6f);
    rec.reset();
    GNFRAME S = testing::make_frame(1, 12, 0, 1, 5, 1, 7, 0, 1, 5);
    GNGRID(S);
    EXPECT_EQ(horizontal(12).size(), 2u);
    rec.reset();
    G.LTHIN = true;
    GNGRID(G);
    EXPECT_EQ(horizontal(13).size(), 2u);
}

TEST_F(Axes, NegativeDivisionCountsAreDrawingCodesUsedOnce) {
    GNFRAME G = testing::make_frame(1.5f, 4, 0, 10, 5, 1, 3, 0, 1, 5);
    G.NDIVY = -3;
    G.LYAXIS = true;
    GNGRID(G);
    EXPECT_EQ(G.NDIVY, 3);
    // Only the bottom and top edges, and no division ticks from the right edge.
    auto hs = horizontal(0);
    int edges = 0, right_ticks = 0;
    for (const auto& l : hs) {
        if (std::fabs(l.x2 - l.x1) >= 6) ++edges;
        else if (std::max(l.x1, l.x2) == 6 && std::min(l.x1, l.x2) > 5.5f) ++right_ticks;
    }
    EXPECT_EQ(edges, 2);
    EXPECT_EQ(right_ticks, 0);
    // The y numbers on both sides: 0, 1, 2, 3 twice.
    auto t = texts();
    EXPECT_EQ(std::count(t.begin(), t.end(), "2"), 2);
    EXPECT_EQ(t.size(), 8u);
    EXPECT_GT(G.XRIGHT, 6.0f);
    EXPECT_LT(G.XLEFT, 0.0f);
    // A negative x count leaves out every horizontal frame line.
    rec.reset();
    GNFRAME H = testing::make_frame(1, 4, 0, 1, 5, 1, 3, 0, 1, 5);
    H.NDIVX = -4;
    GNGRID(H);
    EXPECT_EQ(H.NDIVX, 4);
    EXPECT_TRUE(horizontal(0).empty());
    EXPECT_FALSE(lines().empty());
}

TEST_F(Axes, LogXAxisLabelsPlainOrInPowerForm) {
    GNFRAME G = testing::make_frame(2, 3, 0, 0, -1, 1, 2, 0, 1, 5);
    G.LXAXIS = true;
    GNGRID(G);
    EXPECT_EQ(texts(), (std::vector<std::string>{"0.1", "1", "10", "100"}));
    EXPECT_LT(G.YBELOW, 0.0f);
    rec.reset();
    GNFRAME P = testing::make_frame(2, 2, 0, 0, -6, 1, 2, 0, 1, 5);
    P.LXAXIS = true;
    GNGRID(P);
    EXPECT_EQ(texts(), (std::vector<std::string>{"10", "-6", "10", "-5", "10", "-4"}));
    // Minor ticks at 2..9 of each decade.
    int minor = 0;
    for (const auto& l : lines())
        if (l.x1 == l.x2 && std::fabs(l.y2 - l.y1) < 0.1f && l.y1 == 0) ++minor;
    EXPECT_EQ(minor, 2 * 8);
}

TEST_F(Axes, LogYAxisLabels) {
    GNFRAME G = testing::make_frame(1, 2, 0, 1, 5, 1.5f, 3, 0, 0, 0);
    G.LYAXIS = true;
    GNGRID(G);
    EXPECT_EQ(texts(), (std::vector<std::string>{"1", "10", "100", "1000"}));
    EXPECT_LT(G.XLEFT, -0.1f);
    rec.reset();
    GNFRAME P = testing::make_frame(1, 2, 0, 1, 5, 1.5f, 2, 0, 0, 4);
    P.LYAXIS = true;
    P.LYAXIS2 = true;
    GNGRID(P);
    EXPECT_EQ(texts(), (std::vector<std::string>{"10", "4", "10", "5", "10", "6", "10", "4", "10", "5", "10", "6"}));
    EXPECT_GT(P.XRIGHT, 2.0f);
}

// Frames whose numbers crowd: many decades or divisions on a short axis,
// the way data and model panels get them. No two numbers may meet, and the
// axis keeps more than one number.
TEST_F(Axes, NumbersOfCrowdedAxesNeverMeet) {
    struct Case {
        const char* what;
        GNFRAME G;
        bool x, y, y2;
        unsigned least;  // numbers that must remain
    };
    const Case cases[] = {
        // A TEM data panel: times from 0.001 ms to 10^4 ms over 5 units.
        {"time axis 1e-3..1e4", testing::make_frame(5.0f / 7, 7, 0, 0, -3, 1, 6, 0, 0, -1), true, false, false, 2},
        {"log x 1e-3..1e3 on 1.25", testing::make_frame(1.25f / 6, 6, 0, 0, -3, 1, 6, 0, 0, 0), true, false, false, 2},
        {"log x 1e1..1e4 on 1.25", testing::make_frame(1.25f / 3, 3, 0, 0, 1, 1, 6, 0, 0, 0), true, false, false, 2},
        {"log x 1e2..1e9 on 2.5", testing::make_frame(2.5f / 7, 7, 0, 0, 2, 1, 6, 0, 0, 0), true, false, false, 2},
        // A depth axis running down from 0.01 to 1000 in a low panel.
        {"depth 1e-2..1e3 on 2", testing::make_frame(1.25f, 1, 0, 0, 1, -0.4f, 5, 0, 0, -2), false, true, false, 2},
        {"log y 1e2..1e10 on 2, both sides", testing::make_frame(1, 2, 0, 1, 5, 0.25f, 8, 0, 0, 2), false, true,
         true, 4},
        {"linear y 0..15 on 2", testing::make_frame(1, 2, 0, 1, 5, 2.0f / 15, 15, 0, 1, 1), false, true, false, 2},
        {"linear x 1000..21000 on 1.5", testing::make_frame(0.15f, 10, 1000, 2000, 1, 1, 2, 0, 1, 5), true, false,
         false, 2},
        // Many geometric ticks alternate, and an odd step labels the first alone.
        {"geometric x 1..2^12 on 3", testing::make_frame(0.25f, 12, 1, 2, 0, 1, 2, 0, 1, 5), true, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec.reset();
        GNFRAME G = c.G;
        G.LXAXIS = c.x, G.LYAXIS = c.y, G.LYAXIS2 = c.y2;
        G.LTICKMAX = true;
        G.TICKMAX = 0.16f;
        PLOTXY(2, 2, -3);
        GNGRID(G);
        EXPECT_EQ(testing::colliding_texts(rec), "");
        EXPECT_GE(texts().size(), c.least);
    }
}

// Two model panels side by side, as the resistivity and IP panels are laid
// out: the last number of the left panel and the first of the right one sit
// at the same x and must keep apart.
TEST_F(Axes, PanelsSideBySideKeepTheirNumbersApart) {
    struct Case {
        const char* what;
        GNFRAME left, right;
    } cases[] = {
        {"10..10^4 beside 1.5..3", testing::make_frame(1.25f / 3, 3, 0, 0, 1, -1.5f, 4, 0, 0, 0),
         testing::make_frame(1.25f / 3, 3, 1.5f, 0.5f, 5, -1.5f, 4, 0, 0, 0)},
        {"10..1000 beside 0..15", testing::make_frame(1.25f / 2, 2, 0, 0, 1, -1.5f, 4, 0, 0, 0),
         testing::make_frame(1.25f / 3, 3, 0, 5, 5, -1.5f, 4, 0, 0, 0)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec.reset();
        real x = 7.25f;
        for (GNFRAME* G : {&c.left, &c.right}) {
            G->LXAXIS = true;
            G->LYAXIS = G == &c.left;
            G->LTICKMAX = true;
            G->TICKMAX = 0.16f;
            PLOTXY(x, 7.25f, -3);
            GNGRID(*G);
            x += 1.25f;
        }
        EXPECT_EQ(testing::colliding_texts(rec), "");
    }
}

// A power of ten is one number: the exponent small and raised right beside
// its "10", the pair centred on its tick between the ends of the axis.
TEST_F(Axes, PowersOfTenReadAsOneNumber) {
    GNFRAME G = testing::make_frame(2, 2, 0, 0, -6, 1.5f, 2, 0, 0, 4);
    G.LXAXIS = G.LYAXIS = G.LYAXIS2 = true;
    GNGRID(G);
    const auto powers = testing::powers_of_ten(rec);
    ASSERT_EQ(powers.size(), 9u);
    for (const auto& [base, exp] : powers) EXPECT_EQ(testing::power_misplaced(base, exp), "");
    EXPECT_EQ(testing::colliding_texts(rec), "");
    for (const auto& [base, exp] : powers) {
        const float left = base.x1, right = exp.x2, low = base.y1, high = exp.y2;
        if (exp.text == "-5") {
            EXPECT_NEAR((left + right) / 2, 2.0f, 0.01f) << "centred under the tick at 2";
        }
        if (exp.text == "5") {
            EXPECT_NEAR((low + high) / 2, 1.5f, 0.01f) << "centred beside the tick at 1.5";
        }
    }
}

TEST_F(Axes, SmallLinearNumbersGetTheMilliSuffix) {
    GNFRAME G = testing::make_frame(2, 5, 0.001f, 0.002f, 5, 1, 2, 0, 1, 5);
    G.LXAXIS = true;
    GNGRID(G);
    EXPECT_EQ(texts(), (std::vector<std::string>{"1m", "3m", "5m", "7m", "9m", "0.011"}));
    rec.reset();
    GNFRAME Z = testing::make_frame(2, 4, -0.002f, 0.001f, 5, 1, 2, 0, 1, 5);
    Z.LXAXIS = true;
    GNGRID(Z);
    EXPECT_EQ(texts(), (std::vector<std::string>{"-2m", "-1m", "0", "1m", "2m"}));
}

TEST_F(Axes, LinearLabelsThinOutWhenTheyDoNotFit) {
    GNFRAME G = testing::make_frame(0.3f, 5, 1000, 2000, 5, 1, 2, 0, 1, 5);
    G.LXAXIS = true;
    GNGRID(G);
    auto t = texts();
    ASSERT_FALSE(t.empty());
    EXPECT_LT(t.size(), 6u);
    EXPECT_EQ(t[0], "1000");
}

TEST_F(Axes, ReversedXAxisStillLabelsEveryDivision) {
    GNFRAME G = testing::make_frame(-1.5f, 4, 0, 10, 5, 1, 2, 0, 1, 5);
    G.LXAXIS = true;
    GNGRID(G);
    EXPECT_EQ(texts(), (std::vector<std::string>{"0", "10", "20", "30", "40"}));
    // The axis runs leftward from the origin.
    bool tick_at_minus6 = false;
    for (const auto& l : lines())
        if (std::fabs(l.x1 + 6) < 1e-5f && l.x1 == l.x2 && l.y1 == 0) tick_at_minus6 = true;
    EXPECT_TRUE(tick_at_minus6);
}

TEST_F(Axes, GeometricNumberingMultipliesTheStart) {
    GNFRAME G;
    LNHAX(0, 0, 0.1f, 1, 2, 1.5f, 0.1f, 0, 3, G);
    EXPECT_EQ(texts(), (std::vector<std::string>{"1", "2", "4", "8"}));
}

TEST_F(Axes, DamagedFramesDrawNothingAndEnd) {
    GNFRAME G = testing::make_frame(1, 4, 0, 1, 5, 1, 3, 0, 1, 5);
    G.NDIVX = -2000000000;
    G.LXAXIS = true;
    GNGRID(G);
    EXPECT_EQ(G.NDIVX, 2000000000);
    EXPECT_TRUE(rec.prims.empty());
    G = testing::make_frame(std::numeric_limits<real>::quiet_NaN(), 4, 0, 1, 5, 1, -3, 0, 1, 5);
    G.XLEFT = 7;
    GNGRID(G);
    EXPECT_EQ(G.NDIVY, 3);
    EXPECT_FLOAT_EQ(G.XLEFT, 7);  // extents untouched
    EXPECT_TRUE(rec.prims.empty());
}

}  // namespace
}  // namespace qv
