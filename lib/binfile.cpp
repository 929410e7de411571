/*
 * Maps the library's handle-based file calls onto the kit file layer. Each opener passes a mode
 * number, and each transfer turns the kit's moved count into a status. The seeks turn the position
 * the kit writes back into 0 or a negative result. Record heads are laid out byte by byte, and the
 * swap and nibble helpers rework raw buffers in place.
 */
#include "lib/binfile.h"

#include <algorithm>
#include <cstdint>

#include "kitbase/kit_fileio.h"

namespace qv {

namespace {

// The kit opens with mode 2 for read-write, 0 for read-only and 1 for create, as the three openers
// use them. h starts at -1, the failure value the openers return.
integer open_mode(std::string_view name, integer mode) {
    integer h = -1;
    kit::IFileOpen(name, mode, h);
    return h;
}

// The status convention of every transfer: requested minus moved, where a
// failure that moved nothing counts as -1 moved.
integer status(integer n, integer moved) { return integer((long long)n - moved); }

}  // namespace

integer IOPNFIL(std::string_view NAME) { return open_mode(NAME, 2); }
integer IOPNRLY(std::string_view NAME) { return open_mode(NAME, 0); }
integer MAKEFIL(std::string_view NAME) { return open_mode(NAME, 1); }

integer ICLSFIL(const integer& IHANDLE) {
    return kit::KitFileClose(IHANDLE) ? 0 : -1;
}

integer IREDFIL(const integer& IHANDLE, char* TEXT, const integer& N) {
    integer moved = 0;
    kit::IFileReadChar(IHANDLE, TEXT, N, moved);
    return status(N, moved);
}

integer ICREDFIL(const integer& IHANDLE, char* TEXT, const integer& N) {
    // Negative counts are clamped to 0, so the kit read never receives one.
    integer n = std::max<integer>(N, 0);
    return IREDFIL(IHANDLE, TEXT, n);
}

integer JREDFIL(const integer& IHANDLE, void* BUFFER, const integer& N) {
    integer moved = 0;
    kit::IFileRead(IHANDLE, BUFFER, N, moved);
    return status(N, moved);
}

integer IRITFIL(const integer& IHANDLE, const char* TEXT, const integer& N) {
    integer moved = 0;
    kit::IFileWriteChar(IHANDLE, TEXT, N, moved);
    return status(N, moved);
}

integer JRITFIL(const integer& IHANDLE, const void* BUFFER, const integer& N) {
    integer moved = 0;
    kit::IFileWrite(IHANDLE, BUFFER, N, moved);
    return status(N, moved);
}

integer ISETFIL(const integer& IHANDLE, const integer& IPOS) {
    integer pos = IPOS;
    // Mode 0 seeks to an absolute position. The kit overwrites pos with the outcome; a negative
    // value there is returned as the failure, and any other value yields 0.
    kit::IFileSeek(IHANDLE, pos, 0);
    return pos <= 0 ? pos : 0;
}

integer IADVFIL(const integer& IHANDLE, const integer& IOFFSET, integer& INEWPOS) {
    INEWPOS = IOFFSET;
    // Mode 1 seeks relative to the current position, with the same reading of the written-back
    // value.
    kit::IFileSeek(IHANDLE, INEWPOS, 1);
    return INEWPOS <= 0 ? INEWPOS : 0;
}

integer ILENFIL(const integer& IHANDLE) {
    integer size = -1;
    kit::IFileSize(IHANDLE, size);
    return size;
}

std::array<char, 20> RECHEAD(std::string_view TAG, const integer& I1, const integer& I2, const integer& I3) {
    std::array<char, 20> h{};
    // The tag passes through a fixed 8-character text, so all 8 copied bytes are defined.
    const fstr<8> tag(TAG);
    std::copy(tag.data(), tag.data() + 8, h.begin());
    int at = 8;
    for (const integer* v : {&I1, &I2, &I3}) {
        // Bytes are taken by shifts, so the head is little-endian on any host: 258 becomes 02 01
        // 00 00, and -1 becomes four FF bytes.
        const auto u = uint32_t(*v);
        for (int k = 0; k < 4; ++k) h[std::size_t(at++)] = char((u >> (8 * k)) & 0xFF);
    }
    return h;
}

integer IRITHEAD(const integer& IHANDLE, std::string_view TAG, const integer& I1, const integer& I2,
                 const integer& I3) {
    const std::array<char, 20> h = RECHEAD(TAG, I1, I2, I3);
    // The tag goes through the text writer and each integer as 4 raw bytes; the loop stops at the
    // first non-zero status.
    integer ist = IRITFIL(IHANDLE, h.data(), 8);
    for (int at = 8; ist == 0 && at < 20; at += 4) ist = JRITFIL(IHANDLE, h.data() + at, 4);
    return ist;
}

// A must hold 4*N bytes; a zero or negative N leaves it untouched.
void F4SWAP(void* A, const integer& N) {
    auto* p = static_cast<unsigned char*>(A);
    for (integer i = 0; i < N; ++i, p += 4) {
        std::swap(p[0], p[3]);
        std::swap(p[1], p[2]);
    }
}

void I2SWAP(void* A, const integer& N) {
    auto* p = static_cast<unsigned char*>(A);
    for (integer i = 0; i < N; ++i, p += 2) std::swap(p[0], p[1]);
}

void SPLEXP(const void* TWOBYTES, integer& I1, integer& I2, integer& I3, integer& I4) {
    const auto* b = static_cast<const unsigned char*>(TWOBYTES);
    // Bit 3 is the sign: 0x7 gives 7, 0x8 gives -8, and 0xF gives -1.
    auto nibble = [](unsigned v) { return integer(v & 0xF) - ((v & 0x8) ? 16 : 0); };
    I1 = nibble(b[0]);
    I2 = nibble(b[0] >> 4);
    I3 = nibble(b[1]);
    I4 = nibble(b[1] >> 4);
}

}  // namespace qv
