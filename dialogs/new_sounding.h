// The kind dialogs of a new sounding: the array and data type of a DC or
// DC/IP sounding, the coils, sounding type, units and fixed values of a
// MaxMin sounding, the loop, units and sweeps of a TEM sounding. Each reads
// its defaults from the data part, shows them, and on OK writes the answer
// back; a Cancel (IERR true) leaves the data part as it was.
#pragma once

#include "kit/kit_message.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// The TEM time unit chosen last: 1 microseconds, 2 milliseconds, 3 seconds.
// (The voltage unit is the sounding's own, VUNIT.)
struct TEMUNITSETTINGS {
    integer ITEMTUNIT = 2;
    void reset() { *this = TEMUNITSETTINGS(); }
};
// The TEM time unit chosen last: written by the TEM kind dialog; read by it,
// by the TEM data grid (the time column's unit) and by the flat TEM reader
// (which turns the times into milliseconds); reset at start-up.
extern TEMUNITSETTINGS TEMUNITS;

// DC array (STYPE) and whether voltage and current are entered (LVI).
void GETRESDATATYPE(SNDDATA& D, logical& IERR);

// DC array, IP unit (IPUNIT) and data type; LIP true when IP data are to be
// entered (the caller then sets NCOMP to 2).
void GETRESIPDATATYPE(SNDDATA& D, logical& LIP, logical& IERR);

// MaxMin coils (STYPE), what the sounding varies (ISNDVAR: 1 frequency,
// 2 spacing, 3 height), the length unit and the two fixed values (MMFIXED).
// The dialog runs a loop of its own so that the fixed-value fields follow the
// sounding type while it is open; a sounding type chosen stays in ISNDVAR
// even when the dialog is cancelled.
void GETMAXMINDATATYPE(SNDDATA& D, logical& IERR);

// The MaxMin dialog in steps, as its loop runs them: open it, handle one
// message (true when that message ends the dialog), close it. For the loop
// and for tests that act in the dialog between messages.
void MAXMINDLGOPEN(SNDDATA& D);
// Handles one message of the dialog's loop: OK writes the coils, the
// sounding type, the length unit and the fixed values back (IERR false);
// Cancel or a close request ends the dialog (IERR true); a sounding type
// chosen goes to ISNDVAR and the fixed-value fields follow it. True when the
// message ends the dialog.
bool MAXMINDLGMESSAGE(SNDDATA& D, integer ITYPE, const kit::Message& MESSAGE, logical& IERR);
// Switches off the messages the dialog's loop switched on, then hides and
// unloads the dialog.
void MAXMINDLGCLOSE();

// TEM loop (STYPE), voltage unit (VUNIT), time unit and length unit; with
// LNEW (a new sounding) also the number of sweeps NSWEEP (1 to 100).
void GETTEMDATATYPE(SNDDATA& D, const logical& LNEW, logical& IERR);

}  // namespace qv
