// The MT forward routine on whole soundings: synthetics against independent
// references, the misfit and its weighting, and what a run may and may not
// change in the record.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "forward/mt_forward.h"
#include "tests/forward/freq_fixture.h"

namespace {

using namespace qv;
using namespace freqtest;
using freqtest::dc;

SOUNDING mt_sounding(const std::vector<real>& rho, const std::vector<real>& thick, integer n = 20,
                     const char* stype = "Magnetotelluric Data") {
    return make_sounding(stype, log_frequencies(1e4, 1e-3, n), 2, rho, thick);
}

TEST(CalcMt, HalfSpaceReadsItsResistivityAndFortyFiveDegrees) {
    SOUNDING S = mt_sounding({100}, {});
    CALC_MT(S);
    for (integer i = 1; i <= S.NPTS; ++i) {
        EXPECT_NEAR(S.SVOLT(i, 1), 99.997, 2e-3) << i;
        EXPECT_NEAR(S.SVOLT(i, 2), 45.0, 1e-3) << i;
    }
    EXPECT_TRUE(S.LSYNTH);
    EXPECT_FALSE(S.LSAVED);
}

TEST(CalcMt, LayeredSyntheticsAgreeWithDoublePrecisionReference) {
    const std::vector<double> rho{300, 10, 2000, 50, 500}, t{150, 600, 2500, 8000};
    SOUNDING S = mt_sounding({300, 10, 2000, 50, 500}, {150, 600, 2500, 8000}, 25);
    CALC_MT(S);
    for (integer i = 1; i <= S.NPTS; ++i) {
        const double f = S.TIME(i, 1);
        const dc z = mt_impedance(rho, t, f, 1.2566e-6);
        EXPECT_NEAR(S.SVOLT(i, 1) / (std::norm(z) / (2 * M_PI * f * MU0)), 1.0, 2e-4) << f;
        EXPECT_NEAR(S.SVOLT(i, 2), std::arg(z) * 180 / M_PI, 0.01) << f;
    }
}

// The response of a model at one period, without a sounding: the same
// reference over periods from a tenth of a millisecond to an hour, and the
// non-positive values of the model repaired as the forward routine repairs
// them.
TEST(CalcMt, ResponseOfAModelAtAPeriod) {
    const std::vector<double> rho{300, 10, 2000, 50, 500}, t{150, 600, 2500, 8000};
    SOUNDING S = mt_sounding({300, 10, 2000, 50, 500}, {150, 600, 2500, 8000}, 1);
    for (double T : {1e-4, 3e-3, 0.1, 2.0, 60.0, 3600.0}) {
        const dc z = mt_impedance(rho, t, 1 / T, 1.2566e-6);
        EXPECT_NEAR(PAMT(real(T), S.M) / (std::norm(z) * T / (2 * M_PI * MU0)), 1.0, 2e-4) << T;
        EXPECT_NEAR(PHMT(real(T), S.M), std::arg(z) * 180 / M_PI, 0.01) << T;
    }
    SOUNDING H = mt_sounding({-5, 100}, {0}, 1), R = mt_sounding({10, 100}, {10}, 1);
    EXPECT_EQ(PAMT(1.0f, H.M), PAMT(1.0f, R.M));
    EXPECT_EQ(H.M.PAR(1), 10.0f);
    EXPECT_EQ(H.M.PAR(3), 10.0f);
}

TEST(CalcMt, MisfitIsLogRmsWithTheShiftedPhase) {
    SOUNDING S = mt_sounding({100}, {}, 2);
    S.VOLTS(1, 1) = 200;  // log10(~0.5)
    S.VOLTS(1, 2) = 30;   // log10(90 / 75)
    S.VOLTS(2, 1) = 99.997f;
    S.VOLTS(2, 2) = 45;
    CALC_MT(S);
    const double r1 = std::log10(S.SVOLT(1, 1) / 200.0), r2 = std::log10((S.SVOLT(1, 2) + 45.0) / 75.0);
    const double rms = std::sqrt((r1 * r1 + r2 * r2) / 4);
    EXPECT_NEAR(S.RMSLOG, rms, 1e-5);
    EXPECT_NEAR(S.RMSPCT, 100 * (std::pow(10.0, rms) - 1), 1e-3);
}

// Each reading weighs by its error relative to its size, in the misfit's own
// measure: a resistivity's error bar is its percentage, and 10 % on 200
// ohm-m counts about a quarter of 5 % on 50 ohm-m (the decades each spans,
// log10 1.1 against log10 1.05), though its error in ohm-m is eight times
// larger; a phase error of 2 degrees is
// taken as the change it makes in log10(phase + 45); a reading without an
// error bar takes the median error of its curve. The percentage fit shown is
// the weighted one.
TEST(CalcMt, ErrorBarsWeighEachReadingByItsRelativeError) {
    SOUNDING S = mt_sounding({100}, {}, 2);
    S.VOLTS(1, 1) = 200;
    S.VOLTS(1, 2) = 40;
    S.VOLTS(2, 1) = 50;
    S.VOLTS(2, 2) = 45;
    S.UVOLTS(1, 1) = 10;
    S.UVOLTS(2, 1) = 5;
    S.UVOLTS(1, 2) = 0;  // none: the median of the phase errors, here point 2's
    S.UVOLTS(2, 2) = 2;
    S.RMSWGT = -7;
    CALC_MT(S);
    EXPECT_EQ(S.RMSWGT, -7.0f);  // without LERRBAR it is not touched
    const real unweighted = S.RMSPCT;

    S.LERRBAR = true;
    CALC_MT(S);
    const double ln10 = std::log(10.0);
    const double r1 = std::log10(S.SVOLT(1, 1) / 200.0), r2 = std::log10(S.SVOLT(2, 1) / 50.0);
    const double r3 = std::log10((S.SVOLT(1, 2) + 45.0) / 85.0), r4 = std::log10((S.SVOLT(2, 2) + 45.0) / 90.0);
    const double s1 = std::log10(1.1), s2 = std::log10(1.05), s4 = 2 / (90 * ln10), s3 = s4;
    const double w1 = 1 / (s1 * s1), w2 = 1 / (s2 * s2), w3 = 1 / (s3 * s3), w4 = 1 / (s4 * s4);
    const double rms = std::sqrt((w1 * r1 * r1 + w2 * r2 * r2 + w3 * r3 * r3 + w4 * r4 * r4) / (w1 + w2 + w3 + w4));
    EXPECT_NEAR(S.RMSWGT, rms, 1e-5);
    EXPECT_NEAR(S.RMSPCT, 100 * (std::pow(10.0, rms) - 1), 1e-3);
    EXPECT_NE(S.RMSPCT, unweighted);

    // Every error bar 0: nothing says how well any reading is known, and the
    // fit is the unweighted one.
    S.UVOLTS->fill(0.0f);
    S.RMSWGT = -7;
    CALC_MT(S);
    EXPECT_EQ(S.RMSWGT, -7.0f);
    EXPECT_EQ(S.RMSPCT, unweighted);
}

TEST(CalcMt, ObservedZerosAndMissingValuesAreLeftOutAndKept) {
    SOUNDING S = mt_sounding({100}, {}, 3);
    for (integer i = 1; i <= 3; ++i) {
        S.VOLTS(i, 1) = 99.997f;
        S.VOLTS(i, 2) = 45;
    }
    S.VOLTS(1, 1) = 0;
    S.VOLTS(2, 2) = 0;
    S.VOLTS(3, 1) = 1e20f;
    CALC_MT(S);
    EXPECT_EQ(S.VOLTS(1, 1), 0.0f);
    EXPECT_EQ(S.VOLTS(2, 2), 0.0f);
    EXPECT_EQ(S.VOLTS(3, 1), 1e20f);
    EXPECT_NEAR(S.RMSLOG, 0.0, 1e-5);
    // Each left-out value still has its synthetic.
    EXPECT_NEAR(S.SVOLT(1, 1), 99.997, 2e-3);
    EXPECT_NEAR(S.SVOLT(2, 2), 45, 1e-3);
}

TEST(CalcMt, NothingToCompareGivesZeroMisfit) {
    SOUNDING S = mt_sounding({100}, {}, 4);
    S.LMASK->fill(logical(true));
    S.RMSLOG = S.RMSPCT = 5;
    CALC_MT(S);
    EXPECT_EQ(S.RMSLOG, 0.0f);
    EXPECT_EQ(S.RMSPCT, 0.0f);
    EXPECT_TRUE(S.LSYNTH);
    // With the mask off they count again.
    S.LMASKON = false;
    CALC_MT(S);
    EXPECT_GT(S.RMSLOG, 1.0f);
}

TEST(CalcMt, DepthsOutOfOrderAreRejected) {
    SOUNDING S = mt_sounding({100, 10, 1000}, {100, 50}, 5);
    CALC_MT(S);  // thicknesses: fine
    ASSERT_TRUE(S.LSYNTH);
    S.LSAVED = true;
    S.M.LDEPTH = true;
    CALC_MT(S);
    EXPECT_EQ(S.RMSLOG, 1e10f);
    EXPECT_EQ(S.RMSPCT, 1e10f);
    for (integer i = 1; i <= S.NPTS; ++i) {
        EXPECT_EQ(S.SVOLT(i, 1), 1e20f);
        EXPECT_EQ(S.SVOLT(i, 2), 1e20f);
    }
    // SVOLT no longer holds synthetics of the model.
    EXPECT_FALSE(S.LSYNTH);
    EXPECT_TRUE(S.LSAVED);
    // Increasing depths are accepted and agree with the thickness model.
    S.M.PAR(5) = 150;
    CALC_MT(S);
    SOUNDING T = mt_sounding({100, 10, 1000}, {100, 50}, 5);
    CALC_MT(T);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_NEAR(S.SVOLT(i, 1) / T.SVOLT(i, 1), 1.0, 1e-5);
}

TEST(CalcMt, NonPositiveModelValuesAreRepairedInTheModel) {
    SOUNDING S = mt_sounding({-5, 100}, {0}, 3);
    CALC_MT(S);
    EXPECT_EQ(S.M.PAR(1), 10.0f);
    EXPECT_EQ(S.M.PAR(3), 10.0f);
}

TEST(CalcMt, ModelThatCannotBeComputedNeverFitsOrShowsNaN) {
    SOUNDING S = mt_sounding({std::nanf(""), 100}, {50}, 4);
    S.LERRBAR = true;
    S.UVOLTS->fill(0.1f);
    CALC_MT(S);
    for (integer i = 1; i <= S.NPTS; ++i) {
        EXPECT_EQ(S.SVOLT(i, 1), 1e20f);
        EXPECT_EQ(S.SVOLT(i, 2), 1e20f);
    }
    EXPECT_EQ(S.RMSLOG, 1e10f);
    EXPECT_EQ(S.RMSWGT, 1e10f);
    // A masked point's synthetic is not left as NaN either.
    S.LMASK->fill(logical(true));
    CALC_MT(S);
    EXPECT_EQ(S.SVOLT(1, 1), 1e20f);
    EXPECT_EQ(S.RMSLOG, 0.0f);
}

TEST(CalcMt, EmptySoundingOrModelChangesNothing) {
    SOUNDING S = mt_sounding({100}, {}, 3);
    S.SVOLT.fill(7.0f);
    S.RMSLOG = 3;
    S.M.NLAYER = 0;
    CALC_MT(S);
    EXPECT_EQ(S.SVOLT(1, 1), 7.0f);
    EXPECT_EQ(S.RMSLOG, 3.0f);
    EXPECT_TRUE(S.LSAVED);
    S.M.NLAYER = 1;
    S.NPTS = 0;
    CALC_MT(S);
    EXPECT_EQ(S.RMSLOG, 3.0f);
    EXPECT_FALSE(S.LSYNTH);
}

TEST(CalcMt, RecordTooSmallForItsCountsIsRejectedUnread) {
    SOUNDING S = mt_sounding({100, 10}, {50}, 3);
    CALC_MT(S);
    ASSERT_TRUE(S.LSYNTH);
    S.NPTS = 5;  // more points than the arrays hold
    CALC_MT(S);
    EXPECT_FALSE(S.LSYNTH);
    EXPECT_EQ(S.RMSLOG, 1e10f);
    S.NPTS = 3;
    S.M.NLAYER = 3;  // more layers than PAR holds
    S.RMSLOG = 0;
    CALC_MT(S);
    EXPECT_FALSE(S.LSYNTH);
    EXPECT_EQ(S.RMSLOG, 1e10f);
}

// Fields carried through water and sea bed in double precision: C = E(floor)
// / (i omega mu H(surface)), the sea-floor response.
dc seafloor_reference(const std::vector<double>& rho, const std::vector<double>& t, double f, double mu) {
    const double w = 2 * M_PI * f;
    const size_t n = rho.size();
    dc e = 1.0, h = e * std::sqrt(dc(0, w * mu / rho[n - 1])) / dc(0, w * mu);
    dc e_floor = e;
    for (size_t j = n - 1; j-- > 0;) {
        const dc k = std::sqrt(dc(0, w * mu / rho[j]));
        const dc z0 = dc(0, w * mu) / k;
        const dc c = std::cosh(k * t[j]), s = std::sinh(k * t[j]);
        if (j == 0) e_floor = e;
        const dc e2 = e * c + z0 * h * s, h2 = h * c + e / z0 * s;
        e = e2;
        h = h2;
    }
    return e_floor / (dc(0, w * mu) * h);
}

TEST(CalcMt, SeaFloorTypesPutTheSeaOnTop) {
    for (const char* type : {"Sea Floor MT data TE", "Sea Floor MT data TM"}) {
        SOUNDING S = mt_sounding({1, 100, 10}, {300, 2000}, 12, type);
        S.SEADEPTH = 1000;
        S.SEARHO = 0.3f;
        // Frequencies the sea water lets through.
        for (integer i = 1; i <= S.NPTS; ++i) S.TIME(i, 1) = real(std::pow(10.0, -4 + 4.0 * (i - 1) / 11));
        CALC_MT(S);
        for (integer i = 1; i <= S.NPTS; ++i) {
            const double f = S.TIME(i, 1);
            const dc C = seafloor_reference({0.3, 1, 100, 10}, {1000, 300, 2000}, f, 1.2566e-6);
            const double ra = 2 * M_PI * f * MU0 * std::norm(C);
            EXPECT_NEAR(S.SVOLT(i, 1) / ra, 1.0, 1e-3) << type << " " << f;
            EXPECT_NEAR(S.SVOLT(i, 2), std::arg(C) * 180 / M_PI + 90, 0.05) << type << " " << f;
        }
    }
}

TEST(CalcMt, SeaFloorWithoutWaterIsTheLandResponse) {
    SOUNDING S = mt_sounding({30, 300}, {500}, 8, "Sea Floor MT data TE");
    S.SEADEPTH = 0;
    S.SEARHO = 0;
    SOUNDING L = mt_sounding({30, 300}, {500}, 8);
    CALC_MT(S);
    CALC_MT(L);
    for (integer i = 1; i <= S.NPTS; ++i) {
        EXPECT_NEAR(S.SVOLT(i, 1) / L.SVOLT(i, 1), 1.0, 1e-4);
        EXPECT_NEAR(S.SVOLT(i, 2), L.SVOLT(i, 2), 0.01);
    }
    // Water with no usable resistivity cannot be computed.
    S.SEADEPTH = 100;
    CALC_MT(S);
    EXPECT_EQ(S.RMSLOG, 1e10f);
    EXPECT_EQ(S.SVOLT(1, 1), 1e20f);
}

}  // namespace
