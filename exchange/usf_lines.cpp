/*
 * Reads a USF file one line at a time for the format's readers and splits each line into a keyword
 * and value, or into words. USFSOURCE can step back over one line: next keeps each line in last_,
 * back() marks it to be given again, and count reads ahead and then returns to where reading
 * stood. USFPARSE turns a cleaned line into a USFLINE. USFWORDS, USFREAL and USFINTEGER split and
 * convert its words. The value readers build on these, and report a bad number through REPORTERROR
 * at the line number they are given.
 */
#include "exchange/usf_lines.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "exchange/usf_format.h"
#include "lib/fortran_format.h"
#include "lib/strings.h"

namespace qv {

// ---- The file ---------------------------------------------------------------------

bool USFSOURCE::load(const std::string& PATH) {
    // The new stream is opened before the reset, so a path that cannot be opened leaves the source
    // as it was, still reading its old file.
    auto in = std::make_unique<std::ifstream>(PATH, std::ios::binary);
    if (!*in) return false;
    *this = USFSOURCE();
    in_ = std::move(in);
    lines_ = std::make_unique<LINEREADER>(*in_);
    return true;
}

void USFSOURCE::take(std::string_view TEXT) {
    *this = USFSOURCE();
    in_ = std::make_unique<std::istringstream>(std::string(TEXT));
    lines_ = std::make_unique<LINEREADER>(*in_);
}

bool USFSOURCE::next(std::string& TEXT) {
    // A line stepped back over is given from last_ without reading, and LINE counts it again.
    if (again_) {
        again_ = false;
        TEXT = last_;
        ++LINE;
        return true;
    }
    // Once FAILURE is set, every later call returns false without reading, so LINE keeps naming
    // the line that failed.
    if (!lines_ || !FAILURE.empty()) return false;
    switch (lines_->next(TEXT)) {
        case LINEREADER::LINE:
            break;
        case LINEREADER::END:
            return false;
        case LINEREADER::TOOLONG:
            // LINE is advanced so that it names the line that could not be read, not the one
            // before it.
            ++LINE;
            FAILURE = "Line longer than " + std::to_string(lines_->MAXLINE()) + " characters";
            return false;
        case LINEREADER::FAILED:
            ++LINE;
            FAILURE = "Read error in file";
            return false;
    }
    ++LINE;
    NCHRCK(TEXT.data(), integer(TEXT.size()));
    last_ = TEXT;
    return true;
}

void USFSOURCE::back() {
    // Only one line can be stepped back over: a second back(), a back() before any line or one
    // after a failure changes nothing.
    if (LINE == 0 || again_ || !FAILURE.empty()) return;
    again_ = true;
    --LINE;
}

integer USFSOURCE::count(const std::function<bool(const std::string&)>& PRED) {
    // A line stepped back over is still to come, so it counts here: after back() on an "/ARRAY"
    // line, that line is counted along with those ahead.
    integer n = again_ && PRED(last_) ? 1 : 0;
    if (!lines_ || !FAILURE.empty()) return n;
    const LINEREADER::PLACE here = lines_->place();
    std::string t;
    // An over-long line is passed over rather than ending the count; only the end or a read
    // failure stops it, and LINE is not changed.
    for (LINEREADER::Result got; (got = lines_->next(t)) == LINEREADER::LINE || got == LINEREADER::TOOLONG;) {
        if (got == LINEREADER::TOOLONG) continue;
        NCHRCK(t.data(), integer(t.size()));
        if (PRED(t)) ++n;
    }
    // Returning to the saved place lets next go on as if nothing had been read; if that fails,
    // FAILURE stops all further reading.
    if (!lines_->go(here)) FAILURE = "Read error in file";
    return n;
}

// ---- Lines and words ----------------------------------------------------------------

namespace {

std::string_view trimmed(std::string_view t) {
    // Only blanks are trimmed, since next has already turned tabs and other characters that cannot
    // be shown into blanks.
    const std::size_t a = t.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

std::string unquoted(std::string_view w) {
    // Only a word that both opens and closes with a quote loses them; a lone '"' is kept.
    if (w.size() >= 2 && w.front() == '"' && w.back() == '"') w = w.substr(1, w.size() - 2);
    return std::string(w);
}

}  // namespace

bool USFLINE::blank() const { return trimmed(TEXT).empty(); }

bool USFLINE::comment() const {
    const std::string_view t = trimmed(TEXT);
    return !t.empty() && t.front() == '!';
}

bool USFLINE::is(integer K) const { return KEY == USFKEY(K); }

USFLINE USFPARSE(std::string TEXT) {
    USFLINE L;
    L.TEXT = std::move(TEXT);
    std::string_view t = trimmed(L.TEXT);
    if (t.empty() || t.front() != '/') return L;
    // Every leading slash goes: "//END" and "/END" both give the key END, and a line of nothing
    // but slashes gives an empty key.
    t.remove_prefix(t.find_first_not_of('/') == std::string_view::npos ? t.size() : t.find_first_not_of('/'));
    const std::size_t colon = t.find(':');
    L.COLON = colon != std::string_view::npos;
    // "//SOUNDINGS: 3" gives KEY "SOUNDINGS", COLON and VALUE " 3"; "/END here" gives KEY "END"
    // and no colon.
    std::string_view key = L.COLON ? t.substr(0, colon) : t.substr(0, t.find(' '));
    L.KEY = USFUPPER(trimmed(key));
    if (L.COLON) L.VALUE = std::string(t.substr(colon + 1));
    return L;
}

std::vector<std::string> USFWORDS(std::string_view TEXT) {
    std::vector<std::string> words;
    std::size_t i = 0;
    const auto sep = [](char c) { return c == ' ' || c == ','; };
    while (i < TEXT.size()) {
        while (i < TEXT.size() && sep(TEXT[i])) ++i;
        const std::size_t a = i;
        while (i < TEXT.size() && !sep(TEXT[i])) ++i;
        if (i > a) words.push_back(unquoted(TEXT.substr(a, i - a)));
    }
    return words;
}

bool USFREAL(std::string_view WORD, double& VALUE) {
    // A word with no digit, such as "E" or "-", is refused before read_f sees it.
    const bool digit = WORD.find_first_of("0123456789") != std::string_view::npos;
    // Blanks never stand inside a word; a field reader would drop them.
    if (!digit || WORD.find(' ') != std::string_view::npos) return false;
    double v = 0;
    // Infinite and NaN results are refused as well.
    if (read_f(WORD, 0, v) != ReadStatus::ok || !std::isfinite(v)) return false;
    VALUE = v;
    return true;
}

bool USFINTEGER(std::string_view WORD, integer& VALUE) {
    double v = 0;
    // "0.2E+02" gives 20; "2.5" is refused as not integral.
    if (!USFREAL(WORD, v) || v != std::floor(v) || std::fabs(v) > double(std::numeric_limits<integer>::max()))
        return false;
    VALUE = integer(v);
    return true;
}

std::string USFSHOWN(std::string_view WORD) {
    std::string w(WORD);
    w += ' ';
    FIXFLOAT(w.data(), integer(w.size()));
    return std::string(trimmed(w));
}

// ---- Value readers -----------------------------------------------------------------

namespace {

// The words after the colon; false when there is no colon.
bool valuewords(const USFLINE& L, std::vector<std::string>& words) {
    if (!L.COLON) return false;
    words = USFWORDS(L.VALUE);
    return true;
}

std::string word(const std::vector<std::string>& w, std::size_t i) {
    return i < w.size() ? w[i] : std::string();
}

}  // namespace

bool READINT(const USFLINE& L, integer& VALUE, integer LINE) {
    std::vector<std::string> w;
    if (!valuewords(L, w)) return false;
    const std::string s = word(w, 0);
    integer v = 0;
    // A value with no word, as in "/POINTS:", stores 0 and returns true; only a word that is
    // present and is not an integer is an error.
    if (!s.empty() && !USFINTEGER(s, v)) {
        REPORTERROR(LINE, "Error reading integer value: " + s);
        return false;
    }
    VALUE = v;
    return true;
}

bool READFLOATS(const USFLINE& L, std::span<real> VALUES, integer LINE) {
    std::vector<std::string> w;
    if (!valuewords(L, w)) return false;
    for (std::size_t i = 0; i < VALUES.size(); ++i) {
        const std::string s = word(w, i);
        double v = 0;
        // A finite double beyond the range of real is also refused, so the conversion below cannot
        // overflow.
        if (!s.empty() && (!USFREAL(s, v) || std::fabs(v) > std::numeric_limits<real>::max())) {
            REPORTERROR(LINE, "Error reading floating point value: " + USFSHOWN(s));
            return false;
        }
        VALUES[i] = real(v);
    }
    return true;
}

bool READFLOAT(const USFLINE& L, real& VALUE, integer LINE) { return READFLOATS(L, {&VALUE, 1}, LINE); }

bool READQUOTE(const USFLINE& L, std::string& TEXT, bool WHOLE) {
    if (!L.COLON) return false;
    const std::string_view v = trimmed(L.VALUE);
    if (!v.empty() && v.front() == '"') {
        const std::size_t close = v.rfind('"');
        // close is 0 when the opening quote is the only one. A value of two quotes gives close 1
        // and an empty text.
        if (close > 0) {
            TEXT = std::string(v.substr(1, close - 1));
            return true;
        }
        // An opening quote without its closing one: the word after it.
        TEXT = std::string(v.substr(1, v.find(' ') == std::string_view::npos ? v.npos : v.find(' ') - 1));
        return true;
    }
    TEXT = WHOLE ? std::string(v) : std::string(v.substr(0, v.find(' ')));
    return true;
}

}  // namespace qv
