// Grid fields of resource dialogs: tables of text cells in columns of a kind
// (real, integer, check box, text), addressed by 1-based column and row. The
// calls act on the grid field `grid` of the current dialog.
//
// Cells hold text: a number as it was put (in the format it was put with) or
// typed, and read back from that text. A real column shows its numbers in one
// style for the whole column, chosen from the values it holds (fixed with the
// decimals the most precise one needs, or the exponent form for all when that
// would take too many digits), and its width grows to what its cells show.
// A real or integer cell is valid when its text is
// a number, a check-box cell when it is ticked, a text cell when it is not
// blank. Reading a real or integer from a cell that is not valid gives -999
// (KitUnsetReal, KitUnsetInteger).
//
// Writing a column of n values empties the rows below n (unticks them in a
// check-box column). The grid's current cell is the user's: clicking or moving
// into a cell makes it current and, in a modeless dialog, queues a
// field-changed message that carries the cell left and the cell entered
// (kit_resdialog.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit_resdialog.h"

namespace kit {

// Rows of the grid; new rows are empty.
void WGridRows(int32_t grid, int32_t rows);
// Rebuilds the grid with `count` columns, column i taking the resource's
// template column templates[i-1] (1-based template numbers); every cell is
// emptied.
void WGridColumns(int32_t grid, int32_t count, const int32_t* templates);
// The same with the template numbers in a vector.
void WGridColumns(int32_t grid, const std::vector<int32_t>& templates);
// Header text of a column.
void WGridLabelColumn(int32_t grid, int32_t column, std::string_view text);
// Column state: 1 editable, 2 read-only, 0 disabled, 3 hidden.
void WGridState(int32_t grid, int32_t column, int32_t state);

// Rows 1..count of a column from values[0..count-1]; rows below are emptied.
// An empty format gives the kit's default display.
void WGridPutReal(int32_t grid, int32_t column, const float* values, int32_t count,
                  std::string_view format = "");
// Rows 1..count of an integer column from values[0..count-1]; rows below
// are emptied.
void WGridPutInteger(int32_t grid, int32_t column, const int32_t* values, int32_t count);
// Nonzero ticks the box.
void WGridPutCheckBox(int32_t grid, int32_t column, const int32_t* values, int32_t count);

// One cell: a real in format (empty: the kit's default display); reading
// the cell gives the value back exactly while its text is unchanged.
void WGridPutCellReal(int32_t grid, int32_t column, int32_t row, float value, std::string_view format = "");
// One cell's text (a check-box cell is left as it is).
void WGridPutCellString(int32_t grid, int32_t column, int32_t row, std::string_view text);
// The real a cell holds; -999 when it holds no valid number.
void WGridGetCellReal(int32_t grid, int32_t column, int32_t row, float& value);
// Whether a check-box cell is ticked (1) or not (0). The program reads whole
// columns (KitGridGetCheckColumn); tests read single boxes back through this.
void WGridGetCellCheckBox(int32_t grid, int32_t column, int32_t row, int32_t& state);
// The text a cell holds (a check-box cell "1" or "0").
void WGridGetCellString(int32_t grid, int32_t column, int32_t row, std::string& text);
// Empties a cell (unticks a check-box cell).
void WGridClearCell(int32_t grid, int32_t column, int32_t row);

// Facts about a cell: code 1 gives 1 when the cell holds a valid value, else 0.
// Other codes and cells outside the grid give 0.
int32_t WInfoGridCell(int32_t grid, int32_t column, int32_t row, int32_t code);

// Makes a cell the grid's current cell and puts the input focus in the grid,
// so that what the user types goes into the cell (no message is queued for it).
void WGridSetCell(int32_t grid, int32_t column, int32_t row);
// Colours of a cell's text and background as KitRGB makes them (red * 65536 +
// green * 256 + blue); -1 for both restores the grid's own colours.
void WGridColourCell(int32_t grid, int32_t column, int32_t row, int32_t text, int32_t background);

// Facts about the grid: 1 rows, 2 columns, 4 current column, 5 current row
// (0 when no cell is current). Other codes give 0.
int32_t KitGridInfo(int32_t grid, int32_t code);

// Rows 1..count of a column into values[0..count-1]. Reals and integers that
// are not valid give -999; check boxes give 1 ticked, 0 not.
void KitGridGetRealColumn(int32_t grid, int32_t column, float* values, int32_t count);
// The same for an integer column (a cell that holds no whole number gives
// -999).
void KitGridGetIntegerColumn(int32_t grid, int32_t column, int32_t* values, int32_t count);
// The same for a check-box column: 1 ticked, 0 not.
void KitGridGetCheckColumn(int32_t grid, int32_t column, int32_t* values, int32_t count);

// A cell packed as field-changed messages carry it: column in bits 18 to 31,
// row in bits 0 to 17.
void KitGridCellSplit(int32_t packed, int32_t& column, int32_t& row);
// A column and row packed as field-changed messages carry them.
int32_t KitGridCellPack(int32_t column, int32_t row);

}  // namespace kit
