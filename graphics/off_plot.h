// The note a panel shows inside its frame when something drawn on it (a
// synthetic curve, a model) runs past its axes: the axes the user zoomed or
// set, or a computation that does not rescale, must never leave a curve or a
// layer out without a word, nor let one clipped at the frame be read as lying
// there. Both plots word and place it alike.
#pragma once

#include <string>

#include "lib/gnframe.h"
#include "lib/types.h"

namespace qv {

// What the things drawn on one panel do at its edges, gathered one thing (a
// curve, a model) at a time: the edges run past, in the page's directions,
// and whether every thing that runs past shows some of itself inside.
struct OFFPLOT {
    bool above = false, below = false, left = false, right = false;  // the edges run past
    bool partly = true;  // every thing that runs past shows some of itself inside

    // One thing's edges; INSIDE whether some of it lies within the panel. A
    // thing wholly off the panel makes the note say so.
    void take(bool ABOVE, bool BELOW, bool LEFT, bool RIGHT, bool INSIDE);
    // True when some thing drawn runs past an edge.
    bool off() const { return above || below || left || right; }
};

// The note for WHAT ("Synthetic curve", "Model"): "<WHAT> [partly ]<edges>
// the plot: View > Unzoom shows it", the edges "above", "below", "left of",
// "right of" joined by "and" (the last two) and commas; empty when nothing
// runs past.
std::string OFFPLOTTEXT(const std::string& WHAT, const OFFPLOT& O);

// Draws the note of O for WHAT inside panel G (the plotter's origin at G's
// origin, G's lengths laid out): centred across the panel, near its bottom
// edge when the things run past that edge and not the top one, near its top
// edge otherwise, in the frame pen; on two lines (the edges, then the way back) where one would be
// too small to read across a narrow panel. ROW moves it that many lines in
// from the edge, clear of another panel's note drawn on the same frame.
void OFFPLOTSAY(const GNFRAME& G, const std::string& WHAT, const OFFPLOT& O, integer ROW);

}  // namespace qv
