/*
 * Tests the kit's message box and file selector by queuing scripted answers, calling WMessageBox
 * or WSelectFile, then checking the exit code that KitDialogInfo(4) reports, the prompts recorded,
 * the name given back and the current folder. Every TEST_P runs once per mode, set in SetUp before
 * the test body. Answers are used in the order queued, so a selector that asks a question on the
 * way (replace, create, not found) takes the next message-box answer before the next file answer.
 * A box or selector without a fitting answer raises a nonfatal gtest failure, caught with
 * EXPECT_NONFATAL_FAILURE, and ends as cancelled. While a TempFolder lives the tests expect it to
 * be the current folder.
 */
#include "kit/kit_dialogs.h"
#include "kit/kit_test.h"
#include "kitbase/kit_files.h"
#include "tests/kit/temp_folder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

using namespace kit;
namespace fs = std::filesystem;

namespace {

// A filter is a description and its patterns, each ended by a bar; the tests expect the pattern's
// extension to match in any case and to be the one appended.
const char* kQvrFilter = "QVSN Binary File|*.QVR|";
constexpr int32_t kOpen = 42;  // open, may name a new file, folder made current, extension appended
constexpr int32_t kSave = 47;  // save, ask before replacing, folder made current, extension appended

// Whether the current folder is there: the system names a removed one no
// longer.
bool here() {
    char name[PATH_MAX];
    // A null result from getcwd is the only sign used here that the folder has gone.
    return ::getcwd(name, sizeof name) != nullptr;
}

// WSelectFile writes the chosen name back into start, and a cancel leaves it as passed, so
// returning the copy lets a test compare the outcome in one expression; the default title is the
// caption the prompts are checked against.
std::string select(const char* filter, int32_t flags, std::string start = "", const char* title = "QVSN Binary File") {
    WSelectFile(filter, flags, start, title);
    return start;
}

// Each case runs twice: with the answers taken straight from the script, and
// with the real boxes and selectors shown and answered as a user would.
class KitMessageBox : public ::testing::TestWithParam<bool> {
protected:
    // A true parameter is the live mode, matching the suffix modeName gives.
    void SetUp() override { test::setLive(GetParam()); }
};
class KitSelectFile : public KitMessageBox {};

std::string modeName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Live" : "Scripted"; }

}  // namespace

// Both suites are instantiated over false and true, so each name ends in Scripted or Live.
INSTANTIATE_TEST_SUITE_P(Modes, KitMessageBox, ::testing::Bool(), modeName);
INSTANTIATE_TEST_SUITE_P(Modes, KitSelectFile, ::testing::Bool(), modeName);

TEST_P(KitMessageBox, ScriptedAnswerIsTheExitCodeAndTheBoxIsRecorded) {
    test::answerMessageBox(2);
    // The text carries a line break and trailing blanks to show the prompt records it exactly as
    // passed.
    WMessageBox(MbYesNo, IconQuestion, 2, "Replace the model?\r\nIt has 7 layers.  ", "Model Editor");
    EXPECT_EQ(KitDialogInfo(4), 2);
    ASSERT_EQ(test::prompts().size(), 1u);
    const test::Prompt& p = test::prompts()[0];
    EXPECT_EQ(p.kind, test::Prompt::MessageBox);
    EXPECT_EQ(p.caption, "Model Editor");
    EXPECT_EQ(p.text, "Replace the model?\r\nIt has 7 layers.  ");  // as passed, blanks kept
    EXPECT_EQ(p.icon, IconQuestion);
    EXPECT_EQ(p.buttons, MbYesNo);
    EXPECT_EQ(p.defaultButton, 2);
    EXPECT_EQ(p.exitCode, 2);
}

TEST_P(KitMessageBox, EachButtonSetAcceptsOnlyItsOwnButtons) {
    struct Case {
        int32_t set, buttons;
    };
    // A set with n buttons must accept each code from 1 to n, e.g. 1, 2 and 3 for MbYesNoCancel.
    for (Case c : {Case{MbOk, 1}, Case{MbOkCancel, 2}, Case{MbRetryCancel, 2}, Case{MbYesNo, 2},
                   Case{MbYesNoCancel, 3}}) {
        for (int32_t code = 1; code <= c.buttons; ++code) {
            test::answerMessageBox(code);
            WMessageBox(c.set, IconInformation, 1, "t", "c");
            EXPECT_EQ(KitDialogInfo(4), code) << "set " << c.set;
        }
    }
}

