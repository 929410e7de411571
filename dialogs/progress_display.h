// The progress dialogs as the long computations show them (the modelling
// routines' PROGRESSSTART .. PROGRESSEND, inversion/model_hooks.h): the kit's
// modeless "Inversion Progress" and "Equivalence Analysis Progress" dialogs
// with their text and bar. The inversion's dialog comes back where the user
// left it after the last inversion that ran to its end; the equivalence
// analysis' dialog is placed by the kit. Escape in either presses its Cancel.
#pragma once

#include <string_view>

#include "lib/types.h"
#include "inversion/inversion_state.h"
#include "inversion/model_hooks.h"
#include "sounding/sounding.h"

namespace qv {

// Shows KIND's progress dialog modeless (the inversion's where the last
// completed inversion left it) with TEXT (empty: the dialog's own) and its
// bar from 1 to N; a dialog a PROGRESSHOLD keeps up stays where it is, its
// bar back at its start.
void PROGRESSSTART(PROGRESSKIND KIND, std::string_view TEXT, integer N);
// TEXT in KIND's dialog, and its bar back at the start of 1..N.
void PROGRESSSTAGE(PROGRESSKIND KIND, std::string_view TEXT, integer N);
// KIND's bar at VALUE.
void PROGRESSVALUE(PROGRESSKIND KIND, integer VALUE);
// Hides KIND's dialog unless a PROGRESSHOLD keeps it up; a completed
// inversion keeps its dialog's place for the next (PROGDLGPOS).
void PROGRESSEND(PROGRESSKIND KIND, logical COMPLETED);

// While one lives (a whole Calculate command), the command's computations
// report to the window's progress display through its sink (WINDOWSINK),
// which it puts in the work record the command runs with (W.PROGRESS) and
// takes out again as it goes, and a progress dialog once shown stays up until
// the last hold goes, through every iteration, pass and redraw in between:
// the user sees one computation, which Cancel stops at any moment of it, not
// a dialog that comes and goes as if the work had ended. The first one starts
// the command's clock: once the command has run half a second, its iterations
// show the dialog however quick each is, so that a command made of many short
// iterations shows it too. A hold within a hold is part of the same command:
// it keeps the dialogs up as the outer one does, and a record that has the
// command's sink already keeps it.
struct PROGRESSHOLD {
    explicit PROGRESSHOLD(InversionWork& W);
    ~PROGRESSHOLD();
    PROGRESSHOLD(const PROGRESSHOLD&) = delete;
    PROGRESSHOLD& operator=(const PROGRESSHOLD&) = delete;

private:
    InversionWork& W_;       // the command's work record
    ProgressSink* before_;   // W's sink as the hold began
    bool gave_ = false;      // the hold put its own sink in W
    ProgressSink sink_;      // the command's, when the hold gave it
};

// A sink whose routines are the window's progress display (PROGRESSSTART ..
// PROGRESSEND), its state as no command had begun.
ProgressSink WINDOWSINK();

// The inversion's timer, its progress dialog's flag and its Cancel (in W's
// sink, where the command gave it one) start afresh, as a command that may
// show the dialog begins.
void INVERSIONSTART(InversionWork& W);

// One iteration of S as a command runs it, in the command's work record W
// (ONE_ITER after INVERSIONSTART); true when the user cancelled it in the
// progress dialog, whose Cancel W's sink then holds no more.
bool ITERATEONCE(SOUNDING& S, FWDROUTINE FWD, integer& IMODE, integer& ISTAT, InversionWork& W);

// Screen position of the inversion progress dialog (-1, -1 lets the kit place
// it): written by PROGRESSEND after an inversion that ran to its end, read by
// PROGRESSSTART.
extern integer PROGDLGPOS[2];
// Lets the kit place the next inversion progress dialog, as at the start of
// the program.
void RESET_PROGDLGPOS();

}  // namespace qv
