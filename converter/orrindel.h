// Orrindel, the converter: it asks for one database file after another,
// tells its kind by the 4-byte tag at its start ("DRMQ" ZORVA PLUS, "DMIP"
// ZORVA IP, "QLMT"/"QMT2"/"QMT3" LORQ MT, "KRA3" VOKRA TEM, whose opener
// also refuses the older "KRA1" and "KRA2"), writes every data set of it as
// a .QVR file beside it and says how many it wrote and skipped. A file with
// the extension ".LQF" (the DA34 product's) is read and not converted.
#pragma once

#include <set>
#include <string>

#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// What the conversion of one database did.
struct CONVERSION {
    integer NCAT = 0;     // data sets in the catalogue
    integer WRITTEN = 0;  // .QVR files written
    integer SKIPPED = 0;  // data sets the reader could not convert
    integer FAILED = 0;   // data sets converted whose file could not be saved
    integer LEFT = 0;     // data sets not read: the folder took no new file
};

// The .QVR file for a data set named SNAME, in FOLDER (the database's
// folder; empty for the current one): the name made safe as the .QVR save
// makes names (QVRSTEM) and each byte above 127 (a code-page-437 letter of
// the DOS name) made "_", "UNNAMED" when blank; then made unique among the
// names in USED, compared without regard to case, by "_2", "_3", ... The
// name given is added to USED.
std::string QVROUTFILE(const std::string& FOLDER, const fstr<24>& SNAME, std::set<std::string>& USED);

// Converts the database PATH whose tag is TAG into .QVR files in its folder:
// opens it with its kind's opener, reads every catalogue entry in order into
// S and SM and saves each data set that has points, with zero axis lengths
// in both frames (for QVSN to rescale both plots) and the stop record's
// defaults; closes the database afterwards. The files are saved as one batch
// (kit::SaveBatch): each is written beside its target as it is read, and all
// are flushed and put in place together at the end; a data set counts as
// written only then (also when the disk did not confirm the folder, which is
// said once), and the files that could not be put in place are said in one
// message, with the files the user may not write (read-only), which are
// kept. At the first file that exists already the user is asked, once,
// whether existing files are replaced; if not, the new files take the next
// free names ("_2", "_3", ...). A save that cannot create its file in the
// folder ends the conversion (its message said why), and so does one that
// fails for a reason that will not go away by itself (a full disk, a quota
// used up, a file system mounted read-only, an input/output error), with one
// message that says why and how many data sets are left: the data sets after
// it are left, and the files saved before it are put in place. A tag of no
// kind converts nothing.
CONVERSION CONVERTDATABASE(const fstr<256>& PATH, const fstr<4>& TAG, SOUNDING& S, SOUNDING& SM);

// The summary of a conversion: "nnnnn Datasets Written to QVR files, nnnnn
// Datasets Skipped", then on lines of their own the count of files that
// could not be saved and of data sets left unconverted, when there are any.
std::string CONVERSIONSUMMARY(const CONVERSION& C);

// The program: names its log "Orrindel.dbg" in the current folder, kept as
// it is and made only by a first line logged (none is yet), then asks for
// database files until the file dialog is cancelled or a file cannot be
// opened or recognised, each said in a message.
void ORRINDEL();

}  // namespace qv
