// What every grid editor does alike, worked once over all seven of them by a
// scripted user: an empty grid's OK, Cancel and the close box, rows moving
// with every column, and column arithmetic over empty cells. Each editor's
// own tests keep what is its alone.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "dialogs/model_editor.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_grid.h"
#include "lib/save_report.h"
#include "resources/model_dialog_ids.h"
#include "tests/dialogs/grid_fixture.h"
#include "tests/kit/temp_folder.h"
#include "tests/forward/tem_fixture.h"

namespace {

using namespace gridtest;
namespace G = GRIDDLG;

// ---- The soundings the editors open ---------------------------------------------------

// A sounding of N points of TYPE: TIME(N, NCOL), VOLTS(N, NV), error bars
// and masks of NCOMP components, one sweep, values from VALUE(i, j) for
// TIME and from VALUE(i, NCOL + j) for VOLTS; point 2 masked in every
// component.
SNDDATA points(const fstr<20>& type, integer n, integer ncol, integer ncomp, integer nv,
               const std::function<real(integer, integer)>& value) {
    SNDDATA D;
    D.STYPE = type;
    D.SNAME = "Line 4 Station 7";
    D.LUNIT = UNITLABELS::METERS;
    D.XEAST = 1000.5f;
    D.YNORTH = 2000.5f;
    D.ZELEV = 12.5f;
    D.NPANEL = 1;
    D.ISNDVAR = 1;
    D.LMASKON = true;
    qvtest::size_data(D, n, ncol, ncomp, 1, nv > ncomp);
    D.UVOLTS.fill(0.5f);
    for (integer i = 1; i <= n; ++i) {
        for (integer j = 1; j <= ncol; ++j) D.TIME(i, j) = value(i, j);
        for (integer j = 1; j <= nv; ++j) D.VOLTS(i, j) = value(i, ncol + j);
        if (i == 2)
            for (integer j = 1; j <= ncomp; ++j) D.LMASK(i, j) = true;
    }
    D.LOGDAT.fill(logical(true));
    D.NSET(1) = n;
    D.KCALC(1) = 2;
    for (auto* a : {&D.AMPS, &D.RAMP, &D.FREQ, &D.AREA, &D.TSHIFT}) a->fill(0.25f);
    return D;
}

// Rows of readings, one a point, numbered from 1.
std::function<real(integer, integer)> table(std::vector<std::vector<real>> rows) {
    return [rows](integer i, integer j) { return rows[std::size_t(i - 1)][std::size_t(j - 1)]; };
}

SNDDATA rhoa(integer n) { return points(TYPENAMES::WENNER, n, 1, 1, 1, table({{1, 10}, {2, 20}, {3, 30}})); }

// Pole-dipole readings as voltage and current: n, apparent resistivity, V, I.
SNDDATA vi(integer n) {
    SNDDATA D = points(TYPENAMES::POLEDIPOLE, n, 1, 1, 3,
                       table({{1, 628.32f, 10, 2}, {2, 1507.96f, 4, 1}, {3, 2261.95f, 1.5f, 0.5f}}));
    D.DIPLEN = 10;
    return D;
}

// A frequency sounding that never had its kind set: a Cancel leaves it so.
SNDDATA maxmin(integer n) {
    SNDDATA D = points(TYPENAMES::HORIZCOPLANAR, n, 3, 2, 2,
                       table({{110, 100, 2, 12.5f, 3.25f}, {220, 100, 2, 8, 4.5f}, {440, 100, 2, 3.75f, 6}}));
    D.ISNDVAR = 0;
    return D;
}

SNDDATA ems(integer n) {
    return points(TYPENAMES::EMCONDUCTIVITY, n, 3, 2, 2,
                  table({{9800, 3.5f, 1, 12.5f, 20.25f}, {14600, 1, 0, -3, 0.5f}, {6400, 10, 1.5f, 30, 41}}));
}

SNDDATA mt(integer n) {
    SNDDATA D =
        points(TYPENAMES::MAGNETOTELLURIC, n, 1, 2, 2, table({{100, 25, 45}, {10, 40, 52.5f}, {1, 80, 60}}));
    for (integer i = 1; i <= n; ++i) D.UVOLTS(i, 2) = 2.0f;
    D.NPANEL = 2;
    D.MTREF = "Lat 51 Long -114";
    D.MTROT = "12 deg";
    return D;
}

// SWEEPS central-loop sweeps of N gates each, side by side.
SNDDATA tem_sweeps(integer n, integer sweeps) {
    temtest::Sweep s;
    s.gates = n > 0 ? temtest::log_gates(0.0125, 2.5, n) : std::vector<double>();
    s.freq = 10;
    s.area = 31.4f;
    s.amps = 2.5f;
    s.turns = 2;
    SNDDATA D = temtest::make_tem(TYPENAMES::CENTRALLOOP, 100, 50, 0, 0, std::vector<temtest::Sweep>(sweeps, s));
    D.LUNIT = UNITLABELS::METERS;
    D.ISNDVAR = 1;
    for (integer k = 0; k < sweeps; ++k) {
        for (integer i = 1; i <= n; ++i) D.VOLTS(k * n + i, 1) = 1000.0f / real(i);
        if (n >= 2) D.LMASK(k * n + 2, 1) = true;
    }
    return D;
}
SNDDATA tem(integer n) { return tem_sweeps(n, 1); }
SNDDATA tem2(integer n) { return tem_sweeps(n, 2); }

// Three layers, thicknesses 10 and 20 under a surface at 100; the second
// layer's resistivity and thickness held fixed.
SOUNDING layers(integer n) {
    SOUNDING S;
    S.STYPE = TYPENAMES::SCHLUMBERGER;
    S.LUNIT = UNITLABELS::METERS;
    S.ZELEV = 100.0f;
    if (n > 0) {
        qvtest::set_layers(S.M, 1, {100, 20, 300}, {10, 20});
        S.M.LFIX(2) = true;
        S.M.LFIX(5) = true;
    }
    return S;
}

// ---- The editors ------------------------------------------------------------------

// What the shared tests need to know of one editor.
struct Editor {
    const char* name;
    // A data grid's sounding of N points, and the grid (none for the model
    // editor, which edits the model of layers(N)).
    SNDDATA (*sounding)(integer N);
    void (*edit)(SNDDATA& D, logical& IERR);
    integer dialog, grid;
    // The columns whose cells move with their row (the columns an editor
    // derives from others are left out).
    std::vector<integer> rowcols;
    integer valuecol;  // a number column that every row fills
    // The number columns whose cells Insert and Delete Cell move, and a
    // column of boxes (of the first component's masks in a data grid).
    std::vector<integer> cellcols;
    integer boxcol;
    // Every number column OK reads, as messages name it.
    std::vector<std::pair<integer, std::string>> named;
    // Header fields changed before a Cancel, and a number field of the
    // header: its name to the user and where OK stores it.
    std::vector<std::pair<integer, std::string>> header;
    integer numberfield;
    const char* numberlabel;
    real SNDDATA::*number;
    // What its side file holds, for the user (none for the model editor).
    const char* sidefile;
    // The model editor: OK on an empty grid keeps it open; the close box is
    // OK; the number field is read as soon as it is left.
    bool modeleditor = false;
    // A data grid emptied of its points: the sounding it opens on (when not
    // the one above), changes to the header the user makes, and the check
    // that OK stored them.
    SNDDATA (*emptiedsounding)(integer N) = nullptr;
    void (*emptied)(integer dialog) = nullptr;
    void (*emptiedstored)(const SNDDATA& D) = nullptr;
};

void PrintTo(const Editor& e, std::ostream* os) { *os << e.name; }

// clang-format off
const Editor EDITORS[] = {
    {"Rhoa", rhoa, RHOAEDIT, G::RHOA, G::GRID_RHOA, {2, 3, 4}, 2, {2, 3}, 4,
     {{2, "Spacing"}, {3, "App. Resistivity"}},
     {{G::NAME, "Other"}, {G::EASTING, "55"}},
     G::EASTING, "Easting", &SNDDATA::XEAST, "geometry", false, nullptr,
     [](integer dlg) { editField(dlg, G::EASTING, "55"); },
     [](const SNDDATA& D) { EXPECT_EQ(D.XEAST, 55.0f); }},
    {"VoltageCurrent", vi, VIEDIT, G::VI, G::GRID_VI, {2, 3, 4, 5, 7}, 3, {2, 3, 4, 5}, 7,
     {{2, "n"}, {3, "V (mV)"}, {4, "I (mA)"}, {5, "V/I"}, {6, "App. Resistivity"}},
     {{G::NAME, "Other"}, {G::EASTING, "55"}, {G::DIPOLELENGTH, "50"}},
     G::EASTING, "Easting", &SNDDATA::XEAST, "geometry", false, nullptr,
     [](integer dlg) { editField(dlg, G::DIPOLELENGTH, "50"); },
     [](const SNDDATA& D) { EXPECT_EQ(D.DIPLEN, 50.0f); }},
    {"MaxMin", maxmin, INQDEDIT, G::MAXMIN, G::GRID_MAXMIN, {2, 3, 4, 5, 6}, 3, {2, 3, 5}, 4,
     {{2, "Freq (Hz)"}, {3, "InPhase (%)"}, {5, "Quad (%)"}},
     {{G::NAME, "Other"}, {G::NORTHING, "55"}, {G::FIXED1, "55"}},
     G::NORTHING, "Northing", &SNDDATA::YNORTH, "geometry", false,
     // A sounding of heights: its spacing beside the grid (which no point
     // is left to hold), and the masked points used.
     [](integer n) {
         SNDDATA D = maxmin(n);
         D.ISNDVAR = 3;
         return D;
     },
     [](integer dlg) {
         editField(dlg, G::FIXED2, "40");
         kt::clickCheckBox(dlg, G::USEMASKED);
     },
     [](const SNDDATA& D) { EXPECT_FALSE(D.LMASKON); }},
    {"EmConductivity", ems, EMSEDIT, G::EMS, G::GRID_EMS, {2, 3, 4, 5, 6, 7, 8}, 5, {2, 3, 4, 5, 7}, 6,
     {{2, "Freq (Hz)"}, {3, "Spacing"}, {4, "Height"}, {5, "HMD"}, {7, "VMD"}},
     {{G::NAME, "Other"}, {G::ELEVATION, "55"}},
     G::ELEVATION, "Elevation", &SNDDATA::ZELEV, "geometry", false, nullptr,
     // The dipole mode.
     [](integer dlg) { kt::clickRadio(dlg, G::EMS_VMD); },
     [](const SNDDATA& D) {
         EXPECT_EQ(D.ISNDVAR, 3);
         EXPECT_EQ(D.NSWEEP, 1);
     }},
    {"Magnetotelluric", mt, MTEDIT, G::MT, G::GRID_MT, {2, 3, 4, 5, 6, 7, 8}, 3, {2, 3, 4, 6, 7}, 5,
     {{2, "Freq (Hz)"}, {3, "Resist"}, {4, "Resist +/-"}, {6, "Phase"}, {7, "Phase +/-"}},
     {{G::NAME, "Other"}, {G::EASTING, "55"}, {G::MT_REFERENCE, "Other"}},
     G::EASTING, "Easting", &SNDDATA::XEAST, "geometry", false, nullptr,
     [](integer dlg) { editField(dlg, G::MT_REFERENCE, "Moved"); },
     [](const SNDDATA& D) { EXPECT_EQ(D.MTREF, fstr<32>("Moved")); }},
    {"Tem", tem, TEMEDIT, G::TEM, G::GRID_TEM, {2, 3, 4}, 3, {2, 3}, 4,
     {{2, "T Sw 1"}, {3, "V Sw 1"}},
     {{G::NAME, "Other"}, {G::EASTING, "55"}, {G::TEM_LOOPX, "55"}},
     G::EASTING, "Easting", &SNDDATA::XEAST, "timebase", false, tem2,
     // The loop; the second sweep typed empty too, so that neither keeps a
     // point.
     [](integer dlg) {
         editField(dlg, G::TEM_LOOPX, "80");
         for (integer c : {5, 6})
             for (integer i = 1; i <= 3; ++i) editCell(dlg, G::GRID_TEM, c, i, "");
     },
     [](const SNDDATA& D) {
         EXPECT_EQ(D.LOOPX, 80.0f);
         ASSERT_EQ(D.NSWEEP, 2);
         EXPECT_EQ(D.NSET(1), 0);
         EXPECT_EQ(D.NSET(2), 0);
     }},
    {"Model", nullptr, nullptr, MODELDLG::RES, MODELDLG::GRID_RES, {2, 3, 4, 7}, 2, {2, 4}, 3,
     {{2, "Rho"}, {4, "Thick"}, {5, "Depth"}, {6, "Elev"}},
     {},
     MODELDLG::SURFACE, "Surface Elevation", &SNDDATA::ZELEV, nullptr, true},
};
// clang-format on

// A cell as the user reads it: its number, or its text when it holds none
// (an empty cell, a box).
struct EditorShown {
    bool number = false;
    double value = 0;
    std::string text;
    bool operator==(const EditorShown& o) const {
        return number == o.number &&
               (number ? std::fabs(value - o.value) <= 1e-5 * std::fabs(value) : text == o.text);
    }
};

void PrintTo(const EditorShown& s, std::ostream* os) {
    *os << (s.number ? std::to_string(s.value) : '"' + s.text + '"');
}

struct GridEditors : GridTest, ::testing::WithParamInterface<Editor> {
    SNDDATA D, before;
    SOUNDING S, SBEFORE, SM;
    GNFRAME2 DF, MF;
    STOPREC STOP = ITERSTOP_DEFAULT;
    logical LSMOOTH = false;

