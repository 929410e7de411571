/*
 * Connects the shared grid frame to a sounding. GRIDCOLUMNS sets how the frame treats each column,
 * GRIDOPEN loads and fills the dialog before GRIDSHOW shows it and picks the first cell, and
 * GRIDCLOSE undoes both after the loop. GRIDPUTFIELDS and GRIDGETFIELDS move columns of the
 * sounding's arrays and masks into and out of the grid. GRIDONESWEEP and GRIDDCSWEEP reshape a
 * sounding to one sweep of N points. A GRIDERRORS taken from a sounding lets RESTORE give the
 * sounding's points, as they later stand, the errors of the earlier points with the same reading
 * and abscissae.
 */
#include "dialogs/grid_sounding.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/kit_grid.h"
#include "kit/kit_resdialog.h"
#include "lib/messages.h"
#include "lib/strings.h"
#include "forward/forward_check.h"
#include "resources/grid_dialog_ids.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// Rows of column J that A holds, at most N.
integer held(integer NROWS1, integer NCOLS, integer J, integer N) {
    // Example: with 5 rows and 3 columns, J = 2 and N = 8 gives 5, and J = 4 gives 0, so a missing
    // column is written as empty.
    return J >= 1 && J <= NCOLS ? std::clamp<integer>(N, 0, NROWS1) : 0;
}

}  // namespace

void GRIDCOLUMNS(GRIDEDITOR& E, const std::vector<integer>& VALUES, const std::vector<integer>& BOXES) {
    auto has = [](const std::vector<integer>& v, integer c) { return std::find(v.begin(), v.end(), c) != v.end(); };
    // A column listed in both VALUES and BOXES counts as a number column, because VALUES is tested
    // first.
    E.KIND = [VALUES, BOXES, has](integer COL) {
        return has(VALUES, COL) ? GRIDCOLUMN::VALUE : has(BOXES, COL) ? GRIDCOLUMN::BOXES : GRIDCOLUMN::NONE;
    };
    E.ARITHCOLS = VALUES;
    E.ROWCOLS = VALUES;
    E.ROWCOLS.insert(E.ROWCOLS.end(), BOXES.begin(), BOXES.end());
    // Insert/Delete Row then moves the columns left to right; a column given twice stays listed
    // twice.
    std::sort(E.ROWCOLS.begin(), E.ROWCOLS.end());
}

void GRIDOPEN(const GRIDEDITOR& E, const SNDDATA& D) {
    kit::WDialogLoad(E.DIALOG);
    // The dialog is selected before the header is written, since GRIDPUTHEADER writes into the
    // current dialog.
    kit::WDialogSelect(E.DIALOG);
    GRIDPUTHEADER(D);
    kit::WGridRows(E.GRID, E.NROWS);
    GRIDROWNUMBERS(E.GRID, E.NROWS);
}

void GRIDDCARRAY(integer GRID, const SNDDATA& D) {
    using namespace GRIDDLG;
    if (D.STYPE == TYPENAMES::DIPOLEDIPOLE || D.STYPE == TYPENAMES::POLEDIPOLE) {
        kit::WDialogFieldState(DIPOLELENGTH, kit::FieldEnabled);
        kit::WDialogFieldState(DIPOLELABEL, kit::FieldEnabled);
        kit::WDialogPutReal(DIPOLELENGTH, D.DIPLEN);
        // Only the dipole arrays show the dipole length, and their spacing label is put between
        // quotes.
        kit::WGridLabelColumn(GRID, 2, "\"" + GRIDDCSPACING(D) + "\"");
    } else {
        kit::WDialogFieldState(DIPOLELENGTH, kit::FieldHidden);
        kit::WDialogFieldState(DIPOLELABEL, kit::FieldHidden);
        kit::WGridLabelColumn(GRID, 2, GRIDDCSPACING(D));
    }
}

std::string GRIDDCSPACING(const SNDDATA& D) {
    if (D.STYPE == TYPENAMES::DIPOLEDIPOLE || D.STYPE == TYPENAMES::POLEDIPOLE) return "n";
    return D.STYPE == TYPENAMES::SCHLUMBERGER ? "AB/2" : "Spacing";
}

