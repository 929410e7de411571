// Files the user may lose to a save: one made read-only to protect it, a
// save the disk did not confirm, and files chosen after their folder was
// removed from under the program.
#include "tests/app/session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>

#include "kit/kit_dialogs.h"
#include "lib/save_report.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/flat_dialog_ids.h"

namespace apptest {
namespace {

using kit::test::SaveStep;

// The user's home folder for one test: a folder of the test's own.
class HomeFolder {
public:
    explicit HomeFolder(const fs::path& home) {
        fs::create_directories(home);
        if (const char* h = std::getenv("HOME")) was_ = h;
        setenv("HOME", home.c_str(), 1);
    }
    ~HomeFolder() {
        if (was_) setenv("HOME", was_->c_str(), 1);
        else unsetenv("HOME");
    }
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;

private:
    std::optional<std::string> was_;
};

// The program started with recording fakes and its sounding saved as
// X.QVR in the data folder; that file.
fs::path saved_as_x(Session& s) {
    install_fakes();
    s.start();
    s.run();
    kt::answerFile("X.QVR");
    s.pick(CMD::SAVEAS);
    EXPECT_TRUE(SHELL.S.LSAVED);
    return s.data / "X.QVR";
}

// Another program's sounding put at NAME: a new file renamed over it.
void other_program_writes(const fs::path& file, const std::string& theirs) {
    std::ofstream(file.string() + ".new", std::ios::binary) << theirs;
    fs::rename(file.string() + ".new", file);
}

// After an edit, File > Save of the sounding whose FILE another program has
// changed (BEFORE does it, or arranges for it to happen during the save):
// the question, answered No, then ELSEWHERE asked for. FILE keeps KEPT, and
// the work is saved in ELSEWHERE.
void save_answering_no(Session& s, const fs::path& file, const std::string& kept, const std::string& elsewhere,
                       const std::function<void()>& before) {
    s.pick(CMD::FORWARD);
    kt::clearPrompts();
    before();
    kt::answerMessageBox(kit::ExitNo);
    kt::answerFile(elsewhere);
    s.pick(CMD::SAVE);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_EQ(messages(), std::vector<std::string>{file.string() + " has changed since it was opened. Replace it?"});
    EXPECT_EQ(slurp(file), kept);
    EXPECT_TRUE(fs::exists(s.data / elsewhere));
    EXPECT_TRUE(SHELL.S.LSAVED);
}

// The same answered Yes: FILE holds the sounding; the next Save, of the file
// just written, asks nothing.
void save_answering_yes(Session& s, const fs::path& file, const std::string& theirs,
                        const std::function<void()>& before) {
    s.pick(CMD::FORWARD);
    kt::clearPrompts();
    before();
    kt::answerMessageBox(kit::ExitYes);
    s.pick(CMD::SAVE);
    EXPECT_EQ(messages(), std::vector<std::string>{file.string() + " has changed since it was opened. Replace it?"});
    EXPECT_NE(slurp(file), theirs);
    EXPECT_TRUE(SHELL.S.LSAVED);
    s.pick(CMD::FORWARD);
    kt::clearPrompts();
    s.pick(CMD::SAVE);
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_TRUE(SHELL.S.LSAVED);
}

// A sounding file the user made read-only is never replaced: File > Save
// says so and asks for another name (the selector cancelled here: the
// sounding stays unsaved), File > Save As asks for another name after
// saying so.
TEST_F(Session, SaveNeverReplacesAReadOnlyFile) {
    saved_as_x(*this);
    ASSERT_TRUE(SHELL.S.LSAVED);
    const std::string old = slurp(data / "X.QVR");
    pick(CMD::FORWARD);
    ASSERT_FALSE(SHELL.S.LSAVED);

    kt::clearPrompts();
    kt::failSave(kt::SaveStep::Permission, 1, "X.QVR");
    answerMessageBox(1);
    kt::cancelFile();
    pick(CMD::SAVE);
    EXPECT_EQ(messages(), std::vector<std::string>{"CANNOT WRITE FILE: " + (data / "X.QVR").string() +
                                                   "\r\nFILE IS READ-ONLY!"});
    EXPECT_EQ(slurp(data / "X.QVR"), old);
    EXPECT_FALSE(SHELL.S.LSAVED);

    kt::clearPrompts();
    kt::failSave(kt::SaveStep::Permission, 1, "X.QVR");
    answerFile("X.QVR");
    answerMessageBox(kit::ExitYes);  // replace it?
    answerMessageBox(1);             // it is read-only
    answerFile("Y.QVR");
    pick(CMD::SAVEAS);
    EXPECT_EQ(slurp(data / "X.QVR"), old);
    EXPECT_TRUE(fs::exists(data / "Y.QVR"));
    EXPECT_TRUE(SHELL.S.LSAVED);
    EXPECT_EQ(SHELL.S.SNAME, fstr<24>("Y"));
}

// A sounding file the user may read but not write, one made read-only or a
// colleague's (another owner's, mode 644), opens at File > Open and at the
// next start like any other; Save keeps it, says so and saves where the user
// says, and the next start reopens the file last opened.
//
// The superuser passes every permission check: run as the superuser, and for
// the colleague's file (which an ordinary user cannot make), the kit answers
// for the file as the system answers an ordinary user. Run as an ordinary
// user, the file made read-only is the system's own answer.
TEST_F(Session, AFileTheUserMayOnlyReadOpensAndIsReopened) {
    struct Case {
        const char* what;
        mode_t mode;
        bool colleagues;
    };
    const bool root = geteuid() == 0;
    install_fakes();
    start();
    run();
    for (const Case& c : {Case{"made read-only", 0444, false}, Case{"a colleague's", 0644, true}}) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"VES7.QVR", "VES7 mine.QVR"}) fs::remove(data / name);
        answerFile("VES7.QVR");
        pick(CMD::SAVEAS);
        ASSERT_TRUE(SHELL.S.LSAVED);
        const fs::path file = data / "VES7.QVR";
        const std::string bytes = slurp(file);
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        if (c.colleagues && root) {
            ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
        }
        std::optional<kt::ReadOnlyFile> standin;
        if (root || c.colleagues) standin.emplace(file.string());

