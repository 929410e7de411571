#include "exchange/usf_readers.h"

#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "dialogs/prompts.h"
#include "exchange/flat_frame.h"
#include "exchange/usf_format.h"
#include "kit/kit_dialogs.h"
#include "lib/fortran_format.h"
#include "lib/messages.h"
#include "lib/strings.h"
#include "sounding/qvrfile.h"
#include "sounding/record_shape.h"

namespace qv {

USFIMPORTSTATE USFIMPORT;

namespace {

const std::string ENDOFFILE = "end of file while trying to read line";

// Whether VALUES, read on line LINE for the geometry fields NAMES, are
// numbers a sounding can hold within REACH; the first that is not is said.
// A value within TAKEN (a map coordinate where the sounding holds a
// position from the loop's centre) is taken all the same, as a sounding
// file's is on opening, and named once with what the user is to do.
bool GEOMETRYREAD(const real* VALUES, std::initializer_list<const char*> NAMES, real REACH, integer LINE,
                  real TAKEN = 0) {
    const real* v = VALUES;
    bool named = false;
    for (const char* name : NAMES) {
        if (!LGEOMETRYOK(*v, REACH)) {
            std::string t = GEOMETRYVALUETEXT(name, *v, REACH);
            t[0] = 'T';
            if (!LGEOMETRYOK(*v, TAKEN)) {
                REPORTERROR(LINE, t);
                return false;
            }
            if (!named)
                REPORTERROR(LINE,
                            t + " (measured from the loop's centre, not on the map).\r\nThe sounding takes "
                                "the file's value: type a number in Edit > Data before it is computed or "
                                "exported.");
            named = true;
        }
        ++v;
    }
    return true;
}

// MESSAGE at the line F stands at, or, when the file could not be read on,
// why not.
bool failed(const USFSOURCE& F, std::string_view MESSAGE) {
    REPORTERROR(F.LINE, F.FAILURE.empty() ? MESSAGE : std::string_view(F.FAILURE));
    return false;
}

// The type name an "ARRAY" value names: one of the program's, whatever the
// case of its letters, or else the value as written.
fstr<20> TYPEOFARRAY(std::string_view VALUE) {
    const fstr<20>* names[] = {
        &TYPENAMES::SCHLUMBERGER, &TYPENAMES::WENNER,         &TYPENAMES::DIPOLEDIPOLE,
        &TYPENAMES::POLEDIPOLE,   &TYPENAMES::POLEPOLE,       &TYPENAMES::PERPENDICULAR,
        &TYPENAMES::POLARDIPOLE,  &TYPENAMES::VERTCOPLANAR,   &TYPENAMES::HORIZCOPLANAR,
        &TYPENAMES::VERTCOAXIAL,  &TYPENAMES::EMCONDUCTIVITY, &TYPENAMES::MAGNETOTELLURIC,
        &TYPENAMES::FIXEDLOOP,    &TYPENAMES::CENTRALLOOP,    &TYPENAMES::COINCIDENTLOOP,
    };
    const fstr<20> written(VALUE.substr(0, 20));
    const std::string upper = USFUPPER(written.trimmed());
    for (const fstr<20>* n : names)
        if (USFUPPER(n->trimmed()) == upper) return *n;
    return written;
}

// The sounding's name from a file: never a path out of the folder it is
// saved in (the .QVR save's rule).
fstr<24> SAFENAME(std::string_view NAME) { return fstr<24>(QVRSTEM(fstr<24>(NAME))); }

}  // namespace

// ---- Main header -----------------------------------------------------------------------

bool USFREADMAINHEAD(USFSOURCE& F, integer& NSOUNDINGS) {
    std::string text;
    if (!F.next(text)) return failed(F, "File is not USF format");
    const std::string_view title(text.data(), std::size_t(INDSTR(text.data(), integer(text.size()))));
    if (title != USFTITLE) {
        // A file may begin with the main header's keyword lines.
        const USFLINE L = USFPARSE(text);
        if (!L.is(USFK::SOUNDINGS)) return failed(F, "File is not USF format");
        F.back();
    }
    integer count = -1;
    for (;;) {
        if (!F.next(text)) {
            if (F.FAILURE.empty()) ++F.LINE;
            return failed(F, "Premature end of file while reading main header");
        }
        const USFLINE L = USFPARSE(text);
        if (L.blank() || L.comment()) continue;
        if (L.is(USFK::SOUNDINGS)) {
            integer n = 0;
            if (!L.COLON) return failed(F, "Number of soundings missing");
            if (!READINT(L, n, F.LINE)) return false;
            count = n;
            continue;
        }
        // A file that goes on to its first sounding without "//END" has
        // ended its main header all the same.
        if (L.is(USFK::ARRAY)) F.back();
        if (L.is(USFK::END) || L.is(USFK::ARRAY)) break;
    }
    if (count < 0) count = F.count([](const std::string& t) { return USFPARSE(t).is(USFK::ARRAY); });
    if (count < 1) return failed(F, "File holds no soundings");
    NSOUNDINGS = count;
    return true;
}

bool USFFINDSOUNDING(USFSOURCE& F, integer K) {
    std::string text;
    integer found = 0;
    while (F.next(text)) {
        if (USFPARSE(text).is(USFK::ARRAY) && ++found == K) {
            F.back();
            return true;
        }
    }
    return failed(F, ENDOFFILE);
}

// ---- Sounding and sweep headers ----------------------------------------------------------

namespace {

// A value read in the file's unit, in the sounding's: false after the
// message when the sounding's real cannot hold it.
bool INUNIT(double VALUE, double SCALE, const std::string& WORD, integer LINE, real& OUT) {
    const double v = VALUE * SCALE;
    if (!(std::fabs(v) <= double(std::numeric_limits<real>::max()))) {
        REPORTERROR(LINE, "Value out of range: " + WORD);
        return false;
    }
    OUT = real(v);
    return true;
}

// One sweep's parameters as a header gives them, in the sounding's units
// (ramps in microseconds, delays in milliseconds), and which of them it gave.
struct SWEEPVALUES {
    enum { AREA, AMPS, FREQ, RAMP, DELAY, TURNS, N };
    real VALUE[N] = {0, 0, 0, 0, 0, 1};
    bool GIVEN[N] = {};

