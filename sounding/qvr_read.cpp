// READQVR (qvrfile.h): a .QVR file read whole into fresh records before they replace the sounding.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "lib/binfile.h"
#include "lib/graph_frame.h"
#include "lib/strings.h"
#include "lib/messages.h"
#include "sounding/qvr_format.h"
#include "sounding/qvrfile.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

static_assert(sizeof(GNFRAME2) == 288, "the older frame records hold both panels");

// Unknown records and newer head records beyond this many are skipped without
// a message each, so that a garbled file cannot bury the user in boxes.
constexpr int MAXWARNINGS = 8;

// The segment-shift choices the program makes (the Shift Data Options
// dialog's), and 0, which a sounding never given a choice holds and the
// dialog takes for its default.
constexpr integer MAXSHIFTMATCH = 3, MAXSHIFTMODE = 2;

// The tag as a message shows it: characters that cannot be shown are blanks.
std::string shown(const fstr<8>& t) {
    fstr<8> c = t;
    NCHRCK(c.data(), 8);
    return std::string(c.view());
}

// A stored panel is kept when it can be drawn as it stands, or when it was
// never laid out (no lengths, no divisions: the plot scaling fills it in).
bool panel_keepable(const GNFRAME& g) {
    if (FRAMEUSABLE(g)) return true;
    bool laid_out = g.XLEN != 0 || g.YLEN != 0 || g.NDIVX != 0 || g.NDIVY != 0;
    if (laid_out) return false;
    const real* r = &g.XORG;  // the 20 real words come first
    for (int i = 0; i < 20; ++i)
        if (!std::isfinite(r[i])) return false;
    return true;
}

// Panels that cannot be drawn are cleared, and the pair's first panel gets zero
// axis lengths: the sign for the caller to lay out and scale the plot afresh.
void check_frames(GNFRAME2& pair) {
    bool bad = false;
    for (integer i = 1; i <= 2; ++i) {
        if (!panel_keepable(pair(i))) {
            pair(i) = GNFRAME();
            bad = true;
        }
    }
    if (bad) pair(1).XLEN = pair(1).YLEN = 0.0f;
}

class Reader {
public:
    Reader(const integer& h, const fstr<256>& path) : h_(h), path_(path) {}

    bool run(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, STOPREC& ITERSTOP,
             logical& LMODONDAT, fstr<24>& SAVEDNAME);

private:
    enum class Step { next, done, failed };

    Step record();
    Step commit();

    integer pos() const {
        integer p = 0;
        IADVFIL(h_, 0, p);
        return p;
    }
    // Every failure names its cause, a byte position and the record being read (as the user knows it) in the
    // same two lines; MORE, when given, says on a third line what was wrong.
    Step fail(const std::string& cause, int64_t at, std::string_view tag, const std::string& more = "") {
        std::string text = cause + " AT BYTE " + qvr::pos8(at) + "\r\nWHILE READING " + qvr::record_name(tag);
        if (!more.empty()) text += "\r\n" + more;
        WINMSG(text);
        return Step::failed;
    }
    // A read or skip that stopped short: the file ends early (or cannot be
    // read). AT: the position to name, when it is not the current one.
    Step read_error(int64_t at = -1) { return fail("READ ERROR OR END OF FILE", at >= 0 ? at : pos(), tag_.view()); }
    // Memory for arrays that the file can fill was not to be had.
    Step alloc_error() { return fail("UNABLE TO ALLOCATE ARRAYS", pos(), tag_.view()); }
    // The current record contradicts itself or the file: named at the byte
    // where its head begins.
    Step damaged(const std::string& what) { return fail("DAMAGED FILE", start_, tag_.view(), what); }
    // The values of the record TAG, read before, do not fit the sounding:
    // named at the byte where that record begins (here, when there is none).
    Step damaged_values(const char* tag, const std::string& what) {
        auto it = seen_.find(tag);
        return fail("DAMAGED FILE", it != seen_.end() ? it->second : start_, tag, what);
    }
    Step repeated() { return damaged("THE FILE HOLDS A SECOND " + tag_.trimmed() + " RECORD"); }
    Step beyond_file(int64_t need);
    Step sizes(int64_t filled, int64_t largest);
    Step needs(const char* head);
    bool skip(int64_t bytes) {
        if (bytes <= 0) return true;
        integer np = 0;
        return IADVFIL(h_, integer(bytes), np) == 0;
    }
    // Reads what of the payload fits into CAP bytes at P and skips the rest.
    bool read_into(void* p, int64_t cap) {
        int64_t k = std::min<int64_t>(n_, std::max<int64_t>(cap, 0));
        if (k > 0 && JREDFIL(h_, p, integer(k)) != 0) return false;
        return skip(n_ - k);
    }
    template <typename A>
    bool read_array(A& a, int64_t offset = 0) {
        int64_t avail = int64_t(a.size()) - offset;
        if (avail <= 0) return skip(n_);
        return read_into(a.data() + offset, avail * int64_t(sizeof(*a.data())));
    }
    // Bytes of the file after the current position; a very large number when
    // the length cannot be told.
    int64_t remaining() const { return filelen_ < 0 ? INT64_MAX : int64_t(filelen_) - pos(); }
    bool first_time() { return seen_.emplace(std::string(tag_.view()), start_).second; }

