// Ids of "Choose MT Rotation", the curve choice of the EDI, EMI and TBL
// imports, and of its fields.
#pragma once

#include "lib/types.h"

namespace qv::MTDLG {

inline constexpr integer ROTATION = 132;  // "Choose MT Rotation"

// The curves, one radio group in this order.
inline constexpr integer XY = 1144, YX = 1145, INVARIANT = 1146;
// The preview of the three curves, drawn by the program.
inline constexpr integer PREVIEW = 1147;

}  // namespace qv::MTDLG
