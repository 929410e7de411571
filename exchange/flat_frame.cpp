#include "exchange/flat_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <sstream>
#include <string_view>

#include "dialogs/prompts.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_files.h"
#include "kit/kit_resdialog.h"
#include "lib/binfile.h"
#include "lib/fortran_format.h"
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
    if (kit::KitDialogInfo(4) != 1) return false;
    // The file is opened from the current folder, which the selector has set;
    // a folder part, written either way, never reaches the path.
    const std::size_t cut = chosen.find_last_of("/\\");
    if (cut != std::string::npos) chosen.erase(0, cut + 1);
    NAME = chosen;
    if (INDSTR(NAME) <= 0 || chosen == "." || chosen == "..") return false;
    if (!kit::KitFileExists(trimmed(NAME))) {
        WINMSG("FILE NOT FOUND: " + trimmed(NAME));
        return false;
    }
    return true;
}

bool FLATOPEN(const fstr<256>& NAME, std::ifstream& IN) {
    IN.open(trimmed(NAME), std::ios::binary);
    if (IN) return true;
    WINMSG("CANNOT OPEN FILE: " + trimmed(NAME));
    return false;
}

fstr<24> FLATSNAME(const fstr<256>& NAME) {
    fstr<24> name(NAME.view().substr(0, 24));
    const integer dot = IFNDPT(name.data(), 24, ".", 1);
    if (dot > 0) COPCHR(name.data() + (dot - 1), 24 - dot + 1, ' ');
    return name;
}

std::string EXPORTCHOOSE(std::string_view FILTER, std::string_view TITLE) {
    std::string name;
    kit::WSelectFile(FILTER, kit::SelectSave, name, TITLE);
    if (kit::KitDialogInfo(4) != 1 || INDSTR(name.data(), integer(name.size())) <= 0) return {};
    return name;
}

// ---- Column dialogs --------------------------------------------------------------

void FLATPUTCOLUMN(integer FIELD, integer VALUE, integer FLOOR) {
    if (VALUE > FLOOR) kit::WDialogPutInteger(FIELD, VALUE);
}

integer FLATGETCOLUMN(integer FIELD) {
    int32_t v = 0;
    kit::WDialogGetInteger(FIELD, v);
    return v;
}

