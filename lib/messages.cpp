#include "lib/messages.h"

#include <algorithm>
#include <set>
#include <cstdint>
#include <limits>
#include <string>

#include "kitbase/kit_prompts.h"

namespace qv {

namespace {

constexpr std::string_view kCaption = "Tessaron Library Message";

// The library's own message buffer, which LKILL polls into.
struct KillBuffer {
    integer ITYPE = 0;
    kit::Message MESSAGE;
};
KillBuffer KILLBUFFER;

thread_local MESSAGEHOLD* HELD = nullptr;

// A box of the library's caption, shown by the window kit when one runs
// (kit::WINDOWHOOKS); its exit code.
integer box(integer BUTTONS, integer ICON, integer DEFAULTBUTTON, std::string_view TEXT) {
    return kit::WINDOWHOOKS.MESSAGEBOX(BUTTONS, ICON, DEFAULTBUTTON, TEXT, kCaption);
}

bool held(std::string_view TEXT) {
    if (!HELD) return false;
    HELD->TEXTS.emplace_back(TEXT);
    return true;
}

// A year below 70 is 2000 + year, 70..99 is 1900 + year, others as written.
integer fullYear(integer Y) {
    if (Y >= 0 && Y < 70) return 2000 + Y;
    if (Y >= 70 && Y <= 99) return 1900 + Y;
    return Y;
}

bool leapYear(integer Y) { return Y % 4 == 0; }

// Days of the year before the first of each month, in a common year.
constexpr integer kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Floor division, so that leap-year counts work for years before year 0 too.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

real secondsSince(integer DATE, integer TIME, integer Y0) {
    integer y, m, d;
    MONTHDAYYEAROUT(DATE, y, m, d);
    integer hh = TIME / 10000, mm = (TIME % 10000) / 100, ss = TIME % 100;
    double days = double(IDAYSSINCE(y, Y0)) + double(IDAYOFYEAR(fullYear(y), m, d)) - 1.0;
    return real(days * 86400.0 + double(hh) * 3600.0 + double(mm) * 60.0 + double(ss));
}

}  // namespace

logical LKILLFLAG;

void reset_messages() {
    LKILLFLAG = false;
    KILLBUFFER = KillBuffer{};
}

MESSAGEHOLD::MESSAGEHOLD() { HELD = this; }
MESSAGEHOLD::~MESSAGEHOLD() { HELD = nullptr; }

void SHOWHELD(const std::vector<std::string>& TEXTS) {
    std::set<std::string_view> shown;
    for (const std::string& t : TEXTS)
        if (shown.insert(t).second) WINMSG(t);
}

void WINMSG(std::string_view TEXT) {
    if (held(TEXT)) return;
    box(kit::MbOk, kit::IconInformation, 1, TEXT);
}

void WINWRN(std::string_view TEXT) {
    if (held(TEXT)) return;
    box(kit::MbOk, kit::IconWarning, 1, TEXT);
}

void WINMSGC(std::string_view TEXT, logical& OK) {
    OK = box(kit::MbOkCancel, kit::IconInformation, 1, TEXT) == kit::ExitOk;
}

void WINQUE(std::string_view TEXT, logical& ANSWER) {
    ANSWER = box(kit::MbYesNo, kit::IconQuestion, ANSWER ? 1 : 2, TEXT) == kit::ExitYes;
}

void WINANS(std::string_view TEXT, logical& ANSWER) {
    ANSWER = box(kit::MbYesNo, kit::IconWarning, 0, TEXT) == kit::ExitYes;
}

void SAVEFILEDLG(std::string_view TEXT, logical& SAVE, logical& CANCEL) {
    switch (box(kit::MbYesNoCancel, kit::IconQuestion, 1, TEXT)) {
    case 1:
        SAVE = true;
        CANCEL = false;
        break;
    case 2:
        SAVE = false;
        CANCEL = false;
        break;
    default:  // Cancel, or a box that could not be shown: nothing is discarded
        CANCEL = true;
        break;
    }
}

bool LKILL(integer IRESET) { return LKILLMSG(IRESET, KILLBUFFER.ITYPE, KILLBUFFER.MESSAGE); }

bool LKILLMSG(integer IRESET, integer& ITYPE, kit::Message& MESSAGE) {
    if (IRESET != 0) {
        LKILLFLAG = false;
        return false;
    }
    kit::WINDOWHOOKS.MESSAGEPEEK(ITYPE, MESSAGE);
    if (ITYPE == kit::MsgPushButton) LKILLFLAG = true;
    return LKILLFLAG;
}

bool LQUIT(integer) { return false; }

integer MONTHDAYYEARIN(integer Y, integer M, integer D) { return fullYear(Y) * 10000 + M * 100 + D; }

void MONTHDAYYEAROUT(integer DATE, integer& Y, integer& M, integer& D) {
    Y = DATE / 10000;
    M = (DATE % 10000) / 100;
    D = DATE % 100;
}

integer IDAYOFYEAR(integer Y, integer M, integer D) {
    integer day = D;
    if (M >= 1 && M <= 12) day += kDaysBefore[M - 1];
    if (M > 2 && leapYear(Y)) day += 1;
    return day;
}

integer IDAYSSINCE(integer Y, integer Y0) {
    int64_t y = fullYear(Y);
    if (y <= Y0) return 0;
    // 365 days a year, and one more for each year divisible by 4 in Y0 .. y - 1.
    int64_t leaps = floorDiv(y - 1, 4) - floorDiv(int64_t(Y0) - 1, 4);
    int64_t days = 365 * (y - Y0) + leaps;
    return integer(std::min<int64_t>(days, std::numeric_limits<integer>::max()));
}

real TIMESINCE1990(integer DATE, integer TIME) { return secondsSince(DATE, TIME, 1990); }

real TIMESINCE1970(integer DATE, integer TIME) { return secondsSince(DATE, TIME, 1970); }

integer NOMORETHAN(integer I, integer M) {
    if (M <= 0 || I <= M) return I;
    return I - ((I - 1) / M) * M;
}

}  // namespace qv
