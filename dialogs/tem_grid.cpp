// The TEM data grid. A TEM sounding is a set of sweeps, each with its own
// transmitter settings and its own list of gates, so the dialog has two grids:
// the sweep grid, one row of settings per sweep, and the time grid, where
// sweep k owns three columns side by side (time 3k-1, voltage 3k, mask 3k+1)
// and row i of them is the sweep's i-th gate. Point order in the sounding is
// sweep by sweep: NSET(k) is the last point of sweep k.
//
// The sounding keeps its gate times in milliseconds, as the forward routine
// and the files take them; the grid shows and reads them in the sounding's
// time unit (or, for a new sounding, the one its kind dialog chose), and its
// time columns say which.
//
// A timebase file holds one list of gate times in milliseconds, whatever
// unit the grid shows, one per line in 14 columns with six decimals, loaded
// into or saved from one sweep's time column.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "dialogs/data_editors.h"
#include "dialogs/grid_sounding.h"
#include "dialogs/new_sounding.h"
#include "dialogs/tem_sweep_check.h"
#include "kit/kit_grid.h"
#include "kit/kit_resdialog.h"
#include "kitbase/kit_files.h"
#include "lib/messages.h"
#include "lib/strings.h"
#include "resources/grid_dialog_ids.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

using namespace GRIDDLG;

constexpr integer NROWS = 200;  // rows of the time grid: gates per sweep
constexpr integer MAXSWEEPS = 100;
constexpr std::string_view TIMFILTER = "Tessaron Timebase Files|*.TIM|";
constexpr std::string_view TIMTITLE = "Tessaron Timebase File";
constexpr integer TIMW = 14, TIMD = 6;  // a timebase line: (F14.6)
// Voltages show their significant digits, whatever their unit: a late gate
// reads some thousandths of a microvolt per amp, and a layout of fixed
// decimals would show it as 0.0, which a user who types over what is shown
// would store.
constexpr std::string_view VOLTFORMAT = "";

// The three columns of sweep K in the time grid.
integer TIMECOL(integer K) { return 3 * K - 1; }
integer VOLTCOL(integer K) { return 3 * K; }
integer MASKCOL(integer K) { return 3 * K + 1; }
// What a time-grid column of NSW sweeps holds: 1 time, 2 voltage, 0 mask,
// -1 the row numbers or no column.
integer COLROLE(integer C, integer NSW) {
    if (C < 2 || C > 1 + 3 * NSW) return -1;
    return (C - 1) % 3;
}

// Gate times between the sounding (milliseconds) and the grid (UNIT: 1
// microseconds, 2 milliseconds, 3 seconds; anything else is milliseconds). A time that comes back from the grid as it was
// shown is the time the sounding had, to the last bit: the conversion there
// and back alone moves about one time in forty by a bit, and a gate whose
// time moved would lose its error bar.
class GATECLOCK {
public:
    explicit GATECLOCK(integer ITEMTUNIT)
        : UNIT(ITEMTUNIT == 1 || ITEMTUNIT == 3 ? ITEMTUNIT : 2),
          PERMS(UNIT == 1 ? 1000.0 : UNIT == 3 ? 1.0e-3 : 1.0) {}
    // The time shown for MS milliseconds of a gate the sounding holds.
    real SHOWN(real MS) {
        const real v = FROMMS(MS);
        if (std::isfinite(v)) KEPT.emplace(v, MS);
        return v;
    }
    // The milliseconds of a time read from the grid (or from a file for it).
    real MS(real SHOWN) const {
        const auto it = std::isfinite(SHOWN) ? KEPT.find(SHOWN) : KEPT.end();
        return it != KEPT.end() ? it->second : real(double(SHOWN) / PERMS);
    }
    real FROMMS(real MS) const { return real(double(MS) * PERMS); }
    bool SCALED() const { return UNIT != 2; }
    integer UNITOF() const { return UNIT; }
    // "T Sw 1 (us)": the unit in the heading of sweep K's time column.
    std::string HEADER(integer K) const {
        static constexpr std::string_view names[] = {"us", "ms", "s"};
        return "T Sw " + std::to_string(K) + " (" + std::string(names[UNIT - 1]) + ")";
    }
    // Times are shown to 10 ns in every unit.
    std::string_view FORMAT() const { return UNIT == 1 ? "(F10.2)" : UNIT == 3 ? "(F10.8)" : "(F10.5)"; }

private:
    integer UNIT;
    double PERMS;  // the unit's count in one millisecond
    std::map<real, real> KEPT;
};

