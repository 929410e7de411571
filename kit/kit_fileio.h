// Raw file access by handle: the kit's operations under the library's binary
// file routines. A handle is an opaque 4-byte number issued here; -1 means no
// file. Positions and counts are 4-byte byte counts from the start of the file.
#pragma once

#include <cstdint>
#include <string_view>

namespace kit {

// Opens the file NAME (trailing blanks ignored) in MODE 0 (read an
// existing file), 1 (create or truncate a file for writing) or 2 (read and write
// an existing file). HANDLE receives the handle, or -1 when it cannot be opened.
void IFileOpen(std::string_view NAME, int32_t MODE, int32_t& HANDLE);

// Closes the handle; an unknown handle is ignored.
void KitFileClose(int32_t HANDLE);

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

// Gives the file FROM the name TO in one step, replacing a file of that name:
// at every moment TO is either the old file or the new one. True on success.
bool IFileReplace(std::string_view FROM, std::string_view TO);

}  // namespace kit
