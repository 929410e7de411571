/*
 * Draws data into a graph frame: curves, symbols, dashed polylines, fills and a cursor, plus the
 * clipping they share. World values go through PLOFX/PLOFY into plot units, then either straight
 * to PLOTXY or through PLOTCP, which clips against the rectangle held in CLIPSTATE. PCLIP must set
 * that rectangle before PLOTCP or in_clip read it, so each curve routine calls PCLIP with the
 * frame's clip window first. PLOTCP keeps the last point and whether it was inside, so successive
 * calls form one clipped stroke. The dashed lines carry their dash pattern across vertices and
 * record their last vertex in CLIPSTATE.
 */
#include "guilib/curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "guilib/plotter.h"
#include "kit/draw.h"
#include "kit/draw_device.h"
#include "lib/graph_frame.h"

namespace qv {

ClipState CLIPSTATE;

namespace {

// Short alias so every routine here reads and writes the one program-wide clip state.
ClipState& C = CLIPSTATE;

constexpr real kMissing = 1.0e10f;

// The comparison fails for NaN, so a value that is not a number counts as a gap as well as one
// above 1e10.
bool is_gap(real v) { return !(v <= kMissing); }  // above 1e10, or not a number

// Set only by the GNPLOT_* entry points below; GNPLOT itself uses all false.
struct Mode {
    bool alternate = false;  // pen alternation at the turns (exclusive-or mode only)
    bool unclipped = false;
    bool no_lifts = false;
    bool sign_colours = false;
};

// Pens below 11 step up and the others step down, e.g. 4 gives 5, 11 gives 10, 12 gives 11.
integer neighbour_pen(integer pen) { return pen < 11 ? pen + 1 : pen - 1; }

// One pixel of the current device in plot units, vertically.
real pixel_height() {
    // Converts two pixels one row apart and takes their vertical distance in plot units.
    float x0, y0, x1, y1;
    kit::KitPixelToPlot(0, 0, x0, y0);
    kit::KitPixelToPlot(0, 1, x1, y1);
    return std::fabs(y1 - y0);
}

void gnplot(const real* X, const real* Y, integer N, bool LSYM, GNFRAME& G, Mode m) {
    real A = (G.XCLIPHI - G.XCLIPLO) * (G.YCLIPHI - G.YCLIPLO);
    // A zero or NaN clip area, or missing arrays, draws nothing.
    if (std::isnan(A) || A == 0 || !X || !Y) return;
    // A non-positive BOXFACT is replaced by 0.01 and kept for later calls.
    if (PLOTSTATE.BOXFACT <= 0) PLOTSTATE.BOXFACT = 0.01f;
    // Symbol half-size: sqrt(area) x BOXFACT, capped at 0.03; an 8 by 6 window gives 6.93 x 0.01 =
    // 0.069, capped to 0.03, while a 2 by 2 window gives 0.02.
    real s = std::min(std::sqrt(std::fabs(A) + 1e-30f) * PLOTSTATE.BOXFACT, 0.03f);
    // Unclipped symbols leave the clip rectangle alone; every other mode clips to the frame's
    // window, which PLOTCP and BOX use.
    if (!(m.unclipped && LSYM)) PCLIP(G.XCLIPLO, G.XCLIPHI, G.YCLIPLO, G.YCLIPHI);
    integer pen0 = 0;
    GETPEN(pen0);
    bool alternate = m.alternate && L_XOR();
    // Odd sweeps are shifted vertically by this one pixel when alternating.
    real dy = alternate ? pixel_height() : 0;
    integer sweep = 0;
    real yshift = 0;
    // Pen 3 moves and pen 2 draws, so the first point, and the first after any gap or lift, is a
    // move.
    integer ipen = 3;
    auto x = [&](integer i) { return X[i - 1]; };
    for (integer i = 1; i <= N; ++i) {
        if (is_gap(X[i - 1]) || is_gap(Y[i - 1])) {
            ipen = 3;
            continue;
        }
        real px = PLOFX(X[i - 1], G), py = PLOFY(Y[i - 1], G) + yshift;
        // The 0.99 factors widen the window slightly for positive bounds: with XCLIPHI 10, px up
        // to about 10.1 still counts as inside.
        bool inside = G.XCLIPLO * 0.99f <= px && px * 0.99f <= G.XCLIPHI && G.YCLIPLO * 0.99f <= py &&
                      py * 0.99f <= G.YCLIPHI;
        if (m.sign_colours) SETPEN(Y[i - 1] < 0 ? neighbour_pen(pen0) : pen0);
        if (!LSYM) {
            if (m.unclipped) {
                // An outside point lifts the pen, so the next inside point starts with a move
                // rather than a line across the outside.
                if (inside) {
                    PLOTXY(px, py, ipen);
                    ipen = 2;
                } else {
                    ipen = 3;
                }
            } else {
                PLOTCP(px, py, ipen, G);
                ipen = 2;
            }
        } else if (inside) {
            // The alternate shape (a diamond by default) marks negative values on a logarithmic y
            // axis, or every point when LALTSYM is set.
            bool alt = (Y[i - 1] < 0 && G.LLOGY) || G.LALTSYM;
            BOX(px, py, s, s, alt, G);
        }
        // The turn test reads x(i - 1) and x(i + 1), so the first and last points never lift the
        // pen.
        if (G.LNOBREAK || m.no_lifts || i == 1 || i == N) continue;
        // A turn is a local x maximum on an overall rising curve or a local minimum on a falling
        // one; x = 1, 3, 2, 4 turns at the point with x = 3, so the step back to 2 is not drawn.
        // When x(N) equals x(1), no turn is found.
        bool turn = (x(N) > x(1) && x(i - 1) < x(i) && x(i) > x(i + 1)) ||
                    (x(N) < x(1) && x(i - 1) > x(i) && x(i) < x(i + 1));
        if (turn || x(i + 1) == x(i)) {
            ipen = 3;
            // Each turn flips between the starting pen and its neighbour and toggles the one-pixel
            // shift.
            if (turn && alternate) {
                ++sweep;
                SETPEN(sweep % 2 ? neighbour_pen(pen0) : pen0);
                yshift = sweep % 2 ? dy : 0;
            }
        }
    }
    // Puts back the pen that per-point pen changes replaced.
    if (alternate || m.sign_colours) SETPEN(pen0);
}

// Draws the closed outline through the points with moves and draws of the
// pen plotter, or of the clipped stroke.
void outline(const real* x, const real* y, int n, bool clipped, GNFRAME& G) {
    // The outline closes only because callers repeat the first point at the end.
    for (int i = 0; i < n; ++i) {
        integer ipen = i == 0 ? 3 : 2;
        if (clipped) PLOTCP(x[i], y[i], ipen, G);
        else PLOTXY(x[i], y[i], ipen);
    }
}

// Kinds 1 rectangle, 2 diamond, 3 upright cross, 4 diagonal cross, 9 triangle around the centre,
// 10 triangle standing above the centre with its apex there, 11 triangle to the left with its apex
// at the centre; unknown kinds draw nothing.
void box_shape(int kind, real X, real Y, real DX, real DY, bool clipped, GNFRAME& G) {
    switch (kind) {
    case 1: {
        const real x[5] = {X - DX, X + DX, X + DX, X - DX, X - DX}, y[5] = {Y - DY, Y - DY, Y + DY, Y + DY, Y - DY};
        outline(x, y, 5, clipped, G);
        break;
    }
    case 2: {
        const real x[5] = {X - DX, X, X + DX, X, X - DX}, y[5] = {Y, Y - DY, Y, Y + DY, Y};
        outline(x, y, 5, clipped, G);
        break;
    }
    case 3: {
        const real x1[2] = {X - DX, X + DX}, y1[2] = {Y, Y}, x2[2] = {X, X}, y2[2] = {Y - DY, Y + DY};
        outline(x1, y1, 2, clipped, G);
        outline(x2, y2, 2, clipped, G);
        break;
    }
    case 4: {
        const real x1[2] = {X - DX, X + DX}, y1[2] = {Y - DY, Y + DY}, x2[2] = {X - DX, X + DX},
                   y2[2] = {Y + DY, Y - DY};
        outline(x1, y1, 2, clipped, G);
        outline(x2, y2, 2, clipped, G);
        break;
    }
    case 9: {
        const real x[4] = {X - DX, X + DX, X, X - DX}, y[4] = {Y - DY, Y - DY, Y + DY, Y - DY};
        outline(x, y, 4, clipped, G);
        break;
    }
    case 10: {
        const real x[4] = {X - DX, X + DX, X, X - DX}, y[4] = {Y + 2 * DY, Y + 2 * DY, Y, Y + 2 * DY};
        outline(x, y, 4, clipped, G);
        break;
    }
    case 11: {
        const real x[4] = {X, X - 2 * DX, X - 2 * DX, X}, y[4] = {Y, Y + DY, Y - DY, Y};
        outline(x, y, 4, clipped, G);
        break;
    }
    default: break;
    }
}

void box(real X, real Y, real DX, real DY, bool LALT, bool clipped, GNFRAME& G) {
    switch (G.ISYMBOL) {
    // Kinds 5 to 8 overlay two of the basic shapes.
    case 1: case 2: case 3: case 4: case 9: case 10: case 11: box_shape(G.ISYMBOL, X, Y, DX, DY, clipped, G); break;
    case 5: box_shape(1, X, Y, DX, DY, clipped, G), box_shape(4, X, Y, DX, DY, clipped, G); break;
    case 6: box_shape(2, X, Y, DX, DY, clipped, G), box_shape(1, X, Y, DX, DY, clipped, G); break;
    case 7: box_shape(3, X, Y, DX, DY, clipped, G), box_shape(2, X, Y, DX, DY, clipped, G); break;
    case 8: box_shape(4, X, Y, DX, DY, clipped, G), box_shape(3, X, Y, DX, DY, clipped, G); break;
    default: box_shape(LALT ? 2 : 1, X, Y, DX, DY, clipped, G); break;
    }
    // The final move leaves the pen at the centre, as the next line segment expects.
    if (clipped) PLOTCP(X, Y, 3, G);
    else PLOTXY(X, Y, 3);
}

// ---- dashing ---------------------------------------------------------------------

struct Window {
    double xlo, xhi, ylo, yhi;
    // Inclusive on all four edges.
    bool holds(double x, double y) const { return xlo <= x && x <= xhi && ylo <= y && y <= yhi; }
};

// The dash pattern as it runs along the polyline.
struct Dasher {
    double dash, gap;
    Window w;
    // What is left of the current dash and gap. Both start at 0, so the first walk passes a
    // zero-length dash and gap and then begins a full dash.
    double rem_dash = 0, rem_gap = 0;
    bool in_dash = true;
    double px = 0, py = 0;

