// The voltage/current grid, driven as a user drives it: readings typed and
// completed, apparent resistivities against the arrays' geometric factors,
// the column and row buttons, the geometry file, the checks of OK and what
// OK and Cancel leave in the sounding.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/vi_grid.h"
#include "kit/kit_resdialog.h"
#include "tests/dialogs/grid_fixture.h"
#include "tests/kit/temp_folder.h"

namespace {

using namespace gridtest;
namespace T = kit::test;

// Used only by factor below.
constexpr double PI = 3.14159265358979323846;

// The geometric factor K of four electrodes on a line (rho = K V / I), from
// their positions; an empty position is an electrode far away.
using Pos = std::optional<double>;
// K = 2π / |1/AM − 1/BM − 1/AN + 1/BN|. For wenner(5) (A 0, B 15, M 5, N 10): 1/5 − 1/10 − 1/10 +
// 1/5 = 0.2, so K = 31.416 = 2π·5.
double factor(Pos A, Pos B, Pos M, Pos N) {
    // An empty position stands for infinite distance, so every term using it drops to 0.
    auto inv = [](Pos p, Pos q) { return p && q ? 1.0 / std::fabs(*p - *q) : 0.0; };
    const double g = inv(A, M) - inv(B, M) - inv(A, N) + inv(B, N);
    return std::fabs(2.0 * PI / g);
}
double wenner(double a) { return factor(0, 3 * a, a, 2 * a); }
// schlumberger(10, 2): 2(1/9 − 1/11) = 0.040404, giving K = 155.51, the value the typed
// Schlumberger case expects.
double schlumberger(double ab2, double mn) { return factor(-ab2, ab2, -mn / 2, mn / 2); }
double dipoledipole(double n, double d) { return factor(0, d, d + n * d, 2 * d + n * d); }
// With B far away only AM and AN remain: poledipole(1, 10) gives 1/10 − 1/20 = 0.05 and K =
// 125.66.
double poledipole(double n, double d) { return factor(0, std::nullopt, n * d, (n + 1) * d); }
double polepole(double a) { return factor(0, std::nullopt, a, std::nullopt); }

// Array names are padded to the full 20 characters of the type field and compared as they stand.
const fstr<20> WENNER("Wenner Array        ");
const fstr<20> SCHLUMBERGER("Schlumberger Array  ");
const fstr<20> DIPOLEDIPOLE("Dipole-Dipole Array ");
const fstr<20> POLEDIPOLE("Pole-Dipole Array   ");
const fstr<20> POLEPOLE("Pole-Pole Array     ");
const fstr<20> GROUNDING("Grounding Impedance ");
const fstr<20> PERPENDICULAR("Perpendicular Array ");

// ---- CALCPA ------------------------------------------------------------------

SNDDATA array(const fstr<20>& type, real diplen = 0) {
    // Only the type and dipole length are set; CALCPA gets spacing and MN as separate arguments.
    SNDDATA D;
    D.STYPE = type;
    D.DIPLEN = diplen;
    return D;
}

// spacing is the spacing, AB/2 or n, depending on the array; mn is used only by Schlumberger and
// diplen only by the dipole arrays.
struct FactorCase {
    const char* what;
    fstr<20> type;
    real spacing, mn, diplen;
    double K;   // apparent resistivity per unit V/I
};

// The grounding impedance case expects K = 1, so its apparent resistivity equals V/I.
TEST(Calcpa, FactorsOfTheArrays) {
    const FactorCase cases[] = {
        {"Wenner 5", WENNER, 5, 0, 0, wenner(5)},
        {"Wenner 37.5", WENNER, 37.5f, 0, 0, wenner(37.5)},
        {"Pole-Pole 20", POLEPOLE, 20, 0, 0, polepole(20)},
        {"Schlumberger 10 / 2", SCHLUMBERGER, 10, 2, 0, schlumberger(10, 2)},
        {"Schlumberger 150 / 10", SCHLUMBERGER, 150, 10, 0, schlumberger(150, 10)},
        {"Dipole-Dipole n 1 d 10", DIPOLEDIPOLE, 1, 0, 10, dipoledipole(1, 10)},
        {"Dipole-Dipole n 3 d 25", DIPOLEDIPOLE, 3, 0, 25, dipoledipole(3, 25)},
        {"Pole-Dipole n 1 d 10", POLEDIPOLE, 1, 0, 10, poledipole(1, 10)},
        {"Pole-Dipole n 4 d 5", POLEDIPOLE, 4, 0, 5, poledipole(4, 5)},
        {"Grounding impedance", GROUNDING, 3, 0, 0, 1.0},
    };
    for (const FactorCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SNDDATA D = array(c.type, c.diplen);
        // V and I given: the ratio follows.
        real V = 3, VI = 0, RHOA = 0;
        logical ok = false;
        // MODE 1 with V 3 and I 2 gives VI = 1.5 and RHOA = 1.5 K, checked to a relative 2e-5 for
        // float rounding.
        CALCPA(D, c.spacing, c.mn, V, 2.0f, VI, RHOA, 1, ok);
        EXPECT_TRUE(ok);
        EXPECT_FLOAT_EQ(VI, 1.5f);
        EXPECT_NEAR(RHOA, c.K * 1.5, 2e-5 * c.K * 1.5);
        // The ratio given (MODE 3): the voltage follows.
        V = 0, VI = 0.25f, RHOA = 0, ok = false;
        // MODE 3 takes VI as given: 0.25 with I 4 gives V = 1 and RHOA = 0.25 K.
        CALCPA(D, c.spacing, c.mn, V, 4.0f, VI, RHOA, 3, ok);
        EXPECT_TRUE(ok);
        EXPECT_FLOAT_EQ(V, 1.0f);
        EXPECT_NEAR(RHOA, c.K * 0.25, 2e-5 * c.K * 0.25);
    }
}

// Geometries and readings with no result leave ok false and RHOA and V at their sentinels.
TEST(Calcpa, NoResult) {
    struct Case {
        const char* what;
        fstr<20> type;
        real spacing, mn, diplen, V, I;
    };
    const Case cases[] = {
        {"no spacing", WENNER, 0, 0, 0, 3, 2},
        {"negative spacing", POLEPOLE, -5, 0, 0, 3, 2},
        {"no current", WENNER, 5, 0, 0, 3, 0},
        {"negative voltage", WENNER, 5, 0, 0, -3, 2},
        {"no MN", SCHLUMBERGER, 10, 0, 0, 3, 2},
        {"no AB/2", SCHLUMBERGER, 0, 2, 0, 3, 2},
        {"MN wider than AB", SCHLUMBERGER, 1, 4, 0, 3, 2},
        {"dipole-dipole without dipole", DIPOLEDIPOLE, 2, 0, 0, 3, 2},
        {"pole-dipole without dipole", POLEDIPOLE, 2, 0, 0, 3, 2},
        {"pole-dipole n 0", POLEDIPOLE, 0, 0, 10, 3, 2},
        {"dipole-dipole negative dipole", DIPOLEDIPOLE, 2, 0, -10, 3, 2},
        {"grounding impedance without spacing", GROUNDING, 0, 0, 0, 3, 2},
        {"an array without a factor", PERPENDICULAR, 5, 0, 0, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        real V = c.V, VI = 7, RHOA = 123;
        logical ok = true;
        // The "MN wider than AB" case has AB/2 1, so AB is 2 against an MN of 4.
        CALCPA(array(c.type, c.diplen), c.spacing, c.mn, V, c.I, VI, RHOA, 1, ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(RHOA, 123.0f);
        EXPECT_EQ(V, c.V);
        // VI is checked only when the current is not positive, so the other cases may still set
        // the ratio.
        if (c.I <= 0) {
            EXPECT_EQ(VI, 7.0f);   // without current the ratio is not touched
        }
    }
}

// ---- The editor ------------------------------------------------------------------

// Where the columns of the four dialogs are.
struct Grid {
    // dlg and grid name the dialog and its grid; C is the voltage column, R the apparent
    // resistivity column.
    integer dlg, grid;
    integer C, R;   // voltage (current C+1, V/I C+2); apparent resistivity (mask R+1, IP R+2, mask R+3)
};
Grid grid_of(bool schl, bool ip) {
    using namespace GRIDDLG;
    // Schlumberger grids hold MN in column 3, so everything from the voltage on sits one column
    // right (C 4, R 7 against 3, 6).
    if (schl) return ip ? Grid{VIIP_SCHL, GRID_VIIP_SCHL, 4, 7} : Grid{VI_SCHL, GRID_VI_SCHL, 4, 7};
    return ip ? Grid{VIIP, GRID_VIIP, 3, 6} : Grid{VI, GRID_VI, 3, 6};
}

// One stored point.
struct Pt {
    // x is the spacing, AB/2 or n; v, i and rhoa are the readings and stored result; ip and m2
    // belong to the second component.
    real x, v, i, rhoa;
    real mn = 0, ip = 0;
    bool m1 = false, m2 = false;
};

SNDDATA vi_sounding(const fstr<20>& type, integer ncomp, const std::vector<Pt>& pts, real diplen = 0) {
    SNDDATA D;
    const integer n = integer(pts.size());
    const bool schl = type == SCHLUMBERGER;
    D.STYPE = type;
    D.SNAME = "Line 4 station 7";
    D.LUNIT = "m";
    D.XEAST = 1000.5f;
    D.YNORTH = 2000.5f;
    D.ZELEV = 12.5f;
    D.NPANEL = ncomp;
    D.LMASKON = false;
    D.DIPLEN = diplen;
    qvtest::size_data(D, n, schl ? 2 : 1, ncomp, 1, true);
    // Every error bar is 0.5 so the checks after OK can see whether the editor kept them.
    D.UVOLTS.fill(0.5f);
    D.LOGDAT.fill(logical(true));
    D.NSET(1) = n;
    D.KCALC(1) = 2;
    // AMPS(1) is set to a marked value so the OK test can see it survive.
    D.AMPS(1) = 7.0f;
    for (integer k = 1; k <= n; ++k) {
        const Pt& p = pts[std::size_t(k - 1)];
        D.TIME(k, 1) = p.x;
        if (schl) D.TIME(k, 2) = p.mn;
        D.VOLTS(k, 1) = p.rhoa;
        D.VOLTS(k, ncomp + 1) = p.v;
        D.VOLTS(k, ncomp + 2) = p.i;
        D.LMASK(k, 1) = p.m1;
        if (ncomp == 2) {
            D.VOLTS(k, 2) = p.ip;
            D.LMASK(k, 2) = p.m2;
        }
    }
    return D;
}

struct ViGrid : GridTest {
    // Runs the editor on D with the user's steps; the IERR it returns.
    static logical run(SNDDATA& D, std::vector<Step> steps) { return GridTest::run(VIEDIT, D, std::move(steps)); }
};

std::string text(const Grid& g, integer c, integer r) { return T::cellText(g.dlg, g.grid, c, r); }

// A cell's number; NaN when the cell is empty.
double num(const Grid& g, integer c, integer r) {
    const std::string t = text(g, c, r);
    if (t.find_first_not_of(' ') == std::string::npos) return std::nan("");
    return std::stod(t);
}

bool vi_highlighted(const Grid& g, integer c, integer r) {
    return gridtest::highlighted(g.dlg, g.grid, c, r);
}

// Each step captures its arguments by value, so it can run after the lists that built it are gone;
// edit sets the whole cell text at once.
Step edit(const Grid& g, integer c, integer r, std::string t) {
    return [=] { T::editCell(g.dlg, g.grid, c, r, t); };
}
// Only moves the current cell; leaving a cell is what makes the editor complete its row.
Step pick(const Grid& g, integer c, integer r) {
    return [=] { T::pickCell(g.dlg, g.grid, c, r); };
}
Step press(const Grid& g, integer button) {
    return [=] { T::pressButton(g.dlg, button); };
}
Step key(const Grid& g, int32_t k) {
    return [=] { T::pressKey(g.dlg, k); };
}
// Types through the in-cell editor and leaves the edit open until Enter or Escape ends it.
Step typing(const Grid& g, integer c, integer r, std::string t) {
    return [=] { T::typeInCellEditor(g.dlg, g.grid, c, r, t); };
}

// Empty when no message has been recorded.
std::string last_message() {
    const std::vector<std::string> m = messages();
    return m.empty() ? std::string() : m.back();
}

TEST_F(ViGrid, OpensAStoredSounding) {
    // The second point was read without current: its ratio stays empty.
    SNDDATA D = vi_sounding(WENNER, 1, {{5, 10, 2, 157.08f, 0, 0, true}, {10, 4, 0, 0}, {20, 1.5f, 0.5f, 376.99f}});
    // A deep copy to compare against exactly after Cancel.
    const SNDDATA before = snapshot(D);
    const Grid g = grid_of(false, false);
    const logical IERR = run(D, {[&] {
                                     using namespace GRIDDLG;
                                     EXPECT_TRUE(T::dialogShown(g.dlg));
                                     EXPECT_EQ(T::dialogTitle(g.dlg), "Voltage and Current Entry/Edit");
                                     EXPECT_EQ(T::columnHeader(g.dlg, g.grid, 2), "Spacing");
                                     EXPECT_EQ(T::fieldState(g.dlg, DIPOLELENGTH), kit::FieldHidden);
                                     EXPECT_EQ(T::fieldText(g.dlg, NAME), "Line 4 station 7");
                                     // LMASKON is false yet the box shows 1; the OK test sees one
                                     // click of it store true.
                                     EXPECT_EQ(T::fieldText(g.dlg, USEMASKED), "1");
                                     // Column 1 carries row numbers, shown at least as far as row
                                     // 1000.
                                     EXPECT_EQ(text(g, 1, 1000), "1000");
                                     EXPECT_DOUBLE_EQ(num(g, 2, 3), 20);
                                     EXPECT_DOUBLE_EQ(num(g, 3, 1), 10);
                                     EXPECT_DOUBLE_EQ(num(g, 4, 3), 0.5);
                                     EXPECT_DOUBLE_EQ(num(g, 5, 1), 5);
                                     EXPECT_EQ(text(g, 5, 2), "");
                                     EXPECT_DOUBLE_EQ(num(g, 5, 3), 3);
                                     EXPECT_NEAR(num(g, 6, 3), 376.99, 1e-3);
                                     EXPECT_EQ(text(g, 7, 1), "1");
                                     EXPECT_EQ(text(g, 7, 2), "0");
                                     EXPECT_EQ(text(g, 2, 4), "");
                                     // The first cell is the start cell.
                                     EXPECT_TRUE(vi_highlighted(g, 2, 1));
                                 },
                                 press(g, GRIDDLG::CANCEL)});
    // Cancel gives IERR true, unloads the dialog and leaves every array exactly as it was.
    EXPECT_TRUE(IERR);
    EXPECT_FALSE(T::dialogLoaded(g.dlg));
    EXPECT_TRUE(same_data(D, before, exact));
}

TEST_F(ViGrid, DialogByArrayAndComponents) {
    struct Case {
        fstr<20> type;
        integer ncomp;
        Grid g;
        const char* caption;
        const char* head2;
        bool dipole;
    };
    // The "with IP" caption appears only for the non-Schlumberger grid with two components; dipole
    // arrays head column 2 with "n" and enable the dipole length field.
    const Case cases[] = {
        {WENNER, 1, grid_of(false, false), "Voltage and Current Entry/Edit", "Spacing", false},
        {SCHLUMBERGER, 1, grid_of(true, false), "Voltage and Current Entry/Edit", "AB/2", false},
        {POLEDIPOLE, 2, grid_of(false, true), "Voltage and Current Entry/Edit with IP", "\"n\"", true},
        {SCHLUMBERGER, 2, grid_of(true, true), "Voltage and Current Entry/Edit", "AB/2", false},
        {DIPOLEDIPOLE, 1, grid_of(false, false), "Voltage and Current Entry/Edit", "\"n\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.view());
        // One point: x 2, V 1, I 1, rho 50, MN 0.5, IP 4, with a dipole length of 12.5.
        SNDDATA D = vi_sounding(c.type, c.ncomp, {{2, 1, 1, 50, 0.5f, 4}}, 12.5f);
        run(D, {[&] {
                    using namespace GRIDDLG;
                    EXPECT_TRUE(T::dialogShown(c.g.dlg));
                    EXPECT_EQ(T::dialogTitle(c.g.dlg), c.caption);
                    EXPECT_EQ(T::columnHeader(c.g.dlg, c.g.grid, 2), c.head2);
                    if (c.dipole) {
                        EXPECT_EQ(T::fieldState(c.g.dlg, DIPOLELENGTH), kit::FieldEnabled);
                        EXPECT_DOUBLE_EQ(std::stod(T::fieldText(c.g.dlg, DIPOLELENGTH)), 12.5);
                    }
                    // The cell looked up through C and R checks that grid_of placed the voltage
                    // and resistivity columns right for each layout.
                    EXPECT_DOUBLE_EQ(num(c.g, c.g.C, 1), 1);
                    EXPECT_DOUBLE_EQ(num(c.g, c.g.R, 1), 50);
                    if (c.ncomp == 2) {
                        EXPECT_EQ(T::columnHeader(c.g.dlg, c.g.grid, c.g.R + 2), "pfe");
                        EXPECT_DOUBLE_EQ(num(c.g, c.g.R + 2, 1), 4);
                    }
                },
                press(c.g, GRIDDLG::CANCEL)});
    }
}

// Readings typed into the first row; the cells expected once the user moved on.
TEST_F(ViGrid, TypedReadingsAreCompleted) {
    struct Want {
        integer col;
        double value, tol;
    };
    struct Case {
        const char* what;
        fstr<20> type;
        real diplen;
        std::vector<std::pair<integer, std::string>> typed;   // column, text
        std::vector<Want> want;
    };
    // Wenner and the others: 2 spacing, 3 V, 4 I, 5 V/I, 6 rho-a; Schlumberger one column right.
    const Case cases[] = {
        {"Wenner V and I", WENNER, 0, {{2, "5"}, {3, "10"}, {4, "2"}}, {{5, 5, 1e-4}, {6, 157.08, 0.005}}},
        {"V/I with a current", WENNER, 0, {{2, "5"}, {4, "2.5"}, {5, "4"}}, {{3, 10, 1e-4}, {6, 125.66, 0.01}}},
        {"V/I without a current", WENNER, 0, {{2, "5"}, {3, "8"}, {4, "0"}, {5, "4"}},
         {{4, 2, 1e-4}, {3, 8, 1e-4}, {6, 125.66, 0.01}}},
        {"Schlumberger", SCHLUMBERGER, 0, {{2, "10"}, {3, "2"}, {5, "1"}, {6, "1"}},
         {{4, 1, 1e-4}, {7, 155.51, 0.01}, {7, schlumberger(10, 2), 0.01}}},
        {"Pole-Dipole", POLEDIPOLE, 10, {{2, "1"}, {4, "1"}, {5, "1"}}, {{3, 1, 1e-4}, {6, 125.66, 0.01}}},
        {"Dipole-Dipole", DIPOLEDIPOLE, 5, {{2, "2"}, {3, "6"}, {4, "3"}},
         {{5, 2, 1e-4}, {6, 2 * dipoledipole(2, 5), 0.01}}},
        {"Grounding impedance", GROUNDING, 0, {{2, "1"}, {3, "7.5"}, {4, "2.5"}}, {{5, 3, 1e-4}, {6, 3, 1e-4}}},
        // A geometry that gives no apparent resistivity keeps the reading typed.
        {"Dipole-Dipole without a dipole length", DIPOLEDIPOLE, 0, {{2, "1"}, {3, "2"}, {4, "1"}},
         {{5, 2, 1e-4}, {4, 1, 1e-4}, {6, NAN, 0}}},
        {"Schlumberger MN wider than AB", SCHLUMBERGER, 0, {{2, "2.5"}, {3, "48.3"}, {4, "100"}, {5, "100"}},
         {{5, 100, 1e-4}, {6, 1, 1e-4}, {7, NAN, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SNDDATA D = vi_sounding(c.type, 1, {}, c.diplen);
        const Grid g = grid_of(c.type == SCHLUMBERGER, false);
        std::vector<Step> steps;
        // As a user types: the move into a cell is told (and the cell left
        // followed) before anything is typed there.
        for (const auto& [col, t] : c.typed) {
            // The pick comes first so the editor hears of the move, and completes the cell left,
            // before the text arrives.
            steps.push_back(pick(g, col, 1));
            steps.push_back(edit(g, col, 1, t));
        }
        // Moving to row 5 leaves row 1, which makes the editor complete it.
        steps.push_back(pick(g, 2, 5));
        steps.push_back([&] {
            for (const Want& w : c.want) {
                SCOPED_TRACE("column " + std::to_string(w.col));
                if (std::isnan(w.value))
                    EXPECT_EQ(text(g, w.col, 1), "");
                else
                    EXPECT_NEAR(num(g, w.col, 1), w.value, w.tol);
            }
        });
        steps.push_back(press(g, GRIDDLG::CANCEL));
        run(D, steps);
    }
}

TEST_F(ViGrid, DipoleLengthRecomputesEveryRow) {
    // Each row has V 2 and I 1, so a new length d must give rho = 2 · K(n, d).
    SNDDATA D = vi_sounding(DIPOLEDIPOLE, 1, {{1, 2, 1, 1}, {2, 2, 1, 1}, {3, 2, 1, 1}}, 10);
    const Grid g = grid_of(false, false);
    // Changing the dipole length recomputes every row at once, with no cell left and no row
    // visited.
    const logical IERR = run(D, {[&] { T::editField(g.dlg, GRIDDLG::DIPOLELENGTH, "20"); },
                                 [&] {
                                     for (integer n = 1; n <= 3; ++n)
                                         EXPECT_NEAR(num(g, 6, n), 2 * dipoledipole(n, 20), 0.05) << n;
                                 },
                                 press(g, GRIDDLG::OK)});
    EXPECT_FALSE(IERR);
    EXPECT_EQ(D.DIPLEN, 20.0f);
    for (integer n = 1; n <= 3; ++n) EXPECT_NEAR(D.VOLTS(n, 1), 2 * dipoledipole(n, 20), 0.05) << n;
}

// A dipole length that is no number is refused as it is left: no row is
// recomputed from it, and OK refuses it again.
TEST_F(ViGrid, DipoleLengthThatIsNotANumberChangesNoRow) {
    const real rhoa1 = real(2 * dipoledipole(1, 10)), rhoa2 = real(2 * dipoledipole(2, 10));
    SNDDATA D = vi_sounding(DIPOLEDIPOLE, 1, {{1, 2, 1, rhoa1}, {2, 2, 1, rhoa2}}, 10);
    const SNDDATA before = snapshot(D);
    const Grid g = grid_of(false, false);
    // Two answers: one for the box raised as the field is left, one for the box raised by OK.
    T::answerMessageBox(1);
    T::answerMessageBox(1);
    const logical IERR = run(D, {[&] { T::editField(g.dlg, GRIDDLG::DIPOLELENGTH, "ten"); },
                                 [&] {
                                     EXPECT_EQ(last_message(), "Dipole Length: \"ten\" is not a number.");
                                     EXPECT_NEAR(num(g, 6, 1), rhoa1, 0.01);
                                     EXPECT_NEAR(num(g, 6, 2), rhoa2, 0.01);
                                     // No cell edit is open, so Enter acts as OK and is refused.
                                     T::pressKey(g.dlg, T::KeyEnter);
                                 },
                                 [&] {
                                     // OK names the text, before the geometry check would
                                     // take it for a dipole length of no size.
                                     EXPECT_EQ(T::prompts().size(), 2u);
                                     EXPECT_EQ(last_message(), "Dipole Length: \"ten\" is not a number.");
                                     // After the refusal the input is back on the dipole length
                                     // field.
                                     EXPECT_EQ(T::inputField(g.dlg), GRIDDLG::DIPOLELENGTH);
                                 },
                                 press(g, GRIDDLG::CANCEL)});
    EXPECT_TRUE(IERR);
    EXPECT_TRUE(same_data(D, before, exact));
}

// A reading typed and ended with Enter, then OK by Enter: the cell was never
// left, yet OK stores what its row now gives. A current cell that was not
// changed is not taken again (its ratio would give back a rounded voltage).
TEST_F(ViGrid, OkTakesTheRowOfTheCellStillBeingTyped) {
    const Grid g = grid_of(false, false);
    struct Case {
        const char* what;
        integer col;
        const char* typed;   // nullptr: nothing typed
        real v, i, rhoa;     // stored for the first point
    };
    // K for spacing 5 is 31.416: V 27 over I 2 gives 13.5 · K; V 10 over I 4 gives 2.5 · K; ratio
    // 2 with I 2 gives V 4 and rho 2 · K.
    const Case cases[] = {
        {"voltage", g.C, "27", 27, 2, real(6.2832 * 5 * 27 / 2)},
        {"current", g.C + 1, "4", 10, 4, real(6.2832 * 5 * 10 / 4)},
        {"ratio", g.C + 2, "2", 4, 2, real(6.2832 * 5 * 2)},
        {"ratio left as it was", g.C + 2, nullptr, 1, 7, 4.488f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SNDDATA D = c.typed ? vi_sounding(WENNER, 1, {{5, 10, 2, 157.08f}, {10, 4, 1, 251.33f}})
                            : vi_sounding(WENNER, 1, {{5, 1, 7, 4.488f}, {10, 4, 1, 251.33f}});
        std::vector<Step> steps;
        if (c.typed)
            steps.push_back(typing(g, c.col, 1, c.typed));
        else
            steps.push_back(pick(g, c.col, 1));
        steps.push_back(key(g, T::KeyEnter));
        // A typed cell needs two Enters: the first ends the cell edit and the second is OK.
        if (c.typed) steps.push_back(key(g, T::KeyEnter));
        EXPECT_FALSE(run(D, steps));
        // With one component VOLTS column 2 is the voltage and column 3 the current.
        EXPECT_EQ(D.VOLTS(1, 2), c.v);
        EXPECT_EQ(D.VOLTS(1, 3), c.i);
        EXPECT_NEAR(D.VOLTS(1, 1), c.rhoa, 0.01);
    }
}

// Escape is the close box, Cancel, once a cell edit it first ends without
// keeping it is over; Enter ends a cell edit keeping it, and is OK outside one.
TEST_F(ViGrid, EscapeIsTheCloseBoxAndEnterIsOk) {
    const Grid g = grid_of(false, false);
    {
        SNDDATA D = vi_sounding(WENNER, 1, {{5, 10, 2, 157.08f}});
        const SNDDATA before = snapshot(D);
        // The first Escape drops the typed 20 and keeps the dialog open; only the second one
        // closes it.
        EXPECT_TRUE(run(D, {typing(g, 3, 1, "20"), key(g, T::KeyEscape),
                            [&] {
                                EXPECT_TRUE(T::dialogShown(g.dlg));
                                EXPECT_EQ(num(g, 3, 1), 10) << "the edit was dropped";
                                T::pressKey(g.dlg, T::KeyEscape);
                            }}));
        EXPECT_TRUE(same_data(D, before, exact));
    }
    {
        SNDDATA D = vi_sounding(WENNER, 1, {{5, 10, 2, 157.08f}});
        // Enter keeps 20 in the cell and leaves the input in the grid, so the second Enter is OK
        // and stores it.
        EXPECT_FALSE(run(D, {typing(g, 3, 1, "20"), key(g, T::KeyEnter),
                             [&] {
                                 EXPECT_TRUE(T::dialogShown(g.dlg));
                                 EXPECT_EQ(text(g, 3, 1), "20") << "the edit was kept";
                                 EXPECT_EQ(T::inputField(g.dlg), g.grid);
                                 T::pressKey(g.dlg, T::KeyEnter);
                             }}));
        EXPECT_EQ(D.VOLTS(1, 2), 20.0f);
    }
}

// Delete, and Backspace on a cell that is not being edited, empty the
// current cell; in a cell being edited Backspace takes back the last
// character typed.
TEST_F(ViGrid, DeleteAndBackspaceEmptyACell) {
    SNDDATA D = vi_sounding(WENNER, 1, {{5, 10, 2, 157.08f}, {10, 4, 1, 251.33f}});
    const Grid g = grid_of(false, false);
    // Delete empties row 2's voltage and Backspace its current; then "123" typed loses its 3 to
    // Backspace and Enter keeps "12".
    EXPECT_TRUE(run(D, {pick(g, g.C, 2), key(g, T::KeyDelete), [&] { EXPECT_EQ(text(g, g.C, 2), ""); },
                        pick(g, g.C + 1, 2), key(g, T::KeyBackspace),
                        [&] { EXPECT_EQ(text(g, g.C + 1, 2), ""); }, typing(g, g.C, 1, "123"),
                        key(g, T::KeyBackspace), key(g, T::KeyEnter),
                        [&] {
                            EXPECT_EQ(text(g, g.C, 1), "12");
                            EXPECT_TRUE(T::dialogShown(g.dlg));
                        },
                        press(g, GRIDDLG::CANCEL)}));
}

// The style a shown number is in: "F" and its decimals, or "E" and the
// decimals of its mantissa; "cut" when it does not show whole.
std::string style(const std::string& shown) {
    if (shown.find("\u2026") != std::string::npos || shown.find("...") != std::string::npos) return "cut";
    const std::size_t dot = shown.find('.'), e = shown.find('E');
    // "5.37E-02" gives E2 (digits between the point and E); "0.0537" gives F4; "12" gives F0.
    if (e != std::string::npos) return "E" + std::to_string(dot == std::string::npos ? 0 : e - dot - 1);
    return "F" + std::to_string(dot == std::string::npos ? 0 : shown.size() - dot - 1);
}

// Moving through the rows the editor completes and rewrites them, each number
// in the layout its magnitude gets: the grid still shows each column of
// numbers in one style, every number whole and as the cell holds it.
TEST_F(ViGrid, EachColumnShowsOneStyleWhileRowsAreVisited) {
    // Voltages range from 72 down to 0.0537, so magnitude alone would show some columns in mixed
    // layouts.
    SNDDATA D = vi_sounding(SCHLUMBERGER, 1,
                            {{4, 72, 28, 0, 0.8f}, {10, 4.4f, 28, 0, 0.8f}, {40, 0.6f, 20, 0, 1.5f},
                             {150, 0.095f, 60, 0, 7.6f}, {400, 0.0537f, 52, 0, 30.3f}});
    const Grid g = grid_of(true, false);
    std::vector<Step> steps;
    // Picking each row's voltage cell in turn visits and completes every row; the final pick
    // leaves row 5.
    for (integer r = 1; r <= 5; ++r) steps.push_back(pick(g, g.C, r));
    steps.push_back(pick(g, 2, 1));
    steps.push_back([&] {
        for (integer c = 2; c <= g.R; ++c) {
            std::set<std::string> styles;
            for (integer r = 1; r <= 5; ++r) {
                // held is the cell's stored text, shown what the grid draws; they must agree to a
                // relative 1e-6.
                const std::string held = text(g, c, r), shown = T::cellShown(g.dlg, g.grid, c, r);
                ASSERT_FALSE(held.empty()) << c << "," << r;
                styles.insert(style(shown));
                EXPECT_NEAR(std::stod(shown), std::stod(held), 1e-6 * std::fabs(std::stod(held))) << shown;
            }
            EXPECT_EQ(styles.size(), 1u) << "column " << c << ": " << *styles.begin() << " " << *styles.rbegin();
            EXPECT_EQ(styles.count("cut"), 0u) << "column " << c;
        }
    });
    steps.push_back(press(g, GRIDDLG::CANCEL));
    EXPECT_TRUE(run(D, steps));
}

TEST_F(ViGrid, OkWritesTheGridBack) {
    struct Case {
        fstr<20> type;
        integer ncomp;
    };
    for (const Case& c : {Case{WENNER, 2}, Case{SCHLUMBERGER, 1}}) {
        SCOPED_TRACE(c.type.view());
        const bool schl = c.type == SCHLUMBERGER, ip = c.ncomp == 2;
        const real x[] = {1.5f, 2.5f, 4}, mn[] = {0.5f, 0.5f, 1}, v[] = {250, 80, 30.5f}, cur[] = {100, 100, 50},
                   ipv[] = {3.25f, 4.5f, 6.75f};
        const bool m1[] = {true, false, true}, m2[] = {false, true, false};
        // Moving from the first cell recomputes its row: the stored values agree with their readings.
        real rho[3];
        for (std::size_t k = 0; k < 3; ++k)
            rho[k] = real((schl ? schlumberger(x[k], mn[k]) : wenner(x[k])) * v[k] / cur[k]);
        SNDDATA D = vi_sounding(c.type, c.ncomp,
                                {{x[0], v[0], cur[0], rho[0], mn[0], ipv[0], true, false},
                                 {x[1], v[1], cur[1], rho[1], mn[1], ipv[1], false, true},
                                 {x[2], v[2], cur[2], rho[2], mn[2], ipv[2]}});
        const Grid g = grid_of(schl, ip);
        // The edit in column R+1 row 3 masks the third point; the single click turns LMASKON from
        // false to true.
        const logical IERR = run(D, {[&] { T::editField(g.dlg, GRIDDLG::NAME, "Renamed"); },
                                     [&] { T::clickCheckBox(g.dlg, GRIDDLG::USEMASKED); },
                                     [&] { T::editCell(g.dlg, g.grid, g.R + 1, 3, "1"); },
                                     press(g, GRIDDLG::OK)});
        EXPECT_FALSE(IERR);
        EXPECT_FALSE(T::dialogLoaded(g.dlg));
        EXPECT_EQ(D.SNAME, "Renamed");
        EXPECT_TRUE(D.LMASKON);
        EXPECT_TRUE(D.LVI);
        // Schlumberger stores two TIME columns, AB/2 and MN.
        EXPECT_EQ(D.NCOL, schl ? 2 : 1);
        ASSERT_EQ(D.NPTS, 3);
        EXPECT_EQ(D.NCOMP, c.ncomp);
        EXPECT_EQ(D.NPANEL, c.ncomp);
        EXPECT_EQ(D.NSWEEP, 1);
        // VOLTS ends up holding one column per component plus voltage and current; UVOLTS and
        // LMASK hold one per component.
        ASSERT_EQ(D.VOLTS->extent1(), 3);
        ASSERT_EQ(D.VOLTS->extent2(), c.ncomp + 2);
        ASSERT_EQ(D.UVOLTS->extent2(), c.ncomp);
        ASSERT_EQ(D.LMASK->extent2(), c.ncomp);
        for (integer i = 1; i <= 3; ++i) {
            SCOPED_TRACE(i);
            const std::size_t k = std::size_t(i - 1);
            EXPECT_EQ(D.TIME(i, 1), x[k]);
            if (schl) {
                EXPECT_EQ(D.TIME(i, 2), mn[k]);
            }
            EXPECT_NEAR(D.VOLTS(i, 1), rho[k], 1e-4 * rho[k]);
            EXPECT_EQ(D.VOLTS(i, c.ncomp + 1), v[k]);
            EXPECT_EQ(D.VOLTS(i, c.ncomp + 2), cur[k]);
            EXPECT_EQ(bool(D.LMASK(i, 1)), m1[k]);
            // Readings that come back unchanged keep their error bars.
            for (integer j = 1; j <= c.ncomp; ++j) EXPECT_EQ(D.UVOLTS(i, j), 0.5f);
            if (ip) {
                EXPECT_EQ(D.VOLTS(i, 2), ipv[k]);
                EXPECT_EQ(bool(D.LMASK(i, 2)), m2[k]);
            }
        }
        EXPECT_TRUE(D.LOGDAT(1));
        if (ip) {
            // The first component is flagged logarithmic and the IP component is not.
            EXPECT_FALSE(D.LOGDAT(2));
        }
        ASSERT_EQ(D.NSET.size(), 1);
        EXPECT_EQ(D.NSET(1), 3);
        // After OK, AMPS and NTURNS hold three entries, and the marked AMPS(1) of 7 survives.
        ASSERT_EQ(D.AMPS.size(), 3);
        EXPECT_EQ(D.AMPS(1), 7.0f);
        ASSERT_EQ(D.NTURNS.size(), 3);
        EXPECT_EQ(D.NTURNS(3), 1);
    }
}

TEST_F(ViGrid, NewSoundingTypedIn) {
    SNDDATA D;
    D.STYPE = SCHLUMBERGER;
    D.NCOMP = 1;
    D.LVI = true;
    D.NCOL = 1;  // as an MT or TEM sounding before it left it
    const Grid g = grid_of(true, false);
    // Row 1: AB/2 10, MN 2, V 3, I 3. Row 2: AB/2 20, MN 2, I 4 and ratio 0.5, so V = 2 and rho =
    // 0.5 · K(20, 2).
    const logical IERR = run(D, {edit(g, 2, 1, "10"), edit(g, 3, 1, "2"), edit(g, 4, 1, "3"), edit(g, 5, 1, "3"),
                                 edit(g, 2, 2, "20"), edit(g, 3, 2, "2"), edit(g, 5, 2, "4"), edit(g, 6, 2, "0.5"),
                                 press(g, GRIDDLG::OK)});
    EXPECT_FALSE(IERR);
    ASSERT_EQ(D.NPTS, 2);
    EXPECT_NEAR(D.VOLTS(1, 1), schlumberger(10, 2), 0.01);
    EXPECT_EQ(D.VOLTS(1, 2), 3.0f);
    EXPECT_EQ(D.VOLTS(1, 3), 3.0f);
    // V/I typed after the current: the voltage follows.
    EXPECT_EQ(D.VOLTS(2, 2), 2.0f);
    EXPECT_EQ(D.VOLTS(2, 3), 4.0f);
    EXPECT_NEAR(D.VOLTS(2, 1), 0.5 * schlumberger(20, 2), 0.01);
    EXPECT_EQ(D.TIME(2, 2), 2.0f);
    // NCOL starts at 1, and OK widens it to 2 so the MN column is stored.
    EXPECT_EQ(D.NCOL, 2) << "MN is stored with AB/2";
    ASSERT_EQ(D.NSET.size(), 1);
    EXPECT_EQ(D.NSET(1), 2);
}

TEST_F(ViGrid, OkRefusesIncompleteRows) {
    struct Case {
        const char* what;
        integer col, row;
        std::string typed;
        const char* message;
        integer badcol;   // the cell made current
    };
    // Wenner with IP: 2 spacing, 3 V, 4 I, 5 V/I, 6 rho-a, 7 mask, 8 IP, 9 mask.
    const Case cases[] = {
        {"a current missing", 4, 2, "", "Not all cells contain valid values", 4},
        {"a negative voltage", 3, 2, "-3", "Not all cells contain valid values", 6},
        {"no spacing", 2, 2, "0", "Not all cells contain valid values", 2},
        {"an IP value of 0", 8, 2, "0", "Not all IP cells contain valid values", 8},
        {"an IP value missing", 8, 2, "", "Not all IP cells contain valid values", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SNDDATA D = vi_sounding(WENNER, 2, {{5, 10, 2, 157.08f, 0, 3}, {10, 4, 1, 251.33f, 0, 4}, {20, 1, 1, 125.66f, 0, 5}});
        const SNDDATA before = snapshot(D);
        const Grid g = grid_of(false, true);
        // One answer is queued for the refusal box; Cancel then restores nothing, since the data
        // never changed.
        T::answerMessageBox(1);
        const logical IERR = run(D, {edit(g, c.col, c.row, c.typed), press(g, GRIDDLG::OK),
                                     [&] {
                                         EXPECT_EQ(last_message(), c.message);
                                         EXPECT_TRUE(T::dialogShown(g.dlg));
                                         // The refused cell becomes current, so the user lands on
                                         // what to fix.
                                         EXPECT_TRUE(vi_highlighted(g, c.badcol, c.row));
                                     },
                                     press(g, GRIDDLG::CANCEL)});
        EXPECT_TRUE(IERR);
        EXPECT_TRUE(same_data(D, before, exact));
    }
}

// A geometry that gives no apparent resistivity (a dipole array without its
// dipole length, a Schlumberger MN as long as AB) is named by OK before the
// sounding changes, and the editor stays open for the correction.
TEST_F(ViGrid, OkNamesAnUnusableGeometry) {
    struct Case {
        const char* what;
        SNDDATA D;
        Step change;  // what the user did before OK (nothing: as stored)
        const char* message;
        integer badcol, badrow;  // the cell made current (0: none)
        std::vector<Step> fix;
    };
    const Grid g = grid_of(false, false), gs = grid_of(true, false);
    auto field = [](const Grid& w, std::string t) {
        return [=] { T::editField(w.dlg, GRIDDLG::DIPOLELENGTH, t); };
    };
    // The message shared by the three dipole cases.
    const char* DIPLEN = "The dipole length must be greater than 0";
    const std::vector<Pt> dd = {{1, 2, 1, 125.66f}, {2, 2, 1, 301.6f}, {3, 2, 1, 565.5f}};
    // Each case is refused once by OK with the sounding untouched; then the fix steps run and a
    // second OK must succeed.
    Case cases[] = {
        // Going to the dipole length field leaves the first cell, which a
        // row without a result gives back empty: the user types it again.
        {"Dipole-Dipole stored without a dipole length", vi_sounding(DIPOLEDIPOLE, 1, dd, 0), [] {}, DIPLEN,
         0, 0, {field(g, "10"), edit(g, 2, 1, "1"), pick(g, 3, 1)}},
        {"Pole-Dipole, the dipole length typed negative", vi_sounding(POLEDIPOLE, 1, dd, 10), field(g, "-10"),
         DIPLEN, 0, 0, {field(g, "10")}},
        {"Dipole-Dipole, the dipole length cleared", vi_sounding(DIPOLEDIPOLE, 1, dd, 10), field(g, ""),
         DIPLEN, 0, 0, {field(g, "5")}},
        {"Schlumberger stored with MN as long as AB",
         vi_sounding(SCHLUMBERGER, 1, {{10, 1, 1, 155.5f, 2}, {20, 1, 1, 300, 40}, {40, 1, 1, 600, 8}}),
         [] {}, "Point 2: MN must be smaller than AB (twice AB/2)", 3, 2,
         {edit(gs, 3, 2, "4"), pick(gs, 2, 1)}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SNDDATA before = snapshot(c.D);
        const Grid& w = c.D.STYPE == SCHLUMBERGER ? gs : g;
        // Prompts from earlier cases are cleared so the count below sees only this case's.
        T::clearPrompts();
        T::answerMessageBox(1);
        std::vector<Step> steps = {c.change, press(w, GRIDDLG::OK), [&] {
                                       EXPECT_EQ(last_message(), c.message);
                                       EXPECT_TRUE(T::dialogShown(w.dlg));
                                       if (c.badcol > 0) {
                                           EXPECT_TRUE(vi_highlighted(w, c.badcol, c.badrow));
                                       }
                                       EXPECT_TRUE(same_data(c.D, before, exact));
                                   }};
        steps.insert(steps.end(), c.fix.begin(), c.fix.end());
        steps.push_back(press(w, GRIDDLG::OK));
        const logical IERR = run(c.D, steps);
        EXPECT_FALSE(IERR);
        EXPECT_EQ(c.D.NPTS, 3);
        EXPECT_GT(c.D.VOLTS(1, 1), 0.0f);
        integer boxes = 0;
        // Only message boxes are counted, which shows the second OK raised none.
        for (const T::Prompt& p : T::prompts()) boxes += p.kind == T::Prompt::MessageBox;
        EXPECT_EQ(boxes, 1);
    }
}

TEST_F(ViGrid, IpValueCorrectedAfterTheCheck) {
    SNDDATA D = vi_sounding(WENNER, 2, {{5, 10, 2, 157.08f, 0, 3}, {10, 4, 1, 251.33f, 0, 0}});
    const Grid g = grid_of(false, true);
    T::answerMessageBox(1);
    // The first OK is refused by the IP value of 0 at point 2; editing it to 2.5 lets the second
    // OK through.
    const logical IERR = run(D, {press(g, GRIDDLG::OK), edit(g, 8, 2, "2.5"), press(g, GRIDDLG::OK)});
    EXPECT_FALSE(IERR);
    EXPECT_EQ(last_message(), "Not all IP cells contain valid values");
    EXPECT_EQ(D.VOLTS(2, 2), 2.5f);
}

// After a check refuses OK and points at a cell, what the user types goes
// into that cell: the input is back in the grid, not on the OK button.
TEST_F(ViGrid, TypingAfterARefusalGoesIntoTheCellPointedAt) {
    SNDDATA D = vi_sounding(WENNER, 2, {{5, 10, 2, 157.08f, 0, 3}, {10, 4, 1, 251.33f, 0, 0}});
    const Grid g = grid_of(false, true);
    T::answerMessageBox(1);
    const logical IERR = run(D, {press(g, GRIDDLG::OK),
                                 [&] {
                                     EXPECT_TRUE(vi_highlighted(g, 8, 2));
                                     // The refusal puts the input back in the grid on cell (8, 2),
                                     // so typeKeys writes there.
                                     EXPECT_EQ(T::inputField(g.dlg), g.grid);
                                     T::typeKeys(g.dlg, "2.5");
                                 },
                                 key(g, T::KeyEnter), key(g, T::KeyEnter)});
    EXPECT_FALSE(IERR);
    EXPECT_EQ(last_message(), "Not all IP cells contain valid values");
    // The box was raised over the IP dialog, named by its caption.
    EXPECT_EQ(T::prompts().back().over, "Voltage and Current Entry/Edit with IP") << "the box stands over the grid";
    EXPECT_EQ(D.VOLTS(2, 2), 2.5f);
}

TEST_F(ViGrid, RowsMoveWithAllTheirColumns) {
    // Wenner with IP; the second point masked, the third point's IP masked.
    SNDDATA D = vi_sounding(WENNER, 2,
                            {{5, 10, 2, 157.08f, 0, 3}, {10, 4, 1, 251.33f, 0, 4, true}, {20, 1, 1, 125.66f, 0, 5, false, true}});
    const Grid g = grid_of(false, true);
    struct Row {
        double x, v, i, ip;
        const char* m1;
        const char* m2;
    };
    auto expect_rows = [&](const std::vector<Row>& rows) {
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const integer r = integer(k + 1);
            SCOPED_TRACE(r);
            const Row& w = rows[k];
            EXPECT_DOUBLE_EQ(num(g, 2, r), w.x);
            EXPECT_DOUBLE_EQ(num(g, 3, r), w.v);
            EXPECT_DOUBLE_EQ(num(g, 4, r), w.i);
            EXPECT_NEAR(num(g, 5, r), w.v / w.i, 1e-4);
            EXPECT_NEAR(num(g, 6, r), wenner(w.x) * w.v / w.i, 0.01);
            EXPECT_EQ(text(g, 7, r), w.m1);
            EXPECT_DOUBLE_EQ(num(g, 8, r), w.ip);
            EXPECT_EQ(text(g, 9, r), w.m2);
        }
        // The row past the last must be empty in every number column, so no values were left
        // behind.
        const integer past = integer(rows.size()) + 1;
        for (integer c : {2, 3, 4, 5, 6, 8}) EXPECT_EQ(text(g, c, past), "") << c;
    };
    const Row p1{5, 10, 2, 3, "0", "0"}, p2{10, 4, 1, 4, "1", "0"}, p3{20, 1, 1, 5, "0", "1"};
    // Inserting at row 2 gives a second copy of point 2 (p1, p2, p2, p3); deleting row 1, from any
    // column, removes the whole row with its masks.
    const logical IERR = run(D, {pick(g, 3, 2), press(g, GRIDDLG::INSERTROW), [&] { expect_rows({p1, p2, p2, p3}); },
                                 pick(g, 8, 1), press(g, GRIDDLG::DELETEROW), [&] { expect_rows({p2, p2, p3}); },
                                 press(g, GRIDDLG::OK)});
    EXPECT_FALSE(IERR);
    ASSERT_EQ(D.NPTS, 3);
    // Both copies of point 2 carry its mask; the third point keeps its IP mask.
    EXPECT_TRUE(D.LMASK(1, 1) && D.LMASK(2, 1) && !D.LMASK(3, 1));
    EXPECT_TRUE(!D.LMASK(1, 2) && !D.LMASK(2, 2) && D.LMASK(3, 2));
    EXPECT_EQ(D.VOLTS(3, 2), 5.0f);
    // The first stored point is now point 2: wenner(10) · 4.
    EXPECT_NEAR(D.VOLTS(1, 1), wenner(10) * 4, 0.01);
}

TEST_F(ViGrid, CellsShiftAndTheRowsFollow) {
    SNDDATA D = vi_sounding(WENNER, 2, {{5, 10, 2, 157.08f, 0, 3}, {10, 4, 1, 251.33f, 0, 4}, {20, 1, 1, 125.66f, 0, 5}});
    const Grid g = grid_of(false, true);
    // The message is raised by the later Insert Cell in the apparent resistivity column.
    T::answerMessageBox(1);   // Insert Cell in the apparent resistivity
    const logical IERR = run(
        D, {pick(g, 3, 2), press(g, GRIDDLG::INSERTCELL),
            [&] {
                // The voltages moved down one from row 2; the currents did not.
                EXPECT_DOUBLE_EQ(num(g, 3, 2), 4);
                // The currents stayed in place, so row 3 pairs V 4 with I 1 (ratio 4) and row 4
                // has a voltage with no current.
                EXPECT_DOUBLE_EQ(num(g, 3, 3), 4);
                EXPECT_DOUBLE_EQ(num(g, 3, 4), 1);
                EXPECT_NEAR(num(g, 5, 3), 4.0, 1e-4);
                EXPECT_NEAR(num(g, 6, 3), wenner(20) * 4, 0.01);
                EXPECT_EQ(text(g, 6, 4), "");   // no current, no result
                EXPECT_NEAR(num(g, 6, 1), wenner(5) * 5, 0.01);
            },
            press(g, GRIDDLG::DELETECELL),
            [&] {
                // Delete Cell at the same place shifts the voltages back up, so row 3 gets 1 again
                // and row 4 is empty.
                EXPECT_DOUBLE_EQ(num(g, 3, 3), 1);
                EXPECT_EQ(text(g, 3, 4), "");
                EXPECT_NEAR(num(g, 6, 3), wenner(20) * 1, 0.01);
            },
            pick(g, 6, 1), press(g, GRIDDLG::INSERTCELL),
            [&] { EXPECT_EQ(last_message(), "Must be inside data grid to insert cell"); },
            // The IP values shift as the numbers they are.
            pick(g, 8, 1), press(g, GRIDDLG::DELETECELL),
            [&] {
                // Deleting the IP cell at row 1 moves 4 and 5 up and empties row 3.
                EXPECT_DOUBLE_EQ(num(g, 8, 1), 4);
                EXPECT_DOUBLE_EQ(num(g, 8, 2), 5);
                EXPECT_EQ(text(g, 8, 3), "");
            },
            press(g, GRIDDLG::CANCEL)});
    EXPECT_TRUE(IERR);
}

TEST_F(ViGrid, ColumnArithmeticRecomputes) {
    SNDDATA D = vi_sounding(WENNER, 1, {{5, 10, 2, 157.08f}, {10, 4, 1, 251.33f}});
    const Grid g = grid_of(false, false);
    // The two number prompts are answered in order: 10 for Add To, then 2 for Multiply By.
    T::answerDialog(118, 1, {T::typed(1062, "10")});
    T::answerDialog(118, 1, {T::typed(1062, "2")});
    // Add 10 to the voltages from row 1: 10 becomes 20 (ratio 20/2 = 10) and 4 becomes 14 (rho
    // wenner(10) · 14).
    const logical IERR = run(D, {pick(g, 3, 1), press(g, GRIDDLG::ADDTO),
                                 [&] {
                                     EXPECT_DOUBLE_EQ(num(g, 3, 1), 20);
                                     EXPECT_DOUBLE_EQ(num(g, 3, 2), 14);
                                     EXPECT_NEAR(num(g, 5, 1), 10, 1e-4);
                                     EXPECT_NEAR(num(g, 6, 2), wenner(10) * 14, 0.01);
                                 },
                                 // Doubling V/I from row 2: the voltage follows the ratio.
                                 pick(g, 5, 2), press(g, GRIDDLG::MULTIPLYBY),
                                 [&] {
                                     // Multiplying from row 2 leaves row 1 at 10; row 2's ratio 14
                                     // becomes 28, and with I 1 its voltage follows to 28.
                                     EXPECT_NEAR(num(g, 5, 1), 10, 1e-4);
                                     EXPECT_NEAR(num(g, 5, 2), 28, 1e-3);
                                     EXPECT_NEAR(num(g, 3, 2), 28, 1e-3);
                                     EXPECT_NEAR(num(g, 6, 2), wenner(10) * 28, 0.05);
                                 },
                                 press(g, GRIDDLG::OK)});
    EXPECT_FALSE(IERR);
    // The number prompts stand over the grid, which takes the input back.
    for (const T::Prompt& p : T::prompts())
        if (p.kind == T::Prompt::Dialog) {
            EXPECT_EQ(p.over, "Voltage and Current Entry/Edit") << p.caption;
        }
    // The values last entered are kept per editor: the VI editor holds 10 and 2, while the RHOA
    // editor's add value stays 0.
    EXPECT_EQ(GRIDEDITORS.VI.ADDVALUE, 10.0f);
    EXPECT_EQ(GRIDEDITORS.VI.MULTVALUE, 2.0f);
    EXPECT_EQ(GRIDEDITORS.RHOA.ADDVALUE, 0.0f);   // each editor keeps its own
    EXPECT_NEAR(D.VOLTS(2, 2), 28, 1e-3);
}

std::string slurp(const std::string& name) {
    // Reads the whole file byte for byte; a file that cannot be opened gives an empty string.
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ViGrid, GeometryFile) {
    TempFolder tmp;
    // The third line has no decimal point: two decimals are implied.
    tmp.touch("line.GEO", "      5.00\n     10.00\n       200\n");
    // Four rows against a three-line file: rows 1 to 3 take the file's spacings and row 4 keeps
    // its 40.
    SNDDATA D = vi_sounding(WENNER, 1, {{1, 10, 2, 1}, {1, 4, 1, 1}, {1, 3, 3, 1}, {40, 1, 1, 251.33f}});
    const Grid g = grid_of(false, false);
    T::answerFile("line.GEO");
    T::answerFile("copy.GEO");
    const logical IERR = run(D, {press(g, GRIDDLG::OPENFILE),
                                 [&] {
                                     const double a[] = {5, 10, 2, 40};
                                     // Ratios from the stored readings: 10/2, 4/1, 3/3 and 1/1.
                                     const double vi[] = {5, 4, 1, 1};
                                     for (integer r = 1; r <= 4; ++r) {
                                         EXPECT_DOUBLE_EQ(num(g, 2, r), a[r - 1]) << r;
                                         EXPECT_NEAR(num(g, 6, r), wenner(a[r - 1]) * vi[r - 1], 0.01) << r;
                                     }
                                 },
                                 press(g, GRIDDLG::SAVEFILEAS), press(g, GRIDDLG::CANCEL)});
    EXPECT_TRUE(IERR);
    // Save As writes every row, all four, in right-aligned width-10 fields with two decimals.
    EXPECT_EQ(slurp((tmp.path / "copy.GEO").string()), "      5.00\n     10.00\n      2.00\n     40.00\n");
}

TEST_F(ViGrid, SchlumbergerGeometryStopsAtTheShorterList) {
    TempFolder tmp;
    // Only the first line holds both AB/2 and MN; reading ends at the second line, so only row 1
    // takes new values.
    tmp.touch("schl.GEO", "     10.00      2.00\n     20.00\n     30.00      5.00\n");
    SNDDATA D = vi_sounding(SCHLUMBERGER, 1, {{1.5f, 1, 1, 1, 0.5f}, {2.5f, 1, 1, 1, 0.5f}});
    const Grid g = grid_of(true, false);
    T::answerFile("schl.GEO");
    run(D, {press(g, GRIDDLG::OPENFILE),
            [&] {
                EXPECT_DOUBLE_EQ(num(g, 2, 1), 10);
                EXPECT_DOUBLE_EQ(num(g, 3, 1), 2);
                EXPECT_NEAR(num(g, 7, 1), schlumberger(10, 2), 0.01);
                // Row 2 keeps its stored AB/2 2.5 and MN 0.5.
                EXPECT_DOUBLE_EQ(num(g, 2, 2), 2.5);
                EXPECT_NEAR(num(g, 7, 2), schlumberger(2.5, 0.5), 0.01);
            },
            press(g, GRIDDLG::SAVEFILE),   // the name chosen last is the one written to
            press(g, GRIDDLG::CANCEL)});
    EXPECT_EQ(slurp((tmp.path / "schl.GEO").string()), "     10.00      2.00\n      2.50      0.50\n");
}

TEST_F(ViGrid, DamagedArraysOpenWithoutHarm) {
    // The counts promise more than the arrays hold.
    SNDDATA D = vi_sounding(WENNER, 1, {{5, 10, 2, 157.08f}});
    // NPTS claims three points while the arrays hold one.
    D.NPTS = 3;
    // VOLTS is cut down to a single value, so the voltage column (ncomp+1 = 2) is missing and its
    // cell opens empty.
    D.VOLTS.allocate(1, 1, 157.08f);
    const SNDDATA before = snapshot(D);
    const Grid g = grid_of(false, false);
    run(D, {[&] {
                EXPECT_DOUBLE_EQ(num(g, 2, 1), 5);
                EXPECT_EQ(text(g, 3, 1), "");
                EXPECT_EQ(text(g, 2, 2), "");
            },
            press(g, GRIDDLG::CANCEL)});
    EXPECT_TRUE(same_data(D, before, exact));
}

}  // namespace

namespace {

// Small readings keep their digits through the recomputations (the cell
// layout by magnitude alone would show 0.0537 as 5.4E-02 and store 0.054).
TEST_F(ViGrid, SmallReadingsKeepTheirDigits) {
    // Starts from an empty sounding, so the single stored point is the one typed below.
    SNDDATA D = vi_sounding(WENNER, 1, {});
    const Grid g = grid_of(false, false);
    // V 0.0537 over I 0.25 gives a ratio of 0.2148 and rho of 31.416 · 0.2148 = 6.75; the pick to
    // row 2 completes row 1 before OK.
    const logical IERR = run(D, {edit(g, 2, 1, "5"), edit(g, 3, 1, "0.0537"), edit(g, 4, 1, "0.25"),
                                 pick(g, 2, 2), press(g, GRIDDLG::OK)});
    EXPECT_FALSE(IERR);
    ASSERT_EQ(D.NPTS, 1);
    // The voltage is stored with all its digits as typed, not rounded to the layout its magnitude
    // gets.
    EXPECT_FLOAT_EQ(D.VOLTS(1, 2), 0.0537f);
    EXPECT_NEAR(D.VOLTS(1, 1), wenner(5) * 0.0537 / 0.25, 0.01);
}

}  // namespace
