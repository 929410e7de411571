// The progress dialogs as the long computations show them (the modelling
// routines' PROGRESSSTART .. PROGRESSEND, model/model_hooks.h): the kit's
// modeless "Inversion Progress" and "Equivalence Analysis Progress" dialogs
// with their text and bar. The inversion's dialog comes back where the user
// left it after the last inversion that ran to its end; the equivalence
// analysis' dialog is placed by the kit.
#pragma once

#include <string_view>

#include "lib/types.h"
#include "model/model_hooks.h"

namespace qv {

void PROGRESSSTART(PROGRESSKIND KIND, std::string_view TEXT, integer N);
void PROGRESSSTAGE(PROGRESSKIND KIND, std::string_view TEXT, integer N);
void PROGRESSVALUE(PROGRESSKIND KIND, integer VALUE);
void PROGRESSEND(PROGRESSKIND KIND, logical COMPLETED);

// Screen position of the inversion progress dialog; -1, -1 lets the kit place it.
extern integer PROGDLGPOS[2];
void RESET_PROGDLGPOS();

}  // namespace qv