        // The next start reopens it.
        const auto reopened = [&] {
            pick(CMD::EXIT);
            ASSERT_TRUE(SHELL.ENDED);
            restart();
            run();
            EXPECT_EQ(messages(), std::vector<std::string>{});
            EXPECT_EQ(SHELL.S.SNAME, fstr<24>("VES7"));
            EXPECT_EQ(title(), titled("VES7"));
            EXPECT_TRUE(SHELL.S.LSAVED);
        };
        reopened();

        // Save: the file stays as it is, the work goes where the user says.
        // A colleague's file is not read-only: the user may not write it.
        pick(CMD::FORWARD);
        ASSERT_FALSE(SHELL.S.LSAVED);
        kt::clearPrompts();
        answerMessageBox(1);  // the file is read-only
        answerFile("VES7 mine.QVR");
        pick(CMD::SAVE);
        const std::string why = c.colleagues && root ? "YOU MAY NOT WRITE THIS FILE: IT BELONGS TO ANOTHER USER"
                                                     : "FILE IS READ-ONLY!";
        EXPECT_EQ(messages(), std::vector<std::string>{"CANNOT WRITE FILE: " + file.string() + "\r\n" + why});
        EXPECT_EQ(slurp(file), bytes);
        EXPECT_TRUE(fs::exists(data / "VES7 mine.QVR"));
        EXPECT_TRUE(SHELL.S.LSAVED);
        EXPECT_EQ(SHELL.S.SNAME, fstr<24>("VES7 mine"));

        // File > Open on it, and the next start reopens that.
        kt::clearPrompts();
        answerFile("VES7.QVR");
        pick(CMD::OPEN);
        EXPECT_EQ(messages(), std::vector<std::string>{});
        EXPECT_EQ(SHELL.S.SNAME, fstr<24>("VES7"));
        EXPECT_EQ(title(), titled("VES7"));
        reopened();
    }
}

