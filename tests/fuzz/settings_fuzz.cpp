// The settings reader on any file: whatever it takes from the file, the
// file it writes back reads again into the same settings (the file written
// a second time is the same).
#include <fstream>
#include <iterator>

#include "app/settings.h"
#include "kitbase/kit_files.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string reread(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The settings as at start, with the file in the fuzz folder.
void fresh() {
    qv::RESET_SETTINGS();
    qv::SETTINGSPLACE.PROGRAMDIR = fuzz::folder();
    qv::SETTINGSPLACE.CONFIGDIR = fuzz::folder() + "/config";
}

// What the program hands the settings at exit after a start that read LAST:
// the path of the file it reopened from the current folder (LAST.QVR), the
// last it read or wrote. A name with a folder in it names a file in a
// folder the fuzz folder does not have, which the start cannot reopen:
// nothing then.
std::string exit_name(const std::string& LAST) {
    if (LAST.empty() || LAST.find('/') != std::string::npos) return {};
    return kit::IOsDirName() + "/" + LAST + ".QVR";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace fuzz;
    begin();
    const std::string file = put("QVSN.INI", std::string_view(reinterpret_cast<const char*>(data), size));
    fresh();
    std::string last = "UNTOUCHED";
    INIIN(last);
    LASTDIR(exit_name(last));
    const std::string once = reread(file);
    fresh();
    std::string again;
    INIIN(again);
    LASTDIR(exit_name(again));
    expect(reread(file) == once, "settings written, read and written again changed");
    qv::RESET_SETTINGS();
    return 0;
}