    const Editor& E() const { return GetParam(); }

    // The editor's sounding with three points (layers), or none.
    void make(integer n) {
        if (E().sounding) D = E().sounding(n);
        S = layers(n);
        before = snapshot(D);
        SBEFORE = S;
    }

    // Runs the editor while the user takes the steps; IERR as it returns.
    logical run(std::vector<Step> steps) {
        kt::whenIdle(std::move(steps));
        logical IERR = false;
        if (E().edit)
            E().edit(D, IERR);
        else
            MODELEDIT(S, SM, DF, MF, STOP, LSMOOTH, IERR);
        EXPECT_FALSE(kt::dialogLoaded(E().dialog)) << "the editor left its dialog behind";
        return IERR;
    }

    // The sounding (the model, the data with the fixed MaxMin values in
    // their abscissae) as it was made.
    bool unchanged() const {
        return same_data(D, before, exact) && same_model(S.M, SBEFORE.M, exact) && S.ZELEV == SBEFORE.ZELEV;
    }

    Step press(integer button) const {
        return [this, button] { EXPECT_TRUE(kt::pressButton(E().dialog, button)); };
    }
    Step pick(integer col, integer row) const {
        return [this, col, row] { EXPECT_TRUE(kt::pickCell(E().dialog, E().grid, col, row)); };
    }
    Step edit(integer col, integer row, std::string text) const {
        return [this, col, row, text] { EXPECT_TRUE(kt::editCell(E().dialog, E().grid, col, row, text)); };
    }

