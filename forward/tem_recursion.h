// The layer recursion of the transient's kernels, plain, keeping its states
// for a record of the unperturbed model or starting from such a record, and
// two wavenumbers at once in the two lanes of an SSE2 register. Its data go
// one way: a run's layers (TemLayers) and the calling thread's room
// (TemScratch) in, each passed as an argument, and what it finds at the
// surface (TemSurface) out. The field transforms of tem_field.cpp are its
// only users besides TEMRECUR and TEMRECUR2.
#pragma once

#include <array>
#include <complex>
#include <vector>

#include "lib/types.h"

namespace qv {

// What a run's model gives the kernels: its layers, in double precision.
// Late in the transient the time transform sums frequency-domain values
// some 1e4 times larger than its result, so the layers' part is carried in
// double from the recursion to the time transform. TEMFRWR makes them; the
// threads of a split read them.
struct TemLayers {
    integer NLK = 0;     // layers; 0 before a run and after one that gave no result
    Array1<double> SIGR; // conductivity of layer i relative to layer 1
    Array1<double> THK;  // thickness of layer i in meters (1..NLK-1)
};

// One thread's work room in the kernels of a run: the recursions' per-layer
// values, the thicknesses of the frequency it is at and the kernel values
// of that frequency's transforms. Each thread that computes part of a run
// has its own; nothing in it outlives the frequency it is at.
struct TemScratch {
    Array1<double> NTHK; // per frequency: thickness of layer i in skin depths of layer 1
    std::vector<std::complex<double>> UWORK;  // vertical wavenumbers of one recursion
    std::vector<std::complex<double>> UWORK2; // the second of two recursions side by side
    std::vector<std::complex<double>> EWORK;  // each layer's exp(-2 u t) of a recursion a record keeps
    std::vector<double> VALUE;                // kernel values of the frequency, by filter position
    std::vector<char> DONE;                   // which of VALUE are computed
    // Sized for NL layers.
    void size_for(integer NL);
};

// What the recursion finds at one normalised wavenumber: the effective
// wavenumber at the surface as the ratio P / Q, U1 that of layer 1, and the
// count of layers it ran over (a layer across which the wave decays by
// e^-21 hides the ones below).
struct TemSurface {
    std::complex<double> P;
    std::complex<double> Q;
    std::complex<double> U1;
    integer NB = 0;
};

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

// The surface of LAYERS at normalised wavenumber LAMBDA, for the
// thicknesses in skin depths in WORK.NTHK (WORK the calling thread's room).
// With KEEP, keep is a record's entry to fill (all but the kernel value).
// With KEPT, kept is such an entry of a model that differs from this one in
// layers C.JS to C.JD only, C.JD + 1 below the entry's count of layers: the
// recursion starts from the state below C.JD, runs over the changed layers
// and applies the product of the steps above them. The plain run's loops
// carry neither. Made for <false, false>, <true, false> and <false, true>.
template <bool KEEP, bool KEPT>
TemSurface surface_wavenumber(const TemLayers& LAYERS, TemScratch& WORK, double lambda, double* keep,
                              const double* kept, ChangedLayers C);

}  // namespace qv::temrec

namespace qv {

// The recursion of the layers' part of the kernels in double at normalised
// wavenumber LAMBDA, on LAYERS at the thicknesses in WORK.NTHK, WORK the
// calling thread's room: neither keeping nor reading a record.
inline TemSurface TEMRECUR(double LAMBDA, const TemLayers& LAYERS, TemScratch& WORK) {
    return temrec::surface_wavenumber<false, false>(LAYERS, WORK, LAMBDA, nullptr, nullptr, {});
}

// TEMRECUR at LAMBDA[0] and LAMBDA[1] at once: the two recursions are
// independent chains of dependent products, and run side by side their
// steps overlap. Each gives the bits it gives alone.
std::array<TemSurface, 2> TEMRECUR2(const double (&LAMBDA)[2], const TemLayers& LAYERS, TemScratch& WORK);

}  // namespace qv
