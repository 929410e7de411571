// The layer recursion of the transient's kernels, plain, keeping its states
// for a record of the unperturbed model or starting from such a record, and
// two wavenumbers at once in the two lanes of an SSE2 register. It reads the
// layers of the run's TemKernelState and works in the calling thread's
// TemScratch (model/tem_field.h), both passed in; the field transforms of
// tem_field.cpp are its only users besides TEMRECUR and TEMRECUR2.
#pragma once

#include <complex>

#include "lib/types.h"

namespace qv {
struct TemKernelState;
struct TemScratch;
}  // namespace qv

namespace qv::temrec {

// The complex numbers of the recursion, in double throughout.
using dcplx = std::complex<double>;

// A record's entry of one kernel evaluation: KEPTHEAD doubles (the kernel
// value, the count of layers the recursion ran over, layer 1's wavenumber),
// then KEPTPERLAYER doubles for each layer j it ran over: the state below
// the layer (P then Q, after the layer's step), then the product of the
// steps of the layers above j, a 2 x 2 complex matrix row by row (the
// identity for layer 1).
inline constexpr integer KEPTHEAD = 4;
// The doubles of each layer of a record's entry (see KEPTHEAD).
inline constexpr integer KEPTPERLAYER = 12;

// Which layers of a model differ from those of a record (from 0): JS to JD,
// none when JD < 0.
struct ChangedLayers {
    integer JS = 0;   // the first layer that differs
    integer JD = -1;  // the last layer that differs; -1 for none
};

// The effective wavenumber at the surface of the layered earth at normalised
// wavenumber LAMBDA, as the ratio P / Q, and U1 that of layer 1, for the
// layers of K and the thicknesses in skin depths in W.NTHK (W the calling
// thread's room); gives the count of layers the
// recursion ran over (the ones below are hidden). With KEEP, keep is a
// record's entry to fill (all but the kernel value). With KEPT, kept is such
// an entry of a model that differs from this one in layers C.JS to C.JD
// only, C.JD + 1 below the entry's count of layers: the recursion starts
// from the state below C.JD, runs over the changed layers and applies the
// product of the steps above them. The plain run's loops carry neither.
// Made for <false, false>, <true, false> and <false, true>.
template <bool KEEP, bool KEPT>
integer surface_wavenumber(const TemKernelState& K, TemScratch& W, double lambda, dcplx& P, dcplx& Q, dcplx& u1,
                           double* keep, const double* kept, ChangedLayers C);

// The plain recursion: neither keeping nor reading a record.
inline integer surface_wavenumber(const TemKernelState& K, TemScratch& W, double lambda, dcplx& P, dcplx& Q,
                                  dcplx& u1) {
    return surface_wavenumber<false, false>(K, W, lambda, P, Q, u1, nullptr, nullptr, {});
}

// The plain recursion at two wavenumbers at once, LAMBDA[0] and LAMBDA[1]:
// the two recursions are independent chains of dependent products, and run
// side by side their steps overlap. Each gives the bits it gives alone.
void surface_wavenumber2(const TemKernelState& K, TemScratch& W, const double (&lambda)[2], dcplx (&P)[2],
                         dcplx (&Q)[2], dcplx (&u1)[2]);

}  // namespace qv::temrec
