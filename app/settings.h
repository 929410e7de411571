// QVSN's settings: the program-wide variables that the settings file keeps from
// one run to the next (window places, flat-file columns, view and print
// switches, axis captions, text heights, the report font, the last sounding
// file), and the two routines that read the file at start and write it at exit.
//
// The file is QVSN.INI beside the program; when that folder cannot be written
// to, the user's configuration folder holds it instead. It is plain text:
// bracketed section headers and "Key=value" lines with the key in column 1.
#pragma once

#include <string>

#include "lib/types.h"

namespace qv {

// ---- Window places --------------------------------------------------------

// Position, size and state of a window in screen pixels; state 1 = normal.
struct WINDOWPLACE {
    integer X = -1, Y = -1, W = 0, H = 0, STATE = 1;
};
struct WINDOWGEOMETRY {
    WINDOWPLACE MAIN;
    WINDOWPLACE WELLLOG;
    void reset() { *this = WINDOWGEOMETRY(); }
};
extern WINDOWGEOMETRY WINGEOM;

// Screen place of the model editor dialog.
struct DIALOGPOSITION {
    integer X = 0, Y = -1;
    void reset() { *this = DIALOGPOSITION(); }
};
extern DIALOGPOSITION MODDLGPOS;

// ---- Flat-file columns ([Data Input]) --------------------------------------

// Column numbers (1-based words of a line, 0 or less = not read) and row
// limits (0 or less = off) of the flat ASCII importers.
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
    void reset() { *this = FLATCOLUMNS(); }
};
extern FLATCOLUMNS FLATCOLS;

// ---- View flags -------------------------------------------------------------

// The switches of the View commands, read by the drawing. The initial values
// are those the program has before the settings file is read.
struct VIEWFLAGS {
    logical LZOOM = false;     // rubber-box zoom and graphical model editing
    logical LEQUIV = true;     // equivalent models of S
    logical LEQUIVSM = true;   // equivalent models of SM (no command changes it)
    logical LAYERED = true;    // layered model and its synthetics
    logical LSMOOTH = false;   // smooth model and its synthetics
    logical LBOSTICK = false, LNIBLETT = false, LREDLINE = false;  // MT extras
    logical LMODONDAT = false; // model drawn on the data panel
    logical LVOLTVIEW = false; // TEM voltages instead of apparent resistivity (run only)
    logical LLINTIME = false;  // linear TEM time axis (run only)
    logical LVIEWLOG = true, LVIEWLOGLAYERED = true, LVIEWCOND = true, LVIEWCONDSEG = true;  // well-log window (run only)
    logical LGRIDJD = false, LGRIDND = false;  // major / minor grid on the data plot
    logical LGRIDJM = false, LGRIDNM = false;  // major / minor grid on the model plot
    logical LGRIDJL = false, LGRIDNL = false;  // well-log panel grids
    logical LGRIDJC = false, LGRIDNC = false;  // well-log conductance panel grids
    void reset() { *this = VIEWFLAGS(); }
};
extern VIEWFLAGS VIEW;

// ---- Printing -----------------------------------------------------------------

// What the printed report holds.
struct PRINTSELECTION {
    logical LPGRAPH = true;    // graphics page
    logical LPDATA = true;     // data and synthetics table
    logical LPMODEL = true;    // layered model
    logical LPBOUND = true;    // equivalence bounds
    logical LPRESOLV = true;   // resolution matrix
    logical LPMODELS = true;   // smooth model
    logical LPBOUNDS = false;  // smooth-model bounds
    logical LPRESOLVS = false; // smooth-model resolution
    logical LPWORK = false;    // field readings
    void reset() { *this = PRINTSELECTION(); }
};
extern PRINTSELECTION PRINTSEL;

