// The main window's title and the sounding figures of its status bar.
#pragma once

#include "sounding/sounding.h"

namespace qv {

// Title "Tessaron 1-D Sounding Inversion [" + SNAME (trailing blanks dropped) + "]" and
// status-bar parts 1-5: points, layers and fit of S, smooth layers and fit of
// SM (a fit only when its synthetics are valid, the smooth figures only when
// SM has synthetics). A fit weighted by the sounding's error bars (LWEIGHTED)
// says so: "1.23% RMS weighted".
void SOUNDINGSTATUSBAR(const SOUNDING& S, const SOUNDING& SM);

}  // namespace qv
