#include "inversion/estimate_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "lib/spline.h"
#include "tests/inversion/estimate_support.h"

using namespace qv;
using namespace qv::test;

namespace {

class EstimateCurve : public ::testing::Test {
protected:
    // The estimate's working values, as one estimate makes them.
    EstimateState ESTSTATE;
};

// A curve of values Y at spacings starting at 1, NSPD to the decade.
Array1<real> curve(const std::vector<double>& y) {
    Array1<real> Y(integer(y.size()));
    for (std::size_t i = 0; i < y.size(); ++i) Y(integer(i) + 1) = real(y[i]);
    return Y;
}

// Largest relative deviation of the table M (20 to the decade) from the
// ideal Schlumberger curve of rho1 over rho2 (interface at depth 1), for the
// best placement of the table's first spacing.
template <std::size_t N>
double misfit_to_two_layer(const std::array<real, N>& M, double rho1, double rho2) {
    const TwoLayer earth{rho1, rho2, 1.0};
    double best = 1e30;
    for (int j = -1300; j <= -1000; ++j) {
        const double x0 = std::pow(10.0, j / 2000.0);
        double worst = 0;
        for (std::size_t i = 0; i < N && worst < best; ++i) {
            const double s = x0 * std::pow(10.0, 0.05 * double(i));
            worst = std::max(worst, std::fabs(earth.schlumberger_ideal(s) / M[i] - 1));
        }
        best = std::min(best, worst);
    }
    return best;
}

}  // namespace

TEST_F(EstimateCurve, MasterCurvesAreTwoLayerSchlumbergerCurves) {
    // Independent of the tables' own arithmetic: each table is the ideal
    // Schlumberger curve of its two-layer earth, sampled 20 to the decade.
    EXPECT_LT(misfit_to_two_layer(MASTERUP, 10, 200), 2e-3);
    EXPECT_LT(misfit_to_two_layer(MASTERDOWN, 100, 6), 2e-3);
}

TEST_F(EstimateCurve, SlopeTablesPeakWhereTheCurvesAreSteepest) {
    EXPECT_TRUE(bool(ESTSTATE.LFIRST));
    SETDATA(ESTSTATE);
    EXPECT_FALSE(bool(ESTSTATE.LFIRST));
    const Array1<real>& up = ESTSTATE.SLOPEUP;
    const Array1<real>& down = ESTSTATE.SLOPEDOWN;
    ASSERT_EQ(up.size(), 69);
    ASSERT_EQ(down.size(), 49);
    const integer iup = integer(std::max_element(up.begin(), up.end()) - up.begin()) + 1;
    const integer idown = integer(std::min_element(down.begin(), down.end()) - down.begin()) + 1;
    EXPECT_EQ(iup, 21);
    EXPECT_NEAR(up(21), 0.871, 5e-4);
    EXPECT_EQ(idown, 23);
    EXPECT_NEAR(down(23), -2.213, 5e-4);
}

TEST_F(EstimateCurve, TransformFiltersKeepAHomogeneousCurve) {
    EXPECT_NEAR(std::accumulate(TRFILT6.begin(), TRFILT6.end(), 0.0), 1.0, 1e-6);
    EXPECT_NEAR(std::accumulate(TRFILT10.begin(), TRFILT10.end(), 0.0), 1.0, 1e-4);
    const Array1<real> Y = curve(std::vector<double>(40, 37.0));
    Array1<real> T;
    integer NT = 0;
    TRASF6(40, Y, T, NT);
    ASSERT_EQ(NT, 30);
    for (integer i = 1; i <= NT; ++i) EXPECT_NEAR(T(i), 37.0, 37e-6);
    TRASF10(40, Y, T, NT);
    ASSERT_EQ(NT, 26);
    for (integer i = 1; i <= NT; ++i) EXPECT_NEAR(T(i), 37.0, 37e-4);
}

