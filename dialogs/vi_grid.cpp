// The voltage/current grid: DC readings typed as voltage and current (or
// their ratio), with the apparent resistivity computed from the array's
// geometry as the user moves from cell to cell.
#include "dialogs/vi_grid.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/data_editors.h"
#include "dialogs/grid_frame.h"
#include "dialogs/grid_sounding.h"
#include "guilib/grid_fields.h"
#include "kit/kit_grid.h"
#include "kit/kit_resdialog.h"
#include "lib/messages.h"
#include "lib/strings.h"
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

// Readings show their significant digits: the cell layout by magnitude shows
// numbers below 0.1 with two digits only, so a voltage of 0.0537 would be
// seen as 0.054 (the cell itself keeps the number whole).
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

bool stored_box(const Shared<Array2<logical>>& A, integer i, integer j) {
    return i >= 1 && j >= 1 && i <= A->extent1() && j <= A->extent2() && A(i, j);
}

// A number into a cell in the kit's own display; what is not a number leaves
// the cell empty.
void put_cell(integer GRID, integer COL, integer ROW, real V) {
    if (std::isfinite(V)) kit::WGridPutCellReal(GRID, COL, ROW, V, "");
}

// Fills the grid from the sounding's points.
void fill_grid(const VILAYOUT& L, const SNDDATA& D) {
    const integer n = std::clamp<integer>(D.NPTS, 0, NROWS);
    Array1<logical> mask1(NROWS), mask2(NROWS);
    for (integer i = 1; i <= n; ++i) {
        const real v = stored(D.VOLTS, i, L.NC + 1), cur = stored(D.VOLTS, i, L.NC + 2);
        put_cell(L.GRID, 2, i, stored(D.TIME, i, 1));
        if (L.SCHL) put_cell(L.GRID, 3, i, stored(D.TIME, i, 2));
        put_cell(L.GRID, L.C, i, v);
        put_cell(L.GRID, L.C + 1, i, cur);
        // A reading without current has no ratio: the cell stays empty.
        if (cur != 0.0f) put_cell(L.GRID, L.C + 2, i, v / cur);
        put_cell(L.GRID, L.R, i, stored(D.VOLTS, i, 1));
        mask1(i) = stored_box(D.LMASK, i, 1);
        if (L.IP) {
            put_cell(L.GRID, L.R + 2, i, stored(D.VOLTS, i, 2));
            mask2(i) = stored_box(D.LMASK, i, 2);
        }
    }
    GRIDPUTMASKS(L.GRID, L.R + 1, mask1);
    if (L.IP) GRIDPUTMASKS(L.GRID, L.R + 3, mask2);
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
    GRIDSIDEFILE GEO;
    std::string TOLD;   // a dipole length refused as it was left

    VIEDITOR(SNDDATA& d, logical& ierr) : L(layout_of(d)), D(d), IERR(ierr) {
        W.head() = d.head();
        // The geometry file: AB/2 and MN for Schlumberger, the spacing (or n)
        // for the other arrays, (2F10.2).
        GEO.NF = 2;
        GEO.FIELDS = {{2}, {L.SCHL ? 3 : 0}};
        GEO.LASTOFANY = true;
        GEO.NONE = GRIDSIDEFILE::EMPTYFILE;
    }

    // A number column as its header names it.
    std::string column_name(integer c) const {
        if (c == 2) return GRIDDCSPACING(D);
        if (c == 3 && L.SCHL) return "MN";
        if (c == L.C) return "V (mV)";
        if (c == L.C + 1) return "I (mA)";
        if (c == L.C + 2) return "V/I";
        if (c == L.R) return L.IP ? "Rho-A" : "App. Resistivity";
        return "pfe";
    }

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
    bool geometry(integer n);
    bool check(integer n);
    bool accept(integer n);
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
    // A geometry that gives no apparent resistivity leaves the row without
    // one; the reading just typed stays, as the user's, for OK to point at
    // the geometry.
    if (ok)
        PUTREADING(G, L.R, r, rhoa);
    else
        none();
}