    Step warn_unknown();
    Step version_check();
    Step data_head();
    Step data_choices();
    Step sweep_ends();
    void tell();
    Step model_head(SOUNDING& R, bool clamp_layers);
    template <typename A>
    Step result_array(A& a);
    Step equiva(SOUNDING& R);
    Step shifts();
    bool results_record(SOUNDING& R, const qvr::RESULTTAGS& tags, const char* modelhead, const std::string& t,
                        Step& s);
    Step missing(const char* head);

    const integer& h_;
    const fstr<256>& path_;
    fstr<8> tag_;
    fstr<8> last_ = fstr<8>("NOTHING ");
    integer version_ = 0, reserved_ = 0, n_ = 0;
    integer start_ = 0;  // where the current record's head begins
    integer filelen_ = -1;
    int warnings_ = 0;
    // What the user is told of the records passed over, once the file has
    // been taken: a file that is refused says only why. Warnings are true.
    std::vector<std::pair<bool, std::string>> notes_;
    bool skipped_ = false;  // the current record was skipped as a newer version
    std::map<std::string, integer> seen_;  // records read, and where the first of each began
    struct Passed {
        integer at, version;
    };
    // Records skipped for their version (a newer one, or a damaged one below 1).
    std::map<std::string, Passed> passed_;
    bool have_data_ = false, have_model_ = false;

    SOUNDING NS, NSM;
    GNFRAME2 DF, MF;
    STOPREC STOP;
    logical MOD;
};

Reader::Step Reader::warn_unknown() {
    if (warnings_++ < MAXWARNINGS)
        notes_.emplace_back(
            true, "DON'T KNOW HOW TO READ " + shown(tag_) + " LAST SUCCESSFUL READ WAS " + shown(last_));
    return skip(n_) ? Step::next : read_error();
}

// The newest version of each record of a fixed layout that this program
// reads (the writer gives the second model panel version 2, and its version
// 1 is read as it always was); 0 for the array records, which are read
// whatever their version.
integer known_version(std::string_view tag) {
    if (tag == "MODLAXS2") return 2;
    for (const char* t : {"DATAHEAD", "LAYRHEAD", "SMOOHEAD", "MODLHEAD", "SMOOMODL", "MODONDAT", "INVRTPAR",
                          "DATAAXS1", "DATAAXS2", "MODLAXS1", "DATAAXES", "MODLAXES"})
        if (tag == t) return 1;
    return 0;
}

Reader::Step Reader::version_check() {
    const integer known = known_version(tag_.view());
    if (version_ >= 1 && version_ <= known) return Step::done;
    const bool required = tag_ == "DATAHEAD" || tag_ == "MODLHEAD";
    // Versions count up from 1: no program wrote one below it.
    const std::string below = "ITS VERSION IS " + std::to_string(version_) + ": NO VERSION OF IT IS BELOW 1";
    if (version_ < 1 && required) return damaged(below);
    skipped_ = true;
    passed_.emplace(std::string(tag_.view()), Passed{start_, version_});
    // Only a record the sounding can do without is passed over in a file that
    // is taken; what it held is not the sounding's, so a save leaves it out.
    // A newer one is the user's work that this program cannot keep; a damaged
    // one is named where it lies.
    if (warnings_++ < MAXWARNINGS) {
        if (version_ < 1)
            notes_.emplace_back(true, "DAMAGED FILE AT BYTE " + qvr::pos8(start_) + "\r\nSKIPPING " +
                                          qvr::record_name(tag_.view()) + "\r\n" + below);
        else
            notes_.emplace_back(false, "SKIPPING NEW VERSION: " + shown(tag_) + "\r\nSAVING THE SOUNDING WILL DROP " +
                                           qvr::record_name(tag_.view()));
    }
    return skip(n_) ? Step::next : read_error();
}

