#include "converter/vokra.h"

#include <array>
#include <cctype>
#include <span>
#include <string>

#include "converter/orr_strings.h"
#include "lib/binfile.h"
#include "lib/messages.h"
#include "sounding/record_shape.h"
#include "sounding/tem_codes.h"

namespace qv {

DBSTATE VOKRADB;

namespace {

constexpr integer HEADBYTES = 24;  // tag, block size, 16-byte header
constexpr integer MAXCATALOG = 200;
constexpr integer PACKETHEAD = 16;  // tag, version, length
constexpr integer DATASETHEAD = 12;  // name, point count
// A block holds at least a data set's head and "ENDFILE "; 200 of the
// largest blocks still lie within the positions a file handle reaches.
constexpr integer MINBLOCK = DATASETHEAD + PACKETHEAD;
constexpr integer MAXBLOCK = 1 << 23;

enum class Walk { ENDED, STOPPED, BROKEN };

struct PACKET {
    fstr<8> TAG;
    integer LENGTH = 0;
    integer AT = 0;  // the payload's offset in the block
};

// Walks the packets of a block's bytes B from offset AT, handing each to
// VISIT until it returns false (STOPPED) or "ENDFILE " comes (ENDED). A head
// or payload that lies beyond the bytes, or a negative length, is BROKEN:
// every step moves forward and stays within the block. The catalogue scan
// and the data-set reader walk the same way, so they agree on every block.
template <typename F>
Walk walk(const DBBYTES& B, integer AT, F VISIT) {
    for (;;) {
        if (AT > B.size() - PACKETHEAD) return Walk::BROKEN;
        PACKET p;
        p.TAG = B.T<8>(AT);
        p.LENGTH = B.I4(AT + 12);
        p.AT = AT + PACKETHEAD;
        if (p.TAG == "ENDFILE ") return Walk::ENDED;
        if (p.LENGTH < 0 || p.LENGTH > B.size() - p.AT) return Walk::BROKEN;
        if (!VISIT(p)) return Walk::STOPPED;
        AT = p.AT + p.LENGTH;
    }
}

bool display_packet(const fstr<8>& tag) {
    for (const char* t : {"PRO_FLS ", "INTWND  ", "WINDOW  ", "IPROFL  ", "PAR_MAP ", "PAR_PFL ", "PAR_AXS ",
                          "LABELS  ", "PLTMAP  ", "MAPWIN  ", "PFLWIN  ", "AXSFIX  ", "MAP_GRD ", "GRMAP   ",
                          "PLP_PFL ", "BATPFG  ", "SNDGFG  "})
        if (tag == t) return true;
    return false;
}

// A block name that a data set can have: no lower-case letter, no character
// the converter cannot show, and not the end mark.
bool data_set_name(const fstr<8>& name) {
    fstr<8> c = name;
    if (orrindel::NCHRCK(c.data(), 8) > 0 || name == "NONE    ") return false;
    for (char ch : name.view())
        if (ch >= 'a' && ch <= 'z') return false;
    return true;
}

// The bytes of block K that the file holds, so that a packet the file cuts
// short is not read as zeros; -1 when the block cannot be positioned.
integer read_block(integer K, DBBYTES& B) {
    const integer got = DBREAD(VOKRADB, HEADBYTES + int64_t(K - 1) * VOKRADB.BLOCK, VOKRADB.BLOCK, B);
    B.keep(std::size_t(std::max<integer>(got, 0)));
    return got;
}

// The payloads the data-set reader uses, each in a buffer of its own size.
struct PAYLOADS {
    DBBYTES CURVES{1100}, GEM37{100}, RECPAR{52}, NOTEX{160}, EARTH{88}, PARLMT{240}, PFIX{440}, STATUS{8},
        LEQU{4}, ERROR{8}, SMODEL{464};
    bool CURVESWHOLE = false;

