#include "lib/graph_frame.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace qv {

FrameSave FRAMESAVE;

namespace {

// The fields of one axis of a frame, so that the x and y routines share a body.
struct Axis {
    logical& LLOG;
    real& ORG;
    real& LEN;
    real& MIN;
    real& STEP;
    real& OFF;
    real& SCL;
    real& CLIPLO;
    real& CLIPHI;
    integer& NDIV;
    integer& IEXP;
};

Axis xaxis(GNFRAME& G) {
    return {G.LLOGX, G.XORG, G.XLEN, G.XMIN, G.XSTEP, G.XOFF, G.XSCL, G.XCLIPLO, G.XCLIPHI,
            G.NDIVX, G.IEXPX};
}
Axis yaxis(GNFRAME& G) {
    return {G.LLOGY, G.YORG, G.YLEN, G.YMIN, G.YSTEP, G.YOFF, G.YSCL, G.YCLIPLO, G.YCLIPHI,
            G.NDIVY, G.IEXPY};
}
// Read-only views reuse the same shape; nothing is written through them.
Axis xaxis(const GNFRAME& G) { return xaxis(const_cast<GNFRAME&>(G)); }
Axis yaxis(const GNFRAME& G) { return yaxis(const_cast<GNFRAME&>(G)); }

bool finite(real v) { return std::isfinite(v); }

// Integer part, truncated toward zero, of a value the caller has kept finite
// and well inside the integer range; anything else is held at the range ends
// (NaN gives 0) instead of being converted.
integer int_part(real v) {
    if (std::isnan(v)) return 0;
    if (v >= 2.0e9f) return 2000000000;
    if (v <= -2.0e9f) return -2000000000;
    return integer(v);
}

// A plot coordinate never leaves the transforms as NaN or infinity.
real plot_value(real v) {
    if (std::isnan(v)) return 0;
    return std::clamp(v, -PLOTFAR, PLOTFAR);
}

// A world value never leaves the inverse transforms as NaN or infinity.
real world_value(real v, real fallback) {
    if (std::isnan(v)) return finite(fallback) ? fallback : 0;
    return std::clamp(v, -FLT_MAX, FLT_MAX);
}

// 10 to the power E as a finite real (0 for very negative E).
real pow10_real(real e) {
    return world_value(std::pow(10.0f, e), 1.0f);
}
real pow10_int(long long e) { return pow10_real(real(std::clamp<long long>(e, -100, 100))); }

// The start of an axis as a world value: its first decade or its minimum.
real axis_start(const Axis& a) {
    return a.LLOG ? pow10_int(a.IEXP) : world_value(a.MIN, 0.0f);
}

void find_transform(const Axis& a) {
    if (a.LLOG) {
        a.SCL = 1;
        a.OFF = -(real(a.IEXP) * a.LEN);
    } else {
        real q = a.STEP == 0 ? 0 : a.LEN / a.STEP;
        if (q == 0 || !finite(q)) {
            a.SCL = 0;
            a.OFF = 0;
        } else {
            a.SCL = q;
            a.OFF = -(a.MIN * a.SCL);
        }
    }
}

real plot_of(real v, const Axis& a) {
    if (std::isnan(v)) return 0;
    real p;
    if (a.LLOG) {
        p = std::log10(std::fabs(v) + 1e-20f) * a.LEN;
        if (a.SCL > 0) p = p * a.SCL;
    } else {
        p = a.SCL * v;
    }
    return plot_value(p + a.OFF);
}

real world_of(real P, const Axis& a) {
    real t = (P - a.OFF) - a.ORG;
    if (!a.LLOG) {
        if (a.SCL == 0 || !finite(a.SCL)) return axis_start(a);
        return world_value(t / a.SCL, axis_start(a));
    }
    if (a.LEN == 0 || !finite(a.LEN)) return axis_start(a);
    real e = t / a.LEN;
    if (a.SCL > 0) e = e / a.SCL;
    if (std::isnan(e)) return axis_start(a);
    return pow10_real(e);
}

bool inside_axis(real v, const Axis& a) {
    if (a.LLOG) {
        real lo = pow10_int(a.IEXP);
        real hi = pow10_int((long long)a.IEXP + a.NDIV);
        return lo <= v && v <= hi;
    }
    real end = a.MIN + real(a.NDIV) * a.STEP;
    if (a.STEP > 0) return a.MIN <= v && v <= end;
    return end <= v && v <= a.MIN;
}

real wscale(const Axis& a) {
    if (a.LLOG) return 1;
    if (a.LEN == 0) return 0;
    real w = a.STEP / a.LEN;
    return finite(w) ? w : 0;
}

// A magnitude whose logarithm is taken: NaN counts as 1, infinity as the
// largest real, and (where asked) 0 as the smallest positive real.
real log_argument(real v, bool zero_to_smallest) {
    if (std::isnan(v)) return 1;
    if (std::isinf(v)) return FLT_MAX;
    if (zero_to_smallest && v == 0) return std::numeric_limits<real>::denorm_min();
    return v;
}

// ---- LINNX -------------------------------------------------------------------

constexpr real kEndLimit = 1.0e30f;     // ends beyond this are held here
constexpr real kTinyRange = 1.0e-30f;   // a narrower range counts as empty
constexpr long kMaxMoves = 1000000;     // one-step moves of the start, at most
constexpr integer kMaxCount = 1000;     // divisions counted one by one, at most

real clamp_end(real v) { return std::isnan(v) ? v : std::clamp(v, -kEndLimit, kEndLimit); }

// One move of the start by STEP. Where the step is lost below the precision
// of the start, ten and then a hundred steps more are taken in the same move.
real move_start(real start, real step) {
    real t = start + step;
    if (t == start) t = (start + 10 * step) + 100 * step;
    return t;
}

bool linnx_core(real lo, real hi, real& START, real& STEP, integer& NDIV, integer& NSUB) {
    // The range is scaled up by tens until it spans at least 100; the scale
    // is undone at the end by one division by the exact power of ten, so that
    // a start of 1200 for 12..13 comes back as 12 and not 12.000001.
    integer tens = 0;
    real d = 0;
    for (int pass = 0; pass < 200; ++pass) {
        d = hi - lo;
        if (d == 0 || (d > 0 && d < kTinyRange)) {
            // An empty (or vanishingly narrow) range: 10 each side, unless 10
            // vanishes beside the value.
            real w = std::max(10.0f, std::max(std::fabs(lo), std::fabs(hi)) * 1.0e-6f);
            lo = lo - w;
            hi = hi + w;
            d = 2 * w;
        } else if (!(d > 0) || !finite(d)) {
            lo = 0;
            hi = 1;
            d = 1;
        }
        if (d < 100) {
            lo = 10 * lo;
            hi = 10 * hi;
            ++tens;
            continue;
        }
        break;
    }
    if (!(d >= 100) || !finite(d) || !finite(lo) || !finite(hi)) return false;

    integer k = int_part(std::log10(d));
    real p = std::pow(10.0f, real(k));
    integer m = int_part(d / p + 1.1f);
    real R = real(m) * p;
    integer n = m;
    if (n < 4) n = 2 * n;
    if (n < 4) n = 2 * n;
    STEP = R / real(n);
    START = lo < 0 ? -2 * R : 0;
    NSUB = 5;
    if (!(STEP > 0) || !finite(STEP)) return false;

    // Bring the start to at or below lo, within one step. A start very many
    // steps away is first brought near in one jump.
    double need = (double(lo) - double(START)) / double(STEP);
    if (std::fabs(need) > double(kMaxMoves))
        START = real(double(START) + std::floor(need) * double(STEP));
    long moves = 0;
    for (;;) {
        while (START + STEP <= lo && moves < kMaxMoves) {
            START = move_start(START, STEP);
            ++moves;
        }
        if (START > lo && moves < kMaxMoves) {
            START = move_start(START, -STEP);
            ++moves;
            continue;
        }
        break;
    }
    if (START > lo) START = lo;

    // Count divisions until the axis reaches hi.
    real e = START + STEP;
    NDIV = 1;
    while (e < hi) {
        real next = e + STEP;
        if (next == e || NDIV >= kMaxCount) {
            double rest = std::ceil((double(hi) - double(e)) / double(STEP));
            rest = std::clamp(rest, 1.0, 1.0e6);
            NDIV += integer(rest);
            e = real(double(e) + rest * double(STEP));
            break;
        }
        e = next;
        ++NDIV;
    }

    // Few divisions: try half steps.
    if (NDIV <= 4) {
        real h = STEP / 2;
        real a = e - hi;
        real b = lo - START;
        if (a < h) {
            if (b >= h) {
                STEP = h;
                START = START + h;
                NDIV = 2 * NDIV - 1;
            }
        } else {
            STEP = h;
            if (b >= h) {
                NDIV = 2 * NDIV - 2;
                START = START + h;
            } else {
                NDIV = 2 * NDIV - 1;
            }
        }
        NDIV = std::max<integer>(NDIV, 1);
    }

    // Trim whole steps of slack at either end.
    while (lo - START > STEP && NDIV > 1) {
        real next = START + STEP;
        if (next == START) break;
        START = next;
        NDIV = NDIV - 1;
    }
    while (START + real(NDIV) * STEP - hi > STEP && NDIV > 1) NDIV = NDIV - 1;

    while (NDIV > 5) {
        NDIV = (NDIV + 1) / 2;
        STEP = 2 * STEP;
    }

    if (tens > 0) {
        real p10 = std::pow(10.0f, real(tens));
        STEP = STEP / p10;
        START = START / p10;
    }
    return finite(START) && finite(STEP) && STEP > 0 && NDIV >= 1;
}

// ---- FIGLIM ------------------------------------------------------------------

struct RoundStep {
    double mantissa;
    integer nsub;
};
constexpr RoundStep kRoundSteps[] = {{1, 5}, {1.5, 3}, {2, 4}, {2.5, 5}, {3, 6},
                                     {4, 4}, {5, 5},   {8, 4}, {10, 5}};

// FIGLIM on a range with hi > 0 and lo < hi.
void figlim_core(double lo, double hi, real& START, real& STEP, integer& NSUB, integer NDIV) {
    double span = hi - lo;
    double s = 1;
    double start = 0, step = 1;
    integer nsub = 5;
    for (int pass = 0; pass < 1400; ++pass) {
        double raw = s * span / NDIV;
        double pw = std::pow(10.0, std::floor(std::log10(raw)));
        double mant = raw / pw;
        if (mant < 1) {
            pw /= 10;
            mant = raw / pw;
        }
        step = 10 * pw;
        nsub = 5;
        for (const RoundStep& r : kRoundSteps) {
            if (mant <= r.mantissa * (1 + 1e-6)) {
                step = r.mantissa * pw;
                nsub = r.nsub;
                break;
            }
        }
        if (lo >= 0 && lo <= 0.35 * span) {
            start = 0;
        } else {
            start = std::floor(lo / step) * step;
            if (start > lo) start -= step;
        }
        if (start + NDIV * step >= hi * (1 - 1e-7)) break;
        // A narrow range far from zero may need a step many times its span
        // before a whole number of steps brackets it; past a thousand passes
        // the span factor grows geometrically so that the search ends.
        s += pass < 1000 ? 0.5 / NDIV : 0.5 * s;
    }
    START = real(start);
    STEP = real(step);
    NSUB = nsub;
}

// ---- FRAMEUSABLE -----------------------------------------------------------------

constexpr integer kMaxDivisions = 100;
constexpr real kMinLength = 1.0e-3f;
constexpr real kMaxLength = 100.0f;

bool axis_usable(const Axis& a) {
    if (a.NDIV == 0 || a.NDIV > kMaxDivisions || a.NDIV < -kMaxDivisions) return false;
    integer ndiv = a.NDIV < 0 ? -a.NDIV : a.NDIV;
    real len = std::fabs(a.LEN);
    if (!(len >= kMinLength && len <= kMaxLength)) return false;
    if (real(ndiv) * len > kMaxLength) return false;
    if (std::fabs(a.ORG) > kMaxLength) return false;
    if (a.LLOG) {
        if (a.STEP != 0) return false;
        long long first = a.IEXP, last = (long long)a.IEXP + ndiv;
        // LOGNX reaches 10**39 for the largest real; nothing beyond is sound.
        return first >= -45 && last <= 39;
    }
    if (a.STEP == 0) return false;
    if (a.IEXP < -100 || a.IEXP > 100) return false;  // minor intervals per division
    real end = a.MIN + real(ndiv) * a.STEP;
    if (!finite(end) || end == a.MIN) return false;
    real scale = a.LEN / a.STEP;  // STEP is not 0 here
    return finite(scale) && scale != 0 && finite(a.MIN * scale);
}

}  // namespace

