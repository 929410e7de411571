// The Universal Sounding Format (*.USF): what its writers and readers share.
// A USF file is text: a main header ("//USF: Universal Sounding Format",
// "//SOUNDINGS: n", "//END"), then for each sounding a header of keyword
// lines ("/KEYWORD: value", the first "/ARRAY") closed by "/END", a line of
// column names and one data line per point, closed by "/END". A TEM
// sounding's later sweeps each open with a sweep header ("/SWEEP_NUMBER: k"
// ... "/END") before their first point.
//
// Every keyword comes from the one table USFKEYWORDS; every number reaches a
// file in one of three fields (integer, fixed, exponent), every line ends with
// carriage return and line feed, and the fields of a line are joined by ", ".
//
// Units in a file: TEM gate times, delays and ramps in seconds (the sounding
// holds gate times and delays in milliseconds, ramps in microseconds), TEM
// voltages in volts by "VOLTAGE_UNITS" (the sounding holds them in the micro-
// or nano- unit of its label). Gate times are written as the sounding holds
// them: neither the delay nor the ramp is applied to them on either side.
#pragma once

#include <string>
#include <string_view>

#include "lib/types.h"

namespace qv {

// ---- Keywords ----------------------------------------------------------------------

inline constexpr integer NUSFKEYWORDS = 70;

// The vocabulary of the format, 20 characters each, blank padded, entries
// 1..70 (entry 0 is blank). Entries 1..31 name data columns, 32..70 header
// keywords; "SPACING", "HEIGHT" and "FREQUENCY" serve as both.
extern const fstr<20> USFKEYWORDS[NUSFKEYWORDS + 1];

// Indices of USFKEYWORDS, in table order.
namespace USFK {
enum : integer {
    WIDTH = 1,
    VZ,
    VY,
    VX,
    VOLTAGE,
    VMD,
    TIME,
    THICKNESS,
    RHOYX,
    RHOXY,
    RHOINV,
    RESPONSE,
    RESISTIVITY,
    RESISTANCE,
    QUADRATURE,
    PHASEYX,
    PHASEXY,
    PHASEINV,
    PHASE,
    PFE,
    NORTHING,
    MN,
    MASK,
    INPHASE,
    INDEX,
    HMD,
    ERROR_BAR,
    ELEVATION,
    EASTING,
    CONDUCTIVITY,
    CHARGEABILITY,
    Z_DIRECTION,
    WINDOW,
    VOLTAGE_UNITS,
    TX_REMOTE_LOCATION,
    TX_ELECTRODES,
    TIME_DELAY,
    SWEEPS,
    SWEEP_NUMBER,
    SPACING,
    SOUNDING_NAME,
    SOUNDINGS,
    SOUNDING_NUMBER,
    RX_REMOTE_LOCATION,
    RX_FRONT_GATE,
    RAMP_TIME,
    PROFILE,
    POINTS,
    NOTCH,
    MODE,
    LOW_PASS,
    LOOP_TURNS,
    LOOP_SIZE,
    LOCATION,
    LENGTH_UNITS,
    HIGH_PASS,
    HEIGHT,
    FREQUENCY,
    END,
    DUMMY,
    DIPOLE_LENGTH,
    DEPTH,
    DAYTIME,
    DATE,
    DATA_TYPE,
    CURRENT,
    COIL_SIZE,
    COIL_LOCATION,
    AZIMUTH,
    ARRAY,
};
static_assert(ARRAY == NUSFKEYWORDS);
}  // namespace USFK

// The program's own header keyword beside the format's vocabulary:
// "/WEIGHTING: NONE" says that the sounding's fits are not weighted by the
// error bars its table gives; a sounding header without it (every other
// program's) is weighted by them. The format's readers pass it over as
// every keyword they do not know: it holds none of theirs, nor the letters
// "END" they look for anywhere in a header line.
inline constexpr std::string_view USFWEIGHTING = "WEIGHTING";
// The value of USFWEIGHTING for fits not weighted by the error bars.
inline constexpr std::string_view USFUNWEIGHTED = "NONE";

// Keyword K without its trailing blanks, as it is written.
std::string USFKEY(integer K);

// TEXT with its letters in upper case: keywords, column names and codes are
// compared so.
std::string USFUPPER(std::string_view TEXT);

// ---- Fields --------------------------------------------------------------------------

inline constexpr std::string_view USFTITLE = "//USF: Universal Sounding Format";
inline constexpr std::string_view USFJOIN = ", ";
inline constexpr std::string_view USFEOL = "\r\n";

// Integer field: 12 characters, right-justified.
std::string USFINT(integer V);
// Fixed field: 15 characters with 7 decimals, right-justified. A value that
// needs more than 15 characters (10^7 and more, -10^6 and less) is written as
// an exponent field rather than as asterisks, so that it reads back.
std::string USFFIX(real V);
// Exponent field: 15 characters, "0." and 7 significant digits, "E", the
// exponent's sign and two digits, right-justified.
std::string USFEXP(real V);

// ---- Units -----------------------------------------------------------------------------

// A TEM voltage unit of the format: its code in "VOLTAGE_UNITS", the
// sounding's label for it, and how many volts one unit of the label is.
struct USFVOLTUNIT {
    std::string_view CODE;
    fstr<10> LABEL;
    double VOLTS;
};

// The unit a sounding's label writes as: its own when the label is one of
// the table's ("V/M2" reads back as nanovolts per square metre, "nV/m**2");
// the code of its unit for the TEM data dialog's labels and the older
// "(uV/m^2)", with the factor that makes their values volts (so that a
// sounding in V/Amp, whose synthetics the forward routine scales to that
// unit, reads back in microvolts per amp as the routine's others are); else
// "V/AM2" with nanovolts.
const USFVOLTUNIT& USFUNITOFLABEL(const fstr<10>& LABEL);
// The unit of a code (compared without regard to case), or nullptr when the
// code is none of the table's.
const USFVOLTUNIT* USFFINDCODE(std::string_view CODE);
// The codes of the table as a message lists them for the user to choose
// from: "V/AMP, V/AM2, V/M2 or T/SEC".
std::string USFUNITCODES();

// ---- Messages ------------------------------------------------------------------------

// The USF error box: caption "USF File Error", "Error at line " and LINE, a
// line break and MESSAGE (MESSAGE alone when LINE is 0: no line of a file
// is at fault); returns when the user closes it.
void REPORTERROR(integer LINE, std::string_view MESSAGE);

}  // namespace qv
