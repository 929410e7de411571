// The settings the sounding plots are drawn by: the shell's view switches
// (VIEW), axis captions (AXIS_CAPTIONS), text heights, caption offsets and
// line width (PLOTSET), which the settings file keeps, and the pens, which
// are fixed for the run.
#pragma once

#include "app/settings.h"
#include "lib/types.h"

namespace qv {

// ---- Pens -----------------------------------------------------------------------

// Pen numbers (colours of the pen plotter's palette) of what the plots draw;
// fixed for the run.
struct PLOTPENSET {
    integer FRAME = 4;       // frames, tick numbers, captions, major grid lines
    integer LAYERED = 11;    // layered model (its synthetics take the sweep pens)
    integer SMOOTH = 10;     // smooth model and its synthetics
    integer EQUIV = 5;       // equivalent models; the rubber band of a model drag
    integer BOSTICK = 1;     // MT Bostick curve
    integer NIBLETT = 7;     // MT Niblett curve
    integer MINORGRID = 13;  // minor grid lines and the zoom box
    integer REDLINE = 11;    // MT reference lines
    void reset() { *this = PLOTPENSET(); }
};
extern PLOTPENSET PLOTPENS;

// The main window's number, the drawing target of the main-window redraw.
inline constexpr integer MAINWIN = 0;

// The view switches, captions, text sizes and pens back to their initial values.
void RESET_VIEWSETTINGS();

}  // namespace qv
