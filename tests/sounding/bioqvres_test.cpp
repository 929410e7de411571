#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "kit/kit_dialogs.h"
#include "kit/kit_test.h"
#include "kitbase/kit_files.h"
#include "sounding/qvrfile.h"
#include "support.h"
#include "tests/kit/file_size_limit.h"
#include "tests/kitbase/windowless.h"

using namespace qv;
using namespace qvtest;
namespace fs = std::filesystem;

namespace {

class OpenSave : public ::testing::Test {
protected:
    void SetUp() override {
        clear_messages();
        RESET_SAVEDNAME();
        QVRFILE.reset();
        QVRBUILD.reset();
        home_ = kit::IOsDirName();
        ASSERT_TRUE(kit::IOsDirChange(dir_.dir().string()));
        // A save refused by its folder offers the user's home folder: one of
        // the test's own.
        if (const char* h = std::getenv("HOME")) userhome_ = h;
        setenv("HOME", userdir_.dir().c_str(), 1);
    }
    void TearDown() override {
        kit::IOsDirChange(home_);
        if (userhome_) setenv("HOME", userhome_->c_str(), 1);
        else unsetenv("HOME");
        QVRBUILD.reset();
        QVRFILE.reset();
    }

    // Runs BIOQVRES on the plot with OK ready for the library's boxes; the
    // prompts it showed.
    std::vector<kit::test::Prompt> run(Plot& p, const char* mode) {
        return with_boxes([&] {
            BIOQVRES(p.S, p.SM, p.DF, p.MF, p.STOP, fstr<10>(mode), p.MOD);
            return kit::test::prompts();
        });
    }
    // Saves P, which has no file yet, as NAME: Save asks for the file as Save
    // As does.
    void save_new(Plot& p, const std::string& name) {
        kit::test::answerFile(name);
        run(p, "SAVE      ");
    }
    std::vector<kit::test::Prompt> selectors() const { return selectors_; }
    std::string here(const std::string& name) const { return dir_.path(name); }
    // NAME in the current folder, as messages name files: with their folder.
    static std::string full(const std::string& name) { return (fs::current_path() / name).lexically_normal().string(); }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(dir_.dir()))
            names.push_back(fs::relative(e.path(), dir_.dir()).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir_, userdir_;
    std::string home_;
    std::optional<std::string> userhome_;
    std::vector<kit::test::Prompt> selectors_;
};

bool running_as_root() { return geteuid() == 0; }

}  // namespace

// A sounding that no file holds yet (the start-up sounding, a new or an
// imported one) is saved where the user says, the selector offering its name;
// from then on Save writes that file without asking.
TEST_F(OpenSave, FirstSaveAsksWhereWithTheSoundingsNameThenWritesThatFile) {
    Plot p = default_dc();
    p.S.LSAVED = false;
    kit::test::answerFile("Default Data.QVR");
    const std::vector<kit::test::Prompt> shown = run(p, "SAVE      ");
    ASSERT_EQ(shown.size(), 1u);
    const kit::test::Prompt sel = shown.front();
    EXPECT_EQ(sel.kind, kit::test::Prompt::FileSelect);
    EXPECT_EQ(sel.buttons, kit::SelectSave);
    EXPECT_EQ(sel.start, "Default Data.QVR");
    EXPECT_EQ(files(), std::vector<std::string>{"Default Data.QVR"});
    EXPECT_EQ(p.S.SNAME, fstr<24>("Default Data"));
    EXPECT_EQ(p.SM.SNAME, fstr<24>("Default Data"));
    EXPECT_TRUE(bool(p.S.LSAVED));
    EXPECT_EQ(SAVEDNAME, fstr<24>("Default Data"));
    // The file holds what the writer writes, LSAVED stored as it was at the start.
    Plot again = default_dc();
    again.S.LSAVED = false;
    EXPECT_EQ(read_bytes(here("Default Data.QVR")), written_bytes(again));

    // The next Save asks nothing.
    p.S.VOLTS(1, 1) = 77.0f;
    p.S.LSAVED = false;
    run(p, "SAVE      ");
    EXPECT_TRUE(messages().empty()) << all_messages();
    EXPECT_TRUE(bool(p.S.LSAVED));
    Plot q;
    ASSERT_TRUE(read_file(q, here("Default Data.QVR")));
    EXPECT_EQ(q.S.VOLTS(1, 1), 77.0f);
}

// Save writes the file the sounding was opened from, whatever folder file
// selectors (an export, a failed Save As) have made current since; nothing
// new appears in those folders.
TEST_F(OpenSave, SaveWritesTheFileTheSoundingCameFromWhateverFolderIsCurrent) {
    fs::create_directory(here("A"));
    fs::create_directory(here("B"));
    Plot saved = make_plot(Kind::DC);
    saved.S.SNAME = "VES12";
    ASSERT_TRUE(write_file(saved, here("A/VES12.QVR")));
    Plot p = default_dc();
    kit::test::answerFile("A/VES12.QVR");
    run(p, "OPEN      ");
    ASSERT_TRUE(messages().empty()) << all_messages();

    // An export into B made B current.
    ASSERT_TRUE(kit::IOsDirChange(here("B")));
    p.S.VOLTS(1, 1) = 4321.0f;
    p.S.LSAVED = false;
    run(p, "SAVE      ");
    EXPECT_TRUE(messages().empty()) << all_messages();
    EXPECT_TRUE(bool(p.S.LSAVED));
    EXPECT_EQ(files(), std::vector<std::string>({"A", "A/VES12.QVR", "B"}));
    Plot q;
    ASSERT_TRUE(read_file(q, here("A/VES12.QVR")));
    EXPECT_EQ(q.S.VOLTS(1, 1), 4321.0f);

    // A Save As into a folder that takes no file fails and leaves that folder
    // current; Save still writes the sounding's own file.
    kit::test::answerFile(here("B/elsewhere.QVR"));
    kit::test::failSave(kit::test::SaveStep::Write, 1);
    run(p, "SAVEAS    ");
    ASSERT_EQ(messages().size(), 1u) << all_messages();
    EXPECT_EQ(fs::path(kit::IOsDirName()), fs::canonical(here("B")));
    clear_messages();
    p.S.VOLTS(1, 1) = 5432.0f;
    p.S.LSAVED = false;
    run(p, "SAVE      ");
    EXPECT_TRUE(messages().empty()) << all_messages();
    EXPECT_TRUE(bool(p.S.LSAVED));
    ASSERT_TRUE(read_file(q, here("A/VES12.QVR")));
    EXPECT_EQ(q.S.VOLTS(1, 1), 5432.0f);
    EXPECT_EQ(files(), std::vector<std::string>({"A", "A/VES12.QVR", "B"}));

    // Messages about the file name its folder.
    fs::remove(here("A/VES12.QVR"));
    p.S.SNAME = "VES13";
    kit::test::answerFile(here("A/VES12.QVR"));
    kit::test::answerMessageBox(kit::ExitOk);  // the selector: not found, and it asks again
    kit::test::cancelFile();
    run(p, "OPEN      ");
    Plot r = default_dc();
    r.S.SNAME = "VES12";
    clear_messages();
    ASSERT_TRUE(kit::IOsDirChange(here("A")));
    run(r, "RELOAD    ");
    ASSERT_EQ(messages().size(), 1u) << all_messages();
    EXPECT_EQ(messages()[0].text, "CANNOT FIND FILE: " + full("VES12.QVR"));
}

