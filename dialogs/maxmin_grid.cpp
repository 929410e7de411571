// The MaxMin grid: in-phase and quadrature readings (percent of the primary
// field) of a loop-loop sounding over the one quantity it varies (frequency,
// coil spacing or height), with the two quantities held fixed shown above the
// grid.
#include <algorithm>
#include <string>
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

// A number column as its header names it (the varying quantity's keeps the
// header of a frequency sounding).
std::string COLUMNNAME(integer COL) {
    return COL == VARYING ? "Freq (Hz)" : COL == INPHASE ? "InPhase (%)" : "Quad (%)";
}

// The three quantities of F in the order of the columns of TIME.
real& QUANTITY(MMFIXEDVALUES& F, integer J) { return J == 1 ? F.FREQUENCY : J == 2 ? F.SPACING : F.HEIGHT; }
std::string QUANTITYNAME(integer J) { return J == 1 ? "Frequency" : J == 2 ? "Spacing" : "Height"; }
// The column of TIME shown in fixed field K (1 or 2) while IVAR varies: the
// two that follow the varying one, counted round (spacing and height for a
// frequency sounding, height and frequency for a spacing sounding, frequency
// and spacing for a height sounding).
integer FIXEDCOLUMN(integer IVAR, integer K) { return (IVAR - 1 + K) % 3 + 1; }
// Fixed field K and its label.
integer FIXEDFIELD(integer K) { return K == 1 ? GRIDDLG::FIXED1 : GRIDDLG::FIXED2; }
integer FIXEDLABEL(integer K) { return K == 1 ? GRIDDLG::FIXED1LABEL : GRIDDLG::FIXED2LABEL; }

// No reading is computed from a frequency or a coil spacing of 0, fixed
// (VALUE, the two fixed fields in order) or varying (rows 1..N); a height of
// 0 or less is the coils on the ground. False after the first that is not
// above 0 was named and made current.
bool COMPUTABLE(GRIDEDITOR& E, integer IVAR, const real (&VALUE)[2], integer N) {
    return MMFIXEDCOMPUTABLE(IVAR, VALUE, FIXEDFIELD(1), FIXEDFIELD(2)) && (IVAR == 3 || E.ABOVEZERO({VARYING}, N));
}

}  // namespace

std::string MMFIXEDNAME(integer IVAR, integer K) { return QUANTITYNAME(FIXEDCOLUMN(IVAR, K)); }

bool MMFIXEDCOMPUTABLE(integer IVAR, const real (&VALUE)[2], integer FIELD1, integer FIELD2) {
    for (integer k = 1; k <= 2; ++k) {
        const integer j = FIXEDCOLUMN(IVAR, k);
        if (j == 3 || VALUE[k - 1] > 0.0f) continue;
        WINMSG(QUANTITYNAME(j) + " must be greater than 0");
        kit::WDialogSetField(k == 1 ? FIELD1 : FIELD2);
        return false;
    }
    return true;
}

void INQDEDIT(SNDDATA& D, logical& IERR) { INQDEDIT(D, MMFIXEDOF(D), IERR); }

void INQDEDIT(SNDDATA& D, const MMFIXEDVALUES& FIXED, logical& IERR) {
    using namespace GRIDDLG;
    MMFIXEDVALUES shown = FIXED;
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
    for (integer k = 1; k <= 2; ++k) {
        const integer j = FIXEDCOLUMN(ivar, k);
        kit::WDialogPutString(FIXEDLABEL(k), QUANTITYNAME(j) + ":");
        kit::WDialogPutReal(FIXEDFIELD(k), QUANTITY(shown, j));
    }
    GRIDSHOW(E, VARYING, QUADRATURE, D.NPTS);

    E.CELLNAME = [](integer c, integer r) { return GRIDROWCELL(r, COLUMNNAME(c)); };
    E.NUMBERCOLS = E.OKCOLS = VALUECOLS;
    E.ACCEPT = [&](integer n) {
        // The fixed values reach the sounding only with the rest of the grid,
        // in every point's abscissae.
        real value[2] = {};
        std::vector<GRIDNUMBER> fixed;
        for (integer k = 1; k <= 2; ++k) fixed.push_back({FIXEDFIELD(k), MMFIXEDNAME(ivar, k), &value[k - 1]});
        std::vector<GRIDNUMBER> numbers = GRIDLOCATION(D);
        numbers.insert(numbers.end(), fixed.begin(), fixed.end());
        if (!GRIDNUMBERS(numbers, false) || !GRIDNUMBERS(fixed)) return false;
        if (n > 0 && !COMPUTABLE(E, ivar, value, n)) return false;
        if (!GRIDGETHEADER(D)) return false;
        MMFIXEDVALUES typed = shown;
        for (integer k = 1; k <= 2; ++k) QUANTITY(typed, FIXEDCOLUMN(ivar, k)) = value[k - 1];

        D.NPTS = n;
        IERR = n <= 0;
        if (n <= 0) return true;

        // TIME holds all three quantities of every point, and a MaxMin
        // sounding is stored and read back with all three.
        const GRIDERRORS errors(D);
        if (!GRIDONESWEEP(D, n, 3, 2)) return false;
        GRIDTHREESWEEPS(D);
        D.NPANEL = 1;
        D.ISNDVAR = ivar;
        // Readings swing negative: any sign passes.
        for (integer j = 1; j <= 3; ++j)
            for (integer i = 1; i <= n; ++i) D.TIME(i, j) = QUANTITY(typed, j);
        GRIDGETFIELDS(E.GRID, D, fields, n);
        errors.RESTORE(D);
        return true;
    };
    const GRIDSIDEFILE geo = GRIDGEOCOLUMN(VARYING, 10, 2, false);
    E.BUTTON = [&](integer id) { E.SIDEFILEBUTTON(id, geo); };

    E.RUN(IERR);
    GRIDCLOSE(E);
}

}  // namespace qv
