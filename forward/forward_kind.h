// The forward routine of a sounding's data kind.
#pragma once

#include "forward/forward_routine.h"
#include "sounding/record_shape.h"
#include "sounding/sounding.h"

namespace qv {

// The forward routine of S's data kind: MaxMin, EM conductivity, MT, TEM;
// resistivity with IP for two properties per layer; else DC.
FWDROUTINE FORWARDOF(const SOUNDING& S);
// Runs the forward routine of S's data kind.
void FORWARD1D(SOUNDING& S);

}  // namespace qv
