// The flat data readers, driven as a user drives them: the file picked, the
// column dialog answered, the messages read. Files come as the field brings
// them; every failure leaves the sounding as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <random>

#include "dialogs/new_sounding.h"
#include "exchange/flat_columns.h"
#include "exchange/flat_data_readers.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "resources/flat_dialog_ids.h"
#include "sounding/record_shape.h"
#include "tests/exchange/support.h"

namespace extest {
namespace {

using READER = void (*)(SOUNDING&, logical&);

constexpr double PI = 3.14159265358979;

struct FlatReaders : Exchange {
    SOUNDING S, SM;
    void SetUp() override {
        Exchange::SetUp();
        default_pair(S, SM);
    }
    // Imports FILE with READER, the column dialog DIALOG answered with EDITS
    // and OK, and BOXES message boxes answered after it; IERR.
    bool import(READER reader, const std::string& file, integer dialog, std::vector<FieldEdit> edits,
                int boxes = 0) {
        answerFile(file);
        answerDialog(dialog, 1, std::move(edits));
        for (int i = 0; i < boxes; ++i) answerMessageBox(1);
        logical IERR = false;
        reader(S, IERR);
        EXPECT_EQ(kit::test::pendingAnswers(), 0u) << kit::test::describePendingAnswers();
        return IERR;
    }
};

// The default sounding's 22 readings as a field logger writes them: a title,
// a header, blank lines, commas in some lines and tabs in others, CR LF line
// ends, a byte-order mark and a number with a D exponent.
const char* const AB2[] = {"4",   "5",   "7",   "10",  "10",  "15",  "20",  "30",  "40",  "40",  "50",
                           "70",  "100", "150", "200", "200", "300", "400", "500", "500", "700", "909"};
const char* const MN[] = {"0.8", "0.8", "0.8", "0.8", "1.5", "1.5", "1.5", "1.5", "1.5",  "7.6",  "7.6",
                          "7.6", "7.6", "7.6", "7.6", "30.3", "30.3", "30.3", "30.3", "90.9", "90.9", "90.9"};
const char* const RHO[] = {"159.9", "84.5", "68.5", "61.6", "58.0", "74.4", "73.2", "98.7", "100.5", "81.9", "85.6",
                           "89.0",  "94.1", "69.7", "49.6", "48.7", "36.7", "26.2", "20.9", "25.4",  "27.6", "3.7D+01"};
const char* const VOLT[] = {"72.0", "26.0", "10.0", "4.4",  "7.8",   "3.8",  "1.75", "1.1", "0.6",  "2.5",  "3.25",
                            "2.6",  "1.14", "0.3",  "0.15", "0.59", "0.205", "0.095", "0.05", "0.12", "0.11", "0.09"};
const char* const AMP[] = {"28", "30", "28", "28", "28", "24", "20",  "21", "20", "20", "39",
                           "59", "50", "40", "50", "50", "52", "60", "62", "61", "101", "104"};

std::string field_file() {
    std::string t = "\xEF\xBB\xBF" "Sounding 12, Karoo 2019\r\nAB/2, MN, Rho, V, I\r\n\r\n";
    for (int i = 0; i < 22; ++i) {
        const char* sep = i % 3 == 0 ? ", " : i % 3 == 1 ? "\t" : "   ";
        t += std::string(AB2[i]) + sep + MN[i] + sep + RHO[i] + sep + VOLT[i] + sep + AMP[i] + "\r\n";
        if (i == 10) t += "\r\n";
    }
    return t;
}

std::vector<FieldEdit> schlumberger_columns() {
    return {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::MN, "2"), typed(FLATDLG::RESIST, "3")};
}

TEST_F(FlatReaders, SchlumbergerFileAsItComesFromTheField) {
    write("field1.DAT", field_file());
    S.LSAVED = true;
    S.LVI = false;
    EXPECT_FALSE(import(FLATRESIN, "field1.DAT", FLATDLG::RES, schlumberger_columns()));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(S.SNAME, fstr<24>("field1"));
    ASSERT_EQ(S.NPTS, 22);
    EXPECT_EQ(S.NCOL, 2);
    EXPECT_EQ(S.NCOMP, 1);
    EXPECT_EQ(S.NPANEL, 1);
    EXPECT_FALSE(S.LVI);
    EXPECT_EQ(S.VOLTS->extent2(), 1);
    for (integer i = 1; i <= 22; ++i) {
        EXPECT_FLOAT_EQ(S.TIME(i, 1), std::stof(AB2[i - 1])) << i;
        EXPECT_FLOAT_EQ(S.TIME(i, 2), std::stof(MN[i - 1])) << i;
        EXPECT_FALSE(S.LMASK(i, 1));
    }
    EXPECT_FLOAT_EQ(S.VOLTS(1, 1), 159.9f);
    EXPECT_FLOAT_EQ(S.VOLTS(22, 1), 37.0f);
    EXPECT_TRUE(S.LOGDAT(1));
    EXPECT_EQ(S.LOGDAT->size(), 1);
    EXPECT_EQ(S.SVOLT.extent1(), 22);
    EXPECT_EQ(S.NSWEEP, 1);
    EXPECT_EQ(S.NSET(1), 22);
    // The segments where MN moves out are found (at 10, 40, 200 and 500 m).
    EXPECT_EQ(S.NSHIFT, 4);
    // The columns chosen are kept for the next import.
    EXPECT_EQ(FLATCOLS.SPACING, 1);
    EXPECT_EQ(FLATCOLS.MN, 2);
    EXPECT_EQ(FLATCOLS.RESISTIVITY, 3);
    // The file was shown whole.
    const kit::test::Prompt& dlg = kit::test::prompts()[1];
    EXPECT_EQ(dlg.id, FLATDLG::RES);
    EXPECT_EQ(dlg.caption, "Flat File Columns");
    EXPECT_EQ(kit::test::prompts()[0].text, "Flat ASCII Resistivity Data File|*.DAT|");
}

TEST_F(FlatReaders, NumbersWrittenToFullPrecisionReadWhole) {
    // As numpy's savetxt writes them by default (18 decimals, 24 characters
    // a number), and a line of many such columns longer than 256
    // characters: every number keeps its exponent.
    std::string t = "# AB/2 MN RHO and eleven more\n";
    for (int i = 0; i < 22; ++i) {
        char line[512];
        std::snprintf(line, sizeof line, "%.18e %.18e %.18e", std::stod(AB2[i]), std::stod(MN[i]),
                      std::stod(RHO[i]) * 1e-3);
        t += line;
        for (int k = 0; k < 8; ++k) t += " 0.000000000000000000e+00";
        std::snprintf(line, sizeof line, " %.18e\n", std::stod(RHO[i]) * 1e-3);
        t += line;
    }
    write("numpy.DAT", t);
    S.LVI = false;
    EXPECT_FALSE(import(FLATRESIN, "numpy.DAT", FLATDLG::RES, schlumberger_columns()));
    EXPECT_TRUE(boxes().empty());
    ASSERT_EQ(S.NPTS, 22);
    for (integer i = 1; i <= 22; ++i) {
        EXPECT_FLOAT_EQ(S.TIME(i, 1), std::stof(AB2[i - 1])) << i;
        EXPECT_FLOAT_EQ(S.TIME(i, 2), std::stof(MN[i - 1])) << i;
        EXPECT_FLOAT_EQ(S.VOLTS(i, 1), float(std::stod(RHO[i - 1]) * 1e-3)) << i;
    }
    // The last column lies past character 256.
    kit::test::reset();
    EXPECT_FALSE(import(FLATRESIN, "numpy.DAT", FLATDLG::RES,
                        {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::MN, "2"), typed(FLATDLG::RESIST, "12")}));
    EXPECT_TRUE(boxes().empty());
    for (integer i = 1; i <= 22; ++i) EXPECT_FLOAT_EQ(S.VOLTS(i, 1), float(std::stod(RHO[i - 1]) * 1e-3)) << i;
}

