// One step of a model drag on the default sounding: the previous rubber band
// removed and the new one drawn in exclusive-or mode, the forward run of the
// moved model and the redraw of the main window, as the end of a drag does
// it. The curve should follow the mouse within a 16 ms frame.
#include <benchmark/benchmark.h>

#include "app/default_sounding.h"
#include "app/services.h"
#include "graphics/model_edit.h"
#include "kit/draw.h"
#include "kit/draw_canvas.h"
#include "kit/draw_device.h"
#include "lib/curves.h"
#include "lib/graph_frame.h"
#include "lib/plotter.h"
#include "model/dc_forward.h"
#include "model/segment_shifts.h"

namespace {

using namespace qv;

void BM_DragStepOnTheDefaultSounding(benchmark::State& state) {
    kit::test::DrawReset();
    PLOTSTATE.reset();
    CLIPSTATE.reset();
    kit::Canvas canvas(1000, 800);
    kit::DrawScreenDevice(&canvas);
    PLOTXY(1.0f, 0.0f, 1);

    SOUNDING S, SM;
    DEFAULTSOUNDING(S);
    SHIFTP(S);
    COPYDATAPART(SM, S);
    GNFRAME2 DF, MF;
    // The model panel: 1 .. 1000 ohm-m across, 1 .. 1000 m down.
    GNFRAME& m = MF(1);
    m.XORG = 7.25f;
    m.YORG = 6.5f;
    m.XLEN = 0.8f;
    m.YLEN = -1.5f;
    m.LLOGX = m.LLOGY = true;
    m.NDIVX = m.NDIVY = 3;
    FINDAS(m);

    // Boundary 3 moved between 12 and 20 m, at x = 70 ohm-m.
    const integer J = 10, MX = 8725;
    integer MY = 3500, previous = 3500, step = 25;
    for (auto _ : state) {
        PLOTXY(m.XORG, m.YORG, -3);
        RUBBERMODEL(S, J, MX, previous, DF(1), MF(1));
        PLOTXY(m.XORG, m.YORG, -3);
        RUBBERMODEL(S, J, MX, MY, DF(1), MF(1));
        CALC_DC(S);
        integer status = 0;
        SERVICES.REFRESH1D(S, SM, DF, MF, status);
        benchmark::DoNotOptimize(S.SVOLT(1, 1));
        previous = MY;
        MY += step;
        if (MY > 3700 || MY < 3500) step = -step;
    }
    kit::DrawScreenDevice(nullptr);
}
BENCHMARK(BM_DragStepOnTheDefaultSounding)->Unit(benchmark::kMillisecond);

}  // namespace
