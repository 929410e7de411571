// Zoom boxes: the axes of a plot panel re-chosen to cover a rectangle the
// user dragged with the mouse. Mouse positions are in kit window units
// (0..10000 across and down); the panel keeps its origin and its size and
// direction on the page.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"

namespace qv {

// Both axes of G re-chosen to cover the box between the two mouse positions.
void ZOOMBOX(const integer& MX1, const integer& MY1, const integer& MX2, const integer& MY2, GNFRAME& G);
// The x axis only, from the x coordinates of two mouse positions.
void ZOOMBOXX(const integer& MX1, const integer& MX2, GNFRAME& G);
// The y axis only, from the y coordinates of two mouse positions.
void ZOOMBOXZ(const integer& MY1, const integer& MY2, GNFRAME& G);
// World values of two mouse positions in G, in the given order.
void LINEBACK(const integer& MX1, const integer& MY1, const integer& MX2, const integer& MY2, real& X1, real& Y1,
              real& X2, real& Y2, const GNFRAME& G);

}  // namespace qv
