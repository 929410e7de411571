/*
 * Holds a fixed 16-sample receiver response table and three routines over sampled responses.
 * SYSMAG takes a response's trapezoid area, SYSCN2 convolves the caller's spline with a response,
 * and GENRXRESPONSE builds a damped second-order response into an RXSAMPLES. SYSCN2 walks the
 * samples in order, carrying the previous integrand value, and calls TERPOL with the caller's hint
 * only at the cut lag.
 */
#include "forward/tem_receiver.h"

#include <cmath>

#include "lib/numerics.h"
#include "lib/spline.h"

namespace qv {

const real RXRESP16_TIME[NRXRESP16] = {0.00025f, 0.0005f, 0.00075f, 0.001f, 0.00125f, 0.0015f, 0.00175f, 0.002f,
                                       0.00225f, 0.0025f,  0.00275f, 0.003f, 0.00325f, 0.0035f, 0.00375f, 0.004f};
const real RXRESP16_AMP[NRXRESP16] = {0.048f, 1.04f,  3.597f, 4.97f,  4.716f, 3.641f, 2.515f, 1.627f,
                                      1.036f, 0.575f, 0.307f, 0.146f, 0.128f, 0.078f, 0.048f, 0.13f};

real SYSMAG(const real* Y, const real* T, integer N) {
    if (N <= 0) return 1.0f;
    real sum = T[0] * Y[0];
    // Each term is twice one trapezoid, and T[0]*Y[0] is twice the triangle from time 0; for
    // Y={1,3}, T={1,2} the sum is 1+4=5, so the area is 2.5.
    for (integer i = 2; i <= N; ++i) sum += (Y[i - 2] + Y[i - 1]) * (T[i - 1] - T[i - 2]);
    return 0.5f * sum;
}

real SYSCN2(real X, const real* Y, const real* T, integer N, real A, const SplineState& SPLINESTATE,
            integer& ITPLAST) {
    if (X < A || N < 1) return 0.0f;
    // The first interval, from lag 0 (where the response is 0) to T(1).
    if (X - T[0] <= A) return 0.5f * SPLINU(A, SPLINESTATE) * Y[0] * (X - A) * (X - A) / T[0];
    // g is the integrand Y(tau) s(X - tau) at the current sample lag.
    real g = SPLINU(X - T[0], SPLINESTATE) * Y[0];
    real acc = g * T[0];
    for (integer i = 2; i <= N; ++i) {
        const real width = T[i - 1] - T[i - 2];
        if (X - T[i - 1] < A) {
            // The last interval is cut at lag X - A.
            const real ycut = TERPOL(T, Y, N, X - A, ITPLAST);
            // The cut trapezoid runs from T(i-1) to X - A, where the integrand is the interpolated
            // response times s(A).
            acc += (X - T[i - 2] - A) * (g + ycut * SPLINU(A, SPLINESTATE));
            break;
        }
        const real gn = SPLINU(X - T[i - 1], SPLINESTATE) * Y[i - 1];
        acc += width * (g + gn);
        g = gn;
    }
    // Halved because each term is twice a trapezoid; with no cut, the integral stops at T(N).
    return 0.5f * acc;
}

void GENRXRESPONSE(real DT, real W0, RXSAMPLES& RX) {
    constexpr real ZETA = 0.93f;
    constexpr real ROOT = 0.36755952f;  // sqrt(1 - ZETA^2)
    RX.N = 0;
    for (integer j = 1; j <= 40; ++j) {
        const real t = real(j) * DT;
        // Stored in milliseconds: DT 1e-5 s gives 0.01, 0.02, ...
        RX.T[j - 1] = t * 1000;
        RX.Y[j - 1] = std::exp(-ZETA * W0 * t) * std::sin(ROOT * W0 * t) / ROOT;
        // Set on every pass, so N counts the samples written even after the break.
        RX.N = j;
        // The first ten samples are always kept, so the small rising start is not taken as the
        // end.
        if (j > 10 && RX.Y[j - 1] < 0.001f) break;
    }
}

}  // namespace qv