    // How messages name a cell of a number column.
    std::string named(integer col, integer row) const {
        for (const auto& [c, name] : E().named)
            if (c == col) return (E().modeleditor ? "Layer " : "Row ") + std::to_string(row) + ", " + name;
        ADD_FAILURE() << "column " << col << " has no name";
        return {};
    }
    bool current(integer col, integer row) const {
        return gridtest::highlighted(E().dialog, E().grid, col, row);
    }

    // A number is what the cell gives the editor, which may hold more digits
    // than the column's layout shows.
    EditorShown cell(integer col, integer row) const {
        EditorShown s;
        s.text = kt::cellText(E().dialog, E().grid, col, row);
        float v = 0;
        s.number = kt::cellNumber(E().dialog, E().grid, col, row, v);
        s.value = v;
        return s;
    }
    // Rows 1..N of every column that moves with its row.
    std::vector<std::vector<EditorShown>> rows(integer n) const {
        std::vector<std::vector<EditorShown>> r;
        for (integer c : E().rowcols) {
            r.emplace_back();
            for (integer i = 1; i <= n; ++i) r.back().push_back(cell(c, i));
        }
        return r;
    }
};

// OK on an empty grid: a data grid closes as cancelled, with no points; the
// model editor says that the grid holds no layers and stays open until
// Cancel.
TEST_P(GridEditors, EmptyGridOk) {
    make(0);
    const std::vector<std::string> said =
        E().modeleditor
            ? std::vector<std::string>{"The grid holds no layers: type each layer's values, the half-space last"}
            : std::vector<std::string>{};
    if (E().modeleditor) kt::answerMessageBox(1);
    std::vector<Step> steps = {press(G::OK)};
    if (E().modeleditor)
        steps.push_back([this, said] {
            EXPECT_TRUE(kt::dialogShown(E().dialog));
            EXPECT_EQ(messages(), said);
            kt::pressButton(E().dialog, G::CANCEL);
        });
    EXPECT_TRUE(run(steps));
    EXPECT_EQ(D.NPTS, 0);
    EXPECT_EQ(S.M.NLAYER, 0);
    EXPECT_EQ(messages(), said);
}

// Cancel after edits everywhere leaves the sounding as it was.
TEST_P(GridEditors, CancelLeavesTheSoundingAsItWas) {
    make(3);
    kt::answerDialog(DLG::NUMBER, DLG::OK, {kt::typed(DLG::REALVALUE, "2")});
    std::vector<Step> steps = {edit(E().valuecol, 1, "99"), pick(E().valuecol, 2), press(G::ADDTO),
                               press(G::INSERTROW)};
    for (const auto& entry : E().header)
        steps.push_back([this, field = entry.first, text = entry.second] {
            EXPECT_TRUE(kt::editField(E().dialog, field, text));
        });
    steps.push_back(press(G::CANCEL));
    EXPECT_TRUE(run(steps));
    EXPECT_TRUE(unchanged());
}

// The close box and Escape close a data grid left as it opened as Cancel
// does, without a question. After a change they ask, as the save question
// does: Yes keeps the changes (as OK), No throws them away, Cancel goes back
// to the grid. In the model editor they back out as its Cancel does, without
// a question, whatever was typed.
TEST_P(GridEditors, CloseBoxAndEscape) {
    enum Answer { NONE, YES, NO, BACK };
    struct Case {
        bool escape, changed;
        Answer answer;
    };
    const Case cases[] = {{true, false, NONE}, {false, false, NONE}, {true, true, NO},
                          {false, true, NO},   {true, true, YES},    {false, true, BACK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.escape ? "Escape" : "close box") + (c.changed ? ", changed" : ", unchanged") +
                     ", answer " + std::to_string(int(c.answer)));
        kt::clearPrompts();
        make(3);
        const bool asks = c.changed && !E().modeleditor;
        if (asks) kt::answerMessageBox(c.answer == YES ? kit::ExitYes : c.answer == NO ? kit::ExitNo : 3);
        std::vector<Step> steps;
        if (c.changed) steps.push_back(edit(E().valuecol, 1, "99"));
        steps.push_back([this, c] {
            if (c.escape)
                kt::pressKey(E().dialog, kt::KeyEscape);
            else
                kt::closeDialog(E().dialog);
        });
        // Back in the grid, which still holds what was typed.
        if (asks && c.answer == BACK)
            steps.push_back([this] {
                EXPECT_TRUE(kt::dialogShown(E().dialog));
                EXPECT_EQ(cell(E().valuecol, 1).value, 99.0);
                kt::pressButton(E().dialog, G::CANCEL);
            });
        const logical IERR = run(steps);
        const bool kept = !E().modeleditor && c.answer == YES;
        EXPECT_EQ(bool(IERR), !kept);
        EXPECT_EQ(unchanged(), !kept);
        const std::vector<std::string> asked =
            asks ? std::vector<std::string>{"Keep the changes made in this grid?"} : std::vector<std::string>{};
        EXPECT_EQ(messages(), asked);
    }
}

