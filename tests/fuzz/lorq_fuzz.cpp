// The converter on a LORQ MT database of the variant its own first four
// bytes name, or of the first when they name none (see orrindel_fuzz.h).
#include "tests/fuzz/orrindel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const char* tag = "QLMT";
    for (const char* t : {"QMT2", "QMT3"})
        if (file.substr(0, 4) == t) tag = t;
    fuzz::convert(file, "FUZZ.LQB", tag);
    return 0;
}