// A sounding renamed since it was read is saved under its new name beside its
// file; a file of that name that it did not come from is replaced only when
// the user says so.
TEST_F(OpenSave, SaveAsksBeforeReplacingAFileTheSoundingDidNotComeFrom) {
    Plot p = default_dc();
    save_new(p, "mine.QVR");
    write_bytes(here("Default Data.QVR"), "someone else's file");
    clear_messages();
    p.S.SNAME = "Default Data";
    p.S.LSAVED = false;
    kit::test::answerMessageBox(kit::ExitNo);
    run(p, "SAVE      ");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "FILE EXISTS: " + full("Default Data.QVR") + "\r\nREPLACE IT?");
    EXPECT_EQ(read_bytes(here("Default Data.QVR")), "someone else's file");
    EXPECT_FALSE(bool(p.S.LSAVED));

    clear_messages();
    kit::test::answerMessageBox(kit::ExitYes);
    run(p, "SAVE      ");
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_TRUE(bool(p.S.LSAVED));
    EXPECT_EQ(files(), std::vector<std::string>({"Default Data.QVR", "mine.QVR"}));
    EXPECT_NE(read_bytes(here("Default Data.QVR")), "someone else's file");

    // Now it is the sounding's own file: the next Save just writes it.
    clear_messages();
    p.S.LSAVED = false;
    run(p, "SAVE      ");
    EXPECT_TRUE(messages().empty()) << all_messages();
    EXPECT_TRUE(bool(p.S.LSAVED));
}

TEST_F(OpenSave, NameWithADotKeepsItsFile) {
    Plot p = default_dc();
    p.S.SNAME = "Line 1.5";
    save_new(p, "Line 1.5");
    EXPECT_EQ(files(), std::vector<std::string>{"Line 1.5.QVR"});
    EXPECT_EQ(p.S.SNAME, fstr<24>("Line 1"));
    EXPECT_EQ(SAVEDNAME, fstr<24>("Line 1.5"));
    // The next Save writes the same file, not a new "Line 1.QVR".
    p.S.VOLTS(1, 1) = 123.0f;
    run(p, "SAVE      ");
    EXPECT_TRUE(messages().empty()) << all_messages();
    EXPECT_EQ(files(), std::vector<std::string>{"Line 1.5.QVR"});
    Plot q;
    ASSERT_TRUE(read_file(q, here("Line 1.5.QVR")));
    EXPECT_EQ(q.S.VOLTS(1, 1), 123.0f);
}

// A name typed into a grid or taken from a file never leads out of the
// folder it is saved in, and never gives a file name that is not UTF-8.
TEST_F(OpenSave, ASoundingsNameNeverLeavesTheFolderNorItsEncoding) {
    fs::create_directory(here("inner"));
    Plot p = default_dc();
    save_new(p, "inner/first.QVR");
    p.S.SNAME = "../../evil\\x";
    run(p, "SAVE      ");
    EXPECT_EQ(files(), std::vector<std::string>({"inner", "inner/___.._evil_x.QVR", "inner/first.QVR"}));

    // A name in a DOS or Windows code page: its letters become "_", and a file
    // of that name is not replaced without a question, however the file
    // system spells names.
    write_bytes(here("inner/caf_.QVR"), "someone else's file");
    clear_messages();
    p.S.SNAME = "caf\xe9";
    p.S.LSAVED = false;
    kit::test::answerMessageBox(kit::ExitNo);
    run(p, "SAVE      ");
    ASSERT_EQ(messages().size(), 1u) << all_messages();
    EXPECT_EQ(messages()[0].text, "FILE EXISTS: " + here("inner/caf_.QVR") + "\r\nREPLACE IT?");
    EXPECT_EQ(read_bytes(here("inner/caf_.QVR")), "someone else's file");
    EXPECT_FALSE(bool(p.S.LSAVED));
    EXPECT_EQ(QVRSTEM(fstr<24>("M\xc3\xbcller \xe2\x84\x96 7")), "M\xc3\xbcller \xe2\x84\x96 7");
    EXPECT_EQ(QVRSTEM(fstr<24>("caf\xe9 \x81\xc3")), "caf_ __");
}

TEST_F(OpenSave, ReloadReadsTheNamedFileOrKeepsTheSounding) {
    Plot saved = make_plot(Kind::TEM_CENTRAL);
    saved.S.SNAME = "Survey 7";
    ASSERT_TRUE(write_file(saved, here("Survey 7.QVR")));

    Plot p = default_dc();
    p.S.SNAME = "Survey 7";
    run(p, "RELOAD    ");
    EXPECT_TRUE(messages().empty()) << all_messages();
    EXPECT_EQ(p.S.STYPE, TYPENAMES::CENTRALLOOP);
    EXPECT_EQ(p.SM.SNAME, fstr<24>("Survey 7"));
    EXPECT_TRUE(p.SM.TIME.shares(p.S.TIME));
    EXPECT_TRUE(bool(p.S.LSAVED));
    EXPECT_EQ(SAVEDNAME, fstr<24>("Survey 7"));

    Plot before = default_dc();
    before.S.SNAME = "Survey 8";
    Plot q = default_dc();
    q.S.SNAME = "Survey 8";
    run(q, "RELOAD    ");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "CANNOT FIND FILE: " + full("Survey 8.QVR"));
    EXPECT_TRUE(same_plot(q, before, as_stored));

    // A name given apart from the sounding's: a failed reload leaves the
    // sounding its own name.
    clear_messages();
    run(q, "RELOAD    ");
    Plot d = default_dc();
    with_boxes([&] {
        BIOQVRES(d.S, d.SM, d.DF, d.MF, d.STOP, fstr<10>("RELOAD    "), d.MOD, "Survey 9");
        return 0;
    });
    EXPECT_EQ(d.S.SNAME, fstr<24>("Default Data"));
    with_boxes([&] {
        BIOQVRES(d.S, d.SM, d.DF, d.MF, d.STOP, fstr<10>("RELOAD    "), d.MOD, "Survey 7");
        return 0;
    });
    EXPECT_EQ(d.S.SNAME, fstr<24>("Survey 7"));
    EXPECT_EQ(d.S.STYPE, TYPENAMES::CENTRALLOOP);
}

