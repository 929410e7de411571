// Curves, symbols and clipping: data drawn into a graph frame. Curves of
// world points with connecting lines or symbols (GNPLOT), single symbols
// (BOX), dashed polylines (DS_PLOT), and the clipping that keeps lines inside
// a window. Everything is in plot units relative to the frame's origin (the
// caller has set the pen plotter's origin to it); world values map through
// the frame's transform.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"

namespace qv {

// Clipping state, program-wide.
struct ClipState {
    real XLO = 0, XHI = 0, YLO = 0, YHI = 0;  // clip rectangle
    logical LCLIP = false;                    // clipping on
    real XLAST = 0, YLAST = 0;                // last point given to PLOTCP
    logical LINSIDE = false;                  // whether it was inside
    real DSX = 0, DSY = 0;                    // DS_PLOT's last point
    integer ICURSOR = 13;                     // colour of GRFCUR's cross-hair
    real CURSIZE = 0.3f;                      // half-length of its strokes
    // Back to the values at the program's start.
    void reset() { *this = ClipState(); }
};
// The clip rectangle, the last points of the clipped stroke and of the dashed
// lines, and GRFCUR's cursor: written by PCLIP (the rectangle, clipping on),
// PLOTCP, the dashed lines, GRFCUR2 and GRFCUR3; read by PLOTCP, the dashed
// lines, the symbol plots and GRFCUR, on the window's thread, which alone
// draws.
extern ClipState CLIPSTATE;

// N world points of X and Y (1-based: X[0] is X(1)) as symbols (LSYM true) or
// connected lines, clipped to the frame's clip window. A value above 1e10 (or
// not a number) is a gap; the pen is lifted where x turns back against the
// curve's overall direction and where x repeats, unless LNOBREAK is set.
void GNPLOT(const real* X, const real* Y, const integer& N, const logical& LSYM, GNFRAME& G);
// The further entry points of GNPLOT: pen alternation at the turns in
// exclusive-or mode; unclipped lines; no pen lifts; a neighbouring pen for
// negative values.
void GNPLOT_ALT(const real* X, const real* Y, const integer& N, const logical& LSYM, GNFRAME& G);
// GNPLOT whose lines join only the points inside the frame's clip window,
// unclipped: the pen lifts over the points outside it.
void GNPLOT_NOCLIP(const real* X, const real* Y, const integer& N, const logical& LSYM, GNFRAME& G);
// GNPLOT without pen lifts where x turns back or repeats.
void GNPLOT_JOIN(const real* X, const real* Y, const integer& N, const logical& LSYM, GNFRAME& G);
// GNPLOT in the current pen where Y is zero or above and in a neighbouring
// pen where it is negative; the pen is restored after.
void GNPLOT_SIGN(const real* X, const real* Y, const integer& N, const logical& LSYM, GNFRAME& G);
// One symbol at the world point (X, Y), as GNPLOT draws it.
void GN_BOX(const real& X, const real& Y, GNFRAME& G);
// N world points as GNPLOT's symbols.
void GN_SYMB(const real* X, const real* Y, const integer& N, GNFRAME& G);
// Moves the pen to the world point (X, Y), unclipped.
void GN_MOVE(const real& X, const real& Y, GNFRAME& G);
// Draws from the pen's point to the world point (X, Y), unclipped.
void GN_DRAW(const real& X, const real& Y, GNFRAME& G);

// The symbol of kind G.ISYMBOL centred on the plot point (X, Y) with half
// widths DX, DY; the pen ends at the centre. Kinds 1..11; any other kind is a
// diamond when LALT is true, else a square.
void BOX(const real& X, const real& Y, const real& DX, const real& DY, const logical& LALT, GNFRAME& G);
// BOX drawn through the clipped stroke.
void BOX_CP(const real& X, const real& Y, const real& DX, const real& DY, const logical& LALT, GNFRAME& G);
// Sets the frame's symbol kind (G.ISYMBOL) to K.
void BOX_CP2(const integer& K, GNFRAME& G);

// N world points as symbols of the frame's kind, those outside the clip
// window left out: each E(i) high above and below its point when E(i) is
// positive (plot units), else as high as wide; a point whose LMASK is true
// as a cross.
void GNPLTS(const real* X, const real* Y, const real* E, const integer& N, const logical* LMASK, GNFRAME& G);
// N world points as squares, a point whose LMASK is true as a cross; points
// outside the clip window are left out.
void GNPLTM(const real* X, const real* Y, const integer& N, const logical* LMASK, GNFRAME& G);
// N world points as symbols (LSYM) or a clipped line, point i in pen
// PENS(IPEN + i - 1) of the five pens of PENS taken in turn (with PENS
// given); gaps lift the pen; the current pen is restored after.
void GNPLTL(const real* X, const real* Y, const integer& N, const integer& IPEN, const integer* PENS,
            const logical& LSYM, GNFRAME& G);
// N world points as squares (crosses where LMASK is true) in the fifteen
// pens of PENS taken in turn from PENS(IPEN); points outside the clip window
// are left out; the current pen is restored after.
void GNPLTLM(const real* X, const real* Y, const integer& N, const integer& IPEN, const integer* PENS,
             const logical* LMASK, GNFRAME& G);

// Dashed polyline through N world points; DASH and GAP in plot units. A
// negative or missing length counts as 0; with nothing left to alternate the
// line is drawn solid.
void DS_PLOT(const real* X, const real* Y, const integer& N, const real& DASH, const real& GAP, GNFRAME& G);
// The same with X and Y already in plot units.
void DS_PLOT_PL(const real* X, const real* Y, const integer& N, const real& DASH, const real& GAP, GNFRAME& G);
// Splits the points into runs of strictly increasing or decreasing x and
// dashes each run on its own.
void DSPLOT(const real* X, const real* Y, const integer& N, const real& DASH, const real& GAP, GNFRAME& G);

// Sets the clip rectangle and turns clipping on; true.
bool PCLIP(const real& XLO, const real& XHI, const real& YLO, const real& YHI);
// Pen-plotter stroke clipped to the clip rectangle.
void PLOTCP(const real& X, const real& Y, const integer& IPEN, GNFRAME& G);
// Clips the segment in place to the rectangle; LVIS false when nothing is left.
void CLIPLN(real& X1, real& Y1, real& X2, real& Y2, const real& XLO, const real& XHI, const real& YLO,
            const real& YHI, logical& LVIS);
// Clips the segment against the one boundary A = C, keeping A >= C when LMIN
// is true and A <= C otherwise.
void CLIP2(real& A1, real& B1, real& A2, real& B2, const real& C, const logical& LMIN, logical& LVIS);

// Fills the rectangle between the world corners (X1, Y1) and (X2, Y2), cut
// to the frame's clip window, in colour ICOL; W receives the width left
// after the cut, in plot units.
void GNFILL(const real& X1, const real& Y1, const real& X2, const real& Y2, real& W, const integer& ICOL,
            GNFRAME& G);
// Fills the whole 10 by 8 page in colour 15 (the page colour), whatever
// the origin.
void PAGECLEAR();
// Fills the polygon of N world points (3 or more) in colour ICOL, each
// point pulled into the frame's clip window.
void GNPOLYFILL(const real* X, const real* Y, const integer& N, const integer& ICOL, GNFRAME& G);
// The line y = SLOPE x across a linear frame's x divisions, clipped to its
// clip window; nothing on a logarithmic frame or one without steps.
void DRAWANGLINE(GNFRAME& G, const real& SLOPE);
// A cross-hair cursor at the world point (X, Y), drawn in exclusive-or mode
// (drawing it again removes it) in the colour and size GRFCUR2 and GRFCUR3
// set.
void GRFCUR(const real& X, const real& Y, GNFRAME& G);
// The colour number of GRFCUR's cross-hair (13 at first).
void GRFCUR2(const integer& N);
// Half the length of GRFCUR's strokes in plot units (0.3 at first).
void GRFCUR3(const real& SIZE);

}  // namespace qv
