#include "exchange/flat_data_readers.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string>

#include "dialogs/new_sounding.h"
#include "dialogs/vi_grid.h"
#include "exchange/flat_column_dialogs.h"
#include "exchange/flat_columns.h"
#include "exchange/flat_frame.h"
#include "lib/messages.h"
#include "forward/segment_shifts.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// The quantities of one line in the reader's matching order, and one place
// for what the reader derives from them.
constexpr std::size_t NQ = 5;
using READING = std::array<real, NQ + 1>;
constexpr std::size_t DERIVED = NQ;

using VERDICT = FLATVERDICT;
VERDICT reading() { return {FLATVERDICT::USE, {}}; }
VERDICT refused(std::string why) { return {FLATVERDICT::SKIP, std::move(why)}; }

// The line's words at the reader's columns: a reading when the line holds
// them all, else why not.
VERDICT match(const FLATLINE& L, const std::array<integer, NQ>& cols, READING& r) {
    const FLATMATCH m = FLATMATCHLINE(L, cols, std::span<real>(r.data(), NQ));
    if (m.RESULT == FLATMATCH::FULL) return reading();
    return refused(FLATWHY(L, m, cols));
}

// One sweep holding every point (the readers of all kinds but TEM).
bool ONESWEEP(SNDDATA& D, integer NPTS) {
    const bool fits = D.NSWEEP == 1 && HOLDS(*D.NSET, 1) && HOLDS(*D.KCALC, 1) && HOLDS(*D.AMPS, 1) &&
                      HOLDS(*D.RAMP, 1) && HOLDS(*D.FREQ, 1) && HOLDS(*D.AREA, 1) && HOLDS(*D.TSHIFT, 1) &&
                      HOLDS(*D.NTURNS, 1) && HOLDS(*D.SWPINT1, 1) && HOLDS(*D.SWPINT2, 1);
    if (!fits && !SWEEPSFIT(D, 1, false)) return false;
    D.NSWEEP = 1;
    D.NSET(1) = NPTS;
    return true;
}

// The point arrays for NPTS points and the log flags of the components (as
// many of LOG as there are components).
bool POINTS(SNDDATA& D, integer NPTS, integer NCOL, integer NCOMP, bool LVI, std::initializer_list<bool> LOG,
            integer NPANEL) {
    if (!DATARESIZE(D, NPTS, NCOL, NCOMP, LVI)) return false;
    integer k = 0;
    for (bool on : LOG)
        if (++k <= NCOMP) D.LOGDAT(k) = on;
    D.NPANEL = NPANEL;
    return true;
}

// The frame run for the reader M (see the members below): file, column
// dialog, the two passes, and S changed only at the end.
template <typename M>
void READFLAT(SOUNDING& S, logical& IERR, M&& m) {
    IERR = true;
    fstr<256> NAME;
    if (!FLATCHOOSE(m.FILTER, m.TITLE, NAME)) return;
    // Everything is read into a data part of its own that holds nothing of
    // the sounding before it.
    SNDDATA D = IMPORTDATA(S.data());
    // Error bars come only from the columns a reader has for them: the
    // weighting of the sounding before does not carry over.
    logical LERRBAR = false;
    if (!m.columns(D, NAME)) return;
    const std::string file = NAME.trimmed();
    std::ifstream in;
    if (!FLATOPEN(NAME, in)) return;
    if (!m.opened(D, LERRBAR)) return;
    READING r{};
    FLATSKIPPED skipped;
    integer count = 0;
    const FLATREAD R = FLATTWOPASS(
        in, FLATCOLS.FIRSTROW, FLATCOLS.LASTROW, [&] { m.start(); }, [&](const FLATLINE& L) { return m.take(D, L, r); },
        [&](integer n) { return m.shape(D, n); }, [&](integer k) { m.store(D, k, r); }, count, skipped);
    const std::string failed = R == FLATREAD::DONE && !m.finish(D, count)
                                   ? FLATREADMESSAGE(FLATREAD::CHANGED, file, count, skipped)
                                   : FLATREADMESSAGE(R, file, count, skipped);
    if (!failed.empty()) {
        WINMSG(failed);
        return;
    }

    D.SNAME = FLATSNAME(NAME);
    S.data() = D;
    S.LERRBAR = LERRBAR;
    SYNTHRESIZE(S, S);
    IERR = false;
    SHIFTP(S);
    skipped.show(NAME);
}

