#include "converter/lorq.h"

#include <string>

#include "lib/binfile.h"
#include "lib/fortran_format.h"
#include "lib/messages.h"
#include "lib/strings.h"

namespace qv {

DBSTATE LORQDB;

namespace {

constexpr integer HEADBYTES = 20;
constexpr integer MAXCATALOG = 2000;
constexpr integer ATABYTES = 6720;

// The records of a block, back to back, and their places for one variant.
struct LQBLAYOUT {
    integer B, N, T;  // block bytes, values per curve array, stored client characters
    integer A, P, PC, NPA, LSB, CLIENT, Z, PAR, LFX, PARLU, LWENT, LEQU, E, STDEV, ATA, SMPC, CREFNC, END;
    bool QLMT, QMT3;
};

LQBLAYOUT layout_of(const fstr<4>& TAG) {
    LQBLAYOUT L{};
    L.QLMT = TAG == "QLMT";
    L.QMT3 = TAG == "QMT3";
    L.N = L.QLMT ? 120 : 200;
    L.T = L.QMT3 ? 182 : 163;
    L.A = 0;
    L.P = 4 * L.N;
    L.PC = 8 * L.N;
    L.NPA = 12 * L.N;
    L.LSB = L.NPA + 22;
    L.CLIENT = L.LSB + 5;
    L.Z = L.CLIENT + L.T;
    L.PAR = L.Z + 18;
    L.LFX = L.PAR + 83;
    L.PARLU = L.LFX + 20 + L.N;
    L.LWENT = L.PARLU + 180;
    L.LEQU = L.LWENT + 3;
    L.E = L.LEQU + 2;
    L.STDEV = L.E + 8;
    L.ATA = L.STDEV + 4 * L.N;
    L.SMPC = L.ATA + ATABYTES;
    L.CREFNC = L.QLMT ? L.SMPC : L.SMPC + (L.QMT3 ? 896 : 892);
    L.END = L.QLMT ? L.SMPC : L.CREFNC + 44;
    L.B = L.END;
    return L;
}

// The part of a block that a read ending at byte GOT did not reach, as the
// read-error message names it.
const char* label_at(const LQBLAYOUT& L, integer GOT) {
    const struct {
        integer end;
        const char* label;
    } parts[] = {{L.P, "read a  "},       {L.PC, "read p  "},    {L.NPA, "read pc "},   {L.LSB, "read npa"},
                 {L.CLIENT, "read lsb"},  {L.Z, "client  "},     {L.PAR, "read z  "},   {L.LFX, "read par"},
                 {L.PARLU, "read lfx"},   {L.LWENT, "parlu   "}, {L.LEQU, "lwent   "}, {L.E, "lequ    "},
                 {L.STDEV, "read e  "},   {L.ATA, "stdev   "},   {L.SMPC, "read ata"},  {L.CREFNC, "smpc    "},
                 {L.END, "crefnc  "}};
    for (const auto& p : parts)
        if (GOT < p.end) return p.label;
    return "crefnc  ";
}

// The 182-character client text: a "QMT3" block stores it whole, the others
// characters 1-95 and 101-168, the rest being blanks.
std::string client_text(const DBBYTES& R, const LQBLAYOUT& L) {
    const std::string stored(R.T<182>(L.CLIENT).view().substr(0, std::size_t(L.T)));
    if (L.QMT3) return stored;
    std::string c(182, ' ');
    c.replace(0, 95, stored.substr(0, 95));
    c.replace(100, 68, stored.substr(95, 68));
    return c;
}

bool version_between(const fstr<4>& v, const char* lo, const char* hi) {
    return v.view() >= std::string_view(lo) && v.view() <= std::string_view(hi);
}

}  // namespace

void OPN_LQB(const fstr<256>& PATH) {
    LORQDB.LOPEN = false;
    // "*" and "?" are ordinary characters of a folder or file name here, not
    // the patterns they were on DOS: such a path opens like any other.
    if (PATH.blank()) return;
    LORQDB.reset();
    LORQDB.PATH = PATH;
    LORQDB.IHANDLE = IOPNRLY(PATH.trimmed());
    if (LORQDB.IHANDLE < 0) {
        WINMSG("FILE DOES NOT EXIST: " + PATH.trimmed());
        return;
    }
    DBBYTES head;
    if (DBREAD(LORQDB, 0, HEADBYTES, head) != HEADBYTES) {
        LORQDB.reset();
        return;
    }
    const fstr<4> tag = head.T<4>(0);
    if (tag != "QMT3" && tag != "QMT2" && tag != "QLMT") {
        LORQDB.reset();
        WINWRN("FILE IS NOT LORQMT DATA FILE OR WAS CREATED BY VERSION 1.x.\r\nUSE VEXNOR TO CONVERT TO NEW FORMAT: " +
               PATH.trimmed());
        return;
    }
    LORQDB.PATH = PATH;
    LORQDB.TAG = tag;
    const LQBLAYOUT L = layout_of(tag);
    LORQDB.BLOCK = L.B;
    if (ONDISKETTE(PATH)) WINMSG("BE SURE TO CLOSE FILE BEFORE;CHANGING DISKETTES");
    for (integer k = 1; k <= MAXCATALOG; ++k) {
        DBBYTES e;
        if (DBREAD(LORQDB, HEADBYTES + int64_t(k - 1) * L.B + L.NPA + 4, 12, e) != 12) break;
        const fstr<8> name = e.T<8>(4);
        if (name == "NONE    ") break;
        LORQDB.KINDS.push_back(e.T<4>(0));
        LORQDB.NAMES.push_back(name);
    }
    LORQDB.LOPEN = true;
}

integer I_CAT_LQB(const fstr<8>& NAME) { return LORQDB.find(NAME); }

void LORQMTIN(SOUNDING& S, SOUNDING& SM, const integer& K) {
    NEWDATASET(S, SM);
    if (!DBENTRYOK(LORQDB, K, ";")) return;
    const LQBLAYOUT L = layout_of(LORQDB.TAG);
    DBBYTES R;
    const integer got = DBREAD(LORQDB, HEADBYTES + int64_t(K - 1) * L.B, L.B, R);
    if (got != L.B) {
        WINWRN(std::string("READ ERROR IN LQB FILE: ") + (got < 0 ? "set poin" : label_at(L, got)));
        return;
    }
    const fstr<8> name = R.T<8>(L.NPA + 8);
    const fstr<4> kind = R.T<4>(L.NPA + 4);
    const integer npts = R.I2(L.NPA), nval = R.I2(L.NPA + 2);
    const bool phases = nval > npts;
    const fstr<4> version = R.T<4>(L.ATA + 6716);

    // The smooth model, the sea-floor block and the two texts, by variant.
    std::string coord(30, ' '), angle(14, ' ');
    integer sea = L.ATA + 6692, ssyn = -1, srho = 0, sd1 = 0, sf = 0, serr = -1, n = 0;
    logical occam;
    if (!L.QLMT) {
        if (version == "VER2") sea = L.ATA + 6704;
        ssyn = L.SMPC;
        srho = L.SMPC + 800;
        sd1 = L.SMPC + 880;
        sf = L.SMPC + 884;
        if (L.QMT3) serr = L.SMPC + 888;
        n = R.I2(L.SMPC + 888 + (L.QMT3 ? 4 : 0));
        occam = R.L1(L.SMPC + 888 + (L.QMT3 ? 7 : 3));
        coord = R.T<30>(L.CREFNC).view();
        angle = R.T<14>(L.CREFNC + 30).view();
    } else if (version_between(version, "VER1", "VER5")) {
        // The block keeps no smooth-model layer count: its smooth model is
        // not built, its synthetics are kept.
        ssyn = L.ATA + 6076;
        serr = L.ATA + 6644;
        if (version_between(version, "VER4", "VER5")) {
            coord = R.T<30>(L.ATA + 6648).view();
            angle = R.T<14>(L.ATA + 6678).view();
        } else if (version == "VER2") {
            coord = "X: " + fmt_f(R.R4(L.ATA + 6652), 11, 2) + " Y: " + fmt_f(R.R4(L.ATA + 6656), 11, 2);
            coord.resize(30, ' ');
        }
    }
    const bool factor_stored = !L.QLMT && version.view() >= std::string_view("VER4");
    integer unit = R.U1(L.Z + 4);
    if (unit != 1 && unit != 2) unit = 1;

    // An odd count of at most 19 parameters: a 20th would be the slot that
    // holds the MT factor, and an even count describes no layered model.
    const integer npar = R.I2(L.PAR + 80);
    const bool bad =
        npts < 0 || npts > (phases ? L.N / 2 : L.N) || !LAYEREDPARS(npar, 1, 20) || n < 0 || n > 20;
    if (!DATASETTAKEN(S, bad, npts, name)) return;
    if (kind == "CSMT" || kind == "CSTM")
        WINMSG(std::string(name.view()) + " is of type CSMT. Will be treated as far zone MT.");
    else if (kind == "MTCE" || kind == "MTCM")
        WINMSG(std::string(name.view()) + " is Sea Floor or Lake bottom data. Will be treated as normal MT.");

    const std::string client = client_text(R, L);
    S.STYPE = TYPENAMES::MAGNETOTELLURIC;
    S.NPANEL = 2;
    S.SINSTR = client.substr(140, 14);
    DATASHAPE(S, SM, npts, 2, 1, false);
    S.NPTS = npts;
    S.LUNIT = unit == 2 ? UNITLABELS::FEET : UNITLABELS::METERS;
    S.RUNIT = UNITLABELS::OHMM;
    S.ZELEV = R.R4(L.Z);
    S.XEAST = R.R4(L.Z + 6);
    S.YNORTH = R.R4(L.Z + 10);
    S.AZIM = AZIMUTH(std::string_view(client).substr(154, 14));
    const integer ncomp = phases ? 2 : 1;
    for (integer i = 1; i <= npts; ++i) {
        S.TIME(i, 1) = R.R4(L.A + 4 * (i - 1));
        for (integer j = 1; j <= ncomp; ++j) {
            const integer v = (i - 1) + npts * (j - 1);
            S.VOLTS(i, j) = R.R4(L.P + 4 * v);
            S.SVOLT(i, j) = R.R4(L.PC + 4 * v);
            if (ssyn >= 0) SM.SVOLT(i, j) = R.R4(ssyn + 4 * v);
            S.LMASK(i, j) = R.L1(L.LFX + 20 + v);
        }
        // Without phases the phase column holds no data: masked, its zeros
        // are neither fitted nor taken for measured phases.
        if (!phases) S.LMASK(i, 2) = true;
    }
    S.SEADEPTH = R.R4(sea + 4);
    S.SEARHO = R.R4(sea + 8);
    // The DOS program marks an older block's coordinate text with zero
    // bytes; a text of the sounding file is blank-padded.
    S.COORDREF() = coord;
    S.ROTTEXT() = angle;
    S.CLIENTTAIL = client.substr(168, 14);
    S.MTFACTOR = factor_stored ? R.R4(L.PARLU + 76) : 1.0f;

    S.RMSLOG = R.R4(L.E);
    S.RMSPCT = R.R4(L.E + 4);
    auto real_at = [&](integer off) { return [&R, off](integer j) { return R.R4(off + 4 * (j - 1)); }; };
    auto flag_at = [&](integer off) { return [&R, off](integer j) { return R.L1(off + j - 1); }; };
    LAYERMODEL(S, npar, 1, R.L1(L.PAR + 82), real_at(L.PAR), real_at(L.PARLU), real_at(L.PARLU + 80),
               flag_at(L.LFX), flag_at(L.PARLU + 160), real_at(L.ATA));
    S.LSYNTH = R.L1(L.LWENT);
    S.LRESOLV = R.L1(L.LWENT + 1);
    S.LBOUNDS = false;
    S.LERRBAR = false;
    SMOOTHMODEL(SM, n, real_at(srho), n > 0 ? R.R4(sd1) : 0.0f, n > 0 ? R.R4(sf) : 0.0f, occam,
                serr >= 0 ? R.R4(serr) : 0.0f);
    FINISHDATASET(S, SM);
}

}  // namespace qv
