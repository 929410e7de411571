#include "guilib/axes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "guilib/plotter.h"
#include "lib/numerics.h"
#include "lib/strings.h"

namespace qv {

GridState GRIDSTATE;

namespace {

GridState& W = GRIDSTATE;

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
    if (NSUB <= 0) {
        v = XMIN * std::pow(XSTEP, real(k));
        d = JSIG(v);
    } else {
        v = XMIN + real(k) * XSTEP;
        d = JSIG(v);
        if (XMIN != 0 && std::fabs(XSTEP / XMIN) < 100) d += 1;
    }
    if (d < 0) d = 0;
}

// The 1..NDIV+1 loops of the axes run over at most this many ticks.
bool bad_count(integer n) { return n < 0 || n > GRID_MAXDIV; }

// Room kept between neighbouring numbers along a horizontal axis, and
// between the numbers at its ends and the ends themselves, so that panels
// side by side keep their numbers apart; in text heights TH.
constexpr real LABEL_GAP = 0.5f, END_INSET = 0.5f;

// Where a number reaches along its axis.
struct Span {
    real lo = 0, hi = 0;
};

// How far S must move along its axis to lie INSET inside the axis from A to
// B (either way round); a number longer than the axis keeps to the low end.
real inward(const Span& S, real A, real B, real INSET) {
    const real lo = std::min(A, B) + INSET, hi = std::max(A, B) - INSET;
    real d = 0;
    if (S.hi > hi) d = hi - S.hi;
    if (S.lo + d < lo) d = lo - S.lo;
    return d;
}

// The smallest label step of S0, S0 + STRIDE, .. for which the numbers
// that LABELLED(step, k) picks (k = 0 for the first tick) keep GAP apart
// along the axis. Every pick labels one tick at the step of the tick count,
// so the search ends there.
template <typename Pick>
integer label_step(const std::vector<Span>& SPANS, real GAP, integer S0, integer STRIDE, Pick LABELLED) {
    const integer n = integer(SPANS.size());
    integer s = std::max<integer>(S0, 1);
    for (; s < n; s += STRIDE) {
        const Span* last = nullptr;
        bool clear = true;
        for (integer k = 0; k < n && clear; ++k) {
            if (!LABELLED(s, k)) continue;
            const Span& at = SPANS[std::size_t(k)];
            if (last) clear = std::max(at.lo - last->hi, last->lo - at.hi) >= GAP;
            last = &at;
        }
        if (clear) break;
    }
    return s;
}

// A decade's exponent E is labelled at step S when it is a multiple of S, so
// that a thinned log axis keeps the round decades.
bool round_decade(integer E, integer S) { return E % S == 0; }

// A power of ten as one number: "10" at height HB with the exponent E, at
// height HE, right after it and raised to the top of the "10".
struct PowerOfTen {
    fstr<20> exp;
    integer n = -1;
    real HB, HE, wb = 0, we = 0, emb = 0, eme = 0;
    PowerOfTen(integer E, real hb, real he) : HB(hb), HE(he) {
        MAKNUM(real(E), exp, n);
        TEXTSIZE(HB, "10", 2, false, wb, emb);
        TEXTSIZE(HE, exp.view(), n, false, we, eme);
    }
    real width() const { return wb + we; }
    // The exponent's middle above the middle of the "10": its foot near the
    // middle of the "10" and its top above it.
    real rise() const { return 0.25f * emb; }
    // How far the pair reaches above and below the middle of the "10".
    real above() const { return std::max(rise() + 0.5f * eme, 0.5f * emb); }
    real below() const { return 0.5f * emb; }
    // The pair from LEFT, the middle of the "10" at MID.
    void draw(real LEFT, real MID) const {
        SYMBOL(LEFT, MID - 0.5f * HB, HB, "10", 0, 2);
        SYMBOL(LEFT + wb, MID + rise() - 0.5f * HE, HE, exp.view(), 0, n);
    }
};

// The number of the decade 10**E: beyond 10**3 either way a power of ten
// ("10" at height HB, the exponent at HE), else plain (TEXT(1:N)). Where it
// goes: the reference point of the plain number, or the left end and the
// middle of the "10".
struct DecadeNumber {
    std::optional<PowerOfTen> power;
    fstr<20> text;
    integer n = 0;
    real x = 0, y = 0;
    DecadeNumber(integer E, real HB, real HE) {
        if (E < -3 || E > 3) {
            power.emplace(E, HB, HE);
            return;
        }
        real v = std::pow(10.0f, real(E));
        n = E < 0 ? -E : JSIG(v);
        MAKNUM(v, text, n);
    }
};

// Extent of a number of N characters at height H across the line it stands
// on: its character height about its middle MID.
Span line_span(real MID, real H, std::string_view TEXT, integer N) {
    real w = 0, em = 0;
    TEXTSIZE(H, TEXT, N, false, w, em);
    return {MID - 0.5f * em, MID + 0.5f * em};
}

}  // namespace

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
    bool mirror = G.NDIVY < 0;
    G.NDIVY = G.NDIVY == INT32_MIN ? INT32_MAX : std::abs(G.NDIVY);
    bool hlines = G.NDIVX > 0;
    G.NDIVX = G.NDIVX == INT32_MIN ? INT32_MAX : std::abs(G.NDIVX);
    real Wd = real(G.NDIVX) * std::fabs(G.XLEN), H = real(G.NDIVY) * std::fabs(G.YLEN);
    if (std::isnan(Wd) || std::isnan(H)) return;
    bool thin = (Wd <= 12 && H <= 7) || G.LTHIN;
    real xs = G.XLEN < 0 ? real(G.NDIVX) * G.XLEN : 0;
    real ys = G.YLEN < 0 ? real(G.NDIVY) * G.YLEN : 0;
    if (!(Wd * H > 0) || !std::isfinite(Wd * H)) return;
    if (bad_count(G.NDIVX) || bad_count(G.NDIVY)) return;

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
        W.LEFT = std::min(W.LEFT, x);
        W.RIGHT = std::max(W.RIGHT, x);
    }
    // Horizontal lines: the bottom edge, division ticks from the right edge
    // (not with a mirrored axis), the top edge drawn back to the left.
    if (hlines) {
        for (integer i = 1; i <= G.NDIVY + 1; ++i) {
            real y = ys + real(i - 1) * std::fabs(G.YLEN);
            if (i > 1 && i <= G.NDIVY && mirror) continue;
            for (int pass = 0; pass < (thin ? 1 : 2); ++pass) {
                real yy = y + (pass ? 0.01f : 0.0f);
                if (i == 1) line(xs, yy, xs + Wd, yy);
                else if (i <= G.NDIVY) line(xs + Wd - t, yy, xs + Wd, yy);
                else line(xs + Wd, yy, xs, yy);
            }
        }
    }
    real TH = t;
    if (G.LXAXIS) {
        if (G.XSTEP != 0) LNHAX(0, ys, t, G.XMIN, G.XSTEP, G.XLEN, TH, G.IEXPX, G.NDIVX, G);
        else LGHAX(ys, 0, t, G.XLEN, TH, G.IEXPX, G.NDIVX);
    }
    auto y_axis = [&](real x, real tl) {
        if (G.YSTEP != 0) LNVAX(x, 0, tl, G.YMIN, G.YSTEP, G.YLEN, TH, G.IEXPY, G.NDIVY, G);
        else LGVAX(x, 0, tl, G.YLEN, TH, G.IEXPY, G.NDIVY, G);
    };
    real xleft = G.XLEN > 0 ? 0 : real(G.NDIVX) * G.XLEN;
    real xright = G.XLEN > 0 ? real(G.NDIVX) * G.XLEN : 0;
    if (G.LYAXIS) {
        y_axis(xleft, t);
        if (mirror) y_axis(xright, -t);
    }
    if (G.LYAXIS2) y_axis(xright, -t);
    G.XLEFT = W.LEFT, G.XRIGHT = W.RIGHT, G.YBELOW = W.BELOW;
}

