// Ids of the data-entry grid dialogs, their grids and their fields, and the
// builder that lays out the dialogs they share.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kit/kit_resdialog.h"
#include "lib/types.h"
#include "resources/dialog_ids.h"

namespace qv {

namespace GRIDDLG {

// Dialogs and their grid fields.
inline constexpr integer RHOA_SCHL = 110, GRID_RHOA_SCHL = 1004;      // Schlumberger apparent resistivity
inline constexpr integer RHOAIP_SCHL = 148, GRID_RHOAIP_SCHL = 1180;  // Schlumberger, with IP
inline constexpr integer RHOA = 104, GRID_RHOA = 1014;                // other arrays
inline constexpr integer RHOAIP = 146, GRID_RHOAIP = 1179;            // other arrays, with IP
inline constexpr integer VI = 112, GRID_VI = 1063;                    // voltage and current
inline constexpr integer VI_SCHL = 117, GRID_VI_SCHL = 1064;
inline constexpr integer VIIP = 150, GRID_VIIP = 1181;
inline constexpr integer VIIP_SCHL = 152, GRID_VIIP_SCHL = 1183;
inline constexpr integer MAXMIN = 129, GRID_MAXMIN = 1129;
inline constexpr integer EMS = 168, GRID_EMS = 1241;
inline constexpr integer EMS_SPECSDLG = 171;                          // conductivity meters' table
inline constexpr integer MT = 134, GRID_MT = 1156;

// Fields every grid dialog has.
inline constexpr integer OK = DLG::OK, CANCEL = DLG::CANCEL;
inline constexpr integer TYPENAME = 1013, NAME = 1026, EASTING = 1030, NORTHING = 1031, ELEVATION = 1032,
                         AZIMUTH = 1034, UNITS = 1255, USEMASKED = 1041;
inline constexpr integer OPENFILE = 1016, SAVEFILE = 1017, SAVEFILEAS = 1018;
inline constexpr integer ADDTO = 1019, MULTIPLYBY = 1020;
inline constexpr integer INSERTCELL = 1037, DELETECELL = 1038, INSERTROW = 1039, DELETEROW = 1040;

// Dipole arrays.
inline constexpr integer DIPOLELENGTH = 1060, DIPOLELABEL = 1061;
// MaxMin fixed values and their labels.
inline constexpr integer FIXED1LABEL = 1123, FIXED2LABEL = 1124, FIXED1 = 1125, FIXED2 = 1126;
// EM conductivity dipole modes (one radio group) and the instrument table.
inline constexpr integer EMS_BOTH = 1238, EMS_HMD = 1239, EMS_VMD = 1240;
inline constexpr integer EMS_SPECS = 1253, EMS_HIDE = 1252;
// MT header.
inline constexpr integer MT_REFERENCE = 1153, MT_ROTATION = 1155, MT_STATICS = 1148, MT_MODE = 1151;

// TEM: the sweep grid beside the time grid, the loop and the receiver coil.
inline constexpr integer TEM = 158, GRID_TEM = 1235, TEM_SWEEPS = 1219;
inline constexpr integer TEM_LOOPX = 1227, TEM_LOOPY = 1228;
inline constexpr integer TEM_COILX = 1229, TEM_COILY = 1230, TEM_COILLABEL = 1236;

}  // namespace GRIDDLG

// What makes one grid dialog: its grid's template columns and what it adds
// to the shared header (placed right of the location fields, from x 362 and
// y 60 down) and to the buttons (below the side-file buttons).
struct GRIDDIALOGSPEC {
    integer id = 0, grid = 0;
    std::string caption;
    std::vector<kit::GridColumn> columns;
    integer rows = 1000;
    bool dipole = false;   // the dipole-length field
    std::vector<kit::DialogControl> extra, buttons;
    std::array<std::string, 3> filebuttons = {"Open Geometry", "Save Geometry", "Save Geometry As"};
    integer top = 0;       // y of the grid; 0 the usual place below the header
    integer width = 0;     // width of the grid; 0 from its columns
};
// The description of one grid dialog from its spec: the shared header (type,
// name, place, units, the mask switch), the grid, the Column Math and
// side-file buttons, what spec adds, and OK and Cancel.
kit::DialogResource GRIDDIALOG(const GRIDDIALOGSPEC& spec);

// Registers the data-entry grid dialogs of every kind of sounding and the
// EM 31/34/38 specs dialog with the kit (a part of REGISTERDIALOGS).
void REGISTERGRIDDIALOGS();
// The TEM grid's dialog (a part of REGISTERGRIDDIALOGS).
void REGISTERTEMGRIDDIALOG();

}  // namespace qv
