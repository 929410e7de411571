// File > Export > USF Data File: the current sounding as a USF file of one
// sounding (exchange/usf_format.h). DC resistivity and DC/IP, MaxMin, EM
// conductivity and TEM soundings each have their writer; an MT sounding has
// none and is refused. The writers build the file's text whole; the export
// saves it through the one save routine, so an old file of the chosen name is
// replaced only by a complete new one.
#pragma once

#include <string>

#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// The export command: asks for the file and writes S's data part with the
// writer of its kind. Nothing in S changes. An MT sounding, or one whose
// arrays do not hold its points, is refused with a message before the file
// is asked for; a cancelled selector writes nothing and says nothing; a file
// that cannot be written is reported in the USF error box.
void USFOUT(const SOUNDING& S);

// The four lines of the main header for a file of NSOUNDINGS soundings,
// appended to OUT.
void USFWRITEMAINHEAD(integer NSOUNDINGS, std::string& OUT);

// One sounding block of D appended to OUT: the sounding header, the column
// names, a data line per point and the closing "/END". The callers see that
// D's point arrays hold its points (USFWRITABLE).
//
// DC and DC/IP (every type name not given to another writer): spacing,
// resistivity, the IP value named after IPUNIT, and MN for a Schlumberger
// sounding with two spacing columns.
void USFWRITEDC(const SNDDATA& D, std::string& OUT);
// MaxMin: the quantity that varies (ISNDVAR 1 frequency, 2 spacing, 3 height)
// as a column, the two fixed ones in the header from the first point (left
// out when there is none), or all three as columns for any other ISNDVAR;
// then in-phase and quadrature.
void USFWRITEMAXMIN(const SNDDATA& D, std::string& OUT);
// EM conductivity: frequency, spacing and height, then the dipoles of ISNDVAR
// (2 HMD, 3 VMD, else both), each with its error bar (in mS/m, 0 for none)
// and mask. A sounding that holds error bars and whose fits are not WEIGHTED
// by them (LERRBAR false) says so in its header ("/WEIGHTING: NONE").
void USFWRITEEMS(const SNDDATA& D, std::string& OUT, bool WEIGHTED = true);
// TEM: loop and coil geometry, sweep 1's parameters in the header and each
// later sweep's in a sweep header before its first point; gate times in
// seconds as the sounding holds them, voltages and their error bars (0 for
// none) in volts by the unit of VUNIT, and the mask; WEIGHTED as for EM
// conductivity.
void USFWRITETEM(const SNDDATA& D, std::string& OUT, bool WEIGHTED = true);

// True when D's point arrays hold NPTS points of every column its writer
// reads.
bool USFWRITABLE(const SNDDATA& D);

}  // namespace qv
