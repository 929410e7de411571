// The "Flat File Columns" dialogs of the six flat data readers. Each shows
// the chosen file NAME (a bare name in the current folder) and the reader's
// column settings, and on OK writes the columns and the row limits FIRSTROW
// and LASTROW back (with the frame's checks, exchange/flat_frame.h); IERR is
// true after Cancel or a failure, and then the arguments keep their values
// except where a dialog says otherwise. A column of 0 switches a quantity off.
#pragma once

#include "lib/types.h"

namespace qv {

// DC resistivity (dialog 102). The MN column is shown for "Schlumberger
// Array  " only and set to 0 for every other array, the current column only
// for voltage-and-current data (LVI) and set to 0 otherwise; both zeroings
// stay when the dialog is cancelled. The resistivity column holds the voltage
// with LVI. The two dipole arrays show and take the dipole length DIPLEN.
void GTCOLSRES(integer& SPACING, integer& RESISTIVITY, integer& MN, integer& CURRENT, integer& FIRSTROW,
               integer& LASTROW, real& DIPLEN, const fstr<20>& STYPE, const fstr<256>& NAME, logical& LVI,
               logical& IERR);

// DC resistivity with IP (dialog 142): as GTCOLSRES, with the IP column; a
// current column set to 0 on OK makes the import one of apparent
// resistivities (LVI false).
void GTCOLSRESIP(integer& SPACING, integer& RESISTIVITY, integer& MN, integer& CURRENT, integer& IPDATA,
                 integer& FIRSTROW, integer& LASTROW, real& DIPLEN, const fstr<20>& STYPE, const fstr<256>& NAME,
                 logical& LVI, logical& IERR);

// MaxMin (dialog 131): the column of the quantity that varies (ISNDVAR 1
// frequency, 2 spacing, 3 height), in-phase and quadrature.
void GTCOLSMM(integer& VARYING, integer& INPHASE, integer& QUADRATURE, integer& FIRSTROW, integer& LASTROW,
              const fstr<256>& NAME, const integer& ISNDVAR, logical& IERR);

// EM conductivity (dialog 170): frequency, spacing, height and the two
// dipoles' readings; OK asks for at least one dipole column.
void GTCOLSEMS(integer& FREQUENCY, integer& SPACING, integer& HEIGHT, integer& HMD, integer& VMD, integer& FIRSTROW,
               integer& LASTROW, const fstr<256>& NAME, logical& IERR);

// MT (dialog 141): frequency (or period, LPERIOD), apparent resistivity,
// phase and their two errors (0: none).
void GTCOLSMT(integer& FREQUENCY, integer& RESISTIVITY, integer& PHASE, integer& RESERROR, integer& PHASEERROR,
              integer& FIRSTROW, integer& LASTROW, const fstr<256>& NAME, logical& LPERIOD, logical& IERR);

// TEM (dialog 161): gate time and voltage.
void GTCOLSTEM(integer& TIME, integer& VOLTAGE, integer& FIRSTROW, integer& LASTROW, const fstr<256>& NAME,
               logical& IERR);

}  // namespace qv
