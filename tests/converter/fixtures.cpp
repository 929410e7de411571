/*
 * Builds byte-exact binary fixtures for converter tests in four formats: ZORVA records, LORQ
 * blocks, VOKRA packet blocks and DA34 station tables. Bytes writes floats, 16- and 32-bit
 * integers, single bytes and space-padded text at fixed offsets in a preallocated buffer. The
 * multi-byte writers index the field's last byte with at() first, so a write past the end throws
 * std::out_of_range. Each format takes its offsets from a layout table (ZLayout per IP flag,
 * QLayout per tag) and fills them from the generator functions and the set's fields. File builders
 * put a short tagged header first, add one record per set and may add a terminator set named NONE.
 */
#include "fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace fx {

// Indexes the last of the four bytes with at() before copying, so an overrun throws instead of
// writing; the float is copied in host byte order.
void Bytes::r4(std::size_t off, float v) { std::memcpy(&b.at(off + 3) - 3, &v, 4); }
void Bytes::i2(std::size_t off, int v) {
    // Keeps only 16 bits; since C++20, for example, 70000 becomes 4464.
    const int16_t s = int16_t(v);
    std::memcpy(&b.at(off + 1) - 1, &s, 2);
}
void Bytes::i4(std::size_t off, int32_t v) { std::memcpy(&b.at(off + 3) - 3, &v, 4); }
void Bytes::u1(std::size_t off, int v) { b.at(off) = char(v); }
void Bytes::text(std::size_t off, std::string_view t, std::size_t w) {
    // The field is cut to w characters and padded with spaces, so s is exactly w bytes: "AB" with
    // w=4 becomes "AB  ".
    std::string s(t.substr(0, std::min(t.size(), w)));
    s.resize(w, ' ');
    b.replace(off, w, s);
    (void)b.at(off + w - 1);
}

