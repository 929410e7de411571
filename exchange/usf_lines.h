// How the USF readers take a file apart: the file as its lines with the
// running line number, a line as a keyword and its value or as words, and
// the value readers of keyword lines. Files come from other programs and
// instruments as well, so a line may be of any length up to MAXLINEBYTES,
// end in CR-LF, LF or CR, separate its words by blanks, tabs or commas, give
// a value with or without double quotes and write any number in fixed or
// exponent form. A word is converted whole, never cut to a width.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/line_reader.h"
#include "lib/types.h"

namespace qv {

// A USF file read a line at a time from the first on (lib/line_reader.h:
// no more than one line is held, and a line longer than MAXLINEBYTES is not
// read).
struct USFSOURCE {
    integer LINE = 0;     // number of the last line read (0 before the first)
    std::string FAILURE;  // why the file cannot be read on past line LINE; empty while it can

    // Reads the file PATH; false when it cannot be opened.
    bool load(const std::string& PATH);
    // Reads TEXT. The program reads files (load); tests hand the readers a
    // file's text through this.
    void take(std::string_view TEXT);
    // The next line, cleaned: every character that cannot be shown (tabs
    // among them) becomes a blank, and a byte-order mark at the start of the
    // file is dropped. False at the end of the file, and when it cannot be
    // read on (FAILURE then says why, LINE being the line it failed at).
    bool next(std::string& TEXT);
    // Steps back over the line just read, to be read again.
    void back();
    // The lines from the next one to the end of the file, cleaned as next
    // gives them, for which PRED holds; reading then goes on from where it
    // stood.
    integer count(const std::function<bool(const std::string&)>& PRED);

private:
    std::unique_ptr<std::istream> in_;
    std::unique_ptr<LINEREADER> lines_;
    std::string last_;    // the line last read, given again after back()
    bool again_ = false;  // back() was called
};

// A cleaned line as the readers see it.
struct USFLINE {
    std::string TEXT;
    // A keyword line (its first character other than a blank is "/"): the
    // keyword in upper case, from after the slashes to the colon (or to the
    // first blank when there is no colon); empty for any other line.
    std::string KEY;
    bool COLON = false;  // the keyword is followed by a colon
    std::string VALUE;   // what follows the colon
    // A blank line: nothing but blanks.
    bool blank() const;
    // A comment: its first character other than a blank is "!".
    bool comment() const;
    // The keyword is USFKEYWORDS entry K.
    bool is(integer K) const;
};
// TEXT as a USFLINE: its keyword, colon and value when it is a keyword line.
USFLINE USFPARSE(std::string TEXT);

// The words of TEXT: separated by blanks and commas; a word in double quotes
// loses them.
std::vector<std::string> USFWORDS(std::string_view TEXT);

// A word as a real or an integer: an optional sign, digits with an optional
// point, an optional exponent (E or D). An integer may be written as a real
// with an integral value ("20.0", "0.2E+02"). False for anything else.
bool USFREAL(std::string_view WORD, double& VALUE);
// The integer WORD holds: a real word of integral value within the range
// of an integer.
bool USFINTEGER(std::string_view WORD, integer& VALUE);

// A number word as the messages show it: in upper case, with the decimal
// point that a word without point or exponent is read with ("abc" is
// "ABC.").
std::string USFSHOWN(std::string_view WORD);

// ---- Value readers ---------------------------------------------------------------
// Each reads the value after the colon of L, read at line LINE. False, with
// the value untouched and no message, when L has no colon; false after the
// message "Error reading integer value: " or "Error reading floating point
// value: " and the word when a word is not a number. A missing word reads
// as 0.

// The integer after the colon (its first word).
bool READINT(const USFLINE& L, integer& VALUE, integer LINE);
// The real after the colon (its first word).
bool READFLOAT(const USFLINE& L, real& VALUE, integer LINE);
// Reads as many reals as VALUES holds, one word each, in turn; those before
// a word that is not a number are stored.
bool READFLOATS(const USFLINE& L, std::span<real> VALUES, integer LINE);
// The text after the colon: between a double quote and the last double
// quote of the line when it opens with one ("" gives an empty text), else
// its first word, or with WHOLE everything to the end of the line without
// its trailing blanks. False only when L has no colon.
bool READQUOTE(const USFLINE& L, std::string& TEXT, bool WHOLE = false);

}  // namespace qv
