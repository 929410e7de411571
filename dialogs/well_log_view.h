// View Properties of the well-log window: per axis of its two panels (depth,
// resistivity, cumulative conductance) the caption, its text height and
// offset towards the graph, and the divisions (decades on the resistivity
// axis), plus the height of the log's name; the window stays in use
// meanwhile and is redrawn on Apply and OK. An axis keeps its length on the
// page when its number of decades or divisions changes.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/well_log.h"

namespace qv {

// Runs the dialog over the window LOGWIN showing W until OK or Cancel. What
// the user types is the dialog's own until Apply or OK take it: the captions
// (the window's own, LOGCAPTIONS and the conductance caption), the text
// heights and offsets (HICNAME and the window's own in PLOTSET), the unit
// choice (VIEWPROPS.LINCHUNITS, shared with the sounding window's dialog), and the depth axis (both panels), the resistivity decades and the
// conductance axis of LOGFRAME. Apply and OK refuse, with a message, a text
// that is not a number, a count of divisions or decades outside 1..500, an
// increment that is not above 0 and a resistivity axis beyond what single
// precision holds, and then change nothing. IERR is false after OK, true
// after Cancel (which keeps what Apply took).
void VIEWLOGDLG(const WELLLOGREC& W, GNFRAME2& LOGFRAME, const integer& LOGWIN, logical& IERR);

}  // namespace qv
