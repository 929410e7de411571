// Speed of the TEM forward routine and of a TEM inversion: a central-loop
// sounding of 30 gates in one sweep (to 10 ms, and to 100 ms) and of three
// sweeps over a four-layer model, on the plain and on the per-sweep receiver
// path, and the inversion of the four-layer model from a perturbed start.
// Every inversion runs the forward routine once per free parameter and per
// damping trial, so the forward run sets the pace.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "inversion/model_hooks.h"
#include "forward/tem_field.h"
#include "forward/tem_forward.h"
#include "sounding/sounding.h"

namespace {

using namespace qv;

struct SweepPlan {
    real t0, t1;  // first and last gate, ms
    integer n;
    real amps, ramp, freq;
};

const std::vector<real> FOUR_LAYERS = {100, 20, 500, 10, 25, 40, 80};

SOUNDING tem_sounding(const std::vector<SweepPlan>& sweeps, const std::vector<real>& par) {
    SOUNDING S;
    S.STYPE = TYPENAMES::CENTRALLOOP;
    S.NCOMP = 1;
    S.NCOL = 2;
    S.NSWEEP = integer(sweeps.size());
    S.LOOPX = S.LOOPY = 100;
    S.VUNIT = UNITLABELS::NVM2;  // the plain receiver path
    S.LMASKON = true;
    integer npts = 0;
    for (const SweepPlan& s : sweeps) npts += s.n;
    S.NPTS = npts;
    S.TIME.allocate(npts, 2);
    S.VOLTS.allocate(npts, 1, 1.0f);
    S.UVOLTS.allocate(npts, 1);
    S.LMASK.allocate(npts, 1, logical(false));
    S.LOGDAT.allocate(1, logical(true));
    for (auto* a : {&S.AMPS, &S.RAMP, &S.FREQ, &S.AREA, &S.TSHIFT}) a->allocate(S.NSWEEP);
    S.NTURNS.allocate(S.NSWEEP, 1);
    S.NSET.allocate(S.NSWEEP);
    integer i = 0;
    for (integer k = 1; k <= S.NSWEEP; ++k) {
        const SweepPlan& s = sweeps[std::size_t(k - 1)];
        for (integer j = 0; j < s.n; ++j) {
            ++i;
            S.TIME(i, 1) = s.t0 * std::pow(s.t1 / s.t0, real(j) / real(s.n - 1));
            S.TIME(i, 2) = 0.1f * S.TIME(i, 1);
        }
        S.NSET(k) = i;
        S.AMPS(k) = s.amps;
        S.RAMP(k) = s.ramp;
        S.FREQ(k) = s.freq;
        S.AREA(k) = 1;
    }
    S.SVOLT.allocate(npts, 1);
    MODEL& M = S.M;
    M.NLAYER = integer(par.size() + 1) / 2;
    M.NPROP = 1;
    M.NPAR = integer(par.size());
    M.PAR.allocate(M.NPAR);
    M.PARU.allocate(M.NPAR, 1e6f);
    M.PARD.allocate(M.NPAR, 0.01f);
    M.LFIX.allocate(M.NPAR);
    M.LMTP.allocate(M.NPAR);
    for (integer p = 1; p <= M.NPAR; ++p) M.PAR(p) = par[std::size_t(p - 1)];
    return S;
}

const std::vector<SweepPlan> ONE_SWEEP = {{0.01f, 10, 30, 5, 0, 0}};
// Out to 100 ms, for which the layers' field is needed a decade lower in
// frequency than for 10 ms.
const std::vector<SweepPlan> LATE_SWEEP = {{0.01f, 100, 30, 5, 0, 0}};
const std::vector<SweepPlan> THREE_SWEEPS = {
    {0.01f, 0.5f, 10, 5, 10, 25}, {0.1f, 4, 10, 10, 50, 12.5f}, {0.5f, 20, 10, 20, 100, 5}};

void forward(benchmark::State& state, const std::vector<SweepPlan>& sweeps, bool persweep) {
    SOUNDING S = tem_sounding(sweeps, FOUR_LAYERS);
    if (persweep) S.VUNIT = UNITLABELS::NVAM2;
    for (auto _ : state) {
        CALC_TEM(S);
        benchmark::DoNotOptimize(S.SVOLT(1, 1));
    }
    state.counters["gates"] = S.NPTS;
}

void BM_CalcTemCentral30Gates(benchmark::State& state) { forward(state, ONE_SWEEP, false); }
void BM_CalcTemCentral30GatesPerSweep(benchmark::State& state) { forward(state, ONE_SWEEP, true); }
void BM_CalcTemCentral30GatesTo100ms(benchmark::State& state) { forward(state, LATE_SWEEP, false); }
void BM_CalcTemCentralThreeSweeps(benchmark::State& state) { forward(state, THREE_SWEEPS, false); }
void BM_CalcTemCentralThreeSweepsPerSweep(benchmark::State& state) { forward(state, THREE_SWEEPS, true); }

// The half-space takes the closed form alone: the cost of everything but the
// layers' transforms.
void BM_CalcTemCentralHalfSpace(benchmark::State& state) {
    SOUNDING S = tem_sounding(ONE_SWEEP, {100});
    for (auto _ : state) {
        CALC_TEM(S);
        benchmark::DoNotOptimize(S.SVOLT(1, 1));
    }
}

void BM_TemInversionFourLayers(benchmark::State& state) {
    RESET_MODELHOOKS();
    SOUNDING truth = tem_sounding(ONE_SWEEP, FOUR_LAYERS);
    CALC_TEM(truth);
    const std::vector<real> start = {150, 35, 300, 6, 40, 25, 120};
    real misfit = 0;
    integer runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SOUNDING S = tem_sounding(ONE_SWEEP, start);
        for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = truth.SVOLT(i, 1);
        GNFRAME2 dataframe{}, modelframe{};
        integer istat = 0;
        InversionWork work;
        state.ResumeTiming();
        MORE_ITER(S, CALC_TEM, ITERSTOP_DEFAULT, istat, work, {&dataframe, &modelframe, 3});
        misfit = S.RMSPCT;
        ++runs;
    }
    state.counters["rmspct"] = misfit;
}

}  // namespace

BENCHMARK(BM_CalcTemCentral30Gates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcTemCentral30GatesPerSweep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcTemCentral30GatesTo100ms)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcTemCentralThreeSweeps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcTemCentralThreeSweepsPerSweep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcTemCentralHalfSpace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TemInversionFourLayers)->Unit(benchmark::kMillisecond);
