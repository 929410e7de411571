// Stand-ins for library routines that other parts of the library provide
// (the graph frame's transforms and axis choice, the nearly-equal and NaN
// tests, fixed-point number editing), used by the plotter until those land.
// Each follows the routine's defined behaviour. Remove this file and include
// the real headers once they are present.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "lib/gnframe.h"
#include "lib/types.h"

namespace qv::pending {

inline bool LEQNAN(real A) { return std::isnan(A); }

// Relative equality within one part in a million, 2|A − B| / |A + B| ≤ 1e-6, so 1000000 and
// 1000001 pass; against zero the other value must be below 1e-6 in magnitude, NaN equals nothing,
// and opposite values are refused before A + B = 0 is divided by.
inline bool LNLYEQ(real A, real B) {
    if (std::isnan(A) || std::isnan(B)) return false;
    if (A == B) return true;
    if (A == 0) return std::fabs(B) < 1.0e-6f;
    if (B == 0) return std::fabs(A) < 1.0e-6f;
    if (A == -B) return false;
    return std::fabs(2 * (A - B) / (A + B)) <= 1.0e-6f;
}

// Fw.d: w characters, right-justified, asterisks when the value does not fit.
inline std::string fmt_f(double value, int w, int d) {
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, "%#*.*f", w, d, value);
    // Too long for w, an encoding error, or NaN or infinity gives w asterisks: 12345.6 as F6.2
    // needs 8 characters and becomes "******". The # flag keeps the point when d is 0.
    if (n < 0 || n > w || !std::isfinite(value)) return std::string(std::size_t(w), '*');
    return std::string(buf, std::size_t(n));
}

// Linear: SCL is plot length per data unit and OFF carries MIN to 0, so LEN 2, STEP 5, MIN 10 plot
// 15 at 0.4·15 − 4 = 2. Log: SCL 1, OFF shifts back IEXP decades. The clip band spans NDIV lengths
// plus a 0.001 margin and flips for a negative length, with wider margins on X.
inline void FINDAS1(real LEN, real STEP, real MIN, integer NDIV, integer IEXP, bool LOG, bool ISX, real& SCL,
                    real& OFF, real& CLO, real& CHI) {
    if (LOG) {
        SCL = 1;
        OFF = -(real(IEXP) * LEN);
    } else {
        SCL = (STEP != 0 && std::isfinite(LEN / STEP)) ? LEN / STEP : 0;
        OFF = -(MIN * SCL);
    }
    real c = real(NDIV) * LEN + 0.001f;
    if (LEN >= 0) {
        CLO = -0.001f;
        CHI = c;
    } else if (ISX) {
        CLO = c - 0.102f;
        CHI = -0.051f;
    } else {
        CLO = c;
        CHI = -0.001f;
    }
}

inline void FINDASX(GNFRAME& G) {
    FINDAS1(G.XLEN, G.XSTEP, G.XMIN, G.NDIVX, G.IEXPX, G.LLOGX, true, G.XSCL, G.XOFF, G.XCLIPLO, G.XCLIPHI);
}
inline void FINDASY(GNFRAME& G) {
    FINDAS1(G.YLEN, G.YSTEP, G.YMIN, G.NDIVY, G.IEXPY, G.LLOGY, false, G.YSCL, G.YOFF, G.YCLIPLO, G.YCLIPHI);
}

// NaN plots at 0. A log axis takes log10 of |X| (plus 1e-20, so 0 stays finite) times LEN, times
// SCL only when positive. A non-finite result becomes ±1e30.
inline real PLOF1(real X, bool LOG, real LEN, real SCL, real OFF) {
    if (std::isnan(X)) return 0;
    real v;
    if (LOG) {
        v = std::log10(std::fabs(X) + 1.0e-20f) * LEN;
        if (SCL > 0) v *= SCL;
    } else {
        v = SCL * X;
    }
    v += OFF;
    if (!std::isfinite(v)) v = v > 0 ? 1.0e30f : -1.0e30f;
    return v;
}
inline real PLOFX(const real& X, const GNFRAME& G) { return PLOF1(X, G.LLOGX, G.XLEN, G.XSCL, G.XOFF); }
inline real PLOFY(const real& Y, const GNFRAME& G) { return PLOF1(Y, G.LLOGY, G.YLEN, G.YSCL, G.YOFF); }

