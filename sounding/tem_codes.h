// The older TEM product's four-character codes, as its ASCII files and its
// databases store them: an instrument code names the receiver (SINSTR), a
// loop code the loop configuration (the type name STYPE). The ASCII TEM
// reader and the converter's TEM database reader share these tables.
#pragma once

#include "lib/types.h"

namespace qv {

// SINSTR for an instrument code ("GEON" Geonics, "PHOE" Phoenix, "CRON"
// Crone, "SIRO" Sirotem MK-3, "ZONG" Zonge GDP-16, "LOTM" Lotem, "BISN"
// Bison), compared exactly. False, with SINSTR untouched, for any other code.
bool TEMINSTRUMENT(const fstr<4>& CODE, fstr<20>& SINSTR);

// STYPE for a loop code: "TLHZ" fixed loop, "CLHZ" central loop, "COHZ"
// coincident loop, compared exactly. False, with STYPE untouched, otherwise.
bool TEMLOOPTYPE(const fstr<4>& CODE, fstr<20>& STYPE);

}  // namespace qv
