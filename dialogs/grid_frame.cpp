#include "dialogs/grid_frame.h"
#include "dialogs/data_editors.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "dialogs/prompts.h"
#include "kit/draw.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_fileio.h"
#include "kit/kit_files.h"
#include "kit/kit_grid.h"
#include "kit/kit_queue.h"
#include "kit/kit_resdialog.h"
#include "lib/binfile.h"
#include "lib/fortran_format.h"
#include "lib/messages.h"
#include "lib/strings.h"
#include "resources/grid_dialog_ids.h"

namespace qv {

GRIDEDITORSTATE GRIDEDITORS;

// A count ends at a value that is 0 or negative (below 0 for KOUNTVALUESLT).
// A value that is not a number is neither, so it does not end the count.
integer KOUNTVALUES(const real* A, integer N) {
    integer k = 0;
    while (k < N && !(A[k] <= 0.0f)) ++k;
    return k;
}

integer KOUNTVALUESLT(const real* A, integer N) {
    integer k = 0;
    while (k < N && !(A[k] < 0.0f)) ++k;
    return k;
}

namespace {

bool valid(integer GRID, integer COL, integer ROW) { return kit::WInfoGridCell(GRID, COL, ROW, 1) > 0; }

}  // namespace

GRIDCELLS GRIDREADCELLS(integer GRID, integer COL, integer N) {
    GRIDCELLS c(N);
    c.v = GRIDGETREALS(GRID, COL, N);
    for (integer i = 1; i <= N; ++i) c.ok[std::size_t(i - 1)] = valid(GRID, COL, i);
    return c;
}

void GRIDWRITECELLS(integer GRID, integer COL, const GRIDCELLS& C, integer FIRST, integer LAST,
                    std::string_view FORMAT) {
    for (integer i = FIRST; i <= LAST; ++i) {
        const std::size_t k = std::size_t(i - 1);
        if (k < C.ok.size() && C.ok[k])
            kit::WGridPutCellReal(GRID, COL, i, C.v[k], FORMAT);
        else
            kit::WGridClearCell(GRID, COL, i);
    }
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
    if (N > 0) kit::KitGridGetRealColumn(GRID, COL, v.data(), N);
    return v;
}

std::vector<integer> GRIDGETBOXES(integer GRID, integer COL, integer N) {
    std::vector<integer> v(std::size_t(std::max<integer>(N, 0)), 0);
    if (N > 0) kit::KitGridGetCheckColumn(GRID, COL, v.data(), N);
    return v;
}

void GRIDPUTREALS(integer GRID, integer COL, const std::vector<real>& V, integer N, std::string_view FORMAT) {
    N = std::clamp<integer>(N, 0, integer(V.size()));
    kit::WGridPutReal(GRID, COL, V.data(), N, FORMAT);
}

bool GRIDSHIFTVALUES(integer GRID, integer COL, integer ROW, bool LINSERT, integer NROWS, std::string_view FORMAT) {
    const integer m = GRIDLASTVALID(GRID, COL, NROWS);
    if (m == 0 || ROW < 1 || ROW > m) return false;
    const integer top = LINSERT ? std::min(m + 1, NROWS) : m;
    GRIDCELLS c = GRIDREADCELLS(GRID, COL, top);
    if (LINSERT) {
        // Rows ROW..m move down one; ROW keeps its value, so it is duplicated.
        for (integer i = top; i > ROW; --i) {
            c.v[std::size_t(i - 1)] = c.v[std::size_t(i - 2)];
            c.ok[std::size_t(i - 1)] = c.ok[std::size_t(i - 2)];
        }
    } else {
        for (integer i = ROW; i < m; ++i) {
            c.v[std::size_t(i - 1)] = c.v[std::size_t(i)];
            c.ok[std::size_t(i - 1)] = c.ok[std::size_t(i)];
        }
        c.ok[std::size_t(m - 1)] = false;
    }
    GRIDWRITECELLS(GRID, COL, c, 1, top, FORMAT);
    return true;
}

void GRIDSHIFTBOXES(integer GRID, integer COL, integer ROW, bool LINSERT, integer NROWS) {
    if (ROW < 1 || ROW > NROWS) return;
    std::vector<integer> b = GRIDGETBOXES(GRID, COL, NROWS);
    if (LINSERT) {
        for (integer i = NROWS; i > ROW; --i) b[std::size_t(i - 1)] = b[std::size_t(i - 2)];
        b[std::size_t(ROW - 1)] = 0;
    } else {
        for (integer i = ROW; i < NROWS; ++i) b[std::size_t(i - 1)] = b[std::size_t(i)];
        b[std::size_t(NROWS - 1)] = 0;
    }
    kit::WGridPutCheckBox(GRID, COL, b.data(), NROWS);
}

void GRIDSHIFTBOXROWS(integer GRID, integer COL, integer ROW, bool LINSERT, integer NROWS) {
    std::vector<integer> b = GRIDGETBOXES(GRID, COL, NROWS);
    integer m = 0;
    for (integer i = NROWS; i >= 1 && m == 0; --i)
        if (b[std::size_t(i - 1)] > 0) m = i;
    if (m == 0 || ROW < 1 || ROW > m) return;
    if (LINSERT) {
        const integer top = std::min(m + 1, NROWS);
        for (integer i = top; i > ROW; --i) b[std::size_t(i - 1)] = b[std::size_t(i - 2)];
    } else {
        for (integer i = ROW; i < m; ++i) b[std::size_t(i - 1)] = b[std::size_t(i)];
        b[std::size_t(m - 1)] = 0;
    }
    kit::WGridPutCheckBox(GRID, COL, b.data(), NROWS);
}

bool GRIDARITH(integer GRID, integer COL, integer ROW, real VALUE, bool LMULT, integer NROWS,
               std::string_view FORMAT) {
    const integer m = GRIDLASTVALID(GRID, COL, NROWS);
    if (m == 0) return false;
    GRIDCELLS c = GRIDREADCELLS(GRID, COL, m);
    for (integer i = std::max<integer>(ROW, 1); i <= m; ++i) {
        real& v = c.v[std::size_t(i - 1)];
        v = LMULT ? v * VALUE : v + VALUE;
    }
    GRIDWRITECELLS(GRID, COL, c, 1, m, FORMAT);
    return true;
}

// ---- Side files ----------------------------------------------------------------

bool READSIDEFILE(const std::string& NAME, integer NF, integer W, integer D, integer NMAX,
                  std::vector<std::vector<real>>& COLS) {
    COLS.assign(std::size_t(std::max<integer>(NF, 0)), std::vector<real>(std::size_t(std::max<integer>(NMAX, 0)),
                                                                          kit::KitUnsetReal));
    std::ifstream in(NAME, std::ios::binary);
    if (!in) return false;
    std::string line;
    for (integer i = 1; i <= NMAX && std::getline(in, line); ++i) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<real> row(std::size_t(NF), 0.0f);
        bool ok = true;
        for (integer f = 0; f < NF && ok; ++f) {
            const std::size_t at = std::size_t(f * W);
            const std::string_view field =
                at < line.size() ? std::string_view(line).substr(at, std::size_t(W)) : std::string_view();
            ok = read_f(field, D, row[std::size_t(f)]) != ReadStatus::bad;
        }
        if (!ok) break;
        for (integer f = 0; f < NF; ++f) COLS[std::size_t(f)][std::size_t(i - 1)] = row[std::size_t(f)];
    }
    return true;
}

