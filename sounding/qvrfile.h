// The binary sounding file (.QVR): a file tag, then tagged records, each with a
// 20-byte head (tag, version, 0, payload length) and its payload, ending with
// "ENDFILE ". One file holds one sounding: S, its smooth-model twin SM, the
// data and model plot frames, the inversion stop record and the model-on-data
// view flag.
#pragma once

#include <string>

#include "kitbase/kit_fileio.h"
#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// Which program's build of the binary-file code runs. The converter writes the
// shorter 304-byte data header, names the file in its write-error message, and
// replaces an existing file of the same name without asking.
struct QVRBUILDSTATE {
    bool ORRINDEL = false;
    // Back to QVSN's own build (not Orrindel's).
    void reset() { *this = QVRBUILDSTATE(); }
};
// Whether the .QVR code runs in Orrindel: set by ORRINDEL for its run and
// put back after; read by WRITEQVR (the data header's length, the message)
// and by BIOQVRES's Save (which asks before replacing a file only in QVSN).
extern QVRBUILDSTATE QVRBUILD;

// Writes S, SM, the frames, the stop record and LMODONDAT to the file on
// IHANDLE (just created, positioned at 0), every record in the file's order,
// assembled in memory and written in one write; S's LSAVED is stored as it
// is. On a failed write shows "WRITE ERROR AT BYTE " with the position
// reached (and the number of the record it lies in). A sounding whose arrays
// hold fewer values than its counts say, or a file too large to assemble, is
// not written: the message says why and nothing reaches the file. PATH names
// the file in the converter's message only. Returns true when the whole file,
// "ENDFILE " included, was written. The sounding is not marked saved here: the
// file is not in its place until the save routine has put it there (SAVEQVR).
bool WRITEQVR(const integer& IHANDLE, const SOUNDING& S, const SOUNDING& SM, const GNFRAME2& DATAFRAME,
              const GNFRAME2& MODELFRAME, const STOPREC& ITERSTOP, const logical& LMODONDAT,
              const fstr<256>& PATH);

// Reads the file on IHANDLE (positioned at 0) into S, SM, the frames, the stop
// record and LMODONDAT. Records are found by their tags; the older file tag
// "QVRes   ", a leading "MAINHEAD" record, the older single frame records and
// a shorter data header are read too; unknown records, and records of a
// fixed layout (the heads, the model-on-data flag, the stop record, the
// frames) of a newer version or of a version below 1, are skipped, each with
// a message once the file is taken (a newer record's says that saving the
// sounding drops it; a damaged one's names it and where it lies). Without
// its data or layered-model header the file is refused.
//
// The records are read into fresh records and take the place of S, SM, the
// frames, the stop record and the flag only when "ENDFILE " is reached with
// everything consistent; SAVEDNAME (S's stored name) and the MaxMin fixed
// values are set then too. A truncated, inconsistent or garbled file shows
// its message with the byte position and the record tag, and that message
// alone, and changes nothing: among them a data header whose panel count
// (NPANEL) is not 1 or 2 or whose shift choices are none the program makes
// (ISHIFTMATCH 0 to 3, ISHIFTMODE 0 to 2), and a loop TEM sounding whose
// sweep ends (NSET) fall or do not end at its last point.
// Stored frames that cannot be drawn, or whose panel or model-on-data flag was
// skipped, come back with zero axis lengths in their first panel, so that the
// caller rescales the plots. Returns true when the file was read and
// committed.
bool READQVR(const integer& IHANDLE, SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME,
             STOPREC& ITERSTOP, logical& LMODONDAT, const fstr<256>& PATH, fstr<24>& SAVEDNAME);

// The file the current sounding belongs to: the full path of the file it was
// read from or last written to, and the sounding name it then had. While S
// keeps that name, Save writes that file again, whatever dots or length its
// name has and whatever folder a file selector has made current since. A
// different sounding (a new or an imported one) has no file of its own until
// it is saved: forget() says so. SEEN tells the file read or written from one
// that takes its name since, and HASH one written again in place that its
// identity does not tell (a file system that keeps times to the second, a
// copy that keeps its time). LAST is the file last read or written, kept
// through such changes for the settings to reopen at the next start.
struct QVRFILESTATE {
    std::string NAME;
    fstr<24> SNAME;
    kit::FileIdentity SEEN;  // the file as it was last read or written
    bool HASHED = false;     // HASH holds the hash of its bytes
    kit::ContentHash HASH = 0;  // of the bytes read or written
    std::string LAST;
    // Forgets the file and the file last read or written, as at start-up.
    void reset() { *this = QVRFILESTATE(); }
    // Forgets the current sounding's file (a new or imported sounding has none); LAST stays.
    void forget() {
        NAME.clear();
        SNAME = fstr<24>();
        SEEN = kit::FileIdentity();
        HASHED = false;
        HASH = 0;
    }
};
// The current sounding's own file: written by BIOQVRES when a file is read
// or written whole, forgotten by New and the imports, emptied at start-up;
// read by Save (which file to write, whether to ask before replacing one:
// another file at its name, or one that has taken its place since)
// and at the end of the run (LAST, for the settings).
extern QVRFILESTATE QVRFILE;

