/*
 * Fills the window hooks for a program without a window: boxes and selectors write to standard
 * error and give the cautious answer, nothing is replaced, no message is pending, status text is
 * dropped; RESET_WINDOWHOOKS restores this table.
 */
#include "kitbase/kit_prompts.h"

#include <cstdio>
#include <string>

namespace kit {

namespace {

// A text as one line of standard error: its CR LF line breaks as line breaks.
void say(std::string_view HEAD, std::string_view TEXT) {
    std::string line(HEAD);
    line += ": ";
    // Dropping each CR turns a CR LF break into one LF: "a\r\nb" prints as "a" and "b" on two
    // lines.
    for (char c : TEXT)
        if (c != '\r') line += c;
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

constexpr WindowHooks windowless() {
    WindowHooks h;
    h.MESSAGEBOX = [](int32_t, int32_t, int32_t, std::string_view TEXT, std::string_view CAPTION) {
        say(CAPTION, TEXT);
        // ExitNotShown (0) is the position of no button, so a caller never reads it as OK or Yes.
        return int32_t(ExitNotShown);
    };
    h.SELECTFILE = [](std::string_view, int32_t, std::string&, std::string_view TITLE, const ReplaceQuestion*) {
        say(TITLE, "no window to choose a file in");
        return int32_t(0);
    };
    h.ASKREPLACE = [](std::string_view, std::string_view) { return false; };
    h.MESSAGEPEEK = [](int32_t& ITYPE, Message&) { ITYPE = MsgNone; };
    h.STATUSBARTEXT = [](int32_t, std::string_view) {};
    return h;
}

}  // namespace

WindowHooks WINDOWHOOKS = windowless();

void RESET_WINDOWHOOKS() { WINDOWHOOKS = windowless(); }

}  // namespace kit
