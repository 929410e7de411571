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

#include "kitbase/kit_message.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// Leading entries of A above 0 (an empty cell reads as -999, so it ends
// the count too).
integer KOUNTVALUES(View1<const real> A);
// Leading entries of 0 or more.
integer KOUNTVALUESLT(View1<const real> A);

// What one editor keeps from one opening to the next, until the program ends.
struct GRIDKEEP {
    real ADDVALUE = 0.0f;    // last number added by Add To
    real MULTVALUE = 1.0f;   // last factor of Multiply By
    fstr<256> FILENAME;      // side file chosen last in the editor's file dialogs
    // Forgets the numbers and the side file kept.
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
// Rows 1..N of a check-box column: 1 ticked, 0 not.
std::vector<integer> GRIDGETBOXES(integer GRID, integer COL, integer N);
// Rows 1..V.size() of a number column into V (-999 where a cell is not
// valid), and of a check-box column (true where ticked).
void GRIDGETCOLUMN(integer GRID, integer COL, View1<real> V);
// Rows 1..V.size() of a check-box column into V, true where ticked.
void GRIDGETMASKS(integer GRID, integer COL, View1<logical> V);
// Rows 1..N of a number column with which of them hold a value, and the
// text of those that hold other text than a number (empty for the others).
struct GRIDCELLS {
    Array1<real> v;
    Array1<logical> ok;
    Array1<std::string> text;
    explicit GRIDCELLS(integer n = 0) : v(n, 0.0f), ok(n, logical(true)), text(n) {}
    // The count of rows.
    integer size() const { return v.size(); }
    real& operator()(integer i) { return v(i); }
    // True when row i holds a number.
    bool has(integer i) const { return ok(i); }
    // Row i's value, known or not, with no other text.
    void set(integer i, real value, bool known) {
        v(i) = value;
        ok(i) = known;
        text(i).clear();
    }
    // Row I takes the cell of row J: its value, known or not, or its text.
    void copy(integer I, integer J) {
        set(I, v(J), ok(J));
        text(I) = text(J);
    }
};
// Rows 1..N of a number column as GRIDCELLS: each value, whether the cell
// holds one, and the text of those that hold other text.
GRIDCELLS GRIDREADCELLS(integer GRID, integer COL, integer N);
// Rows FIRST..LAST of a number column from C: values in FORMAT, other text
// as it stands, empty where C holds neither.
void GRIDWRITECELLS(integer GRID, integer COL, const GRIDCELLS& C, integer FIRST, integer LAST,
                    std::string_view FORMAT);
// The first cell of COLS in rows FIRST..LAST, row by row and within a row in
// the order of COLS, that holds text other than a number; TEXT its text
// without the blanks around it. False when none does.
bool GRIDFIRSTTEXT(integer GRID, const std::vector<integer>& COLS, integer FIRST, integer LAST, integer& COL,
                   integer& ROW, std::string& TEXT);
// A cell of a data grid as messages name it: "Row 3, Spacing".
std::string GRIDROWCELL(integer ROW, std::string_view COLUMN);
// Rows 1..V.size() of a number column from V in FORMAT ("" the kit's default
// display); rows below them are emptied.
void GRIDPUTREALS(integer GRID, integer COL, View1<const real> V, std::string_view FORMAT);
// Rows 1..V.size() of a check-box column, ticked where V is true; rows below
// them are unticked.
void GRIDPUTMASKS(integer GRID, integer COL, View1<const logical> V);
// The row numbers 1..NROWS in column 1 of a grid of NROWS rows.
void GRIDROWNUMBERS(integer GRID, integer NROWS);

// Insert Cell (LINSERT) or Delete Cell at ROW of a number column: with m its
// last row holding anything (a value or other text) and ROW <= m, Insert
// Cell moves rows ROW..m down by one (a cell pushed past NROWS is dropped)
// leaving a copy of the cell in ROW, and Delete Cell moves the rows below ROW
// up by one and empties row m. Empty cells among the rows moved stay empty,
// and text that is not a number moves as it stands. False when nothing
// changed.
bool GRIDSHIFTVALUES(integer GRID, integer COL, integer ROW, bool LINSERT, integer NROWS, std::string_view FORMAT);
// The same for a check-box column with all NROWS boxes taking part: Insert
// Cell leaves an unticked box in ROW, Delete Cell unticks the last box.
void GRIDSHIFTBOXES(integer GRID, integer COL, integer ROW, bool LINSERT, integer NROWS);
// A check-box column as Insert Row and Delete Row move it with its points:
// with m the last ticked box and ROW <= m, Insert Row moves boxes ROW..m down
// by one (the new row keeps a copy of ROW's box) and Delete Row moves the
// boxes below ROW up by one and unticks box m.
void GRIDSHIFTBOXROWS(integer GRID, integer COL, integer ROW, bool LINSERT, integer NROWS);
// Add To (LMULT false) or Multiply By: VALUE applied to the values of rows
// ROW..m of a number column, m its last valid row; rows 1..m are written back
// in FORMAT, empty cells stay empty and text that is not a number stays as
// it stands. False when the column holds no value.
bool GRIDARITH(integer GRID, integer COL, integer ROW, real VALUE, bool LMULT, integer NROWS,
               std::string_view FORMAT);

// ---- Side files ----------------------------------------------------------------

// One text line per row of NF fixed fields, each W characters wide with D
// implied decimals (read as a Fortran (NF Fw.d) edit: blanks ignored, a field
// past the end of a short line is 0). COLS gets NF lists of NMAX entries
// pre-filled with -999; at most NMAX lines are read and a field that does not
// read, or does not read as a finite number (NaN, Inf, 1E99), ends the
// reading there. False when the file cannot be opened.
bool READSIDEFILE(const std::string& NAME, integer NF, integer W, integer D, integer NMAX,
                  std::vector<Array1<real>>& COLS);
// Writes rows 1..N of the lists COLS, one field per list, each value
// right-aligned in W characters with D decimals (W asterisks when it does not
// fit), through the kit's save routine: a file already there is replaced only
// by a complete new one. The user is told what the save did as every writer
// tells it (SAVEREPORT: a file that cannot be written, one made read-only, one
// in place that may not survive a power cut); true when the file is in place.
bool WRITESIDEFILE(const std::string& NAME, integer W, integer D, const std::vector<Array1<real>>& COLS,
                   integer N);
// The editor's file dialog for its side file: SAVE chooses a file to write.
// The name chosen becomes KEEP.FILENAME. False when cancelled or blank. The
// editor's dialog DIALOG is selected again afterwards.
bool SIDEFILENAME(std::string_view FILTER, std::string_view TITLE, bool SAVE, fstr<256>& NAME, integer DIALOG);

// The filter and title of the geometry side files.
inline constexpr std::string_view GEOFILTER = "Tessaron Geometry Files|*.GEO|";
inline constexpr std::string_view GEOTITLE = "Tessaron Geometry File";

// How a grid keeps its side file: the file's NF fields per line, each W wide
// with D decimals, and the grid column each field belongs to.
struct GRIDSIDEFILE {
    std::string_view FILTER = GEOFILTER, TITLE = GEOTITLE;
    std::string_view KIND = "geometry";   // what the file holds, for the user
    integer NF = 1, W = 10, D = 2;
    // The fields read into the grid, in field order (a field the grid does
    // not use is read, so it must read as a number, but not counted).
    struct FIELD {
        integer COL = 0;            // 0: not used
        bool ZEROOK = false;        // 0 is a value of the list (else it ends it)
    };
    std::vector<FIELD> FIELDS;
    // Open: the rows below the file's empty in the columns read (else they
    // keep what they held). Save: the rows down to the last valid cell of the
    // first used column (LASTOFANY: of any used column).
    bool CLEARBELOW = false, LASTOFANY = false;
    // Save with nothing to write: leave a new name as an empty file, or tell
    // the user ("No geometry values to save!").
    enum { NOTHING, EMPTYFILE, TELL } NONE = NOTHING;
};

// ---- The header every grid dialog shows -------------------------------------------

// Shows the units, the data type, the name, the location and the azimuth
// (in FORMAT, "" the fields' own) and ticks "Use Masked Points?" when masked points are
// used (LMASKON false).
void GRIDPUTHEADER(const SNDDATA& D, std::string_view FORMAT = "");

// A number field of a dialog and where its number goes: LABEL names it to
// the user.
struct GRIDNUMBER {
    integer FIELD = 0;
    std::string LABEL;
    real* VALUE = nullptr;
};
// The number fields of the current dialog: each text must be a number or
// empty (an empty field reads as -999). False, nothing stored, after the
// user was told of the first one whose text is not a number (naming it), with
// the input put into that field. Otherwise, with STORE, every VALUE gets its
// field's number.
bool GRIDNUMBERS(const std::vector<GRIDNUMBER>& F, bool STORE = true);
// A number field the editor follows as soon as the user leaves it: true
// with *F.VALUE its number (-999 when empty). False, nothing stored, when
// its text is not a number, told to the user the first time that text
// leaves the field (TOLD keeps it), so that moving on to Cancel or OK does
// not tell it once more.
bool GRIDLEAVENUMBER(const GRIDNUMBER& F, std::string& TOLD);
// Reads the name, the location, the azimuth, the mask switch and the EXTRA
// number fields back; false, with nothing stored, when a number field does
// not hold a number (GRIDNUMBERS).
bool GRIDGETHEADER(SNDDATA& D, const std::vector<GRIDNUMBER>& EXTRA = {});
// The location and azimuth fields as GRIDNUMBERS takes them.
std::vector<GRIDNUMBER> GRIDLOCATION(SNDDATA& D);

// Re-creates A with N elements, keeping its leading values (new ones FILL).
template <typename T>
void RESIZEKEEP(Shared<Array1<T>>& A, integer N, T FILL = T()) {
    Array1<T> old = *A;
    A.allocate(N, FILL);
    for (integer i = 1; i <= std::min(N, old.size()); ++i) A(i) = old(i);
}
// The per-sweep arrays of the kinds stored with three sweep entries: TSHIFT,
// AMPS, RAMP, FREQ and AREA of 3 elements keeping their leading values, and
// NTURNS 3 turns of 1.
void GRIDTHREESWEEPS(SNDDATA& D);

// ---- The editor's loop ------------------------------------------------------------

// What kind a column is to Insert Cell / Delete Cell.
enum class GRIDCOLUMN { NONE, VALUE, BOXES };

// One editor's description for the shared loop. The loop highlights the
// current cell, follows the user through the grid, and carries out Add To,
// Multiply By and the four insertion and deletion buttons on the columns
// described; every other button goes to BUTTON, OK to the checks and ACCEPT.
struct GRIDEDITOR {
    integer DIALOG = 0, GRID = 0;
    integer NROWS = 1000;
    GRIDKEEP* KEEP = nullptr;
    std::string FORMAT;                 // format of the cells the frame rewrites
    integer CCOL = 0, CROW = 0;         // the current cell

