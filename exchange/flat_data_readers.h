// The flat ASCII data readers, one per data kind. Each asks for a file, shows
// it in its column dialog and reads the chosen columns into the data part of
// S (exchange/flat_frame.h). The kind itself (type name, voltage and current,
// MaxMin coils, TEM loop and units) is set in S before the call.
//
// IERR is true at entry and false only when the whole file has been read and
// gave at least one reading; then S's data arrays are made anew from the
// file, S is named after the file, its synthetics are sized to the data and
// its segment bookkeeping redone (SHIFTP). The lines passed over in the file
// are listed in one message. A reader that is cancelled or fails leaves S as
// it was, its name included; a failure says why.
#pragma once

#include "lib/types.h"
#include "dialogs/new_sounding.h"
#include "sounding/sounding.h"

namespace qv {

// DC resistivity: spacing (AB/2 and MN for "Schlumberger Array  ") and the
// apparent resistivity, or with LVI the voltage and current, from which the
// apparent resistivity is computed; a reading that gives none (a current of 0,
// a geometry without a factor) is passed over.
void FLATRESIN(SOUNDING& S, logical& IERR);
// DC resistivity with IP: as FLATRESIN, with an IP value as the second
// component when the IP column is set (one component without it).
void FLATRESIPIN(SOUNDING& S, logical& IERR);
// MaxMin in-phase and quadrature over the quantity ISNDVAR names; the other
// two abscissae of every point are FIXED's (the MaxMin kind dialog's choice).
void FLATIPQDIN(SOUNDING& S, const MMFIXEDVALUES& FIXED, logical& IERR);
// EM conductivity: frequency, spacing, height and the readings of the
// horizontal and vertical dipoles; ISNDVAR is set to the dipoles read
// (1 both, 2 HMD only, 3 VMD only).
void FLATEMSIN(SOUNDING& S, logical& IERR);
// MT: frequency (or period), apparent resistivity, phase and their errors; a
// line with the first three and no errors is read with errors 0. LERRBAR is
// set when an error column is given. A period of 0 is passed over.
void FLATMTIN(SOUNDING& S, logical& IERR);
// TEM: gate times (in the time unit UNITS names, the TEM kind dialog's
// choice, stored in milliseconds; a sounding read takes it as its own
// time unit) and voltages; a time less than the one before starts a new
// sweep. The per-sweep arrays follow the sweep count: sweeps that were there
// keep their parameters, new ones take those of the last one, and a changed
// count gives every sweep its pen (SWEEPPEN).
void FLATTEMIN(SOUNDING& S, const TEMUNITSETTINGS& UNITS, logical& IERR);

}  // namespace qv
