// The MT grid driven through its own loop by scripted user steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/dialogs/grid_fixture.h"
#include "tests/kit/temp_folder.h"

namespace {

using namespace qv;
using namespace gridtest;
namespace G = GRIDDLG;

constexpr integer MTDLG = G::MT, MTGRID = G::GRID_MT;
using Rows = std::vector<std::vector<std::string>>;

// Rows FIRST..LAST of columns 2..8 as shown.
Rows shown(integer FIRST, integer LAST) {
    Rows r;
    for (integer i = FIRST; i <= LAST; ++i) {
        r.emplace_back();
        // cellText takes the column before the row. Columns 2..8 read as frequency, resistivity,
        // its error, mask, phase, its error, mask, as rows() shows.
        for (integer c = 2; c <= 8; ++c) r.back().push_back(kit::test::cellText(MTDLG, MTGRID, c, i));
    }
    return r;
}

struct MTGrid : GridTest {
    // Three frequencies: resistivity, its error, phase, its error; point 2
    // masked in resistivity, point 3 in phase.
    static SNDDATA sounding() {
        // Each row holds frequency, resistivity, its error, phase and its error, copied below into
        // TIME, VOLTS(:,1), UVOLTS(:,1), VOLTS(:,2) and UVOLTS(:,2) in that order.
        const real rows[3][5] = {{100, 25, 1.5f, 45, 2}, {10, 40, 2.5f, 52.5f, 1.25f}, {1, 80, 4, 60, 3}};
        SNDDATA D;
        D.SNAME = "MT Site 7";
        D.STYPE = TYPENAMES::MAGNETOTELLURIC;
        D.LUNIT = UNITLABELS::METERS;
        D.XEAST = 120.5f;
        D.MTREF = "Lat 51 Long -114";
        D.MTROT = "12 deg";
        D.NPANEL = 2;
        // Sizes the arrays before they are filled, since the indexing below is 1-based up to point
        // 3.
        qvtest::size_data(D, 3, 1, 2);
        for (integer i = 1; i <= 3; ++i) {
            const real* r = rows[i - 1];
            D.TIME(i, 1) = r[0];
            D.VOLTS(i, 1) = r[1];
            D.UVOLTS(i, 1) = r[2];
            D.VOLTS(i, 2) = r[3];
            D.UVOLTS(i, 2) = r[4];
        }
        // Point 2 is masked in component 1 and point 3 in component 2. They show as "1" in columns
        // 5 and 8 of rows().
        D.LMASK(2, 1) = true;
        D.LMASK(3, 2) = true;
        D.NSET(1) = 3;
        // NSET, KCALC and TSHIFT are set so that the test of OK can check they are kept at their
        // values and sizes.
        D.KCALC(1) = 2;
        D.TSHIFT(1) = 0.125f;
        return D;
    }
    // The texts the grid shows for sounding(): numbers without trailing zeros, and masks as "0" or
    // "1".
    static Rows rows() {
        return {{"100", "25", "1.5", "0", "45", "2", "0"},
                {"10", "40", "2.5", "1", "52.5", "1.25", "0"},
                {"1", "80", "4", "0", "60", "3", "1"}};
    }
};

TEST_F(MTGrid, OpensTheSoundingAndKeepsItsErrorsOnOk) {
    SNDDATA D = sounding();
    // ISNDVAR starts at 0, so the 1 read after MTEDIT shows the grid set it.
    D.ISNDVAR = 0;
    // Each step runs when the dialog's loop is idle. MTEDIT does not return until one of them
    // presses OK or Cancel.
    whenIdle({[] {
        EXPECT_EQ(kit::test::dialogTitle(MTDLG), "Magnetotelluric Data Entry/Edit");
        EXPECT_EQ(fieldText(MTDLG, G::NAME), "MT Site 7");
        EXPECT_EQ(fieldText(MTDLG, G::MT_REFERENCE), "Lat 51 Long -114");
        EXPECT_EQ(fieldText(MTDLG, G::MT_ROTATION), "12 deg");
        EXPECT_EQ(fieldText(MTDLG, G::MT_MODE), "xy TE");
        // Row 4 lies past the data. Its value cells are empty and its mask cells read "0".
        EXPECT_EQ(shown(1, 4), (Rows{rows()[0], rows()[1], rows()[2], {"", "", "", "0", "", "", "0"}}));
        pressButton(MTDLG, G::OK);
    }});
    // IERR starts true, so a false after MTEDIT shows OK cleared it.
    logical IERR = true;
    MTEDIT(D, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_FALSE(kit::test::dialogLoaded(MTDLG));

    const SNDDATA want = sounding();
    EXPECT_EQ(*D.TIME, *want.TIME);
    EXPECT_EQ(*D.VOLTS, *want.VOLTS);
    // Errors go through the grid's text and come back unchanged.
    EXPECT_EQ(*D.UVOLTS, *want.UVOLTS) << "the typed errors are the error bars";
    EXPECT_EQ(*D.LMASK, *want.LMASK);
    EXPECT_EQ(D.ISNDVAR, 1);
    EXPECT_EQ(D.NPANEL, 2);
    EXPECT_EQ(D.NCOL, 1);
    EXPECT_EQ(D.NSWEEP, 1);
    EXPECT_TRUE(D.LOGDAT(1));
    EXPECT_FALSE(D.LOGDAT(2));
    EXPECT_FALSE(D.LVI);
    EXPECT_EQ(D.TSHIFT.size(), 3);
    EXPECT_EQ(D.TSHIFT(1), 0.125f);
    EXPECT_EQ(D.AMPS.size(), 1) << "kept at its size";
}

// The header shows what the sounding holds and keeps what is typed there:
// the static shift and the azimuth; the mode, which the sounding does not
// keep, takes no typing.
TEST_F(MTGrid, StaticsAndAzimuthAreTheSoundings) {
    SNDDATA D = sounding();
    D.STATSHIFT = 1.25f;
    D.AZIM = 30;
    whenIdle({[] {
        EXPECT_NE(fieldText(MTDLG, G::MT_STATICS).find("1.2500"), std::string::npos);
        EXPECT_NE(fieldText(MTDLG, G::AZIMUTH).find("30.0"), std::string::npos);
        EXPECT_EQ(kit::test::fieldState(MTDLG, G::MT_MODE), kit::FieldReadOnly);
        editField(MTDLG, G::MT_STATICS, "0.8");
        editField(MTDLG, G::AZIMUTH, "-12.5");
        pressButton(MTDLG, G::OK);
    }});
    logical IERR = true;
    MTEDIT(D, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_FLOAT_EQ(D.STATSHIFT, 0.8f);
    EXPECT_FLOAT_EQ(D.AZIM, -12.5f);
}

// An MT row is complete only with both errors; signs are not tested.
TEST_F(MTGrid, EmptyErrorCellIsRefusedAndMadeCurrent) {
    // A sounding with only its type set, so the grid opens empty.
    SNDDATA D;
    D.STYPE = TYPENAMES::MAGNETOTELLURIC;
    // Queues the answer to the refusal box that the first OK raises.
    answerMessageBox(1);
    whenIdle({[] {
                  // Empty entries are skipped. Column 7, the phase error, stays blank while column
                  // 4 gets 0, and the masks in columns 5 and 8 are left untyped.
                  const char* typed[] = {"1000", "5", "0", "", "-30", "", ""};
                  for (integer c = 2; c <= 8; ++c)
                      if (*typed[c - 2]) editCell(MTDLG, MTGRID, c, 1, typed[c - 2]);
                  pressButton(MTDLG, G::OK);
              },
              [] {
                  EXPECT_EQ(lastPromptText(), "Not all cells contain valid values");
                  EXPECT_TRUE(highlighted(MTDLG, MTGRID, 7, 1));
                  editCell(MTDLG, MTGRID, 7, 1, "0");
                  pressButton(MTDLG, G::OK);
              }});
    logical IERR = true;
    MTEDIT(D, IERR);
    ASSERT_FALSE(IERR);
    ASSERT_EQ(D.NPTS, 1);
    // The negative phase of -30 is stored as typed.
    EXPECT_EQ(D.VOLTS(1, 2), -30.0f);
    EXPECT_EQ(D.UVOLTS(1, 1), 0.0f);
    EXPECT_EQ(D.UVOLTS(1, 2), 0.0f);
    // A sounding that had no per-sweep arrays gets those of one sweep.
    EXPECT_EQ(*D.NSET, Array1<integer>(1, 1));
    EXPECT_EQ(D.KCALC.size(), 1);
    EXPECT_EQ(D.AMPS.size(), 1);
}

// A reading at a frequency of 0 or less has no value: OK names the cell,
// makes it current and stores nothing (the reference text included) until it
// is corrected.
TEST_F(MTGrid, OkRefusesAFrequencyThatGivesNoReading) {
    // A zero frequency and a negative one are refused in the same way.
    for (const char* typed : {"0", "-10"}) {
        SCOPED_TRACE(typed);
        SNDDATA D = sounding();
        D.ISNDVAR = 1;  // as the grid sets it on opening
        // Taken before any edit, so that after the refusal D can be compared exactly and shown to
        // be unchanged.
        const SNDDATA before = snapshot(D);
        kit::test::clearPrompts();
        answerMessageBox(1);
        whenIdle({[&] {
                      editCell(MTDLG, MTGRID, 2, 2, typed);
                      // The reference is changed too, so the check that follows shows the header
                      // fields are held back as well.
                      editField(MTDLG, G::MT_REFERENCE, "Changed");
                      pressButton(MTDLG, G::OK);
                  },
                  [&] {
                      ASSERT_TRUE(kit::test::dialogShown(MTDLG));
                      EXPECT_EQ(messages(), std::vector<std::string>{"Row 2, Freq (Hz) must be greater than 0"});
                      EXPECT_TRUE(highlighted(MTDLG, MTGRID, 2, 2));
                      EXPECT_TRUE(same_data(D, before, exact));
                      EXPECT_EQ(D.MTREF.trimmed(), "Lat 51 Long -114");
                      editCell(MTDLG, MTGRID, 2, 2, "10");
                      pressButton(MTDLG, G::OK);
                  }});
        logical IERR = true;
        MTEDIT(D, IERR);
        EXPECT_FALSE(IERR);
        // Only one prompt in all: the corrected second OK raises none.
        EXPECT_EQ(kit::test::prompts().size(), 1u);
        EXPECT_EQ(D.MTREF.trimmed(), "Changed");
        EXPECT_EQ(D.TIME(2, 1), 10.0f);
    }
}

TEST_F(MTGrid, ReferenceAndRotationAreCleanedTexts) {
    SNDDATA D = sounding();
    // The tab in the reference shows as a space in the field.
    D.MTREF = "Site\tA";
    D.MTROT = zero_text<16>();
    whenIdle({[] {
        EXPECT_EQ(fieldText(MTDLG, G::MT_REFERENCE), "Site A");
        EXPECT_EQ(fieldText(MTDLG, G::MT_ROTATION), "");
        pressButton(MTDLG, G::CANCEL);
    }});
    // IERR starts false, so a true after MTEDIT shows Cancel set it.
    logical IERR = false;
    MTEDIT(D, IERR);
    EXPECT_TRUE(IERR);
    // Cleaned at the opening, whatever the user does next.
    EXPECT_EQ(D.MTREF, fstr<32>("Site A"));
    EXPECT_EQ(D.MTROT, fstr<16>(""));

    whenIdle({[] {
        editField(MTDLG, G::MT_ROTATION, "N30E rotated");
        pressButton(MTDLG, G::OK);
    }});
    // Reopens the already cleaned sounding: the reference stays "Site A" and only the typed
    // rotation changes.
    MTEDIT(D, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_EQ(D.MTREF, fstr<32>("Site A"));
    EXPECT_EQ(D.MTROT, fstr<16>("N30E rotated"));
}

TEST_F(MTGrid, GeometryFilesHoldTheFrequencies) {
    TempFolder dir;
    // Six decimals are implied where a field has no point; a zero ends the list.
    const std::string good = dir.touch("SITE7.GEO", "    100.000000\n      10000000\n      0.000000\n      5.000000\n");
    const std::string bad = dir.touch("BAD.GEO", "frequencies\n");
    const std::string out = dir.path.string() + "/FREQ.GEO";
    SNDDATA D = sounding();
    // The answers are used in order: the first Open gets BAD.GEO and then its message box, the
    // second Open gets SITE7.GEO, and Save As gets FREQ.GEO.
    answerFile(bad);
    answerMessageBox(1);   // not a geometry file
    answerFile(good);
    answerFile(out);
    whenIdle({[] { pressButton(MTDLG, G::OPENFILE); },
              [] {
                  EXPECT_EQ(shown(1, 3), rows()) << "a file without a value changes nothing";
                  pressButton(MTDLG, G::OPENFILE);
              },
              [] {
                  const Rows r = shown(1, 3);
                  EXPECT_EQ(r[0][0], "100");
                  EXPECT_EQ(r[1][0], "10");
                  EXPECT_EQ(r[2][0], "") << "rows below the file's values are emptied";
                  EXPECT_EQ(r[2][1], "80") << "other columns keep theirs";
                  // Typed into row 3, this frequency is saved as 0.001000.
                  editCell(MTDLG, MTGRID, 2, 3, "0.001");
                  pressButton(MTDLG, G::SAVEFILEAS);
              },
              [] { pressButton(MTDLG, G::CANCEL); }});
    logical IERR = false;
    MTEDIT(D, IERR);
    // Only the frequency column is written, one value per line, right-aligned in 14 characters
    // with six decimals.
    EXPECT_EQ(fileText(out), "    100.000000\n     10.000000\n      0.001000\n");
    // The grid was changed by the load and the typing, but Cancel leaves D's arrays as sounding()
    // built them.
    EXPECT_EQ(*D.TIME, *sounding().TIME) << "Cancel leaves the sounding's data";
    EXPECT_EQ(*D.VOLTS, *sounding().VOLTS);
}

}  // namespace
