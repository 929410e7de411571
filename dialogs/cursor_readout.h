// The cursor read-out of the main window: the mouse position in the units
// the axes of the plot panel under it name, in status-bar parts 6 and 7.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// Writes the world x and y of the page position (X, Y) into status-bar parts
// 6 and 7, for the first panel that holds it: data panel 1, model panel 1,
// model panel 2 (IP models), data panel 2 (two-panel data). Each part is a
// 20-character field; off every panel both are blank.
void SOUNDODOM(const real& X, const real& Y, SOUNDING& S, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME);
// Blanks parts 6 and 7, as off every panel: a sounding that takes the place
// of another must not show a position on the one before it.
void SOUNDODOMCLEAR();

}  // namespace qv
