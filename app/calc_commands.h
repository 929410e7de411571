// The Calculate menu: forward run, inversion (one iteration or a series, on
// all parameters or on the resistivities or IP values alone), equivalence
// analysis, the layered and smooth estimates and the choice of smoothing.
// Each works on the main program's S (the smooth estimate on SM), picks the
// forward routine from the data kind, logs the error codes it gets back,
// rescales the plots its result changes and redraws. The estimates and the
// forward routines are called through the shell's hooks (app/services.h).
#pragma once

#include "lib/types.h"

namespace qv {

// True when ID is a Calculate command that fits the current sounding; false
// for any other id.
bool CALCREADY(integer ID);

// Runs the Calculate command ID when it is ready; any other id does nothing.
void CALCRUN(integer ID);

}  // namespace qv
