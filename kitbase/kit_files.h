// File and folder operations of the kit. Names are the program's texts
// (trailing blanks ignored), relative to the current folder unless absolute,
// and are used through their own bytes, whatever their encoding.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

// True when a file (not a folder) of that name exists. The name is looked up
// byte for byte, as the files are opened and written, whatever its encoding.
bool KitFileExists(std::string_view name);
// Deletes a file (a link: the link itself); true when it is gone afterwards.
// A folder is never deleted.
bool IOsDeleteFile(std::string_view name);
// Renames a file within its disk; an existing file of the new name is not
// replaced. True on success.
bool IOsRenameFile(std::string_view oldName, std::string_view newName);
// The current folder, as a full path.
std::string IOsDirName();
// Changes the current folder; on failure the current folder stays. True on
// success.
bool IOsDirChange(std::string_view folder);
// File facts: info[0] size in bytes (-1 when the file does not exist, capped at
// the largest 32-bit value), info[1] modification date yyyymmdd, info[2] time hhmmss.
void KitFileInfo(std::string_view name, std::array<int32_t, 3>& info);
// The user's home folder, as a full path: where a user may be expected to
// make files when the folder they chose takes none. The folder HOME names;
// the root folder when HOME names none.
std::string KitHomeFolder();

}  // namespace kit
