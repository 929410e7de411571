// Texts placed on the printed page, justified left, centred or right at a
// plot point, in whatever font, height, angle and colour the caller set.
#pragma once

#include "lib/types.h"

namespace qv {

void LEFTSTRING(real Y, real X, const char* TEXT, integer N);
void CENTSTRING(real Y, real X, const char* TEXT, integer N);
void RIGHTSTRING(real Y, real X, const char* TEXT, integer N);

}  // namespace qv