// Element K of a per-sweep array, FILL where the array is too short.
template <typename T>
T SWEEPVALUE(const Shared<Array1<T>>& A, integer K, T FILL) {
    return K >= 1 && K <= A.size() ? A(K) : FILL;
}

// The points of D that the arrays really hold: NPTS, or fewer when TIME or
// VOLTS are shorter.
integer HELDPOINTS(const SNDDATA& D) {
    if (D.TIME->extent2() < 1 || D.VOLTS->extent2() < 1) return 0;
    return std::max<integer>(0, std::min({D.NPTS, D.TIME->extent1(), D.VOLTS->extent1()}));
}

// Points P0+1..P0+C of D are sweep K's when it is shown; C is cut to the
// points held and to the rows of the grid. LONG is set when the sweep holds
// more points than the grid has rows.
void SWEEPRANGE(const SNDDATA& D, integer K, integer& P0, integer& C, bool& LONG) {
    const integer held = HELDPOINTS(D);
    P0 = std::clamp<integer>(K > 1 ? SWEEPVALUE(D.NSET, K - 1, 0) : 0, 0, held);
    const integer last = std::clamp<integer>(SWEEPVALUE(D.NSET, K, 0), P0, held);
    C = last - P0;
    LONG = C > NROWS;
    C = std::min(C, NROWS);
}

// Fills the time grid from D, its times in CLOCK's unit; the sweeps that
// hold more points than it has rows go to LONGSWEEPS.
void FILLTIMEGRID(SNDDATA& D, integer NSW, GATECLOCK& CLOCK, std::vector<integer>& LONGSWEEPS) {
    std::vector<integer> templates{1};
    for (integer k = 1; k <= NSW; ++k) templates.insert(templates.end(), {2, 3, 4});
    kit::WGridColumns(GRID_TEM, templates);
    kit::WGridRows(GRID_TEM, NROWS);
    GRIDROWNUMBERS(GRID_TEM, NROWS);
    for (integer k = 1; k <= NSW; ++k) {
        kit::WGridLabelColumn(GRID_TEM, TIMECOL(k), CLOCK.HEADER(k));
        kit::WGridLabelColumn(GRID_TEM, VOLTCOL(k), "V Sw " + std::to_string(k));
    }
    if (D.NPTS <= 0) return;
    D.ISNDVAR = 1;
    for (integer k = 1; k <= NSW; ++k) {
        integer p0 = 0, c = 0;
        bool toolong = false;
        SWEEPRANGE(D, k, p0, c, toolong);
        if (toolong) LONGSWEEPS.push_back(k);
        if (c == 0) continue;
        Array1<logical> m(c);
        Array1<real> t(c);
        for (integer i = 1; i <= c; ++i) {
            const integer p = p0 + i;
            m(i) = p <= D.LMASK->extent1() && D.LMASK->extent2() >= 1 && D.LMASK(p, 1);
            t(i) = CLOCK.SHOWN(D.TIME(p, 1));
        }
        GRIDPUTREALS(GRID_TEM, TIMECOL(k), t, CLOCK.FORMAT());
        GRIDPUTREALS(GRID_TEM, VOLTCOL(k), column_view(D.VOLTS, 1).part(p0 + 1, c), VOLTFORMAT);
        GRIDPUTMASKS(GRID_TEM, MASKCOL(k), m);
    }
}

// The grid cannot show every point of these sweeps; the user learns it
// before editing, so that Cancel can still keep them.
void WARNLONGSWEEPS(const std::vector<integer>& LONGSWEEPS) {
    if (LONGSWEEPS.empty()) return;
    std::string list;
    for (integer k : LONGSWEEPS) list += (list.empty() ? "" : ", ") + std::to_string(k);
    WINWRN("More than " + std::to_string(NROWS) + " points in sweep" + (LONGSWEEPS.size() > 1 ? "s " : " ") + list +
           ": the grid shows the first " + std::to_string(NROWS) + " of each, and OK keeps only those.");
}