// Counts that need FILLED 4-byte values from the records still to come, and
// arrays of up to LARGEST elements: Step::done when both can be had.
Reader::Step Reader::sizes(int64_t filled, int64_t largest) {
    if (filled * 4 > remaining()) return beyond_file(filled * 4);
    if (largest > MAXARRAYELEMENTS) return alloc_error();
    return Step::done;
}

// Counts that need more bytes than the file still holds. Either the file was
// cut short, and reading on would run into its end (the message is then the
// one for that), or the file is whole and the counts themselves are wrong:
// the record heads that follow tell which.
Reader::Step Reader::beyond_file(int64_t need) {
    const int64_t left = remaining();
    const fstr<8> counted = tag_;
    for (;;) {
        integer words[3];
        if (IREDFIL(h_, tag_, 8) != 0 || JREDFIL(h_, words, 12) != 0) return read_error();
        if (tag_ == "ENDFILE " || words[2] < 0) break;
        if (int64_t(words[2]) > remaining()) return read_error(filelen_);
        if (!skip(words[2])) return read_error();
    }
    tag_ = counted;
    return damaged("ITS COUNTS NEED " + std::to_string(need) + " BYTES, BUT ONLY " + std::to_string(left) +
                   " FOLLOW");
}

// An array record goes into the arrays that HEAD sized. After a HEAD of a
// newer version it is skipped with it; before HEAD it has nowhere to go.
Reader::Step Reader::needs(const char* head) {
    if (seen_.count(head)) return Step::done;
    if (passed_.count(head)) {
        skipped_ = true;
        return skip(n_) ? Step::next : read_error();
    }
    return fail("RECORD OUT OF ORDER", start_, tag_.view(), tag_.trimmed() + " MUST COME AFTER " + head);
}

Reader::Step Reader::data_head() {
    // The converter's shorter header stops before these; they keep their defaults.
    NS.ISHIFTMATCH = 1;
    NS.ISHIFTMODE = 2;
    if (Step s = version_check(); s != Step::done) return s;
    if (!first_time()) return repeated();
    NS.NPANEL = 1;
    if (!read_into(&NS.head(), qvr::DATAHEADBYTES)) return read_error();

    // Counts are checked against each other and the data kind before they size
    // anything: every later routine indexes the arrays by them.
    const DATAKIND kind = KINDOF(NS.STYPE);
    const integer ncomp = NS.NCOMP, npts = NS.NPTS, ncol = NS.NCOL, nsweep = NS.NSWEEP;
    bool ok = npts >= 0 && nsweep >= 0 && NS.NSHIFT >= 0 && ncol >= 1 && ncol <= 3 && ncomp >= 1 &&
              ncomp <= (kind == DATAKIND::OTHER ? 6 : 2);
    switch (kind) {
        case DATAKIND::MAXMIN:
        case DATAKIND::EMC: ok = ok && ncol == 3 && ncomp == 2; break;
        case DATAKIND::MT: ok = ok && ncomp == 2; break;
        case DATAKIND::TEM: ok = ok && ncomp == 1; break;
        case DATAKIND::DC: ok = ok && ncol <= 2; break;
        case DATAKIND::OTHER: break;
    }
    if (!ok)
        return damaged("ITS COUNTS (NCOMP " + std::to_string(ncomp) + ", NPTS " + std::to_string(npts) + ", NCOL " +
                       std::to_string(ncol) + ", NSWEEP " + std::to_string(nsweep) + ", NSHIFT " +
                       std::to_string(NS.NSHIFT) + ") DO NOT FIT EACH OTHER OR THE DATA TYPE");
    if (Step s = data_choices(); s != Step::done) return s;
    // A location, loop or receiver that is no number (an import of an older
    // program's file let one in) is said once the file is taken: the sounding
    // is not computed or exported until one is typed.
    if (std::string t = GEOMETRYFAULTTEXT(NS); !t.empty()) {
        t[0] = char(std::toupper(static_cast<unsigned char>(t[0])));
        notes_.emplace_back(true, "THE FILE GIVES THE SOUNDING A GEOMETRY NO SOUNDING CAN HAVE:\r\n" + t +
                                      ".\r\nType a number in Edit > Data before the sounding is computed or exported.");
    }
    // Sea water no water can have leaves the sea floor's readings without
    // synthetics, without a word from the forward routine.
    if (std::string t = SEAWATERFAULTTEXT(NS); !t.empty()) {
        t[0] = 'T';
        notes_.emplace_back(true, "THE FILE GIVES THE SEA WATER A RESISTIVITY NO WATER CAN HAVE:\r\n" + t +
                                      ".\r\nThe sounding's synthetic data cannot be computed.");
    }
    const integer nv = NS.LVI ? ncomp + 2 : ncomp;
    // TIME and VOLTS follow in the file, so their counts cannot exceed it.
    const int64_t filled = int64_t(npts) * (ncol + ncomp);
    if (Step s = sizes(filled, std::max(filled, int64_t(npts) * nv)); s != Step::done) return s;
    if (Step s = sizes(nsweep, nsweep); s != Step::done) return s;
    // The flag's stored word is kept as it was read.
    const logical lvi = NS.LVI;
    if (!DATARESIZE(NS, npts, ncol, ncomp, lvi) || !SWEEPRESIZE(NS, nsweep) || !SYNTHRESIZE(NS, NS) ||
        !SYNTHRESIZE(NSM, NS))
        return alloc_error();
    NS.LVI = lvi;
    COPYDATAPART(NSM, NS);
    have_data_ = true;
    return Step::next;
}

