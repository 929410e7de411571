// "Choose MT Rotation": the preview beside the three curves, OK and Cancel,
// laid out without overlaps, xy chosen as it loads.
#include <gtest/gtest.h>

#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "resources/mt_dialog_ids.h"
#include "resources/resources.h"

namespace {

using namespace qv;
namespace kt = kit::test;

TEST(MTDialogs, ChooseMtRotationLoadsWithItsCurvesAndPreview) {
    REGISTERRESOURCES();
    kit::WDialogLoad(MTDLG::ROTATION);
    EXPECT_EQ(kt::layoutProblems(MTDLG::ROTATION), std::vector<std::string>{});
    EXPECT_EQ(kt::dialogTitle(MTDLG::ROTATION), "Choose MT Rotation");
    const std::pair<integer, const char*> fields[] = {{MTDLG::XY, "1"}, {MTDLG::YX, "0"}, {MTDLG::INVARIANT, "0"}};
    for (const auto& [id, on] : fields) EXPECT_EQ(kt::fieldText(MTDLG::ROTATION, id), on) << id;
    EXPECT_EQ(kt::fieldState(MTDLG::ROTATION, MTDLG::PREVIEW), kit::FieldEnabled);
    EXPECT_EQ(kt::fieldText(MTDLG::ROTATION, 1), "OK");
    EXPECT_EQ(kt::fieldText(MTDLG::ROTATION, 2), "Cancel");
    // The preview is the program's to draw into.
    EXPECT_TRUE(kit::WDialogSelectDrawing(MTDLG::PREVIEW));
    kit::WDialogUnload(MTDLG::ROTATION);
}

}  // namespace
