// Each frequency-domain kind through the inversion: a synthetic sounding with
// a little noise, started from a model off by factors of 1.5 and 0.7, iterates
// back to its model, and the equivalence analysis brackets it; MaxMin coils
// above the ground invert the reference's readings back to their earth.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "inversion/equivalence.h"
#include "forward/ems_forward.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "forward/maxmin_forward.h"
#include "inversion/model_hooks.h"
#include "forward/mt_forward.h"
#include "tests/forward/freq_fixture.h"

namespace {

using namespace qv;
using namespace freqtest;

struct FreqKind {
    std::string name;
    FWDROUTINE fwd;
    SOUNDING sounding;
    real noise;      // relative noise put on the data
    real tolerance;  // relative difference allowed between found and true parameters
};

// Frequency, spacing and height of the readings of a conductivity meter
// survey: the DA34 pairs at several heights, an EM31 and an EM38.
std::vector<std::vector<real>> ems_readings() {
    std::vector<std::vector<real>> r;
    for (real h : {0.0f, 1.0f, 3.0f, 7.0f}) {
        r.push_back({6400, 10, h});
        r.push_back({1600, 20, h});
        r.push_back({400, 40, h});
    }
    for (real h : {0.0f, 0.5f, 1.0f, 2.0f}) {
        r.push_back({9800, 3.66f, h});
        r.push_back({14600, 1, h});
    }
    return r;  // 20 readings
}

// MaxMin readings at 25 to 200 m and 110 Hz to 14 kHz, those of the model
// whose in-phase and quadrature are both at least 0.5 % (the linear residuals
// of the inversion are relative, so readings at a zero crossing are left out,
// as a user would mask them), at most 20.
SOUNDING maxmin_freq_sounding(const char* type, const std::vector<real>& rho,
                              const std::vector<real>& thick) {
    std::vector<std::vector<real>> grid;
    for (real s : {25.0f, 50.0f, 100.0f, 200.0f})
        for (real f : {110.0f, 220.0f, 440.0f, 880.0f, 1760.0f, 3520.0f, 7040.0f, 14080.0f}) grid.push_back({f, s, 0});
    SOUNDING all = make_sounding(type, grid, 2, rho, thick);
    CALC_MAXMIN(all);
    std::vector<std::vector<real>> kept;
    for (integer i = 1; i <= all.NPTS && kept.size() < 20; ++i)
        if (std::fabs(all.SVOLT(i, 1)) >= 0.5f && std::fabs(all.SVOLT(i, 2)) >= 0.5f) kept.push_back(grid[size_t(i - 1)]);
    EXPECT_GE(kept.size(), 12u) << type;
    SOUNDING S = make_sounding(type, kept, 2, rho, thick);
    S.LOGDAT->fill(logical(false));  // in-phase and quadrature are fitted linearly
    return S;
}

std::vector<FreqKind> freq_kinds() {
    std::vector<FreqKind> k;
    k.push_back({"EM conductivity", CALC_EMS, make_sounding("EM Conductivity Data", ems_readings(), 2, {20, 80, 5}, {3, 12}),
                 0.01f, 0.05f});
    for (const char* t : {"Horizontal Coplanar ", "Vertical Coplanar   ", "Vertical Coaxial    "}) {
        k.push_back({t, CALC_MAXMIN, maxmin_freq_sounding(t, {300, 30, 3}, {20, 40}), 0.01f, 0.02f});
    }
    SOUNDING mt = make_sounding("Magnetotelluric Data", log_frequencies(1e4, 1e-3, 20), 2, {100, 10, 1000}, {500, 1000});
    mt.LOGDAT(2) = false;  // the phase is fitted linearly
    k.push_back({"MT", CALC_MT, mt, 0.01f, 0.02f});
    SOUNDING sea = make_sounding("Sea Floor MT data TE", log_frequencies(1, 1e-4, 20), 2, {20, 2, 200}, {1000, 2000});
    sea.SEADEPTH = 200;
    sea.SEARHO = 0.3f;
    k.push_back({"sea-floor MT", CALC_MT, sea, 0.01f, 0.02f});
    return k;
}

// Deterministic noise in -1..1.
real wobble(integer i, integer c) { return real(std::sin(12.9898 * i + 78.233 * c) * 0.999); }

class FreqInversion : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        RESET_INVERSIONSTATE();
        RESET_MODELHOOKS();
    }
};

