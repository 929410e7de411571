// The reader of the VOKRA TEM databases (*.KRD, tag "KRA3"): blocks of a
// size the file states, each a data set's name and point count followed by
// tagged packets (tag, version, length, payload) up to "ENDFILE ", or the
// database's display packets in a block named "globals ". The older "KRA1"
// and "KRA2" files are refused with the advice to convert them.
#pragma once

#include "converter/db_frame.h"

namespace qv {

// The VOKRA reader's file and catalogue: written by OPN_KRA and CLS_KRA,
// read by I_CATKRA and VOKRAIN, closed by the converter once it has
// converted the database.
extern DBSTATE VOKRADB;

// Opens the database PATH (a blank path does nothing), closing one left open
// before, and builds the catalogue of at most 200 data sets by walking every
// block's packets; the scan ends at a "globals " block, at a name that is
// not a data set's (lower case, a character that cannot be shown, "NONE
// "), or at a block whose packets cannot be walked. A block size too small
// for a data set or too large for a file is refused.
void OPN_KRA(const fstr<256>& PATH);

// The catalogue position of NAME (the first match), 0 when absent.
integer I_CATKRA(const fstr<8>& NAME);

// Closes the database file when one is open.
void CLS_KRA();

// Reads the data set at catalogue position K into S and SM, packet by
// packet: gate times, voltages and synthetics with masks, up to three sweeps
// with their waveforms, loop and receiver geometry, instrument, azimuth, the
// layered model with limits and fixed flags, fit errors, resolution and
// equivalence results, and the smooth model. An unknown packet is passed
// over with a notice. S's NPTS is 0 afterwards when the data set is skipped:
// "READ ERROR IN KRD FILE.", a loop code without a type name ("ARRAY NOT
// SUPPORTED: "), or counts, payloads or sweep ends that do not fit ("BAD
// DATA IN FILE - DATA SET SKIPPED:").
void VOKRAIN(SOUNDING& S, SOUNDING& SM, const integer& K);

}  // namespace qv
