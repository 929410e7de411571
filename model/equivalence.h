// Equivalence analysis after an inversion: for every free parameter, the two
// models reached by moving that parameter up and down along its least
// resolved direction until the percentage error is 1.2 times that of the
// inverted model. They give the range of every parameter and interface depth.
#pragma once

#include "lib/types.h"
#include "model/inversion.h"

namespace qv {

// Fills PARMIN, PARMAX, EQUIVA, ERER, ZNMIN, ZNMAX and ZEQBOT of S from its
// inverted model and resolution matrix, sets LBOUNDS when every parameter was
// searched, and leaves the inverted model in S with fresh synthetics.
void PARBND(SOUNDING& S, FWDROUTINE FWD);

// One directional search for parameter I from the inverted model (kept in
// INVWORK.BESTPAR), starting with the move factor FAC, for the error TARGET
// within TOL. Leaves the model found in S and its error in RMSPCT.
void ESEARC(integer I, real& FAC, real TARGET, real TOL, SOUNDING& S, FWDROUTINE FWD);

// Moves the model of S by the factor FAC for parameter I along its direction:
// parameter I times FAC, every other parameter m by FAC^(-R(m,I)/(1-R(I,I))).
// Held parameters do not move; nothing moves when R(I,I) is 1 within 1e-5.
void CHANGP(integer I, real FAC, SOUNDING& S);

// Depth of the bottom of layer k of M (k = 1..NLAYER-1).
real INTERFACEDEPTH(const MODEL& M, integer k);

}  // namespace qv
