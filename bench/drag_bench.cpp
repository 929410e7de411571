// One step of a model drag on the default sounding: the previous rubber band
// removed and the new one drawn in exclusive-or mode, the forward run of the
// moved model and the redraw of the main window, as the end of a drag does
// it. The curve should follow the mouse within a 16 ms frame.
#include <benchmark/benchmark.h>

#include "graphics/model_edit.h"
#include "graphics/page_layout.h"
#include "guilib/curves.h"
#include "guilib/plotter.h"
#include "kit/draw.h"
#include "kit/draw_canvas.h"
#include "kit/draw_device.h"
#include "lib/graph_frame.h"
#include "forward/dc_forward.h"
#include "forward/segment_shifts.h"
#include "sounding/default_sounding.h"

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
    DATARESCALE1D(S, SM, DF, MF);
    MODELRESCALE1D(S, SM, DF, MF);
    GNFRAME& m = MF(1);

    // Boundary 3 moved between 12 and 20 m, at 70 ohm-m.
    const integer J = 10;
    const integer MX = integer((m.XORG + PLOFX(70.0f, m)) * 1000.0f);
    const integer top = integer(10000.0f - (m.YORG + PLOFY(12.0f, m)) * 1250.0f);
    const integer bottom = integer(10000.0f - (m.YORG + PLOFY(20.0f, m)) * 1250.0f);
    integer MY = top, previous = top, step = (bottom - top) / 8;
    for (auto _ : state) {
        PLOTXY(m.XORG, m.YORG, -3);
        RUBBERMODEL(S, J, MX, previous, DF(1), MF(1));
        PLOTXY(m.XORG, m.YORG, -3);
        RUBBERMODEL(S, J, MX, MY, DF(1), MF(1));
        CALC_DC(S);
        integer status = 0;
        REFRESH1D(S, SM, DF, MF, status);
        benchmark::DoNotOptimize(S.SVOLT(1, 1));
        previous = MY;
        MY += step;
        if (MY > bottom || MY < top) step = -step;
    }
    kit::DrawScreenDevice(nullptr);
}
BENCHMARK(BM_DragStepOnTheDefaultSounding)->Unit(benchmark::kMillisecond);

}  // namespace
