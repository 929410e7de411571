// The settings the sounding plots are drawn by: the view switches, the axis
// captions, the text heights and caption offsets with the line width, and the
// pens. The settings file fills the keyed ones at start and writes them back
// at exit; the View commands and View Properties change them in memory. The
// initial values are those the program has before the settings file is read.
#pragma once

#include "lib/types.h"

namespace qv {

// ---- View flags -------------------------------------------------------------

// The switches of the View commands, read by the drawing.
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

// ---- Axis captions ------------------------------------------------------------

// The 19 axis captions, 40 characters each. Entries 1, 2, 3, 5 and 6 have no
// settings key; the others are kept under the key they are named after.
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

// ---- Text sizes and line width ------------------------------------------------

// Text heights and caption offsets of the plots (plot units), and the line width.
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

// ---- Pens -----------------------------------------------------------------------

// Pen numbers (colours of the pen plotter's palette) of what the plots draw;
// fixed for the run.
struct PLOTPENSET {
    integer FRAME = 4;       // frames, tick numbers, captions, major grid lines
    integer LAYERED = 11;    // layered model (its synthetics take the sweep pens)
    integer SMOOTH = 10;     // smooth model and its synthetics
    integer EQUIV = 5;       // equivalent models; the rubber band of a model drag
    integer BOSTICK = 1;     // MT Bostick curve
    integer NIBLETT = 7;     // MT Niblett curve
    integer MINORGRID = 13;  // minor grid lines and the zoom box
    integer REDLINE = 11;    // MT reference lines
    void reset() { *this = PLOTPENSET(); }
};
extern PLOTPENSET PLOTPENS;

// The main window's number, the drawing target of the main-window redraw.
inline constexpr integer MAINWIN = 0;

// Every drawing setting back to its initial value.
void RESET_VIEWSETTINGS();

}  // namespace qv