TEST_F(EstimateCurve, TransformMatchesTheTwoLayerKernel) {
    // The resistivity transform of a two-layer earth is known in closed form,
    // T(lambda) = rho1 (1 + k e^(-2 lambda h)) / (1 - k e^(-2 lambda h)); the
    // filters applied to its ideal Schlumberger curve must give it back at
    // their stated wavenumbers.
    struct Case {
        integer nspd;
        double c;  // wavenumber 1 / (c x)
        double rho1, rho2;
    };
    for (const Case& c : {Case{6, 1.89, 10, 100}, Case{6, 1.89, 100, 5}, Case{10, 1.585, 10, 100},
                          Case{10, 1.585, 100, 5}}) {
        const TwoLayer earth{c.rho1, c.rho2, 10.0};
        std::vector<double> x, y;
        for (integer i = 0; i <= 5 * c.nspd; ++i) {
            x.push_back(0.1 * std::pow(10.0, double(i) / c.nspd));
            y.push_back(earth.schlumberger_ideal(x.back()));
        }
        const Array1<real> Y = curve(y);
        Array1<real> T;
        integer NT = 0;
        if (c.nspd == 6)
            TRASF6(Y.size(), Y, T, NT);
        else
            TRASF10(Y.size(), Y, T, NT);
        const double k = earth.k();
        for (integer i = 1; i <= NT; ++i) {
            const double lambda = 1 / (c.c * x[std::size_t(i - 1)]);
            const double e = k * std::exp(-2 * lambda * earth.h);
            const double exact = c.rho1 * (1 + e) / (1 - e);
            // The first samples lean on the front padding of a curve that
            // has not settled yet; from the third decade on the filter is exact.
            if (x[std::size_t(i - 1)] >= 0.5) { EXPECT_NEAR(T(i) / exact, 1.0, 0.03) << c.nspd << " sample " << i; }
        }
    }
}

TEST_F(EstimateCurve, ResamplingAnchorsAtTheLargestSpacing) {
    // A power law is a straight line in log-log, which the spline holds
    // exactly: the samples lie on it.
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, {1.0f, 3.0f, 10.0f, 40.0f, real(std::pow(10.0, 2.05))}, {100},
                             {});
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = 5 * std::sqrt(S.TIME(i, 1));
    logical LERR;
    SPLIN(S, 6, LERR, ESTSTATE);
    ASSERT_FALSE(bool(LERR));
    const EstimateState& e = ESTSTATE;
    ASSERT_EQ(e.N, 13);
    EXPECT_FLOAT_EQ(e.X(13), S.TIME(5, 1));
    EXPECT_NEAR(std::log10(e.X(1)), 0.05, 1e-5);
    for (integer k = 1; k <= 13; ++k) {
        EXPECT_NEAR(std::log10(e.X(k)), 2.05 - (13 - k) / 6.0, 1e-5);
        EXPECT_NEAR(e.Y(k), 5 * std::sqrt(e.X(k)), 5 * std::sqrt(e.X(k)) * 1e-4);
    }
}

TEST_F(EstimateCurve, ResamplingAnExactNumberOfStepsKeepsTheSmallestSpacing) {
    // Two decades are twelve steps: the first sample sits on the smallest
    // spacing itself, and rounding must not push it off the spline's knots.
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, {1.0f, 2.0f, 5.0f, 20.0f, 100.0f}, {100}, {});
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = 20 / S.TIME(i, 1);
    logical LERR;
    SPLIN(S, 6, LERR, ESTSTATE);
    ASSERT_FALSE(bool(LERR));
    ASSERT_EQ(ESTSTATE.N, 13);
    EXPECT_NEAR(ESTSTATE.X(1), 1.0, 1e-5);
    EXPECT_NEAR(ESTSTATE.Y(1), 20.0, 1e-3);
}

