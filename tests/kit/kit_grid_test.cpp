#include "kit/kit_dialogs.h"
#include "kit/kit_grid.h"
#include "kit/kit_queue.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "tests/kit/sample_resources.h"
#include "tests/kit/taken.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace kit;
using namespace samples;

namespace {

constexpr int32_t G = kModelGrid;
constexpr float kMissing = 1.0e20f;  // the program's marker of a value it does not have

void loadModel() {
    registerModelDialog();
    WDialogLoad(kModel);
}

// What the program's grid wrappers do with its marker: a missing value
// empties the cell, an empty cell reads back as the marker.
void putOrClear(int32_t col, int32_t row, float v, const char* fmt) {
    if (v > 1.0e10f) WGridClearCell(G, col, row);
    else WGridPutCellReal(G, col, row, v, fmt);
}

// The text a real put in that format holds, as the dialogs' real fields write it.
std::string formatRealText(float v, const char* format) {
    WDialogPutReal(1042, v, format);
    return test::fieldText(kModel, 1042);
}

float getOrMissing(int32_t col, int32_t row) {
    if (WInfoGridCell(G, col, row, 1) <= 0) return kMissing;
    float v = 0;
    WGridGetCellReal(G, col, row, v);
    return v;
}

}  // namespace

TEST(KitGrid, ColumnsRoundTripInTheirFormatAndShorterWritesEmptyTheRest) {
    loadModel();
    EXPECT_EQ(KitGridInfo(G, 1), 1000);
    EXPECT_EQ(KitGridInfo(G, 2), 7);
    std::vector<int32_t> rowNumbers(1000);
    std::iota(rowNumbers.begin(), rowNumbers.end(), 1);
    WGridPutInteger(G, 1, rowNumbers.data(), 1000);
    const float rho[] = {15.0f, 100.004f, 3.14159f, 0.006f};
    WGridPutReal(G, 2, rho, 4, "(F9.2)");
    EXPECT_EQ(test::cellText(kModel, G, 2, 2), "100.00");
    std::vector<float> back(6, 0.0f);
    KitGridGetRealColumn(G, 2, back.data(), 6);
    // Shown in the column's layout, a number the program put in reads back
    // whole while its cell shows what was written.
    EXPECT_FLOAT_EQ(back[0], 15.0f);
    EXPECT_FLOAT_EQ(back[1], 100.004f);
    EXPECT_FLOAT_EQ(back[2], 3.14159f);
    EXPECT_FLOAT_EQ(back[3], 0.006f);
    EXPECT_FLOAT_EQ(back[4], KitUnsetReal) << "an empty cell reads as unset";
    // What the user types is what the cell gives, even where it is the text
    // shown before; text that is no number gives no number.
    WDialogShow(-1, -1, 0, DlgModeless);
    ASSERT_TRUE(test::editCell(kModel, G, 2, 2, "100.01"));
    ASSERT_TRUE(test::editCell(kModel, G, 2, 3, "3.14"));
    float typed = 0;
    WGridGetCellReal(G, 2, 2, typed);
    EXPECT_FLOAT_EQ(typed, 100.01f);
    WGridGetCellReal(G, 2, 3, typed);
    EXPECT_FLOAT_EQ(typed, 3.14159f) << "the same text: the number stays";
    ASSERT_TRUE(test::editCell(kModel, G, 2, 3, "pi"));
    EXPECT_EQ(WInfoGridCell(G, 2, 3, 1), 0);
    WDialogHide();
    WGridPutReal(G, 2, rho, 4, "(F9.2)");
    EXPECT_EQ(WInfoGridCell(G, 2, 4, 1), 1);
    EXPECT_EQ(WInfoGridCell(G, 2, 5, 1), 0);

    // A shorter column write empties the rows it no longer reaches.
    WGridPutReal(G, 2, rho, 2);
    EXPECT_EQ(WInfoGridCell(G, 2, 2, 1), 1);
    EXPECT_EQ(WInfoGridCell(G, 2, 3, 1), 0);
    EXPECT_EQ(test::cellText(kModel, G, 2, 2), "100.004") << "no format: the kit's default display";

    std::vector<int32_t> nums(3);
    KitGridGetIntegerColumn(G, 1, nums.data(), 3);
    EXPECT_EQ(nums, (std::vector<int32_t>{1, 2, 3}));
    std::vector<int32_t> all(1000);
    KitGridGetIntegerColumn(G, 1, all.data(), 1000);
    EXPECT_EQ(all.back(), 1000);
    EXPECT_EQ(WInfoGridCell(G, 1, 1001, 1), 0) << "outside the grid";
    EXPECT_EQ(WInfoGridCell(G, 2, 1, 2), 0) << "other codes";
}