TEST_F(OpenSave, OpenChosenInAnotherFolderMakesItCurrent) {
    fs::create_directory(here("site"));
    Plot saved = make_plot(Kind::MAXMIN);
    ASSERT_TRUE(write_file(saved, here("site/SITE4.QVR")));
    Plot p = default_dc();
    kit::test::answerFile("site/SITE4.QVR");
    run(p, "OPEN      ");
    EXPECT_TRUE(messages().empty()) << all_messages();
    EXPECT_EQ(fs::path(kit::IOsDirName()), fs::canonical(here("site")));
    EXPECT_EQ(p.S.SNAME, fstr<24>("SITE4"));
    EXPECT_EQ(p.SM.SNAME, fstr<24>("SITE4"));
    EXPECT_EQ(p.S.STYPE, TYPENAMES::HORIZCOPLANAR);
    EXPECT_EQ(SAVEDNAME, fstr<24>("SITE4"));
}

TEST_F(OpenSave, OpenShowsTheSelectorWithItsFilterTitleAndFlags) {
    Plot saved = make_plot(Kind::DC);
    ASSERT_TRUE(write_file(saved, here("a.QVR")));
    Plot p = default_dc();
    kit::test::answerFile("a.QVR");
    const std::vector<kit::test::Prompt> shown = run(p, "OPEN      ");
    ASSERT_FALSE(shown.empty());
    const kit::test::Prompt sel = shown.front();
    EXPECT_EQ(sel.kind, kit::test::Prompt::FileSelect);
    EXPECT_EQ(sel.caption, "QVSN Binary File");
    EXPECT_EQ(sel.text, "QVSN Binary File|*.QVR|");
    EXPECT_EQ(sel.buttons, kit::SelectOpen);
}

TEST_F(OpenSave, LowerCaseExtensionIsOpenedAndReloaded) {
    Plot saved = make_plot(Kind::EMC);
    ASSERT_TRUE(write_file(saved, here("site4.qvr")));
    Plot p = default_dc();
    kit::test::answerFile("site4");  // the selector finds the file whatever the case of its extension
    run(p, "OPEN      ");
    EXPECT_TRUE(messages().empty()) << all_messages();
    EXPECT_EQ(p.S.SNAME, fstr<24>("site4"));
    EXPECT_EQ(SAVEDNAME, fstr<24>("site4"));
    Plot r = default_dc();
    r.S.SNAME = "site4";
    run(r, "RELOAD    ");
    EXPECT_TRUE(messages().empty()) << all_messages();
    EXPECT_EQ(r.S.STYPE, TYPENAMES::EMCONDUCTIVITY);
    // Save writes back the file it came from.
    run(r, "SAVE      ");
    EXPECT_EQ(files(), std::vector<std::string>{"site4.qvr"});
}

// A file the user may read opens whether or not they may write it: one they
// made read-only, a colleague's (another owner's, mode 644). Open and Reload
// read it as any other; Save keeps it, says so and asks where to save
// instead, as Save As does. Only a file that cannot be read is refused.
//
// The superuser passes every permission check, so the kit answers for such
// a file as the system answers an ordinary user (kit::test::ReadOnlyFile)
// when the tests run as the superuser, and for the colleague's file, which an
// ordinary user cannot make. Run as an ordinary user, the own read-only file
// is the system's own answer.
TEST_F(OpenSave, AFileTheUserMayOnlyReadOpensAndIsSavedElsewhere) {
    struct Case {
        const char* what;
        mode_t mode;
        bool colleagues;
    };
    for (const Case& c : {Case{"made read-only", 0444, false}, Case{"a colleague's", 0644, true}}) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"VES7.QVR", "elsewhere.QVR"}) fs::remove(here(name));
        Plot saved = make_plot(Kind::DC);
        saved.S.SNAME = saved.SM.SNAME = "VES7";
        ASSERT_TRUE(write_file(saved, here("VES7.QVR")));
        ASSERT_EQ(chmod(here("VES7.QVR").c_str(), c.mode), 0);
        // The colleague: any other user (the superuser may give a file away).
        if (c.colleagues && running_as_root()) {
            ASSERT_EQ(chown(here("VES7.QVR").c_str(), 65534, 65534), 0);
        }
        std::optional<kit::test::ReadOnlyFile> standin;
        if (running_as_root() || c.colleagues) standin.emplace(here("VES7.QVR"));
        const std::string bytes = read_bytes(here("VES7.QVR"));
        Plot want;
        ASSERT_TRUE(read_file(want, here("VES7.QVR")));

        Plot p = default_dc();
        kit::test::answerFile("VES7.QVR");
        run(p, "OPEN      ");
        EXPECT_TRUE(messages().empty()) << all_messages();
        EXPECT_TRUE(same_plot(p, want, as_stored));
        EXPECT_EQ(p.S.SNAME, fstr<24>("VES7"));
        EXPECT_TRUE(bool(p.S.LSAVED));

        // Save: the file stays as it is, and the work is saved where the
        // user says, the selector offering a name that is free; with the
        // selector cancelled, nowhere. A colleague's file is not read-only:
        // it is one the user may not write.
        const std::string why = c.colleagues && running_as_root()
                                    ? "YOU MAY NOT WRITE THIS FILE: IT BELONGS TO ANOTHER USER"
                                    : "FILE IS READ-ONLY!";
        p.S.VOLTS(1, 1) = -9.0f;
        p.S.LSAVED = false;
        for (const bool cancel : {true, false}) {
            clear_messages();
            kit::test::answerMessageBox(1);  // the file is read-only
            if (cancel) {
                kit::test::cancelFile();
            } else {
                kit::test::answerFile("elsewhere.QVR");
            }
            const std::vector<kit::test::Prompt> shown = run(p, "SAVE      ");
            ASSERT_EQ(messages().size(), 1u) << all_messages();
            EXPECT_EQ(messages()[0].text, "CANNOT WRITE FILE: " + full("VES7.QVR") + "\r\n" + why);
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_EQ(shown[1].kind, kit::test::Prompt::FileSelect);
            EXPECT_EQ(shown[1].buttons, kit::SelectSave);
            EXPECT_EQ(shown[1].start, "VES7_2.QVR");
            EXPECT_EQ(read_bytes(here("VES7.QVR")), bytes);
            const std::vector<std::string> there =
                cancel ? std::vector<std::string>{"VES7.QVR"} : std::vector<std::string>{"VES7.QVR", "elsewhere.QVR"};
            EXPECT_EQ(files(), there);
            EXPECT_EQ(p.S.SNAME, fstr<24>(cancel ? "VES7" : "elsewhere"));
            EXPECT_EQ(bool(p.S.LSAVED), !cancel);
        }
        Plot back;
        ASSERT_TRUE(read_file(back, here("elsewhere.QVR")));
        EXPECT_EQ(back.S.VOLTS(1, 1), -9.0f);

        // The next start reopens it.
        clear_messages();
        Plot r = default_dc();
        r.S.SNAME = "VES7";
        run(r, "RELOAD    ");
        EXPECT_TRUE(messages().empty()) << all_messages();
        EXPECT_TRUE(same_plot(r, want, as_stored));
    }
}

