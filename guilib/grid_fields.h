// Grid cells and dialog fields with the program's one convention for numbers:
// a value above 1.0E10 is missing and shows as an empty cell (or "Unknown" in
// a field), an empty cell reads back as 1.0E20, and a number is shown with as
// many decimals as its magnitude leaves room for.
#pragma once

#include <string>
#include <string_view>

#include "lib/types.h"

namespace qv {

// Puts VALUE into one cell in the layout its magnitude takes
// (GRIDCELLLAYOUT).
void QVGRIDPUTCELLREAL(integer GRID, integer COLUMN, integer ROW, real VALUE);
// Rows 1..N of a column, each cell in the layout of its own magnitude; a
// missing value empties its cell.
void QVGRIDPUTREALG(integer GRID, integer COLUMN, const real* VALUES, integer N);
// Rows 1..N of a column in the grid's own display of the column; a missing
// value empties its cell.
void QVGRIDPUTREAL(integer GRID, integer COLUMN, const real* VALUES, integer N);
// Rows 1..N of a column in the display format LAYOUT ("(F8.2)"); a missing
// value empties its cell.
void QVGRIDPUTREALF(integer GRID, integer COLUMN, const real* VALUES, integer N, const char* LAYOUT);
// The number a cell holds; 1.0E20 when it holds none.
void QVGRIDGETCELLREAL(integer GRID, integer COLUMN, integer ROW, real& VALUE);
// Rows 1..N of a column, 1.0E20 for each cell that holds no number.
void QVGRIDGETREAL(integer GRID, integer COLUMN, real* VALUES, integer N);
// Leading rows holding a value (LFROMEND false), or the row after the last row
// holding one, scanning back from N (LFROMEND true).
integer QVINFOGRIDCELLS(integer GRID, integer COLUMN, integer N, bool LFROMEND);
// Shows VALUE in a field of the current dialog as DIALOGFIELDTEXT writes it
// ("Unknown" when missing).
void QVPUTREAL(integer FIELD, real VALUE);
// The number a real (integer) field of the current dialog holds: true with
// VALUE that number, or -999 when the field is empty; false when the text
// typed there is not a number, VALUE then unchanged. TEXT gets the field's
// text, trimmed.
bool QVREADREALFIELD(integer FIELD, real& VALUE, std::string& TEXT);
// The same for an integer field.
bool QVREADINTEGERFIELD(integer FIELD, integer& VALUE, std::string& TEXT);
// What the user is told of the field named LABEL ("" for the one field of a
// prompt) whose text TEXT is not the number asked for.
std::string NOTANUMBER(std::string_view LABEL, std::string_view TEXT);
// Puts TEXT(1:N) into a field of the current dialog; a single blank when N
// is below 1.
void PUTDLGSTRING(integer FIELD, const char* TEXT, integer N);
// Ticks a check box of the current dialog when L is true, else unticks it.
void WDIALOGPUTCHECKBOXL(integer FIELD, logical L);
// Whether a check box of the current dialog is ticked, into L and as the
// result.
logical WDIALOGGETCHECKBOXL(integer FIELD, logical& L);

}  // namespace qv
