#include "forward/filters.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "lib/debug_log.h"
#include "lib/fortran_format.h"
#include "forward/filter_tables.h"

namespace qv {

namespace {

constexpr real SEARCH_STEP = 270.42642f; // e^5.6, 28 filter steps
constexpr integer SEARCH_SPACING = 28;
constexpr integer SEARCH_COUNT = 10;

// One call a line, so that lines of runs on several threads do not mix.
void console_line(const std::string& line) {
    std::fputs((line + '\n').c_str(), stdout);
    std::fflush(stdout);
}

// A weight table, optionally with a kernel cache addressed by index minus lag.
struct Filter {
    FILTERTABLE table;
    Array1<real>* CACHE;
    integer ISHIFT;

    real weight(integer i) const { return table.W(i); }

    real kernel(KernelFn K, integer i, real lambda) const {
        if (!CACHE) return K(lambda);
        const integer N = table.W.size();
        integer slot = i - ISHIFT;
        if (slot > N) slot -= N;
        if (slot <= 0) slot += N;
        real& v = (*CACHE)(slot);
        if (v == 0.0f) v = K(lambda);
        return v;
    }
};

// The walk of FILTERWALK with the real kernel K; a side that runs off the
// table simply stops.
FILTERWALKEND adaptive_sum(const Filter& f, real G, KernelFn K, real R, real TOL, real& result) {
    return FILTERWALK(
        f.table, G, R, TOL, [f, K](integer i, real lambda) { return f.kernel(K, i, lambda); },
        [](bool) { return false; }, result);
}

// The uncached kernel K for FILTERWALK, by one abscissa or (PAIR) by two.
struct PairedKernel {
    KernelFn K;
    KernelPairFn PAIR;
    real operator()(integer, real lambda) const { return K(lambda); }
    void pair(integer, real l1, integer, real l2, real& v1, real& v2) const { PAIR(l1, l2, v1, v2); }
};

// Ten candidates 28 indices apart from index 1; the largest weighted kernel
// value wins (a later one only when strictly larger). Returns false when all
// of them vanish.
bool search_start(const Filter& f, KernelFn K, real R, real& best_lambda) {
    real lambda = real(std::exp(0.2 - f.table.A) / R);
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
        case FILTERWALKEND::DONE: return result;
        case FILTERWALKEND::OFFTABLE: OFFEDGE(G); return 0.0f;
        case FILTERWALKEND::VANISHED: return 0.0f;
    }
    return 0.0f;
}

}  // namespace

FILTERTABLE HANKELTABLE(integer NORDER) {
    // The two orders' weights follow each other in one table.
    return {View1<const real>(HANKELWT, 2 * NHANKELWT).part(NORDER * NHANKELWT + 1, NHANKELWT), HANKEL_ORIGIN, 141};
}
FILTERTABLE FILT441TABLE() { return {View1<const real>(FILT441WT, NFILT441WT), FILT441_ORIGIN, 220}; }
FILTERTABLE FOURTTABLE() { return {View1<const real>(FOURTWT, NFOURTWT), FOURT_ORIGIN, 0}; }

real HANKEL_ADAPT(const real& G, KernelFn KERNEL, const real& R, real& TOL, const integer& NORDER) {
    return HANKEL_ADAPT2(G, KERNEL, nullptr, R, TOL, NORDER);
}

real HANKEL_ADAPT2(const real& G, KernelFn KERNEL, KernelPairFn PAIR, const real& R, real& TOL, const integer& NORDER) {
    if (NORDER != 0 && NORDER != 1) {
        console_line(" " + fmt_i(NORDER, 5) + " HANKEL TRANSFORM NOT AVAILABLE- USE 0 OR 1");
        return 0.0f;
    }
    if (TOL <= 1e-8f) TOL = 1e-7f;
    if (!PAIR) return plain_transform({HANKELTABLE(NORDER), nullptr, 0}, G, KERNEL, R, TOL);
    real result = 0.0f;
    switch (FILTERWALK(HANKELTABLE(NORDER), G, R, TOL, PairedKernel{KERNEL, PAIR}, [](bool) { return false; }, result)) {
        case FILTERWALKEND::DONE: return result;
        case FILTERWALKEND::OFFTABLE: OFFEDGE(G); return 0.0f;
        case FILTERWALKEND::VANISHED: return 0.0f;
    }
    return 0.0f;
}

real HANKEL_LAGGED(real& G, KernelFn KERNEL, const real& R, const real& TOL, const integer& ISHIFT,
                   KERNELCACHE& HANKELCACHE) {
    if (ISHIFT < -200 || ISHIFT > 200) {
        console_line(" ILLEGAL ISHIFT:" + fmt_i(ISHIFT, 10));
        return 0.0f;
    }
    if (HANKELCACHE.size() != NHANKELWT) HANKEL_CLEAR(HANKELCACHE);
    Filter f{HANKELTABLE(0), &HANKELCACHE, ISHIFT};
    real result = 0.0f;
    FILTERWALKEND o = adaptive_sum(f, G, KERNEL, R, TOL, result);
    if (o == FILTERWALKEND::DONE) return result;
    if (o == FILTERWALKEND::OFFTABLE) OFFEDGE(G);
    real start = 0.0f;
    if (!search_start(f, KERNEL, R, start)) return 0.0f;
    G = start;
    o = adaptive_sum(f, G, KERNEL, R, TOL, result);
    if (o == FILTERWALKEND::DONE) return result;
    if (o == FILTERWALKEND::OFFTABLE) OFFEDGE(G);
    return 0.0f;
}

void HANKEL_CLEAR(KERNELCACHE& HANKELCACHE) { HANKELCACHE.allocate(NHANKELWT, 0.0f); }

void OFFEDGE(real G) { DEBUGLOG(" STARTING VALUE G = " + fmt_e(G, 11, 2) + " IS OFF FILTER EDGE"); }

real FILTER441(const real& G, KernelFn KERNEL, const real& R, real& TOL) {
    if (TOL <= 1e-8f) TOL = 1e-7f;
    return plain_transform({FILT441TABLE(), nullptr, 0}, G, KERNEL, R, TOL);
}

real FOURT(const real& G, KernelFn KERNEL, const real& T, const real& TOL, const integer& ISHIFT,
           KERNELCACHE& FOURTCACHE) {
    if (ISHIFT < -200 || ISHIFT > 200) return 0.0f;
    if (FOURTCACHE.size() != NFOURTWT) ZEROFT(FOURTCACHE);
    Filter f{FOURTTABLE(), &FOURTCACHE, ISHIFT};
    real result = 0.0f;
    if (adaptive_sum(f, G, KERNEL, T, TOL, result) == FILTERWALKEND::DONE) return result;
    real start = 0.0f;
    if (!search_start(f, KERNEL, T, start)) return 0.0f;
    if (adaptive_sum(f, start, KERNEL, T, TOL, result) == FILTERWALKEND::DONE) return result;
    return 0.0f;
}

void ZEROFT(KERNELCACHE& FOURTCACHE) { FOURTCACHE.allocate(NFOURTWT, 0.0f); }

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
