// The flat ASCII well-log reader: a borehole resistivity log (depth and
// resistivity in columns of any text table, *.LOG) read through its "Flat
// File Columns" dialog, in the frame of exchange/flat_frame.h. The log's
// segment model is written by LOGMODRIT (exchange/flat_writers.h).
#pragma once

#include "lib/types.h"
#include "sounding/well_log.h"

namespace qv {

// Replaces the log W by a file the user picks, in the columns the user
// chooses (the dialog proposes the settings' columns, or, where the file's
// lines of numbers have fewer, columns they have): its samples (depth, with
// "Multiply Depths x 1000" times 1000, and resistivity), their running
// conductance and transverse resistance, one segment over the whole log, and
// its name (the file's). Header lines are passed over and so are rows whose
// resistivity is not above 0 (the next row's conductance step spans them);
// the log ends at the end of the file, at a row whose depth is not a number
// or at a short line (after two samples). A file whose depths do not
// increase, or that gives fewer than two samples, is refused with a message.
// IERR is false when W was replaced; a cancelled or failed read leaves W as
// it was, name and segments included.
void FLATWELLOG(WELLLOGREC& W, logical& IERR);

// The well log's column dialog (157): the depth and resistivity columns, the
// IP column (shown only with LIP; otherwise set to 0), the depth multiplier
// LX1000 and the row limits. OK writes them back and gives IERR false;
// Cancel gives IERR true.
void GTCOLSLOG(integer& DEPTHCOL, integer& RESCOL, integer& IPCOL, integer& FIRSTROW, integer& LASTROW,
               const fstr<256>& FILENAME, logical& LX1000, const logical& LIP, logical& IERR);

}  // namespace qv
