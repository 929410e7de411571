/*
 * Reads the ZORVA PLUS and ZORVA IP databases: a 20-byte head, then one fixed-size record per data
 * set, with every item at a byte offset that the edition's ZORVALAYOUT gives. zorva_open builds a
 * DBSTATE's catalogue by reading, for each record, only its name through its geometry part, and
 * zorva_in reads one whole record into S and SM. The public functions tie each edition to its own
 * state and layout: ZORVADB with PLUS, and ZORVAIPDB with IP. A database is opened with OPN_RFL or
 * OPN_DQL before its records are read by position.
 */
#include "converter/zorva.h"

#include <string>

#include "lib/binfile.h"
#include "lib/messages.h"

namespace qv {

// Each edition keeps its own file and catalogue, and each opener resets only its own.
DBSTATE ZORVADB;
DBSTATE ZORVAIPDB;

namespace {

// Where an edition keeps each item within its record (byte offsets), and how
// many values its point and parameter arrays hold.
struct ZORVALAYOUT {
    integer B;                                   // record bytes
    integer AB2, OBS, SYN, NPTS, CHECKNPTS;      // abscissae, observed, synthetic, point counts
    integer DIPLEN, CODE, NAME, TEXT;            // TEXT: 163 characters, 136-149 instrument, 150-163 azimuth
    integer ELEV, UNIT, EAST, NORTH;             // the geometry part: ELEV .. NORTH + 8
    integer VOLT, CURR, AB2B;                    // ZORVA PLUS only (-1 for IP)
    integer PAR, NPAR, IPKIND, DEPTH, FIX, MASK;  // IPKIND -1: no IP
    integer PARU, PARD, LIM, LSYNTH, LRESOLV, LBOUNDS, RMSLOG, RMSPCT;
    integer TAIL;                                // resolution matrix and equivalence results
    integer SSYN, SRHO, SD1, SF, SC, SOCCAM, VERSION;  // smooth model
    integer VALUES;                              // REALs per point array
    integer MAXPAR;
    const char* MISSING;                         // the opener's message for a file it cannot open
    bool HEADISEMPTY;                            // a tag or header that cannot be read: an empty database
};

// In PLUS, NPTS and CHECKNPTS are the same offset (736), so the count check tests the point count
// itself; 60 REALs take 240 bytes, which is the spacing of AB2, OBS and SYN.
constexpr ZORVALAYOUT PLUS{6520, 0,    240,  480,  736,  736,  720,  724,  728,  743,  906,   910,   912,
                           916,  924,  1164, 1644, 2364, 2444, -1,   2446, 2447, 2467, 2527,  2607,  2687,
                           2707, 2708, 2710, 2712, 2716, 2720, 6160, 6400, 6480, 6484, 6488,  6491,  6516,
                           60,   20,   "FILE DOES NOT EXIST: ", false};
// In IP the point arrays hold 120 REALs (480 bytes apart), VOLT, CURR and AB2B are absent (-1),
// and a head that cannot be read opens as an empty database.
constexpr ZORVALAYOUT IP{12770, 0,     480,   960,   1440,  1460,  1444, 1448, 1452, 1471,  1634,  1638,  1640,
                         1644,  -1,    -1,    -1,    1652,  1772,  1774, 1776, 1777, 1807,  1927,  2047,  2167,
                         2197,  2198,  2200,  2202,  2206,  2210,  12126, 12606, 12726, 12730, 12734, 12737, 12766,
                         120,   30,    "FILE DOES NOT EXIST:;", true};

constexpr integer HEADBYTES = 20;  // the tag and the 16-byte header
constexpr integer MAXCATALOG = 200;
constexpr integer GEOMBYTES = 18;

// A blank path leaves the state untouched; otherwise the state is reset before anything is read.
void zorva_open(DBSTATE& DB, const fstr<256>& PATH, const ZORVALAYOUT& L, bool warn_geometry) {
    if (PATH.blank()) return;
    DB.reset();
    DB.PATH = PATH;
    DB.BLOCK = L.B;
    DB.IHANDLE = IOPNRLY(PATH.trimmed());
    if (DB.IHANDLE < 0) {
        WINMSG(L.MISSING + PATH.trimmed());
        return;
    }
    DBBYTES head;
    if (DBREAD(DB, 0, HEADBYTES, head) != HEADBYTES) {
        // Only the IP edition accepts a short head, as an open database with no entries; PLUS says
        // the file is missing and resets.
        if (L.HEADISEMPTY) {
            DB.LOPEN = true;
        } else {
            WINMSG(L.MISSING + PATH.trimmed());
            DB.reset();
        }
        return;
    }
    DB.TAG = head.T<4>(0);
    if (ONDISKETTE(PATH)) WINMSG("BE SURE TO CLOSE FILE BEFORE;CHANGING DISKETTES");
    // Each entry: the name, the header fields up to the geometry part, and
    // the geometry part, which must all be there for the entry to count.
    const integer before = L.ELEV - L.NAME, entry = before + GEOMBYTES;
    for (integer i = 1; i <= MAXCATALOG; ++i) {
        DBBYTES e;
        // Record i starts at 20 + (i - 1) * B, and the read begins at its NAME offset.
        const integer got = DBREAD(DB, HEADBYTES + int64_t(i - 1) * L.B + L.NAME, entry, e);
        if (got < 8) break;
        const fstr<8> name = e.T<8>(0);
        // The end mark, or a record cut short before its geometry part, ends the scan silently.
        if (name == "NONE    " || got < before) break;
        if (got < entry) {
            // A record cut short inside its geometry part ends the scan with a warning for IP and
            // a message for PLUS.
            if (warn_geometry)
                WINWRN("READ ERROR READING Z");
            else
                WINMSG("READ ERROR READING Z");
            break;
        }
        DB.NAMES.push_back(name);
    }
    // The database counts as open even when the catalogue is empty.
    DB.LOPEN = true;
}

// Both "PDIP" and "POLP" map to pole-dipole; any code not in the table returns false and the
// caller reports it as unsupported.
bool type_of(fstr<4> code, fstr<20>& STYPE) {
    const struct {
        const char* code;
        const fstr<20>& type;
    } arrays[] = {{"SCHL", TYPENAMES::SCHLUMBERGER}, {"WENN", TYPENAMES::WENNER},
                  {"DIPO", TYPENAMES::DIPOLEDIPOLE}, {"PDIP", TYPENAMES::POLEDIPOLE},
                  {"POLP", TYPENAMES::POLEDIPOLE},   {"POLA", TYPENAMES::POLARDIPOLE},
                  {"PERP", TYPENAMES::PERPENDICULAR}};
    for (const auto& a : arrays) {
        if (code == a.code) {
            STYPE = a.type;
            return true;
        }
    }
    return false;
}

// Every value of points 1..N of the REAL array at OFF is positive.
bool all_positive(const DBBYTES& R, integer off, integer n) {
    for (integer i = 1; i <= n; ++i)
        if (!(R.R4(off + 4 * (i - 1)) > 0.0f)) return false;
    return true;
}

void zorva_in(SOUNDING& S, SOUNDING& SM, const integer& K, const DBSTATE& DB, const ZORVALAYOUT& L) {
    NEWDATASET(S, SM);
    if (!DBENTRYOK(DB, K, ";")) return;
    DBBYTES R;
    if (DBREAD(DB, HEADBYTES + int64_t(K - 1) * L.B, L.B, R) != L.B) {
        WINWRN("READ ERROR IN DMQ FILE.");
        return;
    }
    const fstr<8> name = R.T<8>(L.NAME);
    const fstr<4> version = R.T<4>(L.VERSION);
    const bool ip_edition = L.IPKIND >= 0;
    // The smooth model is read only for "VER1", or for "VER2" in the IP edition; otherwise its
    // count is 0 and its synthetics are not read.
    const bool smooth = version == "VER1" || (ip_edition && version == "VER2");
    const integer c = smooth ? R.I2(L.SC) : 0;
    fstr<4> code = R.T<4>(L.CODE);
    // "OFSW" is not in type_of's table either, so such a data set ends as unsupported under the
    // code "OFSW".
    if (code == "BOSS") code = "OFSW";
    integer unit = R.I2(L.UNIT);
    // A unit code outside 1..3 is taken as 1; only 1 means meters, and 2 and 3 mean feet.
    if (unit < 1 || unit > 3) unit = 1;

    const integer ipkind = ip_edition ? R.I2(L.IPKIND) : 0;
    const bool lip = ipkind >= 1;
    const integer nprop = lip ? 2 : 1;
    const integer npar = R.I2(L.NPAR);
    const integer npts = R.I2(L.NPTS);
    const integer check = R.I2(L.CHECKNPTS);
    // The point arrays hold VALUES values: all of them for resistivity
    // points, half for points with an IP value too.
    const integer room = lip ? L.VALUES / 2 : L.VALUES;
    const bool bad = c < 0 || c > 20 || !LAYEREDPARS(npar, nprop, L.MAXPAR) || check < 1 || check > L.VALUES ||
                     npts < 0 || npts > room;
    if (!DATASETTAKEN(S, bad, npts, name)) return;
    if (!type_of(code, S.STYPE)) {
        UNSUPPORTED(S, code, name);
        return;
    }
    const std::string text(R.T<163>(L.TEXT).view());
    S.SINSTR = text.substr(135, 14);
    S.RUNIT = UNITLABELS::OHMM;
    S.LUNIT = unit == 1 ? UNITLABELS::METERS : UNITLABELS::FEET;
    S.XEAST = R.R4(L.EAST);
    S.YNORTH = R.R4(L.NORTH);
    S.ZELEV = R.R4(L.ELEV);
    S.DIPLEN = R.R4(L.DIPLEN);
    S.AZIM = AZIMUTH(std::string_view(text).substr(149, 14));

    const integer ncomp = lip ? 2 : 1;
    bool lvi = false;
    integer ncol = 1;
    if (!ip_edition) {
        // Voltage and current columns are kept only in PLUS, and only when every point has
        // positive values in both; they fill VOLTS columns 2 and 3.
        lvi = all_positive(R, L.VOLT, npts) && all_positive(R, L.CURR, npts);
        if (code == "SCHL" && all_positive(R, L.AB2B, npts)) ncol = 2;
    }
    S.NPANEL = ncomp;
    // An IP kind of 1 gives milliseconds, 2 or more gives PFE, and 0 leaves the unit blank.
    if (ip_edition) S.IPUNIT = ipkind == 1 ? UNITLABELS::MSEC : ipkind >= 2 ? UNITLABELS::PFE : fstr<10>();
    DATASHAPE(S, SM, npts, ncomp, ncol, lvi);
    S.NPTS = npts;
    for (integer i = 1; i <= npts; ++i) {
        const integer at = 4 * (i - 1);
        S.TIME(i, 1) = R.R4(L.AB2 + at);
        if (ncol == 2) S.TIME(i, 2) = R.R4(L.AB2B + at);
        for (integer j = 1; j <= ncomp; ++j) {
            // With IP the IP values follow the NPTS resistivities.
            const integer v = at + 4 * npts * (j - 1);
            S.VOLTS(i, j) = R.R4(L.OBS + v);
            S.SVOLT(i, j) = R.R4(L.SYN + v);
            if (smooth) SM.SVOLT(i, j) = R.R4(L.SSYN + v);
            // Masks are one byte per point, and the IP masks follow the npts resistivity masks.
            S.LMASK(i, j) = R.L1(L.MASK + (i - 1) + npts * (j - 1));
        }
        if (lvi) {
            S.VOLTS(i, 2) = R.R4(L.VOLT + at);
            S.VOLTS(i, 3) = R.R4(L.CURR + at);
        }
    }
    S.RMSLOG = R.R4(L.RMSLOG);
    S.RMSPCT = R.R4(L.RMSPCT);

    auto real_at = [&](integer off) { return [&R, off](integer j) { return R.R4(off + 4 * (j - 1)); }; };
    auto flag_at = [&](integer off) { return [&R, off](integer j) { return R.L1(off + j - 1); }; };
    LAYERMODEL(S, npar, nprop, R.L1(L.DEPTH), real_at(L.PAR), real_at(L.PARU), real_at(L.PARD), flag_at(L.FIX),
               flag_at(L.LIM), real_at(L.TAIL));
    bool bounds_fit = false;
    if (ip_edition) {
        // IP hands everything from TAIL to the record's end to EQCOPYIP; PLUS copies EQBLOCKBYTES
        // into the shared EQBLOCK that EQCOPY reads.
        DBBYTES tail(std::size_t(L.B - L.TAIL));
        std::copy(R.data() + L.TAIL, R.data() + L.B, tail.data());
        bounds_fit = EQCOPYIP(S, tail, lip);
    } else {
        std::copy(R.data() + L.TAIL, R.data() + L.TAIL + EQBLOCKBYTES, EQBLOCK.B.data());
        bounds_fit = EQCOPY(S);
    }
    // The Occam flag counts only when the smooth model was read.
    SMOOTHMODEL(SM, c, real_at(L.SRHO), R.R4(L.SD1), R.R4(L.SF), smooth && R.L1(L.SOCCAM), 0.0f);

    S.LSYNTH = R.L1(L.LSYNTH);
    S.LRESOLV = R.L1(L.LRESOLV);
    // Bounds are marked only when the record says so and the equivalence results fit.
    S.LBOUNDS = R.L1(L.LBOUNDS) && bounds_fit;
    S.LERRBAR = false;
    FINISHDATASET(S, SM);
}

}  // namespace

// Each opener pairs its edition's state with its layout; PLUS reports geometry read errors as
// messages, IP as warnings.
void OPN_RFL(const fstr<256>& PATH) { zorva_open(ZORVADB, PATH, PLUS, false); }
void OPN_DQL(const fstr<256>& PATH) { zorva_open(ZORVAIPDB, PATH, IP, true); }

integer I_CAT(const fstr<8>& NAME) { return ZORVADB.find(NAME); }
integer I_CATIP(const fstr<8>& NAME) { return ZORVAIPDB.find(NAME); }

void CLS_RFL() { DBCLOSE(ZORVADB); }
void CLS_DQL() { DBCLOSE(ZORVAIPDB); }

void ZORVAIN(SOUNDING& S, SOUNDING& SM, const integer& K) { zorva_in(S, SM, K, ZORVADB, PLUS); }
void ZORVAIPIN(SOUNDING& S, SOUNDING& SM, const integer& K) { zorva_in(S, SM, K, ZORVAIPDB, IP); }

}  // namespace qv
