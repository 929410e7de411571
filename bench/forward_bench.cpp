// Forward responses of DC and DC/IP soundings: one CALC_DC or CALC_IP run per
// iteration, as the model drag and every inversion step run them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/dc_soundings.h"
#include "forward/dc_forward.h"
#include "forward/ip_forward.h"

namespace {

using namespace qv;
using qvbench::dc_sounding;
using qvbench::default_data;

void run_dc(benchmark::State& state, SOUNDING S) {
    for (auto _ : state) {
        CALC_DC(S);
        benchmark::DoNotOptimize(S.SVOLT.data());
    }
    if (!S.LSYNTH) state.SkipWithError("forward run failed");
    state.counters["points"] = S.NPTS;
}

// As the program starts: every layer 15 ohm-m.
void BM_CalcDc_DefaultSchlumberger(benchmark::State& state) {
    run_dc(state, default_data({15, 15, 15, 15, 15, 15, 15}));
}
BENCHMARK(BM_CalcDc_DefaultSchlumberger)->Unit(benchmark::kMicrosecond);

// The same sounding with contrasting layers, as after an inversion.
void BM_CalcDc_DefaultSchlumbergerLayered(benchmark::State& state) {
    run_dc(state, default_data({160, 40, 120, 90, 20, 8, 300}));
}
BENCHMARK(BM_CalcDc_DefaultSchlumbergerLayered)->Unit(benchmark::kMicrosecond);

// Separations 1 to 40 with 10 m dipoles.
void BM_CalcDc_DipoleDipole40(benchmark::State& state) {
    std::vector<real> n;
    for (int i = 1; i <= 40; ++i) n.push_back(real(i));
    run_dc(state, dc_sounding(TYPENAMES::DIPOLEDIPOLE, n, {}, {}, {160, 40, 120, 90, 20, 8, 300}, {},
                              {1, 3.5f, 5, 10, 75, 200}));
}
BENCHMARK(BM_CalcDc_DipoleDipole40)->Unit(benchmark::kMicrosecond);

// 20 Schlumberger points, 2 to 1000 m, over a four-layer model with chargeabilities.
void BM_CalcIp_Schlumberger20(benchmark::State& state) {
    std::vector<real> ab2, mn;
    for (int i = 0; i < 20; ++i) {
        ab2.push_back(real(2 * std::pow(500.0, i / 19.0)));
        mn.push_back(ab2.back() / 5);
    }
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, ab2, mn, {}, {100, 20, 400, 50}, {5, 40, 10, 20},
                             {3, 12, 60});
    for (auto _ : state) {
        CALC_IP(S);
        benchmark::DoNotOptimize(S.SVOLT.data());
    }
    if (!S.LSYNTH) state.SkipWithError("forward run failed");
    state.counters["points"] = S.NPTS;
}
BENCHMARK(BM_CalcIp_Schlumberger20)->Unit(benchmark::kMicrosecond);

}  // namespace