// Every file the user saves from a command says what its save did, in the
// words File > Save uses for a .QVR file: a file made read-only is kept and
// said to be read-only; one put in place whose folder the disk did not
// confirm is saved and said to be at risk; one that cannot be written or
// made is kept and said so. The USF export says its failures in its own box.
TEST_F(Session, EveryWriterSaysWhatItsSaveDid) {
    install_fakes(false);
    start();
    run();
    pick(CMD::FORWARD);
    ASSERT_TRUE(SHELL.S.LSYNTH);
    struct Writer {
        const char* what;
        integer command;
        const char* file;
        // The answers of the prompts before the file is written, the file's
        // own name chosen in its selector (which asks before replacing it).
        std::function<void(const std::string& file)> ask;
        bool usfbox = false;
    };
    const auto chooses = [](const std::string& file) {
        answerFile(file);
        answerMessageBox(kit::ExitYes);  // replace it?
    };
    const Writer writers[] = {
        {"data", CMD::EXPORTDATA, "w.DAT", chooses},
        {"synthetics", CMD::EXPORTSYNTH, "s.DAT",
         [&](const std::string& file) {
             answerDialog(DLG::NUMBER, DLG::OK, {typed(DLG::REALVALUE, "0")});
             chooses(file);
         }},
        {"model", CMD::EXPORTMODEL, "w.MDL", chooses},
        {"USF", CMD::EXPORTUSF, "w.USF", chooses, true},
        {"DXF", CMD::EXPORTDXF, "w.DXF", chooses},
        {"CGM", CMD::EXPORTCGM, "w.CGM", chooses},
        {"WMF", CMD::EXPORTWMF, "w.WMF", chooses},
        {"print into a PDF", CMD::PRINT, "w.pdf",
         [](const std::string& file) {
             answerDialog(DLG::PRINT, DLG::OK,
                          {kt::ticked(DLG::PRINTGRAPH, true), kt::ticked(DLG::PRINTDATA, false),
                           kt::ticked(DLG::PRINTMODEL, false), kt::ticked(DLG::PRINTBOUND, false),
                           kt::ticked(DLG::PRINTRESOLV, false), kt::ticked(DLG::PRINTMODELS, false)});
             kt::answerPrinter(file);
         }},
    };
    struct Fault {
        kt::SaveStep step;
        kit::SaveResult result;
        bool replaced;
    };
    const Fault faults[] = {
        {kt::SaveStep::Permission, kit::SaveResult::ReadOnly, false},
        {kt::SaveStep::FolderSync, kit::SaveResult::NotFlushed, true},
        {kt::SaveStep::Write, kit::SaveResult::NotWritten, false},
        {kt::SaveStep::Create, kit::SaveResult::NotCreated, false},
    };
    for (const Writer& w : writers)
        for (const Fault& f : faults) {
            SCOPED_TRACE(std::string(w.what) + ", fault " + std::to_string(int(f.step)));
            const fs::path file = data / w.file;
            std::ofstream(file) << "the user's old file";
            kt::clearPrompts();
            kt::failSave(f.step, 1, w.file);
            w.ask(w.file);
            answerMessageBox(1);  // what the save did
            pick(w.command);
            EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
            std::string said = SAVEFAILURE(f.result, file.string());
            if (w.usfbox && f.result == kit::SaveResult::NotCreated) said = "CANNOT OPEN FILE :" + file.string();
            ASSERT_FALSE(kt::prompts().empty());
            const kt::Prompt& box = kt::prompts().back();
            EXPECT_EQ(box.text, said);
            const bool failed = !kit::SaveInPlace(f.result);
            EXPECT_EQ(box.caption, w.usfbox && failed ? "USF File Error" : "Tessaron Library Message");
            EXPECT_EQ(slurp(file) != "the user's old file", f.replaced);
            kt::failSave(kt::SaveStep::None);
        }
}

// With the current folder removed while the program runs, a file selector
// starts in the nearest folder above it that is still there, and a bare
// name goes into that folder, the one the user sees (it went into the root
// of the file system): Save As, the exports and the imports alike.
TEST_F(Session, AFileChosenAfterItsFolderIsGoneGoesIntoTheFolderShown) {
    install_fakes();
    start();
    run();
    fs::remove_all(data);
    const fs::path shown = tmp.path;
    answerFile("kept");
    pick(CMD::SAVEAS);
    EXPECT_TRUE(fs::exists(shown / "kept.QVR"));
    EXPECT_TRUE(SHELL.S.LSAVED);
    const struct {
        integer command;
        const char* name;
    } exports[] = {
        {CMD::EXPORTDATA, "w.DAT"}, {CMD::EXPORTMODEL, "w.MDL"}, {CMD::EXPORTUSF, "w.USF"},
        {CMD::EXPORTDXF, "w.DXF"},  {CMD::EXPORTWMF, "w.WMF"},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.name);
        answerFile(e.name);
        pick(e.command);
        EXPECT_TRUE(fs::exists(shown / e.name));
    }
    std::ofstream(shown / "site7.DAT") << "1.5 0.5 98\n2 0.5 96\n3 0.5 92\n";
    answerDialog(DLG::DCKIND, DLG::OK, {kt::chosen(DLG::SCHLUMBERGER), kt::chosen(DLG::RHOAONLY)});
    answerFile("site7.DAT");
    answerDialog(FLATDLG::RES, 1,
                 {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::MN, "2"), typed(FLATDLG::RESIST, "3")});
    pick(CMD::IMPORTDC);
    EXPECT_EQ(SHELL.S.NPTS, 3);
    EXPECT_TRUE(messages().empty()) << messages().front();
    EXPECT_FALSE(fs::exists("/kept.QVR") || fs::exists("/w.DAT") || fs::exists("/w.USF"));
}

