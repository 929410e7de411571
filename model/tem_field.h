// The transient response of a layered earth to a step turn-off of the current
// in one circular transmitter loop, on a logarithmic grid of times: the
// frequency-domain field as a Hankel transform over the wavenumber of a kernel
// from the layer recursion, carried to the time domain by the Fourier
// transform FOURT. The half-space of layer 1 enters through its closed forms
// (HZ0, TEMHS); the transforms carry only what the deeper layers change. The
// frequency-domain field is first tabulated at up to 100 frequencies in the
// library's spline, from which the time transform reads it.
//
// Normalised units: with rho1 the resistivity of layer 1 and R the loop
// radius, tau = mu0 sigma1 R^2 / 2; a frequency argument u = omega tau is the
// squared loop radius in skin depths of layer 1, and wavenumbers are in
// inverse skin depths.
#pragma once

#include <complex>

#include "sounding/sounding.h"

namespace qv {

// The layers themselves (conductivity ratios to layer 1, thicknesses, and
// per argument twice the thicknesses in skin depths of layer 1) are held in
// the frequency-domain work state EMLAYERS while TEMFRW runs, with the loop
// radius as its spacing, so that the kernels share its layer recursion.
struct TemKernelState {
    real KTOL = 1e-7f;   // relative tolerance of the kernels' transforms
    real UMIN = 1e-7f;   // smallest u with a non-zero kernel value
    real UMAX = 1e7f;    // largest u with a non-zero kernel value
    integer NLK = 0;     // layers
    real RK = 0;         // loop radius of the current call
    logical LKTABLE;     // the kernels answer from the table held in SPLINESTATE
};

// Set by TEMFRW at the start of every call.
extern TemKernelState TEMKERNEL;
void RESET_TEMKERNEL();

// Step response of S's layered model for a loop of radius R: T(1) and T(2) are
// the earliest and latest times (seconds) on entry; on return T(1..N) holds the
// ascending time grid T(2) e^(-0.2 j) and Y(1..N) the response (the coincident
// form for "Coincident Loop TEM ", the central-loop form otherwise). N is 100
// on entry (the room in T and Y), at most 99 on return, 0 when the model gives
// no result. SPLINESTATE holds the frequency table afterwards.
void TEMFRW(real* T, real* Y, integer& N, real R, const SOUNDING& S);

// Frequency-domain kernels of FOURT: the coincident-loop and central-loop
// fields of the layers below the half-space of layer 1. 0 outside UMIN..UMAX.
real HZCOIL(const real& U);
real HZWIRE(const real& U);
// Wavenumber kernels of HZCOIL (with FILTER441) and HZWIRE (with HANKEL_ADAPT,
// order 1): lambda and lambda^2 times Re[1/(lambda + B) - 1/(lambda + A B)].
real FGC(const real& LAMBDA);
real FG(const real& LAMBDA);

// The layer recursion at squared wavenumber X: B the vertical wavenumber of
// layer 1, A the ratio of the effective surface wavenumber to B (the
// frequency-domain recursion RECUR1 on the layers TEMFRW has set up).
void TRECUR1(real X, std::complex<real>& B, std::complex<real>& A);

}  // namespace qv