namespace {

// The byte-order mark of a text written two bytes a character (a
// spreadsheet's "Unicode text", a Windows shell's redirection) at TEXT:
// little- or big-endian, or none.
enum class WIDE { NONE, LITTLE, BIG };
WIDE WIDEMARK(std::string_view TEXT) {
    if (TEXT.size() < 2) return WIDE::NONE;
    const unsigned char b0 = static_cast<unsigned char>(TEXT[0]), b1 = static_cast<unsigned char>(TEXT[1]);
    if (b0 == 0xFF && b1 == 0xFE) return WIDE::LITTLE;
    if (b0 == 0xFE && b1 == 0xFF) return WIDE::BIG;
    return WIDE::NONE;
}

// Such a text as UTF-8, its mark dropped; any other text as it is. Read byte
// by byte, its NULs would part the digits of every number.
void UTF16TOUTF8(std::string& TEXT) {
    const WIDE wide = WIDEMARK(TEXT);
    if (wide == WIDE::NONE) return;
    std::string out;
    out.reserve(TEXT.size() / 2);
    const auto unit = [&](std::size_t i) -> unsigned {
        const unsigned a = static_cast<unsigned char>(TEXT[i]), b = static_cast<unsigned char>(TEXT[i + 1]);
        return wide == WIDE::LITTLE ? a | b << 8 : a << 8 | b;
    };
    for (std::size_t i = 2; i + 1 < TEXT.size(); i += 2) {
        unsigned c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < TEXT.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    TEXT.swap(out);
}

// The whole file as it is, for the text view; false after the message.
bool READWHOLE(const std::string& name, std::string_view ROUTINE, std::string& text) {
    std::array<int32_t, 3> info{};
    kit::KitFileInfo(name, info);
    if (info[0] <= 0) {
        WINMSG("FILE HAS NO LENGTH:" + name);
        return false;
    }
    // Read only: the view only shows the file, and a file the user may not
    // change is imported as well as any other.
    const integer h = IOPNRLY(name);
    if (h < 0) {
        WINMSG("CANNOT OPEN FILE: " + name);
        return false;
    }
    try {
        text.assign(std::size_t(info[0]), ' ');
    } catch (const std::exception&) {
        ICLSFIL(h);
        WINMSG("CANNOT ALLOCATE ARRAY IN " + std::string(ROUTINE));
        return false;
    }
    const integer left = IREDFIL(h, text.data(), info[0]);
    ICLSFIL(h);
    if (left > info[0]) {
        WINMSG("READ ERROR IN FILE: " + name);
        return false;
    }
    // A file that shrank since its size was asked shows what it now holds.
    text.resize(std::size_t(info[0] - left));
    UTF16TOUTF8(text);
    return true;
}

// The complaint about two quantities given one column, with the field to put
// right; empty when each has its own.
std::string SHAREDCOLUMN(const std::vector<FLATQUANTITY>& q, integer& field) {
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
    if (!READWHOLE(trimmed(NAME), ROUTINE, text)) return false;
    kit::WDialogLoad(DIALOG);
    kit::WDialogPutString(TEXT, text);
    text = std::string();
    FILL();
    kit::WDialogPutInteger(FIRSTROWSPIN, std::abs(FIRSTROW));
    kit::WDialogPutInteger(LASTROWSPIN, std::abs(LASTROW));
    kit::WDialogPutCheckBox(STARTROW, FIRSTROW > 0 ? 1 : 0);
    kit::WDialogPutCheckBox(STOPROW, LASTROW > 0 ? 1 : 0);

    bool ok = false;
    integer focus = 0;
    for (;;) {
        kit::WDialogSelect(DIALOG);
        kit::WDialogShow(-1, -1, focus, kit::DlgModal);
        if (kit::KitDialogInfo(1) != 1) break;
        const std::vector<FLATQUANTITY> quantities = READ();
        std::string complaint = SHAREDCOLUMN(quantities, focus);
        if (complaint.empty() && CHECK) complaint = CHECK();
        int32_t start = 0, stop = 0;
        kit::WDialogGetCheckBox(STARTROW, start);
        kit::WDialogGetCheckBox(STOPROW, stop);
        const integer first = FLATGETCOLUMN(FIRSTROWSPIN), last = FLATGETCOLUMN(LASTROWSPIN);
        if (complaint.empty() && start && stop && first > last && last > 0) {
            complaint = "The start row (" + std::to_string(first) + ") is after the stop row (" +
                        std::to_string(last) + "): no row would be read";
            focus = FIRSTROWSPIN;
        }
        if (!complaint.empty()) {
            WINWRN(complaint);
            continue;
        }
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

bool FLATPASS(std::istream& IN, integer FIRSTROW, integer LASTROW, const std::function<bool(const FLATLINE&)>& TAKE) {
    IN.clear();
    IN.seekg(0);
    if (!IN) return false;
    std::istringstream decoded;
    std::istream* lines = &IN;
    std::string rec, ended;
    // The next line into rec and what ended it (a line feed, a carriage
    // return, both, or the end of the text) into ended: 1, or 0 at the end
    // of the text, -1 when reading failed.
    const auto next = [&] {
        rec.clear();
        ended.clear();
        bool any = false;
        for (char ch = 0; lines->get(ch);) {
            any = true;
            if (ch == '\n' || ch == '\r') {
                ended = ch;
                if (ch == '\r' && lines->peek() == '\n') ended += char(lines->get());
                break;
            }
            rec += ch;
        }
        return lines->bad() ? -1 : any ? 1 : 0;
    };
    int got = next();
    if (got > 0 && WIDEMARK(rec) != WIDE::NONE) {
        // Two bytes a character: the whole text is read and turned into
        // UTF-8. Any other text is read line by line, and no further than
        // it must be.
        std::string text = rec + ended;
        char block[4096];
        while (IN.read(block, sizeof block) || IN.gcount() > 0) text.append(block, std::size_t(IN.gcount()));
        if (IN.bad()) return false;
        UTF16TOUTF8(text);
        decoded.str(std::move(text));
        lines = &decoded;
        got = next();
    }
    FLATLINE line;
    line.NUMBER = 0;
    for (;; got = next()) {
        if (got < 0) return false;
        if (got == 0) return true;
        if (line.NUMBER == 0 && rec.compare(0, 3, "\xEF\xBB\xBF") == 0) rec.erase(0, 3);
        ++line.NUMBER;
        if (line.NUMBER >= FIRSTROW) {
            // Values parted by tabs or semicolons may carry decimal commas: a
            // comma between two digits there stays in its word, whose reading
            // then fails and is said, instead of the value coming apart.
            const bool decimalcommas = rec.find_first_of("\t;") != std::string::npos;
            NCHRCK(rec.data(), integer(rec.size()));
            const auto digit = [&](std::size_t i) { return i < rec.size() && rec[i] >= '0' && rec[i] <= '9'; };
            for (std::size_t i = 0; i < rec.size(); ++i)
                if (rec[i] == ',' && !(decimalcommas && i > 0 && digit(i - 1) && digit(i + 1))) rec[i] = ' ';
            line.WORDS.clear();
            std::size_t i = 0;
            while (i < rec.size()) {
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

bool FLATREAL(std::string_view WORD, real& VALUE) {
    if (std::none_of(WORD.begin(), WORD.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    real v = 0;
    if (read_f(WORD, 0, v) != ReadStatus::ok || !std::isfinite(v)) return false;
    VALUE = v;
    return true;
}

FLATMATCH FLATMATCHLINE(const FLATLINE& LINE, std::span<const integer> COLS, std::span<real> VALUES) {
    std::fill(VALUES.begin(), VALUES.end(), 0.0f);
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
            break;
        }
    }
    m.WORDS = last;
    return m;
}

namespace {

// WORD read with its commas as decimal points is a number.
bool DECIMALCOMMA(std::string_view WORD) {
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
    integer last = 1;
    for (integer c : COLS) last = std::max(last, c);
    return "ONLY " + std::to_string(M.WORDS) + (M.WORDS == 1 ? " WORD" : " WORDS") + ", COLUMN " +
           std::to_string(last) + " IS NEEDED";
}

void FLATSKIPPED::skipped(const FLATLINE& LINE, std::string WHY) {
    if (!DATASEEN) {
        real v = 0;
        // A title or header holds text; a word of a decimal comma is a
        // value that cannot be read.
        for (const std::string& w : LINE.WORDS)
            if (!FLATREAL(w, v) && !DECIMALCOMMA(w)) return;
    }
    LINES.push_back({LINE.NUMBER, std::move(WHY)});
}

std::string FLATSKIPPED::text(std::string_view HEAD) const {
    constexpr std::size_t SHOWN = 10;
    std::string t(HEAD);
    for (std::size_t i = 0; i < LINES.size() && i < SHOWN; ++i)
        t += "\r\nLINE " + std::to_string(LINES[i].LINE) + ": " + LINES[i].WHY;
    if (LINES.size() > SHOWN) t += "\r\nAND " + std::to_string(LINES.size() - SHOWN) + " MORE";
    return t;
}

void FLATSKIPPED::show(const fstr<256>& NAME) const {
    if (!LINES.empty()) WINMSG(text("LINES NOT READ FROM FILE: " + trimmed(NAME)));
}

FLATREAD FLATTWOPASS(std::istream& IN, integer FIRSTROW, integer LASTROW, const std::function<void()>& START,
                     const std::function<FLATVERDICT(const FLATLINE&)>& TAKE,
                     const std::function<bool(integer N)>& SIZE, const std::function<void(integer K)>& STORE,
                     integer& N, FLATSKIPPED& SKIPPED) {
    N = 0;
    if (START) START();
    const bool counted = FLATPASS(IN, FIRSTROW, LASTROW, [&](const FLATLINE& L) {
        FLATVERDICT v = TAKE(L);
        if (v.KIND == FLATVERDICT::SKIP) {
            SKIPPED.skipped(L, std::move(v.WHY));
            return true;
        }
        if (v.KIND == FLATVERDICT::END) return false;
        ++N;
        SKIPPED.used();
        return v.KIND == FLATVERDICT::USE;
    });
    if (!counted) return FLATREAD::READERROR;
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
        if (++k > N) return false;
        STORE(k);
        return v.KIND == FLATVERDICT::USE;
    });
    if (!filled) return FLATREAD::READERROR;
    return k == N ? FLATREAD::DONE : FLATREAD::CHANGED;
}

std::string FLATREADMESSAGE(FLATREAD R, const std::string& FILE, integer N, const FLATSKIPPED& SKIPPED) {
    switch (R) {
        case FLATREAD::DONE: return {};
        case FLATREAD::READERROR: return "READ ERROR IN FILE: " + FILE;
        case FLATREAD::NOREADINGS: {
            std::string text = SKIPPED.text("NO READINGS IN FILE: " + FILE);
            if (SKIPPED.LINES.empty()) text += "\r\nNO LINE HOLDS NUMBERS IN THE COLUMNS CHOSEN";
            return text;
        }
        case FLATREAD::NOROOM:
            return "CANNOT ALLOCATE ARRAYS FOR " + std::to_string(N) + " READINGS OF FILE: " + FILE;
        case FLATREAD::CHANGED: return "FILE CHANGED WHILE IT WAS READ: " + FILE;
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
    const integer was = D.NSWEEP;
    if (!SWEEPRESIZE(D, NSWEEP)) return false;
    keep_sweeps(*D.AMPS, amps, was);
    keep_sweeps(*D.RAMP, ramp, was);
    keep_sweeps(*D.FREQ, freq, was);
    keep_sweeps(*D.AREA, area, was);
    keep_sweeps(*D.TSHIFT, tshift, was);
    keep_sweeps(*D.NTURNS, nturns, was);
    keep_sweeps(*D.SWPINT1, swpint1, was);
    keep_sweeps(*D.SWPINT2, swpint2, was);
    for (integer k = 1; k <= NSWEEP; ++k) {
        const bool kept = k <= was && k <= kcalc.size() && kcalc(k) != 0;
        D.KCALC(k) = !NEWPENS && kept ? kcalc(k) : SWEEPPEN(k);
        if (k <= was && k <= nset.size()) D.NSET(k) = nset(k);
    }
    return true;
}

}  // namespace qv
