// The EM conductivity grid: one row per meter reading with its frequency,
// coil spacing and instrument height and the readings of the horizontal and
// the vertical magnetic dipole, each with its mask box. A choice of three
// modes says which dipoles the sounding uses; the columns of a dipole left out
// are read-only. A small table of the common meters' frequencies and
// spacings can be shown beside the grid while editing.
#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/data_editors.h"
#include "dialogs/grid_sounding.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_grid.h"
#include "kit/kit_resdialog.h"
#include "lib/messages.h"
#include "lib/strings.h"
#include "resources/grid_dialog_ids.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

using namespace GRIDDLG;

constexpr integer NROWS = 1000;
// The grid's columns.
constexpr integer CFREQ = 2, CSPACING = 3, CHEIGHT = 4, CHMD = 5, CHMDMASK = 6, CVMD = 7, CVMDMASK = 8;
// The geometry side file: frequency, spacing and height, (3F10.2).
constexpr integer GEOFIELDS = 3, GEOWIDTH = 10, GEODECIMALS = 2;

// A number column as its header names it.
std::string COLUMNNAME(integer COL) {
    switch (COL) {
    case CFREQ: return "Freq (Hz)";
    case CSPACING: return "Spacing";
    case CHEIGHT: return "Height";
    case CHMD: return "HMD";
    default: return "VMD";
    }
}

// The dipoles a mode keeps: 1 both, 2 the horizontal only, 3 the vertical only.
bool USESHMD(integer MODE) { return MODE != 3; }
bool USESVMD(integer MODE) { return MODE != 2; }

// The mode selected in the dialog (1 to 3).
integer EMSMODE() {
    integer mode = 0;
    kit::WDialogGetRadioButton(EMS_BOTH, mode);
    return mode >= 1 && mode <= 3 ? mode : 1;
}

// The columns of a dipole the mode leaves out are read-only.
void EMSMODECOLUMNS(integer MODE) {
    const integer hmd = USESHMD(MODE) ? 1 : 2, vmd = USESVMD(MODE) ? 1 : 2;
    kit::WGridState(GRID_EMS, CHMD, hmd);
    kit::WGridState(GRID_EMS, CHMDMASK, hmd);
    kit::WGridState(GRID_EMS, CVMD, vmd);
    kit::WGridState(GRID_EMS, CVMDMASK, vmd);
}

// Where the grid's columns live in the sounding.
const std::vector<GRIDFIELD> GEOMETRYFIELDS = {{CFREQ, &SNDDATA::TIME, 1},
                                               {CSPACING, &SNDDATA::TIME, 2},
                                               {CHEIGHT, &SNDDATA::TIME, 3},
                                               {CHMDMASK, nullptr, 1},
                                               {CVMDMASK, nullptr, 2}};
const GRIDFIELD HMDFIELD = {CHMD, &SNDDATA::VOLTS, 1}, VMDFIELD = {CVMD, &SNDDATA::VOLTS, 2};

// The geometry file: frequency, spacing and height, (3F10.2). A height of 0
// is a meter on the ground; a frequency or spacing of 0 ends the list.
GRIDSIDEFILE geometry() {
    GRIDSIDEFILE f;
    f.NF = GEOFIELDS;
    f.W = GEOWIDTH;
    f.D = GEODECIMALS;
    f.FIELDS = {{CFREQ}, {CSPACING}, {CHEIGHT, true}};
    f.CLEARBELOW = true;
    f.NONE = GRIDSIDEFILE::TELL;
    return f;
}

// Writes the N rows of the grid into D with the arrays of two dipole curves.
// A dipole the mode leaves out is not taken from the grid: it keeps the
// sounding's old value where the sounding had that point, else 0. False,
// with D as it was, when the arrays cannot be had.
bool EMSSTORE(SNDDATA& D, integer N, integer MODE) {
    const Array2<real> old = *D.VOLTS;
    const integer oldn = D.NPTS;
    auto kept = [&](integer i, integer j) {
        return i <= oldn && i <= old.extent1() && j <= old.extent2() ? old(i, j) : 0.0f;
    };

    const GRIDERRORS errors(D);
    if (!DATARESIZE(D, N, 3, 2, false)) return false;
    GRIDTHREESWEEPS(D);
    D.LOGDAT.fill(logical(true));
    D.KCALC.allocate(2);
    D.NSET.allocate(2, N);

    // Two curves, the horizontal and the vertical dipole, drawn with pens 2 and 4.
    D.NSWEEP = 2;
    (*D.KCALC)(1) = 2;
    (*D.KCALC)(2) = 4;
    D.NPANEL = 1;

    std::vector<GRIDFIELD> fields = GEOMETRYFIELDS;
    if (USESHMD(MODE)) fields.push_back(HMDFIELD);
    if (USESVMD(MODE)) fields.push_back(VMDFIELD);
    GRIDGETFIELDS(GRID_EMS, D, fields, N);
    for (integer i = 1; i <= N; ++i) {
        if (!USESHMD(MODE)) D.VOLTS(i, 1) = kept(i, 1);
        if (!USESVMD(MODE)) D.VOLTS(i, 2) = kept(i, 2);
    }
    errors.RESTORE(D);
    return true;
}