namespace {

// Byte stored for a true flag in ZORVA and LORQ records; false flags are stored as 0.
constexpr int TRUEBYTE = 0xFF;

std::string pad(std::string s, std::size_t w) {
    s.resize(w, ' ');
    return s;
}

// Where an edition keeps what the fixture writes (the record layouts).
struct ZLayout {
    // Byte offsets of each field in one record, with B the record size; -1 marks a field the
    // edition lacks, and zorva_record writes those fields only for the other edition.
    int B, AB2, OBS, SYN, NPTS, CHECK, DIPLEN, CODE, NAME, TEXT, ELEV, UNIT, EAST, NORTH, VOLT, CURR, AB2B;
    int PAR, NPAR, IPKIND, DEPTH, FIX, MASK, PARU, PARD, LIM, LSYNTH, LRESOLV, LBOUNDS, RMSLOG, RMSPCT, TAIL;
    int SSYN, SRHO, SD1, SF, SC, SOCCAM, VERSION;
    // Within the tail: equivalent models, ZEQBOT, bounds, depth bounds, errors.
    int COL0, COLSTEP, MAXPAR, ZEQ, PMIN, PMAX, ZMIN, ZMAX, ER;
};
// Non-IP edition, 6520-byte records. NPTS and CHECK share offset 736, so the CHECK value, written
// later, is the one that stays; PAR to NPAR spans 80 bytes, room for 20 parameters.
constexpr ZLayout ZPLUS{6520, 0,    240,  480,  736,  736,  720,  724,  728,  743,  906,  910,  912,  916,
                        924,  1164, 1644, 2364, 2444, -1,   2446, 2447, 2467, 2527, 2607, 2687, 2707, 2708,
                        2710, 2712, 2716, 2720, 6160, 6400, 6480, 6484, 6488, 6491, 6516, 360,  120,  15,
                        2280, 2284, 2364, 2524, 2564, 2604};
// IP edition, 12770-byte records, with separate NPTS (1440) and CHECK (1460) fields and 120 bytes
// from PAR to NPAR for 30 parameters.
constexpr ZLayout ZIP{12770, 0,     480,   960,   1440,  1460,  1444,  1448, 1452, 1471, 1634, 1638,
                      1640,  1644,  -1,    -1,    -1,    1652,  1772,  1774, 1776, 1777, 1807, 1927,
                      2047,  2167,  2197,  2198,  2200,  2202,  2206,  2210, 12126, 12606, 12726, 12730,
                      12734, 12737, 12766, 720,   160,   20,    4080,  4084, 4204, 4444, 4484, 4524};

// The equivalence results of NPAR parameters with NI interfaces, at TAIL in
// the layout L (the columns only while they fit).
void equivalence(Bytes& r, int tail, const ZLayout& L, int npar, int ni) {
    // Packed triangle of npar(npar+1)/2 floats from the tail start: npar=15 gives 120 floats,
    // ending at byte 480, where the first ZPLUS column (COL0+COLSTEP) begins.
    for (int m = 1; m <= npar * (npar + 1) / 2; ++m) r.r4(std::size_t(tail + 4 * (m - 1)), resolv(m));
    // Column j holds 2*npar floats at COL0+COLSTEP*j; with npar at MAXPAR the last column ends
    // exactly at ZEQ (ZPLUS: 360+120*15+120 = 2280), and a larger npar writes neither the columns
    // nor the ER list.
    if (npar <= L.MAXPAR)
        for (int j = 1; j <= npar; ++j)
            for (int k = 1; k <= 2 * npar; ++k)
                r.r4(std::size_t(tail + L.COL0 + L.COLSTEP * j + 4 * (k - 1)), equiva(k, j));
    r.r4(std::size_t(tail + L.ZEQ), ZEQBOT);
    for (int j = 1; j <= std::min(npar, 30); ++j) {
        r.r4(std::size_t(tail + L.PMIN + 4 * (j - 1)), parmin(j));
        // The guard keeps each parmax float below ZMIN; ZPLUS leaves 160 bytes (40 floats) between
        // PMAX and ZMIN.
        if (L.PMAX + 4 * j <= L.ZMIN) r.r4(std::size_t(tail + L.PMAX + 4 * (j - 1)), parmax(j));
    }
    // ZMIN and ZMAX are 40 bytes apart in both layouts, so 10 interfaces fill the gap.
    for (int i = 1; i <= std::min(ni, 10); ++i) {
        r.r4(std::size_t(tail + L.ZMIN + 4 * (i - 1)), znmin(i));
        r.r4(std::size_t(tail + L.ZMAX + 4 * (i - 1)), znmax(i));
    }
    if (npar <= L.MAXPAR)
        for (int k = 1; k <= 2 * npar; ++k) r.r4(std::size_t(tail + L.ER + 4 * (k - 1)), erer(k));
}

// File header: the tag cut or padded to 4 bytes, then extra further bytes that only the Bytes
// constructor fills; 20 bytes by default.
std::string head(std::string_view tag, int extra = 16) {
    Bytes h(4 + std::size_t(extra));
    h.text(0, tag, 4);
    return h.b;
}

}  // namespace

// Only name, code and seed are set; every other field keeps its ResSet default.
ResSet res_set(const std::string& name, const std::string& code, float seed) {
    ResSet s;
    s.name = name;
    s.code = code;
    s.seed = seed;
    return s;
}