std::string GRIDIPUNIT(const SNDDATA& D) {
    // A label that is no bracketed unit (one never set) reads as the
    // percent frequency effect, as the exports name it.
    const std::string_view u = D.IPUNIT.view();
    if (D.IPUNIT == UNITLABELS::PFE || u.front() != '(') return "pfe";
    // The four characters after the opening bracket: "(msec)" gives "msec".
    return std::string(u.data() + 1, 4);
}

bool GRIDDCGEOMETRY(GRIDEDITOR& E, const SNDDATA& D, integer N) {
    const bool schl = D.STYPE == TYPENAMES::SCHLUMBERGER;
    real diplen = D.DIPLEN;
    // The dipole length is read from its field, not from D, so the check uses what the user typed;
    // if that text is not a number, GRIDNUMBERS has already told the user.
    if (LDIPOLEARRAY(D.STYPE) && !GRIDNUMBERS({{GRIDDLG::DIPOLELENGTH, "Dipole Length", &diplen}})) return false;
    const std::vector<real> spacing = GRIDGETREALS(E.GRID, 2, N);
    // Only Schlumberger passes MN (column 3); the other arrays pass null in its place.
    const std::vector<real> mn = schl ? GRIDGETREALS(E.GRID, 3, N) : std::vector<real>();
    const FORWARDFAULT f = DCREADINGSCHECK(D.STYPE, spacing.data(), schl ? mn.data() : nullptr, N, diplen);
    if (!f) return true;
    WINMSG(f.TEXT);
    // The cell named is in the MN column for Schlumberger and in the spacing column otherwise; an
    // IPOINT of 0 leaves the current cell as it is.
    if (f.IPOINT > 0) E.SETCELL(schl ? 3 : 2, f.IPOINT);
    return false;
}

void GRIDSHOW(GRIDEDITOR& E, integer FIRSTCOL, integer LASTCOL, integer NPTS) {
    kit::WDialogShow(-1, -1, 0, kit::DlgSemiModeless);
    E.STARTCELL(FIRSTCOL, LASTCOL, NPTS);
}

void GRIDCLOSE(const GRIDEDITOR& E) {
    // Selected first, because hiding acts on the current dialog.
    kit::WDialogSelect(E.DIALOG);
    kit::WDialogHide();
    kit::WDialogUnload(E.DIALOG);
}

void GRIDPUTFIELDS(integer GRID, const SNDDATA& D, const std::vector<GRIDFIELD>& F, integer N,
                   std::string_view FORMAT) {
    for (const GRIDFIELD& f : F) {
        if (f.ARRAY) {
            // ARRAY picks a real array of SNDDATA; a field without one reads the mask array LMASK.
            const Array2<real>& A = *(D.*f.ARRAY);
            const integer n = held(A.extent1(), A.extent2(), f.J, N);
            // An empty view empties the whole column, since the rows below V's size are cleared.
            GRIDPUTREALS(GRID, f.COL, n > 0 ? column_view(A, f.J).first(n) : View1<const real>(), FORMAT);
        } else {
            const Array2<logical>& A = *D.LMASK;
            const integer n = held(A.extent1(), A.extent2(), f.J, N);
            GRIDPUTMASKS(GRID, f.COL, n > 0 ? column_view(A, f.J).first(n) : View1<const logical>());
        }
    }
}

void GRIDGETFIELDS(integer GRID, SNDDATA& D, const std::vector<GRIDFIELD>& F, integer N, integer P0) {
    for (const GRIDFIELD& f : F) {
        if (f.ARRAY)
            GRIDGETCOLUMN(GRID, f.COL, column_view(D.*f.ARRAY, f.J).part(P0 + 1, N));
        else
            GRIDGETMASKS(GRID, f.COL, column_view(D.LMASK, f.J).part(P0 + 1, N));
    }
}