// Keeps where the table of meters stands and hides it; the data dialog is
// current again afterwards.
void EMSHIDESPECS() {
    kit::WDialogSelect(EMS_SPECSDLG);
    if (kit::KitDialogCurrent() == EMS_SPECSDLG) {
        GRIDEDITORS.EMSX = kit::KitDialogInfo(6);
        GRIDEDITORS.EMSY = kit::KitDialogInfo(7);
        kit::WDialogHide();
    }
    kit::WDialogSelect(EMS);
}

}  // namespace

void EMSEDIT(SNDDATA& D, logical& IERR) {
    GRIDEDITOR ed;
    ed.DIALOG = EMS;
    ed.GRID = GRID_EMS;
    ed.NROWS = NROWS;
    ed.KEEP = &GRIDEDITORS.EMS;
    ed.FORMAT = "";
    GRIDCOLUMNS(ed, {CFREQ, CSPACING, CHEIGHT, CHMD, CVMD}, {CHMDMASK, CVMDMASK});

    GRIDOPEN(ed, D);
    if (D.ISNDVAR < 1 || D.ISNDVAR > 3) D.ISNDVAR = 1;
    std::vector<GRIDFIELD> fields = GEOMETRYFIELDS;
    fields.insert(fields.end(), {HMDFIELD, VMDFIELD});
    GRIDPUTFIELDS(GRID_EMS, D, fields, std::clamp<integer>(D.NPTS, 0, NROWS), ed.FORMAT);
    kit::WDialogPutRadioButton(EMS_BOTH + D.ISNDVAR - 1);
    EMSMODECOLUMNS(D.ISNDVAR);
    kit::WDialogShow(GRIDEDITORS.EMSX, GRIDEDITORS.EMSY, 0, kit::DlgSemiModeless);

    ed.FIELDCHANGED = [](const kit::Message& m) {
        if ((m.value2 >= EMS_BOTH && m.value2 <= EMS_VMD) || m.value1 == EMS_BOTH) EMSMODECOLUMNS(EMSMODE());
    };

    ed.CELLNAME = [](integer c, integer r) { return GRIDROWCELL(r, COLUMNNAME(c)); };
    // The rows a mode needs complete are checked here, with the mode. The
    // columns of a dipole it leaves out are read-only and not read: text
    // left in them is not the user's to correct now. No reading is computed
    // from a frequency or spacing of 0; a height of 0 is a meter on the
    // ground, and the readings may take any sign.
    ed.ACCEPT = [&](integer) {
        const integer mode = EMSMODE();
        std::vector<integer> required = {CFREQ, CSPACING, CHEIGHT};
        if (USESHMD(mode)) required.push_back(CHMD);
        if (USESVMD(mode)) required.push_back(CVMD);
        integer n = 0;
        if (!ed.NUMBERCELLS(GRID_EMS, required, NROWS, ed.CELLNAME) || !ed.ROWSCOMPLETE(required, n) ||
            !ed.ABOVEZERO({CFREQ, CSPACING}, n) || !GRIDGETHEADER(D))
            return false;
        // The mode is the sounding's only once the grid has passed, so that a
        // Cancel after a failed OK leaves the sounding as it was.
        D.ISNDVAR = mode;
        IERR = n <= 0;
        if (n <= 0) {
            D.NPTS = 0;
            return true;
        }
        if (!EMSSTORE(D, n, mode)) return false;
        D.NPTS = n;
        return true;
    };

    const GRIDSIDEFILE geo = geometry();
    ed.BUTTON = [&](integer id) {
        switch (id) {
        case OPENFILE:
        case SAVEFILE:
        case SAVEFILEAS: ed.SIDEFILEBUTTON(id, geo); break;
        case EMS_SPECS:
            kit::WDialogLoad(EMS_SPECSDLG);
            kit::WDialogShow(GRIDEDITORS.EMSX, GRIDEDITORS.EMSY, 0, kit::DlgModeless);
            kit::WDialogSelect(EMS);
            break;
        case EMS_HIDE: EMSHIDESPECS(); break;
        default: break;
        }
    };

    // The table of meters closed by its frame goes as Hide does.
    ed.OTHER = [](integer type, const kit::Message& m) {
        if (type == kit::MsgCloseRequest && m.win == -EMS_SPECSDLG) EMSHIDESPECS();
    };

    ed.STARTCELL(CFREQ, CVMD, D.NPTS);
    IERR = false;
    ed.RUN(IERR);

    // The table of meters stays loaded, hidden; where it (or, when it was
    // never shown, the data dialog) stood is where both open next time.
    kit::WDialogSelect(EMS_SPECSDLG);
    GRIDEDITORS.EMSX = kit::KitDialogInfo(6);
    GRIDEDITORS.EMSY = kit::KitDialogInfo(7);
    if (kit::KitDialogCurrent() == EMS_SPECSDLG) kit::WDialogHide();
    GRIDCLOSE(ed);
}

}  // namespace qv
