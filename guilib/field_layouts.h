// How the grid cells and dialog fields show a number: a layout chosen from
// the number's magnitude so that it always fits (8 characters in a cell), and
// the marker of a missing value (a value above 1.0E10) shown as an empty
// cell or as "Unknown" in a field. The grid and field wrappers hand these
// layouts to the kit.
#pragma once

#include <string>

#include "lib/types.h"

namespace qv {

// The layout of a grid cell: "(F8.0)" above 10000 or for 0, then one more
// decimal for each lower decade (magnitudes compared strictly), down to
// "(F8.5)" above 0.1, else "(1PE8.1)".
std::string GRIDCELLLAYOUT(const real& VALUE);
// The text a dialog field shows: "Unknown" for a missing value, else VALUE in
// its field layout (magnitudes compared inclusively): "(F9.0)" from 100000 or
// for 0, "(F8.0)" from 10000, "(F8.1)" from 1000 ... "(F8.5)" from 0.1, else
// "(1PE8.1)"; a number too wide for its fixed layout in the exponent form.
std::string DIALOGFIELDTEXT(const real& VALUE);

}  // namespace qv