// ---- transform -------------------------------------------------------------

void FINDASX(GNFRAME& G) {
    Axis a = xaxis(G);
    find_transform(a);
    real c = real(G.NDIVX) * G.XLEN + 0.001f;
    if (G.XLEN >= 0) {
        G.XCLIPLO = -0.001f;
        G.XCLIPHI = c;
    } else {
        G.XCLIPLO = c - 0.102f;
        G.XCLIPHI = -0.051f;
    }
}

void FINDASY(GNFRAME& G) {
    Axis a = yaxis(G);
    find_transform(a);
    real c = real(G.NDIVY) * G.YLEN + 0.001f;
    if (G.YLEN >= 0) {
        G.YCLIPLO = -0.001f;
        G.YCLIPHI = c;
    } else {
        G.YCLIPLO = c;
        G.YCLIPHI = -0.001f;
    }
}

void FINDAS(GNFRAME& G) {
    FINDASX(G);
    FINDASY(G);
}

real PLOFX(const real& X, const GNFRAME& G) { return plot_of(X, xaxis(G)); }
real PLOFY(const real& Y, const GNFRAME& G) { return plot_of(Y, yaxis(G)); }

void PLOF_XY(const real& X, const real& Y, real& PX, real& PY, const GNFRAME& G) {
    real px = PLOFX(X, G);
    real py = PLOFY(Y, G);
    PX = px;
    PY = py;
}