TEST_P(KitMessageBox, AnswerThatIsNoButtonOfTheBoxFails) {
    // Code 6 is no button of a two-button box; the box still ends, with ExitNo as its exit code.
    test::answerMessageBox(6);
    EXPECT_NONFATAL_FAILURE(WMessageBox(MbYesNo, IconQuestion, 1, "Sure?", "c"), "not a button");
    EXPECT_EQ(KitDialogInfo(4), ExitNo);
}

TEST_P(KitMessageBox, BoxWithoutQueuedAnswerFailsAndEndsAsCancelled) {
    struct Case {
        int32_t set, cancelCode;
    };
    // With no answer the box ends on its last button, e.g. 3 for MbYesNoCancel and 1 for MbOk; the
    // failure message must name the caption.
    for (Case c : {Case{MbOk, 1}, Case{MbOkCancel, 2}, Case{MbYesNo, 2}, Case{MbYesNoCancel, 3}}) {
        EXPECT_NONFATAL_FAILURE(WMessageBox(c.set, IconWarning, 1, "text", "Nobody Answers"), "Nobody Answers");
        EXPECT_EQ(KitDialogInfo(4), c.cancelCode);
    }
}

TEST_P(KitMessageBox, AnswerOfAnotherKindFailsAndIsLeftQueued) {
    // The queued answer belongs to a file selector, so the box refuses it and leaves it in the
    // queue.
    test::cancelFile();
    EXPECT_NONFATAL_FAILURE(WMessageBox(MbOk, IconInformation, 1, "x", "c"), "file selector");
    EXPECT_EQ(test::pendingAnswers(), 1u);
    // The leftover answer would otherwise be taken by a later test.
    test::reset();
}

TEST_P(KitSelectFile, OpenPicksAFileMatchingTheFilterInAnyCaseAndEntersItsFolder) {
    TempFolder tmp;
    // The file has a lower-case extension while the filter says QVR, and the answer names it
    // through a subfolder.
    std::string file = tmp.touch("survey/site4.qvr");
    test::answerFile("survey/site4.qvr");
    std::string name = select(kQvrFilter, kOpen);
    EXPECT_EQ(KitDialogInfo(4), 1);
    EXPECT_EQ(name, file);
    // kOpen carries the folder change, so the file's own folder becomes current.
    EXPECT_EQ(fs::path(IOsDirName()), tmp.path / "survey");
    ASSERT_EQ(test::prompts().size(), 1u);
    EXPECT_EQ(test::prompts()[0].kind, test::Prompt::FileSelect);
    EXPECT_EQ(test::prompts()[0].caption, "QVSN Binary File");
    EXPECT_EQ(test::prompts()[0].text, kQvrFilter);
    // The flags are recorded in the buttons field, the filter in the text and the title in the
    // caption.
    EXPECT_EQ(test::prompts()[0].buttons, kOpen);
}

TEST_P(KitSelectFile, OpenOfABareNameFindsTheFileWithTheFilterExtension) {
    TempFolder tmp;
    std::string file = tmp.touch("SITE4.qvr");
    // A bare name gets the filter's extension and is then found with that extension in the other
    // case.
    test::answerFile("SITE4");
    EXPECT_EQ(select(kQvrFilter, kOpen), file);
}

TEST_P(KitSelectFile, CancelLeavesNameAndFolderAlone) {
    TempFolder tmp;
    fs::create_directories(tmp.path / "elsewhere");
    test::cancelFile();
    // The trailing blanks show the starting name comes back untouched, not trimmed.
    std::string name = select(kQvrFilter, kOpen, "elsewhere/old.QVR   ");
    EXPECT_EQ(KitDialogInfo(4), 2);
    EXPECT_EQ(name, "elsewhere/old.QVR   ");
    EXPECT_EQ(fs::path(IOsDirName()), tmp.path);
}

// The selector takes no blank name: typing none and leaving is a Cancel.
TEST_P(KitSelectFile, BlankNameIsACancel) {
    TempFolder tmp;
    for (const char* blank : {"", "   "}) {
        test::answerFile(blank);
        std::string name = select(kQvrFilter, kSave);
        EXPECT_EQ(KitDialogInfo(4), 2);
        EXPECT_EQ(name, "");
    }
    // Neither blank save created a file.
    EXPECT_TRUE(fs::is_empty(tmp.path));
}

