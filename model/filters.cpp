#include "model/filters.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "lib/fortran_format.h"
#include "model/filter_tables.h"

namespace qv {

Array1<real> HANKELCACHE(NHANKELWT);
Array1<real> FOURTCACHE(NFOURTWT);

namespace {

constexpr real STEP_UP = 1.2214028f;     // e^0.2
constexpr real STEP_DOWN = 0.8187308f;   // e^-0.2
constexpr real SEARCH_STEP = 270.42642f; // e^5.6, 28 filter steps
constexpr integer SEARCH_SPACING = 28;
constexpr integer SEARCH_COUNT = 10;

void console_line(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void off_edge_line(real G) { console_line(" STARTING VALUE G = " + fmt_e(G, 11, 2) + " IS OFF FILTER EDGE"); }

// One weight table with its abscissa origin, optionally with a kernel cache
// addressed by index minus lag.
struct Filter {
    const real* W;  // W[i - 1] is the weight of index i
    integer N;
    double A;
    integer DEFAULT_START;  // start index for G of 0 or less; 0: no such rule
    Array1<real>* CACHE;
    integer ISHIFT;

    real weight(integer i) const { return W[i - 1]; }

    real kernel(KernelFn K, integer i, real lambda) const {
        if (!CACHE) return K(lambda);
        integer slot = i - ISHIFT;
        if (slot > N) slot -= N;
        if (slot <= 0) slot += N;
        real& v = (*CACHE)(slot);
        if (v == 0.0f) v = K(lambda);
        return v;
    }
};

enum class Outcome { Done, OffTable, Vanished };

// Index whose abscissa lies nearest to G, or 0 when that is off the table. A
// start that is not finite (G R of 0 or less, an overflow) is off the table
// too, rather than an undefined conversion to an integer.
integer start_index(const Filter& f, real G, real R) {
    if (G <= 0 && f.DEFAULT_START > 0) return f.DEFAULT_START;
    real x = 5.0f * (std::log(G * R) + real(f.A)) + 0.5f;
    if (!(x >= 1.0f && x < real(f.N + 1))) return 0;
    return integer(x);
}

// The adaptive summation: one step up and one step down per pass; a side
// stops after three consecutive tested terms below the relative tolerance.
Outcome adaptive_sum(const Filter& f, real G, KernelFn K, real R, real TOL, real& result) {
    const integer L = start_index(f, G, R);
    if (L == 0) return Outcome::OffTable;

    // The first abscissa from the exponential, in double so that the origin
    // keeps its digits; the others by steps of e^0.2 from it.
    const real lambda0 = real(std::exp(0.2 * L - f.A) / R);
    real sum = f.weight(L) * f.kernel(K, L, lambda0);
    real amax = std::fabs(sum);
    real T = 1e30f;
    real up1 = 1e30f, up2 = 1e30f, down1 = 1e30f, down2 = 1e30f;
    integer iup = L, idown = L;
    real lup = lambda0, ldown = lambda0;
    bool up_done = false, down_done = false;

    auto step = [&](integer i, real lambda, bool tested, real& p1, real& p2, bool& done) {
        real term = f.weight(i) * f.kernel(K, i, lambda);
        sum += term;
        real a = std::fabs(term);
        if (a > amax) amax = a;
        if (!tested) return;
        T = std::fabs(sum) * TOL;
        if (a < T && p1 < T && p2 < T && a < std::fabs(amax) * TOL) done = true;
        p2 = p1;
        p1 = a;
    };

    for (;;) {
        if (!up_done) {
            if (++iup > f.N) {
                up_done = true;
            } else {
                lup *= STEP_UP;
                step(iup, lup, iup - L > 5, up1, up2, up_done);
            }
        }
        if (!down_done) {
            if (--idown < 1) {
                down_done = true;
            } else {
                ldown *= STEP_DOWN;
                step(idown, ldown, L - idown >= 5, down1, down2, down_done);
            }
        }
        if (up_done && down_done) {
            result = sum * 1e-20f / R;
            return Outcome::Done;
        }
        if (T == 0.0f) return Outcome::Vanished;
    }
}

// Ten candidates 28 indices apart from index 1; the largest weighted kernel
// value wins (a later one only when strictly larger). Returns false when all
// of them vanish.
bool search_start(const Filter& f, KernelFn K, real R, real& best_lambda) {
    real lambda = real(std::exp(0.2 - f.A) / R);
    real best = 0.0f;
    for (integer c = 0; c < SEARCH_COUNT; ++c) {
        integer i = 1 + c * SEARCH_SPACING;
        real v = std::fabs(f.weight(i) * f.kernel(K, i, lambda));
        if (v > best) {
            best = v;
            best_lambda = lambda;
        }
        lambda *= SEARCH_STEP;
    }
    return best > 0.0f;
}

// The uncached transforms: a start off the table gives 0 with a line.
real plain_transform(const Filter& f, real G, KernelFn K, real R, real TOL) {
    real result = 0.0f;
    switch (adaptive_sum(f, G, K, R, TOL, result)) {
        case Outcome::Done: return result;
        case Outcome::OffTable: off_edge_line(G); return 0.0f;
        case Outcome::Vanished: return 0.0f;
    }
    return 0.0f;
}

}  // namespace

real HANKEL_ADAPT(const real& G, KernelFn KERNEL, const real& R, real& TOL, const integer& NORDER) {
    if (NORDER != 0 && NORDER != 1) {
        console_line(" " + fmt_i(NORDER, 5) + " HANKEL TRANSFORM NOT AVAILABLE- USE 0 OR 1");
        return 0.0f;
    }
    if (TOL <= 1e-8f) TOL = 1e-7f;
    return plain_transform({HANKELWT + NORDER * NHANKELWT, NHANKELWT, HANKEL_ORIGIN, 141, nullptr, 0}, G, KERNEL,
                           R, TOL);
}

real HANKEL_LAGGED(real& G, KernelFn KERNEL, const real& R, const real& TOL, const integer& ISHIFT) {
    if (ISHIFT < -200 || ISHIFT > 200) {
        console_line(" ILLEGAL ISHIFT:" + fmt_i(ISHIFT, 10));
        return 0.0f;
    }
    Filter f{HANKELWT, NHANKELWT, HANKEL_ORIGIN, 141, &HANKELCACHE, ISHIFT};
    real result = 0.0f;
    Outcome o = adaptive_sum(f, G, KERNEL, R, TOL, result);
    if (o == Outcome::Done) return result;
    if (o == Outcome::OffTable) off_edge_line(G);
    real start = 0.0f;
    if (!search_start(f, KERNEL, R, start)) return 0.0f;
    G = start;
    o = adaptive_sum(f, G, KERNEL, R, TOL, result);
    if (o == Outcome::Done) return result;
    if (o == Outcome::OffTable) off_edge_line(G);
    return 0.0f;
}

void HANKEL_CLEAR() { HANKELCACHE.fill(0.0f); }

real FILTER441(const real& G, KernelFn KERNEL, const real& R, real& TOL) {
    if (TOL <= 1e-8f) TOL = 1e-7f;
    return plain_transform({FILT441WT, NFILT441WT, FILT441_ORIGIN, 220, nullptr, 0}, G, KERNEL, R, TOL);
}

real FOURT(const real& G, KernelFn KERNEL, const real& T, const real& TOL, const integer& ISHIFT) {
    if (ISHIFT < -200 || ISHIFT > 200) return 0.0f;
    Filter f{FOURTWT, NFOURTWT, FOURT_ORIGIN, 0, &FOURTCACHE, ISHIFT};
    real result = 0.0f;
    if (adaptive_sum(f, G, KERNEL, T, TOL, result) == Outcome::Done) return result;
    real start = 0.0f;
    if (!search_start(f, KERNEL, T, start)) return 0.0f;
    if (adaptive_sum(f, start, KERNEL, T, TOL, result) == Outcome::Done) return result;
    return 0.0f;
}

void ZEROFT() { FOURTCACHE.fill(0.0f); }

real ERFC_RATIONAL(const real& X) {
    // The approximation holds for X >= 0; erfc(-x) = 2 - erfc(x) covers the rest.
    real x = std::fabs(X);
    real v = 0.0f;
    if (x <= 9.0f) {
        real t = 1.0f / (1.0f + 0.3275911f * x);
        v = t * (0.2548296f + t * (-0.28449672f + t * (1.4214138f + t * (-1.4531521f + t * 1.0614054f)))) *
            std::exp(-x * x);
    }
    return X < 0 ? 2.0f - v : v;
}

}  // namespace qv
