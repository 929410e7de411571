// Ids of the small dialogs and of their fields.
#pragma once

#include "lib/types.h"

namespace qv::DLG {

// Dialogs.
inline constexpr integer MODEL = 101;        // the model editor (loaded at start-up)
inline constexpr integer DCKIND = 103;       // array and data type of a DC sounding
inline constexpr integer PRINT = 109;        // "Print Selection"
inline constexpr integer NUMBER = 118;       // "Get Floating Point Number"
inline constexpr integer SAVECHANGES = 127;  // "Save Changes Dialog"
inline constexpr integer MAXMINKIND = 128;   // coils, sounding type and fixed values of a MaxMin sounding
inline constexpr integer INTEGER = 136;      // "Get Integer"
inline constexpr integer DCIPKIND = 143;     // array, IP unit and data type of a DC/IP sounding
inline constexpr integer TEMKIND = 163;      // loop, units and sweeps of a TEM sounding
inline constexpr integer SHIFT = 173;        // "Shift Data Options"
inline constexpr integer FONT = 227;         // "Font Parameters" of the printed report

// Number prompts.
inline constexpr integer PROMPTTEXT = 1117;
inline constexpr integer REALVALUE = 1062;
inline constexpr integer INTEGERVALUE = 1167;

// Print selection check boxes.
inline constexpr integer PRINTGRAPH = 1058, PRINTDATA = 1051, PRINTMODEL = 1052, PRINTBOUND = 1054,
                         PRINTRESOLV = 1053, PRINTMODELS = 1055;

// Font parameters: the font and style groups (radio buttons in group order),
// their boxes, the character width and height with their labels.
inline constexpr integer FONTBOX = 1021, COURIER = 1095, HELVETICA = 1402, TIMES = 1403;
inline constexpr integer STYLEBOX = 1024, REGULAR = 1404, ITALIC = 1405, BOLD = 1406, BOLDITALIC = 1407;
inline constexpr integer FONTWIDTHLABEL = 1005, FONTWIDTH = 1408, FONTHEIGHTLABEL = 1028, FONTHEIGHT = 1409;

// DC arrays (a radio group in this order), data types, IP units.
inline constexpr integer WENNER = 1008, SCHLUMBERGER = 1009, DIPOLEDIPOLE = 1010, POLEDIPOLE = 1011, POLEPOLE = 1012;
inline constexpr integer RHOAONLY = 1022, VOLTCURRENT = 1023, RHOAIPONLY = 1174, VOLTCURRENTIP = 1175;
inline constexpr integer PFE = 1176, CHARGEABILITY = 1177, PHASE = 1178;

// MaxMin coils, sounding types, fixed values.
inline constexpr integer HORIZCOPLANAR = 1056, VERTCOPLANAR = 1057, VERTCOAXIAL = 1119;
inline constexpr integer FREQSOUNDING = 1120, SPACINGSOUNDING = 1121, HEIGHTSOUNDING = 1122;
inline constexpr integer FIXED1LABEL = 1123, FIXED2LABEL = 1124, FIXED1 = 1125, FIXED2 = 1126;
inline constexpr integer SETSTARTROW = 1137;

// Length units of the MaxMin and TEM dialogs.
inline constexpr integer METERS = 1127, FEET = 1128;

// TEM loops, voltage units, time units, sweeps.
inline constexpr integer CENTRALLOOP = 1224, COINCIDENTLOOP = 1225, FIXEDLOOP = 1226;
inline constexpr integer UVAMP = 1231, NVM2 = 1232, NVAM2 = 1233, VAMP = 1266;
inline constexpr integer MICROSEC = 1267, MILLISEC = 1268, SECONDS = 1269;
inline constexpr integer SWEEPSLABEL = 1257, SWEEPS = 1234;

// Save changes.
inline constexpr integer SAVENAME = 1002;

// Segment shifts.
inline constexpr integer MATCHLONG = 1270, MATCHSHORT = 1271, NOSHIFT = 1272;
inline constexpr integer REDUCE = 1273, SHIFTSYNTH = 1274;

// Exit buttons: the codes a dialog closes with, the same in every dialog.
inline constexpr integer OK = 1, CANCEL = 2, YES = 6, NO = 7;

}  // namespace qv::DLG
