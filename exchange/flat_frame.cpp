/*
 * Implements the shared machinery of the flat ASCII readers: choosing and opening the file, the
 * column dialog with its text preview, splitting each line into words, matching words to a
 * reader's columns, listing passed-over lines and running the two passes. A reader calls
 * FLATCHOOSE and FLATCOLUMNDLG first, then FLATTWOPASS, whose TAKE callback judges each FLATLINE
 * that FLATPASS builds, typically through FLATMATCHLINE and FLATWHY. One FLATSKIPPED is filled
 * only in the counting pass, so its list is shown once. SWEEPSFIT resizes a record's per-sweep
 * arrays while carrying the old sweeps' values forward.
 */
#include "exchange/flat_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <new>
#include <string_view>

#include "dialogs/prompts.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_resdialog.h"
#include "kitbase/kit_files.h"
#include "lib/fortran_format.h"
#include "lib/line_reader.h"
#include "lib/messages.h"
#include "lib/strings.h"
#include "resources/flat_dialog_ids.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {


std::string trimmed(const fstr<256>& NAME) { return NAME.trimmed(); }

}  // namespace

// ---- The file ------------------------------------------------------------------

bool FLATCHOOSE(std::string_view FILTER, std::string_view TITLE, fstr<256>& NAME) {
    std::string chosen;
    kit::WSelectFile(FILTER, kit::SelectOpen, chosen, TITLE);
    // Any outcome of the selector other than 1 returns false before NAME is touched.
    if (kit::KitDialogInfo(4) != 1) return false;
    // The file is opened from the current folder, which the selector has set;
    // a folder part, written either way, never reaches the path.
    const std::size_t cut = chosen.find_last_of("/\\");
    // Either separator is cut: "survey/line3.dat" and "survey\line3.dat" both become "line3.dat".
    if (cut != std::string::npos) chosen.erase(0, cut + 1);
    NAME = chosen;
    // A bare "." or ".." names a folder, not a file, and is refused.
    if (INDSTR(NAME) <= 0 || chosen == "." || chosen == "..") return false;
    if (!kit::KitFileExists(trimmed(NAME))) {
        WINMSG("FILE NOT FOUND: " + trimmed(NAME));
        return false;
    }
    return true;
}

bool FLATOPEN(const fstr<256>& NAME, std::ifstream& IN) {
    // Binary mode passes every byte, carriage returns included, to the line reader, which applies
    // the line-end rules itself.
    IN.open(trimmed(NAME), std::ios::binary);
    if (IN) return true;
    WINMSG("CANNOT OPEN FILE: " + trimmed(NAME));
    return false;
}

fstr<24> FLATSNAME(const fstr<256>& NAME) {
    fstr<24> name(NAME.view().substr(0, 24));
    // Example: "line3.dat" has its dot at position 6, so positions 6 to 24 are blanked, leaving
    // "line3"; a dot past the 24th character was cut off first and changes nothing.
    const integer dot = IFNDPT(name.data(), 24, ".", 1);
    if (dot > 0) COPCHR(name.data() + (dot - 1), 24 - dot + 1, ' ');
    return name;
}

// ---- Column dialogs --------------------------------------------------------------

void FLATPUTCOLUMN(integer FIELD, integer VALUE, integer FLOOR) {
    // A value at or below FLOOR, such as a column of 0 not in force, leaves the spin at the
    // resource's default.
    if (VALUE > FLOOR) kit::WDialogPutInteger(FIELD, VALUE);
}

integer FLATGETCOLUMN(integer FIELD) {
    int32_t v = 0;
    kit::WDialogGetInteger(FIELD, v);
    return v;
}

