#include "exchange/usf_writers.h"

#include <vector>

#include "exchange/export_choice.h"
#include "exchange/usf_format.h"
#include "kitbase/kit_fileio.h"
#include "lib/messages.h"
#include "lib/save_report.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

using FIELDS = std::vector<std::string>;

void line(std::string& OUT, std::string_view TEXT) {
    OUT += TEXT;
    OUT += USFEOL;
}

// The slashes and keyword K that open a keyword line.
std::string keyword(integer K, std::string_view SLASH = "/") {
    std::string t(SLASH);
    t += USFKEY(K);
    return t;
}

// "/KEYWORD: " and the values joined.
void keyline(std::string& OUT, integer K, const FIELDS& VALUES, std::string_view SLASH = "/") {
    std::string t = keyword(K, SLASH);
    t += ": ";
    for (std::size_t i = 0; i < VALUES.size(); ++i) {
        if (i > 0) t += USFJOIN;
        t += VALUES[i];
    }
    line(OUT, t);
}

void endblock(std::string& OUT) {
    line(OUT, keyword(USFK::END));
    line(OUT, " ");
}

void columns(std::string& OUT, const std::vector<integer>& KEYS) {
    std::string t = USFKEY(USFK::INDEX);
    for (integer k : KEYS) t += std::string(USFJOIN) + USFKEY(k);
    line(OUT, t);
}

// A data line: the point number, then every field after a separator, so
// that a field that fills its width never runs into the one before.
void dataline(std::string& OUT, integer I, const FIELDS& VALUES) {
    std::string t = USFINT(I);
    for (const std::string& v : VALUES) t += std::string(USFJOIN) + v;
    line(OUT, t);
}

std::string mask(const SNDDATA& D, integer I, integer C) { return USFINT(D.LMASK(I, C) ? 0 : 1); }

// A file's error bar is in the unit of its readings: the record's error bar
// of value (I, C) in the value's own unit; 0, the format's "no error", where
// it has none (0 or less, or a placeholder), as no fit weighs by one.
real errorinunit(const SNDDATA& D, integer I, integer C) {
    const real u = D.UVOLTS(I, C);
    return u > 0 && u <= MAXERRORBAR ? ERRORINUNIT(D.STYPE, C, D.VOLTS(I, C), u) : 0.0f;
}

// "/WEIGHTING: NONE" for a sounding whose fits do not weigh by the error
// bars it holds, so that it comes back unweighted.
void weighting(const SNDDATA& D, bool WEIGHTED, std::string& OUT) {
    if (!WEIGHTED && LHOLDSERRORBARS(D))
        line(OUT, "/" + std::string(USFWEIGHTING) + ": " + std::string(USFUNWEIGHTED));
}

std::string lengthunits(const SNDDATA& D) { return D.LUNIT == UNITLABELS::FEET ? "FEET" : "M"; }

std::string quoted(const fstr<24>& NAME) {
    std::string t = "\"";
    t += NAME.trimmed();
    t += '"';
    return t;
}

// ARRAY, AZIMUTH, DATE and DAYTIME: the first lines of every sounding header.
void headstart(const SNDDATA& D, std::string& OUT) {
    keyline(OUT, USFK::ARRAY, {std::string(D.STYPE.view())});
    keyline(OUT, USFK::AZIMUTH, {USFFIX(D.AZIM)});
    keyline(OUT, USFK::DATE, {USFINT(D.IDATE)});
    keyline(OUT, USFK::DAYTIME, {USFFIX(D.TOFDAY)});
}

void location(const SNDDATA& D, std::string& OUT) {
    keyline(OUT, USFK::LOCATION, {USFFIX(D.XEAST), USFFIX(D.YNORTH), USFFIX(D.ZELEV)});
}

