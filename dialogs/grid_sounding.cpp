#include "dialogs/grid_sounding.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "kit/kit_grid.h"
#include "lib/strings.h"
#include "resources/grid_dialog_ids.h"

namespace qv {

namespace {

// Rows of column J that A holds, at most N.
integer held(integer NROWS1, integer NCOLS, integer J, integer N) {
    return J >= 1 && J <= NCOLS ? std::clamp<integer>(N, 0, NROWS1) : 0;
}

}  // namespace

void GRIDPUTROWNUMBERS(integer GRID, integer NROWS) {
    std::vector<integer> rows(std::size_t(std::max<integer>(NROWS, 0)));
    std::iota(rows.begin(), rows.end(), 1);
    kit::WGridPutInteger(GRID, 1, rows.data(), integer(rows.size()));
}

void GRIDPUTARRAY(integer GRID, integer COL, const Array2<real>& A, integer J, integer N, std::string_view FORMAT) {
    const integer n = held(A.extent1(), A.extent2(), J, N);
    std::vector<real> v(static_cast<std::size_t>(n));
    for (integer i = 1; i <= n; ++i) v[std::size_t(i - 1)] = A(i, J);
    GRIDPUTREALS(GRID, COL, v, n, FORMAT);
}

void GRIDPUTMASK(integer GRID, integer COL, const Array2<logical>& A, integer J, integer N) {
    const integer n = held(A.extent1(), A.extent2(), J, N);
    std::vector<integer> b(static_cast<std::size_t>(n));
    for (integer i = 1; i <= n; ++i) b[std::size_t(i - 1)] = A(i, J) ? 1 : 0;
    kit::WGridPutCheckBox(GRID, COL, b.data(), n);
}

void ONESWEEPARRAYS(SNDDATA& D) {
    for (auto* a : {&D.AMPS, &D.RAMP, &D.FREQ, &D.AREA, &D.TSHIFT})
        if (a->size() < 1) RESIZEKEEP(*a, 1, 0.0f);
    if (D.NTURNS.size() < 1) RESIZEKEEP(D.NTURNS, 1, 1);
    if (D.NSET.size() < 1) RESIZEKEEP(D.NSET, 1, D.NPTS);
    // The first sweep's pen.
    if (D.KCALC.size() < 1) RESIZEKEEP(D.KCALC, 1, 2);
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
