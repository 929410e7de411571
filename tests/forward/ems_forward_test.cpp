// EM conductivity-meter readings against the half-space coupling ratios, the
// low-induction-number cumulative responses and double-precision Sommerfeld
// integrals, and what a run may change in the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "forward/ems_forward.h"
#include "tests/forward/freq_fixture.h"

namespace {

using namespace qv;
using namespace freqtest;

// One reading per row: frequency, spacing, height. Conductivities in mS/m.
SOUNDING ems(const std::vector<std::vector<real>>& readings, const std::vector<real>& cond,
             const std::vector<real>& thick) {
    return make_sounding("EM Conductivity Data", readings, 2, cond, thick);
}

// Apparent conductivity in mS/m of a coupling ratio, as the meter reads it.
double apparent(dc ratio, double f, double s) { return 4 * ratio.imag() / (2 * M_PI * f * MU0 * s * s) * 1000; }

TEST(CalcEms, HalfSpaceAtEm31InductionNumbers) {
    // 20 mS/m under an EM31 (9800 Hz, 3.66 m): the readings fall short of 20
    // by the amount the closed-form coupling ratios give.
    SOUNDING S = ems({{9800, 3.66f, 0}}, {20}, {});
    CALC_EMS(S);
    EXPECT_NEAR(S.SVOLT(1, 1), 18.92, 0.01);
    EXPECT_NEAR(S.SVOLT(1, 2), 17.83, 0.01);
    EXPECT_NEAR(S.SVOLT(1, 1), apparent(vcp_halfspace(0.02, 3.66, 2 * M_PI * 9800), 9800, 3.66), 1e-3);
    EXPECT_NEAR(S.SVOLT(1, 2), apparent(hcp_halfspace(0.02, 3.66, 2 * M_PI * 9800), 9800, 3.66), 1e-3);
}

TEST(CalcEms, HalfSpaceFollowsTheCouplingRatiosAndTendsToItsConductivity) {
    for (double f : {1.0, 100.0, 1000.0, 1e4, 5e4, 2e5}) {
        SOUNDING S = ems({{real(f), 10, 0}}, {50}, {});
        CALC_EMS(S);
        const double w = 2 * M_PI * f;
        EXPECT_NEAR(S.SVOLT(1, 1) / apparent(vcp_halfspace(0.05, 10, w), f, 10), 1.0, 2e-4) << f;
        EXPECT_NEAR(S.SVOLT(1, 2) / apparent(hcp_halfspace(0.05, 10, w), f, 10), 1.0, 2e-4) << f;
    }
    // Below x = 5e-6 the low-induction-number limit itself.
    SOUNDING S = ems({{0.5f, 10, 0}}, {20}, {});
    CALC_EMS(S);
    EXPECT_NEAR(S.SVOLT(1, 1), 20.0, 1e-4);
    EXPECT_NEAR(S.SVOLT(1, 2), 20.0, 1e-4);
}

TEST(CalcEms, TwoLayersApproachMcNeillAtLowInductionNumbers) {
    struct Case {
        std::vector<double> sigma, thick;  // mS/m, m
        double h;
    };
    const std::vector<Case> cases = {
        {{10, 100}, {5}, 0},     {{100, 10}, {8}, 0},   {{20, 2, 200}, {3, 10}, 0},
        {{10, 100}, {5}, 1.0},   {{50, 5}, {12}, 2.5},
    };
    for (const Case& c : cases) {
        std::vector<real> cond(c.sigma.begin(), c.sigma.end()), thick(c.thick.begin(), c.thick.end());
        // Spacing 10 m at 4 Hz and at 0.25 Hz: the departure from the
        // low-induction-number value shrinks with s / delta (below 0.005 for
        // every layer at 0.25 Hz), four times here, to within 1.5 % or the
        // transform's own accuracy.
        SOUNDING S = ems({{4, 10, real(c.h)}, {0.25f, 10, real(c.h)}}, cond, thick);
        CALC_EMS(S);
        for (integer mode = 1; mode <= 2; ++mode) {
            const double lin = mcneill(c.sigma, c.thick, 10, c.h, mode == 1);
            const double d4 = S.SVOLT(1, mode) / lin - 1, d025 = S.SVOLT(2, mode) / lin - 1;
            EXPECT_LT(std::fabs(d025), 0.015) << c.sigma[0] << "/" << c.sigma[1] << " h " << c.h << " mode " << mode;
            EXPECT_LT(std::fabs(d025), std::max(std::fabs(d4) / 2.5, 0.002))
                << c.sigma[0] << "/" << c.sigma[1] << " h " << c.h << " mode " << mode;
        }
        // The module's own cumulative-response estimate says the same.
        EXPECT_NEAR(PAEM34(10.0f, real(c.h), logical(true), S), mcneill(c.sigma, c.thick, 10, c.h, true), 1e-3);
        EXPECT_NEAR(PAEM34(10.0f, real(c.h), logical(false), S), mcneill(c.sigma, c.thick, 10, c.h, false), 1e-3);
    }
}

TEST(CalcEms, LayeredReadingsAgreeWithSommerfeldIntegrals) {
    // At induction numbers where the low-induction-number picture no longer
    // holds, on the ground and above it.
    const Earth e{{0.05, 0.005, 0.2}, {4, 15}};
    for (double h : {0.0, 1.0}) {
        for (double f : {1000.0, 1e4, 5e4}) {
            SOUNDING S = ems({{real(f), 10, real(h)}}, {50, 5, 200}, {4, 15});
            CALC_EMS(S);
            const double w = 2 * M_PI * f;
            const double hmd = apparent(coupling(e, 10, h, w, false), f, 10);
            const double vmd = apparent(coupling(e, 10, h, w, true), f, 10);
            EXPECT_NEAR(S.SVOLT(1, 1), hmd, 2e-3 * std::fabs(hmd) + 0.02) << "h " << h << " f " << f;
            EXPECT_NEAR(S.SVOLT(1, 2), vmd, 2e-3 * std::fabs(vmd) + 0.02) << "h " << h << " f " << f;
        }
    }
}

TEST(CalcEms, EqualInductionNumbersGiveEqualReadings) {
    // The three spacing and frequency pairs of a DA34-type meter share s^2 f;
    // with thicknesses in proportion to the spacing the readings agree.
    const std::vector<std::vector<real>> pairs = {{6400, 10, 0}, {1600, 20, 0}, {400, 40, 0}};
    SOUNDING H = ems(pairs, {30}, {});
    CALC_EMS(H);
    std::vector<SOUNDING> L;
    for (size_t k = 0; k < 3; ++k) {
        const real scale = pairs[k][1] / 10;
        L.push_back(ems({pairs[k]}, {30, 3, 100}, {6 * scale, 10 * scale}));
        CALC_EMS(L.back());
    }
    for (integer c = 1; c <= 2; ++c) {
        EXPECT_NEAR(H.SVOLT(2, c) / H.SVOLT(1, c), 1.0, 1e-5);
        EXPECT_NEAR(H.SVOLT(3, c) / H.SVOLT(1, c), 1.0, 1e-5);
        EXPECT_NEAR(L[1].SVOLT(1, c) / L[0].SVOLT(1, c), 1.0, 1e-4);
        EXPECT_NEAR(L[2].SVOLT(1, c) / L[0].SVOLT(1, c), 1.0, 1e-4);
    }
}

TEST(CalcEms, TwoEqualLayersReadAsOne) {
    SOUNDING one = ems({{9800, 3.66f, 0}, {1000, 10, 0}}, {25}, {});
    SOUNDING two = ems({{9800, 3.66f, 0}, {1000, 10, 0}}, {25, 25}, {2});
    CALC_EMS(one);
    CALC_EMS(two);
    for (integer i = 1; i <= 2; ++i)
        for (integer c = 1; c <= 2; ++c) EXPECT_NEAR(two.SVOLT(i, c), one.SVOLT(i, c), 1e-3 * one.SVOLT(i, c));
}

TEST(CalcEms, FeetAreConvertedForSpacingHeightAndThickness) {
    SOUNDING F = ems({{9800, 12, 3}}, {20, 80}, {10});
    F.LUNIT = UNITLABELS::FEET;
    SOUNDING M = ems({{9800, 3.6576f, 0.9144f}}, {20, 80}, {3.048f});
    CALC_EMS(F);
    CALC_EMS(M);
    EXPECT_NEAR(F.SVOLT(1, 1), M.SVOLT(1, 1), 1e-4 * M.SVOLT(1, 1));
    EXPECT_NEAR(F.SVOLT(1, 2), M.SVOLT(1, 2), 1e-4 * M.SVOLT(1, 2));
}

TEST(CalcEms, ModesComputedFollowTheSounding) {
    SOUNDING S = ems({{9800, 3.66f, 0}, {9800, 3.66f, 0}}, {20}, {});
    S.VOLTS(1, 1) = 18.92f;
    S.VOLTS(2, 1) = 18.92f;
    S.VOLTS(1, 2) = 1000;  // far off, but not compared
    S.VOLTS(2, 2) = 1000;
    S.SVOLT.fill(-1.0f);
    S.ISNDVAR = 2;  // HMD only
    CALC_EMS(S);
    EXPECT_NEAR(S.SVOLT(1, 1), 18.92, 0.01);
    EXPECT_EQ(S.SVOLT(1, 2), -1.0f);
    EXPECT_LT(S.RMSLOG, 1e-3f);

    S.ISNDVAR = 3;  // VMD only
    S.SVOLT.fill(-1.0f);
    CALC_EMS(S);
    EXPECT_EQ(S.SVOLT(1, 1), -1.0f);
    EXPECT_NEAR(S.SVOLT(1, 2), 17.83, 0.01);
    EXPECT_NEAR(S.RMSLOG, std::log10(1000 / 17.83), 1e-3);
    EXPECT_NEAR(S.RMSPCT, 100 * (std::pow(10.0, S.RMSLOG) - 1), 1e-2);
}

TEST(CalcEms, ObservedValuesAreNeverWritten) {
    SOUNDING S = ems({{9800, 3.66f, 0}, {9800, 3.66f, 0}, {9800, 3.66f, 0}}, {20}, {});
    for (integer i = 1; i <= 3; ++i) {
        S.VOLTS(i, 1) = 18.92f;
        S.VOLTS(i, 2) = 17.83f;
    }
    S.VOLTS(1, 1) = 0;      // no reading
    S.VOLTS(2, 2) = 1e20f;  // missing
    S.VOLTS(3, 2) = 0;
    CALC_EMS(S);
    EXPECT_EQ(S.VOLTS(1, 1), 0.0f);
    EXPECT_EQ(S.VOLTS(3, 2), 0.0f);
    EXPECT_EQ(S.VOLTS(2, 2), 1e20f);
    // They are left out of the misfit rather than dominating it.
    EXPECT_LT(S.RMSLOG, 1e-3f);
    EXPECT_NEAR(S.SVOLT(1, 1), 18.92, 0.01);
}

TEST(CalcEms, NothingToCompareGivesZeroMisfit) {
    SOUNDING S = ems({{9800, 3.66f, 0}}, {20}, {});
    S.LMASK->fill(logical(true));
    S.RMSLOG = 4;
    S.RMSPCT = 4;
    CALC_EMS(S);
    EXPECT_EQ(S.RMSLOG, 0.0f);
    EXPECT_EQ(S.RMSPCT, 0.0f);
    EXPECT_TRUE(S.LSYNTH);
    EXPECT_FALSE(S.LSAVED);
}

TEST(CalcEms, ModelsThatCannotBeEvaluated) {
    struct Case {
        std::vector<real> cond, thick;
        bool depth;
    };
    const std::vector<Case> cases = {
        {{20, 10, 5, 40}, {5, 5, 20}, true},   // equal depths
        {{20, 10, 5}, {0, 8}, true},           // a depth of 0
        {{0, 10}, {5}, false},                 // no conductivity on top
        {{-3, 10}, {5}, false},
        {{std::nanf(""), 10}, {5}, false},
    };
    for (const Case& c : cases) {
        SOUNDING S = ems({{9800, 3.66f, 0}, {1000, 10, 1}}, c.cond, c.thick);
        S.M.LDEPTH = c.depth;
        S.LSYNTH = true;  // as after an earlier run
        CALC_EMS(S);
        EXPECT_EQ(S.RMSLOG, 1e10f);
        EXPECT_EQ(S.RMSPCT, 1e10f);
        for (integer i = 1; i <= 2; ++i)
            for (integer k = 1; k <= 2; ++k) EXPECT_EQ(S.SVOLT(i, k), 1e20f);
        EXPECT_FALSE(S.LSYNTH);
        EXPECT_TRUE(S.LSAVED);
    }
    // Increasing positive depths are fine; a two-layer depth model is never refused.
    SOUNDING S = ems({{9800, 3.66f, 0}}, {20, 10, 5, 40}, {5, 12, 20});
    S.M.LDEPTH = true;
    CALC_EMS(S);
    EXPECT_TRUE(S.LSYNTH);
    EXPECT_LT(S.SVOLT(1, 1), 1e10f);
}

TEST(CalcEms, UnusableReadingGivesMissingSyntheticNotNaN) {
    // A reading at 0 Hz has no induction number.
    SOUNDING S = ems({{0, 3.66f, 0}, {9800, 3.66f, 0}}, {20}, {});
    S.VOLTS(2, 1) = 18.92f;
    S.VOLTS(2, 2) = 17.83f;
    CALC_EMS(S);
    EXPECT_EQ(S.SVOLT(1, 1), 1e20f);
    EXPECT_EQ(S.SVOLT(1, 2), 1e20f);
    EXPECT_LT(S.RMSLOG, 1e-3f);
    // Alone, it leaves nothing to compare: the run cannot be rated.
    SOUNDING T = ems({{0, 3.66f, 0}}, {20}, {});
    CALC_EMS(T);
    EXPECT_EQ(T.SVOLT(1, 1), 1e20f);
    EXPECT_EQ(T.RMSLOG, 1e10f);
}

TEST(CalcEms, EmptySoundingOrModelChangesNothing) {
    SOUNDING S = ems({{9800, 3.66f, 0}}, {20}, {});
    S.SVOLT.fill(7.0f);
    S.M.NLAYER = 0;
    CALC_EMS(S);
    EXPECT_EQ(S.SVOLT(1, 1), 7.0f);
    EXPECT_FALSE(S.LSYNTH);
    S.M.NLAYER = 1;
    S.NPTS = 0;
    CALC_EMS(S);
    EXPECT_FALSE(S.LSYNTH);
}

// A run's work state is its own: a run after one of a deeper model, or
// after one that was refused, gives the bits of the same run before them.
TEST(CalcEms, NothingOfARunReachesTheNext) {
    const SOUNDING S = ems({{9800, 3.66f, 0}, {1600, 40, 1}}, {20, 5}, {3});
    SOUNDING first = S;
    CALC_EMS(first);
    SOUNDING deeper = ems({{9800, 3.66f, 0}, {1600, 40, 1}}, {20, 5, 80, 1, 30}, {3, 2, 10, 20});
    CALC_EMS(deeper);
    SOUNDING refused = deeper;
    refused.M.PAR(1) = -1;
    CALC_EMS(refused);
    SOUNDING again = S;
    CALC_EMS(again);
    for (integer c = 1; c <= 2; ++c)
        for (integer i = 1; i <= S.NPTS; ++i) EXPECT_EQ(std::bit_cast<std::uint32_t>(again.SVOLT(i, c)),
                                                        std::bit_cast<std::uint32_t>(first.SVOLT(i, c)))
                                                  << i << ", " << c;
}

}  // namespace

TEST(CalcEms, ASyntheticOfTheOtherSignMissesItsReading) {
    // Horizontal coplanar coils 40 m apart at 400 Hz over 3 S/m read below
    // zero (the closed-form coupling ratio says so); a positive reading of
    // the same size must not count as met. Compared by their magnitudes
    // alone the two agreed to the last digit.
    const double w = 2 * M_PI * 400;
    const double negative = apparent(hcp_halfspace(3.0, 40, w), 400, 40);
    ASSERT_LT(negative, 0);
    SOUNDING S = ems({{400, 40, 0}}, {3000}, {});
    S.VOLTS(1, 1) = 1e20f;  // no vertical-coplanar reading
    S.VOLTS(1, 2) = real(-negative);
    CALC_EMS(S);
    ASSERT_NEAR(S.SVOLT(1, 2), negative, std::fabs(negative) * 1e-3);
    EXPECT_GE(S.RMSLOG, 3.0f);
    // Of the same sign, the same magnitudes meet.
    S.VOLTS(1, 2) = real(negative);
    CALC_EMS(S);
    EXPECT_LT(S.RMSLOG, 1e-3f);
}
