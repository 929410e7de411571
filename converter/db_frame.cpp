/*
 * Shared helpers for the database converters. DBSTATE owns an open file handle and its catalogue
 * of names, and DBREAD makes positioned reads into byte buffers. eq_copy takes equivalence results
 * from a stored byte block at fixed offsets. The remaining functions clear, shape, accept, reject
 * and finish a data set held as a sounding S and its smooth partner SM.
 */
#include "converter/db_frame.h"

#include <algorithm>
#include <climits>

#include "lib/binfile.h"
#include "lib/fortran_format.h"
#include "lib/messages.h"
#include "lib/strings.h"

namespace qv {

EQBLOCKSTATE EQBLOCK;

void DBSTATE::reset() {
    // Only a positive handle is closed. Every field then returns to its default.
    if (IHANDLE > 0) ICLSFIL(IHANDLE);
    *this = DBSTATE();
}

void DBCLOSE(DBSTATE& DB) { DB.reset(); }

// Returns the 1-based index of the first matching name. It returns 0 when the file is not open or
// the name is absent.
integer DBSTATE::find(const fstr<8>& NAME) const {
    if (!LOPEN) return 0;
    for (integer i = 1; i <= NCAT(); ++i)
        if (NAMES[std::size_t(i - 1)] == NAME) return i;
    return 0;
}

// True when "A:" or "B:" occurs anywhere in the path, not only at its start.
bool ONDISKETTE(const fstr<256>& PATH) {
    return IFNDPT(PATH.data(), 256, "A:", 2) > 0 || IFNDPT(PATH.data(), 256, "B:", 2) > 0;
}

// An empty catalogue warns and fails. An index K outside 1..NCAT fails without a message.
bool DBENTRYOK(const DBSTATE& DB, const integer& K, std::string_view SEP) {
    if (!DB.LOPEN) return false;
    if (DB.NCAT() < 1) {
        WINMSG("FILE EMPTY:" + std::string(SEP) + DB.PATH.trimmed());
        return false;
    }
    return K >= 1 && K <= DB.NCAT();
}

integer DBREAD(const DBSTATE& DB, int64_t POS, integer N, DBBYTES& R) {
    // R is resized to max(N, 0) bytes before any check. The result is -1 for a negative position,
    // a position past INT_MAX or a failed seek, and 0 when N <= 0. Otherwise it is the count of
    // bytes read: with N = 240 and 40 bytes left unread, 200.
    R = DBBYTES(std::size_t(std::max<integer>(N, 0)));
    if (POS < 0 || POS > INT_MAX || ISETFIL(DB.IHANDLE, integer(POS)) != 0) return -1;
    if (N <= 0) return 0;
    const integer left = JREDFIL(DB.IHANDLE, R.data(), N);
    return std::clamp<integer>(N - left, 0, N);
}

namespace {

// Where an equivalence layout keeps its results: equivalent model k of
// parameter j at COL0 + COLSTEP x j + 4 (k - 1), the rest at their starts.
struct EQLAYOUT {
    integer COL0, COLSTEP, MAXPAR, ZEQBOT, PARMIN, PARMAX, ZNMIN, ZNMAX, ERER;
};

// A column holds COLSTEP / 4 models: 120 / 4 = 30, two for each of 15 parameters, and 160 / 4 = 40
// for 20. In the block layout, parameter 1 keeps model 1 at byte 480 and model 2 at byte 484.
constexpr EQLAYOUT BLOCKLAYOUT{360, 120, 15, 2280, 2284, 2364, 2524, 2564, 2604};
constexpr EQLAYOUT IPLAYOUT{720, 160, 20, 4080, 4084, 4204, 4444, 4484, 4524};

bool eq_copy(SOUNDING& S, const DBBYTES& B, const EQLAYOUT& L, integer NINTERFACE) {
    // The arrays are sized before the range check, so a refused copy still leaves them allocated
    // for n parameters.
    const integer n = std::max<integer>(S.M.NPAR, 0);
    S.EQUIVA.allocate(2 * n, n);
    S.PARMIN.allocate(n);
    S.PARMAX.allocate(n);
    S.ZNMIN.allocate(std::max(S.M.NLAYER, NINTERFACE));
    S.ZNMAX.allocate(std::max(S.M.NLAYER, NINTERFACE));
    S.ERER.allocate(2 * n);
    // A column holds COLSTEP / 4 models, 2 per parameter: beyond MAXPAR the
    // columns run into each other and into the resolution matrix.
    if (n < 1 || n > L.MAXPAR) return false;
    for (integer j = 1; j <= n; ++j)
        for (integer k = 1; k <= 2 * n; ++k) S.EQUIVA(k, j) = B.R4(L.COL0 + L.COLSTEP * j + 4 * (k - 1));
    for (integer j = 1; j <= n; ++j) {
        S.PARMIN(j) = B.R4(L.PARMIN + 4 * (j - 1));
        S.PARMAX(j) = B.R4(L.PARMAX + 4 * (j - 1));
    }
    for (integer i = 1; i <= NINTERFACE; ++i) {
        S.ZNMIN(i) = B.R4(L.ZNMIN + 4 * (i - 1));
        S.ZNMAX(i) = B.R4(L.ZNMAX + 4 * (i - 1));
    }
    for (integer k = 1; k <= 2 * n; ++k) S.ERER(k) = B.R4(L.ERER + 4 * (k - 1));
    S.ZEQBOT = B.R4(L.ZEQBOT);
    return true;
}

}  // namespace

// The interface count is NPAR / 2: seven parameters (four layers) give 3.
bool EQCOPY(SOUNDING& S) { return eq_copy(S, EQBLOCK.B, BLOCKLAYOUT, S.M.NPAR / 2); }

// With chargeabilities, each layer has three parameters, so the interface count is NPAR / 3.
bool EQCOPYIP(SOUNDING& S, const DBBYTES& TAIL, bool LIP) {
    return eq_copy(S, TAIL, IPLAYOUT, LIP ? S.M.NPAR / 3 : S.M.NPAR / 2);
}

// Both soundings start empty, S gets three sweeps and two log flags, SM copies S's data part, and
// the stored equivalence block is forgotten.
void NEWDATASET(SOUNDING& S, SOUNDING& SM) {
    S = SOUNDING();
    SM = SOUNDING();
    static_cast<void>(SWEEPRESIZE(S, 3));
    S.LOGDAT.allocate(2);
    COPYDATAPART(SM, S);
    EQBLOCK.reset();
}

// The layer count is (NPAR + 1) / (NPROP + 1): for NPAR 7 and NPROP 1 it is 4. NPAR is accepted
// only when NPAROF gives it back for that count.
bool LAYEREDPARS(integer NPAR, integer NPROP, integer MAXPAR) {
    return NPAR >= 1 && NPAR <= MAXPAR && NPAROF((NPAR + 1) / (NPROP + 1), NPROP) == NPAR;
}

void BADDATASET(SOUNDING& S, const fstr<8>& NAME) {
    WINMSG("BAD DATA IN FILE - DATA SET SKIPPED:" + std::string(NAME.view()));
    // NPTS 0 marks the data set as skipped.
    S.NPTS = 0;
}

void EMPTYDATASET(SOUNDING& S, const fstr<8>& NAME) {
    WINMSG("NO DATA POINTS - DATA SET SKIPPED:" + std::string(NAME.view()));
    S.NPTS = 0;
}

void UNSUPPORTED(SOUNDING& S, const fstr<4>& CODE, const fstr<8>& NAME) {
    WINMSG("ARRAY NOT SUPPORTED: " + std::string(CODE.view()) + " FOR DATASET " + std::string(NAME.view()));
    S.NPTS = 0;
}

// A bad data set is reported before an empty one. The name is set only when the data set is taken.
bool DATASETTAKEN(SOUNDING& S, bool BAD, integer NPTS, const fstr<8>& NAME) {
    if (BAD) {
        BADDATASET(S, NAME);
        return false;
    }
    if (NPTS == 0) {
        EMPTYDATASET(S, NAME);
        return false;
    }
    S.SNAME = NAME.view();
    return true;
}

// The first word, up to 10 characters, is read as a real. An unreadable word gives 0.
real AZIMUTH(std::string_view TEXT) {
    fstr<10> word;
    integer pos = 1;
    NXTWRD(TEXT, pos, word);
    real v = 0;
    return read_f(word.view(), 0, v) == ReadStatus::bad ? 0.0f : v;
}

// After the resize there is one sweep of NPTS points. Every NSET entry is set to NPTS with its
// sweep's pen, and component 1 is put on a log scale.
void DATASHAPE(SOUNDING& S, SOUNDING& SM, integer NPTS, integer NCOMP, integer NCOL, bool LVI) {
    static_cast<void>(DATARESIZE(S, NPTS, NCOL, NCOMP, LVI));
    static_cast<void>(SYNTHRESIZE(S, S));
    static_cast<void>(SYNTHRESIZE(SM, S));
    S.NSWEEP = 1;
    for (integer j = 1; j <= S.NSET.size(); ++j) {
        S.NSET(j) = NPTS;
        S.KCALC(j) = SWEEPPEN(j);
    }
    S.LOGDAT(1) = true;
    S.LMASKON = true;
}

void SMOOTHFLAGS(SOUNDING& SM, integer C, logical LOCCAM, real ERR) {
    SM.M.LOCCAM = LOCCAM;
    SM.M.LDEPTH = true;
    SM.M.NPROP = 1;
    SM.RMSLOG = 0;
    SM.RMSPCT = ERR;
    // SM counts as having synthetics only when C is positive. Its percent misfit is ERR, and its
    // resolution, bounds, saved and error-bar flags are cleared.
    SM.LSYNTH = C > 0;
    SM.LRESOLV = false;
    SM.LBOUNDS = false;
    SM.LSAVED = false;
    SM.LERRBAR = false;
}

void FINISHDATASET(SOUNDING& S, SOUNDING& SM) {
    S.M.MXEAST = S.XEAST;
    S.M.MYNORTH = S.YNORTH;
    S.M.MZELEV = S.ZELEV;
    S.LSAVED = true;
    // The copy to SM comes last, after S's model position and saved flag are set.
    COPYDATAPART(SM, S);
}

}  // namespace qv
