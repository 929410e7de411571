/*
 * Works on fixed-length, blank-padded texts, each given as a pointer and a length, with positions
 * counted from 1 and 0 meaning not found. IFNDPT, INDSTR and IBGSTR are the searches the rest
 * builds on: NXTWRD cuts words with them, IRPLPT replaces patterns by moving the tail with SHFSTR,
 * and FIXFLOAT and NUMAFTER rest on both. Numbers are written through the fmt_ routines and read
 * back through read_f, read_i and list_read. UTF8CLEAN alone works on a std::string_view and
 * returns a new string.
 */
#include "lib/strings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "lib/fortran_format.h"
#include "lib/numerics.h"

namespace qv {

namespace {

constexpr char kBlank = ' ';

// Only the ASCII letters change case; every other byte, accented ones included, passes through
// unchanged.
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
char to_upper(char c) { return is_lower(c) ? char(c - 32) : c; }
char to_lower(char c) { return is_upper(c) ? char(c + 32) : c; }

}  // namespace

// ---- Searching and measuring ------------------------------------------------

integer IFNDPT(const char* STR, integer N, const char* PAT, integer M) {
    // Returns the 1-based start of the first match, so "AB" in "XABAB" gives 2. An empty pattern,
    // or one longer than the text, is never found.
    if (N <= 0 || M <= 0 || M > N) return 0;
    for (integer i = 0; i + M <= N; ++i)
        if (std::equal(PAT, PAT + M, STR + i)) return i + 1;
    return 0;
}

// This is the text's length without trailing blanks. It is 0 for an empty or all-blank text.
integer INDSTR(const char* STR, integer N) {
    for (integer i = N; i >= 1; --i)
        if (STR[i - 1] != kBlank) return i;
    return 0;
}

integer IBGSTR(const char* STR, integer N) {
    for (integer i = 1; i <= N; ++i)
        if (STR[i - 1] != kBlank) return i;
    return 0;
}

integer IWDSTR(const char* STR, integer N, char CH) {
    for (integer i = N; i >= 1; --i)
        if (STR[i - 1] == CH) return i;
    return 0;
}

integer KNTCHR(const char* STR, integer N, char CH) {
    if (N <= 0) return 0;
    return integer(std::count(STR, STR + N, CH));
}

// Words are cut with NXTWRD until it returns a blank word. The 10-character buffer only shows
// whether a word was found: longer words are cut short but still counted.
integer NWORDS(const char* STR, integer N) {
    integer count = 0, pos = 1;
    fstr<10> word;
    for (;;) {
        NXTWRD(STR, N, pos, word.data(), 10);
        if (word.blank()) return count;
        ++count;
    }
}

// B is upper-cased before the comparison but A is not, so A must already be upper case. For
// example, IDNTCL("ABC", "abd", 3) is 2.
integer IDNTCL(const char* A, const char* B, integer N) {
    integer k = 0;
    while (k < N && to_upper(B[k]) == A[k]) ++k;
    return k;
}

// Lower-case letters in KEY mark an optional tail. They match either case, and a blank in WORD at
// such a place ends the match as a success. All other KEY characters must match exactly. With KEY
// "DEPth", "DEP " and "DEPT" pass, but "dep " and "DE  " fail.
bool LCUQEQ(const char* WORD, const char* KEY, integer N) {
    for (integer k = 0; k < N; ++k) {
        if (is_lower(KEY[k])) {
            if (WORD[k] == kBlank) return true;
            if (to_lower(WORD[k]) != KEY[k]) return false;
        } else if (WORD[k] != KEY[k]) {
            return false;
        }
    }
    return true;
}

// ---- Changing a text in place ---------------------------------------------

// The same shift as the character member of the array shift family.
void SHFSTR(char* STR, integer N, integer K) { SHIFTC(STR, N, K); }

void COPSTR(char* DST, const char* SRC, integer N) {
    for (integer i = 0; i < N; ++i) DST[i] = SRC[i];
}

void COPCHR(char* STR, integer N, char CH) {
    if (N > 0) std::fill(STR, STR + N, CH);
}

void RPLCHR(char* STR, integer N, char OLD, char NEW) {
    if (N > 0) std::replace(STR, STR + N, OLD, NEW);
}

integer IRPLPT(char* STR, integer N, const char* PAT, integer M, const char* REP, integer K) {
    if (N <= 0 || M <= 0) return 0;
    // A negative K counts as 0, so each match is replaced by nothing.
    K = std::max<integer>(K, 0);
    integer count = 0;
    integer c = 1;
    // The blanks that shorter replacements leave at the end are fill, not
    // text: they are never searched, or a blank pattern (or one replaced by
    // nothing at the very end) would be found again and again for ever.
    integer live = N;
    while (c <= live) {
        integer p = IFNDPT(STR + (c - 1), live - c + 1, PAT, M);
        if (p == 0) break;
        ++count;
        c += p - 1;
        integer rest = N - c + 1;
        // The text after the match is moved by K − M with SHFSTR so REP fits. Characters moved
        // past N are lost, and live never exceeds N.
        if (K > M) {
            SHFSTR(STR + (c - 1), rest, K - M);
            live = std::min(N, live + (K - M));
        } else if (K < M) {
            // A pattern that ends the text and is replaced by nothing leaves
            // only blanks behind it.
            if (M - K >= rest)
                std::fill(STR + (c - 1), STR + N, kBlank);
            else
                SHFSTR(STR + (c - 1), rest, K - M);
            live -= M - K;
        }
        // Only as much of REP as fits before the end of the text is copied.
        integer l = std::min(K, rest);
        std::copy(REP, REP + l, STR + (c - 1));
        // The search resumes after the copied replacement, so REP is never matched inside itself
        // and the count covers only the original matches.
        c += l;
    }
    return count;
}

integer RPL_PAT(char* STR, integer N, const char* PAT, integer M, const char* REP, integer K) {
    return IRPLPT(STR, N, PAT, M, REP, K);
}

// Blanks the trailing run of CH and sets N to the last position that holds something else. When
// every character is CH, all of them become blank and N is left unchanged.
void NTRAIL(char* STR, integer& N, char CH) {
    for (integer i = N; i >= 1; --i) {
        if (STR[i - 1] != CH) {
            N = i;
            return;
        }
        STR[i - 1] = kBlank;
    }
}

void UCTOLC(char* STR, integer I1, integer I2) {
    // Positions are 1-based and those below 1 are skipped. Nothing changes when I1 > I2.
    for (integer i = std::max<integer>(I1, 1); i <= I2; ++i) STR[i - 1] = to_lower(STR[i - 1]);
}

void LCTOUC(char* STR, integer N) {
    for (integer i = 0; i < N; ++i) STR[i] = to_upper(STR[i]);
}

// Each byte outside the ranges 32–126, 128–168 and 224–252 is blanked, and the number of blanked
// bytes is returned.
integer NCHRCK(char* STR, integer N) {
    integer count = 0;
    for (integer i = 0; i < N; ++i) {
        unsigned code = static_cast<unsigned char>(STR[i]);
        bool shown = (code >= 32 && code <= 126) || (code >= 128 && code <= 168) || (code >= 224 && code <= 252);
        if (!shown) {
            STR[i] = kBlank;
            ++count;
        }
    }
    return count;
}

void CHR_CHK(char* STR, integer N) {
    if (N > 0) NCHRCK(STR, N);
}

// Keeps only digits and blanks, packed to the left and padded with blanks: "-12.5 x" becomes "125
// ".
void INTNUMONLY(char* STR, integer N) {
    integer out = 0;
    for (integer i = 0; i < N; ++i)
        if (STR[i] == kBlank || (STR[i] >= '0' && STR[i] <= '9')) STR[out++] = STR[i];
    for (integer i = out; i < N; ++i) STR[i] = kBlank;
}

// Each word keeps upper case only up to one character past the longest prefix it shares with
// another word. DEPTH and DENSITY share two characters, so they become "DEPth" and "DENsity",
// fitting LCUQEQ keys. Identical words stay fully upper case.
void UNQ10(fstr<10>* WORDS, integer N) {
    for (integer i = 0; i < N; ++i) {
        integer common = 0;
        for (integer j = 0; j < N; ++j)
            if (j != i) common = std::max(common, IDNTCL(WORDS[i].data(), WORDS[j].data(), 10));
        // The prefix of common + 1 characters tells the word apart.
        UCTOLC(WORDS[i].data(), common + 2, 10);
    }
}

// Each byte is translated through the ranges and the cases below. Every byte not listed becomes a
// blank.
void ECD2ASC(char* STR, integer N) {
    for (integer i = 0; i < N; ++i) {
        unsigned code = static_cast<unsigned char>(STR[i]);
        char out = kBlank;
        if (code >= 0x81 && code <= 0x89) out = char('a' + (code - 0x81));
        else if (code >= 0x91 && code <= 0x99) out = char('j' + (code - 0x91));
        else if (code >= 0xA2 && code <= 0xA9) out = char('s' + (code - 0xA2));
        else if (code >= 0xC1 && code <= 0xC9) out = char('A' + (code - 0xC1));
        else if (code >= 0xD1 && code <= 0xD9) out = char('J' + (code - 0xD1));
        else if (code >= 0xE2 && code <= 0xE9) out = char('S' + (code - 0xE2));
        else if (code >= 0xF0 && code <= 0xF9) out = char('0' + (code - 0xF0));
        else {
            switch (code) {
                case 0x4B: out = '.'; break;
                case 0x4C: out = '<'; break;
                case 0x4D: out = '('; break;
                case 0x4E: out = '+'; break;
                case 0x4F: out = '|'; break;
                case 0x50: out = '&'; break;
                case 0x5A: out = '!'; break;
                case 0x5B: out = '$'; break;
                case 0x5C: out = '*'; break;
                case 0x5D: out = ')'; break;
                case 0x5E: out = ';'; break;
                case 0x5F: out = '^'; break;
                case 0x60: out = '-'; break;
                case 0x61: out = '/'; break;
                case 0x6B: out = ','; break;
                case 0x6C: out = '%'; break;
                case 0x6D: out = '_'; break;
                case 0x6E: out = '>'; break;
                case 0x6F: out = '?'; break;
                case 0x79: out = '`'; break;
                case 0x7A: out = ':'; break;
                case 0x7B: out = '#'; break;
                case 0x7C: out = '@'; break;
                case 0x7D: out = '\''; break;
                case 0x7E: out = '='; break;
                case 0x7F: out = '"'; break;
                case 0xA1: out = '~'; break;
                case 0xB0: out = '^'; break;
                case 0xBA: out = '['; break;
                case 0xBB: out = ']'; break;
                case 0xC0: out = '{'; break;
                case 0xD0: out = '}'; break;
                case 0xE0: out = '\\'; break;
                default: break;
            }
        }
        STR[i] = out;
    }
}

// Makes a number text read as real. With an E and no point, each E gains a point, so "1E5" becomes
// "1.E5". With no E, a point follows the last nonblank, so "12" becomes "12.". A text that is
// blank, or that has no room left, keeps its form.
void FIXFLOAT(char* STR, integer LEN) {
    LCTOUC(STR, LEN);
    integer used = INDSTR(STR, LEN);
    if (KNTCHR(STR, LEN, 'E') > 0) {
        if (KNTCHR(STR, LEN, '.') > 0) return;
        // Each "E" gains a point in front of it; without room at the end the
        // exponent would be pushed out of the text, so it is left alone.
        if (used + KNTCHR(STR, LEN, 'E') > LEN) return;
        IRPLPT(STR, LEN, "E", 1, ".E", 2);
        return;
    }
    if (KNTCHR(STR, LEN, '.') > 0 || used == 0 || used >= LEN) return;
    STR[used] = '.';
}

// ---- Words and lines ------------------------------------------------------

void NXTWRD(const char* LINE, integer N, integer& POS, char* WORD, integer M) {
    // WORD is blanked first, so a blank WORD means no word is left. From "AB CD" at POS 1, WORD
    // gets "AB" and POS becomes 4, one past the blank that ended the word. A word that runs to the
    // end sets POS to N + 1. At most M characters are copied.
    COPCHR(WORD, M, kBlank);
    if (POS <= 0 || N <= 0 || POS > N) return;
    integer s = IBGSTR(LINE + (POS - 1), N - POS + 1);
    if (s == 0) return;
    s += POS - 1;
    integer r = IFNDPT(LINE + (s - 1), N - s + 1, " ", 1);
    if (r == 0) r = N - s + 1;
    POS = s + r;
    COPSTR(WORD, LINE + (s - 1), std::min(r, M));
}

void ADDWRD(char* LINE, integer N, integer& POS, const char* WORD, integer M) {
    if (POS < 1) return;
    // At most N − POS characters are written, so LINE's last position is never written. POS then
    // moves past the word and one blank.
    integer l = std::min(INDSTR(WORD, M), std::max<integer>(N - POS, 0));
    COPSTR(LINE + (POS - 1), WORD, l);
    POS += l + 1;
}

// ---- Numbers as text --------------------------------------------------------

std::vector<std::string> NUMBERRUNS(const std::vector<integer>& K) {
    // Runs of three or more ascending consecutive numbers become "a to b": {1,2,3,5,6,9} gives "1
    // to 3", "5", "6", "9".
    std::vector<std::string> out;
    for (std::size_t i = 0; i < K.size();) {
        std::size_t j = i;
        while (j + 1 < K.size() && K[j + 1] == K[j] + 1) ++j;
        if (j >= i + 2) {
            out.push_back(std::to_string(K[i]) + " to " + std::to_string(K[j]));
        } else {
            for (std::size_t m = i; m <= j; ++m) out.push_back(std::to_string(K[m]));
        }
        i = j + 1;
    }
    return out;
}

// TEXT is blanked and the number is placed from its first character. COUNT gets the width used,
// capped at LEN: 12 for exponent form (NaN, infinity or a nonzero value below 0.001) and otherwise
// 7 + d.
void FMTFN(char* TEXT, integer LEN, real VALUE, integer& COUNT) {
    std::string text;
    const real a = std::fabs(VALUE);
    if (!std::isfinite(VALUE)) {
        // "NaN" or "Infinity" is shown whole rather than cut to a few blanks.
        text = fmt_f(VALUE, 12, 5);
        COUNT = 12;
    } else if (VALUE != 0 && a < 0.001f) {
        text = fmt_e(VALUE, 12, 3, 0, 1);
        COUNT = 12;
    } else {
        // The decimals the magnitude shows: 1 from 100 up (and for 0), 2
        // from 1, 3 from 0.1, 4 from 0.01, 5 below. The value is rounded to
        // them, and a value that rounds up into the next magnitude shows that
        // magnitude's decimals. The point stays at the seventh character.
        // The least magnitude shown with D decimals.
        auto least = [](int D) { return D == 1 ? 100.0 : D == 2 ? 1.0 : D == 3 ? 0.1 : D == 4 ? 0.01 : 0.001; };
        int d = 5;
        while (d > 1 && double(a) >= least(d - 1)) --d;
        if (VALUE == 0) d = 1;
        for (;;) {
            text = fmt_f(VALUE, 7 + d, d);
            double shown = 0;
            if (d == 1 || text.find('*') != std::string::npos || read_f(text, 0, shown) == ReadStatus::bad ||
                std::fabs(shown) < least(d - 1))
                break;
            --d;
        }
        COUNT = 7 + d;
        // A value too wide for F8.1, such as 1000000 or −100000, shows in exponent form instead.
        if (text.find('*') != std::string::npos) {
            text = fmt_e(VALUE, 12, 3, 0, 1);
            COUNT = 12;
        }
    }
    COPCHR(TEXT, LEN, kBlank);
    put_field(TEXT, LEN, 1, text);
    COUNT = std::min(COUNT, std::max<integer>(LEN, 0));
}

namespace {

// The first 20 characters of a text, as the fixed field the old reads used.
std::string_view field20(std::string_view text) { return text.substr(0, std::min<std::size_t>(text.size(), 20)); }

// The word after KEY in LINE, at most 20 characters; false when KEY is absent.
bool word_after(std::string_view KEY, std::string_view LINE, fstr<20>& word) {
    // The word is read from the first position after KEY's first occurrence.
    integer at = IFNDPT(LINE.data(), integer(LINE.size()), KEY.data(), integer(KEY.size()));
    if (at == 0) return false;
    integer pos = at + integer(KEY.size());
    NXTWRD(LINE, pos, word);
    return true;
}

}  // namespace

// True when the first 20 characters do not read as a real. A text holding an asterisk, an
// overflowed field, is not bad: VALUE becomes 1e20 and the result is false.
bool LBADREAL(std::string_view TEXT, real& VALUE) {
    if (TEXT.find('*') != std::string_view::npos) {
        VALUE = 1.0E20f;
        return false;
    }
    return read_f(field20(TEXT), 0, VALUE) == ReadStatus::bad;
}

// This works like LBADREAL, but an asterisk sets VALUE to 9999999.
bool LBADINT(std::string_view TEXT, integer& VALUE) {
    if (TEXT.find('*') != std::string_view::npos) {
        VALUE = 9999999;
        return false;
    }
    return read_i(field20(TEXT), VALUE) == ReadStatus::bad;
}

namespace {

template <typename T>
bool read_after(std::string_view KEY, std::string_view LINE, T& VALUE) {
    fstr<20> word;
    if (!word_after(KEY, LINE, word)) return false;
    // The word is read into a copy, so VALUE keeps its old value when the word does not read.
    T v = VALUE;
    if (list_read(word.view(), v) != ReadStatus::ok) return false;
    VALUE = v;
    return true;
}

}  // namespace

bool LREADREAL(std::string_view KEY, std::string_view LINE, real& VALUE) { return read_after(KEY, LINE, VALUE); }
bool LREADINT(std::string_view KEY, std::string_view LINE, integer& VALUE) { return read_after(KEY, LINE, VALUE); }
bool LREADLOG(std::string_view KEY, std::string_view LINE, logical& VALUE) { return read_after(KEY, LINE, VALUE); }

// KEY is found in an upper-cased copy of LINE, so only an upper-case KEY can match. Up to 20
// digits right after KEY are read: "npts=25," with KEY "NPTS=" gives 25. The result is 0 when KEY
// is absent or its digits do not read.
integer NUMAFTER(const char* LINE, integer N, const char* KEY, integer M) {
    if (N <= 0 || M <= 0) return 0;
    std::string upper(LINE, std::size_t(N));
    LCTOUC(upper.data(), N);
    integer at = IFNDPT(upper.data(), N, KEY, M);
    if (at == 0) return 0;
    std::string digits;
    for (integer i = at + M; i <= N && digits.size() < 20 && upper[i - 1] >= '0' && upper[i - 1] <= '9'; ++i)
        digits += upper[i - 1];
    integer value = 0;
    if (read_i(digits, value) != ReadStatus::ok) return 0;
    return value;
}

// Each byte that does not begin a well-formed UTF-8 sequence is replaced by REPLACEMENT, so the
// length never changes. Well-formed sequences are skipped whole. A stray continuation byte, a
// truncated sequence or a byte such as C0 or F5 is replaced, and checking resumes at the next
// byte.
std::string UTF8CLEAN(std::string_view TEXT, char REPLACEMENT) {
    std::string out(TEXT);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(TEXT[i]); };
    const auto cont = [&](std::size_t i) { return i < TEXT.size() && (byte(i) & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < TEXT.size();) {
        const unsigned b = byte(i);
        std::size_t n = 0;  // length of a well-formed sequence starting at i
        if (b < 0x80) {
            n = 1;
        } else if (b >= 0xC2 && b <= 0xDF) {
            n = cont(i + 1) ? 2 : 0;
        } else if (b >= 0xE0 && b <= 0xEF) {
            // No overlong forms (E0 80..9F) and no surrogates (ED A0..BF).
            const unsigned lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
            n = i + 2 < TEXT.size() && byte(i + 1) >= lo && byte(i + 1) <= hi && cont(i + 2) ? 3 : 0;
        } else if (b >= 0xF0 && b <= 0xF4) {
            // Nothing overlong (F0 80..8F) and nothing beyond U+10FFFF (F4 90..).
            const unsigned lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
            n = i + 3 < TEXT.size() && byte(i + 1) >= lo && byte(i + 1) <= hi && cont(i + 2) && cont(i + 3) ? 4
                                                                                                            : 0;
        }
        if (n == 0) {
            out[i] = REPLACEMENT;
            ++i;
        } else {
            i += n;
        }
    }
    return out;
}

}  // namespace qv
