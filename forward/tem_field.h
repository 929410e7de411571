// The transient response of a layered earth to a step turn-off of the current
// in one circular transmitter loop, on a logarithmic grid of times: the
// frequency-domain field as a Hankel transform over the wavenumber of a kernel
// from the layer recursion, carried to the time domain by the cosine
// transform of COSWT's filter. The half-space of layer 1 enters through its
// closed forms (HZ0, TEMHS); the transforms carry only what the deeper layers
// change. The frequency-domain field is tabulated once per call at the
// frequencies that the time transform reads for the whole time grid.
//
// Normalised units: with rho1 the resistivity of layer 1 and R the loop
// radius, tau = mu0 sigma1 R^2 / 2; a frequency argument u = omega tau is the
// squared loop radius in skin depths of layer 1, and wavenumbers are in
// inverse skin depths.
#pragma once

#include <atomic>
#include <complex>

#include "forward/tem_loops.h"
#include "forward/tem_recursion.h"
#include "sounding/sounding.h"

namespace qv {

struct FWDREUSEREC;

// What a run's loop radii and time grid give the kernels, in the units of
// its layer 1: the radius their wavenumbers are normalised by and the
// frequency table of the time transform (frequency i is e^(0.2 i - A) /
// THETA0 in units of the first radius's tau; the kernels are computed at
// KLOW..KHIGH and are 0 outside UMIN..UMAX). TEMFRWR makes it; a record of
// the unperturbed model holds for a run whose table is the record's.
struct TemTable {
    real RK = 0;        // loop radius (the first of a run of radii)
    integer NR = 0;     // radii RK e^(0.2 m), m = 0..NR-1
    bool COIL = false;  // the coincident-loop form; else the central-loop one
    double RHO1 = 0;    // resistivity of layer 1
    double THETA0 = 0;  // the latest time over the first radius's tau
    integer KLOW = 0;   // first frequency of the table computed
    integer KHIGH = -1; // last frequency computed; the field is 0 above it
    real UMIN = 1e-7f;  // smallest u of the frequency table
    real UMAX = 1e7f;   // largest u with a non-zero kernel value
};

// What a TEMFRW run leaves its caller, who owns it (a transient forward run
// holds one per run), for the kernels called one by one after it: the run's
// layers, its table, and the owner's own work room, in which the run also
// works where it does not split.
struct TemKernelState {
    TemLayers LAYERS;  // what the run's model gave
    TemTable TABLE;    // what its loop radii and time grid gave
    TemScratch WORK;   // the owner's room (the kernels called one by one use it)
};

// Kernel evaluations and whole frequencies that derivative runs on any
// thread took from a record of the unperturbed model since the program
// started: the tests read it to know a record was used; nothing in the
// program does.
extern std::atomic<long long> TEMFROMRECORD;

// Step response of S's layered model for a loop of radius R: T(1) and T(2) are
// the earliest and latest times (seconds) on entry; on return T(1..N) holds the
// ascending time grid T(2) e^(-0.2 j) and Y(1..N) the response (the coincident
// form for "Coincident Loop TEM ", the central-loop form otherwise). N is 100
// on entry (the room in T and Y), at most 99 on return, 0 when the model gives
// no result. TEMKERNEL, the caller's, keeps the layers afterwards. REUSE is
// the record of the unperturbed model's recursions the run keeps
// (REUSE->RECORDING) or starts its derivative run from; nullptr for a plain
// run, which also merges adjacent layers of one conductivity.
void TEMFRW(real* T, real* Y, integer& N, real R, const SOUNDING& S, TemKernelState& TEMKERNEL,
            FWDREUSEREC* REUSE = nullptr);

// The same for NR loops at once, of radii R0 e^(0.2 m), m = 0..NR-1, on one
// time grid: Y(i, m + 1) is the response of radius R0 e^(0.2 m) at T(i), in
// double; Y is sized (N on entry, NR). Radii spaced as the wavenumber filter's
// abscissae share every kernel value, so a run of radii costs little more
// than one. TEMKERNEL keeps the layers and the table, with RK = R0; REUSE
// as in TEMFRW. The frequencies go to the threads a split gives in blocks
// (forward/run_split.h); each thread reads TEMKERNEL's layers and table and
// works in a TemScratch of its own.
void TEMFRWR(real* T, integer& N, real R0, integer NR, Array2<double>& Y, const SOUNDING& S,
             TemKernelState& TEMKERNEL, FWDREUSEREC* REUSE = nullptr);

// Most circles TEMFRWLOOP asks of TEMFRWR: distances to a loop's sides that
// span more than e^22.8 are cut at the far end's e^-22.8.
inline constexpr integer MAXRADII = 120;

// Step response of S's layered model at the receiver of a loop whose sides it
// sees as WIRES: T and N as in TEMFRW, Y(1..N) minus dBz/dt per ampere of loop
// current in 1e-9 T/s (the receiver's nV per m^2 of coil). The centred
// circles of the nodes' distances come from one TEMFRWR call on a grid of
// radii, read at each node by interpolation in ln r. TEMKERNEL and REUSE as
// in TEMFRW.
void TEMFRWLOOP(real* T, real* Y, integer& N, const LOOPWIRES& WIRES, const SOUNDING& S,
                TemKernelState& TEMKERNEL, FWDREUSEREC* REUSE = nullptr);

// The frequency-domain kernels of the time transform: the coincident-loop and
// central-loop fields of the layers below the half-space of layer 1, for the
// layers a TEMFRW call left in TEMKERNEL (its WORK the room); 0 outside
// its TABLE's UMIN..UMAX and before any call. A transform takes them as a lambda that
// holds TEMKERNEL by reference.
real HZCOIL(const real& U, TemKernelState& TEMKERNEL);
// The central-loop field, as HZCOIL gives the coincident-loop one.
real HZWIRE(const real& U, TemKernelState& TEMKERNEL);
// Wavenumber kernels of HZCOIL (a J1^2 transform, FILTER441's weights) and
// HZWIRE (a J1 transform, HANKEL_ADAPT's order-1 weights): lambda and
// lambda^2 times Re[1/(lambda + B) - 1/(lambda + A B)], at the frequency
// TEMKERNEL's kernels were last evaluated at.
real FGC(const real& LAMBDA, TemKernelState& TEMKERNEL);
// The kernel of HZWIRE (see FGC).
real FG(const real& LAMBDA, TemKernelState& TEMKERNEL);

// The layer recursion at squared wavenumber X: B the vertical wavenumber of
// layer 1, A the ratio of the effective surface wavenumber to B (RECUR1's
// recursion in double, TEMRECUR on TEMKERNEL's layers at the frequency its
// kernels were last evaluated at).
void TRECUR1(real X, std::complex<real>& B, std::complex<real>& A, TemKernelState& TEMKERNEL);

}  // namespace qv