TEST_F(EstimateCurve, SegmentsAreJoinedOnTheLastSegmentsLevel) {
    // Spacings 1 2 3 5 | 3 5 8 10: the break's factor 20 / 40 lifts the first
    // segment onto the second, whose readings of 3 and 5 replace the first's.
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, {1, 2, 3, 5, 3, 5, 8, 10}, {100}, {});
    const real v[] = {10, 12, 15, 20, 30, 40, 50, 60};
    for (integer i = 1; i <= 8; ++i) S.VOLTS(i, 1) = v[i - 1];
    EstimateState& e = ESTSTATE;
    e.N = 8;
    e.X.allocate(8);
    e.Y.allocate(8);
    for (integer i = 1; i <= 8; ++i) {
        e.X(i) = S.TIME(i, 1);
        e.Y(i) = S.VOLTS(i, 1);
    }
    SHIFT(S, ESTSTATE);
    EXPECT_EQ(S.NSHIFT, 1);
    const real x[] = {1, 2, 3, 5, 8, 10}, y[] = {20, 24, 30, 40, 50, 60};
    ASSERT_EQ(e.N, 6);
    for (integer i = 1; i <= 6; ++i) {
        EXPECT_FLOAT_EQ(e.X(i), x[i - 1]);
        EXPECT_FLOAT_EQ(e.Y(i), y[i - 1]);
    }
    EXPECT_FLOAT_EQ(S.VOLTS(1, 1), 10) << "the observed data are not touched";
}

TEST_F(EstimateCurve, SpacingsIncreaseStrictlyAfterTheShiftsForEveryArray) {
    // A reading whose spacing a later one does not exceed is dropped, however
    // far back the later one goes.
    SOUNDING S = dc_sounding(TYPENAMES::WENNER, {1, 2, 4, 8, 3, 16, 32}, {100}, {});
    EstimateState& e = ESTSTATE;
    e.N = S.NPTS;
    e.X.allocate(e.N);
    e.Y.allocate(e.N);
    for (integer i = 1; i <= e.N; ++i) {
        e.X(i) = S.TIME(i, 1);
        e.Y(i) = real(i);
    }
    SHIFT(S, ESTSTATE);
    EXPECT_EQ(S.NSHIFT, 0);
    const real x[] = {1, 2, 3, 16, 32}, y[] = {1, 2, 5, 6, 7};
    ASSERT_EQ(e.N, 5);
    for (integer i = 1; i <= 5; ++i) {
        EXPECT_FLOAT_EQ(e.X(i), x[i - 1]);
        EXPECT_FLOAT_EQ(e.Y(i), y[i - 1]);
    }
}

TEST_F(EstimateCurve, DipoleSeparationFactorsBecomeDistances) {
    SOUNDING S = dc_sounding(TYPENAMES::DIPOLEDIPOLE, {1, 2, 3}, {100}, {});
    S.DIPLEN = 10;
    S.VOLTS(1, 1) = 10;
    S.VOLTS(2, 1) = 20;
    S.VOLTS(3, 1) = 30;
    logical LERR;
    SPLIN(S, 6, LERR, ESTSTATE);
    ASSERT_FALSE(bool(LERR));
    // Spacings 20, 30, 40: the resampled curve ends at 40 and starts within
    // one step above 20.
    EXPECT_FLOAT_EQ(ESTSTATE.X(ESTSTATE.N), 40);
    EXPECT_FLOAT_EQ(ESTSTATE.Y(ESTSTATE.N), 30);
    EXPECT_GE(ESTSTATE.X(1), 20 * 0.99999f);
    EXPECT_LT(ESTSTATE.X(1), 20 * std::pow(10.0f, 1.0f / 6));
}