namespace {

// The start of the file for the text view, as FLATCOLUMNDLG says; false
// after the message.
bool PREVIEW(const std::string& name, std::string_view ROUTINE, std::string& text) {
    std::array<int32_t, 3> info{};
    kit::KitFileInfo(name, info);
    // An empty file is refused here, before any dialog is loaded.
    if (info[0] <= 0) {
        WINMSG("FILE HAS NO LENGTH:" + name);
        return false;
    }
    // Read only: the view only shows the file, and a file the user may not
    // change is imported as well as any other.
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        WINMSG("CANNOT OPEN FILE: " + name);
        return false;
    }
    try {
        LINEREADER lines(in);
        std::string line;
        integer n = 0;
        for (LINEREADER::Result got; (got = lines.next(line)) != LINEREADER::END;) {
            if (got == LINEREADER::FAILED) {
                WINMSG("READ ERROR IN FILE: " + name);
                return false;
            }
            if (++n > FLATPREVIEWLINES) {
                text +=
                    "[ONLY THE FIRST " + std::to_string(FLATPREVIEWLINES) + " LINES OF THE FILE ARE SHOWN]\n";
                break;
            }
            // Cut between two characters, never inside one.
            std::size_t cut = 0;
            integer chars = 0;
            // Counts characters rather than bytes: after each lead byte the UTF-8 continuation
            // bytes (10xxxxxx) are stepped over, so "é" (0xC3 0xA9) counts as one character and is
            // never split.
            while (cut < line.size() && chars < FLATPREVIEWWIDTH) {
                ++cut;
                ++chars;
                while (cut < line.size() && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) ++cut;
            }
            // A line the reader held only in part is marked as cut even when its held part fits
            // the width.
            const bool longer = cut < line.size() || got == LINEREADER::TOOLONG;
            text.append(line, 0, cut);
            if (longer) text += "  [...]";
            if (lines.ENDED()) text += '\n';
        }
    } catch (const std::bad_alloc&) {
        // A large preview can fail to grow; the failure is reported with the calling routine's
        // name instead of escaping.
        WINMSG("CANNOT ALLOCATE ARRAY IN " + std::string(ROUTINE));
        return false;
    }
    return true;
}

// The complaint about two quantities given one column, with the field to put
// right; empty when each has its own.
std::string SHAREDCOLUMN(const std::vector<FLATQUANTITY>& q, integer& field) {
    // Each later quantity is compared with every earlier one; columns of 0 or less are not in
    // force and never clash. With two quantities at column 3, the focus goes to the field of the
    // one listed later.
    for (std::size_t j = 1; j < q.size(); ++j)
        for (std::size_t i = 0; i < j; ++i)
            if (q[j].COLUMN > 0 && q[j].COLUMN == q[i].COLUMN) {
                field = q[j].FIELD;
                return std::string(q[i].NAME) + " and " + std::string(q[j].NAME) + " are both set to column " +
                       std::to_string(q[j].COLUMN) + ": please give each its own column";
            }
    return {};
}

}  // namespace

