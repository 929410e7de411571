// The dialogs' settings that the settings file keeps from one run to the
// next.
#pragma once

#include "lib/types.h"

namespace qv {

// Screen place of the model editor dialog.
struct DIALOGPOSITION {
    integer X = 0, Y = -1;
    void reset() { *this = DIALOGPOSITION(); }
};
extern DIALOGPOSITION MODDLGPOS;

}  // namespace qv
