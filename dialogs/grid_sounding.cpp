#include "dialogs/grid_sounding.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "kit/kit_grid.h"
#include "kit/kit_resdialog.h"
#include "lib/messages.h"
#include "lib/strings.h"
#include "resources/grid_dialog_ids.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// Rows of column J that A holds, at most N.
integer held(integer NROWS1, integer NCOLS, integer J, integer N) {
    return J >= 1 && J <= NCOLS ? std::clamp<integer>(N, 0, NROWS1) : 0;
}

}  // namespace

void GRIDCOLUMNS(GRIDEDITOR& E, const std::vector<integer>& VALUES, const std::vector<integer>& BOXES) {
    auto has = [](const std::vector<integer>& v, integer c) { return std::find(v.begin(), v.end(), c) != v.end(); };
    E.KIND = [VALUES, BOXES, has](integer COL) {
        return has(VALUES, COL) ? GRIDCOLUMN::VALUE : has(BOXES, COL) ? GRIDCOLUMN::BOXES : GRIDCOLUMN::NONE;
    };
    E.ARITHCOLS = VALUES;
    E.ROWCOLS = VALUES;
    E.ROWCOLS.insert(E.ROWCOLS.end(), BOXES.begin(), BOXES.end());
    std::sort(E.ROWCOLS.begin(), E.ROWCOLS.end());
}

void GRIDOPEN(const GRIDEDITOR& E, const SNDDATA& D) {
    kit::WDialogLoad(E.DIALOG);
    kit::WDialogSelect(E.DIALOG);
    GRIDPUTHEADER(D);
    kit::WGridRows(E.GRID, E.NROWS);
    std::vector<integer> rows(std::size_t(std::max<integer>(E.NROWS, 0)));
    std::iota(rows.begin(), rows.end(), 1);
    kit::WGridPutInteger(E.GRID, 1, rows.data(), integer(rows.size()));
}

void GRIDDCARRAY(integer GRID, const SNDDATA& D) {
    using namespace GRIDDLG;
    if (D.STYPE == TYPENAMES::DIPOLEDIPOLE || D.STYPE == TYPENAMES::POLEDIPOLE) {
        kit::WDialogFieldState(DIPOLELENGTH, kit::FieldEnabled);
        kit::WDialogFieldState(DIPOLELABEL, kit::FieldEnabled);
        kit::WDialogPutReal(DIPOLELENGTH, D.DIPLEN);
        kit::WGridLabelColumn(GRID, 2, "\"n\"");
    } else {
        kit::WDialogFieldState(DIPOLELENGTH, kit::FieldHidden);
        kit::WDialogFieldState(DIPOLELABEL, kit::FieldHidden);
        kit::WGridLabelColumn(GRID, 2, D.STYPE == TYPENAMES::SCHLUMBERGER ? "AB/2" : "Spacing");
    }
}

void GRIDSHOW(GRIDEDITOR& E, integer FIRSTCOL, integer LASTCOL, integer NPTS) {
    kit::WDialogShow(-1, -1, 0, kit::DlgSemiModeless);
    E.STARTCELL(FIRSTCOL, LASTCOL, NPTS);
}

void GRIDCLOSE(const GRIDEDITOR& E) {
    kit::WDialogSelect(E.DIALOG);
    kit::WDialogHide();
    kit::WDialogUnload(E.DIALOG);
}

bool GRIDROWSCOMPLETE(GRIDEDITOR& E, const std::vector<integer>& COLS, integer& N) {
    N = GRIDLASTVALIDANY(E.GRID, COLS, E.NROWS);
    integer col = 0, row = 0;
    if (!GRIDFIRSTINVALID(E.GRID, COLS, N, col, row)) return true;
    WINMSG("Not all cells contain valid values");
    E.SETCELL(col, row);
    return false;
}

void GRIDPUTFIELDS(integer GRID, const SNDDATA& D, const std::vector<GRIDFIELD>& F, integer N,
                   std::string_view FORMAT) {
    for (const GRIDFIELD& f : F) {
        if (f.ARRAY) {
            const Array2<real>& A = *(D.*f.ARRAY);
            const integer n = held(A.extent1(), A.extent2(), f.J, N);
            std::vector<real> v(static_cast<std::size_t>(n));
            for (integer i = 1; i <= n; ++i) v[std::size_t(i - 1)] = A(i, f.J);
            GRIDPUTREALS(GRID, f.COL, v, n, FORMAT);
        } else {
            const Array2<logical>& A = *D.LMASK;
            const integer n = held(A.extent1(), A.extent2(), f.J, N);
            std::vector<integer> b(static_cast<std::size_t>(n));
            for (integer i = 1; i <= n; ++i) b[std::size_t(i - 1)] = A(i, f.J) ? 1 : 0;
            kit::WGridPutCheckBox(GRID, f.COL, b.data(), n);
        }
    }
}

