// The settings the sounding plots are drawn and printed by: the view switches
// (VIEW), what the printed report holds (PRINTSEL) and its font (PRINTFONT),
// axis captions (AXIS_CAPTIONS), text heights, caption offsets and line width
// (PLOTSET), which the settings file keeps, and the pens, which are fixed for
// the run.
#pragma once

#include <array>
#include <string>

#include "lib/types.h"

namespace qv {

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
    // Back to the switches the program starts with before the settings are read.
    void reset() { *this = VIEWFLAGS(); }
};
// The view switches: written by the View commands, by the settings file
// (read at start-up, written at the end), at start-up, and by the commands
// that show what they computed or read (Calculate, the model editor, the MT
// import); read by every plot and by the menus' ticks.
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
    // Back to the report's contents before the settings are read.
    void reset() { *this = PRINTSELECTION(); }
};
// What the printed report holds: written by the print-selection prompt and
// by the settings file; read by the printed report.
extern PRINTSELECTION PRINTSEL;

// Font of the printed report: family 101 Courier, 102 Helvetica, 103 Times;
// style 0 regular, 1 bold, 2 italic, 3 bold italic; character size.
struct PRINTFONTSETTINGS {
    integer IFONT = 103;
    integer ISTYLE = 1;
    real FWIDTH = 0.022f;
    real FHEIGHT = 0.04f;
    // Back to the report's font before the settings are read.
    void reset() { *this = PRINTFONTSETTINGS(); }
};
// The printed report's font: written by the font prompt and by the settings
// file; read by the printed report.
extern PRINTFONTSETTINGS PRINTFONT;

// The range of the report font's width and height (fractions of the text
// page's width and height). A size of 0 or less gives no line spacing, so the
// lines would never advance nor the pages break; a size much above the
// largest fits only a few lines on a page.
inline constexpr real PRINTFONTMIN = 0.005f, PRINTFONTMAX = 0.1f;
// True when SIZE is a width or height the report font may take.
inline bool LPRINTFONTSIZE(real SIZE) { return SIZE >= PRINTFONTMIN && SIZE <= PRINTFONTMAX; }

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
    // Back to the program's own captions.
    void reset() { *this = AXISCAPTIONS(); }
};
// The axis captions: written by View Properties, by the well-log window's
// view dialog (the conductance caption) and by the settings file; read by
// the plots (through CAPTIONFOR) and by the well-log plot.
extern AXISCAPTIONS AXIS_CAPTIONS;

struct SNDDATA;
// The axis caption WHICH as a plot of the sounding D draws it: the text the
// user set, or, while it is still the program's own, that text in the units
// D is laid out in (lengths in feet, resistivities in ohm-feet, the TEM
// voltage unit D was read or typed in).
fstr<40> CAPTIONFOR(integer WHICH, const SNDDATA& D);
// The unit of the program's own caption WHICH in the units D is laid out in,
// as CAPTIONFOR gives it in brackets ("ohm-m", "ohm-ft", "ms", "ft"), whatever
// caption the user set: the unit the axis's values are in. Empty for a
// caption without a unit ("n-Spacing").
std::string AXISUNIT(integer WHICH, const SNDDATA& D);

// The well-log window's depth and resistivity captions, its own (the
// conductance caption is AXIS_CAPTIONS' CUMCOND, which only that window
// draws); not kept in the settings file.
struct WELLLOGCAPTIONS {
    fstr<40> DEPTH{"Depth (m)"};
    fstr<40> RESIST{"Resistivity (ohm-m)"};
    // Back to the well-log window's own captions.
    void reset() { *this = WELLLOGCAPTIONS(); }
};
// The well-log window's own captions: written by its view dialog, read by
// the well-log plot.
extern WELLLOGCAPTIONS LOGCAPTIONS;

// Text heights and caption offsets of the plots (inches), and the line width.
struct PLOTSETTINGS {
    real HICNAME = 0.27f;  // sounding name above the plot
    real HIDATV = 0.15f, HIDATH = 0.15f;  // data plot vertical / horizontal captions
    real HIMODV = 0.18f, HIMODH = 0.18f;  // model plot
    real OFFDATV = 0, OFFDATH = 0;        // caption offsets towards the graph
    real OFFMODV = 0, OFFMODH = 0;
    real OFFDATP = 0;                     // caption offset of the second data panel
    integer LINEWIDTH = 2;
    // The well-log window's own (not kept in the settings file): the depth
    // caption, the resistivity caption, the conductance caption.
    real HILOGV = 0.18f, OFFLOGV = 0;
    real HILOGH = 0.18f, OFFLOGH = 0;
    real HILOGC = 0.18f, OFFLOGC = 0;
    // Back to the heights and offsets before the settings are read.
    void reset() { *this = PLOTSETTINGS(); }
};
// The plots' text heights, caption offsets and line width: written by View
// Properties, by the well-log window's view dialog (its own sizes) and by
// the settings file; read by the data, model and well-log plots and the MT
// curve preview.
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
    // The xy, yx and invariant curves of an MT file, told apart in the
    // preview of the curve choice.
    std::array<integer, 3> MTCURVES = {2, 8, 5};
    // Back to the program's pens.
    void reset() { *this = PLOTPENSET(); }
};
// The pens of the plots: nothing writes them but their reset; read by every
// plot, the model drag's rubber band and the MT curve preview.
extern PLOTPENSET PLOTPENS;

// The main window's number, the drawing target of the main-window redraw.
inline constexpr integer MAINWIN = 0;

// The view switches, captions, text sizes and pens back to their initial values.
void RESET_VIEWSETTINGS();

}  // namespace qv
