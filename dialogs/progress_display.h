// The progress dialogs as the long computations show them (the modelling
// routines' PROGRESSSTART .. PROGRESSEND, model/model_hooks.h): the kit's
// modeless "Inversion Progress" and "Equivalence Analysis Progress" dialogs
// with their text and bar. The inversion's dialog comes back where the user
// left it after the last inversion that ran to its end; the equivalence
// analysis' dialog is placed by the kit. Escape in either presses its Cancel.
#pragma once

#include <string_view>

#include "lib/types.h"
#include "model/model_hooks.h"

namespace qv {

void PROGRESSSTART(PROGRESSKIND KIND, std::string_view TEXT, integer N);
void PROGRESSSTAGE(PROGRESSKIND KIND, std::string_view TEXT, integer N);
void PROGRESSVALUE(PROGRESSKIND KIND, integer VALUE);
void PROGRESSEND(PROGRESSKIND KIND, logical COMPLETED);

// While one lives (a whole Calculate command), a progress dialog once shown
// stays up until the last one goes, through every iteration, pass and redraw
// in between: the user sees one computation, which Cancel stops at any moment
// of it, not a dialog that comes and goes as if the work had ended.
struct PROGRESSHOLD {
    PROGRESSHOLD();
    ~PROGRESSHOLD();
    PROGRESSHOLD(const PROGRESSHOLD&) = delete;
    PROGRESSHOLD& operator=(const PROGRESSHOLD&) = delete;
};

// Screen position of the inversion progress dialog; -1, -1 lets the kit place it.
extern integer PROGDLGPOS[2];
void RESET_PROGDLGPOS();

}  // namespace qv