void FILLSWEEPGRID(const SNDDATA& D, integer NSW, bool COINCIDENT) {
    kit::WGridRows(TEM_SWEEPS, NSW);
    Array1<integer> turns(NSW);
    Array1<real> freq(NSW), ramp(NSW), area(NSW), amps(NSW);
    for (integer k = 1; k <= NSW; ++k) {
        freq(k) = SWEEPVALUE(D.FREQ, k, 0.0f);
        ramp(k) = SWEEPVALUE(D.RAMP, k, 0.0f);
        area(k) = SWEEPVALUE(D.AREA, k, 0.0f);
        amps(k) = SWEEPVALUE(D.AMPS, k, 0.0f);
        turns(k) = SWEEPVALUE(D.NTURNS, k, 1);
    }
    GRIDROWNUMBERS(TEM_SWEEPS, NSW);
    GRIDPUTREALS(TEM_SWEEPS, 2, freq, "");
    GRIDPUTREALS(TEM_SWEEPS, 3, ramp, "");
    if (COINCIDENT) {
        // One loop transmits and receives: its area is the loop's own.
        kit::WGridState(TEM_SWEEPS, 4, kit::FieldReadOnly);
    } else {
        GRIDPUTREALS(TEM_SWEEPS, 4, area, "");
        kit::WGridState(TEM_SWEEPS, 4, kit::FieldEnabled);
    }
    GRIDPUTREALS(TEM_SWEEPS, 5, amps, "");
    kit::WGridPutInteger(TEM_SWEEPS, 6, turns.data(), turns.size());
}

// The receiver coil position means something only where it places the
// receiver (a fixed loop, the wire instrument); the central and coincident
// loops otherwise have the receiver at the loop's centre.
void PUTCOIL(const SNDDATA& D) {
    if (LRECEIVERPLACED(D)) {
        kit::WDialogFieldState(TEM_COILX, kit::FieldEnabled);
        kit::WDialogFieldState(TEM_COILY, kit::FieldEnabled);
        kit::WDialogPutReal(TEM_COILX, D.COILX);
        kit::WDialogPutReal(TEM_COILY, D.COILY);
    } else {
        kit::WDialogPutReal(TEM_COILX, 0.0f);
        kit::WDialogPutReal(TEM_COILY, 0.0f);
        for (integer id : {TEM_COILX, TEM_COILY, TEM_COILLABEL}) kit::WDialogFieldState(id, kit::FieldDisabled);
    }
}

// The per-sweep arrays with room for NSW sweeps (a sounding that came with
// shorter ones gets them lengthened, keeping what they held).
void FITSWEEPARRAYS(SNDDATA& D, integer NSW) {
    for (Shared<Array1<real>>* a : {&D.FREQ, &D.RAMP, &D.AREA, &D.AMPS})
        if (a->size() < NSW) RESIZEKEEP(*a, NSW, 0.0f);
    if (D.NTURNS.size() < NSW) RESIZEKEEP(D.NTURNS, NSW, integer(1));
    if (D.NSET.size() < NSW) RESIZEKEEP(D.NSET, NSW, integer(0));
}

// Reads the loop, the receiver position and the sweep settings into D, then
// checks them; false (after one message per fault) when one is not positive.
bool GETSETTINGS(SNDDATA& D, integer NSW) {
    const bool coincident = D.STYPE == TYPENAMES::COINCIDENTLOOP;
    if (LRECEIVERPLACED(D)) {
        kit::WDialogGetReal(TEM_COILX, D.COILX);
        kit::WDialogGetReal(TEM_COILY, D.COILY);
    }
    kit::WDialogGetReal(TEM_LOOPX, D.LOOPX);
    kit::WDialogGetReal(TEM_LOOPY, D.LOOPY);
    FITSWEEPARRAYS(D, NSW);
    Array1<real> ramp(NSW), area(NSW);
    GRIDGETCOLUMN(TEM_SWEEPS, 2, View1<real>(D.FREQ).first(NSW));
    GRIDGETCOLUMN(TEM_SWEEPS, 3, ramp);
    GRIDGETCOLUMN(TEM_SWEEPS, 4, area);
    GRIDGETCOLUMN(TEM_SWEEPS, 5, View1<real>(D.AMPS).first(NSW));
    kit::KitGridGetIntegerColumn(TEM_SWEEPS, 6, View1<integer>(D.NTURNS).first(NSW).data(), NSW);
    for (integer k = 1; k <= NSW; ++k) {
        // The ramp is never checked (no ramp is a ramp of 0), so an empty
        // cell is that, not the kit's -999 for a missing number; text that
        // is not a number was refused before (NUMBERSTYPED).
        D.RAMP(k) = kit::WInfoGridCell(TEM_SWEEPS, 3, k, 1) > 0 ? ramp(k) : 0.0f;
        if (!coincident) D.AREA(k) = area(k);
    }
    if (D.LOOPX <= 0 || D.LOOPY <= 0) {
        WINMSG("Both loop dimensions must be positive");
        return false;
    }
    bool ok = true;
    auto need = [&](bool good, std::string_view text) {
        if (!good) WINMSG(text);
        ok = ok && good;
    };
    for (integer k = 1; k <= NSW; ++k) {
        need(D.FREQ(k) > 0, "Frequencies must be positive");
        need(coincident || D.AREA(k) > 0, "Receiver coil areas must be positive");
        need(D.AMPS(k) > 0, "Tx currents must be positive");
        need(D.NTURNS(k) > 0, "Tx loop no. turns must be positive");
    }
    return ok;
}