// Another program puts a different sounding at the name of the one open (a
// new file renamed over it): File > Save asks before it replaces that file.
// No keeps it and saves where the user then says; Yes replaces it; the next
// Save of the file just written asks nothing.
TEST_F(Session, SaveAsksBeforeReplacingAFileAnotherProgramPutInItsPlace) {
    saved_as_x(*this);
    ASSERT_TRUE(SHELL.S.LSAVED);
    const std::string theirs = "another program's sounding";

    pick(CMD::FORWARD);
    other_program_writes(data / "X.QVR", theirs);
    kt::clearPrompts();
    answerMessageBox(kit::ExitNo);
    answerFile("mine.QVR");
    pick(CMD::SAVE);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_EQ(messages(),
              std::vector<std::string>{(data / "X.QVR").string() + " has changed since it was opened. Replace it?"});
    EXPECT_EQ(slurp(data / "X.QVR"), theirs);
    EXPECT_TRUE(fs::exists(data / "mine.QVR"));
    EXPECT_TRUE(SHELL.S.LSAVED);
    EXPECT_EQ(SHELL.S.SNAME, fstr<24>("mine"));

    save_answering_yes(*this, data / "mine.QVR", theirs, [&] { other_program_writes(data / "mine.QVR", theirs); });
}

// File > Save of a sounding whose file lies on a disk mounted read-only, or
// in a folder the user may no longer write in (the system's answers given
// through the kit's hooks), keeps the file, says why and asks where to save
// instead, offering the name in the user's home folder; the work is saved
// there.
TEST_F(Session, SaveRefusedByTheDiskOrTheFolderSaysWhyAndAsksWhere) {
    const HomeFolder home(tmp.path / "home");
    install_fakes();
    start();
    run();
    const fs::path file = data / "X.QVR";
    struct Case {
        int32_t error;
        std::string said;
    };
    const Case cases[] = {
        {EROFS, "CANNOT SAVE FILE: " + file.string() + "\r\nTHE DISK IS MOUNTED READ-ONLY"},
        {EACCES, "CANNOT SAVE FILE: " + file.string() + "\r\nTHE FOLDER IS NOT WRITABLE: " + data.string()},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const std::string kept = "kept" + std::to_string(++k);
        answerFile(file.string());
        if (fs::exists(file)) answerMessageBox(kit::ExitYes);  // replace it?
        pick(CMD::SAVEAS);
        ASSERT_TRUE(SHELL.S.LSAVED);
        const std::string old = slurp(file);
        pick(CMD::FORWARD);
        kt::clearPrompts();
        kt::failSave(kt::SaveStep::Create, 1, "X.QVR", c.error);
        answerMessageBox(1);  // why it was refused
        answerFile(kept);
        pick(CMD::SAVE);
        kt::failSave(kt::SaveStep::None);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        EXPECT_EQ(messages(), std::vector<std::string>{c.said});
        ASSERT_FALSE(kt::prompts().empty());
        EXPECT_EQ(kt::prompts().back().kind, kt::Prompt::FileSelect);
        EXPECT_EQ(kt::prompts().back().start, "X.QVR");
        EXPECT_EQ(slurp(file), old);
        EXPECT_TRUE(fs::exists(tmp.path / "home" / (kept + ".QVR")));
        EXPECT_TRUE(SHELL.S.LSAVED);
        EXPECT_EQ(SHELL.S.SNAME, fstr<24>(kept));
    }
}

