// Moving a sounding's arrays into the columns of a data grid, and the
// geometry side file of the grids whose file holds a single column.
#pragma once

#include <string_view>

#include "dialogs/grid_frame.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// The row numbers 1..NROWS into column 1.
void GRIDPUTROWNUMBERS(integer GRID, integer NROWS);
// Rows 1..N of number column COL from A(1..N, J) in FORMAT ("" the kit's
// default display); rows below N, and rows A does not hold, are left empty.
void GRIDPUTARRAY(integer GRID, integer COL, const Array2<real>& A, integer J, integer N, std::string_view FORMAT);
// Rows 1..N of check-box column COL ticked where A(i, J) is true.
void GRIDPUTMASK(integer GRID, integer COL, const Array2<logical>& A, integer J, integer N);

// Gives each per-sweep array that an editor keeps at its size at least the
// one element of a single-sweep sounding, so that NSWEEP 1 never indexes
// past an array read empty from a file.
void ONESWEEPARRAYS(SNDDATA& D);

// Open Geometry, Save Geometry and Save Geometry As of a grid whose geometry
// file holds the values of column COL, one a line, each W characters wide
// with DEC decimals. Open takes the leading positive values of the file (at
// most one row fewer than the grid has) into the column; with LCLEARBELOW the
// rows below them are emptied, otherwise they keep what they held. A file
// without a single positive value leaves the column as it was. Save writes
// the rows down to the column's last valid cell, nothing when it is empty.
// True when ID is one of the three buttons.
bool GRIDGEOCOLUMN(const GRIDEDITOR& E, integer ID, integer COL, integer W, integer DEC, bool LCLEARBELOW);

}  // namespace qv
