// The frame every data-entry grid shares: a dialog with one grid of text
// cells, a few header fields and buttons for column arithmetic, cell and row
// insertion and deletion and a side file of geometry (or times). Each editor
// describes its columns and its OK; the frame runs the dialog's message loop,
// keeps the current cell highlighted and carries out the shared buttons.
//
// The column routines act on the grid field GRID of the current dialog; rows
// are 1-based and a cell is "valid" when the grid says it holds a value (a
// number in a number column, a tick in a check-box column).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit_message.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// Leading entries of A(1..N) above 0 (an empty cell reads as -999, so it ends
// the count too).
integer KOUNTVALUES(const real* A, integer N);
// Leading entries of 0 or more.
integer KOUNTVALUESLT(const real* A, integer N);

// What one editor keeps from one opening to the next, until the program ends.
struct GRIDKEEP {
    real ADDVALUE = 0.0f;    // last number added by Add To
    real MULTVALUE = 1.0f;   // last factor of Multiply By
    fstr<256> FILENAME;      // side file chosen last in the editor's file dialogs
    void reset() { *this = GRIDKEEP(); }
};

// ---- Columns -----------------------------------------------------------------------

// Last row (1..NROWS) of COL holding a valid cell; 0 when none does.
integer GRIDLASTVALID(integer GRID, integer COL, integer NROWS);
// The same over several columns: the last row in which any of them holds one.
integer GRIDLASTVALIDANY(integer GRID, const std::vector<integer>& COLS, integer NROWS);
// The first cell of rows 1..N that is not valid, row by row and within a row
// in the order of COLS. False when every one is valid.
bool GRIDFIRSTINVALID(integer GRID, const std::vector<integer>& COLS, integer N, integer& COL, integer& ROW);
// Rows 1..N of a number column (-999 where a cell is not valid), and of a
// check-box column (1 ticked, 0 not).
std::vector<real> GRIDGETREALS(integer GRID, integer COL, integer N);
std::vector<integer> GRIDGETBOXES(integer GRID, integer COL, integer N);
// Rows 1..N of a number column with which of them hold a value.
struct GRIDCELLS {
    std::vector<real> v;
    std::vector<bool> ok;
    explicit GRIDCELLS(integer n = 0)
        : v(std::size_t(n > 0 ? n : 0), 0.0f), ok(std::size_t(n > 0 ? n : 0), true) {}
    real& operator()(integer i) { return v[std::size_t(i - 1)]; }
    bool has(integer i) const { return ok[std::size_t(i - 1)]; }
    void set(integer i, real value, bool known) {
        v[std::size_t(i - 1)] = value;
        ok[std::size_t(i - 1)] = known;
    }
};
GRIDCELLS GRIDREADCELLS(integer GRID, integer COL, integer N);
// Rows FIRST..LAST of a number column from C in FORMAT, empty where C holds
// no value.
void GRIDWRITECELLS(integer GRID, integer COL, const GRIDCELLS& C, integer FIRST, integer LAST,
                    std::string_view FORMAT);
// Rows 1..N of a number column from V(0..N-1) in FORMAT ("" the kit's default
// display); rows below N are emptied.
void GRIDPUTREALS(integer GRID, integer COL, const std::vector<real>& V, integer N, std::string_view FORMAT);

// Insert Cell (LINSERT) or Delete Cell at ROW of a number column: with m its
// last valid row and ROW <= m, Insert Cell moves rows ROW..m down by one (a
// value pushed past NROWS is dropped) leaving a copy of the cell in ROW, and
// Delete Cell moves the rows below ROW up by one and empties row m. Empty
// cells among the rows moved stay empty. False when nothing changed.
bool GRIDSHIFTVALUES(integer GRID, integer COL, integer ROW, bool LINSERT, integer NROWS, std::string_view FORMAT);
// The same for a check-box column with all NROWS boxes taking part: Insert
// Cell leaves an unticked box in ROW, Delete Cell unticks the last box.
void GRIDSHIFTBOXES(integer GRID, integer COL, integer ROW, bool LINSERT, integer NROWS);
// A check-box column as Insert Row and Delete Row move it with its points:
// with m the last ticked box and ROW <= m, Insert Row moves boxes ROW..m down
// by one (the new row keeps a copy of ROW's box) and Delete Row moves the
// boxes below ROW up by one and unticks box m.
void GRIDSHIFTBOXROWS(integer GRID, integer COL, integer ROW, bool LINSERT, integer NROWS);
// Add To (LMULT false) or Multiply By: VALUE applied to rows ROW..m of a
// number column, m its last valid row; rows 1..m are written back in FORMAT
// and empty cells stay empty. False when the column holds no value.
bool GRIDARITH(integer GRID, integer COL, integer ROW, real VALUE, bool LMULT, integer NROWS,
               std::string_view FORMAT);

