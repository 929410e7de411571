/*
 * Builds complete Plot fixtures for each data kind, runs the .QVR writer and reader through
 * scratch files while capturing their message boxes, and walks written bytes record by record
 * without the reader. make_plot fills S's data part, model and plot defaults, copies the data part
 * into SM, then gives SM its own smooth model and synthetics. add_results then adds resolution and
 * equivalence results to both records. Each read and write goes through with_boxes, so every
 * prompt shown lands in messages(). Bytes writes record heads in the same layout that list_records
 * walks: an 8-byte tag, then version, reserved word and length as 4-byte integers.
 */
#include "support.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "kit/kit_dialogs.h"
#include "kit/kit_test.h"
#include "lib/binfile.h"
#include "lib/messages.h"
#include "sounding/qvrfile.h"
#include "sounding/record_shape.h"
#include "tests/support/records.h"

namespace qvtest {

namespace fs = std::filesystem;

// A function-local static, so the list is built on first use and keeps growing across calls until
// clear_messages empties it.
std::vector<Shown>& messages() {
    static std::vector<Shown> m;
    return m;
}
void clear_messages() { messages().clear(); }

void begin_boxes() { answer_boxes(16); }

void end_boxes() {
    // The library's boxes, and the file selector's own questions under its title.
    for (Shown& m : take_boxes({"Tessaron Library Message", "QVSN Binary File"})) messages().push_back(std::move(m));
}
std::string all_messages() { return texts(messages()); }

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so it needs the string's writable buffer;
    // without a folder no test can run, hence the abort.
    std::string t = (fs::temp_directory_path() / "qv_sounding_XXXXXX").string();
    if (!mkdtemp(t.data())) std::abort();
    dir_ = t;
}
TempDir::~TempDir() {
    std::error_code ec;
    // Owner rights are added back first, so files or folders a test made read-only can still be
    // deleted; errors go to ec so the destructor never throws.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
}

