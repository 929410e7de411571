// The SEG standard EDI reader. Of the data set the user names (its
// sequence number: the n-th block of each keyword), only the frequencies and
// the apparent-resistivity and phase blocks with their errors are read;
// every other section of the file (impedances, spectra, tippers) is passed
// over. A keyword is the first word of its line, exactly as written.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "dialogs/prompts.h"
#include "exchange/mt_frame.h"
#include "graphics/panel_values.h"
#include "lib/fortran_format.h"
#include "lib/messages.h"

namespace qv {

namespace {

// Where a keyword's block goes: the frequencies, or column COL of the
// values or of their errors.
struct EDIKEY {
    std::string_view KEY;
    enum { FREQ, VALUE, ERROR } INTO;
    integer COL;
};
constexpr std::array<EDIKEY, 9> KEYS = {{{">FREQ", EDIKEY::FREQ, 1},
                                         {">RHOXY", EDIKEY::VALUE, 1},
                                         {">RHOYX", EDIKEY::VALUE, 3},
                                         {">RHOXY.ERR", EDIKEY::ERROR, 1},
                                         {">RHOYX.ERR", EDIKEY::ERROR, 3},
                                         {">PHSXY", EDIKEY::VALUE, 2},
                                         {">PHSYX", EDIKEY::VALUE, 4},
                                         {">PHSXY.ERR", EDIKEY::ERROR, 2},
                                         {">PHSYX.ERR", EDIKEY::ERROR, 4}}};

// The EDI standard's marker of an empty entry, in force in every file until
// its "EMPTY=" line gives another.
constexpr real STANDARDEMPTY = 1.0e32f;

constexpr const char* DATABLOCKS = "(>RHOXY, >RHOYX, >PHSXY, >PHSYX)";

// An entry of a block: a number in any real notation; "NaN", infinities and
// numbers beyond single precision come back as not finite.
bool EDIVALUE(std::string_view WORD, real& VALUE) {
    real v = 0;
    if (read_f(WORD, 0, v) != ReadStatus::ok) return false;
    if (std::isfinite(v) && std::none_of(WORD.begin(), WORD.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    VALUE = v;
    return true;
}

// The line starts a section of the file.
bool KEYLINE(const std::string& LINE) {
    const std::size_t first = LINE.find_first_not_of(' ');
    return first != std::string::npos && LINE[first] == '>';
}

enum class BLOCK { READ, PASSED, REFUSED };

// EDILIN: one block into A(1..N). When N is not positive it is read from the
// keyword line LINE, from the word after its first "//"; a count that is not
// a number or not positive is said and the block passed over, one beyond
// MTMAXFREQ refuses the file. Entries equal to EMPTY, and those not finite,
// stay missing; the values of a line past the N-th are not read. A block cut
// short by a blank line, the end of the file or a keyword line is said, and
// the keyword line that ended it goes to NEXT to be read as the next line.
BLOCK EDILIN(real* A, integer& N, MTLINES& IN, std::string& LINE, real EMPTY, std::string& NEXT) {
    if (N <= 0) {
        const std::size_t slashes = LINE.find("//");
        const std::vector<std::string> words = MTWORDS(std::string_view(LINE).substr(
            std::min(LINE.size(), slashes == std::string::npos ? std::size_t(1) : slashes + 2)));
        const std::string word = words.empty() ? std::string() : words[0];
        integer count = 0;
        if (!word.empty() && !MTINTEGER(word, count)) {
            WINMSG("READ ERROR AT LINE " + MTLINEFIELD(IN.NUMBER, 5) + ";:" + MTWORDFIELD(word));
            return BLOCK::PASSED;
        }
        N = count;
        if (count <= 0) {
            WINMSG("NUMBER OF DATA POINTS MUST BE POSITIVE:;" + MTLINEFIELD(IN.NUMBER, 5));
            return BLOCK::PASSED;
        }
        if (count > MTMAXFREQ) {
            WINMSG(MTTOOMANY(IN.NUMBER, count));
            return BLOCK::REFUSED;
        }
    }
    std::fill(A, A + N, MISSING);
    integer k = 0;
    while (IN.next(LINE) == MTLINES::LINE) {
        const std::vector<std::string> words = MTWORDS(LINE);
        if (words.empty()) break;
        if (KEYLINE(LINE)) {
            NEXT = LINE;
            break;
        }
        for (const std::string& word : words) {
            real v = 0;
            if (!EDIVALUE(word, v)) {
                WINMSG("READ ERROR AT LINE " + MTLINEFIELD(IN.NUMBER, 5) + ";:" + MTWORDFIELD(word));
                return BLOCK::PASSED;
            }
            if (std::isfinite(v) && v != EMPTY) A[k] = v;
            if (++k == N) return BLOCK::READ;
        }
    }
    WINMSG("INSUFFICIENT DATA POINTS TO FILL ARRAY");
    return BLOCK::PASSED;
}

// Why data set SET gave nothing to import, after the blocks of each keyword
// counted in SEEN; empty when its blocks were there but could not be read
// (their reader said why).
std::string NOTHINGREAD(const std::array<integer, KEYS.size()>& SEEN, integer SET) {
    const integer sets = *std::max_element(SEEN.begin(), SEEN.end());
    const std::string set = "DATA SET " + std::to_string(SET);
    if (sets > 0 && (SET < 1 || SET > sets))
        return "THE FILE HOLDS NO " + set + ": IT HOLDS " + std::to_string(sets) + (sets == 1 ? " DATA SET" : " DATA SETS");
    bool data = false;
    for (std::size_t i = 1; i < KEYS.size(); ++i) data = data || SEEN[i] >= SET;
    if (data) return {};
    const std::string only = "\r\nONLY THESE BLOCKS ARE READ, NOT IMPEDANCES OR SPECTRA";
    if (SEEN[0] < SET) return set + " HAS NO FREQUENCIES (>FREQ) AND NO APPARENT RESISTIVITY OR PHASE BLOCKS " +
                              DATABLOCKS + only;
    return set + " HAS NO APPARENT RESISTIVITY OR PHASE BLOCKS " + DATABLOCKS + only;
}

bool EDIPARSE(MTLINES& IN, SOUNDING& C, MTPARSE& R, const std::string& FILE, integer SET) {
    real EMPTY = STANDARDEMPTY;
    integer N = 0;
    std::array<integer, KEYS.size()> seen{};
    std::string line, next;
    for (;;) {
        MTLINES::Result got = MTLINES::LINE;
        if (!next.empty()) line.swap(next), next.clear();
        else got = IN.next(line);
        if (got == MTLINES::FAILED) {
            WINMSG(IN.failed("READ ERROR IN FILE: " + FILE));
            return false;
        }
        if (got == MTLINES::END) break;
        const std::vector<std::string> words = MTWORDS(line);
        if (words.empty()) continue;
        const std::string& W = words[0];
        if (W.find("EMPTY=") != std::string::npos) {
            // The marker is the word after the "=", joined to it or not.
            const std::vector<std::string> rest = MTWORDS(std::string_view(line).substr(line.find("EMPTY=") + 6));
            real v = 0;
            if (!rest.empty() && (!EDIVALUE(rest[0], v) || !std::isfinite(v))) {
                WINMSG("READ ERROR AT LINE " + MTLINEFIELD(IN.NUMBER) + ";" + MTWORDFIELD(rest[0]));
                return false;
            }
            if (!rest.empty()) EMPTY = v;
            continue;
        }
        for (std::size_t i = 0; i < KEYS.size(); ++i) {
            const EDIKEY& key = KEYS[i];
            if (W != key.KEY) continue;
            if (++seen[i] != SET) break;
            real* A = key.INTO == EDIKEY::FREQ    ? C.TIME->column(1)
                      : key.INTO == EDIKEY::VALUE ? C.VOLTS->column(key.COL)
                                                  : C.UVOLTS->column(key.COL);
            if (EDILIN(A, key.INTO == EDIKEY::FREQ ? C.NPTS : N, IN, line, EMPTY, next) == BLOCK::REFUSED)
                return false;
            break;
        }
    }

    C.NPTS = std::max<integer>(C.NPTS, 0);
    if (N <= 0) {
        std::string text = "PREMATURE END OF FILE AT LINE " + MTLINEFIELD(IN.NUMBER);
        const std::string why = NOTHINGREAD(seen, SET);
        if (!why.empty()) text += "\r\n" + why;
        WINMSG(text);
        return false;
    }
    const std::string set = "DATA SET " + std::to_string(SET);
    if (C.NPTS == 0) {
        WINMSG("NO FREQUENCIES (>FREQ) FOR " + set + " IN FILE: " + FILE);
        return false;
    }
    if (N != C.NPTS) {
        WINMSG(set + " HOLDS " + std::to_string(C.NPTS) + " FREQUENCIES BUT " + std::to_string(N) +
               " VALUES IN EACH DATA BLOCK: " + FILE);
        return false;
    }
    // A point without its frequency cannot be placed on the curve nor
    // modelled: a ">FREQ" block cut short or an empty entry in it.
    for (integer k = 1; k <= C.NPTS; ++k)
        if (MTMISSING(C.TIME(k, 1))) {
            WINMSG(set + " HAS NO FREQUENCY FOR POINT " + std::to_string(k) + " OF " + std::to_string(C.NPTS) +
                   ": " + FILE);
            return false;
        }
    MTPHASERULE(C.VOLTS->column(2), C.NPTS, MTPHASE::HALF);
    MTPHASERULE(C.VOLTS->column(4), C.NPTS, MTPHASE::HALF);
    // The file's resistivity errors are in ohm-m: the record keeps them as
    // percentages of the resistivities (the phase errors stay in degrees).
    for (integer col : {1, 3})
        for (integer k = 1; k <= C.NPTS; ++k)
            C.UVOLTS(k, col) = ERRORBAROF(C.STYPE, col, C.VOLTS(k, col), C.UVOLTS(k, col));
    R.INVARIANT = true;
    return true;
}

}  // namespace

void EDIINP(SOUNDING& S, logical& IERR) {
    MTIMPORT(
        S, IERR, MTIMPORTS.EDI, "SEG Standard format MT data file|*.EDI|", "SEG Standard format MT data file",
        [] {
            integer set = MTIMPORTS.IDATASET;
            logical cancelled = false;
            INUMINDLG("sequence number of data to read:", set, cancelled);
            if (!cancelled) MTIMPORTS.IDATASET = set;
            return !cancelled;
        },
        [](MTLINES& IN, SOUNDING& C, MTPARSE& R, const std::string& FILE) {
            return EDIPARSE(IN, C, R, FILE, MTIMPORTS.IDATASET);
        });
}

}  // namespace qv
