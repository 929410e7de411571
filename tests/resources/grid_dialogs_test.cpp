// The data-entry grid dialogs: every one loads with a clean layout, its grid
// has the columns its editor addresses, and one is drawn to a picture that
// can be looked at.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/kit_grid.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "resources/grid_dialog_ids.h"
#include "resources/resources.h"

namespace {

using namespace qv;
using namespace qv::GRIDDLG;

TEST(GridDialogs, LoadWithCleanLayouts) {
    REGISTERRESOURCES();
    const std::pair<integer, integer> grids[] = {
        {RHOA_SCHL, GRID_RHOA_SCHL}, {RHOAIP_SCHL, GRID_RHOAIP_SCHL}, {RHOA, GRID_RHOA}, {RHOAIP, GRID_RHOAIP},
        {VI, GRID_VI},               {VI_SCHL, GRID_VI_SCHL},         {VIIP, GRID_VIIP}, {VIIP_SCHL, GRID_VIIP_SCHL},
        {MAXMIN, GRID_MAXMIN},       {EMS, GRID_EMS},                 {MT, GRID_MT}};
    // columns[k] belongs to grids[k]: both arrays are walked together through k, so a grid added
    // to one needs its count at the same place in the other; the fifth pair, VI, expects 7
    // columns.
    const integer columns[] = {5, 7, 4, 6, 7, 8, 9, 10, 6, 8, 8};
    integer k = 0;
    for (const auto& [dialog, grid] : grids) {
        kit::WDialogLoad(dialog);
        EXPECT_EQ(kit::test::layoutProblems(dialog), std::vector<std::string>{}) << dialog;
        // KitGridInfo with 2 is checked against that column count, and with 1 against 1000 rows
        // for every grid.
        EXPECT_EQ(kit::KitGridInfo(grid, 2), columns[k++]) << dialog;
        EXPECT_EQ(kit::KitGridInfo(grid, 1), 1000) << dialog;
        kit::WDialogUnload(dialog);
    }
    // These two dialogs have no grid checked here, only their layout.
    for (integer dialog : {EMS_SPECSDLG, TEM}) {
        kit::WDialogLoad(dialog);
        EXPECT_EQ(kit::test::layoutProblems(dialog), std::vector<std::string>{}) << dialog;
        kit::WDialogUnload(dialog);
    }

    // Each picture is written to the current folder under the dialog's number, such as
    // grid_dialog_101.png, and the dialog is unloaded after it.
    for (integer dialog : {VIIP_SCHL, TEM, 101, 154}) {
        kit::WDialogLoad(dialog);
        const std::string png =
            (std::filesystem::current_path() / ("grid_dialog_" + std::to_string(dialog) + ".png")).string();
        EXPECT_TRUE(kit::test::renderDialog(dialog, png)) << dialog;
        kit::WDialogUnload(dialog);
    }
}

}  // namespace
