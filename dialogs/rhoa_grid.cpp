// The apparent-resistivity grid of the DC arrays, with or without an IP
// column: spacing (AB/2 and MN for Schlumberger), apparent resistivity and a
// mask per point, the IP value and its mask beside them.
#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/data_editors.h"
#include "dialogs/grid_sounding.h"
#include "kit/kit_grid.h"
#include "kit/kit_resdialog.h"
#include "resources/grid_dialog_ids.h"

namespace qv {

namespace {

constexpr std::string_view CELLFORMAT = "(F9.2)";

struct Layout {
    integer dialog, grid;
    bool schl;   // AB/2 and MN
    integer R;   // apparent-resistivity column
    bool ip;
};

Layout layout_of(const SNDDATA& D) {
    using namespace GRIDDLG;
    const bool schl = D.STYPE == TYPENAMES::SCHLUMBERGER;
    const bool ip = D.NCOMP >= 2;
    if (schl) return ip ? Layout{RHOAIP_SCHL, GRID_RHOAIP_SCHL, true, 4, true} : Layout{RHOA_SCHL, GRID_RHOA_SCHL, true, 4, false};
    return ip ? Layout{RHOAIP, GRID_RHOAIP, false, 3, true} : Layout{RHOA, GRID_RHOA, false, 3, false};
}

bool dipole_array(const SNDDATA& D) {
    return D.STYPE == TYPENAMES::DIPOLEDIPOLE || D.STYPE == TYPENAMES::POLEDIPOLE;
}

// A number column as its header names it.
std::string column_name(const SNDDATA& D, const Layout& L, integer c) {
    if (c == 2) return GRIDDCSPACING(D);
    if (c == 3 && L.schl) return "MN";
    if (c == L.R) return L.ip ? "Rho-A" : L.schl ? "Apparent Resistivity" : "App. Resistivity";
    return GRIDIPUNIT(D);
}

// The geometry file: AB/2 and MN for Schlumberger, the spacing (or n) for
// the other arrays, (2F10.2).
GRIDSIDEFILE geometry(const Layout& L) {
    GRIDSIDEFILE f;
    f.NF = 2;
    f.FIELDS = {{2}, {L.schl ? 3 : 0}};
    f.LASTOFANY = true;
    return f;
}

void open_grid(const SNDDATA& D, const Layout& L, const GRIDEDITOR& E) {
    GRIDOPEN(E, D);
    if (L.ip) kit::WGridLabelColumn(L.grid, L.R + 2, GRIDIPUNIT(D));
    GRIDDCARRAY(L.grid, D);

    // Counts beyond the arrays read as the points the arrays hold.
    const integer n = std::min({D.NPTS, D.TIME->extent1(), D.VOLTS->extent1(), D.LMASK->extent1(), integer(1000)});
    if (n <= 0) return;
    std::vector<GRIDFIELD> fields = {
        {2, &SNDDATA::TIME, 1}, {L.R, &SNDDATA::VOLTS, 1}, {L.R + 1, nullptr, 1}};
    if (L.ip && D.VOLTS->extent2() >= 2 && D.LMASK->extent2() >= 2)
        fields.insert(fields.end(), {{L.R + 2, &SNDDATA::VOLTS, 2}, {L.R + 3, nullptr, 2}});
    GRIDPUTFIELDS(L.grid, D, fields, n, CELLFORMAT);
    if (!L.schl) return;
    if (D.NCOL >= 2 && D.TIME->extent2() >= 2) {
        GRIDPUTFIELDS(L.grid, D, {{3, &SNDDATA::TIME, 2}}, n, CELLFORMAT);
    } else {
        // A sounding stored without MN shows a tenth of AB/2.
        Array1<real> mn(n);
        for (integer i = 1; i <= n; ++i) mn(i) = 0.1f * D.TIME(i, 1);
        GRIDPUTREALS(L.grid, 3, mn, CELLFORMAT);
    }
}

// OK's checks of the N complete rows: spacings and resistivities must be
// positive (the IP values may be anything), and a geometry the forward
// routine cannot evaluate is refused before anything reaches the sounding.
bool check(const SNDDATA& D, const Layout& L, GRIDEDITOR& E, integer n) {
    return E.POSITIVE(2, n) && (!L.schl || E.POSITIVE(3, n)) && E.POSITIVE(L.R, n) && GRIDDCGEOMETRY(E, D, n);
}

// OK: true when the grid was taken (IERR then tells whether it held points).
bool accept(SNDDATA& D, const Layout& L, logical& IERR, integer n) {
    using namespace GRIDDLG;
    std::vector<GRIDNUMBER> dipole;
    if (dipole_array(D)) dipole.push_back({DIPOLELENGTH, "Dipole Length", &D.DIPLEN});
    if (!GRIDGETHEADER(D, dipole)) return false;

    IERR = n <= 0;
    if (n <= 0) {
        D.NPTS = 0;
        return true;
    }
    const integer nc = D.NCOMP;
    const GRIDERRORS errors(D);
    if (!GRIDDCSWEEP(D, n, nc)) return false;
    std::vector<GRIDFIELD> fields = {
        {2, &SNDDATA::TIME, 1}, {L.R, &SNDDATA::VOLTS, 1}, {L.R + 1, nullptr, 1}};
    if (L.schl) fields.push_back({3, &SNDDATA::TIME, 2});
    if (nc >= 2) fields.insert(fields.end(), {{L.R + 2, &SNDDATA::VOLTS, 2}, {L.R + 3, nullptr, 2}});
    GRIDGETFIELDS(L.grid, D, fields, n);
    D.UVOLTS.fill(0.0f);
    errors.RESTORE(D);
    return true;
}

}  // namespace

void RHOAEDIT(SNDDATA& D, logical& IERR) {
    using namespace GRIDDLG;
    const Layout L = layout_of(D);
    GRIDEDITOR E;
    E.DIALOG = L.dialog;
    E.GRID = L.grid;
    E.KEEP = &GRIDEDITORS.RHOA;
    E.FORMAT = std::string(CELLFORMAT);
    open_grid(D, L, E);
    GRIDSHOW(E, 2, L.R, D.NPTS);
    std::vector<integer> values, boxes = {L.R + 1};
    for (integer c = 2; c <= L.R; ++c) values.push_back(c);
    if (L.ip) {
        values.push_back(L.R + 2);
        boxes.push_back(L.R + 3);
    }
    GRIDCOLUMNS(E, values, boxes);
    E.ARITHCOLS = {2, 3};
    E.CELLNAME = [&](integer c, integer r) { return GRIDROWCELL(r, column_name(D, L, c)); };
    E.NUMBERCOLS = values;
    for (integer c = 2; c <= L.R; ++c) E.OKCOLS.push_back(c);
    E.CHECK = [&](integer n) { return check(D, L, E, n); };
    E.ACCEPT = [&](integer n) { return accept(D, L, IERR, n); };
    const GRIDSIDEFILE geo = geometry(L);
    E.BUTTON = [&](integer id) { E.SIDEFILEBUTTON(id, geo); };
    IERR = false;
    E.RUN(IERR);
    GRIDCLOSE(E);
}

}  // namespace qv