bool FLATCOLUMNDLG(integer DIALOG, std::string_view ROUTINE, const fstr<256>& NAME, integer& FIRSTROW,
                   integer& LASTROW, const std::function<void()>& FILL,
                   const std::function<std::vector<FLATQUANTITY>()>& READ,
                   const std::function<std::string()>& CHECK) {
    using namespace FLATDLG;
    std::string text;
    // The preview is built before the dialog is loaded, so an unreadable file ends the routine
    // with the dialog never shown.
    if (!PREVIEW(trimmed(NAME), ROUTINE, text)) return false;
    kit::WDialogLoad(DIALOG);
    kit::WDialogPutString(TEXT, text);
    // Replacing the string releases this copy of the preview, which can be large.
    text = std::string();
    FILL();
    // The sign says whether a limit is in force: a FIRSTROW of -5 shows 5 in its spin with its box
    // unticked.
    kit::WDialogPutInteger(FIRSTROWSPIN, std::abs(FIRSTROW));
    kit::WDialogPutInteger(LASTROWSPIN, std::abs(LASTROW));
    kit::WDialogPutCheckBox(STARTROW, FIRSTROW > 0 ? 1 : 0);
    kit::WDialogPutCheckBox(STOPROW, LASTROW > 0 ? 1 : 0);

    bool ok = false;
    integer focus = 0;
    for (;;) {
        kit::WDialogSelect(DIALOG);
        // After a complaint the dialog is shown again with focus on the field to correct; when
        // CHECK complains, focus stays where it was, since only SHAREDCOLUMN and the row check set
        // it.
        kit::WDialogShow(-1, -1, focus, kit::DlgModal);
        // Any outcome other than 1 leaves the loop with ok false and the row limits untouched.
        if (kit::KitDialogInfo(1) != 1) break;
        const std::vector<FLATQUANTITY> quantities = READ();
        std::string complaint = SHAREDCOLUMN(quantities, focus);
        if (complaint.empty() && CHECK) complaint = CHECK();
        int32_t start = 0, stop = 0;
        kit::WDialogGetCheckBox(STARTROW, start);
        kit::WDialogGetCheckBox(STOPROW, stop);
        const integer first = FLATGETCOLUMN(FIRSTROWSPIN), last = FLATGETCOLUMN(LASTROWSPIN);
        // Rows can only contradict when both limits are in force and the stop row is positive:
        // start 20 and stop 10 would read nothing.
        if (complaint.empty() && start && stop && first > last && last > 0) {
            complaint = "The start row (" + std::to_string(first) + ") is after the stop row (" +
                        std::to_string(last) + "): no row would be read";
            focus = FIRSTROWSPIN;
        }
        if (!complaint.empty()) {
            WINWRN(complaint);
            continue;
        }
        // An unticked box stores the spin's value negated, so it is shown again next time but not
        // applied.
        FIRSTROW = start ? first : -first;
        LASTROW = stop ? last : -last;
        ok = true;
        break;
    }
    // Hidden, it stays loaded with what the user saw until it is shown again.
    kit::WDialogSelect(DIALOG);
    kit::WDialogHide();
    return ok;
}

// ---- Lines and words -------------------------------------------------------------

bool FLATPASS(std::istream& IN, integer FIRSTROW, integer LASTROW,
              const std::function<bool(const FLATLINE&)>& TAKE,
              const std::function<void(integer LINE)>& TOOLONG) {
    // Clearing first resets the end-of-file state a previous pass left, without which the rewind
    // for the filling pass would fail.
    IN.clear();
    IN.seekg(0);
    if (!IN) return false;
    LINEREADER lines(IN);
    std::string rec;
    FLATLINE line;
    for (;;) {
        const LINEREADER::Result got = lines.next(rec);
        if (got == LINEREADER::FAILED) return false;
        if (got == LINEREADER::END) return true;
        line.NUMBER = lines.NUMBER();
        // Lines before FIRSTROW are neither reported as too long nor read.
        if (line.NUMBER >= FIRSTROW && got == LINEREADER::TOOLONG) {
            if (TOOLONG) TOOLONG(line.NUMBER);
        } else if (line.NUMBER >= FIRSTROW) {
            // Values parted by tabs or semicolons may carry decimal commas: a
            // comma between two digits there stays in its word, whose reading
            // then fails and is said, instead of the value coming apart.
            const bool decimalcommas = rec.find_first_of("\t;") != std::string::npos;
            NCHRCK(rec.data(), integer(rec.size()));
            // The bound check makes the digit test false past the end, so a trailing comma is
            // always blanked.
            const auto digit = [&](std::size_t i) { return i < rec.size() && rec[i] >= '0' && rec[i] <= '9'; };
            for (std::size_t i = 0; i < rec.size(); ++i)
                if (rec[i] == ',' && !(decimalcommas && i > 0 && digit(i - 1) && digit(i + 1))) rec[i] = ' ';
            line.WORDS.clear();
            std::size_t i = 0;
            while (i < rec.size()) {
                // Runs of blanks are skipped, so ",," or a leading comma makes no empty word.
                const std::size_t start = rec.find_first_not_of(' ', i);
                if (start == std::string::npos) break;
                i = std::min(rec.find(' ', start), rec.size());
                line.WORDS.emplace_back(rec, start, i - start);
            }
            // A line of separators alone is as blank as an empty one.
            if (!line.WORDS.empty() && !TAKE(line)) return true;
        }
        // Nothing after the last row is read.
        if (LASTROW > 0 && line.NUMBER >= LASTROW) return true;
    }
}