// ---- Side files ----------------------------------------------------------------

// One text line per row of NF fixed fields, each W characters wide with D
// implied decimals (read as a Fortran (NF Fw.d) edit: blanks ignored, a field
// past the end of a short line is 0). COLS gets NF lists of NMAX entries
// pre-filled with -999; at most NMAX lines are read and a field that does not
// read ends the reading there. False when the file cannot be opened.
bool READSIDEFILE(const std::string& NAME, integer NF, integer W, integer D, integer NMAX,
                  std::vector<std::vector<real>>& COLS);
// Writes rows 1..N of the NF lists, each value right-aligned in W characters
// with D decimals (W asterisks when it does not fit), through the kit's save
// routine: a file already there is replaced only by a complete new one. When
// the file cannot be written the user is told ("CANNOT WRITE FILE: " and the
// name) and the result is false.
bool WRITESIDEFILE(const std::string& NAME, integer NF, integer W, integer D,
                   const std::vector<std::vector<real>>& COLS, integer N);
// The editor's file dialog for its side file: SAVE chooses a file to write.
// The name chosen becomes KEEP.FILENAME. False when cancelled or blank. The
// editor's dialog DIALOG is selected again afterwards.
bool SIDEFILENAME(std::string_view FILTER, std::string_view TITLE, bool SAVE, fstr<256>& NAME, integer DIALOG);

// The filter and title of the geometry side files.
inline constexpr std::string_view GEOFILTER = "Tessaron Geometry Files|*.GEO|";
inline constexpr std::string_view GEOTITLE = "Tessaron Geometry File";

// ---- The editor's loop ------------------------------------------------------------

// ---- The header every grid dialog shows -------------------------------------------

// Shows the units, the data type, the name and the location (in FORMAT, ""
// the fields' own) and ticks "Use Masked Points?" when masked points are
// used (LMASKON false).
void GRIDPUTHEADER(const SNDDATA& D, std::string_view FORMAT = "");
// Reads the name, the location and the mask switch back.
void GRIDGETHEADER(SNDDATA& D);

// Re-creates A with N elements, keeping its leading values (new ones FILL).
template <typename T>
void RESIZEKEEP(Shared<Array1<T>>& A, integer N, T FILL = T()) {
    Array1<T> old = *A;
    A.allocate(N, FILL);
    for (integer i = 1; i <= std::min(N, old.size()); ++i) A(i) = old(i);
}

// What kind a column is to Insert Cell / Delete Cell.
enum class GRIDCOLUMN { NONE, VALUE, BOXES };

// One editor's description for the shared loop. The loop highlights the
// current cell, follows the user through the grid, and carries out Add To,
// Multiply By and the four insertion and deletion buttons on the columns
// described; every other button goes to BUTTON, OK to ACCEPT.
struct GRIDEDITOR {
    integer DIALOG = 0, GRID = 0;
    integer NROWS = 1000;
    GRIDKEEP* KEEP = nullptr;
    std::string FORMAT;                 // format of the cells the frame rewrites
    integer CCOL = 0, CROW = 0;         // the current cell

    std::function<GRIDCOLUMN(integer COL)> KIND;  // column kind for Insert/Delete Cell
    std::vector<integer> ARITHCOLS;               // columns Add To and Multiply By change
    std::vector<integer> ROWCOLS;                 // columns Insert/Delete Row move, in order
    // For a grid whose rows hold several records side by side: the columns
    // Insert/Delete Row move when COL is current, in place of ROWCOLS.
    std::function<std::vector<integer>(integer COL)> ROWCOLSAT;

    // OK pressed: true ends the editor.
    std::function<bool()> ACCEPT;
    // Any other button.
    std::function<void(integer BUTTON)> BUTTON;
    // A field-changed message, after the frame has followed the grid's cell.
    std::function<void(const kit::Message& M)> FIELDCHANGED;
    // Any other message (mouse, expose, a close request of another window).
    std::function<void(integer TYPE, const kit::Message& M)> OTHER;
    // After the frame changed cells of the grid: COL the column changed by
    // arithmetic or Insert/Delete Cell, 0 after Insert/Delete Row, -1 after
    // an Add To / Multiply By prompt that changed nothing.
    std::function<void(integer COL)> CHANGED;

    // The first current cell: the grid's current cell when it lies in columns
    // FIRSTCOL..LASTCOL and rows 1..NPTS, else column FIRSTCOL / row 1.
    void STARTCELL(integer FIRSTCOL, integer LASTCOL, integer NPTS);
    // Makes a cell current (after a failed check).
    void SETCELL(integer COL, integer ROW);
    // Runs the loop until ACCEPT returns true or Cancel is pressed; IERR is
    // true after Cancel. Field-changed messages are switched off on leaving;
    // hiding and unloading the dialog is the caller's.
    void RUN(logical& IERR);
};

}  // namespace qv
