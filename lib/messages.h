// The library's modal message boxes, the user-interrupt poll and the date helpers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/kit_message.h"
#include "lib/types.h"

namespace qv {

// Information box (OK, information icon) with the library's caption.
void WINMSG(std::string_view TEXT);
// Warning box (OK, warning icon) with the library's caption.
void WINWRN(std::string_view TEXT);
// While one of these lives, WINMSG and WINWRN on its thread keep their texts
// here instead of showing a box: a thread other than the window's cannot show
// one. Its owner shows them on the window's thread afterwards (SHOWHELD).
struct MESSAGEHOLD {
    std::vector<std::string> TEXTS;  // in the order they were given
    MESSAGEHOLD();
    ~MESSAGEHOLD();
    MESSAGEHOLD(const MESSAGEHOLD&) = delete;
    MESSAGEHOLD& operator=(const MESSAGEHOLD&) = delete;
};
// Shows each distinct text of TEXTS once, in order, as WINMSG does.
void SHOWHELD(const std::vector<std::string>& TEXTS);
// The questions below wait for an answer, so only the window's thread may ask
// them (and WINMSG and WINWRN outside a hold): the kit refuses a prompt from
// any other thread, loudly in tests and debug builds, and the question then
// gets the cautious answer (Cancel, No).

// OK/Cancel box (information icon); OK true when the user chose OK.
void WINMSGC(std::string_view TEXT, logical& OK);
// Yes/No question; the default button is Yes when ANSWER is true on entry, else
// No. ANSWER true when the user chose Yes.
void WINQUE(std::string_view TEXT, logical& ANSWER);
// Yes/No box with the warning icon; ANSWER true when the user chose Yes.
void WINANS(std::string_view TEXT, logical& ANSWER);
// Save-changes question with Yes, No and Cancel: Yes gives SAVE true and CANCEL
// false, No gives both false, Cancel gives CANCEL true and leaves SAVE alone.
void SAVEFILEDLG(std::string_view TEXT, logical& SAVE, logical& CANCEL);

// The program-wide interrupt flag, raised by a poll that finds a push button.
extern logical LKILLFLAG;
// Clears the interrupt flag and the library's message buffer (tests start clean).
void reset_messages();

// With IRESET non-zero clears the flag and returns false; otherwise takes one
// pending message without waiting, raises the flag on a push button, drops any
// other message, and returns the flag.
bool LKILL(integer IRESET);
// As LKILL, handing the message taken back to the caller.
bool LKILLMSG(integer IRESET, integer& ITYPE, kit::Message& MESSAGE);
bool LQUIT(integer ANY = 0);

integer MONTHDAYYEARIN(integer Y, integer M, integer D);
void MONTHDAYYEAROUT(integer DATE, integer& Y, integer& M, integer& D);
integer IDAYOFYEAR(integer Y, integer M, integer D);
integer IDAYSSINCE(integer Y, integer Y0);
real TIMESINCE1990(integer DATE, integer TIME);
real TIMESINCE1970(integer DATE, integer TIME);
integer NOMORETHAN(integer I, integer M);

}  // namespace qv