// Tab from the last cell of a row goes on at the first reading of the next
// row; the row numbers never take the input.
TEST_P(GridEditors, TabFromTheEndOfARowGoesToTheNextRowsFirstReading) {
    make(3);
    integer last = 0;
    EXPECT_TRUE(run({[&] {
                         kit::WDialogSelect(E().dialog);
                         last = kit::KitGridInfo(E().grid, 2);
                         EXPECT_TRUE(kt::pickCell(E().dialog, E().grid, last, 1));
                     },
                     [&] {
                         EXPECT_TRUE(current(last, 1));
                         EXPECT_TRUE(kt::pressKey(E().dialog, kt::KeyTab));
                     },
                     [&] {
                         EXPECT_TRUE(current(2, 2));
                         EXPECT_TRUE(kt::pressKey(E().dialog, kt::KeyBacktab));
                     },
                     [&] {
                         EXPECT_TRUE(current(last, 1));
                         EXPECT_TRUE(kt::pickCell(E().dialog, E().grid, 1, 3));
                     },
                     [&] {
                         EXPECT_TRUE(current(2, 3)) << "a click on a row number";
                         press(G::CANCEL)();
                     }}));
    EXPECT_TRUE(unchanged());
}

// Tab stops on a box (a mask, the model editor's Fix), where Space ticks it;
// a number typed there is the next value, and goes into the cell that Tab
// leads to rather than being lost.
TEST_P(GridEditors, ANumberTypedOnABoxGoesOnToTheNextValue) {
    make(3);
    const integer box = E().boxcol;
    integer col = 0, row = 0;
    std::string was;
    EXPECT_TRUE(run({pick(box, 1),
                     [&] {
                         was = kt::cellText(E().dialog, E().grid, box, 1);
                         EXPECT_TRUE(kt::pressKey(E().dialog, kt::KeyTab));
                     },
                     [&] {
                         kit::WDialogSelect(E().dialog);
                         col = kit::KitGridInfo(E().grid, 4);
                         row = kit::KitGridInfo(E().grid, 5);
                         EXPECT_TRUE(kt::pickCell(E().dialog, E().grid, box, 1));
                     },
                     [&] { EXPECT_TRUE(kt::typeKeys(E().dialog, "7.5")); },
                     [&] {
                         EXPECT_TRUE(current(col, row));
                         EXPECT_TRUE(kt::pressKey(E().dialog, kt::KeyTab));
                     },
                     [&] {
                         const EditorShown typed = cell(col, row);
                         EXPECT_TRUE(typed.number && typed.value == 7.5f) << typed.text;
                         EXPECT_EQ(kt::cellText(E().dialog, E().grid, box, 1), was);
                         EXPECT_TRUE(kt::pickCell(E().dialog, E().grid, box, 1));
                     },
                     [&] { EXPECT_TRUE(kt::typeKeys(E().dialog, " ")); },
                     [&] {
                         EXPECT_NE(kt::cellText(E().dialog, E().grid, box, 1), was);
                         EXPECT_TRUE(current(box, 1));
                         press(G::CANCEL)();
                     }}));
}