// Font of the printed report: family 101 Courier, 102 Helvetica, 103 Times;
// style 0 regular, 1 bold, 2 italic, 3 bold italic; character size.
struct PRINTFONTSETTINGS {
    integer IFONT = 103;
    integer ISTYLE = 1;
    real FWIDTH = 0.022f;
    real FHEIGHT = 0.04f;
    void reset() { *this = PRINTFONTSETTINGS(); }
};
extern PRINTFONTSETTINGS PRINTFONT;

// ---- Plot captions and sizes ([Graphs]) ----------------------------------------

// The 19 axis captions, 40 characters each. Entries 1, 2, 3, 5 and 6 have no
// settings key; the others are kept under the key named beside their index.
struct AXISCAPTIONS {
    static constexpr integer N = 19;
    enum : integer {
        APPCOND = 1,   // "Apparent Conductivity (mS/m)"
        COND = 2,      // "Conductivity (mS/m)"
        EFFDEPTH = 3,  // "Effective Penetration (m)"
        CLNSPC = 4,
        CUMRES = 5,    // "Cumulative Resistance (ohm-m^2)"
        CUMCOND = 6,   // "Cumulative Conductance (Siemens)"
        CLPFEM = 7,
        CLPFE = 8,
        CLHITE = 9,
        CLINQD = 10,
        CLSPACE = 11,
        CLPHAS = 12,
        CLRESM = 13,
        CLDEPT = 14,
        CLVOLT = 15,
        CLFREQ = 16,
        CLPER = 17,
        CLTIME = 18,
        CLRES = 19,
    };
    fstr<40> C[N];
    AXISCAPTIONS();
    fstr<40>& operator()(integer i) {
#ifdef QV_BOUNDS_CHECK
        if (i < 1 || i > N) index_fault("caption", i, 1, N);
#endif
        return C[i - 1];
    }
    const fstr<40>& operator()(integer i) const { return const_cast<AXISCAPTIONS&>(*this)(i); }
    void reset() { *this = AXISCAPTIONS(); }
};
extern AXISCAPTIONS AXIS_CAPTIONS;

// Text heights and caption offsets of the plots (inches), and the line width.
struct PLOTSETTINGS {
    real HICNAME = 0.27f;  // sounding name above the plot
    real HIDATV = 0.15f, HIDATH = 0.15f;  // data plot vertical / horizontal captions
    real HIMODV = 0.18f, HIMODH = 0.18f;  // model plot
    real OFFDATV = 0, OFFDATH = 0;        // caption offsets towards the graph
    real OFFMODV = 0, OFFMODH = 0;
    real OFFDATP = 0;                     // caption offset of the second data panel
    integer LINEWIDTH = 2;
    void reset() { *this = PLOTSETTINGS(); }
};
extern PLOTSETTINGS PLOTSET;

// ---- Where the file is ----------------------------------------------------------

// The folder of the program and the user's configuration folder for QVSN.
// Filled from the program's path and the environment on first use; tests
// set them to folders of their own.
struct SETTINGSPLACES {
    std::string PROGRAMDIR;
    std::string CONFIGDIR;
    void reset() { *this = SETTINGSPLACES(); }
};
extern SETTINGSPLACES SETTINGSPLACE;

// The settings file written at exit: QVSN.INI in the program's folder when
// that folder can be written to, otherwise in the configuration folder.
std::string SETTINGSFILE();
// The other place, read when the first cannot be opened.
std::string SETTINGSFALLBACK();

// Every settings variable back to its initial value (the screen-based window
// places are start-up's to compute).
void RESET_SETTINGS();

// Reads the settings file into the settings variables and returns Last File=
// in LASTFILE. LastDir= makes its folder current at once. Lines that cannot be
// read (unknown keys, values that do not convert) are skipped; when no file
// can be opened every setting keeps its value and LASTFILE is not touched.
void INIIN(fstr<24>& LASTFILE);

// Writes every setting, the current folder as LastDir= and NAME as Last File=
// into a new file beside the settings file, then puts it in the settings
// file's place. When the new file cannot be written completely the old one
// stays as it was.
void LASTDIR(const fstr<24>& NAME);

}  // namespace qv