real XOFPL(const real& P, const GNFRAME& G) { return world_of(P, xaxis(G)); }
real YOFPL(const real& P, const GNFRAME& G) { return world_of(P, yaxis(G)); }

void GET_WSCL(real& WX, real& WY, const GNFRAME& G) {
    real wx = wscale(xaxis(G));
    real wy = wscale(yaxis(G));
    WX = wx;
    WY = wy;
}

bool LINGRAPH(const real& X, const real& Y, const GNFRAME& G) {
    if (!inside_axis(X, xaxis(G))) return false;
    return inside_axis(Y, yaxis(G));
}

// ---- choosing axes ---------------------------------------------------------

void LOGNX(const real& VMIN, const real& VMAX, integer& IMIN, integer& IMAX) {
    real a = log_argument(std::fabs(VMIN) + 1e-20f, false);
    real b = log_argument(std::fabs(VMAX) + 1e-20f, false);
    real la = std::log10(a);
    real lb = std::log10(b);
    integer lo = a >= 1 ? int_part(la) : int_part(la - 1);
    integer hi = b >= 1 ? int_part(lb) + 1 : int_part(lb);
    if (hi <= lo) hi = lo + 1;
    IMIN = lo;
    IMAX = hi;
}

void LOG2NX(const real& VMIN, const real& VMAX, integer& IMIN, integer& IMAX) {
    real a = log_argument(std::fabs(VMIN), true);
    real b = log_argument(std::fabs(VMAX), true);
    real la = std::log10(a) / 0.30103f;
    real lb = std::log10(b) / 0.30103f;
    integer lo = a >= 1 ? int_part(la) : int_part(la - 1);
    integer hi = b >= 1 ? int_part(lb) + 1 : int_part(lb);
    IMIN = lo;
    IMAX = hi;
}

