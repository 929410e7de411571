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
#include "lib/messages.h"
#include "model/forward_check.h"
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

// The IP unit as a column header: the label without its brackets.
std::string ip_header(const SNDDATA& D) {
    if (D.IPUNIT == fstr<10>("(pfe)")) return "pfe";
    return std::string(D.IPUNIT.view().substr(1, 4));
}

void open_grid(const SNDDATA& D, const Layout& L, const GRIDEDITOR& E) {
    GRIDOPEN(E, D);
    if (L.ip) kit::WGridLabelColumn(L.grid, L.R + 2, ip_header(D));
    GRIDDCARRAY(L.grid, D);

    // Counts beyond the arrays read as the points the arrays hold.
    const integer n = std::min({D.NPTS, D.TIME->extent1(), D.VOLTS->extent1(), D.LMASK->extent1(), integer(1000)});
    if (n <= 0) return;
    const bool ipdata = L.ip && D.VOLTS->extent2() >= 2 && D.LMASK->extent2() >= 2;
    const std::size_t count = std::size_t(n);
    std::vector<real> spacing(count), mn(count), rho(count), ipv(count);
    std::vector<integer> mask1(count), mask2(count);
    for (integer i = 1; i <= n; ++i) {
        const std::size_t k = std::size_t(i - 1);
        spacing[k] = D.TIME(i, 1);
        mn[k] = D.NCOL >= 2 && D.TIME->extent2() >= 2 ? D.TIME(i, 2) : 0.1f * D.TIME(i, 1);
        rho[k] = D.VOLTS(i, 1);
        mask1[k] = D.LMASK(i, 1) ? 1 : 0;
        if (ipdata) {
            ipv[k] = D.VOLTS(i, 2);
            mask2[k] = D.LMASK(i, 2) ? 1 : 0;
        }
    }
    GRIDPUTREALS(L.grid, 2, spacing, n, CELLFORMAT);
    if (L.schl) GRIDPUTREALS(L.grid, 3, mn, n, CELLFORMAT);
    GRIDPUTREALS(L.grid, L.R, rho, n, CELLFORMAT);
    kit::WGridPutCheckBox(L.grid, L.R + 1, mask1.data(), n);
    if (ipdata) {
        GRIDPUTREALS(L.grid, L.R + 2, ipv, n, CELLFORMAT);
        kit::WGridPutCheckBox(L.grid, L.R + 3, mask2.data(), n);
    }
}

// OK: true when the grid was taken (IERR then tells whether it held points).
bool accept(SNDDATA& D, const Layout& L, GRIDEDITOR& E, logical& IERR) {
    using namespace GRIDDLG;
    std::vector<integer> valuecols;
    for (integer c = 2; c <= L.R; ++c) valuecols.push_back(c);
    integer n = 0;
    if (!GRIDROWSCOMPLETE(E, valuecols, n)) return false;
    // Spacings and resistivities must be positive; the IP values may be anything.
    auto positive = [&](integer col, std::vector<real>& v) {
        v = GRIDGETREALS(L.grid, col, n);
        const integer k = KOUNTVALUES(v.data(), n);
        if (k == n) return true;
        WINMSG("Not all cells contain valid values");
        E.SETCELL(col, k + 1);
        return false;
    };
    std::vector<real> spacing, mn, rho;
    if (!positive(2, spacing)) return false;
    if (L.schl && !positive(3, mn)) return false;
    if (!positive(L.R, rho)) return false;
    // A geometry the forward routine cannot evaluate is refused before
    // anything reaches the sounding.
    real diplen = D.DIPLEN;
    if (dipole_array(D)) kit::WDialogGetReal(DIPOLELENGTH, diplen);
    const real* mnrows = L.schl ? mn.data() : nullptr;
    if (const FORWARDFAULT f = DCREADINGSCHECK(D.STYPE, spacing.data(), mnrows, n, diplen)) {
        WINMSG(f.TEXT);
        if (f.IPOINT > 0) E.SETCELL(L.schl ? 3 : 2, f.IPOINT);
        return false;
    }
    std::vector<real> ipv;
    std::vector<integer> ipmask;
    if (L.ip) {
        ipv = GRIDGETREALS(L.grid, L.R + 2, n);
        ipmask = GRIDGETBOXES(L.grid, L.R + 3, n);
    }
    GRIDGETHEADER(D);
    if (dipole_array(D)) D.DIPLEN = diplen;
    const std::vector<integer> mask = GRIDGETBOXES(L.grid, L.R + 1, n);

    IERR = n <= 0;
    if (n <= 0) {
        D.NPTS = 0;
        return true;
    }
    const integer nc = D.NCOMP;
    if (!GRIDDCSWEEP(D, n, nc)) return false;
    for (integer i = 1; i <= n; ++i) {
        const std::size_t k = std::size_t(i - 1);
        D.LMASK(i, 1) = mask[k] > 0;
        D.TIME(i, 1) = spacing[k];
        if (L.schl) D.TIME(i, 2) = mn[k];
        D.VOLTS(i, 1) = rho[k];
        if (nc >= 2) {
            D.LMASK(i, 2) = L.ip && ipmask[k] > 0;
            D.VOLTS(i, 2) = L.ip ? ipv[k] : 0.0f;
        }
    }
    D.UVOLTS.fill(0.0f);
    return true;
}

