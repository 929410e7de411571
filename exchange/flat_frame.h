// The frame that every flat ASCII reader follows. A flat file is any text
// table with one reading per line and its values in columns separated by
// blanks, tabs or commas, with title and header lines anywhere. The user picks
// the file, sees its text in a "Flat File Columns" dialog, says which column
// holds which quantity and which rows to read; the reader then reads the file
// twice, first counting the lines it can use, then, with its record sized,
// filling it.
//
// Readers work on a scratch copy of what they fill and put it in place in one
// step when the whole file has been read, so that a cancelled or failed import
// leaves the user's sounding, its name and its saved flag as they were.
#pragma once

#include <fstream>
#include <functional>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/types.h"
#include "sounding/record_shape.h"
#include "sounding/sounding.h"

namespace qv {

// ---- The file ------------------------------------------------------------------

// Shows the file selector in open mode (the chosen folder becomes current,
// the filter's extension is appended) with FILTER and TITLE and gives the
// chosen file's bare name in NAME: its folder, now the current one, dropped.
// False when the selector was cancelled or the name is blank, and, after the
// message "FILE NOT FOUND: " with the name, when no such file exists.
bool FLATCHOOSE(std::string_view FILTER, std::string_view TITLE, fstr<256>& NAME);

// Opens the chosen file NAME for reading; false, after the message "CANNOT
// OPEN FILE: " with the name, when it cannot be opened.
bool FLATOPEN(const fstr<256>& NAME, std::ifstream& IN);

// The sounding name a file gives: the first 24 characters of its name,
// blanked from the first "." on.
fstr<24> FLATSNAME(const fstr<256>& NAME);

// ---- Column dialogs --------------------------------------------------------------

// A quantity in force in a column dialog: its name in messages, its column
// and the field that sets it.
struct FLATQUANTITY {
    std::string_view NAME;
    integer COLUMN;
    integer FIELD;
};

// What the text view of a column dialog shows of a file: its first lines,
// each cut to a width for the eye (the readers take every line whole).
inline constexpr integer FLATPREVIEWLINES = 500;
inline constexpr integer FLATPREVIEWWIDTH = 1000;

// The scheme every column dialog follows. Shows the start of the file NAME
// (FLATPREVIEWLINES lines, each cut to FLATPREVIEWWIDTH characters, with a
// note saying so) in the text view of dialog DIALOG (read only, so that a
// read-only file can be imported; a file of any size shows in the same
// room), then FILL puts the member's fields and the row limits are shown:
// the magnitude of FIRSTROW and LASTROW in their spins, the check boxes ticked
// when they are in force. On OK, READ takes the member's fields back into the
// member's own copies and returns the quantities then in force; when two of
// them share a column, or CHECK (when given) returns a complaint, a warning
// says so and the dialog stays up for the user to put it right. OK then sets
// the row limits (negated when their boxes are not ticked) and returns true;
// Cancel returns false with the row limits as they were. A file that is empty
// ("FILE HAS NO LENGTH:"), cannot be opened ("CANNOT OPEN FILE: "), held
// ("CANNOT ALLOCATE ARRAY IN " and ROUTINE) or read ("READ ERROR IN FILE: ")
// ends the dialog routine with its message and false, the dialog not shown.
bool FLATCOLUMNDLG(integer DIALOG, std::string_view ROUTINE, const fstr<256>& NAME, integer& FIRSTROW,
                   integer& LASTROW, const std::function<void()>& FILL,
                   const std::function<std::vector<FLATQUANTITY>()>& READ,
                   const std::function<std::string()>& CHECK = nullptr);

// Spin FIELD of the current dialog shows VALUE when it is in force (greater
// than FLOOR); otherwise it keeps what the resource gave it.
void FLATPUTCOLUMN(integer FIELD, integer VALUE, integer FLOOR = 0);
// The value of spin FIELD of the current dialog.
integer FLATGETCOLUMN(integer FIELD);

// ---- Lines and words -------------------------------------------------------------

// One line of a flat file as the line rules leave it: its number in the file
// (every line counts, blank ones too) and its words in order, each whole.
// Word k is column k, counted from 1; a column the line does not have (0 or
// less, or beyond its last word) is an empty word, which is no number.
struct FLATLINE {
    integer NUMBER = 0;
    std::vector<std::string> WORDS;
    // Word K (from 1) of the line; empty past the last.
    std::string_view word(integer K) const {
        return K >= 1 && K <= words() ? std::string_view(WORDS[std::size_t(K - 1)]) : std::string_view();
    }
    // The count of words on the line.
    integer words() const { return integer(WORDS.size()); }
};

// Reads IN from its start under the line rules and hands every line in the
// row limits that is not blank to TAKE, which returns false to end the pass.
// Lines and words are read whole: a number cut short could read as another
// number (a lost exponent digit). A line longer than MAXLINEBYTES
// (lib/line_reader.h) is not read: its number goes to TOOLONG (when given),
// and no more than that is held. A line ends at a line feed, a carriage
// return or the two together; a byte-order mark at the start of the file is
// dropped, and a text of two bytes a character is read as UTF-8; characters
// that cannot be shown (tabs among them) and commas separate words as blanks
// do (but a comma between two digits of a line that holds a tab or a
// semicolon is a decimal comma and stays in its word); two commas in a row
// make no empty column.
// Lines before FIRSTROW (when positive) are skipped; the pass ends after
// line LASTROW (when positive) without reading further. Returns false when
// reading failed before the end of the file.
bool FLATPASS(std::istream& IN, integer FIRSTROW, integer LASTROW,
              const std::function<bool(const FLATLINE&)>& TAKE,
              const std::function<void(integer LINE)>& TOOLONG = nullptr);

// Why a line longer than MAXLINEBYTES is not read, in words for the user.
std::string FLATTOOLONG();

// A word as a number: an optional sign, digits with an optional decimal point,
// an optional exponent (E or D and a signed integer, or a signed integer
// alone). Text, a lone sign or point, and numbers beyond single precision are
// refused (false, VALUE untouched).
bool FLATREAL(std::string_view WORD, real& VALUE);

// How the words of a line meet a reader's columns.
struct FLATMATCH {
    // Every column's word is a number (FULL), the line ends before a column (SHORT), or a column's
    // word is not a number (BAD).
    enum Result { FULL, SHORT, BAD } RESULT = FULL;
    integer WORDS = 0;   // words looked at: up to the largest column when FULL
    integer BADWORD = 0;  // BAD: the column whose word is not a number
};

// Reads the words of LINE at the columns COLS of a reader's quantities, given
// in the reader's matching order, into VALUES (one per quantity). Word k goes
// to the first quantity whose column is k; a later quantity with the same
// column, and one whose column is 0 or less, reads nothing and is 0.0. FULL
// when the line has words up to the largest column and every word read is a
// number; SHORT when the words run out first (WORDS the count it has); BAD at
// the first word to read that is not a number.
FLATMATCH FLATMATCHLINE(const FLATLINE& LINE, std::span<const integer> COLS, std::span<real> VALUES);

// Why word K of LINE gives no value, in words for the user (with a word
// of a decimal comma, that such commas are not read).
std::string FLATNOTANUMBER(const FLATLINE& LINE, integer K);

// Why LINE, matched as M against COLS, gives no reading, in words for the
// user.
std::string FLATWHY(const FLATLINE& LINE, const FLATMATCH& M, std::span<const integer> COLS);

// The lines a reader passed over, with the reason for each, gathered in one
// pass and shown once. A line holding text met before the first reading is a
// title or header and is not listed; every other line passed over is. Only
// the first SHOWN are kept, the rest counted, so that a file of millions of
// such lines costs no more than ten.
struct FLATSKIPPED {
    static constexpr std::size_t SHOWN = 10;
    // A line passed over, by its number, and why.
    struct Entry {
        integer LINE;
        std::string WHY;
    };
    std::vector<Entry> LINES;    // the first SHOWN lines passed over
    integer MORE = 0;            // how many more there were
    std::vector<Entry> CLOSING;  // closing remarks, named after the count
    bool DATASEEN = false;       // a line has given a reading
    integer BEYOND = 0;          // the line of the first reading beyond the reader's limit; 0 when none

