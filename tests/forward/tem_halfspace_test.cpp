#include "forward/tem_halfspace.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/forward/tem_fixture.h"

using namespace qv;

namespace {

// The central-loop bracket of Ward and Hohmann in double precision.
double bracket(double x) { return 3 * std::erf(x) - 2 / std::sqrt(M_PI) * x * (3 + 2 * x * x) * std::exp(-x * x); }

}  // namespace

TEST(TemHalfspace, ErrorFunctionWithinTheApproximationsBound) {
    for (double x = 0; x <= 12; x += 0.01) EXPECT_NEAR(ERF(real(x)), std::erf(x), 3.5e-7) << x;
    EXPECT_EQ(ERF(9.5f), 1.0f);
}

TEST(TemHalfspace, CentralLoopResponseAgainstTheClosedForm) {
    // Across early and late times; below x = 0.4 the series carries the
    // digits that the closed form loses.
    for (double x = 0.02; x <= 12; x *= 1.05) {
        const double ref = bracket(x);
        EXPECT_NEAR(HZ0(real(x)), ref, 1e-6 + 2e-6 * ref) << x;
        if (x < 0.4) {
            EXPECT_NEAR(HZ0(real(x)) / ref, 1.0, 1e-5) << x;
        }
    }
}

TEST(TemHalfspace, SeriesAndClosedFormMeetAtPointFour) {
    EXPECT_NEAR(HZ0(0.4f), 0.0082502, 5e-7);
    const real above = HZ0(std::nextafter(0.4f, 1.0f));
    EXPECT_NEAR(above / HZ0(0.4f), 1.0, 6e-5);
}

TEST(TemHalfspace, CentralLoopLimits) {
    // Early times: 3 (the response -3 I / (sigma a^3)); late times: the x^5
    // law, 8 / (5 sqrt(pi)) x^5.
    EXPECT_EQ(HZ0(9.5f), 3.0f);
    EXPECT_NEAR(HZ0(8.9f), 3.0f, 1e-6);
    // The next term of the series is -(5/7) x^2 relative.
    for (real x : {0.01f, 0.03f, 0.1f, 0.2f}) {
        const double law = 8 / (5 * std::sqrt(M_PI));
        EXPECT_NEAR(HZ0(x) / std::pow(x, 5.0f) / law, 1.0, 0.75 * x * x + 1e-6) << x;
    }
}

TEST(TemHalfspace, CoincidentKernelAgainstTheClosedForm) {
    for (double x = 0.01; x < 12; x *= 1.2) {
        const double ref = x * std::exp(-x * x) - std::sqrt(M_PI) * x * x * std::erfc(x);
        EXPECT_NEAR(TEMHS_KERNEL(real(x)), x < 9 ? ref : 0.0, 3e-7 * (1 + x * x)) << x;
    }
}

TEST(TemHalfspace, CoincidentTermAtLateTimes) {
    // z = 1 / 4w small: the series' leading term 0.2 z^1.5.
    for (real w : {50.0f, 500.0f, 5000.0f}) {
        const double z = 1 / (4.0 * w);
        EXPECT_NEAR(TEMHS(w) / (0.2 * std::pow(z, 1.5)), 1.0, 3 * z);
    }
}

TEST(TemHalfspace, CoincidentTermSeriesAndFilterFormsMeet) {
    // At w = 1/16 the series hands over to the 441-point filter form.
    const real w = 0.0625f;
    const real series = TEMHS(w);
    const real filter = TEMHS(std::nextafter(w, 0.0f));
    EXPECT_NEAR(filter / series, 1.0, 2e-4);
    // Below 7e-5 the argument is held there.
    EXPECT_EQ(TEMHS(1e-6f), TEMHS(7e-5f));
}

TEST(TemHalfspace, CoincidentTermAgainstADipoleSheetReference) {
    // Voltage per ampere of a circular loop of radius a laid on a half-space,
    // from the term: 2.5132 sqrt(pi) a TEMHS(w) / t uV/A with w = t / (2 tau),
    // tau = mu0 sigma a^2 / 2; both forms across early and late times.
    const double rho = 100, a = 50;
    const double tau = a * a * 6.283185e-7 / rho;
    for (double w = 1e-3; w < 30; w *= 1.7) {
        const double t = 2 * w * tau;
        const double ref = temtest::coincident_volts_per_amp(1 / rho, a, t) * 1e6;
        const double v = 2.5132 * 1.7724539 * a * TEMHS(real(w)) / t;
        EXPECT_NEAR(v / ref, 1.0, 1e-3) << "w " << w;
    }
}