bool GRIDONESWEEP(SNDDATA& D, integer N, integer NCOL, integer NCOMP) {
    if (!DATARESIZE(D, N, NCOL, NCOMP, false)) return false;
    // TSHIFT always gets 3 entries; the other per-sweep arrays are only grown to one entry when
    // they have none.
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

GRIDERRORS::GRIDERRORS(const SNDDATA& D)
    : NPTS(D.NPTS), NCOL(D.NCOL), TIME(*D.TIME), VOLTS(*D.VOLTS), UVOLTS(*D.UVOLTS) {}

void GRIDERRORS::RESTORE(SNDDATA& D) const {
    const integer n = std::min(D.NPTS, D.UVOLTS->extent1());
    const integer old = std::min({NPTS, TIME.extent1(), VOLTS.extent1(), UVOLTS.extent1()});
    // Only the abscissae the points had count: a spacing the sounding did not
    // store (MN of a Schlumberger sounding stored with AB/2 alone) is one the
    // grid shows as derived.
    const integer ncol = std::min({D.TIME->extent2(), TIME.extent2(), std::max<integer>(NCOL, 1)});
    // Nothing is restored when either side has no points or the new arrays hold fewer rows than
    // the new point count.
    if (n < 1 || old < 1 || ncol < 1 || D.TIME->extent1() < n || D.VOLTS->extent1() < n) return;
    const integer ncomp = std::min({D.UVOLTS->extent2(), D.VOLTS->extent2(), UVOLTS.extent2(), VOLTS.extent2()});
    // A relative tolerance: 1000 and 1000.0005 differ by 5e-4, within 1e-3, so they match; 0
    // matches only 0.
    auto near = [](real a, real b) { return std::fabs(a - b) <= 1e-6f * std::max(std::fabs(a), std::fabs(b)); };
    // Of voltage/current readings, the apparent resistivity is the grid's
    // own, recomputed: the voltage and current it comes from are the reading.
    const integer nc = D.NCOMP;
    const bool vi = D.LVI && D.VOLTS->extent2() >= nc + 2 && VOLTS.extent2() >= nc + 2;
    auto same = [&](integer i, integer j, integer k) {
        // For voltage/current readings, component 1 is matched on the voltage and current columns
        // nc+1 and nc+2.
        if (vi && k == 1) {
            if (!near(D.VOLTS(i, nc + 1), VOLTS(j, nc + 1)) || !near(D.VOLTS(i, nc + 2), VOLTS(j, nc + 2)))
                return false;
        } else if (!near(D.VOLTS(i, k), VOLTS(j, k))) {
            return false;
        }
        // The abscissae must be exactly equal.
        for (integer c = 1; c <= ncol; ++c)
            if (D.TIME(i, c) != TIME(j, c)) return false;
        return true;
    };
    for (integer k = 1; k <= ncomp; ++k)
        for (integer i = 1; i <= n; ++i) {
            // Most points keep their row; only a moved one is looked for.
            integer j = i <= old && same(i, i, k) ? i : 0;
            // Example: after row 2 is deleted, new row 2 fails against old row 2, and the search
            // finds old row 3. The first match wins, and a point with no match keeps the error it
            // already had.
            for (integer m = 1; j == 0 && m <= old; ++m)
                if (same(i, m, k)) j = m;
            if (j > 0) D.UVOLTS(i, k) = UVOLTS(j, k);
        }
}

bool GRIDDCSWEEP(SNDDATA& D, integer N, integer NVOLTS) {
    const integer nc = D.NCOMP;
    // A Schlumberger sounding keeps MN beside AB/2; the other arrays have one spacing.
    const integer ncol = D.STYPE == TYPENAMES::SCHLUMBERGER ? 2 : 1;
    if (!DATARESIZE(D, N, ncol, nc, NVOLTS > nc)) return false;
    // Every DC sounding stores its data as logarithmic.
    D.LOGDAT(1) = true;
    GRIDTHREESWEEPS(D);
    // A sounding that never had sweeps gets its one sweep.
    if (D.NSET.size() < 1) D.NSET.allocate(1);
    D.NSET.fill(N);
    D.NPANEL = nc;
    D.NSWEEP = 1;
    return true;
}

GRIDSIDEFILE GRIDGEOCOLUMN(integer COL, integer W, integer DEC, bool LCLEARBELOW) {
    GRIDSIDEFILE f;
    f.W = W;
    f.D = DEC;
    // A single field in column COL; the file filter, the field count and the Save-with-nothing
    // behaviour keep the GRIDSIDEFILE defaults.
    f.FIELDS = {{COL}};
    f.CLEARBELOW = LCLEARBELOW;
    return f;
}

}  // namespace qv