    // Takes the value of L when its keyword is one of a sweep's: false
    // after the message of a value that does not read or does not fit;
    // MATCHED says whether the keyword was one of them.
    bool read(const USFLINE& L, integer LINE, bool& MATCHED) {
        const integer keys[N] = {USFK::COIL_SIZE, USFK::CURRENT,    USFK::FREQUENCY,
                                 USFK::RAMP_TIME, USFK::TIME_DELAY, USFK::LOOP_TURNS};
        // Seconds in the file.
        const double scale[N] = {1, 1, 1, 1e6, 1e3, 1};
        MATCHED = false;
        for (int j = 0; j < N; ++j) {
            if (!L.is(keys[j])) continue;
            MATCHED = true;
            integer turns = 0;
            real v = 0;
            const bool ok = j == TURNS ? READINT(L, turns, LINE) : READFLOAT(L, v, LINE);
            if (!ok) return false;
            const std::vector<std::string> words = USFWORDS(L.VALUE);
            if (j == TURNS)
                VALUE[j] = real(turns);
            else if (!INUNIT(v, scale[j], words.empty() ? std::string() : words.front(), LINE, VALUE[j]))
                return false;
            GIVEN[j] = true;
        }
        return true;
    }
    // Into sweep K of D: every value, or only those given.
    void put(SNDDATA& D, integer K, bool ALL) const {
        const auto to = [&](int j, real& v) {
            if (ALL || GIVEN[j]) v = VALUE[j];
        };
        to(AREA, D.AREA(K));
        to(AMPS, D.AMPS(K));
        to(FREQ, D.FREQ(K));
        to(RAMP, D.RAMP(K));
        to(DELAY, D.TSHIFT(K));
        if (ALL || GIVEN[TURNS]) D.NTURNS(K) = integer(VALUE[TURNS]);
    }
};

}  // namespace

bool USFREADSOUNDINGHEAD(SNDDATA& D, USFSOURCE& F, USFHEAD& H) {
    H = USFHEAD();
    // Sweep 1's parameters are put in place at the end: "SWEEPS" makes the
    // sweep arrays anew wherever it stands.
    SWEEPVALUES sweep1;
    bool sweeps = false, first = true;
    std::string text;
    for (;;) {
        if (!F.next(text)) return failed(F, ENDOFFILE);
        const USFLINE L = USFPARSE(text);
        if (L.is(USFK::END)) break;
        if (L.blank() || L.comment()) continue;
        const bool wasfirst = first;
        first = false;
        // A keyword without a value gives nothing.
        if (!L.COLON) continue;
        const integer n = F.LINE;
        std::string word;
        bool ok = true, matched = false;
        if (!sweep1.read(L, n, matched)) return false;
        if (matched && L.is(USFK::FREQUENCY)) {
            H.FIXED[0] = sweep1.VALUE[SWEEPVALUES::FREQ];
            H.HASFIXED[0] = true;
        }
        if (matched) continue;
        if (L.is(USFK::ARRAY)) {
            if (!wasfirst)
                return failed(F, "ARRAY keyword not permitted except for first line in sounding header");
            READQUOTE(L, word, true);
            D.STYPE = TYPEOFARRAY(word);
        } else if (L.is(USFK::COIL_LOCATION)) {
            real v[2];
            if ((ok = READFLOATS(L, v, n) &&
                      GEOMETRYREAD(v, {"Receiver Coil Easting", "Receiver Coil Northing"}, GEOMETRYREACH, n,
                                   PLACEREACH)))
                D.COILX = v[0], D.COILY = v[1];
        } else if (L.is(USFK::LOOP_SIZE)) {
            real v[2];
            if ((ok = READFLOATS(L, v, n) && GEOMETRYREAD(v, {"Loop Size X", "Loop Size Y"}, GEOMETRYREACH, n)))
                D.LOOPX = v[0], D.LOOPY = v[1];
        } else if (L.is(USFK::LOCATION)) {
            real v[3];
            if ((ok = READFLOATS(L, v, n) && GEOMETRYREAD(v, {"Easting", "Northing", "Elevation"}, PLACEREACH, n)))
                D.XEAST = v[0], D.YNORTH = v[1], D.ZELEV = v[2];
        } else if (L.is(USFK::DATE)) {
            ok = READINT(L, D.IDATE, n);
        } else if (L.is(USFK::DAYTIME)) {
            ok = READFLOAT(L, D.TOFDAY, n);
        } else if (L.is(USFK::AZIMUTH)) {
            ok = READFLOAT(L, D.AZIM, n) && GEOMETRYREAD(&D.AZIM, {"Azimuth"}, GEOMETRYREACH, n);
        } else if (L.is(USFK::POINTS)) {
            integer p = 0;
            if ((ok = READINT(L, p, n))) {
                if (p > MAXPOINTS)
                    return failed(F, "Number of points too large (at most " + std::to_string(MAXPOINTS) +
                                         "): " + std::to_string(p));
                H.HASPOINTS = true;
                H.POINTS = p;
            }
        } else if (L.is(USFK::SPACING) || L.is(USFK::HEIGHT)) {
            const std::size_t k = L.is(USFK::SPACING) ? 1 : 2;
            if ((ok = READFLOAT(L, H.FIXED[k], n))) H.HASFIXED[k] = true;
        } else if (L.is(USFK::SOUNDING_NAME)) {
            READQUOTE(L, word, true);
            D.SNAME = SAFENAME(word);
        } else if (L.is(USFK::LENGTH_UNITS)) {
            READQUOTE(L, word);
            D.LUNIT = USFUPPER(word) == "FEET" ? UNITLABELS::FEET : UNITLABELS::METERS;
        } else if (L.is(USFK::SWEEPS)) {
            integer k = 0;
            if (!READINT(L, k, n)) return false;
            if (k < 1 || k > MAXUSFSWEEPS)
                return failed(F, "Number of sweeps out of range (1 to " + std::to_string(MAXUSFSWEEPS) +
                                     "): " + std::to_string(k));
            if (!SWEEPRESIZE(D, k)) return failed(F, "Cannot allocate data arrays");
            for (integer j = 1; j <= k; ++j) D.KCALC(j) = SWEEPPEN(j);
            sweeps = true;
        } else if (L.is(USFK::VOLTAGE_UNITS)) {
            READQUOTE(L, word);
            const USFVOLTUNIT* u = USFFINDCODE(word);
            // The readings are read all the same, in the format's default
            // unit: the user is told which, and how to have another.
            const USFVOLTUNIT& taken = USFUNITOFLABEL(fstr<10>());
            if (!u)
                REPORTERROR(n, "Voltage units not recognized: " + std::string(fstr<10>(word).view()) +
                                   "\r\nThe readings are taken as " + std::string(taken.CODE) + ", shown as " +
                                   taken.LABEL.trimmed() + ". To read them in another unit, change " +
                                   "/VOLTAGE_UNITS in the file to " + USFUNITCODES() + " and import it again.");
            D.VUNIT = u ? u->LABEL : taken.LABEL;
            H.HASUNITS = true;
        } else if (L.KEY == USFWEIGHTING) {
            READQUOTE(L, word);
            H.UNWEIGHTED = USFUPPER(word) == USFUNWEIGHTED;
        }
        if (!ok) return false;
    }

    // Without "SWEEPS" the sounding is one sweep.
    if (!sweeps) {
        if (!SWEEPRESIZE(D, 1)) return failed(F, "Cannot allocate data arrays");
        D.KCALC(1) = SWEEPPEN(1);
    }
    sweep1.put(D, 1, true);
    return true;
}

bool USFREADSWEEPHEAD(SNDDATA& D, USFSOURCE& F, integer K) {
    // What the header does not give stays as the sweep had it.
    SWEEPVALUES sweep;
    std::string text;
    for (;;) {
        if (!F.next(text)) return failed(F, ENDOFFILE);
        const USFLINE L = USFPARSE(text);
        if (L.is(USFK::END)) break;
        bool matched = false;
        if (L.COLON && !sweep.read(L, F.LINE, matched)) return false;
    }
    sweep.put(D, K, false);
    return true;
}

// ---- Data tables --------------------------------------------------------------------------

namespace {

// What a column of a data table holds.
enum ROLE : int {
    NONE,
    INDEX,
    FREQ,
    SPACE,
    HEIGHT,
    HMD,
    VMD,
    HMDERR,
    VMDERR,
    HMDMASK,
    VMDMASK,
    TIME,
    VOLTAGE,
    WIDTH,
    TEMERR,
    TEMMASK,
    NROLES
};

// A data line's values in the sounding's units.
using ROW = std::array<real, NROLES>;

// A reading's role, its error's and its component.
struct ERRORROLES {
    ROLE VALUE, ERROR;
    integer J;
};
constexpr ERRORROLES ERRORCOLUMNS[] = {{HMD, HMDERR, 1}, {VMD, VMDERR, 2}, {VOLTAGE, TEMERR, 1}};

struct TABLE {
    fstr<20> STYPE;               // the sounding's type, whose rule keeps the errors
    integer COLUMN[NROLES] = {};  // the column of each role, 0 when none has it
    double SCALE[NROLES];         // the sounding's unit of each role in the file's
    TABLE() { std::fill(std::begin(SCALE), std::end(SCALE), 1.0); }
    std::vector<int> ROLEOF;  // the role of column k (index k), NONE for most
    integer LAST = 0;         // the last column with a role
    std::vector<ROW> ROWS;
    std::vector<integer> LINES;  // the file's line of each row