// A file that cannot be read at all is refused, naming it, and the sounding
// stays as it was.
TEST_F(OpenSave, AFileThatCannotBeReadIsNotRead) {
    if (running_as_root()) {
        // Permissions do not stop the superuser; a system file that only
        // takes writes does.
        const char* unreadable = "/sys/bus/pci/rescan";
        const int fd = open(unreadable, O_RDONLY);
        if (fd >= 0) close(fd);
        if (fd >= 0 || access(unreadable, F_OK) != 0) GTEST_SKIP() << "no file that the superuser cannot read";
        fs::create_symlink(unreadable, here("locked.QVR"));
    } else {
        Plot saved = make_plot(Kind::DC);
        ASSERT_TRUE(write_file(saved, here("locked.QVR")));
        chmod(here("locked.QVR").c_str(), 0);
    }
    Plot before = default_dc();
    Plot p = default_dc();
    kit::test::answerFile("locked.QVR");
    run(p, "OPEN      ");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "CANNOT OPEN FILE: " + full("locked.QVR"));
    EXPECT_TRUE(same_plot(p, before, as_stored));
    EXPECT_EQ(p.S.SNAME, before.S.SNAME);
}

TEST_F(OpenSave, FailedOpenLeavesTheSoundingAndItsName) {
    Plot saved = make_plot(Kind::DC);
    ASSERT_TRUE(write_file(saved, here("cut.QVR")));
    std::string b = read_bytes(here("cut.QVR"));
    write_bytes(here("cut.QVR"), b.substr(0, b.size() / 2));
    RESET_SAVEDNAME();
    Plot before = default_dc();
    Plot p = default_dc();
    kit::test::answerFile("cut.QVR");
    run(p, "OPEN      ");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text.rfind("READ ERROR OR END OF FILE AT BYTE ", 0), 0u);
    EXPECT_TRUE(same_plot(p, before, as_stored));
    EXPECT_EQ(p.S.SNAME, fstr<24>("Default Data"));
    EXPECT_EQ(SAVEDNAME, fstr<24>());

    // A file that is not there at all.
    clear_messages();
    // The selector says so and asks again; the open is then cancelled.
    kit::test::answerFile("gone.QVR");
    kit::test::answerMessageBox(kit::ExitOk);
    kit::test::cancelFile();
    run(p, "OPEN      ");
    ASSERT_EQ(messages().size(), 1u) << all_messages();
    EXPECT_NE(messages()[0].text.find("File not found"), std::string::npos) << messages()[0].text;
    EXPECT_TRUE(same_plot(p, before, as_stored));
    EXPECT_EQ(p.S.SNAME, fstr<24>("Default Data"));
}

TEST_F(OpenSave, SaveAsNamesTheSoundingAfterALongFileName) {
    Plot p = default_dc();
    const std::string name30 = "Survey line twelve station 300";
    ASSERT_EQ(name30.size(), 30u);
    kit::test::answerFile(name30);
    run(p, "SAVEAS    ");
    EXPECT_EQ(files(), std::vector<std::string>{name30 + ".QVR"});
    EXPECT_EQ(p.S.SNAME, fstr<24>(name30.substr(0, 24)));
    EXPECT_EQ(p.SM.SNAME, p.S.SNAME);
    // The stored header carries the new name.
    Plot q;
    ASSERT_TRUE(read_file(q, here(name30 + ".QVR")));
    EXPECT_EQ(q.S.SNAME, fstr<24>(name30.substr(0, 24)));
    // Save keeps writing that file, not one cut to 24 characters.
    run(p, "SAVE      ");
    EXPECT_TRUE(messages().empty()) << all_messages();
    EXPECT_EQ(files(), std::vector<std::string>{name30 + ".QVR"});
}

TEST_F(OpenSave, CancelledSaveAsChangesNothing) {
    Plot p = default_dc();
    p.S.LSAVED = false;
    kit::test::cancelFile();
    run(p, "SAVEAS    ");
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(p.S.SNAME, fstr<24>("Default Data"));
    EXPECT_FALSE(bool(p.S.LSAVED));
}

// A program without a window has no selector and no one to ask: Open and
// Save As choose no file and say so on standard error, Save does not replace
// a file the sounding did not come from, and Reload, which asks nothing,
// reads its file.
TEST_F(OpenSave, WithoutAWindowNoFileIsChosenAndNoneReplaced) {
    Plot saved = default_dc();
    save_new(saved, "site.QVR");
    write_bytes(here("Default Data.QVR"), "someone else's file");
    clear_messages();
    struct Case {
        const char* mode;
        const char* reload;  // the name Reload is given
        std::string said;    // what standard error shows
        bool read;           // the sounding is now the one of site.QVR
    };
    const std::string none = "QVSN Binary File: no window to choose a file in\n";
    const Case cases[] = {
        {"OPEN      ", "", none, false},
        {"SAVEAS    ", "", none, false},
        {"SAVE      ", "", "Tessaron Library Message: FILE EXISTS: " + full("Default Data.QVR") + "\nREPLACE IT?\n",
         false},
        {"RELOAD    ", "site", "", true},
    };
    const Windowless windowless;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Plot p = default_dc();
        p.S.LSAVED = false;
        ::testing::internal::CaptureStderr();
        BIOQVRES(p.S, p.SM, p.DF, p.MF, p.STOP, fstr<10>(c.mode), p.MOD, c.reload);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
        EXPECT_EQ(bool(p.S.LSAVED), c.read);
        EXPECT_EQ(p.S.SNAME, fstr<24>(c.read ? "site" : "Default Data"));
        EXPECT_EQ(files(), std::vector<std::string>({"Default Data.QVR", "site.QVR"}));
        EXPECT_EQ(read_bytes(here("Default Data.QVR")), "someone else's file");
    }
    EXPECT_TRUE(kit::test::prompts().empty());
}

