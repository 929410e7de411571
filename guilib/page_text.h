// Texts placed on the printed page, justified left, centred or right at a
// plot point, in whatever font, height, angle and colour the caller set.
#pragma once

#include "lib/types.h"

namespace qv {

// TEXT(1:N) starting at the plot point (X, Y).
void LEFTSTRING(real Y, real X, const char* TEXT, integer N);
// TEXT(1:N) centred on the plot point (X, Y).
void CENTSTRING(real Y, real X, const char* TEXT, integer N);
// TEXT(1:N) ending at the plot point (X, Y).
void RIGHTSTRING(real Y, real X, const char* TEXT, integer N);

}  // namespace qv
