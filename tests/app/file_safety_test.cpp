// Files the user may lose to a save: exports whose folder was removed from
// under the program.
#include "tests/app/session.h"

#include "resources/command_ids.h"

namespace apptest {
namespace {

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