bool WRITESIDEFILE(const std::string& NAME, integer NF, integer W, integer D,
                   const std::vector<std::vector<real>>& COLS, integer N) {
    std::string text;
    for (integer i = 1; i <= N; ++i) {
        for (integer f = 0; f < NF; ++f) {
            const auto& col = COLS[std::size_t(f)];
            const real v = std::size_t(i - 1) < col.size() ? col[std::size_t(i - 1)] : kit::KitUnsetReal;
            text += fmt_f(v, W, D);
        }
        text += '\n';
    }
    const kit::SaveResult saved = kit::KitSaveBytes(NAME, text);
    if (saved != kit::SaveResult::Saved) WINMSG(SAVEFAILURE(saved, NAME));
    return saved == kit::SaveResult::Saved;
}

bool SIDEFILENAME(std::string_view FILTER, std::string_view TITLE, bool SAVE, fstr<256>& NAME, integer DIALOG) {
    std::string name = NAME.trimmed();
    kit::WSelectFile(FILTER, SAVE ? 47 : 42, name, TITLE);
    const bool ok = kit::KitDialogInfo(4) == 1;
    kit::WDialogSelect(DIALOG);
    if (!ok) return false;
    NAME = name;
    return INDSTR(NAME) > 0;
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
    kit::WDialogPutCheckBox(USEMASKED, D.LMASKON ? 0 : 1);
}