    PAYLOADS() { std::fill(NOTEX.data(), NOTEX.data() + NOTEX.size(), ' '); }
    // The buffer for a packet, nullptr for one passed over.
    DBBYTES* buffer(const fstr<8>& tag) {
        const struct {
            const char* tag;
            DBBYTES* b;
        } used[] = {{"CURVES  ", &CURVES}, {"GEM37   ", &GEM37}, {"RECPAR  ", &RECPAR}, {"NOTEX   ", &NOTEX},
                    {"EARTH   ", &EARTH},   {"PARLMT  ", &PARLMT}, {"PFIX    ", &PFIX},     {"STATUS  ", &STATUS},
                    {"LEQU    ", &LEQU},    {"ERROR   ", &ERROR},  {"SMODEL  ", &SMODEL},   {"JUST    ", &EQBLOCK.B}};
        for (const auto& u : used)
            if (tag == u.tag) return u.b;
        return nullptr;
    }
};

bool known_unused(const fstr<8>& tag) {
    for (const char* t : {"STDERR  ", "BATFLG  ", "LEQUB   ", "LSMSK   ", "SYSRP   "})
        if (tag == t) return true;
    return false;
}

// The sweeps whose last points rise to NPTS: their count, 0 when the ends do
// not describe the data set's points.
integer sweeps_of(const DBBYTES& GEM37, integer NPTS) {
    std::array<integer, 3> ends{};
    for (integer j = 1; j <= 3; ++j) {
        ends[std::size_t(j - 1)] = GEM37.I4(64 + 4 * (j - 1));
        if (SWEEPENDSFIT(std::span<const integer>(ends.data(), std::size_t(j)), NPTS, true)) return j;
    }
    return 0;
}

}  // namespace

void OPN_KRA(const fstr<256>& PATH) {
    if (PATH.blank()) return;
    VOKRADB.reset();
    VOKRADB.PATH = PATH;
    VOKRADB.IHANDLE = IOPNRLY(PATH.trimmed());
    DBBYTES head;
    if (VOKRADB.IHANDLE < 0 || DBREAD(VOKRADB, 0, HEADBYTES, head) != HEADBYTES) {
        VOKRADB.reset();
        WINMSG("FILE DOES NOT EXIST: " + PATH.trimmed());
        return;
    }
    const fstr<4> tag = head.T<4>(0);
    if (tag == "KRA1" || tag == "KRA2") {
        VOKRADB.reset();
        WINMSG("FILE FORMAT IS OLDER VERSION\r\nPLEASE CONVERT TO NEW VERSION\r\nUSING KTR2KTR3.EXE");
        return;
    }
    if (tag != "KRA3") {
        VOKRADB.reset();
        WINWRN("FILE IS NOT VOKRA DATA FILE: " + PATH.trimmed() +
               "\r\nOR IS VERSION 2 OR OLDER VOKRA FILE\r\n(USE VEXNORA UTILITY)");
        return;
    }
    const integer block = head.I4(4);
    if (block < MINBLOCK || block > MAXBLOCK) {
        VOKRADB.reset();
        WINWRN("BLOCK SIZE " + std::to_string(block) + " OF KRD FILE CANNOT HOLD DATA SETS: " + PATH.trimmed());
        return;
    }
    VOKRADB.PATH = PATH;
    VOKRADB.TAG = tag;
    VOKRADB.BLOCK = block;
    if (ONDISKETTE(PATH)) WINMSG("BE SURE TO CLOSE FILE BEFORE\r\nCHANGING DISKETTES");

    for (integer k = 1; k <= MAXCATALOG; ++k) {
        DBBYTES B;
        if (read_block(k, B) < 8) break;
        const fstr<8> name = B.T<8>(0);
        if (name == "globals ") {
            if (walk(B, 8, [](const PACKET& p) { return display_packet(p.TAG); }) == Walk::BROKEN)
                WINMSG("ERROR READING PROFILE INFORMATION");
            break;
        }
        if (!data_set_name(name)) break;
        if (B.size() < DATASETHEAD || walk(B, DATASETHEAD, [](const PACKET&) { return true; }) != Walk::ENDED) {
            WINMSG("ERROR READING DATA SET INFORMATION");
            break;
        }
        VOKRADB.NAMES.push_back(name);
    }
    VOKRADB.LOPEN = true;
}

integer I_CATKRA(const fstr<8>& NAME) { return VOKRADB.find(NAME); }

void CLS_KRA() { DBCLOSE(VOKRADB); }

void VOKRAIN(SOUNDING& S, SOUNDING& SM, const integer& K) {
    NEWDATASET(S, SM);
    if (!DBENTRYOK(VOKRADB, K, "\r\n")) return;
    DBBYTES B;
    if (read_block(K, B) < DATASETHEAD) {
        WINWRN("READ ERROR IN KRD FILE.");
        return;
    }
    fstr<8> name = B.T<8>(0);
    integer npts = B.I4(8);

    PAYLOADS P;
    bool oversized = false;
    const Walk w = walk(B, DATASETHEAD, [&](const PACKET& p) {
        if (DBBYTES* buf = P.buffer(p.TAG)) {
            if (p.LENGTH > buf->size()) {
                oversized = true;
                return false;
            }
            std::copy(B.data() + p.AT, B.data() + p.AT + p.LENGTH, buf->data());
            if (buf == &P.CURVES) P.CURVESWHOLE = p.LENGTH == P.CURVES.size();
        } else if (!known_unused(p.TAG)) {
            WINMSG("SKIPPING UNKNOWN DATA PACKET: " + std::string(p.TAG.view()));
        }
        return true;
    });
    if (w == Walk::BROKEN) {
        WINWRN("READ ERROR IN KRD FILE.");
        return;
    }
    if (P.CURVESWHOLE) {
        name = P.CURVES.T<8>(1088);
        npts = P.CURVES.I4(1096);
    }
    if (npts == 0 && !oversized) {
        EMPTYDATASET(S, name);
        return;
    }
    const integer npar = P.EARTH.I4(80);
    const integer nsmooth = P.SMODEL.I4(452);
    const integer nsweep = sweeps_of(P.GEM37, npts);
    if (oversized || npts < 0 || npts > 90 || !LAYEREDPARS(npar, 1, 20) || nsmooth < 0 || nsmooth > 20 ||
        nsweep < 1) {
        BADDATASET(S, name);
        return;
    }
    S.SNAME = name.view();
    const fstr<4> loop = P.CURVES.T<4>(1084);
    if (!TEMLOOPTYPE(loop, S.STYPE)) {
        UNSUPPORTED(S, loop, name);
        return;
    }
    S.VUNIT = UNITLABELS::NVM2;
    const fstr<4> instrument = P.RECPAR.T<4>(4);
    S.SINSTR = fstr<20>();
    if (!TEMINSTRUMENT(instrument, S.SINSTR))
        WINMSG("Instrument manufacturer not recognized: \"" + std::string(instrument.view()) + "\".");
    if (instrument == "PHOE") S.VUNIT = UNITLABELS::NVAM2;
    if (instrument == "ZONG") S.VUNIT = UNITLABELS::UVAMP;
    S.RUNIT = UNITLABELS::OHMM;
    S.LUNIT = UNITLABELS::METERS;

    const DBBYTES& RP = P.RECPAR;
    S.XEAST = RP.R4(44);
    S.YNORTH = RP.R4(48);
    S.ZELEV = RP.R4(28);
    S.COILX = RP.R4(32);
    S.COILY = RP.R4(36);
    S.LOOPY = RP.R4(40);
    S.RECWORD1 = RP.I4(8);
    S.RECWORD2 = RP.I4(12);
    S.RECWORD3 = RP.I4(20);
    S.RECWORD4 = RP.I4(24);
    S.RECWORD5 = RP.I4(0);
    S.RECWORD6 = RP.I4(16);
    S.LOOPX = P.CURVES.R4(1080);
    S.SWPWORD = P.GEM37.I4(60);
    S.AZIM = AZIMUTH(P.NOTEX.T<14>(135).view());

    S.NPANEL = 1;
    DATASHAPE(S, SM, npts, 1, 1, false);
    S.NPTS = npts;
    S.NSWEEP = nsweep;
    for (integer j = 1; j <= 3; ++j) {
        const integer at = 4 * (j - 1);
        S.NSET(j) = P.GEM37.I4(64 + at);
        S.AMPS(j) = P.GEM37.R4(0 + at);
        S.RAMP(j) = P.GEM37.R4(12 + at);
        S.FREQ(j) = P.GEM37.R4(24 + at);
        S.AREA(j) = P.GEM37.R4(36 + at);
        S.TSHIFT(j) = P.GEM37.R4(88 + at);
        S.SWPINT1(j) = P.GEM37.I4(48 + at);
        S.SWPINT2(j) = P.GEM37.I4(76 + at);
        S.NTURNS(j) = 1;
    }
    for (integer i = 1; i <= npts; ++i) {
        const integer at = 4 * (i - 1);
        S.LMASK(i, 1) = P.PFIX.L4(80 + at);
        S.TIME(i, 1) = P.CURVES.R4(at);
        S.VOLTS(i, 1) = P.CURVES.R4(360 + at);
        S.SVOLT(i, 1) = P.CURVES.R4(720 + at);
        SM.SVOLT(i, 1) = P.SMODEL.R4(at);
    }
    S.RMSLOG = P.ERROR.R4(0);
    S.RMSPCT = P.ERROR.R4(4);

    auto real_at = [](const DBBYTES& b, integer off) {
        return [&b, off](integer j) { return b.R4(off + 4 * (j - 1)); };
    };
    auto flag_at = [](const DBBYTES& b, integer off) {
        return [&b, off](integer j) { return b.L4(off + 4 * (j - 1)); };
    };
    LAYERMODEL(S, npar, 1, P.EARTH.L4(84), real_at(P.EARTH, 0), real_at(P.PARLMT, 0), real_at(P.PARLMT, 80),
               flag_at(P.PFIX, 0), flag_at(P.PARLMT, 160), real_at(EQBLOCK.B, 0));
    const bool bounds_fit = EQCOPY(S);
    SMOOTHMODEL(SM, nsmooth, real_at(P.SMODEL, 360), P.SMODEL.R4(440), P.SMODEL.R4(444), P.SMODEL.L4(460),
                P.SMODEL.R4(448));

    const bool resolved = P.STATUS.L4(0) && P.STATUS.L4(4);
    S.LSYNTH = P.STATUS.L4(0);
    S.LRESOLV = resolved;
    S.LBOUNDS = P.LEQU.L4(0) && resolved && bounds_fit;
    // The error packet's values are not converted (their scale is not
    // known), so the fit is not weighted by error bars.
    S.LERRBAR = false;
    FINISHDATASET(S, SM);
}

}  // namespace qv
