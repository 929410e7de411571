// A chargeability below zero is not a result: the layered estimate, the
// inversion, the equivalence analysis and the smooth start keep every free IP
// value at 0 or above, and a model of a known earth is still found.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "inversion/equivalence.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"
#include "inversion/layered_estimate.h"
#include "inversion/model_hooks.h"
#include "forward/random.h"
#include "inversion/smooth_start.h"
#include "tests/inversion/estimate_support.h"

using namespace qv;

namespace {

// A Schlumberger sounding with IP in mSec as a user types it in: 15 points
// from AB/2 1.5 to 300 m, the apparent IP rising from 5 to 20 mSec at 20 m
// and falling to 6 at 300 m over a resistivity curve with a conductive
// middle. Unbounded, its estimate and inversion gave the basement a
// chargeability below 0.
SOUNDING typed_ip_sounding() {
    std::vector<real> x;
    for (integer i = 0; i < 15; ++i) x.push_back(real(1.5 * std::pow(200.0, i / 14.0)));
    // (the model is replaced by the estimate)
    SOUNDING S = test::dc_sounding(TYPENAMES::SCHLUMBERGER, x, {100, 10, 1000}, {5, 40}, 2);
    S.NCOL = 1;
    S.IPUNIT = UNITLABELS::MSEC;
    const real rho[15] = {50, 48, 45, 40, 35, 30, 28, 30, 35, 45, 60, 80, 100, 120, 140};
    const real ip[15] = {5, 5.5f, 6.5f, 8, 10.5f, 14, 18, 20, 19, 16, 13, 10, 8, 7, 6};
    for (integer i = 1; i <= 15; ++i) {
        S.VOLTS(i, 1) = rho[i - 1];
        S.VOLTS(i, 2) = ip[i - 1];
    }
    return S;
}

// Synthetic data in mSec of 100 / 10 / 1000 ohm-m at 5 and 45 m with
// chargeabilities 5, 40 and 0 (a basement that does not polarise), 19
// points from AB/2 1.5 to 500 m, with 2 % Gaussian noise from SEED on both
// components. The true model is left in place.
SOUNDING no_chargeable_basement(int16_t seed) {
    std::vector<real> ab;
    for (integer i = 0; i < 19; ++i) ab.push_back(real(1.5 * std::pow(500 / 1.5, i / 18.0)));
    SOUNDING S = test::synthetic_dc(TYPENAMES::SCHLUMBERGER, ab, {100, 10, 1000}, {5, 40}, {5, 40, 0});
    S.IPUNIT = UNITLABELS::MSEC;
    CALC_IP(S);
    RandomState RANDOMSTATE;
    int16_t idum = -seed;
    for (integer c = 1; c <= 2; ++c)
        for (integer i = 1; i <= S.NPTS; ++i)
            S.VOLTS(i, c) = S.SVOLT(i, c) * (1 + 0.02f * GAUSSDEV(idum, RANDOMSTATE));
    S.LSYNTH = false;
    return S;
}

real ip_of(const MODEL& M, integer layer) { return M.PAR(M.NLAYER + layer); }

void expect_ip_not_negative(const MODEL& M, const Array1<real>& par, const char* what) {
    for (integer j = M.NLAYER + 1; j <= 2 * M.NLAYER; ++j) EXPECT_GE(par(j), 0.0f) << what << " layer " << j - M.NLAYER;
}

class Chargeability : public ::testing::Test {
protected:
    void SetUp() override {
        RESET_INVERSIONSTATE();
        RESET_MODELHOOKS();
    }
    void estimate(SOUNDING& S) {
        logical IERR = true;
        ESTLAYMOD(S, IERR);
        ASSERT_FALSE(IERR);
        ESTIPMOD(S, IERR);
        ASSERT_FALSE(IERR);
    }
    void invert(SOUNDING& S) {
        logical LINTR = false;
        LINTR = MORE_ITER(S, CALC_IP, ITERSTOP_DEFAULT, ISTAT, WORK, {&dataframe, &modelframe, 3});
        ASSERT_EQ(ISTAT, 0);
    }
    GNFRAME2 dataframe, modelframe;
    integer IMODE = 0, ISTAT = 0;
    SmoothStartState SMOOTHSTATE;
    InversionWork WORK;  // the record the test's commands run in
};

}  // namespace

TEST_F(Chargeability, TypedSoundingEstimateInversionAndEquivalenceStayAtZeroOrAbove) {
    SOUNDING S = typed_ip_sounding();
    estimate(S);
    expect_ip_not_negative(S.M, S.M.PAR, "estimate");
    CALC_IP(S);
    const real estimated = S.RMSPCT;

    invert(S);
    expect_ip_not_negative(S.M, S.M.PAR, "inversion");
    // Held at 0 or above, the model still fits as well as one with a
    // negative basement did (6.8 %).
    EXPECT_LT(S.RMSPCT, estimated);
    EXPECT_LT(S.RMSPCT, 7.5f);

    PARBND(S, CALC_IP, WORK);
    ASSERT_TRUE(bool(S.LBOUNDS));
    expect_ip_not_negative(S.M, S.M.PAR, "after the analysis");
    expect_ip_not_negative(S.M, S.PARMIN, "lower bound");
    expect_ip_not_negative(S.M, S.PARMAX, "upper bound");
    for (integer k = 1; k <= 2 * S.M.NPAR; ++k)
        for (integer j = S.M.NLAYER + 1; j <= 2 * S.M.NLAYER; ++j)
            EXPECT_GE(S.EQUIVA(k, j), 0.0f) << "equivalent model " << k << " layer " << j - S.M.NLAYER;
}

