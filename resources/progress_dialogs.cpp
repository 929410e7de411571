/*
 * Builds the two progress dialogs shown during long computations from one shared layout.
 * register_dialog places a message label, a progress bar and a Cancel button centred in a 300 by
 * 110 dialog. Only the id, caption and the label's id and text differ between the two dialogs.
 */
#include "resources/progress_dialogs.h"

#include "kit/kit_resdialog.h"
#include "resources/resources_internal.h"

namespace qv {

namespace {

void register_dialog(integer id, const char* caption, integer text_id, const char* text) {
    kit::DialogResource d;
    d.id = id;
    d.caption = caption;
    d.width = 300;
    d.height = 110;
    // The label and bar are 276 wide, leaving 12 on each side of the 300-wide dialog; the 80-wide
    // Cancel at x 110 is centred at 150.
    d.controls = {DLGCONTROL(text_id, kit::CtlLabel, text, 12, 12, 276, 20),
                  DLGCONTROL(IDF_PROGRESS_BAR, kit::CtlProgressBar, "", 12, 40, 276, 20),
                  DLGCONTROL(IDF_CANCEL, kit::CtlPushButton, "Cancel", 110, 72, 80, 26)};
    // The computation hears only push buttons: Escape cancels as the button does.
    d.escapeButton = IDF_CANCEL;
    kit::KitRegisterDialog(d);
}

}  // namespace

void REGISTERPROGRESSDIALOGS() {
    register_dialog(IDD_INVERSION_PROGRESS, "Inversion Progress", IDF_INVERSION_TEXT,
                    "Calculating Partial Derivatives...");
    register_dialog(IDD_EQUIVALENCE_PROGRESS, "Equivalence Analysis Progress", IDF_EQUIVALENCE_TEXT,
                    "Analyzing Equivalence...");
}

}  // namespace qv
