// The voltage/current grid: DC readings typed as voltage and current (or
// their ratio), with the apparent resistivity computed from the array's
// geometry as the user moves from cell to cell.
#include "dialogs/vi_grid.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/data_editors.h"
#include "dialogs/grid_frame.h"
#include "dialogs/grid_sounding.h"
#include "kit/kit_files.h"
#include "kit/kit_grid.h"
#include "kit/kit_resdialog.h"
#include "lib/grid_fields.h"
#include "lib/messages.h"
#include "lib/strings.h"
#include "model/forward_check.h"
#include "resources/grid_dialog_ids.h"

namespace qv {

// ---- One reading ----------------------------------------------------------------

void CALCPA(const SNDDATA& D, const real& SPACING, const real& MN, real& V, const real& I, real& VI, real& RHOA,
            const integer& MODE, logical& LOK) {
    LOK = false;
    real a = 0.0f;
    if (I > 0.0f) {
        if (MODE == 3)
            V = VI * I;
        else
            VI = V / I;
        a = 6.2832f * VI;
    }

    const real L = SPACING;
    const real d = D.DIPLEN;
    real b = 0.0f;
    if (D.STYPE == TYPENAMES::WENNER || D.STYPE == TYPENAMES::POLEPOLE) {
        if (L <= 0.0f) return;
        b = L;
    } else if (D.STYPE == TYPENAMES::SCHLUMBERGER) {
        if (L <= 0.0f || MN <= 0.0f) return;
        b = (4.0f * L * L - MN * MN) * 0.5f / (4.0f * MN);
    } else if (D.STYPE == TYPENAMES::DIPOLEDIPOLE) {
        // Without a dipole length the factor has no meaning (and would divide by 0).
        if (d == 0.0f) return;
        const real nd = (L + 1.0f) * d;
        b = 0.5f * nd * (nd * nd - d * d) / (d * d);
    } else if (D.STYPE == TYPENAMES::POLEDIPOLE) {
        const real inner = L * d, outer = (L + 1.0f) * d;
        if (inner == 0.0f || outer == 0.0f) return;
        const real inv = 1.0f / inner - 1.0f / outer;
        if (inv == 0.0f) return;
        b = 1.0f / inv;
    } else if (D.STYPE == TYPENAMES::GROUNDINGIMPEDANCE) {
        if (L <= 0.0f) return;
        b = 0.15915458f;
    }

    // A reading so extreme that its product overflows is no result either.
    const real rho = a * b;
    if (b > 0.0f && a > 0.0f && std::isfinite(rho)) {
        RHOA = rho;
        LOK = true;
    }
}

// ---- Rows of the grid --------------------------------------------------------------

namespace {

// Readings keep their significant digits: the cell layout by magnitude shows
// numbers below 0.1 with two digits only, which would round a typed voltage
// of 0.0537 to 0.054 each time its row is recomputed.
void PUTREADING(integer GRID, integer COLUMN, integer ROW, real VALUE) {
    if (VALUE != 0.0f && std::fabs(VALUE) <= 0.1f)
        kit::WGridPutCellReal(GRID, COLUMN, ROW, VALUE, "(1PE12.4)");
    else
        QVGRIDPUTCELLREAL(GRID, COLUMN, ROW, VALUE);
}

bool valid(integer GRID, integer COL, integer ROW) { return kit::WInfoGridCell(GRID, COL, ROW, 1) > 0; }

real cell(integer GRID, integer COL, integer ROW) {
    real v = kit::KitUnsetReal;
    kit::WGridGetCellReal(GRID, COL, ROW, v);
    return v;
}

}  // namespace

void WORKDISPLAY(const integer& GRID, const SNDDATA& D, const integer& FIRST, const integer& LAST, const integer& C,
                 const integer& R, const integer& MODE) {
    const bool schl = D.STYPE == TYPENAMES::SCHLUMBERGER;
    for (integer r = FIRST; r <= LAST; ++r) {
        kit::WGridClearCell(GRID, R, r);
        if (!valid(GRID, 2, r)) continue;
        real mn = 0.0f;
        if (schl) {
            if (!valid(GRID, 3, r)) continue;
            mn = cell(GRID, 3, r);
        }
        real v = 0.0f, i = 0.0f, vi = 0.0f;
        if (MODE == 3) {
            if (!valid(GRID, C + 2, r) || !valid(GRID, C + 1, r)) continue;
            vi = cell(GRID, C + 2, r);
        } else {
            if (!valid(GRID, C, r) || !valid(GRID, C + 1, r)) continue;
            v = cell(GRID, C, r);
        }
        i = cell(GRID, C + 1, r);
        const real spacing = cell(GRID, 2, r);
        real rhoa = 0.0f;
        logical ok = false;
        CALCPA(D, spacing, mn, v, i, vi, rhoa, MODE, ok);
        if (!ok) continue;
        PUTREADING(GRID, C, r, v);
        PUTREADING(GRID, C + 1, r, i);
        PUTREADING(GRID, C + 2, r, vi);
        PUTREADING(GRID, R, r, rhoa);
    }
}

// ---- The editor ---------------------------------------------------------------------

namespace {

constexpr integer NROWS = 1000;

// The dialog of a sounding and where its columns are.
struct VILAYOUT {
    integer DIALOG = 0, GRID = 0;
    bool SCHL = false;     // AB/2 and MN in columns 2 and 3
    bool IP = false;       // IP value and its mask right of the first mask
    bool DIPOLE = false;   // the dipole length is asked for
    integer NC = 1;        // components the editor writes
    integer C = 0;         // voltage; current C+1, V/I C+2
    integer R = 0;         // apparent resistivity; its mask R+1, IP R+2 and R+3
};

VILAYOUT layout_of(const SNDDATA& D) {
    using namespace GRIDDLG;
    VILAYOUT L;
    L.SCHL = D.STYPE == TYPENAMES::SCHLUMBERGER;
    L.IP = D.NCOMP == 2;
    L.NC = L.IP ? 2 : 1;
    L.DIPOLE = D.STYPE == TYPENAMES::DIPOLEDIPOLE || D.STYPE == TYPENAMES::POLEDIPOLE;
    if (L.SCHL) {
        L.DIALOG = L.IP ? VIIP_SCHL : VI_SCHL;
        L.GRID = L.IP ? GRID_VIIP_SCHL : GRID_VI_SCHL;
    } else {
        L.DIALOG = L.IP ? VIIP : VI;
        L.GRID = L.IP ? GRID_VIIP : GRID_VI;
    }
    L.C = L.SCHL ? 4 : 3;
    L.R = L.SCHL ? 7 : 6;
    return L;
}

// A stored value when the array holds it (a sounding read from a damaged
// file may hold fewer columns than its counts say); NaN otherwise.
real stored(const Shared<Array2<real>>& A, integer i, integer j) {
    if (i < 1 || j < 1 || i > A->extent1() || j > A->extent2()) return std::nanf("");
    return A(i, j);
}

integer stored_box(const Shared<Array2<logical>>& A, integer i, integer j) {
    if (i < 1 || j < 1 || i > A->extent1() || j > A->extent2()) return 0;
    return A(i, j) ? 1 : 0;
}

// A number into a cell in the kit's own display; what is not a number leaves
// the cell empty.
void put_cell(integer GRID, integer COL, integer ROW, real V) {
    if (std::isfinite(V)) kit::WGridPutCellReal(GRID, COL, ROW, V, "");
}

// Fills the grid from the sounding's points.
void fill_grid(const VILAYOUT& L, const SNDDATA& D) {
    const integer n = std::clamp<integer>(D.NPTS, 0, NROWS);
    std::vector<integer> mask1(std::size_t(NROWS), 0), mask2(std::size_t(NROWS), 0);
    for (integer i = 1; i <= n; ++i) {
        const real v = stored(D.VOLTS, i, L.NC + 1), cur = stored(D.VOLTS, i, L.NC + 2);
        put_cell(L.GRID, 2, i, stored(D.TIME, i, 1));
        if (L.SCHL) put_cell(L.GRID, 3, i, stored(D.TIME, i, 2));
        put_cell(L.GRID, L.C, i, v);
        put_cell(L.GRID, L.C + 1, i, cur);
        // A reading without current has no ratio: the cell stays empty.
        if (cur != 0.0f) put_cell(L.GRID, L.C + 2, i, v / cur);
        put_cell(L.GRID, L.R, i, stored(D.VOLTS, i, 1));
        mask1[std::size_t(i - 1)] = stored_box(D.LMASK, i, 1);
        if (L.IP) {
            put_cell(L.GRID, L.R + 2, i, stored(D.VOLTS, i, 2));
            mask2[std::size_t(i - 1)] = stored_box(D.LMASK, i, 2);
        }
    }
    kit::WGridPutCheckBox(L.GRID, L.R + 1, mask1.data(), NROWS);
    if (L.IP) kit::WGridPutCheckBox(L.GRID, L.R + 3, mask2.data(), NROWS);
}

// The editor's working state for one opening.
struct VIEDITOR {
    VILAYOUT L;
    SNDDATA& D;
    logical& IERR;
    // The header the computations use: the dipole length typed reaches the
    // sounding only through OK, so that a Cancel leaves it as it was.
    SNDDATA W;
    GRIDEDITOR E;

