// Plot panels for tests of what lies under the mouse: logarithmic axes of one
// page unit (or YLEN) per decade from a given origin, and linear axes of one
// page unit per division.
#pragma once

#include "lib/gnframe.h"
#include "lib/graph_frame.h"

namespace qv::testing {

inline GNFRAME log_panel(real xorg, real yorg, integer iexpx, integer ndivx, integer iexpy, integer ndivy,
                         real ylen = 1) {
    GNFRAME g;
    g.XORG = xorg;
    g.YORG = yorg;
    g.XLEN = 1;
    g.YLEN = ylen;
    g.LLOGX = g.LLOGY = true;
    g.IEXPX = iexpx;
    g.NDIVX = ndivx;
    g.IEXPY = iexpy;
    g.NDIVY = ndivy;
    FINDAS(g);
    return g;
}

// Makes one axis of G linear: NDIV divisions of STEP from MIN.
inline void linear_axis(GNFRAME& g, bool xaxis, real min, real step, integer ndiv) {
    (xaxis ? g.LLOGX : g.LLOGY) = false;
    (xaxis ? g.XMIN : g.YMIN) = min;
    (xaxis ? g.XSTEP : g.YSTEP) = step;
    (xaxis ? g.NDIVX : g.NDIVY) = ndiv;
    (xaxis ? g.IEXPX : g.IEXPY) = 5;
    FINDAS(g);
}

}  // namespace qv::testing
