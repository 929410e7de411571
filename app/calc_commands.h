// The Calculate menu: forward run, inversion (one iteration or a series, on
// all parameters or on the resistivities or IP values alone), equivalence
// analysis, the layered and smooth estimates and the choice of smoothing.
// Each works on the main program's S (the smooth estimate on SM), picks the
// forward routine from the data kind, logs the error codes it gets back,
// rescales the plots its result changes and redraws.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"
#include "model/layered_estimate.h"
#include "model/smooth_start.h"
#include "sounding/sounding.h"

namespace qv {

// The estimates. A command whose routine is missing stays disabled; tests put
// stand-ins here.
struct CALCSERVICES {
    // Layered model from the resistivity curve; IERR true when none was made.
    void (*ESTLAYMOD)(SOUNDING& S, logical& IERR) = qv::ESTLAYMOD;
    // IP values of a two-property estimate.
    void (*ESTIPMOD)(SOUNDING& S, logical& IERR) = qv::ESTIPMOD;
    // Smooth many-layer starting model in SM; ISTAT 0 when one was made.
    void (*STARTSMOOTH)(SOUNDING& SM, const STOPREC& STOP, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME,
                        integer& ISTAT) = qv::STARTSMOOTH;
    void reset() { *this = CALCSERVICES(); }
};
extern CALCSERVICES CALCROUTINES;

// True when ID is a Calculate command whose routines are all in the program
// and fit the current sounding; false for any other id.
bool CALCREADY(integer ID);

// Runs the Calculate command ID when it is ready; any other id does nothing.
void CALCRUN(integer ID);

}  // namespace qv
