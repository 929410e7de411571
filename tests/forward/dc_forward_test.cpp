// CALC_DC on whole soundings: every array against a half-space and the exact
// two-layer responses, the misfit, the masks, and the runs that cannot compute.
#include "forward/dc_forward.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "forward/filters.h"
#include "tests/forward/dc_hankel_reference.h"
#include "tests/forward/dc_sounding.h"

namespace qv {
namespace {

using test::dc_sounding;
using test::log_spacings;
using test::TwoLayer;

class CalcDc : public testing::Test {};

const fstr<20> ALL_ARRAYS[] = {TYPENAMES::SCHLUMBERGER, TYPENAMES::WENNER,       TYPENAMES::POLEPOLE,
                               TYPENAMES::DIPOLEDIPOLE, TYPENAMES::POLEDIPOLE,   TYPENAMES::POLARDIPOLE,
                               TYPENAMES::PERPENDICULAR};

bool hankel_array(const fstr<20>& t) {
    return t == TYPENAMES::SCHLUMBERGER || t == TYPENAMES::WENNER || t == TYPENAMES::POLEPOLE;
}
bool dipole_array(const fstr<20>& t) { return t == TYPENAMES::DIPOLEDIPOLE || t == TYPENAMES::POLEDIPOLE; }

// Spacings for the array: separations 1..8 for the dipole arrays.
std::vector<real> spacings_for(const fstr<20>& t) {
    if (dipole_array(t)) return {1, 2, 3, 4, 5, 6, 7, 8};
    return log_spacings(1, 1000, 6);
}

TEST_F(CalcDc, HalfSpaceGivesItsResistivityForEveryArray) {
    for (const fstr<20>& t : ALL_ARRAYS) {
        SCOPED_TRACE(t.trimmed());
        for (bool one_layer : {true, false}) {
            SOUNDING S = one_layer ? dc_sounding(t, spacings_for(t), {250}, {})
                                   : dc_sounding(t, spacings_for(t), {250, 250, 250}, {3, 30});
            CALC_DC(S);
            ASSERT_TRUE(S.LSYNTH);
            // The long filters stop at a relative 1e-4; the short ones sum to 1.
            const double tol = hankel_array(t) ? 3e-4 : 2e-5;
            for (integer i = 1; i <= S.NPTS; ++i) EXPECT_NEAR(S.SVOLT(i, 1), 250, 250 * tol) << "point " << i;
        }
    }
}

// Every array on a two-layer earth against its image series; the dipole
// arrays are the pole-pole response combined over the dipole positions.
TEST_F(CalcDc, TwoLayerEarthForEveryArray) {
    const TwoLayer models[] = {{100, 10, 5}, {20, 500, 3}};
    struct Case {
        fstr<20> type;
        std::function<double(const TwoLayer&, double s)> exact;
        double tol;
    } cases[] = {
        {TYPENAMES::SCHLUMBERGER, [](const TwoLayer& m, double s) { return m.schlumberger(s, 0.05 * s); }, 6e-4},
        {TYPENAMES::WENNER, [](const TwoLayer& m, double a) { return m.wenner(a); }, 6e-4},
        {TYPENAMES::POLEPOLE, [](const TwoLayer& m, double r) { return m.pole_pole(r); }, 6e-4},
        {TYPENAMES::DIPOLEDIPOLE, [](const TwoLayer& m, double n) { return m.dipole_dipole(n, 4.0); }, 1e-3},
        {TYPENAMES::POLEDIPOLE, [](const TwoLayer& m, double n) { return m.pole_dipole(n, 4.0); }, 1e-3},
    };
    for (const TwoLayer& m : models) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.type.trimmed() << ", " << m.rho1 << " over " << m.rho2);
            std::vector<real> sp = dipole_array(c.type) ? spacings_for(c.type) : log_spacings(0.5, 500, 6);
            SOUNDING S = dc_sounding(c.type, sp, {real(m.rho1), real(m.rho2)}, {real(m.h)});
            S.DIPLEN = 4;
            CALC_DC(S);
            for (integer i = 1; i <= S.NPTS; ++i) {
                double e = c.exact(m, S.TIME(i, 1));
                EXPECT_NEAR(S.SVOLT(i, 1), e, c.tol * e) << "spacing " << S.TIME(i, 1);
            }
        }
    }
}

