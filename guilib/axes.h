// Axes and frame drawing: a graph frame's rectangle, the division ticks along
// its top and right edges, and its axes with ticks and numbers (bottom x axis,
// left y axis, right y axes), linear or logarithmic. While drawing, GNGRID
// measures how far the frame and its numbers reach and writes the extents
// back into the frame (XLEFT, XRIGHT, YBELOW) for the captions. Coordinates
// are relative to the frame's origin, where the caller has put the pen
// plotter's origin.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"

namespace qv {

// GNGRID's working values, program-wide; nothing survives a call except
// through the frame.
struct GridState {
    real LEFT = 0, RIGHT = 0, BELOW = 0;  // running extents
    logical LCAP = false;                 // the tick length is capped
    real CAP = 0;
    // Back to the values before the first frame is drawn.
    void reset() { *this = GridState(); }
};
// GNGRID's running extents and tick-length cap while it draws one frame:
// written and read only by GNGRID and the axis routines it calls; GNGRID
// starts it from the frame and copies the extents back into it at the end.
extern GridState GRIDSTATE;

// Division counts above this are taken as a damaged frame and not drawn.
inline constexpr integer GRID_MAXDIV = 10000;

// Draws frame, ticks and axes of G. A negative NDIVX leaves out the horizontal
// frame lines; a negative NDIVY draws only the bottom and top edges and
// repeats the left y axis outside the right edge. Both counts are stored back
// positive; XLEFT, XRIGHT, YBELOW receive the extents.
void GNGRID(GNFRAME& G);
// Linear x axis from (X0, Y0) to the right (to the left when XLEN < 0).
void LNHAX(const real& X0, const real& Y0, const real& TL, const real& XMIN, const real& XSTEP,
           const real& XLEN, const real& TH, const integer& NSUB, const integer& NDIV, GNFRAME& G);
// Logarithmic x axis from (X0, Y0): NDEC decades from 10**IEXP.
void LGHAX(const real& Y0, const real& X0, const real& TL, const real& XLEN, const real& TH,
           const integer& IEXP, const integer& NDEC);
// Linear y axis from (X0, Y0) upward (downward when YLEN < 0); a negative TL
// puts ticks and numbers outside a right edge.
void LNVAX(const real& X0, const real& Y0, const real& TL, const real& YMIN, const real& YSTEP,
           const real& YLEN, const real& TH, const integer& NSUB, const integer& NDIV, GNFRAME& G);
// Logarithmic y axis.
void LGVAX(const real& X0, const real& Y0, const real& TL, const real& YLEN, const real& TH,
           const integer& IEXP, const integer& NDEC, GNFRAME& G);
// Decimals for an axis number: -1 for 0 and whole numbers, else 0 from 100
// up, 1 from 10, 2 from 1, 3 below 1.
integer JSIG(const real& V);

}  // namespace qv