// Rows 1..LAST(k) of every sweep's columns into the points of D, sized anew:
// one time column (in milliseconds), one voltage component. False, with the
// points as they were, when the arrays cannot be had.
bool PUTPOINTS(SNDDATA& D, integer NSW, const Array1<integer>& LAST, const GATECLOCK& CLOCK) {
    // Error bars are not shown: only the gates that come back unchanged keep theirs.
    const GRIDERRORS errors(D);
    if (!DATARESIZE(D, D.NPTS, 1, 1, false)) return false;
    // The forward routine reads one time shift per sweep: keep the shifts the
    // sweeps had.
    RESIZEKEEP(D.TSHIFT, std::max<integer>(NSW, 3), 0.0f);
    // Voltages are fitted in log10, also when the sounding is left after a
    // failed sweep check.
    D.LOGDAT(1) = true;
    for (integer k = 1; k <= NSW; ++k) {
        const std::vector<GRIDFIELD> sweep = {
            {TIMECOL(k), &SNDDATA::TIME, 1}, {VOLTCOL(k), &SNDDATA::VOLTS, 1}, {MASKCOL(k), nullptr, 1}};
        GRIDGETFIELDS(GRID_TEM, D, sweep, LAST(k), k > 1 ? D.NSET(k - 1) : 0);
    }
    for (integer p = 1; p <= D.NPTS; ++p) D.TIME(p, 1) = CLOCK.MS(D.TIME(p, 1));
    errors.RESTORE(D);
    return true;
}

// The sweep grid's columns 2..6 as their headers name them.
constexpr std::string_view SWEEPHEADERS[] = {"Freq (Hz)", "Ramp (uS)", "Coil Area (m**2)", "Current (A)",
                                             "Tx Turns"};

// Text typed into a number cell of either grid, where it would be read as no
// value (a ramp of 0, or a setting of -999 refused as not positive), stops
// OK naming the cell, before anything is stored.
bool NUMBERSTYPED(const SNDDATA& D, integer NSW, GRIDEDITOR& E) {
    std::vector<integer> gates;
    for (integer k = 1; k <= NSW; ++k) gates.insert(gates.end(), {TIMECOL(k), VOLTCOL(k)});
    if (!E.NUMBERCELLS(GRID_TEM, gates, NROWS, E.CELLNAME)) return false;
    // The coincident loop's area column is not the user's to fill.
    std::vector<integer> settings = {2, 3, 4, 5, 6};
    if (D.STYPE == TYPENAMES::COINCIDENTLOOP) settings.erase(settings.begin() + 2);
    return E.NUMBERCELLS(TEM_SWEEPS, settings, NSW, [](integer c, integer r) {
        return "Sweep " + std::to_string(r) + ", " + std::string(SWEEPHEADERS[c - 2]);
    });
}

