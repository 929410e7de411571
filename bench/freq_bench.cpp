// Frequency-domain forward responses on a 20-point sounding of a five-layer
// model: EM conductivity meter (both modes), MaxMin (each coil arrangement,
// on the ground and above it), MT, the MT depth transforms, and one inversion
// iteration of each kind.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "forward/ems_forward.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "forward/maxmin_forward.h"
#include "forward/mt_depth.h"
#include "forward/mt_forward.h"
#include "sounding/sounding.h"

namespace {

using namespace qv;

// Every sounding here has 20 readings. readings() fills that many rows, and run() reports
// iterations x 20 items.
constexpr integer NPTS = 20;

// Five layers: values (resistivities, or conductivities in mS/m) and four thicknesses.
SOUNDING sounding(const char* type, const std::vector<real>& values, const std::vector<real>& thick) {
    SOUNDING S;
    S.STYPE = type;
    S.NPTS = NPTS;
    // TIME has three columns, filled by readings() with frequency, spacing and height. Every
    // reading has two components, with data 1 and uncertainty 0.05.
    S.NCOL = 3;
    S.NCOMP = 2;
    S.NSWEEP = 1;
    S.ISNDVAR = 1;
    S.LMASKON = true;
    S.LUNIT = UNITLABELS::METERS;
    S.TIME.allocate(NPTS, 3);
    S.VOLTS.allocate(NPTS, 2, 1.0f);
    S.UVOLTS.allocate(NPTS, 2, 0.05f);
    S.LMASK.allocate(NPTS, 2, logical(false));
    S.LOGDAT.allocate(2, logical(true));
    S.SVOLT.allocate(NPTS, 2);
    MODEL& M = S.M;
    M.NLAYER = 5;
    M.NPROP = 1;
    // Nine parameters: PAR(1..5) take the five values and PAR(6..9) the four thicknesses.
    M.NPAR = 9;
    M.PAR.allocate(9);
    integer k = 1;
    for (real v : values) M.PAR(k++) = v;
    for (real v : thick) M.PAR(k++) = v;
    return S;
}

// Readings at frequencies from HI down by FACTOR per point, fixed spacing and height.
void readings(SOUNDING& S, real hi, real factor, real spacing, real height) {
    real f = hi;
    // Each point divides the frequency by FACTOR. With hi 56320 and factor 1.39, point 20 lies
    // near 56320 / 521, about 108 Hz.
    for (integer i = 1; i <= NPTS; ++i, f /= factor) {
        S.TIME(i, 1) = f;
        S.TIME(i, 2) = spacing;
        S.TIME(i, 3) = height;
    }
}

template <typename F>
void run(benchmark::State& state, SOUNDING& S, F fwd) {
    // One untimed run sets the synthetics. The data then become those synthetics raised by 5 %, so
    // every timed run meets data that differ from its own response.
    fwd(S);
    for (integer c = 1; c <= 2; ++c)
        for (integer i = 1; i <= NPTS; ++i) S.VOLTS(i, c) = 1.05f * S.SVOLT(i, c);
    for (auto _ : state) {
        fwd(S);
        benchmark::DoNotOptimize(S.RMSLOG);
    }
    // Throughput is counted per reading.
    state.SetItemsProcessed(state.iterations() * NPTS);
}

void BM_CALC_EMS(benchmark::State& state) {
    SOUNDING S = sounding("EM Conductivity Data", {20, 5, 80, 10, 40}, {2, 5, 10, 20});
    // Readings of the DA34 and EM31 kinds: spacing 10 m, 110 Hz .. 56 kHz.
    readings(S, 56320, 1.39f, 10, real(state.range(0)));
    run(state, S, CALC_EMS);
}
BENCHMARK(BM_CALC_EMS)->Arg(0)->Arg(1)->ArgName("height");

void BM_CALC_MAXMIN(benchmark::State& state) {
    // The names are padded with spaces to equal length. range(0) picks the coil arrangement, and
    // range(1) the height, 0 or 10.
    static const char* const types[] = {"Horizontal Coplanar ", "Vertical Coplanar   ", "Vertical Coaxial    "};
    SOUNDING S = sounding(types[state.range(0)], {100, 20, 500, 5, 1000}, {10, 20, 40, 80});
    readings(S, 56320, 1.39f, 100, real(state.range(1)));
    run(state, S, CALC_MAXMIN);
}
BENCHMARK(BM_CALC_MAXMIN)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({0, 10})
    ->Args({1, 10})
    ->Args({2, 10})
    ->ArgNames({"coils", "height"});

void BM_CALC_MT(benchmark::State& state) {
    SOUNDING S = sounding(state.range(0) ? "Sea Floor MT data TE" : "Magnetotelluric Data", {100, 10, 1000, 5, 300},
                          {200, 800, 3000, 10000});
    // The column count drops to 1 after TIME was allocated with three, and readings() still writes
    // zeros into columns 2 and 3.
    S.NCOL = 1;
    S.SEADEPTH = 1000;
    S.SEARHO = 0.3f;
    // Halving from 10 kHz over 20 points ends near 1e4 / 524288, about 0.019 Hz.
    readings(S, 1e4f, 2.0f, 0, 0);
    run(state, S, CALC_MT);
}
BENCHMARK(BM_CALC_MT)->Arg(0)->Arg(1)->ArgName("seafloor");

void BM_MT_DEPTH(benchmark::State& state) {
    SOUNDING S = sounding("Magnetotelluric Data", {100, 10, 1000, 5, 300}, {200, 800, 3000, 10000});
    readings(S, 1e4f, 2.0f, 0, 0);
    CALC_MT(S);
    // The frequencies are TIME's first column. The curve spans both SVOLT columns: 20 apparent
    // resistivities, then 20 phases.
    const View1<const real> freq = column_view(S.TIME, 1).first(NPTS);
    // Apparent resistivity, and for the Niblett form the phases after it.
    const View1<const real> curve(S.SVOLT.data(), 2 * NPTS);
    std::vector<logical> mask(NPTS, logical(false));
    std::vector<real> out(2 * NPTS);
    integer nout = 0;
    for (auto _ : state) {
        // Bostick gets only the resistivities, Niblett the whole curve. Both write into the same
        // out and nout, so the second call's result is what remains.
        BOSTICKXF(freq, curve.first(NPTS), out, nout, mask, logical(true));
        NIBLETTXF(freq, curve, out, nout, mask, logical(true));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MT_DEPTH);

// One iteration from a model off by factors of 1.3 and 0.8 (nine free parameters).
void BM_ONE_ITER(benchmark::State& state) {
    SOUNDING S;
    FWDROUTINE fwd = nullptr;
    switch (state.range(0)) {
        case 0:
            S = sounding("EM Conductivity Data", {20, 5, 80, 10, 40}, {2, 5, 10, 20});
            readings(S, 56320, 1.39f, 10, 0);
            fwd = CALC_EMS;
            break;
        case 1:
            S = sounding("Horizontal Coplanar ", {100, 20, 500, 5, 1000}, {10, 20, 40, 80});
            // From 14080 Hz down by 1.2 per point, point 20 lies near 14080 / 31.9, about 441 Hz.
            readings(S, 14080, 1.2f, 100, 0);
            // MaxMin components are compared on a linear scale, not a log one.
            S.LOGDAT->fill(logical(false));
            fwd = CALC_MAXMIN;
            break;
        default:
            S = sounding("Magnetotelluric Data", {100, 10, 1000, 5, 300}, {200, 800, 3000, 10000});
            readings(S, 1e4f, 2.0f, 0, 0);
            fwd = CALC_MT;
            break;
    }
    S.M.PARU.allocate(9);
    S.M.PARD.allocate(9);
    // No parameter is fixed, so all nine are free.
    S.M.LFIX.allocate(9, logical(false));
    S.M.LMTP.allocate(9, logical(false));
    fwd(S);
    // The data equal the exact synthetics of the true model, so only the perturbed start below
    // makes a misfit.
    for (integer c = 1; c <= 2; ++c)
        for (integer i = 1; i <= NPTS; ++i) S.VOLTS(i, c) = S.SVOLT(i, c);
    const Array1<real> start = [&] {
        Array1<real> p = S.M.PAR;
        // Odd parameters are raised by 30 % and even ones lowered by 20 %: for EMS, PAR(1) goes
        // from 20 to 26 and PAR(2) from 5 to 4.
        for (integer i = 1; i <= 9; ++i) p(i) *= i % 2 ? 1.3f : 0.8f;
        return p;
    }();
    InversionWork W;
    for (auto _ : state) {
        // Each timed iteration restarts from the same perturbed model and fresh mode and status,
        // so every ONE_ITER does the same work. The workspace W is reused.
        S.M.PAR = start;
        integer imode = 0, istat = 0;
        ONE_ITER(S, fwd, imode, istat, W);
        benchmark::DoNotOptimize(S.RMSLOG);
    }
    // The shared inversion state is cleared for the benchmarks that follow.
    RESET_INVERSIONSTATE();
}
BENCHMARK(BM_ONE_ITER)->Arg(0)->Arg(1)->Arg(2)->ArgName("ems_maxmin_mt")->Unit(benchmark::kMillisecond);

}  // namespace