std::string zorva_record(const ResSet& s, bool ip) {
    const ZLayout& L = ip ? ZIP : ZPLUS;
    Bytes r(std::size_t(L.B));
    const int npts = s.npts;
    // A second component exists only for IP sets whose ipkind is 1 or more.
    const int ncomp = ip && s.ipkind >= 1 ? 2 : 1;
    for (int i = 1; i <= npts; ++i) {
        const std::size_t at = std::size_t(4 * (i - 1));
        r.r4(std::size_t(L.AB2) + at, ab2(i, s.seed));
        for (int c = 1; c <= ncomp; ++c) {
            // Component c follows all npts values of the component before it: npts=10, i=1, c=2
            // gives float index 10, 40 bytes past OBS; MASK uses the same index counted in bytes.
            const std::size_t v = std::size_t(4 * ((i - 1) + npts * (c - 1)));
            r.r4(std::size_t(L.OBS) + v, obs(i, c, s.seed));
            r.r4(std::size_t(L.SYN) + v, syn(i, c, s.seed));
            r.r4(std::size_t(L.SSYN) + v, ssyn(i, c, s.seed));
            r.u1(std::size_t(L.MASK + (i - 1) + npts * (c - 1)), mask(i, c) ? TRUEBYTE : 0);
        }
        // VOLT, CURR and AB2B have offsets only in ZPLUS; they are -1 in ZIP.
        if (!ip) {
            r.r4(std::size_t(L.VOLT) + at, s.vi ? volt(i) : 0.0f);
            // Without vi the first current is written as 0, while later points still get curr(i).
            r.r4(std::size_t(L.CURR) + at, s.vi ? curr(i) : (i == 1 ? 0.0f : curr(i)));
            r.r4(std::size_t(L.AB2B) + at, s.second ? ab2b(i) : 0.0f);
        }
    }
    r.r4(std::size_t(L.DIPLEN), s.diplen);
    r.text(std::size_t(L.CODE), s.code, 4);
    r.text(std::size_t(L.NAME), s.name, 8);
    r.i2(std::size_t(L.NPTS), npts);
    // A negative checknpts repeats npts; in ZPLUS this write lands on the NPTS field itself.
    r.i2(std::size_t(L.CHECK), s.checknpts >= 0 ? s.checknpts : npts);
    // Blanks all 163 text bytes first, so the two 14-character fields written next sit among
    // spaces; the reverse order would erase them.
    r.text(std::size_t(L.TEXT), "", 163);
    r.text(std::size_t(L.TEXT + 135), s.instr, 14);
    r.text(std::size_t(L.TEXT + 149), s.aztext, 14);
    r.r4(std::size_t(L.ELEV), s.elev);
    r.i2(std::size_t(L.UNIT), s.unit);
    r.r4(std::size_t(L.EAST), s.east);
    r.r4(std::size_t(L.NORTH), s.north);
    // Parameter arrays hold 20 entries in ZPLUS and 30 in ZIP, so a larger npar is cut here, while
    // NPAR below still records the full count.
    for (int j = 1; j <= std::min(s.npar, ip ? 30 : 20); ++j) {
        const std::size_t at = std::size_t(4 * (j - 1));
        r.r4(std::size_t(L.PAR) + at, par(j, s.seed));
        r.r4(std::size_t(L.PARU) + at, paru(j));
        r.r4(std::size_t(L.PARD) + at, pard(j));
        r.u1(std::size_t(L.FIX + j - 1), fix(j) ? TRUEBYTE : 0);
        r.u1(std::size_t(L.LIM + j - 1), lim(j) ? TRUEBYTE : 0);
    }
    r.i2(std::size_t(L.NPAR), s.npar);
    if (ip) r.i2(std::size_t(L.IPKIND), s.ipkind);
    r.u1(std::size_t(L.DEPTH), s.depth ? TRUEBYTE : 0);
    r.u1(std::size_t(L.LSYNTH), s.lsynth ? TRUEBYTE : 0);
    r.u1(std::size_t(L.LRESOLV), s.lresolv ? TRUEBYTE : 0);
    r.u1(std::size_t(L.LBOUNDS), s.lbounds ? TRUEBYTE : 0);
    r.r4(std::size_t(L.RMSLOG), s.rmslog);
    r.r4(std::size_t(L.RMSPCT), s.rmspct);
    // Interfaces are npar/3 for two-component IP sets and npar/2 otherwise: npar=9 gives 3 or 4.
    equivalence(r, L.TAIL, L, s.npar, ip && s.ipkind >= 1 ? s.npar / 3 : s.npar / 2);
    // At most 20 smoothing values are written, while SC keeps the uncapped count.
    for (int m = 1; m <= std::min(s.smooth, 20); ++m) r.r4(std::size_t(L.SRHO + 4 * (m - 1)), srho(m));
    r.r4(std::size_t(L.SD1), s.d1);
    r.r4(std::size_t(L.SF), s.f);
    r.i2(std::size_t(L.SC), s.smooth);
    r.u1(std::size_t(L.SOCCAM), s.occam ? TRUEBYTE : 0);
    r.text(std::size_t(L.VERSION), s.version, 4);
    return r.b;
}