// Two programs save one sounding file. A save of another program that lands
// while this one writes and flushes its file (seconds on a slow stick or
// share) had been replaced by this one's rename without a question: it is
// looked at again just before the rename, and the user is asked. No keeps
// it and saves where the user then says; Yes replaces it.
TEST_F(Session, AnotherSaveThatLandsWhileThisOneIsWrittenIsAskedAbout) {
    saved_as_x(*this);
    ASSERT_TRUE(SHELL.S.LSAVED);
    const std::string theirs = "another program's sounding";
    for (const SaveStep step : {SaveStep::Sync, SaveStep::Rename}) {
        SCOPED_TRACE(int(step));
        const fs::path file = data / "X.QVR";
        save_answering_no(*this, file, theirs, step == SaveStep::Sync ? "mine1.QVR" : "mine2.QVR", [&] {
            kt::duringSave(step, [&] { other_program_writes(file, theirs); }, "X.QVR");
        });
        // Back to X.QVR for the next round: a file of this program's own.
        answerFile(file.string());
        answerMessageBox(kit::ExitYes);  // it changed since it was opened: replace it?
        pick(CMD::SAVEAS);
        ASSERT_NE(slurp(file), theirs);
    }
    // Yes lets the other program's file go, once the user has said so.
    save_answering_yes(*this, data / "X.QVR", theirs, [&] {
        kt::duringSave(SaveStep::Sync, [&] { other_program_writes(data / "X.QVR", theirs); }, "X.QVR");
    });
}

// A save of another program that lands while this one flushes its folder,
// after its own rename: this program had taken the file then at the name for
// the one it wrote, and its next Save replaced it without a question. It
// knows its own file by the new file's descriptor, and asks.
TEST_F(Session, AnotherSaveThatLandsWhileTheFolderIsFlushedIsNotTakenForThisOnes) {
    saved_as_x(*this);
    const fs::path file = data / "X.QVR";
    const std::string theirs = "another program's sounding";
    pick(CMD::FORWARD);
    kt::clearPrompts();
    kt::duringSave(SaveStep::FolderSync, [&] { other_program_writes(file, theirs); }, "X.QVR");
    pick(CMD::SAVE);
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_TRUE(SHELL.S.LSAVED);
    ASSERT_EQ(slurp(file), theirs) << "theirs landed last";
    save_answering_no(*this, file, theirs, "mine.QVR", [] {});
}

// The sounding's file written again in place, its size kept, within the
// second its file system keeps times to (FAT sticks and cards, ext2 with
// small inodes; the time set back here), or a copy that keeps its time: the
// file's identity is the one seen at Open, and only its bytes tell. Save
// asks before it replaces such a file; a file unchanged is saved without.
TEST_F(Session, AFileWrittenAgainWithinTheSecondIsAskedAbout) {
    saved_as_x(*this);
    const fs::path file = data / "X.QVR";
    answerFile("X.QVR");
    pick(CMD::OPEN);
    ASSERT_TRUE(SHELL.S.LSAVED);
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    std::string bytes = slurp(file);
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.write(bytes.data(), std::streamsize(bytes.size()));
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    save_answering_no(*this, file, bytes, "mine.QVR", [] {});
}

// Save As onto the name of the file the sounding came from, after another
// sounding took its place: the selector's question had been only that the
// file exists. It says that the file changed since it was opened; No asks
// for another name, Yes replaces it.
TEST_F(Session, SaveAsOntoTheOpenFileAfterAnotherTookItsPlaceSaysItChanged) {
    saved_as_x(*this);
    const fs::path file = data / "X.QVR";
    const std::string theirs = "another program's sounding";
    other_program_writes(file, theirs);
    kt::clearPrompts();
    answerFile(file.string());
    answerMessageBox(kit::ExitNo);
    answerFile("mine.QVR");
    pick(CMD::SAVEAS);
    EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    EXPECT_EQ(messages(), std::vector<std::string>{file.string() + " has changed since it was opened. Replace it?"});
    EXPECT_EQ(slurp(file), theirs);
    EXPECT_TRUE(fs::exists(data / "mine.QVR"));
    // The file the sounding came from now is mine.QVR: X.QVR is another
    // file, which the selector asks about as any.
    kt::clearPrompts();
    answerFile(file.string());
    answerMessageBox(kit::ExitYes);
    pick(CMD::SAVEAS);
    EXPECT_EQ(messages(), std::vector<std::string>{file.string() + " already exists.\r\nDo you want to replace it?"});
    EXPECT_NE(slurp(file), theirs);
}