// A sounding without a name has no file to save to: Save asks for one as
// Save As does, and a cancelled question writes nothing and says nothing.
// Reload of such a sounding has nothing to read.
TEST_F(OpenSave, SaveOfASoundingWithABlankNameAsksForTheFile) {
    Plot p = default_dc();
    p.S.SNAME = "";
    p.SM.SNAME = "";
    p.S.LSAVED = false;
    kit::test::cancelFile();
    const std::vector<kit::test::Prompt> shown = run(p, "SAVE      ");
    ASSERT_EQ(shown.size(), 1u);
    const kit::test::Prompt sel = shown.front();
    EXPECT_EQ(sel.kind, kit::test::Prompt::FileSelect);
    EXPECT_EQ(sel.caption, "QVSN Binary File");
    EXPECT_EQ(sel.buttons, 47);
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(p.S.SNAME.blank());
    EXPECT_FALSE(bool(p.S.LSAVED));

    kit::test::answerFile("line 9");
    run(p, "SAVE      ");
    EXPECT_TRUE(messages().empty()) << all_messages();
    EXPECT_EQ(files(), std::vector<std::string>{"line 9.QVR"});
    EXPECT_EQ(p.S.SNAME, fstr<24>("line 9"));
    EXPECT_EQ(p.SM.SNAME, fstr<24>("line 9"));
    EXPECT_TRUE(bool(p.S.LSAVED));

    Plot r = default_dc();
    r.S.SNAME = "";
    run(r, "RELOAD    ");
    EXPECT_TRUE(messages().empty()) << all_messages();
    EXPECT_TRUE(r.S.SNAME.blank());
}

TEST_F(OpenSave, ModeKeywords) {
    Plot p = default_dc();
    save_new(p, "Default Data.QVR");
    // "SAVE" is Save, not Save As: no selector is shown (none is answered).
    run(p, "SAVE      ");
    EXPECT_EQ(files(), std::vector<std::string>{"Default Data.QVR"});
    // The obligatory letters are upper case: a lower-case mode is no mode.
    fs::remove(here("Default Data.QVR"));
    run(p, "save      ");
    EXPECT_TRUE(files().empty());
    // "SAVEAS" asks for the file.
    kit::test::answerFile("other");
    run(p, "SAVEAS    ");
    EXPECT_EQ(files(), std::vector<std::string>{"other.QVR"});
}

TEST_F(OpenSave, FailedSaveKeepsTheOldFileAndTheUnsavedState) {
    Plot p = default_dc();
    save_new(p, "Default Data.QVR");
    const std::string old = read_bytes(here("Default Data.QVR"));

    // The new file cannot be written in full: the process may write no more
    // than 1000 bytes to a file (as a full disk would stop it).
    p.S.LSAVED = false;
    p.S.VOLTS(1, 1) = -9.0f;
    SAVEDNAME = "before";
    {
        FileSizeLimit limit(1000);
        run(p, "SAVE      ");
    }
    ASSERT_EQ(messages().size(), 1u) << all_messages();
    // Byte 1000 lies in the payload of the tenth record, "MODLAXS1" (it starts at
    // 8 + 360 + 2 x 56 + 2 x 52 + 24 + 32 + 2 x 164 = 968).
    EXPECT_EQ(messages()[0].text, "WRITE ERROR AT BYTE     1000:       10");
    EXPECT_EQ(read_bytes(here("Default Data.QVR")), old);
    EXPECT_EQ(files(), std::vector<std::string>{"Default Data.QVR"});
    EXPECT_FALSE(bool(p.S.LSAVED));
    EXPECT_EQ(SAVEDNAME, fstr<24>("before"));

    // Save As whose file cannot take the new one's place: the old name comes back.
    clear_messages();
    fs::create_directory(here("taken.QVR"));
    kit::test::answerFile("taken.QVR");
    kit::test::answerMessageBox(kit::ExitYes);  // the selector's replace question
    run(p, "SAVEAS    ");
    ASSERT_EQ(messages().size(), 2u) << all_messages();  // the replace question, then the failure
    EXPECT_EQ(messages().back().text, "CANNOT WRITE FILE: " + full("taken.QVR"));
    EXPECT_EQ(p.S.SNAME, fstr<24>("Default Data"));
    EXPECT_FALSE(bool(p.S.LSAVED));
    EXPECT_EQ(files(), (std::vector<std::string>{"Default Data.QVR", "taken.QVR"}));
}

// A disk that fails at one step of the save (a network disk may report lost
// data only when the file is closed): one message, the old file byte for
// byte, no temporary file, and the sounding still unsaved under its name.
TEST_F(OpenSave, ASaveThatFailsAtAnyStepKeepsTheOldFileAndSaysSoOnce) {
    struct Case {
        kit::test::SaveStep step;
        int32_t nth;
        const char* message;
    };
    const Case cases[] = {
        {kit::test::SaveStep::Write, 1, "WRITE ERROR AT BYTE        0:        0"},
        {kit::test::SaveStep::Sync, 1, "CANNOT WRITE FILE: /"},
        {kit::test::SaveStep::Close, 1, "CANNOT WRITE FILE: /"},
        {kit::test::SaveStep::Rename, 1, "CANNOT WRITE FILE: /"},
    };
    Plot p = default_dc();
    save_new(p, "Default Data.QVR");
    const std::string old = read_bytes(here("Default Data.QVR"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.step)) + "/" + std::to_string(c.nth));
        clear_messages();
        p.S.LSAVED = false;
        p.S.VOLTS(1, 1) = -9.0f;
        SAVEDNAME = "before";
        kit::test::failSave(c.step, c.nth);
        run(p, "SAVE      ");
        ASSERT_EQ(messages().size(), 1u) << all_messages();
        EXPECT_EQ(messages()[0].text.substr(0, std::string(c.message).size()), c.message);
        EXPECT_EQ(read_bytes(here("Default Data.QVR")), old);
        EXPECT_EQ(files(), std::vector<std::string>{"Default Data.QVR"});
        EXPECT_FALSE(bool(p.S.LSAVED));
        EXPECT_EQ(SAVEDNAME, fstr<24>("before"));
        EXPECT_EQ(p.S.SNAME, fstr<24>("Default Data"));
    }

    // Save As under a new name whose close fails: the sounding keeps its old name.
    clear_messages();
    kit::test::answerFile("renamed.QVR");
    kit::test::failSave(kit::test::SaveStep::Close);
    run(p, "SAVEAS    ");
    ASSERT_EQ(messages().size(), 1u) << all_messages();
    EXPECT_EQ(messages()[0].text, "CANNOT WRITE FILE: " + full("renamed.QVR"));
    EXPECT_EQ(files(), std::vector<std::string>{"Default Data.QVR"});
    EXPECT_EQ(p.S.SNAME, fstr<24>("Default Data"));
    EXPECT_EQ(p.SM.SNAME, fstr<24>("Default Data"));
    EXPECT_FALSE(bool(p.S.LSAVED));
}

