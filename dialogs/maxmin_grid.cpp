// The MaxMin grid: in-phase and quadrature readings (percent of the primary
// field) of a loop-loop sounding over the one quantity it varies (frequency,
// coil spacing or height), with the two quantities held fixed shown above the
// grid.
#include <algorithm>
#include <vector>

#include "dialogs/data_editors.h"
#include "dialogs/grid_sounding.h"
#include "kit/kit_grid.h"
#include "kit/kit_resdialog.h"
#include "lib/messages.h"
#include "resources/grid_dialog_ids.h"

namespace qv {

namespace {

constexpr integer VARYING = 2, INPHASE = 3, INPHASEMASK = 4, QUADRATURE = 5, QUADRATUREMASK = 6;
const std::vector<integer> VALUECOLS = {VARYING, INPHASE, QUADRATURE};

// The three quantities in the order of the columns of TIME.
real& QUANTITY(integer J) {
    return J == 1 ? MMFIXED.FREQUENCY : J == 2 ? MMFIXED.SPACING : MMFIXED.HEIGHT;
}
constexpr const char* QUANTITYLABEL[3] = {"Frequency:", "Spacing:", "Height:"};
// The column of TIME shown in fixed field K (1 or 2) while IVAR varies: the
// two that follow the varying one, counted round (spacing and height for a
// frequency sounding, height and frequency for a spacing sounding, frequency
// and spacing for a height sounding).
integer FIXEDCOLUMN(integer IVAR, integer K) { return (IVAR - 1 + K) % 3 + 1; }

GRIDCOLUMN COLUMNKIND(integer COL) {
    if (std::find(VALUECOLS.begin(), VALUECOLS.end(), COL) != VALUECOLS.end()) return GRIDCOLUMN::VALUE;
    if (COL == INPHASEMASK || COL == QUADRATUREMASK) return GRIDCOLUMN::BOXES;
    return GRIDCOLUMN::NONE;
}

}  // namespace

void INQDEDIT(SNDDATA& D, logical& IERR) {
    using namespace GRIDDLG;
    // Anything but a spacing or height sounding is taken for a frequency
    // sounding, and is stored as one by OK.
    const integer ivar = D.ISNDVAR == 2 || D.ISNDVAR == 3 ? D.ISNDVAR : 1;

    GRIDEDITOR E;
    E.DIALOG = MAXMIN;
    E.GRID = GRID_MAXMIN;
    E.KEEP = &GRIDEDITORS.MAXMIN;
    E.FORMAT = "";
    E.KIND = COLUMNKIND;
    E.ARITHCOLS = VALUECOLS;
    E.ROWCOLS = {VARYING, INPHASE, INPHASEMASK, QUADRATURE, QUADRATUREMASK};

    kit::WDialogLoad(MAXMIN);
    kit::WDialogSelect(MAXMIN);
    GRIDPUTHEADER(D);
    kit::WGridRows(E.GRID, E.NROWS);
    GRIDPUTROWNUMBERS(E.GRID, E.NROWS);
    const integer npts = std::clamp<integer>(D.NPTS, 0, E.NROWS);
    if (npts > 0) {
        GRIDPUTARRAY(E.GRID, VARYING, *D.TIME, ivar, npts, E.FORMAT);
        GRIDPUTARRAY(E.GRID, INPHASE, *D.VOLTS, 1, npts, E.FORMAT);
        GRIDPUTMASK(E.GRID, INPHASEMASK, *D.LMASK, 1, npts);
        GRIDPUTARRAY(E.GRID, QUADRATURE, *D.VOLTS, 2, npts, E.FORMAT);
        GRIDPUTMASK(E.GRID, QUADRATUREMASK, *D.LMASK, 2, npts);
    }
    const integer fixedfield[2] = {FIXED1, FIXED2}, fixedlabel[2] = {FIXED1LABEL, FIXED2LABEL};
    for (integer k = 1; k <= 2; ++k) {
        const integer j = FIXEDCOLUMN(ivar, k);
        kit::WDialogPutString(fixedlabel[k - 1], QUANTITYLABEL[j - 1]);
        kit::WDialogPutReal(fixedfield[k - 1], QUANTITY(j));
    }
    kit::WDialogShow(-1, -1, 0, kit::DlgSemiModeless);
    E.STARTCELL(VARYING, QUADRATURE, D.NPTS);

    E.ACCEPT = [&] {
        const integer n = GRIDLASTVALIDANY(E.GRID, VALUECOLS, E.NROWS);
        integer col = 0, row = 0;
        if (GRIDFIRSTINVALID(E.GRID, VALUECOLS, n, col, row)) {
            WINMSG("Not all cells contain valid values");
            E.SETCELL(col, row);
            return false;
        }
        // Any sign passes: readings swing negative, and the varying quantity
        // is the user's to choose.
        const std::vector<real> varying = GRIDGETREALS(E.GRID, VARYING, n);
        const std::vector<real> inphase = GRIDGETREALS(E.GRID, INPHASE, n);
        const std::vector<real> quadrature = GRIDGETREALS(E.GRID, QUADRATURE, n);
        GRIDGETHEADER(D);
        for (integer k = 1; k <= 2; ++k) kit::WDialogGetReal(fixedfield[k - 1], QUANTITY(FIXEDCOLUMN(ivar, k)));
        const std::vector<integer> mask1 = GRIDGETBOXES(E.GRID, INPHASEMASK, n);
        const std::vector<integer> mask2 = GRIDGETBOXES(E.GRID, QUADRATUREMASK, n);

        D.NPTS = n;
        IERR = n <= 0;
        if (n <= 0) return true;

        D.TIME.allocate(n, 3);
        D.VOLTS.allocate(n, 2);
        D.UVOLTS.allocate(n, 2, 0.0f);
        D.LMASK.allocate(n, 2);
        D.LOGDAT.allocate(2, logical(false));
        for (auto* a : {&D.TSHIFT, &D.AMPS, &D.RAMP, &D.FREQ, &D.AREA}) RESIZEKEEP(*a, 3, 0.0f);
        D.NTURNS.allocate(3, 1);
        ONESWEEPARRAYS(D);
        D.NSET.fill(n);
        D.NSWEEP = 1;
        D.NCOMP = 2;
        D.NPANEL = 1;
        D.LVI = false;
        // TIME holds all three quantities of every point, and a MaxMin
        // sounding is stored and read back with all three.
        D.NCOL = 3;
        D.ISNDVAR = ivar;
        for (integer i = 1; i <= n; ++i) {
            const std::size_t k = std::size_t(i - 1);
            for (integer j = 1; j <= 3; ++j) D.TIME(i, j) = j == ivar ? varying[k] : QUANTITY(j);
            D.VOLTS(i, 1) = inphase[k];
            D.VOLTS(i, 2) = quadrature[k];
            D.LMASK(i, 1) = mask1[k] > 0;
            D.LMASK(i, 2) = mask2[k] > 0;
        }
        return true;
    };
    E.BUTTON = [&](integer id) { GRIDGEOCOLUMN(E, id, VARYING, 10, 2, false); };

    E.RUN(IERR);
    kit::WDialogSelect(MAXMIN);
    kit::WDialogHide();
    kit::WDialogUnload(MAXMIN);
}

}  // namespace qv
