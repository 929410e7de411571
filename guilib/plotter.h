// The pen plotter: the library's lowest drawing layer. A pen moves and draws
// in plot units on a page of 10 by 8 units (y upward) with a movable origin,
// sixteen pen colours, an exclusive-or mode for rubber-band figures, text
// output and number formatting. Everything the program draws passes through
// these routines or the graph layer built on them.
#pragma once

#include <string_view>

#include "lib/types.h"

namespace qv {

// The plotter's program-wide state.
struct PlotState {
    real XORIGIN = 0, YORIGIN = 0;  // added to every point before it is drawn
    real XSCALE = 0, YSCALE = 0;    // multiply every point after the origin (1 after a page start)
    integer IPEN = 15;              // current pen colour 0..15
    logical LPALETTE = true;        // the palette is still to be defined
    logical LXOR = false;           // strokes in exclusive-or mode
    logical LXORSAVE = false;       // the mode remembered by XORSAVE
    logical LERASE = false;         // strokes in the erase colour
    real XLAST = 0, YLAST = 0;      // page position of the last move or draw
    real BOXFACT = 0;               // GNPLOT's symbol size factor (0 stands for 0.01)
    real PIXF1 = 0, PIXF2 = 0;      // extra scale factors of SET_SCL
    logical LPIXF = false;          // both pixel factors positive
    real PENW1 = 0, PENW2 = 0;      // pen widths read by PENWTH
    // Back to the plotter's state at the program's start.
    void reset() { *this = PlotState(); }
};
// The plotter's origin, scale, pen, modes and last point: written by PLOTXY
// (a page started, the origin, the last point), SETPEN, the exclusive-or and
// erase switches, FACTXY, SET_BOX and SET_SCL; read by every plotter routine
// and by the curves (GNPLOT's symbol size), on the window's thread, which
// alone draws; the tests reset it.
extern PlotState PLOTSTATE;

// IPEN 1 or 16 starts a page: X > 0 a screen page (the palette the first
// time, then the area cleared), Y > 0 a hard-copy page; the plot units become
// the 10 by 8 page, the plot font is selected, scale 1 and origin (0, 0).
// IPEN below 0 makes (X, Y) the new origin, returned in XYOUT(1..2) when
// given, then moves (-3) or draws (-2) to it. IPEN 3 moves and 2 draws to
// (X, Y); any other value draws nothing.
void PLOTXY(const real& X, const real& Y, const integer& IPEN, real* XYOUT = nullptr);

// The current pen colour, 0..15.
void GETPEN(integer& N);
// N in 0..15 becomes the current pen and the kit colour at once; other
// values are ignored.
void SETPEN(const integer& N);
// Following strokes in exclusive-or mode, in the current pen: drawing a
// figure twice removes it.
void XORON();
// Following strokes in normal mode again, in the current pen (the page
// colour while erasing).
void XOROFF();
// Remembers whether strokes are in exclusive-or mode, for XORRESTORE.
void XORSAVE();
// Puts back the mode XORSAVE remembered.
void XORRESTORE();
// True while strokes are in exclusive-or mode.
bool L_XOR();
// True while strokes erase.
bool L_ERASE();
// Following strokes erase: drawn in the page colour (15) in normal mode.
void ERASEON();
// Following strokes in the current pen again, in the mode they had.
void ERASEOFF();
// Scale factors that multiply every point after the origin is added.
void FACTXY(const real& FX, const real& FY);
// Does nothing.
void PLOTNOP1();
// Does nothing.
void PLOTNOP2();

// Solid fills in colour ICOL, through the origin and scale.
void FILLRECT(const real& X1, const real& Y1, const real& X2, const real& Y2, const integer& ICOL);
// Transforms X(1..N), Y(1..N) in place to page points, then fills.
void FILLPOLY(real* X, real* Y, const integer& N, const integer& ICOL);
// A solid triangle in colour ICOL, through the origin and scale.
void FILLTRI(const real& X1, const real& Y1, const real& X2, const real& Y2, const real& X3, const real& Y3,
             const integer& ICOL);
// An unscaled rectangle in colour 15 (the page colour).
void ERASERECT(const real& X1, const real& Y1, const real& X2, const real& Y2);

// GNPLOT's symbol size factor: a symbol's half width is F times the square
// root of the clip window's area, at most 0.03 (0 or less stands for 0.01).
void SET_BOX(const real& F);
// The symbol size factor SET_BOX set.
real GET_BOX();
// Extra scale factors of IPIXXY and XYIPIX, used while both are positive.
void SET_SCL(const real& F1, const real& F2);
// Plot point to kit pixel, after origin, scale and pixel factors.
void IPIXXY(const real& X, const real& Y, integer& KX, integer& KY);
// IPIXXY under another name.
void IPIXXY2(const real& X, const real& Y, integer& KX, integer& KY);
// Kit pixel to plot point relative to the origin.
void XYIPIX(real& X, real& Y, const integer& KX, const integer& KY);
// The pen's last point relative to the origin, in plot units; F is 1.
void WHERE(real& X, real& Y, real& F);
// The smaller of the pen widths PENW1 and PENW2.
real PENWTH();
// Always false.
bool LRASTR();
// Always false.
bool LINTERACTER();
// Fills a screen rectangle given in pixels, in exclusive-or mode when LXOR.
void FILSCR(const integer& KX1, const integer& KY1, const integer& KX2, const integer& KY2, const integer& ICOL,
            const logical& LXOR);

// TEXT(1:N) at height H, rotated ANG degrees: left-aligned with (X, Y) at
// its lower left, right-aligned ending at (X, Y), centred on (X, Y).
void SYMBOL(const real& X, const real& Y, const real& H, std::string_view TEXT, const real& ANG,
            const integer& N);
// TEXT(1:N) right-aligned, ending at (X, Y) on the vertical middle of its
// capitals.
void SYMBOR(const real& X, const real& Y, const real& H, std::string_view TEXT, const real& ANG,
            const integer& N);
// TEXT(1:N) centred on (X, Y) across and on the vertical middle of its
// capitals.
void CENTSY(const real& X, const real& Y, const real& H, std::string_view TEXT, const real& ANG,
            const integer& N);
// CENTSY with the height reduced so that N*H/2 does not exceed WMAX.
void CENTSYLIMIT(const real& X, const real& Y, const real& H, std::string_view TEXT, const real& ANG,
                 const integer& N, const real& WMAX);
// Width of TEXT(1:N) at height H in plot units; 0 for N below 1.
real STRINGWIDTH(const real& H, std::string_view TEXT, const real& ANG, const integer& N);
// Width W and character height EM, in plot units, of TEXT(1:N) as SYMBOL and
// SYMBOR draw it at height H (CENTSY when CENTRED): the kit measures the
// text in the font it is drawn in. Both 0 for N below 1.
void TEXTSIZE(const real& H, std::string_view TEXT, const integer& N, const logical& CENTRED, real& W, real& EM);
// How far the ink of a text CENTSY draws at height H reaches from the point it
// is centred on towards and past its baseline: half the height of its
// capitals and the depth of the font's descenders, in plot units. A caption
// turned beside an axis keeps this much (and a gap) off the axis numbers.
real CENTREDREACH(const real& H);
// The centre line of a caption of height H turned through 90 degrees to the
// left of an axis whose numbers reach out to LEFT: K text heights off them,
// or further while its descenders would still reach them.
real CAPTIONLEFTOF(const real& LEFT, const real& H, const real& K);

// V with N decimals (N above 9 taken as 9, below 1 none) into TEXT(1:L),
// blank-padded; N returns the length of the number, one less when N was
// negative (dropping the point that a number without decimals ends with).
void MAKNUM(const real& V, char* TEXT, const integer& L, integer& N);
template <std::size_t L>
void MAKNUM(const real& V, fstr<L>& TEXT, integer& N) {
    MAKNUM(V, TEXT.data(), integer(L), N);
}
// MAKNUM into a 20-character text, then SYMBOL or CENTSY.
void NUMBER(const real& X, const real& Y, const real& H, const real& V, const real& ANG, const integer& N);
// V with N decimals centred on (X, Y), as CENTSY centres a text.
void CENTNM(const real& X, const real& Y, const real& H, const real& V, const real& ANG, const integer& N);

// Exclusive-or figures between mouse positions in kit window units
// (0..10000, y downward): a rectangle, a line, two joined segments. Drawing
// the same figure twice removes it.
void RUBBERBOX(const integer& MX1, const integer& MY1, const integer& MX2, const integer& MY2);
// The line between two mouse positions.
void RUBBERLINE(const integer& MX1, const integer& MY1, const integer& MX2, const integer& MY2);
// Two joined segments, from the first position through the second to the
// third.
void RUBBERPOLY(const integer& MX1, const integer& MY1, const integer& MX2, const integer& MY2,
                const integer& MX3, const integer& MY3);

// Page point of a mouse position in kit window units.
void mouse_to_page(const integer& MX, const integer& MY, real& X, real& Y);

}  // namespace qv