std::string zorva_file(const std::vector<ResSet>& sets, bool ip, bool end) {
    std::string f = head(ip ? "DMIP" : "DRMQ");
    for (const ResSet& s : sets) f += zorva_record(s, ip);
    // The terminator is a default set renamed NONE, laid out like any other record.
    if (end) {
        ResSet none;
        none.name = "NONE";
        f += zorva_record(none, ip);
    }
    return f;
}

// ---- LORQ MT -------------------------------------------------------------------------

namespace {

// Offsets for one LORQ block, with B its size and T the width of the client text at CLIENT; QLMT
// has neither SMPC nor CREFNC (-1), and in every layout CLIENT+T equals Z.
struct QLayout {
    int B, N, T, P, PC, NPA, CLIENT, Z, PAR, LFX, PARLU, LWENT, LEQU, E, ATA, SMPC, CREFNC;
};

// Any tag other than QLMT or QMT2 gets the third layout, with 182-byte client text.
QLayout qlayout(std::string_view tag) {
    if (tag == "QLMT") return {9264, 120, 163, 480, 960, 1440, 1467, 1630, 1648, 1731, 1871, 2051, 2054, 2056, 2544, -1, -1};
    if (tag == "QMT2")
        return {11560, 200, 163, 800, 1600, 2400, 2427, 2590, 2608, 2691, 2911, 3091, 3094, 3096, 3904, 10624, 11516};
    return {11583, 200, 182, 800, 1600, 2400, 2427, 2609, 2627, 2710, 2930, 3110, 3113, 3115, 3923, 10643, 11539};
}

}  // namespace

int lorq_block(std::string_view tag) { return qlayout(tag).B; }

