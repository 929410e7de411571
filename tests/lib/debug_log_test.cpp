// The diagnostic log is a file of the program's own: a link or a second name
// put in its place never leads the program to empty or fill another file,
// and a new log is for its user alone. The forward runs side by side write it
// from their threads while the window's thread works with files of its own.
#include "lib/debug_log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kitbase/kit_fileio.h"
#include "tests/kit/temp_folder.h"

namespace {

namespace fs = std::filesystem;

unsigned mode_of(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

TEST(DebugLog, ALinkOrASecondNameInTheLogsPlaceIsReplacedNeverWrittenThrough) {
    struct Case {
        const char* what;
        void (*make)(const fs::path& log, const fs::path& victim);
        bool victim_exists;  // before the log is opened
    };
    const Case cases[] = {
        {"link to a file", [](const fs::path& log, const fs::path& v) { fs::create_symlink(v, log); }, true},
        {"link to nothing", [](const fs::path& log, const fs::path& v) { fs::create_symlink(v, log); }, false},
        {"second name of a file", [](const fs::path& log, const fs::path& v) { fs::create_hard_link(v, log); }, true},
        {"no file", [](const fs::path&, const fs::path&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        fs::create_directories(dir.path / "start");
        fs::current_path(dir.path / "start");
        const fs::path victim = dir.path / "victim.txt";
        if (c.victim_exists) std::ofstream(victim) << "the user's own text\n";
        c.make(dir.path / "start" / "QVSN.dbg", victim);

        qv::DEBUGLOGOPEN();
        ASSERT_TRUE(qv::DEBUGLOGOPENED());
        qv::DEBUGLOG("a line");
        qv::DEBUGLOGCLOSE();

        const fs::path log = dir.path / "start" / "QVSN.dbg";
        EXPECT_FALSE(fs::is_symlink(log));
        EXPECT_EQ(fs::hard_link_count(log), 1u);
        EXPECT_EQ(dir.read(log), "a line\n");
        EXPECT_EQ(mode_of(log), 0600u);
        if (c.victim_exists)
            EXPECT_EQ(dir.read(victim), "the user's own text\n");
        else
            EXPECT_FALSE(fs::exists(victim));
    }
}

TEST(DebugLog, IsEmptiedAtOpeningOrKeptAndNothingButAPlainFileIsOpened) {
    TempFolder dir;
    std::ofstream("QVSN.dbg") << "an earlier run\n";
    ::chmod("QVSN.dbg", 0644);
    qv::DEBUGLOGOPEN();
    qv::DEBUGLOG("this run");
    qv::DEBUGLOGCLOSE();
    EXPECT_EQ(dir.read("QVSN.dbg"), "this run\n");
    EXPECT_EQ(mode_of("QVSN.dbg"), 0644u);  // a log the user had is left as it was made

    // Kept (Orrindel's log): what it holds stays, and new lines follow it.
    qv::DEBUGLOGOPEN("QVSN.dbg", true);
    qv::DEBUGLOG("kept");
    qv::DEBUGLOGCLOSE();
    EXPECT_EQ(dir.read("QVSN.dbg"), "this run\nkept\n");

    // A pipe of the log's name would hold the program at its start; a folder
    // cannot be a log. Neither is touched, and nothing is logged.
    for (const char* what : {"pipe", "folder"}) {
        SCOPED_TRACE(what);
        fs::remove_all("QVSN.dbg");
        if (std::string(what) == "pipe")
            ASSERT_EQ(::mkfifo("QVSN.dbg", 0600), 0);
        else
            fs::create_directory("QVSN.dbg");
        qv::DEBUGLOGOPEN();
        EXPECT_FALSE(qv::DEBUGLOGOPENED());
        qv::DEBUGLOG("nowhere");
        EXPECT_TRUE(std::string(what) == "pipe" ? fs::is_fifo("QVSN.dbg") : fs::is_directory("QVSN.dbg"));
    }
    fs::remove_all("QVSN.dbg");
}

// A log opened for its first line is made by that line, in the folder that
// was current when it was named, and by nothing else: a program that logs
// nothing leaves no empty log among the user's files.
TEST(DebugLog, ALogOpenedForItsFirstLineIsMadeOnlyByIt) {
    TempFolder dir;
    fs::create_directories(dir.path / "elsewhere");
    qv::DEBUGLOGOPEN("Orrindel.dbg", true, true);
    EXPECT_TRUE(qv::DEBUGLOGOPENED());
    qv::DEBUGLOGCLOSE();
    EXPECT_FALSE(fs::exists(dir.path / "Orrindel.dbg"));

    std::ofstream(dir.path / "Orrindel.dbg") << "an earlier run\n";
    qv::DEBUGLOGOPEN("Orrindel.dbg", true, true);
    fs::current_path(dir.path / "elsewhere");
    qv::DEBUGLOG("a line");
    qv::DEBUGLOG("another");
    qv::DEBUGLOGCLOSE();
    EXPECT_EQ(dir.read(dir.path / "Orrindel.dbg"), "an earlier run\na line\nanother\n");
    EXPECT_FALSE(fs::exists(dir.path / "elsewhere" / "Orrindel.dbg"));
}

// The forward runs write the log from their threads while the window's
// thread opens files (so the table of open files grows) and, as tests do,
// opens the log again: every line arrives whole and once, in order, and every
// file the window's thread wrote holds what it wrote. The thread sanitizer
// build runs this too, and fails it on any use of the log's handle or of the
// table of open files outside their locks.
TEST(DebugLog, LinesFromAnotherThreadArriveWholeWhileFilesOpenAndTheLogIsOpenedAgain) {
    TempFolder dir;
    qv::DEBUGLOGOPEN();
    constexpr int LINES = 400, FILES = 64;
    std::thread worker([] {
        for (int i = 1; i <= LINES; ++i) qv::DEBUGLOG("INVALID RESULT: PLEASE CHECK GEOMETRY " + std::to_string(i));
    });
    std::vector<int32_t> handles;
    for (int k = 1; k <= FILES; ++k) {
        int32_t h = -1, moved = 0;
        const std::string text = "file " + std::to_string(k);
        kit::IFileOpen("f" + std::to_string(k) + ".txt", 1, h);
        ASSERT_GE(h, 1);
        kit::IFileWriteChar(h, text.data(), int32_t(text.size()), moved);
        EXPECT_EQ(moved, int32_t(text.size()));
        handles.push_back(h);
        if (k % 16 == 0) qv::DEBUGLOGOPEN("QVSN.dbg", true);
    }
    worker.join();
    for (int32_t h : handles) EXPECT_TRUE(kit::KitFileClose(h));
    qv::DEBUGLOGCLOSE();

    for (int k = 1; k <= FILES; ++k) EXPECT_EQ(dir.read("f" + std::to_string(k) + ".txt"), "file " + std::to_string(k));
    std::ostringstream expected;
    for (int i = 1; i <= LINES; ++i) expected << "INVALID RESULT: PLEASE CHECK GEOMETRY " << i << '\n';
    EXPECT_EQ(dir.read("QVSN.dbg"), expected.str());
}

}  // namespace