// The header's panel count and segment-shift choices are values the program
// makes: the plots lay out and label NPANEL panels, and the data and the
// synthetics are shifted by the choices.
Reader::Step Reader::data_choices() {
    if (NS.NPANEL < 1 || NS.NPANEL > 2)
        return damaged("ITS DATA PANELS (NPANEL " + std::to_string(NS.NPANEL) + ") ARE NEITHER 1 NOR 2");
    if (NS.ISHIFTMATCH < 0 || NS.ISHIFTMATCH > MAXSHIFTMATCH || NS.ISHIFTMODE < 0 ||
        NS.ISHIFTMODE > MAXSHIFTMODE)
        return damaged("ITS SEGMENT SHIFT CHOICES (ISHIFTMATCH " + std::to_string(NS.ISHIFTMATCH) +
                       ", ISHIFTMODE " + std::to_string(NS.ISHIFTMODE) + ") ARE NONE THE PROGRAM MAKES");
    return Step::done;
}

Reader::Step Reader::model_head(SOUNDING& R, bool is_s) {
    if (Step s = version_check(); s != Step::done) return s;
    if (!first_time()) return repeated();
    MODEL& M = R.M;
    if (!read_into(&M.head(), 32)) return read_error();
    const integer stored_nlayer = M.NLAYER;
    auto unlayered = [&] {
        return damaged("ITS COUNTS (NLAYER " + std::to_string(stored_nlayer) + ", NPROP " +
                       std::to_string(M.NPROP) + ", NPAR " + std::to_string(M.NPAR) +
                       ") DO NOT DESCRIBE A LAYERED MODEL");
    };
    if (M.NPAR < 0 || M.NLAYER < 0 || M.NPROP < 0) return unlayered();
    // More layers than the parameters can describe: keep those they describe.
    const integer fit = integer((int64_t(M.NPAR) + 1) / (int64_t(M.NPROP) + 1));
    if (M.NLAYER > fit) M.NLAYER = fit;
    // The layered parameters, and those the data's kind keeps after them (the
    // layered estimate writes a Grounding Impedance model with its maximum).
    // No parameters is no model: then there are no layers either.
    const integer layered = NPAROF(M.NLAYER, M.NPROP);
    if (M.NPAR == 0 ? M.NLAYER != 0
                    : layered < 1 || (M.NPAR != layered && M.NPAR != layered + NEXTRAPAR(NS.STYPE)))
        return unlayered();
    // The five parameter records follow whenever there are parameters.
    if (Step s = sizes(int64_t(M.NPAR) * 5, M.NPAR); s != Step::done) return s;
    if (M.NPAR >= 1 && !MODELRESIZE(M, M.NLAYER, M.NPROP, M.NPAR - layered)) return alloc_error();
    if (is_s) have_model_ = true;
    return Step::next;
}

