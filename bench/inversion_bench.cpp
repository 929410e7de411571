// Inversion on DC soundings: one single iteration and a full series of
// iterations on the start-up sounding "Default Data" (22 Schlumberger points,
// seven layers), and the equivalence analysis of an inverted three-layer model.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/dc_soundings.h"
#include "forward/dc_forward.h"
#include "inversion/equivalence.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "inversion/model_hooks.h"
#include "forward/random.h"
#include "sounding/sounding.h"

namespace {

using namespace qv;

// S with what an inversion keeps beside its model: the log scale of its one
// component, and the model's bounds, steps and holds.
SOUNDING invertible(SOUNDING S) {
    S.LOGDAT.allocate(1, logical(true));
    MODEL& M = S.M;
    M.PARU.allocate(M.NPAR);
    M.PARD.allocate(M.NPAR);
    M.LFIX.allocate(M.NPAR);
    M.LMTP.allocate(M.NPAR);
    return S;
}

// The start-up sounding: every layer 15 ohm-m over thicknesses 1 .. 200.
SOUNDING default_data() { return invertible(qvbench::default_data({15, 15, 15, 15, 15, 15, 15})); }

void quiet() {
    RESET_MODELHOOKS();
    RESET_INVERSIONSTATE();
}

void BM_OneIter_DefaultData(benchmark::State& state) {
    quiet();
    const SOUNDING base = default_data();
    integer imode = 0, istat = 0;
    SOUNDING S = base;
    InversionWork W;
    for (auto _ : state) {
        S.M = base.M;  // every iteration starts from the start-up model
        ONE_ITER(S, CALC_DC, imode, istat, W);
    }
    if (istat != 0 || !S.LRESOLV) state.SkipWithError("iteration failed");
    state.counters["rms_pct"] = S.RMSPCT;
}

void BM_MoreIter_DefaultData(benchmark::State& state) {
    quiet();
    const SOUNDING base = default_data();
    GNFRAME2 df{}, mf{};
    integer istat = 0;
    logical lintr = false;
    SOUNDING S = base;
    InversionWork W;
    for (auto _ : state) {
        S.M = base.M;
        lintr = MORE_ITER(S, CALC_DC, ITERSTOP_DEFAULT, istat, W, {&df, &mf, 3});
    }
    if (istat != 0 || lintr) state.SkipWithError("series failed");
    state.counters["rms_pct"] = S.RMSPCT;
}

// A three-layer sounding computed from 100 / 10 / 300 ohm-m over 5 m and
// 20 m, with 3 % noise, inverted once; the analysis runs on each copy.
void BM_Parbnd_ThreeLayer(benchmark::State& state) {
    quiet();
    std::vector<real> ab2, mn, rhoa;
    for (integer i = 0; i < 20; ++i) {
        ab2.push_back(real(1.5 * std::pow(10.0, 2.5 * i / 19)));
        mn.push_back(0.0f);
        rhoa.push_back(100.0f);
    }
    SOUNDING S = invertible(qvbench::dc_sounding(TYPENAMES::SCHLUMBERGER, ab2, mn, rhoa,
                                                 {100, 10, 300}, {}, {5, 20}));
    S.ISHIFTMATCH = 3;
    CALC_DC(S);
    RandomState RANDOMSTATE;
    int16_t seed = -1;
    for (integer i = 1; i <= S.NPTS; ++i)
        S.VOLTS(i, 1) = S.SVOLT(i, 1) * (1 + 0.03f * GAUSSDEV(seed, RANDOMSTATE));
    GNFRAME2 df{}, mf{};
    integer istat = 0;
    logical lintr = false;
    InversionWork W;
    lintr = MORE_ITER(S, CALC_DC, STOPREC{0.999f, 0.0f, 30}, istat, W, {&df, &mf, 3});
    if (!S.LRESOLV) {
        state.SkipWithError("inversion failed");
        return;
    }
    SOUNDING T = S;
    for (auto _ : state) {
        T.M = S.M;
        T.ctrl() = S.ctrl();
        PARBND(T, CALC_DC, W);
    }
    if (!T.LBOUNDS) state.SkipWithError("analysis incomplete");
    state.counters["E0_pct"] = S.RMSPCT;
}

BENCHMARK(BM_OneIter_DefaultData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoreIter_DefaultData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parbnd_ThreeLayer)->Unit(benchmark::kMillisecond);

}  // namespace
