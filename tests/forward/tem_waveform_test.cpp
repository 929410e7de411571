#include "forward/tem_waveform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "lib/spline.h"
#include "tests/forward/tem_fixture.h"

using namespace qv;

namespace {

double transient(double t) { return std::pow(t, -2.5); }
// Exact mean of t^-2.5 over [t, t + w].
double transient_mean(double t, double w) { return (std::pow(t, -1.5) - std::pow(t + w, -1.5)) / (1.5 * w); }

}  // namespace

TEST(TemWaveform, FrequencyIndexFollowsTheDecadeSteps) {
    struct Case {
        real f;
        integer n;
    };
    const Case cases[] = {{5000, 1}, {337, 1},   {107, 1},  {106, 2},  {34, 2},    {33.6f, 3}, {10.7f, 3},
                          {10.6f, 4}, {3.4f, 4}, {3.36f, 5}, {0.5f, 5}, {1e-30f, 5}, {INFINITY, 1}};
    for (const Case& c : cases) EXPECT_EQ(TEMBIPINDEX(c.f), c.n) << "f = " << c.f;
}

TEST(TemWaveform, LogWindowMeanOfAKnownTransient) {
    const SplineState sp = temtest::spline_of(transient, 0.005, 200, 99, true);
    for (double t : {0.02, 0.3, 2.0, 15.0, 90.0}) {
        // A ramp of a few percent, the 23 % receiver gate, a wide window.
        for (double frac : {0.03, 0.23, 1.0}) {
            const double w = frac * t;
            const double exact = transient_mean(t, w);
            EXPECT_NEAR(TWINLOGINT(real(t), real(w), sp) / exact, 1.0, 2e-3) << "t " << t << " w " << w;
        }
        // The receiver gate centred on the gate time.
        const double exact = transient_mean(0.885 * t, 0.23 * t);
        EXPECT_NEAR(TWINLOGINT(real(0.885 * t), real(0.23 * t), sp) / exact, 1.0, 2e-3);
    }
}

TEST(TemWaveform, NarrowWindowIsTheValueItself) {
    const SplineState sp = temtest::spline_of(transient, 0.005, 200, 99, true);
    for (real t : {0.05f, 1.0f, 30.0f}) {
        EXPECT_EQ(TWINLOGINT(t, 0.0005f * t, sp), SPLINU(t, sp));
        EXPECT_EQ(TWINLOGINT(t, 0.0f, sp), SPLINU(t, sp));
        EXPECT_EQ(TWINLININT(t, 0.0f, sp), SPLINU(t, sp));
        EXPECT_EQ(TWINLININT(t, -1.0f, sp), SPLINU(t, sp));
    }
}

TEST(TemWaveform, LinearWindowMeanOfAKnownTransient) {
    const SplineState sp = temtest::spline_of(transient, 0.005, 200, 99, true);
    for (double t : {0.3, 2.0, 15.0}) {
        const double w = 0.05 * t;
        EXPECT_NEAR(TWINLININT(real(t), real(w), sp) / transient_mean(t, w), 1.0, 2e-3);
    }
}

TEST(TemWaveform, WindowOutsideTheSplineOrBeforeTheTurnOffGivesNoNumberTrouble) {
    const SplineState sp = temtest::spline_of(transient, 0.005, 200, 99, true);
    for (real t : {0.0f, -3.0f, NAN, 1e9f}) {
        const real v = TWINLOGINT(t, 0.23f * t, sp);
        EXPECT_FALSE(std::isnan(v)) << t;
        EXPECT_EQ(v, 0.0f) << t;
    }
}

TEST(TemWaveform, BipolarSumAddsTheEarlierEdgesOfTheSquareWave) {
    // A slow exponential decay, so that every edge within 70 ms matters.
    auto g = [](double t) { return std::exp(-t / 40); };
    const SplineState sp = temtest::spline_of(g, 0.001, 300, 400, true);
    const double t = 1.5;
    const double h = 10;  // 25 Hz: a quarter period of 10 ms
    const double o = 0.028;
    struct Case {
        real tmax;
        double expected;
    };
    const Case cases[] = {
        // All seven edges: turn-on and turn-off of the three earlier half-cycles.
        {300, -g(t + h - o) + g(t + 3 * h - o) - g(t + 5 * h - o) + g(t + 7 * h - o) - g(t + 2 * h) + g(t + 4 * h) -
                  g(t + 6 * h)},
        // Terms later than tmax are left out one by one.
        {55, -g(t + h - o) + g(t + 3 * h - o) - g(t + 5 * h - o) - g(t + 2 * h) + g(t + 4 * h)},
        {11.5f, -g(t + h - o)},
        // A tmax below the first edge adds nothing.
        {11.0f, 0.0},
    };
    for (const Case& c : cases) {
        real v = 0.25f;
        TBIPOLARSUM(real(t), v, c.tmax, 25.0f, 99.0f, sp);
        EXPECT_NEAR(v, 0.25 + c.expected, 2e-5) << "tmax " << c.tmax;
    }
}

TEST(TemWaveform, BipolarSumUsesTheSameCountsAtEveryFrequency) {
    auto g = [](double t) { return 1.0 / (1.0 + t); };
    const SplineState sp = temtest::spline_of(g, 0.001, 5000, 600, true);
    for (real f : {1000.0f, 60.0f, 20.0f, 5.0f, 1.0f}) {
        const double h = 250.0 / f, t = 0.7, o = 0.028;
        const double expected = -g(t + h - o) + g(t + 3 * h - o) - g(t + 5 * h - o) + g(t + 7 * h - o) -
                                g(t + 2 * h) + g(t + 4 * h) - g(t + 6 * h);
        real v = 0;
        TBIPOLARSUM(real(t), v, 5000, f, 0, sp);
        EXPECT_NEAR(v, expected, 2e-5) << "f " << f;
    }
}

TEST(TemWaveform, BipolarSumWithoutAFrequencyLeavesTheValue) {
    const SplineState sp = temtest::spline_of(transient, 0.005, 200, 99, true);
    for (real f : {0.0f, -25.0f, NAN}) {
        real v = 3.5f;
        TBIPOLARSUM(1.0f, v, 200, f, 10, sp);
        EXPECT_EQ(v, 3.5f) << f;
    }
}

TEST(TemWaveform, GateMeanOfRampMeans) {
    // On a straight line every mean is exact: the ramp mean over [x - r, x] is
    // x - r/2, so the gate mean is the gate centre minus r/2.
    const SplineState sp = temtest::spline_of([](double t) { return t; }, 0.01, 100, 50, true);
    for (integer flags : {0, 1}) {
        EXPECT_NEAR(TWINAVG(10, 2, 4, 1, flags, sp), 9.0, 1e-4) << flags;
        // Gate [9, 12] after the cut at 9, ramp means cut at 9 as well:
        // the mean of (x + max(x - 2, 9)) / 2 over [9, 12] is 29.5 / 3.
        EXPECT_NEAR(TWINAVG(10, 2, 4, 9, flags, sp), 29.5 / 3, 2e-3) << flags;
    }
    // No width left: the ramp mean at the lower limit.
    EXPECT_NEAR(TWINAVG(10, 2, 4, 20, 0, sp), SPLINU(20, sp), 1e-6);
}
