// The note a panel shows inside its frame when something drawn on it (a
// synthetic curve, a model, readings) runs past its axes: the axes the user zoomed or
// set, or a computation that does not rescale, must never leave a curve or a
// layer out without a word, nor let one clipped at the frame be read as lying
// there. Both plots word and place it alike.
#pragma once

#include <string>
#include <vector>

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

// The way back a note names where the automatic ranges take the thing in.
inline constexpr const char* UNZOOMSHOWSIT = "View > Unzoom shows it";

// The note for WHAT ("Synthetic curve", "Model", "Readings"): "<WHAT>
// [partly ]<edges> the plot: <WAY>", the edges "above", "below", "left of",
// "right of" joined by "and" (the last two) and commas, WAY what shows the
// thing ("View > Unzoom shows it"); empty when nothing runs past.
std::string OFFPLOTTEXT(const std::string& WHAT, const OFFPLOT& O, const std::string& WAY = UNZOOMSHOWSIT);

// Draws the lines LINES of a note inside panel G (the plotter's origin at
// G's origin, G's lengths laid out): centred across the panel, line by line
// down from its top edge, or up to its bottom edge with LOW, in the frame
// pen, all in one height that fits the longest across the panel. ROW moves
// it that many lines in from the edge, clear of another note drawn on the
// same frame. The lines drawn.
integer PANELNOTE(const GNFRAME& G, const std::vector<std::string>& LINES, integer ROW, bool LOW);

// Draws the note of O for WHAT inside panel G: near its bottom edge when the
// things run past that edge and not the top one, near its top edge
// otherwise; on two lines (the edges, then the way back WAY) where one would
// be too small to read across a narrow panel. The lines drawn (0: none).
integer OFFPLOTSAY(const GNFRAME& G, const std::string& WHAT, const OFFPLOT& O, integer ROW,
                   const std::string& WAY = UNZOOMSHOWSIT);

// The note of a model panel whose equivalent models run past it (the
// scaling keeps the model its room, so a bound decades away is left out):
// "Equivalent models run past the plot:" and the bounds PAST ("RHO 2 to
// 0.0223"), joined by commas, centred near the bottom edge of panel G (ROW
// lines in from it), on as many lines as the panel's width asks, in the
// frame pen. Nothing when PAST is empty.
std::string EQUIVPASTTEXT(const std::vector<std::string>& PAST);
// Draws EQUIVPASTTEXT's note inside panel G (the plotter's origin at G's
// origin, G's lengths laid out).
void EQUIVPASTSAY(const GNFRAME& G, const std::vector<std::string>& PAST, integer ROW);

// The note of a data panel whose readings POINTS (their numbers, as Edit >
// Data lists them, ascending) it cannot draw, whatever its axes (a value
// missing, beyond the values drawn, without an apparent resistivity, 0 on a
// logarithmic axis; a reading past the last sweep's end): "Readings 1 to 3,
// 7 not drawn: the plot cannot show them (Edit > Data lists them)", "Reading
// 5 not drawn: the plot cannot show it (Edit > Data lists it)"; empty for
// none.
std::string UNDRAWNTEXT(const std::vector<integer>& POINTS);
// Draws UNDRAWNTEXT's note near the bottom edge of panel G, ROW lines in;
// the lines drawn.
integer UNDRAWNSAY(const GNFRAME& G, const std::vector<integer>& POINTS, integer ROW);

}  // namespace qv