// The bare file name (without ".QVR") that a sounding name gives: its
// trailing blanks dropped and every folder separator or control character
// made "_", so that a name never leads out of the folder it is saved in, and
// every "." it begins with made "_", so that it is never a hidden file.
// Empty for a blank name.
std::string QVRSTEM(const fstr<24>& SNAME);

// Writes S, SM, the frames, the stop record and LMODONDAT as the .QVR file
// FILE through the kit's save routine (KitSaveFile): an old file of that name
// is replaced only by a complete new one that has reached the disk, and never
// when the user may not write it. Only once the new file is in place is S
// marked saved (LSAVED true, SAVEDNAME its name). A failure is said once (the
// writer's message, or else SAVEREFUSAL's with the name and what refused the
// save; in Orrindel SAVEFAILURE's) and leaves S, SAVEDNAME
// and an old file as they were; nothing is left beside it. True when the file
// was saved; also when it is in place but its folder could not be flushed
// (said: it may not survive a power cut). RESULT, when given, receives the
// save routine's result (NotCreated: the folder took no new file; ReadOnly:
// the file is one the user may not write; kit::KitSaveRefusal says what
// refused it). With BATCH the file is written
// beside FILE and joins the batch: true then means that it waits for the
// batch's finish, which puts it in place; S is not marked saved, and the
// failures of that step are the caller's to say. With WATCH (and no batch)
// the save watches FILE as kit::KitSaveFile does: a file other than the one
// WATCH expects found there just before the rename is kept, nothing is
// said, and false is returned with RESULT kit::SaveResult::Changed, for the
// caller to ask the user; once saved, WATCH holds the new file's identity
// and hash.
bool SAVEQVR(const std::string& FILE, SOUNDING& S, const SOUNDING& SM, const GNFRAME2& DATAFRAME,
             const GNFRAME2& MODELFRAME, const STOPREC& ITERSTOP, const logical& LMODONDAT,
             kit::SaveResult* RESULT = nullptr, kit::SaveBatch* BATCH = nullptr, kit::SaveWatch* WATCH = nullptr);

// Opens, saves and reloads the sounding as a .QVR file. MODE is matched as a
// keyword over 10 characters against "Open      ", "Save      ", "SaveAs    "
// and "Reload    " (the shell passes "OPEN", "SAVE", "SAVEAS", "RELOAD").
//
// Open and Save As ask for the file with the kit's file selector
// (kit::WINDOWHOOKS: without a window none is chosen; a cancel changes
// nothing; Save As offers the sounding's name). Save writes the file
// the sounding belongs to (QVRFILE), or its new name in that file's folder
// when it was renamed since; a sounding with no file of its own or with a
// blank name is saved as by Save As. Reload opens RELOADNAME (or S's name
// when it is empty) followed by ".QVR" in the current folder. A name's folder
// separators and bytes that are not UTF-8 never reach the path. Open and
// Reload read the file; only a complete read replaces S, SM, the frames, the
// stop record and LMODONDAT, gives both soundings the file's base name and
// sets S's LSAVED; a failed one leaves the sounding, its name included, as it
// was. Save and Save As write LMODONDAT with the sounding through the kit's
// save routine (KitSaveFile): the old file is replaced only by a complete new
// one that has reached the disk; Save asks before it replaces a file the
// sounding did not come from, and before it replaces the file it came from
// when another file has taken its place since Open, Reload or the last Save
// (its device, inode, size or time differ, or the hash of its bytes: one
// written again in place within the second its file system keeps), again
// just before the new file takes its place (another program's save that
// lands while this one writes and flushes), and Save As before it replaces
// that file: "<file> has changed since it was opened. Replace it?", No
// asking where to save instead, as Save As does; a file deleted since is
// written. The file this program wrote is known by the new file's own
// identity, not by what holds its name once the save ends (another save that
// lands while the folder is flushed). Open and Reload need only leave to read the
// file: one the user may not write (made read-only, or another user's)
// opens as any other, and is never replaced. A save that the file, its
// folder or its disk refuses (a file read-only, another user's or immutable,
// a folder not writable, sticky or gone, a disk mounted read-only) says why
// (SAVEREFUSAL: "FILE IS READ-ONLY!", "THE FOLDER IS NOT WRITABLE: ", ...)
// and asks for another file, Save and Save As alike, offering one that would
// not be refused alike: a free name ("_2" added) beside a file that may not
// be replaced, the name in the user's home folder for a folder or disk that
// takes no file, in the nearest folder above for a folder gone; a place is
// offered only when a save there would make its file (kit::KitFolderTakesFiles:
// the home folder after a folder above that takes none), and when there is
// none the user is told so and chooses one. Other
// failures show one message naming the file with its folder ("CANNOT FIND
// FILE: ", "CANNOT OPEN FILE: " when the file cannot be read or made, "CANNOT
// WRITE FILE: " when the new file could not be flushed, closed or put in
// place, or the reader's and writer's) and end the command. Every failure
// leaves the sounding as it was, LSAVED included. A file put in place whose
// folder the disk did not confirm is saved, and said so.
void BIOQVRES(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, STOPREC& ITERSTOP,
              const fstr<10>& MODE, logical& LMODONDAT, const std::string& RELOADNAME = {});

}  // namespace qv
