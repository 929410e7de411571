// The EM conductivity grid, worked by a scripted user: what it shows, the
// dipole modes, OK and Cancel, the geometry file, rows with their masks and
// the table of meters beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/kit_dialogs.h"
#include "kit/kit_resdialog.h"
#include "tests/dialogs/grid_fixture.h"
#include "tests/kit/temp_folder.h"

namespace {

using namespace gridtest;
using namespace qv::GRIDDLG;
using kit::test::columnState;

struct Reading {
    real freq, spacing, height, hmd, vmd;
    bool hmdmask = false, vmdmask = false;
};

// An EM conductivity sounding as a file or an import leaves it: one sweep,
// error bars set, per-sweep values that OK must keep.
SNDDATA sounding(const std::vector<Reading>& r, integer mode = 1) {
    SNDDATA D;
    const integer n = integer(r.size());
    D.STYPE = TYPENAMES::EMCONDUCTIVITY;
    D.SNAME = "Line 4 Station 20";
    D.LUNIT = "m";
    D.XEAST = 1234.5f;
    D.YNORTH = 678.9f;
    D.ZELEV = 12.0f;
    D.NPANEL = 1;
    D.ISNDVAR = mode;
    qvtest::size_data(D, n, 3, 2);
    D.UVOLTS.fill(0.7f);
    for (integer i = 1; i <= n; ++i) {
        const Reading& x = r[std::size_t(i - 1)];
        D.TIME(i, 1) = x.freq;
        D.TIME(i, 2) = x.spacing;
        D.TIME(i, 3) = x.height;
        D.VOLTS(i, 1) = x.hmd;
        D.VOLTS(i, 2) = x.vmd;
        D.LMASK(i, 1) = x.hmdmask;
        D.LMASK(i, 2) = x.vmdmask;
    }
    D.KCALC(1) = 7;
    D.NSET(1) = n;
    D.AMPS(1) = 5.0f;
    D.FREQ(1) = 30.0f;
    D.NTURNS(1) = 4;
    return D;
}

const std::vector<Reading> THREE = {{9800, 3.666667f, 1, 12.5f, 20.25f, false, true},
                                    {14600, 1, 0, -3, 0.5f, true, false},
                                    {6400, 10, 1.5f, 30, 41, false, false}};

std::string cell(integer col, integer row) { return cellText(EMS, GRID_EMS, col, row); }

// Types frequency, spacing, height, HMD and VMD of one row, as far as given;
// an empty text leaves that cell alone.
void typeRow(integer row, const std::vector<std::string>& texts) {
    const integer cols[] = {2, 3, 4, 5, 7};
    for (std::size_t k = 0; k < texts.size() && k < 5; ++k)
        if (!texts[k].empty()) editCell(EMS, GRID_EMS, cols[k], row, texts[k]);
}

bool ems_highlighted(integer col, integer row) { return gridtest::highlighted(EMS, GRID_EMS, col, row); }

const kit::test::Prompt& lastPrompt() { return kit::test::prompts().back(); }

struct EmsGrid : GridTest {
    // Runs the editor on D with the user's steps; IERR as it returned.
    static logical run(SNDDATA& D, std::vector<Step> steps) { return GridTest::run(EMSEDIT, D, std::move(steps)); }
};

TEST_F(EmsGrid, ShowsTheSoundingAndOkWritesItBackAsTwoCurves) {
    SNDDATA D = sounding(THREE);
    const logical IERR = run(D, {[] {
        EXPECT_EQ(kit::test::dialogTitle(EMS), "EM Conductivity Data Entry/Edit");
        EXPECT_EQ(fieldText(EMS, TYPENAME), "EM Conductivity Data");
        EXPECT_EQ(fieldText(EMS, NAME), "Line 4 Station 20");
        EXPECT_EQ(fieldText(EMS, EASTING), "1234.5");
        EXPECT_EQ(fieldText(EMS, USEMASKED), "1");
        EXPECT_EQ(fieldText(EMS, EMS_BOTH), "1");
        // Cells in the kit's own display, masks as boxes, row numbers to 1000.
        EXPECT_EQ(cell(1, 1000), "1000");
        EXPECT_EQ(cell(2, 1), "9800");
        EXPECT_EQ(cell(3, 1), "3.666667");
        EXPECT_EQ(cell(4, 2), "0");
        EXPECT_EQ(cell(5, 2), "-3");
        EXPECT_EQ(cell(7, 1), "20.25");
        EXPECT_EQ(cell(6, 1), "0");
        EXPECT_EQ(cell(8, 1), "1");
        EXPECT_EQ(cell(6, 2), "1");
        EXPECT_EQ(cell(2, 4), "");
        EXPECT_TRUE(ems_highlighted(2, 1));
        kit::test::editField(EMS, NAME, "Renamed");
        kit::test::clickCheckBox(EMS, USEMASKED);
        pressButton(EMS, OK);
    }});
    EXPECT_FALSE(IERR);
    EXPECT_FALSE(kit::test::dialogLoaded(EMS));
    ASSERT_EQ(D.NPTS, 3);
    EXPECT_EQ(D.SNAME.trimmed(), "Renamed");
    EXPECT_TRUE(D.LMASKON);
    EXPECT_EQ(D.ISNDVAR, 1);
    EXPECT_EQ(D.NSWEEP, 2);
    EXPECT_EQ(D.NCOMP, 2);
    EXPECT_EQ(D.NCOL, 3);
    EXPECT_EQ(D.NPANEL, 1);
    EXPECT_FALSE(D.LVI);
    ASSERT_EQ(D.KCALC.size(), 2);
    EXPECT_EQ(D.KCALC(1), 2);
    EXPECT_EQ(D.KCALC(2), 4);
    ASSERT_EQ(D.NSET.size(), 2);
    EXPECT_EQ(D.NSET(1), 3);
    EXPECT_EQ(D.NSET(2), 3);
    ASSERT_EQ(D.LOGDAT.size(), 2);
    EXPECT_TRUE(D.LOGDAT(1));
    EXPECT_TRUE(D.LOGDAT(2));
    // Per-sweep values re-created for three sweeps keep what they held.
    ASSERT_EQ(D.AMPS.size(), 3);
    EXPECT_EQ(D.AMPS(1), 5.0f);
    EXPECT_EQ(D.FREQ(1), 30.0f);
    ASSERT_EQ(D.NTURNS.size(), 3);
    for (integer k = 1; k <= 3; ++k) EXPECT_EQ(D.NTURNS(k), 1);
    ASSERT_EQ(D.TIME->extent2(), 3);
    ASSERT_EQ(D.UVOLTS->extent1(), 3);
    for (integer i = 1; i <= 3; ++i) {
        const Reading& r = THREE[std::size_t(i - 1)];
        EXPECT_FLOAT_EQ(D.TIME(i, 1), r.freq);
        EXPECT_FLOAT_EQ(D.TIME(i, 2), r.spacing);
        EXPECT_FLOAT_EQ(D.TIME(i, 3), r.height);
        EXPECT_FLOAT_EQ(D.VOLTS(i, 1), r.hmd);
        EXPECT_FLOAT_EQ(D.VOLTS(i, 2), r.vmd);
        EXPECT_EQ(bool(D.LMASK(i, 1)), r.hmdmask);
        EXPECT_EQ(bool(D.LMASK(i, 2)), r.vmdmask);
        EXPECT_EQ(D.UVOLTS(i, 1), 0.7f) << "unchanged readings keep their error bars";
        EXPECT_EQ(D.UVOLTS(i, 2), 0.7f);
    }
}

TEST_F(EmsGrid, ArraysShorterThanTheGridOpenWithEmptyCells) {
    // A record whose arrays hold fewer columns and rows than its counts say
    // shows what it has; OK then asks for the missing heights.
    SNDDATA D = sounding(THREE);
    D.NPTS = 5;
    D.TIME.allocate(3, 2, 100.0f);
    D.LMASK.allocate(3, 1, logical(true));
    const logical IERR = run(D, {[] {
                                     EXPECT_EQ(cell(3, 3), "100");
                                     EXPECT_EQ(cell(3, 4), "");
                                     EXPECT_EQ(cell(4, 1), "");
                                     EXPECT_EQ(cell(6, 3), "1");
                                     EXPECT_EQ(cell(8, 1), "0");
                                     kit::test::answerMessageBox(1);
                                     pressButton(EMS, OK);
                                 },
                                 [] {
                                     EXPECT_TRUE(ems_highlighted(4, 1));
                                     pressButton(EMS, CANCEL);
                                 }});
    EXPECT_TRUE(IERR);
    EXPECT_EQ(D.NPTS, 5);
}

TEST_F(EmsGrid, ModeChoosesWhichDipoleColumnsAreEditable) {
    struct Case {
        integer stored, mode, hmd, vmd;  // ISNDVAR on entry, mode shown, states of 5-6 and 7-8
    } cases[] = {{0, 1, 1, 1}, {1, 1, 1, 1}, {2, 2, 1, 2}, {3, 3, 2, 1}, {7, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SNDDATA D = sounding(THREE, c.stored);
        const logical IERR = run(D, {[&] {
            EXPECT_EQ(fieldText(EMS, EMS_BOTH + c.mode - 1), "1");
            EXPECT_EQ(columnState(EMS, GRID_EMS, 5), c.hmd);
            EXPECT_EQ(columnState(EMS, GRID_EMS, 6), c.hmd);
            EXPECT_EQ(columnState(EMS, GRID_EMS, 7), c.vmd);
            EXPECT_EQ(columnState(EMS, GRID_EMS, 8), c.vmd);
            for (integer col = 2; col <= 4; ++col) EXPECT_EQ(columnState(EMS, GRID_EMS, col), 1);
            pressButton(EMS, CANCEL);
        }});
        EXPECT_TRUE(IERR);
        // A mode out of range becomes "HMD + VMD" at once, Cancel or not;
        // nothing else of the sounding changes.
        EXPECT_EQ(D.ISNDVAR, c.mode);
        EXPECT_EQ(D.NSWEEP, 1);
        EXPECT_EQ(D.UVOLTS(1, 1), 0.7f);
    }
}

TEST_F(EmsGrid, SwitchingModeMovesTheReadOnlyColumnsAndCancelKeepsTheMode) {
    SNDDATA D = sounding(THREE, 2);
    const logical IERR = run(D, {[] { kit::test::clickRadio(EMS, EMS_VMD); },
                                 [] {
                                     EXPECT_EQ(columnState(EMS, GRID_EMS, 5), 2);
                                     EXPECT_EQ(columnState(EMS, GRID_EMS, 6), 2);
                                     EXPECT_EQ(columnState(EMS, GRID_EMS, 7), 1);
                                     EXPECT_EQ(columnState(EMS, GRID_EMS, 8), 1);
                                     kit::test::clickRadio(EMS, EMS_BOTH);
                                 },
                                 [] {
                                     for (integer col = 5; col <= 8; ++col)
                                         EXPECT_EQ(columnState(EMS, GRID_EMS, col), 1);
                                     kit::test::clickRadio(EMS, EMS_VMD);
                                     pressButton(EMS, CANCEL);
                                 }});
    EXPECT_TRUE(IERR);
    EXPECT_EQ(D.ISNDVAR, 2);
}

TEST_F(EmsGrid, OneDipoleModeNeedsOnlyItsOwnColumn) {
    // A new sounding in "HMD ONLY": the VMD column stays empty, zero and
    // negative values pass, and the VMD readings of the new points are 0.
    SNDDATA D;
    D.STYPE = TYPENAMES::EMCONDUCTIVITY;
    logical IERR = run(D, {[] { kit::test::clickRadio(EMS, EMS_HMD); },
                           [] {
                               typeRow(1, {"9800", "3.67", "0", "-1.5"});
                               typeRow(2, {"9800", "2", "1", "0"});
                               pressButton(EMS, OK);
                           }});
    EXPECT_FALSE(IERR);
    EXPECT_EQ(D.ISNDVAR, 2);
    ASSERT_EQ(D.NPTS, 2);
    EXPECT_FLOAT_EQ(D.TIME(1, 2), 3.67f);
    EXPECT_EQ(D.TIME(1, 3), 0.0f);
    EXPECT_EQ(D.VOLTS(1, 1), -1.5f);
    EXPECT_EQ(D.VOLTS(2, 1), 0.0f);
    EXPECT_EQ(D.VOLTS(1, 2), 0.0f);
    EXPECT_EQ(D.VOLTS(2, 2), 0.0f);

    // "VMD ONLY" on a sounding with readings: the HMD values are not read
    // back; the points the sounding had keep theirs, a new point gets 0.
    D = sounding({{9800, 2, 1, 12.5f, 20}, {9800, 3, 1, 14.5f, 22}}, 3);
    IERR = run(D, {[] {
        typeRow(3, {"6400", "10", "1", "", "30"});
        pressButton(EMS, OK);
    }});
    EXPECT_FALSE(IERR);
    ASSERT_EQ(D.NPTS, 3);
    EXPECT_EQ(D.VOLTS(1, 1), 12.5f);
    EXPECT_EQ(D.VOLTS(2, 1), 14.5f);
    EXPECT_EQ(D.VOLTS(3, 1), 0.0f);
    EXPECT_EQ(D.VOLTS(3, 2), 30.0f);
}

TEST_F(EmsGrid, MissingValueKeepsTheDialogOpenAtThatCell) {
    // With both dipoles a missing VMD reading stops OK at its cell; the user
    // fills it and OK goes through.
    SNDDATA D;
    D.STYPE = TYPENAMES::EMCONDUCTIVITY;
    logical IERR = run(D, {[] {
                               typeRow(1, {"9800", "3.67", "1", "10", "20"});
                               typeRow(2, {"9800", "2", "1", "11"});
                               kit::test::answerMessageBox(1);
                               pressButton(EMS, OK);
                           },
                           [] {
                               EXPECT_EQ(lastPrompt().text, "Not all cells contain valid values");
                               EXPECT_TRUE(ems_highlighted(7, 2));
                               editCell(EMS, GRID_EMS, 7, 2, "21");
                               pressButton(EMS, OK);
                           }});
    EXPECT_FALSE(IERR);
    ASSERT_EQ(D.NPTS, 2);
    EXPECT_EQ(D.VOLTS(2, 2), 21.0f);

    // A failed OK after a switch of mode does not store the mode: Cancel
    // still leaves the sounding as it was.
    D = sounding(THREE, 1);
    IERR = run(D, {[] {
                       kit::test::clickRadio(EMS, EMS_HMD);
                       editCell(EMS, GRID_EMS, 4, 2, "");
                       kit::test::answerMessageBox(1);
                       pressButton(EMS, OK);
                   },
                   [] {
                       EXPECT_TRUE(ems_highlighted(4, 2));
                       pressButton(EMS, CANCEL);
                   }});
    EXPECT_TRUE(IERR);
    EXPECT_EQ(D.ISNDVAR, 1);
    EXPECT_EQ(D.TIME(2, 3), 0.0f);
}

// A frequency or coil spacing of 0 or less gives no reading: OK names the
// first such cell, row by row, makes it current and stores nothing until it
// is corrected. A height of 0 or less is a meter on the ground; readings of
// any sign pass.
TEST_F(EmsGrid, OkRefusesAFrequencyOrSpacingThatGivesNoReading) {
    struct Case {
        const char* what;
        integer row, col;
        const char* text;
        std::string message;
    };
    const Case cases[] = {
        {"spacing of 0", 2, 3, "0", "Row 2, Spacing must be greater than 0"},
        {"spacing negative", 3, 3, "-10", "Row 3, Spacing must be greater than 0"},
        {"frequency of 0", 1, 2, "0", "Row 1, Freq (Hz) must be greater than 0"},
        {"frequency negative", 3, 2, "-6400", "Row 3, Freq (Hz) must be greater than 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SNDDATA D = sounding(THREE, 1);
        const SNDDATA before = snapshot(D);
        const real was = D.TIME(c.row, c.col - 1);
        kit::test::clearPrompts();
        const logical IERR = run(D, {[&] {
                                         editCell(EMS, GRID_EMS, c.col, c.row, c.text);
                                         editField(EMS, NAME, "Renamed");
                                         kit::test::answerMessageBox(1);
                                         pressButton(EMS, OK);
                                     },
                                     [&] {
                                         ASSERT_TRUE(kit::test::dialogShown(EMS));
                                         EXPECT_EQ(messages(), std::vector<std::string>{c.message});
                                         EXPECT_TRUE(ems_highlighted(c.col, c.row));
                                         EXPECT_TRUE(same_data(D, before, exact));
                                         editCell(EMS, GRID_EMS, c.col, c.row, std::to_string(int(was)));
                                         pressButton(EMS, OK);
                                     }});
        EXPECT_FALSE(IERR);
        EXPECT_EQ(kit::test::prompts().size(), 1u);
        EXPECT_EQ(D.SNAME.trimmed(), "Renamed");
    }

    SNDDATA D = sounding(THREE, 1);
    kit::test::clearPrompts();
    const logical IERR = run(D, {[] {
        typeRow(1, {"", "", "0", "-2", "-3"});
        typeRow(2, {"", "", "-0.5"});
        pressButton(EMS, OK);
    }});
    EXPECT_FALSE(IERR);
    EXPECT_TRUE(kit::test::prompts().empty());
    EXPECT_EQ(D.TIME(1, 3), 0.0f);
    EXPECT_EQ(D.TIME(2, 3), -0.5f);
    EXPECT_EQ(D.VOLTS(1, 1), -2.0f);
}

TEST_F(EmsGrid, GeometryFileFillsFrequencySpacingAndHeight) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::vector<std::string>> rows;  // frequency, spacing, height as shown
    } cases[] = {
        {"height 0 kept, frequency 0 ends",
         "   9800.00      3.67      1.00\n   9800.00      2.00      0.00\n      0.00      1.00      1.00\n",
         {{"9800", "3.67", "1"}, {"9800", "2", "0"}}},
        {"spacing 0 ends", "   9800.00      3.67      1.00\n   9800.00      0.00      1.00\n",
         {{"9800", "3.67", "1"}}},
        {"negative height ends", "     14600         1         0\n      6400      10.0     -1.00\n",
         {{"146", "0.01", "0"}}},
        {"short line: height 0", "   9800.00      3.67\r\n", {{"9800", "3.67", "0"}}},
        {"unreadable line ends", "   9800.00      3.67      1.00\n   98x0.00      2.00      1.00\n",
         {{"9800", "3.67", "1"}}},
        {"blank line ends", "   9800.00      3.67      1.00\n\n   9800.00      2.00      1.00\n",
         {{"9800", "3.67", "1"}}},
        {"lines ended by a carriage return alone",
         "   9800.00      3.67      1.00\r   9800.00      2.00      0.00\r",
         {{"9800", "3.67", "1"}, {"9800", "2", "0"}}},
        // A line of 2 MB is no line of a geometry file: it is not held and
        // ends the list as an unreadable one does.
        {"a line too long ends",
         "   9800.00      3.67      1.00\n" + std::string(2'000'000, '1') + "\n",
         {{"9800", "3.67", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string path = dir.touch("LINE4.GEO", c.text);
        SNDDATA D = sounding(THREE);
        GRIDEDITORS.reset();
        run(D, {[&] {
                    kit::test::answerFile(path);
                    pressButton(EMS, OPENFILE);
                },
                [&] {
                    const integer n = integer(c.rows.size());
                    for (integer i = 1; i <= 3; ++i)
                        for (integer f = 0; f < 3; ++f)
                            EXPECT_EQ(cell(2 + f, i), i <= n ? c.rows[std::size_t(i - 1)][std::size_t(f)] : "")
                                << "row " << i << " column " << 2 + f;
                    // The readings stay as they were.
                    EXPECT_EQ(cell(5, 3), "30");
                    pressButton(EMS, CANCEL);
                }});
        EXPECT_EQ(lastPrompt().kind, kit::test::Prompt::FileSelect);
        EXPECT_EQ(lastPrompt().buttons, kit::SelectOpen);
        EXPECT_EQ(lastPrompt().text, "Tessaron Geometry Files|*.GEO|");
        EXPECT_EQ(lastPrompt().caption, "Tessaron Geometry File");
        EXPECT_EQ(GRIDEDITORS.EMS.FILENAME.trimmed(), path);
    }
}

TEST_F(EmsGrid, SaveGeometryWritesThreeTenCharacterFields) {
    TempFolder dir;
    const std::string first = (dir.path / "LINE4.GEO").string(), second = (dir.path / "COPY.GEO").string();
    SNDDATA D = sounding(THREE);
    run(D, {[&] {
                // An empty height inside the rows is written as the kit's unset value.
                editCell(EMS, GRID_EMS, 4, 2, "");
                kit::test::answerFile(first);
                pressButton(EMS, SAVEFILE);
            },
            [&] {
                EXPECT_EQ(lastPrompt().buttons, 47);
                EXPECT_EQ(fileText(first),
                          "   9800.00      3.67      1.00\n"
                          "  14600.00      1.00   -999.00\n"
                          "   6400.00     10.00      1.50\n");
                // The name is kept: Save Geometry writes at once.
                editCell(EMS, GRID_EMS, 4, 2, "0.25");
                pressButton(EMS, SAVEFILE);
            },
            [&] {
                EXPECT_EQ(fileText(first),
                          "   9800.00      3.67      1.00\n"
                          "  14600.00      1.00      0.25\n"
                          "   6400.00     10.00      1.50\n");
                kit::test::answerFile(second);
                pressButton(EMS, SAVEFILEAS);
            },
            [] { pressButton(EMS, CANCEL); }});
    EXPECT_EQ(fileText(second), fileText(first));
    EXPECT_EQ(GRIDEDITORS.EMS.FILENAME.trimmed(), second);
    std::size_t selectors = 0;
    for (const auto& p : kit::test::prompts()) selectors += p.kind == kit::test::Prompt::FileSelect;
    EXPECT_EQ(selectors, 2u);
}

TEST_F(EmsGrid, SaveGeometryWithoutAFrequencySaysSoAndWritesNothing) {
    TempFolder dir;
    const std::string kept = dir.touch("OLD.GEO", "   9800.00      3.67      1.00\n");
    const std::string fresh = (dir.path / "NEW.GEO").string();
    SNDDATA D;
    D.STYPE = TYPENAMES::EMCONDUCTIVITY;
    run(D, {[&] {
                // Only the readings are there: no frequency to save.
                editCell(EMS, GRID_EMS, 5, 1, "10");
                kit::test::answerFile(fresh);
                kit::test::answerMessageBox(1);
                pressButton(EMS, SAVEFILE);
            },
            [&] {
                EXPECT_EQ(lastPrompt().text, "No geometry values to save!");
                EXPECT_FALSE(std::filesystem::exists(fresh));
                kit::test::answerFile(kept);
                kit::test::answerMessageBox(1);  // replace the file? yes
                kit::test::answerMessageBox(1);
                pressButton(EMS, SAVEFILEAS);
            },
            [] { pressButton(EMS, CANCEL); }});
    EXPECT_EQ(lastPrompt().text, "No geometry values to save!");
    EXPECT_EQ(fileText(kept), "   9800.00      3.67      1.00\n");
}

TEST_F(EmsGrid, ArithmeticOnValueColumnsOnly) {
    using kit::test::answerDialog;
    using kit::test::typed;
    SNDDATA D = sounding(THREE, 2);
    D.VOLTS.allocate(3, 1);  // no VMD readings at all
    for (integer i = 1; i <= 3; ++i) D.VOLTS(i, 1) = THREE[std::size_t(i - 1)].hmd;
    run(D, {[] {
                // Heights from row 2 on raised by 0.5.
                kit::test::pickCell(EMS, GRID_EMS, 4, 2);
                answerDialog(DLG::NUMBER, DLG::OK, {typed(DLG::REALVALUE, "0.5")});
                pressButton(EMS, ADDTO);
            },
            [] {
                EXPECT_EQ(cell(4, 1), "1");
                EXPECT_EQ(cell(4, 2), "0.5");
                EXPECT_EQ(cell(4, 3), "2");
                // A mask column: the number is asked for, nothing changes.
                kit::test::pickCell(EMS, GRID_EMS, 6, 1);
                answerDialog(DLG::NUMBER, DLG::OK, {typed(DLG::REALVALUE, "3")});
                pressButton(EMS, MULTIPLYBY);
            },
            [] {
                EXPECT_EQ(cell(6, 1), "0");
                EXPECT_EQ(cell(6, 2), "1");
                // The empty VMD column stays empty.
                kit::test::pickCell(EMS, GRID_EMS, 7, 1);
                answerDialog(DLG::NUMBER, DLG::OK);
                pressButton(EMS, MULTIPLYBY);
            },
            [] {
                for (integer i = 1; i <= 3; ++i) EXPECT_EQ(cell(7, i), "") << i;
                pressButton(EMS, CANCEL);
            }});
    EXPECT_EQ(GRIDEDITORS.EMS.ADDVALUE, 0.5f);
    EXPECT_EQ(GRIDEDITORS.EMS.MULTVALUE, 3.0f);
    EXPECT_EQ(GRIDEDITORS.RHOA.ADDVALUE, 0.0f);
}

TEST_F(EmsGrid, MeterTableShowsAndHidesBesideTheGrid) {
    SNDDATA D = sounding(THREE);
    const logical IERR = run(D, {[] { pressButton(EMS, EMS_SPECS); },
                                 [] {
                                     EXPECT_TRUE(kit::test::dialogShown(EMS_SPECSDLG));
                                     EXPECT_EQ(kit::test::dialogTitle(EMS_SPECSDLG), "Geonics EM 31/34/38 Specs");
                                     // Editing goes on beside it.
                                     editCell(EMS, GRID_EMS, 5, 1, "99");
                                     pressButton(EMS_SPECSDLG, EMS_HIDE);
                                 },
                                 [] {
                                     EXPECT_FALSE(kit::test::dialogShown(EMS_SPECSDLG));
                                     EXPECT_TRUE(kit::test::dialogShown(EMS));
                                     pressButton(EMS, EMS_SPECS);
                                 },
                                 [] {
                                     // Its close box hides it as Hide does.
                                     EXPECT_TRUE(kit::test::dialogShown(EMS_SPECSDLG));
                                     kit::test::closeDialog(EMS_SPECSDLG);
                                 },
                                 [] {
                                     EXPECT_FALSE(kit::test::dialogShown(EMS_SPECSDLG));
                                     EXPECT_TRUE(kit::test::dialogShown(EMS));
                                     pressButton(EMS, EMS_SPECS);
                                 },
                                 [] {
                                     EXPECT_TRUE(kit::test::dialogShown(EMS_SPECSDLG));
                                     pressButton(EMS, OK);
                                 }});
    EXPECT_FALSE(IERR);
    EXPECT_EQ(D.VOLTS(1, 1), 99.0f);
    // The table stays loaded, hidden; the data dialog is gone.
    EXPECT_TRUE(kit::test::dialogLoaded(EMS_SPECSDLG));
    EXPECT_FALSE(kit::test::dialogShown(EMS_SPECSDLG));
    EXPECT_FALSE(kit::test::dialogLoaded(EMS));
}

TEST_F(EmsGrid, BothDialogsOpenWhereTheyWereLast) {
    // (Near the screen's corner: the data dialog is about as wide as the
    // test screen.)
    GRIDEDITORS.EMSX = 3;
    GRIDEDITORS.EMSY = 40;
    SNDDATA D = sounding(THREE);
    run(D, {[] {
                kit::WDialogSelect(EMS);
                EXPECT_EQ(kit::KitDialogInfo(6), 3);
                EXPECT_EQ(kit::KitDialogInfo(7), 40);
                pressButton(EMS, EMS_SPECS);
            },
            [] {
                kit::WDialogSelect(EMS_SPECSDLG);
                EXPECT_EQ(kit::KitDialogInfo(6), 3);
                EXPECT_EQ(kit::KitDialogInfo(7), 40);
                pressButton(EMS, CANCEL);
            }});
    EXPECT_EQ(GRIDEDITORS.EMSX, 3);
    EXPECT_EQ(GRIDEDITORS.EMSY, 40);
}

}  // namespace