// Insert Row repeats the current row in every column that moves with it,
// masks included, and Delete Row takes a row out of all of them.
TEST_P(GridEditors, InsertAndDeleteRowMoveEveryColumn) {
    make(3);
    std::vector<std::vector<EditorShown>> was, inserted, deleted;
    const logical IERR =
        run({[&] { was = rows(4); }, pick(E().valuecol, 2), press(G::INSERTROW), [&] { inserted = rows(5); },
             pick(E().valuecol, 1), press(G::DELETEROW), [&] { deleted = rows(5); }, press(G::CANCEL)});
    EXPECT_TRUE(IERR);
    ASSERT_EQ(was.size(), E().rowcols.size());
    for (std::size_t k = 0; k < was.size(); ++k) {
        SCOPED_TRACE("column " + std::to_string(E().rowcols[k]));
        const std::vector<EditorShown>& w = was[k];
        EXPECT_EQ(inserted[k], (std::vector<EditorShown>{w[0], w[1], w[1], w[2], w[3]}));
        EXPECT_EQ(deleted[k], (std::vector<EditorShown>{w[1], w[1], w[2], w[3], w[3]}));
    }
}

// Add To from the first row changes every value of the column down to its
// last, and a cell emptied among them stays empty.
TEST_P(GridEditors, AddToKeepsEmptyCellsEmpty) {
    make(3);
    kt::answerDialog(DLG::NUMBER, DLG::OK, {kt::typed(DLG::REALVALUE, "5")});
    EditorShown first, third, emptied;
    std::vector<Step> steps = {
        [&] {
            first = cell(E().valuecol, 1);
            third = cell(E().valuecol, 3);
        },
        edit(E().valuecol, 2, ""),
        pick(E().valuecol, 1),
        press(G::ADDTO),
        [&] {
            EXPECT_NEAR(cell(E().valuecol, 1).value, first.value + 5, 1e-4 * std::fabs(first.value + 5));
            EXPECT_EQ(cell(E().valuecol, 2).text, "");
            EXPECT_NEAR(cell(E().valuecol, 3).value, third.value + 5, 1e-4 * std::fabs(third.value + 5));
        },
        press(G::CANCEL)};
    EXPECT_TRUE(run(steps));
    EXPECT_TRUE(first.number && third.number);
}

// Text typed for Add To that is not a number is refused, the prompt asks
// again, and a Cancel then leaves every cell as it was.
TEST_P(GridEditors, AddToRefusesTextThatIsNotANumber) {
    make(3);
    kt::answerDialog(DLG::NUMBER, DLG::OK, {kt::typed(DLG::REALVALUE, "2x")});
    kt::answerMessageBox(kit::ExitOk);
    kt::answerDialog(DLG::NUMBER, DLG::CANCEL);
    std::vector<std::vector<EditorShown>> was, after;
    EXPECT_TRUE(run({[&] { was = rows(4); }, pick(E().valuecol, 1), press(G::ADDTO), [&] { after = rows(4); },
                     press(G::CANCEL)}));
    EXPECT_EQ(after, was);
    EXPECT_EQ(messages(), std::vector<std::string>{"\"2x\" is not a number."});
}

// A number field of the header holding text that is no number stops OK with
// a message naming it, the input in it and nothing stored; corrected, it
// passes.
TEST_P(GridEditors, HeaderNumberThatIsNotANumberIsRefused) {
    make(3);
    const std::string told = std::string(E().numberlabel) + ": \"12abc\" is not a number.";
    // The model editor reads its field as soon as it is left, and again at OK.
    const std::size_t times = E().modeleditor ? 2 : 1;
    for (std::size_t k = 0; k < times; ++k) kt::answerMessageBox(kit::ExitOk);
    const integer field = E().numberfield;
    const logical IERR = run({[&] { EXPECT_TRUE(kt::editField(E().dialog, field, "12abc")); },
                              [&] { EXPECT_TRUE(kt::pressKey(E().dialog, kt::KeyEnter)); },
                              [&] {
                                  EXPECT_TRUE(kt::dialogShown(E().dialog));
                                  EXPECT_EQ(messages(), std::vector<std::string>(times, told));
                                  EXPECT_EQ(kt::inputField(E().dialog), field);
                                  EXPECT_TRUE(unchanged());
                                  EXPECT_TRUE(kt::editField(E().dialog, field, "77"));
                              },
                              press(G::OK)});
    EXPECT_FALSE(IERR);
    EXPECT_EQ((E().modeleditor ? S : D).*E().number, 77.0f);
}

// After Add To and Multiply By the input is back in the current cell: what
// the user types next goes there, and Enter ends that edit.
TEST_P(GridEditors, AfterColumnArithmeticTypingGoesIntoTheCurrentCell) {
    make(3);
    kt::answerDialog(DLG::NUMBER, DLG::OK, {kt::typed(DLG::REALVALUE, "2")});
    kt::answerDialog(DLG::NUMBER, DLG::OK, {kt::typed(DLG::REALVALUE, "3")});
    std::vector<Step> steps;
    for (const auto& [button, row, text] :
         {std::tuple{G::ADDTO, 2, "8"}, std::tuple{G::MULTIPLYBY, 3, "9"}}) {
        steps.insert(steps.end(), {pick(E().valuecol, row), press(button),
                                   [this, text = text] {
                                       EXPECT_EQ(kt::inputField(E().dialog), E().grid);
                                       EXPECT_TRUE(kt::typeKeys(E().dialog, text));
                                   },
                                   [this] { EXPECT_TRUE(kt::pressKey(E().dialog, kt::KeyEnter)); },
                                   [this, row = row, text = text] {
                                       EXPECT_TRUE(kt::dialogShown(E().dialog));
                                       EXPECT_EQ(cell(E().valuecol, row).text, text);
                                   }});
    }
    steps.push_back(press(G::CANCEL));
    EXPECT_TRUE(run(steps));
}