void LNHAX(const real& X0, const real& Y0, const real& TL, const real& XMIN, const real& XSTEP,
           const real& XLEN, const real& TH, const integer& NSUB, const integer& NDIV, GNFRAME& G) {
    W.BELOW = 1e30f;
    if (bad_count(NDIV)) return;
    bool geometric = NSUB <= 0;
    bool many = geometric && NDIV > 9;
    integer s = 1;
    real widest = 0;
    // Each tick's number, its left end and its extent along the axis.
    std::vector<std::string> labels;
    std::vector<real> lefts;
    std::vector<Span> spans;
    const real x_end = X0 + real(NDIV) * XLEN;
    // Tick k (0 for the first) is labelled at step S. With many ticks the
    // labels alternate, so an odd step labels the first tick alone and a
    // sparser step stays even.
    auto labelled = [many](integer S, integer k) { return many && S % 2 == 1 ? k == 0 : k % S == 0; };
    for (int pass = 0; pass < 2; ++pass) {
        bool measuring = pass == 0;
        real x = X0;
        for (integer i = 1; i <= NDIV + 1; ++i) {
            line(x, Y0, x, Y0 - TL);
            real yl = Y0 - TL - TH - 1.7f * TH;
            if (measuring) {
                real v;
                integer d;
                tick_value(XMIN, XSTEP, NSUB, i - 1, v, d);
                bool milli = false;
                if (std::fabs(v) < 0.01f) {
                    // A value that is nearly 0 is shown as a plain 0.
                    if (LNLYEQ(v, 0)) v = 0;
                    else v *= 1000, milli = true;
                }
                std::string label = axis_label(v, d) + (milli ? "m" : "");
                integer n = integer(label.size());
                real xl = x - 0.43f * real(n) * TH;
                W.BELOW = std::min(W.BELOW, yl);
                widest = std::max(widest, 1.5f * real(n) * TH);
                real w = 0, em = 0;
                TEXTSIZE(1.5f * TH, label, n, false, w, em);
                Span at{xl, xl + w};
                real d_in = inward(at, X0, x_end, END_INSET * TH);
                labels.push_back(std::move(label));
                lefts.push_back(xl + d_in);
                spans.push_back({at.lo + d_in, at.hi + d_in});
                x += XLEN;
                continue;
            }
            const std::string& label = labels[std::size_t(i - 1)];
            if (labelled(s, i - 1))
                SYMBOL(lefts[std::size_t(i - 1)], yl, 1.5f * TH, label, 0, integer(label.size()));
            if (i <= NDIV) {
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
            // axis runs), and sparser still while measured numbers would meet.
            real len = std::fabs(XLEN);
            if (widest > len) {
                real r = len > 0 ? widest / len : real(NDIV + 1);
                s = integer(std::min<real>(r, real(NDIV + 1))) + 1;
            }
            if (many && s < 2) s = 2;
            s = label_step(spans, LABEL_GAP * TH, s, many ? 2 : 1, labelled);
        }
    }
}

void LNVAX(const real& X0, const real& Y0, const real& TL, const real& YMIN, const real& YSTEP,
           const real& YLEN, const real& TH, const integer& NSUB, const integer& NDIV, GNFRAME& G) {
    if (bad_count(NDIV)) return;
    real sg = YLEN > 0 ? 1.25f : -1.25f;
    real h = 1.5f * TH;
    // Each tick's number, the height of its middle and its extent up the axis.
    std::vector<std::string> labels;
    std::vector<real> mids;
    std::vector<Span> spans;
    real y = Y0;
    for (integer i = 1; i <= NDIV + 1; ++i, y += YLEN) {
        real v;
        integer d;
        tick_value(YMIN, YSTEP, NSUB, i - 1, v, d);
        if (std::fabs(v) < 0.01f && LNLYEQ(v, 0)) v = 0;
        std::string label = axis_label(v, d);
        real yl = y;
        if (i == 1) yl += 0.75f * sg * TH;
        if (i == NDIV + 1) yl -= 0.75f * sg * TH;
        spans.push_back(line_span(yl, h, label, integer(label.size())));
        labels.push_back(std::move(label));
        mids.push_back(yl);
    }
    // Every tick is labelled while the numbers clear each other.
    integer s = label_step(spans, 0, 1, 1, [](integer S, integer k) { return k % S == 0; });
    y = Y0;
    for (integer i = 1; i <= NDIV + 1; ++i) {
        line(X0, y, X0 - TL, y);
        const std::string& label = labels[std::size_t(i - 1)];
        integer n = integer(label.size());
        real yl = mids[std::size_t(i - 1)];
        bool shown = (i - 1) % s == 0;
        if (shown && TL > 0) {
            real xl = X0 - TL - 0.1f * TH;
            W.LEFT = std::min(W.LEFT, xl - STRINGWIDTH(h, label, 0, n));
            SYMBOR(xl, yl, h, label, 0, n);
        } else if (shown) {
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
    integer leftmost = XLEN > 0 ? 1 : NDEC + 1, rightmost = XLEN > 0 ? NDEC + 1 : 1;
    bool wide = IEXP < -3 || IEXP + NDEC > 4;
    real ym = Y0 - TL / 2;
    const real x_end = X0 + real(NDEC) * XLEN;
    std::vector<DecadeNumber> numbers;
    std::vector<Span> spans;
    real x = X0;
    integer e = IEXP;
    for (integer i = 1; i <= NDEC + 1; ++i, x += XLEN, ++e) {
        DecadeNumber u(e, 1.5f * TH, TH);
        Span at;
        real yl = ym - TH - (wide ? 2.6f : 1.2f) * TH;
        if (u.power) {
            // The pair centred on its tick, its "10" on the line of the
            // plain numbers.
            W.BELOW = std::min(W.BELOW, yl - 0.75f * TH);
            u.x = x - 0.5f * u.power->width();
            u.y = yl;
            at = {u.x, u.x + u.power->width()};
        } else {
            W.BELOW = std::min(W.BELOW, yl - 0.65f * TH);
            real xl = x;
            if (i == leftmost) xl = x + 0.43f * real(u.n) * TH;
            else if (i == rightmost) xl = x - 0.43f * real(u.n) * TH;
            real w = 0, em = 0;
            TEXTSIZE(1.3f * TH, u.text.view(), u.n, true, w, em);
            u.x = xl;
            u.y = yl;
            at = {xl - 0.5f * w, xl + 0.5f * w};
        }
        real d_in = inward(at, X0, x_end, END_INSET * TH);
        u.x += d_in;
        spans.push_back({at.lo + d_in, at.hi + d_in});
        numbers.push_back(std::move(u));
    }
    integer s = label_step(spans, LABEL_GAP * TH, 1, 1, [&](integer S, integer k) { return round_decade(IEXP + k, S); });
    x = X0;
    e = IEXP;
    for (integer i = 1; i <= NDEC + 1; ++i) {
        line(x, Y0, x, Y0 - TL);
        const DecadeNumber& u = numbers[std::size_t(i - 1)];
        if (round_decade(e, s)) {
            if (u.power) u.power->draw(u.x, u.y);
            else CENTSY(u.x, u.y, 1.3f * TH, u.text.view(), 0, u.n);
        }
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
    real sg = YLEN > 0 ? 1.0f : YLEN < 0 ? -1.0f : 0.0f;
    real h = 1.3f * TH;
    const real y_end = Y0 + real(NDEC) * YLEN;
    std::vector<DecadeNumber> numbers;
    std::vector<Span> spans;
    real y = Y0;
    integer e = IEXP;
    for (integer i = 1; i <= NDEC + 1; ++i, y += YLEN, ++e) {
        DecadeNumber u(e, TH, 0.75f * TH);
        if (u.power) {
            // The pair centred on its tick, and inside the axis at its ends;
            // right-aligned to the left of the axis like the plain numbers,
            // or left-aligned to its right.
            const PowerOfTen& p = *u.power;
            real mid = y - 0.5f * (p.above() - p.below());
            mid += inward({mid - p.below(), mid + p.above()}, Y0, y_end, END_INSET * TH);
            u.x = TL > 0 ? X0 - TL - 0.1f * TH - p.width() : X0 - TL + TH;
            u.y = mid;
            spans.push_back({mid - p.below(), mid + p.above()});
        } else {
            real yl = y;
            if (i == 1) yl += 0.9375f * sg * TH;
            if (i == NDEC + 1) yl -= 0.9375f * sg * TH;
            u.x = TL > 0 ? X0 - TL - 0.1f * TH : X0 - TL + TH;
            u.y = yl;
            // SYMBOL puts its point at the foot of the text, SYMBOR at its middle.
            spans.push_back(line_span(TL > 0 ? yl : yl + 0.5f * h, h, u.text.view(), u.n));
        }
        numbers.push_back(std::move(u));
    }
    integer s = label_step(spans, 0, 1, 1, [&](integer S, integer k) { return round_decade(IEXP + k, S); });
    y = Y0;
    e = IEXP;
    for (integer i = 1; i <= NDEC + 1; ++i) {
        line(X0, y, X0 - TL, y);
        const DecadeNumber& u = numbers[std::size_t(i - 1)];
        bool shown = round_decade(e, s);
        if (shown && u.power) {
            u.power->draw(u.x, u.y);
            if (TL > 0) W.LEFT = std::min(W.LEFT, u.x);
            else W.RIGHT = std::max(W.RIGHT, u.x + u.power->width());
        } else if (shown && TL > 0) {
            W.LEFT = std::min(W.LEFT, u.x - STRINGWIDTH(h, u.text.view(), 0, u.n));
            SYMBOR(u.x, u.y, h, u.text.view(), 0, u.n);
        } else if (shown) {
            W.RIGHT = std::max(W.RIGHT, u.x + STRINGWIDTH(h, u.text.view(), 0, u.n));
            SYMBOL(u.x, u.y, h, u.text.view(), 0, u.n);
        }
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
