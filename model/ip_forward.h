// The IP forward response of a DC sounding whose model has a resistivity and
// an IP value per layer.
#pragma once

#include "sounding/sounding.h"

namespace qv {

// Apparent resistivity into SVOLT column 1 and apparent IP into column 2: the
// DC response is computed for resistivities raised by each layer's IP value
// (rho (1 + m / SC), SC = 100 for "(pfe)     ", else 1000) and for the true
// ones, and their relative difference times SC is the apparent IP. The misfit
// runs over both components: log ratios, or, when any observed IP is 0 or
// negative, a linear residual for the IP with a floor; masked readings,
// observed values of 1e10 or more and observed resistivities of 0 are left
// out. The resistivities are restored; a DC run that cannot compute fails
// this run too (LSYNTH cleared, its fit errors kept, apparent IP 0). Needs
// NPROP and NCOMP of 2.
void CALC_IP(SOUNDING& S);

}  // namespace qv