// ---- The members ------------------------------------------------------------------
// Each says what the frame needs of it: its file filter and title, its column
// dialog (columns), what it sets once the file is open (opened), its state at
// the start of a pass (start), what it makes of a line (take), the shape of
// the record for NPTS points (shape), how point N is stored (store) and a
// last check after the filling pass (finish).

struct MEMBER {
    std::array<integer, NQ> cols{};
    bool opened(SNDDATA&, logical&) { return true; }
    void start() {}
    bool finish(SNDDATA&, integer) { return true; }
};

struct DCREADER : MEMBER {
    bool ip = false;
    std::string_view FILTER, TITLE;

    explicit DCREADER(bool withip) : ip(withip) {
        FILTER = ip ? "Flat ASCII Resistivity/IP Data File|*.DAT|" : "Flat ASCII Resistivity Data File|*.DAT|";
        TITLE = ip ? "Flat ASCII Resistivity/IP Data File" : "Flat ASCII Resistivity Data File";
    }
    bool columns(SNDDATA& D, const fstr<256>& NAME) {
        FLATCOLUMNS& F = FLATCOLS;
        logical IERR = true;
        if (ip)
            GTCOLSRESIP(F.SPACING, F.RESISTIVITY, F.MN, F.CURRENT, F.IPDATA, F.FIRSTROW, F.LASTROW, D.DIPLEN,
                        D.STYPE, NAME, D.LVI, IERR);
        else
            GTCOLSRES(F.SPACING, F.RESISTIVITY, F.MN, F.CURRENT, F.FIRSTROW, F.LASTROW, D.DIPLEN, D.STYPE, NAME,
                      D.LVI, IERR);
        cols = {F.SPACING, F.RESISTIVITY, F.MN, F.CURRENT, ip ? F.IPDATA : 0};
        return !IERR;
    }
    VERDICT take(const SNDDATA& D, const FLATLINE& L, READING& r) {
        VERDICT v = match(L, cols, r);
        if (v.KIND == FLATVERDICT::SKIP || !D.LVI) return v;
        // The apparent resistivity of a voltage and current reading; one
        // that gives none is no reading.
        real V = r[1], VI = 0;
        logical ok = false;
        CALCPA(D, r[0], r[2], V, r[3], VI, r[DERIVED], 1, ok);
        if (ok) return v;
        if (!(r[3] > 0)) return refused(std::string("A CURRENT OF ").append(L.word(cols[3])) + " GIVES NO RESISTIVITY");
        if (!(r[1] > 0)) return refused(std::string("A VOLTAGE OF ").append(L.word(cols[1])) + " GIVES NO RESISTIVITY");
        return refused("THE SPACING GIVES NO GEOMETRIC FACTOR");
    }
    bool shape(SNDDATA& D, integer NPTS) {
        const integer ncomp = cols[4] > 0 ? 2 : 1;
        return POINTS(D, NPTS, cols[2] > 0 ? 2 : 1, ncomp, D.LVI, {true, false}, ncomp) && ONESWEEP(D, NPTS);
    }
    void store(SNDDATA& D, integer n, const READING& r) {
        D.TIME(n, 1) = r[0];
        if (D.NCOL > 1) D.TIME(n, 2) = r[2];
        if (D.LVI) {
            D.VOLTS(n, D.NCOMP + 1) = r[1];
            D.VOLTS(n, D.NCOMP + 2) = r[3];
            D.VOLTS(n, 1) = r[DERIVED];
        } else {
            D.VOLTS(n, 1) = r[1];
        }
        if (D.NCOMP > 1) D.VOLTS(n, 2) = r[4];
    }
};

struct MAXMINREADER : MEMBER {
    MMFIXEDVALUES FIXED;
    std::string_view FILTER = "Flat ASCII MaxMin Data File|*.DAT|", TITLE = "Flat ASCII MaxMin Data File";

