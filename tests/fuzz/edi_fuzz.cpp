// The EDI reader on any file (see mt_fuzz.h).
#include "tests/fuzz/mt_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::mt_import(data, size, qv::EDIINP, "FUZZ.EDI", "EDIINP");
    return 0;
}