template <typename A>
Reader::Step Reader::result_array(A& a) {
    if (!first_time()) return repeated();
    a.allocate(n_ / 4);
    return read_array(a) ? Step::next : read_error();
}

Reader::Step Reader::equiva(SOUNDING& R) {
    if (!first_time()) return repeated();
    // Its extents come from the model header; allocated only when the payload
    // holds them all, so a header that disagrees costs nothing. Without it the
    // equivalence results do not count as valid (see commit).
    const int64_t npar = R.M.NPAR;
    if (int64_t(n_) < 8 * npar * npar || npar == 0) {
        R.EQUIVA.deallocate();
        return skip(n_) ? Step::next : read_error();
    }
    R.EQUIVA.allocate(integer(2 * npar), integer(npar));
    return read_array(R.EQUIVA) ? Step::next : read_error();
}

Reader::Step Reader::shifts() {
    if (!first_time()) return repeated();
    NS.NSHIFT = n_ / 8;
    NS.SHIFTFAC.allocate(NS.NSHIFT);
    NS.SHIFTNPT.allocate(NS.NSHIFT);
    if (NS.NSHIFT >= 1) {
        const integer k = NS.NSHIFT * 4;
        if (JREDFIL2(h_, NS.SHIFTFAC.data(), k) != 0 || JREDFIL3(h_, NS.SHIFTNPT.data(), k) != 0 ||
            !skip(n_ - 2 * int64_t(k)))
            return read_error();
        COPYDATAPART(NSM, NS);
    } else if (!skip(n_)) {
        return read_error();
    }
    return Step::next;
}

// The synthetics, model arrays and results of S or SM, whose model header is
// MODELHEAD; false when T is none of their tags.
bool Reader::results_record(SOUNDING& R, const qvr::RESULTTAGS& tags, const char* modelhead, const std::string& t,
                            Step& s) {
    auto fill = [&](auto& a, const char* head) {
        if (Step n = needs(head); n != Step::done) return n;
        return read_array(a) ? Step::next : read_error();
    };
    if (t == tags.SVOLT) s = fill(R.SVOLT, "DATAHEAD");
    else if (t == tags.PAR) s = fill(R.M.PAR, modelhead);
    else if (t == tags.PARU) s = fill(R.M.PARU, modelhead);
    else if (t == tags.PARD) s = fill(R.M.PARD, modelhead);
    else if (t == tags.LMTP) s = fill(R.M.LMTP, modelhead);
    else if (t == tags.LFIX) s = fill(R.M.LFIX, modelhead);
    else if (t == tags.RESOLV) s = result_array(R.RESOLV);
    else if (t == tags.EQUIVA) {
        s = needs(modelhead);
        if (s == Step::done) s = equiva(R);
    }
    else if (t == tags.PARMIN) s = result_array(R.PARMIN);
    else if (t == tags.PARMAX) s = result_array(R.PARMAX);
    else if (t == tags.ERER) s = result_array(R.ERER);
    else if (t == tags.ZNMIN) s = result_array(R.ZNMIN);
    else if (t == tags.ZNMAX) s = result_array(R.ZNMAX);
    else return false;
    return true;
}