// The sounding counts as saved only once its file is in place: a save that
// fails at any step, the user's read-only file among them, says so once and
// leaves the saved flag, the saved name and the folder as they were. A file
// put in place whose folder the disk did not confirm is saved, and said so.
TEST_F(OpenSave, OnlyAFileInPlaceMarksTheSoundingSaved) {
    using kit::test::SaveStep;
    const std::string file = here("site.QVR");
    const std::string cannot = "CANNOT WRITE FILE: " + file;
    struct Case {
        SaveStep step;
        bool saved;
        std::string message;
    };
    const Case cases[] = {
        {SaveStep::None, true, ""},
        {SaveStep::Create, false, "CANNOT OPEN FILE: " + file},
        {SaveStep::Write, false, "WRITE ERROR AT BYTE        0:        0"},
        {SaveStep::Sync, false, cannot},
        {SaveStep::Close, false, cannot},
        {SaveStep::Rename, false, cannot},
        {SaveStep::Permission, false, cannot + "\r\nFILE IS READ-ONLY!"},
        {SaveStep::FolderSync, true,
         "FILE SAVED: " + file + "\r\nBUT THE DISK DID NOT CONFIRM IT: IT MAY NOT SURVIVE A POWER CUT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.step));
        clear_messages();
        write_bytes(file, "the old file");
        Plot p = default_dc();
        p.S.LSAVED = false;
        SAVEDNAME = "before";
        kit::test::failSave(c.step);
        const bool saved =
            with_boxes([&] { return SAVEQVR(file, p.S, p.SM, p.DF, p.MF, p.STOP, p.MOD); });
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(bool(p.S.LSAVED), c.saved);
        EXPECT_EQ(SAVEDNAME, fstr<24>(c.saved ? "Default Data" : "before"));
        EXPECT_EQ(read_bytes(file) != "the old file", c.saved);
        EXPECT_EQ(files(), std::vector<std::string>{"site.QVR"});
        if (c.message.empty()) {
            EXPECT_TRUE(messages().empty()) << all_messages();
        } else {
            ASSERT_EQ(messages().size(), 1u) << all_messages();
            EXPECT_EQ(messages()[0].text, c.message);
        }
    }
}

// A file the user made read-only is never replaced: Save refuses it and asks
// for another name (here cancelled: the sounding stays unsaved); Save As,
// after the selector's replace question, refuses it too and asks again.
TEST_F(OpenSave, AReadOnlyFileIsNeverReplaced) {
    using kit::test::SaveStep;
    Plot p = default_dc();
    save_new(p, "X.QVR");
    const std::string old = read_bytes(here("X.QVR"));
    p.S.VOLTS(1, 1) = -9.0f;
    p.S.LSAVED = false;
    clear_messages();
    kit::test::failSave(SaveStep::Permission, 1, "X.QVR");
    kit::test::answerMessageBox(1);  // the file is read-only
    kit::test::cancelFile();
    run(p, "SAVE      ");
    ASSERT_EQ(messages().size(), 1u) << all_messages();
    EXPECT_EQ(messages()[0].text, "CANNOT WRITE FILE: " + full("X.QVR") + "\r\nFILE IS READ-ONLY!");
    EXPECT_EQ(read_bytes(here("X.QVR")), old);
    EXPECT_FALSE(bool(p.S.LSAVED));

    write_bytes(here("other.QVR"), "the user's protected file");
    clear_messages();
    kit::test::failSave(SaveStep::Permission, 1, "other.QVR");
    kit::test::answerFile("other.QVR");
    kit::test::answerMessageBox(kit::ExitYes);  // the selector's replace question
    kit::test::answerMessageBox(1);             // the file is read-only
    kit::test::answerFile("third.QVR");
    const std::vector<kit::test::Prompt> shown = run(p, "SAVEAS    ");
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const kit::test::Prompt& q) { return q.kind == kit::test::Prompt::FileSelect; }),
              2);
    ASSERT_EQ(messages().size(), 2u) << all_messages();
    EXPECT_EQ(messages()[1].text, "CANNOT WRITE FILE: " + full("other.QVR") + "\r\nFILE IS READ-ONLY!");
    EXPECT_EQ(read_bytes(here("other.QVR")), "the user's protected file");
    EXPECT_EQ(files(), (std::vector<std::string>{"X.QVR", "other.QVR", "third.QVR"}));
    EXPECT_EQ(p.S.SNAME, fstr<24>("third"));
    EXPECT_TRUE(bool(p.S.LSAVED));
}

// Save As into a folder the user may not write in says so (a save is not
// an open) and offers the selector again, with the name chosen but in the
// user's home folder, not in the folder that refused it; the sounding is
// saved where the user then chooses. A new file that cannot be made for
// another reason (a full disk) keeps its message and ends the command.
TEST_F(OpenSave, SaveAsIntoAFolderTheUserMayNotWriteInAsksAgain) {
    using kit::test::SaveStep;
    auto selectors = [](const std::vector<kit::test::Prompt>& shown) {
        return std::count_if(shown.begin(), shown.end(),
                             [](const kit::test::Prompt& q) { return q.kind == kit::test::Prompt::FileSelect; });
    };
    Plot p = default_dc();
    p.S.LSAVED = false;
    kit::test::failSave(SaveStep::Create, 1, "site.QVR", EACCES);
    kit::test::answerFile("site.QVR");
    kit::test::answerMessageBox(1);  // the folder is not writable
    kit::test::answerFile("elsewhere.QVR");
    std::vector<kit::test::Prompt> shown = run(p, "SAVEAS    ");
    EXPECT_EQ(selectors(shown), 2);
    // The second selector offers the name the user chose in the first, in
    // the user's home folder (where the name answered then goes).
    const auto second = std::find_if(shown.rbegin(), shown.rend(), [](const kit::test::Prompt& q) {
        return q.kind == kit::test::Prompt::FileSelect;
    });
    ASSERT_NE(second, shown.rend());
    EXPECT_EQ(second->start, "site.QVR");
    ASSERT_EQ(messages().size(), 1u) << all_messages();
    EXPECT_EQ(messages()[0].text, "CANNOT SAVE FILE: " + here("site.QVR") + "\r\nTHE FOLDER IS NOT WRITABLE: " +
                                      dir_.dir().lexically_normal().string());
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(fs::exists(userdir_.path("elsewhere.QVR")));
    EXPECT_EQ(p.S.SNAME, fstr<24>("elsewhere"));
    EXPECT_TRUE(bool(p.S.LSAVED));

    clear_messages();
    p.S.LSAVED = false;
    kit::test::failSave(SaveStep::Create, 1, "full.QVR", ENOSPC);
    kit::test::answerFile("full.QVR");
    kit::test::answerMessageBox(1);
    shown = run(p, "SAVEAS    ");
    EXPECT_EQ(selectors(shown), 1);
    ASSERT_EQ(messages().size(), 1u) << all_messages();
    EXPECT_EQ(messages()[0].text, "CANNOT OPEN FILE: " + full("full.QVR"));
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(p.S.SNAME, fstr<24>("elsewhere"));
    EXPECT_FALSE(bool(p.S.LSAVED));
}

