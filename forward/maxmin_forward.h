// Forward response of MaxMin soundings: the in-phase and quadrature secondary
// field, in percent of the primary field, of a transmitter and a receiver
// coil over the layered model, for horizontal coplanar, vertical coplanar and
// vertical coaxial coils. With the coils on the ground the response is the
// closed form of the half-space of layer 1 plus a layered-earth correction, a
// complex Hankel transform of kernels made from the recursion of
// em_layered.h; above the ground it is the transform of the whole secondary
// field with the height factor.
#pragma once

#include "lib/function_ref.h"
#include "lib/types.h"
#include "forward/em_layered.h"
#include "sounding/sounding.h"

namespace qv {

struct FWDREUSEREC;

// Forward routine for "Horizontal Coplanar ", "Vertical Coplanar   " and
// "Vertical Coaxial    " soundings (any other type name changes nothing):
// 100 times the real and imaginary parts of the secondary coupling ratio into
// SVOLT columns 1 and 2, from TIME columns 1 to 3 (frequency in Hz, coil
// spacing, coil height, lengths in LUNIT, as are the model's thicknesses) and
// the layer resistivities; then RMSLOG = RMSPCT = the RMS difference in
// percent over the values used, LSYNTH true and LSAVED false. Left out of the
// misfit: masked values, missing observed values (above 1e10) and synthetics
// that cannot be computed (stored as 1e20). Observed data are never written.
// Every arrangement is modelled with both coils at the reading's height (0 or
// less: on the ground). Depths not increasing in depth mode, or a
// top-layer resistivity that is not a positive number: synthetics 1e20, fit
// errors 1e10, flags unchanged. An empty model or data set changes nothing;
// when work storage cannot be had the library's information box says
// "Allocation error in CalcMaxMin".
void CALC_MAXMIN(SOUNDING& S);
// CALC_MAXMIN keeping REUSE's record of its recursions (a run of an iteration's
// unperturbed model, REUSE->RECORDING) or starting from it (a derivative
// run); REUSE nullptr: a plain run. The run's layers and work state are its
// own, passed to its loop routines and kernels; readings it spreads over the
// threads of a split share the layers, each thread in a state of its own.
void CALC_MAXMIN_REUSING(SOUNDING& S, FWDREUSEREC* REUSE);

// Layered-earth correction to the coupling ratio of horizontal coplanar
// (QHLOOP) and vertical coplanar (QVLOOP) coils at induction parameter
// x = (s / d1)^2 for coils on the ground, or, for coils above it
// (EMHEIGHT > 0), the whole secondary coupling ratio. EMLAYERS holds the
// model, spacing and height. 0 for x outside 1e-5..1e5 (QHLOOP) or
// 1e-10..1e10 (QVLOOP).
void QHLOOP(complex& C, const real& x, EMLAYERSTATE& EMLAYERS);
// The same for vertical coplanar coils.
void QVLOOP(complex& C, const real& x, EMLAYERSTATE& EMLAYERS);

// Coupling ratio (secondary plus primary, over primary) of horizontal and of
// vertical coplanar coils on a homogeneous half-space, X = 2x = mu0 omega
// sigma s^2: with g = sqrt(i X), 2 (9 - (9 + 9g + 4g^2 + g^3) e^-g) / g^2 and
// 2 (1 - 3 / g^2 + (3 + 3g + g^2) e^-g / g^2). Computed in double precision
// (the bracket cancels to g^2 / 2 at small X); 1 at X = 0.
void QHHOMO(complex& C, const real& X);
// The same for vertical coplanar coils.
void QVHOMO(complex& C, const real& X);

// A complex kernel: writes its value at LAMBDA into C; R is the transform
// variable. Neither LAMBDA nor R may change. A plain function, or a lambda
// that holds the run's state (EMLAYERS) by reference.
using CKERNELFN = FunctionRef<void(complex& C, const real& LAMBDA, const real& R)>;
// A complex kernel at two abscissas: the values of two calls in turn.
using CKERNELPAIRFN = FunctionRef<void(complex& C1, real L1, complex& C2, real L2)>;

// Complex adaptive Hankel transform of order NORDER (0 or 1): the summation
// of HANKEL_ADAPT with the same weights, start and steps, the magnitudes of
// its convergence test taken as complex moduli, TOL as passed. Its lines go
// to the diagnostic log (DEBUGLOG). When the upper side runs off the table
// it returns at once the sum so far times 1e-20 / R.
void QHANKL(complex& C, const real& G, CKERNELFN KERNEL, const real& R, const real& TOL, const integer& NORDER);
// QHANKL asking for two kernel values at once (PAIR) where the walk allows,
// the bits of QHANKL with KERNEL alone.
void QHANKL(complex& C, const real& G, CKERNELFN KERNEL, CKERNELPAIRFN PAIR, const real& R, const real& TOL,
            const integer& NORDER);

// Kernels: 2 lambda^3 K (horizontal coplanar, order 0), lambda^2 F RF
// (horizontal coplanar above the ground, order 0), 2 lambda^2 K (vertical
// coplanar, order 1), lambda F RF (vertical coplanar above the ground, order 1),
// on the run and reading EMLAYERS holds.
void QFG2(complex& C, const real& LAMBDA, const real& R, EMLAYERSTATE& EMLAYERS);
// lambda^2 F RF: the horizontal coplanar kernel above the ground (order 0).
void QFGA2(complex& C, const real& LAMBDA, const real& R, EMLAYERSTATE& EMLAYERS);
// 2 lambda^2 K: the vertical coplanar kernel on the ground (order 1).
void QFG(complex& C, const real& LAMBDA, const real& R, EMLAYERSTATE& EMLAYERS);
// lambda F RF: the vertical coplanar kernel above the ground (order 1).
void QFGAS(complex& C, const real& LAMBDA, const real& R, EMLAYERSTATE& EMLAYERS);
// The kernels at two abscissas, the same bits as two calls in turn, their
// recursions side by side (EMKDIFF2, EMREFL2).
void QFG2PAIR(complex& C1, real L1, complex& C2, real L2, EMLAYERSTATE& EMLAYERS);
// QFGA2 at two abscissas.
void QFGA2PAIR(complex& C1, real L1, complex& C2, real L2, EMLAYERSTATE& EMLAYERS);
// QFG at two abscissas.
void QFGPAIR(complex& C1, real L1, complex& C2, real L2, EMLAYERSTATE& EMLAYERS);
// QFGAS at two abscissas.
void QFGASPAIR(complex& C1, real L1, complex& C2, real L2, EMLAYERSTATE& EMLAYERS);

}  // namespace qv
