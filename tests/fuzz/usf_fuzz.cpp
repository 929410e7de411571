// The USF reader on any file, the sounding it offers taken.
#include "exchange/usf_readers.h"
#include "kit/kit_test.h"
#include "resources/dialog_ids.h"
#include "tests/fuzz/import_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    begin_import();
    SOUNDING S, SM;
    default_pair(S, SM);
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    import(S, SM, USFIN, "FUZZ.USF", file, [] { columns(DLG::INTEGER); }, "USFIN");
    return 0;
}