TEST_F(OpenSave, ConverterSaveReplacesWithoutAskingAndWritesTheShortHeader) {
    QVRBUILD.ORRINDEL = true;
    write_bytes(here("Default Data.QVR"), "older conversion");
    Plot p = default_dc();
    EXPECT_TRUE(with_boxes([&] { return SAVEQVR("Default Data.QVR", p.S, p.SM, p.DF, p.MF, p.STOP, p.MOD); }));
    EXPECT_TRUE(messages().empty()) << all_messages();
    std::string b = read_bytes(here("Default Data.QVR"));
    ASSERT_GT(b.size(), 28u);
    int32_t len;
    std::memcpy(&len, b.data() + 8 + 16, 4);
    EXPECT_EQ(len, 304);
    // QVSN reads it with its defaults for the shift choices.
    QVRBUILD.reset();
    Plot q = default_dc();
    q.S.SNAME = "Default Data";
    run(q, "RELOAD    ");
    EXPECT_TRUE(messages().empty()) << all_messages();
    EXPECT_EQ(q.S.ISHIFTMATCH, 1);
    EXPECT_EQ(q.S.ISHIFTMODE, 2);
}

// Another program or user may put a different sounding at the file's name
// while it is open: a new file renamed over it, its folder swapped for
// another that holds a file of that name, the file written again where it
// lies. Save then asks before it replaces that file. No keeps it and asks
// where to save instead, offering a free name beside it; Yes replaces it,
// and the next Save asks nothing.
TEST_F(OpenSave, SaveAsksBeforeReplacingAFileAnotherWriterPutInItsPlace) {
    struct Case {
        const char* what;
        // The second writer: puts the sounding BYTES at FILE, whose folder is FOLDER.
        void (*write)(const fs::path& folder, const fs::path& file, const std::string& bytes);
    };
    const Case cases[] = {
        {"a new file renamed over it",
         [](const fs::path&, const fs::path& file, const std::string& bytes) {
             write_bytes(file.string() + ".new", bytes);
             fs::rename(file.string() + ".new", file);
         }},
        {"its folder swapped for another",
         [](const fs::path& folder, const fs::path& file, const std::string& bytes) {
             fs::rename(folder, folder.string() + ".old");
             fs::create_directory(folder);
             write_bytes(file.string(), bytes);
         }},
        {"written again in place",
         [](const fs::path&, const fs::path& file, const std::string& bytes) {
             const int fd = open(file.c_str(), O_WRONLY | O_TRUNC);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
             close(fd);
         }},
    };
    // Another kind of sounding: a file of another length, so that the one
    // written in place differs within the clock tick that dates both.
    Plot theirs = make_plot(Kind::DCIP_VI);
    theirs.S.SNAME = theirs.SM.SNAME = "X";
    theirs.S.VOLTS(1, 1) = 555.0f;
    const std::string their_bytes = written_bytes(theirs);
    Plot dc = make_plot(Kind::DC);
    ASSERT_NE(their_bytes.size(), written_bytes(dc).size());
    int k = 0;
    for (const Case& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (yes ? ", Yes" : ", No"));
            const fs::path folder = dir_.dir() / ("site" + std::to_string(++k));
            const fs::path file = folder / "X.QVR";
            fs::create_directory(folder);
            Plot mine = make_plot(Kind::DC);
            mine.S.SNAME = mine.SM.SNAME = "X";
            ASSERT_TRUE(write_file(mine, file.string()));
            Plot p = default_dc();
            kit::test::answerFile(file.string());
            run(p, "OPEN      ");
            ASSERT_EQ(p.S.SNAME, fstr<24>("X"));
            p.S.VOLTS(1, 1) = -9.0f;
            p.S.LSAVED = false;
            c.write(folder, file, their_bytes);

            clear_messages();
            kit::test::answerMessageBox(yes ? kit::ExitYes : kit::ExitNo);
            if (!yes) kit::test::answerFile("mine.QVR");
            const std::vector<kit::test::Prompt> shown = run(p, "SAVE      ");
            EXPECT_EQ(kit::test::pendingAnswers(), 0u) << kit::test::describePendingAnswers();
            ASSERT_EQ(messages().size(), 1u) << all_messages();
            EXPECT_EQ(messages()[0].text, file.string() + " has changed since it was opened. Replace it?");
            Plot there;
            ASSERT_TRUE(read_file(there, file.string()));
            EXPECT_EQ(there.S.VOLTS(1, 1), yes ? -9.0f : 555.0f);
            EXPECT_TRUE(bool(p.S.LSAVED));
            if (!yes) {
                ASSERT_EQ(shown.size(), 2u);
                EXPECT_EQ(shown[1].kind, kit::test::Prompt::FileSelect);
                EXPECT_EQ(shown[1].start, "X_2.QVR");
                Plot saved;
                ASSERT_TRUE(read_file(saved, (folder / "mine.QVR").string()));
                EXPECT_EQ(saved.S.VOLTS(1, 1), -9.0f);
                EXPECT_EQ(p.S.SNAME, fstr<24>("mine"));
            }
            // The file now written is the one Save knows: no question.
            clear_messages();
            p.S.LSAVED = false;
            run(p, "SAVE      ");
            EXPECT_TRUE(messages().empty()) << all_messages();
            EXPECT_TRUE(bool(p.S.LSAVED));
        }
    }
}

// The sounding's own file asks nothing however it came to be the one Save
// writes (opened, reloaded, saved, saved as) and however often it is saved;
// one deleted since is written again without a question.
TEST_F(OpenSave, SaveAsksNothingOfTheSoundingsOwnFileOrOfOneDeleted) {
    Plot mine = make_plot(Kind::DC);
    mine.S.SNAME = mine.SM.SNAME = "X";
    ASSERT_TRUE(write_file(mine, here("X.QVR")));
    Plot p = default_dc();
    const auto saves_quietly = [&](const char* after) {
        SCOPED_TRACE(after);
        for (int n = 0; n < 2; ++n) {
            clear_messages();
            p.S.VOLTS(1, 1) = float(n);
            p.S.LSAVED = false;
            run(p, "SAVE      ");
            EXPECT_TRUE(messages().empty()) << all_messages();
            EXPECT_TRUE(bool(p.S.LSAVED));
            Plot there;
            ASSERT_TRUE(read_file(there, here(QVRSTEM(p.S.SNAME) + ".QVR")));
            EXPECT_EQ(there.S.VOLTS(1, 1), float(n));
        }
    };
    kit::test::answerFile("X.QVR");
    run(p, "OPEN      ");
    saves_quietly("Open");
    p.S.SNAME = "X";
    run(p, "RELOAD    ");
    saves_quietly("Reload");
    kit::test::answerFile("Y.QVR");
    run(p, "SAVEAS    ");
    saves_quietly("Save As");
    fs::remove(here("Y.QVR"));
    saves_quietly("deleted");
}

