// The type every forward routine has, which the forward responses, their
// runs side by side and the inversion that drives them all name.
#pragma once

#include "sounding/sounding.h"

namespace qv {

// A forward routine: computes the synthetics and fit errors of S's model.
using FWDROUTINE = void (*)(SOUNDING& S);

}  // namespace qv