std::string lorq_block_bytes(const MtSet& s, std::string_view tag) {
    const QLayout L = qlayout(tag);
    Bytes r(std::size_t(L.B));
    // A negative nval means two values per point; nval above npts turns on the second component.
    const int npts = s.npts, nval = s.nval >= 0 ? s.nval : 2 * npts;
    const int ncomp = nval > npts ? 2 : 1;
    const bool qlmt = tag == "QLMT";
    for (int i = 1; i <= npts; ++i) {
        r.r4(std::size_t(4 * (i - 1)), ab2(i, s.seed));
        for (int c = 1; c <= ncomp; ++c) {
            const int v = (i - 1) + npts * (c - 1);
            r.r4(std::size_t(L.P + 4 * v), obs(i, c, s.seed));
            r.r4(std::size_t(L.PC + 4 * v), syn(i, c, s.seed));
            r.u1(std::size_t(L.LFX + 20 + v), mask(i, c) ? TRUEBYTE : 0);
            // QLMT has no SMPC, so its ssyn array sits at ATA+6076.
            const int ssyn_at = qlmt ? L.ATA + 6076 : L.SMPC;
            r.r4(std::size_t(ssyn_at + 4 * v), ssyn(i, c, s.seed));
        }
    }
    // Block header: npts and nval as 16-bit values, then kind (4 characters) and name (8).
    r.i2(std::size_t(L.NPA), npts);
    r.i2(std::size_t(L.NPA + 2), nval);
    r.text(std::size_t(L.NPA + 4), s.kind, 4);
    r.text(std::size_t(L.NPA + 8), s.name, 8);
    std::string client(182, ' ');
    client.replace(140, 14, pad(s.instr, 14));
    client.replace(154, 14, pad(s.aztext, 14));
    client.replace(168, 14, pad(s.tail, 14));
    client[0] = 'C';
    client[96] = 'X';  // not stored by a 163-character block
    // The 163-wide form drops characters 95..99 (the X at 96 among them) and everything from 168,
    // so instr moves from 140 to 135 and aztext from 154 to 149, matching the ZORVA text slots,
    // and the tail field is lost.
    r.text(std::size_t(L.CLIENT), L.T == 182 ? client : client.substr(0, 95) + client.substr(100, 68), std::size_t(L.T));
    r.r4(std::size_t(L.Z), s.elev);
    r.u1(std::size_t(L.Z + 4), s.unit);
    r.r4(std::size_t(L.Z + 6), s.x);
    r.r4(std::size_t(L.Z + 10), s.y);
    // Parameters are capped at 20; PARLU holds upper bounds, with lower bounds at +80 and limit
    // flags at +160.
    for (int j = 1; j <= std::min(s.npar, 20); ++j) {
        r.r4(std::size_t(L.PAR + 4 * (j - 1)), par(j, s.seed));
        r.u1(std::size_t(L.LFX + j - 1), fix(j) ? TRUEBYTE : 0);
        r.r4(std::size_t(L.PARLU + 4 * (j - 1)), paru(j));
        r.r4(std::size_t(L.PARLU + 80 + 4 * (j - 1)), pard(j));
        r.u1(std::size_t(L.PARLU + 160 + j - 1), lim(j) ? TRUEBYTE : 0);
    }
    // Count and depth flag follow the 20 parameter floats; LFX begins right after them, at PAR+83.
    r.i2(std::size_t(L.PAR + 80), s.npar);
    r.u1(std::size_t(L.PAR + 82), s.depth ? TRUEBYTE : 0);
    // A string comparison, so VER4, VER5 or any version sorting after them qualifies; the factor
    // uses the twentieth upper-bound slot and, written after the loop, is what stays there.
    if (!qlmt && s.version >= "VER4") r.r4(std::size_t(L.PARLU + 76), s.factor);
    r.u1(std::size_t(L.LWENT), s.lsynth ? TRUEBYTE : 0);
    r.u1(std::size_t(L.LWENT + 1), s.lresolv ? TRUEBYTE : 0);
    r.u1(std::size_t(L.LEQU), s.lequ ? TRUEBYTE : 0);
    r.r4(std::size_t(L.E), s.rmslog);
    r.r4(std::size_t(L.E + 4), s.rmspct);
    // Triangle capped at 210 floats, the size for 20 parameters.
    for (int m = 1; m <= s.npar * (s.npar + 1) / 2 && m <= 210; ++m) r.r4(std::size_t(L.ATA + 4 * (m - 1)), resolv(m));
    // Sea values sit 12 bytes further on for non-QLMT VER2 blocks; ATA+6692 is where the QLMT
    // 14-byte angle field ends.
    const int sea = L.ATA + (!qlmt && s.version == "VER2" ? 6704 : 6692);
    r.r4(std::size_t(sea + 4), s.seadepth);
    r.r4(std::size_t(sea + 8), s.searho);
    r.text(std::size_t(L.ATA + 6716), s.version, 4);
    if (qlmt) {
        // QLMT keeps smoothing data inside the ATA area: 20 values, then d1, f and serr at 6636,
        // 6640 and 6644.
        for (int m = 1; m <= 20; ++m) r.r4(std::size_t(L.ATA + 6556 + 4 * (m - 1)), srho(m));
        r.r4(std::size_t(L.ATA + 6636), s.d1);
        r.r4(std::size_t(L.ATA + 6640), s.f);
        r.r4(std::size_t(L.ATA + 6644), s.serr);
        // The bytes from ATA+6648 hold either coordinate text and angle (44 bytes) or, for VER2,
        // the float 33.0 followed by x and y.
        if (s.version == "VER4" || s.version == "VER5") {
            r.text(std::size_t(L.ATA + 6648), s.coord, 30);
            r.text(std::size_t(L.ATA + 6678), s.angle, 14);
        } else if (s.version == "VER2") {
            r.r4(std::size_t(L.ATA + 6648), 33.0f);
            r.r4(std::size_t(L.ATA + 6652), s.x);
            r.r4(std::size_t(L.ATA + 6656), s.y);
        } else {
            // What the DOS program leaves there for the older versions.
            r.text(std::size_t(L.ATA + 6648), "garbage text", 30);
        }
    } else {
        // Smoothing values follow the 200 ssyn floats (800 bytes) at SMPC.
        for (int m = 1; m <= 20; ++m) r.r4(std::size_t(L.SMPC + 800 + 4 * (m - 1)), srho(m));
        r.r4(std::size_t(L.SMPC + 880), s.d1);
        r.r4(std::size_t(L.SMPC + 884), s.f);
        // QMT3 adds serr at +888, moving smooth and occam 4 bytes on; every other non-QLMT tag,
        // unknown ones included, uses the QMT2 positions.
        if (tag == "QMT3") {
            r.r4(std::size_t(L.SMPC + 888), s.serr);
            r.i2(std::size_t(L.SMPC + 892), s.smooth);
            r.u1(std::size_t(L.SMPC + 895), s.occam ? TRUEBYTE : 0);
        } else {
            r.i2(std::size_t(L.SMPC + 888), s.smooth);
            r.u1(std::size_t(L.SMPC + 891), s.occam ? TRUEBYTE : 0);
        }
        r.text(std::size_t(L.CREFNC), s.coord, 30);
        r.text(std::size_t(L.CREFNC + 30), s.angle, 14);
    }
    return r.b;
}