// A conductive cover over a resistive basement, the kernel growing towards
// small wavenumbers by up to four decades: Schlumberger readings (MN = 0.1
// AB/2) against the long-double quadrature of the Hankel integral, which
// shares nothing with the program's filters. A basement 500 m down must not
// move a reading at AB/2 = 18 m.
TEST_F(CalcDc, AResistiveBasementUnderAConductiveCoverIsReadAsTheIntegralGives) {
    struct Earth {
        std::vector<real> rho, thick;
    };
    const Earth earths[] = {{{100, 10, 10000}, {5, 500}}, {{100, 10, 100000}, {5, 200}}, {{30, 3, 3000}, {10, 100}},
                            {{10, 1000}, {20}}};
    for (const Earth& e : earths) {
        SCOPED_TRACE(testing::Message() << e.rho[0] << "/" << e.rho[1] << " h" << e.thick[0]);
        SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, log_spacings(1, 1000, 3), e.rho, e.thick);
        CALC_DC(S);
        const dcref::Earth ref{{e.rho.begin(), e.rho.end()}, {e.thick.begin(), e.thick.end()}};
        for (integer i = 1; i <= S.NPTS; ++i) {
            const long double L = S.TIME(i, 1), b = 0.05L * L;
            const double exact = double((L * L - b * b) / (2 * b) *
                                        (dcref::pole_pole(ref, L - b) / (L - b) - dcref::pole_pole(ref, L + b) / (L + b)));
            EXPECT_NEAR(S.SVOLT(i, 1), exact, 1e-3 * exact) << "AB/2 " << L;
        }
    }
}

// MN taken from the second column when every value there is positive, else
// 0.05 AB/2 at every point. A short MN gives the field of the pole:
// rho_a / rho_1 = 1 + 2 s^3 sum k^n / (s^2 + 4 n^2 h^2)^(3/2).
TEST_F(CalcDc, SchlumbergerPotentialSpacing) {
    const TwoLayer m{100, 10, 5};
    std::vector<real> sp = log_spacings(1, 300, 5);
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, sp, {100, 10}, {5});
    for (integer i = 1; i <= S.NPTS; ++i) S.TIME(i, 2) = 0.4f * S.TIME(i, 1);  // b = 0.2 s
    CALC_DC(S);
    for (integer i = 1; i <= S.NPTS; ++i) {
        double s = S.TIME(i, 1);
        EXPECT_NEAR(S.SVOLT(i, 1), m.schlumberger(s, 0.2 * s), 6e-4 * m.schlumberger(s, 0.2 * s)) << s;
    }
    S.TIME(3, 2) = 0;  // one missing MN: all points fall back to 0.05 AB/2
    CALC_DC(S);
    for (integer i = 1; i <= S.NPTS; ++i) {
        double s = S.TIME(i, 1);
        EXPECT_NEAR(S.SVOLT(i, 1), m.schlumberger(s, 0.05 * s), 6e-4 * m.schlumberger(s, 0.05 * s)) << s;
    }
    for (integer i = 1; i <= S.NPTS; ++i) S.TIME(i, 2) = 0.02f * S.TIME(i, 1);  // b = 0.01 s
    CALC_DC(S);
    for (integer i = 1; i <= S.NPTS; ++i) {
        double s = S.TIME(i, 1);
        EXPECT_NEAR(S.SVOLT(i, 1), m.schlumberger_ideal(s), 1e-3 * m.schlumberger_ideal(s)) << s;
    }
}

// Depths of the layer bottoms give the same response as the thicknesses.
TEST_F(CalcDc, DepthModeEqualsThicknessMode) {
    std::vector<real> sp = log_spacings(1, 1000, 4);
    SOUNDING A = dc_sounding(TYPENAMES::WENNER, sp, {50, 500, 20, 200}, {2, 8, 30});
    SOUNDING B = dc_sounding(TYPENAMES::WENNER, sp, {50, 500, 20, 200}, {2, 10, 40});
    B.M.LDEPTH = true;
    CALC_DC(A);
    CALC_DC(B);
    for (integer i = 1; i <= A.NPTS; ++i) EXPECT_NEAR(A.SVOLT(i, 1), B.SVOLT(i, 1), 1e-5 * A.SVOLT(i, 1));
}

// Depths out of order: synthetics 1e20, fit errors 1e10, and the synthetics are
// no longer valid.
TEST_F(CalcDc, DepthsOutOfOrder) {
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, log_spacings(1, 100, 3), {10, 100, 10}, {5, 5});
    S.M.LDEPTH = true;
    S.LSYNTH = true;
    S.RMSLOG = 0.05f;
    S.RMSPCT = 12;
    CALC_DC(S);
    EXPECT_FALSE(S.LSYNTH);
    EXPECT_TRUE(S.LSAVED);
    EXPECT_EQ(S.RMSLOG, 1e10f);
    EXPECT_EQ(S.RMSPCT, 1e10f);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_EQ(S.SVOLT(i, 1), 1e20f);
    // A two-layer model in depth mode has one depth: never out of order.
    SOUNDING T = dc_sounding(TYPENAMES::SCHLUMBERGER, log_spacings(1, 100, 3), {10, 100}, {5});
    T.M.LDEPTH = true;
    CALC_DC(T);
    EXPECT_TRUE(T.LSYNTH);
}

