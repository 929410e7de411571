// Axes and frame drawing: decimals of axis numbers, tick lengths, frame
// lines and their drawing codes, linear and logarithmic labels, extents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "draw_recording.h"

namespace qv {
namespace {

// Fixture whose helpers filter the line primitives recorded by testing::Recording; the coordinate
// comparisons are exact, so they only match endpoints that the drawing code computes without
// rounding.
class Axes : public testing::Recording {
protected:
    // Full-width or full-height frame lines: horizontal lines at each y, and
    // whether lines are doubled.
    std::vector<kit::DrawPrim> horizontal(real minlen) const {
        std::vector<kit::DrawPrim> out;
        // A segment counts as horizontal only when y1 equals y2 exactly; with minlen 0 every
        // horizontal segment is kept, short ticks included, which the division-code test relies
        // on.
        for (const auto& l : lines())
            if (l.y1 == l.y2 && std::fabs(l.x2 - l.x1) >= minlen) out.push_back(l);
        return out;
    }
    // The division tick hanging from the top edge at x, as its length.
    real top_tick(real x, real top) const {
        // Matches a vertical segment at x whose y2 is the top edge and whose y1 lies below it; the
        // -1 returned when nothing matches makes the EXPECT_NEAR checks fail.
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
    // Streaming the value into the failure message names the case that failed.
    for (const Case& c : cases) EXPECT_EQ(JSIG(c.v), c.d) << c.v;
}

TEST_F(Axes, TickLengthFollowsTheFrameAreaAndItsCaps) {
    GNFRAME G = testing::make_frame(1.25f, 4, 0, 0, 0, 1.25f, 3, 0, 0, 0);
    GNGRID(G);
    // The frame is 1.25*4 = 5 wide and 1.25*3 = 3.75 high, so its area is 18.75 and the expected
    // tick at the first division is 0.035*sqrt(18.75).
    EXPECT_NEAR(top_tick(1.25f, 3.75f), 0.035f * std::sqrt(18.75f), 1e-5f);  // 0.1516
    // Clears what was recorded, so lines() sees only the next GNGRID call; every later reset does
    // the same.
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
    // Looks for the first x tick at the origin, comparing its lower end with a tolerance.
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
    // A 12-wide frame keeps single lines, so the 13-wide frame above is the one that doubles.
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
    // GNGRID flips the negative count back to positive, so a drawing code acts only on the call
    // that receives it.
    EXPECT_EQ(G.NDIVY, 3);
    // Only the bottom and top edges, and no division ticks from the right edge.
    auto hs = horizontal(0);
    int edges = 0, right_ticks = 0;
    for (const auto& l : hs) {
        // Lines at least 6 long span the 1.5*4 = 6 wide frame; the shorter ones ending at x 6 are
        // ticks reaching inward from the right edge.
        if (std::fabs(l.x2 - l.x1) >= 6) ++edges;
        else if (std::max(l.x1, l.x2) == 6 && std::min(l.x1, l.x2) > 5.5f) ++right_ticks;
    }
    EXPECT_EQ(edges, 2);
    EXPECT_EQ(right_ticks, 0);
    // The y numbers on both sides: 0, 1, 2, 3 twice.
    auto t = texts();
    EXPECT_EQ(std::count(t.begin(), t.end(), "2"), 2);
    EXPECT_EQ(t.size(), 8u);
    // Numbers on both sides push both horizontal extents beyond the frame.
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
    // Three decades give four plain labels, from 0.1 to 100.
    EXPECT_EQ(texts(), (std::vector<std::string>{"0.1", "1", "10", "100"}));
    EXPECT_LT(G.YBELOW, 0.0f);
    rec.reset();
    GNFRAME P = testing::make_frame(2, 2, 0, 0, -6, 1, 2, 0, 1, 5);
    P.LXAXIS = true;
    GNGRID(P);
    // In power form each label is recorded as its exponent followed by a separate base "10".
    EXPECT_EQ(texts(), (std::vector<std::string>{"-6", "10", "-5", "10", "-4", "10"}));
    // Minor ticks at 2..9 of each decade.
    int minor = 0;
    for (const auto& l : lines())
        if (l.x1 == l.x2 && std::fabs(l.y2 - l.y1) < 0.1f && l.y1 == 0) ++minor;
    // Vertical ticks shorter than 0.1 that start on the axis: 8 per decade, for 2 decades.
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
    // With LYAXIS2 the three exponent and base pairs are drawn twice, once on each side.
    EXPECT_EQ(texts(), (std::vector<std::string>{"4", "10", "5", "10", "6", "10", "4", "10", "5", "10", "6", "10"}));
    EXPECT_GT(P.XRIGHT, 2.0f);
}

TEST_F(Axes, SmallLinearNumbersGetTheMilliSuffix) {
    GNFRAME G = testing::make_frame(2, 5, 0.001f, 0.002f, 5, 1, 2, 0, 1, 5);
    G.LXAXIS = true;
    GNGRID(G);
    // The six division values 0.001 to 0.011 get the m suffix up to 9m, but the last is printed as
    // 0.011.
    EXPECT_EQ(texts(), (std::vector<std::string>{"1m", "3m", "5m", "7m", "9m", "0.011"}));
    rec.reset();
    GNFRAME Z = testing::make_frame(2, 4, -0.002f, 0.001f, 5, 1, 2, 0, 1, 5);
    Z.LXAXIS = true;
    GNGRID(Z);
    // Zero is printed without a suffix.
    EXPECT_EQ(texts(), (std::vector<std::string>{"-2m", "-1m", "0", "1m", "2m"}));
}

TEST_F(Axes, LinearLabelsThinOutWhenTheyDoNotFit) {
    GNFRAME G = testing::make_frame(0.3f, 5, 1000, 2000, 5, 1, 2, 0, 1, 5);
    G.LXAXIS = true;
    GNGRID(G);
    auto t = texts();
    ASSERT_FALSE(t.empty());
    // Six values do not fit in 0.3*5 = 1.5 units, so some labels are dropped, but the first is
    // kept.
    EXPECT_LT(t.size(), 6u);
    EXPECT_EQ(t[0], "1000");
}

TEST_F(Axes, ReversedXAxisStillLabelsEveryDivision) {
    // A negative scale draws the axis leftward, so the last tick is at -1.5*4 = -6.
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
    // Each label is the previous one times the factor, from 1 to 8.
    EXPECT_EQ(texts(), (std::vector<std::string>{"1", "2", "4", "8"}));
}

TEST_F(Axes, DamagedFramesDrawNothingAndEnd) {
    GNFRAME G = testing::make_frame(1, 4, 0, 1, 5, 1, 3, 0, 1, 5);
    G.NDIVX = -2000000000;
    G.LXAXIS = true;
    GNGRID(G);
    // The count is still flipped, but nothing is drawn.
    EXPECT_EQ(G.NDIVX, 2000000000);
    EXPECT_TRUE(rec.prims.empty());
    // A NaN scale and a negative y count: the count is flipped to 3, while nothing is drawn and
    // the preset XLEFT of 7 is kept.
    G = testing::make_frame(std::numeric_limits<real>::quiet_NaN(), 4, 0, 1, 5, 1, -3, 0, 1, 5);
    G.XLEFT = 7;
    GNGRID(G);
    EXPECT_EQ(G.NDIVY, 3);
    EXPECT_FLOAT_EQ(G.XLEFT, 7);  // extents untouched
    EXPECT_TRUE(rec.prims.empty());
}

}  // namespace
}  // namespace qv
