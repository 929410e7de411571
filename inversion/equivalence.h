// Equivalence analysis after an inversion: for every free parameter, the two
// farthest models, up and down, whose percentage error with that parameter
// held and the other free parameters re-fitted stays under 1.2 times that of
// the inverted model. The search moves first along the parameter's least
// resolved direction, then on along the valley of models that fit. The
// models give the range of every parameter and interface depth.
#pragma once

#include "lib/types.h"
#include "inversion/inversion.h"

namespace qv {

struct InversionWork;

// Decades from the inverted value at which a search stops with the fit
// still under the threshold: the bound is open there (BOUNDOPEN).
constexpr real OPENDECADES = 3;
// The same as a factor: an open bound is stored exactly as the inverted
// value times or over it, or as the parameter's limit where that is nearer.
constexpr real OPENFACTOR = 1000;

// Fills PARMIN, PARMAX, EQUIVA, ERER, ZNMIN, ZNMAX and ZEQBOT of S from its
// inverted model and resolution matrix, sets LBOUNDS when every parameter was
// searched, and leaves the inverted model in S with fresh synthetics. Rows
// 2I-1 and 2I of EQUIVA hold the models at the upper and lower end of
// parameter I (with their errors in ERER); PARMIN, PARMAX, ZNMIN, ZNMAX and
// ZEQBOT take in every model accepted on the way. The re-fits run the
// program's iterations (ONE_ITER) on a copy of S with the parameter held and
// show no progress of their own. The searches start from the inverted model
// alone: where FWD's runs may go side by side they run on worker threads,
// each on its own copy of S in its own InversionWork, and are recorded in
// their order on the calling thread, which polls for the user's Cancel while
// it waits; otherwise in turn, in W. The results are the same either way. W
// is the command's work record: its sink shows the analysis's progress and
// looks for the user's Cancel, which ends the analysis with the bounds it had.
void PARBND(SOUNDING& S, FWDROUTINE FWD, InversionWork& W);

// Whether the upper (UPPER) or lower bound of parameter I of S is open: the
// fit stayed under the threshold as far as the analysis looked (three
// decades from S's model, or the parameter's limit where LMTP holds). False
// for a held parameter, without valid bounds, or where the arrays do not
// reach I.
logical BOUNDOPEN(const SOUNDING& S, integer I, logical UPPER);

// One directional search for parameter I from the inverted model (kept in
// W.BESTPAR), starting with the move factor FAC, for the
// error TARGET within TOL. Leaves the model found in S and its error in
// RMSPCT.
void ESEARC(integer I, real& FAC, real TARGET, real TOL, SOUNDING& S, FWDROUTINE FWD, InversionWork& W);

// Moves the model of S by the factor FAC for parameter I along its direction:
// parameter I times FAC, every other parameter m by FAC^(-R(m,I)/(1-R(I,I))).
// Held parameters do not move; nothing moves when R(I,I) is 1 within 1e-5.
// The move vector goes to W.CHGVEC.
void CHANGP(integer I, real FAC, SOUNDING& S, InversionWork& W);

// Depth of the bottom of layer k of M (k = 1..NLAYER-1).
real INTERFACEDEPTH(const MODEL& M, integer k);

}  // namespace qv
