// The MT grid: apparent resistivity and phase over frequency, each with its
// error and mask, and the sounding's reference and rotation texts.
#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/data_editors.h"
#include "dialogs/grid_sounding.h"
#include "kit/kit_grid.h"
#include "kit/kit_resdialog.h"
#include "lib/strings.h"
#include "resources/grid_dialog_ids.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

constexpr integer FREQUENCY = 2, RESIST = 3, RESISTERR = 4, RESISTMASK = 5, PHASE = 6, PHASEERR = 7, PHASEMASK = 8;
// A row is complete only with both errors: the errors weight the fit.
const std::vector<integer> VALUECOLS = {FREQUENCY, RESIST, RESISTERR, PHASE, PHASEERR};
// A number column as messages name it: its header, and for an error the
// curve's header with it.
std::string COLUMNNAME(integer COL) {
    switch (COL) {
    case FREQUENCY: return "Freq (Hz)";
    case RESIST: return "Resist";
    case RESISTERR: return "Resist +/-";
    case PHASE: return "Phase";
    default: return "Phase +/-";
    }
}
const std::vector<GRIDFIELD> FIELDS = {
    {FREQUENCY, &SNDDATA::TIME, 1}, {RESIST, &SNDDATA::VOLTS, 1}, {RESISTERR, &SNDDATA::UVOLTS, 1},
    {RESISTMASK, nullptr, 1},       {PHASE, &SNDDATA::VOLTS, 2},  {PHASEERR, &SNDDATA::UVOLTS, 2},
    {PHASEMASK, nullptr, 2}};

}  // namespace

void MTEDIT(SNDDATA& D, logical& IERR) {
    using namespace GRIDDLG;
    GRIDEDITOR E;
    E.DIALOG = MT;
    E.GRID = GRID_MT;
    E.KEEP = &GRIDEDITORS.MT;
    E.FORMAT = "";
    GRIDCOLUMNS(E, VALUECOLS, {RESISTMASK, PHASEMASK});

    GRIDOPEN(E, D);
    // Texts from imported files may carry control characters; the sounding
    // keeps them cleaned whatever the user does next.
    CHR_CHK(D.MTREF);
    CHR_CHK(D.MTROT);
    kit::WDialogPutString(MT_REFERENCE, D.MTREF.trimmed());
    kit::WDialogPutString(MT_ROTATION, D.MTROT.trimmed());
    kit::WDialogPutReal(MT_STATICS, D.STATSHIFT);
    // The sounding keeps no mode of its own: the field shows the curve the
    // import took, as its name says (the resource's text for the xy curve
    // and a name that says none), and takes no typing that would go nowhere.
    const integer curve = MTCURVEOFNAME(D.SNAME);
    if (curve == 2) kit::WDialogPutString(MT_MODE, "yx TM");
    else if (curve == 3) kit::WDialogPutString(MT_MODE, "invariant");
    kit::WDialogFieldState(MT_MODE, kit::FieldReadOnly);
    const integer npts = std::clamp<integer>(D.NPTS, 0, E.NROWS);
    if (npts > 0) {
        D.ISNDVAR = 1;   // an MT sounding varies the frequency
        GRIDPUTFIELDS(E.GRID, D, FIELDS, npts, E.FORMAT);
    }
    GRIDSHOW(E, FREQUENCY, PHASEERR, D.NPTS);

    E.CELLNAME = [](integer c, integer r) { return GRIDROWCELL(r, COLUMNNAME(c)); };
    E.NUMBERCOLS = E.OKCOLS = VALUECOLS;
    E.ACCEPT = [&](integer n) {
        IERR = false;
        // A reading at a frequency of 0 has no value.
        if (!E.ABOVEZERO({FREQUENCY}, n)) return false;
        if (!GRIDGETHEADER(D, {{MT_STATICS, "Statics", &D.STATSHIFT}})) return false;
        std::string text;
        kit::WDialogGetString(MT_REFERENCE, text);
        D.MTREF = text;
        kit::WDialogGetString(MT_ROTATION, text);
        D.MTROT = text;

        D.NPTS = n;
        IERR = n <= 0;
        if (n <= 0) return true;

        if (!GRIDONESWEEP(D, n, 1, 2)) return false;
        D.NPANEL = 2;   // the phase gets the lower data panel
        D.LOGDAT(1) = true;   // apparent resistivity in log10, phase linear
        // Phases may be negative and errors zero. The errors typed become
        // the error bars.
        GRIDGETFIELDS(E.GRID, D, FIELDS, n);
        return true;
    };
    const GRIDSIDEFILE geo = GRIDGEOCOLUMN(FREQUENCY, 14, 6, true);
    E.BUTTON = [&](integer id) { E.SIDEFILEBUTTON(id, geo); };

    E.RUN(IERR);
    GRIDCLOSE(E);
}

}  // namespace qv
