#include "model/mt_depth.h"

#include <cmath>

#include "lib/numerics.h"

namespace qv {

namespace {

// Frequency and apparent resistivity of point k (1-based) can enter a transform.
bool usable(const real* FREQ, const real* RHOA, const logical* MASK, logical LMASKON, integer k) {
    if (LMASKON && MASK[k - 1]) return false;
    const real f = FREQ[k - 1], r = RHOA[k - 1];
    return f > 0 && std::isfinite(f) && r > 0 && r <= 1e10f;
}

// Skin depth over sqrt(2), in meters per sqrt(ohm-m / Hz) (503 sqrt(rho / f) / sqrt(2)).
constexpr real BOSTICK_DEPTH = 503.0f;
// sqrt(1 / (2 pi mu0)): depth sqrt(rho_a T / (2 pi mu0)) = 355.88126 sqrt(rho_a / f).
constexpr real NIBLETT_DEPTH = 355.88126f;

}  // namespace

void BOSTICKXF(const real* FREQ, const real* RHOA, integer N, real* OUT, integer& NOUT, const logical* MASK,
               logical LMASKON) {
    NOUT = 0;
    if (N < 2) return;
    // The reference point starts at the first usable point; a masked or
    // missing value never enters a pair.
    integer p = 1;
    while (p <= N && !usable(FREQ, RHOA, MASK, LMASKON, p)) ++p;
    real lf = 0, lr = 0, fp = 0;
    if (p <= N) {
        fp = FREQ[p - 1];
        lf = std::log10(fp);
        lr = std::log10(RHOA[p - 1]);
    }
    integer s = 0;
    for (integer k = 1; k <= N - 1; ++k) {
        const integer q = k + 1;  // the point this pair moves to
        if (q <= p || !usable(FREQ, RHOA, MASK, LMASKON, q)) {
            ++s;
            continue;
        }
        // The step is measured from the reference point, so that closely
        // spaced frequencies are passed over until they span more than 10 %.
        const real fq = FREQ[q - 1];
        if (2.0f * std::fabs(fp - fq) / (fp + fq) <= 0.1f) {
            ++s;
            continue;
        }
        const real lf2 = std::log10(fq), lr2 = std::log10(RHOA[q - 1]);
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
        OUT[j - 1] = rm * (1.0f - m) / (1.0f + m);
        OUT[N - 1 + j - 1] = BOSTICK_DEPTH * std::sqrt(rm / (2.0f * fm));
    }
    NOUT = N - 1 - s;
    if (s > 0) SHIFTF(OUT + NOUT, 2 * N - NOUT, -s);
}

void NIBLETTXF(const real* FREQ, const real* CURVE, integer N, real* OUT, integer& NOUT, const logical* MASK,
               logical LMASKON) {
    NOUT = 0;
    if (N < 1) return;
    const real* rhoa = CURVE;
    const real* phase = CURVE + N;
    for (integer i = 1; i <= 2 * N - 1; ++i) OUT[i - 1] = 0;
    for (integer k = 1; k <= N; ++k) {
        real v = -1.0f;
        if (usable(FREQ, rhoa, MASK, LMASKON, k) && !(k > 1 && LNLYEQ(FREQ[k - 1], FREQ[k - 2]))) {
            v = (90.0f / phase[k - 1] - 1.0f) * rhoa[k - 1];
            // A phase of 0 (or one that is not a number) gives no value.
            if (!std::isfinite(v)) v = -1.0f;
        }
        OUT[k - 1] = v;
        if (v > 0) OUT[N + k - 1] = NIBLETT_DEPTH * std::sqrt(rhoa[k - 1] / FREQ[k - 1]);
    }
    NOUT = N;
    real last = 0;
    integer k = 1;
    while (k <= NOUT) {
        if (OUT[k - 1] > 0 && OUT[N + k - 1] > last) {
            last = OUT[N + k - 1];
            ++k;
        } else {
            SHIFTF(OUT + k - 1, N - k + 1, -1);
            SHIFTF(OUT + N + k - 1, N - k + 1, -1);
            --NOUT;
        }
    }
    if (NOUT < N) SHIFTF(OUT + NOUT, 2 * N - NOUT, NOUT - N);
}

}  // namespace qv