void read_geometry(const Layout& L) {
    GRIDKEEP& K = GRIDEDITORS.RHOA;
    if (!SIDEFILENAME(GEOFILTER, GEOTITLE, false, K.FILENAME, L.dialog)) return;
    std::vector<std::vector<real>> cols;
    if (!READSIDEFILE(K.FILENAME.trimmed(), 2, 10, 2, 1000, cols)) return;
    integer n = std::min<integer>(KOUNTVALUES(cols[0].data(), 1000), 999);
    if (L.schl) n = std::min(n, KOUNTVALUES(cols[1].data(), 1000));
    // Only rows 1..n change: what the grid holds below them stays.
    for (integer i = 1; i <= n; ++i) {
        kit::WGridPutCellReal(L.grid, 2, i, cols[0][std::size_t(i - 1)], CELLFORMAT);
        if (L.schl) kit::WGridPutCellReal(L.grid, 3, i, cols[1][std::size_t(i - 1)], CELLFORMAT);
    }
}

void write_geometry(const Layout& L, bool ask) {
    GRIDKEEP& K = GRIDEDITORS.RHOA;
    if ((ask || K.FILENAME.blank()) && !SIDEFILENAME(GEOFILTER, GEOTITLE, true, K.FILENAME, L.dialog)) return;
    if (K.FILENAME.blank()) return;
    const integer n = L.schl ? GRIDLASTVALIDANY(L.grid, {2, 3}, 1000) : GRIDLASTVALID(L.grid, 2, 1000);
    // Nothing to write leaves a file that is there as it was.
    if (n == 0) return;
    std::vector<std::vector<real>> cols{GRIDGETREALS(L.grid, 2, n)};
    if (L.schl) cols.push_back(GRIDGETREALS(L.grid, 3, n));
    WRITESIDEFILE(K.FILENAME.trimmed(), integer(cols.size()), 10, 2, cols, n);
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
    E.KIND = [&](integer c) {
        if (c >= 2 && c <= L.R) return GRIDCOLUMN::VALUE;
        if (c == L.R + 1 || (L.ip && c == L.R + 3)) return GRIDCOLUMN::BOXES;
        if (L.ip && c == L.R + 2) return GRIDCOLUMN::VALUE;
        return GRIDCOLUMN::NONE;
    };
    E.ARITHCOLS = {2, 3};
    for (integer c = 2; c <= L.R + (L.ip ? 3 : 1); ++c) E.ROWCOLS.push_back(c);
    E.ACCEPT = [&] { return accept(D, L, E, IERR); };
    E.BUTTON = [&](integer id) {
        if (id == OPENFILE) read_geometry(L);
        else if (id == SAVEFILE) write_geometry(L, false);
        else if (id == SAVEFILEAS) write_geometry(L, true);
    };
    IERR = false;
    E.RUN(IERR);
    GRIDCLOSE(E);
}

}  // namespace qv
