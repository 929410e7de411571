// Linear digital-filter transforms: a kernel of wavenumber or frequency, sampled
// at abscissas 0.2 apart in the natural logarithm and summed with a fixed weight
// table, becomes a field value at a distance or a time. Each sum starts near a
// suggested abscissa and walks outwards both ways until the terms no longer
// matter. A result of 0 is the only failure signal; a start off the table
// writes one line to the diagnostic log (OFFEDGE), an order or lag that no
// table has one line to standard output.
#pragma once

#include <cmath>
#include <complex>
#include <type_traits>

#include "lib/function_ref.h"
#include "lib/types.h"

namespace qv {

// A transform kernel: its value at the abscissa LAMBDA, which it must not
// change. A plain function or a lambda over the run's own state (its layers,
// its reading's geometry), which the transform calls for the length of one
// call: nothing is set aside for it between calls. With the cached transforms
// the caller empties the cache whenever what the kernel reads changes.
using KernelFn = FunctionRef<real(const real& LAMBDA)>;

// The kernel values of HANKEL_LAGGED (283 slots) or FOURT (281) by slot
// (index minus lag, wrapped into the table); a slot holding exactly 0.0 is
// empty. The run that transforms owns its cache and passes it in; an empty
// array is sized and emptied on first use.
using KERNELCACHE = Array1<real>;

// Integral of kernel(lambda) J_NORDER(lambda R) dlambda for NORDER 0 or 1,
// started near lambda = G (G of 0 or less: the table's middle). TOL is the
// relative tolerance of the adaptive stop; 1e-8 or less is raised to 1e-7 in
// the caller's variable.
real HANKEL_ADAPT(const real& G, KernelFn KERNEL, const real& R, real& TOL, const integer& NORDER);

// A kernel at two abscissas, the values of two calls in turn.
using KernelPairFn = FunctionRef<void(real L1, real L2, real& V1, real& V2)>;
// HANKEL_ADAPT asking for two kernel values at once where FILTERWALK can
// (PAIR gives KERNEL's values): the same bits.
real HANKEL_ADAPT2(const real& G, KernelFn KERNEL, KernelPairFn PAIR, const real& R, real& TOL, const integer& NORDER);

// The order-0 transform with kernel values kept in HANKELCACHE at slot
// index - ISHIFT (|ISHIFT| <= 200), so that a run of distances spaced by
// e^0.2 with lags 0, 1, 2, ... reuses them. When the start lies off the table
// or the sum vanishes, ten candidate abscissas are tried once and the best one
// becomes the new start, returned in G.
real HANKEL_LAGGED(real& G, KernelFn KERNEL, const real& R, const real& TOL, const integer& ISHIFT,
                   KERNELCACHE& HANKELCACHE);
// Empties HANKELCACHE (283 slots of 0).
void HANKEL_CLEAR(KERNELCACHE& HANKELCACHE);

// Writes the line of a transform whose start G lies off its table to the
// diagnostic log, where the remarks of every forward routine go, on whatever
// thread it runs.
void OFFEDGE(real G);

// Integral of kernel(lambda) J1(lambda R)^2 dlambda (the coincident-loop
// transform) with the 441-point table; G and TOL as in HANKEL_ADAPT.
real FILTER441(const real& G, KernelFn KERNEL, const real& R, real& TOL);

// Integral of kernel(w) cos(w T) dw with the 281-point table, kernel values
// kept in FOURTCACHE by lag as in HANKEL_LAGGED; a start off the table or a
// vanishing sum leads to the same candidate search, without a line.
real FOURT(const real& G, KernelFn KERNEL, const real& T, const real& TOL, const integer& ISHIFT,
           KERNELCACHE& FOURTCACHE);
// Empties FOURTCACHE (281 slots of 0).
void ZEROFT(KERNELCACHE& FOURTCACHE);

// One weight table: W(i) weighs the kernel at the abscissa e^(0.2 i - A) / R
// (R the transform variable); a start G of 0 or less begins at DEFAULT_START
// (0: no such rule, such a start is off the table).
struct FILTERTABLE {
    View1<const real> W;
    double A = 0;
    integer DEFAULT_START = 0;
};
// The Hankel table of order NORDER (0 or 1), the coincident-loop table and the
// cosine table.
FILTERTABLE HANKELTABLE(integer NORDER);
// The coincident-loop (J1^2) table of FILTER441; a start of 0 or less begins
// at its index 220.
FILTERTABLE FILT441TABLE();
// The cosine table of FOURT (281 weights); no default start.
FILTERTABLE FOURTTABLE();

// How FILTERWALK ended: the sum is complete, the start lay off the table, or the sum vanished.
enum class FILTERWALKEND { DONE, OFFTABLE, VANISHED };

// The magnitudes FILTERWALK compares: |V|. A complex modulus is formed as the
// C library forms it for finite parts (the squares and their sum in double,
// the root rounded once to single), without the call that dominates the
// walk's own work; anything else goes to the library.
inline real WALKMODULUS(real V) { return std::fabs(V); }
inline real WALKMODULUS(std::complex<real> V) {
    const double a = V.real(), b = V.imag();
    if (!std::isfinite(a) || !std::isfinite(b)) return std::abs(V);
    return real(std::sqrt(a * a + b * b));
}

// The adaptive walk over table F for transform variable R, shared by the real
// transforms above and by the complex Hankel transform of the coil responses
// (V real or complex): from the index nearest G (OFFTABLE when that lies off
// the table or is not finite), one step up and one step down per pass, each
// term W(i) KERNEL(i, lambda); a side stops after three consecutive tested
// terms (beyond five steps from the start) below TOL times the sum and the
// largest term. When a side runs off the table, EDGE(true) for the upper
// side, EDGE(false) for the lower, says whether the walk ends there with the
// sum so far. RESULT = sum 1e-20 / R once done; VANISHED when the sum is 0.
// KERNEL and EDGE are taken by value: what they hold then stays in registers
// across the kernel calls. A KERNEL that also has pair(i1, lambda1, i2,
// lambda2, v1, v2), giving the values of two calls in turn, is asked for two
// terms at once: the next of each side while both go on, else the next two
// of the side that does (the second is not used when the side stops at the
// first). The sum, its order and the stop are those of calls one by one.
template <typename V, typename KERNELAT, typename EDGEFN>
FILTERWALKEND FILTERWALK(const FILTERTABLE& F, real G, real R, real TOL, KERNELAT KERNEL, EDGEFN EDGE, V& RESULT) {
    constexpr real STEP_UP = 1.2214028f;    // e^0.2
    constexpr real STEP_DOWN = 0.8187308f;  // e^-0.2
    // The table in a local of its own, so that the kernel calls between
    // steps need not reload it.
    const View1<const real> W = F.W;
    const integer N = W.size();
    // A start that is not finite (G R of 0 or less, an overflow) is off the
    // table too, rather than an undefined conversion to an integer.
    integer L = F.DEFAULT_START;
    if (!(G <= 0 && F.DEFAULT_START > 0)) {
        const real x = 5.0f * (std::log(G * R) + real(F.A)) + 0.5f;
        if (!(x >= 1.0f && x < real(N + 1))) return FILTERWALKEND::OFFTABLE;
        L = integer(x);
    }

    // The first abscissa from the exponential, in double so that the origin
    // keeps its digits; the others by steps of e^0.2 from it.
    const real lambda0 = real(std::exp(0.2 * L - F.A) / R);
    V sum = W(L) * KERNEL(L, lambda0);
    real amax = WALKMODULUS(sum);
    real T = 1e30f;
    struct Side {
        integer i;
        real lambda;
        real p1 = 1e30f, p2 = 1e30f;  // the last two tested terms
        bool done = false;
        integer held = 0;  // kernel values of the next steps already asked for
        V next[2] = {};
    };
    Side up{L, lambda0}, down{L, lambda0};

    // Adds the kernel value K at the side's new index and tests the side's stop.
    const auto add = [&](auto TOP, Side& s, const V& K) {
        constexpr bool top = decltype(TOP)::value;
        const V term = W(s.i) * K;
        sum += term;
        const real a = WALKMODULUS(term);
        if (a > amax) amax = a;
        if (top ? s.i - L <= 5 : L - s.i < 5) return;
        T = WALKMODULUS(sum) * TOL;
        if (a < T && s.p1 < T && s.p2 < T && a < std::fabs(amax) * TOL) s.done = true;
        s.p2 = s.p1;
        s.p1 = a;
    };
    // Moves one side (TOP: the upper one) a step; true when it has run off
    // the table and the walk ends there.
    const auto advance = [&](auto TOP, Side& s) {
        constexpr bool top = decltype(TOP)::value;
        s.i += top ? 1 : -1;
        if (top ? s.i > N : s.i < 1) {
            if (EDGE(top)) return true;
            s.done = true;
            return false;
        }
        s.lambda *= top ? STEP_UP : STEP_DOWN;
        if (s.held > 0) {
            const V k = s.next[0];
            s.next[0] = s.next[1];
            --s.held;
            add(TOP, s, k);
        } else {
            add(TOP, s, KERNEL(s.i, s.lambda));
        }
        return false;
    };

    for (;;) {
        if constexpr (requires(const KERNELAT& k, integer i, real l, V& v) { k.pair(i, l, i, l, v, v); }) {
            const bool upnext = !up.done && up.held == 0 && up.i < N;
            const bool downnext = !down.done && down.held == 0 && down.i > 1;
            if (upnext && downnext) {
                KERNEL.pair(up.i + 1, up.lambda * STEP_UP, down.i - 1, down.lambda * STEP_DOWN, up.next[0],
                            down.next[0]);
                up.held = down.held = 1;
            } else if (upnext && down.done && up.i + 1 < N) {
                const real l1 = up.lambda * STEP_UP;
                KERNEL.pair(up.i + 1, l1, up.i + 2, l1 * STEP_UP, up.next[0], up.next[1]);
                up.held = 2;
            } else if (downnext && up.done && down.i - 1 > 1) {
                const real l1 = down.lambda * STEP_DOWN;
                KERNEL.pair(down.i - 1, l1, down.i - 2, l1 * STEP_DOWN, down.next[0], down.next[1]);
                down.held = 2;
            }
        }
        if (!up.done && advance(std::true_type{}, up)) break;
        if (!down.done && advance(std::false_type{}, down)) break;
        if (up.done && down.done) break;
        if (T == 0.0f) return FILTERWALKEND::VANISHED;
    }
    RESULT = sum * 1e-20f / R;
    return FILTERWALKEND::DONE;
}

// Complementary error function by the rational approximation 7.1.26 of
// Abramowitz and Stegun (absolute error below 1.5e-7).
real ERFC_RATIONAL(const real& X);

}  // namespace qv
