// Grid lines across the panels of a plot, drawn after (and so over) the
// frames and curves: major lines at the interior decade or division
// boundaries, minor lines inside each decade or division, and the two MT
// reference lines at 1 Hz and 10 ohm-m.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"

namespace qv {

// Grid of the first NFRAME panels of FRAMES (at most 2; 0 or less draws
// nothing). LMAJOR draws the grid at all, in the frame pen; MINORX and
// MINORY are the pens of the minor lines across x (vertical lines) and across
// y (horizontal lines), 0 or less for none; LREF adds the MT reference lines
// (1 Hz on every panel, 10 ohm-m on a logarithmic y axis) in the reference
// pen, unclipped. Leaves the plotter's origin at the last panel's origin.
void DRAWGRID(GNFRAME2& FRAMES, const logical& LMAJOR, const integer& MINORX, const integer& MINORY,
              const logical& LREF, const integer& NFRAME);

}  // namespace qv