TEST_P(KitSelectFile, SelectorWithoutQueuedAnswerFailsAndEndsAsCancelled) {
    TempFolder tmp;
    std::string name = "keep";
    // Called directly so the name variable itself is checked; the failure message must contain the
    // title.
    EXPECT_NONFATAL_FAILURE(WSelectFile(kQvrFilter, kOpen, name, "QVSN Binary File"), "QVSN Binary File");
    EXPECT_EQ(KitDialogInfo(4), 2);
    EXPECT_EQ(name, "keep");
}

TEST_P(KitSelectFile, StartingNameWithFolderStartsInThatFolder) {
    TempFolder tmp;
    std::string file = tmp.touch("data/run2/LINE1.DAT");
    test::answerFile("LINE1.DAT");
    // The folder of the starting name is where the typed bare name is looked up.
    EXPECT_EQ(select("Flat ASCII Resistivity Data File|*.DAT|", kOpen, "data/run2/old.DAT"), file);
    EXPECT_EQ(fs::path(IOsDirName()), tmp.path / "data" / "run2");
}

TEST_P(KitSelectFile, SaveAppendsTheExtensionUnlessTheNameCarriesItInAnyCase) {
    TempFolder tmp;
    struct Case {
        const char* typed;
        const char* expected;
    };
    // The extension is appended unless the name already ends in it: ".dat" counts in any case,
    // while ".5" and ".txt" are other endings, so they get ".DAT".
    const Case cases[] = {
        {"result", "result.DAT"},
        {"result.dat", "result.dat"},
        {"Line 1.5", "Line 1.5.DAT"},
        {"notes.txt", "notes.txt.DAT"},
    };
    for (const Case& c : cases) {
        test::answerFile(c.typed);
        EXPECT_EQ(select("Flat ASCII Resistivity Data File|*.DAT|", kSave), (tmp.path / c.expected).string());
    }
    // Without the append flag the name stays as typed.
    test::answerFile("plain");
    EXPECT_EQ(select("Flat ASCII Resistivity Data File|*.DAT|", SaveDialog), (tmp.path / "plain").string());
}

TEST_P(KitSelectFile, SaveAsksBeforeReplacingAndNoAsksForAnotherName) {
    TempFolder tmp;
    std::string old = tmp.touch("SITE4.QVR");
    // First answer hits the existing file, the replace question gets No, the selector opens again
    // and takes SITE5: three prompts in all.
    test::answerFile("SITE4");
    test::answerMessageBox(ExitNo);
    test::answerFile("SITE5");
    EXPECT_EQ(select(kQvrFilter, kSave), (tmp.path / "SITE5.QVR").string());
    EXPECT_EQ(KitDialogInfo(4), 1);
    ASSERT_EQ(test::prompts().size(), 3u);
    EXPECT_EQ(test::prompts()[1].kind, test::Prompt::MessageBox);
    // The question names the full path of the file it would replace.
    EXPECT_NE(test::prompts()[1].text.find(old), std::string::npos);

    // Only the recorded prompts are cleared; the queue is already empty.
    test::clearPrompts();
    test::answerFile("SITE4.QVR");
    test::answerMessageBox(ExitYes);
    EXPECT_EQ(select(kQvrFilter, kSave), old);
    EXPECT_EQ(KitDialogInfo(4), 1) << "the selector's exit, not the question's";
}

TEST_P(KitSelectFile, OpenOfAMissingNameOffersToCreateIt) {
    TempFolder tmp;
    test::answerFile("NEW");
    test::answerMessageBox(ExitYes);
    // Yes to the offer gives the name with the extension appended, without creating the file.
    EXPECT_EQ(select(kQvrFilter, kOpen), (tmp.path / "NEW.QVR").string());
    EXPECT_FALSE(KitFileExists("NEW.QVR")) << "offering a name creates no file";

    test::answerFile("NEW");
    test::answerMessageBox(ExitNo);
    // After No the selector opens again and this cancel ends it with exit 2.
    test::cancelFile();
    select(kQvrFilter, kOpen);
    EXPECT_EQ(KitDialogInfo(4), 2);
}

