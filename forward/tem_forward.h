// The forward routine of transient EM soundings ("Central Loop TEM    ",
// "Coincident Loop TEM ", "Fixed Loop TEM      "): the voltage a receiver coil
// records in every gate after the transmitter current is switched off, for the
// sounding's layered model, with the fit against the observed voltages.
#pragma once

#include "sounding/sounding.h"

namespace qv {

struct FWDREUSEREC;

// Synthetics of S's model at every gate of S into SVOLT column 1, in S's
// voltage unit (forward/tem_units.h), with RMSLOG, RMSPCT, LSYNTH and LSAVED,
// under the forward-routine contract. The unit also chooses the receiver
// path (TEMPERSWEEPPATH); nothing outside S enters the result.
// Also writes LOGDAT (log residuals unless a receiver outside the loop sees a
// sign change, TEMCHANGESSIGN: then each reading is compared relative to the
// larger of its magnitude and its floor, TEMFLOORS) and turns a type name
// that is none of the three loops into "Fixed Loop TEM      ". Loop sizes,
// the receiver position and the model's thicknesses are in the sounding's
// length unit (feet are converted). A model
// or sweep table that cannot be evaluated (depths out of order, a sweep
// repeating faster than its last gate allows, a loop size, current, turns or
// coil area that the unit needs and the record lacks (TEMMISSING), a model or
// record whose arrays do not hold their counts) gives synthetics of 1e20 and
// fit errors of 1e10, without a word: the command that starts a series of
// runs tells the user of a bad sweep (LFRQ_CHK) or a missing value, once;
// a run in which no point can be compared gives synthetics of 0, fit errors
// of 1e10 and LSYNTH false, with a line to the diagnostic log.
void CALC_TEM(SOUNDING& S);
// CALC_TEM keeping REUSE's record of its recursions (a run of an iteration's
// unperturbed model, REUSE->RECORDING) or starting from it (a derivative
// run); REUSE nullptr: a plain run (CALC_TEM). The run holds its own kernel
// state (TemKernelState), spline and table hint: nothing of one run is seen
// by another, on this thread or any other.
void CALC_TEM_REUSING(SOUNDING& S, FWDREUSEREC* REUSE);

// Whether CALC_TEM compares S's readings relative to each reading (LOGDAT
// false): a receiver outside the loop whose first and last unmasked readings
// differ in sign. Otherwise it compares the logarithms of the magnitudes.
bool TEMCHANGESSIGN(const SOUNDING& S);

// The floor of each reading's magnitude in the relative misfit of a transient
// that changes sign, into FLOOR(1..NPTS): the geometric mean of the
// magnitudes of the nearest readings before and after it in its sweep that
// count in the fit (unmasked, not 0, not a missing value). Near the sign
// change a reading is the small difference of two large parts of the field;
// relative to itself it outweighed every other reading (11 uV/A between 650
// and -160), so it is compared relative to the level of the transient around
// it instead. A reading at either end of its sweep has no floor (0).
void TEMFLOORS(const SOUNDING& S, Array1<real>& FLOOR);

}  // namespace qv