// OK: true when the editor may close.
bool ACCEPTTEM(SNDDATA& D, integer NSW, GRIDEDITOR& E, const GATECLOCK& CLOCK, logical& IERR) {
    IERR = false;
    if (!NUMBERSTYPED(D, NSW, E)) return false;
    Array1<integer> last(NSW);
    for (integer k = 1; k <= NSW; ++k)
        if (!E.ROWSCOMPLETE({TIMECOL(k), VOLTCOL(k)}, last(k))) return false;
    // The settings go into the sounding as they are read: a number field
    // that holds no number stops OK before any of them does.
    std::vector<GRIDNUMBER> numbers = GRIDLOCATION(D);
    numbers.insert(numbers.end(), {{TEM_LOOPX, "Loop Size X", &D.LOOPX},
                                   {TEM_LOOPY, "Loop Size Y", &D.LOOPY},
                                   {TEM_COILX, "Receiver Coil Easting", &D.COILX},
                                   {TEM_COILY, "Receiver Coil Northing", &D.COILY}});
    if (!GRIDNUMBERS(numbers, false)) return false;
    if (!GETSETTINGS(D, NSW)) return false;
    integer npts = 0;
    for (integer k = 1; k <= NSW; ++k) {
        npts += last(k);
        D.NSET(k) = npts;
    }
    D.NPTS = npts;
    if (!GRIDGETHEADER(D)) return false;
    IERR = D.NPTS <= 0;
    if (IERR) return true;
    if (!PUTPOINTS(D, NSW, last, CLOCK)) return false;
    if (LFRQ_CHK(D)) return false;
    D.NCOMP = 1;
    D.NPANEL = 1;
    D.NCOL = 1;
    D.LOGDAT(1) = true;
    D.LVI = false;
    return true;
}

// The time column a timebase button works on: column 2 with one sweep, else
// the current column when it is a time column; 0 otherwise.
integer TIMEBASECOLUMN(const GRIDEDITOR& E, integer NSW) {
    if (NSW == 1) return 2;
    return COLROLE(E.CCOL, NSW) == 1 ? E.CCOL : 0;
}

// The timebase file of time column COL: one time a line, (F14.6).
GRIDSIDEFILE TIMEBASE(integer COL) {
    GRIDSIDEFILE f;
    f.FILTER = TIMFILTER;
    f.TITLE = TIMTITLE;
    f.KIND = "timebase";
    f.W = TIMW;
    f.D = TIMD;
    f.FIELDS = {{COL}};
    f.CLEARBELOW = true;
    f.NONE = GRIDSIDEFILE::EMPTYFILE;
    return f;
}

// Open Timebase: the file's milliseconds go into time column COL in the
// grid's unit.
void OPENTIMEBASE(GRIDEDITOR& E, integer COL, const GATECLOCK& CLOCK) {
    if (!E.SIDEFILEBUTTON(OPENFILE, TIMEBASE(COL)) || !CLOCK.SCALED()) return;
    const std::vector<real> ms = GRIDGETREALS(GRID_TEM, COL, GRIDLASTVALID(GRID_TEM, COL, NROWS));
    Array1<real> t(integer(ms.size()));
    for (integer i = 1; i <= t.size(); ++i) t(i) = CLOCK.FROMMS(ms[std::size_t(i - 1)]);
    GRIDPUTREALS(GRID_TEM, COL, t, E.FORMAT);
}

// Save Timebase (As): time column COL, down to its last time, written in
// milliseconds; an empty cell among them is written as the -999 it reads as.
// Nothing to write leaves a file already there as it was, a new one empty.
void SAVETIMEBASE(integer ID, GRIDEDITOR& E, integer COL, const GATECLOCK& CLOCK) {
    // The name chosen is kept for Save only once its file is written.
    fstr<256>& name = E.KEEP->FILENAME;
    fstr<256> chosen = name;
    if ((ID == SAVEFILEAS || chosen.blank()) && !SIDEFILENAME(TIMFILTER, TIMTITLE, true, chosen, E.DIALOG))
        return;
    const std::string file = chosen.trimmed();
    const integer n = GRIDLASTVALID(GRID_TEM, COL, NROWS);
    if (n <= 0) {
        if (kit::KitFileExists(file) || WRITESIDEFILE(file, TIMW, TIMD, {}, 0)) name = chosen;
        return;
    }
    const GRIDCELLS t = GRIDREADCELLS(GRID_TEM, COL, n);
    Array1<real> ms(n);
    for (integer i = 1; i <= n; ++i) ms(i) = t.has(i) ? CLOCK.MS(t.v(i)) : kit::KitUnsetReal;
    if (WRITESIDEFILE(file, TIMW, TIMD, {ms}, n)) name = chosen;
}

