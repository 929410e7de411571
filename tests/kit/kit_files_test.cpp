/*
 * Tests the kit's file helpers inside a TempFolder that is current: existence checks, rename,
 * delete, folder change and the size information array. Names may carry trailing blanks, which are
 * ignored, while letter case counts.
 */
#include "kit/kit_files.h"
#include "tests/kit/temp_folder.h"

#include <gtest/gtest.h>

using namespace kit;
namespace fs = std::filesystem;

TEST(KitFiles, ExistsDeleteAndRename) {
    TempFolder tmp;
    tmp.touch("A.QVR", "12345");
    fs::create_directories(tmp.path / "folder");
    EXPECT_TRUE(KitFileExists("A.QVR"));
    EXPECT_TRUE(KitFileExists("A.QVR     "));  // trailing blanks of a fixed text
    // Case counts: a lower-case name does not find the upper-case file.
    EXPECT_FALSE(KitFileExists("a.qvr"));
    EXPECT_FALSE(KitFileExists("folder"));
    EXPECT_FALSE(KitFileExists(""));

    EXPECT_TRUE(IOsRenameFile("A.QVR", "B.QVR"));
    EXPECT_FALSE(KitFileExists("A.QVR"));
    EXPECT_TRUE(KitFileExists("B.QVR"));
    tmp.touch("C.QVR");
    // Rename fails rather than overwrite the target.
    EXPECT_FALSE(IOsRenameFile("B.QVR", "C.QVR")) << "an existing file is not replaced";

    EXPECT_TRUE(IOsDeleteFile("B.QVR"));
    EXPECT_FALSE(KitFileExists("B.QVR"));
    // Deleting a missing name still returns true.
    EXPECT_TRUE(IOsDeleteFile("B.QVR")) << "a file already gone counts as deleted";
    // A folder is no file and is left in place.
    EXPECT_FALSE(IOsDeleteFile("folder"));
    EXPECT_TRUE(fs::exists(tmp.path / "folder"));
}

TEST(KitFiles, FolderChangeAndFailure) {
    TempFolder tmp;
    fs::create_directories(tmp.path / "deeper");
    EXPECT_EQ(fs::path(IOsDirName()), tmp.path);
    // Trailing blanks of the folder name are ignored.
    EXPECT_TRUE(IOsDirChange("deeper   "));
    EXPECT_EQ(fs::path(IOsDirName()), tmp.path / "deeper");
    EXPECT_FALSE(IOsDirChange("no such folder"));
    // A failed change leaves the current folder where it was.
    EXPECT_EQ(fs::path(IOsDirName()), tmp.path / "deeper");
}

TEST(KitFiles, InfoGivesSizeOrMinusOne) {
    TempFolder tmp;
    tmp.touch("five.dat", "12345");
    tmp.touch("empty.dat", "");
    // Entry 0 gets the size, or -1 for a missing file; entry 1 is only checked to exceed 20000101.
    std::array<int32_t, 3> info{};
    KitFileInfo("five.dat", info);
    EXPECT_EQ(info[0], 5);
    EXPECT_GT(info[1], 20000101);
    KitFileInfo("empty.dat", info);
    EXPECT_EQ(info[0], 0);
    KitFileInfo("none.dat", info);
    EXPECT_EQ(info[0], -1);
}
