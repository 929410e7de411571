// The dialogs' settings that the settings file keeps from one run to the
// next.
#pragma once

#include "lib/types.h"

namespace qv {

// Screen place of the model editor dialog.
struct DIALOGPOSITION {
    integer X = 0, Y = -1;
    // Back to the place before start-up sets it from the main window's width.
    void reset() { *this = DIALOGPOSITION(); }
};
// Where the model editor dialog stands: set at start-up from the main
// window's width, then from the settings file (Dialog X=, Dialog Y=), and by
// the model editor as it closes; read by the model editor as it opens and
// written to the settings file at the end of the run.
extern DIALOGPOSITION MODDLGPOS;

}  // namespace qv