TEST_F(CalcDc, NonPositiveResistivityIsEvaluatedAsTen) {
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, log_spacings(1, 100, 3), {-5, 100}, {3});
    SOUNDING T = dc_sounding(TYPENAMES::SCHLUMBERGER, log_spacings(1, 100, 3), {10, 100}, {3});
    CALC_DC(S);
    CALC_DC(T);
    EXPECT_EQ(S.M.PAR(1), 10.0f);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_EQ(S.SVOLT(i, 1), T.SVOLT(i, 1));
}

// ---------------------------------------------------------------- misfit

TEST_F(CalcDc, MisfitOfTheLogRatios) {
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, log_spacings(1, 1000, 4), {30, 300, 3}, {4, 40});
    S.RMSPCT = 77;
    CALC_DC(S);
    // Observed equal to calculated: no misfit.
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = S.SVOLT(i, 1);
    CALC_DC(S);
    EXPECT_EQ(S.RMSLOG, 0.0f);
    EXPECT_EQ(S.RMSPCT, 0.0f);
    // Every ratio 10^0.1 one way or the other: RMSLOG 0.1, RMSPCT 100 (10^0.1 - 1).
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = S.SVOLT(i, 1) * std::pow(10.0f, i % 2 ? 0.1f : -0.1f);
    CALC_DC(S);
    EXPECT_NEAR(S.RMSLOG, 0.1, 1e-5);
    EXPECT_NEAR(S.RMSPCT, 100 * (std::pow(10.0, 0.1) - 1), 1e-3);
    EXPECT_TRUE(S.LSYNTH);
    EXPECT_FALSE(S.LSAVED);
}

TEST_F(CalcDc, MaskedAndMissingPointsAreLeftOut) {
    SOUNDING S = dc_sounding(TYPENAMES::WENNER, log_spacings(1, 1000, 4), {30, 300}, {4});
    CALC_DC(S);
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = S.SVOLT(i, 1);
    // Point 2 off by a decade, point 5 by two: masked or missing, they do not count.
    S.VOLTS(2, 1) *= 10;
    S.VOLTS(5, 1) *= 100;
    S.LMASK(2, 1) = true;
    S.LMASK(5, 1) = true;
    CALC_DC(S);
    EXPECT_EQ(S.RMSLOG, 0.0f);
    // Masks not in force: both count, over all points.
    S.LMASKON = false;
    CALC_DC(S);
    EXPECT_NEAR(S.RMSLOG, std::sqrt(5.0 / S.NPTS), 1e-5);
    // An observed 1e10 marks a missing value: no misfit, but a synthetic.
    S.LMASKON = true;
    S.LMASK(5, 1) = false;
    S.VOLTS(5, 1) = 1e10f;
    S.SVOLT(5, 1) = 0;
    CALC_DC(S);
    EXPECT_EQ(S.RMSLOG, 0.0f);
    EXPECT_GT(S.SVOLT(5, 1), 0.0f);
    // An observed 0 has no logarithm: it is left out, as the inversion leaves
    // it out of its residuals, instead of making the fit error infinite.
    S.VOLTS(5, 1) = 0;
    CALC_DC(S);
    EXPECT_EQ(S.RMSLOG, 0.0f);
    EXPECT_EQ(S.RMSPCT, 0.0f);
    EXPECT_EQ(S.VOLTS(5, 1), 0.0f);
    // Everything masked: no point is used.
    for (integer i = 1; i <= S.NPTS; ++i) S.LMASK(i, 1) = true;
    S.RMSLOG = S.RMSPCT = 5;
    CALC_DC(S);
    EXPECT_EQ(S.RMSLOG, 0.0f);
    EXPECT_EQ(S.RMSPCT, 0.0f);
}

// A type name that is not a DC array: synthetics 0, each point contributes
// log10(1e-30) squared; the percentage error is no leftover of an earlier run.
TEST_F(CalcDc, NonDcTypeGivesZeroSynthetics) {
    SOUNDING S = dc_sounding(TYPENAMES::MAGNETOTELLURIC, {1, 2, 3}, {100}, {});
    S.SVOLT.fill(7.0f);
    S.RMSPCT = 3;
    CALC_DC(S);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_EQ(S.SVOLT(i, 1), 0.0f);
    EXPECT_NEAR(S.RMSLOG, 30, 1e-3);
    EXPECT_EQ(S.RMSPCT, 1e10f);
}