void TIMEBASEBUTTON(integer ID, GRIDEDITOR& E, integer NSW, const GATECLOCK& CLOCK) {
    const integer col = TIMEBASECOLUMN(E, NSW);
    if (ID == OPENFILE) {
        if (col == 0)
            WINMSG("Cannot load times unless cell in time column is selected");
        else
            OPENTIMEBASE(E, col, CLOCK);
    } else if (ID == SAVEFILE || ID == SAVEFILEAS) {
        if (col == 0)
            WINMSG("Cannot save times unless cell in time column is selected");
        else
            SAVETIMEBASE(ID, E, col, CLOCK);
    }
}

}  // namespace

void TEMEDIT(SNDDATA& D, logical& IERR) { TEMEDIT(D, TEMUNITSETTINGS{D.ITEMTUNIT}, IERR); }

void TEMEDIT(SNDDATA& D, const TEMUNITSETTINGS& UNITS, logical& IERR) {
    const integer nsw = D.NSWEEP;
    if (nsw < 1 || nsw > MAXSWEEPS) {
        WINMSG("A TEM sounding has from 1 to " + std::to_string(MAXSWEEPS) + " sweeps; this one has " +
               std::to_string(nsw) + ".");
        IERR = true;
        return;
    }
    kit::WDialogLoad(TEM);
    kit::WDialogSelect(TEM);
    GRIDPUTHEADER(D);
    PUTCOIL(D);
    kit::WDialogPutReal(TEM_LOOPX, D.LOOPX);
    kit::WDialogPutReal(TEM_LOOPY, D.LOOPY);
    GATECLOCK clock(UNITS.ITEMTUNIT);
    std::vector<integer> longsweeps;
    FILLTIMEGRID(D, nsw, clock, longsweeps);
    FILLSWEEPGRID(D, nsw, D.STYPE == TYPENAMES::COINCIDENTLOOP);
    kit::WDialogShow(-1, -1, 0, kit::DlgSemiModeless);
    WARNLONGSWEEPS(longsweeps);
    kit::WDialogSelect(TEM);

    GRIDEDITOR E;
    E.DIALOG = TEM;
    E.GRID = GRID_TEM;
    E.NROWS = NROWS;
    E.KEEP = &GRIDEDITORS.TEM;
    E.KIND = [nsw](integer c) {
        switch (COLROLE(c, nsw)) {
        case 1:
        case 2: return GRIDCOLUMN::VALUE;
        case 0: return GRIDCOLUMN::BOXES;
        default: return GRIDCOLUMN::NONE;
        }
    };
    for (integer k = 1; k <= nsw; ++k) E.ARITHCOLS.insert(E.ARITHCOLS.end(), {TIMECOL(k), VOLTCOL(k)});
    // A row of the time grid holds one gate of every sweep: Insert and Delete
    // Row move the gates of the current column's sweep only.
    E.CELLNAME = [](integer c, integer r) {
        const integer k = (c + 1) / 3;
        return GRIDROWCELL(r, (c == TIMECOL(k) ? "T Sw " : "V Sw ") + std::to_string(k));
    };
    E.ROWCOLSAT = [nsw](integer c) {
        const integer k = std::clamp<integer>((c - 2) / 3 + 1, 1, nsw);
        return std::vector<integer>{TIMECOL(k), VOLTCOL(k), MASKCOL(k)};
    };
    // The sweep grid has no cell of the editor's: after a click into it no
    // time cell is current until the user comes back to the time grid.
    E.FIELDCHANGED = [&E](const kit::Message& m) {
        if (m.value2 == TEM_SWEEPS) E.CCOL = E.CROW = 0;
    };
    E.BUTTON = [&E, nsw, &clock](integer id) { TIMEBASEBUTTON(id, E, nsw, clock); };
    // Each sweep's rows are checked on their own, in ACCEPTTEM.
    E.ACCEPT = [&](integer) { return ACCEPTTEM(D, nsw, E, clock, IERR); };
    E.STARTCELL(2, 7, D.NPTS);
    E.RUN(IERR);
    // The times were read in this unit: the sounding shows them in it again.
    if (!IERR) D.ITEMTUNIT = clock.UNITOF();
    GRIDCLOSE(E);
}

}  // namespace qv
