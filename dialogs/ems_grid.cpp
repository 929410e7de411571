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
#include "dialogs/grid_frame.h"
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

// Rows 1..N of column J of A into a grid column, as far as A holds them (a
// sounding read from elsewhere may hold fewer columns than the grid shows).
void EMSPUTCOLUMN(integer COL, const Array2<real>& A, integer J, integer N) {
    const integer rows = J <= A.extent2() ? std::min(N, A.extent1()) : 0;
    std::vector<real> v(std::size_t(std::max<integer>(rows, 0)));
    for (integer i = 1; i <= rows; ++i) v[std::size_t(i - 1)] = A(i, J);
    GRIDPUTREALS(GRID_EMS, COL, v, rows, "");
}

void EMSPUTMASKS(integer COL, const Array2<logical>& A, integer J, integer N) {
    std::vector<integer> box(NROWS, 0);
    if (J <= A.extent2())
        for (integer i = 1; i <= std::min(N, A.extent1()); ++i) box[std::size_t(i - 1)] = A(i, J) ? 1 : 0;
    kit::WGridPutCheckBox(GRID_EMS, COL, box.data(), NROWS);
}

void EMSFILLGRID(const SNDDATA& D) {
    std::vector<integer> rows(NROWS);
    for (integer i = 1; i <= NROWS; ++i) rows[std::size_t(i - 1)] = i;
    kit::WGridRows(GRID_EMS, NROWS);
    kit::WGridPutInteger(GRID_EMS, 1, rows.data(), NROWS);
    const integer n = std::clamp<integer>(D.NPTS, 0, NROWS);
    EMSPUTMASKS(CHMDMASK, *D.LMASK, 1, n);
    EMSPUTMASKS(CVMDMASK, *D.LMASK, 2, n);
    if (n <= 0) return;
    EMSPUTCOLUMN(CFREQ, *D.TIME, 1, n);
    EMSPUTCOLUMN(CSPACING, *D.TIME, 2, n);
    EMSPUTCOLUMN(CHEIGHT, *D.TIME, 3, n);
    EMSPUTCOLUMN(CHMD, *D.VOLTS, 1, n);
    EMSPUTCOLUMN(CVMD, *D.VOLTS, 2, n);
}

// Writes N rows read from the grid (frequency, spacing, height, HMD, VMD)
// into D with the arrays of two dipole curves. A dipole the mode leaves out
// is not taken from the grid: it keeps the sounding's old value where the
// sounding had that point, else 0. False, with D as it was, when the arrays
// cannot be had.
bool EMSSTORE(SNDDATA& D, integer N, integer MODE, const std::vector<std::vector<real>>& VALUES,
              const std::vector<integer>& HMDMASK, const std::vector<integer>& VMDMASK) {
    const Array2<real> old = *D.VOLTS;
    const integer oldn = D.NPTS;
    auto kept = [&](integer i, integer j) {
        return i <= oldn && i <= old.extent1() && j <= old.extent2() ? old(i, j) : 0.0f;
    };

    if (!DATARESIZE(D, N, 3, 2, false)) return false;
    RESIZEKEEP(D.TSHIFT, 3, 0.0f);
    D.LOGDAT.fill(logical(true));
    D.KCALC.allocate(2);
    D.NSET.allocate(2, N);
    RESIZEKEEP(D.AMPS, 3, 0.0f);
    RESIZEKEEP(D.RAMP, 3, 0.0f);
    RESIZEKEEP(D.FREQ, 3, 0.0f);
    RESIZEKEEP(D.AREA, 3, 0.0f);
    D.NTURNS.allocate(3, 1);

    // Two curves, the horizontal and the vertical dipole, drawn with pens 2 and 4.
    D.NSWEEP = 2;
    (*D.KCALC)(1) = 2;
    (*D.KCALC)(2) = 4;
    D.NPANEL = 1;

    for (integer i = 1; i <= N; ++i) {
        const std::size_t k = std::size_t(i - 1);
        D.LMASK(i, 1) = HMDMASK[k] > 0;
        D.LMASK(i, 2) = VMDMASK[k] > 0;
        for (integer j = 1; j <= 3; ++j) D.TIME(i, j) = VALUES[std::size_t(j - 1)][k];
        D.VOLTS(i, 1) = USESHMD(MODE) ? VALUES[3][k] : kept(i, 1);
        D.VOLTS(i, 2) = USESVMD(MODE) ? VALUES[4][k] : kept(i, 2);
    }
    return true;
}

// Reads frequency, spacing and height from a geometry file into columns 2
// to 4, as far as every one of the three holds a usable value.
void EMSOPENGEOMETRY(GRIDKEEP& KEEP) {
    if (!SIDEFILENAME(GEOFILTER, GEOTITLE, false, KEEP.FILENAME, EMS)) return;
    std::vector<std::vector<real>> geo;
    if (!READSIDEFILE(KEEP.FILENAME.trimmed(), GEOFIELDS, GEOWIDTH, GEODECIMALS, NROWS, geo)) return;
    // A height of 0 is a meter on the ground; a frequency or spacing of 0 ends the list.
    const integer n = std::min({std::min(KOUNTVALUES(geo[0].data(), NROWS), NROWS - 1),
                                KOUNTVALUES(geo[1].data(), NROWS), KOUNTVALUESLT(geo[2].data(), NROWS)});
    // A file without one usable line leaves the grid as the user had it.
    if (n <= 0) return;
    for (integer f = 0; f < GEOFIELDS; ++f) GRIDPUTREALS(GRID_EMS, CFREQ + f, geo[std::size_t(f)], n, "");
}

