// Closed forms of the TEM response of a homogeneous half-space, in the
// normalised units of the loop field (time over tau = mu0 sigma R^2 / 2, R the
// loop radius): the step-off response of a loop at its centre, and the
// coincident-loop term.
#pragma once

#include "lib/types.h"

namespace qv {

// Error function for X of 0 or more by the rational approximation 7.1.26 of
// Abramowitz and Stegun (absolute error below 1.5e-7); 1 beyond 9.
real ERF(real X);

// 3 erf(x) - (2/sqrt(pi)) (3x + 2x^3) exp(-x^2): the central-loop step-off
// response dbz/dt of a half-space in units of -I / (sigma R^3), x = theta R with
// theta = sqrt(mu0 sigma / 4t). Below x = 0.4, where the closed form loses its
// digits by cancellation, its Taylor series (leading term 0.9027 x^5, the
// late-time response); 3 above x = 9.
real HZ0(real X);

// Kernel of TEMHS's filter form: x exp(-x^2) - sqrt(pi) x^2 erfc(x), each
// factor taken as 0 beyond |x| = 9.
real TEMHS_KERNEL(const real& X);

// The coincident-loop half-space term at w = t / (2 tau): z^1.5 times a power
// series in z = 1 / (4w) while z <= 4, otherwise a 441-point J1-squared
// filter transform of TEMHS_KERNEL; w below 7e-5 is held at 7e-5.
real TEMHS(real W);

}  // namespace qv
