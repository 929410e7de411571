// The DC resistivity forward response and the contract every forward routine
// keeps: it reads the model and the data part, writes the synthetics of the
// points and components it models and the fit errors, and marks the result in
// the sounding (no status is returned; it allocates nothing in the sounding).
// Where the sounding weighs by its error bars (forward/error_weights.h) the fit
// errors include RMSWGT, the weighted misfit, and RMSPCT is its percentage.
#pragma once

#include "sounding/sounding.h"

namespace qv {

struct FWDREUSEREC;
struct DCRUN;

// Apparent resistivity of S's layered model at every spacing of S, for the
// array named by STYPE, into SVOLT column 1; then the segment shifts of the
// synthetics and the log RMS misfit against VOLTS column 1 (masked points,
// observed values of 1e10 or more and observed zeros left out) into RMSLOG
// and RMSPCT. A normal run sets LSYNTH true and LSAVED false. A model or
// geometry that cannot be evaluated clears LSYNTH and leaves large fit
// errors: 1e10 with synthetics of 1e20 for depths out of order, 1e20 for a
// synthetic that is not a number (a spacing, potential spacing or dipole
// length that is not a positive number gives one). Non-positive resistivities
// and thicknesses are replaced by 10 in the model while it is evaluated.
// An inversion's derivative runs start from the record of the unperturbed
// model's recursions (DCPASSSCOPE, forward/dc_kernels.h).
void CALC_DC(SOUNDING& S);
// CALC_DC as one pass of RUN, the caller's run, which the kernels take the
// model and the point's coefficients from (CALC_IP makes both its passes in
// one run, so that the second takes the first's factors); the caller sets
// RUN's record and adds its counts to DCREUSED.
void CALC_DC_PASS(SOUNDING& S, DCRUN& RUN);
// CALC_DC keeping REUSE's record of its recursions (a run of an iteration's
// unperturbed model, REUSE->RECORDING) or starting from it (a derivative
// run); REUSE nullptr: a plain run.
void CALC_DC_REUSING(SOUNDING& S, FWDREUSEREC* REUSE);

// Whether a Schlumberger sounding is modelled with its own potential spacings:
// the record holds MN (TIME column 2) and every one of them is positive.
// Otherwise every point is modelled with MN a tenth of its AB/2.
bool SCHLUMBERGERMN(const SNDDATA& S);

}  // namespace qv
