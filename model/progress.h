// The GUI kit's services that the long computations (inversion, equivalence
// analysis) use: the wall clock, the modeless progress dialogs with their bar,
// the dialog position, status-bar text and the user-interrupt poll. The clock,
// the status bar and the poll are the kit's and the library's own; the
// progress dialogs do nothing until the shell installs the kit's modeless
// dialogs, so the numerics run without a window.
#pragma once

#include <string_view>

#include "kit/kit_message.h"
#include "lib/types.h"

namespace qv {

// Dialog and control ids of the progress dialogs.
constexpr integer IDD_INVERSION_PROGRESS = 106;    // "Inversion Progress"
constexpr integer IDD_EQUIVALENCE_PROGRESS = 108;  // "Equivalence Analysis Progress"
constexpr integer IDF_INVERSION_TEXT = 1071;
constexpr integer IDF_EQUIVALENCE_TEXT = 1005;
constexpr integer IDF_PROGRESS_BAR = 1050;
constexpr integer IDF_CANCEL = 2;
constexpr integer DIALOG_MODELESS = 2;
constexpr integer DIALOG_INFO_X = 6;  // KitDialogInfo: the current dialog's screen x
constexpr integer DIALOG_INFO_Y = 7;  // and y

struct ProgressServices {
    // Wall-clock seconds since some fixed moment of the run. Only
    // differences are used, so the origin is the implementation's choice.
    real (*CLOCK)();
    void (*WDialogLoad)(integer ID);
    void (*WDialogSelect)(integer ID);
    void (*WDialogPutString)(integer FIELD, std::string_view TEXT);
    // Shows the current dialog at screen position X, Y (-1, -1: the kit
    // chooses), with the focus on FIELD, as a dialog of the kind ITYPE.
    void (*WDialogShow)(integer X, integer Y, integer FIELD, integer ITYPE);
    void (*WDialogHide)();
    void (*WDialogRangeProgressBar)(integer FIELD, integer LO, integer HI);
    void (*WDialogPutProgressBar)(integer FIELD, integer VALUE);
    integer (*KitDialogInfo)(integer CODE);
    void (*KitStatusBarText)(integer PART, std::string_view TEXT);
    // The library's interrupt poll (IRESET non-zero clears the flag; zero
    // takes one pending message and returns the flag).
    bool (*LKILL)(integer IRESET);
    bool (*LKILLMSG)(integer IRESET, integer& ITYPE, kit::Message& MESSAGE);
};

extern ProgressServices PROGRESS;
// Back to the defaults.
void RESET_PROGRESS();

}  // namespace qv