TEST(KitGrid, MissingValueMarkerSurvivesTheGrid) {
    loadModel();
    const float values[] = {4.0f, kMissing, 2.5e11f, 12345.6f, -0.05f, 0.0f};
    for (int32_t r = 1; r <= 6; ++r) putOrClear(4, r, values[r - 1], "(F10.1)");
    for (int32_t r = 1; r <= 6; ++r) {
        float want = values[r - 1] > 1.0e10f ? kMissing : values[r - 1];
        EXPECT_FLOAT_EQ(getOrMissing(4, r), want) << "row " << r;
    }
    float raw = 0;
    WGridGetCellReal(G, 4, 2, raw);
    EXPECT_FLOAT_EQ(raw, KitUnsetReal);
    // The marker written as a number is a valid number too.
    WGridPutCellReal(G, 4, 7, kMissing);
    EXPECT_EQ(WInfoGridCell(G, 4, 7, 1), 1);
    WGridGetCellReal(G, 4, 7, raw);
    EXPECT_FLOAT_EQ(raw, kMissing);
    WGridClearCell(G, 4, 7);
    EXPECT_EQ(WInfoGridCell(G, 4, 7, 1), 0);
    EXPECT_EQ(test::cellText(kModel, G, 4, 7), "");
}

TEST(KitGrid, CheckBoxCellsAreValidOnlyWhenTicked) {
    loadModel();
    const int32_t fix[] = {1, 0, -1, 0};
    WGridPutCheckBox(G, 3, fix, 4);
    std::vector<int32_t> back(5, 9);
    KitGridGetCheckColumn(G, 3, back.data(), 5);
    EXPECT_EQ(back, (std::vector<int32_t>{1, 0, 1, 0, 0}));
    EXPECT_EQ(WInfoGridCell(G, 3, 1, 1), 1);
    EXPECT_EQ(WInfoGridCell(G, 3, 2, 1), 0);
    WGridClearCell(G, 3, 1);
    int32_t s = 1;
    WGridGetCellCheckBox(G, 3, 1, s);
    EXPECT_EQ(s, 0);
    // A shorter write unticks the rest.
    WGridPutCheckBox(G, 3, fix, 1);
    KitGridGetCheckColumn(G, 3, back.data(), 3);
    EXPECT_EQ(back[2], 0);
}

TEST(KitGrid, TextCellsAreValidWhenNotBlankAndNumbersMustBeWhole) {
    loadModel();
    WGridPutCellString(G, 2, 1, "   ");
    EXPECT_EQ(WInfoGridCell(G, 2, 1, 1), 0);
    WGridPutCellString(G, 2, 1, "12,5");
    EXPECT_EQ(WInfoGridCell(G, 2, 1, 1), 0) << "garbled numbers are not valid";
    WGridPutCellString(G, 1, 1, "2.5");
    EXPECT_EQ(WInfoGridCell(G, 1, 1, 1), 0) << "an integer column takes whole numbers";
    int32_t n = 0;
    KitGridGetIntegerColumn(G, 1, &n, 1);
    EXPECT_EQ(n, KitUnsetInteger);
    WGridPutCellString(G, 1, 1, "7");
    KitGridGetIntegerColumn(G, 1, &n, 1);
    EXPECT_EQ(n, 7);
    std::string s;
    WGridGetCellString(G, 2, 1, s);
    EXPECT_EQ(s, "12,5");
}