std::string read_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // A missing file leaves the stream failed and gives an empty string.
    return std::string(std::istreambuf_iterator<char>(f), {});
}
void write_bytes(const std::string& path, const std::string& bytes) {
    // The temporary stream flushes and closes at the end of the statement; trunc drops any earlier
    // contents.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

namespace {

std::string scratch_path() {
    std::string t = (fs::temp_directory_path() / "qv_scratch_XXXXXX").string();
    // mkstemp creates the file and opens it; only the name is wanted, so the descriptor is closed
    // and the empty file is left for the caller to fill and remove.
    int fd = mkstemp(t.data());
    if (fd < 0) std::abort();
    close(fd);
    return t;
}

// The frame's origin and linear x step depend on seed, so the four frames of a Plot differ; log
// axes get only exponents and division counts, linear ones also a start and step. For example,
// seed 0.5 on a linear x axis gives XORG 1.5 and XSTEP 10.5.
GNFRAME make_frame(float seed, bool logx, bool logy) {
    GNFRAME g;
    g.XORG = 1.0f + seed;
    g.YORG = 1.25f;
    g.XLEN = 1.25f;
    g.YLEN = logy ? 1.0f : 0.8f;
    g.LLOGX = logx;
    g.LLOGY = logy;
    if (logx) {
        g.IEXPX = -1;
        g.NDIVX = 4;
    } else {
        g.XMIN = 0;
        g.XSTEP = 10 + seed;
        g.NDIVX = 5;
        g.IEXPX = 5;
    }
    if (logy) {
        g.IEXPY = 0;
        g.NDIVY = 3;
    } else {
        g.YMIN = -5;
        g.YSTEP = 2.5f;
        g.NDIVY = 4;
        g.IEXPY = 5;
    }
    g.XSCL = 1.0f;
    g.YSCL = 1.0f;
    g.XOFF = 1.25f;
    g.TICKMAX = 0.16f;
    g.LTICKMAX = true;
    g.LXAXIS = true;
    g.LYAXIS = true;
    g.ISYMBOL = 3;
    g.RESERVE1[0] = 7;
    g.XCLIPLO = -0.001f;
    g.XCLIPHI = 5.001f;
    return g;
}

// Values differ by index so a swapped or shifted array shows in a comparison: TIME(2,1) is
// 1.5*2+100 = 103 and VOLTS(1,1) is 10+0.25+1000 = 1010.25. With lvi the VOLTS array holds ncomp+2
// columns, so ncomp 2 gives the four columns the record test expects.
void fill_data(SOUNDING& S, integer npts, integer ncomp, integer ncol, integer nsweep, bool lvi) {
    S.NPTS = npts;
    S.NCOMP = ncomp;
    S.NCOL = ncol;
    S.NSWEEP = nsweep;
    S.LVI = lvi;
    S.LMASKON = true;
    S.NPANEL = ncomp == 2 ? 2 : 1;
    S.ISHIFTMATCH = 1;
    S.ISHIFTMODE = 2;
    S.RUNIT = "(ohm-m)   ";
    S.LUNIT = "(meters)  ";
    S.XEAST = 512345.5f;
    S.YNORTH = 6543210.0f;
    S.ZELEV = 123.25f;
    S.AZIM = 45;
    S.IDATE = 20240317;
    S.TOFDAY = 13.5f;
    const integer nv = lvi ? ncomp + 2 : ncomp;
    // The && stops at the first failed resize; ASSERT_TRUE then returns only from this helper,
    // leaving the caller to go on with a failed test.
    ASSERT_TRUE(DATARESIZE(S, npts, ncol, ncomp, lvi) && SWEEPRESIZE(S, nsweep) && SYNTHRESIZE(S, S));
    for (integer i = 1; i <= npts; ++i) {
        for (integer j = 1; j <= ncol; ++j) S.TIME(i, j) = 1.5f * float(i) + 100.0f * float(j);
        for (integer j = 1; j <= nv; ++j) S.VOLTS(i, j) = 10.0f + 0.25f * float(i) + 1000.0f * float(j);
        for (integer j = 1; j <= ncomp; ++j) {
            S.UVOLTS(i, j) = 0.01f * float(i) + float(j);
            // Masks where i+j is a multiple of three, so the mask holds both values.
            S.LMASK(i, j) = (i + j) % 3 == 0;
            S.SVOLT(i, j) = 0.9f * S.VOLTS(i, j);
        }
    }
    for (integer j = 1; j <= ncomp; ++j) S.LOGDAT(j) = j == 1;
    for (integer k = 1; k <= nsweep; ++k) {
        S.AMPS(k) = 1.0f + float(k);
        S.RAMP(k) = 50.0f * float(k);
        S.FREQ(k) = 25.0f / float(k);
        S.AREA(k) = 100.0f * float(k);
        S.TSHIFT(k) = 0.001f * float(k);
        S.NTURNS(k) = k;
        // Integer division gives cumulative counts that always end at npts: 30 points in 3 sweeps
        // give 10, 20, 30.
        S.NSET(k) = npts * k / nsweep;
        S.KCALC(k) = 2 * k;
    }
}

void fill_model(SOUNDING& R, integer nlayer, integer nprop) {
    MODEL& M = R.M;
    ASSERT_TRUE(MODELRESIZE(M, nlayer, nprop));
    // NPAR comes from MODELRESIZE, so the loop covers however many parameters the layer and
    // property counts give.
    for (integer i = 1; i <= M.NPAR; ++i) {
        M.PAR(i) = 10.0f * float(i) + 0.5f;
        M.PARU(i) = 100.0f * float(i);
        M.PARD(i) = 0.1f * float(i);
        M.LFIX(i) = i % 2 == 0;
        M.LMTP(i) = i % 3 == 0;
    }
}

void fill_results(SOUNDING& R, float seed) {
    // npar and nlayer are read from the model, so fill_model must run first; size_results comes
    // before any loop writes the result arrays. The seed tells S's results (0.25) from SM's
    // (0.75).
    const integer npar = R.M.NPAR, nlayer = R.M.NLAYER;
    R.LRESOLV = true;
    R.LBOUNDS = true;
    R.ZEQBOT = 250.0f + seed;
    size_results(R);
    for (integer i = 1; i <= R.RESOLV.size(); ++i) R.RESOLV(i) = seed + 0.001f * float(i);
    // EQUIVA is filled as 2*npar rows by npar columns.
    for (integer j = 1; j <= npar; ++j)
        for (integer k = 1; k <= 2 * npar; ++k) R.EQUIVA(k, j) = seed + float(k) + 0.01f * float(j);
    for (integer i = 1; i <= npar; ++i) {
        R.PARMIN(i) = 0.5f * float(i) + seed;
        R.PARMAX(i) = 2.0f * float(i) + seed;
    }
    for (integer i = 1; i <= 2 * npar; ++i) R.ERER(i) = 3.0f + 0.1f * float(i);
    for (integer i = 1; i <= nlayer; ++i) {
        R.ZNMIN(i) = 5.0f * float(i);
        R.ZNMAX(i) = 8.0f * float(i);
    }
}

// DF holds the data frames and MF the model frames; logy2 picks whether the second data frame is
// logarithmic in y.
void plot_defaults(Plot& p, bool logy2) {
    p.DF(1) = make_frame(0.0f, true, true);
    p.DF(2) = make_frame(0.5f, true, logy2);
    p.MF(1) = make_frame(6.25f, true, true);
    p.MF(2) = make_frame(7.5f, false, true);
    p.STOP = STOPREC();
    p.MOD = true;
    p.S.LSAVED = true;
    p.S.RMSLOG = 0.0125f;
    p.S.RMSPCT = 2.92f;
    p.S.LSYNTH = true;
}

// Must follow COPYDATAPART: SYNTHRESIZE and the loop use S's point and component counts. SM's
// synthetics are 0.8 of S's VOLTS plus 1, so 1010.25 becomes 809.2.
void smooth_model(Plot& p, integer nlayer) {
    fill_model(p.SM, nlayer, 1);
    p.SM.M.LOCCAM = true;
    p.SM.M.LDEPTH = true;
    p.SM.LSYNTH = true;
    p.SM.RMSLOG = 0.02f;
    ASSERT_TRUE(SYNTHRESIZE(p.SM, p.S));
    for (integer i = 1; i <= p.S.NPTS; ++i)
        for (integer j = 1; j <= p.S.NCOMP; ++j) p.SM.SVOLT(i, j) = 0.8f * p.S.VOLTS(i, j) + 1.0f;
}

}  // namespace

const char* kind_name(Kind k) {
    switch (k) {
        case Kind::DC: return "DC";
        case Kind::DCIP_VI: return "DCIP_VI";
        case Kind::MAXMIN: return "MAXMIN";
        case Kind::EMC: return "EMC";
        case Kind::MT: return "MT";
        case Kind::TEM_FIXED: return "TEM_FIXED";
        case Kind::TEM_CENTRAL: return "TEM_CENTRAL";
        case Kind::TEM_COINCIDENT: return "TEM_COINCIDENT";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

Plot default_dc() {
    Plot p;
    p.S.SNAME = "Default Data";
    p.S.STYPE = TYPENAMES::SCHLUMBERGER;
    fill_data(p.S, 22, 1, 2, 1, false);
    fill_model(p.S, 7, 1);
    plot_defaults(p, true);
    // SM gets the data part and NPROP 1 but no fill_model, so it has no parameters until
    // add_results supplies a smooth model.
    COPYDATAPART(p.SM, p.S);
    p.SM.M.NPROP = 1;
    p.SM.M.LOCCAM = true;
    return p;
}

Plot make_plot(Kind k) {
    Plot p;
    SOUNDING& S = p.S;
    // Each case sets the name, type and data shape, then the fields only that kind carries; after
    // the switch every kind shares plot defaults, the data-part copy and the smooth model.
    switch (k) {
        case Kind::DC:
            S.SNAME = "Line 4 Station 120";
            S.STYPE = TYPENAMES::SCHLUMBERGER;
            fill_data(S, 22, 1, 2, 1, false);
            fill_model(S, 7, 1);
            S.NSHIFT = 3;
            S.SHIFTFAC.allocate(3);
            S.SHIFTNPT.allocate(3);
            for (integer i = 1; i <= 3; ++i) {
                S.SHIFTFAC(i) = 1.0f + 0.05f * float(i);
                S.SHIFTNPT(i) = 4 + i;
            }
            break;
        case Kind::DCIP_VI:
            S.SNAME = "IP line 2";
            S.STYPE = TYPENAMES::DIPOLEDIPOLE;
            fill_data(S, 15, 2, 2, 1, true);
            S.IPUNIT = "(mSec)    ";
            S.DIPLEN = 25;
            fill_model(S, 4, 2);
            break;
        case Kind::MAXMIN:
            S.SNAME = "MM 17";
            S.STYPE = TYPENAMES::HORIZCOPLANAR;
            fill_data(S, 8, 2, 3, 1, false);
            S.ISNDVAR = 1;
            for (integer i = 1; i <= 8; ++i) {
                // Overwrites fill_data's TIME: the first column doubles from 110 up to 14080 at
                // the eighth point.
                S.TIME(i, 1) = 110.0f * float(1 << (i - 1));
                S.TIME(i, 2) = 100;
                S.TIME(i, 3) = 0;
            }
            fill_model(S, 3, 1);
            break;
        case Kind::EMC:
            S.SNAME = "EM31 site";
            S.STYPE = TYPENAMES::EMCONDUCTIVITY;
            fill_data(S, 6, 2, 3, 2, false);
            S.ISNDVAR = 1;
            // Both sweeps span all six points, replacing fill_data's cumulative 3 and 6.
            S.NSET(1) = S.NSET(2) = 6;
            S.KCALC(1) = 2;
            S.KCALC(2) = 4;
            fill_model(S, 3, 1);
            break;
        case Kind::MT:
            S.SNAME = "MT 03";
            S.STYPE = TYPENAMES::MAGNETOTELLURIC;
            fill_data(S, 30, 2, 1, 1, false);
            S.LERRBAR = true;
            S.RMSWGT = 1.75f;
            S.MTREF = "WGS84 UTM 33N";
            S.MTROT = "30.0";
            S.STATSHIFT = 1.2f;
            fill_model(S, 5, 1);
            break;
        case Kind::TEM_FIXED:
        case Kind::TEM_CENTRAL:
        case Kind::TEM_COINCIDENT:
            S.SNAME = "TEM 9";
            S.STYPE = k == Kind::TEM_FIXED     ? TYPENAMES::FIXEDLOOP
                      : k == Kind::TEM_CENTRAL ? TYPENAMES::CENTRALLOOP
                                               : TYPENAMES::COINCIDENTLOOP;
            S.SINSTR = "PROTEM 47";
            fill_data(S, 30, 1, 2, 3, false);
            S.VUNIT = "uV/Amp    ";
            S.LOOPX = 100;
            S.LOOPY = 100;
            S.COILX = 50;
            S.COILY = -25;
            // The converter's words are kept and written back as they are.
            S.RECWORD1 = 11;
            S.RECWORD4 = -4;
            S.SWPWORD = 0x7F7F7F7F;
            S.CLIENTTAIL = "client tail";
            fill_model(S, 4, 1);
            break;
    }
    // MT and DCIP_VI get a second data frame with a linear y axis.
    plot_defaults(p, k != Kind::MT && k != Kind::DCIP_VI);
    COPYDATAPART(p.SM, S);
    smooth_model(p, k == Kind::MT ? 25 : 12);
    return p;
}

void add_results(Plot& p) {
    fill_results(p.S, 0.25f);
    // make_plot already gave SM a smooth model; this only adds one for a plot whose SM has no
    // parameters, such as default_dc's.
    if (p.SM.M.NPAR < 1) smooth_model(p, 12);
    fill_results(p.SM, 0.75f);
}

bool write_file(Plot& p, const std::string& path) {
    return with_boxes([&] { return write_qvr(p, path); });
}

std::string written_bytes(Plot& p) {
    std::string path = scratch_path();
    // The scratch file is read and removed even if the write failed, giving whatever bytes it
    // holds.
    write_file(p, path);
    std::string b = read_bytes(path);
    std::remove(path.c_str());
    return b;
}

bool read_file(Plot& p, const std::string& path) {
    return with_boxes([&] { return read_qvr(p, path, SAVEDNAME); });
}

bool read_bytes_into(Plot& p, const std::string& bytes) {
    std::string path = scratch_path();
    write_bytes(path, bytes);
    bool ok = read_file(p, path);
    std::remove(path.c_str());
    return ok;
}

std::vector<Rec> list_records(const std::string& bytes) {
    std::vector<Rec> out;
    // The first 8 bytes are the file head; each record head is 20 bytes. A head at 8 with length
    // 100 puts the next one at 128.
    std::size_t at = 8;
    while (at + 20 <= bytes.size()) {
        Rec r;
        r.tag = bytes.substr(at, 8);
        std::memcpy(&r.version, bytes.data() + at + 8, 4);
        std::memcpy(&r.reserved, bytes.data() + at + 12, 4);
        std::memcpy(&r.length, bytes.data() + at + 16, 4);
        r.offset = at;
        out.push_back(r);
        // The ENDFILE or negative-length record is still listed before the walk stops.
        if (r.tag == "ENDFILE " || r.length < 0) break;
        at += 20 + std::size_t(r.length);
    }
    return out;
}

Bytes& Bytes::text(const std::string& s, std::size_t width) {
    std::string t = s.substr(0, width);
    // Cuts to width or pads with spaces: "AB" at width 4 becomes "AB  ".
    t.resize(width, ' ');
    b += t;
    return *this;
}
// Host byte order, the same order list_records reads with memcpy.
Bytes& Bytes::i32(int32_t v) { return raw(&v, 4); }
Bytes& Bytes::f32(float v) { return raw(&v, 4); }
Bytes& Bytes::raw(const void* p, std::size_t n) {
    b.append(static_cast<const char*>(p), n);
    return *this;
}
Bytes& Bytes::head(const std::string& tag, int32_t version, int32_t length) {
    text(tag, 8);
    i32(version);
    i32(0);
    return i32(length);
}
Bytes& Bytes::record(const std::string& tag, int32_t version, const std::string& payload) {
    // The length always matches the payload; a fixture that needs a wrong length builds it with
    // head and raw.
    head(tag, version, int32_t(payload.size()));
    b += payload;
    return *this;
}

Plot user_plot() {
    Plot p = make_plot(Kind::MT);
    add_results(p);
    p.S.SNAME = "What the user had";
    return p;
}

}  // namespace qvtest