// Text that is not a number in a number cell, among the rows or below the
// last, stops OK with a message naming the cell, which becomes current, and
// nothing is stored; put right, the grid is taken.
TEST_P(GridEditors, TextInANumberCellIsRefusedNamingIt) {
    std::vector<std::pair<integer, integer>> cells = {{E().valuecol, 2}};
    for (const auto& [col, name] : E().named) cells.push_back({col, 5});
    for (const auto& [col, row] : cells) {
        SCOPED_TRACE("cell " + std::to_string(col) + ", " + std::to_string(row));
        make(3);
        kt::clearPrompts();
        kt::answerMessageBox(kit::ExitOk);
        std::string was;
        const logical IERR = run({[&, col = col, row = row] { was = cell(col, row).text; },
                                  edit(col, row, " 12 m"), press(G::OK),
                                  [&, col = col, row = row] {
                                      EXPECT_TRUE(kt::dialogShown(E().dialog));
                                      EXPECT_EQ(messages(), std::vector<std::string>{named(col, row) +
                                                                                     ": \"12 m\" is not a number."});
                                      EXPECT_TRUE(current(col, row));
                                      EXPECT_TRUE(unchanged());
                                      EXPECT_TRUE(kt::editCell(E().dialog, E().grid, col, row, was));
                                  },
                                  press(G::OK)});
        EXPECT_FALSE(IERR);
        EXPECT_EQ(messages().size(), 1u);
    }
}

// A test that fails in an editor and has nothing left to do there (here OK
// refused with a message for which no answer was queued) fails, and never
// hangs: the editor's loop ends as on Cancel, the sounding as it was.
TEST_P(GridEditors, AFailedTestEndsTheEditorsLoop) {
    make(3);
    ::testing::TestPartResultArray failures;
    logical IERR = false;
    {
        const ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        IERR = run({edit(E().valuecol, 2, " 12 m"), press(G::OK)});
    }
    EXPECT_TRUE(IERR);
    EXPECT_TRUE(unchanged());
    std::vector<std::string> said;
    for (int i = 0; i < failures.size(); ++i) said.push_back(failures.GetTestPartResult(i).message());
    ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
    EXPECT_NE(said[0].find("no answer queued for message box"), std::string::npos) << said[0];
    EXPECT_NE(said[1].find("none can arrive; dialog " + std::to_string(E().dialog) + " is cancelled"),
              std::string::npos)
        << said[1];
}

// Insert and Delete Cell and Row move text that is not a number with its
// cell, as it stands, also from below the column's last value.
TEST_P(GridEditors, InsertAndDeleteMoveTextAsItStands) {
    make(3);
    const integer c = E().valuecol;
    EditorShown w1, w3;
    auto text = [](const char* t) { return EditorShown{false, 0, t}; };
    auto column = [&](integer n) {
        std::vector<EditorShown> v;
        for (integer i = 1; i <= n; ++i) v.push_back(cell(c, i));
        return v;
    };
    const EditorShown abc = text("abc"), xyz = text("x y"), none = text("");
    std::vector<std::vector<EditorShown>> seen;
    const logical IERR = run({[&] {
                                  w1 = cell(c, 1);
                                  w3 = cell(c, 3);
                              },
                              edit(c, 2, "abc"), edit(c, 4, "x y"), pick(c, 1), press(G::INSERTCELL),
                              [&] { seen.push_back(column(6)); }, pick(c, 1), press(G::DELETECELL),
                              [&] { seen.push_back(column(6)); }, pick(c, 2), press(G::INSERTROW),
                              [&] { seen.push_back(column(6)); }, pick(c, 2), press(G::DELETEROW),
                              [&] { seen.push_back(column(6)); }, press(G::CANCEL)});
    EXPECT_TRUE(IERR);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], (std::vector<EditorShown>{w1, w1, abc, w3, xyz, none})) << "Insert Cell";
    EXPECT_EQ(seen[1], (std::vector<EditorShown>{w1, abc, w3, xyz, none, none})) << "Delete Cell";
    EXPECT_EQ(seen[2], (std::vector<EditorShown>{w1, abc, abc, w3, xyz, none})) << "Insert Row";
    EXPECT_EQ(seen[3], (std::vector<EditorShown>{w1, abc, w3, xyz, none, none})) << "Delete Row";
    EXPECT_EQ(messages(), std::vector<std::string>{});
}

// Add To and Multiply By over text that is not a number are refused before
// the number is asked for, naming the cell, which becomes current, and no
// cell changes; from a row below the text they change the values and leave
// the text as it stands.
TEST_P(GridEditors, ColumnArithmeticOverTextIsRefusedNamingIt) {
    make(3);
    const integer c = E().valuecol;
    kt::answerMessageBox(kit::ExitOk);
    kt::answerMessageBox(kit::ExitOk);
    kt::answerDialog(DLG::NUMBER, DLG::OK, {kt::typed(DLG::REALVALUE, "5")});
    std::vector<std::vector<EditorShown>> was;
    EditorShown first, third;
    const logical IERR = run(
        {edit(c, 2, "abc"),
         [&] {
             was = rows(5);
             first = cell(c, 1);
             third = cell(c, 3);
         },
         pick(c, 1), press(G::ADDTO),
         [&] {
             EXPECT_EQ(rows(5), was);
             EXPECT_TRUE(current(c, 2));
         },
         pick(c, 2), press(G::MULTIPLYBY),
         [&] {
             EXPECT_EQ(rows(5), was);
             EXPECT_TRUE(current(c, 2));
         },
         pick(c, 3), press(G::ADDTO),
         [&] {
             EXPECT_EQ(cell(c, 1), first);
             EXPECT_EQ(cell(c, 2).text, "abc");
             EXPECT_NEAR(cell(c, 3).value, third.value + 5, 1e-4 * std::fabs(third.value + 5));
         },
         press(G::CANCEL)});
    EXPECT_TRUE(IERR);
    EXPECT_TRUE(unchanged());
    const std::string told = named(c, 2) + ": \"abc\" is not a number.";
    EXPECT_EQ(messages(), (std::vector<std::string>{told + " Nothing was added.", told + " Nothing was multiplied."}));
}

