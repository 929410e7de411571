// The system response of a TEM receiver: a sampled impulse response, its area,
// and its convolution with the response held in the caller's spline. Times in
// milliseconds.
#pragma once

#include "lib/types.h"

namespace qv {

struct SplineState;

// The receiver's fixed impulse response, 16 samples 0.25 us apart.
inline constexpr integer NRXRESP16 = 16;
extern const real RXRESP16_TIME[NRXRESP16];
extern const real RXRESP16_AMP[NRXRESP16];

// Trapezoid area of the sampled response Y(1..N) at times T(1..N), taken as 0
// at time 0; 1 when N is 0 or less.
real SYSMAG(const real* Y, const real* T, integer N);

// Trapezoid rule for the integral over the lag tau from 0 to min(T(N), X - A)
// of Y(tau) s(X - tau), s the spline SPLINESTATE: the spline convolved with
// the sampled response, responses earlier than A left out. 0 when X < A or
// there are no samples. ITPLAST is the caller's lookup hint in the response's
// table (TERPOL).
real SYSCN2(real X, const real* Y, const real* T, integer N, real A, const SplineState& SPLINESTATE,
            integer& ITPLAST);

// A generated receiver response: the impulse response of a second-order system
// of damping ratio 0.93 and natural frequency W0 (rad/s), sampled at DT seconds,
// DT 2 DT ... up to 40 samples, ended early after a sample beyond the tenth
// whose amplitude is below 0.001. Sample times in milliseconds.
struct RXSAMPLES {
    integer N = 0;
    real T[40] = {};
    real Y[40] = {};
};
// Fills RX with the generated receiver response for the sample interval DT
// and natural frequency W0 (see RXSAMPLES).
void GENRXRESPONSE(real DT, real W0, RXSAMPLES& RX);

}  // namespace qv