    std::function<GRIDCOLUMN(integer COL)> KIND;  // column kind for Insert/Delete Cell
    std::vector<integer> ARITHCOLS;               // columns Add To and Multiply By change
    // Columns in which Add To and Multiply By are refused without asking for
    // the number, as outside the grid.
    std::vector<integer> NOARITH;
    // How a message names cell (COL, ROW) of the grid to the user ("Row 3,
    // Spacing"); without it, by its row.
    std::function<std::string(integer COL, integer ROW)> CELLNAME;
    std::vector<integer> ROWCOLS;                 // columns Insert/Delete Row move, in order
    // For a grid whose rows hold several records side by side: the columns
    // Insert/Delete Row move when COL is current, in place of ROWCOLS.
    std::function<std::vector<integer>(integer COL)> ROWCOLSAT;

    // OK pressed. First every cell of NUMBERCOLS, in all NROWS rows, must
    // hold a number or nothing (NUMBERCELLS, naming the cell by CELLNAME), so
    // that text is pointed out wherever it stands rather than read as no
    // value or dropped below the last row. N is the last row filled in any of
    // OKCOLS (0 when the editor checks its rows otherwise and leaves OKCOLS
    // empty). Then the editor's checks that must speak before the rows' own
    // (FIRSTCHECK), then the frame's: every cell of OKCOLS in rows 1..N must be filled;
    // then the editor's checks of the complete rows (CHECK), and the taking
    // of the grid (ACCEPT): true ends the editor.
    std::vector<integer> NUMBERCOLS, OKCOLS;
    std::function<bool(integer N)> FIRSTCHECK, CHECK, ACCEPT;
    // Any other button.
    std::function<void(integer BUTTON)> BUTTON;
    // The user left cell (COL, ROW) of the grid, or pressed OK with the
    // current cell changed since the editor last saw it (an edit ended with
    // Enter does not leave the cell).
    std::function<void(integer COL, integer ROW)> CELLLEFT;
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
    // Makes a cell current (after a failed check), the input in it.
    void SETCELL(integer COL, integer ROW);
    // Runs the loop until ACCEPT returns true or Cancel is pressed; IERR is
    // true after Cancel. Field-changed messages are switched off on leaving;
    // hiding and unloading the dialog is the caller's.
    void RUN(logical& IERR);

