// Inversion on DC soundings: one single iteration and a full series of
// iterations on the start-up sounding "Default Data" (22 Schlumberger points,
// seven layers), and the equivalence analysis of an inverted three-layer model.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/dc_forward.h"
#include "model/equivalence.h"
#include "model/inversion.h"
#include "model/inversion_state.h"
#include "model/model_hooks.h"
#include "model/random.h"
#include "model/segment_shifts.h"
#include "sounding/sounding.h"

namespace {

using namespace qv;

// A Schlumberger sounding of the given spacings and apparent resistivities
// with a free model of the given resistivities and thicknesses.
SOUNDING schlumberger(const std::vector<real>& ab2, const std::vector<real>& mn, const std::vector<real>& rhoa,
                      const std::vector<real>& rho, const std::vector<real>& thick) {
    SOUNDING S;
    const integer n = integer(ab2.size()), nl = integer(rho.size());
    S.STYPE = TYPENAMES::SCHLUMBERGER;
    S.NCOMP = 1;
    S.NPTS = n;
    S.NCOL = 2;
    S.NSWEEP = 1;
    S.LMASKON = true;
    S.ISHIFTMATCH = 1;
    S.ISHIFTMODE = 2;
    S.TIME.allocate(n, 2);
    S.VOLTS.allocate(n, 1);
    S.UVOLTS.allocate(n, 1);
    S.LMASK.allocate(n, 1);
    S.LOGDAT.allocate(1, logical(true));
    S.SVOLT.allocate(n, 1);
    for (integer i = 1; i <= n; ++i) {
        S.TIME(i, 1) = ab2[std::size_t(i - 1)];
        S.TIME(i, 2) = mn[std::size_t(i - 1)];
        S.VOLTS(i, 1) = rhoa[std::size_t(i - 1)];
    }
    MODEL& M = S.M;
    M.NLAYER = nl;
    M.NPROP = 1;
    M.NPAR = 2 * nl - 1;
    M.PAR.allocate(M.NPAR);
    M.PARU.allocate(M.NPAR);
    M.PARD.allocate(M.NPAR);
    M.LFIX.allocate(M.NPAR);
    M.LMTP.allocate(M.NPAR);
    for (integer j = 1; j <= nl; ++j) M.PAR(j) = rho[std::size_t(j - 1)];
    for (integer j = 1; j < nl; ++j) M.PAR(nl + j) = thick[std::size_t(j - 1)];
    SHIFTP(S);
    return S;
}

// The start-up sounding: every layer 15 ohm-m over thicknesses 1 .. 200.
SOUNDING default_data() {
    return schlumberger(
        {4, 5, 7, 10, 10, 15, 20, 30, 40, 40, 50, 70, 100, 150, 200, 200, 300, 400, 500, 500, 700, 909},
        {0.8f, 0.8f, 0.8f, 0.8f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 7.6f, 7.6f,
         7.6f, 7.6f, 7.6f, 7.6f, 30.3f, 30.3f, 30.3f, 30.3f, 90.9f, 90.9f, 90.9f},
        {159.9f, 84.5f, 68.5f, 61.6f, 58.0f, 74.4f, 73.2f, 98.7f, 100.5f, 81.9f, 85.6f,
         89.0f, 94.1f, 69.7f, 49.6f, 48.7f, 36.7f, 26.2f, 20.9f, 25.4f, 27.6f, 37.0f},
        {15, 15, 15, 15, 15, 15, 15}, {1, 3.5f, 5, 10, 75, 200});
}

void quiet() {
    RESET_MODELHOOKS();
    RESET_INVERSIONSTATE();
}

void BM_OneIter_DefaultData(benchmark::State& state) {
    quiet();
    const SOUNDING base = default_data();
    integer imode = 0, istat = 0;
    SOUNDING S = base;
    for (auto _ : state) {
        S.M = base.M;  // every iteration starts from the start-up model
        ONE_ITER(S, CALC_DC, imode, istat);
    }
    if (istat != 0 || !S.LRESOLV) state.SkipWithError("iteration failed");
    state.counters["rms_pct"] = S.RMSPCT;
}

void BM_MoreIter_DefaultData(benchmark::State& state) {
    quiet();
    const SOUNDING base = default_data();
    GNFRAME2 df{}, mf{};
    integer imode = 0, istat = 0;
    logical lintr = false;
    SOUNDING S = base;
    for (auto _ : state) {
        S.M = base.M;
        MORE_ITER(S, CALC_DC, df, mf, ITERSTOP_DEFAULT, imode, istat, 3, lintr);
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
    SOUNDING S = schlumberger(ab2, mn, rhoa, {100, 10, 300}, {5, 20});
    S.ISHIFTMATCH = 3;
    CALC_DC(S);
    RESET_RANDOMSTATE();
    int16_t seed = -1;
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = S.SVOLT(i, 1) * (1 + 0.03f * GAUSSDEV(seed));
    GNFRAME2 df{}, mf{};
    integer imode = 0, istat = 0;
    logical lintr = false;
    MORE_ITER(S, CALC_DC, df, mf, STOPREC{0.999f, 0.0f, 30}, imode, istat, 3, lintr);
    if (!S.LRESOLV) {
        state.SkipWithError("inversion failed");
        return;
    }
    SOUNDING T = S;
    for (auto _ : state) {
        T.M = S.M;
        T.ctrl() = S.ctrl();
        PARBND(T, CALC_DC);
    }
    if (!T.LBOUNDS) state.SkipWithError("analysis incomplete");
    state.counters["E0_pct"] = S.RMSPCT;
}

BENCHMARK(BM_OneIter_DefaultData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoreIter_DefaultData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parbnd_ThreeLayer)->Unit(benchmark::kMillisecond);

}  // namespace
