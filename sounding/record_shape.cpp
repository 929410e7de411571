/*
 * Sizes a sounding's model, reading, sweep and synthetic arrays, checks that arrays hold what the
 * counts ask for, and answers per-type questions. Each resize first checks the counts against
 * MAXARRAYELEMENTS, builds new arrays aside and moves them in only when every allocation
 * succeeded, and sets the counts last. The shape checks build on one another: model values, then
 * the full model shape, then data, then forward and inversion needs. The rest decides how error
 * bars are kept (percent or the reading's unit), where a transient receiver lies, and how geometry
 * faults and MT curve names are worded.
 */
#include "sounding/record_shape.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "lib/fortran_format.h"

namespace qv {

namespace {

// N1 x N2 elements are counts the record may be sized to.
bool sizable(int64_t n1, int64_t n2 = 1) { return n1 >= 0 && n2 >= 0 && n1 * n2 <= MAXARRAYELEMENTS; }

}  // namespace

// Counts a layered model's parameters as (NPROP + 1) x NLAYER - 1, worked in 64 bits. NLAYER 3
// gives 5 with NPROP 1 and 8 with NPROP 2. It returns -1 for counts out of range or for a result
// beyond 32 bits.
integer NPAROF(integer NLAYER, integer NPROP) {
    if (NLAYER < 1 || NPROP < 1 || NPROP > 2) return -1;
    const int64_t n = int64_t(NPROP + 1) * NLAYER - 1;
    return n <= INT32_MAX ? integer(n) : -1;
}

integer NEXTRAPAR(const fstr<20>& STYPE) { return STYPE == TYPENAMES::GROUNDINGIMPEDANCE ? 1 : 0; }

bool MODELRESIZE(MODEL& M, integer NLAYER, integer NPROP, integer NEXTRA) {
    const integer layered = NPAROF(NLAYER, NPROP);
    // The extra parameters are added in 64 bits before the size check, and a refusal returns
    // before M is touched.
    if (layered < 0 || NEXTRA < 0 || !sizable(int64_t(layered) + NEXTRA)) return false;
    const integer NPAR = layered + NEXTRA;
    // Built aside and moved in, so that a failure leaves the model as it was.
    Array1<real> PAR, PARU, PARD;
    Array1<logical> LFIX, LMTP;
    try {
        PAR.allocate(NPAR, 0.0f);
        PARU.allocate(NPAR, 0.0f);
        PARD.allocate(NPAR, 0.0f);
        LFIX.allocate(NPAR, logical(false));
        LMTP.allocate(NPAR, logical(false));
    } catch (const std::exception&) {
        return false;
    }
    M.PAR = std::move(PAR);
    M.PARU = std::move(PARU);
    M.PARD = std::move(PARD);
    M.LFIX = std::move(LFIX);
    M.LMTP = std::move(LMTP);
    // The counts are set only after the arrays are in place, so on a true return NPAR matches the
    // size of each of the five arrays.
    M.NLAYER = NLAYER;
    M.NPROP = NPROP;
    M.NPAR = NPAR;
    return true;
}

bool DATARESIZE(SNDDATA& D, integer NPTS, integer NCOL, integer NCOMP, bool LVI) {
    // With LVI the readings array has two columns more than the components: NCOMP 1 gives a VOLTS
    // of NPTS x 3, while UVOLTS and LMASK keep NCOMP columns.
    const integer NV = LVI ? NCOMP + 2 : NCOMP;
    // NPTS may be 0, but NCOL and NCOMP must each be at least 1.
    if (NCOL < 1 || NCOMP < 1 || !sizable(NPTS, NCOL) || !sizable(NPTS, NV)) return false;
    Array2<real> TIME, VOLTS, UVOLTS;
    Array2<logical> LMASK;
    Array1<logical> LOGDAT;
    try {
        TIME.allocate(NPTS, NCOL, 0.0f);
        VOLTS.allocate(NPTS, NV, 0.0f);
        UVOLTS.allocate(NPTS, NCOMP, 0.0f);
        LMASK.allocate(NPTS, NCOMP, logical(false));
        LOGDAT.allocate(NCOMP, logical(false));
    } catch (const std::exception&) {
        return false;
    }
    // Assigned through the handles: the one array a twin shares is replaced.
    *D.TIME = std::move(TIME);
    *D.VOLTS = std::move(VOLTS);
    *D.UVOLTS = std::move(UVOLTS);
    *D.LMASK = std::move(LMASK);
    *D.LOGDAT = std::move(LOGDAT);
    D.NPTS = NPTS;
    D.NCOL = NCOL;
    D.NCOMP = NCOMP;
    D.LVI = LVI;
    return true;
}

// Returns a copy of D's settings with its readings, shifts, coordinates, date and record words
// cleared, ready to take a new set of readings.
SNDDATA IMPORTDATA(const SNDDATA& D) {
    SNDDATA R = D;
    // What belongs to the readings of the sounding before: written back with
    // the new readings, its shifts would name points the new sounding does
    // not have and the file would not read back.
    R.TIME = {};
    R.VOLTS = {};
    R.UVOLTS = {};
    R.LMASK = {};
    R.LOGDAT = {};
    R.SHIFTFAC = {};
    R.SHIFTNPT = {};
    R.NPTS = 0;
    R.NSHIFT = 0;
    R.XEAST = R.YNORTH = R.ZELEV = R.AZIM = 0;
    R.SEADEPTH = R.SEARHO = 0;
    R.STATSHIFT = 0;
    R.MTREF = zero_text<32>();
    R.MTROT = zero_text<16>();
    R.IDATE = 0;
    R.TOFDAY = 0;
    R.MTFACTOR = 0;
    R.CLIENTTAIL = zero_text<16>();
    // The time unit goes back to that of a default-built record rather than to zero.
    R.ITEMTUNIT = SNDDATA().ITEMTUNIT;
    R.RECWORD1 = R.RECWORD2 = R.RECWORD3 = R.RECWORD4 = R.RECWORD5 = R.RECWORD6 = R.SWPWORD = 0;
    R.unshare();
    return R;
}

// NSWEEP 0 is accepted and gives empty sweep arrays.
bool SWEEPRESIZE(SNDDATA& D, integer NSWEEP) {
    if (!sizable(NSWEEP)) return false;
    Array1<real> AMPS, RAMP, FREQ, AREA, TSHIFT;
    Array1<integer> NTURNS, NSET, SWPINT1, SWPINT2, KCALC;
    try {
        for (Array1<real>* a : {&AMPS, &RAMP, &FREQ, &AREA, &TSHIFT}) a->allocate(NSWEEP, 0.0f);
        for (Array1<integer>* a : {&NSET, &SWPINT1, &SWPINT2, &KCALC}) a->allocate(NSWEEP, 0);
        NTURNS.allocate(NSWEEP, 1);
    } catch (const std::exception&) {
        return false;
    }
    *D.AMPS = std::move(AMPS);
    *D.RAMP = std::move(RAMP);
    *D.FREQ = std::move(FREQ);
    *D.AREA = std::move(AREA);
    *D.TSHIFT = std::move(TSHIFT);
    *D.NTURNS = std::move(NTURNS);
    *D.NSET = std::move(NSET);
    *D.SWPINT1 = std::move(SWPINT1);
    *D.SWPINT2 = std::move(SWPINT2);
    *D.KCALC = std::move(KCALC);
    D.NSWEEP = NSWEEP;
    return true;
}

// Pens cycle through six even numbers: K 1 gives 2, K 6 gives 12 and K 7 gives 2 again. A K below
// 1 is taken as 1.
integer SWEEPPEN(integer K) {
    constexpr integer PENS = 6;
    const integer k = K >= 1 ? K : 1;
    return 2 * ((k - 1) % PENS + 1);
}

// The ends must never fall, and with EVERYSWEEPHOLDS they must never repeat, since a repeat would
// be an empty sweep. The last end must equal NPTS. Ends 3, 5, 9 with NPTS 9 fit, while 3, 3, 9
// fits only without EVERYSWEEPHOLDS. No ends at all fit only an NPTS of 0.
bool SWEEPENDSFIT(std::span<const integer> ENDS, integer NPTS, bool EVERYSWEEPHOLDS) {
    integer before = 0;
    for (const integer end : ENDS) {
        if (end < before || (EVERYSWEEPHOLDS && end == before)) return false;
        before = end;
    }
    return before == NPTS;
}

// Only SVOLT is resized, to D's NPTS x NCOMP, and R's other arrays stay as they are.
bool SYNTHRESIZE(SOUNDING& R, const SNDDATA& D) {
    if (!sizable(D.NPTS, D.NCOMP)) return false;
    try {
        Array2<real> SVOLT(D.NPTS, D.NCOMP, 0.0f);
        R.SVOLT = std::move(SVOLT);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Extra parameters beyond the layered count are allowed here, and only PAR is checked, not the
// bound or flag arrays.
bool MODELVALUESOK(const MODEL& M) {
    const integer layered = NPAROF(M.NLAYER, M.NPROP);
    return layered >= 0 && M.NPAR >= layered && HOLDS(M.PAR, M.NPAR);
}

// This is stricter than MODELVALUESOK: NPAR must equal the layered count exactly, so a model with
// extra parameters fails. PARU, PARD, LFIX and LMTP must each hold NPAR values too.
bool MODELSHAPEOK(const MODEL& M) {
    const integer n = M.NPAR;
    return MODELVALUESOK(M) && n == NPAROF(M.NLAYER, M.NPROP) && HOLDS(M.PARU, n) && HOLDS(M.PARD, n) &&
           HOLDS(M.LFIX, n) && HOLDS(M.LMTP, n);
}

// An NTCOL below 1 skips the TIME check, and the mask is checked only while masking is on.
bool DATASHAPEOK(const SOUNDING& S, integer NTCOL, integer NC) {
    const integer n = S.NPTS;
    return n >= 0 && (NTCOL < 1 || HOLDS(*S.TIME, n, NTCOL)) && HOLDS(*S.VOLTS, n, NC) && HOLDS(S.SVOLT, n, NC) &&
           (!S.LMASKON || HOLDS(*S.LMASK, n, NC));
}

bool FORWARDSHAPEOK(const SOUNDING& S, integer NTCOL, integer NC) {
    return DATASHAPEOK(S, NTCOL, NC) && MODELVALUESOK(S.M);
}

// Inversion needs at least one point and one component, the full model shape, one LOGDAT per
// component, and UVOLTS only when error bars weigh the misfit.
bool INVERSIONSHAPEOK(const SOUNDING& S) {
    const integer n = S.NPTS, nc = S.NCOMP;
    return n >= 1 && nc >= 1 && MODELSHAPEOK(S.M) && DATASHAPEOK(S, 0, nc) && HOLDS(*S.LOGDAT, nc) &&
           (!S.LERRBAR || HOLDS(*S.UVOLTS, n, nc));
}

bool LISDC(const fstr<20>& STYPE) { return KINDOF(STYPE) == DATAKIND::DC; }
bool LISMAXMIN(const fstr<20>& STYPE) { return KINDOF(STYPE) == DATAKIND::MAXMIN; }
bool LISEMC(const fstr<20>& STYPE) { return KINDOF(STYPE) == DATAKIND::EMC; }
bool LISMT(const fstr<20>& STYPE) { return KINDOF(STYPE) == DATAKIND::MT; }
bool LISLANDMT(const fstr<20>& STYPE) { return STYPE == TYPENAMES::MAGNETOTELLURIC; }
bool LISMTPLOT(const fstr<20>& STYPE) { return LISLANDMT(STYPE) || STYPE == TYPENAMES::MTPREVIEW; }
// A sounding has two spacing columns only for Schlumberger with NCOL above 1.
bool LTWOSPACINGS(const SNDDATA& D) { return D.STYPE == TYPENAMES::SCHLUMBERGER && D.NCOL > 1; }
bool LISLOOPTEM(const fstr<20>& STYPE) { return KINDOF(STYPE) == DATAKIND::TEM; }

// An index outside the mask counts as unmasked. A set entry counts while masking is on, and for
// loop TEM it counts whatever LMASKON says.
bool LVALUEMASKED(const SOUNDING& S, integer I, integer J) {
    const Array2<logical>& mask = *S.LMASK;
    if (I < 1 || J < 1 || I > mask.extent1() || J > mask.extent2()) return false;
    return mask(I, J) && (S.LMASKON || LISLOOPTEM(S.STYPE));
}

// Error bars are in percent for every column of EMC, for the odd columns (1, 3, 5) of the MT
// preview, for column 1 of other types, and never for MaxMin.
bool LERRORPERCENT(const fstr<20>& STYPE, integer J) {
    if (LISMAXMIN(STYPE)) return false;
    if (LISEMC(STYPE)) return true;
    // The MT preview's three curves: resistivities in the odd columns.
    if (STYPE == TYPENAMES::MTPREVIEW) return J % 2 == 1;
    return J == 1;
}

// Turns a percent error bar into the reading's unit: U 5 with V -200 gives 10. Without a percent
// column, or with V zero, U comes back unchanged.
real ERRORINUNIT(const fstr<20>& STYPE, integer J, real V, real U) {
    return LERRORPERCENT(STYPE, J) && V != 0 ? real(0.01 * double(U) * std::fabs(double(V))) : U;
}

// This is the reverse of ERRORINUNIT: E 10 with V -200 gives 5 percent.
real ERRORBAROF(const fstr<20>& STYPE, integer J, real V, real E) {
    // The placeholder of a value not there (1.0E20) is no value.
    const auto value = [](real x) { return std::fabs(x) < 1.0e20f; };
    if (!LERRORPERCENT(STYPE, J)) return E;
    if (!value(V) || !value(E)) return 0.0f;
    if (V == 0) return E;
    const double p = 100.0 * double(E) / std::fabs(double(V));
    // A percentage that would reach the placeholder's size, as a tiny V can give, becomes 0.
    return std::fabs(p) < 1.0e20 ? real(p) : 0.0f;
}

// Returns an empty string for an acceptable E and otherwise the reason, worded to follow the
// value's name. A NaN E fails the second test because the comparison is false.
std::string ERRORBARFAULT(const fstr<20>& STYPE, integer J, real V, real E) {
    if (E < 0) return "is negative";
    if (!(E <= MAXERRORBAR)) return "is larger than any reading";
    // The test is worked in doubles as 100E <= MAXERRORBAR x |V|, so V is never divided by.
    if (E > 0 && LERRORPERCENT(STYPE, J) && V != 0 &&
        !(100.0 * double(E) <= double(MAXERRORBAR) * std::fabs(double(V))))
        return "is more than 100000000 times its reading";
    return {};
}

// The loops stop at the smaller of each count and UVOLTS's extent, so a short array is read only
// where it has values.
bool LHOLDSERRORBARS(const SNDDATA& D) {
    const Array2<real>& U = *D.UVOLTS;
    const integer n = std::min(D.NPTS, U.extent1()), nc = std::min(D.NCOMP, U.extent2());
    for (integer j = 1; j <= nc; ++j)
        for (integer i = 1; i <= n; ++i)
            if (U(i, j) > 0 && U(i, j) <= MAXERRORBAR) return true;
    return false;
}

bool LISTRANSIENT(const fstr<20>& STYPE) {
    return LISLOOPTEM(STYPE) || STYPE == TYPENAMES::FIXEDLOOPRADIALH || STYPE == TYPENAMES::FIXEDLOOPHORIZH ||
           STYPE == TYPENAMES::CIRCULARLOOPRADH;
}

// Central and coincident loops place their receiver only with the LOTEMWIRE instrument. Other
// transient types always place it, and non-transient types never do.
bool LRECEIVERPLACED(const SNDDATA& D) {
    if (!LISTRANSIENT(D.STYPE)) return false;
    return (D.STYPE != TYPENAMES::CENTRALLOOP && D.STYPE != TYPENAMES::COINCIDENTLOOP) || D.SINSTR == LOTEMWIRE;
}

void RECEIVERAT(const SNDDATA& D, real& X, real& Y) {
    const bool placed = LRECEIVERPLACED(D);
    X = placed ? D.COILX : 0.0f;
    Y = placed ? D.COILY : 0.0f;
}

bool LGEOMETRYOK(real V, real REACH) { return std::isfinite(V) && std::fabs(V) <= REACH; }

// Place values are checked against PLACEREACH and the other values against GEOMETRYREACH.
std::vector<GEOMETRYVALUE> GEOMETRYOF(const SNDDATA& D) {
    std::vector<GEOMETRYVALUE> g = {{"Easting", D.XEAST, PLACEREACH},
                                    {"Northing", D.YNORTH, PLACEREACH},
                                    {"Elevation", D.ZELEV, PLACEREACH},
                                    {"Azimuth", D.AZIM, GEOMETRYREACH},
                                    {"Dipole Length", D.DIPLEN, GEOMETRYREACH},
                                    {"Sea Depth", D.SEADEPTH, GEOMETRYREACH}};
    // The loop's and the receiver's: a file of another kind leaves them as
    // they were, whatever they hold, and so does one of a loop that receives
    // at its centre for the receiver's.
    if (LISTRANSIENT(D.STYPE))
        g.insert(g.end(), {{"Loop Size X", D.LOOPX, GEOMETRYREACH}, {"Loop Size Y", D.LOOPY, GEOMETRYREACH}});
    if (LRECEIVERPLACED(D))
        g.insert(g.end(), {{"Receiver Coil Easting", D.COILX, GEOMETRYREACH},
                           {"Receiver Coil Northing", D.COILY, GEOMETRYREACH}});
    return g;
}

namespace {

// V as the user reads it beside the reach REACH: "NaN", "Infinity", or in
// the fewest significant digits (four at least) that read as beyond the
// reach when V lies beyond it. Four digits alone gave 1000001 as 1.000E+06,
// which reads as within a reach of 1000000.
std::string shown_beside(real V, real REACH) {
    if (std::isnan(V)) return "NaN";
    if (std::isinf(V)) return V < 0 ? "-Infinity" : "Infinity";
    std::string v;
    // The loop keeps the last text it tried, so a value that still reads as within reach at d 8 is
    // shown with that text.
    for (int d = 3; d <= 8; ++d) {
        v = fmt_e(V, 16, d, 0, 1);
        v.erase(0, v.find_first_not_of(' '));
        double back = 0;
        if (LGEOMETRYOK(V, REACH) || read_f(v, 0, back) != ReadStatus::ok || std::fabs(back) > double(REACH)) break;
    }
    return v;
}

}  // namespace

// SHOWN, when given, replaces the text worked out for V. REACH is shown as a whole number: 1000000
// reads "between -1000000 and 1000000".
std::string GEOMETRYVALUETEXT(const char* NAME, real V, real REACH, std::string_view SHOWN) {
    const std::string r = std::to_string(static_cast<long long>(REACH));
    const std::string v = SHOWN.empty() ? shown_beside(V, REACH) : std::string(SHOWN);
    return std::string("the ") + NAME + " is " + v + ": it must be a number between -" + r + " and " + r;
}

// Only seafloor MT with a positive sea depth needs a finite resistivity above 0. With a reach of
// 0, shown_beside stops at its first text for any nonzero value.
std::string SEAWATERFAULTTEXT(const SNDDATA& D) {
    const bool seafloor = LISMT(D.STYPE) && !LISLANDMT(D.STYPE);
    if (!seafloor || !(D.SEADEPTH > 0) || (D.SEARHO > 0 && std::isfinite(D.SEARHO))) return {};
    return "the Sea Water Resistivity is " + shown_beside(D.SEARHO, 0) + ": it must be a number above 0";
}

// Joins one message for each value beyond its reach, separated by ";" and CR LF, and returns empty
// when all are within.
std::string GEOMETRYFAULTTEXT(const SNDDATA& D) {
    std::string t;
    for (const GEOMETRYVALUE& g : GEOMETRYOF(D))
        if (!LGEOMETRYOK(g.VALUE, g.REACH)) t += (t.empty() ? "" : ";\r\n") + GEOMETRYVALUETEXT(g.NAME, g.VALUE, g.REACH);
    return t;
}

// Curve 1 is XY, 2 is YX, and any other number is Inv.
std::string_view MTCURVESUFFIX(integer C) { return C == 1 ? "XY" : C == 2 ? "YX" : "Inv"; }

// Names are compared case-sensitively: "SITEXY" gives 1 and "SITEInv" gives 3. A name equal to the
// suffix, such as "XY" alone, gives 0, as does a name with no suffix.
integer MTCURVEOFNAME(const fstr<24>& SNAME) {
    const std::string name = SNAME.trimmed();
    for (integer c = 1; c <= 3; ++c) {
        const std::string_view suffix = MTCURVESUFFIX(c);
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return c;
    }
    return 0;
}

}  // namespace qv
