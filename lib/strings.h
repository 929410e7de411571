// The library's text routines. A text is a fixed-length run of single-byte
// characters padded with blanks; most routines take the text and the count N
// of leading characters to work on (the caller sees that N does not exceed the
// text's length). Positions are 1-based and 0 means absent. Only the character
// 32 is a blank; a tab is an ordinary character. Case conversion touches the
// ASCII letters only. A count of zero or less makes a routine do nothing.
// None of them keeps state, allocates, or reports to the user.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/types.h"

namespace qv {

// ---- Searching and measuring ------------------------------------------------

// Position of the first occurrence of PAT(1:M) lying wholly inside STR(1:N);
// 0 when absent or when N or M is 0 or less. Case matters.
integer IFNDPT(const char* STR, integer N, const char* PAT, integer M);
// Position of the last non-blank character of STR(1:N) (the trimmed length).
integer INDSTR(const char* STR, integer N);
// Position of the first non-blank character of STR(1:N).
integer IBGSTR(const char* STR, integer N);
// Position of the last CH in STR(1:N); with the folder separator it finds where
// a file name starts.
integer IWDSTR(const char* STR, integer N, char CH);
// Number of CH in STR(1:N).
integer KNTCHR(const char* STR, integer N, char CH);
// Number of blank-separated words in STR(1:N).
integer NWORDS(const char* STR, integer N);
// Number of leading characters, of at most N, for which B's character turned
// to upper case equals A's character as stored.
integer IDNTCL(const char* A, const char* B, integer N);
// Keyword match over N characters. KEY holds its obligatory characters in
// upper case (or non-letters) and its optional tail in lower case: a WORD that
// reaches a blank inside the optional tail matches ("S" and "Save" both match
// "SaveAs"), and every other character must match exactly.
bool LCUQEQ(const char* WORD, const char* KEY, integer N);

// INDSTR over the whole width of a fixed text.
template <std::size_t L>
integer INDSTR(const fstr<L>& STR) { return INDSTR(STR.data(), integer(L)); }
// IBGSTR over the whole width of a fixed text.
template <std::size_t L>
integer IBGSTR(const fstr<L>& STR) { return IBGSTR(STR.data(), integer(L)); }

// ---- Changing a text in place ---------------------------------------------

// Shifts STR(1:N) by K places: towards the end for K > 0 (the first K become
// blank), towards the start for K < 0 (the last -K become blank). K = 0 or
// abs(K) >= N leaves the text as it is.
void SHFSTR(char* STR, integer N, integer K);
// Copies N characters from SRC to DST, first to last.
void COPSTR(char* DST, const char* SRC, integer N);
// Sets STR(1:N) to CH.
void COPCHR(char* STR, integer N, char CH);
// Replaces every OLD in STR(1:N) by NEW.
void RPLCHR(char* STR, integer N, char OLD, char NEW);
// Replaces every occurrence of PAT(1:M) in STR(1:N) by REP(1:K), shifting the
// rest of the text (characters pushed past N are lost, a shorter replacement
// blanks the end); a replacement is never searched again. Returns the count.
integer IRPLPT(char* STR, integer N, const char* PAT, integer M, const char* REP, integer K);
// IRPLPT under another name.
integer RPL_PAT(char* STR, integer N, const char* PAT, integer M, const char* REP, integer K);
// Blanks the trailing run of CH in STR(1:N) and sets N to the last character
// left; when the whole text is CH it all becomes blank and N stays.
void NTRAIL(char* STR, integer& N, char CH);
// Upper-case letters of STR(I1:I2) to lower case.
void UCTOLC(char* STR, integer I1, integer I2);
// Lower-case letters of STR(1:N) to upper case.
void LCTOUC(char* STR, integer N);
template <std::size_t L>
void LCTOUC(fstr<L>& STR) { LCTOUC(STR.data(), integer(L)); }
// Blanks every character that cannot be shown (codes 0-31, 127, 169-223 and
// 253-255) and returns how many were blanked.
integer NCHRCK(char* STR, integer N);
// NCHRCK on a text read from a file or typed by the user.
void CHR_CHK(char* STR, integer N);
template <std::size_t L>
void CHR_CHK(fstr<L>& STR) { CHR_CHK(STR.data(), integer(L)); }
// Drops every character of STR(1:N) that is neither a blank nor a digit,
// closing up towards the start and blanking the end.
void INTNUMONLY(char* STR, integer N);
// For N words of 10 characters, lower-cases each word after its shortest
// prefix that tells it from every other word, so the upper-case head is the
// word's unique abbreviation.
void UNQ10(fstr<10>* WORDS, integer N);
// EBCDIC codes of STR(1:N) to ASCII in place; codes without an ASCII
// counterpart become blanks.
void ECD2ASC(char* STR, integer N);
// Makes the number text STR(1:LEN) readable with an explicit decimal point:
// upper case, "1E5" becomes "1.E5" and "12" becomes "12.". A text without room
// for the point is left as it is.
void FIXFLOAT(char* STR, integer LEN);
template <std::size_t L>
void FIXFLOAT(fstr<L>& STR) { FIXFLOAT(STR.data(), integer(L)); }

// ---- Words and lines ------------------------------------------------------

// Takes the next blank-separated word of LINE(1:N) at or after POS into
// WORD(1:M) (cut to M characters; blank when there is none) and moves POS past
// the word and its terminating blank. POS is unchanged when no word is found.
void NXTWRD(const char* LINE, integer N, integer& POS, char* WORD, integer M);
template <std::size_t L>
void NXTWRD(std::string_view LINE, integer& POS, fstr<L>& WORD) {
    NXTWRD(LINE.data(), integer(LINE.size()), POS, WORD.data(), integer(L));
}
// Copies the trimmed WORD(1:M) into LINE at POS, cut to N - POS characters,
// and advances POS by the copied length plus one.
void ADDWRD(char* LINE, integer N, integer& POS, const char* WORD, integer M);

// ---- Numbers as text --------------------------------------------------------

// The ascending numbers K as the program lists them to the user: each run of
// three or more consecutive ones as "4 to 9", the others one by one, in
// order ({1, 2, 3, 7, 9, 10} gives "1 to 3", "7", "9", "10").
std::vector<std::string> NUMBERRUNS(const std::vector<integer>& K);

// Writes VALUE into TEXT(1:LEN) (LEN at least 12) and sets COUNT to how many
// leading characters to show: fixed point with the decimal point at the
// seventh character, rounded to the decimals shown: one from 100 up and 2-5
// below (a value that rounds up to the next magnitude shows its decimals);
// exponent form (1PE12.3, COUNT 12) for magnitudes below 0.001 and for what
// does not fit.
void FMTFN(char* TEXT, integer LEN, real VALUE, integer& COUNT);
template <std::size_t L>
void FMTFN(fstr<L>& TEXT, real VALUE, integer& COUNT) { FMTFN(TEXT.data(), integer(L), VALUE, COUNT); }
// Reads a REAL from the first 20 characters of TEXT, blanks ignored. A text
// holding "*" gives 1.0E20 and false; otherwise true when the read fails.
bool LBADREAL(std::string_view TEXT, real& VALUE);
// As LBADREAL for an INTEGER; "*" gives 9999999.
bool LBADINT(std::string_view TEXT, integer& VALUE);
// When KEY occurs in LINE, reads VALUE from the first word after it (at most
// 20 characters) and returns true; false when KEY is absent or the word does
// not read, VALUE then unchanged. LINE itself is not changed.
bool LREADREAL(std::string_view KEY, std::string_view LINE, real& VALUE);
// The same for an INTEGER.
bool LREADINT(std::string_view KEY, std::string_view LINE, integer& VALUE);
// The same for a LOGICAL (T or F, as list-directed input takes them).
bool LREADLOG(std::string_view KEY, std::string_view LINE, logical& VALUE);
// The INTEGER formed by the digits right after KEY(1:M) in LINE(1:N) turned to
// upper case (so KEY is given in upper case); 0 when N or M is 0 or less, when
// KEY is absent or no digits follow, or when the digits overflow.
integer NUMAFTER(const char* LINE, integer N, const char* KEY, integer M);

// TEXT with every byte that is not part of a well-formed UTF-8 sequence (a
// letter of a DOS or Windows code page, a cut-off or overlong sequence, an
// encoded surrogate) replaced by REPLACEMENT: a file name made of it can be
// listed, shown and opened by every file selector.
std::string UTF8CLEAN(std::string_view TEXT, char REPLACEMENT = '_');

}  // namespace qv
