// The View menu (the display switches, Zoom, Unzoom and Properties) and the
// Help menu of the main window. The switches change the view flags that the
// drawing reads and the settings file keeps; each redraws the main window.
#pragma once

#include <string>

#include "graphics/view_settings.h"
#include "lib/types.h"

namespace qv {

// A display switch of a View menu: the flag it flips and the companion it
// drags along (a minor grid is drawn between major lines only; a linear time
// axis exists for voltages only).
struct VIEWTOGGLE {
    integer id;
    logical VIEWFLAGS::*flag;
    bool companion_when_on;  // the companion follows when the flag turns on (else off)
    integer companion_id;    // 0 none
    logical VIEWFLAGS::*companion;
};

// Flips T's flag and its check mark in the current window's menu, and the
// companion's with it where it follows.
void VIEWTOGGLEFLIP(const VIEWTOGGLE& T);

// View > Zoom: the rubber-box zoom (and the graphical model edit) on or off.
void VIEWZOOM();
// View > Unzoom: both plots of the sounding back to their automatic ranges.
void VIEWUNZOOM();
// A display switch of the View menu (Layered, Smooth, Equivalence, the MT
// depth transforms and red line, Model on Data, Voltage, Linear Time Scale,
// the four grids): flips its flag and check mark and those of the companion
// it drags along, rescales what the switch changes, redraws.
void VIEWSWITCH(integer ID);
// View > Properties: the View Properties dialog of the main window.
void VIEWPROPERTIES();
// Help > Contents: the manual in the help window.
void HELPCONTENTS();
// Help > About.
void HELPABOUT();

// The help file: the HTML manual beside the program.
std::string HELPFILE();

}  // namespace qv
