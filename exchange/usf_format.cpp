#include "exchange/usf_format.h"

#include <iterator>

#include "kit/kit_dialogs.h"
#include "lib/fortran_format.h"
#include "lib/strings.h"
#include "sounding/sounding.h"

namespace qv {

const fstr<20> USFKEYWORDS[NUSFKEYWORDS + 1] = {
    "",
    "WIDTH",
    "VZ",
    "VY",
    "VX",
    "VOLTAGE",
    "VMD",
    "TIME",
    "THICKNESS",
    "RHOYX",
    "RHOXY",
    "RHOINV",
    "RESPONSE",
    "RESISTIVITY",
    "RESISTANCE",
    "QUADRATURE",
    "PHASEYX",
    "PHASEXY",
    "PHASEINV",
    "PHASE",
    "PFE",
    "NORTHING",
    "MN",
    "MASK",
    "INPHASE",
    "INDEX",
    "HMD",
    "ERROR_BAR",
    "ELEVATION",
    "EASTING",
    "CONDUCTIVITY",
    "CHARGEABILITY",
    "Z_DIRECTION",
    "WINDOW",
    "VOLTAGE_UNITS",
    "TX_REMOTE_LOCATION",
    "TX_ELECTRODES",
    "TIME_DELAY",
    "SWEEPS",
    "SWEEP_NUMBER",
    "SPACING",
    "SOUNDING_NAME",
    "SOUNDINGS",
    "SOUNDING_NUMBER",
    "RX_REMOTE_LOCATION",
    "RX_FRONT_GATE",
    "RAMP_TIME",
    "PROFILE",
    "POINTS",
    "NOTCH",
    "MODE",
    "LOW_PASS",
    "LOOP_TURNS",
    "LOOP_SIZE",
    "LOCATION",
    "LENGTH_UNITS",
    "HIGH_PASS",
    "HEIGHT",
    "FREQUENCY",
    "END",
    "DUMMY",
    "DIPOLE_LENGTH",
    "DEPTH",
    "DAYTIME",
    "DATE",
    "DATA_TYPE",
    "CURRENT",
    "COIL_SIZE",
    "COIL_LOCATION",
    "AZIMUTH",
    "ARRAY",
};

std::string USFKEY(integer K) {
    return K >= 1 && K <= NUSFKEYWORDS ? USFKEYWORDS[K].trimmed() : std::string();
}

std::string USFUPPER(std::string_view TEXT) {
    std::string t(TEXT);
    LCTOUC(t.data(), integer(t.size()));
    return t;
}

std::string USFINT(integer V) { return fmt_i(V, 12); }

std::string USFFIX(real V) {
    std::string f = fmt_f(V, 15, 7);
    if (f.find('*') == std::string::npos) return f;
    return USFEXP(V);
}

std::string USFEXP(real V) { return fmt_e(V, 15, 7); }

namespace {

// A voltage per square metre comes back in nanovolts, the unit of the
// Geonics receivers that record it (and of the TEM data dialog's "nV/m**2"),
// so that such a sounding keeps its label and its numbers.
const USFVOLTUNIT UNITS[] = {
    {"V/AMP", UNITLABELS::USFUVAMP, 1e-6},
    {"V/AM2", UNITLABELS::USFNVAM2, 1e-9},
    {"V/M2", UNITLABELS::NVM2, 1e-9},
    {"T/SEC", UNITLABELS::NTSEC, 1e-9},
};

// Other labels that name a unit of the file's table: the TEM data dialog's,
// and the older product's microvolts per square metre.
const USFVOLTUNIT OTHERLABELS[] = {
    {"V/AMP", UNITLABELS::UVAMP, 1e-6},
    {"V/AMP", UNITLABELS::VAMP, 1.0},
    {"V/AM2", UNITLABELS::NVAM2, 1e-9},
    {"V/M2", UNITLABELS::UVM2, 1e-6},
};

}  // namespace

const USFVOLTUNIT& USFUNITOFLABEL(const fstr<10>& LABEL) {
    for (const USFVOLTUNIT& u : UNITS)
        if (u.LABEL == LABEL) return u;
    for (const USFVOLTUNIT& u : OTHERLABELS)
        if (u.LABEL == LABEL) return u;
    return UNITS[1];
}

const USFVOLTUNIT* USFFINDCODE(std::string_view CODE) {
    const std::string code = USFUPPER(CODE);
    for (const USFVOLTUNIT& u : UNITS)
        if (u.CODE == code) return &u;
    return nullptr;
}

std::string USFUNITCODES() {
    std::string t;
    const std::size_t n = std::size(UNITS);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) t += i + 1 == n ? " or " : ", ";
        t += UNITS[i].CODE;
    }
    return t;
}

void REPORTERROR(integer LINE, std::string_view MESSAGE) {
    // A failure that no line of the file caused (the file cannot be written,
    // an empty file) is told without a line number.
    const std::string text =
        LINE > 0 ? "Error at line " + std::to_string(LINE) + "\r\n" + std::string(MESSAGE) : std::string(MESSAGE);
    kit::WMessageBox(kit::MbOk, kit::IconInformation, 1, text, "USF File Error");
}

}  // namespace qv
