// Database files written in code, byte for byte in the layouts of the DOS
// programs' databases: ZORVA PLUS and ZORVA IP (*.DMQ), LORQ MT (*.LQB) in
// its three variants, VOKRA TEM (*.KRD) and DA34 files (*.LQF). Every value
// a data set holds follows from a small formula of its indices and the data
// set's seed, so a test computes what the converter must have read.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fx {

// A run of bytes with little-endian writers at byte offsets.
struct Bytes {
    std::string b;
    explicit Bytes(std::size_t n = 0, char fill = '\0') : b(n, fill) {}
    void r4(std::size_t off, float v);
    void i2(std::size_t off, int v);
    void i4(std::size_t off, int32_t v);
    void u1(std::size_t off, int v);
    // TEXT blank-padded or cut to W characters.
    void text(std::size_t off, std::string_view text, std::size_t w);
};

// ---- Values of a data set ---------------------------------------------------------
// Point i (1-based) of component c; parameter j; equivalent model k; interface i.

inline float ab2(int i, float seed) { return 1.5f * float(i) + seed; }
inline float ab2b(int i) { return 0.25f * float(i); }
inline float obs(int i, int c, float seed) { return 100.0f + float(i) + 1000.0f * float(c - 1) + seed; }
inline float syn(int i, int c, float seed) { return 0.5f * obs(i, c, seed); }
inline float ssyn(int i, int c, float seed) { return 0.25f * obs(i, c, seed); }
inline float volt(int i) { return 0.5f + float(i); }
inline float curr(int i) { return 2.0f + float(i); }
inline bool mask(int i, int c) { return (i + c) % 4 == 0; }
inline float par(int j, float seed) { return 10.0f * float(j) + seed; }
inline float paru(int j) { return 100.0f * float(j); }
inline float pard(int j) { return 0.5f * float(j); }
inline bool fix(int j) { return j % 2 == 0; }
inline bool lim(int j) { return j % 3 == 0; }
inline float resolv(int m) { return 0.01f * float(m); }
inline float equiva(int k, int j) { return 1000.0f * float(j) + float(k); }
inline float parmin(int j) { return float(j) - 0.25f; }
inline float parmax(int j) { return float(j) + 0.25f; }
inline float znmin(int i) { return 3.0f * float(i); }
inline float znmax(int i) { return 4.0f * float(i); }
inline float erer(int k) { return 0.1f * float(k); }
inline constexpr float ZEQBOT = 321.0f;
inline float srho(int m) { return 50.0f + float(m); }

// ---- ZORVA PLUS and ZORVA IP -------------------------------------------------------

struct ResSet {
    std::string name = "LINE1";
    std::string code = "SCHL";
    float seed = 0;
    int npts = 8;
    int checknpts = -1;  // IP: the point count the record check tests (-1: npts)
    int npar = 5;
    int ipkind = 0;      // IP edition: 1 chargeability, 2 PFE, 0 none
    int unit = 1;
    bool vi = true;      // ZORVA PLUS: voltages and currents present
    bool second = true;  // ZORVA PLUS: second abscissa present
    bool depth = false;
    bool lsynth = true, lresolv = true, lbounds = true;
    std::string instr = "ABEM SAS 300";
    std::string aztext = "  12.5 deg";
    float diplen = 10, elev = 123.5f, east = 5000.25f, north = 7000.5f;
    float rmslog = 0.05f, rmspct = 12.0f;
    std::string version = "VER1";
    int smooth = 4;
    float d1 = 2, f = 2;
    bool occam = true;
};

// A data set of the array CODE whose values are shifted by SEED.
ResSet res_set(const std::string& name, const std::string& code, float seed);

// The record of one data set (6520 bytes for ZORVA PLUS, 12770 for ZORVA IP).
std::string zorva_record(const ResSet& s, bool ip);
// A whole file: the tag, 16 header bytes, the records and, when END, a
// record named "NONE    ".
std::string zorva_file(const std::vector<ResSet>& sets, bool ip, bool end = true);

// ---- LORQ MT ------------------------------------------------------------------------

struct MtSet {
    std::string name = "MT1";
    std::string kind = "MT  ";
    float seed = 0;
    int npts = 10;
    int nval = -1;  // -1: 2 x npts (phases present)
    int npar = 5;
    int unit = 1;
    bool depth = true;
    bool lsynth = true, lresolv = true, lequ = true;
    std::string instr = "PHOENIX V5";
    std::string aztext = "  12.5 deg";
    std::string tail = "CLIENT TAIL 14";  // characters 169-182 of the client text
    float elev = 55.5f, x = 1234.5f, y = 6789.25f;
    float rmslog = 0.04f, rmspct = 9.5f;
    std::string version = "VER5";
    int smooth = 4;
    float d1 = 10, f = 2, serr = 7.5f;
    bool occam = true;
    std::string coord = "UTM 33N 512345 6543210";
    std::string angle = "15 deg";
    float seadepth = 120, searho = 0.3f;
    float factor = 1.25f;  // the MT factor in the 20th upper-limit slot (VER4 and on)
};

// Block size of a variant ("QLMT", "QMT2", "QMT3").
int lorq_block(std::string_view tag);
std::string lorq_block_bytes(const MtSet& s, std::string_view tag);
std::string lorq_file(std::string_view tag, const std::vector<MtSet>& sets, bool end = true);

// ---- VOKRA TEM ------------------------------------------------------------------------

struct Packet {
    std::string tag;
    std::string payload;
    int length = NOLENGTH;  // the stated length; NOLENGTH: the payload's
    static constexpr int NOLENGTH = INT32_MIN;
};

struct TemSet {
    std::string name = "TEM1";
    float seed = 0;
    int npts = 22;
    std::array<int, 3> nset{10, 22, 0};
    std::string loop = "CLHZ";
    std::string instr = "GEON";
    int npar = 5;
    bool depth = false;
    bool status1 = true, status2 = true, lequ = true;
    float rmslog = 0.03f, rmspct = 8.0f;
    int smooth = 3;
    float d1 = 5, f = 3, serr = 6.5f;
    bool occam = true;
    bool curves_whole = true;  // the CURVES packet carries the name and count
    std::string aztext = "  30.0";
    float loopx = 100, loopy = 200, coilx = 5, coily = 6;
    float elev = 12, x = 1000, y = 2000;
    std::vector<Packet> extra;  // packets added before "ENDFILE "
    std::vector<std::string> omit;  // packet tags left out
};

// The packets of a data set in the order the DOS program wrote them.
std::vector<Packet> tem_packets(const TemSet& s);
// A block: the name and count, the packets, "ENDFILE "; padded to BLOCK bytes.
std::string vokra_block(const std::string& name, int npts, const std::vector<Packet>& packets, int block);
std::string vokra_data_block(const TemSet& s, int block);
// A whole file: tag, block size, 16 header bytes, the blocks, then a
// "globals " block with two display packets when GLOBALS.
std::string vokra_file(const std::vector<TemSet>& sets, int block = 8192, bool globals = true,
                       std::string_view tag = "KRA3");

// ---- DA34 -------------------------------------------------------------------------------

std::string da34_file(int stations, std::string_view unit = "FT  ", std::string_view version = "34P1");

}  // namespace fx
