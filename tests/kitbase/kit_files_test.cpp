#include "kitbase/kit_files.h"
#include "tests/kit/temp_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>

using namespace kit;
namespace fs = std::filesystem;

TEST(KitFiles, ExistsDeleteAndRename) {
    TempFolder tmp;
    tmp.touch("A.QVR", "12345");
    fs::create_directories(tmp.path / "folder");
    EXPECT_TRUE(KitFileExists("A.QVR"));
    EXPECT_TRUE(KitFileExists("A.QVR     "));  // trailing blanks of a fixed text
    EXPECT_FALSE(KitFileExists("a.qvr"));
    EXPECT_FALSE(KitFileExists("folder"));
    EXPECT_FALSE(KitFileExists(""));

    EXPECT_TRUE(IOsRenameFile("A.QVR", "B.QVR"));
    EXPECT_FALSE(KitFileExists("A.QVR"));
    EXPECT_TRUE(KitFileExists("B.QVR"));
    tmp.touch("C.QVR");
    EXPECT_FALSE(IOsRenameFile("B.QVR", "C.QVR")) << "an existing file is not replaced";

    EXPECT_TRUE(IOsDeleteFile("B.QVR"));
    EXPECT_FALSE(KitFileExists("B.QVR"));
    EXPECT_TRUE(IOsDeleteFile("B.QVR")) << "a file already gone counts as deleted";
    EXPECT_FALSE(IOsDeleteFile("folder"));
    EXPECT_TRUE(fs::exists(tmp.path / "folder"));
}

TEST(KitFiles, FolderChangeAndFailure) {
    TempFolder tmp;
    fs::create_directories(tmp.path / "deeper");
    EXPECT_EQ(fs::path(IOsDirName()), tmp.path);
    EXPECT_TRUE(IOsDirChange("deeper   "));
    EXPECT_EQ(fs::path(IOsDirName()), tmp.path / "deeper");
    EXPECT_FALSE(IOsDirChange("no such folder"));
    EXPECT_EQ(fs::path(IOsDirName()), tmp.path / "deeper");
}

TEST(KitFiles, InfoGivesSizeOrMinusOne) {
    TempFolder tmp;
    tmp.touch("five.dat", "12345");
    tmp.touch("empty.dat", "");
    std::array<int32_t, 3> info{};
    KitFileInfo("five.dat", info);
    EXPECT_EQ(info[0], 5);
    EXPECT_GT(info[1], 20000101);
    KitFileInfo("empty.dat", info);
    EXPECT_EQ(info[0], 0);
    KitFileInfo("none.dat", info);
    EXPECT_EQ(info[0], -1);
}

// A link is a name of its own: deleting it leaves what it points to, a link
// to a folder is no file to delete, and a name the link holds is not free
// for a rename.
TEST(KitFiles, LinksAreNamesOfTheirOwn) {
    TempFolder tmp;
    tmp.touch("file.dat", "kept");
    fs::create_directories(tmp.path / "folder");
    fs::create_symlink("file.dat", tmp.path / "to_file");
    fs::create_symlink("folder", tmp.path / "to_folder");
    fs::create_symlink("nothing.dat", tmp.path / "dangling");
    tmp.touch("moved.dat");

    struct Case {
        const char* what;
        std::function<bool()> act;
        bool result;
        const char* gone;  // a name no longer there afterwards (empty: none)
        const char* kept;  // a name still there afterwards
    };
    const Case cases[] = {
        {"a link to a file goes, the file stays", [] { return IOsDeleteFile("to_file"); }, true, "to_file",
         "file.dat"},
        {"a link to a folder is not deleted", [] { return IOsDeleteFile("to_folder"); }, false, "", "to_folder"},
        {"a link to nothing is deleted", [] { return IOsDeleteFile("dangling  "); }, true, "dangling", "file.dat"},
        {"a rename onto a link to nothing fails",
         [&] {
             fs::create_symlink("nothing.dat", tmp.path / "dangling2");
             return IOsRenameFile("moved.dat", "dangling2");
         },
         false, "", "moved.dat"},
        {"a file in a folder that does not exist is not there to delete",
         [] { return IOsDeleteFile("no_folder/file.dat"); }, true, "", "file.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.act(), c.result);
        std::error_code ec;
        if (*c.gone) {
            EXPECT_EQ(fs::symlink_status(tmp.path / c.gone, ec).type(), fs::file_type::not_found);
        }
        EXPECT_NE(fs::symlink_status(tmp.path / c.kept, ec).type(), fs::file_type::not_found);
    }
    EXPECT_EQ(tmp.read("file.dat"), "kept");
}

// The date and time of a file are its modification time on the user's
// clock, as the calendar routine of the C library gives them.
TEST(KitFiles, InfoGivesTheModificationTimeOnTheLocalClock) {
    TempFolder tmp;
    tmp.touch("dated.dat", "1234567");
    struct tm when {};
    when.tm_year = 2001 - 1900;
    when.tm_mon = 1;
    when.tm_mday = 3;
    when.tm_hour = 4;
    when.tm_min = 5;
    when.tm_sec = 6;
    when.tm_isdst = -1;
    const time_t t = std::mktime(&when);
    const struct timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, "dated.dat", times, 0), 0);
    std::array<int32_t, 3> info{};
    KitFileInfo("dated.dat   ", info);
    EXPECT_EQ(info[0], 7);
    EXPECT_EQ(info[1], 20010203);
    EXPECT_EQ(info[2], 40506);
    KitFileInfo(".", info);
    EXPECT_EQ(info[0], -1) << "a folder is no file";
}

// The home folder is the one HOME names, written plainly; the root folder
// when HOME names none.
TEST(KitFiles, HomeFolderIsWhatHomeNames) {
    const char* was = std::getenv("HOME");
    const std::string saved = was ? was : "";
    struct Case {
        const char* home;  // null: HOME unset
        const char* folder;
    };
    const Case cases[] = {
        {"/home/surveyor", "/home/surveyor"},
        {"/home/surveyor/", "/home/surveyor"},
        {"/home//surveyor/./data/..", "/home/surveyor"},
        {"", "/"},
        {nullptr, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home ? c.home : "(unset)");
        if (c.home) setenv("HOME", c.home, 1);
        else unsetenv("HOME");
        EXPECT_EQ(KitHomeFolder(), c.folder);
    }
    if (was) setenv("HOME", saved.c_str(), 1);
    else unsetenv("HOME");
}
