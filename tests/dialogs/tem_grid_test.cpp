// The TEM data grid driven as a user drives it: scripted steps work in the
// shown dialog while the editor's loop waits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/new_sounding.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_grid.h"
#include "kit/kit_resdialog.h"
#include "sounding/record_shape.h"
#include "tests/dialogs/grid_fixture.h"
#include "tests/kit/temp_folder.h"
#include "tests/forward/tem_fixture.h"

namespace {

using namespace gridtest;
using namespace qv::GRIDDLG;
using temtest::Sweep;

// TG is the time and voltage grid of the TEM dialog. Every helper and test below reads or edits
// its cells through this constant or through SG.
constexpr integer TG = GRID_TEM;
// SG is the sweep-settings grid, with one row per sweep. Its columns hold frequency (2), ramp (3),
// coil area (4), current (5) and turns (6), as the messages of the not-a-number test name them.
constexpr integer SG = TEM_SWEEPS;


// A sounding of the given sweep sizes: gate times and voltages with more
// decimals than the grid shows, every sweep's repetition frequency well
// inside its limit, error bars set, every third point masked.
SOUNDING tem_grid_sounding(const std::vector<int>& sizes, const fstr<20>& type = TYPENAMES::CENTRALLOOP) {
    // Each entry of sizes becomes one sweep. Its n gates are spread by log_gates between 0.0123456
    // and 9.87654. A size of 0 clears the gates, so that sweep has settings but adds no points.
    std::vector<Sweep> sw;
    for (int n : sizes) {
        Sweep s;
        s.gates = temtest::log_gates(0.0123456, 9.87654, n);
        if (n == 0) s.gates.clear();
        s.freq = 10;
        s.area = 31.4f;
        s.amps = 2.5f;
        s.turns = 2;
        s.ramp = 12;
        // Each sweep's time shift is 0.25 times its number: sweep 1 gets 0.25 and sweep 2 gets
        // 0.5, the values the first test expects back after OK.
        s.tshift = 0.25f * real(sw.size() + 1);
        sw.push_back(s);
    }
    // The loop is 100 by 50. The first test expects exactly these numbers back as LOOPX and LOOPY.
    SOUNDING S = temtest::make_tem(type, 100, 50, 0, 0, sw);
    S.LUNIT = UNITLABELS::METERS;
    // Points are numbered across all sweeps, from 1 to NPTS. Each voltage is 1234.5678 divided by
    // the point number, so every point differs; for example, point 3 holds 411.5226. Every point
    // whose number is a multiple of 3 is masked.
    for (integer i = 1; i <= S.NPTS; ++i) {
        S.VOLTS(i, 1) = 1234.5678f / real(i);
        S.UVOLTS(i, 1) = 3.0f;
        S.LMASK(i, 1) = i % 3 == 0;
    }
    return S;
}

// Cells of the time grid as the editor reads them.
real tem_cell(integer col, integer row, integer grid = TG) {
    // Selects the TEM dialog before the read, so the cell comes from its grid. v starts at 0, so a
    // read that writes nothing returns 0.
    kit::WDialogSelect(TEM);
    real v = 0;
    kit::WGridGetCellReal(grid, col, row, v);
    return v;
}
// True when the cell's check box reads nonzero. The tests use it on the mask columns 4 and 7.
bool ticked(integer col, integer row) {
    kit::WDialogSelect(TEM);
    integer v = 0;
    kit::WGridGetCellCheckBox(TG, col, row, v);
    return v != 0;
}
// The tests read a cell info of 1 above zero as a cell that holds a value. They use it to find
// where each sweep's filled rows end.
bool filled(integer col, integer row) {
    kit::WDialogSelect(TEM);
    return kit::WInfoGridCell(TG, col, row, 1) > 0;
}

// Shorthand for the shared highlight check, fixed to the TEM dialog and its time grid.
bool tem_highlighted(integer col, integer row) { return gridtest::highlighted(TEM, TG, col, row); }

// The time unit chosen as a user chooses it, in the TEM kind dialog (here
// that of an import, which asks no sweeps).
TEMUNITSETTINGS choose_time_unit(integer button) {
    // Queues the answer for the TEM kind dialog before GETTEMDATATYPE shows it, because that call
    // blocks until the dialog closes. IERR starts true, so the expectation proves the call cleared
    // it. The returned units are then passed to the three-argument TEMEDIT.
    SNDDATA D;
    TEMUNITSETTINGS units;
    logical IERR = true;
    answerDialog(DLG::TEMKIND, DLG::OK, {kt::chosen(button)});
    GETTEMDATATYPE(D, false, units, IERR);
    EXPECT_FALSE(IERR);
    return units;
}

using TemGrid = GridTest;

// Runs once with each of two voltage units. For VAMP, the voltages are scaled by 1e-7, so the grid
// is checked with very small readings too.
TEST_F(TemGrid, SweepsOpenSideBySideAndOkKeepsTheNumbers) {
    for (const fstr<10>& unit : {UNITLABELS::NVM2, UNITLABELS::VAMP}) {
        SCOPED_TRACE(unit.trimmed());
        SOUNDING S = tem_grid_sounding({20, 15});
        S.VUNIT = unit;
        if (unit == UNITLABELS::VAMP)
            for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) *= 1e-7f;
        // The snapshot is taken before editing. After OK, each point is compared with it to show
        // that an unchanged grid stores the same numbers.
        const SOUNDING before = snapshot(S);
        logical IERR = true;
        // whenIdle must queue its steps before TEMEDIT is called. TEMEDIT runs the dialog loop and
        // only returns once the dialog closes, so the steps run inside that loop.
        kit::test::whenIdle({[&] {
            EXPECT_TRUE(kit::test::dialogShown(TEM));
            EXPECT_EQ(kit::test::dialogTitle(TEM), "TEM Time/Voltage Entry/Edit");
            kit::WDialogSelect(TEM);
            // With two sweeps the grid has 7 columns: the No. column plus time, voltage and mask
            // for each sweep. It has 200 rows, and the settings grid has one row per sweep.
            EXPECT_EQ(kit::KitGridInfo(TG, 2), 7);
            EXPECT_EQ(kit::KitGridInfo(TG, 1), 200);
            EXPECT_EQ(kit::KitGridInfo(SG, 1), 2);
            // The time columns name the unit the times are shown in.
            const char* heads[] = {"No.", "T Sw 1 (ms)", "V Sw 1", "Mask", "T Sw 2 (ms)", "V Sw 2", "Mask"};
            for (integer col = 1; col <= 7; ++col)
                EXPECT_EQ(kit::test::columnHeader(TEM, TG, col), heads[col - 1]);
            // Sweep 1 has 20 points, so row 20 is its last filled row. Sweep 2, in columns 5 and
            // 6, ends at row 15.
            EXPECT_TRUE(filled(2, 20) && filled(3, 20) && !filled(2, 21) && !filled(3, 21));
            EXPECT_TRUE(filled(5, 15) && filled(6, 15) && !filled(5, 16) && !filled(6, 16));
            // Column 5, row 1 holds point 21, the first gate of sweep 2 (0.0123456 ms). It shows
            // as 0.01235, but the cell reads back the full float.
            EXPECT_EQ(kit::test::cellText(TEM, TG, 5, 1), "0.01235");
            EXPECT_FLOAT_EQ(tem_cell(5, 1), S.TIME(21, 1)) << "shown in five decimals, kept whole";
            // Point 3 of sweep 1 is masked, since 3 is a multiple of 3, and point 2 is not. Column
            // 7, row 1 is point 21, which is also a multiple of 3.
            EXPECT_TRUE(ticked(4, 3) && !ticked(4, 2));
            EXPECT_TRUE(ticked(7, 1));  // point 21
            // Settings-grid row 2 is sweep 2: its frequency is 10, set by tem_grid_sounding. Sweep
            // 1's coil area, 31.4, is also shown.
            EXPECT_FLOAT_EQ(tem_cell(2, 2, SG), 10.0f);
            EXPECT_FLOAT_EQ(tem_cell(4, 1, SG), 31.4f);
            EXPECT_EQ(kit::test::columnState(TEM, SG, 4), kit::FieldEnabled);
            // A central loop leaves the receiver position fields disabled and showing zeros.
            EXPECT_EQ(kit::test::fieldState(TEM, TEM_COILX), kit::FieldDisabled);
            EXPECT_EQ(kit::test::fieldText(TEM, TEM_COILX), "0.0000");
            // When the dialog opens, the first time cell of sweep 1 is the current one.
            EXPECT_TRUE(tem_highlighted(2, 1));
            pressButton(TEM, OK);
        }});
        TEMEDIT(S, IERR);
        EXPECT_FALSE(IERR);
        EXPECT_FALSE(kit::test::dialogLoaded(TEM));
        // NSET holds the index of the last point of each sweep, counted across sweeps. Sweeps of
        // 20 and 15 points therefore give 20 and 35.
        EXPECT_EQ(S.NPTS, 35);
        ASSERT_EQ(S.NSET.size(), 2);
        EXPECT_EQ(S.NSET(1), 20);
        EXPECT_EQ(S.NSET(2), 35);
        EXPECT_EQ(S.ISNDVAR, 1);
        // Every point is compared with the snapshot: time, voltage, error bar and mask. The error
        // bars are not in the grid, yet they survive an unchanged OK.
        for (integer i = 1; i <= 35; ++i) {
            EXPECT_FLOAT_EQ(S.TIME(i, 1), before.TIME(i, 1)) << i;
            EXPECT_FLOAT_EQ(S.VOLTS(i, 1), before.VOLTS(i, 1)) << i;
            EXPECT_EQ(S.UVOLTS(i, 1), 3.0f) << "unchanged gates keep their error bars";
            EXPECT_EQ(bool(S.LMASK(i, 1)), i % 3 == 0) << i;
        }
        EXPECT_EQ(S.NCOMP, 1);
        EXPECT_EQ(S.NCOL, 1);
        EXPECT_EQ(S.NPANEL, 1);
        EXPECT_TRUE(S.LOGDAT(1));
        EXPECT_FALSE(S.LVI);
        // The time shifts the sweeps had are kept.
        ASSERT_GE(S.TSHIFT.size(), 2);
        EXPECT_EQ(S.TSHIFT(1), 0.25f);
        EXPECT_EQ(S.TSHIFT(2), 0.5f);
        EXPECT_EQ(S.AMPS(2), 2.5f);
        EXPECT_EQ(S.NTURNS(2), 2);
        EXPECT_EQ(S.RAMP(1), 12.0f);
        EXPECT_EQ(S.LOOPX, 100.0f);
        EXPECT_EQ(S.LOOPY, 50.0f);
        EXPECT_TRUE(messages().empty());
    }
}

