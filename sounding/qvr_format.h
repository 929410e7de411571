// Shared by the .QVR writer and reader: the file tags, the record head, and the
// byte-position text of their messages.
#pragma once

#include <string>
#include <string_view>

#include "lib/types.h"

namespace qv::qvr {

inline constexpr const char* FILETAG = "QVSN    ";
inline constexpr const char* OLDFILETAG = "QVRes   ";
inline constexpr integer HEADBYTES = 20;
inline constexpr integer DATAHEADBYTES = 340;
inline constexpr integer SHORTDATAHEADBYTES = 304;  // the converter's data header

// The records in the order the writer writes them (optional ones included).
inline constexpr const char* RECORDTAGS[] = {
    "DATAHEAD", "LAYRHEAD", "SMOOHEAD", "MODLHEAD", "SMOOMODL", "MODONDAT", "INVRTPAR", "DATAAXS1",
    "DATAAXS2", "MODLAXS1", "MODLAXS2", "LOGDAT  ", "KCALC   ", "NSET    ", "AMPS    ", "NTURNS  ",
    "RAMP    ", "FREQ    ", "AREA    ", "TSHIFT  ", "TIME    ", "VOLTS   ", "VOLTAGE ", "CURRENT ",
    "SHIFTS  ", "LMASK   ", "UVOLTS  ", "S%SVOLT ", "S%M%PAR ", "S%M%PARU", "S%M%PARD", "S%M%LMTP",
    "S%M%LFIX", "S%RESOLV", "S%EQUIVA", "S%PARMIN", "S%PARMAX", "S%ERER  ", "S%ZNMIN ", "S%ZNMAX ",
    "SM%SVOLT", "SM%M%PAR", "SM%M%PRU", "SM%M%PRD", "SM%M%LMT", "SM%M%LFX", "SM%RESLV", "SM%EQUVA",
    "SM%PARMN", "SM%PARMX", "SM%ERER ", "SM%ZNMIN", "SM%ZNMAX", "ENDFILE "};
inline constexpr int NRECORDTAGS = int(sizeof(RECORDTAGS) / sizeof(RECORDTAGS[0]));
static_assert(NRECORDTAGS == 54);

// The tags of one sounding's synthetics, model arrays and results: S's, and
// SM's (which spell theirs differently).
struct RESULTTAGS {
    const char* SVOLT;
    const char* PAR;
    const char* PARU;
    const char* PARD;
    const char* LMTP;
    const char* LFIX;
    const char* RESOLV;
    const char* EQUIVA;
    const char* PARMIN;
    const char* PARMAX;
    const char* ERER;
    const char* ZNMIN;
    const char* ZNMAX;
};
inline constexpr RESULTTAGS STAGS = {"S%SVOLT ", "S%M%PAR ", "S%M%PARU", "S%M%PARD", "S%M%LMTP",
                                     "S%M%LFIX", "S%RESOLV", "S%EQUIVA", "S%PARMIN", "S%PARMAX",
                                     "S%ERER  ", "S%ZNMIN ", "S%ZNMAX "};
inline constexpr RESULTTAGS SMTAGS = {"SM%SVOLT", "SM%M%PAR", "SM%M%PRU", "SM%M%PRD", "SM%M%LMT",
                                      "SM%M%LFX", "SM%RESLV", "SM%EQUVA", "SM%PARMN", "SM%PARMX",
                                      "SM%ERER ", "SM%ZNMIN", "SM%ZNMAX"};

// What each record of RECORDTAGS holds, as a message names it to the user.
inline constexpr const char* RECORDNAMES[] = {
    "THE DATA HEADER", "THE LAYERED MODEL'S FIT", "THE SMOOTH MODEL'S FIT", "THE LAYERED MODEL'S HEADER",
    "THE SMOOTH MODEL'S HEADER", "THE MODEL-ON-DATA SETTING", "THE INVERSION'S STOP SETTINGS",
    "THE AXES OF THE UPPER DATA PANEL", "THE AXES OF THE LOWER DATA PANEL", "THE AXES OF THE RESISTIVITY MODEL PANEL",
    "THE AXES OF THE IP MODEL PANEL", "THE DATA COMPONENTS' SCALES", "THE SWEEP PENS", "THE SWEEP ENDS",
    "THE SWEEP CURRENTS", "THE LOOP TURNS", "THE RAMP TIMES", "THE REPETITION FREQUENCIES",
    "THE RECEIVER COIL AREAS", "THE TIME SHIFTS", "THE SPACINGS, FREQUENCIES OR TIMES", "THE READINGS",
    "THE VOLTAGES", "THE CURRENTS", "THE SEGMENT SHIFTS", "THE MASKS", "THE ERROR BARS",
    "THE LAYERED MODEL'S SYNTHETIC DATA", "THE LAYERED MODEL", "THE LAYERED MODEL'S UPPER LIMITS",
    "THE LAYERED MODEL'S LOWER LIMITS", "THE LAYERED MODEL'S LIMIT SWITCHES", "THE LAYERED MODEL'S FIXED PARAMETERS",
    "THE LAYERED MODEL'S RESOLUTION MATRIX", "THE LAYERED MODEL'S EQUIVALENT MODELS",
    "THE LAYERED MODEL'S LOWER BOUNDS", "THE LAYERED MODEL'S UPPER BOUNDS",
    "THE LAYERED MODEL'S EQUIVALENT MODELS' FIT", "THE LAYERED MODEL'S SHALLOWEST DEPTHS",
    "THE LAYERED MODEL'S DEEPEST DEPTHS", "THE SMOOTH MODEL'S SYNTHETIC DATA", "THE SMOOTH MODEL",
    "THE SMOOTH MODEL'S UPPER LIMITS", "THE SMOOTH MODEL'S LOWER LIMITS", "THE SMOOTH MODEL'S LIMIT SWITCHES",
    "THE SMOOTH MODEL'S FIXED PARAMETERS", "THE SMOOTH MODEL'S RESOLUTION MATRIX",
    "THE SMOOTH MODEL'S EQUIVALENT MODELS", "THE SMOOTH MODEL'S LOWER BOUNDS", "THE SMOOTH MODEL'S UPPER BOUNDS",
    "THE SMOOTH MODEL'S EQUIVALENT MODELS' FIT", "THE SMOOTH MODEL'S SHALLOWEST DEPTHS",
    "THE SMOOTH MODEL'S DEEPEST DEPTHS", "THE END OF THE FILE"};
static_assert(sizeof(RECORDNAMES) / sizeof(RECORDNAMES[0]) == NRECORDTAGS);

// The 1-based place of a tag in RECORDTAGS, 0 when it is not one of them.
inline int record_number(std::string_view tag) {
    for (int i = 0; i < NRECORDTAGS; ++i)
        if (tag == RECORDTAGS[i]) return i + 1;
    return 0;
}

// What the record of TAG holds, as a message names it: its name, or for a
// tag that is none of RECORDTAGS, "RECORD" and the tag.
inline std::string record_name(std::string_view tag) {
    const int n = record_number(tag);
    if (n > 0) return RECORDNAMES[n - 1];
    std::string t(tag);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.pop_back();
    return "RECORD " + t;
}

// A byte position right-aligned in 8 columns, asterisks when it does not fit.
inline std::string pos8(long long pos) {
    std::string s = std::to_string(pos);
    if (s.size() > 8) return std::string(8, '*');
    return std::string(8 - s.size(), ' ') + s;
}

}  // namespace qv::qvr
