// Linear digital-filter transforms: a kernel of wavenumber or frequency, sampled
// at abscissas 0.2 apart in the natural logarithm and summed with a fixed weight
// table, becomes a field value at a distance or a time. Each sum starts near a
// suggested abscissa and walks outwards both ways until the terms no longer
// matter. A result of 0 is the only failure signal; the cases that give it also
// write one line to standard output.
#pragma once

#include "lib/types.h"

namespace qv {

// A transform kernel: its value at the abscissa LAMBDA, which it must not
// change. It may read program-wide state that its caller set before the
// transform; with the cached transforms the caller clears the cache whenever
// that state changes.
using KernelFn = real (*)(const real& LAMBDA);

// Kernel values of HANKEL_LAGGED and FOURT by slot (index minus lag, wrapped
// into the table); a slot holding exactly 0.0 is empty. Zero at program start.
extern Array1<real> HANKELCACHE;  // 283 slots
extern Array1<real> FOURTCACHE;   // 281 slots

// Integral of kernel(lambda) J_NORDER(lambda R) dlambda for NORDER 0 or 1,
// started near lambda = G (G of 0 or less: the table's middle). TOL is the
// relative tolerance of the adaptive stop; 1e-8 or less is raised to 1e-7 in
// the caller's variable.
real HANKEL_ADAPT(const real& G, KernelFn KERNEL, const real& R, real& TOL, const integer& NORDER);

// The order-0 transform with kernel values kept in HANKELCACHE at slot
// index - ISHIFT (|ISHIFT| <= 200), so that a run of distances spaced by
// e^0.2 with lags 0, 1, 2, ... reuses them. When the start lies off the table
// or the sum vanishes, ten candidate abscissas are tried once and the best one
// becomes the new start, returned in G.
real HANKEL_LAGGED(real& G, KernelFn KERNEL, const real& R, const real& TOL, const integer& ISHIFT);
// Empties HANKELCACHE.
void HANKEL_CLEAR();

// Integral of kernel(lambda) J1(lambda R)^2 dlambda (the coincident-loop
// transform) with the 441-point table; G and TOL as in HANKEL_ADAPT.
real FILTER441(const real& G, KernelFn KERNEL, const real& R, real& TOL);

// Integral of kernel(w) cos(w T) dw with the 281-point table, kernel values
// kept in FOURTCACHE by lag as in HANKEL_LAGGED; a start off the table or a
// vanishing sum leads to the same candidate search, without a line.
real FOURT(const real& G, KernelFn KERNEL, const real& T, const real& TOL, const integer& ISHIFT);
// Empties FOURTCACHE.
void ZEROFT();

// Complementary error function by the rational approximation 7.1.26 of
// Abramowitz and Stegun (absolute error below 1.5e-7).
real ERFC_RATIONAL(const real& X);

}  // namespace qv
