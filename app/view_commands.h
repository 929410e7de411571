// The View menu (the display switches, Zoom, Unzoom and Properties) and the
// Help menu of the main window. The switches change the view flags that the
// drawing reads and the settings file keeps; each redraws the main window.
#pragma once

#include <string>

#include "lib/types.h"

namespace qv {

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