std::string lorq_file(std::string_view tag, const std::vector<MtSet>& sets, bool end) {
    std::string f = head(tag);
    for (const MtSet& s : sets) f += lorq_block_bytes(s, tag);
    if (end) {
        MtSet none;
        none.name = "NONE";
        f += lorq_block_bytes(none, tag);
    }
    return f;
}

// ---- VOKRA TEM --------------------------------------------------------------------------

namespace {

// Four-byte integer flag: -1 for true, 0 for false; the TEM flag fields below use the same values.
std::string logical4(bool b) {
    Bytes x(4);
    x.i4(0, b ? -1 : 0);
    return x.b;
}

}  // namespace

// Packets are built in a fixed order and filtered at the end, so omit matches the exact
// 8-character tag and extra packets come last, unfiltered.
std::vector<Packet> tem_packets(const TemSet& s) {
    std::vector<Packet> p;
    // Up to 90 points in three 360-byte arrays, then loopx and the loop tag at 1080..1087;
    // curves_whole adds name and an int32 count for 1100 bytes.
    Bytes curves(s.curves_whole ? 1100 : 1088);
    for (int i = 1; i <= std::min(s.npts, 90); ++i) {
        const std::size_t at = std::size_t(4 * (i - 1));
        curves.r4(at, ab2(i, s.seed));
        curves.r4(360 + at, obs(i, 1, s.seed));
        curves.r4(720 + at, syn(i, 1, s.seed));
    }
    curves.r4(1080, s.loopx);
    curves.text(1084, s.loop, 4);
    if (s.curves_whole) {
        curves.text(1088, s.name, 8);
        curves.i4(1096, s.npts);
    }
    p.push_back({"CURVES  ", curves.b});

    Bytes gem(100);
    // Each three-entry array takes 12 bytes; the integer run at 48 leaves slot 60 open for the
    // 4242 written after the loop.
    for (int j = 1; j <= 3; ++j) {
        const std::size_t at = std::size_t(4 * (j - 1));
        gem.r4(at, 1.0f + float(j));
        gem.r4(12 + at, 10.0f * float(j));
        gem.r4(24 + at, 30.0f + float(j));
        gem.r4(36 + at, 100.0f * float(j));
        gem.i4(48 + at, j);
        gem.i4(64 + at, s.nset[std::size_t(j - 1)]);
        gem.i4(76 + at, 37);
        gem.r4(88 + at, 0.001f * float(j));
    }
    gem.i4(60, 4242);
    p.push_back({"GEM37   ", gem.b});

    Bytes rec(52);
    rec.i4(0, 5);
    rec.text(4, s.instr, 4);
    rec.i4(8, 1);
    rec.i4(12, 2);
    rec.i4(16, 6);
    rec.i4(20, 3);
    rec.i4(24, 4);
    rec.r4(28, s.elev);
    rec.r4(32, s.coilx);
    rec.r4(36, s.coily);
    rec.r4(40, s.loopy);
    rec.r4(44, s.x);
    rec.r4(48, s.y);
    p.push_back({"RECPAR  ", rec.b});

    // Spaces with aztext at 135, the same slot as in the ZORVA text.
    std::string notex(160, ' ');
    notex.replace(135, 14, pad(s.aztext, 14));
    p.push_back({"NOTEX   ", notex});

    Bytes earth(88);
    for (int j = 1; j <= std::min(s.npar, 20); ++j) earth.r4(std::size_t(4 * (j - 1)), par(j, s.seed));
    earth.i4(80, s.npar);
    earth.i4(84, s.depth ? -1 : 0);
    p.push_back({"EARTH   ", earth.b});

    // PARLMT keeps bounds and limit flags 80 bytes apart; PFIX holds 20 fix flags, then up to 90
    // mask flags from 80, filling 440 bytes.
    Bytes limits(240);
    Bytes pfix(440);
    for (int j = 1; j <= std::min(s.npar, 20); ++j) {
        const std::size_t at = std::size_t(4 * (j - 1));
        limits.r4(at, paru(j));
        limits.r4(80 + at, pard(j));
        limits.i4(160 + at, lim(j) ? -1 : 0);
        pfix.i4(at, fix(j) ? -1 : 0);
    }
    for (int i = 1; i <= std::min(s.npts, 90); ++i) pfix.i4(std::size_t(80 + 4 * (i - 1)), mask(i, 1) ? -1 : 0);
    p.push_back({"PARLMT  ", limits.b});
    p.push_back({"PFIX    ", pfix.b});
    p.push_back({"STATUS  ", logical4(s.status1) + logical4(s.status2)});
    p.push_back({"LEQU    ", logical4(s.lequ)});
    Bytes err(8);
    err.r4(0, s.rmslog);
    err.r4(4, s.rmspct);
    p.push_back({"ERROR   ", err.b});

    // Up to 90 ssyn values, 20 smoothing values from 360, then d1, f, serr and smooth; bytes
    // 456..459 are left to the constructor and occam sits at 460.
    Bytes sm(464);
    for (int i = 1; i <= std::min(s.npts, 90); ++i) sm.r4(std::size_t(4 * (i - 1)), ssyn(i, 1, s.seed));
    for (int m = 1; m <= 20; ++m) sm.r4(std::size_t(360 + 4 * (m - 1)), srho(m));
    sm.r4(440, s.d1);
    sm.r4(444, s.f);
    sm.r4(448, s.serr);
    sm.i4(452, s.smooth);
    sm.i4(460, s.occam ? -1 : 0);
    p.push_back({"SMODEL  ", sm.b});

    Bytes just(3800);
    // Reuses the ZPLUS tail offsets from 0; the farthest write, the ER list for 15 parameters,
    // ends at 2724, inside 3800 bytes.
    equivalence(just, 0, ZPLUS, s.npar, s.npar / 2);
    p.push_back({"JUST    ", just.b});
    p.push_back({"STDERR  ", std::string(360, '\x01')});
    p.push_back({"BATFLG  ", std::string(20, '\0')});

    std::vector<Packet> kept;
    for (const Packet& k : p)
        if (std::find(s.omit.begin(), s.omit.end(), k.tag) == s.omit.end()) kept.push_back(k);
    for (const Packet& e : s.extra) kept.push_back(e);
    return kept;
}

