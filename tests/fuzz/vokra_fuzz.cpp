// The converter on a VOKRA TEM database (see orrindel_fuzz.h).
#include "tests/fuzz/orrindel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::convert(std::string_view(reinterpret_cast<const char*>(data), size), "FUZZ.KRD", "KRA3");
    return 0;
}