    // Role R is in column K, right after role A or role B.
    bool after(integer K, ROLE A, ROLE B) const {
        return (COLUMN[A] > 0 && K == COLUMN[A] + 1) || (COLUMN[B] > 0 && K == COLUMN[B] + 1);
    }
    void finish() {
        LAST = 0;
        for (int r = 1; r < NROLES; ++r) LAST = std::max(LAST, COLUMN[r]);
        ROLEOF.assign(std::size_t(LAST + 1), NONE);
        for (int r = 1; r < NROLES; ++r)
            if (COLUMN[r] > 0) ROLEOF[std::size_t(COLUMN[r])] = r;
    }
};

// The role a column name takes in the table of an EM conductivity (TEM
// false) or a TEM sounding; NONE after the message that says why not.
ROLE ROLEOFNAME(const TABLE& T, const std::string& NAME, integer K, bool TEM, integer LINE) {
    const std::string name = USFUPPER(NAME);
    const auto is = [&](integer key) { return name == USFKEY(key); };
    if (is(USFK::INDEX)) return INDEX;
    if (TEM) {
        if (is(USFK::TIME)) return TIME;
        if (is(USFK::VOLTAGE)) return VOLTAGE;
        if (is(USFK::WIDTH)) return WIDTH;
        if (is(USFK::ERROR_BAR) && T.after(K, VOLTAGE, TEMMASK)) return TEMERR;
        if (is(USFK::MASK) && T.after(K, VOLTAGE, TEMERR)) return TEMMASK;
    } else {
        if (is(USFK::FREQUENCY)) return FREQ;
        if (is(USFK::SPACING)) return SPACE;
        if (is(USFK::HEIGHT)) return HEIGHT;
        if (is(USFK::HMD)) return HMD;
        if (is(USFK::VMD)) return VMD;
        if (is(USFK::ERROR_BAR) && T.after(K, VMD, VMDMASK)) return VMDERR;
        if (is(USFK::ERROR_BAR) && T.after(K, HMD, HMDMASK)) return HMDERR;
        if (is(USFK::MASK) && T.after(K, VMD, VMDERR)) return VMDMASK;
        if (is(USFK::MASK) && T.after(K, HMD, HMDERR)) return HMDMASK;
    }
    if (is(USFK::ERROR_BAR))
        REPORTERROR(LINE, "Error bar does not follow data value or mask");
    else if (is(USFK::MASK))
        REPORTERROR(LINE, "Mask does not follow data value or error bar");
    else
        REPORTERROR(LINE, "Unrecognized data header keyword: " + NAME);
    return NONE;
}

// The column-name line: the first line after the header that is neither
// blank nor a comment. Every name is taken, however many there are, so
// that a mask or an error bar in a later column is not lost.
bool COLUMNNAMES(USFSOURCE& F, TABLE& T, bool TEM) {
    std::string text;
    USFLINE L;
    do {
        if (!F.next(text)) return failed(F, ENDOFFILE);
        L = USFPARSE(text);
    } while (L.blank() || L.comment());
    if (!L.KEY.empty()) return failed(F, "Column-name line missing before " + L.KEY);
    std::vector<std::string> names = USFWORDS(L.TEXT);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const integer k = integer(i + 1);
        const ROLE r = ROLEOFNAME(T, names[i], k, TEM, F.LINE);
        if (r != NONE) T.COLUMN[r] = k;
    }
    T.finish();
    if (TEM && (T.COLUMN[TIME] == 0 || T.COLUMN[VOLTAGE] == 0))
        return failed(F, "TEM data need a TIME and a VOLTAGE column");
    if (!TEM && T.COLUMN[HMD] == 0 && T.COLUMN[VMD] == 0)
        return failed(F, "EM conductivity data need an HMD or a VMD column");
    return true;
}

// The data lines up to the block's "/END", at most LIMIT of them (those
// beyond are reported once and passed over). SWEEP, when given, is called
// at a "SWEEP_NUMBER" line with the number of points read before it; other
// keyword lines are passed over.
bool DATALINES(USFSOURCE& F, TABLE& T, integer LIMIT, const std::function<bool(integer)>& SWEEP) {
    std::string text;
    bool beyond = false;
    for (;;) {
        if (!F.next(text)) return failed(F, ENDOFFILE);
        const USFLINE L = USFPARSE(text);
        if (L.blank() || L.comment()) continue;
        if (L.is(USFK::END)) break;
        if (L.is(USFK::SWEEP_NUMBER) && SWEEP) {
            if (!SWEEP(integer(T.ROWS.size()))) return false;
            continue;
        }
        if (!L.KEY.empty() || beyond) continue;
        if (integer(T.ROWS.size()) >= LIMIT) {
            REPORTERROR(F.LINE, "Attempt to read beyond allocated data");
            beyond = true;
            continue;
        }
        const std::vector<std::string> words = USFWORDS(L.TEXT);
        if (integer(words.size()) < T.LAST)
            return failed(F, "Data line holds " + std::to_string(words.size()) + " values, " +
                                 std::to_string(T.LAST) + " are needed");
        ROW row{};
        row[HMDMASK] = row[VMDMASK] = row[TEMMASK] = 1;
        for (integer k = 1; k <= T.LAST; ++k) {
            const int r = T.ROLEOF[std::size_t(k)];
            if (r == NONE || r == INDEX) continue;
            const std::string& w = words[std::size_t(k - 1)];
            double v = 0;
            if (!USFREAL(w, v)) return failed(F, "Error reading floating point value: " + USFSHOWN(w));
            if (!INUNIT(v, T.SCALE[r], w, F.LINE, row[std::size_t(r)])) return false;
        }
        // An error no instrument gives could not be kept as it was given,
        // nor written back: refused as a number that is none.
        for (const ERRORROLES& e : ERRORCOLUMNS) {
            if (T.COLUMN[e.ERROR] == 0 || T.COLUMN[e.VALUE] == 0) continue;
            const std::string why = ERRORBARFAULT(T.STYPE, e.J, row[e.VALUE], row[e.ERROR]);
            if (!why.empty())
                return failed(
                    F, "Error bar out of range: " + words[std::size_t(T.COLUMN[e.ERROR] - 1)] + " " + why);
        }
        T.ROWS.push_back(row);
        T.LINES.push_back(F.LINE);
    }
    if (T.ROWS.empty()) return failed(F, "No data lines in the sounding");
    return true;
}

// The most points a table may give: the "POINTS" value, when there is one.
bool POINTLIMIT(const USFSOURCE& F, const USFHEAD& H, integer& LIMIT) {
    if (H.HASPOINTS && H.POINTS <= 0)
        return failed(F, "Cannot read data unles there is a positive number of values");
    LIMIT = H.HASPOINTS ? H.POINTS : MAXPOINTS;
    return true;
}

// Tells how the errors of readings of 0 weigh: no fit counts such a
// reading, and its error, kept in the reading's unit, is written back as
// the file gave it.
void ZEROREADINGNOTE(const TABLE& T) {
    integer n = 0, first = 0;
    for (std::size_t i = 0; i < T.ROWS.size(); ++i)
        for (const ERRORROLES& e : ERRORCOLUMNS)
            if (T.COLUMN[e.ERROR] > 0 && T.COLUMN[e.VALUE] > 0 && T.ROWS[i][e.VALUE] == 0 &&
                T.ROWS[i][e.ERROR] > 0) {
                if (n++ == 0) first = T.LINES[i];
            }
    if (n == 0) return;
    WINMSG(
        "The file gives an error for " + std::to_string(n) + (n == 1 ? " reading" : " readings") +
        " of 0, the first at line " + std::to_string(first) +
        ": no fit counts a reading of 0, so its error weighs nothing. It is kept as the file gives it, and "
        "written back when the sounding is exported.");
}

bool points(SNDDATA& D, const USFSOURCE& F, integer NPTS, integer NCOL, integer NCOMP) {
    if (!DATARESIZE(D, NPTS, NCOL, NCOMP, false)) return failed(F, "Cannot allocate data arrays");
    for (integer c = 1; c <= NCOMP; ++c) D.LOGDAT(c) = true;
    D.NPANEL = 1;
    return true;
}

}  // namespace