// Block: a 12-byte header of name and point count, each packet behind a 16-byte header (tag, the
// integer 1, length), then an ENDFILE header with no length written and no payload.
std::string vokra_block(const std::string& name, int npts, const std::vector<Packet>& packets, int block) {
    Bytes h(12);
    h.text(0, name, 8);
    h.i4(8, npts);
    std::string b = h.b;
    for (const Packet& p : packets) {
        Bytes ph(16);
        ph.text(0, p.tag, 8);
        ph.i4(8, 1);
        // NOLENGTH means the real payload size; any other length is written as given, even when it
        // differs from the payload.
        ph.i4(12, p.length != Packet::NOLENGTH ? p.length : int(p.payload.size()));
        b += ph.b + p.payload;
    }
    Bytes end(16);
    end.text(0, "ENDFILE ", 8);
    end.i4(8, 1);
    b += end.b;
    // Content longer than the block aborts the process; otherwise zero bytes pad it to exactly
    // block.
    if (int(b.size()) > block) std::abort();
    b.resize(std::size_t(block), '\0');
    return b;
}

std::string vokra_data_block(const TemSet& s, int block) {
    // A whole-curves set carries name and count inside CURVES, so the block header gets HEADNAME
    // and 1.
    return vokra_block(s.curves_whole ? "HEADNAME" : s.name, s.curves_whole ? 1 : s.npts, tem_packets(s), block);
}

