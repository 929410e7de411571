// Ids of the layered-model editor's two dialogs (resistivity only, and with
// IP values), their grids and their fields.
#pragma once

#include "lib/types.h"
#include "resources/dialog_ids.h"
#include "resources/command_ids.h"

namespace qv {

namespace MODELDLG {

// Dialogs and their grid fields.
inline constexpr integer RES = 101, GRID_RES = 1006;      // one property per layer
inline constexpr integer RESIP = 154, GRID_RESIP = 1184;  // resistivity and IP value per layer

// Fields both dialogs have.
inline constexpr integer OK = DLG::OK, CANCEL = DLG::CANCEL;
inline constexpr integer SURFACE = 1032;     // "Surface Elevation:"
inline constexpr integer FITERROR = 1042;    // "Fitting Error:"
inline constexpr integer USEDEPTH = 1072;    // "Use Depth Instead of Thickness"
inline constexpr integer UNITS = 1255;       // the length unit, shown only
inline constexpr integer ADDTO = 1019, MULTIPLYBY = 1020;
inline constexpr integer INSERTCELL = 1037, DELETECELL = 1038, INSERTROW = 1039, DELETEROW = 1040;
// The calculation buttons carry the ids of the matching Calculate commands.
inline constexpr integer FORWARD = CMD::FORWARD, ONEITERATION = CMD::ITERATE, MOREITERATIONS = CMD::MULTIPLE;

}  // namespace MODELDLG

// Registers the two model dialogs with the kit.
void REGISTERMODELDIALOGS();

}  // namespace qv