// The row numbers are the grid's own: they take no typing, and after rows
// move they still count from 1.
TEST_P(GridEditors, RowNumbersCannotBeTypedOver) {
    make(3);
    std::vector<std::string> numbers;
    EXPECT_TRUE(run({[this] { EXPECT_EQ(kt::columnState(E().dialog, E().grid, 1), kit::FieldReadOnly); },
                     pick(E().valuecol, 1), press(G::INSERTROW), pick(E().valuecol, 1), press(G::DELETEROW),
                     [&] {
                         for (integer i = 1; i <= 4; ++i) numbers.push_back(cell(1, i).text);
                     },
                     press(G::CANCEL)}));
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_TRUE(unchanged());
}

// Insert Cell in a column of boxes puts an unticked box at the current row
// and moves the boxes below it down; no other column moves. A data grid
// stores the boxes as they then stand.
TEST_P(GridEditors, InsertCellInABoxColumnLeavesAnUntickedBox) {
    make(3);
    const integer c = E().boxcol;
    std::vector<std::vector<EditorShown>> was, now;
    const bool data = !E().modeleditor;
    const logical IERR = run({[&] { was = rows(4); }, pick(c, 1), press(G::INSERTCELL), [&] { now = rows(4); },
                              press(data ? G::OK : G::CANCEL)});
    ASSERT_EQ(was.size(), E().rowcols.size());
    ASSERT_EQ(now.size(), was.size());
    for (std::size_t k = 0; k < was.size(); ++k) {
        SCOPED_TRACE("column " + std::to_string(E().rowcols[k]));
        if (E().rowcols[k] != c) {
            EXPECT_EQ(now[k], was[k]);
            continue;
        }
        const EditorShown unticked{false, 0, "0"};
        EXPECT_EQ(now[k], (std::vector<EditorShown>{unticked, was[k][0], was[k][1], was[k][2]}));
    }
    if (!data) return;
    EXPECT_FALSE(IERR);
    ASSERT_EQ(D.NPTS, 3);
    for (integer i = 1; i <= 3; ++i)
        EXPECT_EQ(bool(D.LMASK(i, 1)), i > 1 && bool(before.LMASK(i - 1, 1))) << "point " << i;
}

// The six data grids.
using DataGrids = GridEditors;

// Rows moved by Insert and Delete Row are stored as they then stand: every
// reading with its abscissae, its masks and its error bars.
TEST_P(DataGrids, MovedRowsAreStoredWithTheirMasks) {
    make(3);
    const logical IERR = run({pick(E().valuecol, 2), press(G::INSERTROW), pick(E().valuecol, 1), press(G::DELETEROW),
                              press(G::OK)});
    ASSERT_FALSE(IERR);
    ASSERT_EQ(D.NPTS, 3);
    EXPECT_EQ(D.NCOMP, before.NCOMP);
    const integer from[] = {2, 2, 3};
    for (integer i = 1; i <= 3; ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        const integer f = from[i - 1];
        for (integer j = 1; j <= D.NCOL; ++j) EXPECT_FLOAT_EQ(D.TIME(i, j), before.TIME(f, j)) << "TIME column " << j;
        // The apparent resistivity of voltage and current is worked out again.
        for (integer j = 1; j <= D.VOLTS->extent2(); ++j)
            EXPECT_NEAR(D.VOLTS(i, j), before.VOLTS(f, j), 1e-5 * std::fabs(before.VOLTS(f, j))) << "VOLTS column " << j;
        for (integer j = 1; j <= D.NCOMP; ++j) {
            EXPECT_EQ(bool(D.LMASK(i, j)), bool(before.LMASK(f, j))) << "LMASK column " << j;
            EXPECT_EQ(D.UVOLTS(i, j), before.UVOLTS(f, j)) << "UVOLTS column " << j;
        }
    }
}

// A grid emptied of its points, however it was emptied, is no sounding: OK
// closes it as Cancel does and the record keeps its arrays, but the header
// typed is stored.
TEST_P(DataGrids, AnEmptiedGridKeepsOnlyTheHeader) {
    enum Way { TYPED_EMPTY, CELLS_DELETED, ROWS_DELETED, NO_POINTS };
    for (const auto& [way, what] : {std::pair{TYPED_EMPTY, "every number typed empty"},
                                    std::pair{CELLS_DELETED, "the cells deleted"},
                                    std::pair{ROWS_DELETED, "the rows deleted"},
                                    std::pair{NO_POINTS, "a record without points"}}) {
        SCOPED_TRACE(what);
        kt::clearPrompts();
        make(3);
        if (E().emptiedsounding) {
            D = E().emptiedsounding(3);
            before = snapshot(D);
        }
        if (way == NO_POINTS) D.NPTS = 0;
        const integer rows = D.TIME->extent1();
        std::vector<Step> steps;
        if (way == TYPED_EMPTY)
            for (const auto& [col, name] : E().named)
                for (integer i = 1; i <= 3; ++i) steps.push_back(edit(col, i, ""));
        if (way == CELLS_DELETED)
            for (integer col : E().cellcols) {
                steps.push_back(pick(col, 1));
                for (integer i = 1; i <= 3; ++i) steps.push_back(press(G::DELETECELL));
            }
        if (way == ROWS_DELETED) {
            steps.push_back(pick(E().valuecol, 1));
            for (integer i = 1; i <= 3; ++i) steps.push_back(press(G::DELETEROW));
        }
        steps.push_back([this] {
            EXPECT_EQ(cell(E().valuecol, 1).text, "");
            EXPECT_TRUE(kt::editField(E().dialog, G::NAME, "Emptied"));
            E().emptied(E().dialog);
        });
        steps.push_back(press(G::OK));
        EXPECT_TRUE(run(steps));
        EXPECT_EQ(D.NPTS, 0);
        EXPECT_EQ(D.SNAME, fstr<24>("Emptied"));
        EXPECT_EQ(D.TIME->extent1(), rows) << "the arrays stay as they were";
        E().emptiedstored(D);
        EXPECT_EQ(messages(), std::vector<std::string>{});
    }
}