    // Draws to the point when it lies in the window, else only moves; visibility is judged per
    // dash end, not cut exactly.
    void stroke() const { PLOTXY(real(px), real(py), w.holds(px, py) ? 2 : 3); }

    // Walks distance d along (ux, uy) from the current point. Without
    // drawing only the pattern and the point advance.
    void walk(double d, double ux, double uy, bool draw) {
        while (d > 0) {
            if (in_dash) {
                // The dash goes on past d: the point advances and the stroke continues from the
                // pen.
                if (d < rem_dash) {
                    px += d * ux, py += d * uy;
                    if (draw) stroke();
                    rem_dash -= d;
                    d = 0;
                } else {
                    // The rest of the dash fits in d; dash 0.2, gap 0.1, d 0.5 from a fresh dash
                    // draws 0.2, skips 0.1, draws 0.2, ending in the gap state.
                    if (draw) PLOTXY(real(px), real(py), 3);
                    px += rem_dash * ux, py += rem_dash * uy;
                    if (draw) stroke();
                    d -= rem_dash;
                    rem_dash = dash;
                    in_dash = false;
                }
            } else if (d < rem_gap) {
                px += d * ux, py += d * uy;
                rem_gap -= d;
                d = 0;
            } else {
                px += rem_gap * ux, py += rem_gap * uy;
                // Moving to the gap's end places the pen where the next dash starts.
                if (draw) PLOTXY(real(px), real(py), 3);
                d -= rem_gap;
                rem_gap = gap;
                in_dash = true;
            }
        }
    }

