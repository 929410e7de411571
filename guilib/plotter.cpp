/*
 * Implements the pen plotter on the kit's drawing calls, with every routine sharing PLOTSTATE
 * through the alias S. Strokes and fills pass each point through page_point, which adds the origin
 * and then multiplies by the scale. The last stroked page point is kept for WHERE and for
 * exclusive-or strokes. Text calls go through text_point, which adds the origin but not the scale
 * and applies the pixel factors when both are positive. After any fill or mode switch, the kit
 * colour is left at the current pen, or at 15 while erasing. Until PLOTXY starts a page or FACTXY
 * runs, the scale is 0 and every stroked point lands at (0, 0).
 */
#include "guilib/plotter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/draw.h"
#include "lib/fortran_format.h"
#include "lib/strings.h"

namespace qv {

PlotState PLOTSTATE;

namespace {

// Writes through this alias change the exported PLOTSTATE itself.
PlotState& S = PLOTSTATE;

// The pen palette: colour number, hue, lightness, saturation. Colour 14 keeps
// the kit's own.
struct Hls {
    integer n, h, l, s;
};
// PLOTXY applies these entries on the first screen page only, while LPALETTE is still set.
constexpr Hls kPalette[] = {{0, 0, 0, 100},     {1, 300, 50, 100}, {2, 60, 25, 100},  {3, 60, 50, 100},
                            {4, 0, 50, 100},    {5, 300, 25, 100}, {6, 0, 25, 100},   {7, 240, 25, 100},
                            {8, 240, 50, 100},  {9, 180, 50, 100}, {10, 180, 25, 100}, {11, 120, 50, 100},
                            {12, 120, 25, 100}, {13, 0, 33, 0},    {15, 0, 100, 0}};

// The plot font of the page start, and its family for every text.
constexpr int kFontFamily = 102, kFontStyle = 1;

void page_point(real X, real Y, real& px, real& py) {
    // The origin is added before the scale: origin (1, 0) and scale 2 put point (0.5, 0) at page x
    // 3.
    px = (X + S.XORIGIN) * S.XSCALE;
    py = (Y + S.YORIGIN) * S.YSCALE;
}

std::string_view first_n(std::string_view TEXT, integer N) {
    // N of 0 or less gives an empty view, and an N beyond the text's length stops at its end.
    if (N <= 0) return {};
    return TEXT.substr(0, std::min<std::size_t>(TEXT.size(), std::size_t(N)));
}

// Where a text call puts its reference point, and the height after the pixel
// factors.
void text_point(real X, real Y, real H, real& x, real& y, real& h) {
    x = X + S.XORIGIN;
    y = Y + S.YORIGIN;
    h = H;
    if (S.LPIXF) {
        x *= S.PIXF1;
        y *= S.PIXF2;
        // The height takes the geometric mean of the two factors, so PIXF1 4 with PIXF2 1 doubles
        // it.
        h *= std::sqrt(S.PIXF1 * S.PIXF2);
    }
}

void text_out(real x, real y, real H, real width_factor, int justify, real ANG, std::string_view text) {
    // The character width is 4*H*width_factor and the height 4*H*0.04: H 0.25 with factor 0.0108
    // gives width 0.0108 and height 0.04.
    kit::WGrTextFont(kFontFamily, kFontStyle, float(4 * H * width_factor), float(4 * H * 0.04f));
    kit::KitTextOptions(justify, float(ANG));
    kit::KitTextOut(x, y, text);
}

void with_colour(integer ICOL, void (*draw)(const float*, const float*, int), const float* x, const float* y,
                 int n) {
    kit::KitColourN(ICOL);
    kit::KitFillStyle(kit::FillSolid);
    draw(x, y, n);
    // Restores the kit colour to the pen (15 while erasing), so the strokes that follow need no
    // colour call.
    kit::KitColourN(S.LERASE ? 15 : S.IPEN);
}

void polygon(const float* x, const float* y, int n) { kit::KitPolygonFill(x, y, n); }

}  // namespace

void mouse_to_page(const integer& MX, const integer& MY, real& X, real& Y) {
    // Window units 0..10000 map onto the 10 by 8 page with y flipped: (5000, 2500) gives (5, 6).
    X = real(MX) * 10.0f / 10000.0f;
    Y = real(10000 - MY) * 8.0f / 10000.0f;
}

// ---- pen and page ------------------------------------------------------------

void PLOTXY(const real& X, const real& Y, const integer& IPEN, real* XYOUT) {
    real x = X, y = Y;
    integer ipen = IPEN;
    // When a page starts, X and Y act only as switches, not as coordinates.
    if (ipen == 1 || ipen == 16) {
        if (y > 0) {
            kit::KitGraphicsInit("HP");
            kit::KitHardcopy(" ");
        }
        if (x > 0) {
            // The flag is cleared here, so a later screen page only clears the area until the
            // state is reset.
            if (S.LPALETTE) {
                for (const Hls& c : kPalette) kit::KitColourHLS(c.n, c.h, c.l, c.s);
                S.LPALETTE = false;
            }
            kit::KitRectangleOp(-1);
        }
        kit::KitPlotUnits(0, 0, 10, 8);
        kit::WGrTextFont(kFontFamily, kFontStyle, 0.012f, 0.032f);
        S.XSCALE = S.YSCALE = 1;
        S.XORIGIN = S.YORIGIN = 0;
        return;  // the stroke step draws nothing for 1 or 16
    }
    // The point becomes (0, 0) relative to the new origin, so -2 draws and -3 moves to the origin
    // itself. Any other negative pen only moves the origin.
    if (ipen < 0) {
        S.XORIGIN = x;
        S.YORIGIN = y;
        if (XYOUT) {
            XYOUT[0] = x;
            XYOUT[1] = y;
        }
        x = y = 0;
        ipen = -ipen;
    }
    // Any other pen value returns here, leaving the last point as it was.
    if (ipen != 2 && ipen != 3) return;
    real px, py;
    page_point(x, y, px, py);
    if (ipen == 2) {
        // Erasing draws in the page colour.
        kit::KitColourN(S.LERASE ? 15 : S.IPEN);
        if (S.LXOR) kit::KitLineTo(S.XLAST, S.YLAST);
        kit::KitLineTo(px, py);
    } else {
        kit::KitMoveTo(px, py);
    }
    // Moves and draws both record the page point, which WHERE and the exclusive-or stroke read
    // back.
    S.XLAST = px;
    S.YLAST = py;
}

void GETPEN(integer& N) { N = S.IPEN; }

void SETPEN(const integer& N) {
    // Out-of-range values leave both the state and the kit colour unchanged.
    if (N < 0 || N > 15) return;
    S.IPEN = N;
    kit::KitColourN(N);
}

void XORON() {
    S.LXOR = true;
    kit::KitColourN(S.IPEN);
    kit::KitPlotMode("E");
}

void XOROFF() {
    S.LXOR = false;
    // Leaving exclusive-or while erasing returns the kit to the page colour 15, not to the pen.
    if (S.LERASE) {
        kit::KitColourName("WHITE");
        kit::KitColourN(15);
    } else {
        kit::KitColourN(S.IPEN);
    }
    kit::KitPlotMode("N");
}

void XORSAVE() { S.LXORSAVE = S.LXOR; }

void XORRESTORE() {
    S.LXOR = S.LXORSAVE;
    kit::KitPlotMode(S.LXOR ? "E" : "N");
}

bool L_XOR() { return S.LXOR; }
bool L_ERASE() { return S.LERASE; }

void ERASEON() {
    S.LERASE = true;
    kit::KitColourName("WHITE");
    // LXOR is kept while erasing forces normal mode, so ERASEOFF can return to exclusive-or.
    kit::KitColourN(15);
    kit::KitPlotMode("N");
}

void ERASEOFF() {
    S.LERASE = false;
    kit::KitColourN(S.IPEN);
    kit::KitPlotMode(S.LXOR ? "E" : "N");
}

void FACTXY(const real& FX, const real& FY) {
    S.XSCALE = FX;
    S.YSCALE = FY;
}

void PLOTNOP1() {}
void PLOTNOP2() {}

// ---- fills -------------------------------------------------------------------

void FILLRECT(const real& X1, const real& Y1, const real& X2, const real& Y2, const integer& ICOL) {
    real ax, ay, bx, by;
    page_point(X1, Y1, ax, ay);
    page_point(X2, Y2, bx, by);
    // The corners are ordered so that the polygon is the rectangle spanned by the two points,
    // whichever two opposite corners are given.
    const float x[4] = {ax, bx, bx, ax}, y[4] = {ay, ay, by, by};
    with_colour(ICOL, polygon, x, y, 4);
}

void FILLPOLY(real* X, real* Y, const integer& N, const integer& ICOL) {
    // Fewer than 3 points or a null array draws nothing and leaves the arrays untouched.
    if (N < 3 || !X || !Y) return;
    // The caller's arrays are overwritten with page points, so a second call on the same arrays
    // transforms them again.
    for (integer i = 0; i < N; ++i) page_point(X[i], Y[i], X[i], Y[i]);
    with_colour(ICOL, polygon, X, Y, N);
}

void FILLTRI(const real& X1, const real& Y1, const real& X2, const real& Y2, const real& X3, const real& Y3,
             const integer& ICOL) {
    float x[3], y[3];
    page_point(X1, Y1, x[0], y[0]);
    page_point(X2, Y2, x[1], y[1]);
    page_point(X3, Y3, x[2], y[2]);
    with_colour(ICOL, polygon, x, y, 3);
}

void ERASERECT(const real& X1, const real& Y1, const real& X2, const real& Y2) {
    // No page_point here: the corners are taken as page units, ignoring origin and scale.
    const float x[4] = {X1, X2, X2, X1}, y[4] = {Y1, Y1, Y2, Y2};
    with_colour(15, polygon, x, y, 4);
}

// ---- pixels and factors --------------------------------------------------------

void SET_BOX(const real& F) { S.BOXFACT = F; }
real GET_BOX() { return S.BOXFACT; }

void SET_SCL(const real& F1, const real& F2) {
    S.PIXF1 = F1;
    S.PIXF2 = F2;
    // One factor of zero or below switches the factors off without clearing them.
    S.LPIXF = F1 > 0 && F2 > 0;
}

void IPIXXY(const real& X, const real& Y, integer& KX, integer& KY) {
    real px, py;
    page_point(X, Y, px, py);
    // The pixel factors apply after origin and scale, as in text_point.
    if (S.LPIXF) {
        px *= S.PIXF1;
        py *= S.PIXF2;
    }
    int kx = 0, ky = 0;
    kit::KitPlotToPixel(px, py, kx, ky);
    KX = kx;
    KY = ky;
}

void IPIXXY2(const real& X, const real& Y, integer& KX, integer& KY) { IPIXXY(X, Y, KX, KY); }

void XYIPIX(real& X, real& Y, const integer& KX, const integer& KY) {
    float px = 0, py = 0;
    kit::KitPixelToPlot(KX, KY, px, py);
    // Undoes IPIXXY in reverse order, skipping a zero scale rather than dividing by it: with
    // origin 1, scale 2 and no pixel factors, page x 6 becomes 3 and then 2.
    if (S.XSCALE != 0) px /= S.XSCALE;
    if (S.YSCALE != 0) py /= S.YSCALE;
    if (S.LPIXF) {
        px /= S.PIXF1;
        py /= S.PIXF2;
    }
    X = px - S.XORIGIN;
    Y = py - S.YORIGIN;
}

void WHERE(real& X, real& Y, real& F) {
    // XLAST is recorded before any pixel factor, so only scale and origin are undone here.
    X = (S.XSCALE != 0 ? S.XLAST / S.XSCALE : S.XLAST) - S.XORIGIN;
    Y = (S.YSCALE != 0 ? S.YLAST / S.YSCALE : S.YLAST) - S.YORIGIN;
    F = 1;
}

real PENWTH() { return std::min(S.PENW1, S.PENW2); }
bool LRASTR() { return false; }
bool LINTERACTER() { return false; }

void FILSCR(const integer& KX1, const integer& KY1, const integer& KX2, const integer& KY2, const integer& ICOL,
            const logical& LXOR) {
    float x1, y1, x2, y2;
    kit::KitPixelToPlot(KX1, KY1, x1, y1);
    kit::KitPixelToPlot(KX2, KY2, x2, y2);
    const float x[4] = {x1, x2, x2, x1}, y[4] = {y1, y1, y2, y2};
    // This LXOR is the argument and holds for this fill only; afterwards the mode follows the
    // state's own LXOR again.
    if (LXOR) kit::KitPlotMode("E");
    with_colour(ICOL, polygon, x, y, 4);
    kit::KitPlotMode(S.LXOR ? "E" : "N");
}

// ---- text ----------------------------------------------------------------------

void SYMBOL(const real& X, const real& Y, const real& H, std::string_view TEXT, const real& ANG,
            const integer& N) {
    real x, y, h;
    text_point(X, Y, H, x, y, h);
    // 57.293 is roughly degrees per radian; a non-finite sine or cosine falls back to no rotation
    // for the shift below.
    real a = ANG / 57.293f, sn = std::sin(a), cs = std::cos(a);
    if (!std::isfinite(sn) || !std::isfinite(cs)) sn = 0, cs = 1;
    // At ANG 0 the point rises by h/2; at ANG 90 it moves right by h/2.
    x += 0.5f * h * sn;
    y += 0.5f * h * cs;
    // The shift is computed first, but N below 1 still draws nothing.
    if (N < 1) return;
    text_out(x, y, h, 0.0108f, kit::JustifyLeft, ANG, first_n(TEXT, N));
}

namespace {

// A text justified on its point, which is used as it is.
void text_at(real X, real Y, real H, std::string_view TEXT, real ANG, integer N, real width_factor, int justify) {
    real x, y, h;
    text_point(X, Y, H, x, y, h);
    if (N < 1) return;
    text_out(x, y, h, width_factor, justify, ANG, first_n(TEXT, N));
}

}  // namespace

void SYMBOR(const real& X, const real& Y, const real& H, std::string_view TEXT, const real& ANG,
            const integer& N) {
    text_at(X, Y, H, TEXT, ANG, N, 0.0108f, kit::JustifyRight);
}

void CENTSY(const real& X, const real& Y, const real& H, std::string_view TEXT, const real& ANG,
            const integer& N) {
    text_at(X, Y, H, TEXT, ANG, N, 0.0114f, kit::JustifyCentre);
}

void CENTSYLIMIT(const real& X, const real& Y, const real& H, std::string_view TEXT, const real& ANG,
                 const integer& N, const real& WMAX) {
    // The width estimate is N*H/2: N 20 and H 0.2 give 2, so WMAX 1 halves the height to 0.1.
    real h = H, w = real(N) * 0.5f * H;
    if (w > WMAX) h = H * WMAX / w;
    CENTSY(X, Y, h, TEXT, ANG, N);
}

real STRINGWIDTH(const real& H, std::string_view TEXT, const real& ANG, const integer& N) {
    if (N < 1) return 0;
    kit::WGrTextFont(kFontFamily, kFontStyle, float(4 * H * 0.0108f), float(4 * H * 0.04f));
    kit::KitTextOptions(kit::JustifyLeft, float(ANG));
    // Uses H as given, without text_point, so neither origin nor pixel factors affect this width,
    // unlike TEXTSIZE.
    return kit::KitTextWidth(first_n(TEXT, N)) * 0.43f * H;
}

real CENTREDREACH(const real& H) {
    real x, y, h;
    text_point(0, 0, H, x, y, h);
    kit::WGrTextFont(kFontFamily, kFontStyle, float(4 * h * 0.0114f), float(4 * h * 0.04f));
    // Measures in the CENTSY font after the pixel factors, and leaves that font selected.
    return 0.5f * kit::KitGraphicsInfo(kit::InfoCapHeight) + kit::KitGraphicsInfo(kit::InfoDescent);
}

real CAPTIONLEFTOF(const real& LEFT, const real& H, const real& K) {
    // The caption centre is the farther left of two candidates. With LEFT 1, H 0.2, K 1 and a
    // reach of 0.12, min(0.8, 0.85) gives 0.8.
    return std::min(LEFT - K * H, LEFT - CENTREDREACH(H) - 0.15f * H);
}

void TEXTSIZE(const real& H, std::string_view TEXT, const integer& N, const logical& CENTRED, real& W, real& EM) {
    W = EM = 0;
    if (N < 1) return;
    real x, y, h;
    text_point(0, 0, H, x, y, h);
    kit::WGrTextFont(kFontFamily, kFontStyle, float(4 * h * (CENTRED ? 0.0114f : 0.0108f)), float(4 * h * 0.04f));
    kit::KitTextOptions(kit::JustifyLeft, 0.0f);
    W = kit::KitTextWidth(first_n(TEXT, N)) * kit::KitGraphicsInfo(kit::InfoCharWidth);
    EM = kit::KitGraphicsInfo(kit::InfoCharHeight);
    // Back from the page to the caller's units when the pixel factors are on.
    if (S.LPIXF) W /= S.PIXF1, EM /= S.PIXF2;
}

void MAKNUM(const real& V, char* TEXT, const integer& L, integer& N) {
    integer given = N;
    // Decimals are clamped to 0..9; a negative N asks for none and also shortens the reported
    // length.
    integer n = std::min<integer>(N, 9);
    integer d = n >= 1 ? n : 0;
    if (L < 1 || !TEXT) {
        N = 0;
        return;
    }
    std::string buf = "  " + fmt_f(double(V), 48, d);
    integer pos = 1;
    NXTWRD(buf.data(), integer(buf.size()), pos, TEXT, L);
    integer len = INDSTR(TEXT, L);
    // With V 12 and N -1 the text is "12." and N returns 2.
    N = given < 0 ? len - 1 : len;
}

void NUMBER(const real& X, const real& Y, const real& H, const real& V, const real& ANG, const integer& N) {
    fstr<20> t;
    // n is a copy because MAKNUM replaces it with the text length that SYMBOL then draws.
    integer n = N;
    MAKNUM(V, t, n);
    SYMBOL(X, Y, H, t.view(), ANG, n);
}

void CENTNM(const real& X, const real& Y, const real& H, const real& V, const real& ANG, const integer& N) {
    fstr<20> t;
    integer n = N;
    MAKNUM(V, t, n);
    CENTSY(X, Y, H, t.view(), ANG, n);
}

// ---- rubber bands ----------------------------------------------------------------

namespace {

void xor_path(const real* x, const real* y, int n) {
    // The caller's mode is saved and restored around the figure. XLAST and YLAST stay unchanged,
    // and the path starts with a move, so nothing joins it to the pen's previous point.
    XORSAVE();
    XORON();
    kit::KitMoveTo(x[0], y[0]);
    for (int i = 1; i < n; ++i) kit::KitLineTo(x[i], y[i]);
    XORRESTORE();
}

}  // namespace

void RUBBERBOX(const integer& MX1, const integer& MY1, const integer& MX2, const integer& MY2) {
    real x1, y1, x2, y2;
    mouse_to_page(MX1, MY1, x1, y1);
    mouse_to_page(MX2, MY2, x2, y2);
    // Five points close the rectangle back on its first corner.
    const real x[5] = {x1, x1, x2, x2, x1}, y[5] = {y1, y2, y2, y1, y1};
    xor_path(x, y, 5);
}

void RUBBERLINE(const integer& MX1, const integer& MY1, const integer& MX2, const integer& MY2) {
    real x[2], y[2];
    mouse_to_page(MX1, MY1, x[0], y[0]);
    mouse_to_page(MX2, MY2, x[1], y[1]);
    xor_path(x, y, 2);
}

void RUBBERPOLY(const integer& MX1, const integer& MY1, const integer& MX2, const integer& MY2,
                const integer& MX3, const integer& MY3) {
    real x[3], y[3];
    mouse_to_page(MX1, MY1, x[0], y[0]);
    mouse_to_page(MX2, MY2, x[1], y[1]);
    mouse_to_page(MX3, MY3, x[2], y[2]);
    xor_path(x, y, 3);
}

}  // namespace qv