void VIEDITOR::field_changed(const kit::Message& m) {
    using namespace GRIDDLG;
    // A dipole length that is no number is refused and changes no row.
    if (m.value1 != DIPOLELENGTH || !L.DIPOLE) return;
    if (GRIDLEAVENUMBER({DIPOLELENGTH, "Dipole Length", &W.DIPLEN}, TOLD)) recompute(1);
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

// OK's first check: a geometry that gives no apparent resistivity leaves its
// row without one, so the geometry is named before the empty cell is.
bool VIEDITOR::geometry(integer n) { return GRIDDCGEOMETRY(E, D, n); }

// OK's checks of the N complete rows: the geometry, the apparent
// resistivities and the IP values must be positive.
bool VIEDITOR::check(integer n) {
    return E.POSITIVE(2, n) && (!L.SCHL || E.POSITIVE(3, n)) && E.POSITIVE(L.R, n) &&
           (!L.IP || E.POSITIVE(L.R + 2, n, "Not all IP cells contain valid values"));
}

bool VIEDITOR::accept(integer n) {
    using namespace GRIDDLG;
    std::vector<GRIDNUMBER> dipole;
    if (L.DIPOLE) dipole.push_back({DIPOLELENGTH, "Dipole Length", &D.DIPLEN});
    if (!GRIDGETHEADER(D, dipole)) return false;
    D.NPTS = n;
    if (n <= 0) {
        // Nothing typed is not a sounding: the caller keeps what it had.
        D.NPTS = 0;
        IERR = true;
        return true;
    }
    const integer nc = L.NC;
    const GRIDERRORS errors(D);
    D.NCOMP = nc;
    if (!GRIDDCSWEEP(D, n, nc + 2)) return false;
    std::vector<GRIDFIELD> fields = {{2, &SNDDATA::TIME, 1},
                                     {L.R, &SNDDATA::VOLTS, 1},
                                     {L.R + 1, nullptr, 1},
                                     {L.C, &SNDDATA::VOLTS, nc + 1},
                                     {L.C + 1, &SNDDATA::VOLTS, nc + 2}};
    if (L.SCHL) fields.push_back({3, &SNDDATA::TIME, 2});
    if (L.IP) fields.insert(fields.end(), {{L.R + 2, &SNDDATA::VOLTS, 2}, {L.R + 3, nullptr, 2}});
    GRIDGETFIELDS(L.GRID, D, fields, n);
    errors.RESTORE(D);
    IERR = false;
    return true;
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
    E.CELLNAME = [&V](integer c, integer r) { return GRIDROWCELL(r, V.column_name(c)); };
    // What OK reads: the input columns, the apparent resistivity (computed,
    // but the user may type over it) and the IP values.
    for (integer c = 2; c <= L.R; ++c) E.NUMBERCOLS.push_back(c);
    if (L.IP) E.NUMBERCOLS.push_back(L.R + 2);
    E.OKCOLS = V.input_columns();
    E.FIRSTCHECK = [&V](integer n) { return V.geometry(n); };
    E.CHECK = [&V](integer n) { return V.check(n); };
    E.ACCEPT = [&V](integer n) { return V.accept(n); };
    // A geometry file read gives every row its new spacing.
    E.BUTTON = [&V](integer id) {
        if (V.E.SIDEFILEBUTTON(id, V.GEO) && id == OPENFILE) V.recompute(1);
    };
    E.CELLLEFT = [&V](integer c, integer r) {
        if (V.input_column(c)) V.cell_left(c, r);
    };
    E.FIELDCHANGED = [&V](const kit::Message& m) { V.field_changed(m); };
    E.CHANGED = [&V](integer col) { V.changed(col); };

    E.STARTCELL(2, L.R, D.NPTS);
    E.RUN(IERR);
    GRIDCLOSE(E);
}

}  // namespace qv
