// Hooks through which tests make the save routine (kit_fileio.h) meet what a
// broken disk, another program or a user without privileges would do to it:
// a step that fails, something done to the file while it is saved, a file
// or folder that refuses the user. The kit's test mode clears them before
// and after every test (kit::test::reset calls resetSaves); a program that
// tests the file routines without the kit clears them itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kit::test {

// A step of KitSaveFile (kit_fileio.h) that a test makes fail as a broken disk
// would: making the new file beside the target, the Nth write to it (it moves
// nothing), flushing it, closing it, renaming it into place, or flushing the
// folder after the rename. A file of a SaveBatch is a save of its own: its
// Sync fault fails the flush of its batch's folder, its FolderSync fault the
// flush of that folder after the renames. Permission makes the check of
// whether the user may write the target find an existing target read-only,
// as it does for a user without privileges (the superuser passes it).
enum class SaveStep { None, Create, Write, Sync, Close, Rename, FolderSync, Permission };
// Makes the next save fail at STEP (for Write: at its Nth write, counted from
// 1); the fault is used up by that save. With FILE, the fault waits for the
// save of a target of that name (without its folder). ERROR is the reason the
// system gives for it (an errno value, as KitSaveError reports it; 0: none).
// None, or resetSaves(), clears it.
void failSave(SaveStep step, int32_t nth = 1, std::string_view file = {}, int32_t error = 0);
// Runs ACT once, when the next save of a target named FILE (without its
// folder; any target when empty) reaches STEP: Sync after its new file is
// written and before it is flushed, Rename just before it looks at the
// target again and renames the new file into place, FolderSync after the
// rename and before the folder is flushed. What another program does to the
// file while the save takes its time. None, or resetSaves(), clears it.
void duringSave(SaveStep step, std::function<void()> act, std::string_view file = {});
// Makes batches of saves (SaveBatch) flush each file as it is written, as they
// do on a file system whose one flush cannot be trusted to take every file;
// resetSaves() turns it off.
void flushBatchFilesEach(bool on);

// While one lives, the file FILE (that file, under whatever name, until it
// is removed) answers as the system answers a user without privileges for a
// file they may read but not write, one made read-only or another user's:
// opening it for writing fails (EACCES) and a save finds it read-only
// (SaveResult::ReadOnly). Reading it is untouched. The superuser passes
// every permission check, so a test run as the superuser sees what such a
// user sees only through this. resetSaves() leaves it: it is the file's, as its
// permissions are, for as long as the test keeps it.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& file);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    // False when FILE named no file.
    bool held() const { return held_; }

private:
    unsigned long long dev_ = 0, ino_ = 0;
    bool held_ = false;
};

// While one lives, the folder FOLDER (that folder, under whatever name)
// answers as the system answers a user without privileges for a folder
// that takes no new file: one they may not write in (ERROR EACCES), or one
// on a disk mounted read-only (EROFS). A save into it fails at its first
// step with that reason, and KitFolderTakesFiles says no. resetSaves() leaves it.
class RefusingFolder {
public:
    RefusingFolder(const std::string& folder, int32_t error);
    ~RefusingFolder();
    RefusingFolder(const RefusingFolder&) = delete;
    RefusingFolder& operator=(const RefusingFolder&) = delete;
    // False when FOLDER named no folder.
    bool held() const { return held_; }

private:
    unsigned long long dev_ = 0, ino_ = 0;
    bool held_ = false;
};

// Clears the faults and acts waiting for the next saves (failSave,
// duringSave) and the batches' flush of each file (flushBatchFilesEach).
void resetSaves();

}  // namespace kit::test
