// The sounding QVSN shows when it starts without a file to reopen.
#pragma once

#include "sounding/sounding.h"

namespace qv {

// Fills S with "Default Data": a 22-point Schlumberger sounding with voltage
// and current readings and a seven-layer model of 15 ohm-m, marked saved.
// SM is left alone (start-up gives it S's data part afterwards).
void DEFAULTSOUNDING(SOUNDING& S);

}  // namespace qv
