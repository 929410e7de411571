// Error bars weigh each reading by how well it is known for its size, in the
// measure its residual takes, whatever unit it is written in: the errors
// each kind's readings are given, the floors and the readings without an
// error bar, and an inversion whose error bars are all alike ending where the
// unweighted one does.
#include "forward/error_weights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forward/dc_forward.h"
#include "inversion/inversion.h"
#include "forward/mt_forward.h"
#include "tests/forward/freq_fixture.h"
#include "tests/inversion/inversion_fixture.h"

namespace {

using namespace qv;

const double LN10 = std::log(10.0);

// A sounding of TYPE with the readings O and their error bars U (component
// by component, NPTS each) and LOGDAT as given.
SOUNDING weighed(const char* type, const std::vector<std::vector<real>>& O,
                 const std::vector<std::vector<real>>& U, const std::vector<bool>& logdat) {
    const integer nc = integer(O.size()), n = integer(O[0].size());
    std::vector<std::vector<real>> t;
    for (integer i = 1; i <= n; ++i) t.push_back({real(i), 10, 1});
    SOUNDING S = freqtest::make_sounding(type, t, nc, {100}, {});
    for (integer j = 1; j <= nc; ++j) {
        S.LOGDAT(j) = logdat[std::size_t(j - 1)];
        for (integer i = 1; i <= n; ++i) {
            S.VOLTS(i, j) = O[std::size_t(j - 1)][std::size_t(i - 1)];
            S.UVOLTS(i, j) = U[std::size_t(j - 1)][std::size_t(i - 1)];
        }
    }
    S.LERRBAR = true;
    return S;
}

struct SigmaCase {
    std::string what;
    SOUNDING S;
    std::vector<double> sigma;  // component by component; 0: not counted
};

TEST(ErrorWeights, EachReadingsErrorIsRelativeToItsSizeInItsResidualsMeasure) {
    std::vector<SigmaCase> cases;
    // Apparent resistivities of 1 and 1000 ohm-m known to 10 % weigh alike,
    // as the decades their bars span; an error bar below 2 % counts as 2 %.
    cases.push_back({"log ratios",
                     weighed("Schlumberger Array  ", {{1, 1000, 50}}, {{10, 10, 0.1f}}, {true}),
                     {std::log10(1.1), std::log10(1.1), std::log10(1.02)}});
    // An MT phase error in degrees is the change it makes in log10(|phase|
    // + 45); a phase error below 0.573 degrees counts as that.
    cases.push_back(
        {"MT phases",
         weighed("Magnetotelluric Data", {{10, 10}, {30, 60}}, {{10, 10}, {1.5f, 0.01f}}, {true, false}),
         {std::log10(1.1), std::log10(1.1), 1.5 / (75 * LN10), 0.573 / (105 * LN10)}});
    // A reading without an error bar takes the median of its component's.
    cases.push_back({"median of the curve",
                     weighed("EM Conductivity Data", {{10, 10, 10, 10}, {20, 20, 20, 20}},
                             {{10, 0, 30, 40}, {0, 0, 0, 25}}, {true, true}),
                     {std::log10(1.1), std::log10(1.3), std::log10(1.3), std::log10(1.4), std::log10(1.25),
                      std::log10(1.25), std::log10(1.25), std::log10(1.25)}});
    // Transient voltages in percent: a millivolt and a kilovolt known to 5 %
    // weigh alike, whatever unit they are written in.
    cases.push_back({"voltages in percent",
                     weighed("Central Loop TEM    ", {{1e-3f, 1e3f}}, {{5, 5}}, {true}),
                     {std::log10(1.05), std::log10(1.05)}});
    // Linear readings relative to themselves: a transient that changes sign,
    // its error bars in percent.
    cases.push_back({"relative differences",
                     weighed("Central Loop TEM    ", {{-5, 200}}, {{20, 2}}, {false}),
                     {0.2, 0.02}});
    // An IP value on its linear axis: its error in the IP unit.
    cases.push_back({"IP values in their unit",
                     weighed("Schlumberger Array  ", {{100, 100}, {10, 40}}, {{5, 5}, {1, 1}}, {true, false}),
                     {std::log10(1.05), std::log10(1.05), 0.1, 0.025}});
    // MaxMin's plain differences in percent of the primary field are their
    // error bars, no smaller than 2 % of the component's RMS reading.
    cases.push_back(
        {"plain differences",
         weighed("Horizontal Coplanar ", {{3, -4}, {10, 10}}, {{0.5f, 0.01f}, {1, 2}}, {false, false}),
         {0.5, 0.02 * std::sqrt(12.5), 1, 2}});
    for (const SigmaCase& c : cases) {
        Array1<real> sigma;
        ASSERT_TRUE(READINGSIGMAS(c.S, sigma)) << c.what;
        ASSERT_EQ(sigma.size(), integer(c.sigma.size())) << c.what;
        for (integer k = 1; k <= sigma.size(); ++k)
            EXPECT_NEAR(sigma(k), c.sigma[std::size_t(k - 1)], 1e-6 * c.sigma[std::size_t(k - 1)])
                << c.what << " " << k;
    }
}

TEST(ErrorWeights, ValuesNoFitCountsHaveNoErrorAndNoBarsMeanNoWeights) {
    SOUNDING S = weighed("Schlumberger Array  ", {{10, 10, 1e20f, 10}}, {{1, 1, 1, 1}}, {true});
    S.LMASK(2, 1) = true;
    Array1<real> sigma;
    ASSERT_TRUE(READINGSIGMAS(S, sigma));
    EXPECT_GT(sigma(1), 0);
    EXPECT_EQ(sigma(2), 0) << "masked";
    EXPECT_EQ(sigma(3), 0) << "missing";
    EXPECT_GT(sigma(4), 0);
    // With the masks out of force the masked reading counts again.
    S.LMASKON = false;
    ASSERT_TRUE(READINGSIGMAS(S, sigma));
    EXPECT_GT(sigma(2), 0);
    // A transient leaves its masked gates out whatever LMASKON says.
    SOUNDING T = weighed("Central Loop TEM    ", {{1, 2, 3}}, {{0.1f, 0.1f, 0.1f}}, {true});
    T.LMASKON = false;
    T.LMASK(2, 1) = true;
    ASSERT_TRUE(READINGSIGMAS(T, sigma));
    EXPECT_EQ(sigma(2), 0);

    // Error bars off, or none given: no weights, and the fit is unweighted.
    S.LERRBAR = false;
    EXPECT_FALSE(READINGSIGMAS(S, sigma));
    EXPECT_EQ(sigma.size(), 0);
    S.LERRBAR = true;
    S.UVOLTS->fill(0.0f);
    EXPECT_FALSE(READINGSIGMAS(S, sigma));
}

// Where every reading is known equally well for its size, the error bars say
// nothing the unweighted fit does not: a series of iterations with them ends
// where one without them ends, at the same fit. (Weights taken from the error
// bars' sizes in ohm-m and degrees made such a fit several times worse.)
TEST(ErrorWeights, ErrorBarsAllAlikeInvertAsNoErrorBars) {
    qvtest::reset_program_state();
    SOUNDING S = freqtest::make_sounding("Magnetotelluric Data", freqtest::log_frequencies(1e3, 1e-2, 24), 2,
                                         {100, 10, 1000}, {300, 1500});
    freqtest::observe(S, CALC_MT);
    for (integer i = 1; i <= S.NPTS; ++i) {
        // 3 % noise in a fixed pattern; 5 % error bars, and phase errors that
        // are the same in the misfit's measure.
        const real e = 0.03f * real(std::sin(1.7 * i));
        S.VOLTS(i, 1) *= 1 + e;
        S.VOLTS(i, 2) *= 1 - e / 2;
        S.UVOLTS(i, 1) = 5;
        S.UVOLTS(i, 2) = real(std::log(1.05)) * (S.VOLTS(i, 2) + 45);
    }
    qvtest::set_layers(S.M, 1, {50, 50, 50}, {200, 2000});
    GNFRAME2 df{}, mf{};
    auto series = [&](bool errorbars) {
        SOUNDING R = S;
        R.LERRBAR = errorbars;
        integer istat = 0;
        logical lintr = false;
        InversionWork WORK;
        lintr = MORE_ITER(R, CALC_MT, ITERSTOP_DEFAULT, istat, WORK, {&df, &mf, 3});
        EXPECT_EQ(istat, 0);
        return R;
    };
    const SOUNDING plain = series(false), weighted = series(true);
    EXPECT_NEAR(weighted.RMSPCT, plain.RMSPCT, 0.01 * plain.RMSPCT);
    for (integer k = 1; k <= plain.M.NPAR; ++k)
        EXPECT_NEAR(std::log10(weighted.M.PAR(k)), std::log10(plain.M.PAR(k)), 0.01) << k;
    qvtest::reset_program_state();
}

// A half-space cannot fit resistivities of 100 and 400 ohm-m at once: known
// to 2 % and 50 %, the least-squares resistivity is the mean of their
// log10 weighted by one over their errors' squares, which lies near 100
// ohm-m; the plain mean, 200 ohm-m, is what a step whose rows are not
// weighted aims at, however its trials are judged. The series from 1000
// ohm-m ends at the weighted one.
TEST(ErrorWeights, TheStepAimsAtTheWeightedLeastSquaresModel) {
    qvtest::reset_program_state();
    SOUNDING S = freqtest::make_sounding("Magnetotelluric Data", freqtest::log_frequencies(1e3, 1e-2, 12), 2, {100}, {});
    S.LOGDAT(2) = false;
    double wsum = 0, wlog = 0;
    for (integer i = 1; i <= S.NPTS; ++i) {
        const bool good = i % 2 == 1;
        S.VOLTS(i, 1) = good ? 100.0f : 400.0f;
        S.VOLTS(i, 2) = 45;
        S.UVOLTS(i, 1) = good ? 2.0f : 50.0f;
        S.UVOLTS(i, 2) = 1;
        const double sigma = std::log10(1 + S.UVOLTS(i, 1) / 100.0), w = 1 / (sigma * sigma);
        wsum += w;
        wlog += w * std::log10(double(S.VOLTS(i, 1)));
    }
    S.LERRBAR = true;
    const double weighted = std::pow(10.0, wlog / wsum);
    ASSERT_LT(weighted, 101.0);
    qvtest::set_layers(S.M, 1, {1000}, {});
    GNFRAME2 df{}, mf{};
    integer istat = 0;
    logical lintr = false;
    InversionWork WORK;
    lintr = MORE_ITER(S, CALC_MT, ITERSTOP_DEFAULT, istat, WORK, {&df, &mf, 3});
    EXPECT_EQ(istat, 0);
    EXPECT_NEAR(S.M.PAR(1), weighted, 0.01 * weighted) << "the plain mean is 200 ohm-m";
    qvtest::reset_program_state();
}

}  // namespace

// Readings that miss a model's synthetics by K times their error bars, in
// the decades a log ratio measures: the fit lies K times beyond its noise,
// whatever the bars' size or the signs of the misses.
TEST(ErrorWeights, TheNoiseRatioIsHowManyErrorBarsTheFitMissesBy) {
    for (const double k : {0.5, 1.0, 3.0}) {
        for (const real bar : {5.0f, 20.0f}) {
            SOUNDING S = qvtest::make_sounding({100, 10, 500}, {5, 20});
            CALC_DC(S);
            const double decades = k * std::log10(1 + bar / 100.0);
            for (integer i = 1; i <= S.NPTS; ++i) {
                S.VOLTS(i, 1) = real(S.SVOLT(i, 1) * std::pow(10.0, i % 3 == 0 ? decades : -decades));
                S.UVOLTS(i, 1) = bar;
            }
            S.LERRBAR = true;
            CALC_DC(S);
            EXPECT_NEAR(NOISERATIO(S), k, 1e-3 * k) << "K " << k << ", bars of " << bar << " %";
        }
    }
    SOUNDING S = qvtest::make_sounding({100, 10, 500}, {5, 20});
    CALC_DC(S);
    EXPECT_EQ(NOISERATIO(S), -1) << "without error bars";
}