bool USFREADEMS(SNDDATA& D, USFSOURCE& F, const USFHEAD& H) {
    integer limit = 0;
    TABLE T;
    T.STYPE = D.STYPE;
    if (!POINTLIMIT(F, H, limit) || !COLUMNNAMES(F, T, false)) return false;
    if (!DATALINES(F, T, limit, nullptr)) return false;
    const integer n = integer(T.ROWS.size());
    if (!points(D, F, n, 3, 2) || !SWEEPSFIT(D, 1, false)) return failed(F, "Cannot allocate data arrays");
    D.NSET(1) = n;
    const bool hmd = T.COLUMN[HMD] > 0, vmd = T.COLUMN[VMD] > 0;
    D.ISNDVAR = hmd && vmd ? 1 : hmd ? 2 : 3;
    // A quantity the table has no column for is the header's, when it
    // gives one.
    const ROLE fixed[3] = {FREQ, SPACE, HEIGHT};
    for (integer i = 1; i <= n; ++i) {
        const ROW& r = T.ROWS[std::size_t(i - 1)];
        for (std::size_t c = 0; c < 3; ++c)
            D.TIME(i, integer(c) + 1) = T.COLUMN[fixed[c]] == 0 && H.HASFIXED[c] ? H.FIXED[c] : r[fixed[c]];
        D.VOLTS(i, 1) = r[HMD];
        D.VOLTS(i, 2) = r[VMD];
        // The file's errors are in mS/m, as the readings.
        D.UVOLTS(i, 1) = ERRORBAROF(D.STYPE, 1, D.VOLTS(i, 1), r[HMDERR]);
        D.UVOLTS(i, 2) = ERRORBAROF(D.STYPE, 2, D.VOLTS(i, 2), r[VMDERR]);
        D.LMASK(i, 1) = r[HMDMASK] == 0;
        D.LMASK(i, 2) = r[VMDMASK] == 0;
    }
    ZEROREADINGNOTE(T);
    return true;
}