TEST_F(FlatReaders, UnicodeTextFilesReadAsTheirCharacters) {
    // A spreadsheet's "Unicode text" and a Windows shell's redirection
    // write two bytes a character, behind a byte-order mark: the digits of
    // a number must not come apart.
    const std::string text = "AB/2\tMN\tRho \xB5V\r\n10\t1.5\t58.0\r\n15\t1.5\t74.4\r\n20\t1.5\t73.2\r\n";
    for (const bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        kit::test::reset();
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char c : text) {
            const std::string unit = {c, '\0'};
            bytes += little ? unit : std::string{'\0', c};
        }
        // A character beyond the first 256 is no digit of any number.
        bytes += little ? std::string("3\0" "0\0\t\0" "1\0.\0" "5\0\t\0" "7\0\x22\x21\r\0\n\0", 22)
                        : std::string("\0" "3\0" "0\0\t\0" "1\0.\0" "5\0\t\0" "7\x21\x22\0\r\0\n", 22);
        write("unicode.DAT", bytes);
        S.LVI = false;
        EXPECT_FALSE(import(FLATRESIN, "unicode.DAT", FLATDLG::RES, schlumberger_columns(), 1));
        EXPECT_EQ(boxes(), std::vector<std::string>{
                               "LINES NOT READ FROM FILE: unicode.DAT\r\nLINE 5: WORD 3 (7\xE2\x84\xA2) IS NOT A NUMBER"});
        // The column dialog shows the text, not the bytes.
        EXPECT_EQ(kit::test::fieldText(FLATDLG::RES, FLATDLG::TEXT).substr(0, 15), "AB/2\tMN\tRho \xC2\xB5V");
        ASSERT_EQ(S.NPTS, 3);
        const real want[3][3] = {{10, 1.5f, 58.0f}, {15, 1.5f, 74.4f}, {20, 1.5f, 73.2f}};
        for (integer i = 1; i <= 3; ++i) {
            EXPECT_FLOAT_EQ(S.TIME(i, 1), want[i - 1][0]) << i;
            EXPECT_FLOAT_EQ(S.TIME(i, 2), want[i - 1][1]) << i;
            EXPECT_FLOAT_EQ(S.VOLTS(i, 1), want[i - 1][2]) << i;
        }
    }
}