TEST(KitGrid, ColumnsAreRebuiltFromTemplates) {
    registerTimeDialog();
    WDialogLoad(kTimes);
    const float t[] = {0.1f, 0.2f};
    WGridPutReal(kTimeGrid, 2, t, 2);
    const int32_t sweeps = 3;
    std::vector<int32_t> templates{1};
    for (int32_t k = 1; k <= sweeps; ++k) templates.insert(templates.end(), {2, 3, 4});
    WGridColumns(kTimeGrid, templates);
    EXPECT_EQ(KitGridInfo(kTimeGrid, 2), 1 + 3 * sweeps);
    EXPECT_EQ(WInfoGridCell(kTimeGrid, 2, 1, 1), 0) << "rebuilding empties the cells";
    for (int32_t k = 1; k <= sweeps; ++k) {
        WGridLabelColumn(kTimeGrid, 3 * k - 1, "T Sw " + std::to_string(k));
        WGridLabelColumn(kTimeGrid, 3 * k, "V Sw " + std::to_string(k) + "   ");
    }
    EXPECT_EQ(test::columnHeader(kTimes, kTimeGrid, 1), "No.");
    EXPECT_EQ(test::columnHeader(kTimes, kTimeGrid, 5), "T Sw 2");
    EXPECT_EQ(test::columnHeader(kTimes, kTimeGrid, 9), "V Sw 3") << "trailing blanks are not shown";
    EXPECT_EQ(test::columnHeader(kTimes, kTimeGrid, 10), "Mask");
    // Column 7 is a mask column by its template.
    const int32_t mask[] = {1, 1};
    WGridPutCheckBox(kTimeGrid, 7, mask, 2);
    EXPECT_EQ(WInfoGridCell(kTimeGrid, 7, 2, 1), 1);
    WGridRows(kTimeGrid, 250);
    EXPECT_EQ(KitGridInfo(kTimeGrid, 1), 250);
    int32_t box = 9;
    WGridGetCellCheckBox(kTimeGrid, 10, 250, box);
    EXPECT_EQ(box, 0);
    EXPECT_NONFATAL_FAILURE(WGridColumns(kTimeGrid, std::vector<int32_t>{1, 5}), "template column 5");
    EXPECT_NONFATAL_FAILURE(WGridLabelColumn(kTimeGrid, 3, "x"), "no column 3");
}

TEST(KitGrid, CurrentCellIsTheProgramsToSetQuietly) {
    loadModel();
    EXPECT_EQ(KitGridInfo(G, 4), 1) << "a fresh grid starts at its first cell";
    EXPECT_EQ(KitGridInfo(G, 5), 1);
    WDialogShow(-1, -1, 0, DlgSemiModeless);
    KitMessageEnable(MsgFieldChanged, true);
    drainAll();
    WGridSetCell(G, 4, 3);
    EXPECT_EQ(KitGridInfo(G, 4), 4);
    EXPECT_EQ(KitGridInfo(G, 5), 3);
    WGridSetCell(G, 9, 3);  // no such column: nothing changes
    EXPECT_EQ(KitGridInfo(G, 4), 4);
    EXPECT_TRUE(drainAll().empty());
    KitMessageEnable(MsgFieldChanged, false);
}

