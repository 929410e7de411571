// The MaxMin grid: in-phase and quadrature readings (percent of the primary
// field) of a loop-loop sounding over the one quantity it varies (frequency,
// coil spacing or height), with the two quantities held fixed shown above the
// grid.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/data_editors.h"
#include "dialogs/grid_sounding.h"
#include "kit/kit_grid.h"
#include "kit/kit_resdialog.h"
#include "resources/grid_dialog_ids.h"

namespace qv {

namespace {

constexpr integer VARYING = 2, INPHASE = 3, INPHASEMASK = 4, QUADRATURE = 5, QUADRATUREMASK = 6;
const std::vector<integer> VALUECOLS = {VARYING, INPHASE, QUADRATURE};

// The three quantities in the order of the columns of TIME.
real& QUANTITY(integer J) {
    return J == 1 ? MMFIXED.FREQUENCY : J == 2 ? MMFIXED.SPACING : MMFIXED.HEIGHT;
}
constexpr std::string_view QUANTITYNAME[3] = {"Frequency", "Spacing", "Height"};
// The column of TIME shown in fixed field K (1 or 2) while IVAR varies: the
// two that follow the varying one, counted round (spacing and height for a
// frequency sounding, height and frequency for a spacing sounding, frequency
// and spacing for a height sounding).
integer FIXEDCOLUMN(integer IVAR, integer K) { return (IVAR - 1 + K) % 3 + 1; }

}  // namespace

void INQDEDIT(SNDDATA& D, logical& IERR) {
    using namespace GRIDDLG;
    // Anything but a spacing or height sounding is taken for a frequency
    // sounding, and is stored as one by OK.
    const integer ivar = D.ISNDVAR == 2 || D.ISNDVAR == 3 ? D.ISNDVAR : 1;

    const std::vector<GRIDFIELD> fields = {{VARYING, &SNDDATA::TIME, ivar},
                                           {INPHASE, &SNDDATA::VOLTS, 1},
                                           {INPHASEMASK, nullptr, 1},
                                           {QUADRATURE, &SNDDATA::VOLTS, 2},
                                           {QUADRATUREMASK, nullptr, 2}};

    GRIDEDITOR E;
    E.DIALOG = MAXMIN;
    E.GRID = GRID_MAXMIN;
    E.KEEP = &GRIDEDITORS.MAXMIN;
    E.FORMAT = "";
    GRIDCOLUMNS(E, VALUECOLS, {INPHASEMASK, QUADRATUREMASK});

    GRIDOPEN(E, D);
    const integer npts = std::clamp<integer>(D.NPTS, 0, E.NROWS);
    if (npts > 0) {
        GRIDPUTFIELDS(E.GRID, D, fields, npts, E.FORMAT);
    }
    const integer fixedfield[2] = {FIXED1, FIXED2}, fixedlabel[2] = {FIXED1LABEL, FIXED2LABEL};
    for (integer k = 1; k <= 2; ++k) {
        const integer j = FIXEDCOLUMN(ivar, k);
        kit::WDialogPutString(fixedlabel[k - 1], std::string(QUANTITYNAME[j - 1]) + ":");
        kit::WDialogPutReal(fixedfield[k - 1], QUANTITY(j));
    }
    GRIDSHOW(E, VARYING, QUADRATURE, D.NPTS);

    E.ACCEPT = [&] {
        integer n = 0;
        if (!E.ROWSCOMPLETE(VALUECOLS, n)) return false;
        std::vector<GRIDNUMBER> fixed;
        for (integer k = 1; k <= 2; ++k) {
            const integer j = FIXEDCOLUMN(ivar, k);
            fixed.push_back({fixedfield[k - 1], std::string(QUANTITYNAME[j - 1]), &QUANTITY(j)});
        }
        if (!GRIDGETHEADER(D, fixed)) return false;

        D.NPTS = n;
        IERR = n <= 0;
        if (n <= 0) return true;

        // TIME holds all three quantities of every point, and a MaxMin
        // sounding is stored and read back with all three.
        if (!GRIDONESWEEP(D, n, 3, 2)) return false;
        GRIDTHREESWEEPS(D);
        D.NPANEL = 1;
        D.ISNDVAR = ivar;
        // Any sign passes: readings swing negative, and the varying quantity
        // is the user's to choose.
        for (integer j = 1; j <= 3; ++j)
            for (integer i = 1; i <= n; ++i) D.TIME(i, j) = QUANTITY(j);
        GRIDGETFIELDS(E.GRID, D, fields, n);
        return true;
    };
    const GRIDSIDEFILE geo = GRIDGEOCOLUMN(VARYING, 10, 2, false);
    E.BUTTON = [&](integer id) { E.SIDEFILEBUTTON(id, geo); };

    E.RUN(IERR);
    GRIDCLOSE(E);
}

}  // namespace qv