TEST_F(FlatReaders, RowLimitsPickTheLinesRead) {
    // Two soundings in one file: the second is read by its rows.
    write("two.DAT", "site A\n1 10\n2 20\n3 30\nsite B\n1 40\n2 50\n3 60\n4 70\n");
    S.STYPE = TYPENAMES::WENNER;
    S.LVI = false;
    EXPECT_FALSE(import(FLATRESIN, "two.DAT", FLATDLG::RES,
                        {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::RESIST, "2"), ticked(FLATDLG::STARTROW, true),
                         typed(FLATDLG::FIRSTROWSPIN, "6"), ticked(FLATDLG::STOPROW, true),
                         typed(FLATDLG::LASTROWSPIN, "8")}));
    EXPECT_TRUE(boxes().empty());
    ASSERT_EQ(S.NPTS, 3);
    EXPECT_FLOAT_EQ(S.VOLTS(1, 1), 40.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(3, 1), 60.0f);
    EXPECT_EQ(FLATCOLS.FIRSTROW, 6);
    EXPECT_EQ(FLATCOLS.LASTROW, 8);

    // A start after the stop would read nothing: the dialog says so and
    // stays up to be put right.
    kit::test::reset();
    answerFile("two.DAT");
    answerDialog(FLATDLG::RES, 1, {typed(FLATDLG::FIRSTROWSPIN, "8"), typed(FLATDLG::LASTROWSPIN, "6")});
    answerMessageBox(1);
    answerDialog(FLATDLG::RES, 1, {ticked(FLATDLG::STOPROW, false)});
    logical IERR = true;
    FLATRESIN(S, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_EQ(kit::test::pendingAnswers(), 0u) << kit::test::describePendingAnswers();
    EXPECT_EQ(boxes(), std::vector<std::string>{"The start row (8) is after the stop row (6): no row would be read"});
    ASSERT_EQ(S.NPTS, 2);
    EXPECT_FLOAT_EQ(S.VOLTS(1, 1), 60.0f);
    EXPECT_EQ(FLATCOLS.FIRSTROW, 8);
    EXPECT_EQ(FLATCOLS.LASTROW, -6);
}

TEST_F(FlatReaders, DecimalCommasAreRefusedNotSplit) {
    // Tab-delimited text from a spreadsheet set to a decimal comma: read
    // with commas as separators, "1,5 <tab> 58,0" would give AB/2 1 and
    // MN 5. The lines are refused and said, and the sounding stays.
    write("komma.DAT", "AB/2\tMN\tRho\r\n1,5\t0,5\t58,0\r\n10\t1\t74,4\r\n");
    S.LVI = false;
    const SOUNDING before = S;
    EXPECT_TRUE(import(FLATRESIN, "komma.DAT", FLATDLG::RES, schlumberger_columns(), 1));
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "NO READINGS IN FILE: komma.DAT\r\nLINE 2: WORD 1 (1,5) IS NOT A NUMBER: DECIMAL COMMAS ARE "
                           "NOT READ\r\nLINE 3: WORD 3 (74,4) IS NOT A NUMBER: DECIMAL COMMAS ARE NOT READ"});
    EXPECT_EQ(S.NPTS, before.NPTS);
    EXPECT_TRUE(*S.VOLTS == *before.VOLTS);
}

TEST_F(FlatReaders, TwoQuantitiesInOneColumnAreRefusedUntilPutRight) {
    write("field1.DAT", field_file());
    S.LVI = false;
    answerFile("field1.DAT");
    // The first settings give MN and the resistivity the same column.
    answerDialog(FLATDLG::RES, 1, {typed(FLATDLG::SPACING, "1")});
    answerMessageBox(1);
    answerDialog(FLATDLG::RES, 1, {typed(FLATDLG::MN, "2")});
    logical IERR = true;
    FLATRESIN(S, IERR);
    EXPECT_FALSE(IERR);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "Resistivity and MN are both set to column 3: please give each its own column");
    EXPECT_FLOAT_EQ(S.TIME(1, 2), 0.8f);
    EXPECT_FLOAT_EQ(S.VOLTS(1, 1), 159.9f);
}