TEST_F(EstimateCurve, CurvesThatCannotBeResampledAreRefused) {
    struct Case {
        const char* what;
        fstr<20> type;
        real diplen;
        std::vector<real> x, y;
        const char* text;
        int32_t icon;
    };
    const Case cases[] = {
        {"dipole length 0", TYPENAMES::DIPOLEDIPOLE, 0, {1, 2, 3, 4}, {10, 20, 30, 40}, ESTMSG_DUPLICATES,
         kit::IconInformation},
        {"zero, negative and missing values", TYPENAMES::SCHLUMBERGER, 0, {1, 2, 3, 4, 5},
         {10, 0, -5, 1e20f, 20}, ESTMSG_TOOFEW, kit::IconWarning},
        {"a span below one step", TYPENAMES::SCHLUMBERGER, 0, {10, 11, 12, 13}, {10, 11, 12, 13}, ESTMSG_TOONARROW,
         kit::IconWarning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING S = dc_sounding(c.type, c.x, {100}, {});
        S.DIPLEN = c.diplen;
        for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = c.y[std::size_t(i - 1)];
        kit::test::clearPrompts();
        kit::test::answerMessageBox(1);
        logical LERR;
        SPLIN(S, 6, LERR, ESTSTATE);
        EXPECT_TRUE(bool(LERR));
        expect_one_box(c.text, c.icon);
    }
}

TEST_F(EstimateCurve, FlatEndsAreContinuedFlat) {
    // Last two values equal: eight values equal to the last; first two equal:
    // nothing below.
    Array1<real> Y = curve({50, 50, 60, 80, 80});
    integer NLOW = -1;
    EXTEND(Y, 5, std::pow(10.0f, 1.0f / 6), 8, NLOW, ESTSTATE);
    EXPECT_EQ(NLOW, 0);
    ASSERT_GE(Y.size(), 13);
    for (integer i = 6; i <= 13; ++i) EXPECT_EQ(Y(i), 80.0f);
    EXPECT_EQ(Y(1), 50.0f);
}

TEST_F(EstimateCurve, EndsSteeperThanTheMasterCurvesFollowTheirSteepestPoint) {
    // A rise of 0.9 is steeper than any point of the rising curve (0.871 at
    // 21), so the extension starts there: six steps of 1/6 decade later it
    // stands one decade (20 master steps) along, at M(41) / M(21). A fall of
    // -3 starts at the falling curve's steepest point 23 and reaches M(43).
    const real STEP = std::pow(10.0f, 1.0f / 6);
    struct Case {
        double slope;
        double ratio;
    };
    for (const Case& c : {Case{0.9, double(MASTERUP[40]) / MASTERUP[20]},
                          Case{-3.0, double(MASTERDOWN[42]) / MASTERDOWN[22]}}) {
        Array1<real> Y = curve({20, 20, 20 * std::pow(10.0, c.slope / 6)});
        integer NLOW = 0;
        EXTEND(Y, 3, STEP, 8, NLOW, ESTSTATE);
        ASSERT_EQ(NLOW, 0);
        EXPECT_NEAR(Y(3 + 6) / Y(3), c.ratio, c.ratio * 1e-4) << c.slope;
    }
}

TEST_F(EstimateCurve, GentleEndSlopesAddNothingBelow) {
    // A rise of 0.004 per decade at the low end is below the 0.01 threshold.
    Array1<real> Y = curve({100, 100 * std::pow(10.0, 0.004 / 6), 120, 150});
    integer NLOW = -1;
    EXTEND(Y, 4, std::pow(10.0f, 1.0f / 6), 8, NLOW, ESTSTATE);
    EXPECT_EQ(NLOW, 0);
}

TEST_F(EstimateCurve, ExtensionsContinueATwoLayerCurveOfTheMastersContrast) {
    // A curve of the master curve's own two-layer family is continued along
    // itself: the extension follows the exact curve beyond the data. The end
    // slope is a secant over the last step, so the match may sit up to half a
    // step early on a steep flank, which shifts the level by up to a quarter
    // on the falling curve. The curve is matched on
    // the flank towards each asymptote, so the high end is cut after the
    // curve's steepest point (2.7 and 3.1 depths out) and the low end before it.
    struct Case {
        const char* what;
        double rho1, rho2;
        double from, to;  // the part of the curve given, in units of the depth
    };
    const Case cases[] = {
        {"rising, long", 10, 200, 0.3, 5},
        {"rising, short", 10, 200, 1.0, 10},
        {"falling, long", 100, 6, 0.3, 6},
        {"falling, short", 100, 6, 1.5, 10},
    };
    const double DL = 1.0 / 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TwoLayer earth{c.rho1, c.rho2, 1.0};
        std::vector<double> x, y;
        for (double lx = std::log10(c.from); lx <= std::log10(c.to) + 1e-9; lx += DL) {
            x.push_back(std::pow(10.0, lx));
            y.push_back(earth.schlumberger_ideal(x.back()));
        }
        const integer n = integer(y.size());
        Array1<real> Y = curve(y);
        integer NLOW = 0;
        EXTEND(Y, n, real(std::pow(10.0, DL)), 8, NLOW, ESTSTATE);
        EXPECT_LE(NLOW, 6);
        for (integer m = 1; m <= 8; ++m) {
            const double s = x.back() * std::pow(10.0, m * DL);
            const double exact = earth.schlumberger_ideal(s);
            EXPECT_NEAR(Y(NLOW + n + m) / exact, 1.0, 0.25) << "above, point " << m;
            if (m > 1) { EXPECT_EQ(Y(NLOW + n + m) > Y(NLOW + n + m - 1), c.rho2 > c.rho1) << "towards the asymptote"; }
        }
        for (integer p = 1; p <= NLOW; ++p) {
            const double s = x.front() * std::pow(10.0, -p * DL);
            EXPECT_NEAR(Y(NLOW - p + 1) / earth.schlumberger_ideal(s), 1.0, 0.25) << "below, point " << p;
        }
        for (integer i = 1; i <= n; ++i) EXPECT_FLOAT_EQ(Y(NLOW + i), real(y[std::size_t(i - 1)]));
    }
}

