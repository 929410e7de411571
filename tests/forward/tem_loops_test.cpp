#include "forward/tem_loops.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;

namespace {

// Mean of r^-5 along a side of length A, receiver at offset X from the side's
// midpoint and distance Y from its line, by Simpson's rule in double.
double mean_inverse_fifth(double X, double Y, double A) {
    const int n = 20000;
    const double lo = X - A / 2, h = A / n;
    double s = 0;
    for (int i = 0; i <= n; ++i) {
        const double x = lo + i * h;
        const double f = std::pow(x * x + Y * Y, -2.5);
        s += f * (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2));
    }
    return s * h / 3 / A;
}

// Sums over the wire nodes of W times f(R).
template <typename F>
double over_nodes(const LOOPWIRES& P, F f) {
    double s = 0;
    for (std::size_t q = 0; q < P.R.size(); ++q) s += P.W[q] * f(P.R[q]);
    return s;
}

}  // namespace

TEST(TemLoops, EquivalentRadiusCarriesTheSidesMeanInverseFifthPower) {
    struct Case {
        real X, Y, A;
    };
    const Case cases[] = {{0, 50, 100}, {20, 50, 100}, {-70, 30, 100}, {0, 5, 200}, {150, 40, 100}, {3, 1, 1}};
    for (const Case& c : cases) {
        const double expected = std::pow(mean_inverse_fifth(c.X, c.Y, c.A), -0.2);
        EXPECT_NEAR(EQUIVR(c.X, c.Y, c.A) / expected, 1.0, 1e-5) << c.X << " " << c.Y << " " << c.A;
    }
}

