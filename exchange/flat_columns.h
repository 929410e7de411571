// The column and row settings of the flat ASCII readers: which word of a line
// holds which quantity and which lines are read. The settings file keeps them
// from one run to the next (section [Data Input]); a few live for the run only.
#pragma once

#include "lib/types.h"

namespace qv {

// Column numbers (1-based words of a line, 0 or less = not read) and row
// limits (0 or less = off; a negative limit is a switched-off one that keeps
// its number for the next time) of the flat ASCII importers. The column
// dialogs write them back on OK. Several readers share a setting under a key
// named for another one: the MT reader takes its phase from Resistivity
// Column= and its resistivity from Model Resist Column=, the EM conductivity
// reader its VMD and the TEM reader its voltage from Voltage Column=.
struct FLATCOLUMNS {
    integer SPACING = 2;       // Spacing Column=
    integer RESISTIVITY = 3;   // Resistivity Column=
    integer MN = 3;            // MN Column=
    integer CURRENT = 6;       // Current Column=
    integer FIRSTROW = 0;      // First Row=
    integer LASTROW = 0;       // Last Row=
    integer DISTANCE = 3;      // Distance Column=
    integer MODELRESIST = 2;   // Model Resist Column=
    integer FREQUENCY = 1;     // Frequency Column=
    integer INPHASE = 2;       // In-Phase Column=
    integer QUADRATURE = 4;    // Quadrature Column=
    integer WELLDEPTH = 1;     // Well Depth Column=
    integer WELLRESIST = 3;    // Well Resist Column=
    logical LX1000 = false;    // LX1000=: well-log values are multiplied by 1000
    integer RHOERROR = 4;      // Rho Error Column=
    integer PHASEERROR = 6;    // Phase Error Column=
    integer IPDATA = 4;        // IP Data Column=
    integer TIME = 2;          // Time Column=
    integer VOLTAGE = 3;       // Voltage Column=
    integer SPACE = 3;         // Space Column=
    integer HEIGHT = 4;        // Height Column=
    // Back to the columns before the settings are read.
    void reset() { *this = FLATCOLUMNS(); }
};
// The flat readers' columns and rows: written by the column dialogs on OK
// (as the data, model and well-log readers run them) and by the settings
// file at start-up; read by those readers, and written to the settings file
// at the end of the run.
extern FLATCOLUMNS FLATCOLS;

// The flat readers' choices that are kept for the run only.
struct FLATRUNSETTINGS {
    logical LPERIOD = false;  // the MT reader's first column holds periods, not frequencies
    integer HMDCOLUMN = 0;    // the EM conductivity reader's HMD column
    integer MODELIPCOLUMN = 0;  // the model reader's IP column (two-property models)
    // Back to the choices at start-up.
    void reset() { *this = FLATRUNSETTINGS(); }
};
// The flat readers' choices for the run: written by the column dialogs of
// the MT, EM conductivity and model readers, read by those readers; reset
// with the settings.
extern FLATRUNSETTINGS FLATRUN;

}  // namespace qv
