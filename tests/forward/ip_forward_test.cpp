// CALC_IP: the apparent IP by perturbation of the resistivities, its misfit
// over both components, and its failure when the DC run fails.
#include "forward/ip_forward.h"

#include <gtest/gtest.h>

#include <cmath>

#include "forward/dc_forward.h"
#include "tests/forward/dc_sounding.h"

namespace qv {
namespace {

using test::dc_sounding;
using test::log_spacings;
using test::TwoLayer;

SOUNDING ip_sounding(const fstr<20>& type, const std::vector<real>& spacing, const std::vector<real>& rho,
                     const std::vector<real>& ip, const std::vector<real>& thick) {
    SOUNDING S = dc_sounding(type, spacing, rho, thick, 2);
    const integer n = S.M.NLAYER;
    for (integer j = 1; j <= n; ++j) S.M.PAR(n + j) = ip[std::size_t(j - 1)];
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 2) = 10;
    return S;
}

class CalcIp : public testing::Test {};

// The response is of degree one in the resistivities: the same chargeability
// everywhere raises every apparent resistivity by the same factor. The two
// transforms stop at a relative 1e-4 each, and their difference is scaled by
// SC, so the apparent IP carries a few 1e-5 SC.
TEST_F(CalcIp, UniformChargeabilityGivesThatChargeability) {
    const fstr<20> arrays[] = {TYPENAMES::SCHLUMBERGER, TYPENAMES::WENNER, TYPENAMES::POLEPOLE,
                               TYPENAMES::DIPOLEDIPOLE, TYPENAMES::POLEDIPOLE};
    for (const fstr<20>& t : arrays) {
        for (const fstr<10>& unit : {UNITLABELS::PFE, UNITLABELS::MSEC, UNITLABELS::MRAD}) {
            SCOPED_TRACE(testing::Message() << t.trimmed() << " " << unit.trimmed());
            std::vector<real> sp = (t == TYPENAMES::DIPOLEDIPOLE || t == TYPENAMES::POLEDIPOLE)
                                       ? std::vector<real>{1, 2, 3, 4, 6, 8}
                                       : log_spacings(1, 1000, 4);
            SOUNDING S = ip_sounding(t, sp, {40, 400, 8}, {10, 10, 10}, {3, 25});
            S.IPUNIT = unit;
            CALC_IP(S);
            ASSERT_TRUE(S.LSYNTH);
            const double sc = unit == UNITLABELS::PFE ? 100 : 1000;
            for (integer i = 1; i <= S.NPTS; ++i) EXPECT_NEAR(S.SVOLT(i, 2), 10, 4e-5 * sc) << i;
        }
    }
}

TEST_F(CalcIp, NoChargeabilityGivesNone) {
    SOUNDING S = ip_sounding(TYPENAMES::SCHLUMBERGER, log_spacings(1, 1000, 4), {40, 400, 8}, {0, 0, 0}, {3, 25});
    CALC_IP(S);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_EQ(S.SVOLT(i, 2), 0.0f);
}

// A chargeable second layer: SC (rho_a(raised) - rho_a) / rho_a with both
// apparent resistivities from the image series; the resistivities come back.
TEST_F(CalcIp, PerturbationOfTheResistivities) {
    const double m2 = 40, sc = 1000;  // mSec
    SOUNDING S = ip_sounding(TYPENAMES::SCHLUMBERGER, log_spacings(1, 300, 5), {100, 10}, {0, real(m2)}, {5});
    S.IPUNIT = UNITLABELS::MSEC;
    CALC_IP(S);
    const TwoLayer plain{100, 10, 5}, raised{100, 10 * (1 + m2 / sc), 5};
    for (integer i = 1; i <= S.NPTS; ++i) {
        double s = S.TIME(i, 1);
        double a = plain.schlumberger(s, 0.05 * s), b = raised.schlumberger(s, 0.05 * s);
        EXPECT_NEAR(S.SVOLT(i, 1), a, 6e-4 * a);
        EXPECT_NEAR(S.SVOLT(i, 2), sc * (b - a) / a, 5e-5 * sc + 0.01 * sc * (b - a) / a) << s;
    }
    EXPECT_EQ(S.M.PAR(1), 100.0f);
    EXPECT_EQ(S.M.PAR(2), 10.0f);
    EXPECT_EQ(S.M.PAR(3), 0.0f);
    EXPECT_EQ(S.M.PAR(4), real(m2));
}

// The dipole arrays at separations up to 100 against the image series in
// double precision: the apparent IP is a small difference of two apparent
// resistivities, each a second (or first) difference of pole-pole potentials
// weighted by up to n^3, and keeps its hundredths of a mSec.
TEST_F(CalcIp, DipoleArraysAtLargeSeparationsAgainstTheImages) {
    const TwoLayer earth{100, 10, 5}, raised{100 * 1.002, 10 * 1.02, 5};
    std::vector<real> n;
    for (int i = 0; i < 12; ++i) n.push_back(real(std::pow(100.0, i / 11.0)));
    for (bool pole : {false, true}) {
        SCOPED_TRACE(pole ? "pole-dipole" : "dipole-dipole");
        SOUNDING S = ip_sounding(pole ? TYPENAMES::POLEDIPOLE : TYPENAMES::DIPOLEDIPOLE, n, {100, 10}, {2, 20}, {5});
        S.IPUNIT = UNITLABELS::MSEC;
        S.DIPLEN = 2;
        CALC_IP(S);
        ASSERT_TRUE(S.LSYNTH);
        for (integer i = 1; i <= S.NPTS; ++i) {
            const double x = S.TIME(i, 1);
            const double a = pole ? earth.pole_dipole(x, 2) : earth.dipole_dipole(x, 2);
            const double b = pole ? raised.pole_dipole(x, 2) : raised.dipole_dipole(x, 2);
            EXPECT_NEAR(S.SVOLT(i, 1), a, 5e-4 * a) << "n " << x;
            EXPECT_NEAR(S.SVOLT(i, 2), 1000 * (b - a) / a, 0.02) << "n " << x;
        }
    }
}

// Observed IP all positive: log ratios over both components.
TEST_F(CalcIp, MisfitOfLogRatios) {
    SOUNDING S = ip_sounding(TYPENAMES::WENNER, log_spacings(1, 100, 3), {40, 400}, {5, 20}, {3});
    CALC_IP(S);
    for (integer i = 1; i <= S.NPTS; ++i) {
        S.VOLTS(i, 1) = S.SVOLT(i, 1);
        S.VOLTS(i, 2) = S.SVOLT(i, 2) * 10;  // one decade off in every IP value
    }
    CALC_IP(S);
    EXPECT_NEAR(S.RMSLOG, std::sqrt(0.5), 1e-4);
    EXPECT_NEAR(S.RMSPCT, 100 * (std::pow(10.0, std::sqrt(0.5)) - 1), 0.05);
    for (integer i = 1; i <= S.NPTS; ++i) S.LMASK(i, 2) = true;
    CALC_IP(S);
    EXPECT_NEAR(S.RMSLOG, 0, 1e-5);
    for (integer i = 1; i <= S.NPTS; ++i) S.LMASK(i, 1) = true;
    S.RMSLOG = S.RMSPCT = 3;
    CALC_IP(S);
    EXPECT_EQ(S.RMSLOG, 0.0f);
    EXPECT_EQ(S.RMSPCT, 0.0f);
    EXPECT_TRUE(S.LSYNTH);
    EXPECT_FALSE(S.LSAVED);
}

// An observed IP of 0 or less switches the IP residual to (o - s) / d, d the
// observed value, or the floor P (the smallest IP magnitude, at least 5 mSec)
// when the observed value is 0 or of magnitude 1 or less; the fit errors are
// then 100 times the RMS. Over a half-space of 10 mSec every synthetic IP is
// 10 (to the transforms' 1e-4), the resistivities fit, and the misfits are
// worked out by hand over the six values, e.g. for -2, 0.5 and 30 (floor 5):
// residuals 6, -1.9 and 2/3, 100 sqrt((36 + 3.61 + 0.444) / 6) = 258.37.
TEST_F(CalcIp, NegativeIpMode) {
    struct Case {
        real observed[3];
        double misfit;
    } cases[] = {
        {{-2, 0.5f, 30}, 258.3745},  // smallest magnitude 0.5: floor 5
        {{-8, 12, 30}, 96.0445},     // smallest magnitude 8 beyond the floor
        {{0, 6, -7}, 123.2895},      // 0 divided by the floor 6
    };
    for (const Case& c : cases) {
        SOUNDING S = ip_sounding(TYPENAMES::SCHLUMBERGER, {2, 5, 10}, {40}, {10}, {});
        S.IPUNIT = UNITLABELS::MSEC;
        CALC_IP(S);
        for (integer i = 1; i <= 3; ++i) {
            S.VOLTS(i, 1) = S.SVOLT(i, 1);
            S.VOLTS(i, 2) = c.observed[i - 1];
        }
        CALC_IP(S);
        EXPECT_NEAR(S.RMSLOG, c.misfit, 1e-3 * c.misfit) << c.observed[0];
        EXPECT_EQ(S.RMSLOG, S.RMSPCT);
    }
    // With percent frequency effect the floor is 0.5: over 3 %, -0.1 and 0.2
    // leave 6.2 and -5.6, 100 sqrt((38.44 + 31.36) / 4) = 417.73.
    SOUNDING S = ip_sounding(TYPENAMES::SCHLUMBERGER, {2, 5}, {40}, {3}, {});
    CALC_IP(S);
    S.VOLTS(1, 1) = S.SVOLT(1, 1);
    S.VOLTS(2, 1) = S.SVOLT(2, 1);
    S.VOLTS(1, 2) = -0.1f;
    S.VOLTS(2, 2) = 0.2f;
    CALC_IP(S);
    EXPECT_NEAR(S.RMSLOG, 417.732, 0.4);
}

// A reading with no value (an empty cell reads back as 1e20) is left out of
// the misfit, in either component and in either IP mode, as the
// resistivity-only run leaves it out: the model that made the other readings
// still fits them exactly. Without chargeability every observed IP is 0, which
// puts the IP component in the linear mode.
TEST_F(CalcIp, MissingReadingsAreLeftOutOfTheMisfit) {
    for (real chargeability : {10.0f, 0.0f}) {
        for (integer point : {1, 3}) {
            for (integer component : {1, 2}) {
                SCOPED_TRACE(testing::Message() << "IP " << chargeability << " point " << point << " component "
                                                << component);
                SOUNDING S = ip_sounding(TYPENAMES::SCHLUMBERGER, log_spacings(1, 100, 3), {40, 400},
                                         {chargeability / 2, chargeability}, {3});
                CALC_IP(S);
                for (integer i = 1; i <= S.NPTS; ++i) {
                    S.VOLTS(i, 1) = S.SVOLT(i, 1);
                    S.VOLTS(i, 2) = S.SVOLT(i, 2);
                }
                // No value; and a resistivity of 0, which has no logarithm.
                for (real none : component == 1 ? std::vector<real>{1e20f, 0} : std::vector<real>{1e20f}) {
                    S.VOLTS(point, component) = none;
                    CALC_IP(S);
                    EXPECT_TRUE(S.LSYNTH);
                    EXPECT_LT(std::fabs(S.RMSLOG), 1e-3f) << none;
                    EXPECT_LT(std::fabs(S.RMSPCT), 1e-2f) << none;
                    EXPECT_EQ(S.VOLTS(point, component), none);
                }
            }
        }
    }
}

// A DC run that cannot compute fails the IP run: resistivities restored,
// synthetics not valid, the DC fit errors kept, no apparent IP.
TEST_F(CalcIp, FailedDcRunFailsTheIpRun) {
    SOUNDING S = ip_sounding(TYPENAMES::SCHLUMBERGER, log_spacings(1, 100, 3), {40, 400, 8}, {5, 20, 5}, {6, 6});
    S.M.LDEPTH = true;
    S.LSYNTH = true;
    S.SVOLT.fill(3.0f);
    CALC_IP(S);
    EXPECT_FALSE(S.LSYNTH);
    EXPECT_EQ(S.RMSLOG, 1e10f);
    EXPECT_EQ(S.RMSPCT, 1e10f);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_EQ(S.SVOLT(i, 2), 0.0f);
    EXPECT_EQ(S.M.PAR(1), 40.0f);
    EXPECT_EQ(S.M.PAR(2), 400.0f);
    EXPECT_EQ(S.M.PAR(3), 8.0f);
}

// A model or data without the second property and component is not computed.
TEST_F(CalcIp, NeedsTwoPropertiesAndComponents) {
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, {1, 2, 3}, {40, 400}, {3});
    S.LSYNTH = true;
    CALC_IP(S);
    EXPECT_FALSE(S.LSYNTH);
    EXPECT_EQ(S.M.PAR(1), 40.0f);
}

}  // namespace
}  // namespace qv
