// QVSN's diagnostic log "QVSN.dbg": a text file in the folder that is current
// once the settings are read, opened at start-up from its beginning and kept
// open for the run. It receives the error codes of redraws and iterations, a
// line per message while a model drag or a zoom box is under way, and the
// remarks of the forward routines. Until it is opened nothing is written, so
// the numerics run without it. Any thread may write it, a line at a time,
// and open or close it.
#pragma once

#include <string_view>

#include "kitbase/kit_message.h"
#include "lib/types.h"

namespace qv {

// Opens the log NAME in the current folder, created when missing and emptied
// unless KEEP (Orrindel keeps its "Orrindel.dbg"); a log already open is
// closed first. With FIRSTLINE the file is opened (made, emptied) only by
// the first line logged, in the folder current now: a program that may have
// nothing to log (Orrindel) leaves no empty log among the user's files. The
// log is a file of its own, never written or emptied through a link, and a
// new one is for its user alone. When it cannot be opened nothing is logged.
void DEBUGLOGOPEN(std::string_view NAME = "QVSN.dbg", bool KEEP = false, bool FIRSTLINE = false);
// Closes the log (the program's end, and tests).
void DEBUGLOGCLOSE();
// True while the log is open, or waits for its first line to open. The
// program never asks: tests read back whether a log was opened.
bool DEBUGLOGOPENED();

// One line of text.
void DEBUGLOG(std::string_view line);
// A line with a label, the message type and the twelve words of the message,
// blank-separated ("Rubber Model:", "Rubber Box:").
void DEBUGLOGMESSAGE(std::string_view label, integer ITYPE, const kit::Message& MESSAGE);
// "ERROR:" and the status, when the status is not 0.
void DEBUGLOGERROR(integer ISTATUS);

}  // namespace qv
