// Drawing speed: the main window's picture (a data panel with 100 points as
// a curve and as symbols, and a seven-layer model section) drawn on the
// window canvas. One redraw should take well under a 16 ms frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "guilib/axes.h"
#include "guilib/curves.h"
#include "guilib/plotter.h"
#include "kit/draw.h"
#include "kit/draw_canvas.h"
#include "kit/draw_device.h"
#include "lib/graph_frame.h"

namespace {

using namespace qv;

GNFRAME frame(real xorg, real yorg, real xlen, integer ndx, integer iex, real ylen, integer ndy, integer iey) {
    GNFRAME G;
    G.XORG = xorg, G.YORG = yorg;
    G.XLEN = xlen, G.NDIVX = ndx, G.IEXPX = iex, G.LLOGX = true;
    G.YLEN = ylen, G.NDIVY = ndy, G.IEXPY = iey, G.LLOGY = true;
    G.LXAXIS = G.LYAXIS = true;
    G.LTICKMAX = true;
    G.TICKMAX = 0.16f;
    G.ISYMBOL = 1;
    FINDASX(G);
    FINDASY(G);
    return G;
}

void redraw(const real* x, const real* y, const real* mx, const real* my, integer nm) {
    PLOTXY(1.0f, 0.0f, 1);
    GNFRAME D = frame(1.2f, 1.25f, 1.25f, 4, 0, 1.25f, 4, 0);
    PLOTXY(D.XORG, D.YORG, -3, &D.XORG);
    SETPEN(4);
    GNGRID(D);
    CENTSY(2.5f, 5.4f, 0.2f, "Default Data", 0, 12);
    CENTSY(2.5f, D.YBELOW - 0.3f, 0.15f, "AB/2 (meters)", 0, 13);
    CENTSY(D.XLEFT - 0.25f, 2.5f, 0.15f, "RHO (ohm-m)", 90, 11);
    SETPEN(11);
    GNPLOT(x, y, 100, false, D);
    SETPEN(8);
    GNPLOT(x, y, 100, true, D);
    // The model panel: resistivity across, depth down.
    GNFRAME M = frame(7.25f, 1.25f, 0.8f, 3, 0, -1.25f, 4, 0);
    M.NDIVY = 4;
    PLOTXY(M.XORG, M.YORG + 5.0f, -3);
    SETPEN(4);
    GNGRID(M);
    SETPEN(11);
    DS_PLOT(mx, my, nm, 0.03f, 0.0001f, M);
    PLOTXY(0, 0, 3);
}

void BM_DataFrameAndModelToCanvas(benchmark::State& state) {
    kit::test::DrawReset();
    PLOTSTATE.reset();
    CLIPSTATE.reset();
    kit::Canvas canvas(1000, 800);
    kit::DrawScreenDevice(&canvas);
    real x[100], y[100];
    for (int i = 0; i < 100; ++i) {
        x[i] = std::pow(10.0f, 0.035f * i + 0.1f);
        real t = std::log10(x[i]);
        y[i] = 100.0f * std::pow(10.0f, 0.6f * std::tanh(1.5f * (t - 1)) - 0.9f * std::exp(-2 * (t - 2.3f) * (t - 2.3f)));
    }
    // Seven layers as a step line: resistivity across, depth down.
    const real rho[7] = {120, 35, 300, 15, 80, 900, 40}, thick[6] = {2, 5, 12, 20, 45, 110};
    real mx[14], my[14], z = 1;
    for (int k = 0; k < 7; ++k) {
        mx[2 * k] = rho[k];
        my[2 * k] = z;
        z = k < 6 ? z + thick[k] : 5000;
        mx[2 * k + 1] = rho[k];
        my[2 * k + 1] = z;
    }
    for (auto _ : state) {
        redraw(x, y, mx, my, 14);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
    kit::DrawScreenDevice(nullptr);
}
BENCHMARK(BM_DataFrameAndModelToCanvas)->Unit(benchmark::kMillisecond);

}  // namespace