TEST(KitGrid, UserMovesBetweenCellsCarryTheCellLeftAndEntered) {
    loadModel();
    WDialogShow(-1, -1, 0, DlgSemiModeless);
    KitMessageEnable(MsgFieldChanged, true);
    KitMessageEnable(MsgPushButton, true);
    WGridSetCell(G, 2, 1);
    drainAll();
    EXPECT_EQ(test::inputField(kModel), G) << "the program's pointing puts the input in the grid";
    ASSERT_TRUE(test::pickCell(kModel, G, 3, 2));
    std::vector<Taken> got = drainAll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg.x, KitGridCellPack(2, 1));
    EXPECT_EQ(got[0].msg.y, KitGridCellPack(3, 2));
    ASSERT_TRUE(test::leaveField(kModel));
    drainAll();

    ASSERT_TRUE(test::pickCell(kModel, G, 4, 3));
    got = drainAll();
    ASSERT_EQ(got.size(), 2u);
    // Into the grid (at the cell current then), then from cell to cell.
    EXPECT_EQ(got[0].msg.value1, 0);
    EXPECT_EQ(got[0].msg.value2, G);
    EXPECT_EQ(got[0].msg.y, KitGridCellPack(3, 2));
    EXPECT_EQ(got[1].msg.value1, G);
    EXPECT_EQ(got[1].msg.value2, G);
    EXPECT_EQ(got[1].msg.x, KitGridCellPack(3, 2));
    EXPECT_EQ(got[1].msg.y, KitGridCellPack(4, 3));
    int32_t c = 0, r = 0;
    KitGridCellSplit(got[1].msg.y, c, r);
    EXPECT_EQ(c, 4);
    EXPECT_EQ(r, 3);

    ASSERT_TRUE(test::editCell(kModel, G, 4, 3, "15"));
    ASSERT_TRUE(test::editCell(kModel, G, 4, 4, "20"));
    got = drainAll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg.x, KitGridCellPack(4, 3)) << "the cell just typed into is the one left";
    EXPECT_EQ(got[0].msg.y, KitGridCellPack(4, 4));
    float v = 0;
    WGridGetCellReal(G, 4, 3, v);
    EXPECT_FLOAT_EQ(v, 15.0f);

    // Out of the grid into another field.
    ASSERT_TRUE(test::focusField(kModel, 1032));
    got = drainAll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg.value1, G);
    EXPECT_EQ(got[0].msg.value2, 1032);
    EXPECT_EQ(got[0].msg.x, KitGridCellPack(4, 4));
    EXPECT_EQ(got[0].msg.y, 0);

    // A push button takes the input out of the field first.
    ASSERT_TRUE(test::pressButton(kModel, 40005));
    got = drainAll();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, MsgFieldChanged);
    EXPECT_EQ(got[0].msg.value1, 1032);
    EXPECT_EQ(got[1].type, MsgPushButton);
    EXPECT_EQ(got[1].msg.value1, 40005);
    KitMessageEnable(MsgFieldChanged, false);
}

TEST(KitGrid, ColumnStatesAndRangesDecideWhatTheUserCanType) {
    registerTimeDialog();
    WDialogLoad(kTimes);
    WDialogShow(-1, -1, 0, DlgSemiModeless);
    EXPECT_NONFATAL_FAILURE(test::editCell(kTimes, kTimeGrid, 3, 1, "0"), "range");
    EXPECT_EQ(test::cellText(kTimes, kTimeGrid, 3, 1), "") << "a refused value leaves the cell";
    EXPECT_TRUE(test::editCell(kTimes, kTimeGrid, 3, 1, "2.5e3"));
    EXPECT_TRUE(test::editCell(kTimes, kTimeGrid, 3, 2, "n/a")) << "text is taken; it is just not valid";
    EXPECT_EQ(WInfoGridCell(kTimeGrid, 3, 2, 1), 0);

    WGridState(kTimeGrid, 3, 2);
    EXPECT_EQ(test::columnState(kTimes, kTimeGrid, 3), 2);
    EXPECT_NONFATAL_FAILURE(test::editCell(kTimes, kTimeGrid, 3, 1, "7"), "cannot be edited");
    EXPECT_EQ(test::cellText(kTimes, kTimeGrid, 3, 1), "2.5e3");
    WGridPutCellReal(kTimeGrid, 3, 1, 7.0f);
    EXPECT_EQ(test::cellText(kTimes, kTimeGrid, 3, 1), "7") << "the program still writes it";
    WGridState(kTimeGrid, 3, 3);
    EXPECT_NONFATAL_FAILURE(test::pickCell(kTimes, kTimeGrid, 3, 1), "hidden");
    WGridState(kTimeGrid, 3, 1);
    EXPECT_TRUE(test::editCell(kTimes, kTimeGrid, 4, 1, "1"));
    EXPECT_EQ(WInfoGridCell(kTimeGrid, 4, 1, 1), 1);
    EXPECT_NONFATAL_FAILURE(test::editCell(kTimes, kTimeGrid, 4, 1, "yes"), "\"1\" or \"0\"");
}