void LINNX(const real& VMIN, const real& VMAX, real& START, real& STEP, integer& NDIV,
           integer& NSUB) {
    real start = 0, step = 0;
    integer ndiv = 0, nsub = 5;
    if (!linnx_core(clamp_end(VMIN), clamp_end(VMAX), start, step, ndiv, nsub)) {
        // Only ranges at the edge of single precision get here; 0..1 is the
        // range the rule falls back to for any range it cannot use.
        linnx_core(0, 1, start, step, ndiv, nsub);
    }
    START = start;
    STEP = step;
    NDIV = ndiv;
    NSUB = nsub;
}

namespace {

// One axis of a frame from a value range: decades on a log axis, round
// divisions on a linear one.
void choose_axis(bool LOG, const real& VMIN, const real& VMAX, real& MIN, real& STEP, integer& NDIV,
                 integer& IEXP) {
    if (LOG) {
        integer imin = 0, imax = 0;
        LOGNX(VMIN, VMAX, imin, imax);
        STEP = 0;
        IEXP = imin;
        NDIV = imax - imin;
    } else {
        LINNX(VMIN, VMAX, MIN, STEP, NDIV, IEXP);
    }
}

}  // namespace

void X_AXIS(const real& VMIN, const real& VMAX, GNFRAME& G) {
    choose_axis(G.LLOGX, VMIN, VMAX, G.XMIN, G.XSTEP, G.NDIVX, G.IEXPX);
}

