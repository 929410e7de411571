// The one save routine: a new file reaches its place only complete and on the
// disk; every failure leaves the old file as it was, no temporary file behind
// and no descriptor open, and tells the caller.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "kit/kit_test.h"
#include "kitbase/kit_fileio.h"
#include "tests/kit/file_size_limit.h"
#include "tests/kit/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using kit::SaveResult;
using kit::test::SaveStep;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int open_descriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Writes TEXT in pieces of three bytes, so that a fault can hit a write in the
// middle, and reports what the writes said.
struct Pieces {
    std::string text;
    bool checked = true;  // false: a careless writer that ignores failed writes
    int writes = 0;
    bool operator()(int32_t h) {
        for (std::size_t at = 0; at < text.size(); at += 3) {
            const std::string piece = text.substr(at, 3);
            int32_t moved = 0;
            kit::IFileWriteChar(h, piece.data(), int32_t(piece.size()), moved);
            ++writes;
            if (checked && moved != int32_t(piece.size())) return false;
        }
        return true;
    }
};

struct Save : ::testing::Test {
    TempFolder tmp;
    fs::path target;
    void SetUp() override {
        target = tmp.path / "site.QVR";
        tmp.touch("site.QVR", "the old file, byte for byte\n");
    }
};

TEST_F(Save, ReplacesTheFileWithTheNewContentAndLeavesNothingElse) {
    ::chmod(target.c_str(), 0640);
    EXPECT_EQ(kit::KitSaveBytes(target.string(), "new content"), SaveResult::Saved);
    EXPECT_EQ(slurp(target), "new content");
    EXPECT_EQ(names_in(tmp.path), std::vector<std::string>{"site.QVR"});
    // The replaced file's permissions carry over.
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A name blank-padded as the program's texts are; a new file; nothing to write.
    EXPECT_EQ(kit::KitSaveBytes((tmp.path / "fresh.GEO").string() + "    ", ""), SaveResult::Saved);
    EXPECT_TRUE(fs::is_regular_file(tmp.path / "fresh.GEO"));
    EXPECT_EQ(fs::file_size(tmp.path / "fresh.GEO"), 0u);
}

TEST_F(Save, TheNewFileIsWrittenBesideTheTargetUnderANameOfItsOwn) {
    std::vector<std::string> sides;
    for (int k = 0; k < 2; ++k) {
        std::vector<std::string> during;
        std::string old_during;
        auto content = [&](int32_t h) {
            during = names_in(tmp.path);
            old_during = slurp(target);
            int32_t moved = 0;
            kit::IFileWriteChar(h, "abc", 3, moved);
            return moved == 3;
        };
        ASSERT_EQ(kit::KitSaveFile(target.string(), content), SaveResult::Saved);
        ASSERT_EQ(during.size(), 2u);
        const std::string side = during[0] == "site.QVR" ? during[1] : during[0];
        EXPECT_EQ(side.size(), std::string("site.QVR.~tmp").size() + 6) << side;
        EXPECT_EQ(side.rfind("site.QVR.~tmp", 0), 0u) << side;
        sides.push_back(side);
        EXPECT_EQ(old_during, "the old file, byte for byte\n");
        EXPECT_EQ(slurp(target), "abc");
        EXPECT_EQ(names_in(tmp.path), std::vector<std::string>{"site.QVR"});
        tmp.touch("site.QVR", "the old file, byte for byte\n");
    }
    // Each save draws a name of its own.
    EXPECT_NE(sides[0], sides[1]);
}

TEST_F(Save, FilesAndLinksAlreadyBesideTheTargetAreNeverWrittenThrough) {
    const std::string outside = tmp.touch("outside.txt", "not to be touched");
    // What a save stopped by a crash left, and a link named as a side file
    // would be: another save may be writing them, so they stay as they are.
    tmp.touch("site.QVR.~tmp", "half a file from a crash");
    fs::create_symlink(outside, tmp.path / "site.QVR.~tmpAAAAAA");
    EXPECT_EQ(kit::KitSaveBytes(target.string(), "one"), SaveResult::Saved);
    EXPECT_EQ(slurp(target), "one");
    EXPECT_EQ(slurp(outside), "not to be touched");
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(names_in(tmp.path),
              (std::vector<std::string>{"outside.txt", "site.QVR", "site.QVR.~tmp", "site.QVR.~tmpAAAAAA"}));
    EXPECT_EQ(slurp(tmp.path / "site.QVR.~tmp"), "half a file from a crash");

    // A link in the target's place is replaced by the new file, not followed.
    fs::remove(target);
    fs::create_symlink(outside, target);
    EXPECT_EQ(kit::KitSaveBytes(target.string(), "three"), SaveResult::Saved);
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(slurp(target), "three");
    EXPECT_EQ(slurp(outside), "not to be touched");
}