TEST(KitGrid, CellColoursAndTheirRestore) {
    loadModel();
    const int32_t white = 255 * 65536 + 255 * 256 + 255, blue = 255;
    WGridColourCell(G, 2, 5, white, blue);
    int32_t fg = 0, bg = 0;
    test::cellColours(kModel, G, 2, 5, fg, bg);
    EXPECT_EQ(fg, white);
    EXPECT_EQ(bg, blue);
    EXPECT_EQ(WInfoGridCell(G, 2, 5, 1), 0) << "colouring an empty cell gives it no value";
    WGridColourCell(G, 2, 5, -1, -1);
    test::cellColours(kModel, G, 2, 5, fg, bg);
    EXPECT_EQ(fg, -1);
    EXPECT_EQ(bg, -1);
}

TEST(KitGrid, PackedCellsSplitIntoColumnAndRow) {
    struct Case {
        int32_t packed, column, row;
    };
    const Case cases[] = {
        {(1 << 18) + 1, 1, 1},
        {7 * 262144 + 1000, 7, 1000},
        {0, 0, 0},
        {int32_t((16383u << 18) | 262143u), 16383, 262143},
    };
    for (const Case& c : cases) {
        int32_t col = -1, row = -1;
        KitGridCellSplit(c.packed, col, row);
        EXPECT_EQ(col, c.column);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(KitGridCellPack(c.column, c.row), c.packed);
    }
}

TEST(KitGrid, ScriptedModalAnswerTypesIntoCells) {
    loadModel();
    test::answerDialog(kModel, 1,
                       {test::cellTyped(G, 2, 1, "100"), test::cellTyped(G, 3, 1, "1"), test::typed(1032, "250")});
    WDialogShow(-1, -1, 0, DlgModal);
    EXPECT_EQ(KitDialogInfo(1), 1);
    float v = 0;
    WGridGetCellReal(G, 2, 1, v);
    EXPECT_FLOAT_EQ(v, 100.0f);
    int32_t box = 0;
    WGridGetCellCheckBox(G, 3, 1, box);
    EXPECT_EQ(box, 1);
    EXPECT_EQ(KitGridInfo(G, 4), 3) << "typing into a cell makes it current";
    WDialogGetReal(1032, v);
    EXPECT_FLOAT_EQ(v, 250.0f);
}

TEST(KitGrid, CallsOnAFieldThatIsNoGridAreReported) {
    loadModel();
    float v = 0;
    EXPECT_NONFATAL_FAILURE(WGridGetCellReal(1032, 1, 1, v), "real field");
    EXPECT_FLOAT_EQ(v, KitUnsetReal);
    EXPECT_NONFATAL_FAILURE(WGridRows(5555, 10), "no field 5555");
}

TEST(KitGrid, WhatTheCellEditorHoldsLandsBeforeAButtonActs) {
    loadModel();
    WDialogShow(-1, -1, 0, DlgSemiModeless);
    KitMessageEnable(MsgPushButton, true);
    ASSERT_TRUE(test::typeInCellEditor(kModel, G, 2, 5, "42"));
    EXPECT_EQ(test::cellText(kModel, G, 2, 5), "") << "still in the editor";
    drainAll();
    ASSERT_TRUE(test::pressButton(kModel, 1));
    EXPECT_EQ(test::cellText(kModel, G, 2, 5), "42");
    std::vector<Taken> got = drainAll();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().type, MsgPushButton);
    EXPECT_NONFATAL_FAILURE(test::typeInCellEditor(kModel, G, 3, 5, "1"), "opens no editor");
}

TEST(KitGrid, TheCellEditorRefusesWhatTheColumnRefuses) {
    registerTimeDialog();
    WDialogLoad(kTimes);
    WDialogShow(-1, -1, 0, DlgSemiModeless);
    WGridPutCellReal(kTimeGrid, 3, 1, 5.0f);
    ASSERT_TRUE(test::typeInCellEditor(kTimes, kTimeGrid, 3, 1, "0"));
    ASSERT_TRUE(test::pressButton(kTimes, 1));
    EXPECT_EQ(test::cellText(kTimes, kTimeGrid, 3, 1), "5") << "out of range: the old value stays";
    WGridState(kTimeGrid, 2, 2);
    EXPECT_NONFATAL_FAILURE(test::typeInCellEditor(kTimes, kTimeGrid, 2, 1, "1"), "opens no editor");
}

