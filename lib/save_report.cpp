#include "lib/save_report.h"

#include <cerrno>
#include <cstdint>

#include "kitbase/kit_files.h"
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

// The first line of the message for a failed save of NAME that ended with R
// for a reason other than its folder's refusal: what could not be done.
std::string CANNOT(kit::SaveResult R, std::string_view NAME) {
    return (R == kit::SaveResult::NotCreated ? "CANNOT OPEN FILE: " : "CANNOT WRITE FILE: ") + std::string(NAME);
}

// What refused a save of NAME (kit::KitSaveRefusal), in the program's words,
// where SAVEFAILURE's text does not say it already; empty otherwise.
std::string REFUSALCAUSE(kit::SaveResult R, std::string_view NAME) {
    using kit::SaveRefusal;
    switch (kit::KitSaveRefusal()) {
        case SaveRefusal::OthersFile: return "YOU MAY NOT WRITE THIS FILE: IT BELONGS TO ANOTHER USER";
        case SaveRefusal::ImmutableFile: return "THE FILE IS MARKED IMMUTABLE: NO ONE MAY CHANGE OR REPLACE IT";
        case SaveRefusal::StickyFolder: return "THE FOLDER LETS ONLY THE FILE'S OWNER REPLACE IT: " + FOLDEROF(NAME);
        case SaveRefusal::FolderGone: return "THE FOLDER NO LONGER EXISTS: " + FOLDEROF(NAME);
        case SaveRefusal::ReadOnlyDisk: return "THE DISK IS MOUNTED READ-ONLY";
        case SaveRefusal::FolderNotWritable:
            // A folder that refused the new file is said so by SAVEFAILURE;
            // one that refused its rename into place is not.
            return LFOLDERREFUSED(R) ? std::string() : "THE FOLDER IS NOT WRITABLE: " + FOLDEROF(NAME);
        default: return {};
    }
}

}  // namespace

bool LFOLDERREFUSED(kit::SaveResult R) {
    const int32_t why = kit::KitSaveError();
    return R == kit::SaveResult::NotCreated && (why == EACCES || why == EPERM);
}

bool LSAVEREFUSED(kit::SaveResult R) { return !kit::SaveInPlace(R) && kit::KitSaveRefusal() != kit::SaveRefusal::None; }

std::string SAVEFAILURE(kit::SaveResult R, std::string_view NAME) {
    switch (R) {
        case kit::SaveResult::Saved: return {};
        case kit::SaveResult::NotCreated:
            if (LFOLDERREFUSED(R))
                return "CANNOT SAVE FILE: " + std::string(NAME) + "\r\nTHE FOLDER IS NOT WRITABLE: " + FOLDEROF(NAME);
            return CANNOT(R, NAME);
        case kit::SaveResult::ReadOnly: return CANNOT(R, NAME) + "\r\nFILE IS READ-ONLY!";
        case kit::SaveResult::NotFlushed:
            return "FILE SAVED: " + std::string(NAME) + "\r\nBUT THE DISK DID NOT CONFIRM IT: IT MAY NOT SURVIVE A POWER CUT";
        case kit::SaveResult::Changed:
            return CANNOT(R, NAME) + "\r\nANOTHER PROGRAM CHANGED IT WHILE IT WAS BEING SAVED: IT IS KEPT";
        default: return CANNOT(R, NAME);
    }
}

std::string SAVEREFUSAL(kit::SaveResult R, std::string_view NAME) {
    if (kit::SaveInPlace(R)) return SAVEFAILURE(R, NAME);
    const std::string cause = REFUSALCAUSE(R, NAME);
    if (cause.empty()) return SAVEFAILURE(R, NAME);
    // A folder or disk that takes no new file refused a save, whatever the
    // file: the file itself was never to be opened.
    if (R == kit::SaveResult::NotCreated) return "CANNOT SAVE FILE: " + std::string(NAME) + "\r\n" + cause;
    return CANNOT(R, NAME) + "\r\n" + cause;
}

bool SAVEREPORT(kit::SaveResult R, std::string_view NAME, SAVESAY FAILED, SAVEWORDS WORDS) {
    const std::string text = WORDS(R, NAME);
    const bool inplace = kit::SaveInPlace(R);
    if (!text.empty()) {
        if (inplace || !FAILED) WINMSG(text);
        else FAILED(text);
    }
    return inplace;
}

}  // namespace qv
