// File > Import > ASCII Data File > TEM Data > TEM Data from VOKRA .TEM
// file: one TEM sounding from the older TEM product's ASCII data file
// (*.TEM). The file is fixed-column text; line 1 tells which instrument
// family wrote it ("VOKRG" Geonics, "PAVLINE" Sirotem, "VOKRA-Z" Zonge,
// otherwise the generic layout with the instrument's code), and each family
// has its own header lines: the sounding's name, loop and instrument codes,
// location, coil area, repetition frequency, current, ramp, delay and loop
// geometry (a Sirotem file's loop size and receiver position on line 1).
// The data lines follow, in up to three sweeps: a line of index,
// time and voltage all zero closes a sweep and is followed by the next
// sweep's parameter line. Values are taken as the file holds them, at most
// 90 points.
#pragma once

#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// Asks for the file and reads it into a scratch copy of S's data part,
// which takes S's place only when the file has been read: IERR false then,
// with S's error-bar flag set from the errors read and its synthetics sized
// to the data. A cancelled choice, a file that is not there or cannot be
// read, a loop code outside the table, a line that does not read or a file
// without points leaves S as it was, IERR true, after a message that says
// which line failed.
void ASCIOTEM(SOUNDING& S, logical& IERR);

}  // namespace qv
