// Files the user may lose to a save: one made read-only to protect it, and
// exports whose folder was removed from under the program.
#include "tests/app/session.h"

#include "kit/kit_dialogs.h"
#include "resources/command_ids.h"

namespace apptest {
namespace {

// A sounding file the user made read-only is never replaced: File > Save
// says so and the sounding stays unsaved, File > Save As asks for another
// name after saying so.
TEST_F(Session, SaveNeverReplacesAReadOnlyFile) {
    install_fakes();
    start();
    run();
    answerFile("X.QVR");
    pick(CMD::SAVEAS);
    ASSERT_TRUE(SHELL.S.LSAVED);
    const std::string old = slurp(data / "X.QVR");
    pick(CMD::FORWARD);
    ASSERT_FALSE(SHELL.S.LSAVED);

    kt::clearPrompts();
    kt::failSave(kt::SaveStep::Permission, 1, "X.QVR");
    answerMessageBox(1);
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

// With the current folder removed while the program runs, a bare name typed
// in an export's file selector has no folder to go into (it went to the root
// of the file system): every export says so before it asks for a file.
TEST_F(Session, AnExportWhoseFolderIsGoneIsRefused) {
    install_fakes();
    start();
    run();
    pick(CMD::FORWARD);
    const std::string said =
        "CANNOT EXPORT: THE CURRENT FOLDER NO LONGER EXISTS\r\nOPEN OR IMPORT A FILE OF ANOTHER FOLDER FIRST";
    fs::remove_all(data);
    for (const integer command :
         {CMD::EXPORTDATA, CMD::EXPORTSYNTH, CMD::EXPORTMODEL, CMD::EXPORTUSF, CMD::EXPORTDXF, CMD::EXPORTWMF}) {
        SCOPED_TRACE(command);
        kt::clearPrompts();
        answerMessageBox(1);
        pick(command);
        // No file selector was shown: it would have found no answer.
        EXPECT_EQ(messages(), std::vector<std::string>{said});
    }
}

}  // namespace
}  // namespace apptest