    // LINE gave a reading.
    void used() { DATASEEN = true; }
    // LINE was passed over for WHY.
    void skipped(const FLATLINE& LINE, std::string WHY);
    // Line LINE was passed over for WHY, whatever it holds.
    void add(integer LINE, std::string WHY);
    // The list as the message shows it, after HEAD; at most the first ten
    // lines are named and the rest counted.
    std::string text(std::string_view HEAD) const;
    // Shows the list (nothing when it is empty) under "LINES NOT READ FROM
    // FILE: " and the name.
    void show(const fstr<256>& NAME) const;
};

// What a reader makes of a line: no reading (WHY says why), a reading, a
// reading after which its table ends, or the end of the table without a
// reading.
struct FLATVERDICT {
    // What the reader does with the line: passes over it, takes its reading, takes it and ends the
    // table, or ends the table without it.
    enum Kind { SKIP, USE, LAST, END } KIND = SKIP;
    std::string WHY;
};

// How a reader's two passes ended.
enum class FLATREAD {
    DONE,        // N readings found and stored
    READERROR,   // reading the file failed
    NOREADINGS,  // no line gave a reading
    NOROOM,      // SIZE could not make room for the readings
    CHANGED,     // the second pass found other readings than the first
    TOOMANY,     // the file holds more readings than LIMIT
};

// The two passes of a flat reader over IN, each from the start of the file
// with the row limits. START readies the reader for a pass (when given);
// TAKE says what a line gives. The counting pass counts the readings into N
// and gathers the lines passed over (lines too long to read among them) into
// SKIPPED; SIZE(N) makes room for them; the filling pass hands reading K to
// STORE(K), never more than N of them, and must find the same count. A file
// of more than LIMIT readings is not read on past reading LIMIT + 1, whose
// line goes to SKIPPED.BEYOND: N is then LIMIT and nothing is sized or
// stored (the user reads a part of such a file with the row limits).
FLATREAD FLATTWOPASS(std::istream& IN, integer FIRSTROW, integer LASTROW, const std::function<void()>& START,
                     const std::function<FLATVERDICT(const FLATLINE&)>& TAKE,
                     const std::function<bool(integer N)>& SIZE, const std::function<void(integer K)>& STORE,
                     integer& N, FLATSKIPPED& SKIPPED, integer LIMIT = MAXPOINTS);

// The message for a reader's passes over FILE that ended with R (empty for
// DONE): "READ ERROR IN FILE: ", "NO READINGS IN FILE: " with the lines
// passed over, "CANNOT ALLOCATE ARRAYS FOR " the readings, "FILE CHANGED
// WHILE IT WAS READ: ", "MORE THAN " N " READINGS IN FILE: " with the row to
// stop at to read the first N.
std::string FLATREADMESSAGE(FLATREAD R, const std::string& FILE, integer N, const FLATSKIPPED& SKIPPED);

// ---- The record -------------------------------------------------------------------

// Makes every per-sweep array of D hold NSWEEP entries and sets NSWEEP: a
// sweep that was there keeps its parameters and pen, a new one takes the
// parameters of the last one there was (the defaults of SWEEPRESIZE when
// there was none) and its own pen (SWEEPPEN); with NEWPENS every sweep gets
// its pen afresh. NSET is the reader's to fill for new sweeps. False, with D
// untouched, when the arrays cannot be had.
bool SWEEPSFIT(SNDDATA& D, integer NSWEEP, bool NEWPENS);

}  // namespace qv
