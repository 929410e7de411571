// The converter on a ZORVA IP database (see orrindel_fuzz.h).
#include "tests/fuzz/orrindel_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::convert(std::string_view(reinterpret_cast<const char*>(data), size), "FUZZ.DMQ", "DMIP");
    return 0;
}
