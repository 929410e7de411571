#include "lib/save_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "kit/kit_test.h"
#include "kitbase/kit_fileio.h"
#include "tests/kit/temp_folder.h"

using namespace qv;

namespace {

// Every writer says a failed save in SAVEFAILURE's words, which name no
// cause beyond a read-only file and a folder that took no new file;
// SAVEREFUSAL, the sounding file's words, names what refused the save, and
// only a refusal (not a full or failing disk) counts as one, for the save
// that was refused and not for the next one. The disk's answers are given
// through the kit's hooks; the old file stays through every failure.
TEST(SaveReport, ARefusalIsNamedInTheSoundingFilesWordsForItsOwnSaveOnly) {
    using kit::test::SaveStep;
    TempFolder dir;
    const std::string file = dir.touch("A.QVR", "old"), folder = dir.path.string();
    struct Case {
        SaveStep step;
        int32_t error;
        bool refused;
        std::string failure, refusal;  // "@" the file, "#" its folder
    };
    const Case cases[] = {
        // A folder or disk that takes no new file: the file was never to be
        // opened, and the sounding's own save says that it could not save it.
        {SaveStep::Create, EROFS, true, "CANNOT OPEN FILE: @", "CANNOT SAVE FILE: @\r\nTHE DISK IS MOUNTED READ-ONLY"},
        {SaveStep::Create, ENOENT, true, "CANNOT OPEN FILE: @",
         "CANNOT SAVE FILE: @\r\nTHE FOLDER NO LONGER EXISTS: #"},
        {SaveStep::Create, EACCES, true, "CANNOT SAVE FILE: @\r\nTHE FOLDER IS NOT WRITABLE: #",
         "CANNOT SAVE FILE: @\r\nTHE FOLDER IS NOT WRITABLE: #"},
        {SaveStep::Rename, EACCES, true, "CANNOT WRITE FILE: @",
         "CANNOT WRITE FILE: @\r\nTHE FOLDER IS NOT WRITABLE: #"},
        {SaveStep::Rename, EROFS, true, "CANNOT WRITE FILE: @", "CANNOT WRITE FILE: @\r\nTHE DISK IS MOUNTED READ-ONLY"},
        {SaveStep::Rename, EPERM, true, "CANNOT WRITE FILE: @",
         "CANNOT WRITE FILE: @\r\nTHE FILE IS MARKED IMMUTABLE: NO ONE MAY CHANGE OR REPLACE IT"},
        {SaveStep::Permission, 0, true, "CANNOT WRITE FILE: @\r\nFILE IS READ-ONLY!",
         "CANNOT WRITE FILE: @\r\nFILE IS READ-ONLY!"},
        {SaveStep::Create, ENOSPC, false, "CANNOT OPEN FILE: @", "CANNOT OPEN FILE: @"},
        {SaveStep::Write, ENOSPC, false, "CANNOT WRITE FILE: @", "CANNOT WRITE FILE: @"},
        {SaveStep::Sync, EIO, false, "CANNOT WRITE FILE: @", "CANNOT WRITE FILE: @"},
    };
    const auto with_names = [&](std::string text) {
        if (const std::size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, file);
        if (const std::size_t at = text.find('#'); at != std::string::npos) text.replace(at, 1, folder);
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.step)) + "/" + std::to_string(c.error));
        kit::test::failSave(c.step, 1, {}, c.error);
        const kit::SaveResult r = kit::KitSaveBytes(file, "new");
        EXPECT_FALSE(kit::SaveInPlace(r));
        EXPECT_EQ(SAVEFAILURE(r, file), with_names(c.failure));
        EXPECT_EQ(SAVEREFUSAL(r, file), with_names(c.refusal));
        EXPECT_EQ(LSAVEREFUSED(r), c.refused);
        EXPECT_EQ(dir.read("A.QVR"), "old");
        if (!c.refused) continue;
        // The next save, which goes well, was refused by nothing.
        const kit::SaveResult next = kit::KitSaveBytes((dir.path / "B.QVR").string(), "new");
        EXPECT_EQ(next, kit::SaveResult::Saved);
        EXPECT_FALSE(LSAVEREFUSED(next));
        EXPECT_EQ(kit::KitSaveRefusal(), kit::SaveRefusal::None);
        EXPECT_EQ(SAVEREFUSAL(next, file), "");
    }
    kit::test::failSave(SaveStep::None);
}

}  // namespace
