#include "resources/progress_dialogs.h"

#include "kit/kit_dialogs.h"
#include "kit/kit_resdialog.h"
#include "model/progress.h"
#include "resources/resources_internal.h"

namespace qv {

namespace {

void register_dialog(integer id, const char* caption, integer text_id, const char* text) {
    kit::DialogResource d;
    d.id = id;
    d.caption = caption;
    d.width = 300;
    d.height = 110;
    d.controls = {DLGCONTROL(text_id, kit::CtlLabel, text, 12, 12, 276, 20),
                  DLGCONTROL(IDF_PROGRESS_BAR, kit::CtlProgressBar, "", 12, 40, 276, 20),
                  DLGCONTROL(IDF_CANCEL, kit::CtlPushButton, "Cancel", 110, 72, 80, 26)};
    kit::KitRegisterDialog(d);
}

}  // namespace

void USE_PROGRESS_DIALOGS() {
    register_dialog(IDD_INVERSION_PROGRESS, "Inversion Progress", IDF_INVERSION_TEXT,
                    "Calculating Partial Derivatives...");
    register_dialog(IDD_EQUIVALENCE_PROGRESS, "Equivalence Analysis Progress", IDF_EQUIVALENCE_TEXT,
                    "Analyzing Equivalence...");
    PROGRESS.WDialogLoad = [](integer ID) { kit::WDialogLoad(ID); };
    PROGRESS.WDialogSelect = [](integer ID) { kit::WDialogSelect(ID); };
    PROGRESS.WDialogPutString = [](integer FIELD, std::string_view TEXT) { kit::WDialogPutString(FIELD, TEXT); };
    PROGRESS.WDialogShow = [](integer X, integer Y, integer FIELD, integer ITYPE) {
        kit::WDialogShow(X, Y, FIELD, ITYPE);
    };
    PROGRESS.WDialogHide = [] { kit::WDialogHide(); };
    PROGRESS.WDialogRangeProgressBar = [](integer FIELD, integer LO, integer HI) {
        kit::WDialogRangeProgressBar(FIELD, LO, HI);
    };
    PROGRESS.WDialogPutProgressBar = [](integer FIELD, integer VALUE) { kit::WDialogPutProgressBar(FIELD, VALUE); };
    PROGRESS.KitDialogInfo = [](integer CODE) -> integer { return kit::KitDialogInfo(CODE); };
}

}  // namespace qv
