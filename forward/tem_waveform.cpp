#include "forward/tem_waveform.h"

#include <cmath>

#include "lib/spline.h"

namespace qv {

namespace {

// The step count of a geometric grid over [T, T + W]: the first of 20, 10, 5,
// 2, 1 whose step ratio exceeds 1.001; 0 when even one step does not (or the
// window is not a proper interval above 0).
integer geometric_steps(real T, real W, real& Q) {
    const real L = std::log((T + W) / T);
    for (integer n : {20, 10, 5, 2, 1}) {
        Q = std::exp(L / real(n));
        if (Q > 1.001f) return n;
    }
    return 0;
}

// Trapezoid mean of F over [T, T + W], N steps, each end the former times Q.
template <typename F>
real geometric_mean(F f, real f0, real T, real W, integer N, real Q) {
    real x = T, sum = 0, fp = f0;
    for (integer i = 1; i <= N; ++i) {
        const real xn = x * Q;
        const real fn = f(xn);
        sum += (fp + fn) * (xn - x);
        fp = fn;
        x = xn;
    }
    return 0.5f * sum / W;
}

template <typename F>
real linear_mean(F f, real f0, real T, real W, integer N) {
    const real dx = W / real(N);
    real x = T, sum = 0, fp = f0;
    for (integer i = 1; i <= N; ++i) {
        const real xn = x + dx;
        const real fn = f(xn);
        sum += (fp + fn) * dx;
        fp = fn;
        x = xn;
    }
    return 0.5f * sum / W;
}

void edge_series(real X, real STEP, integer M, real TMAX, real& V, const SplineState& sp) {
    real sign = -1;
    while (M > 0 && X <= TMAX) {
        if (X > 0) V += sign * SPLINU(X, sp);
        sign = -sign;
        --M;
        X += STEP;
    }
}

}  // namespace

integer TEMBIPINDEX(real F) {
    // Held within the table in floating point first, so that an extreme
    // frequency never becomes an out-of-range integer.
    const double x = 2.0 * std::log10(300.0 / double(F)) + 1.1;
    if (!(x >= 1.0)) return 1;
    if (x >= 5.0) return 5;
    return integer(x);
}

real TWINLOGINT(real T, real W, const SplineState& SPLINESTATE) {
    const real f0 = SPLINU(T, SPLINESTATE);
    real q = 1;
    const integer n = geometric_steps(T, W, q);
    if (n == 0) return f0;
    return geometric_mean([&SPLINESTATE](real x) { return SPLINU(x, SPLINESTATE); }, f0, T, W, n, q);
}

real TWINLININT(real T, real W, const SplineState& SPLINESTATE) {
    const real f0 = SPLINU(T, SPLINESTATE);
    if (!(W / 20 > 0)) return f0;
    return linear_mean([&SPLINESTATE](real x) { return SPLINU(x, SPLINESTATE); }, f0, T, W, 20);
}

void TBIPOLARSUM(real T, real& V, real TMAX, real F, real TL, const SplineState& SPLINESTATE) {
    (void)TL;
    if (!(F > 0)) return;
    const real h = 250.0f / F;
    const integer n = TEMBIPINDEX(F);
    edge_series(T + h - TURNON_OFFSET, 2 * h, bipcount1(n), TMAX, V, SPLINESTATE);
    edge_series(T + 2 * h, 2 * h, bipcount2(n) - 1, TMAX, V, SPLINESTATE);
}

real TWINAVG(real T, real RAMP, real W, real TLOW, integer FLAGS, const SplineState& SPLINESTATE) {
    const bool linear = (FLAGS & 1) != 0;
    real start = T - W / 2, width = W;
    if (start < TLOW) {
        width -= TLOW - start;
        start = TLOW;
    }
    // The ramp mean ending at x, cut below at TLOW.
    auto ramp_mean = [&](real x) -> real {
        if (x <= TLOW) return SPLINU(x, SPLINESTATE);
        real lo = x - RAMP;
        if (lo < TLOW) lo = TLOW;
        return linear ? TWINLININT(lo, x - lo, SPLINESTATE) : TWINLOGINT(lo, x - lo, SPLINESTATE);
    };
    const real f0 = ramp_mean(start);
    if (!(width > 0)) return f0;
    real q = 1;
    const integer n = (linear || !(start > 0)) ? 0 : geometric_steps(start, width, q);
    if (n > 0) return geometric_mean(ramp_mean, f0, start, width, n, q);
    if (!linear && start > 0) return f0;  // narrower than the grid can resolve
    return linear_mean(ramp_mean, f0, start, width, 20);
}

}  // namespace qv