TEST_P(KitSelectFile, OpenWithoutPromptInsistsOnAnExistingFile) {
    TempFolder tmp;
    std::string file = tmp.touch("there.QVR");
    test::answerFile("missing");
    test::answerMessageBox(ExitOk);  // "File not found."
    test::answerFile("there");
    // Without the new-file flag a missing name brings a not-found box, answered with Ok, and a new
    // selector.
    EXPECT_EQ(select(kQvrFilter, AppendExt | DirChange), file);
    ASSERT_EQ(test::prompts().size(), 3u);
    // The not-found text names the file with its extension already appended.
    EXPECT_NE(test::prompts()[1].text.find("missing.QVR"), std::string::npos) << test::prompts()[1].text;
}

TEST_P(KitSelectFile, FilterWithSeveralPatternsAcceptsEach) {
    TempFolder tmp;
    const char* filter = "Tessaron Sounding Binary Database File|*.DMQ;*.KRD;*.LQB|";
    std::string krd = tmp.touch("field.krd");
    test::answerFile("field.krd");
    EXPECT_EQ(select(filter, kOpen), krd);
    std::string lqb = tmp.touch("mt.LQB");
    test::answerFile("mt");
    // The bare name is found under the third pattern, so every pattern's extension is tried, not
    // only the first.
    EXPECT_EQ(select(filter, kOpen), lqb);
}

TEST_P(KitSelectFile, WithoutFolderChangeTheCurrentFolderStays) {
    TempFolder tmp;
    std::string file = tmp.touch("sub/a.QVR");
    test::answerFile("sub/a.QVR");
    // AppendExt alone leaves out the folder change.
    EXPECT_EQ(select(kQvrFilter, AppendExt), file);
    EXPECT_EQ(fs::path(IOsDirName()), tmp.path);
}

// A current folder removed from under the program: the selector starts in
// the nearest folder above it that is still there, a name typed goes into
// that folder, the one shown (joined to the folder that is gone it went into
// the root of the file system), and that folder becomes current.
TEST_P(KitSelectFile, AFolderRemovedFromUnderTheProgramGivesTheNearestOneThere) {
    TempFolder tmp;
    struct Case {
        const char* current;  // made current, then removed from REMOVED on
        const char* removed;
        const char* start;    // the selector's starting name
        int32_t flags;
        const char* typed;
        const char* chosen;   // what it gives, in the temporary folder
    };
    // In the third case the removal of a takes b too, so the nearest folder left is the temporary
    // one; in the fifth the starting name's run2 lies under the removed folder, so the typed name
    // goes to the temporary folder as well.
    const Case cases[] = {
        {"survey", "survey", "", kSave, "site4", "site4.QVR"},
        {"a/b/survey", "a/b/survey", "", kSave, "site4", "a/b/site4.QVR"},
        {"a/b/survey", "a", "", kSave, "site4", "site4.QVR"},
        {"survey", "survey", "LINE1.QVR", kSave, "LINE1", "LINE1.QVR"},
        {"survey", "survey", "run2/LINE1.QVR", kSave, "site4", "site4.QVR"},
        {"survey", "survey", "", kOpen, "there", "there.QVR"},
    };
    tmp.touch("there.QVR");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " less " + c.removed + ", starting with \"" + c.start + "\"");
        // Each case starts from the temporary folder, whatever the last case left current.
        fs::current_path(tmp.path);
        fs::create_directories(tmp.path / c.current);
        fs::current_path(tmp.path / c.current);
        // Removing the current folder, or a folder above it, makes getcwd fail, which here() then
        // reports.
        fs::remove_all(tmp.path / c.removed);
        ASSERT_FALSE(here());
        test::answerFile(c.typed);
        EXPECT_EQ(select(kQvrFilter, c.flags, c.start), (tmp.path / c.chosen).string());
        EXPECT_EQ(KitDialogInfo(4), 1);
        EXPECT_TRUE(here());
        EXPECT_EQ(fs::path(IOsDirName()), (tmp.path / c.chosen).parent_path());
        // No answer is left over: the selector took exactly the one name and asked no question.
        EXPECT_EQ(test::pendingAnswers(), 0u) << test::describePendingAnswers();
    }
}

// Codes 0, 1 and 99 all read 0 here; only code 4 is used by the tests above.
TEST(KitDialogInfo, UnknownCodesGiveZero) {
    EXPECT_EQ(KitDialogInfo(0), 0);
    EXPECT_EQ(KitDialogInfo(99), 0);
    EXPECT_EQ(KitDialogInfo(1), 0);
}