void Y_AYIS(const real& VMIN, const real& VMAX, GNFRAME& G) {
    choose_axis(G.LLOGY, VMIN, VMAX, G.YMIN, G.YSTEP, G.NDIVY, G.IEXPY);
}

void FIGLIM(const real& VMIN, const real& VMAX, real& START, real& STEP, integer& NSUB,
            integer& NDIV) {
    integer ndiv = NDIV < 1 ? 2 : std::min<integer>(NDIV, 1000);
    double lo = clamp_end(VMIN), hi = clamp_end(VMAX);
    if (!(hi >= lo)) {  // reversed or NaN
        lo = 0;
        hi = 1;
    }
    if (hi - lo < kTinyRange) {
        double w = std::max(10.0, std::max(std::fabs(lo), std::fabs(hi)) * 1.0e-6);
        lo -= w;
        hi += w;
    }
    // One division whose start is a whole number of steps cannot reach both
    // sides of zero.
    if (ndiv == 1 && lo < 0 && hi > 0) ndiv = 2;
    real start = 0, step = 1;
    integer nsub = 5;
    if (hi <= 0) {
        // A range at or below zero is the mirror of a positive one.
        figlim_core(-hi, -lo, start, step, nsub, ndiv);
        start = -(start + real(ndiv) * step);
    } else {
        figlim_core(lo, hi, start, step, nsub, ndiv);
    }
    START = start;
    STEP = step;
    NSUB = nsub;
    NDIV = ndiv;
}

void GETNX(const real* A, const integer& N, real& AMIN, real& AMAX) {
    if (A == nullptr) return;
    for (integer i = 0; i < N; ++i) {
        real v = std::fabs(A[i]);
        if (std::isnan(v) || v == 0 || v <= 1e-15f || v >= 1e15f) continue;
        if (v > AMAX) AMAX = v;
        if (v < AMIN) AMIN = v;
    }
}

void GETNX(const Array1<real>& A, const integer& N, real& AMIN, real& AMAX) {
    integer n = std::min(N, A.size());
    GETNX(A.data(), n, AMIN, AMAX);
}

void IFNDNX(const integer* IA, const integer& N, integer& IMIN, integer& IMAX) {
    if (IA == nullptr) return;
    for (integer i = 0; i < N; ++i) {
        if (IA[i] > IMAX) IMAX = IA[i];
        if (IA[i] < IMIN) IMIN = IA[i];
    }
}