void GRIDGETFIELDS(integer GRID, SNDDATA& D, const std::vector<GRIDFIELD>& F, integer N) {
    for (const GRIDFIELD& f : F) {
        if (f.ARRAY) {
            const std::vector<real> v = GRIDGETREALS(GRID, f.COL, N);
            for (integer i = 1; i <= N; ++i) (D.*f.ARRAY)(i, f.J) = v[std::size_t(i - 1)];
        } else {
            const std::vector<integer> b = GRIDGETBOXES(GRID, f.COL, N);
            for (integer i = 1; i <= N; ++i) D.LMASK(i, f.J) = b[std::size_t(i - 1)] > 0;
        }
    }
}

bool GRIDONESWEEP(SNDDATA& D, integer N, integer NCOL, integer NCOMP) {
    if (!DATARESIZE(D, N, NCOL, NCOMP, false)) return false;
    RESIZEKEEP(D.TSHIFT, 3, 0.0f);
    for (auto* a : {&D.AMPS, &D.RAMP, &D.FREQ, &D.AREA})
        if (a->size() < 1) RESIZEKEEP(*a, 1, 0.0f);
    if (D.NTURNS.size() < 1) RESIZEKEEP(D.NTURNS, 1, 1);
    if (D.NSET.size() < 1) RESIZEKEEP(D.NSET, 1);
    // The first sweep's pen.
    if (D.KCALC.size() < 1) RESIZEKEEP(D.KCALC, 1, 2);
    D.NSET.fill(N);
    D.NSWEEP = 1;
    return true;
}

bool GRIDDCSWEEP(SNDDATA& D, integer N, integer NVOLTS) {
    const integer nc = D.NCOMP;
    // A Schlumberger sounding keeps MN beside AB/2; the other arrays have one spacing.
    const integer ncol = D.STYPE == TYPENAMES::SCHLUMBERGER ? 2 : 1;
    if (!DATARESIZE(D, N, ncol, nc, NVOLTS > nc)) return false;
    D.LOGDAT(1) = true;
    for (auto* a : {&D.TSHIFT, &D.AMPS, &D.RAMP, &D.FREQ, &D.AREA}) RESIZEKEEP(*a, 3, 0.0f);
    D.NTURNS.allocate(3, 1);
    // A sounding that never had sweeps gets its one sweep.
    if (D.NSET.size() < 1) D.NSET.allocate(1);
    D.NSET.fill(N);
    D.NPANEL = nc;
    D.NSWEEP = 1;
    return true;
}

bool GRIDGEOCOLUMN(const GRIDEDITOR& E, integer ID, integer COL, integer W, integer DEC, bool LCLEARBELOW) {
    using namespace GRIDDLG;
    fstr<256>& name = E.KEEP->FILENAME;
    if (ID == OPENFILE) {
        if (!SIDEFILENAME(GEOFILTER, GEOTITLE, false, name, E.DIALOG)) return true;
        std::vector<std::vector<real>> v;
        if (!READSIDEFILE(name.trimmed(), 1, W, DEC, E.NROWS, v)) return true;
        const integer n = std::min<integer>(KOUNTVALUES(v[0].data(), E.NROWS), E.NROWS - 1);
        // A file that gives no value at all is no reason to lose the column.
        if (n <= 0) return true;
        if (LCLEARBELOW) {
            GRIDPUTREALS(E.GRID, COL, v[0], n, E.FORMAT);
        } else {
            for (integer i = 1; i <= n; ++i) kit::WGridPutCellReal(E.GRID, COL, i, v[0][std::size_t(i - 1)], E.FORMAT);
        }
        return true;
    }
    if (ID == SAVEFILE || ID == SAVEFILEAS) {
        if ((ID == SAVEFILEAS || INDSTR(name) == 0) && !SIDEFILENAME(GEOFILTER, GEOTITLE, true, name, E.DIALOG))
            return true;
        const integer n = GRIDLASTVALID(E.GRID, COL, E.NROWS);
        if (n > 0) WRITESIDEFILE(name.trimmed(), 1, W, DEC, {GRIDGETREALS(E.GRID, COL, n)}, n);
        return true;
    }
    return false;
}

}  // namespace qv
