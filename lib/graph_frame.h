// The graph frame's arithmetic: choosing axis divisions from a value range,
// deriving the world-to-plot transform of a frame, converting world values to
// plot units and back, the point-in-range test, magnitude ranges, the one saved
// copy of a frame's axis words and the axis copies between frames.
//
// Plot units are the pen plotter's page units (a 10 by 8 page); PLOFX/PLOFY
// answer relative to the frame's origin, XOFPL/YOFPL take absolute page
// coordinates. None of these routines reports anything to the user, and none of
// them produces a non-finite plot coordinate, divides by zero or loops without
// end, whatever a frame read from a file holds.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"

namespace qv {

// ---- transform -------------------------------------------------------------

// Derives XSCL, XOFF, XCLIPLO and XCLIPHI of G from its x-axis words. A linear
// axis whose step gives no usable scale (step 0, or a non-finite ratio) gets a
// scale and offset of 0, so every world value lands on the origin.
void FINDASX(GNFRAME& G);
// The same for y (YSCL, YOFF, YCLIPLO, YCLIPHI); the y clip rule of a reversed
// axis differs from the x rule.
void FINDASY(GNFRAME& G);
// FINDASX then FINDASY.
void FINDAS(GNFRAME& G);

// Plot x of world X relative to the frame's origin. A NaN maps to 0 (the
// origin); the sign of X is dropped on a logarithmic axis. The result is always
// finite: an infinite result is held at +/-PLOTFAR.
real PLOFX(const real& X, const GNFRAME& G);
// Plot y of world Y, as PLOFX.
real PLOFY(const real& Y, const GNFRAME& G);
// Both conversions of one point.
void PLOF_XY(const real& X, const real& Y, real& PX, real& PY, const GNFRAME& G);

// World x of the absolute page coordinate P. A frame whose transform cannot be
// inverted (zero scale or zero division length) answers the start of its axis;
// the result is always finite.
real XOFPL(const real& P, const GNFRAME& G);
// World y of the absolute page coordinate P, as XOFPL.
real YOFPL(const real& P, const GNFRAME& G);

// World units per plot unit of each axis: STEP/LEN on a linear axis, 1 on a
// logarithmic one; 0 where a zero division length gives no finite answer.
void GET_WSCL(real& WX, real& WY, const GNFRAME& G);

// True when the world point lies inside both axis ranges, ends included.
bool LINGRAPH(const real& X, const real& Y, const GNFRAME& G);

// Plot coordinates are held within this distance of the origin.
inline constexpr real PLOTFAR = 1.0e30f;

// ---- choosing axes ---------------------------------------------------------

// Decade exponents of a logarithmic axis that covers |VMIN|..|VMAX|: the axis
// runs from 10**IMIN to 10**IMAX, at least one decade. A NaN bound counts as 1.
void LOGNX(const real& VMIN, const real& VMAX, integer& IMIN, integer& IMAX);
// The same in powers of two. A zero or NaN bound counts as the smallest or as 1.
void LOG2NX(const real& VMIN, const real& VMAX, integer& IMIN, integer& IMAX);

// Round start, step and division count (1..5) of a linear axis covering
// VMIN..VMAX; NSUB (minor intervals per division) is always 5. An empty range
// (or one narrower than 1e-30) is widened by 10 on each side, by a millionth
// of the value where 10 would be lost to precision; a reversed or NaN range
// becomes 0..1. Ends beyond +/-1e30 are held there. A range whose width is
// near the precision of its ends still gets a finite axis with a positive
// step, after a bounded amount of work.
void LINNX(const real& VMIN, const real& VMAX, real& START, real& STEP, integer& NDIV,
           integer& NSUB);

// Sets G's x axis from a value range: through LOGNX when LLOGX is set (step 0,
// IEXPX the first decade, NDIVX the decade count), else through LINNX.
void X_AXIS(const real& VMIN, const real& VMAX, GNFRAME& G);
// The same for the y axis.
void Y_AYIS(const real& VMIN, const real& VMAX, GNFRAME& G);

// The older choice of round linear limits: the step is the span over NDIV
// rounded up to 1, 1.5, 2, 2.5, 3, 4, 5, 8 or 10 times a power of ten (NSUB
// minor intervals to match), the start a whole number of steps (0 for a
// one-sided range whose near end lies within 35 percent of the span from 0),
// widened until NDIV steps reach VMAX. NDIV below 1 becomes 2, and so does
// NDIV 1 for a range across zero (one division starting at a whole number of
// steps cannot reach both sides); above 1000 it is held at 1000. A reversed
// or NaN range is taken as 0..1, an empty one widened as in LINNX.
void FIGLIM(const real& VMIN, const real& VMAX, real& START, real& STEP, integer& NSUB,
            integer& NDIV);

// Widens the running magnitude range AMIN..AMAX by |A(i)|, i = 1..N, skipping
// zeros, NaNs and magnitudes at or below 1e-15 or at or above 1e15.
void GETNX(const real* A, const integer& N, real& AMIN, real& AMAX);
// As GETNX over A(1..min(N, size)).
void GETNX(const Array1<real>& A, const integer& N, real& AMIN, real& AMAX);
// Widens the running range IMIN..IMAX by IA(1..N).
void IFNDNX(const integer* IA, const integer& N, integer& IMIN, integer& IMAX);

// ---- the saved frame -------------------------------------------------------

// One program-wide copy of a frame's XLEN..YSCL and NDIVX..IEXPY words.
struct FrameSave {
    real XLEN = 0, YLEN = 0, XMIN = 0, YMIN = 0, XSTEP = 0, YSTEP = 0;
    real XOFF = 0, YOFF = 0, XSCL = 0, YSCL = 0;
    integer NDIVX = 0, NDIVY = 0, IEXPX = 0, IEXPY = 0;
    // Forgets the frame put aside.
    void reset() { *this = FrameSave(); }
};
// One frame's axis and transform words put aside: written only by GTODPL and
// read back into a frame only by DPLTOG.
extern FrameSave FRAMESAVE;

// Copies G's axis and transform words into FRAMESAVE.
void GTODPL(const GNFRAME& G);
// Copies FRAMESAVE back into G's axis and transform words.
void DPLTOG(GNFRAME& G);

// ---- axis copies (clip limits are never copied; run FINDASX/FINDASY after) --

// LLOGX, XORG, XLEN, XSTEP, NDIVX, IEXPX, XMIN, XOFF, XSCL of FROM into TO.
void COPYXAXIS(GNFRAME& TO, const GNFRAME& FROM);
// LLOGY, YORG, YLEN, YSTEP, NDIVY, RESERVE1, RESERVE2, IEXPY, YMIN, YOFF, YSCL.
void COPYYAXIS(GNFRAME& TO, const GNFRAME& FROM);
// TO's nine x-axis words from FROM's y-axis words.
void COPYXAXISY(GNFRAME& TO, const GNFRAME& FROM);
// TO's nine y-axis words from FROM's x-axis words (the reserved words stay).
void COPYYAXISX(GNFRAME& TO, const GNFRAME& FROM);

// ---- stored frames ---------------------------------------------------------

// True when G can be drawn and used for mouse read-out as it stands: every real
// word finite, division counts 1..100 (either sign), division lengths between
// 0.001 and 100 plot units, axes no longer than 100 units, origins within 100
// units of the page, each log flag agreeing with its step word, log axes
// within 10**-45 .. 10**39 (what LOGNX can choose), linear axes with
// a step that moves the axis end and 100 or fewer minor intervals. A frame read
// from a sounding file that fails this is rescaled instead of used.
bool FRAMEUSABLE(const GNFRAME& G);

}  // namespace qv
