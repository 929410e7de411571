// The "Flat File Columns" dialogs: every one loads with a clean layout, its
// caption, the text view and the row limits, and one of them is drawn to a
// picture that can be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "resources/flat_dialog_ids.h"
#include "resources/resources.h"

namespace {

using namespace qv;
using namespace qv::FLATDLG;

TEST(FlatDialogs, LoadWithCleanLayouts) {
    REGISTERRESOURCES();
    for (integer dialog : {FLATDLG::RES, RESIP, MAXMIN, EMS, MT, TEM, MODEL, LOG}) {
        kit::WDialogLoad(dialog);
        EXPECT_EQ(kit::test::layoutProblems(dialog), std::vector<std::string>{}) << dialog;
        EXPECT_EQ(kit::test::dialogTitle(dialog), "Flat File Columns");
        EXPECT_EQ(kit::test::fieldState(dialog, TEXT), kit::FieldReadOnly) << dialog;
        for (integer f : {STARTROW, FIRSTROWSPIN, STOPROW, LASTROWSPIN})
            EXPECT_EQ(kit::test::fieldState(dialog, f), kit::FieldEnabled) << dialog << " " << f;
        // The row buttons are there, and disabled, where the dialog has them.
        const bool buttons = dialog == MAXMIN || dialog == EMS || dialog == MT || dialog == TEM;
        EXPECT_EQ(kit::test::fieldState(dialog, SETSTART), buttons ? kit::FieldDisabled : -1) << dialog;
        EXPECT_EQ(kit::test::fieldState(dialog, SETSTOP), buttons ? kit::FieldDisabled : -1) << dialog;
    }
    // The starting values the model dialog shows before it is filled.
    EXPECT_EQ(kit::test::fieldText(MODEL, RESIST), "2");
    EXPECT_EQ(kit::test::fieldText(MODEL, DISTANCE), "3");
    EXPECT_EQ(kit::test::fieldText(MODEL, MODELIP), "3");
    EXPECT_EQ(kit::test::fieldText(MODEL, FIRSTROWSPIN), "1");
    EXPECT_EQ(kit::test::fieldText(MODEL, LASTROWSPIN), "1000");
    EXPECT_EQ(kit::test::fieldText(MODEL, THICKNESS), "0");
    EXPECT_EQ(kit::test::fieldText(MODEL, DEPTH), "0");
    // And the well log's, with its depth multiplier unticked.
    EXPECT_EQ(kit::test::fieldText(LOG, DISTANCE), "3");
    EXPECT_EQ(kit::test::fieldText(LOG, RESIST), "2");
    EXPECT_EQ(kit::test::fieldText(LOG, MODELIP), "3");
    EXPECT_EQ(kit::test::fieldText(LOG, FIRSTROWSPIN), "1");
    EXPECT_EQ(kit::test::fieldText(LOG, LASTROWSPIN), "1000");
    EXPECT_EQ(kit::test::fieldText(LOG, X1000), "0");
    EXPECT_EQ(kit::test::fieldText(MT, MTFREQUENCY), "1");
    EXPECT_EQ(kit::test::fieldText(EMS, VMD), "5");
    for (integer dialog : {RESIP, MT, LOG}) {
        const std::string png =
            (std::filesystem::current_path() / ("flat_dialog_" + std::to_string(dialog) + ".png")).string();
        EXPECT_TRUE(kit::test::renderDialog(dialog, png)) << dialog;
    }
}

// Columns are counted from 1: the spin of a quantity every reading of the
// kind needs takes no column below 1 (a reader given column 0 would look for
// the word before a line's first), while one that a column of 0 leaves unread
// takes 0 and no less.
TEST(FlatDialogs, ColumnsAreCountedFromOne) {
    REGISTERRESOURCES();
    const struct {
        integer dialog;
        std::vector<integer> needed, optional;
    } dialogs[] = {
        {FLATDLG::RES, {SPACING, RESIST}, {MN, CURRENT}},
        {RESIP, {SPACING, RESIST}, {MN, CURRENT, IPDATA}},
        {MAXMIN, {VARYING}, {INPHASE, QUADRATURE}},
        {EMS, {EMSFREQUENCY, EMSSPACING}, {EMSHEIGHT, HMD, VMD}},
        {MT, {MTFREQUENCY, MTRESIST, MTPHASE}, {RESERROR, PHASEERROR}},
        {TEM, {TIME, VOLTAGE}, {}},
        {MODEL, {DISTANCE, RESIST}, {MODELIP}},
        {LOG, {DISTANCE, RESIST}, {MODELIP}},
    };
    for (const auto& d : dialogs) {
        kit::WDialogLoad(d.dialog);
        kit::WDialogSelect(d.dialog);
        for (const auto& [fields, least] : {std::pair{d.needed, 1}, std::pair{d.optional, 0}})
            for (integer f : fields)
                for (integer put : {0, -3}) {
                    kit::WDialogPutInteger(f, put);
                    int32_t got = -99;
                    kit::WDialogGetInteger(f, got);
                    EXPECT_EQ(got, least)
                        << "dialog " << d.dialog << ", field " << f << ", " << put << " put";
                }
        kit::WDialogUnload(d.dialog);
    }
}

}  // namespace