TEST_F(FlatReaders, VoltageAndCurrentGiveTheApparentResistivity) {
    std::string t = "AB/2 MN V I\n";
    for (int i = 0; i < 22; ++i) t += std::string(AB2[i]) + " " + MN[i] + " " + VOLT[i] + " " + (i == 3 ? "0" : AMP[i]) + "\n";
    write("vi.DAT", t);
    S.LVI = true;
    EXPECT_FALSE(import(FLATRESIN, "vi.DAT", FLATDLG::RES,
                        {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::MN, "2"), typed(FLATDLG::RESIST, "3"),
                         typed(FLATDLG::CURRENT, "4")},
                        1));
    // The reading with no current gives no resistivity and is left out.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "LINES NOT READ FROM FILE: vi.DAT\r\nLINE 5: A CURRENT OF 0 GIVES NO RESISTIVITY");
    ASSERT_EQ(S.NPTS, 21);
    EXPECT_TRUE(S.LVI);
    ASSERT_EQ(S.VOLTS->extent2(), 3);
    for (integer i = 1; i <= 21; ++i) {
        const int k = i <= 3 ? i - 1 : i;
        const double a = std::stod(AB2[k]), m = std::stod(MN[k]), v = std::stod(VOLT[k]), c = std::stod(AMP[k]);
        const double rho = 2 * PI * (v / c) * (4 * a * a - m * m) / (8 * m);
        EXPECT_NEAR(S.VOLTS(i, 1), rho, 1e-4 * rho) << i;
        EXPECT_FLOAT_EQ(S.VOLTS(i, 2), float(v));
        EXPECT_FLOAT_EQ(S.VOLTS(i, 3), float(c));
    }
}

TEST_F(FlatReaders, OtherArraysReadNoMNAndAskForTheDipoleLength) {
    write("dd.DAT", "n rho\n1 10\n2 20\n3 30\n");
    S.STYPE = TYPENAMES::DIPOLEDIPOLE;
    S.LVI = false;
    answerFile("dd.DAT");
    kit::test::answerDialog(FLATDLG::RES, 2);
    logical IERR = false;
    FLATRESIN(S, IERR);
    EXPECT_TRUE(IERR);
    // Switched off for this array even though the dialog was cancelled.
    EXPECT_EQ(FLATCOLS.MN, 0);
    EXPECT_EQ(FLATCOLS.CURRENT, 0);

    // The dialog shows what the array has.
    answerFile("dd.DAT");
    answerDialog(FLATDLG::RES, 1, {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::RESIST, "2"), typed(FLATDLG::DIPLEN, "0")});
    answerMessageBox(1);
    answerDialog(FLATDLG::RES, 1, {typed(FLATDLG::DIPLEN, "25")});
    FLATRESIN(S, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_EQ(boxes(), std::vector<std::string>{"The dipole length must be greater than 0"});
    EXPECT_EQ(S.NCOL, 1);
    EXPECT_EQ(S.NPTS, 3);
    EXPECT_FLOAT_EQ(S.DIPLEN, 25.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(3, 1), 30.0f);
}

TEST_F(FlatReaders, AQuantityEveryReadingNeedsMustHaveAColumn) {
    // A column of 0 reads nothing, so every reading would hold 0: the dialog
    // asks again until the quantities that place a reading and give its value
    // have columns. (The spins of the quantities every reading of the kind
    // needs take no 0 at all; these are the ones that some readings need.)
    write("wv.DAT", "a V I\n1 0.5 0.2\n2 0.3 0.2\n3 0.1 0.2\n");
    using E = std::vector<FieldEdit>;
    const E vi = {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::RESIST, "2"), typed(FLATDLG::CURRENT, "3")};
    const E ems = {typed(FLATDLG::EMSFREQUENCY, "1"), typed(FLATDLG::EMSSPACING, "2"), typed(FLATDLG::EMSHEIGHT, "0"),
                   typed(FLATDLG::HMD, "3"), typed(FLATDLG::VMD, "0")};
    const struct {
        READER reader;
        integer dialog;
        fstr<20> type;
        bool lvi;
        E edits;
        FieldEdit edit;
        const char* complaint;
    } cases[] = {
        {FLATRESIN, FLATDLG::RES, TYPENAMES::WENNER, true, vi, typed(FLATDLG::CURRENT, "0"),
         "Please give a column for the Current"},
        {FLATRESIPIN, FLATDLG::RESIP, TYPENAMES::SCHLUMBERGER, true, vi, typed(FLATDLG::MN, "0"),
         "Please give a column for the MN"},
        {FLATEMSIN, FLATDLG::EMS, TYPENAMES::EMCONDUCTIVITY, false, ems, typed(FLATDLG::HMD, "0"),
         "Please give a column for the HMD or the VMD readings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.complaint);
        kit::test::reset();
        S.STYPE = c.type;
        S.LVI = c.lvi;
        FLATCOLS.reset();
        answerFile("wv.DAT");
        std::vector<FieldEdit> edits = c.edits;
        if (c.dialog == FLATDLG::RESIP) edits.push_back(typed(FLATDLG::IPDATA, "4"));
        edits.push_back(c.edit);
        answerDialog(c.dialog, 1, edits);
        answerMessageBox(1);
        answerDialog(c.dialog, 2);
        logical IERR = false;
        c.reader(S, IERR);
        EXPECT_TRUE(IERR);
        EXPECT_EQ(kit::test::pendingAnswers(), 0u) << kit::test::describePendingAnswers();
        EXPECT_EQ(boxes(), std::vector<std::string>{c.complaint});
        EXPECT_EQ(S.NPTS, 22);
    }
    // A height of 0 is a reading on the ground.
    kit::test::reset();
    EXPECT_FALSE(import(FLATEMSIN, "wv.DAT", FLATDLG::EMS, ems));
    EXPECT_EQ(S.NPTS, 3);
    EXPECT_FLOAT_EQ(S.TIME(2, 3), 0.0f);
    // The IP dialog reads a file without a current as resistivities.
    kit::test::reset();
    S.STYPE = TYPENAMES::WENNER;
    S.LVI = true;
    write("wip.DAT", "1 50 3\n2 60 4\n");
    EXPECT_FALSE(import(FLATRESIPIN, "wip.DAT", FLATDLG::RESIP,
                        {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::RESIST, "2"), typed(FLATDLG::CURRENT, "0"),
                         typed(FLATDLG::IPDATA, "3")}));
    EXPECT_FALSE(S.LVI);
    EXPECT_FLOAT_EQ(S.VOLTS(2, 1), 60.0f);
}

