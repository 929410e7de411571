// Grid cells and dialog fields with the program's one convention for numbers:
// a value above 1.0E10 is missing and shows as an empty cell (or "Unknown" in
// a field), an empty cell reads back as 1.0E20, and a number is shown with as
// many decimals as its magnitude leaves room for.
#pragma once

#include <string>
#include <string_view>

#include "lib/types.h"

namespace qv {

void QVGRIDPUTCELLREAL(integer GRID, integer COLUMN, integer ROW, real VALUE);
void QVGRIDPUTREALG(integer GRID, integer COLUMN, const real* VALUES, integer N);
void QVGRIDPUTREAL(integer GRID, integer COLUMN, const real* VALUES, integer N);
void QVGRIDPUTREALF(integer GRID, integer COLUMN, const real* VALUES, integer N, const char* LAYOUT);
void QVGRIDGETCELLREAL(integer GRID, integer COLUMN, integer ROW, real& VALUE);
void QVGRIDGETREAL(integer GRID, integer COLUMN, real* VALUES, integer N);
// Leading rows holding a value (LFROMEND false), or the row after the last row
// holding one, scanning back from N (LFROMEND true).
integer QVINFOGRIDCELLS(integer GRID, integer COLUMN, integer N, bool LFROMEND);
void QVPUTREAL(integer FIELD, real VALUE);
// The number a real (integer) field of the current dialog holds: true with
// VALUE that number, or -999 when the field is empty; false when the text
// typed there is not a number, VALUE then unchanged. TEXT gets the field's
// text, trimmed.
bool QVREADREALFIELD(integer FIELD, real& VALUE, std::string& TEXT);
bool QVREADINTEGERFIELD(integer FIELD, integer& VALUE, std::string& TEXT);
// What the user is told of the field named LABEL ("" for the one field of a
// prompt) whose text TEXT is not the number asked for.
std::string NOTANUMBER(std::string_view LABEL, std::string_view TEXT);
void PUTDLGSTRING(integer FIELD, const char* TEXT, integer N);
void WDIALOGPUTCHECKBOXL(integer FIELD, logical L);
logical WDIALOGGETCHECKBOXL(integer FIELD, logical& L);

}  // namespace qv