// Every save that the file, its folder or its disk refuses keeps the old
// file, says why in the program's words, and asks where to save instead,
// offering a file that would not be refused alike (never the name just
// refused): a free name beside a file that may not be replaced, the name in
// the user's home folder for a folder or disk that takes no file, and in
// the folder above for one that is gone. The sounding is saved where the
// user then says. The superuser passes the permission checks: the system's
// answers for an ordinary user are given through the kit's hooks, and the
// other user's files and folder are made with chown, which only the
// superuser may do.
TEST_F(OpenSave, EveryRefusedSaveSaysWhyAndAsksWhereInstead) {
    using kit::test::SaveStep;
    enum Offer { BESIDE, HOME, ABOVE };
    struct Case {
        const char* what;
        // Makes the save of FILE in FOLDER refused; false when it cannot here.
        bool (*refuse)(const std::string& folder, const std::string& file,
                       std::optional<kit::test::ReadOnlyFile>& standin);
        const char* said;  // "@" the file, "#" its folder
        Offer offer;
    };
    const Case cases[] = {
        {"the user's file made read-only",
         [](const std::string&, const std::string&, std::optional<kit::test::ReadOnlyFile>&) {
             kit::test::failSave(SaveStep::Permission, 1, "X.QVR");
             return true;
         },
         "CANNOT WRITE FILE: @\r\nFILE IS READ-ONLY!", BESIDE},
        {"another user's file",
         [](const std::string&, const std::string& file, std::optional<kit::test::ReadOnlyFile>& standin) {
             if (!running_as_root() || chown(file.c_str(), 65534, 65534) != 0) return false;
             standin.emplace(file);
             return true;
         },
         "CANNOT WRITE FILE: @\r\nYOU MAY NOT WRITE THIS FILE: IT BELONGS TO ANOTHER USER", BESIDE},
        {"a file marked immutable",
         [](const std::string&, const std::string&, std::optional<kit::test::ReadOnlyFile>&) {
             kit::test::failSave(SaveStep::Rename, 1, "X.QVR", EPERM);
             return true;
         },
         "CANNOT WRITE FILE: @\r\nTHE FILE IS MARKED IMMUTABLE: NO ONE MAY CHANGE OR REPLACE IT", BESIDE},
        {"another user's file in another user's sticky folder",
         [](const std::string& folder, const std::string& file, std::optional<kit::test::ReadOnlyFile>&) {
             if (!running_as_root() || chown(file.c_str(), 65534, 65534) != 0 ||
                 chown(folder.c_str(), 65534, 65534) != 0 || chmod(folder.c_str(), 01777) != 0)
                 return false;
             kit::test::failSave(SaveStep::Rename, 1, "X.QVR", EPERM);
             return true;
         },
         "CANNOT WRITE FILE: @\r\nTHE FOLDER LETS ONLY THE FILE'S OWNER REPLACE IT: #", BESIDE},
        {"a folder made read-only",
         [](const std::string&, const std::string&, std::optional<kit::test::ReadOnlyFile>&) {
             kit::test::failSave(SaveStep::Create, 1, "X.QVR", EACCES);
             return true;
         },
         "CANNOT SAVE FILE: @\r\nTHE FOLDER IS NOT WRITABLE: #", HOME},
        {"a disk mounted read-only",
         [](const std::string&, const std::string&, std::optional<kit::test::ReadOnlyFile>&) {
             kit::test::failSave(SaveStep::Create, 1, "X.QVR", EROFS);
             return true;
         },
         "CANNOT SAVE FILE: @\r\nTHE DISK IS MOUNTED READ-ONLY", HOME},
        {"a folder deleted since Open",
         [](const std::string& folder, const std::string&, std::optional<kit::test::ReadOnlyFile>&) {
             return fs::remove_all(folder) > 0;
         },
         "CANNOT SAVE FILE: @\r\nTHE FOLDER NO LONGER EXISTS: #", ABOVE},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++k;
        const std::string folder = here("site" + std::to_string(k)), file = folder + "/X.QVR";
        fs::create_directory(folder);
        Plot mine = make_plot(Kind::DC);
        mine.S.SNAME = mine.SM.SNAME = "X";
        ASSERT_TRUE(write_file(mine, file));
        const std::string old = read_bytes(file);
        Plot p = default_dc();
        kit::test::answerFile(file);
        run(p, "OPEN      ");
        ASSERT_EQ(p.S.SNAME, fstr<24>("X"));
        p.S.VOLTS(1, 1) = -9.0f;
        p.S.LSAVED = false;

        std::optional<kit::test::ReadOnlyFile> standin;
        if (!c.refuse(folder, file, standin)) {
            std::cerr << "[ SKIPPED ] " << c.what << ": only the superuser can make it\n";
            continue;
        }
        clear_messages();
        const std::string answer = "saved" + std::to_string(k) + ".QVR";
        kit::test::answerMessageBox(1);  // what refused the save
        kit::test::answerFile(answer);
        const std::vector<kit::test::Prompt> shown = run(p, "SAVE      ");
        kit::test::failSave(SaveStep::None);
        EXPECT_EQ(kit::test::pendingAnswers(), 0u) << kit::test::describePendingAnswers();

        std::string said = c.said;
        said.replace(said.find('@'), 1, file);
        if (said.find('#') != std::string::npos) said.replace(said.find('#'), 1, folder);
        ASSERT_EQ(messages().size(), 1u) << all_messages();
        EXPECT_EQ(messages()[0].text, said);
        if (fs::exists(file)) {
            EXPECT_EQ(read_bytes(file), old);
        }

        // The selector offers the name (a free one beside the file) in the
        // folder where the name answered then goes.
        const std::string where = c.offer == BESIDE ? folder : c.offer == HOME ? userdir_.dir().string() : here("");
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].kind, kit::test::Prompt::FileSelect);
        EXPECT_EQ(shown[1].start, c.offer == BESIDE ? "X_2.QVR" : "X.QVR");
        Plot saved;
        ASSERT_TRUE(read_file(saved, (fs::path(where) / answer).string()));
        EXPECT_EQ(saved.S.VOLTS(1, 1), -9.0f);
        EXPECT_TRUE(bool(p.S.LSAVED));
        EXPECT_EQ(p.S.SNAME, fstr<24>("saved" + std::to_string(k)));
        ASSERT_TRUE(kit::IOsDirChange(dir_.dir().string()));
    }
}