    bool columns(SNDDATA& D, const fstr<256>& NAME) {
        FLATCOLUMNS& F = FLATCOLS;
        if (D.ISNDVAR < 1 || D.ISNDVAR > 3) D.ISNDVAR = 1;
        logical IERR = true;
        GTCOLSMM(F.FREQUENCY, F.INPHASE, F.QUADRATURE, F.FIRSTROW, F.LASTROW, NAME, D.ISNDVAR, IERR);
        cols = {F.FREQUENCY, F.INPHASE, F.QUADRATURE, 0, 0};
        return !IERR;
    }
    VERDICT take(const SNDDATA&, const FLATLINE& L, READING& r) { return match(L, cols, r); }
    bool shape(SNDDATA& D, integer NPTS) {
        if (!POINTS(D, NPTS, 3, 2, false, {false, false}, 1) || !ONESWEEP(D, NPTS)) return false;
        // The two quantities that do not vary are the fixed values chosen.
        const real fixed[3] = {FIXED.FREQUENCY, FIXED.SPACING, FIXED.HEIGHT};
        for (integer c = 1; c <= 3; ++c)
            if (c != D.ISNDVAR)
                for (integer n = 1; n <= NPTS; ++n) D.TIME(n, c) = fixed[c - 1];
        return true;
    }
    void store(SNDDATA& D, integer n, const READING& r) {
        D.TIME(n, D.ISNDVAR) = r[0];
        D.VOLTS(n, 1) = r[1];
        D.VOLTS(n, 2) = r[2];
    }
};

struct EMSREADER : MEMBER {
    std::string_view FILTER = "Flat ASCII EM Conductivity Data File|*.DAT|",
                     TITLE = "Flat ASCII EM Conductivity Data File";

    bool columns(SNDDATA&, const fstr<256>& NAME) {
        FLATCOLUMNS& F = FLATCOLS;
        logical IERR = true;
        GTCOLSEMS(F.FREQUENCY, F.SPACE, F.HEIGHT, FLATRUN.HMDCOLUMN, F.VOLTAGE, F.FIRSTROW, F.LASTROW, NAME, IERR);
        cols = {F.FREQUENCY, F.SPACE, F.HEIGHT, FLATRUN.HMDCOLUMN, F.VOLTAGE};
        return !IERR;
    }
    bool opened(SNDDATA& D, logical&) {
        const bool hmd = cols[3] > 0, vmd = cols[4] > 0;
        if (!hmd && !vmd) {
            WINMSG("NO COLUMN GIVEN FOR THE HMD OR THE VMD READINGS");
            return false;
        }
        D.ISNDVAR = hmd && vmd ? 1 : hmd ? 2 : 3;
        return true;
    }
    VERDICT take(const SNDDATA&, const FLATLINE& L, READING& r) { return match(L, cols, r); }
    bool shape(SNDDATA& D, integer NPTS) {
        return POINTS(D, NPTS, 3, 2, false, {true, true}, 1) && ONESWEEP(D, NPTS);
    }
    void store(SNDDATA& D, integer n, const READING& r) {
        for (integer c = 1; c <= 3; ++c) D.TIME(n, c) = r[std::size_t(c - 1)];
        D.VOLTS(n, 1) = r[3];
        D.VOLTS(n, 2) = r[4];
    }
};

struct MTREADER : MEMBER {
    std::string_view FILTER = "Flat ASCII MT Data File|*.DAT|", TITLE = "Flat ASCII MT Data File";

    bool columns(SNDDATA&, const fstr<256>& NAME) {
        FLATCOLUMNS& F = FLATCOLS;
        logical IERR = true;
        GTCOLSMT(F.FREQUENCY, F.MODELRESIST, F.RESISTIVITY, F.RHOERROR, F.PHASEERROR, F.FIRSTROW, F.LASTROW, NAME,
                 FLATRUN.LPERIOD, IERR);
        cols = {F.FREQUENCY, F.MODELRESIST, F.RESISTIVITY, F.RHOERROR, F.PHASEERROR};
        return !IERR;
    }
    bool opened(SNDDATA&, logical& LERRBAR) {
        LERRBAR = cols[3] > 0 || cols[4] > 0;
        return true;
    }
    VERDICT take(const SNDDATA&, const FLATLINE& L, READING& r) {
        const FLATMATCH m = FLATMATCHLINE(L, cols, std::span<real>(r.data(), NQ));
        // A line that ends after the frequency, resistivity and phase is a
        // reading without errors.
        const integer needed = std::max({1, cols[0], cols[1], cols[2]});
        if (m.RESULT == FLATMATCH::SHORT && m.WORDS >= needed) {
            r[3] = r[4] = 0.0f;
        } else if (m.RESULT != FLATMATCH::FULL) {
            return refused(FLATWHY(L, m, cols));
        }
        if (FLATRUN.LPERIOD) {
            if (r[0] == 0) return refused("A PERIOD OF 0 GIVES NO FREQUENCY");
            r[0] = 1.0f / r[0];
        }
        return reading();
    }
    bool shape(SNDDATA& D, integer NPTS) {
        return POINTS(D, NPTS, 1, 2, false, {true, false}, 2) && ONESWEEP(D, NPTS);
    }
    void store(SNDDATA& D, integer n, const READING& r) {
        D.TIME(n, 1) = r[0];
        D.VOLTS(n, 1) = r[1];
        D.VOLTS(n, 2) = r[2];
        D.UVOLTS(n, 1) = r[3];
        D.UVOLTS(n, 2) = r[4];
    }
};

