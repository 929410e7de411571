#include "forward/mt_depth.h"

#include <cmath>

#include "lib/numerics.h"

namespace qv {

namespace {

// Frequency and apparent resistivity of point k (1-based) can enter a transform.
bool usable_reading(const View1<const real>& FREQ, const View1<const real>& RHOA, const View1<const logical>& MASK,
            logical LMASKON, integer k) {
    if (LMASKON && MASK(k)) return false;
    const real f = FREQ(k), r = RHOA(k);
    return f > 0 && std::isfinite(f) && r > 0 && r <= 1e10f;
}

// The arrays hold what a transform of N points reads and writes: CURVE
// PER_POINT values a point, OUT 2 N, and MASK N when it is on.
bool fits(integer N, View1<const real> CURVE, integer PER_POINT, View1<real> OUT, View1<const logical> MASK,
          logical LMASKON) {
    return CURVE.size() >= PER_POINT * N && OUT.size() >= 2 * N && (!LMASKON || MASK.size() >= N);
}

// Shifts the values of A by K places (SHIFTF).
void shift(View1<real> A, integer K) { SHIFTF(A.data(), A.size(), K); }

// Skin depth over sqrt(2), in meters per sqrt(ohm-m / Hz) (503 sqrt(rho / f) / sqrt(2)).
constexpr real BOSTICK_DEPTH = 503.0f;
// sqrt(1 / (2 pi mu0)): depth sqrt(rho_a T / (2 pi mu0)) = 355.88126 sqrt(rho_a / f).
constexpr real NIBLETT_DEPTH = 355.88126f;

}  // namespace

void BOSTICKXF(View1<const real> FREQ, View1<const real> RHOA, View1<real> OUT, integer& NOUT,
               View1<const logical> MASK, logical LMASKON) {
    NOUT = 0;
    const integer N = FREQ.size();
    if (N < 2 || !fits(N, RHOA, 1, OUT, MASK, LMASKON)) return;
    // The reference point starts at the first usable point; a masked or
    // missing value never enters a pair.
    integer p = 1;
    while (p <= N && !usable_reading(FREQ, RHOA, MASK, LMASKON, p)) ++p;
    real lf = 0, lr = 0, fp = 0;
    if (p <= N) {
        fp = FREQ(p);
        lf = std::log10(fp);
        lr = std::log10(RHOA(p));
    }
    integer s = 0;
    for (integer k = 1; k <= N - 1; ++k) {
        const integer q = k + 1;  // the point this pair moves to
        if (q <= p || !usable_reading(FREQ, RHOA, MASK, LMASKON, q)) {
            ++s;
            continue;
        }
        // The step is measured from the reference point, so that closely
        // spaced frequencies are passed over until they span more than 10 %.
        const real fq = FREQ(q);
        if (2.0f * std::fabs(fp - fq) / (fp + fq) <= 0.1f) {
            ++s;
            continue;
        }
        const real lf2 = std::log10(fq), lr2 = std::log10(RHOA(q));
        const real fm = std::pow(10.0f, (lf + lf2) / 2.0f);
        const real rm = std::pow(10.0f, (lr + lr2) / 2.0f);
        const real m = (lr2 - lr) / (lf2 - lf);
        p = q;
        fp = fq;
        lf = lf2;
        lr = lr2;
        if (std::fabs(m) > 0.999f) {
            ++s;
            continue;
        }
        const integer j = k - s;
        OUT(j) = rm * (1.0f - m) / (1.0f + m);
        OUT(N - 1 + j) = BOSTICK_DEPTH * std::sqrt(rm / (2.0f * fm));
    }
    NOUT = N - 1 - s;
    if (s > 0) shift(OUT.part(NOUT + 1, 2 * N - NOUT), -s);
}

void NIBLETTXF(View1<const real> FREQ, View1<const real> CURVE, View1<real> OUT, integer& NOUT,
               View1<const logical> MASK, logical LMASKON) {
    NOUT = 0;
    const integer N = FREQ.size();
    if (N < 1 || !fits(N, CURVE, 2, OUT, MASK, LMASKON)) return;
    const View1<const real> rhoa = CURVE.part(1, N);
    const View1<const real> phase = CURVE.part(N + 1, N);
    for (integer i = 1; i <= 2 * N - 1; ++i) OUT(i) = 0;
    for (integer k = 1; k <= N; ++k) {
        real v = -1.0f;
        if (usable_reading(FREQ, rhoa, MASK, LMASKON, k) && !(k > 1 && LNLYEQ(FREQ(k), FREQ(k - 1)))) {
            v = (90.0f / phase(k) - 1.0f) * rhoa(k);
            // A phase of 0 (or one that is not a number) gives no value.
            if (!std::isfinite(v)) v = -1.0f;
        }
        OUT(k) = v;
        if (v > 0) OUT(N + k) = NIBLETT_DEPTH * std::sqrt(rhoa(k) / FREQ(k));
    }
    NOUT = N;
    real last = 0;
    integer k = 1;
    while (k <= NOUT) {
        if (OUT(k) > 0 && OUT(N + k) > last) {
            last = OUT(N + k);
            ++k;
        } else {
            shift(OUT.part(k, N - k + 1), -1);
            shift(OUT.part(N + k, N - k + 1), -1);
            --NOUT;
        }
    }
    if (NOUT < N) shift(OUT.part(NOUT + 1, 2 * N - NOUT), NOUT - N);
}

}  // namespace qv
