// The IP forward response of a DC sounding whose model has a resistivity and
// an IP value per layer.
#pragma once

#include "sounding/sounding.h"

namespace qv {

struct FWDREUSEREC;

// Apparent resistivity into SVOLT column 1 and apparent IP into column 2: the
// DC response is computed for resistivities raised by each layer's IP value
// (rho (1 + m / SC), SC = 100 for "(pfe)     ", else 1000) and for the true
// ones, and their relative difference times SC is the apparent IP. The misfit
// runs over both components: log ratios, or, when any observed IP is 0 or
// negative, a linear residual for the IP with a floor; masked readings,
// observed values of 1e10 or more and observed resistivities of 0 are left
// out. The resistivities are restored; a DC run that cannot compute fails
// this run too (LSYNTH cleared, its fit errors kept, apparent IP 0). Needs
// NPROP and NCOMP of 2. The record of an inversion's unperturbed run holds
// both passes: a derivative run that steps an IP value takes the pass of
// true resistivities whole from it.
void CALC_IP(SOUNDING& S);
// CALC_IP keeping REUSE's record of its recursions (a run of an iteration's
// unperturbed model, REUSE->RECORDING) or starting from it (a derivative
// run); REUSE nullptr: a plain run.
void CALC_IP_REUSING(SOUNDING& S, FWDREUSEREC* REUSE);

// The IP unit's scale: an IP value m raises a resistivity by the factor
// 1 + m / IPSCALE (100 for "(pfe)     ", 1000 for mSec and mRad).
real IPSCALE(const fstr<10>& IPUNIT);
// Parameter I of M is a layer's IP value (the second property block).
bool LIPVALUE(const MODEL& M, integer I);
// The value from which an inversion starts a free IP value that is not above
// 0. Its steps multiply, so a chargeability of 0 could never leave 0 and a
// negative one would stay negative: a tenth of the smallest apparent IP a
// reading is taken to resolve (0.05 pfe, 0.5 mSec or mRad), small against
// any polarisable layer and free to fall further.
real IPLIFT(const fstr<10>& IPUNIT);

}  // namespace qv
