// The main window's menu and toolbar by data kind, and their check marks and
// enabled states.
#pragma once

#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// The toolbar of a data kind: RES::TOOLBAR_MT, RES::TOOLBAR_EMC, the loop TEM
// kinds RES::TOOLBAR_TEM, the MaxMin coils RES::TOOLBAR_MAXMIN, any other
// (resistivity) RES::TOOLBAR_RES.
integer TOOLBAROF(const fstr<20>& STYPE);

// Installs the main menu and the toolbar of S's data kind in window WIN, then
// removes the items the kind has no use for and separates View > Equivalence
// from the kind's view items. Commands not built are disabled.
void SETMENU1D(const SOUNDING& S, integer WIN);

// Check marks and enabled states in the main window from the view flags and
// the results of S and SM; turns the voltage view on when the linear time
// axis is, and a major grid on when its minor grid is.
void SETMENUSTATES1D(const SOUNDING& S, const SOUNDING& SM);

}  // namespace qv
