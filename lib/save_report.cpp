#include "lib/save_report.h"

#include <cerrno>
#include <cstdint>

#include "kit/kit_files.h"
#include "lib/messages.h"

namespace qv {

namespace {

// The folder NAME lies in, as the user chose it; the current folder when
// the name has none.
std::string FOLDEROF(std::string_view NAME) {
    const std::size_t cut = NAME.find_last_of("/\\");
    if (cut == std::string_view::npos) return kit::IOsDirName();
    return cut == 0 ? std::string("/") : std::string(NAME.substr(0, cut));
}

}  // namespace

bool LFOLDERREFUSED(kit::SaveResult R) {
    const int32_t why = kit::KitSaveError();
    return R == kit::SaveResult::NotCreated && (why == EACCES || why == EPERM);
}

std::string SAVEFAILURE(kit::SaveResult R, std::string_view NAME) {
    switch (R) {
        case kit::SaveResult::Saved: return {};
        case kit::SaveResult::NotCreated:
            if (LFOLDERREFUSED(R))
                return "CANNOT SAVE FILE: " + std::string(NAME) + "\r\nTHE FOLDER IS NOT WRITABLE: " + FOLDEROF(NAME);
            return "CANNOT OPEN FILE: " + std::string(NAME);
        case kit::SaveResult::ReadOnly: return "CANNOT WRITE FILE: " + std::string(NAME) + "\r\nFILE IS READ-ONLY!";
        case kit::SaveResult::NotFlushed:
            return "FILE SAVED: " + std::string(NAME) + "\r\nBUT THE DISK DID NOT CONFIRM IT: IT MAY NOT SURVIVE A POWER CUT";
        default: return "CANNOT WRITE FILE: " + std::string(NAME);
    }
}

bool SAVEREPORT(kit::SaveResult R, std::string_view NAME, SAVESAY FAILED) {
    const std::string text = SAVEFAILURE(R, NAME);
    const bool inplace = kit::SaveInPlace(R);
    if (!text.empty()) {
        if (inplace || !FAILED) WINMSG(text);
        else FAILED(text);
    }
    return inplace;
}

}  // namespace qv
