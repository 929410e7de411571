// The converter's DA34 reader on any file: it reads or refuses, keeping at
// most the stations a file may hold.
#include "converter/da34.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    begin();
    DA34.reset();
    const std::string path = put("FUZZ.LQF", std::string_view(reinterpret_cast<const char*>(data), size));
    logical IERR = false;
    BINIO34P(fstr<256>(path), IERR);
    say("BINIO34P", !IERR);
    expect(DA34.STATIONS.size() <= std::size_t(DA34MAXSTATIONS), "BINIO34P kept more stations than a file holds");
    DA34.reset();
    return 0;
}