// Inverse of PLOF1 for a position that includes the origin ORG. Zero linear SCL gives 0 and zero
// log LEN gives 1; a log axis returns a positive power of ten, so a sign PLOF1 dropped stays lost.
inline real OFPL1(real P, bool LOG, real LEN, real SCL, real OFF, real ORG) {
    real t = P - OFF - ORG;
    if (!LOG) return SCL != 0 ? t / SCL : 0;
    if (LEN == 0) return 1;
    t /= LEN;
    if (SCL > 0) t /= SCL;
    return std::pow(10.0f, t);
}
inline real XOFPL(const real& P, const GNFRAME& G) { return OFPL1(P, G.LLOGX, G.XLEN, G.XSCL, G.XOFF, G.XORG); }
inline real YOFPL(const real& P, const GNFRAME& G) { return OFPL1(P, G.LLOGY, G.YLEN, G.YSCL, G.YOFF, G.YORG); }

// Decades by magnitude: 0.05 and 300 give IMIN = int(−1.30 − 1) = −2 and IMAX = int(2.48 + 1) = 3,
// kept at least one decade apart.
inline void LOGNX(const real& VMIN, const real& VMAX, integer& IMIN, integer& IMAX) {
    real a = std::fabs(VMIN) + 1.0e-20f, b = std::fabs(VMAX) + 1.0e-20f;
    if (std::isnan(a)) a = 1;
    if (std::isnan(b)) b = 1;
    IMIN = integer(a >= 1 ? std::log10(a) : std::log10(a) - 1);
    IMAX = integer(b >= 1 ? std::log10(b) + 1 : std::log10(b));
    if (IMAX <= IMIN) IMAX = IMIN + 1;
}

// Scales the range by ten until 100 wide (f undoes it), covers it by whole powers of ten in at
// least 4 steps, walks START to the last step at or below the low end, then trims and doubles STEP
// until at most 5 divisions remain. For 0 to 7: d 700, STEP 100, NDIV 7, halved once, giving START
// 0, STEP 2, NDIV 4.
inline void LINNX(const real& VMIN, const real& VMAX, real& START, real& STEP, integer& NDIV, integer& NSUB) {
    real lo = VMIN, hi = VMAX, f = 1;
    real d = hi - lo;
    // An empty range is widened by 10 each side; a reversed or NaN one becomes 0 to 1.
    if (d == 0) {
        lo -= 10, hi += 10, d = 20;
    } else if (d < 0 || std::isnan(d)) {
        lo = 0, hi = 1, d = 1;
    }
    while (d < 100) {
        lo *= 10, hi *= 10, f *= 0.1f;
        d = hi - lo;
    }
    integer k = integer(std::log10(d));
    real p = std::pow(10.0f, real(k));
    integer m = integer(d / p + 1.1f);
    real R = real(m) * p;
    integer n = m;
    if (n < 4) n *= 2;
    if (n < 4) n *= 2;
    STEP = R / real(n);
    START = lo < 0 ? -2 * R : 0;
    // If adding STEP leaves START unchanged in float, 100 steps are taken at once; the guard
    // bounds the walk.
    for (int guard = 0; guard < 100000; ++guard) {
        while (START + STEP <= lo) {
            real s = START + STEP;
            START = s != START ? s : START + 100 * STEP;
        }
        if (START > lo) {
            real s = START - STEP;
            START = s != START ? s : START - 100 * STEP;
            continue;
        }
        break;
    }
    real e = START + STEP;
    NDIV = 1;
    while (e < hi && NDIV < 100000) e += STEP, ++NDIV;
    if (NDIV <= 4) {
        real h = STEP / 2, a = e - hi, b = lo - START;
        if (a < h) {
            if (b >= h) STEP = h, START += h, NDIV = 2 * NDIV - 1;
        } else {
            STEP = h;
            if (b >= h) NDIV = 2 * NDIV - 2, START += h;
            else NDIV = 2 * NDIV - 1;
        }
    }
    while (lo - START > STEP) START += STEP, --NDIV;
    while (START + real(NDIV) * STEP - hi > STEP) --NDIV;
    while (NDIV > 5) NDIV = (NDIV + 1) / 2, STEP *= 2;
    STEP *= f;
    START *= f;
    NSUB = 5;
}

}  // namespace qv::pending
