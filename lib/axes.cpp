/*
 * Draws graph frames and their axes with pen-plotter strokes. GNGRID outlines the frame and picks
 * one tick length, which also serves as the label height. It then hands each requested axis to the
 * linear routines (LNHAX, LNVAX) or the decade routines (LGHAX, LGVAX). All of them widen the
 * label extents held in GRIDSTATE (LEFT, RIGHT, BELOW); GNGRID seeds these from the frame and
 * copies them back at the end, so the caller learns how far the labels reach. JSIG and axis_label
 * choose the decimals of each tick number and strip its trailing zeros.
 */
#include "lib/axes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "lib/plotter.h"
#include "lib/numerics.h"
#include "lib/strings.h"

namespace qv {

GridState GRIDSTATE;

namespace {

// Short alias through which every routine below reads and widens the extents.
GridState& W = GRIDSTATE;

// Pen code 3 moves to the start without drawing; pen code 2 then draws to the end.
void line(real x1, real y1, real x2, real y2) {
    PLOTXY(x1, y1, 3);
    PLOTXY(x2, y2, 2);
}

// An axis number: MAKNUM with d decimals, trailing zeros and then a trailing
// point removed.
std::string axis_label(real v, integer d) {
    fstr<20> t;
    integer n = d;
    MAKNUM(v, t, n);
    n = INDSTR(t);
    NTRAIL(t.data(), n, '0');
    NTRAIL(t.data(), n, '.');
    return std::string(t.data(), std::size_t(std::max<integer>(n, 0)));
}

// Value and decimals of tick k of a linear axis (or of a geometric one when
// NSUB is 0 or less).
void tick_value(real XMIN, real XSTEP, integer NSUB, integer k, real& v, integer& d) {
    // Geometric ticks multiply: XMIN 2, XSTEP 10 and k 3 give 2000. Linear ticks add, and get one
    // more decimal when the step is under 100 times XMIN: XMIN 1, XSTEP 0.5 and k 1 give 1.5 with
    // JSIG 2 plus 1, so 3 decimals.
    if (NSUB <= 0) {
        v = XMIN * std::pow(XSTEP, real(k));
        d = JSIG(v);
    } else {
        v = XMIN + real(k) * XSTEP;
        d = JSIG(v);
        if (XMIN != 0 && std::fabs(XSTEP / XMIN) < 100) d += 1;
    }
    // JSIG's -1 for whole values becomes 0 decimals.
    if (d < 0) d = 0;
}

// The 1..NDIV+1 loops of the axes run over at most this many ticks.
bool bad_count(integer n) { return n < 0 || n > GRID_MAXDIV; }

}  // namespace

// Decimals for a number: -1 when it is zero or whole, otherwise 0, 1, 2 or 3 as the magnitude
// falls below 100, 10 and 1 (0.25 gets 3).
integer JSIG(const real& V) {
    real a = std::fabs(V);
    if (a == 0 || std::trunc(a + 0.00001f) == a) return -1;
    if (a >= 100) return 0;
    if (a >= 10) return 1;
    if (a >= 1) return 2;
    return 3;
}

void GNGRID(GNFRAME& G) {
    W.LEFT = G.XLEFT, W.RIGHT = G.XRIGHT, W.BELOW = G.YBELOW;
    // The sign flags are read first. A negative NDIVY mirrors the y axis onto the right edge and
    // drops the inner horizontal ticks; a positive NDIVX enables the horizontal lines. The counts
    // are then stored back as magnitudes, with INT32_MIN mapped to INT32_MAX so abs cannot
    // overflow; that value later fails bad_count. G keeps the magnitudes even when an early return
    // follows.
    bool mirror = G.NDIVY < 0;
    G.NDIVY = G.NDIVY == INT32_MIN ? INT32_MAX : std::abs(G.NDIVY);
    bool hlines = G.NDIVX > 0;
    G.NDIVX = G.NDIVX == INT32_MIN ? INT32_MAX : std::abs(G.NDIVX);
    real Wd = real(G.NDIVX) * std::fabs(G.XLEN), H = real(G.NDIVY) * std::fabs(G.YLEN);
    if (std::isnan(Wd) || std::isnan(H)) return;
    // Frames up to 12 by 7, or frames with LTHIN set, get single strokes; larger ones get each
    // line twice, 0.01 apart.
    bool thin = (Wd <= 12 && H <= 7) || G.LTHIN;
    // With a negative length the frame lies on the negative side of the origin, and xs, ys are its
    // lower-left corner.
    real xs = G.XLEN < 0 ? real(G.NDIVX) * G.XLEN : 0;
    real ys = G.YLEN < 0 ? real(G.NDIVY) * G.YLEN : 0;
    // Nothing is drawn for a zero or infinite area.
    if (!(Wd * H > 0) || !std::isfinite(Wd * H)) return;
    if (bad_count(G.NDIVX) || bad_count(G.NDIVY)) return;

    // Tick length grows with the square root of the area: a 10 by 5 frame gives 0.035*sqrt(50),
    // about 0.25. It is then capped by TICKMAX when LTICKMAX is set, and by a fifth of a division;
    // a result under 0.1 is raised to 0.12.
    real t = 0.035f * std::sqrt(Wd * H);
    W.LCAP = G.LTICKMAX;
    W.CAP = G.TICKMAX;
    if (W.LCAP && t > W.CAP) t = W.CAP;
    if (G.LXAXIS && t > std::fabs(0.2f * G.XLEN)) t = std::fabs(0.2f * G.XLEN);
    if (t > std::fabs(0.2f * G.YLEN)) t = std::fabs(0.2f * G.YLEN);
    if (t < 0.1f) t = 0.12f;

    // Vertical lines: the left edge, division ticks hanging from the top, the
    // right edge drawn downward.
    for (integer i = 1; i <= G.NDIVX + 1; ++i) {
        real x = xs + real(i - 1) * std::fabs(G.XLEN);
        for (int pass = 0; pass < (thin ? 1 : 2); ++pass) {
            real xx = x + (pass ? 0.01f : 0.0f);
            if (i == 1) line(xx, ys, xx, ys + H);
            else if (i <= G.NDIVX) line(xx, ys + H - t, xx, ys + H);
            else line(xx, ys + H, xx, ys);
        }
        // The extents grow with each vertical line, so they never report less than the frame
        // itself.
        W.LEFT = std::min(W.LEFT, x);
        W.RIGHT = std::max(W.RIGHT, x);
    }
    // Horizontal lines: the bottom edge, division ticks from the right edge
    // (not with a mirrored axis), the top edge drawn back to the left.
    if (hlines) {
        for (integer i = 1; i <= G.NDIVY + 1; ++i) {
            real y = ys + real(i - 1) * std::fabs(G.YLEN);
            // With a mirrored axis only the bottom and top edges are drawn.
            if (i > 1 && i <= G.NDIVY && mirror) continue;
            for (int pass = 0; pass < (thin ? 1 : 2); ++pass) {
                real yy = y + (pass ? 0.01f : 0.0f);
                if (i == 1) line(xs, yy, xs + Wd, yy);
                else if (i <= G.NDIVY) line(xs + Wd - t, yy, xs + Wd, yy);
                else line(xs + Wd, yy, xs, yy);
            }
        }
    }
    // The label height equals the final tick length.
    real TH = t;
    if (G.LXAXIS) {
        // A zero step selects the decade axis; LGHAX takes its y origin before its x origin.
        if (G.XSTEP != 0) LNHAX(0, ys, t, G.XMIN, G.XSTEP, G.XLEN, TH, G.IEXPX, G.NDIVX, G);
        else LGHAX(ys, 0, t, G.XLEN, TH, G.IEXPX, G.NDIVX);
    }
    auto y_axis = [&](real x, real tl) {
        if (G.YSTEP != 0) LNVAX(x, 0, tl, G.YMIN, G.YSTEP, G.YLEN, TH, G.IEXPY, G.NDIVY, G);
        else LGVAX(x, 0, tl, G.YLEN, TH, G.IEXPY, G.NDIVY, G);
    };
    // Left and right x of the frame for either sign of XLEN. The left axis gets positive ticks
    // (labels to its left), the right axis negative ticks (labels to its right).
    real xleft = G.XLEN > 0 ? 0 : real(G.NDIVX) * G.XLEN;
    real xright = G.XLEN > 0 ? real(G.NDIVX) * G.XLEN : 0;
    if (G.LYAXIS) {
        y_axis(xleft, t);
        if (mirror) y_axis(xright, -t);
    }
    if (G.LYAXIS2) y_axis(xright, -t);
    // The widened extents go back into the frame.
    G.XLEFT = W.LEFT, G.XRIGHT = W.RIGHT, G.YBELOW = W.BELOW;
}

void LNHAX(const real& X0, const real& Y0, const real& TL, const real& XMIN, const real& XSTEP,
           const real& XLEN, const real& TH, const integer& NSUB, const integer& NDIV, GNFRAME& G) {
    // BELOW restarts high so it ends at this axis's lowest label, replacing the value GNGRID
    // copied from the frame.
    W.BELOW = 1e30f;
    if (bad_count(NDIV)) return;
    bool geometric = NSUB <= 0;
    // Geometric axes with more than 9 divisions label every second tick at most.
    bool many = geometric && NDIV > 9;
    integer s = 1;
    real widest = 0;
    // Pass 0 measures the widest label to choose the label stride s; pass 1 draws the labels and
    // minor ticks. The major ticks are stroked in both passes.
    for (int pass = 0; pass < 2; ++pass) {
        bool measuring = pass == 0;
        real x = X0;
        bool alternate = true;
        integer next = 1;
        if (many && s < 2) s = 2;
        for (integer i = 1; i <= NDIV + 1; ++i) {
            line(x, Y0, x, Y0 - TL);
            real v;
            integer d;
            tick_value(XMIN, XSTEP, NSUB, i - 1, v, d);
            bool milli = false;
            // Small values that are not near 0 print in thousandths with an m suffix, so 0.005
            // becomes 5m; the decimals stay those of the unscaled value.
            if (std::fabs(v) < 0.01f) {
                // A value that is nearly 0 is shown as a plain 0.
                if (LNLYEQ(v, 0)) v = 0;
                else v *= 1000, milli = true;
            }
            // The label baseline sits 2.7 TH below the tick's end, and the text is 1.5 TH high.
            real yl = Y0 - TL - TH - 1.7f * TH;
            std::string label = axis_label(v, d) + (milli ? "m" : "");
            integer n = integer(label.size());
            // The label is centred on the tick by estimating each character as 0.86 TH wide.
            real xl = x - 0.43f * real(n) * TH;
            W.BELOW = std::min(W.BELOW, yl);
            if (measuring) {
                widest = std::max(widest, 1.5f * real(n) * TH);
                x += XLEN;
                continue;
            }
            // Labels go on ticks 1, 1+s, 1+2s and so on. With many ticks only odd-numbered ticks
            // are eligible, because alternate flips at every tick.
            if (alternate && i == next) {
                SYMBOL(xl, yl, 1.5f * TH, label, 0, n);
                next += s;
            }
            if (many) alternate = !alternate;
            if (i <= NDIV) {
                // NSUB half-length minor ticks split the division; the last one falls on the next
                // major tick.
                if (NSUB >= 1)
                    for (integer j = 1; j <= NSUB; ++j) {
                        real xm = x + (real(j) / real(NSUB)) * XLEN;
                        line(xm, Y0, xm, Y0 - TL / 2);
                    }
                x += XLEN;
            }
        }
        if (measuring) {
            // Every s-th tick is labelled when the numbers are wider than a
            // division (measured on the division's length, whichever way the
            // axis runs).
            real len = std::fabs(XLEN);
            if (widest > len) {
                real r = len > 0 ? widest / len : real(NDIV + 1);
                // Widest 2.4 and len 1 give r 2.4 and s 3, so every third tick is labelled. A zero
                // length gives s = NDIV+2, which leaves only the first label.
                s = integer(std::min<real>(r, real(NDIV + 1))) + 1;
            }
            if (many && s < 2) s = 2;
        }
    }
}

void LNVAX(const real& X0, const real& Y0, const real& TL, const real& YMIN, const real& YSTEP,
           const real& YLEN, const real& TH, const integer& NSUB, const integer& NDIV, GNFRAME& G) {
    if (bad_count(NDIV)) return;
    real y = Y0;
    // sg carries the axis direction, so the first and last labels are pulled inward along the
    // axis.
    real sg = YLEN > 0 ? 1.25f : -1.25f;
    for (integer i = 1; i <= NDIV + 1; ++i) {
        line(X0, y, X0 - TL, y);
        real v;
        integer d;
        tick_value(YMIN, YSTEP, NSUB, i - 1, v, d);
        // Unlike LNHAX, small non-zero values keep their own form, without the m scaling.
        if (std::fabs(v) < 0.01f && LNLYEQ(v, 0)) v = 0;
        std::string label = axis_label(v, d);
        integer n = integer(label.size());
        real h = 1.5f * TH;
        real yl = y;
        if (i == 1) yl += 0.75f * sg * TH;
        if (i == NDIV + 1) yl -= 0.75f * sg * TH;
        // A positive TL puts ticks and labels on the left, with the label ending 0.1 TH short of
        // the tick as the LEFT bookkeeping assumes. Otherwise both go on the right, and the label
        // is lowered by 0.75 TH.
        if (TL > 0) {
            real xl = X0 - TL - 0.1f * TH;
            W.LEFT = std::min(W.LEFT, xl - STRINGWIDTH(h, label, 0, n));
            SYMBOR(xl, yl, h, label, 0, n);
        } else {
            real xl = X0 - TL + 0.1f * TH;
            W.RIGHT = std::max(W.RIGHT, xl + STRINGWIDTH(h, label, 0, n));
            SYMBOL(xl, yl - 0.75f * TH, h, label, 0, n);
        }
        if (i <= NDIV) {
            if (NSUB >= 1)
                for (integer j = 1; j <= NSUB; ++j) {
                    real ym = y + (real(j) / real(NSUB)) * YLEN;
                    line(X0, ym, X0 - TL / 2, ym);
                }
            y += YLEN;
        }
    }
}

void LGHAX(const real& Y0, const real& X0, const real& TL, const real& XLEN, const real& TH,
           const integer& IEXP, const integer& NDEC) {
    if (bad_count(NDEC)) return;
    real x = X0;
    integer e = IEXP;
    // Tick indices at the left and right ends for either direction; the labels there are shifted
    // inward.
    integer leftmost = XLEN > 0 ? 1 : NDEC + 1, rightmost = XLEN > 0 ? NDEC + 1 : 1;
    // When the exponent range starts below -3 or ends above 4, plain labels drop 2.6 TH under the
    // tick instead of 1.2 TH.
    bool wide = IEXP < -3 || IEXP + NDEC > 4;
    for (integer i = 1; i <= NDEC + 1; ++i) {
        line(x, Y0, x, Y0 - TL);
        real ym = Y0 - TL / 2;
        // Beyond 10^3 either way, the label is a 10 with the exponent in smaller text, set 2 TH to
        // its right and 2.1 TH higher.
        if (e < -3 || e > 3) {
            real xe = x;
            if (i == leftmost) xe += 3.1f * TH;
            if (i == rightmost) xe -= 0.6f * TH;
            real ye = ym - 2 * TH;
            NUMBER(xe, ye, TH, real(e), 0, -1);
            NUMBER(xe - 2 * TH, ye - 2.1f * TH, 1.5f * TH, 10.0f, 0, -1);
            // BELOW is not reset in this routine, so it can only fall from the value it held.
            W.BELOW = std::min(W.BELOW, ye - 2.1f * TH);
        } else {
            real v = std::pow(10.0f, real(e));
            real yl = ym - TH - (wide ? 2.6f : 1.2f) * TH;
            W.BELOW = std::min(W.BELOW, yl - 0.65f * TH);
            // Negative exponents need -e decimals (10^-2 needs 2 for 0.01). Other exponents use
            // JSIG, whose -1 for whole powers is passed to MAKNUM unclamped.
            integer d = e < 0 ? -e : JSIG(v);
            fstr<20> t;
            integer n = d;
            MAKNUM(v, t, n);
            real xl = x;
            if (i == leftmost) xl = x + 0.43f * real(n) * TH;
            else if (i == rightmost) xl = x - 0.43f * real(n) * TH;
            CENTSY(xl, yl, 1.3f * TH, t.view(), 0, n);
        }
        // Minor ticks sit at log10(m) of the decade for m from 2 to 9, so the tick for 2 lies at
        // 0.301 of XLEN.
        if (i <= NDEC) {
            for (int m = 2; m <= 9; ++m) {
                real xm = x + std::log10(real(m)) * XLEN;
                line(xm, Y0, xm, Y0 - TL / 2);
            }
            x += XLEN;
            ++e;
        }
    }
}

void LGVAX(const real& X0, const real& Y0, const real& TL, const real& YLEN, const real& TH,
           const integer& IEXP, const integer& NDEC, GNFRAME& G) {
    if (bad_count(NDEC)) return;
    real y = Y0;
    integer e = IEXP;
    // sg is 0 for a zero length, which leaves the end labels unshifted.
    real sg = YLEN > 0 ? 1.0f : YLEN < 0 ? -1.0f : 0.0f;
    integer bottom = YLEN > 0 ? 1 : NDEC + 1, top = YLEN > 0 ? NDEC + 1 : 1;
    for (integer i = 1; i <= NDEC + 1; ++i) {
        line(X0, y, X0 - TL, y);
        if (e < -3 || e > 3) {
            real xe;
            if (TL > 0) {
                xe = X0 - TL - TH;
                // Two-character exponents (10 and above, or negative) move a further 0.25 TH left.
                if (e >= 10 || e < 0) xe -= 0.25f * TH;
            } else {
                xe = X0 - TL + 1.5f * TH;
                if (xe + 0.43f * TH > W.RIGHT) W.RIGHT = xe + TH;
            }
            real ye = y;
            // End labels move inward: the bottom one up 1.1 TH, the top one down 0.47 TH.
            if (i == bottom) ye += 1.1f * TH;
            if (i == top) ye -= 0.47f * TH;
            W.LEFT = std::min(W.LEFT, xe);
            // The exponent is 0.75 TH high; the 10, of height TH, sits 0.9 TH to its left and 1.1
            // TH lower.
            NUMBER(xe, ye, 0.75f * TH, real(e), 0, -1);
            NUMBER(xe - 0.9f * TH, ye - 1.1f * TH, TH, 10.0f, 0, -1);
            if (TL > 0) W.LEFT = std::min(W.LEFT, xe - 0.9f * TH);
        } else {
            real v = std::pow(10.0f, real(e));
            real yl = y;
            // 0.9375 TH is 0.75 times 1.25, the same end shift LNVAX uses.
            if (i == 1) yl += 0.9375f * sg * TH;
            if (i == NDEC + 1) yl -= 0.9375f * sg * TH;
            integer d = e < 0 ? -e : JSIG(v);
            fstr<20> t;
            integer n = d;
            MAKNUM(v, t, n);
            real h = 1.3f * TH;
            if (TL > 0) {
                real xl = X0 - TL - 0.1f * TH;
                W.LEFT = std::min(W.LEFT, xl - STRINGWIDTH(h, t.view(), 0, n));
                SYMBOR(xl, yl, h, t.view(), 0, n);
            } else {
                real xl = X0 - TL + TH;
                W.RIGHT = std::max(W.RIGHT, xl + STRINGWIDTH(h, t.view(), 0, n));
                SYMBOL(xl, yl, h, t.view(), 0, n);
            }
        }
        // The same decade minor ticks as LGHAX, laid along y.
        if (i <= NDEC) {
            for (int m = 2; m <= 9; ++m) {
                real ym = y + std::log10(real(m)) * YLEN;
                line(X0, ym, X0 - TL / 2, ym);
            }
            y += YLEN;
            ++e;
        }
    }
}

}  // namespace qv
