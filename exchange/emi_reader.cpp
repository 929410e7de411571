// The EMI report reader. An EMI file is a printed report: header lines (the
// ROTATION and STATIC values among them), then one impedance table per mode,
// each under a heading that names it ("ZXY MODE", "ZYX MODE", "ZINV. MODE"),
// then the coherency, induction and tipper tables, which end the part the
// reader uses. Case does not matter. A table may be broken by page headings;
// the same heading again continues it.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "exchange/mt_frame.h"
#include "lib/messages.h"
#include "lib/strings.h"

namespace qv {

namespace {

constexpr integer NOMODE = 0, XY = 1, YX = 2, INV = 3;
constexpr const char* HEADINGS[4] = {"", "ZXY MODE", "ZYX MODE", "ZINV. MODE"};
constexpr const char* DUPLICATES[4] = {"", "DUPLICATE XY DATA FOUND", "DUPLICATE YX DATA FOUND",
                                       "DUPLICATE INVARIANT DATA FOUND"};
constexpr const char* UNEQUAL = "ALL DATA SETS, XY, YX, INV., MUST HAVE SAME;NUMBER OF POINTS AND SAME FREQUENCIES";

bool HAS(const std::string& LINE, std::string_view TEXT) { return LINE.find(TEXT) != std::string::npos; }

bool STOPWORD(const std::string& LINE) {
    return HAS(LINE, "COHERENCIES") || HAS(LINE, "INDUCTION") || HAS(LINE, "TIPPER");
}

// The mode whose heading the line holds; NOMODE for none.
integer HEADING(const std::string& LINE) {
    for (integer m = XY; m <= INV; ++m)
        if (HAS(LINE, HEADINGS[m])) return m;
    return NOMODE;
}

// Each mode table as read: its points' frequencies and flags.
struct TABLE {
    integer COUNT = 0;
    std::array<real, MTMAXFREQ> FREQ{};
    std::array<integer, MTMAXFREQ> FLAG{};
};

// The flag of a point that asks for it to be left out.
bool FLAGGED(integer F) { return F == 1 || F == 3; }

class EMIREADER {
public:
    EMIREADER(MTLINES& IN, SOUNDING& C, MTPARSE& R) : in_(IN), c_(C), r_(R) {}
    bool parse();

private:
    enum STATE { HEADER, SECTIONSTART, DATA };
    bool examine(const std::string& LINE);
    bool dataline(std::string& LINE);
    bool illegal(std::string_view WORD);
    bool finish();

