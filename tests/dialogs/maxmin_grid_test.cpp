// The MaxMin grid worked as a user works it: the editor's own loop runs while
// scripted steps type, pick cells and press buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/dialogs/grid_fixture.h"
#include "tests/kit/temp_folder.h"

namespace {

using namespace qv;
using namespace gridtest;
namespace G = GRIDDLG;

constexpr integer DIALOG = G::MAXMIN, GRID = G::GRID_MAXMIN;

struct Point {
    real varying, inphase, quadrature;
    bool inmask = false, quadmask = false;
};

std::string maxmin_cell(integer col, integer row) { return cellText(DIALOG, GRID, col, row); }

// The grid's column as shown, rows 1..n.
std::vector<std::string> column(integer col, integer n) {
    std::vector<std::string> v;
    for (integer i = 1; i <= n; ++i) v.push_back(maxmin_cell(col, i));
    return v;
}

// The fixed values of the soundings made here: frequency, spacing, height.
const MMFIXEDVALUES FIXED{1760, 100, 2};

struct MaxMinGrid : GridTest {
    // A horizontal-coplanar sounding of the points given, varying ISNDVAR,
    // its other two quantities the fixed values, its error bars set.
    static SNDDATA sounding(integer ISNDVAR, const std::vector<Point>& pts) {
        SNDDATA D;
        D.SNAME = "Line 4 Stn 200";
        D.STYPE = TYPENAMES::HORIZCOPLANAR;
        D.LUNIT = UNITLABELS::METERS;
        D.XEAST = 5000.4f;
        D.YNORTH = 200;
        D.ZELEV = 310.5f;
        D.NPANEL = 1;
        D.ISNDVAR = ISNDVAR;
        D.LMASKON = true;
        const integer n = integer(pts.size());
        const integer v = ISNDVAR == 2 || ISNDVAR == 3 ? ISNDVAR : 1;
        qvtest::size_data(D, n, 3, 2);
        D.UVOLTS.fill(0.5f);
        for (integer i = 1; i <= n; ++i) {
            const Point& p = pts[std::size_t(i - 1)];
            D.TIME(i, 1) = FIXED.FREQUENCY;
            D.TIME(i, 2) = FIXED.SPACING;
            D.TIME(i, 3) = FIXED.HEIGHT;
            D.TIME(i, v) = p.varying;
            D.VOLTS(i, 1) = p.inphase;
            D.VOLTS(i, 2) = p.quadrature;
            D.LMASK(i, 1) = p.inmask;
            D.LMASK(i, 2) = p.quadmask;
        }
        D.NSET(1) = n;
        D.KCALC(1) = 2;
        // The transmitter settings as a sounding of three sweeps left them:
        // OK keeps them.
        for (auto* a : {&D.AMPS, &D.RAMP, &D.FREQ, &D.AREA, &D.TSHIFT}) a->allocate(3, 0.0f);
        D.TSHIFT(1) = 0.25f;
        D.NTURNS.allocate(3, 1);
        return D;
    }
    static std::vector<Point> frequencies() {
        return {{110, 12.5f, 3.25f}, {220, 8, 4.5f, true}, {440, 3.75f, 6, false, true}, {880, -1.5f, 7.25f}};
    }
};

TEST_F(MaxMinGrid, OpensTheSoundingAndStoresItBackUnchanged) {
    SNDDATA D = sounding(1, frequencies());
    whenIdle({[] {
        EXPECT_EQ(kit::test::dialogTitle(DIALOG), "MaxMin Data Entry/Edit");
        EXPECT_EQ(fieldText(DIALOG, G::NAME), "Line 4 Stn 200");
        EXPECT_EQ(fieldText(DIALOG, G::TYPENAME), "Horizontal Coplanar ");
        EXPECT_EQ(fieldText(DIALOG, G::EASTING), "5000.4");
        EXPECT_EQ(fieldText(DIALOG, G::USEMASKED), "0");
        EXPECT_EQ(fieldText(DIALOG, G::FIXED1LABEL), "Spacing:");
        EXPECT_EQ(fieldText(DIALOG, G::FIXED1), "100.0");
        EXPECT_EQ(fieldText(DIALOG, G::FIXED2LABEL), "Height:");
        EXPECT_EQ(fieldText(DIALOG, G::FIXED2), "2.0");
        EXPECT_EQ(kit::test::columnHeader(DIALOG, GRID, 2), "Freq (Hz)");
        EXPECT_EQ(column(1, 2), (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(maxmin_cell(1, 1000), "1000");
        EXPECT_EQ(column(2, 5), (std::vector<std::string>{"110", "220", "440", "880", ""}));
        EXPECT_EQ(column(3, 4), (std::vector<std::string>{"12.5", "8", "3.75", "-1.5"}));
        EXPECT_EQ(column(4, 4), (std::vector<std::string>{"0", "1", "0", "0"}));
        EXPECT_EQ(column(6, 4), (std::vector<std::string>{"0", "0", "1", "0"}));
        pressButton(DIALOG, G::OK);
    }});
    logical IERR = true;
    INQDEDIT(D, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_FALSE(kit::test::dialogLoaded(DIALOG));

    const SNDDATA want = sounding(1, frequencies());
    EXPECT_EQ(D.NPTS, 4);
    EXPECT_EQ(*D.TIME, *want.TIME);
    EXPECT_EQ(*D.VOLTS, *want.VOLTS);
    EXPECT_EQ(*D.LMASK, *want.LMASK);
    EXPECT_EQ(*D.UVOLTS, Array2<real>(4, 2, 0.5f)) << "unchanged readings keep their error bars";
    EXPECT_EQ(D.XEAST, 5000.4f);
    EXPECT_TRUE(D.LMASKON);
    EXPECT_EQ(D.NCOMP, 2);
    EXPECT_EQ(D.NCOL, 3);
    EXPECT_EQ(D.NPANEL, 1);
    EXPECT_EQ(D.NSWEEP, 1);
    EXPECT_EQ(*D.NSET, Array1<integer>(1, 4));
    EXPECT_EQ(*D.LOGDAT, Array1<logical>(2, false));
    EXPECT_FALSE(D.LVI);
    EXPECT_EQ(D.TSHIFT.size(), 3);
    EXPECT_EQ(D.TSHIFT(1), 0.25f);
    EXPECT_EQ(*D.NTURNS, Array1<integer>(3, 1));
}

// Each sounding type shows the two quantities that do not vary beside the
// grid, and stores the grid's column into its own column of TIME.
TEST_F(MaxMinGrid, SoundingTypesShowAndStoreTheirQuantities) {
    struct Case {
        integer isndvar, stored;
        const char *label1, *field1, *label2, *field2;
    };
    const Case cases[] = {
        {0, 1, "Spacing:", "100.0", "Height:", "2.0"},
        {1, 1, "Spacing:", "100.0", "Height:", "2.0"},
        {2, 2, "Height:", "2.0", "Frequency:", "1760.0"},
        {3, 3, "Frequency:", "1760.0", "Spacing:", "100.0"},
        {7, 1, "Spacing:", "100.0", "Height:", "2.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isndvar);
        SNDDATA D = sounding(c.isndvar, {{5, 1, 2}, {10, 3, 4}});
        whenIdle({[&] {
            EXPECT_EQ(fieldText(DIALOG, G::FIXED1LABEL), c.label1);
            EXPECT_EQ(fieldText(DIALOG, G::FIXED1), c.field1);
            EXPECT_EQ(fieldText(DIALOG, G::FIXED2LABEL), c.label2);
            EXPECT_EQ(fieldText(DIALOG, G::FIXED2), c.field2);
            EXPECT_EQ(column(2, 2), (std::vector<std::string>{"5", "10"}));
            editCell(DIALOG, GRID, 2, 3, "20");
            editCell(DIALOG, GRID, 3, 3, "5");
            editCell(DIALOG, GRID, 5, 3, "6");
            pressButton(DIALOG, G::OK);
        }});
        logical IERR = true;
        INQDEDIT(D, IERR);
        ASSERT_FALSE(IERR);
        EXPECT_EQ(D.ISNDVAR, c.stored);
        const real fixed[3] = {1760, 100, 2};
        const real varying[3] = {5, 10, 20};
        for (integer i = 1; i <= 3; ++i)
            for (integer j = 1; j <= 3; ++j)
                EXPECT_EQ(D.TIME(i, j), j == c.stored ? varying[i - 1] : fixed[j - 1]) << i << "," << j;
    }
}

TEST_F(MaxMinGrid, ChangedFixedValueReachesEveryRow) {
    SNDDATA D = sounding(2, {{50, 1, 2}, {100, 3, 4}, {200, 5, 6}});
    whenIdle({[] {
        editField(DIALOG, G::FIXED2, "3520");   // the frequency of a spacing sounding
        editField(DIALOG, G::FIXED1, "1.5");    // its height
        pressButton(DIALOG, G::OK);
    }});
    logical IERR = true;
    INQDEDIT(D, IERR);
    ASSERT_FALSE(IERR);
    const MMFIXEDVALUES F = MMFIXEDOF(D);
    EXPECT_EQ(F.FREQUENCY, 3520.0f);
    EXPECT_EQ(F.HEIGHT, 1.5f);
    EXPECT_EQ(F.SPACING, 50.0f);
    for (integer i = 1; i <= 3; ++i) {
        EXPECT_EQ(D.TIME(i, 1), 3520.0f);
        EXPECT_EQ(D.TIME(i, 3), 1.5f);
    }
    EXPECT_EQ(D.TIME(3, 2), 200.0f);
}

// A new sounding typed in: an incomplete row is refused and its empty cell
// made current; readings of any sign pass.
TEST_F(MaxMinGrid, NewSoundingTypedInWithNegativeReadings) {
    SNDDATA D = sounding(1, {});
    D.NCOL = 2;   // what the sounding before it had
    D.NSET.deallocate();
    D.KCALC.deallocate();
    answerMessageBox(1);
    whenIdle({[] {
                  editCell(DIALOG, GRID, 2, 1, "110");
                  editCell(DIALOG, GRID, 3, 1, "-12.5");
                  editCell(DIALOG, GRID, 5, 1, "0");
                  editCell(DIALOG, GRID, 2, 2, "220");
                  editCell(DIALOG, GRID, 3, 2, "-8");
                  pressButton(DIALOG, G::OK);
              },
              [] {
                  EXPECT_EQ(lastPromptText(), "Not all cells contain valid values");
                  EXPECT_TRUE(highlighted(DIALOG, GRID, 5, 2)) << "the empty cell is made current";
                  EXPECT_TRUE(kit::test::dialogShown(DIALOG));
                  editCell(DIALOG, GRID, 5, 2, "-0.75");
                  pressButton(DIALOG, G::OK);
              }});
    logical IERR = true;
    // A sounding without points holds no fixed values: the kind dialog's
    // choice is shown.
    INQDEDIT(D, FIXED, IERR);
    ASSERT_FALSE(IERR);
    EXPECT_EQ(D.NPTS, 2);
    EXPECT_EQ(D.TIME(2, 1), 220.0f);
    EXPECT_EQ(D.VOLTS(1, 1), -12.5f);
    EXPECT_EQ(D.VOLTS(1, 2), 0.0f);
    EXPECT_EQ(D.VOLTS(2, 2), -0.75f);
    // Stored with all three quantities, as the sounding file keeps them.
    EXPECT_EQ(D.NCOL, 3);
    EXPECT_EQ(D.TIME(2, 2), 100.0f);
    EXPECT_EQ(*D.NSET, Array1<integer>(1, 2));
    EXPECT_EQ(D.KCALC.size(), 1);
}

// A frequency or a coil spacing of 0 or less gives no reading, whether it is
// fixed beside the grid or varies in it: OK names it, makes it current and
// stores nothing (the fixed values included) until it is corrected. A
// height of 0 or less is the coils on the ground, and passes.
TEST_F(MaxMinGrid, OkRefusesAFrequencyOrSpacingThatGivesNoReading) {
    auto field = [](integer f, std::string t) { return [=] { editField(DIALOG, f, t); }; };
    auto varying = [](integer row, std::string t) { return [=] { editCell(DIALOG, GRID, 2, row, t); }; };
    struct Case {
        const char* what;
        integer isndvar;
        std::function<void()> change, fix;
        std::string message;
        integer current;  // the field made current: a fixed field, or the grid's cell (2, row)
        integer row;
    };
    const Case cases[] = {
        {"fixed spacing of 0", 1, field(G::FIXED1, "0"), field(G::FIXED1, "100"),
         "Spacing must be greater than 0", G::FIXED1, 0},
        {"fixed spacing left empty", 3, field(G::FIXED2, ""), field(G::FIXED2, "50"),
         "Spacing must be greater than 0", G::FIXED2, 0},
        {"fixed frequency negative", 2, field(G::FIXED2, "-1760"), field(G::FIXED2, "1760"),
         "Frequency must be greater than 0", G::FIXED2, 0},
        {"frequency of 0", 1, varying(2, "0"), varying(2, "220"), "Row 2, Freq (Hz) must be greater than 0", GRID,
         2},
        {"spacing negative", 2, varying(3, "-40"), varying(3, "40"), "Row 3, Freq (Hz) must be greater than 0",
         GRID, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SNDDATA D = sounding(c.isndvar, {{5, 1, 2}, {10, 3, 4}, {20, 5, 6}});
        const SNDDATA before = snapshot(D);
        kt::clearPrompts();
        answerMessageBox(1);
        whenIdle({[&] {
                      c.change();
                      editField(DIALOG, G::NAME, "Renamed");
                      pressButton(DIALOG, G::OK);
                  },
                  [&] {
                      ASSERT_TRUE(kt::dialogShown(DIALOG));
                      EXPECT_EQ(messages(), std::vector<std::string>{c.message});
                      EXPECT_EQ(kt::inputField(DIALOG), c.current);
                      if (c.row > 0) {
                          EXPECT_TRUE(highlighted(DIALOG, GRID, 2, c.row));
                      }
                      EXPECT_TRUE(same_data(D, before, exact));
                      c.fix();
                      pressButton(DIALOG, G::OK);
                  }});
        logical IERR = true;
        INQDEDIT(D, IERR);
        EXPECT_FALSE(IERR);
        EXPECT_EQ(kt::prompts().size(), 1u);
        EXPECT_EQ(D.SNAME.trimmed(), "Renamed");
        for (integer i = 1; i <= 3; ++i)
            for (integer j = 1; j <= 2; ++j) EXPECT_GT(D.TIME(i, j), 0.0f) << i << "," << j;
    }

    // Heights of 0 and below, fixed or varying, pass at the first OK.
    for (integer isndvar : {1, 3}) {
        SCOPED_TRACE(isndvar);
        SNDDATA D = sounding(isndvar, {{5, 1, 2}, {10, 3, 4}});
        kt::clearPrompts();
        whenIdle({[&] {
            if (isndvar == 1) editField(DIALOG, G::FIXED2, "0");
            if (isndvar == 3) editCell(DIALOG, GRID, 2, 1, "0");
            if (isndvar == 3) editCell(DIALOG, GRID, 2, 2, "-1.5");
            pressButton(DIALOG, G::OK);
        }});
        logical IERR = true;
        INQDEDIT(D, IERR);
        EXPECT_FALSE(IERR);
        EXPECT_TRUE(kt::prompts().empty());
        EXPECT_EQ(D.TIME(1, 3), 0.0f);
        EXPECT_EQ(D.TIME(2, 3), isndvar == 1 ? 0.0f : -1.5f);
    }
}

TEST_F(MaxMinGrid, CellsAndArithmeticActOnTheirColumnsOnly) {
    SNDDATA D = sounding(1, frequencies());
    answerDialog(qv::DLG::NUMBER, 1, {kit::test::typed(qv::DLG::REALVALUE, "2")});   // Add To, quadrature
    answerDialog(qv::DLG::NUMBER, 1, {kit::test::typed(qv::DLG::REALVALUE, "5")});   // Add To, a mask column
    whenIdle({[] {
                  pickCell(DIALOG, GRID, 5, 3);
                  pressButton(DIALOG, G::ADDTO);
              },
              [] {
                  EXPECT_EQ(column(5, 5), (std::vector<std::string>{"3.25", "4.5", "8", "9.25", ""}));
                  pickCell(DIALOG, GRID, 4, 1);
                  pressButton(DIALOG, G::ADDTO);
              },
              [] {
                  EXPECT_EQ(column(4, 4), (std::vector<std::string>{"0", "1", "0", "0"}));
                  pickCell(DIALOG, GRID, 4, 1);
                  pressButton(DIALOG, G::INSERTCELL);   // an unticked box in row 1
                  pickCell(DIALOG, GRID, 3, 2);
                  pressButton(DIALOG, G::INSERTCELL);   // row 2's reading duplicated
              },
              [] {
                  EXPECT_EQ(column(4, 4), (std::vector<std::string>{"0", "0", "1", "0"}));
                  EXPECT_EQ(column(3, 5), (std::vector<std::string>{"12.5", "8", "8", "3.75", "-1.5"}));
                  // A click on a row number puts the input in the row's first reading.
                  pickCell(DIALOG, GRID, 1, 2);
              },
              [] {
                  EXPECT_TRUE(highlighted(DIALOG, GRID, 2, 2));
                  pressButton(DIALOG, G::CANCEL);
              }});
    logical IERR = false;
    INQDEDIT(D, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_EQ(GRIDEDITORS.MAXMIN.ADDVALUE, 5.0f);
}

TEST_F(MaxMinGrid, GeometryFilesHoldTheVaryingColumn) {
    TempFolder dir;
    // Two decimals are implied where a field has no point; a zero ends the list.
    const std::string in = dir.touch("LINE4.GEO", "      1.25\n       250\n     12.50\n      0.00\n     99.00\n");
    SNDDATA D = sounding(1, frequencies());
    answerFile(in);
    cancelFile();
    answerFile(dir.path.string() + "/OUT.GEO");
    whenIdle({[] { pressButton(DIALOG, G::OPENFILE); },
              [] {
                  // Rows below the file's values keep theirs.
                  EXPECT_EQ(column(2, 5), (std::vector<std::string>{"1.25", "2.5", "12.5", "880", ""}));
                  EXPECT_EQ(column(3, 1), (std::vector<std::string>{"12.5"}));
                  pressButton(DIALOG, G::SAVEFILEAS);   // cancelled
              },
              [] {
                  // The name last opened is the one Save Geometry writes to.
                  editCell(DIALOG, GRID, 2, 4, "12345678");
                  pressButton(DIALOG, G::SAVEFILE);
              },
              [] { pressButton(DIALOG, G::SAVEFILEAS); },
              [] { pressButton(DIALOG, G::CANCEL); }});
    logical IERR = false;
    INQDEDIT(D, IERR);
    const std::string want = "      1.25\n      2.50\n     12.50\n**********\n";
    EXPECT_EQ(fileText(in), want);
    EXPECT_EQ(fileText(dir.path.string() + "/OUT.GEO"), want);
    EXPECT_EQ(GRIDEDITORS.MAXMIN.FILENAME.trimmed(), dir.path.string() + "/OUT.GEO");
    const auto& shown = kit::test::prompts();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0].caption, "Tessaron Geometry File");
    EXPECT_EQ(shown[0].text, "Tessaron Geometry Files|*.GEO|");
}

}  // namespace