    VIEDITOR(SNDDATA& d, logical& ierr) : L(layout_of(d)), D(d), IERR(ierr) { W.head() = d.head(); }

    integer mode() const { return E.CCOL - L.C + 1; }
    void recompute(integer FIRST) { WORKDISPLAY(L.GRID, W, FIRST, NROWS, L.C, L.R, mode()); }
    bool input_column(integer c) const { return c >= 2 && c <= L.C + 2; }
    std::vector<integer> input_columns() const {
        std::vector<integer> cols;
        for (integer c = 2; c <= L.C + 2; ++c) cols.push_back(c);
        return cols;
    }

    void open();
    void cell_left(integer c, integer r);
    void field_changed(const kit::Message& m);
    void changed(integer col);
    bool accept();
    void open_geometry();
    void save_geometry(bool ask);
};

void VIEDITOR::open() {
    using namespace GRIDDLG;
    GRIDEDITOR frame;
    frame.DIALOG = L.DIALOG;
    frame.GRID = L.GRID;
    frame.NROWS = NROWS;
    GRIDOPEN(frame, D);
    GRIDDCARRAY(L.GRID, D);
    if (D.NPTS > 0) fill_grid(L, D);
    kit::WDialogShow(-1, -1, 0, kit::DlgSemiModeless);
}

// The user left cell (c, r) of an input column: the value is shown as the
// program shows numbers, the ratio (or the voltage or current it gives) is
// completed and the row's apparent resistivity computed.
void VIEDITOR::cell_left(integer c, integer r) {
    const integer G = L.GRID, C = L.C;
    real typed = 0.0f;
    QVGRIDGETCELLREAL(G, c, r, typed);
    if (typed < 1.0E10f) PUTREADING(G, c, r, typed);

    const real spacing = cell(G, 2, r);
    const real mn = L.SCHL ? cell(G, 3, r) : 0.0f;
    real v = cell(G, C, r), i = cell(G, C + 1, r), vi = 0.0f;
    // A row that gives no apparent resistivity shows none, so that OK cannot
    // take a value left from the row's earlier readings.
    auto none = [&] { kit::WGridClearCell(G, L.R, r); };
    if (c == C || c == C + 1) {
        if (v <= 0.0f || i <= 0.0f) return none();
        vi = v / i;
        PUTREADING(G, C + 2, r, vi);
    } else if (c == C + 2) {
        vi = cell(G, C + 2, r);
        if (vi <= 0.0f) return none();
        if (i > 0.0f) {
            v = vi * i;
            PUTREADING(G, C, r, v);
        } else {
            if (v <= 0.0f) return none();
            i = v / vi;
            PUTREADING(G, C + 1, r, i);
        }
    }
    if (v <= 0.0f || i <= 0.0f || spacing <= 0.0f || (L.SCHL && mn <= 0.0f)) return none();
    const integer m = c - C + 1;
    real rhoa = 0.0f;
    logical ok = false;
    CALCPA(W, spacing, mn, v, i, vi, rhoa, m, ok);
    if (ok) {
        PUTREADING(G, L.R, r, rhoa);
    } else {
        none();
        kit::WGridClearCell(G, c, r);
    }
}

void VIEDITOR::field_changed(const kit::Message& m) {
    using namespace GRIDDLG;
    if (m.value1 == L.GRID) {
        integer c = 0, r = 0;
        kit::KitGridCellSplit(m.x, c, r);
        if (input_column(c) && r >= 1 && r <= NROWS) cell_left(c, r);
    } else if (m.value1 == DIPOLELENGTH && L.DIPOLE) {
        kit::WDialogGetReal(DIPOLELENGTH, W.DIPLEN);
        recompute(1);
    }
}

// After the frame's arithmetic, insertions and deletions: the rows from the
// current one down follow their new values.
void VIEDITOR::changed(integer col) {
    if (col == -1) {
        // A prompt that changed nothing: an empty input column has nothing to follow.
        if (input_column(E.CCOL) && GRIDLASTVALID(L.GRID, E.CCOL, NROWS) == 0) return;
    } else if (col > 0 && !input_column(col)) {
        // The masks and the IP values take no part in the computation.
        return;
    }
    recompute(std::max<integer>(E.CROW, 1));
}

bool VIEDITOR::accept() {
    using namespace GRIDDLG;
    const integer G = L.GRID;
    const integer n = GRIDLASTVALIDANY(G, input_columns(), NROWS);
    // A geometry that gives no apparent resistivity leaves its row without
    // one (and empties the reading the user left there): the geometry is
    // named, not the empty cell.
    real diplen = D.DIPLEN;
    if (L.DIPOLE) kit::WDialogGetReal(DIPOLELENGTH, diplen);
    {
        const std::vector<real> ab = GRIDGETREALS(G, 2, n);
        const std::vector<real> mn = L.SCHL ? GRIDGETREALS(G, 3, n) : std::vector<real>();
        const real* mnrows = L.SCHL ? mn.data() : nullptr;
        if (const FORWARDFAULT f = DCREADINGSCHECK(D.STYPE, ab.data(), mnrows, n, diplen)) {
            WINMSG(f.TEXT);
            if (f.IPOINT > 0) E.SETCELL(L.SCHL ? 3 : 2, f.IPOINT);
            return false;
        }
    }
    integer bc = 0, br = 0;
    if (GRIDFIRSTINVALID(G, input_columns(), n, bc, br)) {
        WINMSG("Not all cells contain valid values");
        E.SETCELL(bc, br);
        return false;
    }
    // Leading positive values of a column must reach row n.
    auto positive = [&](integer col, std::string_view text) {
        const std::vector<real> v = GRIDGETREALS(G, col, n);
        const integer k = KOUNTVALUES(v.data(), n);
        if (k >= n) return true;
        WINMSG(text);
        E.SETCELL(col, k + 1);
        return false;
    };
    if (!positive(2, "Not all cells contain valid values")) return false;
    if (L.SCHL && !positive(3, "Not all cells contain valid values")) return false;
    if (!positive(L.R, "Not all cells contain valid values")) return false;
    if (L.IP && !positive(L.R + 2, "Not all IP cells contain valid values")) return false;

    GRIDGETHEADER(D);
    if (L.DIPOLE) D.DIPLEN = diplen;
    const std::vector<integer> mask1 = GRIDGETBOXES(G, L.R + 1, n);
    D.NPTS = n;
    if (n <= 0) {
        // Nothing typed is not a sounding: the caller keeps what it had.
        D.NPTS = 0;
        IERR = true;
        return true;
    }
    const std::vector<integer> mask2 = L.IP ? GRIDGETBOXES(G, L.R + 3, n) : std::vector<integer>();
    const std::vector<real> ab = GRIDGETREALS(G, 2, n);
    const std::vector<real> mn = L.SCHL ? GRIDGETREALS(G, 3, n) : std::vector<real>();
    const std::vector<real> volts = GRIDGETREALS(G, L.C, n);
    const std::vector<real> amps = GRIDGETREALS(G, L.C + 1, n);
    const std::vector<real> rhoa = GRIDGETREALS(G, L.R, n);
    const std::vector<real> ip = L.IP ? GRIDGETREALS(G, L.R + 2, n) : std::vector<real>();

    const integer nc = L.NC;
    D.NCOMP = nc;
    if (!GRIDDCSWEEP(D, n, nc + 2)) return false;
    for (integer i = 1; i <= n; ++i) {
        const std::size_t k = std::size_t(i - 1);
        D.LMASK(i, 1) = mask1[k] > 0;
        D.TIME(i, 1) = ab[k];
        if (L.SCHL) D.TIME(i, 2) = mn[k];
        D.VOLTS(i, 1) = rhoa[k];
        D.VOLTS(i, nc + 1) = volts[k];
        D.VOLTS(i, nc + 2) = amps[k];
        if (L.IP) {
            D.LMASK(i, 2) = mask2[k] > 0;
            D.VOLTS(i, 2) = ip[k];
        }
    }
    IERR = false;
    return true;
}

void VIEDITOR::open_geometry() {
    GRIDKEEP& keep = GRIDEDITORS.VI;
    if (!SIDEFILENAME(GEOFILTER, GEOTITLE, false, keep.FILENAME, L.DIALOG)) return;
    std::vector<std::vector<real>> cols;
    if (!READSIDEFILE(keep.FILENAME.trimmed(), 2, 10, 2, NROWS, cols)) return;
    integer n = std::min<integer>(KOUNTVALUES(cols[0].data(), NROWS), NROWS - 1);
    if (L.SCHL) n = std::min(n, KOUNTVALUES(cols[1].data(), NROWS));
    // Only the rows the file gives change; the readings stay where they are.
    for (integer i = 1; i <= n; ++i) {
        kit::WGridPutCellReal(L.GRID, 2, i, cols[0][std::size_t(i - 1)], "");
        if (L.SCHL) kit::WGridPutCellReal(L.GRID, 3, i, cols[1][std::size_t(i - 1)], "");
    }
    recompute(1);
}

void VIEDITOR::save_geometry(bool ask) {
    GRIDKEEP& keep = GRIDEDITORS.VI;
    if ((ask || INDSTR(keep.FILENAME) == 0) && !SIDEFILENAME(GEOFILTER, GEOTITLE, true, keep.FILENAME, L.DIALOG))
        return;
    const std::string name = keep.FILENAME.trimmed();
    std::vector<integer> geo = {2};
    if (L.SCHL) geo.push_back(3);
    const integer n = GRIDLASTVALIDANY(L.GRID, geo, NROWS);
    if (n == 0) {
        // Nothing to write: a file already there keeps what it holds, a new
        // name is left as an empty file.
        if (!kit::KitFileExists(name)) WRITESIDEFILE(name, 1, 10, 2, {}, 0);
        return;
    }
    std::vector<std::vector<real>> cols;
    for (integer c : geo) cols.push_back(GRIDGETREALS(L.GRID, c, n));
    WRITESIDEFILE(name, integer(cols.size()), 10, 2, cols, n);
}

}  // namespace

void VIEDIT(SNDDATA& D, logical& IERR) {
    using namespace GRIDDLG;
    VIEDITOR V(D, IERR);
    const VILAYOUT& L = V.L;
    V.open();

    GRIDEDITOR& E = V.E;
    E.DIALOG = L.DIALOG;
    E.GRID = L.GRID;
    E.NROWS = NROWS;
    E.KEEP = &GRIDEDITORS.VI;
    E.FORMAT = "";
    // Geometry and readings shift as numbers, masks as boxes; the computed
    // column is refused, and the IP values shift as the numbers they are.
    E.KIND = [&L](integer c) {
        if (c >= 2 && c < L.R) return GRIDCOLUMN::VALUE;
        if (c == L.R + 1 || (L.IP && c == L.R + 3)) return GRIDCOLUMN::BOXES;
        if (L.IP && c == L.R + 2) return GRIDCOLUMN::VALUE;
        return GRIDCOLUMN::NONE;
    };
    E.ARITHCOLS = V.input_columns();
    // A row's values move together: geometry, readings, result, masks and IP.
    for (integer c = 2; c <= L.R + (L.IP ? 3 : 1); ++c) E.ROWCOLS.push_back(c);
    E.ACCEPT = [&V] { return V.accept(); };
    E.BUTTON = [&V](integer id) {
        if (id == OPENFILE) V.open_geometry();
        else if (id == SAVEFILE) V.save_geometry(false);
        else if (id == SAVEFILEAS) V.save_geometry(true);
    };
    E.FIELDCHANGED = [&V](const kit::Message& m) { V.field_changed(m); };
    E.CHANGED = [&V](integer col) { V.changed(col); };

    E.STARTCELL(2, L.R, D.NPTS);
    E.RUN(IERR);
    kit::WDialogSelect(L.DIALOG);
    kit::WDialogHide();
    kit::WDialogUnload(L.DIALOG);
}

}  // namespace qv
