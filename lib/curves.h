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
    void reset() { *this = ClipState(); }
};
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
void GNPLOT_NOCLIP(const real* X, const real* Y, const integer& N, const logical& LSYM, GNFRAME& G);
void GNPLOT_JOIN(const real* X, const real* Y, const integer& N, const logical& LSYM, GNFRAME& G);
void GNPLOT_SIGN(const real* X, const real* Y, const integer& N, const logical& LSYM, GNFRAME& G);
void GN_BOX(const real& X, const real& Y, GNFRAME& G);
void GN_SYMB(const real* X, const real* Y, const integer& N, GNFRAME& G);
void GN_MOVE(const real& X, const real& Y, GNFRAME& G);
void GN_DRAW(const real& X, const real& Y, GNFRAME& G);

// The symbol of kind G.ISYMBOL centred on the plot point (X, Y) with half
// widths DX, DY; the pen ends at the centre. Kinds 1..11; any other kind is a
// diamond when LALT is true, else a square.
void BOX(const real& X, const real& Y, const real& DX, const real& DY, const logical& LALT, GNFRAME& G);
// BOX drawn through the clipped stroke.
void BOX_CP(const real& X, const real& Y, const real& DX, const real& DY, const logical& LALT, GNFRAME& G);
void BOX_CP2(const integer& K, GNFRAME& G);

void GNPLTS(const real* X, const real* Y, const real* E, const integer& N, const logical* LMASK, GNFRAME& G);
void GNPLTM(const real* X, const real* Y, const integer& N, const logical* LMASK, GNFRAME& G);
void GNPLTL(const real* X, const real* Y, const integer& N, const integer& IPEN, const integer* PENS,
            const logical& LSYM, GNFRAME& G);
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

void GNFILL(const real& X1, const real& Y1, const real& X2, const real& Y2, real& W, const integer& ICOL,
            GNFRAME& G);
void PAGECLEAR();
void GNPOLYFILL(const real* X, const real* Y, const integer& N, const integer& ICOL, GNFRAME& G);
void DRAWANGLINE(GNFRAME& G, const real& SLOPE);
void GRFCUR(const real& X, const real& Y, GNFRAME& G);
void GRFCUR2(const integer& N);
void GRFCUR3(const real& SIZE);

}  // namespace qv
