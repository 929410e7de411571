// Redraw speed of the main window: the default sounding with its layered
// model and synthetics, its smooth model of fourteen layers with synthetics,
// and ten equivalent models, drawn on the main window's canvas. One redraw
// should take well under a 16 ms frame. Run with QT_QPA_PLATFORM=offscreen
// where there is no display.
#include <benchmark/benchmark.h>

#include <cmath>

#include "graphics/page_layout.h"
#include "graphics/view_settings.h"
#include "guilib/axes.h"
#include "guilib/curves.h"
#include "guilib/plotter.h"
#include "kit/draw.h"
#include "kit/draw_canvas.h"
#include "kit/draw_device.h"
#include "forward/dc_forward.h"
#include "sounding/default_sounding.h"
#include "sounding/sounding.h"

namespace {

using namespace qv;

void model(MODEL& M, const std::vector<real>& rho, const std::vector<real>& th) {
    M.NPROP = 1;
    M.NLAYER = integer(rho.size());
    M.NPAR = 2 * M.NLAYER - 1;
    M.PAR.allocate(M.NPAR);
    M.LFIX.allocate(M.NPAR, logical(false));
    M.LMTP.allocate(M.NPAR, logical(false));
    M.PARU.allocate(M.NPAR);
    M.PARD.allocate(M.NPAR);
    integer k = 1;
    for (real v : rho) M.PAR(k++) = v;
    for (real v : th) M.PAR(k++) = v;
}

// "Default Data" with an interpreted model, its smooth twin and ten
// equivalent models (five free parameters, two models each).
void interpreted(SOUNDING& S, SOUNDING& SM) {
    DEFAULTSOUNDING(S);
    for (integer i = 1; i <= S.NPTS; ++i) S.UVOLTS(i, 1) = 5;
    model(S.M, {900, 55, 140, 90, 10, 130, 60}, {1, 3.5f, 5, 10, 75, 200});
    CALC_DC(S);
    S.LBOUNDS = true;
    S.EQUIVA.allocate(2 * S.M.NPAR, S.M.NPAR);
    for (integer k = 1; k <= 2 * S.M.NPAR; ++k) {
        const real f = k % 2 ? 1.3f : 0.75f;
        for (integer j = 1; j <= S.M.NPAR; ++j) S.EQUIVA(k, j) = S.M.PAR(j) * (j == (k + 1) / 2 ? f : 1.0f);
    }
    for (integer j = 6; j <= S.M.NPAR; ++j) S.M.LFIX(j) = true;

    COPYDATAPART(SM, S);
    SM.SVOLT.allocate(22, 1);
    std::vector<real> r, t;
    real z = 0, th = 0.8f;
    for (int j = 1; j < 14; ++j, z += th, th *= 1.35f) {
        r.push_back(z < 3 ? 300.0f : z < 40 ? 90.0f : 25.0f);
        t.push_back(th);
    }
    r.push_back(40);
    model(SM.M, r, t);
    CALC_DC(SM);
    SM.LRESOLV = true;
}

// Redraws of the main window with the view flags VIEWSET switched on.
void redraws(benchmark::State& state, void (*viewset)()) {
    kit::test::DrawReset();
    PLOTSTATE.reset();
    CLIPSTATE.reset();
    GRIDSTATE.reset();
    RESET_VIEWSETTINGS();
    VIEW.LSMOOTH = true;
    viewset();
    SOUNDING S, SM;
    interpreted(S, SM);
    GNFRAME2 DF, MF;
    DATARESCALE1D(S, SM, DF, MF);
    MODELRESCALE1D(S, SM, DF, MF);
    kit::Canvas& canvas = kit::WindowCanvas(0);
    integer istat = 0;
    for (auto _ : state) {
        REFRESH1D(S, SM, DF, MF, istat);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
    if (istat != 0) state.SkipWithError("the curves were not drawn");
}

void BM_MainWindowRedraw(benchmark::State& state) {
    redraws(state, [] {});
}
BENCHMARK(BM_MainWindowRedraw)->Unit(benchmark::kMillisecond);

// The same with the model over the data and both grids.
void BM_MainWindowRedrawModelOnData(benchmark::State& state) {
    redraws(state, [] { VIEW.LMODONDAT = VIEW.LGRIDJD = VIEW.LGRIDND = true; });
}
BENCHMARK(BM_MainWindowRedrawModelOnData)->Unit(benchmark::kMillisecond);

}  // namespace
