// The routines the modelling routines call but do not own. The hook table
// (MODELHOOKS) holds what the shell above provides: the iteration driver
// rescales and redraws the sounding plots after each step (the graphics').
// The shell fills it once at start-up (INSTALLHOOKS); until then the plots do
// nothing, so the numerics run and test without a window. A long
// computation's progress goes not here but to the sink of the command it
// belongs to (ProgressSink, inversion/inversion_state.h).
//
// The seams (MODELSEAMS) hold routines the modelling routines have of their
// own, the kit's clock and status bar (the window's, once a window kit runs:
// kit::WINDOWHOOKS) and the pre-fit's forward routines, in a place where
// tests put stand-ins (a clock that makes every computation slow, a quick
// forward routine). The program never changes them. The user's Cancel is
// asked of the command's progress sink, as its progress is told to it.
#pragma once

#include <string_view>

#include "lib/gnframe.h"
#include "lib/types.h"
#include "inversion/inversion.h"

namespace qv {

// The long computations whose progress is shown.
enum class PROGRESSKIND : integer { INVERSION = 1, EQUIVALENCE = 2 };

// The calls up from the modelling routines to the plots, which the shell fills (MODELHOOKS).
struct ModelHooks {
    // ---- The sounding plots ----
    // Lays out the data panels and sets their ranges from the data and
    // synthetic curves (the model panel too when the model is on the data plot).
    void (*DATARESCALE1D)(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME);
    // Sets the ranges of the model axes from S's model (LEQV: with its
    // equivalent models).
    void (*SCALE_MDL)(GNFRAME2& MODELFRAME, SOUNDING& S, logical LEQV, logical LSCALE);
    // Lays out the model panel(s) for NPROP properties per layer.
    void (*MODINCH)(GNFRAME2& MODELFRAME, integer NPROP);
    // Draws the data panels and curves; ISTAT receives the status of the
    // curve drawing's work storage (0 when the curves were drawn).
    void (*PLOT_RHO)(GNFRAME2& DATAFRAME, SOUNDING& S, SOUNDING& SM, integer N, integer& ISTAT, logical F2,
                     logical F3, logical F4);
    // Draws the model panel(s) into FRAMES; L1 selects S's layered model.
    void (*PLTMDL)(SOUNDING& S, SOUNDING& SM, GNFRAME2& FRAMES, logical L1, logical L2, logical L3,
                   logical L4);
    // The view flag "model drawn on the data plot"; none means false.
    const logical* LMODONDAT;
};

// The calls up to the plots: filled once by the shell at start-up
// (INSTALLHOOKS) and by tests; read by the iteration driver.
extern ModelHooks MODELHOOKS;
// Back to the routines the modelling routines have without a shell.
void RESET_MODELHOOKS();

// What the modelling routines have of their own but tests replace: the clock, the status bar, the
// smooth start's pre-fit forward routines (MODELSEAMS).
struct ModelSeams {
    // Wall-clock seconds since some fixed moment of the run. Only differences
    // are used, so the origin is the implementation's choice.
    real (*CLOCK)();
    // TEXT into part PART of the main window's status bar.
    void (*STATUSBARTEXT)(integer PART, std::string_view TEXT);
    // The smooth start's half-space pre-fit.
    FWDROUTINE PREFITMAXMIN;  // for "Vertical Coplanar   ", "Horizontal Coplanar " and "Vertical Coaxial    "
    FWDROUTINE PREFITTEM;     // for the three TEM loops
};

// The modelling routines' own clock, status bar and pre-fit forward
// routines: replaced only by tests; read by the inversion, the equivalence
// analysis, the smooth start, the Calculate commands and the progress
// display.
extern ModelSeams MODELSEAMS;
// Back to the modelling routines' own.
void RESET_MODELSEAMS();

}  // namespace qv