    MTLINES& in_;
    SOUNDING& c_;
    MTPARSE& r_;
    STATE state_ = HEADER;
    integer mode_ = NOMODE;
    std::array<bool, 4> seen_{};
    std::array<TABLE, 4> tables_{};
    bool stop_ = false;
    std::string last_;  // the last word taken, for the read-error message
};

// A header line, a heading or a stop word. False when the reading ends.
bool EMIREADER::examine(const std::string& LINE) {
    const std::vector<std::string> words = MTWORDS(LINE);
    if (!words.empty()) last_ = words[0];
    const std::size_t colon = LINE.find(':');
    if (!words.empty() && colon != std::string::npos) {
        const std::vector<std::string> after = MTWORDS(std::string_view(LINE).substr(colon + 1));
        if (words[0].compare(0, 8, "ROTATION") == 0) {
            c_.MTROT = after.empty() ? std::string() : after[0];
            r_.ROTATION = true;
        } else if (words[0].compare(0, 6, "STATIC") == 0) {
            real v = 0;
            if (!after.empty() && FLATREAL(after[0], v)) {
                c_.STATSHIFT = v;
                r_.STATIC = true;
            }
        }
    }
    const integer m = HEADING(LINE);
    if (m != NOMODE) {
        if (m != mode_) {
            if (seen_[std::size_t(m)]) WINMSG(DUPLICATES[m]);
            tables_[std::size_t(m)].COUNT = 0;
        }
        mode_ = m;
        seen_[std::size_t(m)] = true;
        state_ = SECTIONSTART;
        return true;
    }
    if (STOPWORD(LINE)) {
        stop_ = true;
        return false;
    }
    state_ = HEADER;
    return true;
}

bool EMIREADER::illegal(std::string_view WORD) {
    WINMSG("ILLEGAL DATA VALUE " + MTWORDFIELD(WORD) + ";AT LINE " + MTLINEFIELD(in_.NUMBER));
    return false;
}

// One line of a table. A line whose first word is no number is passed over;
// any other that does not give a whole point refuses the file.
bool EMIREADER::dataline(std::string& LINE) {
    // A minus sign printed apart from its number joins it.
    for (int pass = 0; pass < 4; ++pass) IRPLPT(LINE.data(), integer(LINE.size()), " - ", 3, "  -", 3);
    const std::vector<std::string> w = MTWORDS(LINE);
    real f = 0;
    if (w.empty() || !FLATREAL(w[0], f)) return true;
    last_ = w[0];
    if (!(f > 0)) return illegal(w[0]);
    TABLE& t = tables_[std::size_t(mode_)];
    const integer k = t.COUNT + 1;
    if (k > MTMAXFREQ) {
        WINMSG(MTTOOMANY(in_.NUMBER, k));
        return false;
    }
    auto word = [&](std::size_t n) { return n <= w.size() ? std::string_view(w[n - 1]) : std::string_view(); };
    real rho = 0, erho = 0, phase = 0, ephase = 0;
    if (!FLATREAL(word(2), rho) || !(rho > 0)) return illegal(word(2));
    if (!FLATREAL(word(4), erho)) return illegal(word(4));
    if (!FLATREAL(word(5), phase)) return illegal(word(5));
    if (!FLATREAL(word(7), ephase)) return illegal(word(7));
    // A table printed without its flag column leaves every point in.
    const std::string_view flagword = word(mode_ == INV ? 8 : 9);
    integer flag = 0;
    if (!flagword.empty() && !MTINTEGER(flagword, flag)) return illegal(flagword);
    t.COUNT = k;
    t.FREQ[std::size_t(k - 1)] = f;
    t.FLAG[std::size_t(k - 1)] = flag;
    const integer col = 2 * mode_ - 1;
    c_.VOLTS(k, col) = rho;
    c_.UVOLTS(k, col) = 100.0f * erho;
    c_.VOLTS(k, col + 1) = phase;
    c_.UVOLTS(k, col + 1) = ephase;
    return true;
}

bool EMIREADER::parse() {
    std::string line;
    for (;;) {
        const MTLINES::Result got = in_.next(line);
        if (got == MTLINES::FAILED) {
            WINMSG(in_.failed("READ ERROR OR EOF AT LINE " + MTLINEFIELD(in_.NUMBER) + ";" +
                              MTWORDFIELD(last_)));
            return false;
        }
        if (got == MTLINES::END) break;
        if (MTWORDS(line).empty()) continue;
        LCTOUC(line.data(), integer(line.size()));
        if (state_ == DATA && HAS(line, "MODE")) {
            // The current mode's heading again continues its table; another
            // heading starts the next.
            if (!examine(line)) break;
            continue;
        }
        if (state_ == DATA && STOPWORD(line)) break;
        if (state_ == HEADER) {
            if (!examine(line)) break;
            continue;
        }
        if (state_ == SECTIONSTART) {
            real v = 0;
            const std::vector<std::string> w = MTWORDS(line);
            // A table may be empty: the next heading or a stop word is met
            // here.
            if (!FLATREAL(w[0], v)) {
                if ((HEADING(line) != NOMODE || STOPWORD(line)) && !examine(line)) break;
                continue;
            }
            state_ = DATA;
        }
        if (!dataline(line)) return false;
    }
    return finish();
}

// The tables read make the curves: every table must have the points and
// frequencies of the first; each curve is turned into its quadrant by its
// own phases and masked by its own flags.
bool EMIREADER::finish() {
    std::array<bool, 4> has{};
    integer first = NOMODE;
    for (integer m = XY; m <= INV; ++m) {
        has[std::size_t(m)] = tables_[std::size_t(m)].COUNT > 0;
        if (has[std::size_t(m)] && first == NOMODE) first = m;
    }
    if (first == NOMODE) return true;
    const TABLE& lead = tables_[std::size_t(first)];
    const integer n = lead.COUNT;
    for (integer m = first + 1; m <= INV; ++m) {
        const TABLE& t = tables_[std::size_t(m)];
        if (!has[std::size_t(m)]) continue;
        bool same = t.COUNT == n;
        for (integer k = 0; same && k < n; ++k)
            same = std::fabs(t.FREQ[std::size_t(k)] - lead.FREQ[std::size_t(k)]) <=
                   1.0e-3f * std::max(std::fabs(t.FREQ[std::size_t(k)]), std::fabs(lead.FREQ[std::size_t(k)]));
        if (!same) {
            WINMSG(UNEQUAL);
            return false;
        }
    }
    c_.NPTS = n;
    for (integer k = 1; k <= n; ++k) c_.TIME(k, 1) = lead.FREQ[std::size_t(k - 1)];
    for (integer m = XY; m <= INV; ++m) {
        if (!has[std::size_t(m)]) continue;
        MTPHASERULE(c_.VOLTS->column(2 * m), n, MTPHASE::QUARTER);
        for (integer k = 1; k <= n; ++k)
            c_.LMASK(k, 2 * m - 1) = c_.LMASK(k, 2 * m) = FLAGGED(tables_[std::size_t(m)].FLAG[std::size_t(k - 1)]);
    }
    // A file's own invariant table stands; otherwise the invariant is
    // computed, and a point is left out where either curve leaves it out.
    r_.INVARIANT = has[XY] && has[YX] && !has[INV];
    if (r_.INVARIANT)
        for (integer k = 1; k <= n; ++k) c_.LMASK(k, 5) = c_.LMASK(k, 6) = c_.LMASK(k, 1) || c_.LMASK(k, 3);
    return true;
}

}  // namespace

void EMIINP(SOUNDING& S, logical& IERR) {
    MTIMPORT(S, IERR, MTIMPORTS.EMI, "EMI format MT data file|*.LSG;*.LSI|", "EMI format MT data file", nullptr,
             [](MTLINES& IN, SOUNDING& C, MTPARSE& R, const std::string&) {
                 // Tables of 1000 points each, too many for the stack.
                 auto reader = std::make_unique<EMIREADER>(IN, C, R);
                 return reader->parse();
             });
}

}  // namespace qv
