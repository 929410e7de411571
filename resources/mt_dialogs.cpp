// "Choose MT Rotation": the preview of the three curves an MT file holds
// beside the choice of the one to import. Ids and texts are the program's;
// the layout (pixels inside the dialog) is ours: the preview keeps the 10 by
// 8 shape of the page the curves are drawn on.
#include "kit/kit_resdialog.h"
#include "resources/mt_dialog_ids.h"
#include "resources/resources_internal.h"

namespace qv {

void REGISTERMTDIALOGS() {
    constexpr integer PREVIEWW = 720, PREVIEWH = 576, RIGHT = 10 + PREVIEWW + 16, ROW = 26;
    kit::DialogResource d;
    d.id = MTDLG::ROTATION;
    d.caption = "Choose MT Rotation";
    d.controls.push_back(DLGCONTROL(MTDLG::PREVIEW, kit::CtlDrawing, "", 10, 10, PREVIEWW, PREVIEWH));
    integer y = 14;
    bool first = true;
    for (const auto& [id, text] : {std::pair{MTDLG::XY, "xy Rotation"}, std::pair{MTDLG::YX, "yx Rotation"},
                                   std::pair{MTDLG::INVARIANT, "Invariant"}}) {
        kit::DialogControl r = DLGCONTROL(id, kit::CtlRadio, text, RIGHT, y, 120);
        r.group = 1;
        r.checked = first;
        first = false;
        d.controls.push_back(r);
        y += ROW;
    }
    d.controls.push_back(DLGCONTROL(1, kit::CtlPushButton, "OK", RIGHT, y + 16, 100));
    d.controls.push_back(DLGCONTROL(2, kit::CtlPushButton, "Cancel", RIGHT, y + 16 + 36, 100));
    kit::KitRegisterDialog(d);
}

}  // namespace qv
