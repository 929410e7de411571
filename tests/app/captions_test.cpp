// Captions show whole: the program's message boxes and progress dialogs are
// wide enough for a window frame to show their captions, however short the
// texts inside them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

#include <string>
#include <utility>

#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "lib/messages.h"
#include "resources/progress_dialogs.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

namespace kt = kit::test;
using Captions = Session;

// What a frame needs for the caption: the caption in bold type, and room
// beside it for the frame's icon and buttons.
int captionNeed(const std::string& caption) {
    QFont f = QApplication::font();
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(QString::fromStdString(caption)) + 100;
}

TEST_F(Captions, MessageBoxesShowTheirCaptionsWhole) {
    start();
    kt::setLive(true);
    kt::answerMessageBox(1);
    WINMSG("Not all cells contain valid values");
    ASSERT_FALSE(kt::prompts().empty());
    const kt::Prompt& box = kt::prompts().back();
    EXPECT_EQ(box.caption, "Tessaron Library Message");
    EXPECT_GE(box.width, captionNeed(box.caption));
}

TEST_F(Captions, ProgressDialogsShowTheirCaptionsWhole) {
    start();
    const std::pair<integer, std::string> dialogs[] = {{IDD_INVERSION_PROGRESS, "Inversion Progress"},
                                                       {IDD_EQUIVALENCE_PROGRESS, "Equivalence Analysis Progress"}};
    for (const auto& [id, caption] : dialogs) {
        kit::WDialogLoad(id);
        EXPECT_EQ(kt::dialogTitle(id), caption);
        const std::string file = (tmp.path / "progress.png").string();
        ASSERT_TRUE(kt::renderDialog(id, file));
        EXPECT_GE(kt::readPicture(file).width, captionNeed(caption)) << caption;
        EXPECT_TRUE(kt::layoutProblems(id).empty()) << caption;
        kit::WDialogUnload(id);
    }
}

}  // namespace
}  // namespace apptest
