// The reader of the LORQ MT databases (*.LQB) in their three variants,
// told by the tag: "QLMT" (blocks of 9264 bytes, 120 values per curve),
// "QMT2" (11560 bytes, 200 values) and "QMT3" (11583 bytes, 200 values and
// the whole client text). Every data set becomes "Magnetotelluric Data";
// controlled-source and sea-floor data sets are converted as ordinary MT,
// with a notice.
#pragma once

#include "converter/db_frame.h"

namespace qv {

// The LORQ MT reader's file, variant and catalogue: written by OPN_LQB,
// read by I_CAT_LQB and LORQMTIN, closed by the converter once it has
// converted the database.
extern DBSTATE LORQDB;

// Opens the database PATH (a blank path, or one holding "*" or "?", does
// nothing), closing one left open before, takes the variant from its tag
// and builds the catalogue of at most 2000 names and kinds, ended by a block
// named "NONE    " or the end of the file. Another tag is refused with the
// advice to convert the file.
void OPN_LQB(const fstr<256>& PATH);

// The catalogue position of NAME (the first match), 0 when absent.
integer I_CAT_LQB(const fstr<8>& NAME);

// Reads the data set at catalogue position K into S and SM: frequencies,
// apparent resistivities and phases with masks and synthetics, location,
// instrument, azimuth, the sea-water layer, the coordinate, angle and client
// texts, the layered model with limits and fixed flags, fit errors, the
// resolution matrix, and the smooth model of a "QMT2" or "QMT3" block. The
// block says nothing of where its equivalence results are, so S's bounds
// flag is cleared. S's NPTS is 0 afterwards when the data set is skipped:
// "READ ERROR IN LQB FILE: " and the part that could not be read, or counts
// outside the block's room ("BAD DATA IN FILE - DATA SET SKIPPED:").
void LORQMTIN(SOUNDING& S, SOUNDING& SM, const integer& K);

}  // namespace qv
