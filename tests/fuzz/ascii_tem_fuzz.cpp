// The reader of the older TEM product's ASCII files (*.TEM) on any file.
#include "exchange/ascii_tem.h"
#include "tests/fuzz/import_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    begin_import();
    SOUNDING S, SM;
    default_pair(S, SM);
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    import(S, SM, ASCIOTEM, "FUZZ.TEM", file, [] {}, "ASCIOTEM");
    return 0;
}
