#include "inversion/smooth_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "kit/kit_dialogs.h"
#include "kit/kit_test.h"
#include "lib/messages.h"
#include "forward/dc_forward.h"
#include "forward/ems_forward.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"
#include "forward/maxmin_forward.h"
#include "inversion/model_hooks.h"
#include "forward/mt_forward.h"
#include "forward/random.h"
#include "forward/side_by_side.h"
#include "forward/tem_field.h"
#include "forward/tem_forward.h"
#include "tests/forward/dc_sounding.h"
#include "tests/forward/effective_depth_reference.h"
#include "tests/inversion/estimate_support.h"
#include "tests/forward/freq_fixture.h"
#include "tests/forward/tem_forward_fixture.h"
#include "tests/inversion/watchdog.h"
#include "tests/support/same.h"

using namespace qv;

namespace {

// What the status bar shows, part by part.
std::map<integer, std::string> STATUSBAR;
void record_status(integer PART, std::string_view TEXT) { STATUSBAR[PART] = std::string(TEXT); }

// Forward runs of the TEM stand-in, and the start values it was given (a run
// that starts a series finds the synthetics marked invalid).
int STANDIN_RUNS = 0;
std::vector<real> STANDIN_STARTS;

// A TEM stand-in with the shape of a late-time central-loop response over a
// half-space: voltages go as rho^-1.5 t^-2.5, so the half-space resistivity
// is found from any start.
void TEM_STANDIN(SOUNDING& S) {
    ++STANDIN_RUNS;
    if (!S.LSYNTH) STANDIN_STARTS.push_back(S.M.PAR(1));
    if (S.M.PAR(1) <= 0) S.M.PAR(1) = 10;
    double sum = 0;
    for (integer i = 1; i <= S.NPTS; ++i) {
        S.SVOLT(i, 1) = real(std::pow(double(S.M.PAR(1)), -1.5) * std::pow(double(S.TIME(i, 1)), -2.5));
        const double r = std::log10(std::fabs(S.SVOLT(i, 1) / S.VOLTS(i, 1)));
        sum += r * r;
    }
    S.RMSLOG = real(std::sqrt(sum / S.NPTS));
    S.RMSPCT = real(100 * (std::pow(10.0, double(S.RMSLOG)) - 1));
    S.LSYNTH = true;
    S.LSAVED = false;
}

// A TEM sounding of NPTS gates from 0.01 to 10 ms whose data are the
// stand-in's response of a half-space of resistivity RHO.
SOUNDING standin_sounding(const char* type, integer npts, real rho) {
    SOUNDING S = freqtest::make_sounding(type, freqtest::log_frequencies(0.01, 10, npts), 1, {rho}, {});
    TEM_STANDIN(S);
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = S.SVOLT(i, 1);
    S.LSYNTH = false;
    STANDIN_STARTS.clear();
    return S;
}

// A poll that finds Cancel pressed every time it looks.

void expect_smooth_layout(const SOUNDING& SM);

class SmoothStart : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    void reset() {
        SMOOTHSTATE = SmoothStartState();
        WORK = InversionWork();
        RESET_INVERSIONSTATE();
        RESET_MODELHOOKS();
        RESET_MODELSEAMS();
        reset_messages();
        MODELSEAMS.STATUSBARTEXT = record_status;
        STATUSBAR.clear();
        STANDIN_RUNS = 0;
        STANDIN_STARTS.clear();
    }

    GNFRAME2 dataframe, modelframe;
    integer ISTAT = -99;
    // What the test's smooth starts keep from one to the next, as the
    // shell's do for a session.
    SmoothStartState SMOOTHSTATE;
    // The record the test's commands run in.
    InversionWork WORK;

    void start(SOUNDING& SM, const STOPREC& stop = ITERSTOP_DEFAULT) {
        STARTSMOOTH(SM, stop, dataframe, modelframe, ISTAT, SMOOTHSTATE, WORK);
    }

    // The smooth start refuses SM with its message and leaves it without a
    // model (and without a layer count for arrays it does not have).
    void expect_too_few(SOUNDING& SM) {
        kit::test::clearPrompts();
        kit::test::answerMessageBox(1);
        start(SM);
        EXPECT_EQ(ISTAT, ISTAT_FEWDATA);
        test::expect_one_box("Insufficient data to make smooth model", kit::IconInformation);
        EXPECT_EQ(SM.M.NPAR, 0);
        EXPECT_EQ(SM.M.NLAYER, 0);
        EXPECT_FALSE(SM.M.PAR.allocated());
        EXPECT_FALSE(SM.M.LFIX.allocated());
        EXPECT_FALSE(bool(SM.LSYNTH));
    }

    // Starts SM's smooth model from a half-space pre-fit: NLAYER layers in
    // the smooth layout, all at the resistivity the pre-fit found, which must
    // be within TOL of RHO and is returned.
    real start_from_halfspace(SOUNDING& SM, integer nlayer, double rho, double tol) {
        start(SM);
        EXPECT_EQ(ISTAT, 0);
        EXPECT_EQ(SM.M.NLAYER, nlayer);
        expect_smooth_layout(SM);
        const real R = SMOOTHSTATE.RHALF;
        EXPECT_NEAR(R, rho, tol);
        for (integer j = 1; j <= SM.M.NLAYER; ++j) EXPECT_EQ(SM.M.PAR(j), R);
        return R;
    }
};

// The smooth model's interfaces: NLAYER - 1 depths from ZLO, each F times the
// one above, F = (ZHI / ZLO)^(1 / (NLAYER - 1)).
void expect_depths(const MODEL& M, double ZLO, double ZHI) {
    const integer N = M.NLAYER, NPL = M.NPROP * N;
    const double F = std::pow(ZHI / ZLO, 1.0 / (N - 1));
    ASSERT_EQ(M.NPAR, NPL + N - 1);
    EXPECT_NEAR(M.PAR(NPL + 1), ZLO, ZLO * 1e-5);
    for (integer k = 2; k <= N - 1; ++k) EXPECT_NEAR(M.PAR(NPL + k) / M.PAR(NPL + k - 1), F, F * 1e-5) << k;
    EXPECT_NEAR(M.PAR(M.NPAR), ZHI / F, ZHI / F * 1e-4);
}

// Properties free, depths fixed, no limits, depth mode, results invalid.
void expect_smooth_layout(const SOUNDING& SM) {
    const MODEL& M = SM.M;
    const integer NPL = M.NPROP * M.NLAYER;
    ASSERT_EQ(M.NPAR, (M.NPROP + 1) * M.NLAYER - 1);
    ASSERT_EQ(M.LFIX.size(), M.NPAR);
    ASSERT_EQ(M.LMTP.size(), M.NPAR);
    ASSERT_EQ(M.PARU.size(), M.NPAR);
    ASSERT_EQ(M.PARD.size(), M.NPAR);
    for (integer i = 1; i <= M.NPAR; ++i) {
        EXPECT_EQ(bool(M.LFIX(i)), i > NPL) << i;
        EXPECT_FALSE(bool(M.LMTP(i))) << i;
    }
    EXPECT_TRUE(bool(M.LDEPTH));
    EXPECT_FALSE(bool(SM.LSYNTH));
    EXPECT_FALSE(bool(SM.LRESOLV));
    EXPECT_FALSE(bool(SM.LBOUNDS));
}

