// The library's binary file access by handle: open, create and close files by
// name, read and write text and raw bytes at the current position, move the
// position, and write the 20-byte record heads of the binary sounding file.
//
// Every transfer returns the requested count minus the count moved, so 0 is a
// complete transfer and callers can stop at the first non-zero status; a
// transfer that failed without moving anything returns the count plus one.
// Positioning returns 0 on success and -1 on failure. Nothing is reported to
// the user here: the caller chooses the message.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "lib/types.h"

namespace qv {

// Opens an existing file for reading and writing; returns the handle, -1 on failure.
integer IOPNFIL(std::string_view NAME);
// Opens an existing file for reading only; returns the handle, -1 on failure.
integer IOPNRLY(std::string_view NAME);
// Creates (or empties) a file for writing; returns the handle, -1 on failure.
integer MAKEFIL(std::string_view NAME);
// Closes the handle; 0 on success, -1 when the close failed (what was written
// may not have reached the file) or the handle is unknown.
integer ICLSFIL(const integer& IHANDLE);

// Reads N characters into TEXT (which holds at least N); returns N minus the count read.
integer IREDFIL(const integer& IHANDLE, char* TEXT, const integer& N);
// As IREDFIL, with the count taken as 0 when N is negative.
integer ICREDFIL(const integer& IHANDLE, char* TEXT, const integer& N);
// Reads N raw bytes into BUFFER; returns N minus the count read.
integer JREDFIL(const integer& IHANDLE, void* BUFFER, const integer& N);
// JREDFIL under further names (the .QVR reader reads its shift tables
// through them); each reads as JREDFIL does.
inline integer JREDFIL2(const integer& IHANDLE, void* BUFFER, const integer& N) { return JREDFIL(IHANDLE, BUFFER, N); }
// JREDFIL under a third name.
inline integer JREDFIL3(const integer& IHANDLE, void* BUFFER, const integer& N) { return JREDFIL(IHANDLE, BUFFER, N); }
// JREDFIL under a fourth name.
inline integer JREDFIL4(const integer& IHANDLE, void* BUFFER, const integer& N) { return JREDFIL(IHANDLE, BUFFER, N); }

// Writes the first N characters of TEXT; returns N minus the count written.
integer IRITFIL(const integer& IHANDLE, const char* TEXT, const integer& N);
// Writes N raw bytes from BUFFER; returns N minus the count written.
integer JRITFIL(const integer& IHANDLE, const void* BUFFER, const integer& N);
// JRITFIL under further names; each writes as JRITFIL does.
inline integer JRITFIL2(const integer& IHANDLE, const void* BUFFER, const integer& N) { return JRITFIL(IHANDLE, BUFFER, N); }
// JRITFIL under a third name.
inline integer JRITFIL3(const integer& IHANDLE, const void* BUFFER, const integer& N) { return JRITFIL(IHANDLE, BUFFER, N); }
// JRITFIL under a fourth name.
inline integer JRITFIL4(const integer& IHANDLE, const void* BUFFER, const integer& N) { return JRITFIL(IHANDLE, BUFFER, N); }

// Fixed texts: the count is cut to the text's length, so a transfer never runs
// outside the text (a cut count shows as a non-zero status).
template <std::size_t L>
integer IREDFIL(const integer& IHANDLE, fstr<L>& TEXT, const integer& N) {
    integer n = std::min<integer>(N, integer(L));
    return IREDFIL(IHANDLE, TEXT.data(), n) + (N - n);
}
// The same for writing a fixed text.
template <std::size_t L>
integer IRITFIL(const integer& IHANDLE, const fstr<L>& TEXT, const integer& N) {
    integer n = std::min<integer>(N, integer(L));
    return IRITFIL(IHANDLE, TEXT.data(), n) + (N - n);
}

// Moves to the absolute byte position IPOS; 0 on success, -1 on failure.
integer ISETFIL(const integer& IHANDLE, const integer& IPOS);
// Moves by the signed IOFFSET from the current position; INEWPOS receives the
// new absolute position (-1 on failure); 0 on success, -1 on failure.
integer IADVFIL(const integer& IHANDLE, const integer& IOFFSET, integer& INEWPOS);

// Length of the open file in bytes, -1 when it cannot be told.
integer ILENFIL(const integer& IHANDLE);

// Writes a record head: the 8-character tag (blank-padded or cut to 8), then the
// three integers, little-endian. 0 on success, else the status of the first
// part that failed, and nothing further is written.
integer IRITHEAD(const integer& IHANDLE, std::string_view TAG, const integer& I1, const integer& I2,
                 const integer& I3);
// The 20 bytes IRITHEAD writes, for a file assembled in memory.
std::array<char, 20> RECHEAD(std::string_view TAG, const integer& I1, const integer& I2, const integer& I3);

// Reverses the byte order of each of N 4-byte values in place.
void F4SWAP(void* A, const integer& N);
// Swaps the two bytes of each of N 2-byte values in place.
void I2SWAP(void* A, const integer& N);
// Splits two bytes into four sign-extended 4-bit fields: low and high half of
// the first byte, then of the second.
void SPLEXP(const void* TWOBYTES, integer& I1, integer& I2, integer& I3, integer& I4);

}  // namespace qv