bool USFREADTEM(SNDDATA& D, USFSOURCE& F, const USFHEAD& H) {
    integer limit = 0;
    TABLE T;
    T.STYPE = D.STYPE;
    if (!POINTLIMIT(F, H, limit)) return false;
    // Later sweeps start with sweep 1's parameters; their headers give
    // what differs.
    for (integer k = 2; k <= D.NSWEEP; ++k) {
        D.RAMP(k) = D.RAMP(1);
        D.AMPS(k) = D.AMPS(1);
        D.AREA(k) = D.AREA(1);
        D.NTURNS(k) = D.NTURNS(1);
        D.FREQ(k) = D.FREQ(1);
        D.TSHIFT(k) = D.TSHIFT(1);
    }
    // The voltages and their error bars in the unit of the file's code; a
    // file that gives none has its voltages taken in the format's default
    // unit, whatever sounding was there before.
    if (!H.HASUNITS) {
        REPORTERROR(F.LINE,
                    "Voltage units not given: taken as " + std::string(USFUNITOFLABEL(fstr<10>()).CODE));
        D.VUNIT = USFUNITOFLABEL(fstr<10>()).LABEL;
    }
    // Seconds and volts in the file.
    T.SCALE[TIME] = 1e3;
    T.SCALE[VOLTAGE] = T.SCALE[TEMERR] = 1.0 / USFUNITOFLABEL(D.VUNIT).VOLTS;
    if (!COLUMNNAMES(F, T, true)) return false;

    integer k = 1;
    const auto sweep = [&](integer n) {
        if (k >= D.NSWEEP)
            return failed(F, "More sweeps than the SWEEPS value of " + std::to_string(D.NSWEEP));
        D.NSET(k) = n;
        ++k;
        return USFREADSWEEPHEAD(D, F, k);
    };
    if (!DATALINES(F, T, limit, sweep)) return false;
    const integer n = integer(T.ROWS.size());
    for (integer j = k; j <= D.NSWEEP; ++j) D.NSET(j) = n;
    if (!points(D, F, n, 2, 1)) return false;
    for (integer i = 1; i <= n; ++i) {
        const ROW& r = T.ROWS[std::size_t(i - 1)];
        D.TIME(i, 1) = r[TIME];
        D.TIME(i, 2) = r[WIDTH];
        D.VOLTS(i, 1) = r[VOLTAGE];
        // The file's errors are in the unit of its voltages.
        D.UVOLTS(i, 1) = ERRORBAROF(D.STYPE, 1, D.VOLTS(i, 1), r[TEMERR]);
        D.LMASK(i, 1) = r[TEMMASK] == 0;
    }
    ZEROREADINGNOTE(T);
    return true;
}

