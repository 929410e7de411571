// Raw file access by handle: the kit's operations under the library's binary
// file routines. A handle is an opaque 4-byte number issued here; -1 means no
// file. Positions and counts are 4-byte byte counts from the start of the file.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace kit {

// Opens the file NAME (trailing blanks ignored) in MODE 0 (read an
// existing file), 1 (create or truncate a file for writing) or 2 (read and write
// an existing file). HANDLE receives the handle, or -1 when it cannot be opened.
void IFileOpen(std::string_view NAME, int32_t MODE, int32_t& HANDLE);

// Opens a program's diagnostic log NAME (trailing blanks ignored) for writing
// at its end, emptied first unless KEEP. The log is always a file of its own:
// a link in its place (or a name it shares with another file) is replaced by a
// new file, never written or emptied through, and a new log may be read and
// written by its user only. Anything but a plain file of that name (a folder,
// a pipe) is left alone and gives no log. HANDLE receives the handle, or -1.
void IFileOpenLog(std::string_view NAME, bool KEEP, int32_t& HANDLE);

// Closes the handle. False when the system reports that the close failed (a
// network disk may only then report that written data were lost) or when the
// handle is unknown.
bool KitFileClose(int32_t HANDLE);

// Reads or writes COUNT single-byte characters at the current position.
// TRANSFERRED receives the count moved, or -1 when a failure moved nothing.
void IFileReadChar(int32_t HANDLE, char* TEXT, int32_t COUNT, int32_t& TRANSFERRED);
void IFileWriteChar(int32_t HANDLE, const char* TEXT, int32_t COUNT, int32_t& TRANSFERRED);

// The same for raw bytes.
void IFileRead(int32_t HANDLE, void* BUFFER, int32_t COUNT, int32_t& TRANSFERRED);
void IFileWrite(int32_t HANDLE, const void* BUFFER, int32_t COUNT, int32_t& TRANSFERRED);

// Moves the position: METHOD 0 to OFFSET from the start, 1 by OFFSET from the
// current position. OFFSET receives the new absolute position, or -1 when the
// move fails (unknown handle, bad method, or a position outside 0..2^31-1).
void IFileSeek(int32_t HANDLE, int32_t& OFFSET, int32_t METHOD);

// Length of the open file in bytes, or -1 for an unknown handle or a file
// longer than 2^31-1 bytes. Readers use it to tell a record length that runs
// past the end of the file before they allocate for it.
void IFileSize(int32_t HANDLE, int32_t& SIZE);

// ---- Saving ------------------------------------------------------------------
//
// Every file either program writes goes through KitSaveFile: the new content is
// written to a temporary file beside the target, every write and the close are
// checked, the file is flushed to the disk, renamed into the target's place and
// the folder flushed after it. Until the rename the old file is untouched; on
// any failure the temporary file is removed and the caller is told, never the
// user (the caller chooses the message). The diagnostic log, kept open for the
// whole run, is the one file written otherwise.

enum class SaveResult {
    Saved,        // the new file is in place and on the disk
    NotCreated,   // the temporary file could not be made: nothing changed
    NotWritten,   // the content did not reach the temporary file: nothing changed
    NotFinished,  // flushing, closing or renaming failed: the old file stays; or
                  // flushing the folder failed after the rename, and the new
                  // file is in place but may not survive a crash
};

// Writes the content through HANDLE (the kit's file handles, IFileWrite and
// IFileWriteChar, positioned at 0 of an empty file) and returns false when it
// could not write all of it. It must not close the handle.
using SaveContent = bool (*)(int32_t HANDLE, void* CONTEXT);

// Saves TARGET (trailing blanks ignored). The new file is written beside it
// under a name of its own: the target's name (cut to leave room), ".~tmp" and
// six letters drawn at random, created exclusively, so two saves of one file
// at once never share a side file, and no file or link already there is ever
// written through; it stays within the 255 bytes a name may have. A write
// that fails or moves less than asked fails the save even when CONTENT does
// not notice. A replaced file's permissions carry over to the new one; a link
// of the target's name is replaced, not followed. A side file is left behind
// only when the program is stopped in the middle of a save.
SaveResult KitSaveFile(std::string_view TARGET, SaveContent CONTENT, void* CONTEXT);

// The same with any callable bool(int32_t HANDLE).
template <typename F>
SaveResult KitSaveFile(std::string_view TARGET, F&& CONTENT) {
    using C = std::remove_reference_t<F>;
    return KitSaveFile(
        TARGET, [](int32_t h, void* f) -> bool { return (*static_cast<C*>(f))(h); },
        const_cast<void*>(static_cast<const void*>(&CONTENT)));
}

// Saves TARGET with the bytes given as its whole content.
SaveResult KitSaveBytes(std::string_view TARGET, std::string_view BYTES);

}  // namespace kit
