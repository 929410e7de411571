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

// Registers the main menu and the floating menus with the kit.
void REGISTERMENUS();
// Registers the toolbars with the kit, each button with its icon and tooltip.
void REGISTERTOOLBARS();
// Registers every dialog with the kit: the prompts and kind dialogs of
// dialogs.cpp, then the grid, model, progress, flat-file, view and MT
// dialogs.
void REGISTERDIALOGS();
// Registers the flat-file column dialogs of every kind of data, the model
// and the well log.
void REGISTERFLATDIALOGS();
// Registers the dialog that chooses the MT rotation ("Choose MT Rotation").
void REGISTERMTDIALOGS();

}  // namespace qv