// Two saves of one file at once (two windows, two programs): each writes its
// own side file, so each rename moves a complete file into place, and the
// later rename wins.
TEST_F(Save, TwoSavesOfOneFileAtOnceEachPutACompleteFileInPlace) {
    std::string between;
    SaveResult inner = SaveResult::NotCreated;
    auto first = [&](int32_t h) {
        int32_t moved = 0;
        kit::IFileWriteChar(h, "first half, ", 12, moved);
        // The second save runs whole while the first is half written.
        inner = kit::KitSaveBytes(target.string(), "the second save, whole");
        between = slurp(target);
        kit::IFileWriteChar(h, "second half", 11, moved);
        return true;
    };
    EXPECT_EQ(kit::KitSaveFile(target.string(), first), SaveResult::Saved);
    EXPECT_EQ(inner, SaveResult::Saved);
    EXPECT_EQ(between, "the second save, whole");
    EXPECT_EQ(slurp(target), "first half, second half");
    EXPECT_EQ(names_in(tmp.path), std::vector<std::string>{"site.QVR"});
}

// The side file's name stays within the 255 bytes a name may have, however
// long the target's name, and cuts no character of a UTF-8 name in two.
TEST_F(Save, NamesUpToTheLongestTheSystemTakesCanBeSaved) {
    std::string accents = "n";
    for (int i = 0; i < 125; ++i) accents += "\xc3\xa9";  // e with an acute accent, two bytes
    const std::string names[] = {
        std::string(247, 'n') + ".QVR",  // 251 bytes
        std::string(251, 'n') + ".QVR",  // 255 bytes
        accents + ".QVR",                // 255 bytes, the cut falls inside a character
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        ASSERT_LE(name.size(), 255u);
        const fs::path file = tmp.path / name;
        std::string side;
        auto content = [&](int32_t h) {
            for (const std::string& n : names_in(tmp.path))
                if (n != "site.QVR" && n != name) side = n;
            int32_t moved = 0;
            kit::IFileWriteChar(h, "long", 4, moved);
            return moved == 4;
        };
        EXPECT_EQ(kit::KitSaveFile(file.string(), content), SaveResult::Saved);
        EXPECT_EQ(slurp(file), "long");
        EXPECT_LE(side.size(), 255u);
        // The side name begins with whole characters of the target's name.
        const std::size_t cut = side.find(".~tmp");
        ASSERT_NE(cut, std::string::npos) << side;
        ASSERT_GT(cut, 0u);
        EXPECT_EQ(name.compare(0, cut, side, 0, cut), 0) << side;
        EXPECT_NE(static_cast<unsigned char>(side[cut - 1]), 0xc3u) << side;
        fs::remove(file);
    }
    // A name longer than any the system takes cannot be made.
    EXPECT_EQ(kit::KitSaveBytes((tmp.path / (std::string(252, 'n') + ".QVR")).string(), "x"), SaveResult::NotCreated);
    EXPECT_EQ(names_in(tmp.path), std::vector<std::string>{"site.QVR"});
}