// A number column shows all its numbers in one style chosen from what it
// holds, whatever format each was put with, while every cell keeps its own
// text (what reads back); the column widens to show its numbers whole.
TEST(KitGrid, ANumberColumnShowsOneStyleAndKeepsEveryDigit) {
    struct Put {
        float v;
        const char* format;
    };
    struct Case {
        const char* what;
        std::vector<Put> puts;
        std::vector<const char*> shown;
    };
    const Case cases[] = {
        {"fixed with the decimals the most precise needs",
         {{4, "(F8.4)"}, {1, "(F9.2)"}, {0.085087f, "(1PE12.4)"}, {0.15397f, "(F8.5)"}},
         {"4.000000", "1.000000", "0.085087", "0.153970"}},
        {"zero, negatives and whole numbers", {{0, "(F8.0)"}, {-2.5f, ""}, {10, "(I5)"}}, {"0.0", "-2.5", "10.0"}},
        {"magnitudes too far apart for the fixed form", {{1234.5f, ""}, {0.00012345f, ""}},
         {"1.2345E+03", "1.2345E-04"}},
        {"all of them tiny", {{2.5e-6f, ""}, {1.25e-5f, ""}}, {"2.50E-06", "1.25E-05"}},
        {"too wide for the column's own width", {{-1.234567e-9f, ""}, {1, ""}}, {"-1.234567E-09", "1.000000E+00"}},
        {"seven digits of a reading", {{101.445619583f, "(F13.9)"}, {2, ""}}, {"101.4456", "2.0000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadModel();
        const int32_t col = 4;
        for (std::size_t i = 0; i < c.puts.size(); ++i)
            WGridPutCellReal(G, col, int32_t(i + 1), c.puts[i].v, c.puts[i].format);
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            const int32_t row = int32_t(i + 1);
            EXPECT_EQ(test::cellShown(kModel, G, col, row), c.shown[i]) << row;
            EXPECT_EQ(test::cellText(kModel, G, col, row), formatRealText(c.puts[i].v, c.puts[i].format)) << row;
        }
    }
}

// The style follows the column's values as they change, and what the user
// types reads back as typed.
TEST(KitGrid, TheStyleIsChosenAgainWhenValuesChange) {
    loadModel();
    WDialogShow(-1, -1, 0, DlgModeless);
    const float v[] = {1.5f, 2.25f};
    WGridPutReal(G, 5, v, 2);
    EXPECT_EQ(test::cellShown(kModel, G, 5, 1), "1.50");
    ASSERT_TRUE(test::editCell(kModel, G, 5, 2, "0.123456"));
    EXPECT_EQ(test::cellShown(kModel, G, 5, 1), "1.500000");
    EXPECT_EQ(test::cellShown(kModel, G, 5, 2), "0.123456");
    float back = 0;
    WGridGetCellReal(G, 5, 2, back);
    EXPECT_FLOAT_EQ(back, 0.123456f);
    WGridClearCell(G, 5, 2);
    EXPECT_EQ(test::cellShown(kModel, G, 5, 1), "1.5");
    EXPECT_EQ(test::cellShown(kModel, G, 5, 2), "");
}

// An editor opened on a cell before the program has filled it (Tab opens the
// next cell's editor at once) shows what the program then puts there until
// the user types, so moving on keeps the program's number; typed text is
// never put back.
TEST(KitGrid, AnEditorNotTypedInFollowsWhatTheProgramPuts) {
    loadModel();
    WDialogShow(-1, -1, 0, DlgSemiModeless);
    KitMessageEnable(MsgPushButton, true);
    ASSERT_TRUE(test::typeInCellEditor(kModel, G, 2, 6, ""));
    WGridPutCellReal(G, 2, 6, 7.25f, "(F6.2)");
    ASSERT_TRUE(test::pressButton(kModel, 1));
    EXPECT_EQ(test::cellText(kModel, G, 2, 6), "7.25");
    ASSERT_TRUE(test::typeInCellEditor(kModel, G, 2, 7, "42"));
    WGridPutCellReal(G, 2, 7, 7.25f, "(F6.2)");
    ASSERT_TRUE(test::pressButton(kModel, 1));
    EXPECT_EQ(test::cellText(kModel, G, 2, 7), "42");
    drainAll();
}

// The input moves only through cells the user can change. Typing readings
// with Tab between them fills a row and goes on at the first cell of the
// next row that takes input: the read-only row numbers never take the input,
// nor do digits typed while no cell takes them jump to another row. A click
// on a row number puts the input in that row's first cell that takes it.
TEST(KitGrid, TabAndClicksPassOverColumnsTheUserOnlyReads) {
    loadModel();
    std::vector<int32_t> rowNumbers(1000);
    std::iota(rowNumbers.begin(), rowNumbers.end(), 1);
    WGridPutInteger(G, 1, rowNumbers.data(), 1000);
    WGridState(G, 1, FieldReadOnly);
    WGridState(G, 5, FieldReadOnly);   // Depth, worked out from the thicknesses
    WDialogShow(-1, -1, 0, DlgModeless);
    auto current = [] { return std::make_pair(KitGridInfo(G, 4), KitGridInfo(G, 5)); };
    using Cell = std::pair<int32_t, int32_t>;

    ASSERT_TRUE(test::pickCell(kModel, G, 2, 1));
    // Rho, its box, thickness, (not depth), elevation, its box, next row.
    const std::vector<Cell> along = {{3, 1}, {4, 1}, {6, 1}, {7, 1}, {2, 2}, {3, 2}};
    for (const Cell& c : along) {
        ASSERT_TRUE(test::pressKey(kModel, test::KeyTab));
        EXPECT_EQ(current(), c);
    }
    for (auto it = along.rbegin() + 1; it != along.rend(); ++it) {
        ASSERT_TRUE(test::pressKey(kModel, test::KeyBacktab));
        EXPECT_EQ(current(), *it);
    }
    ASSERT_TRUE(test::pressKey(kModel, test::KeyBacktab));
    EXPECT_EQ(current(), Cell(2, 1));
    ASSERT_TRUE(test::pressKey(kModel, test::KeyBacktab));
    EXPECT_EQ(current(), Cell(2, 1)) << "no cell before the first one: the input leaves the grid";
    EXPECT_NE(test::inputField(kModel), G);

    // Readings typed with Tab between them land in the rows they belong to.
    ASSERT_TRUE(test::pickCell(kModel, G, 2, 1));
    ASSERT_TRUE(test::typeKeys(kModel, "15"));
    ASSERT_TRUE(test::pressKey(kModel, test::KeyTab));
    ASSERT_TRUE(test::pressKey(kModel, test::KeyTab));
    ASSERT_TRUE(test::typeKeys(kModel, "2.5"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(test::pressKey(kModel, test::KeyTab));
    ASSERT_TRUE(test::typeKeys(kModel, "40"));
    ASSERT_TRUE(test::pressKey(kModel, test::KeyTab));
    EXPECT_EQ(test::cellText(kModel, G, 2, 1), "15");
    EXPECT_EQ(test::cellText(kModel, G, 4, 1), "2.5");
    EXPECT_EQ(test::cellText(kModel, G, 2, 2), "40");
    EXPECT_EQ(current(), Cell(3, 2));

    // A click on a row number, or on the depth, goes to the row's next cell
    // that takes input; digits typed then go into it, not into a search.
    ASSERT_TRUE(test::pickCell(kModel, G, 1, 30));
    EXPECT_EQ(current(), Cell(2, 30));
    ASSERT_TRUE(test::pickCell(kModel, G, 5, 4));
    EXPECT_EQ(current(), Cell(6, 4));
    WGridSetCell(G, 1, 7);   // the program may still put it there
    ASSERT_TRUE(test::typeKeys(kModel, "101"));
    EXPECT_EQ(current(), Cell(1, 7)) << "no keyboard search through the row numbers";
    EXPECT_EQ(test::cellText(kModel, G, 1, 7), "7");
}
