#include "graphics/view_settings.h"

namespace qv {

VIEWFLAGS VIEW;
PRINTSELECTION PRINTSEL;
PRINTFONTSETTINGS PRINTFONT;
AXISCAPTIONS AXIS_CAPTIONS;
PLOTSETTINGS PLOTSET;
WELLLOGCAPTIONS LOGCAPTIONS;
PLOTPENSET PLOTPENS;

AXISCAPTIONS::AXISCAPTIONS() {
    (*this)(APPCOND) = "Apparent Conductivity (mS/m)";
    (*this)(COND) = "Conductivity (mS/m)";
    (*this)(EFFDEPTH) = "Effective Penetration (m)";
    (*this)(CLNSPC) = "n-Spacing";
    (*this)(CUMRES) = "Cumulative Resistance (ohm-m^2)";
    (*this)(CUMCOND) = "Cumulative Conductance (Siemens)";
    (*this)(CLPFEM) = "IP Effect";
    (*this)(CLPFE) = "IP Effect";
    (*this)(CLHITE) = "Height (m)";
    (*this)(CLINQD) = "In-Phase & Quadrature (%)";
    (*this)(CLSPACE) = "Spacing (m)";
    (*this)(CLPHAS) = "Phase (deg)";
    (*this)(CLRESM) = "Resistivity (ohm-m)";
    (*this)(CLDEPT) = "Depth (m)";
    (*this)(CLVOLT) = "Received Voltage (nv/A-m**2)";
    (*this)(CLFREQ) = "Frequency (Hz)";
    (*this)(CLPER) = "Period (sec)";
    (*this)(CLTIME) = "Time (ms)";
    (*this)(CLRES) = "Apparent Resistivity (ohm-m)";
}

void RESET_VIEWSETTINGS() {
    VIEW.reset();
    AXIS_CAPTIONS.reset();
    PLOTSET.reset();
    LOGCAPTIONS.reset();
    PLOTPENS.reset();
}

}  // namespace qv