TEST_F(Chargeability, AnEarthWhoseBasementDoesNotPolariseIsFound) {
    // Noise drawn from these seeds made the unbounded estimate put the
    // basement at -22 and -97 mSec, and the inversion kept it there. Against
    // the true model: the basement's chargeability at 0 or a trace above
    // it, the other two within 5 %, and a fit at the noise.
    for (const int16_t seed : {int16_t(7), int16_t(19)}) {
        SCOPED_TRACE(seed);
        SOUNDING S = no_chargeable_basement(seed);
        estimate(S);
        expect_ip_not_negative(S.M, S.M.PAR, "estimate");
        invert(S);
        ASSERT_EQ(S.M.NLAYER, 3);
        expect_ip_not_negative(S.M, S.M.PAR, "inversion");
        EXPECT_LE(ip_of(S.M, 3), 1.0f);
        EXPECT_NEAR(ip_of(S.M, 1), 5, 0.25);
        EXPECT_NEAR(ip_of(S.M, 2), 40, 2);
        EXPECT_LT(S.RMSPCT, 3.0f);
    }
}

TEST_F(Chargeability, AnIterationMovesAFreeChargeabilityOffZeroAndBelowIt) {
    // A model typed in or read from an older file may hold a chargeability
    // of 0 or below. Free, the inversion starts it from a small positive
    // value (steps that multiply could not otherwise move it off 0 or change
    // its sign); held, it stays as the user set it.
    struct Case {
        const char* what;
        real basement;
        bool held;
    };
    for (const Case& c : {Case{"free, negative", -20, false}, Case{"free, 0", 0, false}, Case{"held, negative", -20, true}}) {
        SCOPED_TRACE(c.what);
        SOUNDING S = no_chargeable_basement(7);
        S.M.PAR(6) = c.basement;
        S.M.LFIX(6) = c.held;
        ONE_ITER(S, CALC_IP, IMODE, ISTAT, WORK);
        ASSERT_EQ(ISTAT, 0);
        ASSERT_TRUE(bool(S.LRESOLV));
        if (c.held) {
            EXPECT_EQ(ip_of(S.M, 3), c.basement);
        } else {
            EXPECT_GT(ip_of(S.M, 3), 0.0f);
            EXPECT_LE(ip_of(S.M, 3), 1.0f);
        }
        EXPECT_GE(ip_of(S.M, 1), 0.0f);
        EXPECT_GE(ip_of(S.M, 2), 0.0f);
    }
}

TEST_F(Chargeability, EquivalentModelsHoldANegativeChargeabilityAtZero) {
    // An older file may bring a model with a negative chargeability together
    // with the resolution matrix of its inversion. The analysis leaves that
    // model as it is, but none of the models it finds goes below 0.
    SOUNDING S = no_chargeable_basement(7);
    S.M.PAR(6) = -2;
    S.M.LFIX(6) = true;
    ONE_ITER(S, CALC_IP, IMODE, ISTAT, WORK);
    ASSERT_TRUE(bool(S.LRESOLV));
    S.M.LFIX(6) = false;
    CALC_IP(S);
    PARBND(S, CALC_IP, WORK);
    ASSERT_TRUE(bool(S.LBOUNDS));
    EXPECT_EQ(ip_of(S.M, 3), -2.0f);
    for (integer k = 1; k <= 2 * S.M.NPAR; ++k)
        for (integer j = S.M.NLAYER + 1; j <= 2 * S.M.NLAYER; ++j)
            EXPECT_GE(S.EQUIVA(k, j), 0.0f) << "equivalent model " << k << " layer " << j - S.M.NLAYER;
    EXPECT_GE(S.PARMAX(6), 0.0f);
}

TEST_F(Chargeability, TheSmoothStartFromReadingsAtOrBelowZeroIsAboveZero) {
    // IP readings whose mean is 0 or below (a sounding with negative readings)
    // start the smooth model's IP block at a small positive value, which its
    // inversion can move; readings above 0 start it at their mean.
    struct Case {
        const char* what;
        std::vector<real> ip;
    };
    for (const Case& c : {Case{"mean below 0", {-3, 2, -4, 1, -2}}, Case{"all 0", {0, 0, 0, 0, 0}},
                          Case{"mean above 0", {3, 2, 4, 1, 5}}}) {
        SCOPED_TRACE(c.what);
        SOUNDING SM = test::synthetic_dc(TYPENAMES::SCHLUMBERGER, {2, 5, 10, 20, 50}, {100, 10}, {5}, {5, 40});
        SM.IPUNIT = UNITLABELS::MSEC;
        real mean = 0;
        for (integer i = 1; i <= 5; ++i) mean += (SM.VOLTS(i, 2) = c.ip[std::size_t(i - 1)]) / 5;
        STARTSMOOTH(SM, ITERSTOP_DEFAULT, dataframe, modelframe, ISTAT, SMOOTHSTATE, WORK);
        ASSERT_EQ(ISTAT, 0);
        ASSERT_EQ(SM.M.NLAYER, 5);
        for (integer j = 1; j <= 5; ++j) {
            if (mean > 0) {
                EXPECT_FLOAT_EQ(ip_of(SM.M, j), mean);
            } else {
                EXPECT_GT(ip_of(SM.M, j), 0.0f);
                EXPECT_LE(ip_of(SM.M, j), 1.0f);
            }
        }
    }
}