TEST_F(FlatReaders, TheDialogShowsTheFieldsOfTheKind) {
    write("w.DAT", "1 10\n");
    const struct {
        fstr<20> type;
        bool lvi;
        const char* spacing;
        const char* resist;
        int mn, current, diplen;
    } cases[] = {{TYPENAMES::SCHLUMBERGER, false, "Column for AB/2:", "Column for Resistivity:", 1, 3, 3},
                 {TYPENAMES::WENNER, true, "Column for Spacing:", "Column for Voltage:", 3, 1, 3},
                 {TYPENAMES::POLEDIPOLE, false, "Column for Spacing:", "Column for Resistivity:", 3, 3, 1}};
    for (const auto& c : cases) {
        S.STYPE = c.type;
        S.LVI = c.lvi;
        FLATCOLS.reset();
        answerFile("w.DAT");
        answerDialog(FLATDLG::RES, 2);
        logical IERR = false;
        FLATRESIN(S, IERR);
        EXPECT_TRUE(IERR);
        // The dialog stays loaded as the user saw it.
        SCOPED_TRACE(c.spacing);
        EXPECT_EQ(kit::test::fieldText(FLATDLG::RES, FLATDLG::SPACINGLABEL), c.spacing);
        EXPECT_EQ(kit::test::fieldText(FLATDLG::RES, FLATDLG::RESISTLABEL), c.resist);
        EXPECT_EQ(kit::test::fieldState(FLATDLG::RES, FLATDLG::MN), c.mn);
        EXPECT_EQ(kit::test::fieldState(FLATDLG::RES, FLATDLG::CURRENT), c.current);
        EXPECT_EQ(kit::test::fieldState(FLATDLG::RES, FLATDLG::DIPLEN), c.diplen);
        EXPECT_EQ(kit::test::fieldText(FLATDLG::RES, FLATDLG::TEXT), "1 10\n");
        kit::test::reset();
    }
}

TEST_F(FlatReaders, ResistivityWithIPAndWithout) {
    write("ip.DAT", "AB2 MN RHO IP\n2.6 0.26 17.8 2.9\n3.81 0.381 21.1 4.1\n5.61 0.561 27.2 5.3\n");
    S.LVI = false;
    const std::vector<FieldEdit> cols = {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::MN, "2"),
                                         typed(FLATDLG::RESIST, "3"), typed(FLATDLG::IPDATA, "4")};
    EXPECT_FALSE(import(FLATRESIPIN, "ip.DAT", FLATDLG::RESIP, cols));
    EXPECT_EQ(S.NCOMP, 2);
    EXPECT_EQ(S.NPANEL, 2);
    EXPECT_FLOAT_EQ(S.VOLTS(3, 2), 5.3f);
    ASSERT_EQ(S.LOGDAT->size(), 2);
    EXPECT_TRUE(S.LOGDAT(1));
    EXPECT_FALSE(S.LOGDAT(2));

    // Without an IP column the sounding has one component, and the record
    // says so throughout.
    EXPECT_FALSE(import(FLATRESIPIN, "ip.DAT", FLATDLG::RESIP, {typed(FLATDLG::IPDATA, "0")}));
    EXPECT_EQ(S.NCOMP, 1);
    EXPECT_EQ(S.NPANEL, 1);
    EXPECT_EQ(S.LOGDAT->size(), 1);
    EXPECT_EQ(S.VOLTS->extent2(), 1);
    EXPECT_EQ(S.LMASK->extent2(), 1);
}

TEST_F(FlatReaders, AVoltageImportWithoutCurrentColumnReadsResistivities) {
    write("ip.DAT", "2.6 0.26 17.8 2.9\n3.81 0.381 21.1 4.1\n");
    S.LVI = true;
    EXPECT_FALSE(import(FLATRESIPIN, "ip.DAT", FLATDLG::RESIP,
                        {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::MN, "2"), typed(FLATDLG::RESIST, "3"),
                         typed(FLATDLG::CURRENT, "0"), typed(FLATDLG::IPDATA, "4")}));
    EXPECT_FALSE(S.LVI);
    EXPECT_EQ(S.VOLTS->extent2(), 2);
    EXPECT_FLOAT_EQ(S.VOLTS(2, 1), 21.1f);
}