// ---- The import -------------------------------------------------------------------------

namespace {

// The main header, the choice, the chosen sounding: into D, its header's
// extras into H.
bool READCHOSEN(USFSOURCE& F, SNDDATA& D, USFHEAD& H, USFIMPORTSTATE& U) {
    integer count = 0;
    if (!USFREADMAINHEAD(F, count)) return false;
    U.NSOUNDINGS = count;

    std::string prompt = "Enter sounding number to read (1 to " + std::to_string(count) + "):";
    integer chosen = U.PROPOSED;
    logical cancel = false;
    INUMINDLG(prompt, chosen, cancel);
    if (cancel) return false;
    U.PROPOSED = chosen;
    if (chosen < 1 || chosen > count) {
        WINMSG("Sounding out of range.");
        return false;
    }

    if (!USFFINDSOUNDING(F, chosen) || !USFREADSOUNDINGHEAD(D, F, H)) return false;
    if (LISEMC(D.STYPE)) return USFREADEMS(D, F, H);
    if (LISLOOPTEM(D.STYPE)) return USFREADTEM(D, F, H);
    WINMSG(
        "Sounding " + std::to_string(chosen) + " of this file is of the type \"" + D.STYPE.trimmed() +
        "\".\r\nQVSN imports only EM Conductivity Data and Fixed Loop, Central Loop and Coincident Loop TEM "
        "soundings from USF files.");
    return false;
}

}  // namespace