// The header lines MaxMin and EM conductivity soundings share, up to
// "LENGTH_UNITS".
void emhead(const SNDDATA& D, std::string& OUT) {
    headstart(D, OUT);
    location(D, OUT);
    keyline(OUT, USFK::POINTS, {USFINT(D.NPTS)});
    keyline(OUT, USFK::SOUNDING_NAME, {quoted(D.SNAME)});
    keyline(OUT, USFK::LENGTH_UNITS, {lengthunits(D)});
}

// A per-sweep value; 0 for a sweep its array does not hold.
template <typename T>
T sweepvalue(const Shared<Array1<T>>& A, integer K) {
    return HOLDS(*A, K) && K >= 1 ? A(K) : T(0);
}

// What of the data arrays a writer reads: TIME columns, data columns c of
// VOLTS, and of UVOLTS and LMASK too.
struct READS {
    integer TIMECOLS = 1;
    std::vector<integer> COMPONENTS;
    bool ERRORSANDMASKS = false;
};

std::vector<integer> EMSDIPOLES(const SNDDATA& D) {
    if (D.ISNDVAR == 2) return {1};
    if (D.ISNDVAR == 3) return {2};
    return {1, 2};
}

READS READSOF(const SNDDATA& D) {
    if (LISMAXMIN(D.STYPE)) return {3, {1, 2}, false};
    if (LISEMC(D.STYPE)) return {3, EMSDIPOLES(D), true};
    if (LISLOOPTEM(D.STYPE)) return {1, {1}, false};
    READS r{LTWOSPACINGS(D) ? 2 : 1, {1}, false};
    if (D.NCOMP > 1) r.COMPONENTS.push_back(2);
    return r;
}

}  // namespace

bool USFWRITABLE(const SNDDATA& D) {
    const READS r = READSOF(D);
    const integer n = std::max<integer>(D.NPTS, 0);
    if (!HOLDS(*D.TIME, n, r.TIMECOLS)) return false;
    for (integer c : r.COMPONENTS) {
        if (!HOLDS(*D.VOLTS, n, c)) return false;
        if (r.ERRORSANDMASKS && !(HOLDS(*D.UVOLTS, n, c) && HOLDS(*D.LMASK, n, c))) return false;
    }
    return !LISLOOPTEM(D.STYPE) || (HOLDS(*D.LMASK, n, 1) && HOLDS(*D.UVOLTS, n, 1));
}

void USFWRITEMAINHEAD(integer NSOUNDINGS, std::string& OUT) {
    line(OUT, USFTITLE);
    keyline(OUT, USFK::SOUNDINGS, {USFINT(NSOUNDINGS)}, "//");
    line(OUT, keyword(USFK::END, "//"));
    line(OUT, " ");
}

void USFWRITEDC(const SNDDATA& D, std::string& OUT) {
    headstart(D, OUT);
    if (D.STYPE == TYPENAMES::DIPOLEDIPOLE || D.STYPE == TYPENAMES::POLEDIPOLE)
        keyline(OUT, USFK::DIPOLE_LENGTH, {USFFIX(D.DIPLEN)});
    location(D, OUT);
    keyline(OUT, USFK::LENGTH_UNITS, {lengthunits(D)});
    keyline(OUT, USFK::POINTS, {USFINT(D.NPTS)});
    keyline(OUT, USFK::SOUNDING_NAME, {quoted(D.SNAME)});
    endblock(OUT);

    const bool two = LTWOSPACINGS(D), ip = D.NCOMP > 1;
    integer ipname = USFK::PFE;
    if (D.IPUNIT == UNITLABELS::MSEC) ipname = USFK::CHARGEABILITY;
    if (D.IPUNIT == UNITLABELS::MRAD) ipname = USFK::PHASE;
    std::vector<integer> names = {USFK::SPACING, USFK::RESISTIVITY};
    if (ip) names.push_back(ipname);
    if (two) names.push_back(USFK::MN);
    columns(OUT, names);
    for (integer i = 1; i <= D.NPTS; ++i) {
        FIELDS f = {USFFIX(D.TIME(i, 1)), USFFIX(D.VOLTS(i, 1))};
        if (ip) f.push_back(USFFIX(D.VOLTS(i, 2)));
        if (two) f.push_back(USFFIX(D.TIME(i, 2)));
        dataline(OUT, i, f);
    }
    endblock(OUT);
}