TEST_F(FlatReaders, MaxMinSpacingSoundingTakesItsFixedValues) {
    write("mm.DAT", "spacing inphase quad\n25 -2.5 4.1\n50 -8 10.5\n100 -20 15\n");
    S.STYPE = TYPENAMES::HORIZCOPLANAR;
    S.ISNDVAR = 2;
    answerFile("mm.DAT");
    answerDialog(FLATDLG::MAXMIN, 1,
                 {typed(FLATDLG::VARYING, "1"), typed(FLATDLG::INPHASE, "2"), typed(FLATDLG::QUADRATURE, "3")});
    logical IERR = true;
    FLATIPQDIN(S, {1777, 0, 1.5f}, IERR);
    ASSERT_FALSE(IERR);
    EXPECT_EQ(kit::test::fieldText(FLATDLG::MAXMIN, FLATDLG::VARYLABEL), "Column for Space:");
    EXPECT_EQ(kit::test::fieldState(FLATDLG::MAXMIN, FLATDLG::SETSTART), kit::FieldDisabled);
    EXPECT_EQ(S.NPTS, 3);
    EXPECT_EQ(S.NCOL, 3);
    EXPECT_EQ(S.NCOMP, 2);
    EXPECT_EQ(S.NPANEL, 1);
    for (integer i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(S.TIME(i, 1), 1777.0f);
        EXPECT_FLOAT_EQ(S.TIME(i, 3), 1.5f);
    }
    EXPECT_FLOAT_EQ(S.TIME(2, 2), 50.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(3, 1), -20.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(3, 2), 15.0f);
    EXPECT_FALSE(S.LOGDAT(1));
    EXPECT_FALSE(S.LOGDAT(2));
}