// After a refused save, the selector offers only a place where a save would
// make its file, or says there is none: a folder deleted while open whose
// parent may not be written offers the home folder (it had offered the
// parent, refused again); a home folder that does not exist, or lies on the
// same read-only disk, is not offered (it had been "/", or refused again).
// A refusal of the folder or the disk is headed "CANNOT SAVE FILE". Where
// none is offered, the user is told which folders were tried (the folders
// above had been named where only the home folder was).
TEST_F(Session, AfterARefusalOnlyAPlaceASaveWouldTakeIsOffered) {
    install_fakes();
    start();
    run();
    const fs::path home = tmp.path / "home", elsewhere = tmp.path / "elsewhere";
    fs::create_directories(elsewhere);
    struct Case {
        const char* what;
        bool gone;            // the file's folder is deleted
        int32_t folder;       // what the file's folder (else its parent) answers, 0: takes files
        bool nohome;          // no home folder
        int32_t homeanswer;   // what the home folder answers, 0: takes files
        std::string said;     // "@" the file, "#" its folder
        bool offered;         // a place is offered: the home folder
        const char* tried;    // else the folder tried before the home folder, as the user is told it
    };
    const auto none = [](const std::string& tried) {
        return "NO FOLDER TO OFFER TAKES THE FILE: X.QVR\r\nNEITHER " + tried +
               " NOR YOUR HOME FOLDER CAN BE WRITTEN\r\nCHOOSE A FOLDER YOU MAY WRITE IN, ON A DISK THAT IS NOT "
               "READ-ONLY";
    };
    const Case cases[] = {
        {"a folder gone whose parent may not be written", true, EACCES, false, 0,
         "CANNOT SAVE FILE: @\r\nTHE FOLDER NO LONGER EXISTS: #", true, ""},
        {"a folder gone whose parent may not be written, no home folder", true, EACCES, true, 0,
         "CANNOT SAVE FILE: @\r\nTHE FOLDER NO LONGER EXISTS: #", false, "THE NEAREST FOLDER ABOVE IT"},
        {"a folder not writable, no home folder", false, EACCES, true, 0,
         "CANNOT SAVE FILE: @\r\nTHE FOLDER IS NOT WRITABLE: #", false, "ITS FOLDER"},
        {"a read-only disk that holds the home folder too", false, EROFS, false, EROFS,
         "CANNOT SAVE FILE: @\r\nTHE DISK IS MOUNTED READ-ONLY", false, "ITS FOLDER"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = data / ("site" + std::to_string(++k)), file = folder / "X.QVR";
        fs::create_directories(folder);
        const HomeFolder at(home);
        if (c.nohome) fs::remove_all(home);
        answerFile(file.string());
        pick(CMD::SAVEAS);
        ASSERT_TRUE(SHELL.S.LSAVED);
        pick(CMD::FORWARD);
        if (c.gone) fs::remove_all(folder);
        std::optional<kt::RefusingFolder> refusing, homerefusing;
        if (c.folder) refusing.emplace((c.gone ? data : folder).string(), c.folder);
        if (c.homeanswer) homerefusing.emplace(home.string(), c.homeanswer);
        kt::clearPrompts();
        const std::string kept = "kept" + std::to_string(k);
        answerMessageBox(1);  // why it was refused
        if (!c.offered) answerMessageBox(1);  // that there is no place to offer
        answerFile(c.offered ? kept : (elsewhere / kept).string());
        pick(CMD::SAVE);
        EXPECT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        std::string said = c.said;
        said.replace(said.find('@'), 1, file.string());
        if (said.find('#') != std::string::npos) said.replace(said.find('#'), 1, folder.string());
        std::vector<std::string> want{said};
        if (!c.offered) want.push_back(none(c.tried));
        EXPECT_EQ(messages(), want);
        ASSERT_FALSE(kt::prompts().empty());
        EXPECT_EQ(kt::prompts().back().kind, kt::Prompt::FileSelect);
        EXPECT_EQ(kt::prompts().back().start, "X.QVR");
        EXPECT_TRUE(fs::exists((c.offered ? home : elsewhere) / (kept + ".QVR")));
        EXPECT_TRUE(SHELL.S.LSAVED);
    }
}

}  // namespace
}  // namespace apptest