// Each step made to fail as a broken disk would: the caller hears which kind
// of failure it was and the system's reason for it, the old file is
// unchanged, nothing is left behind and no descriptor stays open. A target
// the user may not write is refused before anything is written.
TEST_F(Save, AFailureAtAnyStepKeepsTheOldFile) {
    struct Case {
        SaveStep step;
        int32_t nth;
        bool careless;
        SaveResult result;
        int32_t error;   // the reason the failing step gives
        int32_t reason;  // what KitSaveError says afterwards
    };
    const Case cases[] = {
        {SaveStep::Create, 1, false, SaveResult::NotCreated, ENOSPC, ENOSPC},
        {SaveStep::Write, 1, false, SaveResult::NotWritten, EIO, EIO},
        {SaveStep::Write, 3, false, SaveResult::NotWritten, ENOSPC, ENOSPC},
        // A writer that does not look at what its writes say still fails the save.
        {SaveStep::Write, 2, true, SaveResult::NotWritten, EDQUOT, EDQUOT},
        {SaveStep::Sync, 1, false, SaveResult::NotFinished, EIO, EIO},
        {SaveStep::Close, 1, false, SaveResult::NotFinished, EDQUOT, EDQUOT},
        {SaveStep::Rename, 1, false, SaveResult::NotFinished, EXDEV, EXDEV},
        {SaveStep::Permission, 1, false, SaveResult::ReadOnly, 0, EACCES},
    };
    const std::string old = slurp(target);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.step) * 100 + c.nth);
        const int before = open_descriptors();
        Pieces content{"a new file of several pieces", !c.careless};
        kit::test::failSave(c.step, c.nth, {}, c.error);
        EXPECT_EQ(kit::KitSaveFile(target.string(), content), c.result);
        EXPECT_EQ(kit::KitSaveError(), c.reason);
        if (c.step == SaveStep::Write && !c.careless) {
            EXPECT_EQ(content.writes, c.nth);
        }
        if (c.step == SaveStep::Create || c.step == SaveStep::Permission) {
            EXPECT_EQ(content.writes, 0);
        }
        EXPECT_EQ(slurp(target), old);
        EXPECT_EQ(names_in(tmp.path), std::vector<std::string>{"site.QVR"});
        EXPECT_EQ(open_descriptors(), before);
        // The fault was used up: the next save goes through.
        EXPECT_EQ(kit::KitSaveBytes((tmp.path / "other.GEO").string(), "x"), SaveResult::Saved);
        EXPECT_EQ(kit::KitSaveError(), 0);
        fs::remove(tmp.path / "other.GEO");
    }
    // A writer that gives up on its own.
    EXPECT_EQ(kit::KitSaveFile(target.string(), [](int32_t) { return false; }), SaveResult::NotWritten);
    EXPECT_EQ(slurp(target), old);
    EXPECT_EQ(names_in(tmp.path), std::vector<std::string>{"site.QVR"});
}

// When the folder cannot be flushed after the rename the new file is in
// place, but may not survive a power cut: the caller is told so, apart from
// the failures that left the old file.
TEST_F(Save, AFolderThatCannotBeFlushedIsReported) {
    kit::test::failSave(SaveStep::FolderSync);
    EXPECT_EQ(kit::KitSaveBytes(target.string(), "new"), SaveResult::NotFlushed);
    EXPECT_EQ(slurp(target), "new");
    EXPECT_EQ(names_in(tmp.path), std::vector<std::string>{"site.QVR"});
}

// Failures the system itself reports.
TEST_F(Save, RealFailuresKeepTheOldFile) {
    const std::string old = slurp(target);
    // No such folder: nothing can be made.
    EXPECT_EQ(kit::KitSaveBytes((tmp.path / "no" / "such.QVR").string(), "x"), SaveResult::NotCreated);
    EXPECT_EQ(kit::KitSaveError(), ENOENT);
    EXPECT_EQ(kit::KitSaveBytes("", "x"), SaveResult::NotCreated);

    // A folder where the file should go: the rename fails.
    fs::create_directory(tmp.path / "taken.QVR");
    EXPECT_EQ(kit::KitSaveBytes((tmp.path / "taken.QVR").string(), "x"), SaveResult::NotFinished);
    EXPECT_EQ(kit::KitSaveError(), EISDIR);
    EXPECT_TRUE(fs::is_directory(tmp.path / "taken.QVR"));
    EXPECT_EQ(names_in(tmp.path), (std::vector<std::string>{"site.QVR", "taken.QVR"}));

    // The disk takes no more than 10 bytes of a file (as a full disk would
    // stop the writes, with the process's file size limit): the system says
    // the file is too large, a reason of this file alone.
    SaveResult careful, careless;
    int32_t careful_reason, careless_reason;
    {
        FileSizeLimit limit(10);
        careful = kit::KitSaveFile(target.string(), Pieces{"longer than ten bytes"});
        careful_reason = kit::KitSaveError();
        careless = kit::KitSaveFile(target.string(), Pieces{"longer than ten bytes", false});
        careless_reason = kit::KitSaveError();
    }
    EXPECT_EQ(careful, SaveResult::NotWritten);
    EXPECT_EQ(careless, SaveResult::NotWritten);
    EXPECT_EQ(careful_reason, EFBIG);
    EXPECT_EQ(careless_reason, EFBIG);
    EXPECT_EQ(slurp(target), old);
    EXPECT_EQ(names_in(tmp.path), (std::vector<std::string>{"site.QVR", "taken.QVR"}));
}