void USFIN(SOUNDING& S, logical& IERR) {
    IERR = true;
    USFIMPORTSTATE& U = USFIMPORT;
    std::string name = U.FILE;
    kit::WSelectFile("Universal Sounding Format File|*.USF|", kit::SelectOpen, name,
                     "Universal Sounding Format File");
    if (kit::KitDialogInfo(4) != 1 || INDSTR(name.data(), integer(name.size())) < 1) return;
    USFSOURCE F;
    if (!F.load(name)) {
        WINMSG("CANNOT OPEN FILE " + name);
        return;
    }
    // Choosing the same file again offers its next sounding.
    if (name != U.FILE) U.PROPOSED = 1;
    U.FILE = name;

    // The sounding is named after the file unless the file names it.
    SNDDATA D = IMPORTDATA(S.data());
    const std::size_t cut = name.find_last_of("/\\");
    D.SNAME =
        SAFENAME(FLATSNAME(fstr<256>(cut == std::string::npos ? name : name.substr(cut + 1))).trimmed());
    USFHEAD H;
    if (READCHOSEN(F, D, H, U)) {
        S.data() = D;
        // The fits weigh by the error bars the file gives, whatever the
        // sounding before it did, unless the file says they do not.
        S.LERRBAR = LHOLDSERRORBARS(D) && !H.UNWEIGHTED;
        SYNTHRESIZE(S, S);
        IERR = false;
    }
    if (++U.PROPOSED > U.NSOUNDINGS) {
        U.PROPOSED = 1;
        U.FILE.clear();
    }
}

}  // namespace qv
