// The readers of the ZORVA databases (*.DMQ): ZORVA PLUS resistivity
// soundings (tag "DRMQ", records of 6520 bytes) and ZORVA IP resistivity
// soundings with induced polarization (tag "DMIP", records of 12770 bytes).
// Each opener builds the catalogue of data-set names and keeps the file open
// (for reading only); each data-set reader turns the data set at one
// catalogue position into the converter's S and SM, or leaves S's NPTS at 0
// with a message for a data set it cannot convert.
#pragma once

#include "converter/db_frame.h"

namespace qv {

// The ZORVA PLUS reader's file and catalogue: written by OPN_RFL and
// CLS_RFL, read by I_CAT and ZORVAIN, closed by the converter once it has
// converted the database.
extern DBSTATE ZORVADB;
// The ZORVA IP reader's file and catalogue: written by OPN_DQL and CLS_DQL,
// read by I_CATIP and ZORVAIPIN, closed by the converter once it has
// converted the database.
extern DBSTATE ZORVAIPDB;

// Opens the database PATH (trailing blanks ignored; a blank path does
// nothing), closing one left open before, and builds its catalogue of at
// most 200 names, ended by a record named "NONE    " or the end of the file.
void OPN_RFL(const fstr<256>& PATH);
// The same for a ZORVA IP database.
void OPN_DQL(const fstr<256>& PATH);

// The catalogue position of NAME (the first match), 0 when absent.
integer I_CAT(const fstr<8>& NAME);
// The same in the ZORVA IP catalogue.
integer I_CATIP(const fstr<8>& NAME);

// Close the database file when one is open.
void CLS_RFL();
// The same for the ZORVA IP database.
void CLS_DQL();

// Read the data set at catalogue position K into S and SM: observed and
// synthetic data with masks (ZORVA PLUS: voltages and currents, the second
// abscissa of a Schlumberger record; ZORVA IP: the IP component), the
// layered model with limits and fixed flags, fit errors, resolution and
// equivalence results, and the smooth model a record of version "VER1" (IP
// also "VER2") carries. S's NPTS is 0 afterwards when the data set is
// skipped: counts outside the record's room ("BAD DATA IN FILE - DATA SET
// SKIPPED:"), an array code without a type name ("ARRAY NOT SUPPORTED: "),
// a record that cannot be read ("READ ERROR IN DMQ FILE.").
void ZORVAIN(SOUNDING& S, SOUNDING& SM, const integer& K);
// The same from the ZORVA IP database.
void ZORVAIPIN(SOUNDING& S, SOUNDING& SM, const integer& K);

}  // namespace qv