TEST_F(EstimateCurve, TheMasterCurveRunningOutRepeatsTheLastValue) {
    // A fall of 0.002 per decade matches the very end of the falling curve:
    // the first steps still follow it, then the values stay put.
    Array1<real> Y = curve({30, 20, 10, 10 * std::pow(10.0, -0.002 / 6)});
    integer NLOW = 0;
    EXTEND(Y, 4, std::pow(10.0f, 1.0f / 6), 8, NLOW, ESTSTATE);
    for (integer m = 2; m <= 8; ++m) EXPECT_LE(Y(NLOW + 4 + m), Y(NLOW + 4 + m - 1));
    EXPECT_EQ(Y(NLOW + 12), Y(NLOW + 11));
    EXPECT_GT(Y(NLOW + 12), 0.99f * Y(NLOW + 4));
}

TEST_F(EstimateCurve, ExtendingContinuesTheSpacingsAtTheSamplingStep) {
    // A rising start and a falling end: both ends are extended, and the
    // spacings run on at six to the decade on both sides.
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, log_spacings(1, 100, 6), {100}, {});
    const TwoLayer earth{10, 100, 1};
    for (integer i = 1; i <= S.NPTS; ++i) {
        const double s = S.TIME(i, 1);
        S.VOLTS(i, 1) = real(earth.schlumberger_ideal(s) * (s < 30 ? 1.0 : std::pow(30 / s, 0.5)));
    }
    logical LERR;
    SPLIN(S, 6, LERR, ESTSTATE);
    ASSERT_FALSE(bool(LERR));
    const integer m = ESTSTATE.N;
    const real first = ESTSTATE.X(1), last = ESTSTATE.X(m);
    integer NLOW = 0;
    EXT(6, NLOW, ESTSTATE);
    EXPECT_EQ(ESTSTATE.NEXT, 8);
    EXPECT_GT(NLOW, 0);
    ASSERT_EQ(ESTSTATE.N, m + 8 + NLOW);
    EXPECT_FLOAT_EQ(ESTSTATE.X(NLOW + 1), first);
    EXPECT_FLOAT_EQ(ESTSTATE.X(NLOW + m), last);
    for (integer i = 2; i <= ESTSTATE.N; ++i)
        EXPECT_NEAR(std::log10(ESTSTATE.X(i) / ESTSTATE.X(i - 1)), 1.0 / 6, 1e-5);
}

TEST_F(EstimateCurve, TheHighEndCountFollowsTheSampling) {
    EstimateState& e = ESTSTATE;
    e.N = 3;
    e.X = curve({1, 2, 3});
    e.Y = curve({5, 5, 5});
    integer NLOW = 0;
    EXT(10, NLOW, ESTSTATE);
    EXPECT_EQ(e.NEXT, 12);
    EXPECT_EQ(e.N, 15);
    EXT(7, NLOW, ESTSTATE);
    EXPECT_EQ(e.NEXT, 12) << "other samplings keep the count";
    EXT(-6, NLOW, ESTSTATE);
    EXPECT_EQ(e.NEXT, 8);
}
