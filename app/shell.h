// QVSN's main program: the records it owns for the whole run, its start-up,
// its message loop and its exit path. Every command and dialog receives these
// records by reference for the length of one call.
#pragma once

#include <string>

#include "kit/kit_app.h"
#include "kitbase/kit_message.h"
#include "lib/gnframe.h"
#include "lib/types.h"
#include "inversion/layered_series.h"
#include "inversion/smooth_start.h"
#include "sounding/sounding.h"
#include "sounding/well_log.h"

namespace qv {

// The main program's own records.
struct SHELLSTATE {
    SOUNDING S;              // the current sounding with the layered model
    SOUNDING SM;             // its smooth-model twin, sharing S's data arrays
    GNFRAME2 DATAFRAME;      // data panels 1 (upper or only) and 2 (lower)
    GNFRAME2 MODELFRAME;     // model panels 1 (resistivity) and 2 (IP)
    GNFRAME2 LOGFRAME;       // well-log panels
    WELLLOGREC WELLLOG;      // the well log and its segments
    STOPREC ITERSTOP;        // stop record of the iteration driver
    SmoothStartState SMOOTHSTATE;  // what one Estimate Smooth Model leaves for the next
    // The smooth model Multiple Iterations and Estimate Layered Model made to
    // check a layered fit: a second click on the same readings reuses it.
    SMOOTHCHECK CHECKSMOOTH;

    integer ITYPE = 0;       // type of the last message
    kit::Message MESSAGE;    // the last message
    integer LASTMSGWIN = 0;  // window of the last message; 0 the main window
    integer MAINWIN = 0;     // the main window's number
    integer LOGWIN = 0;      // the well-log window; 0 when not open
    kit::WindowStyle MAINSTYLE;
    integer TOOLBARHEIGHT = 0;  // client height taken by the menu, toolbar and status bar

    logical IERR = false;       // status of the last dialog or reader: true = cancelled
    std::string LASTFILE;       // Last File= of the settings file
    fstr<256> PROMPTNAME;       // name shown by the save-changes prompt
    logical STOREDMODONDAT = false;  // model-on-data flag stored in the file last read
    fstr<20> PREVTYPE;          // kind before a New Sounding or import, put back on cancel
    integer PREVNPTS = 0;       // point count before a New Sounding or import
    logical LIPDATA = false;    // the DC/IP kind dialog chose an IP data kind
    real NOISEPCT = 0;          // random noise of the synthetic exports, percent

    bool ENDED = false;         // the exit path has run

    // Back to the records before start-up.
    void reset() { *this = SHELLSTATE(); }
};
// The main program's records for the whole run: filled at start-up, read
// and written by the message loop and every command of the shell, which hand
// them to the layers below by reference for one call; RESET_SHELL empties
// them.
extern SHELLSTATE SHELL;

// The mouse state of the main loop: the graphical model drag, the zoom box,
// clicks and the popups.
struct MOUSESTATE {
    // DRAGSTATE: the model element under the cursor (0 none, 1..NPROP*NLAYER a
    // layer value, above that a layer boundary) and its panel; the element
    // taken at the press; whether the press may start a drag; whether a drag runs.
    integer HOVERELEMENT = 0, HOVERPANEL = 0;
    integer DRAGELEMENT = 0, DRAGPANEL = 0;
    logical ARMED = false;
    logical DRAGGING = false;
    // RUBBERBOXPOS: start corner (set by the press) and end corner (set by each
    // move of a box or drag), kit window units.
    integer RUBBERBOXPOS[4] = {0, 0, 0, 0};
    // HITPOINT: data point and curve under the cursor (0 none).
    integer HITPOINT[2] = {0, 0};
    integer PRESSTIME = 0;      // time of the last press (ms)
    integer PRESSBUTTON = 0;    // button of the last press, 0 after a release
    logical BOXACTIVE = false;  // the zoom box is drawn
    integer BOXWIN = 0;         // the window the zoom box is drawn in
    integer POPUPLAYER = 0;     // layer of a pending layer popup, 0 none
    integer POPUPPOINT[2] = {0, 0};  // point and curve of the last point popup
    // Back to no mouse action under way.
    void reset() { *this = MOUSESTATE(); }
};
// The mouse state of the main loop: written and read by the message loop
// and the commands the mouse starts (a drag, the zoom box, the popups);
// RESET_SHELL clears it.
extern MOUSESTATE MOUSE;

// Title text of the main window.
inline constexpr const char* MAINCAPTION = "Tessaron Limited 1-D Interpretation";

// Everything the main program owns back to its state before start-up:
// records, mouse state, settings, the file names and the diagnostic log.
void RESET_SHELL();

// Start-up: the kit, the window geometry, the settings, the main window with
// its status bar, the default sounding, menu and toolbar, the diagnostic log,
// the first scaling, the model dialog, the reload of the last file, the first
// drawing and the message enables.
void QVSN_START();

// The head of each pass of the loop, after a message of the main window (and
// before the first): the title and status bar, and the synthetic exports
// enabled only when there are synthetics.
void QVSN_LOOPHEAD();

// One pass of the message loop: the title and status bar, one message, its
// handler. Returns false once the exit path has run.
bool QVSN_STEP();

// Passes of the loop until the exit path has run.
void QVSN_LOOP();

// The whole program: start-up, the loop, the kit's shutdown.
int QVSN_MAIN();

// Keeps the well-log window's state, and its place when it is in the normal
// state, for the settings (nothing when it is not open).
void KEEPWELLLOGPLACE();

// The exit path shared by File > Exit and the main window's close request
// (after the save prompt): window geometry kept, settings written.
void QVSN_EXITPATH();

}  // namespace qv