std::string FLATTOOLONG() { return "LONGER THAN " + std::to_string(MAXLINEBYTES) + " CHARACTERS: NOT READ"; }

bool FLATREAL(std::string_view WORD, real& VALUE) {
    // A word with no digit, such as ".", "-" or "E", is refused before parsing.
    if (std::none_of(WORD.begin(), WORD.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    real v = 0;
    // isfinite refuses a value that overflowed.
    if (read_f(WORD, 0, v) != ReadStatus::ok || !std::isfinite(v)) return false;
    VALUE = v;
    return true;
}

FLATMATCH FLATMATCHLINE(const FLATLINE& LINE, std::span<const integer> COLS, std::span<real> VALUES) {
    // Quantities that read nothing stay 0.0, as one at column 0 or less does.
    std::fill(VALUES.begin(), VALUES.end(), 0.0f);
    // The largest column, at least 1, decides how many words the line needs. Example: columns {2,
    // 4} on "a 5 7": word 2 reads 5, words 1 and 3 are never checked, and at k = 4 the line is
    // SHORT with WORDS 3.
    integer last = 1;
    for (integer c : COLS) last = std::max(last, c);
    FLATMATCH m;
    for (integer k = 1; k <= last; ++k) {
        if (k > LINE.words()) {
            m.RESULT = FLATMATCH::SHORT;
            m.WORDS = LINE.words();
            return m;
        }
        for (std::size_t q = 0; q < COLS.size(); ++q) {
            if (COLS[q] != k) continue;
            if (!FLATREAL(LINE.word(k), VALUES[q])) {
                m.RESULT = FLATMATCH::BAD;
                m.WORDS = k;
                m.BADWORD = k;
                return m;
            }
            // Only the first quantity at column k is read; later ones sharing it stay 0.0.
            break;
        }
    }
    m.WORDS = last;
    return m;
}

namespace {

// WORD read with its commas as decimal points is a number.
bool DECIMALCOMMA(std::string_view WORD) {
    // A word without a comma is never a decimal-comma number; "2,5" reads as 2.5 once its comma
    // becomes a point.
    if (WORD.find(',') == std::string_view::npos) return false;
    std::string w(WORD);
    std::replace(w.begin(), w.end(), ',', '.');
    real v = 0;
    return FLATREAL(w, v);
}

}  // namespace

std::string FLATNOTANUMBER(const FLATLINE& LINE, integer K) {
    const std::string_view w = LINE.word(K);
    return "WORD " + std::to_string(K) + " (" + std::string(w) + ") IS NOT A NUMBER" +
           (DECIMALCOMMA(w) ? ": DECIMAL COMMAS ARE NOT READ" : "");
}

std::string FLATWHY(const FLATLINE& LINE, const FLATMATCH& M, std::span<const integer> COLS) {
    if (M.RESULT == FLATMATCH::BAD) {
        return FLATNOTANUMBER(LINE, M.BADWORD);
    }
    // Example: columns {2, 4} against a line of three words give "ONLY 3 WORDS, COLUMN 4 IS
    // NEEDED".
    integer last = 1;
    for (integer c : COLS) last = std::max(last, c);
    return "ONLY " + std::to_string(M.WORDS) + (M.WORDS == 1 ? " WORD" : " WORDS") + ", COLUMN " +
           std::to_string(last) + " IS NEEDED";
}

void FLATSKIPPED::skipped(const FLATLINE& LINE, std::string WHY) {
    // Before the first reading, a line with any word that is neither a number nor a decimal-comma
    // number is a title or header and goes unlisted: "depth rho" is dropped, while "1,5 2,0" is
    // listed because its words are values that cannot be read.
    if (!DATASEEN) {
        real v = 0;
        // A title or header holds text; a word of a decimal comma is a
        // value that cannot be read.
        for (const std::string& w : LINE.WORDS)
            if (!FLATREAL(w, v) && !DECIMALCOMMA(w)) return;
    }
    add(LINE.NUMBER, std::move(WHY));
}

void FLATSKIPPED::add(integer LINE, std::string WHY) {
    // Once SHOWN entries are kept only the count grows, so MORE is nonzero only when LINES is
    // full.
    if (LINES.size() < SHOWN)
        LINES.push_back({LINE, std::move(WHY)});
    else
        ++MORE;
}

std::string FLATSKIPPED::text(std::string_view HEAD) const {
    std::string t(HEAD);
    for (const Entry& e : LINES) t += "\r\nLINE " + std::to_string(e.LINE) + ": " + e.WHY;
    if (MORE > 0) t += "\r\nAND " + std::to_string(MORE) + " MORE";
    // Closing remarks come after the count of further lines, in the same LINE form.
    for (const Entry& e : CLOSING) t += "\r\nLINE " + std::to_string(e.LINE) + ": " + e.WHY;
    return t;
}

void FLATSKIPPED::show(const fstr<256>& NAME) const {
    if (!LINES.empty() || !CLOSING.empty()) WINMSG(text("LINES NOT READ FROM FILE: " + trimmed(NAME)));
}

FLATREAD FLATTWOPASS(std::istream& IN, integer FIRSTROW, integer LASTROW, const std::function<void()>& START,
                     const std::function<FLATVERDICT(const FLATLINE&)>& TAKE,
                     const std::function<bool(integer N)>& SIZE, const std::function<void(integer K)>& STORE,
                     integer& N, FLATSKIPPED& SKIPPED, integer LIMIT) {
    // N is reset so that no value the caller passed in leaks into the count.
    N = 0;
    // START runs before each pass so the reader's own per-pass state begins afresh both times.
    if (START) START();
    const bool counted = FLATPASS(
        IN, FIRSTROW, LASTROW,
        [&](const FLATLINE& L) {
            FLATVERDICT v = TAKE(L);
            if (v.KIND == FLATVERDICT::SKIP) {
                // Passed-over lines are gathered only in the counting pass, so each is listed
                // once.
                SKIPPED.skipped(L, std::move(v.WHY));
                return true;
            }
            if (v.KIND == FLATVERDICT::END) return false;
            // Nothing is read past the first reading the record has no room
            // for.
            if (N >= LIMIT) {
                // Example: with LIMIT 1000, the line of the 1001st reading is kept in BEYOND and
                // the pass stops there, leaving N at 1000.
                SKIPPED.BEYOND = L.NUMBER;
                return false;
            }
            ++N;
            SKIPPED.used();
            // LAST counts its reading and then ends the pass.
            return v.KIND == FLATVERDICT::USE;
        },
        [&](integer LINE) { SKIPPED.add(LINE, FLATTOOLONG()); });
    if (!counted) return FLATREAD::READERROR;
    // Checked before NOREADINGS and SIZE, so an oversized file is neither sized nor stored.
    if (SKIPPED.BEYOND > 0) return FLATREAD::TOOMANY;
    if (N == 0) return FLATREAD::NOREADINGS;
    if (!SIZE(N)) return FLATREAD::NOROOM;

    // No more readings are stored than were counted, whatever the file
    // holds by now.
    integer k = 0;
    if (START) START();
    const bool filled = FLATPASS(IN, FIRSTROW, LASTROW, [&](const FLATLINE& L) {
        const FLATVERDICT v = TAKE(L);
        if (v.KIND == FLATVERDICT::SKIP) return true;
        if (v.KIND == FLATVERDICT::END) return false;
        // Stops before STORE could write past the N entries SIZE made room for.
        if (++k > N) return false;
        STORE(k);
        return v.KIND == FLATVERDICT::USE;
    });
    if (!filled) return FLATREAD::READERROR;
    // A k of N + 1 means more readings than were counted, a smaller k fewer; both mean the file
    // changed between passes.
    return k == N ? FLATREAD::DONE : FLATREAD::CHANGED;
}

std::string FLATREADMESSAGE(FLATREAD R, const std::string& FILE, integer N, const FLATSKIPPED& SKIPPED) {
    switch (R) {
        case FLATREAD::DONE: return {};
        case FLATREAD::READERROR: return "READ ERROR IN FILE: " + FILE;
        case FLATREAD::NOREADINGS: {
            std::string text = SKIPPED.text("NO READINGS IN FILE: " + FILE);
            // When every passed-over line was a title or header nothing is listed, so the hint
            // about the columns explains the empty result.
            if (SKIPPED.LINES.empty()) text += "\r\nNO LINE HOLDS NUMBERS IN THE COLUMNS CHOSEN";
            return text;
        }
        case FLATREAD::NOROOM:
            return "CANNOT ALLOCATE ARRAYS FOR " + std::to_string(N) + " READINGS OF FILE: " + FILE;
        case FLATREAD::CHANGED: return "FILE CHANGED WHILE IT WAS READ: " + FILE;
        case FLATREAD::TOOMANY:
            return "MORE THAN " + std::to_string(N) + " READINGS IN FILE: " + FILE + "\r\nREADING " +
                   std::to_string(N + 1) + " IS ON LINE " + std::to_string(SKIPPED.BEYOND) +
                   "; NO MORE CAN BE READ INTO ONE SOUNDING\r\nSTOP READING AT ROW " +
                   std::to_string(SKIPPED.BEYOND - 1) + " TO READ THE FIRST " + std::to_string(N);
    }
    return {};
}

// ---- The record -------------------------------------------------------------------

namespace {

// Entries 1..TO.size() of TO from the first N entries of FROM (those it
// holds): entry k from entry k, or from the last of them beyond it; nothing
// when there is none.
template <typename T>
void keep_sweeps(Array1<T>& TO, const Array1<T>& FROM, integer N) {
    // Example: FROM with 2 sweeps and TO with 4 gives TO(1) = FROM(1) and TO(2..4) = FROM(2); with
    // no earlier sweep TO keeps what it had. Clamping to FROM.size() guards an array shorter than
    // N.
    const integer n = std::min(N, FROM.size());
    if (n < 1) return;
    for (integer k = 1; k <= TO.size(); ++k) TO(k) = FROM(std::min(k, n));
}

}  // namespace

bool SWEEPSFIT(SNDDATA& D, integer NSWEEP, bool NEWPENS) {
    // Copies of the values: the arrays are replaced inside their handles.
    const Array1<real> amps = *D.AMPS, ramp = *D.RAMP, freq = *D.FREQ, area = *D.AREA, tshift = *D.TSHIFT;
    const Array1<integer> nturns = *D.NTURNS, nset = *D.NSET, swpint1 = *D.SWPINT1, swpint2 = *D.SWPINT2,
                          kcalc = *D.KCALC;
    // The old sweep count is taken before the resize.
    const integer was = D.NSWEEP;
    // On failure nothing has been copied back yet.
    if (!SWEEPRESIZE(D, NSWEEP)) return false;
    keep_sweeps(*D.AMPS, amps, was);
    keep_sweeps(*D.RAMP, ramp, was);
    keep_sweeps(*D.FREQ, freq, was);
    keep_sweeps(*D.AREA, area, was);
    keep_sweeps(*D.TSHIFT, tshift, was);
    keep_sweeps(*D.NTURNS, nturns, was);
    keep_sweeps(*D.SWPINT1, swpint1, was);
    keep_sweeps(*D.SWPINT2, swpint2, was);
    // Pens are not carried by keep_sweeps: an old sweep keeps its pen only when it was nonzero and
    // NEWPENS is false, others get SWEEPPEN(k). NSET is restored for old sweeps only, leaving new
    // ones as SWEEPRESIZE set them.
    for (integer k = 1; k <= NSWEEP; ++k) {
        const bool kept = k <= was && k <= kcalc.size() && kcalc(k) != 0;
        D.KCALC(k) = !NEWPENS && kept ? kcalc(k) : SWEEPPEN(k);
        if (k <= was && k <= nset.size()) D.NSET(k) = nset(k);
    }
    return true;
}

}  // namespace qv