void USFWRITEMAXMIN(const SNDDATA& D, std::string& OUT) {
    emhead(D, OUT);

    // TIME columns: 1 frequency, 2 spacing, 3 height; one of them varies.
    const integer varying = D.ISNDVAR >= 1 && D.ISNDVAR <= 3 ? D.ISNDVAR : 0;
    const integer key[4] = {0, USFK::FREQUENCY, USFK::SPACING, USFK::HEIGHT};
    // The fixed two are those of the first point; without one there is
    // nothing to give them.
    if (varying > 0 && D.NPTS >= 1)
        for (integer c = 1; c <= 3; ++c)
            if (c != varying) keyline(OUT, key[c], {USFFIX(D.TIME(1, c))});
    endblock(OUT);

    std::vector<integer> tcols = varying > 0 ? std::vector<integer>{varying} : std::vector<integer>{1, 2, 3};
    std::vector<integer> names;
    for (integer c : tcols) names.push_back(key[c]);
    names.push_back(USFK::INPHASE);
    names.push_back(USFK::QUADRATURE);
    columns(OUT, names);
    for (integer i = 1; i <= D.NPTS; ++i) {
        FIELDS f;
        for (integer c : tcols) f.push_back(USFFIX(D.TIME(i, c)));
        f.push_back(USFFIX(D.VOLTS(i, 1)));
        f.push_back(USFFIX(D.VOLTS(i, 2)));
        dataline(OUT, i, f);
    }
    endblock(OUT);
}

void USFWRITEEMS(const SNDDATA& D, std::string& OUT, bool WEIGHTED) {
    emhead(D, OUT);
    weighting(D, WEIGHTED, OUT);
    endblock(OUT);

    const std::vector<integer> dipoles = EMSDIPOLES(D);
    std::vector<integer> names = {USFK::FREQUENCY, USFK::SPACING, USFK::HEIGHT};
    for (integer c : dipoles)
        names.insert(names.end(), {c == 1 ? USFK::HMD : USFK::VMD, USFK::ERROR_BAR, USFK::MASK});
    columns(OUT, names);
    for (integer i = 1; i <= D.NPTS; ++i) {
        FIELDS f = {USFFIX(D.TIME(i, 1)), USFFIX(D.TIME(i, 2)), USFFIX(D.TIME(i, 3))};
        for (integer c : dipoles)
            f.insert(f.end(), {USFFIX(D.VOLTS(i, c)), USFFIX(errorinunit(D, i, c)), mask(D, i, c)});
        dataline(OUT, i, f);
    }
    endblock(OUT);
}

