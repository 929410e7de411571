/*
 * Defines the shared view, print, caption, plot and pen settings, fills in the program's own axis
 * captions, and works out each caption's unit from a sounding's unit fields. CAPTIONFOR compares
 * the current caption with a fresh copy of the program's own. Only an unchanged caption gets its
 * bracketed unit replaced by AXISUNIT's, so text the user set is returned as it stands.
 */
#include "graphics/view_settings.h"

#include <algorithm>
#include <string>

#include "sounding/sounding.h"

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

std::string AXISUNIT(integer WHICH, const SNDDATA& D) {
    // A private copy of the program's captions, so the unit comes from the built-in text even
    // after the user has changed AXIS_CAPTIONS.
    static const AXISCAPTIONS own;
    const std::string t = own(WHICH).trimmed();
    const std::size_t open = t.rfind('('), close = t.rfind(')');
    // The text between the last brackets: "Depth (m)" gives "m", and a caption with no '(' gives
    // an empty unit.
    const std::string unit = open == std::string::npos || close < open ? std::string()
                                                                       : t.substr(open + 1, close - open - 1);
    switch (WHICH) {
    case AXISCAPTIONS::EFFDEPTH:
    case AXISCAPTIONS::CLHITE:
    case AXISCAPTIONS::CLSPACE:
    case AXISCAPTIONS::CLDEPT:
        return D.LUNIT == UNITLABELS::FEET ? "ft" : unit;
    case AXISCAPTIONS::CLRES:
    case AXISCAPTIONS::CLRESM:
        return D.RUNIT == UNITLABELS::OHMFEET ? "ohm-ft" : unit;
    case AXISCAPTIONS::CLVOLT: {
        // The label as the voltage dialog or a file gave it, without brackets.
        std::string v;
        for (char ch : D.VUNIT.view())
            if (ch != '\0') v += ch;
        while (!v.empty() && v.back() == ' ') v.pop_back();
        // A label stored as "(mV/A)" gives "mV/A"; one with a space or a control character left
        // inside falls back to the caption's own unit.
        if (v.size() >= 2 && v.front() == '(' && v.back() == ')') v = v.substr(1, v.size() - 2);
        const bool printable = std::all_of(v.begin(), v.end(), [](char ch) { return ch > ' ' && ch < 127; });
        return v.empty() || !printable ? unit : v;
    }
    default: return unit;
    }
}

fstr<40> CAPTIONFOR(integer WHICH, const SNDDATA& D) {
    const fstr<40>& set = AXIS_CAPTIONS(WHICH);
    static const AXISCAPTIONS own;
    if (!(set == own(WHICH))) return set;
    // The unit in brackets at the end of the program's text, replaced.
    const std::string t = set.trimmed();
    const std::size_t open = t.rfind('(');
    if (open == std::string::npos) return set;
    // For example, "Depth (m)" for a sounding laid out in feet becomes "Depth (ft)".
    return fstr<40>(t.substr(0, open + 1) + AXISUNIT(WHICH, D) + ")");
}

// PRINTSEL and PRINTFONT are not reset here and keep their current values.
void RESET_VIEWSETTINGS() {
    VIEW.reset();
    AXIS_CAPTIONS.reset();
    PLOTSET.reset();
    LOGCAPTIONS.reset();
    PLOTPENS.reset();
}

}  // namespace qv
