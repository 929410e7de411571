// What a save did, told the user in one set of words: every file either
// program writes goes through the kit's save routine (kitbase/kit_fileio.h), and
// its result is said here, whoever wrote the file.
#pragma once

#include <string>
#include <string_view>

#include "kitbase/kit_fileio.h"

namespace qv {

// Whether a save that ended with R could not make its new file because the
// user may not write in its folder (kit::KitSaveError: EACCES or EPERM): a
// file selector should be offered again for another folder.
bool LFOLDERREFUSED(kit::SaveResult R);

// The message for a save of NAME that ended with R (kit::KitSaveFile):
// "CANNOT SAVE FILE: " and the name, then "THE FOLDER IS NOT WRITABLE: " and
// the folder on a line of its own, when the user may not write in the
// folder (LFOLDERREFUSED); "CANNOT OPEN FILE: " and the name when the new
// file could not be made for another reason; "CANNOT WRITE
// FILE: " and the name, then "FILE IS READ-ONLY!" on a line of its own, for a
// file the user may not write; "FILE SAVED: " and the name, then that it may
// not survive a power cut, when the folder could not be flushed after the new
// file was put in place; "CANNOT WRITE FILE: " and the name, then that
// another program changed it while it was being saved, for a save that found
// another file at its place (kit::SaveResult::Changed); "CANNOT WRITE FILE: "
// and the name for every other failure; empty when it was saved.
std::string SAVEFAILURE(kit::SaveResult R, std::string_view NAME);

// Whether a save that ended with R was refused by the file, its folder or
// its disk (kit::KitSaveRefusal): the sounding can still be saved under
// another name or in another folder, and a file selector should be offered.
bool LSAVEREFUSED(kit::SaveResult R);

// The message for a save of NAME that ended with R, naming what refused it
// (kit::KitSaveRefusal) on a line of its own: SAVEFAILURE's text, but for a
// file of another user "CANNOT WRITE FILE: " and the name, then "YOU MAY NOT
// WRITE THIS FILE: IT BELONGS TO ANOTHER USER"; and after "CANNOT SAVE FILE: "
// (the folder or disk took no new file) or "CANNOT WRITE FILE: " (it could not
// take the old one's place) and the name, "THE DISK IS MOUNTED READ-ONLY",
// "THE FOLDER NO LONGER EXISTS: " and the folder, "THE FILE IS MARKED
// IMMUTABLE: NO ONE MAY CHANGE OR REPLACE IT", "THE FOLDER LETS ONLY THE
// FILE'S OWNER REPLACE IT: " and the folder (a sticky folder), or "THE
// FOLDER IS NOT WRITABLE: " and the folder (one that refused the rename).
std::string SAVEREFUSAL(kit::SaveResult R, std::string_view NAME);

// A box that shows a text to the user.
using SAVESAY = void (*)(const std::string& TEXT);
// The words for a save of NAME that ended with R: SAVEFAILURE or SAVEREFUSAL.
using SAVEWORDS = std::string (*)(kit::SaveResult R, std::string_view NAME);

// Tells the user what a save of NAME that ended with R did, every writer
// alike: SAVEFAILURE's text (or that of WORDS when given) in the library's
// information box (WINMSG), or nothing when it was saved. A failure goes to FAILED instead when one is
// given (the USF export's own error box); a file in place whose folder the
// disk did not confirm is no failure and is always said in the library's box.
// True when the new file is in place (kit::SaveInPlace), which counts as saved.
bool SAVEREPORT(kit::SaveResult R, std::string_view NAME, SAVESAY FAILED = nullptr, SAVEWORDS WORDS = SAVEFAILURE);

}  // namespace qv
