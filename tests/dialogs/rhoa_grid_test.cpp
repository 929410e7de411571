// The apparent-resistivity grid worked as a user works it: typing points,
// the checks of OK, the column and row buttons and the geometry files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "kit/kit_dialogs.h"
#include "kit/kit_grid.h"
#include "forward/forward_check.h"
#include "tests/dialogs/grid_fixture.h"
#include "tests/kit/temp_folder.h"

namespace {

using namespace gridtest;
using namespace qv::GRIDDLG;

using RhoaGrid = GridTest;

// A sounding of the array with the points (spacing, rho) and, for two
// components, IP values 1, 2, 3, ...
SNDDATA rhoa_sounding(const fstr<20>& type, std::vector<std::pair<real, real>> pts, integer ncomp = 1,
                      integer ncol = 1) {
    SNDDATA D;
    D.STYPE = type;
    D.LUNIT = "Meters";
    D.IPUNIT = "(pfe)";
    D.SNAME = "Test";
    D.LMASKON = true;
    const integer n = integer(pts.size());
    qvtest::size_data(D, n, ncol, ncomp);
    D.UVOLTS.fill(0.5f);
    D.NSET(1) = n;
    for (integer i = 1; i <= n; ++i) {
        D.TIME(i, 1) = pts[std::size_t(i - 1)].first;
        if (ncol > 1) D.TIME(i, 2) = 0.5f;
        D.VOLTS(i, 1) = pts[std::size_t(i - 1)].second;
        if (ncomp > 1) D.VOLTS(i, 2) = real(i);
    }
    return D;
}

std::string rhoa_cell(integer dialog, integer grid, integer c, integer r) {
    return kt::cellText(dialog, grid, c, r);
}

TEST_F(RhoaGrid, OkWithoutChangeKeepsTheNumbersAndSetsTheDataUp) {
    // A Schlumberger sounding stored with AB/2 only: MN shows as a tenth of it.
    SNDDATA D = rhoa_sounding(TYPENAMES::SCHLUMBERGER, {{1.234f, 100.456f}, {2.5f, 80.0f}, {4.0f, 60.0f}});
    D.XEAST = 1234.56f;
    D.LMASK(2, 1) = true;
    std::string shown;
    kt::whenIdle({[&] {
        EXPECT_TRUE(kt::dialogShown(RHOA_SCHL));
        EXPECT_EQ(kt::dialogTitle(RHOA_SCHL), "Apparent Resistivity Entry/Edit");
        shown = rhoa_cell(RHOA_SCHL, GRID_RHOA_SCHL, 3, 1) + "|" +
                rhoa_cell(RHOA_SCHL, GRID_RHOA_SCHL, 4, 1) + "|" +
                rhoa_cell(RHOA_SCHL, GRID_RHOA_SCHL, 5, 2) + "|" + kt::fieldText(RHOA_SCHL, USEMASKED);
        // The current cell is highlighted.
        int32_t text = 0, back = 0;
        kt::cellColours(RHOA_SCHL, GRID_RHOA_SCHL, 2, 1, text, back);
        EXPECT_EQ(back, 255);
        kt::pressButton(RHOA_SCHL, OK);
    }});
    logical IERR = true;
    RHOAEDIT(D, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_EQ(shown, "0.12|100.46|1|0");
    EXPECT_FALSE(kt::dialogLoaded(RHOA_SCHL));
    EXPECT_EQ(D.NPTS, 3);
    EXPECT_EQ(D.NCOL, 2);
    // Shown in two decimals, the numbers come back as they were.
    EXPECT_FLOAT_EQ(D.TIME(1, 1), 1.234f);
    EXPECT_FLOAT_EQ(D.TIME(1, 2), 0.1234f);
    EXPECT_FLOAT_EQ(D.VOLTS(1, 1), 100.456f);
    EXPECT_FLOAT_EQ(D.XEAST, 1234.56f) << "shown in one decimal, kept whole";
    EXPECT_TRUE(D.LMASK(2, 1));
    EXPECT_FALSE(D.LMASK(1, 1));
    EXPECT_TRUE(D.LMASKON);
    EXPECT_TRUE(D.LOGDAT(1));
    EXPECT_EQ(D.NSWEEP, 1);
    EXPECT_EQ(D.NPANEL, 1);
    EXPECT_EQ(D.NSET(1), 3);
    EXPECT_EQ(D.TSHIFT.size(), 3);
    EXPECT_EQ(D.NTURNS(3), 1);
    for (integer i = 1; i <= 3; ++i) EXPECT_EQ(D.UVOLTS(i, 1), 0.5f) << "unchanged readings keep their error bars";
}

TEST_F(RhoaGrid, NewSoundingTypedIn) {
    SNDDATA D = rhoa_sounding(TYPENAMES::WENNER, {});
    D.LMASKON = false;
    kt::whenIdle({[&] {
        EXPECT_EQ(kt::columnHeader(RHOA, GRID_RHOA, 2), "Spacing");
        EXPECT_EQ(kt::fieldState(RHOA, DIPOLELENGTH), kit::FieldHidden);
        EXPECT_EQ(kt::fieldText(RHOA, USEMASKED), "1");
        kt::editCell(RHOA, GRID_RHOA, 2, 1, "2");
        kt::editCell(RHOA, GRID_RHOA, 3, 1, "55.5");
        kt::editCell(RHOA, GRID_RHOA, 2, 2, "4");
        kt::editCell(RHOA, GRID_RHOA, 3, 2, "66");
        kt::editCell(RHOA, GRID_RHOA, 4, 2, "1");
        kt::editField(RHOA, NAME, "Line 4 st 20");
        kt::clickCheckBox(RHOA, USEMASKED);
        kt::pressButton(RHOA, OK);
    }});
    logical IERR = true;
    RHOAEDIT(D, IERR);
    EXPECT_FALSE(IERR);
    ASSERT_EQ(D.NPTS, 2);
    EXPECT_EQ(D.NCOL, 1);
    EXPECT_FLOAT_EQ(D.TIME(2, 1), 4.0f);
    EXPECT_FLOAT_EQ(D.VOLTS(1, 1), 55.5f);
    EXPECT_TRUE(D.LMASK(2, 1));
    EXPECT_EQ(D.SNAME.trimmed(), "Line 4 st 20");
    EXPECT_TRUE(D.LMASKON);
}

// Readings typed at the keyboard with Tab between them fill the rows in
// order: "1.5 Tab 0.5 Tab 98.2 Tab 2 Tab ...". Tab stops on the mask; the
// next number typed goes on to the next row, and so does a second Tab.
// Nothing reaches a row the user did not type in.
TEST_F(RhoaGrid, ReadingsTypedWithTabFillTheRowsInOrder) {
    const std::vector<std::vector<const char*>> typed = {
        {"1.5", "0.5", "98.2"}, {"2", "0.5", "90.1"}, {"3", "0.5", "84"}};
    for (const bool overmask : {true, false}) {
        SCOPED_TRACE(overmask ? "a second Tab over the mask" : "straight on from the mask");
        SNDDATA D = rhoa_sounding(TYPENAMES::SCHLUMBERGER, {}, 1, 2);
        kt::whenIdle({[&] {
                          kt::pickCell(RHOA_SCHL, GRID_RHOA_SCHL, 2, 1);
                          for (const auto& row : typed) {
                              for (const char* v : row) {
                                  kt::typeKeys(RHOA_SCHL, v);
                                  kt::pressKey(RHOA_SCHL, kt::KeyTab);
                              }
                              if (overmask) kt::pressKey(RHOA_SCHL, kt::KeyTab);
                          }
                      },
                      [&] {
                          bool inorder = true;
                          for (integer i = 1; i <= 4; ++i)
                              for (integer c = 2; c <= 4; ++c) {
                                  const std::string want =
                                      i <= 3 ? typed[std::size_t(i - 1)][std::size_t(c - 2)] : "";
                                  const std::string has = kt::cellText(RHOA_SCHL, GRID_RHOA_SCHL, c, i);
                                  EXPECT_EQ(has, want) << c << "," << i;
                                  inorder = inorder && has == want;
                              }
                          // Rows out of order would keep the grid open at OK.
                          kt::pressButton(RHOA_SCHL, inorder ? OK : CANCEL);
                      }});
        logical IERR = true;
        RHOAEDIT(D, IERR);
        EXPECT_FALSE(IERR);
        ASSERT_EQ(D.NPTS, 3);
        for (integer i = 1; i <= 3; ++i) {
            EXPECT_FLOAT_EQ(D.TIME(i, 1), std::stof(typed[std::size_t(i - 1)][0])) << i;
            EXPECT_FLOAT_EQ(D.TIME(i, 2), 0.5f) << i;
            EXPECT_FLOAT_EQ(D.VOLTS(i, 1), std::stof(typed[std::size_t(i - 1)][2])) << i;
            EXPECT_FALSE(D.LMASK(i, 1)) << i;
        }
    }
}

TEST_F(RhoaGrid, OkRefusesMissingAndNonPositiveCells) {
    SNDDATA D = rhoa_sounding(TYPENAMES::WENNER, {});
    std::vector<std::string> current;
    auto note = [&] {
        current.push_back(std::to_string(kit::KitGridInfo(GRID_RHOA, 4)) + "," +
                          std::to_string(kit::KitGridInfo(GRID_RHOA, 5)));
    };
    kt::answerMessageBox(1);
    kt::answerMessageBox(1);
    kt::whenIdle({[&] {
                      kt::editCell(RHOA, GRID_RHOA, 2, 1, "2");
                      kt::editCell(RHOA, GRID_RHOA, 3, 1, "10");
                      kt::editCell(RHOA, GRID_RHOA, 2, 2, "3");   // no resistivity
                      kt::editCell(RHOA, GRID_RHOA, 2, 3, "4");
                      kt::editCell(RHOA, GRID_RHOA, 3, 3, "12");
                      kt::pressButton(RHOA, OK);
                  },
                  [&] {
                      note();
                      kt::editCell(RHOA, GRID_RHOA, 3, 2, "-5");
                      kt::pressButton(RHOA, OK);
                  },
                  [&] {
                      note();
                      kt::pressButton(RHOA, CANCEL);
                  }});
    logical IERR = false;
    RHOAEDIT(D, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_EQ(current, (std::vector<std::string>{"3,2", "3,2"}));
    EXPECT_EQ(D.NPTS, 0);
    ASSERT_GE(kt::prompts().size(), 2u);
    EXPECT_EQ(kt::prompts()[0].text, "Not all cells contain valid values");
}

// OK refuses a dipole array without a positive dipole length and a
// Schlumberger MN as long as AB, with a message, before the sounding changes;
// the grid stays open and, corrected, is taken.
TEST_F(RhoaGrid, OkRefusesAGeometryThatCannotBeComputed) {
    struct Case {
        const char* what;
        fstr<20> type;
        integer ncol;
        real diplen;
        std::function<void()> change, fix;
        const char* message;
        integer badrow;  // the MN cell made current (0: none)
    };
    auto field = [](integer dialog, std::string t) {
        return [=] { kt::editField(dialog, DIPOLELENGTH, t); };
    };
    auto mn = [](integer row, std::string t) {
        return [=] { kt::editCell(RHOA_SCHL, GRID_RHOA_SCHL, 3, row, t); };
    };
    const char* DIPLEN = "The dipole length must be greater than 0";
    const Case cases[] = {
        {"Dipole-Dipole left at 0", TYPENAMES::DIPOLEDIPOLE, 1, 0, [] {}, field(RHOA, "10"), DIPLEN, 0},
        {"Pole-Dipole typed negative", TYPENAMES::POLEDIPOLE, 1, 10, field(RHOA, "-5"), field(RHOA, "5"),
         DIPLEN, 0},
        {"Dipole-Dipole cleared", TYPENAMES::DIPOLEDIPOLE, 1, 10, field(RHOA, ""), field(RHOA, "2.5"), DIPLEN,
         0},
        {"MN as long as AB", TYPENAMES::SCHLUMBERGER, 2, 0, mn(2, "4"), mn(2, "3.99"),
         "Point 2: MN must be smaller than AB (twice AB/2)", 2},
        {"MN longer than AB", TYPENAMES::SCHLUMBERGER, 2, 0, mn(3, "12"), mn(3, "1"),
         "Point 3: MN must be smaller than AB (twice AB/2)", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SNDDATA D = rhoa_sounding(c.type, {{1, 100}, {2, 90}, {4, 80}}, 1, c.ncol);
        D.DIPLEN = c.diplen;
        const bool schl = c.type == TYPENAMES::SCHLUMBERGER;
        const integer dialog = schl ? RHOA_SCHL : RHOA, grid = schl ? GRID_RHOA_SCHL : GRID_RHOA;
        kt::clearPrompts();
        kt::answerMessageBox(1);
        kt::whenIdle({[&] {
                          c.change();
                          kt::editField(dialog, NAME, "Renamed");
                          kt::editCell(dialog, grid, schl ? 4 : 3, 1, "111");
                          kt::pressButton(dialog, OK);
                      },
                      [&] {
                          ASSERT_TRUE(kt::dialogShown(dialog));
                          ASSERT_EQ(kt::prompts().size(), 1u);
                          EXPECT_EQ(kt::prompts()[0].text, c.message);
                          if (c.badrow > 0) {
                              EXPECT_EQ(kit::KitGridInfo(grid, 4), 3);
                              EXPECT_EQ(kit::KitGridInfo(grid, 5), c.badrow);
                          }
                          // Nothing has reached the sounding.
                          EXPECT_EQ(D.SNAME.trimmed(), "Test");
                          EXPECT_EQ(D.DIPLEN, c.diplen);
                          EXPECT_FLOAT_EQ(D.VOLTS(1, 1), 100.0f);
                          EXPECT_FLOAT_EQ(D.UVOLTS(1, 1), 0.5f);
                          c.fix();
                          kt::pressButton(dialog, OK);
                      }});
        logical IERR = true;
        RHOAEDIT(D, IERR);
        EXPECT_FALSE(IERR);
        EXPECT_EQ(kt::prompts().size(), 1u);
        EXPECT_EQ(D.SNAME.trimmed(), "Renamed");
        EXPECT_FLOAT_EQ(D.VOLTS(1, 1), 111.0f);
        if (LDIPOLEARRAY(c.type)) {
            EXPECT_GT(D.DIPLEN, 0.0f);
        }
    }
}

// A spacing (AB/2, n) or a Schlumberger MN of 0 or less is no geometry the
// forward routine computes: OK refuses it at its cell, stores nothing, and
// takes the grid once it is corrected.
TEST_F(RhoaGrid, OkRefusesASpacingOf0AtItsCell) {
    struct Case {
        const char* what;
        fstr<20> type;
        integer col, row;
        const char *typed, *fixed;
    };
    const Case cases[] = {
        {"Wenner spacing of 0", TYPENAMES::WENNER, 2, 2, "0", "2"},
        {"Dipole-Dipole n of 0", TYPENAMES::DIPOLEDIPOLE, 2, 3, "0", "3"},
        {"AB/2 negative", TYPENAMES::SCHLUMBERGER, 2, 1, "-1", "1"},
        {"MN of 0", TYPENAMES::SCHLUMBERGER, 3, 3, "0", "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool schl = c.type == TYPENAMES::SCHLUMBERGER;
        SNDDATA D = rhoa_sounding(c.type, {{1, 100}, {2, 90}, {4, 80}}, 1, schl ? 2 : 1);
        D.DIPLEN = 10;
        const SNDDATA before = snapshot(D);
        const integer dialog = schl ? RHOA_SCHL : RHOA, grid = schl ? GRID_RHOA_SCHL : GRID_RHOA;
        kt::clearPrompts();
        kt::answerMessageBox(1);
        kt::whenIdle({[&] {
                          kt::editCell(dialog, grid, c.col, c.row, c.typed);
                          kt::pressButton(dialog, OK);
                      },
                      [&] {
                          ASSERT_TRUE(kt::dialogShown(dialog));
                          EXPECT_EQ(messages(), std::vector<std::string>{"Not all cells contain valid values"});
                          EXPECT_EQ(kit::KitGridInfo(grid, 4), c.col);
                          EXPECT_EQ(kit::KitGridInfo(grid, 5), c.row);
                          EXPECT_TRUE(same_data(D, before, exact));
                          kt::editCell(dialog, grid, c.col, c.row, c.fixed);
                          kt::pressButton(dialog, OK);
                      }});
        logical IERR = true;
        RHOAEDIT(D, IERR);
        EXPECT_FALSE(IERR);
        EXPECT_EQ(kt::prompts().size(), 1u);
        EXPECT_GT(D.TIME(c.row, c.col - 1), 0.0f);
    }
}

TEST_F(RhoaGrid, ColumnArithmeticAndInsertion) {
    SNDDATA D = rhoa_sounding(TYPENAMES::WENNER, {{1, 10}, {2, 20}, {3, 30}, {4, 40}}, 2);
    D.LMASK(3, 1) = true;
    D.LMASK(3, 2) = true;
    kt::answerDialog(DLG::NUMBER, DLG::OK, {kt::typed(DLG::REALVALUE, "2")});
    kt::whenIdle({[&] {
        EXPECT_TRUE(kt::dialogShown(RHOAIP));
        EXPECT_EQ(kt::columnHeader(RHOAIP, GRID_RHOAIP, 5), "pfe");
        kt::pickCell(RHOAIP, GRID_RHOAIP, 2, 2);
        kt::pressButton(RHOAIP, MULTIPLYBY);
        // A row inserted at 2 moves the IP values and masks with their points.
        kt::pickCell(RHOAIP, GRID_RHOAIP, 3, 2);
        kt::pressButton(RHOAIP, INSERTROW);
        // Insert Cell in a mask column leaves an unticked box.
        kt::pickCell(RHOAIP, GRID_RHOAIP, 4, 1);
        kt::pressButton(RHOAIP, INSERTCELL);
        kt::pressButton(RHOAIP, OK);
    }});
    logical IERR = true;
    RHOAEDIT(D, IERR);
    EXPECT_FALSE(IERR);
    ASSERT_EQ(D.NPTS, 5);
    // Spacings 1, 4, 4, 6, 8: multiplied by 2 from row 2, then row 2 repeated.
    const real spacing[] = {1, 4, 4, 6, 8};
    const real ip[] = {1, 2, 2, 3, 4};
    for (integer i = 1; i <= 5; ++i) {
        EXPECT_FLOAT_EQ(D.TIME(i, 1), spacing[i - 1]) << i;
        EXPECT_FLOAT_EQ(D.VOLTS(i, 2), ip[i - 1]) << i;
    }
    // Masks: point 3 (now row 4) keeps its IP mask; the resistivity masks
    // moved down one more by the inserted box at row 1.
    EXPECT_TRUE(D.LMASK(4, 2));
    EXPECT_FALSE(D.LMASK(1, 1));
    EXPECT_TRUE(D.LMASK(5, 1));
    EXPECT_FALSE(D.LMASK(4, 1));
}

TEST_F(RhoaGrid, GeometryFiles) {
    TempFolder tmp;
    // Two implied decimals without a point; AB/2 longer than MN.
    tmp.touch("line.GEO", "       100      10.0\n     2.50      0.50\n      4.00\n");
    SNDDATA D = rhoa_sounding(TYPENAMES::SCHLUMBERGER, {}, 1, 2);
    kt::answerFile((tmp.path / "line.GEO").string());
    kt::answerFile((tmp.path / "out.GEO").string());
    kt::whenIdle({[&] {
        kt::pressButton(RHOA_SCHL, OPENFILE);
        kt::pressButton(RHOA_SCHL, SAVEFILEAS);
        kt::pressButton(RHOA_SCHL, CANCEL);
    }});
    logical IERR = false;
    RHOAEDIT(D, IERR);
    EXPECT_EQ(fileText((tmp.path / "out.GEO").string()), "      1.00     10.00\n      2.50      0.50\n");
    EXPECT_EQ(GRIDEDITORS.RHOA.FILENAME.trimmed(), (tmp.path / "out.GEO").string());

    // A file of 1000 positive spacings fills 999 rows; a dipole-dipole grid
    // heads its column "n" and saves one value a line.
    {
        std::ofstream big(tmp.path / "big.GEO");
        for (int i = 1; i <= 1000; ++i) big << "      1.00\n";
    }
    SNDDATA E = rhoa_sounding(TYPENAMES::DIPOLEDIPOLE, {});
    E.DIPLEN = 25;
    std::string header, dip, last, after;
    kt::answerFile((tmp.path / "big.GEO").string());
    kt::whenIdle({[&] {
                      header = kt::columnHeader(RHOA, GRID_RHOA, 2);
                      dip = kt::fieldText(RHOA, DIPOLELENGTH);
                      kt::pressButton(RHOA, OPENFILE);
                  },
                  [&] {
                      last = rhoa_cell(RHOA, GRID_RHOA, 2, 999);
                      after = rhoa_cell(RHOA, GRID_RHOA, 2, 1000);
                      kt::pressButton(RHOA, CANCEL);
                  }});
    RHOAEDIT(E, IERR);
    EXPECT_EQ(header, "\"n\"");
    EXPECT_EQ(dip, "25.0");
    EXPECT_EQ(last, "1.00");
    EXPECT_EQ(after, "");
}

// A geometry file that cannot be written: the file already there stays as it
// was, nothing is left beside it, and the user is told once.
TEST_F(RhoaGrid, FailedGeometrySaveKeepsTheOldFileAndSaysSo) {
    TempFolder tmp;
    const std::string out = tmp.touch("out.GEO", "      9.00     90.00\n");
    SNDDATA D = rhoa_sounding(TYPENAMES::SCHLUMBERGER, {{2, 10}, {4, 20}}, 1, 2);
    kt::answerFile(out);
    kt::answerMessageBox(kit::ExitYes);  // replace the file?
    kt::answerMessageBox(kit::ExitOk);
    kt::whenIdle({[&] {
        kt::failSave(kt::SaveStep::Close);
        kt::pressButton(RHOA_SCHL, SAVEFILEAS);
        kt::pressButton(RHOA_SCHL, CANCEL);
    }});
    logical IERR = false;
    RHOAEDIT(D, IERR);
    EXPECT_EQ(fileText(out), "      9.00     90.00\n");
    EXPECT_FALSE(std::filesystem::exists(out + ".~tmp"));
    const std::vector<std::string> shown = messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "CANNOT WRITE FILE: " + out);
}

}  // namespace
