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
#include <vector>

#include "model/tem_loops.h"
#include "sounding/sounding.h"

namespace qv {

struct FWDREUSEREC;

// One thread's work room in the kernels of a run: the recursions' per-layer
// values and the thicknesses of the frequency it is at. Each thread that
// computes part of a run has its own; nothing in it outlives a kernel value.
struct TemScratch {
    Array1<double> NTHK; // per frequency: thickness of layer i in skin depths of layer 1
    std::vector<std::complex<double>> UWORK;  // vertical wavenumbers of one recursion
    std::vector<std::complex<double>> UWORK2; // the second of two recursions side by side
    std::vector<std::complex<double>> EWORK;  // each layer's exp(-2 u t) of a recursion a record keeps
    // Kernel evaluations and whole frequencies that the runs in this room
    // took from a record of the unperturbed model; a run adds its count to
    // TEMFROMRECORD.
    long long FROMRECORD = 0;
    // Sized for NL layers; FROMRECORD is kept.
    void size_for(integer NL);
};

// The layers of a TEMFRW run, in double precision: late in the transient the
// time transform sums frequency-domain values some 1e4 times larger than its
// result, so the layers' part is carried in double from the recursion to the
// time transform. The caller of TEMFRW, TEMFRWR or TEMFRWLOOP owns it (a
// transient forward run holds one per run) and passes it to the kernels;
// the threads of a split read its layers and each works in a TemScratch of
// its own.
struct TemKernelState {
    real UMIN = 1e-7f;   // smallest u of the frequency table
    real UMAX = 1e7f;    // largest u with a non-zero kernel value
    integer NLK = 0;     // layers; 0 before a call and after one that gave no result
    real RK = 0;         // loop radius of the current call
    Array1<double> SIGR; // conductivity of layer i relative to layer 1
    Array1<double> THK;  // thickness of layer i (1..NLK-1)
    // The record of the unperturbed model's recursions the run keeps
    // (REUSE->RECORDING) or starts its derivative run from; nullptr for a
    // plain run, which also merges adjacent layers of one conductivity.
    FWDREUSEREC* REUSE = nullptr;
    TemScratch WORK;     // the owner's own work room (the kernels called one by one use it)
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
// no result. TEMKERNEL, the caller's, keeps the layers afterwards; its REUSE
// says whether the run keeps or reads a record.
void TEMFRW(real* T, real* Y, integer& N, real R, const SOUNDING& S, TemKernelState& TEMKERNEL);

// The same for NR loops at once, of radii R0 e^(0.2 m), m = 0..NR-1, on one
// time grid: Y(i, m + 1) is the response of radius R0 e^(0.2 m) at T(i), in
// double; Y is sized (N on entry, NR). Radii spaced as the wavenumber filter's
// abscissae share every kernel value, so a run of radii costs little more
// than one. TEMKERNEL keeps the layers, with RK = R0. The frequencies go to
// the threads a split gives in blocks (model/run_split.h); each thread reads
// TEMKERNEL's layers and works in a TemScratch of its own.
void TEMFRWR(real* T, integer& N, real R0, integer NR, Array2<double>& Y, const SOUNDING& S,
             TemKernelState& TEMKERNEL);

// Most circles TEMFRWLOOP asks of TEMFRWR: distances to a loop's sides that
// span more than e^22.8 are cut at the far end's e^-22.8.
inline constexpr integer MAXRADII = 120;

// Step response of S's layered model at the receiver of a loop whose sides it
// sees as WIRES: T and N as in TEMFRW, Y(1..N) minus dBz/dt per ampere of loop
// current in 1e-9 T/s (the receiver's nV per m^2 of coil). The centred
// circles of the nodes' distances come from one TEMFRWR call on a grid of
// radii, read at each node by interpolation in ln r. TEMKERNEL as in TEMFRW.
void TEMFRWLOOP(real* T, real* Y, integer& N, const LOOPWIRES& WIRES, const SOUNDING& S,
                TemKernelState& TEMKERNEL);

// The frequency-domain kernels of the time transform: the coincident-loop and
// central-loop fields of the layers below the half-space of layer 1, for the
// layers a TEMFRW call left in TEMKERNEL (its WORK the room); 0 outside
// UMIN..UMAX and before any call. A transform takes them as a lambda that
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
// recursion in double, on TEMKERNEL's layers at the frequency its kernels
// were last evaluated at).
void TRECUR1(real X, std::complex<real>& B, std::complex<real>& A, TemKernelState& TEMKERNEL);
// The recursion of the layers' part of the kernels in double at normalised
// wavenumber LAMBDA, on the layers of TEMKERNEL at the thicknesses in its
// WORK.NTHK: the effective wavenumber at the surface as the ratio P / Q, and
// U1 that of layer 1; gives the count of layers it ran over (a layer across
// which the wave decays by e^-21 hides the ones below).
integer TEMRECUR(double LAMBDA, std::complex<double>& P, std::complex<double>& Q, std::complex<double>& U1,
                 TemKernelState& TEMKERNEL);
// TEMRECUR at LAMBDA[0] and LAMBDA[1] side by side, the bits of two calls in
// turn.
void TEMRECUR2(const double (&LAMBDA)[2], std::complex<double> (&P)[2], std::complex<double> (&Q)[2],
               std::complex<double> (&U1)[2], TemKernelState& TEMKERNEL);

}  // namespace qv