Reader::Step Reader::record() {
    skipped_ = false;
    start_ = pos();
    if (IREDFIL(h_, tag_, 8) != 0) return read_error();
    integer words[3];
    if (JREDFIL(h_, words, 12) != 0) return read_error();
    version_ = words[0];
    reserved_ = words[1];
    n_ = words[2];
    if (tag_ == "ENDFILE ") return commit();
    // A negative length is garbage; one past the end of the file is a file cut
    // short, and the read of it would stop at the end.
    if (n_ < 0) return damaged("ITS LENGTH IS " + std::to_string(n_) + " BYTES");
    if (int64_t(n_) > remaining()) return read_error(filelen_);

    const std::string t(tag_.view());
    Step s = Step::next;
    auto plain = [&](void* p, int64_t size) { return read_into(p, size) ? Step::next : read_error(); };
    // A record of a settled layout, read only in a version this program knows.
    auto versioned = [&](void* p, int64_t size) {
        const Step v = version_check();
        return v == Step::done ? plain(p, size) : v;
    };
    auto arr = [&](auto& a, int64_t offset = 0) {
        if (Step n = needs("DATAHEAD"); n != Step::done) return n;
        return read_array(*a, offset) ? Step::next : read_error();
    };

    if (t == "DATAHEAD") s = data_head();
    else if (t == "LAYRHEAD") s = versioned(&NS.ctrl(), sizeof(CTRLHEAD));
    else if (t == "SMOOHEAD") s = versioned(&NSM.ctrl(), sizeof(CTRLHEAD));
    else if (t == "MODLHEAD") s = model_head(NS, true);
    else if (t == "SMOOMODL") s = model_head(NSM, false);
    else if (t == "MODONDAT") s = versioned(&MOD, sizeof MOD);
    else if (t == "INVRTPAR") s = versioned(&STOP, sizeof STOP);
    else if (t == "DATAAXS1") s = versioned(&DF(1), sizeof(GNFRAME));
    else if (t == "DATAAXS2") s = versioned(&DF(2), sizeof(GNFRAME));
    else if (t == "MODLAXS1") s = versioned(&MF(1), sizeof(GNFRAME));
    else if (t == "MODLAXS2") s = versioned(&MF(2), sizeof(GNFRAME));
    else if (t == "DATAAXES") s = versioned(&DF, sizeof(GNFRAME2));
    else if (t == "MODLAXES") s = versioned(&MF, sizeof(GNFRAME2));
    else if (t == "LOGDAT  ") s = arr(NS.LOGDAT);
    else if (t == "KCALC   ") s = arr(NS.KCALC);
    else if (t == "NSET    ") s = arr(NS.NSET);
    else if (t == "AMPS    ") s = arr(NS.AMPS);
    else if (t == "NTURNS  ") s = arr(NS.NTURNS);
    else if (t == "RAMP    ") s = arr(NS.RAMP);
    else if (t == "FREQ    ") s = arr(NS.FREQ);
    else if (t == "AREA    ") s = arr(NS.AREA);
    else if (t == "TSHIFT  ") s = arr(NS.TSHIFT);
    else if (t == "TIME    ") s = arr(NS.TIME);
    else if (t == "VOLTS   ") s = arr(NS.VOLTS);
    else if (t == "VOLTAGE " && NS.LVI) s = arr(NS.VOLTS, NS.VOLTS->extent1());
    else if (t == "CURRENT " && NS.LVI) s = arr(NS.VOLTS, 2 * int64_t(NS.VOLTS->extent1()));
    else if (t == "SHIFTS  ") s = shifts();
    else if (t == "LMASK   ") s = arr(NS.LMASK);
    else if (t == "UVOLTS  ") s = arr(NS.UVOLTS);
    else if (!results_record(NS, qvr::STAGS, "MODLHEAD", t, s) &&
             !results_record(NSM, qvr::SMTAGS, "SMOOMODL", t, s))
        return warn_unknown();

    if (s == Step::next && !skipped_) {
        last_ = tag_;
        seen_.emplace(t, start_);
    }
    return s;
}

// Results count as valid only while their arrays hold what the counts say.
void check_results(SOUNDING& R) {
    const int64_t npar = R.M.NPAR, nlayer = R.M.NLAYER;
    if (R.LRESOLV && int64_t(R.RESOLV.size()) < npar * (npar + 1) / 2) R.LRESOLV = false;
    if (R.LBOUNDS &&
        (R.EQUIVA.extent1() != 2 * npar || R.EQUIVA.extent2() != npar || R.PARMIN.size() < npar ||
         R.PARMAX.size() < npar || R.ERER.size() < 2 * npar || R.ZNMIN.size() < nlayer ||
         R.ZNMAX.size() < nlayer))
        R.LBOUNDS = false;
}

// A head record the sounding cannot do without did not come before the end:
// it was of a newer version, or it is not there at all.
Reader::Step Reader::missing(const char* head) {
    if (auto it = passed_.find(head); it != passed_.end())
        return fail("CANNOT READ A NEWER VERSION", it->second.at, head,
                    "THE FILE HOLDS VERSION " + std::to_string(it->second.version) +
                        " OF THIS RECORD; THIS PROGRAM READS VERSION 1");
    return damaged(std::string("THE FILE HAS NO ") + head + " RECORD");
}

