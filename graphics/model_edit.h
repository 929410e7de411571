// Editing the layered model with the mouse: finding the model element under
// the cursor, and moving an element to the cursor while its step line is drawn
// as a rubber band. On a model panel a layer's value runs along x and depth
// down the panel; with the model drawn on the data panels (LMODONDAT) depth
// runs along x and the value along y.
//
// A model element is an index into PAR: 1..NPROP*NLAYER a layer value (up to
// NLAYER the resistivities, then the IP values), above that a layer boundary
// (the bottom of layer J - NPROP*NLAYER); 0 none.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// The element of S's model nearest the mouse (kit window units), and the
// panel looked at: 1, or 2 when the position is not in panel 1 and the model
// has IP values. INEAR is 0 when the position lies in no panel or no element
// is nearer than 0.1 page units. A layer value is picked only level with its
// layer, a boundary only within the span of the two values it joins; of two
// elements at the same distance the lower index wins. Nothing is changed or
// allocated.
void NEARMODEL(const integer& MOUSEX, const integer& MOUSEY, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME,
               SOUNDING& S, integer& INEAR, integer& IPANEL);

// Moves element IPAR of S's model to the mouse position and draws the panel's
// step line, as it now stands, in exclusive-or mode with pen 5 (so a second
// call at the same position writes the same value and removes the line). The
// panel is DFRAME with the model on the data, else MFRAME; the caller has put
// the plotter's origin at that frame's origin. A value follows the mouse
// anywhere; a boundary move that would make a thickness or depth step zero or
// negative is refused and the model keeps its value. IPAR outside 1..NPAR does
// nothing.
void RUBBERMODEL(SOUNDING& S, const integer& IPAR, const integer& MOUSEX, const integer& MOUSEY, GNFRAME& DFRAME,
                 GNFRAME& MFRAME);

}  // namespace qv
