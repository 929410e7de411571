// The parts of the resource registration, one per resource file.
#pragma once

#include <string>
#include <utility>

#include "kit/kit_resdialog.h"
#include "lib/types.h"

namespace qv {

// One control of a dialog description, at a fixed place (-1: the kit places it).
inline kit::DialogControl DLGCONTROL(integer id, integer kind, std::string label, integer x, integer y,
                                     integer w = 0, integer h = 0) {
    return kit::KitControl(id, kind, std::move(label), x, y, w, h);
}

void REGISTERMENUS();
void REGISTERTOOLBARS();
void REGISTERDIALOGS();
void REGISTERFLATDIALOGS();
void REGISTERMTDIALOGS();

}  // namespace qv
