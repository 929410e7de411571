#include "dialogs/grid_frame.h"
#include "dialogs/data_editors.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <sstream>

#include "dialogs/prompts.h"
#include "guilib/grid_fields.h"
#include "kit/draw.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_grid.h"
#include "kit/kit_queue.h"
#include "kit/kit_resdialog.h"
#include "kitbase/kit_fileio.h"
#include "kitbase/kit_files.h"
#include "lib/fortran_format.h"
#include "lib/line_reader.h"
#include "lib/messages.h"
#include "lib/save_report.h"
#include "lib/strings.h"
#include "resources/grid_dialog_ids.h"

namespace qv {

GRIDEDITORSTATE GRIDEDITORS;

// A count ends at a value that is 0 or negative (below 0 for KOUNTVALUESLT).
// A value that is not a number is neither, so it does not end the count.
integer KOUNTVALUES(View1<const real> A) {
    integer k = 0;
    while (k < A.size() && !(A(k + 1) <= 0.0f)) ++k;
    return k;
}

integer KOUNTVALUESLT(View1<const real> A) {
    integer k = 0;
    while (k < A.size() && !(A(k + 1) < 0.0f)) ++k;
    return k;
}

namespace {

bool valid(integer GRID, integer COL, integer ROW) { return kit::WInfoGridCell(GRID, COL, ROW, 1) > 0; }

bool contains(const std::vector<integer>& V, integer X) {
    return std::find(V.begin(), V.end(), X) != V.end();
}

// The text of a cell that holds no valid value; empty when it holds only
// blanks.
std::string othertext(integer GRID, integer COL, integer ROW) {
    std::string text;
    kit::WGridGetCellString(GRID, COL, ROW, text);
    if (text.find_first_not_of(" \t") == std::string::npos) text.clear();
    return text;
}

// Last row (1..NROWS) of COL holding anything: a valid cell or other text.
integer lastfilled(integer GRID, integer COL, integer NROWS) {
    for (integer i = NROWS; i >= 1; --i)
        if (valid(GRID, COL, i) || !othertext(GRID, COL, i).empty()) return i;
    return 0;
}

}  // namespace

GRIDCELLS GRIDREADCELLS(integer GRID, integer COL, integer N) {
    GRIDCELLS c(N);
    GRIDGETCOLUMN(GRID, COL, c.v);
    for (integer i = 1; i <= N; ++i) {
        c.ok(i) = valid(GRID, COL, i);
        if (!c.ok(i)) c.text(i) = othertext(GRID, COL, i);
    }
    return c;
}

void GRIDWRITECELLS(integer GRID, integer COL, const GRIDCELLS& C, integer FIRST, integer LAST,
                    std::string_view FORMAT) {
    for (integer i = FIRST; i <= LAST; ++i) {
        if (i <= C.size() && C.has(i))
            kit::WGridPutCellReal(GRID, COL, i, C.v(i), FORMAT);
        else if (i <= C.size() && !C.text(i).empty())
            kit::WGridPutCellString(GRID, COL, i, C.text(i));
        else
            kit::WGridClearCell(GRID, COL, i);
    }
}

bool GRIDFIRSTTEXT(integer GRID, const std::vector<integer>& COLS, integer FIRST, integer LAST, integer& COL,
                   integer& ROW, std::string& TEXT) {
    for (integer i = std::max<integer>(FIRST, 1); i <= LAST; ++i)
        for (integer c : COLS) {
            if (valid(GRID, c, i)) continue;
            const std::string text = othertext(GRID, c, i);
            if (text.empty()) continue;
            const std::size_t a = text.find_first_not_of(" \t");
            TEXT = text.substr(a, text.find_last_not_of(" \t") - a + 1);
            COL = c;
            ROW = i;
            return true;
        }
    return false;
}

std::string GRIDROWCELL(integer ROW, std::string_view COLUMN) {
    return "Row " + std::to_string(ROW) + ", " + std::string(COLUMN);
}

integer GRIDLASTVALID(integer GRID, integer COL, integer NROWS) {
    for (integer i = NROWS; i >= 1; --i)
        if (valid(GRID, COL, i)) return i;
    return 0;
}

integer GRIDLASTVALIDANY(integer GRID, const std::vector<integer>& COLS, integer NROWS) {
    integer n = 0;
    for (integer c : COLS) n = std::max(n, GRIDLASTVALID(GRID, c, NROWS));
    return n;
}

bool GRIDFIRSTINVALID(integer GRID, const std::vector<integer>& COLS, integer N, integer& COL, integer& ROW) {
    for (integer i = 1; i <= N; ++i)
        for (integer c : COLS)
            if (!valid(GRID, c, i)) {
                COL = c;
                ROW = i;
                return true;
            }
    return false;
}

std::vector<real> GRIDGETREALS(integer GRID, integer COL, integer N) {
    std::vector<real> v(std::size_t(std::max<integer>(N, 0)), kit::KitUnsetReal);
    GRIDGETCOLUMN(GRID, COL, v);
    return v;
}

std::vector<integer> GRIDGETBOXES(integer GRID, integer COL, integer N) {
    std::vector<integer> v(std::size_t(std::max<integer>(N, 0)), 0);
    if (N > 0) kit::KitGridGetCheckColumn(GRID, COL, v.data(), N);
    return v;
}

void GRIDGETCOLUMN(integer GRID, integer COL, View1<real> V) {
    if (V.size() > 0) kit::KitGridGetRealColumn(GRID, COL, V.data(), V.size());
}

void GRIDGETMASKS(integer GRID, integer COL, View1<logical> V) {
    const std::vector<integer> b = GRIDGETBOXES(GRID, COL, V.size());
    const View1<const integer> B(b);
    for (integer i = 1; i <= V.size(); ++i) V(i) = B(i) > 0;
}

void GRIDPUTREALS(integer GRID, integer COL, View1<const real> V, std::string_view FORMAT) {
    kit::WGridPutReal(GRID, COL, V.data(), V.size(), FORMAT);
}

void GRIDPUTMASKS(integer GRID, integer COL, View1<const logical> V) {
    std::vector<integer> b;
    for (const logical& l : V) b.push_back(l ? 1 : 0);
    kit::WGridPutCheckBox(GRID, COL, b.data(), V.size());
}

void GRIDROWNUMBERS(integer GRID, integer NROWS) {
    std::vector<integer> rows(std::size_t(std::max<integer>(NROWS, 0)));
    std::iota(rows.begin(), rows.end(), 1);
    kit::WGridPutInteger(GRID, 1, rows.data(), integer(rows.size()));
    // The numbers count the rows; a number typed there would only mislead.
    kit::WGridState(GRID, 1, kit::FieldReadOnly);
}

bool GRIDSHIFTVALUES(integer GRID, integer COL, integer ROW, bool LINSERT, integer NROWS, std::string_view FORMAT) {
    // Text the user typed moves with its row like a value: it is the user's
    // to correct, and a cell below the last value is not overwritten.
    const integer m = lastfilled(GRID, COL, NROWS);
    if (m == 0 || ROW < 1 || ROW > m) return false;
    const integer top = LINSERT ? std::min(m + 1, NROWS) : m;
    GRIDCELLS c = GRIDREADCELLS(GRID, COL, top);
    if (LINSERT) {
        // Rows ROW..m move down one; ROW keeps its value, so it is duplicated.
        for (integer i = top; i > ROW; --i) c.copy(i, i - 1);
    } else {
        for (integer i = ROW; i < m; ++i) c.copy(i, i + 1);
        c.set(m, 0.0f, false);
    }
    GRIDWRITECELLS(GRID, COL, c, 1, top, FORMAT);
    return true;
}

void GRIDSHIFTBOXES(integer GRID, integer COL, integer ROW, bool LINSERT, integer NROWS) {
    if (ROW < 1 || ROW > NROWS) return;
    Array1<logical> b(NROWS);
    GRIDGETMASKS(GRID, COL, b);
    if (LINSERT) {
        for (integer i = NROWS; i > ROW; --i) b(i) = b(i - 1);
        b(ROW) = false;
    } else {
        for (integer i = ROW; i < NROWS; ++i) b(i) = b(i + 1);
        b(NROWS) = false;
    }
    GRIDPUTMASKS(GRID, COL, b);
}

void GRIDSHIFTBOXROWS(integer GRID, integer COL, integer ROW, bool LINSERT, integer NROWS) {
    Array1<logical> b(NROWS);
    GRIDGETMASKS(GRID, COL, b);
    integer m = 0;
    for (integer i = NROWS; i >= 1 && m == 0; --i)
        if (b(i)) m = i;
    if (m == 0 || ROW < 1 || ROW > m) return;
    if (LINSERT) {
        const integer top = std::min(m + 1, NROWS);
        for (integer i = top; i > ROW; --i) b(i) = b(i - 1);
    } else {
        for (integer i = ROW; i < m; ++i) b(i) = b(i + 1);
        b(m) = false;
    }
    GRIDPUTMASKS(GRID, COL, b);
}

bool GRIDARITH(integer GRID, integer COL, integer ROW, real VALUE, bool LMULT, integer NROWS,
               std::string_view FORMAT) {
    const integer m = GRIDLASTVALID(GRID, COL, NROWS);
    if (m == 0) return false;
    GRIDCELLS c = GRIDREADCELLS(GRID, COL, m);
    for (integer i = std::max<integer>(ROW, 1); i <= m; ++i)
        if (c.has(i)) c(i) = LMULT ? c(i) * VALUE : c(i) + VALUE;
    GRIDWRITECELLS(GRID, COL, c, 1, m, FORMAT);
    return true;
}

// ---- Side files ----------------------------------------------------------------

bool READSIDEFILE(const std::string& NAME, integer NF, integer W, integer D, integer NMAX,
                  std::vector<Array1<real>>& COLS) {
    COLS.assign(std::size_t(std::max<integer>(NF, 0)), Array1<real>(NMAX, kit::KitUnsetReal));
    std::ifstream in(NAME, std::ios::binary);
    if (!in) return false;
    // A line too long to be one of the file's ends the list as a read error
    // does.
    LINEREADER lines(in);
    std::string line;
    for (integer i = 1; i <= NMAX && lines.next(line) == LINEREADER::LINE; ++i) {
        Array1<real> row(NF, 0.0f);
        bool ok = true;
        for (integer f = 1; f <= NF && ok; ++f) {
            const std::size_t at = std::size_t((f - 1) * W);
            const std::string_view field =
                at < line.size() ? std::string_view(line).substr(at, std::size_t(W)) : std::string_view();
            // The number reader takes NaN and the infinities as Fortran
            // does, and a magnitude beyond a real as infinite: none of them
            // is a spacing, a reading or a time, so each reads as an error.
            ok = read_f(field, D, row(f)) != ReadStatus::bad && std::isfinite(row(f));
        }
        if (!ok) break;
        const View1<Array1<real>> C(COLS);
        for (integer f = 1; f <= NF; ++f) C(f)(i) = row(f);
    }
    return true;
}

bool WRITESIDEFILE(const std::string& NAME, integer W, integer D, const std::vector<Array1<real>>& COLS,
                   integer N) {
    std::string text;
    for (integer i = 1; i <= N; ++i) {
        for (const Array1<real>& col : COLS)
            text += fmt_f(i <= col.size() ? col(i) : kit::KitUnsetReal, W, D);
        text += '\n';
    }
    return SAVEREPORT(kit::KitSaveBytes(NAME, text), NAME);
}

bool SIDEFILENAME(std::string_view FILTER, std::string_view TITLE, bool SAVE, fstr<256>& NAME, integer DIALOG) {
    std::string name = NAME.trimmed();
    kit::WSelectFile(FILTER, SAVE ? kit::SelectSave : kit::SelectOpen, name, TITLE);
    const bool ok = kit::KitDialogInfo(4) == 1;
    kit::WDialogSelect(DIALOG);
    if (!ok) return false;
    NAME = name;
    return INDSTR(NAME) > 0;
}

bool GRIDEDITOR::SIDEFILEBUTTON(integer ID, const GRIDSIDEFILE& F) {
    using namespace GRIDDLG;
    // The file chosen becomes the editor's own (what Save writes without
    // asking) only once it was read or written: a name whose read or save
    // failed is not kept.
    fstr<256>& name = KEEP->FILENAME;
    fstr<256> chosen = name;
    std::vector<integer> used;
    for (const GRIDSIDEFILE::FIELD& f : F.FIELDS)
        if (f.COL > 0) used.push_back(f.COL);
    if (ID == OPENFILE) {
        std::vector<Array1<real>> cols;
        if (!SIDEFILENAME(F.FILTER, F.TITLE, false, chosen, DIALOG) ||
            !READSIDEFILE(chosen.trimmed(), F.NF, F.W, F.D, NROWS, cols))
            return false;
        // The list ends at the first line that does not give every column
        // a value; the last row of the grid stays free.
        integer n = NROWS - 1;
        for (std::size_t k = 0; k < F.FIELDS.size(); ++k) {
            if (F.FIELDS[k].COL <= 0) continue;
            n = std::min(n, F.FIELDS[k].ZEROOK ? KOUNTVALUESLT(cols[k]) : KOUNTVALUES(cols[k]));
        }
        // A file without one line the grid can take is some other file: the
        // columns stay as they were.
        if (n <= 0) {
            WINMSG(chosen.trimmed() + " is not a " + std::string(F.KIND) + " file.");
            return false;
        }
        for (std::size_t k = 0; k < F.FIELDS.size(); ++k) {
            const integer c = F.FIELDS[k].COL;
            if (c <= 0) continue;
            const View1<const real> v = View1<const real>(cols[k]).first(n);
            if (F.CLEARBELOW)
                GRIDPUTREALS(GRID, c, v, FORMAT);
            else
                for (integer i = 1; i <= n; ++i) kit::WGridPutCellReal(GRID, c, i, v(i), FORMAT);
        }
        name = chosen;
        return true;
    }
    if (ID != SAVEFILE && ID != SAVEFILEAS) return false;
    if ((ID == SAVEFILEAS || chosen.blank()) && !SIDEFILENAME(F.FILTER, F.TITLE, true, chosen, DIALOG))
        return false;
    const std::string file = chosen.trimmed();
    const integer n = F.LASTOFANY ? GRIDLASTVALIDANY(GRID, used, NROWS)
                                  : GRIDLASTVALID(GRID, used.empty() ? 0 : used.front(), NROWS);
    if (n <= 0) {
        // Nothing to write: a file already there keeps what it holds.
        if (F.NONE == GRIDSIDEFILE::TELL) {
            WINMSG("No " + std::string(F.KIND) + " values to save!");
            return false;
        }
        if (F.NONE == GRIDSIDEFILE::EMPTYFILE && !kit::KitFileExists(file) && !WRITESIDEFILE(file, F.W, F.D, {}, 0))
            return false;
        name = chosen;
        return false;
    }
    std::vector<Array1<real>> cols;
    for (integer c : used) {
        cols.emplace_back(n);
        GRIDGETCOLUMN(GRID, c, cols.back());
    }
    if (WRITESIDEFILE(file, F.W, F.D, cols, n)) name = chosen;
    return false;
}

// ---- Header ------------------------------------------------------------------

void GRIDPUTHEADER(const SNDDATA& D, std::string_view FORMAT) {
    using namespace GRIDDLG;
    kit::WDialogPutString(UNITS, D.LUNIT.view());
    kit::WDialogPutString(TYPENAME, D.STYPE.view());
    kit::WDialogPutString(NAME, D.SNAME.trimmed());
    kit::WDialogPutReal(EASTING, D.XEAST, FORMAT);
    kit::WDialogPutReal(NORTHING, D.YNORTH, FORMAT);
    kit::WDialogPutReal(ELEVATION, D.ZELEV, FORMAT);
    kit::WDialogPutReal(AZIMUTH, D.AZIM, FORMAT);
    kit::WDialogPutCheckBox(USEMASKED, D.LMASKON ? 0 : 1);
}

bool GRIDNUMBERS(const std::vector<GRIDNUMBER>& F, bool STORE) {
    std::vector<real> v(F.size(), kit::KitUnsetReal);
    for (std::size_t k = 0; k < F.size(); ++k) {
        std::string text;
        if (QVREADREALFIELD(F[k].FIELD, v[k], text)) continue;
        WINMSG(NOTANUMBER(F[k].LABEL, text));
        kit::WDialogSetField(F[k].FIELD);
        return false;
    }
    if (STORE)
        for (std::size_t k = 0; k < F.size(); ++k) *F[k].VALUE = v[k];
    return true;
}

bool GRIDLEAVENUMBER(const GRIDNUMBER& F, std::string& TOLD) {
    real v = kit::KitUnsetReal;
    std::string text;
    const bool number = QVREADREALFIELD(F.FIELD, v, text);
    if (number) {
        *F.VALUE = v;
        TOLD.clear();
    } else if (text != TOLD) {
        WINMSG(NOTANUMBER(F.LABEL, text));
        TOLD = text;
    }
    return number;
}

std::vector<GRIDNUMBER> GRIDLOCATION(SNDDATA& D) {
    using namespace GRIDDLG;
    return {{EASTING, "Easting", &D.XEAST},
            {NORTHING, "Northing", &D.YNORTH},
            {ELEVATION, "Elevation", &D.ZELEV},
            {AZIMUTH, "Azimuth", &D.AZIM}};
}

bool GRIDGETHEADER(SNDDATA& D, const std::vector<GRIDNUMBER>& EXTRA) {
    using namespace GRIDDLG;
    std::vector<GRIDNUMBER> numbers = GRIDLOCATION(D);
    numbers.insert(numbers.end(), EXTRA.begin(), EXTRA.end());
    if (!GRIDNUMBERS(numbers)) return false;
    std::string name;
    kit::WDialogGetString(NAME, name);
    D.SNAME = name;
    integer used = 0;
    kit::WDialogGetCheckBox(USEMASKED, used);
    D.LMASKON = used == 0;
    return true;
}

void GRIDTHREESWEEPS(SNDDATA& D) {
    for (auto* a : {&D.TSHIFT, &D.AMPS, &D.RAMP, &D.FREQ, &D.AREA}) RESIZEKEEP(*a, 3, 0.0f);
    D.NTURNS.allocate(3, 1);
}

// ---- The loop ------------------------------------------------------------------

void GRIDEDITOR::STARTCELL(integer FIRSTCOL, integer LASTCOL, integer NPTS) {
    integer c = kit::KitGridInfo(GRID, 4), r = kit::KitGridInfo(GRID, 5);
    if (c < FIRSTCOL || c > LASTCOL) c = FIRSTCOL;
    if (r < 1 || r > NPTS) r = 1;
    SETCELL(c, r);
}

void GRIDEDITOR::SETCELL(integer COL, integer ROW) {
    CCOL = COL;
    CROW = ROW;
    kit::WDialogSelect(DIALOG);
    kit::WGridSetCell(GRID, COL, ROW);
}

bool GRIDEDITOR::REFUSE(integer COL, integer ROW, std::string_view TEXT) {
    WINMSG(TEXT);
    SETCELL(COL, ROW);
    return false;
}

bool GRIDEDITOR::NUMBERCELLS(integer G, const std::vector<integer>& COLS, integer N,
                             const std::function<std::string(integer COL, integer ROW)>& NAME) {
    kit::WDialogSelect(DIALOG);
    integer c = 0, r = 0;
    std::string text;
    if (!GRIDFIRSTTEXT(G, COLS, 1, N, c, r, text)) return true;
    WINMSG(NOTANUMBER(NAME ? NAME(c, r) : NAMECELL(c, r), text));
    if (G == GRID) {
        SETCELL(c, r);
    } else {
        // No cell of the editor's own is current while the input is in the
        // other grid.
        CCOL = CROW = 0;
        kit::WDialogSelect(DIALOG);
        kit::WGridSetCell(G, c, r);
    }
    return false;
}

std::string GRIDEDITOR::NAMECELL(integer COL, integer ROW) const {
    return CELLNAME ? CELLNAME(COL, ROW) : "Row " + std::to_string(ROW);
}

bool GRIDEDITOR::ROWSCOMPLETE(const std::vector<integer>& COLS, integer& N) {
    N = GRIDLASTVALIDANY(GRID, COLS, NROWS);
    integer col = 0, row = 0;
    if (!GRIDFIRSTINVALID(GRID, COLS, N, col, row)) return true;
    return REFUSE(col, row, "Not all cells contain valid values");
}

bool GRIDEDITOR::POSITIVE(integer COL, integer N, std::string_view TEXT) {
    const integer k = KOUNTVALUES(GRIDGETREALS(GRID, COL, N));
    return k >= N || REFUSE(COL, k + 1, TEXT);
}

bool GRIDEDITOR::ABOVEZERO(const std::vector<integer>& COLS, integer N) {
    std::vector<std::vector<real>> v;
    for (integer c : COLS) v.push_back(GRIDGETREALS(GRID, c, N));
    for (integer r = 1; r <= N; ++r)
        for (std::size_t k = 0; k < COLS.size(); ++k)
            if (!(v[k][std::size_t(r - 1)] > 0.0f))
                return REFUSE(COLS[k], r, NAMECELL(COLS[k], r) + " must be greater than 0");
    return true;
}

void GRIDEDITOR::ARITH(bool MULT) {
    if (CCOL <= 0 || CROW <= 0 || contains(NOARITH, CCOL)) {
        if (!MULT) WINMSG("Must be inside data grid to add or multiply");
        return;
    }
    // A sum or product of text has no meaning: rather than empty the cell, or
    // leave it behind while the values around it change, the column stays as
    // it is and the user is shown the cell, before typing the number.
    integer c = 0, r = 0;
    std::string text;
    if (contains(ARITHCOLS, CCOL) && GRIDFIRSTTEXT(GRID, {CCOL}, CROW, NROWS, c, r, text)) {
        REFUSE(c, r, NOTANUMBER(NAMECELL(c, r), text) + (MULT ? " Nothing was multiplied." : " Nothing was added."));
        return;
    }
    logical cancelled = false;
    real& kept = MULT ? KEEP->MULTVALUE : KEEP->ADDVALUE;
    NUMINDLG(MULT ? "Please enter number to multiply:" : "Please enter number to add:", kept, cancelled);
    kit::WDialogSelect(DIALOG);
    const bool changed =
        !cancelled && contains(ARITHCOLS, CCOL) && GRIDARITH(GRID, CCOL, CROW, kept, MULT, NROWS, FORMAT);
    if (CHANGED) CHANGED(changed ? CCOL : -1);
    // The button took the input; the user goes on in the grid, where Enter
    // ends an edit rather than pressing a button.
    SETCELL(CCOL, CROW);
}

void GRIDEDITOR::SHIFTCELL(bool INSERT) {
    if (CROW < 1 || CROW >= NROWS) return;
    switch (KIND ? KIND(CCOL) : GRIDCOLUMN::NONE) {
    case GRIDCOLUMN::VALUE:
        if (GRIDSHIFTVALUES(GRID, CCOL, CROW, INSERT, NROWS, FORMAT) && CHANGED) CHANGED(CCOL);
        break;
    case GRIDCOLUMN::BOXES:
        GRIDSHIFTBOXES(GRID, CCOL, CROW, INSERT, NROWS);
        if (CHANGED) CHANGED(CCOL);
        break;
    default: WINMSG("Must be inside data grid to insert cell");
    }
}

bool GRIDEDITOR::SHIFTROW(bool INSERT) {
    if (CROW < 1 || CROW >= NROWS) return false;
    for (integer c : ROWCOLSAT ? ROWCOLSAT(CCOL) : ROWCOLS) {
        if (KIND && KIND(c) == GRIDCOLUMN::BOXES)
            GRIDSHIFTBOXROWS(GRID, c, CROW, INSERT, NROWS);
        else
            GRIDSHIFTVALUES(GRID, c, CROW, INSERT, NROWS, FORMAT);
    }
    if (CHANGED) CHANGED(0);
    return true;
}

std::string GRIDEDITOR::CELLNOW() const {
    std::string text;
    if (CCOL > 0 && CROW > 0) kit::WGridGetCellString(GRID, CCOL, CROW, text);
    return text;
}

void GRIDEDITOR::WATCHCELL() { CELLTEXT_ = CELLNOW(); }

void GRIDEDITOR::LEAVECHANGEDCELL() {
    if (!CELLLEFT || CCOL <= 0 || CROW <= 0) return;
    const std::string now = CELLNOW();
    if (now == CELLTEXT_) return;
    CELLTEXT_ = now;
    CELLLEFT(CCOL, CROW);
}

void GRIDEDITOR::RUN(logical& IERR) {
    using namespace GRIDDLG;
    kit::KitMessageEnable(kit::MsgPushButton, true);
    kit::KitMessageEnable(kit::MsgFieldChanged, true);
    // The grid as it opened: a close by the frame or by Escape asks before it
    // throws away anything typed since.
    const std::string opened = kit::KitDialogContents(DIALOG);
    // OK: the checks, then the taking of the grid; true when the editor is done.
    const auto ok = [&] {
        LEAVECHANGEDCELL();
        if (!NUMBERCELLS(GRID, NUMBERCOLS, NROWS, CELLNAME)) return false;
        integer n = GRIDLASTVALIDANY(GRID, OKCOLS, NROWS);
        if (FIRSTCHECK && !FIRSTCHECK(n)) return false;
        if (!OKCOLS.empty() && !ROWSCOMPLETE(OKCOLS, n)) return false;
        if (CHECK && !CHECK(n)) return false;
        return ACCEPT && ACCEPT(n);
    };
    for (;;) {
        kit::WDialogSelect(DIALOG);
        WATCHCELL();
        const integer hc = CCOL, hr = CROW;
        if (hc > 0 && hr > 0) kit::WGridColourCell(GRID, hc, hr, kit::KitRGB(255, 255, 255), kit::KitRGB(0, 0, 255));
        integer type = 0;
        kit::Message m;
        kit::KitMessageWait(type, m);
        kit::WDialogSelect(DIALOG);
        if (hc > 0 && hr > 0) kit::WGridColourCell(GRID, hc, hr, -1, -1);

        if (type == kit::MsgFieldChanged) {
            if (m.value1 == GRID && CELLLEFT) {
                integer c = 0, r = 0;
                kit::KitGridCellSplit(m.x, c, r);
                if (c >= 1 && r >= 1 && r <= NROWS) CELLLEFT(c, r);
            }
            if (m.value2 == GRID) kit::KitGridCellSplit(m.y, CCOL, CROW);
            if (FIELDCHANGED) FIELDCHANGED(m);
            continue;
        }
        // Closing the dialog by its frame, or Escape, on a grid left as it
        // opened is a Cancel: the box goes away and the sounding stays as it
        // was. After changes the user says whether to keep them (as OK
        // does), throw them away, or go back to the grid.
        if (type == kit::MsgCloseRequest && m.win == -DIALOG) {
            LEAVECHANGEDCELL();
            if (kit::KitDialogContents(DIALOG) == opened) {
                IERR = true;
                break;
            }
            logical keep = false, back = false;
            SAVEFILEDLG("Keep the changes made in this grid?", keep, back);
            kit::WDialogSelect(DIALOG);
            if (back) continue;
            if (!keep) {
                IERR = true;
                break;
            }
            if (ok()) break;
            continue;
        }
        if (type != kit::MsgPushButton) {
            if (OTHER) OTHER(type, m);
            continue;
        }
        const integer id = m.value1;
        if (id == OK) {
            if (ok()) break;
        } else if (id == CANCEL) {
            IERR = true;
            break;
        } else if (id == ADDTO || id == MULTIPLYBY) {
            ARITH(id == MULTIPLYBY);
        } else if (id == INSERTCELL || id == DELETECELL) {
            SHIFTCELL(id == INSERTCELL);
        } else if (id == INSERTROW || id == DELETEROW) {
            SHIFTROW(id == INSERTROW);
        } else if (BUTTON) {
            BUTTON(id);
        }
    }
    kit::KitMessageEnable(kit::MsgFieldChanged, false);
}

}  // namespace qv