// Content that stops with an exception (memory it could not have): the
// exception reaches the caller, and the save leaves nothing behind: the old
// file as it was, no side file, no descriptor open. A batch keeps the files
// added before and puts them in place.
TEST_F(Save, AnExceptionOfTheContentLeavesNothingBehind) {
    const std::string old = slurp(target);
    const int before = open_descriptors();
    auto throwing = [](int32_t h) -> bool {
        int32_t moved = 0;
        kit::IFileWriteChar(h, "half", 4, moved);
        throw std::bad_alloc();
    };
    EXPECT_THROW(kit::KitSaveFile(target.string(), throwing), std::bad_alloc);
    EXPECT_EQ(slurp(target), old);
    EXPECT_EQ(names_in(tmp.path), std::vector<std::string>{"site.QVR"});
    EXPECT_EQ(open_descriptors(), before);

    kit::SaveBatch batch;
    EXPECT_EQ(batch.add((tmp.path / "a.QVR").string(), Pieces{"new a"}), SaveResult::Saved);
    EXPECT_THROW(batch.add(target.string(), throwing), std::bad_alloc);
    EXPECT_EQ(batch.waiting(), 1u);
    EXPECT_EQ(batch.finish(), std::vector<SaveResult>{SaveResult::Saved});
    EXPECT_EQ(slurp(tmp.path / "a.QVR"), "new a");
    EXPECT_EQ(slurp(target), old);
    EXPECT_EQ(names_in(tmp.path), (std::vector<std::string>{"a.QVR", "site.QVR"}));
    EXPECT_EQ(open_descriptors(), before);
}

// The permission check as the system makes it for a user without privileges,
// in a child process that is one (the superuser, whom the system lets write
// any file, becomes "nobody" there). A file its user made read-only is never
// replaced, also when it is made read-only while the new content is being
// written, or before a batch puts it in place; one its user may write is.
TEST(SaveAsAUser, AFileTheUserMayNotWriteIsKept) {
    const struct passwd* pw = ::getpwnam("nobody");
    const uid_t uid = pw ? pw->pw_uid : 65534;
    const gid_t gid = pw ? pw->pw_gid : 65534;
    // A folder anyone may write in, for the child's user.
    std::string made = (fs::temp_directory_path() / "qvsn-user-XXXXXX").string();
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    const fs::path dir = made;
    fs::permissions(dir, fs::perms::all);
    const fs::path file = dir / "site.QVR";

    struct Case {
        const char* what;
        mode_t mode;
        bool chmod_while_written;
        bool batch;
        SaveResult result;
        const char* after;
    };
    const Case cases[] = {
        {"read-only", 0444, false, false, SaveResult::ReadOnly, "old"},
        {"writable", 0644, false, false, SaveResult::Saved, "new"},
        {"made read-only while written", 0644, true, false, SaveResult::ReadOnly, "old"},
        {"read-only, in a batch", 0444, false, true, SaveResult::ReadOnly, "old"},
        {"made read-only before the batch ends", 0644, true, true, SaveResult::ReadOnly, "old"},
    };
    constexpr int NOUSER = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
                ::_exit(NOUSER);
            // The file is the child's user's own, as the user's files are.
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0 || ::write(fd, "old", 3) != 3 || ::close(fd) != 0 || ::chmod(file.c_str(), c.mode) != 0)
                ::_exit(NOUSER + 1);
            auto content = [&](int32_t h) {
                if (c.chmod_while_written) ::chmod(file.c_str(), 0444);
                int32_t moved = 0;
                kit::IFileWriteChar(h, "new", 3, moved);
                return moved == 3;
            };
            SaveResult r = SaveResult::Saved;
            if (c.batch) {
                kit::SaveBatch batch;
                r = batch.add(file.string(), content);
                if (r == SaveResult::Saved) r = batch.finish().at(0);
            } else {
                r = kit::KitSaveFile(file.string(), content);
            }
            ::_exit(int(r));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) >= NOUSER) {
            fs::remove_all(dir);
            GTEST_SKIP() << "no user without privileges to become (" << WEXITSTATUS(status) << ")";
        }
        EXPECT_EQ(WEXITSTATUS(status), int(c.result));
        EXPECT_EQ(slurp(file), c.after);
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"site.QVR"});
    }
    fs::remove_all(dir);
}