double mean(const SOUNDING& S, integer c) {
    double s = 0;
    for (integer i = 1; i <= S.NPTS; ++i) s += S.VOLTS(i, c);
    return s / S.NPTS;
}

// A 22-point Schlumberger sounding from 1.5 to 500 m of a three-layer earth.
SOUNDING schlumberger22(bool ip = false) {
    std::vector<real> x;
    for (integer i = 0; i < 22; ++i) x.push_back(real(1.5 * std::pow(500 / 1.5, i / 21.0)));
    if (ip) return test::synthetic_dc(TYPENAMES::SCHLUMBERGER, x, {100, 10, 1000}, {5, 50}, {1, 20, 1});
    return test::synthetic_dc(TYPENAMES::SCHLUMBERGER, x, {100, 10, 1000}, {5, 50});
}

}  // namespace

TEST_F(SmoothStart, TwentyTwoSchlumbergerPointsGiveTwentyTwoLayers) {
    SOUNDING SM = schlumberger22();
    SM.LSYNTH = true;
    SM.LRESOLV = true;
    SM.LBOUNDS = true;
    start(SM);
    EXPECT_EQ(ISTAT, 0);
    ASSERT_EQ(SM.M.NLAYER, 22);
    EXPECT_EQ(SM.M.NPROP, 1);
    expect_smooth_layout(SM);
    for (integer j = 1; j <= 22; ++j) EXPECT_NEAR(SM.M.PAR(j), mean(SM, 1), mean(SM, 1) * 1e-5);
    expect_depths(SM.M, 0.375, 250);
    EXPECT_EQ(STATUSBAR[4], " 22 Smooth Layers   ");
    EXPECT_EQ(SMOOTHSTATE.STATUSTEXT, " 22 Smooth Layers   ");
    EXPECT_EQ(STANDIN_RUNS, 0);
}

TEST_F(SmoothStart, AResistivityIPSoundingStartsEachBlockFromItsOwnColumn) {
    SOUNDING SM = schlumberger22(true);
    ASSERT_EQ(SM.M.NPROP, 2);
    start(SM);
    EXPECT_EQ(ISTAT, 0);
    ASSERT_EQ(SM.M.NLAYER, 22);
    ASSERT_EQ(SM.M.NPAR, 65);
    expect_smooth_layout(SM);
    for (integer j = 1; j <= 22; ++j) {
        EXPECT_NEAR(SM.M.PAR(j), mean(SM, 1), mean(SM, 1) * 1e-5) << "resistivities from the resistivity column";
        EXPECT_NEAR(SM.M.PAR(22 + j), mean(SM, 2), mean(SM, 2) * 1e-5) << "IP values from the IP column";
    }
    expect_depths(SM.M, 0.375, 250);
    EXPECT_NEAR(SMOOTHSTATE.IPSTART, mean(SM, 2), mean(SM, 2) * 1e-5);
}

// The dipole arrays hold separation factors, not lengths: with dipoles of
// 10 m, separations 1 to 8 put the centres 20 to 90 m apart, and the smooth
// model's interfaces run from 20/4 to 90/2, where the layered estimate also
// looks. The arrays with spacings in metres keep them.
TEST_F(SmoothStart, DipoleArrayDepthsFollowTheDipoleLength) {
    const std::vector<real> n = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        fstr<20> type;
        real diplen;
        double zlo, zhi;
    } cases[] = {
        {TYPENAMES::DIPOLEDIPOLE, 10, 5, 45},
        // A pole-dipole reading lies sqrt(n (n + 1)) dipoles out.
        {TYPENAMES::POLEDIPOLE, 10, std::sqrt(2.0) * 10 / 4, std::sqrt(72.0) * 10 / 2},
        {TYPENAMES::POLEDIPOLE, 2.5f, std::sqrt(2.0) * 2.5 / 4, std::sqrt(72.0) * 2.5 / 2},
        {TYPENAMES::WENNER, 10, 0.25, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type.trimmed() << " " << c.diplen);
        SOUNDING SM = test::dc_sounding(c.type, n, {100, 10, 300}, {5, 20});
        SM.DIPLEN = c.diplen;
        start(SM);
        EXPECT_EQ(ISTAT, 0);
        ASSERT_EQ(SM.M.NLAYER, 8);
        expect_smooth_layout(SM);
        expect_depths(SM.M, c.zlo, c.zhi);
    }
}

TEST_F(SmoothStart, MagnetotelluricDepthsFollowTheBostickDepth) {
    // 30 frequencies from 1000 Hz down to 0.01 Hz, apparent resistivities
    // alternately 60 and 140: the readings see to Bostick's depth
    // 356 sqrt(rho_a / f), from 356 sqrt(60 / 1000) = 87.2 m at the highest
    // frequency to 356 sqrt(140 / 0.01) = 42.1 km at the lowest. The
    // interfaces run from half the shallowest to the deepest; the starting
    // resistivity is the mean apparent resistivity.
    SOUNDING SM = freqtest::make_sounding("Magnetotelluric Data", freqtest::log_frequencies(1000, 0.01, 30), 2,
                                          {100, 10, 1000}, {500, 1000});
    for (integer i = 1; i <= SM.NPTS; ++i) {
        SM.VOLTS(i, 1) = i % 2 ? 60.0f : 140.0f;
        SM.VOLTS(i, 2) = 45;
    }
    start(SM);
    EXPECT_EQ(ISTAT, 0);
    ASSERT_EQ(SM.M.NLAYER, 30);
    expect_smooth_layout(SM);
    for (integer j = 1; j <= 30; ++j) EXPECT_FLOAT_EQ(SM.M.PAR(j), 100);
    expect_depths(SM.M, 178 * std::sqrt(60 / 1000.0), 356 * std::sqrt(140 / 0.01));
    EXPECT_NEAR(SM.M.PAR(31), 43.6, 0.1);
}