TEST(TemLoops, EquivalentRadiusIsTheDistanceWhereTheSideIntegralDegenerates) {
    struct Case {
        real X, Y, A;
    };
    const Case cases[] = {
        {30, 0, 100},     // on the side's line
        {30, 40, 0},      // no side
        {1000, 1, 100},   // almost on the line: |Y / X| <= 0.002
        {300, 400, 4},    // a side short against the distance
        {0, 0, 100},      // at the midpoint
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(EQUIVR(c.X, c.Y, c.A), std::hypot(c.X, c.Y)) << c.X << " " << c.Y;
}

TEST(TemLoops, WireNodesCarryTheAngleTheAreaAndTheEarlyTimeSum) {
    // The centred circle's dBz/dt is a constant times 1 / r^3 early and r^2
    // late, so over the nodes: sum W = the angle the loop subtends over 2 pi
    // (1 inside, 0 outside), sum W pi r^2 = the loop's area (its moment), and
    // sum W / r^3 = sum over the sides of D / (2 pi) times the side's integral
    // of r^-5 (each side's mean inverse fifth power, in double by Simpson).
    struct Case {
        real X, Y, cx, cy;
    };
    const Case cases[] = {{100, 100, 0, 0},  {100, 60, 0, 0},   {100, 100, 10, 20}, {200, 50, 80, 10},
                          {100, 100, 80, 0}, {200, 50, -150, 90}, {400, 200, 199, 99}};
    for (const Case& c : cases) {
        LOOPWIRES P;
        WIRENODES(c.X, c.Y, c.cx, c.cy, P);
        const bool outside = RECEIVEROUTSIDE(c.X, c.Y, c.cx, c.cy);
        EXPECT_NEAR(over_nodes(P, [](double) { return 1.0; }), outside ? 0.0 : 1.0, 1e-9) << c.cx << " " << c.cy;
        EXPECT_NEAR(over_nodes(P, [](double r) { return M_PI * r * r; }) / (double(c.X) * c.Y), 1.0, 1e-6)
            << c.cx << " " << c.cy;
        struct Side {
            double L, X, D;
        };
        const Side sides[] = {{c.Y, c.cy, c.X / 2 - c.cx},
                              {c.X, c.cx, c.Y / 2 - c.cy},
                              {c.Y, c.cy, c.X / 2 + c.cx},
                              {c.X, c.cx, c.Y / 2 + c.cy}};
        double early = 0;
        for (const Side& sd : sides) early += sd.D / (2 * M_PI) * sd.L * mean_inverse_fifth(sd.X, sd.D, sd.L);
        EXPECT_NEAR(over_nodes(P, [](double r) { return 1 / (r * r * r); }) / early, 1.0, 1e-5)
            << c.cx << " " << c.cy;
    }
}

TEST(TemLoops, SideBeyondTheReceiverWeighsNegative) {
    // The side x = +50 lies 30 m on the near side of a receiver at x = 80: its
    // nodes, the only ones nearer than 50 m, weigh negative and carry the
    // angle it subtends; the nodes come in order of distance.
    LOOPWIRES P;
    WIRENODES(100, 100, 80, 0, P);
    double negative = 0;
    for (std::size_t q = 0; q < P.R.size(); ++q) {
        if (P.R[q] < 50) {
            EXPECT_LT(P.W[q], 0) << q;
        }
        if (P.W[q] < 0) negative += P.W[q];
        if (q > 0) {
            EXPECT_GT(P.R[q], P.R[q - 1]);
        }
    }
    EXPECT_NEAR(negative, -2 * std::atan(50.0 / 30) / (2 * M_PI), 1e-9);
}

TEST(TemLoops, NodesAtOneDistanceAreOneCircle) {
    // About the centre of a square the eight half-sides coincide: four times
    // the nodes of one side, whose own two halves coincide already.
    LOOPWIRES square, side;
    WIRENODES(100, 100, 0, 0, square);
    WIRENODES(0, 100, -50, 0, side);  // one side alone, 50 m away
    ASSERT_EQ(square.R.size(), side.R.size());
    ASSERT_EQ(square.R.size(), 4u);  // 8 points on the half-side's one panel, in pairs
    for (std::size_t q = 0; q < square.R.size(); ++q) {
        EXPECT_NEAR(square.R[q], side.R[q], 1e-9);
        EXPECT_NEAR(square.W[q], 4 * side.W[q], 1e-12);
    }
}

TEST(TemLoops, ZeroLoopDimensionIsOneWire) {
    // The two sides of length LOOPX coincide: only the first is kept, a wire
    // 10 m from the receiver subtending 2 atan(5) on the receiver's far side.
    LOOPWIRES P;
    WIRENODES(100, 0, 0, 10, P);
    EXPECT_NEAR(over_nodes(P, [](double) { return 1.0; }), -2 * std::atan(5.0) / (2 * M_PI), 1e-9);
    // A receiver on the wire sees nothing.
    WIRENODES(100, 0, 0, 0, P);
    EXPECT_TRUE(P.R.empty());
}

TEST(TemLoops, ReceiverOnASideGivesNoWeightAndNoNodes) {
    real W = 1, R = 1;
    GFTR(100, 0, 0, W, R);
    EXPECT_EQ(R, 0.0f);
    EXPECT_EQ(W, 0.0f);
    // On the side x = 50 of a square: that side gives no nodes, the other
    // three give finite ones.
    LOOPWIRES P;
    WIRENODES(100, 100, 50, 0, P);
    EXPECT_FALSE(P.R.empty());
    for (std::size_t q = 0; q < P.R.size(); ++q) EXPECT_TRUE(std::isfinite(P.W[q]) && P.R[q] > 0);
}

TEST(TemLoops, ReceiverOutside) {
    struct Case {
        real X, Y, cx, cy;
        bool outside;
    };
    const Case cases[] = {{100, 100, 0, 0, false},   {100, 100, 50, 0, false}, {100, 100, 51, 0, true},
                          {100, 100, 0, -60, true},  {0, 100, 500, 0, false},  {100, 0, 0, 500, false},
                          {100, 40, 10, 20.5f, true}};
    for (const Case& c : cases) EXPECT_EQ(RECEIVEROUTSIDE(c.X, c.Y, c.cx, c.cy), c.outside) << c.cx << " " << c.cy;
}
