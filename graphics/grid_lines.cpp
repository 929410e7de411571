#include "graphics/grid_lines.h"

#include <algorithm>
#include <cmath>

#include "graphics/view_settings.h"
#include "guilib/axes.h"
#include "guilib/plotter.h"
#include "lib/graph_frame.h"

namespace qv {

namespace {

// Minor divisions of a linear axis are held to this many, whatever a frame
// read from a file says.
constexpr integer MAXSUB = 100;

void segment(real x1, real y1, real x2, real y2) {
    PLOTXY(x1, y1, 3);
    PLOTXY(x2, y2, 2);
}

// The lines across one axis of NDIV cycles of length LEN; each line runs
// along the other axis over SPAN. ACROSS_X draws vertical lines.
void lines_across(bool ACROSS_X, integer NDIV, real LEN, bool LOG, integer NSUB, real SPAN, integer MINOR) {
    if (NDIV < 1 || NDIV > GRID_MAXDIV) return;
    auto line = [&](real at) {
        if (ACROSS_X) segment(at, 0, at, SPAN);
        else segment(0, at, SPAN, at);
    };
    for (integer c = 1; c <= NDIV; ++c) {
        const real start = real(c - 1) * LEN;
        if (MINOR > 0) {
            SETPEN(MINOR);
            if (LOG) {
                for (integer m = 2; m <= 9; ++m) line(start + std::log10(real(m)) * LEN);
            } else {
                const integer nsub = std::min(NSUB, MAXSUB);
                for (integer m = 1; m <= nsub - 1; ++m) line(start + real(m) * LEN / real(nsub));
            }
        }
        SETPEN(PLOTPENS.FRAME);
        if (c < NDIV) line(real(c) * LEN);
    }
}

}  // namespace

void DRAWGRID(GNFRAME2& FRAMES, const logical& LMAJOR, const integer& MINORX, const integer& MINORY,
              const logical& LREF, const integer& NFRAME) {
    const integer nf = std::min<integer>(NFRAME, 2);
    for (integer f = 1; f <= nf; ++f) {
        GNFRAME& G = FRAMES(f);
        const real XT = real(G.NDIVX) * G.XLEN, YT = real(G.NDIVY) * G.YLEN;
        PLOTXY(G.XORG, G.YORG, -3);
        if (LMAJOR) {
            lines_across(true, G.NDIVX, G.XLEN, G.LLOGX, G.IEXPX, YT, MINORX);
            lines_across(false, G.NDIVY, G.YLEN, G.LLOGY, G.IEXPY, XT, MINORY);
        }
        if (LREF) {
            SETPEN(PLOTPENS.REDLINE);
            const real x1 = PLOFX(1.0f, G);
            segment(x1, 0, x1, YT);
            if (G.LLOGY) {
                const real y10 = PLOFY(10.0f, G);
                segment(0, y10, XT, y10);
            }
        }
    }
}

}  // namespace qv