    // ---- The current cell as the user left it, for the loop and for an editor
    // of its own loop.

    // What the user types from here on is a change of the current cell
    // (CCOL, CROW): the loop notes its text at the top of each pass.
    void WATCHCELL();
    // An edit ended with Enter leaves its input in the cell without leaving
    // the cell: when the current cell's text changed since WATCHCELL it is
    // taken as left (CELLLEFT), once, before anything reads the grid back.
    void LEAVECHANGEDCELL();

    // ---- The shared buttons, for the loop and for an editor of its own loop.

    // Add To (MULT false) or Multiply By on the current cell's column from
    // the current row down, after asking for the number; the input goes back
    // to the current cell. A cell of that column from the current row down
    // that holds text other than a number is told to the user (CELLNAME)
    // and made current before the number is asked for, and nothing changes.
    void ARITH(bool MULT);
    // Insert Cell (INSERT) or Delete Cell in the current column, by its kind.
    void SHIFTCELL(bool INSERT);
    // Insert Row or Delete Row: every column of the current row's record.
    // False when the current row leaves nothing to do.
    bool SHIFTROW(bool INSERT);
    // Open (ID 1016), Save (1017) or Save As (1018) of the side file F, its
    // name kept in KEEP; Open is true when a file was read into the grid. A
    // file of which no line gives the grid its values is refused, naming it,
    // and leaves the grid as it was.
    bool SIDEFILEBUTTON(integer ID, const GRIDSIDEFILE& F);