void GRIDGETHEADER(SNDDATA& D) {
    using namespace GRIDDLG;
    std::string name;
    kit::WDialogGetString(NAME, name);
    D.SNAME = name;
    kit::WDialogGetReal(EASTING, D.XEAST);
    kit::WDialogGetReal(NORTHING, D.YNORTH);
    kit::WDialogGetReal(ELEVATION, D.ZELEV);
    integer used = 0;
    kit::WDialogGetCheckBox(USEMASKED, used);
    D.LMASKON = used == 0;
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

void GRIDEDITOR::RUN(logical& IERR) {
    using namespace GRIDDLG;
    kit::KitMessageEnable(kit::MsgPushButton, true);
    kit::KitMessageEnable(kit::MsgFieldChanged, true);
    auto kind = [&](integer c) { return KIND ? KIND(c) : GRIDCOLUMN::NONE; };
    auto changed = [&](integer c) {
        kit::WDialogSelect(DIALOG);
        if (CHANGED) CHANGED(c);
    };
    for (;;) {
        kit::WDialogSelect(DIALOG);
        const integer hc = CCOL, hr = CROW;
        if (hc > 0 && hr > 0) kit::WGridColourCell(GRID, hc, hr, kit::KitRGB(255, 255, 255), kit::KitRGB(0, 0, 255));
        integer type = 0;
        kit::Message m;
        kit::KitMessageWait(type, m);
        kit::WDialogSelect(DIALOG);
        if (hc > 0 && hr > 0) kit::WGridColourCell(GRID, hc, hr, -1, -1);

        if (type == kit::MsgFieldChanged) {
            if (m.value2 == GRID) kit::KitGridCellSplit(m.y, CCOL, CROW);
            if (FIELDCHANGED) FIELDCHANGED(m);
            continue;
        }
        // Closing the dialog by its frame is a Cancel: the user expects the
        // box to go away, and it leaves the sounding as it was.
        if (type == kit::MsgCloseRequest && m.win == -DIALOG) {
            IERR = true;
            break;
        }
        if (type != kit::MsgPushButton) {
            if (OTHER) OTHER(type, m);
            continue;
        }
        const integer id = m.value1;
        if (id == OK) {
            if (ACCEPT && ACCEPT()) break;
        } else if (id == CANCEL) {
            IERR = true;
            break;
        } else if (id == ADDTO || id == MULTIPLYBY) {
            const bool mult = id == MULTIPLYBY;
            if (CCOL <= 0 || CROW <= 0) {
                if (!mult) WINMSG("Must be inside data grid to add or multiply");
                continue;
            }
            logical cancelled = false;
            real& kept = mult ? KEEP->MULTVALUE : KEEP->ADDVALUE;
            NUMINDLG(mult ? "Please enter number to multiply:" : "Please enter number to add:", kept, cancelled);
            kit::WDialogSelect(DIALOG);
            const bool arith = std::find(ARITHCOLS.begin(), ARITHCOLS.end(), CCOL) != ARITHCOLS.end();
            if (!cancelled && arith && GRIDARITH(GRID, CCOL, CROW, kept, mult, NROWS, FORMAT))
                changed(CCOL);
            else
                changed(-1);
        } else if (id == INSERTCELL || id == DELETECELL) {
            if (CROW < 1 || CROW >= NROWS) continue;
            const bool ins = id == INSERTCELL;
            switch (kind(CCOL)) {
            case GRIDCOLUMN::VALUE:
                if (GRIDSHIFTVALUES(GRID, CCOL, CROW, ins, NROWS, FORMAT)) changed(CCOL);
                break;
            case GRIDCOLUMN::BOXES:
                GRIDSHIFTBOXES(GRID, CCOL, CROW, ins, NROWS);
                changed(CCOL);
                break;
            default: WINMSG("Must be inside data grid to insert cell");
            }
        } else if (id == INSERTROW || id == DELETEROW) {
            if (CROW < 1 || CROW >= NROWS) continue;
            const bool ins = id == INSERTROW;
            for (integer c : ROWCOLSAT ? ROWCOLSAT(CCOL) : ROWCOLS) {
                if (kind(c) == GRIDCOLUMN::BOXES)
                    GRIDSHIFTBOXROWS(GRID, c, CROW, ins, NROWS);
                else
                    GRIDSHIFTVALUES(GRID, c, CROW, ins, NROWS, FORMAT);
            }
            changed(0);
        } else if (BUTTON) {
            BUTTON(id);
        }
    }
    kit::KitMessageEnable(kit::MsgFieldChanged, false);
}

}  // namespace qv