TEST_F(FlatReaders, EMConductivityDipolesAsColumnsAreGiven) {
    write("ems.DAT", "f s h hmd vmd\n9800 3.66 1 30 40\n9800 3.66 2 25 33\n");
    S.STYPE = TYPENAMES::EMCONDUCTIVITY;
    // The first settings read the VMD only (the HMD column starts at 0).
    EXPECT_FALSE(import(FLATEMSIN, "ems.DAT", FLATDLG::EMS,
                        {typed(FLATDLG::EMSFREQUENCY, "1"), typed(FLATDLG::EMSSPACING, "2"),
                         typed(FLATDLG::EMSHEIGHT, "3"), typed(FLATDLG::HMD, "0"), typed(FLATDLG::VMD, "5")}));
    EXPECT_EQ(S.ISNDVAR, 3);
    EXPECT_FLOAT_EQ(S.VOLTS(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(2, 2), 33.0f);
    EXPECT_FLOAT_EQ(S.TIME(2, 3), 2.0f);
    EXPECT_TRUE(S.LOGDAT(1) && S.LOGDAT(2));

    EXPECT_FALSE(import(FLATEMSIN, "ems.DAT", FLATDLG::EMS, {typed(FLATDLG::HMD, "4")}));
    EXPECT_EQ(S.ISNDVAR, 1);
    EXPECT_FLOAT_EQ(S.VOLTS(1, 1), 30.0f);

    // Neither dipole is no import: the dialog asks for one.
    answerFile("ems.DAT");
    answerDialog(FLATDLG::EMS, 1, {typed(FLATDLG::HMD, "0"), typed(FLATDLG::VMD, "0")});
    answerMessageBox(1);
    answerDialog(FLATDLG::EMS, 2);
    logical IERR = false;
    FLATEMSIN(S, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_EQ(boxes().back(), "Please give a column for the HMD or the VMD readings");
    EXPECT_EQ(S.ISNDVAR, 1);
}

TEST_F(FlatReaders, MTLinesWithAndWithoutErrorsAndPeriods) {
    write("mt.DAT", "freq rho phase\n10 100 45\n10 100 45 5 6 2\n10 100\n1 50 30 0.5\n");
    S.STYPE = TYPENAMES::MAGNETOTELLURIC;
    // The first settings: frequency 1, resistivity 2, phase 3, errors 4 and 6.
    EXPECT_FALSE(import(FLATMTIN, "mt.DAT", FLATDLG::MT, {}, 1));
    EXPECT_EQ(boxes().back(), "LINES NOT READ FROM FILE: mt.DAT\r\nLINE 4: ONLY 2 WORDS, COLUMN 6 IS NEEDED");
    ASSERT_EQ(S.NPTS, 3);
    EXPECT_TRUE(S.LERRBAR);
    EXPECT_EQ(S.NPANEL, 2);
    EXPECT_FLOAT_EQ(S.UVOLTS(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(S.UVOLTS(2, 1), 5.0f);
    EXPECT_FLOAT_EQ(S.UVOLTS(2, 2), 2.0f);
    // A short line's error read is not kept.
    EXPECT_FLOAT_EQ(S.UVOLTS(3, 1), 0.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(3, 2), 30.0f);

    // Periods: 0.01 s is 100 Hz; a period of 0 has no frequency.
    write("per.DAT", "0.01 100 45\n0 80 40\n0.5 60 50\n");
    EXPECT_FALSE(import(FLATMTIN, "per.DAT", FLATDLG::MT,
                        {ticked(FLATDLG::PERIOD, true), typed(FLATDLG::RESERROR, "0"),
                         typed(FLATDLG::PHASEERROR, "0")},
                        1));
    EXPECT_EQ(boxes().back(), "LINES NOT READ FROM FILE: per.DAT\r\nLINE 2: A PERIOD OF 0 GIVES NO FREQUENCY");
    ASSERT_EQ(S.NPTS, 2);
    EXPECT_FLOAT_EQ(S.TIME(1, 1), 100.0f);
    EXPECT_FLOAT_EQ(S.TIME(2, 1), 2.0f);
    EXPECT_FALSE(S.LERRBAR);
    EXPECT_TRUE(FLATRUN.LPERIOD);
}

// The TEM reader with times in seconds, as chosen in the kind dialog.
void FLATTEMINSECONDS(SOUNDING& S, logical& IERR) { FLATTEMIN(S, {3}, IERR); }

TEST_F(FlatReaders, TEMSweepsStartWhereTheTimesFall) {
    write("tem.DAT", "t v\n0.1 100\n0.2 50\n0.4 20\n0.1 90\n0.2 40\n");
    S.STYPE = TYPENAMES::CENTRALLOOP;
    // A sounding of one sweep before, with its transmitter.
    S.AMPS(1) = 3.0f;
    S.FREQ(1) = 25.0f;
    S.NTURNS(1) = 4;
    EXPECT_FALSE(import(FLATTEMINMS, "tem.DAT", FLATDLG::TEM, {typed(FLATDLG::TIME, "1"), typed(FLATDLG::VOLTAGE, "2")}));
    EXPECT_EQ(S.NSWEEP, 2);
    EXPECT_EQ(S.NSET(1), 3);
    EXPECT_EQ(S.NSET(2), 5);
    EXPECT_EQ(S.NCOL, 2);
    EXPECT_FLOAT_EQ(S.TIME(4, 1), 0.1f);
    EXPECT_FLOAT_EQ(S.TIME(4, 2), 0.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(5, 1), 40.0f);
    // Every per-sweep array follows the sweeps; the new sweep takes the
    // transmitter the sounding had.
    for (integer n : {S.AMPS.size(), S.RAMP.size(), S.FREQ.size(), S.AREA.size(), S.TSHIFT.size(), S.NTURNS.size(),
                      S.NSET.size(), S.KCALC.size(), S.SWPINT1.size(), S.SWPINT2.size()})
        EXPECT_EQ(n, 2);
    EXPECT_FLOAT_EQ(S.AMPS(2), 3.0f);
    EXPECT_FLOAT_EQ(S.FREQ(2), 25.0f);
    EXPECT_EQ(S.NTURNS(2), 4);

    EXPECT_EQ(S.ITEMTUNIT, 2);

    // Times in seconds are kept in milliseconds, and the sounding shows them
    // in seconds.
    write("sec.DAT", "0.0001 5\n0.0002 4\n");
    EXPECT_FALSE(import(FLATTEMINSECONDS, "sec.DAT", FLATDLG::TEM, {}));
    EXPECT_FLOAT_EQ(S.TIME(1, 1), 0.1f);
    EXPECT_EQ(S.NSWEEP, 1);
    EXPECT_EQ(S.ITEMTUNIT, 3);
}

TEST_F(FlatReaders, EverySweepIsDrawnInAColourOfItsOwn) {
    std::string t;
    for (int k = 1; k <= 8; ++k) t += "0.1 10\n0.2 5\n";
    write("sweeps.DAT", t);
    S.STYPE = TYPENAMES::FIXEDLOOP;
    EXPECT_FALSE(import(FLATTEMINMS, "sweeps.DAT", FLATDLG::TEM, {typed(FLATDLG::TIME, "1"), typed(FLATDLG::VOLTAGE, "2")}));
    ASSERT_EQ(S.NSWEEP, 8);
    for (integer k = 1; k <= 8; ++k) {
        EXPECT_NE(S.KCALC(k), 0) << k;
        EXPECT_EQ(S.NSET(k), 2 * k);
    }
    EXPECT_NE(S.KCALC(7), S.KCALC(6));
}

// ---- Failures -----------------------------------------------------------------------

TEST_F(FlatReaders, ACancelOrAFailedReadLeavesTheSoundingAsItWas) {
    write("text.DAT", "no numbers here\njust words\n");
    write("empty.DAT", "");
    write("good.DAT", "1 0.2 10\n2 0.2 20\n");
    S.LSAVED = false;
    const SOUNDING before = snapshot(S);
    const struct {
        const char* what;
        std::function<void()> answers;
        std::vector<std::string> boxes;
    } cases[] = {
        {"file selector cancelled", [] { kit::test::cancelFile(); }, {}},
        {"file not found",
         [] {
             // The selector says so and asks again.
             answerFile("missing.DAT");
             answerMessageBox(1);
             kit::test::cancelFile();
         },
         {"missing.DAT\r\nFile not found.\r\nCheck the file name and try again."}},
        {"empty file",
         [] {
             answerFile("empty.DAT");
             answerMessageBox(1);
         },
         {"FILE HAS NO LENGTH:empty.DAT"}},
        {"column dialog cancelled",
         [] {
             answerFile("good.DAT");
             answerDialog(FLATDLG::RES, 2);
         },
         {}},
        {"no readings",
         [] {
             answerFile("text.DAT");
             answerDialog(FLATDLG::RES, 1, {typed(FLATDLG::MN, "4")});
             answerMessageBox(1);
         },
         {"NO READINGS IN FILE: text.DAT\r\nNO LINE HOLDS NUMBERS IN THE COLUMNS CHOSEN"}},
    };
    for (const auto& c : cases) {
        c.answers();
        logical IERR = false;
        FLATRESIN(S, IERR);
        EXPECT_TRUE(IERR) << c.what;
        // The last boxes are the reader's.
        std::vector<std::string> shown = boxes();
        if (shown.size() > c.boxes.size()) shown.erase(shown.begin(), shown.end() - long(c.boxes.size()));
        // The file selector names the file with its folder, which is the test's own.
        for (std::string& t : shown)
            if (const std::size_t nl = t.find("\r\nFile not found."); nl != std::string::npos)
                t.erase(0, t.rfind('/', nl) + 1);
        EXPECT_EQ(shown, c.boxes) << c.what;
        EXPECT_EQ(kit::test::pendingAnswers(), 0u) << c.what;
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(same_sounding(S, before, exact));
        EXPECT_FALSE(S.LSAVED);
        kit::test::reset();
    }
}

// A file the system reports an error for when it is read.
const char* const UNREADABLE = "/sys/class/net/lo/speed";

bool read_fails(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    char c;
    const bool failed = std::fread(&c, 1, 1, f) != 1 && std::ferror(f);
    std::fclose(f);
    return failed;
}

TEST_F(FlatReaders, AReadErrorIsReportedAndChangesNothing) {
    if (!read_fails(UNREADABLE)) GTEST_SKIP() << "no file whose reading fails";
    fs::create_symlink(UNREADABLE, tmp.path / "bad.DAT");
    const SOUNDING before = snapshot(S);
    answerFile("bad.DAT");
    answerMessageBox(1);
    logical IERR = false;
    FLATRESIN(S, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_EQ(boxes(), std::vector<std::string>{"READ ERROR IN FILE: bad.DAT"});
    EXPECT_TRUE(same_sounding(S, before, exact));
}

TEST_F(FlatReaders, AReadOnlyFileIsImported) {
    if (geteuid() == 0) {
        // Permissions do not stop root; a system file that nobody may write does.
        const char* unwritable = "/sys/class/net/lo/address";
        FILE* f = std::fopen(unwritable, "r+");
        if (f) std::fclose(f);
        if (f || access(unwritable, R_OK) != 0) GTEST_SKIP() << "no file that root cannot write";
        fs::create_symlink(unwritable, tmp.path / "ro.DAT");
        // The file is shown and read (it holds no numbers in the columns).
        answerFile("ro.DAT");
        answerDialog(FLATDLG::RES, 1, {typed(FLATDLG::SPACING, "1"), typed(FLATDLG::MN, "2")});
        answerMessageBox(1);
        logical IERR = false;
        FLATRESIN(S, IERR);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].rfind("NO READINGS IN FILE: ro.DAT", 0), 0u) << boxes()[0];
        return;
    }
    write("ro.DAT", "1 0.2 10\n2 0.2 20\n");
    chmod((tmp.path / "ro.DAT").c_str(), 0444);
    EXPECT_FALSE(import(FLATRESIN, "ro.DAT", FLATDLG::RES, {typed(FLATDLG::MN, "2")}));
    EXPECT_EQ(S.NPTS, 2);
}

// Damaged files end in a reading or a message, never in a crash or a hang,
// and whatever is read is a consistent record.
TEST_F(FlatReaders, DamagedFilesEndInAMessage) {
    const std::string good = field_file();
    std::mt19937 rng(20240611);
    for (int round = 0; round < 150; ++round) {
        const std::string t = damaged(good, rng);
        write("damaged.DAT", t);
        answerFile("damaged.DAT");
        answerDialog(FLATDLG::RES, 1, schlumberger_columns());
        answerMessageBox(1);
        SOUNDING R = S;
        R.unshare();
        logical IERR = false;
        FLATRESIN(R, IERR);
        if (!IERR) {
            EXPECT_GE(R.NPTS, 1);
            EXPECT_TRUE(DATASHAPEOK(R, R.NCOL, R.NCOMP)) << round;
            EXPECT_EQ(R.NSET(R.NSWEEP), R.NPTS);
        } else {
            EXPECT_EQ(boxes().size(), 1u) << round;
        }
        kit::test::reset();
    }
}

}  // namespace
}  // namespace extest
