// The shell's calls into the plots, the dialogs and the long computations
// that the shell's tests stand in for with recording fakes, so that what the
// main program does around a redraw, an editor or a calculation is tested
// without the real plots, editors and computations. Every slot holds the
// program's own routine from the start (RESET_SHELLHOOKS puts them back);
// the shell calls everything else directly. And the one place that fills the
// table through which the layers below call up (INSTALLHOOKS).
#pragma once

#include "dialogs/data_editors.h"
#include "lib/gnframe.h"
#include "lib/types.h"
#include "inversion/inversion.h"
#include "inversion/layered_series.h"
#include "inversion/smooth_start.h"
#include "sounding/sounding.h"

namespace qv {

// The shell's own calls into the plots, editors and computations, the program's routines from the
// start, which the app tests replace by recording fakes (SHELLHOOKS).
struct ShellHooks {
    // ---- The sounding plots ----
    // Redraws the main window; IERRCODE is 0 when all was drawn.
    void (*REFRESH1D)(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME,
                      integer& IERRCODE);
    // Lays out the data panels and fits their ranges to the curves.
    void (*DATARESCALE1D)(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME);
    // Fits the model panels to the models shown.
    void (*MODELRESCALE1D)(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME);
    // The model element nearest the mouse (kit units): 0 none, else a parameter
    // index, with the panel it lies in.
    void (*NEARMODEL)(const integer& MX, const integer& MY, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME,
                      SOUNDING& S, integer& IELEMENT, integer& IPANEL);
    // Moves model element IELEMENT to the mouse position and draws its outline
    // in exclusive-or mode (drawing the same position again removes it).
    void (*RUBBERMODEL)(SOUNDING& S, const integer& IELEMENT, const integer& MX, const integer& MY,
                        GNFRAME& DATAPANEL, GNFRAME& MODELPANEL);
    // The data point within reach of the mouse (0, 0 when none); sets the cursor.
    void (*TESTPOINT1D)(const integer& MX, const integer& MY, SOUNDING& S, GNFRAME2& DATAFRAME,
                        integer& IPOINT, integer& ICURVE);

    // ---- The dialogs ----
    // Shows the values of one data point.
    void (*SHOWPOINT1D)(const integer& IPOINT, const integer& ICURVE, SOUNDING& S);
    // Splits layer L (L > 0) or deletes layer -L (L < 0).
    void (*MODELINSERTDELETE)(SOUNDING& S, const integer& L);
    // The layered-model editor.
    void (*MODELEDIT)(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, STOPREC& ITERSTOP,
                      logical& LSMOOTH, logical& IERR);
    // View Properties of the main window (View > Properties, and a right
    // click beside the curves).
    void (*VIEWDLG1D)(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, logical& IERR);
    // The data editor the shell runs where it chose CHOSEN (CHOSEN itself).
    DataEditor (*EDITOR)(DataEditor CHOSEN);

    // ---- The computations ----
    // The forward routine the shell runs where it chose CHOSEN (CHOSEN itself).
    FWDROUTINE (*FORWARD)(FWDROUTINE CHOSEN);
    // Refits S's model to its data's component count after new data.
    void (*MODELREMAKE)(SOUNDING& S);
    // Layered model from the resistivity curve, with IP values for a
    // two-property model, its layer count weighed by Multiple Iterations with
    // FWD in STOP (SMOOTH: the user's smooth model); IERR true, with the
    // model as it was, when none was made. W: the command's work record.
    void (*ESTLAYERS)(SOUNDING& S, FWDROUTINE FWD, const STOPREC& STOP, const SOUNDING* SMOOTH, SMOOTHCHECK* CHECK,
                      logical& IERR, InversionWork& W);
    // Smooth many-layer starting model in SM, its pre-fit in the command's
    // work record W; ISTAT 0 when one was made.
    void (*STARTSMOOTH)(SOUNDING& SM, const STOPREC& STOP, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME,
                        integer& ISTAT, SmoothStartState& SMOOTHSTATE, InversionWork& W);
    // Told of a Calculate command's own work record W as the command begins
    // (ENDED false: W holds the command's sink) and once more as it ends
    // (ENDED true: W as its last iteration left it), before W goes. The
    // program's does nothing; the app tests watch a command's progress and
    // what its iterations chose through it.
    void (*COMMANDWORK)(InversionWork& W, bool ENDED);
};

// The shell's calls into the plots, dialogs and computations: the
// program's own routines from the start, replaced only by the app tests'
// recording fakes; read by the shell's start-up, message loop and commands,
// and by INSTALLHOOKS (the data plot's rescale).
extern ShellHooks SHELLHOOKS;

// Back to the program's own routines.
void RESET_SHELLHOOKS();

// The forward routine the shell runs for S (its kind's, FORWARDOF), and one
// run of it.
FWDROUTINE SHELLFORWARD(const SOUNDING& S);
// One run of that forward routine on S.
void SHELLFORWARD1D(SOUNDING& S);

// Fills the table through which the modelling routines call up (MODELHOOKS,
// inversion/model_hooks.h), once at start-up: the plots (the data plot's rescale
// through this table), the model-on-data flag and the progress dialogs.
void INSTALLHOOKS();

}  // namespace qv
