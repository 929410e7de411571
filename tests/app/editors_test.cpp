// Whole sessions with the program's own data editors: a sounding typed in
// from File > New, corrected with Edit > Data, and an edit thrown away.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/services.h"
#include "app/shell.h"
#include "dialogs/data_editors.h"
#include "kit/kit_test.h"
#include "resources/dialog_ids.h"
#include "resources/grid_dialog_ids.h"
#include "tests/app/session.h"

namespace {

using namespace apptest;
using namespace qv::GRIDDLG;
namespace kt = kit::test;

struct Editors : Session {
    void SetUp() override {
        Session::SetUp();
        GRIDEDITORS.reset();
    }
};

TEST_F(Editors, NewDcSoundingTypedInThenEdited) {
    start();
    // New DC sounding: Wenner, apparent resistivities typed into the grid.
    kt::answerDialog(DLG::DCKIND, DLG::OK, {kt::chosen(DLG::WENNER), kt::chosen(DLG::RHOAONLY)});
    const char* rho[] = {"100", "90", "70", "50", "40", "45"};
    kt::whenIdle({[&] {
        ASSERT_TRUE(kt::dialogShown(RHOA));
        for (integer i = 1; i <= 6; ++i) {
            kt::editCell(RHOA, GRID_RHOA, 2, i, std::to_string(i * 2));
            kt::editCell(RHOA, GRID_RHOA, 3, i, rho[i - 1]);
        }
        kt::pressButton(RHOA, OK);
    }});
    pick(40037);
    const SOUNDING& S = SHELL.S;
    EXPECT_NE(title().find("[New DC Data *"), std::string::npos);
    ASSERT_EQ(S.NPTS, 6);
    EXPECT_EQ(S.STYPE, TYPENAMES::WENNER);
    EXPECT_FLOAT_EQ(S.TIME(6, 1), 12.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(3, 1), 70.0f);
    EXPECT_GE(S.M.NLAYER, 1);
    EXPECT_FALSE(S.LSAVED);
    EXPECT_TRUE(SHELL.SM.TIME.shares(S.TIME));

    // A forward run, then Edit > Data: one reading corrected; the synthetics
    // are gone and the twin shares the new data.
    pick(40005);
    ASSERT_TRUE(S.LSYNTH);
    SHELL.S.LSAVED = true;
    kt::whenIdle({[&] {
        kt::editCell(RHOA, GRID_RHOA, 3, 2, "85");
        kt::pressButton(RHOA, OK);
    }});
    pick(40044);
    EXPECT_FLOAT_EQ(S.VOLTS(2, 1), 85.0f);
    EXPECT_FALSE(S.LSYNTH);
    EXPECT_FALSE(S.LSAVED);
    EXPECT_EQ(S.SVOLT.extent1(), 6);
    EXPECT_TRUE(SHELL.SM.VOLTS.shares(S.VOLTS));

    // Rows deleted and then the edit cancelled: nothing changes.
    SHELL.S.LSAVED = true;
    kt::whenIdle({[&] {
        kt::pickCell(RHOA, GRID_RHOA, 2, 1);
        kt::pressButton(RHOA, DELETEROW);
        kt::pressButton(RHOA, DELETEROW);
        kt::pressButton(RHOA, CANCEL);
    }});
    pick(40044);
    EXPECT_EQ(S.NPTS, 6);
    EXPECT_FLOAT_EQ(S.TIME(1, 1), 2.0f);
    EXPECT_TRUE(S.LSAVED);

    // Every row deleted and OK: an empty grid counts as a cancel.
    kt::whenIdle({[&] {
        kt::pickCell(RHOA, GRID_RHOA, 2, 1);
        for (int k = 0; k < 6; ++k) kt::pressButton(RHOA, DELETEROW);
        kt::pressButton(RHOA, OK);
    }});
    pick(40044);
    EXPECT_EQ(S.NPTS, 6);
    EXPECT_FLOAT_EQ(S.VOLTS(6, 1), 45.0f);
    EXPECT_TRUE(S.LSAVED);
}

// A new sounding whose editor is cancelled leaves the sounding before it.
TEST_F(Editors, NewSoundingCancelledInTheGrid) {
    start();
    const integer npts = SHELL.S.NPTS;
    kt::answerDialog(DLG::DCKIND, DLG::OK, {kt::chosen(DLG::SCHLUMBERGER), kt::chosen(DLG::RHOAONLY)});
    kt::whenIdle({[&] {
        kt::editCell(RHOA_SCHL, GRID_RHOA_SCHL, 2, 1, "3");
        kt::pressButton(RHOA_SCHL, CANCEL);
    }});
    pick(40037);
    EXPECT_EQ(SHELL.S.NPTS, npts);
    EXPECT_EQ(SHELL.S.SNAME.trimmed(), "Default Data");
}

}  // namespace