// Writes frequency, spacing and height of the rows up to the last frequency.
void EMSSAVEGEOMETRY(GRIDKEEP& KEEP, bool ASK) {
    if ((ASK || INDSTR(KEEP.FILENAME) <= 0) && !SIDEFILENAME(GEOFILTER, GEOTITLE, true, KEEP.FILENAME, EMS)) return;
    const integer n = GRIDLASTVALID(GRID_EMS, CFREQ, NROWS);
    if (n <= 0) {
        WINMSG("No geometry values to save!");
        return;
    }
    std::vector<std::vector<real>> geo;
    for (integer f = 0; f < GEOFIELDS; ++f) geo.push_back(GRIDGETREALS(GRID_EMS, CFREQ + f, n));
    WRITESIDEFILE(KEEP.FILENAME.trimmed(), GEOFIELDS, GEOWIDTH, GEODECIMALS, geo, n);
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
    kit::WDialogLoad(EMS);
    kit::WDialogSelect(EMS);
    GRIDPUTHEADER(D);
    if (D.ISNDVAR < 1 || D.ISNDVAR > 3) D.ISNDVAR = 1;
    EMSFILLGRID(D);
    kit::WDialogPutRadioButton(EMS_BOTH + D.ISNDVAR - 1);
    EMSMODECOLUMNS(D.ISNDVAR);
    kit::WDialogShow(GRIDEDITORS.EMSX, GRIDEDITORS.EMSY, 0, kit::DlgSemiModeless);

    GRIDEDITOR ed;
    ed.DIALOG = EMS;
    ed.GRID = GRID_EMS;
    ed.NROWS = NROWS;
    ed.KEEP = &GRIDEDITORS.EMS;
    ed.FORMAT = "";
    ed.KIND = [](integer c) {
        if (c == CHMDMASK || c == CVMDMASK) return GRIDCOLUMN::BOXES;
        if (c >= CFREQ && c <= CVMD) return GRIDCOLUMN::VALUE;
        return GRIDCOLUMN::NONE;
    };
    ed.ARITHCOLS = {CFREQ, CSPACING, CHEIGHT, CHMD, CVMD};
    ed.ROWCOLS = {CFREQ, CSPACING, CHEIGHT, CHMD, CHMDMASK, CVMD, CVMDMASK};

    ed.FIELDCHANGED = [](const kit::Message& m) {
        if ((m.value2 >= EMS_BOTH && m.value2 <= EMS_VMD) || m.value1 == EMS_BOTH) EMSMODECOLUMNS(EMSMODE());
    };

    ed.ACCEPT = [&]() {
        const integer mode = EMSMODE();
        std::vector<integer> required = {CFREQ, CSPACING, CHEIGHT};
        if (USESHMD(mode)) required.push_back(CHMD);
        if (USESVMD(mode)) required.push_back(CVMD);
        const integer n = GRIDLASTVALIDANY(GRID_EMS, required, NROWS);
        integer col = 0, row = 0;
        if (GRIDFIRSTINVALID(GRID_EMS, required, n, col, row)) {
            WINMSG("Not all cells contain valid values");
            ed.SETCELL(col, row);
            return false;
        }
        // The mode is the sounding's only once the grid has passed, so that a
        // Cancel after a failed OK leaves the sounding as it was.
        D.ISNDVAR = mode;
        std::vector<std::vector<real>> values;
        for (integer c : {CFREQ, CSPACING, CHEIGHT, CHMD, CVMD}) values.push_back(GRIDGETREALS(GRID_EMS, c, n));
        GRIDGETHEADER(D);
        const std::vector<integer> hmdmask = GRIDGETBOXES(GRID_EMS, CHMDMASK, n);
        const std::vector<integer> vmdmask = GRIDGETBOXES(GRID_EMS, CVMDMASK, n);
        IERR = n <= 0;
        if (n <= 0) {
            D.NPTS = 0;
            return true;
        }
        if (!EMSSTORE(D, n, mode, values, hmdmask, vmdmask)) return false;
        D.NPTS = n;
        return true;
    };

    ed.BUTTON = [&](integer id) {
        switch (id) {
        case OPENFILE: EMSOPENGEOMETRY(GRIDEDITORS.EMS); break;
        case SAVEFILE: EMSSAVEGEOMETRY(GRIDEDITORS.EMS, false); break;
        case SAVEFILEAS: EMSSAVEGEOMETRY(GRIDEDITORS.EMS, true); break;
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
    kit::WDialogSelect(EMS);
    kit::WDialogHide();
    kit::WDialogUnload(EMS);
}

}  // namespace qv
