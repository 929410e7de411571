// The data-entry grid dialogs as registered: every one loads with a clean
// layout (no two controls on one place, nothing outside the dialog).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "resources/grid_dialog_ids.h"
#include "resources/resources.h"

namespace {

using namespace qv::GRIDDLG;

TEST(GridDialogs, EveryGridDialogLaysOutCleanly) {
    qv::REGISTERRESOURCES();
    for (int32_t id : {RHOA_SCHL, RHOAIP_SCHL, RHOA, RHOAIP, VI, VI_SCHL, VIIP, VIIP_SCHL, MAXMIN, EMS, EMS_SPECSDLG, MT,
                       TEM}) {
        ASSERT_TRUE(kit::KitDialogRegistered(id)) << id;
        kit::WDialogLoad(id);
        EXPECT_EQ(kit::test::layoutProblems(id), std::vector<std::string>{}) << "dialog " << id;
        kit::WDialogUnload(id);
    }
}

}  // namespace