    // Advances the pattern over a stretch that lies off the window: the
    // pattern repeats every dash + gap, so whole repeats are skipped at once.
    void skip(double d, double ux, double uy) {
        double period = dash + gap;
        double tx = px + d * ux, ty = py + d * uy;
        // Keeps at least one period plus the remainder; period 0.3 and d 1.0 give 0.3 + fmod(0.7,
        // 0.3) = 0.4, leaving the same phase as 1.0.
        if (d > 2 * period) d = period + std::fmod(d - period, period);
        walk(d, ux, uy, false);
        // The walked point was only used for the phase, so it is set to the exact end of the
        // stretch.
        px = tx, py = ty;
        // A dash in progress resumes from here, so the pen must start here.
        if (in_dash) PLOTXY(real(px), real(py), 3);
    }
};

bool clip_params(double x1, double y1, double x2, double y2, const Window& w, double& t0, double& t1) {
    // The callers use t0 and t1 as fractions of the segment lying in the window.
    return kit::ClipParams(x1, y1, x2, y2, w.xlo, w.xhi, w.ylo, w.yhi, t0, t1);
}

// The smallest repeat that still dashes; anything finer is drawn solid so
// that a tiny pattern cannot take forever.
constexpr double kMinPeriod = 1.0e-3;

void dash_polyline(const std::vector<double>& xs, const std::vector<double>& ys, real DASH, real GAP, GNFRAME& G) {
    if (xs.empty()) return;
    // Uses the active clip rectangle when clipping is on, else the frame's clip window.
    Window w = C.LCLIP ? Window{C.XLO, C.XHI, C.YLO, C.YHI}
                       : Window{G.XCLIPLO, G.XCLIPHI, G.YCLIPLO, G.YCLIPHI};
    // Non-finite or non-positive lengths count as 0.
    double dash = std::isfinite(DASH) && DASH > 0 ? DASH : 0;
    double gap = std::isfinite(GAP) && GAP > 0 ? GAP : 0;
    // Dash 0.0005 and gap 0.0004 give 0.0009 < 1e-3, so the line is drawn solid.
    bool solid = dash + gap < kMinPeriod;
    // A generous window around the clip window: segments wholly inside it are
    // dashed step by step; longer ones are cut to it first.
    double m = std::max({w.xhi - w.xlo, w.yhi - w.ylo, dash + gap, 1.0});
    if (!std::isfinite(m)) m = 1.0;
    Window big{w.xlo - m, w.xhi + m, w.ylo - m, w.yhi + m};
    Dasher s{dash, gap, w};
    s.px = xs[0], s.py = ys[0];
    for (std::size_t i = 1; i < xs.size(); ++i) {
        double qx = xs[i], qy = ys[i];
        double dx = qx - s.px, dy = qy - s.py;
        // The tiny term keeps d above zero so the unit vector never divides by zero.
        double sq = dx * dx + dy * dy + 1e-30;
        // A NaN coordinate ends the line here.
        if (std::isnan(sq)) break;
        double d = std::sqrt(sq);
        if (solid) {
            real x1 = real(s.px), y1 = real(s.py), x2 = real(qx), y2 = real(qy);
            logical vis;
            // Solid lines are clipped exactly per segment instead of stepping a pattern.
            CLIPLN(x1, y1, x2, y2, real(w.xlo), real(w.xhi), real(w.ylo), real(w.yhi), vis);
            if (vis) {
                PLOTXY(x1, y1, 3);
                PLOTXY(x2, y2, 2);
            }
        } else if (!std::isfinite(d)) {
            // An infinite stretch: nothing of it can be drawn.
        } else {
            double ux = dx / d, uy = dy / d;
            // Both ends near the window: walked directly, stroke deciding per dash.
            if (big.holds(s.px, s.py) && big.holds(qx, qy)) {
                s.walk(d, ux, uy, true);
            } else {
                double t0, t1;
                // Nothing of the segment in the big window: only the pattern advances.
                if (!clip_params(s.px, s.py, qx, qy, big, t0, t1)) {
                    s.skip(d, ux, uy);
                } else {
                    // The part before the big window, the part in it and the part after it, so the
                    // pattern phase stays continuous.
                    if (t0 > 0) s.skip(t0 * d, ux, uy);
                    s.walk((t1 - t0) * d, ux, uy, true);
                    if (t1 < 1) s.skip((1 - t1) * d, ux, uy);
                }
            }
        }
        // Resets to the exact vertex so step errors do not pile up along the polyline.
        s.px = qx, s.py = qy;
        C.DSX = real(qx), C.DSY = real(qy);
    }
}

}  // namespace

// ---- curves --------------------------------------------------------------------------

void GNPLOT(const real* X, const real* Y, const integer& N, const logical& LSYM, GNFRAME& G) {
    gnplot(X, Y, N, LSYM, G, Mode{});
}
void GNPLOT_ALT(const real* X, const real* Y, const integer& N, const logical& LSYM, GNFRAME& G) {
    gnplot(X, Y, N, LSYM, G, Mode{true, false, false, false});
}
void GNPLOT_NOCLIP(const real* X, const real* Y, const integer& N, const logical& LSYM, GNFRAME& G) {
    gnplot(X, Y, N, LSYM, G, Mode{false, true, false, false});
}
void GNPLOT_JOIN(const real* X, const real* Y, const integer& N, const logical& LSYM, GNFRAME& G) {
    // Alternation together with no pen lifts.
    gnplot(X, Y, N, LSYM, G, Mode{true, false, true, false});
}
void GNPLOT_SIGN(const real* X, const real* Y, const integer& N, const logical& LSYM, GNFRAME& G) {
    gnplot(X, Y, N, LSYM, G, Mode{false, false, false, true});
}
// Passes the single point as a one-element array.
void GN_BOX(const real& X, const real& Y, GNFRAME& G) { GNPLOT(&X, &Y, 1, true, G); }
void GN_SYMB(const real* X, const real* Y, const integer& N, GNFRAME& G) { GNPLOT(X, Y, N, true, G); }
void GN_MOVE(const real& X, const real& Y, GNFRAME& G) { PLOTXY(PLOFX(X, G), PLOFY(Y, G), 3); }
void GN_DRAW(const real& X, const real& Y, GNFRAME& G) { PLOTXY(PLOFX(X, G), PLOFY(Y, G), 2); }

void BOX(const real& X, const real& Y, const real& DX, const real& DY, const logical& LALT, GNFRAME& G) {
    box(X, Y, DX, DY, LALT, false, G);
}
void BOX_CP(const real& X, const real& Y, const real& DX, const real& DY, const logical& LALT, GNFRAME& G) {
    box(X, Y, DX, DY, LALT, true, G);
}
void BOX_CP2(const integer& K, GNFRAME& G) { G.ISYMBOL = K; }

namespace {

// Same size rule as gnplot, including the BOXFACT default.
real symbol_size(const GNFRAME& G) {
    if (PLOTSTATE.BOXFACT <= 0) PLOTSTATE.BOXFACT = 0.01f;
    real A = (G.XCLIPHI - G.XCLIPLO) * (G.YCLIPHI - G.YCLIPLO);
    return std::min(std::sqrt(std::fabs(A) + 1e-30f) * PLOTSTATE.BOXFACT, 0.03f);
}

// Uses the rectangle that the caller's PCLIP has just set.
bool in_clip(real px, real py) { return C.XLO <= px && px <= C.XHI && C.YLO <= py && py <= C.YHI; }

// A symbol of kind k (G's own kind restored afterwards) in pen `pen`.
void symbol_of(integer k, real px, real py, real dx, real dy, GNFRAME& G) {
    // The kind is swapped in and out because BOX reads G.ISYMBOL; LALT is false, so kinds outside
    // 1..11 become squares.
    integer keep = G.ISYMBOL;
    G.ISYMBOL = k;
    BOX(px, py, dx, dy, false, G);
    G.ISYMBOL = keep;
}

}  // namespace

void GNPLTS(const real* X, const real* Y, const real* E, const integer& N, const logical* LMASK, GNFRAME& G) {
    real s = symbol_size(G);
    PCLIP(G.XCLIPLO, G.XCLIPHI, G.YCLIPLO, G.YCLIPHI);
    for (integer i = 0; i < N; ++i) {
        if (is_gap(X[i]) || is_gap(Y[i])) continue;
        real px = PLOFX(X[i], G), py = PLOFY(Y[i], G);
        if (!in_clip(px, py)) continue;
        // A positive finite E(i) sets the symbol's half-height; otherwise it is as high as wide.
        real dy = E && std::isfinite(E[i]) && E[i] > 0 ? E[i] : s;
        // Masked points use kind 4, the diagonal cross.
        symbol_of(LMASK && LMASK[i] ? 4 : G.ISYMBOL, px, py, s, dy, G);
    }
}

void GNPLTM(const real* X, const real* Y, const integer& N, const logical* LMASK, GNFRAME& G) {
    real s = symbol_size(G);
    PCLIP(G.XCLIPLO, G.XCLIPHI, G.YCLIPLO, G.YCLIPHI);
    for (integer i = 0; i < N; ++i) {
        if (is_gap(X[i]) || is_gap(Y[i])) continue;
        real px = PLOFX(X[i], G), py = PLOFY(Y[i], G);
        if (in_clip(px, py)) symbol_of(LMASK && LMASK[i] ? 4 : 1, px, py, s, s, G);
    }
}

void GNPLTL(const real* X, const real* Y, const integer& N, const integer& IPEN, const integer* PENS,
            const logical& LSYM, GNFRAME& G) {
    integer pen0;
    GETPEN(pen0);
    real s = symbol_size(G);
    PCLIP(G.XCLIPLO, G.XCLIPHI, G.YCLIPLO, G.YCLIPHI);
    integer ipen = 3;
    for (integer i = 0; i < N; ++i) {
        if (is_gap(X[i]) || is_gap(Y[i])) {
            ipen = 3;
            continue;
        }
        // Pen index cycles through five entries from IPEN; IPEN 3 gives indices 2, 3, 4, 0, 1 for
        // i = 0..4. IPEN below 1 counts as 1.
        if (PENS) SETPEN(PENS[(std::max<integer>(IPEN, 1) - 1 + i) % 5]);
        real px = PLOFX(X[i], G), py = PLOFY(Y[i], G);
        if (LSYM) {
            // A symbol never lifts the line pen, since line mode is fixed for the whole call.
            if (in_clip(px, py)) BOX(px, py, s, s, false, G);
        } else {
            PLOTCP(px, py, ipen, G);
            ipen = 2;
        }
    }
    SETPEN(pen0);
}

void GNPLTLM(const real* X, const real* Y, const integer& N, const integer& IPEN, const integer* PENS,
             const logical* LMASK, GNFRAME& G) {
    integer pen0;
    GETPEN(pen0);
    real s = symbol_size(G);
    PCLIP(G.XCLIPLO, G.XCLIPHI, G.YCLIPLO, G.YCLIPHI);
    for (integer i = 0; i < N; ++i) {
        if (is_gap(X[i]) || is_gap(Y[i])) continue;
        // As in GNPLTL but cycling through fifteen entries.
        if (PENS) SETPEN(PENS[(std::max<integer>(IPEN, 1) - 1 + i) % 15]);
        real px = PLOFX(X[i], G), py = PLOFY(Y[i], G);
        if (in_clip(px, py)) symbol_of(LMASK && LMASK[i] ? 4 : 1, px, py, s, s, G);
    }
    SETPEN(pen0);
}

// ---- dashed lines ----------------------------------------------------------------------

void DS_PLOT(const real* X, const real* Y, const integer& N, const real& DASH, const real& GAP, GNFRAME& G) {
    if (N < 1 || !X || !Y) return;
    // A value that is not a number ends the line (the transform would put it
    // on the origin).
    std::vector<double> xs, ys;
    // Stops at the first NaN; values above 1e10 are not treated as gaps here.
    for (integer i = 0; i < N && !std::isnan(X[i]) && !std::isnan(Y[i]); ++i) {
        xs.push_back(PLOFX(X[i], G));
        ys.push_back(PLOFY(Y[i], G));
    }
    dash_polyline(xs, ys, DASH, GAP, G);
}

void DS_PLOT_PL(const real* X, const real* Y, const integer& N, const real& DASH, const real& GAP, GNFRAME& G) {
    if (N < 1 || !X || !Y) return;
    // NaN values reach dash_polyline, which stops at the first one.
    std::vector<double> xs(X, X + N), ys(Y, Y + N);
    dash_polyline(xs, ys, DASH, GAP, G);
}

void DSPLOT(const real* X, const real* Y, const integer& N, const real& DASH, const real& GAP, GNFRAME& G) {
    integer start = 0;
    while (start < N) {
        integer end = start + 1;
        if (end < N) {
            bool up = X[end] > X[start];
            while (end < N && X[end] != X[end - 1] && (X[end] > X[end - 1]) == up) ++end;
        }
        integer n = end - start;
        DS_PLOT(X + start, Y + start, n, DASH, GAP, G);
        // The next run starts on this run's last point so the runs join. The max forces progress
        // when a run holds one point: x = 1, 2, 3, 2, 1 gives runs of points 0..2 and 2..4.
        start = end >= N ? N : std::max(end - 1, start + 1);
    }
}

// ---- clipping ---------------------------------------------------------------------------

bool PCLIP(const real& XLO, const real& XHI, const real& YLO, const real& YHI) {
    C.XLO = XLO, C.XHI = XHI, C.YLO = YLO, C.YHI = YHI;
    C.LCLIP = true;
    return true;
}

void PLOTCP(const real& X, const real& Y, const integer& IPEN, GNFRAME& G) {
    // With clipping off or a pen other than 2 and 3, the call goes straight to PLOTXY; pen 1 also
    // switches clipping off.
    if (!C.LCLIP || (IPEN != 2 && IPEN != 3)) {
        if (IPEN == 1) C.LCLIP = false;
        if (IPEN == 2 || IPEN == 3) {
            C.XLAST = X, C.YLAST = Y;
            C.LINSIDE = true;
        }
        PLOTXY(X, Y, IPEN);
        return;
    }
    // Half-open test: a point exactly on XHI or YHI counts as outside.
    bool inside = C.XLO <= X && X < C.XHI && C.YLO <= Y && Y < C.YHI;
    if (IPEN == 3) {
        // An outside move is only remembered; the next draw clips from it.
        if (inside) PLOTXY(X, Y, 3);
    } else if (inside && C.LINSIDE) {
        PLOTXY(X, Y, 2);
    } else {
        // With clip 0..10 in x, last point (-2, 5) outside and (4, 5) inside, the clipped segment
        // is (0, 5)-(4, 5): move to (0, 5), then draw. From inside to outside the pen is already
        // at the last point and only the draw is needed.
        real x1 = C.XLAST, y1 = C.YLAST, x2 = X, y2 = Y;
        logical vis;
        CLIPLN(x1, y1, x2, y2, C.XLO, C.XHI, C.YLO, C.YHI, vis);
        if (vis) {
            if (!C.LINSIDE) PLOTXY(x1, y1, 3);
            PLOTXY(x2, y2, 2);
        }
    }
    // Saved even when nothing was drawn, so the next segment clips from the true point.
    C.XLAST = X, C.YLAST = Y;
    C.LINSIDE = inside;
}

void CLIPLN(real& X1, real& Y1, real& X2, real& Y2, const real& XLO, const real& XHI, const real& YLO,
            const real& YHI, logical& LVIS) {
    // Works on copies: the caller's ends change only when something is visible. Left, right,
    // bottom, then top edge; y edges swap the roles of the coordinates.
    real x1 = X1, y1 = Y1, x2 = X2, y2 = Y2;
    CLIP2(x1, y1, x2, y2, XLO, true, LVIS);
    if (LVIS) CLIP2(x1, y1, x2, y2, XHI, false, LVIS);
    if (LVIS) CLIP2(y1, x1, y2, x2, YLO, true, LVIS);
    if (LVIS) CLIP2(y1, x1, y2, x2, YHI, false, LVIS);
    if (!LVIS) return;
    X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
}

void CLIP2(real& A1, real& B1, real& A2, real& B2, const real& C, const logical& LMIN, logical& LVIS) {
    // The crossing is formed in double so that a far-off end keeps its
    // direction.
    auto cut = [&](real& A, real& B) {
        // Example: A1 -2, B1 5, A2 4, B2 5, C 0 with LMIN gives t = 2 / 6 = 1/3 and b = 5, so (A1,
        // B1) becomes (0, 5).
        double t = (double(C) - A1) / (double(A2) - A1);
        double b = B1 + (double(B2) - B1) * t;
        A = C;
        // A non-finite crossing keeps the old B instead of storing infinity or NaN.
        B = std::isfinite(b) ? real(b) : B;
    };
    LVIS = true;
    if (!LMIN) {
        bool o1 = A1 >= C, o2 = A2 >= C;
        if (o1 && o2) LVIS = false;
        else if (o1) cut(A1, B1);
        else if (o2) cut(A2, B2);
    } else {
        bool o1 = A1 < C, o2 = A2 < C;
        // Both ends on the removed side leave nothing; otherwise the outside end is moved onto the
        // boundary.
        if (o1 && o2) LVIS = false;
        else if (o2) cut(A2, B2);
        else if (o1) cut(A1, B1);
    }
    // A NaN end makes the segment invisible, since the comparisons above cannot place it.
    if (std::isnan(A1) || std::isnan(A2)) LVIS = false;
}

// ---- fills and cursors -------------------------------------------------------------------

void GNFILL(const real& X1, const real& Y1, const real& X2, const real& Y2, real& W, const integer& ICOL,
            GNFRAME& G) {
    // Both corners are mapped, ordered and pulled into the clip window; the y bounds are ordered
    // by min/max so either order of YCLIPLO and YCLIPHI works.
    real x1 = std::clamp(std::min(PLOFX(X1, G), PLOFX(X2, G)), G.XCLIPLO, G.XCLIPHI);
    real x2 = std::clamp(std::max(PLOFX(X1, G), PLOFX(X2, G)), G.XCLIPLO, G.XCLIPHI);
    real y1 = std::clamp(std::min(PLOFY(Y1, G), PLOFY(Y2, G)), std::min(G.YCLIPLO, G.YCLIPHI), std::max(G.YCLIPLO, G.YCLIPHI));
    real y2 = std::clamp(std::max(PLOFY(Y1, G), PLOFY(Y2, G)), std::min(G.YCLIPLO, G.YCLIPHI), std::max(G.YCLIPLO, G.YCLIPHI));
    // W is set even when nothing is filled; it is 0 when both x lie beyond the same edge.
    W = x2 - x1;
    if (x2 > x1 && y2 > y1) FILLRECT(x1, y1, x2, y2, ICOL);
}

void PAGECLEAR() {
    real x[4] = {0, 10, 10, 0}, y[4] = {0, 0, 8, 8};
    real ox = PLOTSTATE.XORIGIN, oy = PLOTSTATE.YORIGIN;
    // Zeroing the origin lets the fill cover the page from its corner; the old origin is put back
    // after.
    PLOTSTATE.XORIGIN = PLOTSTATE.YORIGIN = 0;
    FILLPOLY(x, y, 4, 15);
    PLOTSTATE.XORIGIN = ox, PLOTSTATE.YORIGIN = oy;
}

void GNPOLYFILL(const real* X, const real* Y, const integer& N, const integer& ICOL, GNFRAME& G) {
    if (N < 3) return;
    real ylo = std::min(G.YCLIPLO, G.YCLIPHI), yhi = std::max(G.YCLIPLO, G.YCLIPHI);
    real xlo = std::min(G.XCLIPLO, G.XCLIPHI), xhi = std::max(G.XCLIPLO, G.XCLIPHI);
    std::vector<real> xs(static_cast<std::size_t>(N)), ys(static_cast<std::size_t>(N));
    for (integer i = 0; i < N; ++i) {
        // Each vertex is flattened onto the window's edge rather than the polygon being cut.
        xs[std::size_t(i)] = std::clamp(PLOFX(X[i], G), xlo, xhi);
        ys[std::size_t(i)] = std::clamp(PLOFY(Y[i], G), ylo, yhi);
    }
    FILLPOLY(xs.data(), ys.data(), N, ICOL);
}

void DRAWANGLINE(GNFRAME& G, const real& SLOPE) {
    if (G.LLOGX || G.LLOGY || G.XSTEP == 0 || G.YSTEP == 0) return;
    // From XMIN across NDIVX steps: XMIN 0, NDIVX 5, XSTEP 2 and SLOPE 0.5 give (0, 0) to (10, 5).
    real xa = G.XMIN, xb = G.XMIN + real(G.NDIVX) * G.XSTEP;
    real ya = SLOPE * xa, yb = SLOPE * xb;
    // The bounds are ordered because PLOTCP's inside test assumes low below high.
    PCLIP(std::min(G.XCLIPLO, G.XCLIPHI), std::max(G.XCLIPLO, G.XCLIPHI), std::min(G.YCLIPLO, G.YCLIPHI),
          std::max(G.YCLIPLO, G.YCLIPHI));
    PLOTCP(PLOFX(xa, G), PLOFY(ya, G), 3, G);
    PLOTCP(PLOFX(xb, G), PLOFY(yb, G), 2, G);
}

void GRFCUR(const real& X, const real& Y, GNFRAME& G) {
    integer pen0;
    GETPEN(pen0);
    // The exclusive-or state is saved and restored, and the pen as well, so the caller's drawing
    // mode is unchanged.
    XORSAVE();
    SETPEN(C.ICURSOR);
    XORON();
    real px = PLOFX(X, G), py = PLOFY(Y, G), s = C.CURSIZE;
    PLOTXY(px - s, py, 3);
    PLOTXY(px + s, py, 2);
    PLOTXY(px, py - s, 3);
    PLOTXY(px, py + s, 2);
    XORRESTORE();
    SETPEN(pen0);
}

void GRFCUR2(const integer& N) { C.ICURSOR = N; }
void GRFCUR3(const real& SIZE) { C.CURSIZE = SIZE; }

}  // namespace qv
