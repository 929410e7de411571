/*
 * Builds a one-dialog layout, loads it, and checks the grid and field routines by reading back
 * what the kit holds. SetUp registers dialog 9301 with a 20-row grid of one real column, two
 * string fields and a check box, then loads it, so each test starts from empty controls. Numbers
 * go in through the QV routines and come back through the kit's test readers or the QV getters.
 */
#include "guilib/grid_fields.h"

#include <gtest/gtest.h>

#include "kit/kit_grid.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"

using namespace qv;

namespace {

constexpr integer DLG = 9301, GRID = 1, FIELD = 11, TEXT = 12, CHECK = 13;

class GridFields : public ::testing::Test {
protected:
    void SetUp() override {
        kit::DialogResource d;
        d.id = DLG;
        d.caption = "Grid Fields";
        kit::DialogControl g;
        g.id = GRID;
        g.kind = kit::CtlGrid;
        g.x = 10;
        g.y = 10;
        g.width = 300;
        g.height = 200;
        g.rows = 20;
        kit::GridColumn c;
        c.header = "Value";
        c.kind = kit::CellReal;
        g.columns = {c};
        kit::DialogControl f;
        f.id = FIELD;
        f.kind = kit::CtlString;
        f.x = 320;
        f.y = 10;
        f.width = 120;
        kit::DialogControl t = f;
        t.id = TEXT;
        t.y = 40;
        kit::DialogControl b;
        b.id = CHECK;
        b.kind = kit::CtlCheckBox;
        b.label = "Fixed";
        b.x = 320;
        b.y = 70;
        d.controls = {g, f, t, b};
        kit::KitRegisterDialog(d);
        kit::WDialogLoad(DLG);
    }
    // Reads column 1 of the grid at a 1-based row as the kit's own cell text.
    std::string cell(integer row) { return kit::test::cellText(DLG, GRID, 1, row); }
};

}  // namespace

TEST_F(GridFields, CellsShowAsManyDecimalsAsTheMagnitudeLeavesRoomFor) {
    struct Case { real v; const char* shown; };
    const Case cases[] = {
        {12345.6f, "  12346."}, {0.0f, "      0."}, {5000.0f, "  5000.0"}, {10000.0f, " 10000.0"},
        {2.5f, "  2.5000"}, {0.05f, " 5.0E-02"}, {-0.05f, "-5.0E-02"}, {0.1f, " 1.0E-01"},
    };
    // Each case takes its own row, so one case's text never shows in another's read.
    integer row = 1;
    for (const Case& c : cases) {
        QVGRIDPUTCELLREAL(GRID, 1, row, c.v);
        std::string s = cell(row);
        // The kit may trim the blanks of its cells; the digits are what count.
        std::string want = c.shown;
        want.erase(0, want.find_first_not_of(' '));
        s.erase(0, s.find_first_not_of(' '));
        EXPECT_EQ(s, want) << c.v;
        ++row;
    }
}

// Both large values come back as the 1.0E20 marker, so 2.0E10 is stored as missing rather than as
// itself; the plain values pass through unchanged.
TEST_F(GridFields, MissingValuesSurviveTheRoundTrip) {
    const real values[] = {1.5f, 1.0E20f, 3.25f, 2.0E10f};
    QVGRIDPUTREALG(GRID, 1, values, 4);
    real back[4];
    QVGRIDGETREAL(GRID, 1, back, 4);
    EXPECT_FLOAT_EQ(back[0], 1.5f);
    EXPECT_EQ(back[1], 1.0E20f);
    EXPECT_FLOAT_EQ(back[2], 3.25f);
    EXPECT_EQ(back[3], 1.0E20f);
    EXPECT_EQ(QVINFOGRIDCELLS(GRID, 1, 4, false), 1);
    EXPECT_EQ(QVINFOGRIDCELLS(GRID, 1, 4, true), 4);  // row 3 holds one: the row after it

    // The other write routine keeps the same marker and values.
    QVGRIDPUTREAL(GRID, 1, values, 4);
    QVGRIDGETREAL(GRID, 1, back, 4);
    EXPECT_EQ(back[1], 1.0E20f);
    EXPECT_FLOAT_EQ(back[2], 3.25f);

    // A formatted write fills all three rows, and both counts read 3; after every cell is cleared
    // they read 1 and 0.
    const real full[] = {1, 2, 3};
    QVGRIDPUTREALF(GRID, 1, full, 3, "(F8.2)");
    EXPECT_EQ(QVINFOGRIDCELLS(GRID, 1, 3, false), 3);
    EXPECT_EQ(QVINFOGRIDCELLS(GRID, 1, 3, true), 3);
    for (integer r = 1; r <= 3; ++r) kit::WGridClearCell(GRID, 1, r);
    EXPECT_EQ(QVINFOGRIDCELLS(GRID, 1, 3, true), 1);
    EXPECT_EQ(QVINFOGRIDCELLS(GRID, 1, 3, false), 0);
}

TEST_F(GridFields, FieldsShowUnknownNumbersAndTexts) {
    QVPUTREAL(FIELD, 1.0E20f);
    EXPECT_EQ(kit::test::fieldText(DLG, FIELD), "Unknown");
    QVPUTREAL(FIELD, 0.5f);
    EXPECT_NE(kit::test::fieldText(DLG, FIELD).find("0.50000"), std::string::npos);
    QVPUTREAL(FIELD, 1.5E5f);
    EXPECT_NE(kit::test::fieldText(DLG, FIELD).find("150000."), std::string::npos);

    // A length of 3 keeps the first three characters; a length of 0 leaves one blank, not an empty
    // field.
    PUTDLGSTRING(TEXT, "abcdef", 3);
    EXPECT_EQ(kit::test::fieldText(DLG, TEXT), "abc");
    PUTDLGSTRING(TEXT, "abcdef", 0);
    EXPECT_EQ(kit::test::fieldText(DLG, TEXT), " ");

    // A raw 1 reads back as true with raw -1, and a raw 2 reads back as false with raw 0.
    WDIALOGPUTCHECKBOXL(CHECK, logical::from_raw(1));  // only the lowest bit counts
    logical l;
    EXPECT_TRUE(bool(WDIALOGGETCHECKBOXL(CHECK, l)));
    EXPECT_EQ(l.raw, -1);
    WDIALOGPUTCHECKBOXL(CHECK, logical::from_raw(2));
    EXPECT_FALSE(bool(WDIALOGGETCHECKBOXL(CHECK, l)));
    EXPECT_EQ(l.raw, 0);
}
