// Forward responses of DC and DC/IP soundings: one CALC_DC or CALC_IP run per
// iteration, as the model drag and every inversion step run them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "model/dc_forward.h"
#include "model/ip_forward.h"
#include "model/segment_shifts.h"
#include "sounding/sounding.h"

namespace {

using namespace qv;

SOUNDING dc_sounding(const fstr<20>& type, const std::vector<real>& ab2, const std::vector<real>& mn,
                     const std::vector<real>& rhoa, const std::vector<real>& rho, const std::vector<real>& ip,
                     const std::vector<real>& thick) {
    SOUNDING S;
    const integer n = integer(ab2.size());
    const integer nprop = ip.empty() ? 1 : 2;
    S.STYPE = type;
    S.NCOMP = nprop;
    S.NPTS = n;
    S.NCOL = 2;
    S.NSWEEP = 1;
    S.LMASKON = true;
    S.ISHIFTMATCH = 1;
    S.ISHIFTMODE = 2;
    S.IPUNIT = UNITLABELS::MSEC;
    S.DIPLEN = 10;
    S.TIME.allocate(n, 2);
    S.VOLTS.allocate(n, nprop, 10.0f);
    S.UVOLTS.allocate(n, nprop);
    S.LMASK.allocate(n, nprop);
    S.SVOLT.allocate(n, nprop);
    for (integer i = 1; i <= n; ++i) {
        S.TIME(i, 1) = ab2[std::size_t(i - 1)];
        S.TIME(i, 2) = mn.empty() ? 0.0f : mn[std::size_t(i - 1)];
        S.VOLTS(i, 1) = rhoa.empty() ? 100.0f : rhoa[std::size_t(i - 1)];
    }
    const integer nl = integer(rho.size());
    S.M.NLAYER = nl;
    S.M.NPROP = nprop;
    S.M.NPAR = nprop * nl + nl - 1;
    S.M.PAR.allocate(S.M.NPAR);
    for (integer j = 1; j <= nl; ++j) S.M.PAR(j) = rho[std::size_t(j - 1)];
    for (integer j = 1; j <= nl && nprop == 2; ++j) S.M.PAR(nl + j) = ip[std::size_t(j - 1)];
    for (integer j = 1; j < nl; ++j) S.M.PAR(nprop * nl + j) = thick[std::size_t(j - 1)];
    SHIFTP(S);
    return S;
}

// The program's start-up sounding "Default Data": 22 Schlumberger points in
// five segments and a seven-layer model.
SOUNDING default_data(const std::vector<real>& rho) {
    return dc_sounding(
        TYPENAMES::SCHLUMBERGER,
        {4, 5, 7, 10, 10, 15, 20, 30, 40, 40, 50, 70, 100, 150, 200, 200, 300, 400, 500, 500, 700, 909},
        {0.8f, 0.8f, 0.8f, 0.8f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 7.6f, 7.6f,
         7.6f, 7.6f, 7.6f, 7.6f, 30.3f, 30.3f, 30.3f, 30.3f, 90.9f, 90.9f, 90.9f},
        {159.9f, 84.5f, 68.5f, 61.6f, 58.0f, 74.4f, 73.2f, 98.7f, 100.5f, 81.9f, 85.6f,
         89.0f, 94.1f, 69.7f, 49.6f, 48.7f, 36.7f, 26.2f, 20.9f, 25.4f, 27.6f, 37.0f},
        rho, {}, {1, 3.5f, 5, 10, 75, 200});
}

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
