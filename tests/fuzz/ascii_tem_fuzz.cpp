// The reader of the older TEM product's ASCII files (*.TEM) on any file.
#include "exchange/ascii_tem.h"
#include "tests/fuzz/import_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    ImportRun r(data, size);
    r.import(ASCIOTEM, "FUZZ.TEM", r.in.all(), [] {}, "ASCIOTEM");
    return 0;
}