// Geometry the arrays cannot be evaluated for: the synthetics computed stay,
// fit errors 1e20, and the synthetics are not valid.
TEST_F(CalcDc, GeometryThatCannotBeEvaluated) {
    struct Case {
        fstr<20> type;
        integer point;
        real spacing, mn, diplen;
    } cases[] = {
        {TYPENAMES::DIPOLEDIPOLE, 3, 0, 0, 10},  // separation 0
        {TYPENAMES::POLEDIPOLE, 3, 0, 0, 10},
        {TYPENAMES::DIPOLEDIPOLE, 3, 2, 0, 0},  // no dipole length
        {TYPENAMES::SCHLUMBERGER, 3, 0, 0, 0},
        {TYPENAMES::SCHLUMBERGER, 3, -4, 0, 0},
        {TYPENAMES::SCHLUMBERGER, 3, 4, 9, 0},  // MN beyond AB
        {TYPENAMES::WENNER, 3, std::numeric_limits<real>::quiet_NaN(), 0, 0},
        {TYPENAMES::POLARDIPOLE, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type.trimmed() << " spacing " << c.spacing << " mn " << c.mn);
        SOUNDING S = dc_sounding(c.type, {1, 2, 3, 4, 5}, {30, 300}, {4});
        for (integer i = 1; i <= S.NPTS; ++i) S.TIME(i, 2) = c.mn > 0 ? 0.1f : 0;
        S.TIME(c.point, 1) = c.spacing;
        S.TIME(c.point, 2) = c.mn;
        S.DIPLEN = c.diplen;
        S.LSYNTH = true;
        CALC_DC(S);
        EXPECT_FALSE(S.LSYNTH);
        EXPECT_EQ(S.RMSLOG, 1e20f);
        EXPECT_EQ(S.RMSPCT, 1e20f);
        EXPECT_TRUE(std::isnan(S.SVOLT(c.point, 1)));
        if (c.diplen > 0 || !dipole_array(c.type)) {
            EXPECT_GT(S.SVOLT(1, 1), 0.0f);  // computed before the failing point, and kept
        }
    }
}

// A record whose arrays are smaller than its counts is not computed.
TEST_F(CalcDc, ArraysShorterThanTheCounts) {
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, {1, 2, 3}, {30, 300}, {4});
    S.SVOLT.deallocate();
    S.LSYNTH = true;
    CALC_DC(S);
    EXPECT_FALSE(S.LSYNTH);
    EXPECT_EQ(S.RMSLOG, 1e10f);
    SOUNDING T = dc_sounding(TYPENAMES::SCHLUMBERGER, {1, 2, 3}, {30, 300}, {4});
    T.NPTS = 4;
    CALC_DC(T);
    EXPECT_FALSE(T.LSYNTH);
}

TEST_F(CalcDc, EmptySoundingOrModelChangesNothing) {
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, {1, 2, 3}, {30, 300}, {4});
    S.M.NLAYER = 0;
    S.RMSLOG = 4;
    S.LSAVED = true;
    CALC_DC(S);
    EXPECT_EQ(S.RMSLOG, 4.0f);
    EXPECT_TRUE(S.LSAVED);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_EQ(S.SVOLT(i, 1), 0.0f);
}

// The observed data and the geometry are read, never written.
TEST_F(CalcDc, DataAreNotWritten) {
    SOUNDING S = dc_sounding(TYPENAMES::POLEDIPOLE, {1, 2, 3, 4}, {30, 300}, {4});
    S.VOLTS(2, 1) = 55;
    Array2<real> time = *S.TIME, volts = *S.VOLTS;
    CALC_DC(S);
    EXPECT_EQ(*S.TIME, time);
    EXPECT_EQ(*S.VOLTS, volts);
}

// Segmented Schlumberger data: the synthetics acquire the jumps of the data,
// unless the sounding says not to shift.
TEST_F(CalcDc, SyntheticsFollowTheSegments) {
    std::vector<real> sp = {1, 2, 3, 5, 3, 5, 8, 10};
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, sp, {30, 300}, {4});
    S.NSHIFT = 1;
    S.SHIFTNPT.allocate(1, 4);
    S.SHIFTFAC.allocate(1, 0.5f);
    S.ISHIFTMATCH = 3;
    CALC_DC(S);
    Array2<real> plain = S.SVOLT;
    S.ISHIFTMATCH = 1;
    CALC_DC(S);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_FLOAT_EQ(S.SVOLT(i, 1), plain(i, 1) * (i <= 4 ? 0.5f : 1.0f)) << i;
    S.ISHIFTMATCH = 2;
    CALC_DC(S);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_FLOAT_EQ(S.SVOLT(i, 1), plain(i, 1) * (i <= 4 ? 1.0f : 2.0f)) << i;
    S.ISHIFTMATCH = 1;
    S.ISHIFTMODE = 1;  // the data are shifted instead, by the shell
    CALC_DC(S);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_EQ(S.SVOLT(i, 1), plain(i, 1)) << i;
}

}  // namespace
}  // namespace qv
