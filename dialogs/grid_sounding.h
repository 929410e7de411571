// Moving a sounding's arrays into the columns of a data grid, and the
// geometry side file of the grids whose file holds a single column.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dialogs/grid_frame.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// Describes a grid whose data are the number columns VALUES and the mask
// columns BOXES: Add To and Multiply By change the number columns, Insert and
// Delete Cell shift each column by its kind, and Insert and Delete Row move
// every one of them, in column order, so that a point's masks stay with it.
void GRIDCOLUMNS(GRIDEDITOR& E, const std::vector<integer>& VALUES, const std::vector<integer>& BOXES);
// Loads and selects the editor's dialog, shows D's header (GRIDPUTHEADER)
// and gives the grid its rows, numbered in column 1.
void GRIDOPEN(const GRIDEDITOR& E, const SNDDATA& D);
// The DC arrays' part of the header: the dipole length shown for the dipole
// arrays, whose column 2 holds n, and hidden for the others, whose column 2
// holds AB/2 (Schlumberger) or the spacing.
void GRIDDCARRAY(integer GRID, const SNDDATA& D);
// What column 2 of a DC grid holds, as its header names it: n (the dipole
// arrays), AB/2 (Schlumberger) or Spacing.
std::string GRIDDCSPACING(const SNDDATA& D);
// The IP unit as a column header: the label without its brackets ("pfe",
// "mSec" or "mRad"); "pfe" for a label that is not in brackets.
std::string GRIDIPUNIT(const SNDDATA& D);
// OK's check of the geometry of a DC grid's rows 1..N (column 2, and MN in
// column 3 for Schlumberger) with the dipole length of the dialog's field
// (the dipole arrays) or of D: false after the user was told of the first
// point (made current) or of the dipole length that the forward routine
// cannot evaluate, or that is not a number (GRIDNUMBERS).
bool GRIDDCGEOMETRY(GRIDEDITOR& E, const SNDDATA& D, integer N);
// Shows the dialog at the kit's default place, then makes the start cell
// current (GRIDEDITOR::STARTCELL).
void GRIDSHOW(GRIDEDITOR& E, integer FIRSTCOL, integer LASTCOL, integer NPTS);
// Hides and unloads the dialog after the loop.
void GRIDCLOSE(const GRIDEDITOR& E);
// Where a grid column lives in the data part: number column COL holds
// component J of ARRAY (TIME, VOLTS or UVOLTS); without an ARRAY, COL is a
// check-box column holding component J of LMASK.
struct GRIDFIELD {
    integer COL = 0;
    Shared<Array2<real>> SNDDATA::*ARRAY = nullptr;
    integer J = 1;
};
// Rows 1..N of each column from D, numbers in FORMAT ("" the kit's default
// display); rows below N, and rows the array does not hold, are left empty.
void GRIDPUTFIELDS(integer GRID, const SNDDATA& D, const std::vector<GRIDFIELD>& F, integer N,
                   std::string_view FORMAT);
// Rows 1..N of each column into points P0+1..P0+N of D's arrays (-999
// where a number cell is empty; true where a box is ticked).
void GRIDGETFIELDS(integer GRID, SNDDATA& D, const std::vector<GRIDFIELD>& F, integer N, integer P0 = 0);

// Re-creates D's data arrays for N points of one sweep: TIME(N, NCOL),
// VOLTS, UVOLTS (zeros), LMASK (unmasked) and LOGDAT (false) of NCOMP
// components, TSHIFT of 3 elements keeping its leading values; sets NPTS,
// NCOL, NCOMP, NSWEEP 1, every entry of NSET to N and LVI false. The other
// per-sweep arrays keep their size, but have at least the one element of a
// single sweep, so that NSWEEP 1 never indexes past an array read empty from
// a file. False, with the point arrays as they were, when they cannot be had.
bool GRIDONESWEEP(SNDDATA& D, integer N, integer NCOL, integer NCOMP);

// The same for N points of a DC sounding of D.NCOMP components (apparent
// resistivity, IP): TIME(N, NCOL) with NCOL 2 (AB/2 and MN) for Schlumberger
// and 1 for the other arrays, VOLTS with NVOLTS columns (NCOMP, or NCOMP + 2
// with the voltages and currents, which sets LVI), UVOLTS (zeros), LMASK
// (unmasked), LOGDAT (apparent resistivity in log10), the per-sweep arrays of
// 3 elements keeping their leading values with one turn each, NSET, NPANEL
// and NSWEEP of a single sweep. False, with the point arrays as they were,
// when they cannot be had.
bool GRIDDCSWEEP(SNDDATA& D, integer N, integer NVOLTS);

// The error bars of the points as a grid was opened on them. The grids do not
// show error bars, so OK would clear them: a point that comes back from the
// grid with the abscissae and value it went in with keeps its own error bar
// (wherever its row has moved to), a point typed or changed gets none.
class GRIDERRORS {
public:
    explicit GRIDERRORS(const SNDDATA& D);
    // After the grid's points are in D (UVOLTS sized to them).
    void RESTORE(SNDDATA& D) const;

private:
    integer NPTS, NCOL;
    Array2<real> TIME, VOLTS, UVOLTS;
};

// The geometry file of a grid whose geometry is the one column COL, one value
// a line, each W characters wide with DEC decimals; with LCLEARBELOW, Open
// empties the rows below the values it takes.
GRIDSIDEFILE GRIDGEOCOLUMN(integer COL, integer W, integer DEC, bool LCLEARBELOW);

}  // namespace qv