void USFWRITETEM(const SNDDATA& D, std::string& OUT, bool WEIGHTED) {
    // Times, delays and ramps in seconds, with all their digits.
    const auto sweep = [&](integer K) {
        keyline(OUT, USFK::COIL_SIZE, {USFFIX(sweepvalue(D.AREA, K))});
        keyline(OUT, USFK::CURRENT, {USFFIX(sweepvalue(D.AMPS, K))});
        keyline(OUT, USFK::LOOP_TURNS, {USFINT(sweepvalue(D.NTURNS, K))});
        keyline(OUT, USFK::RAMP_TIME, {USFEXP(real(double(sweepvalue(D.RAMP, K)) * 1e-6))});
        keyline(OUT, USFK::FREQUENCY, {USFFIX(sweepvalue(D.FREQ, K))});
        keyline(OUT, USFK::TIME_DELAY, {USFEXP(real(double(sweepvalue(D.TSHIFT, K)) * 1e-3))});
    };
    headstart(D, OUT);
    // Where the sounding receives: a loop that receives at its centre says
    // so, whatever its record holds.
    real cx = 0, cy = 0;
    RECEIVERAT(D, cx, cy);
    keyline(OUT, USFK::COIL_LOCATION, {USFFIX(cx), USFFIX(cy)});
    keyline(OUT, USFK::LOOP_SIZE, {USFFIX(D.LOOPX), USFFIX(D.LOOPY)});
    sweep(1);
    location(D, OUT);
    keyline(OUT, USFK::POINTS, {USFINT(D.NPTS)});
    keyline(OUT, USFK::SOUNDING_NAME, {quoted(D.SNAME)});
    keyline(OUT, USFK::LENGTH_UNITS, {lengthunits(D)});
    keyline(OUT, USFK::SWEEPS, {USFINT(D.NSWEEP)});
    const USFVOLTUNIT& unit = USFUNITOFLABEL(D.VUNIT);
    keyline(OUT, USFK::VOLTAGE_UNITS, {std::string(unit.CODE)});
    weighting(D, WEIGHTED, OUT);
    endblock(OUT);

    // The error bars in the unit of the voltages, as the reader takes them.
    columns(OUT, {USFK::TIME, USFK::VOLTAGE, USFK::ERROR_BAR, USFK::MASK});
    integer k = 1;
    for (integer i = 1; i <= D.NPTS; ++i) {
        // Sweep k ends at its last point NSET(k); a sweep that holds no
        // point gets its header all the same, and none goes past NSWEEP.
        while (k < D.NSWEEP && i - 1 >= sweepvalue(D.NSET, k)) {
            ++k;
            line(OUT, " ");
            keyline(OUT, USFK::SWEEP_NUMBER, {USFINT(k)});
            sweep(k);
            endblock(OUT);
        }
        dataline(OUT, i,
                 {USFEXP(real(double(D.TIME(i, 1)) * 1e-3)), USFEXP(real(double(D.VOLTS(i, 1)) * unit.VOLTS)),
                  USFEXP(real(double(errorinunit(D, i, 1)) * unit.VOLTS)), mask(D, i, 1)});
    }
    endblock(OUT);
}

void USFOUT(const SOUNDING& S) {
    if (LISMT(S.STYPE) || LISMTPLOT(S.STYPE)) {
        WINMSG(
            "MT soundings cannot be exported to a USF file.\r\nUSF export takes DC resistivity, DC/IP, "
            "MaxMin, "
            "EM conductivity and TEM soundings.");
        return;
    }
    if (!USFWRITABLE(S)) {
        WINMSG("The sounding's data arrays do not hold its " + std::to_string(S.NPTS) +
               " points: no USF file was written.");
        return;
    }
    // A location, loop or receiver that is no number would be written as one
    // that the import of the file refuses.
    if (const std::string t = GEOMETRYFAULTTEXT(S); !t.empty()) {
        WINMSG("The sounding cannot be exported to a USF file until a number is typed in Edit > Data: " + t + ".");
        return;
    }
    const std::string name =
        EXPORTCHOOSE("Universal Sounding Format File|*.USF|", "Universal Sounding Format File", S.SNAME);
    if (name.empty()) return;

    std::string text;
    USFWRITEMAINHEAD(1, text);
    if (LISMAXMIN(S.STYPE))
        USFWRITEMAXMIN(S, text);
    else if (LISEMC(S.STYPE))
        USFWRITEEMS(S, text, S.LERRBAR);
    else if (LISLOOPTEM(S.STYPE))
        USFWRITETEM(S, text, S.LERRBAR);
    else
        USFWRITEDC(S, text);

    // A file that cannot be made is said in the USF box with the export's
    // own text; the rest as every writer says it, failures in the USF box.
    const kit::SaveResult saved = kit::KitSaveBytes(name, text);
    if (saved == kit::SaveResult::NotCreated)
        REPORTERROR(0, "CANNOT OPEN FILE :" + name);
    else
        SAVEREPORT(saved, name, [](const std::string& failure) { REPORTERROR(0, failure); });
}

}  // namespace qv
