#include "model/tem_loops.h"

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

// The loop's moment recovered from the pieces: W R^5 times the divisor is half
// the side length times its signed distance, so the pieces of any rectangle
// sum to its area wherever the receiver is.
double moment_of(const LOOPPIECES& P) {
    double m = 0;
    for (integer k = 1; k <= P.COUNT; ++k) m += double(P.W(k)) * std::pow(double(P.R(k)), 5) * PIECEWEIGHT_DIVISOR;
    return m;
}

integer used_pieces(const LOOPPIECES& P) {
    integer n = 0;
    for (integer k = 1; k <= P.COUNT; ++k) n += P.W(k) != 0;
    return n;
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

TEST(TemLoops, CentralLoopHasTheSquaresMomentAndTheSidesEarlyTimeRadius) {
    for (real L : {10.0f, 100.0f, 400.0f}) {
        real RC = 0, WC = 0;
        CENTRALLOOPPIECE(L, RC, WC);
        EXPECT_NEAR(RC, std::pow(mean_inverse_fifth(0, L / 2, L), -0.2), 1e-5 * RC);
        // Four sides of weight WC make the moment L^2.
        EXPECT_NEAR(4 * double(WC) * std::pow(double(RC), 5) * PIECEWEIGHT_DIVISOR / (double(L) * L), 1.0, 1e-5);
    }
}

TEST(TemLoops, FixedLoopPiecesSumToTheLoopArea) {
    struct Case {
        real X, Y, cx, cy;
        integer used;
    };
    const Case cases[] = {
        {100, 100, 0, 0, 1},     // centre of a square: one transform
        {100, 60, 0, 0, 2},      // centre of a rectangle: two pairs
        {100, 100, 10, 0, 3},    // the two sides along x stay at one radius
        {100, 100, 10, 20, 4},   // nothing in common
        {100, 100, 80, 0, 3},    // outside, beyond one side
        {200, 50, -150, 90, 4},  // outside, beyond a corner
    };
    for (const Case& c : cases) {
        LOOPPIECES P;
        FIXEDLOOPPIECES(c.X, c.Y, c.cx, c.cy, P);
        EXPECT_EQ(P.COUNT, 4);
        EXPECT_EQ(used_pieces(P), c.used) << c.cx << " " << c.cy;
        EXPECT_NEAR(moment_of(P) / (double(c.X) * c.Y), 1.0, 1e-4) << c.cx << " " << c.cy;
    }
}

TEST(TemLoops, SquareLoopCentreMergesIntoOnePieceOfFourSides) {
    LOOPPIECES P;
    FIXEDLOOPPIECES(100, 100, 0, 0, P);
    real RC = 0, WC = 0;
    CENTRALLOOPPIECE(100, RC, WC);
    EXPECT_FLOAT_EQ(P.R(1), RC);
    EXPECT_NEAR(P.W(1) / (4 * WC), 1.0, 1e-6);
    for (integer k = 2; k <= 4; ++k) EXPECT_EQ(P.W(k), 0.0f);
}

TEST(TemLoops, SideBeyondTheReceiverWeighsNegative) {
    LOOPPIECES P;
    FIXEDLOOPPIECES(100, 100, 80, 0, P);
    // The first side is x = +50, 30 m on the near side of the receiver.
    EXPECT_LT(P.W(1), 0.0f);
    EXPECT_GT(P.W(3), 0.0f);
}

TEST(TemLoops, ZeroLoopDimensionDropsTheSecondOfCoincidingSides) {
    LOOPPIECES P;
    FIXEDLOOPPIECES(100, 0, 0, 0, P);
    // The two LOOPY sides have length 0 and no weight; the two LOOPX sides
    // coincide and only the first is kept, unsummed.
    EXPECT_EQ(used_pieces(P), 0);
    real W = 0, R = 0;
    FIXEDLOOPPIECES(100, 0, 0, 10, P);
    GFTR(100, 0, -10, W, R);
    integer nonzero = 0;
    for (integer k = 1; k <= 4; ++k)
        if (P.W(k) != 0) {
            ++nonzero;
            EXPECT_FLOAT_EQ(P.W(k), W);
        }
    EXPECT_EQ(nonzero, 1);
}

TEST(TemLoops, ReceiverOnASidesMidpointGivesNoWeight) {
    real W = 1, R = 1;
    GFTR(100, 0, 0, W, R);
    EXPECT_EQ(R, 0.0f);
    EXPECT_EQ(W, 0.0f);
    LOOPPIECES P;
    FIXEDLOOPPIECES(100, 100, 50, 0, P);
    for (integer k = 1; k <= 4; ++k) EXPECT_TRUE(std::isfinite(P.W(k)));
}

TEST(TemLoops, PieceTableStopsAtItsLimit) {
    LOOPPIECES P;
    integer count = 0;
    for (int i = 0; i < 45; ++i) GFTRS(100, 0, 50, P.W, P.R, count, MAXLOOPPIECES);
    EXPECT_EQ(count, MAXLOOPPIECES);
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
