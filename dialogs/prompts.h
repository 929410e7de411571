// The small modal prompts: a number, the sections of a printout, whether to
// save the current sounding before it is replaced, and how a Schlumberger
// sounding's segments are shifted. Each reports a cancel in IERR (true =
// cancelled) and then leaves the values it would have set as they were.
#pragma once

#include <string_view>

#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// "Get Floating Point Number": shows PROMPT and VALUE; OK reads VALUE back.
// A text that is not a number (an empty one too) is refused, saying so, and
// the prompt asks again.
void NUMINDLG(std::string_view PROMPT, real& VALUE, logical& IERR);
// "Get Integer": the same for an INTEGER in a spin field.
void INUMINDLG(std::string_view PROMPT, integer& VALUE, logical& IERR);

// "Print Selection": ticks the print switches that are on; OK stores the
// ticks, sets LTEXT when a text page is wanted, and counts as cancelled
// (IERR true) when nothing at all is ticked.
void PRINTDLG(logical& LTEXT, logical& IERR);

// "Font Parameters": the font, style, character width and height of the
// printed report (PRINTFONT). OK stores them, Cancel (IERR true) keeps all
// four; a width or height that is not a number in the range of
// LPRINTFONTSIZE is refused with a message and the dialog shown again.
void GETFONTTYPE(logical& IERR);

// "Save Changes Dialog" for the sounding NAME: Yes gives SAVE true, Cancel
// gives IERR true, No neither. Any other way of closing it is a Cancel.
void SAVEFILEDLGQVRES(std::string_view NAME, logical& SAVE, logical& IERR);

// "Shift Data Options" for a Schlumberger sounding: ISHIFTMATCH (1 match the
// long spacings, 2 the short ones, 3 no shift) and ISHIFTMODE (1 shift the
// data and reduce the points, 2 shift the synthetics). Values out of range
// are put right before the dialog shows (and stay so after a Cancel). Any
// other array returns at once with nothing shown and IERR untouched.
void GETSHIFTTYPE(SNDDATA& D, logical& IERR);

// Shows the current resource dialog modal at the kit's place, the input in
// field FOCUS (0 none) with its text selected, and returns the button that
// ended it.
integer SHOWMODAL(integer FOCUS = 0);

}  // namespace qv
