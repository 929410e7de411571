// The check that each sweep of a TEM sounding leaves its repetition period
// room for the sweep's last gate: a sweep whose repetition frequency exceeds
// 250 divided by its last gate time (ms) is reported to the user. The TEM
// forward computation and the TEM data grid run it before they use the sweeps.
#pragma once

#include <string>

#include "sounding/sounding.h"

namespace qv {

// Shows the library's information box for the first failing sweep (sweeps
// without points are passed over) and returns true; false, without a message,
// when every sweep passes or there are none. Changes nothing in SD.
bool LFRQ_CHK(SNDDATA& SD);

// The message for sweep K with repetition frequency FREQ and limit FMAX.
std::string LFRQ_CHK_TEXT(integer K, real FREQ, real FMAX);

}  // namespace qv