// The interfaces of a conductivity meter's smooth model run from a quarter of
// the shallowest effective depth of its readings to the deepest, worked out
// here from the coils' depth sensitivity, ten a decade or more: a layer per
// data value where the values are more (the dipole modes of twelve coil
// heights of one spacing, whose depths span less than a decade).
TEST_F(SmoothStart, ConductivityMeterDepthsComeFromTheEffectiveDepths) {
    const std::vector<std::vector<real>> spread = {{9800, 3.66f, 1}, {6400, 10, 0}, {1600, 20, 0}, {400, 40, 0},
                                             {400, 40, 10}};
    std::vector<std::vector<real>> heights;
    for (int k = 0; k < 12; ++k) heights.push_back({6400, 10, real(0.1 * k)});
    struct Case {
        const char* what;
        const std::vector<std::vector<real>>& readings;
        integer modes, layers;
    };
    // 3.66 m coils 1 m up to 40 m coils on the ground: from 2.99 / 4 to 50.6
    // m, 1.83 decades, 2 + 19 layers; 10 m coils from the ground to 1.1 m up:
    // from 5.88 / 4 to 12.6 m, 0.93 decades, 2 + 10 layers, fewer than the
    // 24 values.
    const Case cases[] = {{"five spacings, both modes", spread, 1, 21},
                          {"five spacings, one mode", spread, 2, 21},
                          {"twelve heights, both modes", heights, 1, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING SM = freqtest::make_sounding("EM Conductivity Data", c.readings, 2, {20, 80, 5}, {3, 12});
        SM.ISNDVAR = c.modes;
        for (integer i = 1; i <= SM.NPTS; ++i) {
            SM.VOLTS(i, 1) = real(10 * i);
            SM.VOLTS(i, 2) = 7;
        }
        double lo = 1e30, hi = -1e30;
        for (const auto& r : c.readings)
            for (char d : {'H', 'V'}) {
                const double z = double(emdepth::depth(r[1], r[2], d));
                lo = std::min(lo, z), hi = std::max(hi, z);
            }
        start(SM);
        EXPECT_EQ(ISTAT, 0);
        ASSERT_EQ(SM.M.NLAYER, c.layers);
        expect_smooth_layout(SM);
        const real mean = real(5 * (SM.NPTS + 1));
        for (integer j = 1; j <= SM.M.NLAYER; ++j) EXPECT_FLOAT_EQ(SM.M.PAR(j), mean);
        // The deepest of the NLAYER - 1 interfaces at the deepest depth.
        const double F = std::pow(4 * hi / lo, 1.0 / (c.layers - 2));
        expect_depths(SM.M, lo / 4, hi * F);
        EXPECT_NEAR(SM.M.PAR(SM.M.NPAR), hi, hi * 1e-4);
    }
}

TEST_F(SmoothStart, FourPointsMakeFourLayersAndThreeAreTooFew) {
    SOUNDING four = test::synthetic_dc(TYPENAMES::WENNER, {2, 5, 10, 30}, {100, 10}, {5});
    start(four);
    EXPECT_EQ(ISTAT, 0);
    EXPECT_EQ(four.M.NLAYER, 4);
    expect_smooth_layout(four);

    SOUNDING three = test::synthetic_dc(TYPENAMES::WENNER, {2, 5, 10}, {100, 10}, {5});
    three.LSYNTH = true;
    expect_too_few(three);
}

TEST_F(SmoothStart, NoPointsChangeNothing) {
    SOUNDING SM = schlumberger22();
    SM.NPTS = 0;
    const MODEL before = SM.M;
    start(SM);
    EXPECT_EQ(ISTAT, -99);
    EXPECT_EQ(SM.M.NLAYER, before.NLAYER);
    EXPECT_TRUE(SM.M.PAR == before.PAR);
}

TEST_F(SmoothStart, ZeroAndNegativeAbscissaeCannotMakeDepthsInfinite) {
    struct Case {
        const char* what;
        const char* type;
        std::vector<real> x;
        double zlo, zhi;
    };
    const Case cases[] = {
        {"a spacing of 0", "Schlumberger Array  ", {0, 2, 5, 10, 20}, 0.5, 10},
        {"a negative spacing", "Wenner Array        ", {-3, 2, 5, 10, 20}, 0.5, 10},
        // Bostick depths 356 sqrt(100 / f) of the frequencies above 0.
        {"a frequency of 0", "Magnetotelluric Data", {1000, 100, 10, 1, 0}, 178 * std::sqrt(100.0 / 1000),
         356 * std::sqrt(100.0 / 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<real>> t;
        for (real x : c.x) t.push_back({x});
        SOUNDING SM = freqtest::make_sounding(c.type, t, 1, {100}, {});
        SM.VOLTS->fill(100.0f);
        start(SM);
        EXPECT_EQ(ISTAT, 0);
        ASSERT_EQ(SM.M.NLAYER, 5);
        for (integer i = 1; i <= SM.M.NPAR; ++i) EXPECT_TRUE(std::isfinite(SM.M.PAR(i)) && SM.M.PAR(i) > 0) << i;
        expect_depths(SM.M, c.zlo, c.zhi);
    }
}

TEST_F(SmoothStart, DataWithoutAPositiveAbscissaAreTooFew) {
    std::vector<std::vector<real>> t = {{0}, {0}, {-1}, {0}, {0}};
    SOUNDING SM = freqtest::make_sounding("Schlumberger Array  ", t, 1, {100}, {});
    expect_too_few(SM);
}

TEST_F(SmoothStart, TheOccamFlagIsLeftAsTheUserSetIt) {
    for (bool occam : {true, false}) {
        SOUNDING SM = schlumberger22();
        SM.M.LOCCAM = occam;
        start(SM);
        EXPECT_EQ(bool(SM.M.LOCCAM), occam);
    }
}

TEST_F(SmoothStart, MaxMinStartsFromAFittedHalfSpace) {
    // Readings over a 300 ohm-m half-space: the pre-fit finds it, and the
    // depths follow from it, the frequencies and the separation: a reading
    // sees to its coil separation or its skin depth 503 sqrt(R / f),
    // whichever is less, and the interfaces run from half the shallowest to
    // the deepest (the 100 m separation at 440 Hz).
    std::vector<std::vector<real>> grid;
    for (real f : {440.0f, 880.0f, 1760.0f, 3520.0f, 7040.0f, 14080.0f}) grid.push_back({f, 100, 0});
    SOUNDING SM = freqtest::make_sounding("Horizontal Coplanar ", grid, 2, {300}, {});
    SM.LOGDAT->fill(logical(false));
    freqtest::observe(SM, CALC_MAXMIN);
    SM.M.PAR(1) = 5;
    // A layer per data value; the pre-fit stops once the fit is within 1 %.
    const real R = start_from_halfspace(SM, 12, 300, 15);
    SOUNDING H = freqtest::make_sounding("Horizontal Coplanar ", grid, 2, {R}, {});
    H.LOGDAT->fill(logical(false));
    *H.VOLTS = *SM.VOLTS;
    CALC_MAXMIN(H);
    EXPECT_LT(H.RMSPCT, 1.0f);
    expect_depths(SM.M, 503.3 * std::sqrt(R / 14080.0) / 2, 100);
    EXPECT_EQ(STATUSBAR[4], " 12 Smooth Layers   ");
    EXPECT_NE(STATUSBAR[5].find("% RMS"), std::string::npos) << "the pre-fit's error";
}

TEST_F(SmoothStart, MaxMinStartsFromAHalfSpaceThatResponds) {
    // Readings of a conductor between resistive layers, coils 150 m apart
    // at ten frequencies: no half-space fits them better than no response at
    // all, which the pre-fit reaches from its resistive starts (above 1e8
    // ohm-m). A smooth model begun there cannot move, every layer without
    // sensitivity; begun from the best half-space that responds it fits the
    // readings about as the earth does.
    std::vector<std::vector<real>> grid;
    for (int k = 0; k < 10; ++k) grid.push_back({real(110 * std::pow(2.0, k)), 150, 0});
    SOUNDING SM = freqtest::make_sounding("Horizontal Coplanar ", grid, 2, {1000, 30, 3000}, {40, 20});
    SM.LOGDAT->fill(logical(false));
    freqtest::observe(SM, CALC_MAXMIN);
    start(SM);
    ASSERT_EQ(ISTAT, 0);
    EXPECT_GT(SMOOTHSTATE.RHALF, 10);
    EXPECT_LT(SMOOTHSTATE.RHALF, 1e4);
    SM.LSYNTH = false;
    GNFRAME2 df{}, mf{};
    integer status = 0;
    logical lintr = false;
    lintr = MORE_ITER(SM, CALC_MAXMIN, ITERSTOP_DEFAULT, status, WORK, {&df, &mf, 3});
    EXPECT_LT(SM.RMSPCT, 1.0f) << "percent of the primary field";
}

// The diffusion depth sqrt(2 t rho / mu0) in meters of gate time T ms.
double diffusion_depth(double tms, double rho) { return std::sqrt(2e-3 * tms * rho / (4e-7 * M_PI)); }

TEST_F(SmoothStart, TEMStartsFromAFittedHalfSpace) {
    // The interfaces run from half the diffusion depth of the first gate
    // (0.01 ms) to that of the last (10 ms), in the pre-fit's half-space, for
    // every loop.
    MODELSEAMS.PREFITTEM = TEM_STANDIN;
    for (const char* type : {"Central Loop TEM    ", "Fixed Loop TEM      ", "Coincident Loop TEM "}) {
        SCOPED_TRACE(type);
        SOUNDING SM = standin_sounding(type, 16, 300);
        SM.M.PAR(1) = 7;
        const real R = start_from_halfspace(SM, 16, 300, 3);
        expect_depths(SM.M, diffusion_depth(0.01, R) / 2, diffusion_depth(10, R));
        // The search begins at 1 ohm-m and stops at the first start whose
        // fit is within 1 %, before all six are tried.
        ASSERT_FALSE(STANDIN_STARTS.empty());
        EXPECT_EQ(STANDIN_STARTS.front(), 1.0f);
        EXPECT_LT(STANDIN_STARTS.size(), 6u);
    }
}

TEST_F(SmoothStart, TEMStartsFromTheHalfSpaceItsTransientShows) {
    // The program's own TEM response of a 100 ohm-m half-space under a 100 m
    // loop: the pre-fit finds the half-space. Laid out in feet, the same
    // loop and gates give the same depths in feet.
    temtest::Sweep sweep;
    sweep.gates = temtest::log_gates(0.01, 10, 12);
    SOUNDING SM = temtest::make_tem(TYPENAMES::CENTRALLOOP, 100, 100, 0, 0, {sweep});
    temtest::set_model(SM, {100}, {});
    freqtest::observe(SM, CALC_TEM);
    SOUNDING FT = SM;
    SM.M.PAR(1) = 3;
    const real R = start_from_halfspace(SM, 12, 100, 3);
    expect_depths(SM.M, diffusion_depth(0.01, R) / 2, diffusion_depth(10, R));
    FT.LUNIT = UNITLABELS::FEET;
    FT.LOOPX = FT.LOOPY = real(100 / 0.3048);
    FT.M.PAR(1) = 3;
    SMOOTHSTATE = SmoothStartState();
    start(FT);
    ASSERT_EQ(ISTAT, 0);
    EXPECT_NEAR(SMOOTHSTATE.RHALF, R, 0.01 * R);
    expect_depths(FT.M, diffusion_depth(0.01, SMOOTHSTATE.RHALF) / 2 / 0.3048,
                  diffusion_depth(10, SMOOTHSTATE.RHALF) / 0.3048);
}

// The magnitudes of a transient that changes sign fit half-spaces with
// several minima (a half-space's own sign change passes a gate as its
// resistivity changes): the pre-fit starts from the best of them. Read 300 m
// from the centre of a 200 m loop over 300 / 30 / 3 ohm-m, the six starts
// of 1 to 1e5 ohm-m stopped at 12.5 ohm-m (440 %), where 32 ohm-m fits at
// 250 %, and the smooth model from there ended at 74 to 92 %.
TEST_F(SmoothStart, ATransientThatChangesSignStartsFromItsBestHalfSpace) {
    temtest::Sweep sweep;
    sweep.gates = temtest::log_gates(0.02, 20, 31);
    sweep.area = 100;
    SOUNDING SM = temtest::make_tem(TYPENAMES::FIXEDLOOP, 200, 200, 300, 0, {sweep});
    SM.VUNIT = UNITLABELS::UVAMP;
    temtest::set_model(SM, {300, 30, 3}, {40, 100});
    freqtest::observe(SM, CALC_TEM);
    ASSERT_TRUE(TEMCHANGESSIGN(SM));
    // The magnitudes' misfit of half-spaces a fiftieth of a decade apart.
    SOUNDING H = SM;
    temtest::set_model(H, {1}, {});
    real best = 1e30f, where = 0;
    for (int k = -50; k <= 250; ++k) {
        H.M.PAR(1) = real(std::pow(10.0, k / 50.0));
        H.LSYNTH = false;
        TEM_MAGNITUDES(H);
        ASSERT_TRUE(bool(H.LSYNTH));
        if (H.RMSPCT < best) best = H.RMSPCT, where = H.M.PAR(1);
    }
    start(SM);
    ASSERT_EQ(ISTAT, 0);
    H.M.PAR(1) = SMOOTHSTATE.RHALF;
    H.LSYNTH = false;
    TEM_MAGNITUDES(H);
    EXPECT_LE(H.RMSPCT, 1.01f * best) << "the best half-space is " << where << " ohm-m, the pre-fit's "
                                      << SMOOTHSTATE.RHALF;
    EXPECT_NEAR(SMOOTHSTATE.RHALF, where, 0.1f * where);
}

TEST_F(SmoothStart, APreFitThatFitsAtOnceTriesNoOtherStart) {
    MODELSEAMS.PREFITTEM = TEM_STANDIN;
    SOUNDING SM = standin_sounding("Central Loop TEM    ", 8, 1);
    start(SM);
    EXPECT_EQ(ISTAT, 0);
    ASSERT_EQ(STANDIN_STARTS.size(), 1u);
    EXPECT_EQ(STANDIN_STARTS[0], 1.0f);
    EXPECT_NEAR(SMOOTHSTATE.RHALF, 1, 1e-3);
    EXPECT_FALSE(bool(SM.LSYNTH));
}

TEST_F(SmoothStart, AnInterruptedPreFitReturnsAStatusInsteadOfAZeroResistivity) {
    MODELSEAMS.PREFITTEM = TEM_STANDIN;
    // Every look finds the user's Cancel.
    ProgressSink cancelling;
    cancelling.CANCEL = [] { return true; };
    InversionWork command;
    command.PROGRESS = &cancelling;
    // A session whose pre-fit found 250 ohm-m before, then one of its own
    // that found none yet: the second sees nothing of the first.
    for (real earlier : {250.0f, 0.0f}) {
        SCOPED_TRACE(earlier);
        SmoothStartState session;
        session.RHALF = earlier;
        SOUNDING SM = standin_sounding("Central Loop TEM    ", 8, 30);
        STARTSMOOTH(SM, ITERSTOP_DEFAULT, dataframe, modelframe, ISTAT, session, command);
        EXPECT_EQ(ISTAT, ISTAT_CANCELLED);
        EXPECT_TRUE(bool(session.LINTR));
        EXPECT_EQ(STANDIN_STARTS.size(), 1u) << "no further start after the interrupt";
        if (earlier > 0) {
            // The resistivity of the earlier pre-fit stands in.
            ASSERT_EQ(SM.M.NLAYER, 8);
            expect_smooth_layout(SM);
            EXPECT_EQ(SM.M.PAR(1), earlier);
            for (integer i = 1; i <= SM.M.NPAR; ++i) EXPECT_TRUE(std::isfinite(SM.M.PAR(i)) && SM.M.PAR(i) > 0);
        } else {
            EXPECT_EQ(SM.M.NLAYER, 0);
            EXPECT_EQ(SM.M.NPAR, 0);
            EXPECT_FALSE(SM.M.PAR.allocated());
        }
        EXPECT_TRUE(kit::test::prompts().empty()) << "the user knows why";
    }
}

namespace {

struct SmoothKind {
    const char* what;
    FWDROUTINE fwd;
    SOUNDING sounding;
    real gain;  // the final misfit is below this fraction of the starting one
};

// Six readings of a conductivity meter at 10 and 20 m spacings, on the
// ground and 1 and 3 m above it, over a three-layer earth (conductivities in
// mS/m), both dipole modes.
SOUNDING conductivity_meter() {
    std::vector<std::vector<real>> ems;
    for (real h : {0.0f, 1.0f, 3.0f}) {
        ems.push_back({6400, 10, h});
        ems.push_back({1600, 20, h});
    }
    SOUNDING emc = freqtest::make_sounding("EM Conductivity Data", ems, 2, {20, 80, 5}, {3, 12});
    freqtest::observe(emc, CALC_EMS);
    return emc;
}

// The smooth estimate as the shell runs it: the starting model, a series
// with the smooth stop record, then one with the inversion's own, with
// Occam's roughness. Returns the misfits of the starting model and of the
// end; the depths must stay where the start put them.
std::pair<real, real> start_estimate(SOUNDING& SM, FWDROUTINE fwd, GNFRAME2& dataframe, GNFRAME2& modelframe,
                                     SmoothStartState& SMOOTHSTATE, InversionWork& WORK) {
    integer ISTAT = -99;
    SM.M.LOCCAM = true;
    STARTSMOOTH(SM, ITERSTOP_DEFAULT, dataframe, modelframe, ISTAT, SMOOTHSTATE, WORK);
    EXPECT_EQ(ISTAT, 0);
    if (ISTAT != 0) return {0, 0};
    fwd(SM);
    EXPECT_TRUE(bool(SM.LSYNTH));
    const real E0 = MISFIT(SM, WORK);
    logical LINTR;
    const std::vector<real> depths(SM.M.PAR.begin() + SM.M.NPROP * SM.M.NLAYER, SM.M.PAR.end());
    for (const STOPREC* stop : std::initializer_list<const STOPREC*>{&SMOOTHSTOP, &ITERSTOP_DEFAULT}) {
        SM.LSYNTH = false;
        LINTR = MORE_ITER(SM, fwd, *stop, ISTAT, WORK, {&dataframe, &modelframe, 5});
        EXPECT_EQ(ISTAT, 0);
        EXPECT_FALSE(bool(LINTR));
    }
    EXPECT_TRUE(std::equal(depths.begin(), depths.end(), SM.M.PAR.begin() + SM.M.NPROP * SM.M.NLAYER))
        << "the depths stay fixed";
    return {E0, MISFIT(SM, WORK)};
}

std::vector<SmoothKind> smooth_kinds() {
    std::vector<SmoothKind> k;
    k.push_back({"Schlumberger", CALC_DC, schlumberger22(), 0.1f});
    for (const fstr<20>& type : {TYPENAMES::CENTRALLOOP, TYPENAMES::COINCIDENTLOOP}) {
        temtest::Sweep sweep;
        sweep.gates = temtest::log_gates(0.01, 10, 16);
        SOUNDING tem = temtest::make_tem(type, 100, 100, 0, 0, {sweep});
        temtest::set_model(tem, {100, 10, 300}, {30, 40});
        freqtest::observe(tem, CALC_TEM);
        const bool central = type == TYPENAMES::CENTRALLOOP;
        k.push_back({central ? "central loop TEM" : "coincident loop TEM", CALC_TEM, tem, 0.1f});
    }
    k.push_back({"Schlumberger with IP", CALC_IP, schlumberger22(true), 0.1f});
    SOUNDING mt = freqtest::make_sounding("Magnetotelluric Data", freqtest::log_frequencies(1e3, 1e-2, 16), 2,
                                          {100, 10, 1000}, {500, 1000});
    mt.LOGDAT(2) = false;
    freqtest::observe(mt, CALC_MT);
    k.push_back({"MT", CALC_MT, mt, 0.1f});
    k.push_back({"EM conductivity", CALC_EMS, conductivity_meter(), 0.1f});
    for (const char* t : {"Horizontal Coplanar ", "Vertical Coplanar   ", "Vertical Coaxial    "}) {
        // In-phase and quadrature are fitted as relative differences, so the
        // readings near a zero crossing are left out, as a user would mask them.
        std::vector<std::vector<real>> grid, kept;
        for (real s : {25.0f, 50.0f, 100.0f, 200.0f})
            for (real f : {220.0f, 440.0f, 880.0f, 1760.0f, 3520.0f, 7040.0f, 14080.0f}) grid.push_back({f, s, 0});
        SOUNDING all = freqtest::make_sounding(t, grid, 2, {300, 30, 300}, {20, 40});
        CALC_MAXMIN(all);
        for (integer i = 1; i <= all.NPTS && kept.size() < 6; ++i)
            if (std::fabs(all.SVOLT(i, 1)) >= 2 && std::fabs(all.SVOLT(i, 2)) >= 2) kept.push_back(grid[std::size_t(i - 1)]);
        EXPECT_GE(kept.size(), 4u) << t;
        SOUNDING mm = freqtest::make_sounding(t, kept, 2, {300, 30, 300}, {20, 40});
        mm.LOGDAT->fill(logical(false));
        freqtest::observe(mm, CALC_MAXMIN);
        // A few readings of many layers, fitted linearly: a smaller gain.
        k.push_back({t, CALC_MAXMIN, mm, 0.9f});
    }
    return k;
}

}  // namespace

TEST_F(SmoothStart, ASmoothInversionOfEveryKindEndsBelowItsStartingFit) {
    for (SmoothKind& k : smooth_kinds()) {
        SCOPED_TRACE(k.what);
        const auto [E0, E] = start_estimate(k.sounding, k.fwd, dataframe, modelframe, SMOOTHSTATE, WORK);
        ASSERT_GT(E0, 0);
        EXPECT_LT(E, k.gain * E0);
    }
}

namespace {

constexpr double START_MU0 = 4e-7 * M_PI;

// 2 % Gaussian noise on every observed value (relative), from a fixed seed.
void add_start_noise(SOUNDING& S, int16_t seed) {
    RandomState RANDOMSTATE;
    int16_t idum = -seed;
    for (integer c = 1; c <= S.NCOMP; ++c)
        for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, c) *= 1 + 0.02f * GAUSSDEV(idum, RANDOMSTATE);
}

// The depths the shallowest and the deepest readings see, given the
// half-space resistivity of the smooth start's pre-fit (for the kinds that
// make one).
struct Seen {
    double shallow, deep;
};

// One kind of sounding: its data (the synthetics of its three-layer model),
// the forward routine, a start for the layered inversion, and what its
// readings see.
struct StartKind {
    std::string what;
    FWDROUTINE fwd;
    SOUNDING S;
    std::vector<real> start;  // layered start: values, then thicknesses
    std::function<Seen(double rhalf)> seen;
};

// A fixed depth range.
std::function<Seen(double)> seen(double shallow, double deep) {
    return [=](double) { return Seen{shallow, deep}; };
}

std::vector<StartKind> start_kinds() {
    std::vector<StartKind> k;
    auto dc = [&](const char* what, const fstr<20>& type, std::vector<real> x, double shallow, double deep,
                  real diplen = 10) {
        SOUNDING S = test::dc_sounding(type, x, {100, 10, 1000}, {5, 40});
        S.DIPLEN = diplen;
        S.NCOL = 1;
        S.M.PARU.allocate(S.M.NPAR);
        S.M.PARD.allocate(S.M.NPAR);
        S.M.LFIX.allocate(S.M.NPAR, logical(false));
        S.M.LMTP.allocate(S.M.NPAR, logical(false));
        freqtest::observe(S, CALC_DC);
        k.push_back({what, CALC_DC, S, {150, 20, 500, 8, 30}, seen(shallow, deep)});
    };
    std::vector<real> ab;
    for (integer i = 0; i < 22; ++i) ab.push_back(real(1.5 * std::pow(500 / 1.5, i / 21.0)));
    // A Schlumberger sounding sees about AB/2 / 4 to AB/2 / 2.
    dc("Schlumberger", TYPENAMES::SCHLUMBERGER, ab, 1.5 / 4, 500 / 2.0);
    dc("Wenner", TYPENAMES::WENNER, ab, 1.5 / 4, 500 / 2.0);
    std::vector<real> n;
    for (integer i = 1; i <= 10; ++i) n.push_back(real(i));
    dc("dipole-dipole", TYPENAMES::DIPOLEDIPOLE, n, 20 / 4.0, 110 / 2.0, 10);
    dc("pole-dipole", TYPENAMES::POLEDIPOLE, n, 20 / 4.0, 110 / 2.0, 10);
    {
        SOUNDING S = test::synthetic_dc(TYPENAMES::SCHLUMBERGER, ab, {100, 10, 1000}, {5, 40}, {1, 20, 1});
        k.push_back({"Schlumberger with IP", CALC_IP, S, {150, 20, 500, 2, 10, 2, 8, 30}, seen(1.5 / 4, 500 / 2.0)});
    }
    {
        // MT from 1 kHz to 1 mHz: Bostick depths 356 sqrt(rho_a / f).
        SOUNDING S = freqtest::make_sounding("Magnetotelluric Data", freqtest::log_frequencies(1e3, 1e-3, 25), 2,
                                             {100, 10, 1000}, {2000, 5000});
        S.LOGDAT(2) = false;
        freqtest::observe(S, CALC_MT);
        double lo = 1e30, hi = 0;
        for (integer i = 1; i <= S.NPTS; ++i) {
            const double d = 356 * std::sqrt(S.VOLTS(i, 1) / S.TIME(i, 1));
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        k.push_back({"MT", CALC_MT, S, {150, 20, 500, 3000, 3000}, seen(lo, hi)});
    }
    {
        // The conductivity meters' coils (frequency, spacing) on the ground
        // and a meter above it.
        std::vector<std::vector<real>> ems;
        for (real h : {0.0f, 1.0f})
            for (const std::vector<real>& c : std::vector<std::vector<real>>{
                     {14600, 1}, {9800, 3.66f}, {6400, 10}, {1600, 20}, {400, 40}})
                ems.push_back({c[0], c[1], h});
        SOUNDING S = freqtest::make_sounding("EM Conductivity Data", ems, 2, {20, 80, 5}, {3, 12});
        freqtest::observe(S, CALC_EMS);
        double lo = 1e30, hi = 0;
        for (const auto& r : ems)
            for (char d : {'H', 'V'}) {
                lo = std::min<double>(lo, emdepth::depth(r[1], r[2], d));
                hi = std::max<double>(hi, emdepth::depth(r[1], r[2], d));
            }
        k.push_back({"EM conductivity", CALC_EMS, S, {30, 50, 10, 5, 10}, seen(lo, hi)});
    }
    for (const char* t : {"Horizontal Coplanar ", "Vertical Coplanar   ", "Vertical Coaxial    "}) {
        // MaxMin readings of four separations at seven frequencies, fitted
        // as relative differences, so the readings near a zero crossing of
        // either component are left out, as a user would mask them. A
        // reading sees to about its separation or its skin depth
        // 503 sqrt(rho / f), whichever is less.
        std::vector<std::vector<real>> grid, kept;
        for (real sep : {25.0f, 50.0f, 100.0f, 200.0f})
            for (real f : {220.0f, 440.0f, 880.0f, 1760.0f, 3520.0f, 7040.0f, 14080.0f}) grid.push_back({f, sep, 0});
        SOUNDING all = freqtest::make_sounding(t, grid, 2, {300, 30, 300}, {20, 40});
        CALC_MAXMIN(all);
        for (integer i = 1; i <= all.NPTS; ++i)
            if (std::fabs(all.SVOLT(i, 1)) >= 2 && std::fabs(all.SVOLT(i, 2)) >= 2) kept.push_back(grid[std::size_t(i - 1)]);
        SOUNDING S = freqtest::make_sounding(t, kept, 2, {300, 30, 300}, {20, 40});
        S.LOGDAT->fill(logical(false));
        freqtest::observe(S, CALC_MAXMIN);
        auto maxmin_seen = [kept](double rho) {
            Seen d{1e30, 0};
            for (const auto& r : kept) {
                const double z = std::min<double>(r[1], 503 * std::sqrt(rho / r[0]));
                d.shallow = std::min(d.shallow, z);
                d.deep = std::max(d.deep, z);
            }
            return d;
        };
        k.push_back({std::string("MaxMin ") + t, CALC_MAXMIN, S, {200, 50, 500, 30, 30}, maxmin_seen});
    }
    {
        // TEM loops from 10 us to 10 ms: the transient has diffused to
        // sqrt(2 t rho / mu0) by gate time t.
        temtest::Sweep sweep;
        sweep.gates = temtest::log_gates(0.01, 10, 20);
        struct Loop {
            const char* what;
            fstr<20> type;
            real cx, cy;
        };
        for (const Loop& l : {Loop{"central loop", TYPENAMES::CENTRALLOOP, 0, 0},
                              Loop{"coincident loop", TYPENAMES::COINCIDENTLOOP, 0, 0},
                              Loop{"fixed loop", TYPENAMES::FIXEDLOOP, 20, 10}}) {
            SOUNDING S = temtest::make_tem(l.type, 100, 100, l.cx, l.cy, {sweep});
            temtest::set_model(S, {100, 10, 300}, {30, 40});
            freqtest::observe(S, CALC_TEM);
            auto tem_seen = [](double rho) {
                return Seen{std::sqrt(2 * 1e-5 * rho / START_MU0), std::sqrt(2 * 1e-2 * rho / START_MU0)};
            };
            k.push_back({l.what + std::string(" TEM"), CALC_TEM, S, {150, 20, 500, 20, 60}, tem_seen});
        }
    }
    return k;
}

// The passes of the smooth estimate after its start, as the shell runs them:
// with IP, the resistivities with the IP data left out, then the IP values,
// then everything.
void smooth_passes(SOUNDING& SM, FWDROUTINE fwd, GNFRAME2& dataframe, GNFRAME2& modelframe, integer& ISTAT,
                   InversionWork& WORK) {
    logical LINTR = false;
    if (SM.M.NPROP == 2) {
        const integer NL = SM.M.NLAYER;
        for (integer j = NL + 1; j <= 2 * NL; ++j) SM.M.LFIX(j) = true;
        std::vector<logical> masks;
        for (integer i = 1; i <= SM.NPTS; ++i) masks.push_back(SM.LMASK(i, 2)), SM.LMASK(i, 2) = true;
        LINTR = MORE_ITER(SM, CALC_IP, SMOOTHSTOP, ISTAT, WORK, {&dataframe, &modelframe, 5});
        for (integer j = NL + 1; j <= 2 * NL; ++j) SM.M.LFIX(j) = false;
        for (integer i = 1; i <= SM.NPTS; ++i) SM.LMASK(i, 2) = masks[std::size_t(i - 1)];
        for (integer j = 1; j <= NL; ++j) SM.M.LFIX(j) = true;
        SM.LSYNTH = false;
        LINTR = MORE_ITER(SM, CALC_IP, SMOOTHSTOP, ISTAT, WORK, {&dataframe, &modelframe, 5});
        for (integer j = 1; j <= NL; ++j) SM.M.LFIX(j) = false;
        SM.LSYNTH = false;
    }
    LINTR = MORE_ITER(SM, fwd, ITERSTOP_DEFAULT, ISTAT, WORK, {&dataframe, &modelframe, 5});
}

// The layered inversion of K's data from K's start.
SOUNDING layered_inversion(const StartKind& k, GNFRAME2& dataframe, GNFRAME2& modelframe, integer& ISTAT,
                           InversionWork& WORK) {
    SOUNDING L = k.S;
    for (integer p = 1; p <= L.M.NPAR; ++p) L.M.PAR(p) = k.start[std::size_t(p - 1)];
    L.M.LOCCAM = false;
    logical LINTR = false;
    LINTR = MORE_ITER(L, k.fwd, ITERSTOP_DEFAULT, ISTAT, WORK, {&dataframe, &modelframe, 3});
    return L;
}

// The interface depths of a depth-mode model.
std::vector<double> depths_of(const MODEL& M) {
    std::vector<double> z;
    for (integer k = 1; k < M.NLAYER; ++k) z.push_back(M.PAR(M.NPROP * M.NLAYER + k));
    return z;
}

}  // namespace

TEST_F(SmoothStart, EveryKindFitsAboutAsWellAsALayeredInversion) {
    // The smooth estimate of every data kind on synthetic data of a
    // three-layer earth with 2 % noise, against a layered inversion of the
    // same data: the smooth model must fit about as well (its RMS within
    // twice the layered one's plus 2 points) and its interfaces must span
    // the depths the readings see (the first no deeper than about three
    // times what the shallowest readings see, the last no shallower than
    // about a third of what the deepest see).
    for (StartKind& k : start_kinds()) {
        SCOPED_TRACE(k.what);
        add_start_noise(k.S, 7);
        const SOUNDING L = layered_inversion(k, dataframe, modelframe, ISTAT, WORK);
        ASSERT_EQ(ISTAT, 0);
        const real layered = L.RMSPCT;

        // The smooth estimate as the shell runs it.
        SOUNDING SM = k.S;
        SM.M.LOCCAM = true;
        STARTSMOOTH(SM, ITERSTOP_DEFAULT, dataframe, modelframe, ISTAT, SMOOTHSTATE, WORK);
        ASSERT_EQ(ISTAT, 0);
        const std::vector<double> z = depths_of(SM.M);
        const Seen d = k.seen(SMOOTHSTATE.RHALF);
        smooth_passes(SM, k.fwd, dataframe, modelframe, ISTAT, WORK);
        ASSERT_EQ(ISTAT, 0);
        const real smooth = SM.RMSPCT;
        EXPECT_LE(smooth, 2 * layered + 2) << "layered " << layered << " %, smooth " << smooth << " %";
        EXPECT_LE(z.front(), 3 * d.shallow) << "the readings see from " << d.shallow;
        EXPECT_GE(z.back(), d.deep / 3) << "the readings see to " << d.deep;
    }
}

// The derivative runs and the damping trials of every kind's forward routine
// go side by side on several threads: the layered inversion and the smooth
// estimate must end, bit for bit, where they end with the runs in turn, on
// four threads and on eight, every batch side by side however short. The
// central loop is taken on both of the TEM receiver paths.
// The threads side by side the comparisons run on: under ThreadSanitizer,
// which sees every pair of threads that touch one place however many there
// are, four are enough, and the second count would double the stage's
// longest tests.
#if defined(__SANITIZE_THREAD__)
constexpr integer COMPAREDTHREADS[] = {4};
#else
constexpr integer COMPAREDTHREADS[] = {4, 8};
#endif

TEST_F(SmoothStart, EveryKindInvertsSideBySideAsInTurn) {
    const qvtest::Watchdog dog("the test's runs on threads", std::chrono::minutes(2));
    std::vector<StartKind> all = start_kinds();
    for (const StartKind& k : start_kinds())
        if (k.what == "central loop TEM") all.push_back({"central loop TEM, per-sweep path", k.fwd, k.S, k.start, k.seen});
    for (StartKind& k : all) {
        SCOPED_TRACE(k.what);
        const bool persweep = k.what.find("per-sweep") != std::string::npos;
        add_start_noise(k.S, 7);
        auto invert = [&](integer threads) {
            if (persweep) k.S.VUNIT = UNITLABELS::NVAM2;
            FWDTHREADS = threads;
            SIDEBYSIDEALWAYS = threads > 1;
            const SOUNDING L = layered_inversion(k, dataframe, modelframe, ISTAT, WORK);
            EXPECT_EQ(ISTAT, 0);
            SOUNDING SM = k.S;
            SM.M.LOCCAM = true;
            STARTSMOOTH(SM, ITERSTOP_DEFAULT, dataframe, modelframe, ISTAT, SMOOTHSTATE, WORK);
            EXPECT_EQ(ISTAT, 0);
            smooth_passes(SM, k.fwd, dataframe, modelframe, ISTAT, WORK);
            EXPECT_EQ(ISTAT, 0);
            FWDTHREADS = 0;
            SIDEBYSIDEALWAYS = false;
            return std::pair{L, SM};
        };
        const auto [layered, smooth] = invert(1);
        for (const integer threads : COMPAREDTHREADS) {
            SCOPED_TRACE(threads);
            const auto [layeredN, smoothN] = invert(threads);
            EXPECT_TRUE(qvtest::same_sounding(layeredN, layered, qvtest::exact));
            EXPECT_TRUE(qvtest::same_sounding(smoothN, smooth, qvtest::exact));
        }
    }
}

// The model library by itself, with no shell to fill its hooks, makes the
// smooth model of an EM conductivity sounding as the program does: no
// message, ten layers a decade from a quarter of the 10 m coils' horizontal
// dipole's effective depth (5.88 m) to the 20 m coils' vertical one's (25.3
// m), 2 + 13 of them, and a fit far below the start.
TEST_F(SmoothStart, TheModelLibraryAloneMakesTheSmoothModelOfConductivityData) {
    SOUNDING SM = conductivity_meter();
    kit::test::clearPrompts();
    const auto [E0, E] = start_estimate(SM, CALC_EMS, dataframe, modelframe, SMOOTHSTATE, WORK);
    EXPECT_TRUE(kit::test::prompts().empty());
    EXPECT_EQ(SM.M.NLAYER, 15);
    ASSERT_GT(E0, 0);
    EXPECT_LT(E, 0.1f * E0);
}

namespace {

// An earth under a conductivity meter: resistivities (ohm-m) and thicknesses.
struct ConductivityEarth {
    const char* what;
    std::vector<real> rho, h;
};

}  // namespace

// Estimate Smooth Model, as the shell runs it, of a conductivity meter's 10,
// 20 and 40 m coils on the ground (6400, 1600 and 400 Hz, both dipole modes)
// over earths whose smooth models of six layers missed: a conductor under a
// resistive layer, below the deepest boundary at 14 m, fitted at 15.8 % (the
// earth at 0.7 %) with layers at 3e12 ohm-m, and a conductor under a
// conductive layer fitted at 24.8 % with layers at 5e15 ohm-m. The readings
// are the forward routine's with a fixed noise of 1 %. The smooth model fits
// within 1.5 times the earth's misfit plus 1 %, and no layer lies more than
// 30 times beyond the earth's range.
TEST_F(SmoothStart, AConductivityMetersSmoothModelFitsItsReadingsWithinTheEarthsRange) {
    const ConductivityEarth earths[] = {{"150 / 1200 / 6.5 ohm-m, 9.3 and 16 m", {150, 1200, 6.5f}, {9.3f, 16}},
                                        {"230 / 24 / 1.2 ohm-m, 15 and 5.4 m", {230, 24, 1.2f}, {15, 5.4f}}};
    const std::vector<std::vector<real>> coils = {{6400, 10, 0}, {1600, 20, 0}, {400, 40, 0}};
    const real noise[3][2] = {{0.01f, -0.01f}, {-0.01f, 0.01f}, {0.01f, 0.01f}};
    for (const ConductivityEarth& e : earths) {
        SCOPED_TRACE(e.what);
        std::vector<real> sigma;  // mS/m, as the model holds them
        for (real r : e.rho) sigma.push_back(1000 / r);
        SOUNDING S = freqtest::make_sounding("EM Conductivity Data", coils, 2, sigma, e.h);
        freqtest::observe(S, CALC_EMS);
        for (integer i = 1; i <= S.NPTS; ++i)
            for (integer c = 1; c <= 2; ++c) S.VOLTS(i, c) *= 1 + noise[i - 1][c - 1];
        SOUNDING T = S;
        CALC_EMS(T);
        const real truth = T.RMSPCT;

        SOUNDING SM = S;
        SM.M.LOCCAM = true;
        start(SM);
        ASSERT_EQ(ISTAT, 0);
        const auto series = [&]() -> integer {
            integer again = 0;
            return ITER_TO_END(SM, CALC_EMS, ITERSTOP_DEFAULT, again, WORK) ? ISTAT_CANCELLED : again;
        };
        ASSERT_EQ(series(), 0);
        ASSERT_TRUE(SMOOTHOTHERSTARTS(SM, ITERSTOP_DEFAULT, series, SMOOTHSTATE, WORK));
        EXPECT_LE(SM.RMSPCT, 1.5f * truth + 1) << "the earth fits at " << truth << " %";
        const auto [lo, hi] = std::minmax_element(sigma.begin(), sigma.end());
        for (integer j = 1; j <= SM.M.NLAYER; ++j) {
            EXPECT_LE(SM.M.PAR(j), 30 * *hi) << "layer " << j;
            EXPECT_GE(SM.M.PAR(j), *lo / 30) << "layer " << j;
        }
    }
}

// The smooth series of a transient that changes sign runs again from a
// uniform start at a tenth of the pre-fit's half-space, and the better fit is
// kept, the first included; a start whose series failed is passed over, an
// interrupt ends it, and a fit within the stop level (1 %) needs no other
// start. The series here stands in for the passes: it tells its start and
// gives a fit chosen by the case. A transient that keeps its sign is left
// alone.
TEST_F(SmoothStart, ATransientThatChangesSignStartsAgainLowerAndKeepsTheBestFit) {
    struct Case {
        const char* what;
        real first;                   // the fit of the first series
        std::vector<integer> status;  // of each later start's series
        std::vector<real> fit;        // the RMS each series ends with
        bool result;
        real kept;  // the fit SM holds at the end
        std::size_t runs;
    };
    const Case cases[] = {
        {"the tenth fits better", 40, {0}, {10}, true, 10, 1},
        {"the first is best", 40, {0}, {45}, true, 40, 1},
        {"a failed series is passed over, even one within the level", 40, {7}, {0.5f}, true, 40, 1},
        {"an interrupt ends it", 40, {ISTAT_CANCELLED}, {10}, false, 10, 1},
        {"the first within the stop level", 0.8f, {}, {}, true, 0.8f, 0},
    };
    const STOPREC stop = ITERSTOP_DEFAULT;
    ASSERT_EQ(stop.ERRMIN, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        SOUNDING SM = temtest::outside300("shallowconductor");
        start(SM);
        ASSERT_EQ(ISTAT, 0);
        ASSERT_TRUE(TEMCHANGESSIGN(SM));
        const real half = SMOOTHSTATE.RHALF;
        ASSERT_GT(half, 0);
        SM.LSYNTH = true;
        SM.RMSPCT = c.first;
        std::vector<real> starts;
        const auto series = [&]() -> integer {
            const std::size_t k = starts.size();
            starts.push_back(SM.M.PAR(1));
            EXPECT_EQ(SM.M.PAR(SM.M.NLAYER), SM.M.PAR(1)) << "a uniform start";
            EXPECT_FALSE(bool(SM.LSYNTH));
            SM.LSYNTH = true;
            SM.RMSPCT = c.fit[k];
            return c.status[k];
        };
        const integer got = SMOOTHOTHERSTARTS(SM, stop, series, SMOOTHSTATE, WORK);
        EXPECT_EQ(bool(got), c.result);
        ASSERT_EQ(starts.size(), c.runs);
        for (const real r : starts) EXPECT_FLOAT_EQ(r, 0.1f * half);
        EXPECT_EQ(SM.RMSPCT, c.kept);
    }
    // A central loop's transient keeps its sign: no other start.
    SOUNDING SM = temtest::central(100.0f, {100.0, 10.0, 300.0}, {20.0, 40.0});
    reset();
    start(SM);
    ASSERT_EQ(ISTAT, 0);
    SM.LSYNTH = true;
    int runs = 0;
    EXPECT_TRUE(SMOOTHOTHERSTARTS(SM, stop, [&]() -> integer { return ++runs, 0; }, SMOOTHSTATE, WORK));
    EXPECT_EQ(runs, 0);
}