// An emptied number field of the header is stored as the mark of no value.
TEST_P(DataGrids, AnEmptiedHeaderNumberIsStoredAsNone) {
    make(3);
    EXPECT_FALSE(run({[&] { EXPECT_TRUE(kt::editField(E().dialog, E().numberfield, "")); }, press(G::OK)}));
    EXPECT_EQ(D.*E().number, -999.0f);
    EXPECT_EQ(messages(), std::vector<std::string>{});
}

// A file without one line that gives the grid its values is some other file:
// it is refused, naming it, and the grid stays as it was. A field that reads
// as no finite number (NaN, an infinity) is no value.
TEST_P(DataGrids, AFileThatIsNotASideFileIsRefused) {
    TempFolder dir;
    const std::string files[] = {dir.touch("notes.txt", "Line 4, station 7: see the field book\n"),
                                 dir.touch("empty.txt", ""),
                                 dir.touch("zero.txt", "      0.00      0.00      0.00\n"),
                                 dir.touch("nan.txt", "       NAN      0.80\n"),
                                 dir.touch("inf.txt", "  Infinity      0.80      1.00\n")};
    make(3);
    std::vector<std::vector<EditorShown>> was;
    std::vector<Step> steps = {[&] { was = rows(4); }};
    for (const std::string& f : files) {
        kt::answerFile(f);
        kt::answerMessageBox(kit::ExitOk);
        steps.push_back(press(G::OPENFILE));
        steps.push_back([&] { EXPECT_EQ(rows(4), was) << f; });
    }
    steps.push_back(press(G::CANCEL));
    EXPECT_TRUE(run(steps));
    std::vector<std::string> told;
    for (const std::string& f : files) told.push_back(f + " is not a " + E().sidefile + " file.");
    EXPECT_EQ(messages(), told);
}

// A side file saved over one the user has says what its save did, as every
// writer of the program says it: one made read-only stays, and is said to
// be; one put in place whose folder the disk did not confirm is saved, and
// said to be at risk; one that cannot be written stays.
TEST_P(DataGrids, SavingASideFileSaysWhatItsSaveDid) {
    TempFolder dir;
    const std::string name = std::string("side") + (std::string(E().sidefile) == "timebase" ? ".TIM" : ".GEO");
    const struct {
        kt::SaveStep step;
        kit::SaveResult result;
        bool replaced;
    } faults[] = {
        {kt::SaveStep::Permission, kit::SaveResult::ReadOnly, false},
        {kt::SaveStep::FolderSync, kit::SaveResult::NotFlushed, true},
        {kt::SaveStep::Rename, kit::SaveResult::NotFinished, false},
    };
    make(3);
    std::vector<Step> steps;
    std::vector<std::string> said;
    for (const auto& f : faults) {
        const std::string file = dir.touch(name, "the user's old file\n");
        kt::answerFile(file);
        kt::answerMessageBox(kit::ExitYes);  // replace it?
        kt::answerMessageBox(kit::ExitOk);
        steps.push_back([&, f] { kt::failSave(f.step); });
        steps.push_back(press(G::SAVEFILEAS));
        steps.push_back([&, f, file] {
            EXPECT_EQ(dir.read(file) != "the user's old file\n", f.replaced) << int(f.step);
            std::filesystem::remove(file);
            dir.touch(name, "the user's old file\n");
        });
        said.push_back(file + " already exists.\r\nDo you want to replace it?");
        said.push_back(SAVEFAILURE(f.result, file));
    }
    steps.push_back(press(G::CANCEL));
    EXPECT_TRUE(run(steps));
    EXPECT_EQ(messages(), said);
}

// The side file a failed Save As chose does not become the editor's own:
// Save then writes the file saved before, without asking, and never the one
// whose save failed.
TEST_P(DataGrids, ASideFileWhoseSaveFailedIsNotTheOneSaveWrites) {
    TempFolder dir;
    const std::string ext = std::string(E().sidefile) == "timebase" ? ".TIM" : ".GEO";
    const std::string first = (dir.path / ("first" + ext)).string();
    const std::string failed = (dir.path / ("failed" + ext)).string();
    make(3);
    kt::answerFile(first);
    kt::answerFile(failed);
    kt::answerMessageBox(kit::ExitOk);  // the failed save's message
    const std::vector<Step> steps = {
        press(G::SAVEFILEAS),
        [&] {
            ASSERT_TRUE(std::filesystem::exists(first));
            std::filesystem::remove(first);
            kt::failSave(kt::SaveStep::Rename);
        },
        press(G::SAVEFILEAS),
        press(G::SAVEFILE),
        press(G::CANCEL),
    };
    EXPECT_TRUE(run(steps));
    EXPECT_EQ(kt::pendingAnswers(), 0u);
    EXPECT_TRUE(std::filesystem::exists(first)) << "Save writes the file saved before";
    EXPECT_FALSE(std::filesystem::exists(failed));
    EXPECT_EQ(messages(), std::vector<std::string>{SAVEFAILURE(kit::SaveResult::NotFinished, failed)});
}

std::string nameOf(const ::testing::TestParamInfo<Editor>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Each, GridEditors, ::testing::ValuesIn(EDITORS), nameOf);

std::vector<Editor> dataGrids() {
    std::vector<Editor> v;
    for (const Editor& e : EDITORS)
        if (!e.modeleditor) v.push_back(e);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Each, DataGrids, ::testing::ValuesIn(dataGrids()), nameOf);

}  // namespace

