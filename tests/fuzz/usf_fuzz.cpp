// The USF reader on any file, the sounding it offers taken.
#include "exchange/usf_readers.h"
#include "kit/kit_test.h"
#include "resources/dialog_ids.h"
#include "tests/fuzz/import_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    ImportRun r(data, size);
    r.import(USFIN, "FUZZ.USF", r.in.all(), [] { columns(DLG::INTEGER); }, "USFIN");
    return 0;
}