// The gates are shown and typed in the time unit chosen in the TEM kind
// dialog and stored in milliseconds; the time columns say which unit. A gate
// that comes back as it was shown keeps its time to the last bit, and with
// it its error bar, also where the conversion there and back alone would
// move it (gate 12 in microseconds, gate 13 in seconds).
TEST_F(TemGrid, GatesAreShownAndTypedInTheChosenTimeUnit) {
    // typed is the text for a 12 ms gate in each unit: 12000 µs, 12 ms or 0.012 s. first is how
    // the 0.0123456 ms gate should read, for example 12.3456 µs shown as 12.35.
    struct Case {
        integer button;
        const char* unit;
        const char* first;  // the first gate, 0.0123456 ms, as its cell holds it
        const char* typed;  // a gate of 12 ms
    };
    const Case cases[] = {
        {DLG::MICROSEC, "us", "12.35", "12000"},
        {DLG::MILLISEC, "ms", "0.01235", "12"},
        {DLG::SECONDS, "s", "0.00001235", "0.012"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        const TEMUNITSETTINGS units = choose_time_unit(c.button);
        SOUNDING S = tem_grid_sounding({20, 15});
        // Slow enough for any gate typed here: a gate taken in the wrong unit
        // shows in the times stored, not in the sweep check.
        S.FREQ(1) = 0.01f;
        // These two times are set as exact hex floats. They are later compared with EXPECT_EQ, so
        // any change of even one bit through display and parsing fails.
        S.TIME(12, 1) = 0x1.06252ap-1f;
        S.TIME(13, 1) = 0x1.f40002p-1f;
        const SOUNDING before = snapshot(S);
        logical IERR = true;
        kit::test::whenIdle({[&] {
            EXPECT_EQ(kit::test::columnHeader(TEM, TG, 2), std::string("T Sw 1 (") + c.unit + ")");
            EXPECT_EQ(kit::test::columnHeader(TEM, TG, 5), std::string("T Sw 2 (") + c.unit + ")");
            EXPECT_EQ(kit::test::cellText(TEM, TG, 2, 1), c.first);
            EXPECT_EQ(kit::test::cellText(TEM, TG, 5, 1), c.first);
            // Row 21 is the first empty row below sweep 1's 20 gates. Typing a time in the chosen
            // unit and a voltage of 0.5 there adds a 21st point to that sweep.
            kit::test::editCell(TEM, TG, 2, 21, c.typed);
            kit::test::editCell(TEM, TG, 3, 21, "0.5");
            pressButton(TEM, OK);
        }});
        // The overload with units shows and parses the times in the chosen unit.
        TEMEDIT(S, units, IERR);
        ASSERT_FALSE(IERR);
        // The sounding shows its times in that unit from now on.
        EXPECT_EQ(S.ITEMTUNIT, units.ITEMTUNIT);
        // Sweep 1 grows to 21 points. The total becomes 36, and sweep 2 moves up one index.
        ASSERT_EQ(S.NSET(1), 21);
        ASSERT_EQ(S.NPTS, 36);
        // Typed as 12000 µs, 12 ms or 0.012 s, the new gate is stored as 12 ms each time.
        EXPECT_FLOAT_EQ(S.TIME(21, 1), 12.0f);
        // A newly typed gate has no error bar of its own, so it gets 0.
        EXPECT_EQ(S.UVOLTS(21, 1), 0.0f);
        for (integer i = 1; i <= 35; ++i) {
            // Maps each old point to its new index: old points 1 to 20 stay, while old point 21 is
            // now 22 because of the inserted gate. The comparisons are exact, not within float
            // tolerance.
            const integer p = i <= 20 ? i : i + 1;
            EXPECT_EQ(S.TIME(p, 1), before.TIME(i, 1)) << i;
            EXPECT_EQ(S.UVOLTS(p, 1), 3.0f) << i;
        }
        EXPECT_TRUE(messages().empty());
    }
}

// The voltages show their significant digits in every unit, however small
// (a late gate reads some thousandths of a microvolt per amp), and a user who
// types over each reading what the grid shows keeps the reading.
TEST_F(TemGrid, VoltagesShowTheirDigitsAndTypedAsShownKeepThem) {
    // Each case gives a voltage unit, four voltages and the text each should show. The format
    // varies by unit: fixed decimals for UVAMP and NVAM2, and exponent form for NVM2 and VAMP.
    struct Case {
        fstr<10> unit;
        std::vector<real> volts;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {UNITLABELS::UVAMP,
         {0.143f, 0.0469f, 0.0186f, 0.00547f},
         {"0.14300", "0.04690", "0.01860", "0.00547"}},
        {UNITLABELS::NVAM2, {12.5f, 0.0469f, 0.0186f, 0.143f}, {"12.5000", "0.0469", "0.0186", "0.1430"}},
        {UNITLABELS::NVM2,
         {52000.0f, 1230.5f, 0.0469f, 0.00547f},
         {"5.2000E+04", "1.2305E+03", "4.6900E-02", "5.4700E-03"}},
        {UNITLABELS::VAMP,
         {1.43e-7f, 4.69e-8f, 1.86e-8f, 5.47e-9f},
         {"1.43E-07", "4.69E-08", "1.86E-08", "5.47E-09"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit.trimmed());
        // One sweep of 4 points, so grid rows 1 to 4 are points 1 to 4.
        SOUNDING S = tem_grid_sounding({4});
        S.VUNIT = c.unit;
        for (integer i = 1; i <= 4; ++i) S.VOLTS(i, 1) = c.volts[std::size_t(i - 1)];
        logical IERR = true;
        kit::test::whenIdle({[&] {
            for (integer i = 1; i <= 4; ++i) {
                // Reads what the grid shows for each voltage and types that same text back over
                // the cell, as a user retyping each reading would.
                const std::string shown = kit::test::cellShown(TEM, TG, 3, i);
                EXPECT_EQ(shown, c.shown[std::size_t(i - 1)]) << i;
                kit::test::editCell(TEM, TG, 3, i, shown);
            }
            pressButton(TEM, OK);
        }});
        TEMEDIT(S, IERR);
        ASSERT_FALSE(IERR);
        // The comparison is exact: text typed exactly as shown must give back the original float.
        for (integer i = 1; i <= 4; ++i) EXPECT_EQ(S.VOLTS(i, 1), c.volts[std::size_t(i - 1)]) << i;
    }
}

TEST_F(TemGrid, EmptySweepAddsNoPointsButItsSettingsAreChecked) {
    // The middle sweep is empty. Its frequency is set to 0 to show that its settings are still
    // checked although it has no points.
    SOUNDING S = tem_grid_sounding({10, 0, 10});
    S.FREQ(2) = 0;
    logical IERR = true;
    kit::test::whenIdle({[&] {
                             // Column 5 is sweep 2's time column, which holds nothing in row 1.
                             EXPECT_FALSE(filled(5, 1));
                             // The message answer is queued before the OK that raises the message.
                             // The same order is used wherever OK or a button is expected to
                             // prompt.
                             answerMessageBox(1);
                             pressButton(TEM, OK);
                         },
                         [&] {
                             EXPECT_EQ(messages(), std::vector<std::string>{"Frequencies must be positive"});
                             EXPECT_TRUE(kit::test::dialogShown(TEM));
                             // NSET runs 10, 10, 20: the empty sweep ends at the same index as
                             // sweep 1.
                             EXPECT_EQ(S.NSET(3), 20);
                             // Sets sweep 2's frequency (settings row 2, column 2) to a positive
                             // value. The second OK then passes.
                             kit::test::editCell(TEM, SG, 2, 2, "5");
                             pressButton(TEM, OK);
                         }});
    TEMEDIT(S, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_EQ(S.NSET(1), 10);
    EXPECT_EQ(S.NSET(2), 10);
    EXPECT_EQ(S.NSET(3), 20);
    EXPECT_EQ(S.NPTS, 20);
    EXPECT_EQ(S.FREQ(2), 5.0f);
}

TEST_F(TemGrid, IncompleteRowIsRefusedWithItsEmptyCellCurrent) {
    struct Case {
        // typed is the column that gets a value in row 21. missing is the other one of the pair
        // (time 2, voltage 3), which stays empty.
        integer typed, missing;
    };
    for (const Case& c : {Case{2, 3}, Case{3, 2}}) {
        SCOPED_TRACE(c.typed);
        SOUNDING S = tem_grid_sounding({20});
        const integer npts = S.NPTS;
        const real t1 = S.TIME(1, 1);
        // IERR starts false, so the check after Cancel proves that Cancel sets it.
        logical IERR = false;
        kit::test::whenIdle({[&] {
                                 kit::test::editCell(TEM, TG, c.typed, 21, "5.0");
                                 answerMessageBox(1);
                                 pressButton(TEM, OK);
                             },
                             [&] {
                                 EXPECT_EQ(messages(),
                                           std::vector<std::string>{"Not all cells contain valid values"});
                                 // The empty cell of the half-filled row becomes the current one.
                                 EXPECT_TRUE(tem_highlighted(c.missing, 21));
                                 pressButton(TEM, CANCEL);
                             }});
        TEMEDIT(S, IERR);
        EXPECT_TRUE(IERR);
        // After Cancel, the sounding keeps its points, its first time and its error bars.
        EXPECT_EQ(S.NPTS, npts);
        EXPECT_EQ(S.TIME(1, 1), t1);
        EXPECT_EQ(S.UVOLTS(1, 1), 3.0f);
        // Clears the prompts recorded for this case before the next one starts.
        kit::test::clearPrompts();
    }
}

// Text that is not a number in a number cell of either grid stops OK with a
// message naming the cell, which becomes current, and nothing is stored, not
// even the settings that OK stores before its other checks. Corrected, it is
// taken. An emptied ramp cell is a ramp of 0.
TEST_F(TemGrid, TextThatIsNotANumberIsRefusedNamingItsCell) {
    // told is the expected message, and an empty told means the text is taken without a message.
    // stored reads back from the sounding the value compared with want.
    struct Case {
        const char* what;
        integer grid, col, row;
        const char* typed;
        const char* told;    // "": taken at once
        const char* fix;     // typed over it afterwards
        real (*stored)(const SOUNDING& S);
        real want;
    };
    const Case cases[] = {
        {"ramp", SG, 3, 1, "abc", "Sweep 1, Ramp (uS): \"abc\" is not a number.", "7",
         [](const SOUNDING& S) { return S.RAMP(1); }, 7},
        {"frequency", SG, 2, 2, "1O", "Sweep 2, Freq (Hz): \"1O\" is not a number.", "20",
         [](const SOUNDING& S) { return S.FREQ(2); }, 20},
        {"coil area", SG, 4, 1, "big", "Sweep 1, Coil Area (m**2): \"big\" is not a number.", "5",
         [](const SOUNDING& S) { return S.AREA(1); }, 5},
        {"current", SG, 5, 2, "2.5A", "Sweep 2, Current (A): \"2.5A\" is not a number.", "3",
         [](const SOUNDING& S) { return S.AMPS(2); }, 3},
        {"turns", SG, 6, 1, "two", "Sweep 1, Tx Turns: \"two\" is not a number.", "4",
         [](const SOUNDING& S) { return real(S.NTURNS(1)); }, 4},
        {"voltage", TG, 6, 3, "n/a", "Row 3, V Sw 2: \"n/a\" is not a number.", "5",
         [](const SOUNDING& S) { return S.VOLTS(13, 1); }, 5},
        {"time below the last gate", TG, 2, 11, "later", "Row 11, T Sw 1: \"later\" is not a number.", "",
         [](const SOUNDING& S) { return real(S.NPTS); }, 20},
        {"ramp emptied", SG, 3, 2, "", "", "", [](const SOUNDING& S) { return S.RAMP(2); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING S = tem_grid_sounding({10, 10});
        const SOUNDING before = snapshot(S);
        // A case is refused exactly when its told message is non-empty.
        const bool refused = *c.told != '\0';
        logical IERR = true;
        std::vector<kit::test::Step> steps = {[&] {
            // Changes that OK would store before it checks the settings.
            kit::test::editField(TEM, TEM_LOOPX, "77");
            kit::test::editCell(TEM, SG, 2, 1, "12");
            // The bad text is typed last, after the valid changes above.
            kit::test::editCell(TEM, c.grid, c.col, c.row, c.typed);
            if (refused) answerMessageBox(1);
            pressButton(TEM, OK);
        }};
        if (refused)
            steps.push_back([&] {
                EXPECT_TRUE(kit::test::dialogShown(TEM));
                EXPECT_EQ(messages(), std::vector<std::string>{c.told});
                // Input goes to the grid that holds the bad cell. The grid's current column and
                // row, read through info 4 and 5, are that cell.
                EXPECT_EQ(kit::test::inputField(TEM), c.grid);
                kit::WDialogSelect(TEM);
                EXPECT_EQ(kit::KitGridInfo(c.grid, 4), c.col);
                EXPECT_EQ(kit::KitGridInfo(c.grid, 5), c.row);
                // Only a time-grid cell is the editor's current one.
                EXPECT_EQ(tem_highlighted(c.col, c.row), c.grid == TG);
                // A bad settings cell does not leave the first time cell highlighted either.
                EXPECT_FALSE(c.grid == SG && tem_highlighted(2, 1));
                // The loop size and sweep 1's frequency were typed validly, yet they are still the
                // old values: a refusal stores nothing.
                EXPECT_EQ(S.LOOPX, before.LOOPX);
                EXPECT_EQ(S.FREQ(1), before.FREQ(1));
                EXPECT_EQ(S.RAMP(1), before.RAMP(1));
                EXPECT_EQ(S.VOLTS(13, 1), before.VOLTS(13, 1));
                // For the time-below-the-last-gate case the correction is empty. Row 11 then stays
                // an empty row, and NPTS remains 20.
                kit::test::editCell(TEM, c.grid, c.col, c.row, c.fix);
                pressButton(TEM, OK);
            });
        kit::test::whenIdle(steps);
        TEMEDIT(S, IERR);
        EXPECT_FALSE(IERR);
        // Refused cases raise exactly one message; accepted ones raise none.
        EXPECT_EQ(messages().size(), refused ? 1u : 0u);
        // Once the input is accepted, the earlier valid edits are stored along with the corrected
        // cell.
        EXPECT_EQ(S.LOOPX, 77.0f);
        EXPECT_EQ(S.FREQ(1), 12.0f);
        EXPECT_EQ(c.stored(S), c.want);
        kit::test::clearPrompts();
    }
}

TEST_F(TemGrid, ReceiverAndCoilAreaFollowTheLoopType) {
    // coilstate is the expected state of the receiver position fields. areastate is that of the
    // coil-area column, and arearead tells whether the grid shows the area and stores it back.
    struct Case {
        fstr<20> type;
        integer coilstate;   // of the receiver position fields
        integer areastate;   // of the coil-area column
        bool arearead;
        bool wire = false;   // the grounded wire's instrument, whose receiver any loop type places
    };
    // Coincident loop: receiver fields disabled, area read-only and not shown. Central loop:
    // receiver disabled, area editable. Fixed loop: both enabled. The grounded-wire instrument
    // enables the receiver even with a central loop.
    const Case cases[] = {
        {TYPENAMES::COINCIDENTLOOP, kit::FieldDisabled, kit::FieldReadOnly, false},
        {TYPENAMES::CENTRALLOOP, kit::FieldDisabled, kit::FieldEnabled, true},
        {TYPENAMES::FIXEDLOOP, kit::FieldEnabled, kit::FieldEnabled, true},
        {TYPENAMES::CENTRALLOOP, kit::FieldEnabled, kit::FieldEnabled, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type.trimmed()) + (c.wire ? ", wire" : ""));
        SOUNDING S = tem_grid_sounding({8, 8}, c.type);
        if (c.wire) S.SINSTR = LOTEMWIRE;
        S.COILX = 12.5f;
        S.COILY = -3.25f;
        // A coincident loop's area is never asked for: zero must pass.
        if (!c.arearead) S.AREA(2) = 0;
        logical IERR = true;
        kit::test::whenIdle({[&] {
            EXPECT_EQ(kit::test::fieldState(TEM, TEM_COILX), c.coilstate);
            EXPECT_EQ(kit::test::fieldState(TEM, TEM_COILY), c.coilstate);
            // The receiver label is enabled only when the position fields are enabled; otherwise
            // it is disabled.
            EXPECT_EQ(kit::test::fieldState(TEM, TEM_COILLABEL),
                      c.coilstate == kit::FieldEnabled ? kit::FieldEnabled : kit::FieldDisabled);
            EXPECT_EQ(kit::test::columnState(TEM, SG, 4), c.areastate);
            if (c.arearead) {
                EXPECT_FLOAT_EQ(tem_cell(4, 2, SG), 31.4f);
            } else {
                EXPECT_FALSE(filled(4, 2));
            }
            if (c.coilstate == kit::FieldEnabled) {
                // Enabled fields show the stored position with four decimals. Disabled ones show
                // zeros, and after OK the stored COILX is still 12.5.
                EXPECT_EQ(kit::test::fieldText(TEM, TEM_COILX), "12.5000");
                kit::test::editField(TEM, TEM_COILY, "4.5");
            } else {
                EXPECT_EQ(kit::test::fieldText(TEM, TEM_COILX), "0.0000");
            }
            pressButton(TEM, OK);
        }});
        TEMEDIT(S, IERR);
        EXPECT_FALSE(IERR);
        EXPECT_EQ(S.AREA(2), c.arearead ? 31.4f : 0.0f);
        EXPECT_EQ(S.COILX, 12.5f);
        // COILY changes only where the field was enabled and edited.
        EXPECT_EQ(S.COILY, c.coilstate == kit::FieldEnabled ? 4.5f : -3.25f);
        // Where the computation puts the receiver: what the user typed, or
        // the loop's centre.
        real x = -1, y = -1;
        // x and y start at -1, so the checks prove that RECEIVERAT wrote both.
        RECEIVERAT(S, x, y);
        EXPECT_EQ(x, c.coilstate == kit::FieldEnabled ? 12.5f : 0.0f);
        EXPECT_EQ(y, c.coilstate == kit::FieldEnabled ? 4.5f : 0.0f);
        EXPECT_TRUE(messages().empty());
    }
}

TEST_F(TemGrid, LoopDimensionZeroIsRefusedAfterTheSettingsAreStored) {
    // One sweep of 10 points, so row 11 is empty and the new gate goes there.
    SOUNDING S = tem_grid_sounding({10});
    logical IERR = false;
    // Sets one loop dimension to 0 alongside a valid frequency change and a new gate in row 11.
    kit::test::whenIdle({[&] {
                             kit::test::editField(TEM, TEM_LOOPY, "0");
                             kit::test::editCell(TEM, SG, 2, 1, "12");
                             kit::test::editCell(TEM, TG, 2, 11, "20");
                             kit::test::editCell(TEM, TG, 3, 11, "1");
                             answerMessageBox(1);
                             pressButton(TEM, OK);
                         },
                         [&] {
                             // While the message is up, the frequency and the zero loop dimension
                             // are already stored, but the new point is not: NPTS is still 10.
                             EXPECT_EQ(messages(), std::vector<std::string>{"Both loop dimensions must be positive"});
                             EXPECT_EQ(S.FREQ(1), 12.0f);
                             EXPECT_EQ(S.LOOPY, 0.0f);
                             EXPECT_EQ(S.NPTS, 10);
                             pressButton(TEM, CANCEL);
                         }});
    // Cancel does not undo the settings stored before the refusal: the frequency stays 12. The
    // grid's new point is never stored.
    TEMEDIT(S, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_EQ(S.FREQ(1), 12.0f);
    EXPECT_EQ(S.NPTS, 10);
    EXPECT_EQ(S.NSET(1), 10);
}

TEST_F(TemGrid, EverySweepSettingThatIsNotPositiveHasItsMessage) {
    SOUNDING S = tem_grid_sounding({5, 5, 5});
    // Zeroing all three frequencies, sweep 2's current and sweep 3's turns gives five faults.
    for (integer k = 1; k <= 3; ++k) S.FREQ(k) = 0;
    S.AMPS(2) = 0;
    S.NTURNS(3) = 0;
    logical IERR = false;
    kit::test::whenIdle({[&] {
                             // Five message answers are queued, one for each expected message.
                             for (int i = 0; i < 5; ++i) answerMessageBox(1);
                             pressButton(TEM, OK);
                         },
                         [&] {
                             // Messages come sweep by sweep. Within a sweep, the frequency comes
                             // before the current or the turns.
                             const std::vector<std::string> want = {
                                 "Frequencies must be positive", "Frequencies must be positive",
                                 "Tx currents must be positive", "Frequencies must be positive",
                                 "Tx loop no. turns must be positive"};
                             EXPECT_EQ(messages(), want);
                             // The points are untouched: with three sweeps of 5, NSET(3) is 15.
                             EXPECT_EQ(S.NSET(3), 15);
                             pressButton(TEM, CANCEL);
                         }});
    TEMEDIT(S, IERR);
    EXPECT_TRUE(IERR);
}

TEST_F(TemGrid, TooHighRepetitionFrequencyKeepsTheDialogOpen) {
    SOUNDING S = tem_grid_sounding({10});
    S.FREQ(1) = 100;  // the last gate near 10 ms allows about 25 Hz
    logical IERR = true;
    kit::test::whenIdle({[&] {
                             // Adds an 11th gate at 5 ms. The sweep then has a gate late enough
                             // for its 100 Hz to be too fast.
                             kit::test::editCell(TEM, TG, 2, 11, "5");
                             kit::test::editCell(TEM, TG, 3, 11, "0.5");
                             answerMessageBox(1);
                             pressButton(TEM, OK);
                         },
                         [&] {
                             ASSERT_EQ(messages().size(), 1u);
                             // Only the message's opening is compared, which names sweep 1.
                             EXPECT_EQ(messages()[0].substr(0, 15), "FOR SWEEP     1");
                             EXPECT_TRUE(kit::test::dialogShown(TEM));
                             // The points are stored already.
                             EXPECT_EQ(S.NPTS, 11);
                             EXPECT_EQ(S.TIME(11, 1), 5.0f);
                             // Lowers sweep 1's frequency to 20 Hz. The second OK closes the
                             // dialog without another message.
                             kit::test::editCell(TEM, SG, 2, 1, "20");
                             pressButton(TEM, OK);
                         }});
    TEMEDIT(S, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_EQ(S.NPTS, 11);
    EXPECT_EQ(S.FREQ(1), 20.0f);
    // The single message is the one from the first OK.
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(TemGrid, TimebaseFilesAreReadUpToTheFirstTimeNotAboveZero) {
    TempFolder tmp;
    std::string many;
    // Builds 250 lines holding 0.01 to 2.50, each written as "%14.6f". That is more times than the
    // grid has rows.
    for (int i = 1; i <= 250; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%14.6f\n", 0.01 * i);
        many += line;
    }
    struct Case {
        const char* name;
        std::string text;
        // The times the time column holds after loading; the row after them must be empty.
        std::vector<real> times;  // what column 2 then holds
    };
    // zero stops at its 0 line, so the 0.4 after it is not read. implied holds a number without a
    // point, read as 0.1 in the file's six-decimal format, and an exponent form. short stops at
    // its blank line, and garbled stops at 0.2x.
    const Case cases[] = {
        {"zero.TIM", "      0.100000\n      0.200000\n      0.000000\n      0.400000\n", {0.1f, 0.2f}},
        {"implied.TIM", "        100000\n  2.5E-1\n", {0.1f, 0.25f}},
        {"short.TIM", "      0.100000\n\n      0.300000\n", {0.1f}},
        {"garbled.TIM", "      0.100000\n   0.2x\n      0.300000\n", {0.1f}},
    };
    for (const Case& c : cases) tmp.touch(c.name, c.text);
    tmp.touch("many.TIM", many);

    SOUNDING S = tem_grid_sounding({20});
    logical IERR = false;
    std::vector<kit::test::Step> steps;
    steps.push_back([&] {
        // Row 200 gets a time and a voltage before the big file is loaded. The checks below then
        // show that the load clears this time but keeps this voltage.
        kit::test::editCell(TEM, TG, 2, 200, "9");
        kit::test::editCell(TEM, TG, 3, 200, "9");
        kit::test::answerFile("many.TIM");
        pressButton(TEM, OPENFILE);
    });
    steps.push_back([&] {
        // The load fills rows 1 to 199 with the file's first 199 times and leaves row 200's time
        // empty.
        for (integer i = 1; i <= 199; ++i) EXPECT_FLOAT_EQ(tem_cell(2, i), 0.01f * real(i)) << i;
        EXPECT_FALSE(filled(2, 200));
        EXPECT_TRUE(filled(3, 200));  // the voltages stay
    });
    for (const Case& c : cases) {
        // Each load replaces the time column: only the file's times remain, and the row after them
        // is empty.
        steps.push_back([&] {
            kit::test::answerFile(c.name);
            pressButton(TEM, OPENFILE);
        });
        steps.push_back([&] {
            SCOPED_TRACE(c.name);
            for (std::size_t i = 0; i < c.times.size(); ++i)
                EXPECT_FLOAT_EQ(tem_cell(2, integer(i + 1)), c.times[i]);
            EXPECT_FALSE(filled(2, integer(c.times.size() + 1)));
        });
    }
    steps.push_back([&] {
        // A cancelled file dialog changes nothing.
        kit::test::cancelFile();
        pressButton(TEM, OPENFILE);
    });
    // After the cancelled load, the column still holds what the garbled file gave, 0.1 in row 1.
    steps.push_back([&] {
        EXPECT_FLOAT_EQ(tem_cell(2, 1), 0.1f);
        EXPECT_TRUE(messages().empty());
        pressButton(TEM, CANCEL);
    });
    kit::test::whenIdle(steps);
    TEMEDIT(S, IERR);
    EXPECT_TRUE(IERR);
    const auto& p = kit::test::prompts();
    ASSERT_FALSE(p.empty());
    // The first prompt recorded is the open-file dialog, with its caption, its .TIM filter and the
    // open button set.
    EXPECT_EQ(p[0].caption, "Tessaron Timebase File");
    EXPECT_EQ(p[0].text, "Tessaron Timebase Files|*.TIM|");
    EXPECT_EQ(p[0].buttons, kit::SelectOpen);
}

// A timebase file holds milliseconds whatever unit the grid shows, so that
// a file saved from a grid in one unit gives the same gates in another.
TEST_F(TemGrid, TimebaseFilesHoldMillisecondsInEveryUnit) {
    TempFolder tmp;
    // late.TIM holds times in milliseconds, read the same way whatever unit the grid shows.
    tmp.touch("late.TIM", "      0.250000\n      1.500000\n      4.000000\n");
    struct Case {
        integer button;
        const char* saved;
        // perms converts milliseconds to the grid's unit. For example, 1.5 ms shows as 1500 in
        // microseconds and as 0.0015 in seconds.
        double perms;  // the unit's count in a millisecond
    };
    const Case cases[] = {
        {DLG::MICROSEC, "us.TIM", 1000.0},
        {DLG::MILLISEC, "ms.TIM", 1.0},
        {DLG::SECONDS, "s.TIM", 0.001},
    };
    const real late[] = {0.25f, 1.5f, 4.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        const TEMUNITSETTINGS units = choose_time_unit(c.button);
        SOUNDING S = tem_grid_sounding({3});
        // The three gates are set to 0.5, 1 and 2 ms, the values the saved file must hold in every
        // unit.
        S.TIME(1, 1) = 0.5f;
        S.TIME(2, 1) = 1.0f;
        S.TIME(3, 1) = 2.0f;
        logical IERR = true;
        kit::test::whenIdle({[&] {
                                 kit::test::answerFile(c.saved);
                                 pressButton(TEM, SAVEFILEAS);
                             },
                             [&] {
                                 // The saved file holds the gates in milliseconds, whichever unit
                                 // the grid showed.
                                 EXPECT_EQ(fileText(c.saved),
                                           "      0.500000\n      1.000000\n      2.000000\n");
                                 kit::test::answerFile("late.TIM");
                                 pressButton(TEM, OPENFILE);
                             },
                             [&] {
                                 for (integer i = 1; i <= 3; ++i)
                                     EXPECT_FLOAT_EQ(tem_cell(2, i), real(late[i - 1] * c.perms)) << i;
                                 pressButton(TEM, OK);
                             }});
        // After OK, the loaded times are stored in milliseconds again.
        TEMEDIT(S, units, IERR);
        ASSERT_FALSE(IERR);
        for (integer i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(S.TIME(i, 1), late[i - 1]) << i;
        EXPECT_TRUE(messages().empty());
    }
}

TEST_F(TemGrid, TimebaseWorksOnATimeColumnOnly) {
    TempFolder tmp;
    // Two sweeps of 3, so the time columns are 2 and 5, and sweep 2 holds points 4 to 6.
    SOUNDING S = tem_grid_sounding({3, 3});
    logical IERR = false;
    kit::test::whenIdle({[&] {
                             // Column 6 is sweep 2's voltage column, so saving from it is refused.
                             // The open that follows is still refused, since that cell stays
                             // current.
                             kit::test::pickCell(TEM, TG, 6, 2);
                             answerMessageBox(1);
                             pressButton(TEM, SAVEFILE);
                         },
                         [&] {
                             answerMessageBox(1);
                             pressButton(TEM, OPENFILE);
                         },
                         [&] {
                             // A cell of the settings grid counts as no time column either.
                             kit::test::pickCell(TEM, SG, 2, 1);
                             answerMessageBox(1);
                             pressButton(TEM, SAVEFILEAS);
                         },
                         [&] {
                             const std::vector<std::string> want = {
                                 "Cannot save times unless cell in time column is selected",
                                 "Cannot load times unless cell in time column is selected",
                                 "Cannot save times unless cell in time column is selected"};
                             EXPECT_EQ(messages(), want);
                             // Sweep 2's time column is saved from any of its rows.
                             kit::test::pickCell(TEM, TG, 5, 3);
                             kit::test::answerFile("sweep2.TIM");
                             pressButton(TEM, SAVEFILE);
                         },
                         [&] { pressButton(TEM, CANCEL); }});
    TEMEDIT(S, IERR);
    // The expected file is sweep 2's times, points 4 to 6, one per line in the "%14.6f" layout.
    std::string want;
    for (integer i = 4; i <= 6; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%14.6f\n", double(S.TIME(i, 1)));
        want += line;
    }
    EXPECT_EQ(fileText(tmp.path.string() + "/sweep2.TIM"), want);
    // The editor keeps the full path of the file saved last.
    EXPECT_EQ(GRIDEDITORS.TEM.FILENAME.trimmed(), tmp.path.string() + "/sweep2.TIM");
}

TEST_F(TemGrid, OneSweepSavesItsTimesWhereverTheCellIs) {
    TempFolder tmp;
    tmp.touch("old.TIM", "kept\n");
    // With one sweep there is a single time column, so the voltage cell picked below still saves
    // the times.
    SOUNDING S = tem_grid_sounding({2});
    S.TIME(1, 1) = 0.5f;
    S.TIME(2, 1) = 1.0f;
    logical IERR = false;
    kit::test::whenIdle({[&] {
                             kit::test::pickCell(TEM, TG, 3, 2);
                             kit::test::answerFile("one.TIM");
                             pressButton(TEM, SAVEFILE);
                         },
                         [&] {
                             // The kept name is written without asking.
                             kit::test::editCell(TEM, TG, 2, 1, "0.75");
                             // 12345678 does not fit the 14-character six-decimal field, so that
                             // line is written as 14 asterisks.
                             kit::test::editCell(TEM, TG, 2, 2, "12345678");  // too wide for the file
                             pressButton(TEM, SAVEFILE);
                         },
                         [&] {
                             EXPECT_EQ(fileText("one.TIM"), "      0.750000\n**************\n");
                             // An empty column writes nothing over an old file and leaves a
                             // new name as an empty file.
                             kit::test::editCell(TEM, TG, 2, 1, "");
                             kit::test::editCell(TEM, TG, 2, 2, "");
                             kit::test::answerFile("old.TIM");
                             // Agrees to replace old.TIM. With an empty time column, the file is
                             // still left as it was.
                             answerMessageBox(1);  // replace it?
                             pressButton(TEM, SAVEFILEAS);
                         },
                         [&] {
                             // A new name with an empty column creates the file with no content.
                             kit::test::answerFile("new.TIM");
                             pressButton(TEM, SAVEFILEAS);
                         },
                         [&] { pressButton(TEM, CANCEL); }});
    TEMEDIT(S, IERR);
    EXPECT_EQ(fileText("old.TIM"), "kept\n");
    EXPECT_TRUE(std::ifstream("new.TIM").good());
    EXPECT_EQ(fileText("new.TIM"), "");
}

TEST_F(TemGrid, AfterASweepGridClickNoTimeCellIsCurrent) {
    SOUNDING S = tem_grid_sounding({4, 4});
    // The add value starts at 1. The check after Cancel shows it then holds the value typed in the
    // number dialog.
    GRIDEDITORS.TEM.ADDVALUE = 1;
    logical IERR = false;
    kit::test::whenIdle({[&] {
                             // A click in the settings grid leaves no time cell current, so Add To
                             // has nothing to act on.
                             kit::test::pickCell(TEM, SG, 3, 2);
                             answerMessageBox(1);
                             pressButton(TEM, ADDTO);
                         },
                         [&] {
                             EXPECT_EQ(messages(),
                                       std::vector<std::string>{"Must be inside data grid to add or multiply"});
                             EXPECT_FALSE(tem_highlighted(2, 1));
                             // Multiply By and the cell and row buttons do nothing.
                             for (integer b : {MULTIPLYBY, INSERTCELL, DELETECELL, INSERTROW, DELETEROW})
                                 pressButton(TEM, b);
                         },
                         [&] {
                             // The other buttons raise no message and change no rows: row 5 stays
                             // empty and row 4 stays filled.
                             EXPECT_EQ(messages().size(), 1u);
                             EXPECT_FALSE(filled(2, 5));
                             EXPECT_TRUE(filled(2, 4));
                             // Back in the time grid, Add To works on time and voltage columns.
                             kit::test::pickCell(TEM, TG, 5, 3);
                             // The number dialog is answered with 2. Only the current cell, column
                             // 5 row 3 (sweep 2's third gate, point 7), gets 2 added.
                             kit::test::answerDialog(DLG::NUMBER, 1, {kit::test::typed(DLG::REALVALUE, "2")});
                             pressButton(TEM, ADDTO);
                         },
                         [&] {
                             EXPECT_FLOAT_EQ(tem_cell(5, 2), S.TIME(6, 1));
                             EXPECT_FLOAT_EQ(tem_cell(5, 3), S.TIME(7, 1) + 2);
                             EXPECT_FLOAT_EQ(tem_cell(2, 3), S.TIME(3, 1));
                             // A click on a row number puts the input in the row's first time.
                             kit::test::pickCell(TEM, TG, 1, 3);
                         },
                         [&] {
                             EXPECT_TRUE(tem_highlighted(2, 3));
                             pressButton(TEM, CANCEL);
                         }});
    TEMEDIT(S, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_EQ(GRIDEDITORS.TEM.ADDVALUE, 2.0f);
}

// The grid shows no error bars: a gate that comes back as it went in keeps
// its own, also when its row moved; a gate typed over loses it.
TEST_F(TemGrid, ErrorBarsStayWithTheGatesThatComeBackUnchanged) {
    SOUNDING S = tem_grid_sounding({20, 15});
    // Point 5 is sweep 1's row 5; point 24 is sweep 2's row 4.
    S.UVOLTS(5, 1) = 7.0f;
    S.UVOLTS(24, 1) = 9.0f;  // sweep 2, row 4
    const SOUNDING before = snapshot(S);
    logical IERR = true;
    kit::test::whenIdle({[&] {
                             // Overwrites the voltage of row 2 and then deletes row 1. The typed
                             // row becomes row 1, and every later row of sweep 1 moves up one.
                             kit::test::editCell(TEM, TG, 3, 2, "99");
                             kit::test::pickCell(TEM, TG, 2, 1);
                             pressButton(TEM, DELETEROW);
                         },
                         [&] { pressButton(TEM, OK); }});
    TEMEDIT(S, IERR);
    ASSERT_FALSE(IERR);
    // Sweep 1 loses one point, so sweep 2 now starts after index 19.
    ASSERT_EQ(S.NSET(1), 19);
    EXPECT_FLOAT_EQ(S.VOLTS(1, 1), 99.0f);
    EXPECT_EQ(S.UVOLTS(1, 1), 0.0f) << "typed over";
    EXPECT_FLOAT_EQ(S.TIME(4, 1), before.TIME(5, 1));
    EXPECT_EQ(S.UVOLTS(4, 1), 7.0f) << "moved up a row";
    EXPECT_EQ(S.UVOLTS(2, 1), 3.0f);
    EXPECT_EQ(S.UVOLTS(19 + 4, 1), 9.0f) << "sweep 2 as it was";
}

TEST_F(TemGrid, InsertAndDeleteRowMoveOneSweepOnly) {
    struct Case {
        integer button;
        integer n2;        // points of sweep 2 after OK
        integer masked;    // sweep-2 row of the mask that was in row 3
    };
    for (const Case& c : {Case{INSERTROW, 16, 4}, Case{DELETEROW, 14, 2}}) {
        SCOPED_TRACE(c.button);
        SOUNDING S = tem_grid_sounding({20, 15});
        // Only point 23 is masked, sweep 2's row 3, which lies below the current row 2.
        for (integer i = 1; i <= S.NPTS; ++i) S.LMASK(i, 1) = i == 23;  // sweep 2, row 3
        const SOUNDING before = snapshot(S);
        logical IERR = true;
        kit::test::whenIdle({[&] {
                                 // Column 6, row 2 is in sweep 2. Insert Row or Delete Row then
                                 // acts on sweep 2's column group only.
                                 kit::test::pickCell(TEM, TG, 6, 2);
                                 pressButton(TEM, c.button);
                             },
                             [&] { pressButton(TEM, OK); }});
        TEMEDIT(S, IERR);
        ASSERT_FALSE(IERR);
        EXPECT_EQ(S.NSET(1), 20);
        EXPECT_EQ(S.NSET(2), 20 + c.n2);
        for (integer i = 1; i <= 20; ++i) {
            EXPECT_FLOAT_EQ(S.TIME(i, 1), before.TIME(i, 1));
            EXPECT_FALSE(S.LMASK(i, 1));
        }
        // Sweep 2's row r came from row r (above the current row), r - 1
        // (Insert Row, the current row doubled) or r + 1 (Delete Row).
        for (integer r = 1; r <= c.n2; ++r) {
            // For example, with Insert Row, rows 2 and 3 both come from old row 2 and row 4 from
            // old row 3. With Delete Row, row 2 comes from old row 3.
            const integer from = r < 2 ? r : c.button == INSERTROW ? std::max<integer>(r - 1, 2) : r + 1;
            EXPECT_FLOAT_EQ(S.TIME(20 + r, 1), before.TIME(20 + from, 1)) << r;
            EXPECT_FLOAT_EQ(S.VOLTS(20 + r, 1), before.VOLTS(20 + from, 1)) << r;
            EXPECT_EQ(bool(S.LMASK(20 + r, 1)), r == c.masked) << r;
        }
    }
}

TEST_F(TemGrid, SweepsLongerThanTheGridAreCutWithAWarning) {
    // Sweep 1 has 250 gates but the grid has 200 rows. The low frequency keeps the sweep check
    // from refusing the gates that remain.
    SOUNDING S = tem_grid_sounding({250, 5});
    S.FREQ(1) = 0.5f;
    logical IERR = true;
    // The warning comes while the dialog opens, so its answer is queued before TEMEDIT, not inside
    // a step.
    answerMessageBox(1);
    kit::test::whenIdle({[&] {
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(kit::test::prompts()[0].icon, kit::IconWarning);
        EXPECT_NE(messages()[0].find("sweep 1:"), std::string::npos) << messages()[0];
        EXPECT_TRUE(filled(2, 200));
        // Sweep 2 still starts in row 1: column 5, row 1 holds its first gate, point 251.
        EXPECT_FLOAT_EQ(tem_cell(5, 1), S.TIME(251, 1));
        pressButton(TEM, OK);
    }});
    TEMEDIT(S, IERR);
    EXPECT_FALSE(IERR);
    // Sweep 1 keeps its first 200 points. Sweep 2's 5 follow, so NSET(2) is 205.
    EXPECT_EQ(S.NSET(1), 200);
    EXPECT_EQ(S.NSET(2), 205);
}

TEST_F(TemGrid, SoundingWithoutSweepsIsNotOpened) {
    SOUNDING S = tem_grid_sounding({4});
    // With no sweeps, TEMEDIT shows one message and never loads the dialog. IERR starts false so
    // that setting it is seen, and the points are not touched.
    S.NSWEEP = 0;
    logical IERR = false;
    answerMessageBox(1);
    TEMEDIT(S, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_FALSE(kit::test::dialogLoaded(TEM));
    EXPECT_EQ(S.NPTS, 4);
}

}  // namespace