std::string vokra_file(const std::vector<TemSet>& sets, int block, bool globals, std::string_view tag) {
    Bytes h(24);
    h.text(0, tag, 4);
    h.i4(4, block);
    std::string f = h.b;
    for (const TemSet& s : sets) f += vokra_data_block(s, block);
    if (globals) {
        // The display packets: two of them, then a tag that is none.
        Bytes g(8);
        g.text(0, "globals ", 8);
        std::string b = g.b;
        // These headers leave bytes 8..11 to the constructor, and each declares length 8 and
        // carries eight g bytes, ENDFILE included.
        for (const char* t : {"PRO_FLS ", "LABELS  ", "ENDFILE "}) {
            Bytes ph(16);
            ph.text(0, t, 8);
            ph.i4(12, 8);
            b += ph.b + std::string(8, 'g');
        }
        // The globals content is 80 bytes; resize pads it with zeros to block, with no size check
        // as in vokra_block.
        b.resize(std::size_t(block), '\0');
        f += b;
    }
    return f;
}

// ---- DA34 ---------------------------------------------------------------------------------

std::string da34_file(int stations, std::string_view unit, std::string_view version) {
    // Four 240-byte header records plus one per six stations, rounded up: 7 stations give 4+2 = 6
    // records, 1440 bytes; a negative count is sized as zero.
    const int records = 4 + (std::max(stations, 0) + 5) / 6;
    Bytes f(std::size_t(240 * records));
    f.text(0, "DA34", 4);
    f.text(4, "CLIENT", 30);
    f.text(34, "PROJECT", 30);
    f.text(64, "AREA", 30);
    f.text(240, unit, 4);
    f.i4(480, stations);
    f.text(720, version, 4);
    for (int s = 0; s < stations; ++s) {
        // Station s sits in record 4 + s/6, in 40-byte slot s%6: s=6 lands at 960+240 = 1200.
        const std::size_t at = std::size_t(960 + 240 * (s / 6) + 40 * (s % 6));
        f.text(at, "STATION " + std::to_string(s + 1), 20);
        // Five floats after the 20-byte name, each s + 0.5v: s=2, v=3 gives 3.5.
        for (int v = 0; v < 5; ++v) f.r4(at + 20 + std::size_t(4 * v), float(s) + 0.5f * float(v));
    }
    return f.b;
}

}  // namespace fx