    // ---- The shared checks of OK.

    // N becomes the last row holding a value in any of COLS, and every cell
    // of COLS in rows 1..N must hold one. False after "Not all cells contain
    // valid values", with the first empty cell current.
    bool ROWSCOMPLETE(const std::vector<integer>& COLS, integer& N);
    // Rows 1..N of COL must all hold values above 0. False after TEXT, with
    // the first one that does not current.
    bool POSITIVE(integer COL, integer N, std::string_view TEXT = "Not all cells contain valid values");
    // Rows 1..N of each of COLS must hold values above 0: a reading cannot be
    // computed from a frequency or a coil spacing of 0. False after the
    // first that does not, row by row, was named ("Row 3, Spacing must be
    // greater than 0", by CELLNAME) and made current.
    bool ABOVEZERO(const std::vector<integer>& COLS, integer N);
    // Tells the user TEXT and makes cell (COL, ROW) current; false.
    bool REFUSE(integer COL, integer ROW, std::string_view TEXT);
    // Every cell of the number columns COLS in rows 1..N of grid G (the
    // editor's own or another grid of its dialog) holds a number or nothing.
    // False after the user was told of the first one, row by row, that holds
    // other text, NAME(COL, ROW) naming the cell, with that cell current.
    bool NUMBERCELLS(integer G, const std::vector<integer>& COLS, integer N,
                     const std::function<std::string(integer COL, integer ROW)>& NAME);
    // Cell (COL, ROW) of the grid by CELLNAME, or by its row.
    std::string NAMECELL(integer COL, integer ROW) const;

private:
    std::string CELLTEXT_;   // the current cell as the editor last saw it
    std::string CELLNOW() const;
};

}  // namespace qv
