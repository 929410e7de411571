// The library's modal message boxes, the user-interrupt poll and the date
// helpers. The boxes are the window kit's and the poll takes its messages,
// once a kit runs (kit::WINDOWHOOKS); a program without a window (the
// convergence table) sees each box's text on standard error, its question
// answered the cautious way (Cancel, No), and is never interrupted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kitbase/kit_message.h"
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

// The program-wide interrupt flag: raised by LKILL and LKILLMSG when a poll
// finds a push button (a progress dialog's Cancel), cleared by them on
// request; the long computations read it through those polls.
extern logical LKILLFLAG;
// Clears the interrupt flag and the library's message buffer (tests start clean).
void reset_messages();

// With IRESET non-zero clears the flag and returns false; otherwise takes one
// pending message without waiting, raises the flag on a push button, drops any
// other message, and returns the flag.
bool LKILL(integer IRESET);
// As LKILL, handing the message taken back to the caller.
bool LKILLMSG(integer IRESET, integer& ITYPE, kit::Message& MESSAGE);
// Whether the user asked the library's loops to quit: never, false.
bool LQUIT(integer ANY = 0);

// A date as one number YYYYMMDD; a two-digit year 0-69 is taken as 20YY,
// 70-99 as 19YY.
integer MONTHDAYYEARIN(integer Y, integer M, integer D);
// Splits a date YYYYMMDD into year, month and day.
void MONTHDAYYEAROUT(integer DATE, integer& Y, integer& M, integer& D);
// The day of the year of a date (1 January is day 1); every year divisible
// by 4 is a leap year.
integer IDAYOFYEAR(integer Y, integer M, integer D);
// Days from 1 January of year Y0 to 1 January of year Y (two-digit years
// widened as MONTHDAYYEARIN does); 0 when Y is not after Y0.
integer IDAYSSINCE(integer Y, integer Y0);
// Seconds from the start of 1990 to DATE (YYYYMMDD) and TIME (HHMMSS).
real TIMESINCE1990(integer DATE, integer TIME);
// Seconds from the start of 1970 to DATE (YYYYMMDD) and TIME (HHMMSS).
real TIMESINCE1970(integer DATE, integer TIME);
// I brought into 1..M by whole multiples of M; I itself when it is M or
// less, or when M is not positive.
integer NOMORETHAN(integer I, integer M);

}  // namespace qv