struct TEMREADER : MEMBER {
    TEMUNITSETTINGS UNITS;
    std::string_view FILTER = "Flat ASCII TEM Data File|*.DAT|", TITLE = "Flat ASCII TEM Data File";
    // The sweeps of a pass: a time less than the one before starts the next.
    integer sweeps = 0;
    real last = 0;
    // Filling: the sweep of the last point stored and that point's time.
    integer sweep = 0;
    real stored = 0;
    bool overrun = false;

    bool columns(SNDDATA&, const fstr<256>& NAME) {
        FLATCOLUMNS& F = FLATCOLS;
        logical IERR = true;
        GTCOLSTEM(F.TIME, F.VOLTAGE, F.FIRSTROW, F.LASTROW, NAME, IERR);
        cols = {F.TIME, F.VOLTAGE, 0, 0, 0};
        return !IERR;
    }
    void start() {
        sweeps = sweep = 0;
        overrun = false;
    }
    VERDICT take(const SNDDATA&, const FLATLINE& L, READING& r) {
        VERDICT v = match(L, cols, r);
        if (v.KIND == FLATVERDICT::SKIP) return v;
        // Gate times are kept in milliseconds.
        if (UNITS.ITEMTUNIT == 1) r[0] /= 1000.0f;
        if (UNITS.ITEMTUNIT == 3) r[0] *= 1000.0f;
        if (sweeps == 0 || r[0] < last) ++sweeps;
        last = r[0];
        return v;
    }
    bool shape(SNDDATA& D, integer NPTS) {
        return POINTS(D, NPTS, 2, 1, false, {true}, 1) && SWEEPSFIT(D, sweeps, sweeps != D.NSWEEP);
    }
    void store(SNDDATA& D, integer n, const READING& r) {
        if (sweep == 0 || r[0] < stored) {
            if (sweep > 0) D.NSET(sweep) = n - 1;
            ++sweep;
            overrun = overrun || sweep > D.NSWEEP;
            sweep = std::min(sweep, D.NSWEEP);
        }
        stored = r[0];
        D.TIME(n, 1) = r[0];
        D.VOLTS(n, 1) = r[1];
    }
    bool finish(SNDDATA& D, integer NPTS) {
        if (overrun || sweep != D.NSWEEP) return false;
        D.NSET(D.NSWEEP) = NPTS;
        // The grid shows the times in the unit they were read in.
        D.ITEMTUNIT = UNITS.ITEMTUNIT;
        return true;
    }
};

}  // namespace

void FLATRESIN(SOUNDING& S, logical& IERR) { READFLAT(S, IERR, DCREADER(false)); }
void FLATRESIPIN(SOUNDING& S, logical& IERR) { READFLAT(S, IERR, DCREADER(true)); }
void FLATIPQDIN(SOUNDING& S, const MMFIXEDVALUES& FIXED, logical& IERR) {
    MAXMINREADER m;
    m.FIXED = FIXED;
    READFLAT(S, IERR, m);
}
void FLATEMSIN(SOUNDING& S, logical& IERR) { READFLAT(S, IERR, EMSREADER()); }
void FLATMTIN(SOUNDING& S, logical& IERR) { READFLAT(S, IERR, MTREADER()); }
void FLATTEMIN(SOUNDING& S, const TEMUNITSETTINGS& UNITS, logical& IERR) {
    TEMREADER m;
    m.UNITS = UNITS;
    READFLAT(S, IERR, m);
}

}  // namespace qv