TEST_P(FreqInversion, SyntheticSoundingInvertsBackToItsModel) {
    FreqKind k = freq_kinds()[size_t(GetParam())];
    SOUNDING& S = k.sounding;
    SCOPED_TRACE(k.name);
    const std::vector<real> truth(S.M.PAR.begin(), S.M.PAR.end());
    observe(S, k.fwd);
    for (integer i = 1; i <= S.M.NPAR; ++i) S.M.PAR(i) *= i % 2 ? 1.5f : 0.7f;

    // One iteration improves the fit and leaves a resolution matrix.
    k.fwd(S);
    const real start = S.RMSLOG;
    integer imode = 0, istat = 0;
    InversionWork WORK;
    ONE_ITER(S, k.fwd, imode, istat, WORK);
    EXPECT_EQ(istat, 0);
    EXPECT_TRUE(S.LRESOLV);
    EXPECT_LT(S.RMSLOG, start);

    // The series finds the model again.
    GNFRAME2 df{}, mf{};
    logical lintr = false;
    lintr = MORE_ITER(S, k.fwd, STOPREC{0.999f, 0.0f, 30}, istat, WORK, {&df, &mf, 3});
    EXPECT_EQ(istat, 0);
    EXPECT_FALSE(lintr);
    EXPECT_TRUE(S.LSYNTH);
    for (integer i = 1; i <= S.M.NPAR; ++i)
        EXPECT_NEAR(S.M.PAR(i) / truth[size_t(i - 1)], 1.0, k.tolerance) << "parameter " << i;

    // With noise on the data the fit comes down to the true model's.
    for (integer c = 1; c <= 2; ++c)
        for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, c) *= 1 + k.noise * wobble(i, c);
    const std::vector<real> found(S.M.PAR.begin(), S.M.PAR.end());
    for (integer i = 1; i <= S.M.NPAR; ++i) S.M.PAR(i) = truth[size_t(i - 1)];
    k.fwd(S);
    const real floor = S.RMSLOG;
    for (integer i = 1; i <= S.M.NPAR; ++i) S.M.PAR(i) = found[size_t(i - 1)];
    lintr = MORE_ITER(S, k.fwd, STOPREC{0.999f, 0.0f, 30}, istat, WORK, {&df, &mf, 3});
    EXPECT_LT(S.RMSLOG, 1.05f * floor);

    // The equivalence analysis brackets the inverted model and leaves it in place.
    const std::vector<real> inverted(S.M.PAR.begin(), S.M.PAR.end());
    PARBND(S, k.fwd, WORK);
    EXPECT_TRUE(S.LBOUNDS);
    EXPECT_TRUE(S.LSYNTH);
    for (integer i = 1; i <= S.M.NPAR; ++i) {
        EXPECT_EQ(S.M.PAR(i), inverted[size_t(i - 1)]);
        EXPECT_LE(S.PARMIN(i), S.M.PAR(i));
        EXPECT_GE(S.PARMAX(i), S.M.PAR(i));
        EXPECT_LT(S.PARMIN(i), S.PARMAX(i)) << "parameter " << i;
        EXPECT_TRUE(std::isfinite(S.PARMIN(i)) && std::isfinite(S.PARMAX(i)));
    }
    for (integer r = 1; r <= 2 * S.M.NPAR; ++r) EXPECT_TRUE(std::isfinite(S.ERER(r))) << r;
}

std::string kind_name(const ::testing::TestParamInfo<int>& p) {
    static const char* const names[] = {"EmConductivity",  "HorizontalCoplanar", "VerticalCoplanar",
                                        "VerticalCoaxial", "Magnetotelluric",    "SeaFloorMagnetotelluric"};
    return names[p.param];
}

INSTANTIATE_TEST_SUITE_P(EachKind, FreqInversion, ::testing::Range(0, 6), kind_name);

// A vertical coaxial height sounding (1760 Hz, coils 50 m apart, 0.5 to 20 m
// up) of readings made by the reference quadrature, not by the program:
// Multiple Iterations from a model off by factors of 1.5 and 0.7 finds the
// earth again and fits the readings to the program's own accuracy. Modelled
// with the coils on the ground, whose synthetics are the same at every
// height, the series ended at 108 / 7.3 ohm-m and 28.5 m, fitting at 1 %.
TEST(FreqInversionAtHeight, AVerticalCoaxialHeightSoundingFindsItsEarth) {
    RESET_INVERSIONSTATE();
    RESET_MODELHOOKS();
    const char* const VCA = "Vertical Coaxial    ";
    const std::vector<real> rho = {100, 10}, thick = {15};
    const Earth e{{0.01, 0.1}, {15}};
    std::vector<std::vector<real>> readings;
    for (real h : {0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 5.0f, 7.0f, 10.0f, 13.0f, 16.0f, 20.0f})
        readings.push_back({1760, 50, h});
    SOUNDING S = make_sounding(VCA, readings, 2, rho, thick);
    S.ISNDVAR = 3;
    S.LOGDAT->fill(logical(false));
    for (integer i = 1; i <= S.NPTS; ++i) {
        const dc v = maxmin_percent(VCA, e, 1760, 50, S.TIME(i, 3));
        S.VOLTS(i, 1) = real(v.real());
        S.VOLTS(i, 2) = real(v.imag());
    }
    const std::vector<real> truth(S.M.PAR.begin(), S.M.PAR.end());
    for (integer i = 1; i <= S.M.NPAR; ++i) S.M.PAR(i) *= i % 2 ? 1.5f : 0.7f;
    GNFRAME2 df{}, mf{};
    integer istat = 0;
    logical lintr = false;
    InversionWork WORK;
    lintr = MORE_ITER(S, CALC_MAXMIN, STOPREC{0.999f, 0.0f, 30}, istat, WORK, {&df, &mf, 3});
    EXPECT_EQ(istat, 0);
    for (integer i = 1; i <= S.M.NPAR; ++i)
        EXPECT_NEAR(S.M.PAR(i) / truth[size_t(i - 1)], 1.0, 0.01) << "parameter " << i;
    EXPECT_LT(S.RMSPCT, 0.01f);
    RESET_INVERSIONSTATE();
    RESET_MODELHOOKS();
}

}  // namespace