// ---- the saved frame -------------------------------------------------------

void GTODPL(const GNFRAME& G) {
    FRAMESAVE.XLEN = G.XLEN;
    FRAMESAVE.YLEN = G.YLEN;
    FRAMESAVE.XMIN = G.XMIN;
    FRAMESAVE.YMIN = G.YMIN;
    FRAMESAVE.XSTEP = G.XSTEP;
    FRAMESAVE.YSTEP = G.YSTEP;
    FRAMESAVE.XOFF = G.XOFF;
    FRAMESAVE.YOFF = G.YOFF;
    FRAMESAVE.XSCL = G.XSCL;
    FRAMESAVE.YSCL = G.YSCL;
    FRAMESAVE.NDIVX = G.NDIVX;
    FRAMESAVE.NDIVY = G.NDIVY;
    FRAMESAVE.IEXPX = G.IEXPX;
    FRAMESAVE.IEXPY = G.IEXPY;
}

void DPLTOG(GNFRAME& G) {
    G.XLEN = FRAMESAVE.XLEN;
    G.YLEN = FRAMESAVE.YLEN;
    G.XMIN = FRAMESAVE.XMIN;
    G.YMIN = FRAMESAVE.YMIN;
    G.XSTEP = FRAMESAVE.XSTEP;
    G.YSTEP = FRAMESAVE.YSTEP;
    G.XOFF = FRAMESAVE.XOFF;
    G.YOFF = FRAMESAVE.YOFF;
    G.XSCL = FRAMESAVE.XSCL;
    G.YSCL = FRAMESAVE.YSCL;
    G.NDIVX = FRAMESAVE.NDIVX;
    G.NDIVY = FRAMESAVE.NDIVY;
    G.IEXPX = FRAMESAVE.IEXPX;
    G.IEXPY = FRAMESAVE.IEXPY;
}

// ---- axis copies -------------------------------------------------------------

namespace {
// The nine words of one axis that the copies carry (the clip limits stay).
void copy_axis(const Axis& to, const Axis& from) {
    to.LLOG = from.LLOG;
    to.ORG = from.ORG;
    to.LEN = from.LEN;
    to.STEP = from.STEP;
    to.NDIV = from.NDIV;
    to.IEXP = from.IEXP;
    to.MIN = from.MIN;
    to.OFF = from.OFF;
    to.SCL = from.SCL;
}
}  // namespace

void COPYXAXIS(GNFRAME& TO, const GNFRAME& FROM) { copy_axis(xaxis(TO), xaxis(FROM)); }

void COPYYAXIS(GNFRAME& TO, const GNFRAME& FROM) {
    copy_axis(yaxis(TO), yaxis(FROM));
    std::copy(FROM.RESERVE1, FROM.RESERVE1 + 4, TO.RESERVE1);
    std::copy(FROM.RESERVE2, FROM.RESERVE2 + 4, TO.RESERVE2);
}

void COPYXAXISY(GNFRAME& TO, const GNFRAME& FROM) { copy_axis(xaxis(TO), yaxis(FROM)); }

void COPYYAXISX(GNFRAME& TO, const GNFRAME& FROM) { copy_axis(yaxis(TO), xaxis(FROM)); }

// ---- stored frames ---------------------------------------------------------

bool FRAMEUSABLE(const GNFRAME& G) {
    const real words[] = {G.XORG,    G.YORG,    G.XLEN,   G.YLEN,    G.XMIN,    G.YMIN,   G.XSTEP,
                          G.YSTEP,   G.XOFF,    G.YOFF,   G.XSCL,    G.YSCL,    G.TICKMAX, G.XLEFT,
                          G.XRIGHT,  G.YBELOW,  G.XCLIPLO, G.XCLIPHI, G.YCLIPLO, G.YCLIPHI};
    for (real w : words)
        if (!finite(w)) return false;
    return axis_usable(xaxis(G)) && axis_usable(yaxis(G));
}

}  // namespace qv
