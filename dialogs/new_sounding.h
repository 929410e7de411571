// The kind dialogs of a new sounding: the array and data type of a DC or
// DC/IP sounding, the coils, sounding type, units and fixed values of a
// MaxMin sounding, the loop, units and sweeps of a TEM sounding. Each reads
// its defaults from the data part, shows them, and on OK writes the answer
// back; a Cancel (IERR true) leaves the data part as it was. The MaxMin fixed
// values and the TEM time unit go to the caller's choice record instead.
#pragma once

#include "kitbase/kit_message.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// The TEM time unit chosen in the TEM kind dialog: 1 microseconds, 2
// milliseconds, 3 seconds. (The voltage unit is the sounding's own, VUNIT.)
struct TEMUNITSETTINGS {
    integer ITEMTUNIT = 2;
};

// What a kind dialog chose that the sounding's header does not hold: the
// MaxMin fixed values and the TEM time unit. The command that asked keeps it
// and hands it to the grid or the reader that makes the new points; the
// sounding takes it only when they succeed, so a Cancel anywhere has nothing
// to put back.
struct KINDCHOICE {
    MMFIXEDVALUES MM;     // the MaxMin fixed values chosen
    TEMUNITSETTINGS TEM;  // the TEM time unit chosen
};
// The choice a kind dialog opens with on D, the sounding shown: its own fixed
// values and time unit where it is of their kind (milliseconds and no fixed
// values otherwise).
KINDCHOICE KINDCHOICEOF(const SNDDATA& D);

// DC array (STYPE) and whether voltage and current are entered (LVI).
void GETRESDATATYPE(SNDDATA& D, logical& IERR);

// DC array, IP unit (IPUNIT) and data type; LIP true when IP data are to be
// entered (the caller then sets NCOMP to 2).
void GETRESIPDATATYPE(SNDDATA& D, logical& LIP, logical& IERR);

// MaxMin coils (STYPE), what the sounding varies (ISNDVAR: 1 frequency,
// 2 spacing, 3 height), the length unit and the two fixed values: FIXED is
// shown on opening and takes the two typed on OK (the third stays). The
// dialog runs a loop of its own so that the fixed-value fields follow the
// sounding type while it is open; a sounding type chosen stays in ISNDVAR
// even when the dialog is cancelled.
void GETMAXMINDATATYPE(SNDDATA& D, MMFIXEDVALUES& FIXED, logical& IERR);

// The MaxMin dialog in steps, as its loop runs them: open it, handle one
// message (true when that message ends the dialog), close it. For the loop
// and for tests that act in the dialog between messages.
void MAXMINDLGOPEN(SNDDATA& D, const MMFIXEDVALUES& FIXED);
// Handles one message of the dialog's loop: OK writes the coils, the
// sounding type and the length unit back to D and the fixed values to FIXED
// (IERR false);
// Cancel or a close request ends the dialog (IERR true); a sounding type
// chosen goes to ISNDVAR and the fixed-value fields follow it. True when the
// message ends the dialog.
bool MAXMINDLGMESSAGE(SNDDATA& D, MMFIXEDVALUES& FIXED, integer ITYPE, const kit::Message& MESSAGE, logical& IERR);
// Switches off the messages the dialog's loop switched on, then hides and
// unloads the dialog.
void MAXMINDLGCLOSE();

// TEM loop (STYPE), voltage unit (VUNIT), time unit and length unit; with
// LNEW (a new sounding) also the number of sweeps NSWEEP (1 to 100). The
// time unit opens as UNITS and goes back into UNITS on OK, not into D.
void GETTEMDATATYPE(SNDDATA& D, const logical& LNEW, TEMUNITSETTINGS& UNITS, logical& IERR);

}  // namespace qv