// A loop TEM sounding is modelled sweep by sweep, each from the point after
// the one before it ends to its own end: ends that fall back or stop short
// of the last point leave points that no sweep models.
Reader::Step Reader::sweep_ends() {
    if (KINDOF(NS.STYPE) != DATAKIND::TEM) return Step::done;
    const Array1<integer>& ends = *NS.NSET;
    const std::size_t n = std::size_t(std::clamp<integer>(NS.NSWEEP, 0, ends.size()));
    if (SWEEPENDSFIT(std::span<const integer>(ends.data(), n), NS.NPTS)) return Step::done;
    return damaged_values("NSET    ", "ITS VALUES DO NOT RISE TO " + std::to_string(NS.NPTS) +
                                          ", THE LAST POINT OF THE SOUNDING");
}

// The records passed over, said once the file is taken.
void Reader::tell() {
    for (const auto& [warning, text] : notes_) {
        if (warning)
            WINWRN(text);
        else
            WINMSG(text);
    }
}

Reader::Step Reader::commit() {
    if (!have_data_) return missing("DATAHEAD");
    if (!have_model_) return missing("MODLHEAD");
    // A stored shift count without its record: the count follows the arrays.
    if (NS.NSHIFT != NS.SHIFTFAC.size()) NS.NSHIFT = NS.SHIFTFAC.size();
    // Indices into the points must lie among the points.
    auto in_points = [&](const Array1<integer>& a) {
        for (integer v : a)
            if (v < 0 || v > NS.NPTS) return false;
        return true;
    };
    auto outside = [&](const char* tag) {
        return damaged_values(
            tag, "ITS VALUES LIE OUTSIDE 0 TO " + std::to_string(NS.NPTS) + ", THE POINTS OF THE SOUNDING");
    };
    if (!in_points(*NS.NSET)) return outside("NSET    ");
    if (!in_points(*NS.SHIFTNPT)) return outside("SHIFTS  ");
    if (Step s = sweep_ends(); s != Step::done) return s;
    check_results(NS);
    check_results(NSM);
    COPYDATAPART(NSM, NS);
    check_frames(DF);
    check_frames(MF);
    // A frame passed over leaves its panel as the plot had it before, and the
    // model-on-data flag passed over leaves unknown which layout the stored
    // frames are: such a pair is laid out afresh.
    auto passed = [&](std::initializer_list<const char*> tags) {
        for (const char* t : tags)
            if (passed_.count(t)) return true;
        return false;
    };
    const bool flag = passed({"MODONDAT"});
    if (flag || passed({"DATAAXS1", "DATAAXS2", "DATAAXES"})) DF(1).XLEN = DF(1).YLEN = 0.0f;
    if (flag || passed({"MODLAXS1", "MODLAXS2", "MODLAXES"})) MF(1).XLEN = MF(1).YLEN = 0.0f;
    return Step::done;
}

bool Reader::run(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, STOPREC& ITERSTOP,
                 logical& LMODONDAT, fstr<24>& SAVEDNAME) {
    DF = DATAFRAME;
    MF = MODELFRAME;
    STOP = ITERSTOP;
    MOD = LMODONDAT;
    filelen_ = ILENFIL(h_);

    fstr<8> filetag;
    const integer ist = IREDFIL(h_, filetag, 8);
    if (ist != 0 || (filetag != qvr::FILETAG && filetag != qvr::OLDFILETAG)) {
        ISETFIL(h_, 0);
        if (ist != 0 || filetag != "MAINHEAD") {
            WINMSG("File is not Tessaron Resistivity file: \r\n" + path_.trimmed());
            return false;
        }
    }

    for (;;) {
        Step s;
        try {
            s = record();
        } catch (const std::bad_alloc&) {
            s = alloc_error();
        }
        if (s == Step::failed) return false;
        if (s == Step::done) break;
    }

    S = std::move(NS);
    SM = std::move(NSM);
    DATAFRAME = DF;
    MODELFRAME = MF;
    // A damaged stop record must not make the next inversion run without end.
    CHECKSTOP(STOP);
    ITERSTOP = STOP;
    LMODONDAT = MOD;
    SAVEDNAME = S.SNAME;
    tell();
    return true;
}

}  // namespace

bool READQVR(const integer& IHANDLE, SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME,
             STOPREC& ITERSTOP, logical& LMODONDAT, const fstr<256>& PATH, fstr<24>& SAVEDNAME) {
    Reader r(IHANDLE, PATH);
    return r.run(S, SM, DATAFRAME, MODELFRAME, ITERSTOP, LMODONDAT, SAVEDNAME);
}

}  // namespace qv
