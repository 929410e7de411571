// The progress dialogs of the long computations ("Inversion Progress",
// "Equivalence Analysis Progress"): their ids and their registration with the
// kit (a part of REGISTERRESOURCES).
#pragma once

#include "lib/types.h"

namespace qv {

// Dialog and control ids of the progress dialogs.
constexpr integer IDD_INVERSION_PROGRESS = 106;    // "Inversion Progress"
constexpr integer IDD_EQUIVALENCE_PROGRESS = 108;  // "Equivalence Analysis Progress"
constexpr integer IDF_INVERSION_TEXT = 1071;
constexpr integer IDF_EQUIVALENCE_TEXT = 1005;
constexpr integer IDF_PROGRESS_BAR = 1050;
constexpr integer IDF_CANCEL = 2;

// Registers the two progress dialogs with the kit.
void REGISTERPROGRESSDIALOGS();

}  // namespace qv