// ---- A save that watches its target ---------------------------------------------

// What the file at P is as a caller saw it: its identity and the hash of its
// bytes.
kit::SaveWatch watching(const fs::path& P) {
    kit::SaveWatch w;
    w.EXPECTED = kit::KitFileIdentity(P.string());
    w.HASHED = kit::KitFileHash(P.string(), w.HASH);
    return w;
}

// Another program at work on the file at P while a save of it takes its
// time.
void rename_over(const fs::path& P) {
    std::ofstream(P.string() + ".theirs", std::ios::binary) << "their file";
    fs::rename(P.string() + ".theirs", P);
}
// The file written again in place, its size kept and its time set back: as a
// file system that keeps times to the second (FAT, ext2 with small inodes)
// shows a write within the same second, or a copy that keeps its time on an
// inode number given out again, nothing of its identity changes.
void rewrite_in_place(const fs::path& P) {
    struct stat st;
    ASSERT_EQ(::stat(P.c_str(), &st), 0);
    {
        std::fstream f(P, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0);
        f << "THE";
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, P.c_str(), times, 0), 0);
    EXPECT_EQ(kit::KitFileIdentity(P.string()).modified,
              (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);
}

// A save told which file it replaces looks at its target again just before
// the rename: a file another program put there, or wrote there again, while
// the new one was written and flushed stays, and the caller hears that it
// changed; a file deleted meanwhile is nobody's work, and the save puts the
// new one in place. Either way nothing is left beside it.
TEST_F(Save, AWatchedSaveKeepsAFileAnotherProgramPutOrWroteMeanwhile) {
    const struct Case {
        const char* what;
        SaveStep step;
        void (*act)(const fs::path&);
        bool hashed;
        SaveResult result;
        const char* left;  // the target's content afterwards
    } cases[] = {
        {"nothing happens", SaveStep::Sync, [](const fs::path&) {}, true, SaveResult::Saved, "new content"},
        {"a file renamed over it while the new one is written", SaveStep::Sync, rename_over, true,
         SaveResult::Changed, "their file"},
        {"a file renamed over it just before the rename", SaveStep::Rename, rename_over, true, SaveResult::Changed,
         "their file"},
        {"written again in place within the second", SaveStep::Sync, rewrite_in_place, true, SaveResult::Changed,
         "THE old file, byte for byte\n"},
        {"the same, which the identity alone does not tell", SaveStep::Sync, rewrite_in_place, false,
         SaveResult::Saved, "new content"},
        {"deleted", SaveStep::Sync, [](const fs::path& p) { fs::remove(p); }, true, SaveResult::Saved, "new content"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tmp.touch("site.QVR", "the old file, byte for byte\n");
        kit::SaveWatch watch = watching(target);
        watch.HASHED = c.hashed;
        kit::test::duringSave(c.step, [&] { c.act(target); }, "site.QVR");
        EXPECT_EQ(kit::KitSaveFile(target.string(), Pieces{"new content"}, &watch), c.result);
        EXPECT_EQ(slurp(target), c.left);
        EXPECT_EQ(names_in(tmp.path), std::vector<std::string>{"site.QVR"});
        if (c.result != SaveResult::Saved) continue;
        // What the save leaves is the file it wrote.
        EXPECT_EQ(watch.WRITTEN, kit::KitFileIdentity(target.string()));
        kit::ContentHash now = 0;
        EXPECT_TRUE(kit::KitFileHash(target.string(), now));
        EXPECT_EQ(watch.WRITTENHASH, now);
    }
    // A save that expects no file finds one put there meanwhile, and keeps it.
    fs::remove(target);
    kit::SaveWatch none = watching(target);
    ASSERT_FALSE(none.EXPECTED.present);
    kit::test::duringSave(SaveStep::Sync, [&] { rename_over(target); }, "site.QVR");
    EXPECT_EQ(kit::KitSaveFile(target.string(), Pieces{"new content"}, &none), SaveResult::Changed);
    EXPECT_EQ(slurp(target), "their file");
    EXPECT_EQ(names_in(tmp.path), std::vector<std::string>{"site.QVR"});
}

// The file a save put in place is known by its own descriptor: another
// program's file that lands while the folder is flushed is not taken for it.
TEST_F(Save, TheFileASaveLeftIsKnownFromItsOwnDescriptor) {
    kit::SaveWatch watch = watching(target);
    kit::test::duringSave(SaveStep::FolderSync, [&] { rename_over(target); }, "site.QVR");
    EXPECT_EQ(kit::KitSaveFile(target.string(), Pieces{"new content"}, &watch), SaveResult::Saved);
    EXPECT_EQ(slurp(target), "their file");
    const kit::FileIdentity theirs = kit::KitFileIdentity(target.string());
    EXPECT_FALSE(watch.WRITTEN == theirs);
    EXPECT_EQ(watch.WRITTEN.size, 11);
    tmp.touch("same.txt", "new content");
    kit::ContentHash mine = 0;
    ASSERT_TRUE(kit::KitFileHash((tmp.path / "same.txt").string(), mine));
    EXPECT_EQ(watch.WRITTENHASH, mine);
}

// The hash of a file's bytes: alike for alike bytes, different for one byte
// changed, the same read by name or through an open handle (whose position
// it leaves alone); nothing for what is not a plain file.
TEST(FileHash, TellsContentsApart) {
    TempFolder tmp;
    const std::string a = tmp.touch("a.txt", "Line 4 st 20"), b = tmp.touch("b.txt", "Line 4 st 20"),
                      c = tmp.touch("c.txt", "Line 4 st 21");
    kit::ContentHash ha = 0, hb = 0, hc = 0;
    ASSERT_TRUE(kit::KitFileHash(a, ha));
    ASSERT_TRUE(kit::KitFileHash(b, hb));
    ASSERT_TRUE(kit::KitFileHash(c, hc));
    EXPECT_EQ(ha, hb);
    EXPECT_NE(ha, hc);
    int32_t h = -1;
    kit::IFileOpen(a, 0, h);
    ASSERT_GE(h, 1);
    char first[4] = {};
    int32_t moved = 0;
    kit::IFileReadChar(h, first, 4, moved);
    kit::ContentHash through = 0;
    EXPECT_TRUE(kit::IFileHash(h, through));
    EXPECT_EQ(through, ha);
    kit::IFileReadChar(h, first, 2, moved);
    EXPECT_EQ(std::string(first, 2), " 4");
    EXPECT_TRUE(kit::KitFileClose(h));
    kit::ContentHash none = 0;
    EXPECT_FALSE(kit::KitFileHash((tmp.path / "gone.txt").string(), none));
    EXPECT_FALSE(kit::KitFileHash(tmp.path.string(), none));
    EXPECT_FALSE(kit::IFileHash(h, none));
}

// Whether a folder would take a save's new file, as the place offered after
// a refusal must: a folder the user may write in, on a disk not mounted
// read-only. The system's answers for an ordinary user are given through the
// kit's hook, which refuses a save there alike.
TEST(FolderTakesFiles, AsASaveThereWouldFind) {
    TempFolder tmp;
    fs::create_directory(tmp.path / "inner");
    const std::string inner = (tmp.path / "inner").string(), file = tmp.touch("f.txt");
    EXPECT_TRUE(kit::KitFolderTakesFiles(inner));
    EXPECT_FALSE(kit::KitFolderTakesFiles((tmp.path / "gone").string()));
    EXPECT_FALSE(kit::KitFolderTakesFiles(file));
    const struct {
        int32_t error;
        kit::SaveRefusal refusal;
    } cases[] = {{EACCES, kit::SaveRefusal::FolderNotWritable}, {EROFS, kit::SaveRefusal::ReadOnlyDisk}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        {
            kit::test::RefusingFolder refusing(inner, c.error);
            ASSERT_TRUE(refusing.held());
            EXPECT_FALSE(kit::KitFolderTakesFiles(inner));
            EXPECT_TRUE(kit::KitFolderTakesFiles(tmp.path.string())) << "only that folder";
            EXPECT_EQ(kit::KitSaveBytes(inner + "/x.QVR", "x"), SaveResult::NotCreated);
            EXPECT_EQ(kit::KitSaveError(), c.error);
            EXPECT_EQ(kit::KitSaveRefusal(), c.refusal);
            EXPECT_TRUE(fs::is_empty(inner));
        }
        EXPECT_TRUE(kit::KitFolderTakesFiles(inner));
    }
}

// ---- Saving many files together -----------------------------------------------

struct Batch : Save {
    // Three files of a batch: a replaces an old file, b replaces an old file
    // too, c is new.
    void SetUp() override {
        Save::SetUp();
        tmp.touch("a.QVR", "old a");
        tmp.touch("b.QVR", "old b");
        ::chmod((tmp.path / "a.QVR").c_str(), 0640);
    }
    std::string at(const char* name) const { return (tmp.path / name).string(); }
};

TEST_F(Batch, WritesEachFileBesideItsTargetAndPutsThemAllInPlaceAtTheEnd) {
    const int before = open_descriptors();
    kit::SaveBatch batch;
    EXPECT_EQ(batch.add(at("a.QVR"), Pieces{"new a"}), SaveResult::Saved);
    EXPECT_EQ(batch.add(at("b.QVR"), Pieces{"new b"}), SaveResult::Saved);
    EXPECT_EQ(batch.add(at("c.QVR"), Pieces{"new c"}), SaveResult::Saved);
    EXPECT_EQ(batch.waiting(), 3u);
    // Until the end every old file is as it was; the new ones wait beside them.
    EXPECT_EQ(slurp(at("a.QVR")), "old a");
    EXPECT_EQ(slurp(at("b.QVR")), "old b");
    EXPECT_FALSE(fs::exists(at("c.QVR")));
    EXPECT_EQ(names_in(tmp.path).size(), 3u + 3u);  // site.QVR, a, b and three side files

    EXPECT_EQ(batch.finish(), std::vector<SaveResult>(3, SaveResult::Saved));
    EXPECT_EQ(slurp(at("a.QVR")), "new a");
    EXPECT_EQ(slurp(at("b.QVR")), "new b");
    EXPECT_EQ(slurp(at("c.QVR")), "new c");
    EXPECT_EQ(names_in(tmp.path), (std::vector<std::string>{"a.QVR", "b.QVR", "c.QVR", "site.QVR"}));
    struct stat st;
    ASSERT_EQ(::stat(at("a.QVR").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(batch.waiting(), 0u);
    EXPECT_EQ(open_descriptors(), before);

    // The batch serves again, for files of two folders at once.
    fs::create_directories(tmp.path / "sub");
    EXPECT_EQ(batch.add(at("sub/d.QVR"), Pieces{"new d"}), SaveResult::Saved);
    EXPECT_EQ(batch.add(at("c.QVR"), Pieces{"newer c"}), SaveResult::Saved);
    EXPECT_EQ(batch.finish(), std::vector<SaveResult>(2, SaveResult::Saved));
    EXPECT_EQ(slurp(at("sub/d.QVR")), "new d");
    EXPECT_EQ(slurp(at("c.QVR")), "newer c");
    EXPECT_EQ(names_in(tmp.path / "sub"), std::vector<std::string>{"d.QVR"});
    EXPECT_EQ(open_descriptors(), before);
}

// Each step made to fail for the second of three files, as a broken disk
// would: a failure of that file's own writing or rename leaves its old file
// and costs the others nothing; a failed flush of the folder's file system
// keeps every old file of the folder (the system does not say whose data it
// lost); a failed flush of the folder after the renames is said for each
// file renamed; a file the user may not write is kept and costs the others
// nothing. Nothing is left behind and no descriptor stays open.
TEST_F(Batch, AFailureAtAnyStepKeepsTheOldFilesItConcerns) {
    struct Case {
        SaveStep step;
        SaveResult added;               // b's add
        std::vector<SaveResult> done;   // finish, for the files added
        const char *a, *b, *c;          // afterwards
    };
    const SaveResult S = SaveResult::Saved, F = SaveResult::NotFinished;
    const Case cases[] = {
        {SaveStep::Create, SaveResult::NotCreated, {S, S}, "new a", "old b", "new c"},
        {SaveStep::Write, SaveResult::NotWritten, {S, S}, "new a", "old b", "new c"},
        {SaveStep::Close, F, {S, S}, "new a", "old b", "new c"},
        {SaveStep::Sync, S, {F, F, F}, "old a", "old b", nullptr},
        {SaveStep::Rename, S, {S, F, S}, "new a", "old b", "new c"},
        {SaveStep::FolderSync, S, {SaveResult::NotFlushed, SaveResult::NotFlushed, SaveResult::NotFlushed},
         "new a", "new b", "new c"},
        {SaveStep::Permission, SaveResult::ReadOnly, {S, S}, "new a", "old b", "new c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.step));
        tmp.touch("a.QVR", "old a");
        tmp.touch("b.QVR", "old b");
        fs::remove(at("c.QVR"));
        const int before = open_descriptors();
        kit::test::failSave(c.step, 1, "b.QVR");
        std::vector<SaveResult> done;
        {
            kit::SaveBatch batch;
            EXPECT_EQ(batch.add(at("a.QVR"), Pieces{"new a"}), SaveResult::Saved);
            EXPECT_EQ(batch.add(at("b.QVR"), Pieces{"new b"}), c.added);
            EXPECT_EQ(batch.add(at("c.QVR"), Pieces{"new c"}), SaveResult::Saved);
            done = batch.finish();
        }
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(slurp(at("a.QVR")), c.a);
        EXPECT_EQ(slurp(at("b.QVR")), c.b);
        if (c.c)
            EXPECT_EQ(slurp(at("c.QVR")), c.c);
        else
            EXPECT_FALSE(fs::exists(at("c.QVR")));
        std::vector<std::string> want{"a.QVR", "b.QVR", "site.QVR"};
        if (c.c) want.insert(want.begin() + 2, "c.QVR");
        EXPECT_EQ(names_in(tmp.path), want);
        EXPECT_EQ(open_descriptors(), before);
    }
}

// On a file system whose one flush cannot be trusted to take every file,
// each file is flushed as it is written: a failed flush is that file's
// alone, and the others are put in place.
TEST_F(Batch, WhereOneFlushCannotTakeEveryFileEachIsFlushedAsItIsWritten) {
    kit::test::flushBatchFilesEach(true);
    const int before = open_descriptors();
    kit::test::failSave(SaveStep::Sync, 1, "b.QVR");
    kit::SaveBatch batch;
    EXPECT_EQ(batch.add(at("a.QVR"), Pieces{"new a"}), SaveResult::Saved);
    EXPECT_EQ(batch.add(at("b.QVR"), Pieces{"new b"}), SaveResult::NotFinished);
    EXPECT_EQ(batch.add(at("c.QVR"), Pieces{"new c"}), SaveResult::Saved);
    EXPECT_EQ(slurp(at("a.QVR")), "old a");
    EXPECT_EQ(batch.finish(), std::vector<SaveResult>(2, SaveResult::Saved));
    EXPECT_EQ(slurp(at("a.QVR")), "new a");
    EXPECT_EQ(slurp(at("b.QVR")), "old b");
    EXPECT_EQ(slurp(at("c.QVR")), "new c");
    EXPECT_EQ(names_in(tmp.path), (std::vector<std::string>{"a.QVR", "b.QVR", "c.QVR", "site.QVR"}));
    EXPECT_EQ(open_descriptors(), before);
    kit::test::flushBatchFilesEach(false);
}

// A batch that ends before it is finished (its task stopped half way) takes
// its side files with it and leaves every target as it was.
TEST_F(Batch, ABatchNeverFinishedLeavesNothingBehind) {
    const int before = open_descriptors();
    {
        kit::SaveBatch batch;
        EXPECT_EQ(batch.add(at("a.QVR"), Pieces{"new a"}), SaveResult::Saved);
        EXPECT_EQ(batch.add(at("c.QVR"), Pieces{"new c"}), SaveResult::Saved);
    }
    EXPECT_EQ(slurp(at("a.QVR")), "old a");
    EXPECT_EQ(names_in(tmp.path), (std::vector<std::string>{"a.QVR", "b.QVR", "site.QVR"}));
    EXPECT_EQ(open_descriptors(), before);
}

// The handle routines under the save: a device that takes no bytes makes
// every write fail, and a close says whether it closed.
TEST(FileHandles, WritesToAFullDeviceFailAndCloseReports) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    int32_t h = -1;
    kit::IFileOpen("/dev/full", 2, h);
    ASSERT_GT(h, 0);
    int32_t moved = 0;
    kit::IFileWrite(h, "abcd", 4, moved);
    EXPECT_EQ(moved, -1);
    kit::IFileWriteChar(h, "abcd", 4, moved);
    EXPECT_EQ(moved, -1);
    EXPECT_TRUE(kit::KitFileClose(h));
    // A handle already closed, or never issued, closes nothing.
    EXPECT_FALSE(kit::KitFileClose(h));
    EXPECT_FALSE(kit::KitFileClose(-1));
    EXPECT_FALSE(kit::KitFileClose(12345));
}

}  // namespace
