// The USF readers: lines and values as other programs and instruments write
// them, the main, sounding and sweep headers, the data tables of EM
// conductivity and TEM soundings, the import's choice of a sounding, round
// trips through the writers, and damaged files.
#include "exchange/usf_readers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "exchange/usf_format.h"
#include "exchange/usf_lines.h"
#include "exchange/usf_writers.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_test.h"
#include "resources/dialog_ids.h"
#include "sounding/record_shape.h"
#include "tests/exchange/support.h"
#include "tests/exchange/test_soundings.h"

namespace extest {
namespace {

using kit::test::answerDialog;
using kit::test::answerFile;
using kit::test::answerMessageBox;
using kit::test::typed;

// Builds the text a reader shows. A positive line number adds a first line, "Error at line N",
// joined to the message by CR LF. Zero gives the message alone, as for the empty file, which fails
// before any line is read.
std::string usferror(integer line, const std::string& message) {
    return line > 0 ? "Error at line " + std::to_string(line) + "\r\n" + message : message;
}

// What a code outside the table is told: the word as the file wrote it in
// ten characters, the unit the readings are read in, and where to choose
// another.
std::string unrecognized(const std::string& word) {
    // WORD comes in already padded to ten characters, for example "mV" followed by eight spaces,
    // because the message quotes it at the width of the unit label.
    return "Voltage units not recognized: " + word +
           "\r\nThe readings are taken as V/AM2, shown as (nV/A-m^2). To read them in another unit, change "
           "/VOLTAGE_UNITS in the file to V/AMP, V/AM2, V/M2 or T/SEC and import it again.";
}

// Lines joined with CR LF.
std::string crlf(std::initializer_list<std::string> L) {
    // Every line, the last one too, gets CR LF, so a list that ends with "/END" produces a file
    // that ends with a line break, as the writers' files do.
    std::string t;
    for (const std::string& l : L) t += l + "\r\n";
    return t;
}

// Wraps USFPARSE so that the tables below read as a raw line followed by the fields expected of
// it.
USFLINE parsed(const std::string& t) { return USFPARSE(t); }

// Each test starts from the default pair with the import state reset, and resets that state again
// afterwards, so a file or a proposed number left by one test's import never carries into another
// test.
struct UsfReaders : Exchange {
    SOUNDING S, SM;
    void SetUp() override {
        Exchange::SetUp();
        USFIMPORT.reset();
        default_pair(S, SM);
    }
    void TearDown() override {
        USFIMPORT.reset();
        Exchange::TearDown();
    }
    // A source over TEXT.
    static USFSOURCE source(const std::string& TEXT) {
        USFSOURCE F;
        F.take(TEXT);
        return F;
    }
    // Imports FILE, answering the choice with CHOICE (empty: the number
    // proposed) and BOXES message boxes after it; IERR.
    bool import(const std::string& file, const std::string& choice = "", int boxes = 0) {
        // The answers are queued before USFIN runs, in the order it asks: the file for the
        // selector, then the integer dialog confirmed with OK (with CHOICE typed into its field
        // when one is given), then BOXES message boxes answered with button 1.
        answerFile(file);
        std::vector<kit::test::FieldEdit> edits;
        if (!choice.empty()) edits.push_back(typed(DLG::INTEGERVALUE, choice));
        answerDialog(DLG::INTEGER, DLG::OK, edits);
        for (int i = 0; i < boxes; ++i) answerMessageBox(1);
        logical IERR = false;
        USFIN(S, IERR);
        // An answer still pending means the import asked fewer questions than queued, for example
        // a box that was expected but never shown.
        EXPECT_EQ(kit::test::pendingAnswers(), 0u) << kit::test::describePendingAnswers();
        return IERR;
    }
};

// ---- Lines, words and values --------------------------------------------------------------

TEST(UsfLines, KeywordLinesAndTheirValues) {
    // Each row gives a raw line, the key expected (upper-cased and without its slashes), whether a
    // colon follows the key, and the value after the colon, with trailing spaces dropped and
    // leading spaces kept.
    const struct {
        const char* line;
        const char* key;
        bool colon;
        const char* value;
    } cases[] = {
        {"/ARRAY: Central Loop TEM    ", "ARRAY", true, " Central Loop TEM"},
        {"//SOUNDINGS:            3", "SOUNDINGS", true, "            3"},
        {"   /points : 25", "POINTS", true, " 25"},
        {"/END", "END", false, ""},
        {"/END   ", "END", false, ""},
        {"/SWEEP_NUMBER 2", "SWEEP_NUMBER", false, ""},
        {"   1, 0.5, 0.25", "", false, ""},
        {"! /POINTS: 3", "", false, ""},
        {"WEEKEND /END", "", false, ""},
    };
    // The rows show that a keyword may follow leading spaces and a space before its colon; that a
    // line starting with "!" or with a plain word has no key; and that a key without a colon has
    // an empty value.
    for (const auto& c : cases) {
        const USFLINE L = parsed(c.line);
        EXPECT_EQ(L.KEY, c.key) << c.line;
        EXPECT_EQ(L.COLON, c.colon) << c.line;
        EXPECT_EQ(L.VALUE, c.value) << c.line;
    }
    EXPECT_TRUE(parsed("! a comment").comment());
    EXPECT_TRUE(parsed("   ").blank());
    EXPECT_TRUE(parsed("/END").is(USFK::END));
}

TEST(UsfLines, TheFileAsItsCleanedLines) {
    USFSOURCE F;
    // The three leading bytes are dropped and the tab becomes a space. CR LF, LF alone and the end
    // of the text each end a line, so the fourth line is read even though nothing ends it.
    F.take("\xEF\xBB\xBF//SOUNDINGS:\t1\r\nsecond\n\nlast without end");
    std::string t;
    ASSERT_TRUE(F.next(t));
    EXPECT_EQ(t, "//SOUNDINGS: 1");
    // LINE counts the lines read so far, so it is 1 after the first.
    EXPECT_EQ(F.LINE, 1);
    ASSERT_TRUE(F.next(t));
    EXPECT_EQ(t, "second");
    ASSERT_TRUE(F.next(t));
    EXPECT_EQ(t, "");
    // back steps back one line: after the blank third line LINE returns to 2 and the blank line is
    // read again, so two more reads are needed to reach the last line.
    F.back();
    EXPECT_EQ(F.LINE, 2);
    ASSERT_TRUE(F.next(t));
    ASSERT_TRUE(F.next(t));
    EXPECT_EQ(t, "last without end");
    EXPECT_FALSE(F.next(t));
    // Lines of any length up to the line limit, ended by a lone CR too.
    F.take(std::string(5000, 'x') + "\rnext");
    ASSERT_TRUE(F.next(t));
    EXPECT_EQ(t.size(), 5000u);
    ASSERT_TRUE(F.next(t));
    EXPECT_EQ(t, "next");
    // A longer line is not read, nor anything after it: the file fails there.
    F.take("first\n" + std::string(MAXLINEBYTES + 1, '1') + "\nlast\n");
    ASSERT_TRUE(F.next(t));
    EXPECT_FALSE(F.next(t));
    EXPECT_EQ(F.LINE, 2);
    EXPECT_EQ(F.FAILURE, "Line longer than 1048576 characters");
    EXPECT_FALSE(F.next(t));
    EXPECT_EQ(F.LINE, 2);
}

TEST(UsfLines, WordsAndNumbers) {
    // Words are split at spaces and commas; a run of separators counts once, the empty field
    // between two commas gives no word, and the quotes around a word are dropped.
    EXPECT_EQ(USFWORDS("  1,   0.5E-03,,\"2\"  x"), (std::vector<std::string>{"1", "0.5E-03", "2", "x"}));
    // Each row gives a word, whether it converts and the value expected. Fortran's D exponent is
    // accepted, while a lone sign, a field of asterisks and NaN are refused.
    const struct {
        const char* word;
        bool ok;
        double value;
    } reals[] = {
        {"45", true, 45},
        {"4.5e1", true, 45},
        {"1E5", true, 1e5},
        {"-0.1234567E-04", true, -0.1234567e-4},
        {"1.5D3", true, 1500},
        // Words are converted whole: the exponent beyond 15 characters counts.
        {"1.2345678901E+05", true, 123456.78901},
        {"0.12345678901234567890", true, 0.12345678901234567890},
        {"abc", false, 0},
        {"12abc", false, 0},
        {"-", false, 0},
        {"***************", false, 0},
        {"NaN", false, 0},
    };
    // v starts at -1 and is compared only when the word converts, so a failed conversion is not
    // checked for what it leaves behind.
    for (const auto& c : reals) {
        double v = -1;
        EXPECT_EQ(USFREAL(c.word, v), c.ok) << c.word;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.word;
        }
    }
    // An integer may be written as a real if its value is whole, so "20.0" and "0.2E+02" both give
    // 20, while "2.5" and "3000000000" fail; a leading plus sign is accepted.
    const struct {
        const char* word;
        bool ok;
        integer value;
    } ints[] = {{"25", true, 25},  {"-3", true, -3}, {"20.0", true, 20},       {"0.2E+02", true, 20},
                {"2.5", false, 0}, {"x", false, 0},  {"3000000000", false, 0}, {"+7", true, 7}};
    for (const auto& c : ints) {
        integer v = -1;
        EXPECT_EQ(USFINTEGER(c.word, v), c.ok) << c.word;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.word;
        }
    }
    // USFSHOWN is the form in which a bad word appears in the messages: upper-cased, with a point
    // added, so "abc" becomes "ABC." and "1e5x" becomes "1.E5X", the point going before the
    // exponent letter.
    EXPECT_EQ(USFSHOWN("abc"), "ABC.");
    EXPECT_EQ(USFSHOWN("x"), "X.");
    EXPECT_EQ(USFSHOWN("1e5x"), "1.E5X");
}

TEST_F(UsfReaders, ValueReaders) {
    integer n = -1;
    // The third argument is the line number quoted in the message when the value does not convert.
    EXPECT_TRUE(READINT(parsed("/POINTS: 25"), n, 1));
    EXPECT_EQ(n, 25);
    // An empty value after the colon reads as zero and succeeds.
    EXPECT_TRUE(READINT(parsed("/POINTS:"), n, 1));
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(READINT(parsed("/POINTS: \"12\""), n, 1));
    EXPECT_EQ(n, 12);
    n = 7;
    // A line without a colon fails quietly, with no box, and leaves n as it was.
    EXPECT_FALSE(READINT(parsed("/POINTS 25"), n, 1));
    EXPECT_EQ(n, 7);
    EXPECT_TRUE(boxes().empty()) << "a line without a colon shows nothing";

    // Each failing read shows one box, so one answer is queued before it; the target keeps its old
    // value, 7 here and 45 below.
    answerMessageBox(1);
    EXPECT_FALSE(READINT(parsed("/POINTS: 2.5"), n, 9));
    EXPECT_EQ(n, 7);
    real az = 0;
    EXPECT_TRUE(READFLOAT(parsed("/AZIMUTH: 4.5e1"), az, 1));
    EXPECT_FLOAT_EQ(az, 45);
    answerMessageBox(1);
    EXPECT_FALSE(READFLOAT(parsed("/AZIMUTH: abc"), az, 10));
    EXPECT_FLOAT_EQ(az, 45);

    // READFLOATS sets the places the line does not fill to zero. On a bad word it stops there: 1
    // is stored, then x fails, and the two 9s after it stay as they were.
    real loc[3] = {9, 9, 9};
    EXPECT_TRUE(READFLOATS(parsed("/LOCATION: 100, 200"), loc, 1));
    EXPECT_EQ(loc[0], 100);
    EXPECT_EQ(loc[1], 200);
    EXPECT_EQ(loc[2], 0);
    real loc2[3] = {9, 9, 9};
    answerMessageBox(1);
    EXPECT_FALSE(READFLOATS(parsed("/LOCATION: 1, x, 3"), loc2, 11));
    EXPECT_EQ(loc2[0], 1);
    EXPECT_EQ(loc2[1], 9);
    EXPECT_EQ(loc2[2], 9);
    // The three messages appear in the order of the failures, each under the line number passed to
    // its reader.
    EXPECT_EQ(boxes(), (std::vector<std::string>{usferror(9, "Error reading integer value: 2.5"),
                                                 usferror(10, "Error reading floating point value: ABC."),
                                                 usferror(11, "Error reading floating point value: X.")}));
    EXPECT_EQ(kit::test::prompts()[0].caption, "USF File Error");

    // A quoted value runs from the first quote to the last, so inner quotes stay. Unquoted text,
    // or a quote that is never closed, gives only the first word, unless WHOLE asks for the whole
    // value with its trailing spaces dropped.
    const struct {
        const char* line;
        bool whole;
        const char* text;
    } quotes[] = {
        {"/SOUNDING_NAME: \"Site 4, line 2\"", false, "Site 4, line 2"},
        {"/SOUNDING_NAME: Site 4", false, "Site"},
        {"/SOUNDING_NAME: Site 4, line 2  ", true, "Site 4, line 2"},
        {"/SOUNDING_NAME:\"A\"", false, "A"},
        {"/SOUNDING_NAME: \"\"", false, ""},
        {"/SOUNDING_NAME: \"say \"hi\"\"", false, "say \"hi\""},
        {"/SOUNDING_NAME: \"open name", false, "open"},
        {"/LENGTH_UNITS: \"feet\"", false, "feet"},
    };
    for (const auto& c : quotes) {
        std::string t = "unchanged";
        EXPECT_TRUE(READQUOTE(parsed(c.line), t, c.whole)) << c.line;
        EXPECT_EQ(t, c.text) << c.line;
    }
    // Without a colon READQUOTE fails and leaves the text untouched.
    std::string t = "unchanged";
    EXPECT_FALSE(READQUOTE(parsed("/SOUNDING_NAME"), t));
    EXPECT_EQ(t, "unchanged");
}

// ---- Main header -------------------------------------------------------------------------

TEST_F(UsfReaders, MainHeaders) {
    const struct {
        std::string text;
        bool ok;
        integer count;
        std::string message;
    } cases[] = {
        {crlf({"//USF: Universal Sounding Format", "//SOUNDINGS:            3", "//END", " "}), true, 3, ""},
        {crlf({"//USF: Universal Sounding Format   ", "! written by hand", "//SOUNDINGS: 2", "//END"}), true,
         2, ""},
        // Without the title line.
        {"//SOUNDINGS: 1\n//END\n\n/ARRAY: EM Conductivity Data\n", true, 1, ""},
        // Without the count the soundings are counted.
        {crlf({std::string(USFTITLE), "//END", "/ARRAY: Wenner Array", "/END", "/ARRAY: Wenner Array",
               "/END"}),
         true, 2, ""},
        // Straight on to the first sounding.
        {crlf({std::string(USFTITLE), "//SOUNDINGS: 1", "/ARRAY: Wenner Array"}), true, 1, ""},
        {crlf({"//usf: universal sounding format", "//SOUNDINGS: 1", "//END"}), false, 0,
         usferror(1, "File is not USF format")},
        {"Schlumberger sounding, typed from the field book\n1 2 3\n", false, 0,
         usferror(1, "File is not USF format")},
        {"", false, 0, usferror(0, "File is not USF format")},
        {crlf({std::string(USFTITLE), "//SOUNDINGS: 1"}), false, 0,
         usferror(3, "Premature end of file while reading main header")},
        {crlf({std::string(USFTITLE), "//SOUNDINGS: x"}), false, 0,
         usferror(2, "Error reading integer value: x")},
        {crlf({std::string(USFTITLE), "//SOUNDINGS: 0", "//END"}), false, 0,
         usferror(3, "File holds no soundings")},
        {crlf({std::string(USFTITLE), "//END"}), false, 0, usferror(2, "File holds no soundings")},
        // Counted over lines ended by a lone CR, and past a line too long
        // to be read.
        {std::string(USFTITLE) + "\r//END\r/ARRAY: Wenner Array\r/END\r" +
             std::string(MAXLINEBYTES + 1, 'x') + "\r/ARRAY: Wenner Array\r/END\r",
         true, 2, ""},
        {crlf({std::string(USFTITLE), "//SOUNDINGS: 1", std::string(MAXLINEBYTES + 1, 'x'), "//END"}), false,
         0, usferror(3, "Line longer than 1048576 characters")},
    };
    // A failing row queues one box answer; kit::test::reset runs after each row so that the boxes
    // checked are that row's alone.
    for (const auto& c : cases) {
        if (!c.ok) answerMessageBox(1);
        USFSOURCE F = source(c.text);
        integer n = -1;
        EXPECT_EQ(USFREADMAINHEAD(F, n), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(n, c.count) << c.text;
            EXPECT_TRUE(boxes().empty()) << c.text;
        } else {
            ASSERT_EQ(boxes().size(), 1u) << c.text;
            EXPECT_EQ(boxes()[0], c.message);
        }
        kit::test::reset();
    }
}

// ---- Sounding headers --------------------------------------------------------------------

struct HeaderRead {
    // The record after the header read, the header facts the reader reports in H, and whether the
    // read succeeded.
    SNDDATA D;
    USFHEAD H;
    bool ok = false;
};

HeaderRead readhead(const SNDDATA& from, const std::string& text) {
    HeaderRead r;
    // r.D is unshared before the read so the header's changes land in arrays of its own, apart
    // from those of the sounding FROM.
    r.D = from;
    r.D.unshare();
    USFSOURCE F;
    F.take(text);
    r.ok = USFREADSOUNDINGHEAD(r.D, F, r.H);
    return r;
}

TEST_F(UsfReaders, SoundingHeaderFields) {
    // Keywords come in any order. Comment lines, keywords the reader does not use and a value
    // holding the word "end" are all passed over, and only the "/END" line closes the header.
    const HeaderRead r = readhead(S, crlf({
                                         "/ARRAY: COINCIDENT LOOP TEM",
                                         "! remarks",
                                         "/SOUNDING_NAME: \"Stn 4 WEEKEND\"",
                                         "/LEGEND: ignored, not the end",
                                         "/LOCATION: 512345.5, 0.6512345E+07, -12",
                                         "/COIL_LOCATION: 10, -20",
                                         "/LOOP_SIZE: 100 200",
                                         "/AZIMUTH: 45",
                                         "/DATE: 20190312",
                                         "/DAYTIME: 10.5",
                                         "/LENGTH_UNITS: feet",
                                         "/LOOP_TURNS: 4",
                                         "/SWEEPS: 7",
                                         "/VOLTAGE_UNITS: v/amp",
                                         "/RAMP_TIME: 0.000075",
                                         "/TIME_DELAY: 0.1234567E-04",
                                         "/CURRENT: \"12.5\"",
                                         "/COIL_SIZE: 31.4",
                                         "/FREQUENCY: 25",
                                         "/SOUNDING_NUMBER: 9",
                                         "/DATA_TYPE: TRANSIENT",
                                         "/INSTRUMENT_SERIAL: 1234",
                                         "/POINTS: 60",
                                         "/END",
                                     }));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(boxes().empty());
    const SNDDATA& D = r.D;
    EXPECT_EQ(D.STYPE, TYPENAMES::COINCIDENTLOOP);
    EXPECT_EQ(D.SNAME, fstr<24>("Stn 4 WEEKEND"));
    EXPECT_FLOAT_EQ(D.XEAST, 512345.5f);
    // The exponent form 0.6512345E+07 gives 6512345.
    EXPECT_FLOAT_EQ(D.YNORTH, 6512345.0f);
    EXPECT_FLOAT_EQ(D.ZELEV, -12);
    EXPECT_FLOAT_EQ(D.COILX, 10);
    EXPECT_FLOAT_EQ(D.COILY, -20);
    EXPECT_FLOAT_EQ(D.LOOPX, 100);
    EXPECT_FLOAT_EQ(D.LOOPY, 200);
    EXPECT_FLOAT_EQ(D.AZIM, 45);
    EXPECT_EQ(D.IDATE, 20190312);
    EXPECT_FLOAT_EQ(D.TOFDAY, 10.5f);
    EXPECT_EQ(D.LUNIT, UNITLABELS::FEET);
    // V/AMP in any case is stored as the microvolts-per-amp label, padded to ten characters.
    EXPECT_EQ(D.VUNIT, fstr<10>("(uV/Amp)  "));
    EXPECT_TRUE(r.H.HASPOINTS);
    EXPECT_EQ(r.H.POINTS, 60);
    // SWEEPS: 7 sizes the per-sweep arrays to seven, and sweep k takes SWEEPPEN(k) as its pen.
    ASSERT_EQ(D.NSWEEP, 7);
    for (integer k = 1; k <= 7; ++k) EXPECT_EQ(D.KCALC(k), SWEEPPEN(k)) << k;
    // The turns stand before "SWEEPS" and are kept.
    EXPECT_EQ(D.NTURNS(1), 4);
    // The sweeps after the first take the defaults: one turn and zero ramp.
    EXPECT_EQ(D.NTURNS(2), 1);
    // The file gives ramp and delay in seconds. The ramp is stored in microseconds, so 0.000075 s
    // becomes 75, and the delay in milliseconds, so 1.234567E-05 s becomes 0.01234567.
    EXPECT_FLOAT_EQ(D.RAMP(1), 75.0f);
    EXPECT_FLOAT_EQ(D.TSHIFT(1), 0.01234567f);
    // A quoted number is read like a bare one.
    EXPECT_FLOAT_EQ(D.AMPS(1), 12.5f);
    EXPECT_FLOAT_EQ(D.AREA(1), 31.4f);
    EXPECT_FLOAT_EQ(D.FREQ(1), 25);
    EXPECT_EQ(D.RAMP(2), 0);
}

TEST_F(UsfReaders, SoundingHeaderDefaultsAndUnits) {
    // Only the closing line: every field stays, one sweep with nothing set.
    SNDDATA before = S.data();
    // A header of "/END" alone leaves every field as it was and resets the record to one sweep
    // with no points announced.
    HeaderRead r = readhead(S, "/END\r\n");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.D.NSWEEP, 1);
    EXPECT_EQ(r.D.NTURNS(1), 1);
    EXPECT_EQ(r.D.RAMP(1), 0);
    EXPECT_EQ(r.D.KCALC(1), SWEEPPEN(1));
    EXPECT_FALSE(r.H.HASPOINTS);
    EXPECT_EQ(r.D.SNAME, before.SNAME);
    EXPECT_EQ(r.D.STYPE, before.STYPE);
    EXPECT_EQ(r.D.XEAST, before.XEAST);

    // A TEM sounding without "SWEEPS" after one of three sweeps is one sweep.
    SOUNDING tem, temsm;
    TEMDATA(tem, temsm);
    // The header has no SWEEPS line, so TEMDATA's three sweeps collapse to one: AMPS is resized to
    // a single entry and takes its value from CURRENT.
    r = readhead(tem, crlf({"/ARRAY: Central Loop TEM", "/CURRENT: 2", "/END"}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.D.NSWEEP, 1);
    EXPECT_EQ(r.D.AMPS->size(), 1);
    EXPECT_EQ(r.D.AMPS(1), 2);

    // The length units FEET and METERS, or M, match in any case, quoted or not. Each voltage code
    // maps to a ten-character label. An unknown code still lets the header read, taking the
    // area-normalised label and showing one message.
    const struct {
        const char* line;
        const char* lunit;
        const char* vunit;
        std::string message;
    } units[] = {
        {"/LENGTH_UNITS: FEET", "(feet)    ", nullptr, ""},
        {"/LENGTH_UNITS: \"Feet\"", "(feet)    ", nullptr, ""},
        {"/LENGTH_UNITS: M", "(meters)  ", nullptr, ""},
        {"/LENGTH_UNITS: METERS", "(meters)  ", nullptr, ""},
        {"/VOLTAGE_UNITS: V/AMP", nullptr, "(uV/Amp)  ", ""},
        {"/VOLTAGE_UNITS: \"V/Amp\"", nullptr, "(uV/Amp)  ", ""},
        {"/VOLTAGE_UNITS: v/am2", nullptr, "(nV/A-m^2)", ""},
        {"/VOLTAGE_UNITS: V/M2", nullptr, "nV/m**2   ", ""},
        {"/VOLTAGE_UNITS: t/sec", nullptr, "(nT/sec)  ", ""},
        {"/VOLTAGE_UNITS: mV", nullptr, "(nV/A-m^2)", usferror(1, unrecognized("mV        "))},
    };
    for (const auto& c : units) {
        if (!c.message.empty()) answerMessageBox(1);
        r = readhead(S, crlf({c.line, "/END"}));
        ASSERT_TRUE(r.ok) << c.line;
        // A null field means the row does not check that unit.
        if (c.lunit) {
            EXPECT_EQ(r.D.LUNIT, fstr<10>(c.lunit)) << c.line;
        }
        if (c.vunit) {
            EXPECT_EQ(r.D.VUNIT, fstr<10>(c.vunit)) << c.line;
        }
        EXPECT_EQ(boxes(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        kit::test::reset();
    }
}

// The ARRAY value is matched without regard to case or quotes and stored as the type's own label,
// padded to twenty characters. A type not in the list is kept as written, cut to twenty. Blank and
// comment lines before the ARRAY line do not count as header lines.
TEST_F(UsfReaders, TypeNamesFromArrayLines) {
    const struct {
        const char* line;
        const char* stype;
    } cases[] = {
        {"/ARRAY: Fixed Loop TEM      ", "Fixed Loop TEM      "},
        {"/ARRAY: FIXED LOOP TEM", "Fixed Loop TEM      "},
        {"/ARRAY: \"Central Loop TEM\"", "Central Loop TEM    "},
        {"/ARRAY: em conductivity data", "EM Conductivity Data"},
        {"/ARRAY: Wenner Array", "Wenner Array        "},
        {"/ARRAY: Grounding Impedance", "Grounding Impedance "},
        {"/ARRAY: A type no program knows of, long", "A type no program kn"},
    };
    for (const auto& c : cases) {
        const HeaderRead r = readhead(S, crlf({"", "! first", c.line, "/END"}));
        ASSERT_TRUE(r.ok) << c.line;
        EXPECT_EQ(r.D.STYPE, fstr<20>(c.stype)) << c.line;
    }
}

// Slashes and backslashes become underscores, and so do the leading dots. "../../etc/passwd"
// therefore begins "___" while the later ".." stays, a colon is kept, an empty name stays empty
// and a long one is cut to 24 characters.
TEST_F(UsfReaders, NamesFromFilesNeverLeadOutOfTheFolder) {
    const struct {
        const char* line;
        const char* name;
    } cases[] = {
        {"/SOUNDING_NAME: \"../../etc/passwd\"", "___.._etc_passwd"},
        {"/SOUNDING_NAME: \"C:\\Data\\x\"", "C:_Data_x"},
        {"/SOUNDING_NAME: \"..\"", "__"},
        {"/SOUNDING_NAME: \"\"", ""},
        {"/SOUNDING_NAME: \"a name longer than twenty-four characters\"", "a name longer than twent"},
    };
    for (const auto& c : cases) {
        const HeaderRead r = readhead(S, crlf({c.line, "/END"}));
        ASSERT_TRUE(r.ok) << c.line;
        EXPECT_EQ(r.D.SNAME, fstr<24>(c.name)) << c.line;
        // Whatever the input, the stored name holds no slash.
        EXPECT_EQ(r.D.SNAME.view().find('/'), std::string_view::npos);
    }
}

// The rows: a second ARRAY line; a header with no END; more than 100000 points; sweeps outside 1
// to 100, a count near the integer limit included; a bad integer; a bad real; and a ramp of 1E36
// s, which would be 1E42 microseconds.
TEST_F(UsfReaders, SoundingHeadersThatFail) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {crlf({"/ARRAY: Wenner Array", "/LOOP_SIZE: 1, 2", "/ARRAY: Wenner Array", "/END"}),
         usferror(3, "ARRAY keyword not permitted except for first line in sounding header")},
        {crlf({"/ARRAY: Wenner Array", "/POINTS: 25"}), usferror(2, "end of file while trying to read line")},
        {crlf({"/POINTS: 200000", "/END"}),
         usferror(1, "Number of points too large (at most 100000): 200000")},
        {crlf({"/SWEEPS: 0", "/END"}), usferror(1, "Number of sweeps out of range (1 to 100): 0")},
        {crlf({"/SWEEPS: -5", "/END"}), usferror(1, "Number of sweeps out of range (1 to 100): -5")},
        {crlf({"/SWEEPS: 2000000000", "/END"}),
         usferror(1, "Number of sweeps out of range (1 to 100): 2000000000")},
        {crlf({"/ARRAY: Wenner Array", "/POINTS: 2.5", "/END"}),
         usferror(2, "Error reading integer value: 2.5")},
        {crlf({"/LOCATION: 1, 2, north", "/END"}), usferror(1, "Error reading floating point value: NORTH.")},
        // Seconds that the sounding's microseconds cannot hold.
        {crlf({"/ARRAY: Central Loop TEM", "/RAMP_TIME: 1E36", "/END"}),
         usferror(2, "Value out of range: 1E36")},
    };
    for (const auto& c : cases) {
        answerMessageBox(1);
        const HeaderRead r = readhead(S, c.text);
        // Each failure shows exactly one box, carrying the line at which the header reader
        // stopped.
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(boxes(), std::vector<std::string>{c.message}) << c.text;
        kit::test::reset();
    }
}

// ---- Data tables ----------------------------------------------------------------------------

struct TableRead {
    // The record after header and table, whether both read, and the source's LINE when the reading
    // stopped.
    SNDDATA D;
    bool ok = false;
    integer line = 0;
};

// Reads the sounding in TEXT (header and table) with the reader of its kind.
TableRead readsounding(const SNDDATA& from, const std::string& text) {
    // The header reader runs first. Its STYPE then chooses the table reader: the types LISEMC
    // accepts go to USFREADEMS, every other type to USFREADTEM. r.line lets a test see where the
    // reader left off.
    TableRead r;
    r.D = from;
    r.D.unshare();
    USFSOURCE F;
    F.take(text);
    USFHEAD H;
    r.ok = USFREADSOUNDINGHEAD(r.D, F, H);
    if (r.ok) r.ok = LISEMC(r.D.STYPE) ? USFREADEMS(r.D, F, H) : USFREADTEM(r.D, F, H);
    r.line = F.LINE;
    return r;
}

const std::string EMHEAD = crlf({"/ARRAY: EM Conductivity Data", "/POINTS: 3", "/END", " "});

// Each row gives a column line, one data line, the ISNDVAR expected, the HMD and VMD readings,
// their error bars in the file's units, whether each is masked, and the boxes expected. A mask of
// 0 sets LMASK; 1 leaves it clear.
TEST_F(UsfReaders, EmColumnRoles) {
    const struct {
        const char* columns;
        const char* data;
        integer isndvar;
        real hmd, vmd, hmderr, vmderr;
        bool hmdmask, vmdmask;
        std::vector<std::string> messages;
    } cases[] = {
        {"INDEX, FREQUENCY, SPACING, HEIGHT, HMD, ERROR_BAR, MASK, VMD, ERROR_BAR, MASK",
         "1 9800 3.66 1 20 0.5 0 30 0.75 1",
         1,
         20,
         30,
         0.5f,
         0.75f,
         true,
         false,
         {}},
        {"INDEX, FREQUENCY, SPACING, HEIGHT, VMD, ERROR_BAR, MASK",
         "1 9800 3.66 1 30 0.75 0",
         3,
         0,
         30,
         0,
         0.75f,
         false,
         true,
         {}},
        {"INDEX, SPACING, HMD, MASK, ERROR_BAR", "1 10 20 0 0.5", 2, 20, 0, 0.5f, 0, true, false, {}},
        {"INDEX, SPACING, ERROR_BAR, HMD",
         "1 10 0.5 20",
         2,
         20,
         0,
         0,
         0,
         false,
         false,
         {usferror(5, "Error bar does not follow data value or mask")}},
        {"INDEX, MASK, SPACING, HMD, CONDUCTIVITY",
         "1 0 10 20 7",
         2,
         20,
         0,
         0,
         0,
         false,
         false,
         {usferror(5, "Mask does not follow data value or error bar"),
          usferror(5, "Unrecognized data header keyword: CONDUCTIVITY")}},
        {"index, spacing, hmd", "1 10 20", 2, 20, 0, 0, 0, false, false, {}},
    };
    // Each row queues one box answer per message it expects, then reads EMHEAD followed by its
    // column line, its data line and "/END".
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < c.messages.size(); ++i) answerMessageBox(1);
        const std::string text = EMHEAD + crlf({c.columns, c.data, "/END"});
        const TableRead r = readsounding(S, text);
        ASSERT_TRUE(r.ok) << c.columns;
        EXPECT_EQ(boxes(), c.messages) << c.columns;
        const SNDDATA& D = r.D;
        // However many columns the file names, the record has two components, HMD and VMD, and
        // three TIME columns: frequency, spacing and height.
        ASSERT_EQ(D.NPTS, 1) << c.columns;
        EXPECT_EQ(D.NCOMP, 2);
        EXPECT_EQ(D.NCOL, 3);
        EXPECT_EQ(D.ISNDVAR, c.isndvar) << c.columns;
        EXPECT_FLOAT_EQ(D.VOLTS(1, 1), c.hmd) << c.columns;
        EXPECT_FLOAT_EQ(D.VOLTS(1, 2), c.vmd) << c.columns;
        // The file's errors in mS/m, kept as percentages of the readings.
        const real hmdpct = c.hmd != 0 ? 100 * c.hmderr / c.hmd : 0, vmdpct = c.vmd != 0 ? 100 * c.vmderr / c.vmd : 0;
        EXPECT_NEAR(D.UVOLTS(1, 1), hmdpct, 1e-5f * hmdpct) << c.columns;
        EXPECT_NEAR(D.UVOLTS(1, 2), vmdpct, 1e-5f * vmdpct) << c.columns;
        EXPECT_EQ(bool(D.LMASK(1, 1)), c.hmdmask) << c.columns;
        EXPECT_EQ(bool(D.LMASK(1, 2)), c.vmdmask) << c.columns;
        kit::test::reset();
    }
    // A spacing written as an integer is read as a real.
    const TableRead r = readsounding(S, EMHEAD + crlf({"INDEX, SPACING, HMD", "1 10 20", "/END"}));
    // The spacing is the second TIME column.
    EXPECT_FLOAT_EQ(r.D.TIME(1, 2), 10.0f);
}

TEST_F(UsfReaders, EmQuantitiesFixedInTheHeader) {
    // A conductivity meter's file gives its fixed frequency and coil spacing
    // once, in the sounding header, and its heights (or nothing more) in the
    // table: every point takes the header's value, a column its own.
    TableRead r = readsounding(S, crlf({"/ARRAY: EM Conductivity Data", "/FREQUENCY: 9800", "/SPACING: 3.66",
                                        "/HEIGHT: 0.5", "/POINTS: 2", "/END", " ", "INDEX, HEIGHT, HMD, VMD",
                                        "1 0 20 30", "2 1 18 27", "/END"}));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(boxes().empty());
    ASSERT_EQ(r.D.NPTS, 2);
    for (integer i = 1; i <= 2; ++i) {
        // Frequency and spacing come from the header for both points, while the table's HEIGHT
        // column, 0 and then 1, takes the place of the header's 0.5.
        EXPECT_FLOAT_EQ(r.D.TIME(i, 1), 9800.0f) << i;
        EXPECT_FLOAT_EQ(r.D.TIME(i, 2), 3.66f) << i;
        EXPECT_FLOAT_EQ(r.D.TIME(i, 3), real(i - 1)) << i;
    }
    EXPECT_FLOAT_EQ(r.D.VOLTS(2, 2), 27.0f);
}

TEST_F(UsfReaders, EmTableEndsAtItsEnd) {
    // Fewer lines than announced: the sounding has the lines there are; the
    // closing "/END" is never a data line; keyword lines are passed over.
    TableRead r = readsounding(S, EMHEAD + crlf({"INDEX, SPACING, HMD", "1 10 20", "", "/COMMENT: x",
                                                 "2 20 25", "/END", " ", "/ARRAY: EM Conductivity Data"}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.D.NPTS, 2);
    EXPECT_EQ(r.D.TIME->extent1(), 2);
    EXPECT_EQ(r.D.NSWEEP, 1);
    EXPECT_EQ(r.D.NSET(1), 2);
    EXPECT_EQ(r.line, 10) << "the reader stops at its /END";
    // LOGDAT is set for both components.
    EXPECT_TRUE(r.D.LOGDAT(1) && r.D.LOGDAT(2));

    // More lines than announced: the first three, and the reader still ends
    // at the sounding's "/END".
    answerMessageBox(1);
    r = readsounding(
        S, EMHEAD + crlf({"INDEX, SPACING, HMD", "1 1 1", "2 2 2", "3 3 3", "4 4 4", "5 5 5", "/END"}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.D.NPTS, 3);
    EXPECT_EQ(boxes(), std::vector<std::string>{usferror(9, "Attempt to read beyond allocated data")});
    EXPECT_EQ(r.line, 11);
}

TEST_F(UsfReaders, TablesThatFail) {
    const std::string temhead =
        crlf({"/ARRAY: Central Loop TEM", "/SWEEPS: 2", "/VOLTAGE_UNITS: V/AMP", "/POINTS: 4", "/END"});
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {EMHEAD + crlf({"INDEX, SPACING, HMD", "1 10 20"}),
         usferror(6, "end of file while trying to read line")},
        {EMHEAD + crlf({"INDEX, SPACING, HMD"}), usferror(5, "end of file while trying to read line")},
        {EMHEAD, usferror(4, "end of file while trying to read line")},
        {EMHEAD + crlf({"/END"}), usferror(5, "Column-name line missing before END")},
        {EMHEAD + crlf({"INDEX, SPACING, HMD", "/END"}), usferror(6, "No data lines in the sounding")},
        {EMHEAD + crlf({"INDEX, SPACING", "1 10", "/END"}),
         usferror(5, "EM conductivity data need an HMD or a VMD column")},
        {EMHEAD + crlf({"INDEX, SPACING, HMD", "1 two 20", "/END"}),
         usferror(6, "Error reading floating point value: TWO.")},
        {EMHEAD + crlf({"INDEX, SPACING, HMD", "1 10", "/END"}),
         usferror(6, "Data line holds 2 values, 3 are needed")},
        {EMHEAD + crlf({"INDEX, SPACING, HMD", "1 10 1E39", "/END"}),
         usferror(6, "Value out of range: 1E39")},
        {crlf({"/ARRAY: EM Conductivity Data", "/POINTS: 0", "/END", "INDEX, SPACING, HMD", "1 1 1", "/END"}),
         usferror(3, "Cannot read data unles there is a positive number of values")},
        {temhead + crlf({"INDEX, TIME", "1 0.001", "/END"}),
         usferror(6, "TEM data need a TIME and a VOLTAGE column")},
        {temhead + crlf({"INDEX, TIME, VOLTAGE", "1 1E-3 1E-6", "/SWEEP_NUMBER: 2", "/END", "2 2E-3 1E-7",
                         "/SWEEP_NUMBER: 3", "/END", "3 3E-3 1E-8", "/END"}),
         usferror(11, "More sweeps than the SWEEPS value of 2")},
        {temhead + crlf({"INDEX, TIME, VOLTAGE", "1 1E-3 1E-6", "/SWEEP_NUMBER: 2", "/CURRENT: 5"}),
         usferror(9, "end of file while trying to read line")},
        {temhead + crlf({"INDEX, TIME, VOLTAGE", "1 1E-3 1E-6", "2 2E-3 1E-7"}),
         usferror(8, "end of file while trying to read line")},
        // Volts that the sounding's microvolts cannot hold.
        {temhead + crlf({"INDEX, TIME, VOLTAGE", "1 1E-3 1E35", "/END"}),
         usferror(7, "Value out of range: 1E35")},
    };
    // Each failure shows exactly one box, and the table reader reports it as a failure.
    for (const auto& c : cases) {
        answerMessageBox(1);
        const TableRead r = readsounding(S, c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(boxes(), std::vector<std::string>{c.message}) << c.text;
        kit::test::reset();
    }
}

TEST_F(UsfReaders, TemTableWithThreeSweeps) {
    // 60 points announced, 53 given in sweeps of 20, 17 and 16.
    std::string t =
        crlf({"/ARRAY: Fixed Loop TEM", "/CURRENT: 10", "/RAMP_TIME: 0.2115E-04", "/TIME_DELAY: 0.1E-03",
              "/COIL_SIZE: 100", "/FREQUENCY: 30", "/LOOP_TURNS: 2", "/SWEEPS: 3", "/VOLTAGE_UNITS: T/SEC",
              "/POINTS: 60", "/END", " ", "INDEX, TIME, VOLTAGE, MASK"});
    // i numbers the points across all the sweeps: point i has a gate time of 0.0001 × i s and a
    // reading of 0.000012, and only point 5 has a mask of 0.
    integer i = 0;
    for (integer k = 1; k <= 3; ++k) {
        // Sweeps 2 and 3 each get a sweep header that sets the current to 10 × k A and the ramp to
        // 75 microseconds, and sets nothing else.
        if (k > 1) {
            t += crlf({" ", "/SWEEP_NUMBER: " + std::to_string(k), "/CURRENT: " + std::to_string(10 * k),
                       "/RAMP_TIME: 0.75E-04", "/END", " "});
        }
        const integer n = k == 1 ? 20 : k == 2 ? 17 : 16;
        for (integer j = 1; j <= n; ++j) {
            ++i;
            t += std::to_string(i) + ", " + USFEXP(real(0.0001 * i)) + ", " + USFEXP(0.000012f) + ", " +
                 (i == 5 ? "0" : "1") + "\r\n";
        }
    }
    t += crlf({"/END", " "});
    const TableRead r = readsounding(S, t);
    ASSERT_TRUE(r.ok);
    // Fewer points than POINTS announces is no error: no box is shown.
    EXPECT_TRUE(boxes().empty());
    const SNDDATA& D = r.D;
    ASSERT_EQ(D.NPTS, 53);
    EXPECT_EQ(D.TIME->extent1(), 53);
    // Two TIME columns, the gate time and the width, the width staying zero because the table has
    // no WIDTH column.
    EXPECT_EQ(D.NCOL, 2);
    EXPECT_EQ(D.NCOMP, 1);
    ASSERT_EQ(D.NSWEEP, 3);
    EXPECT_EQ(D.NSET(1), 20);
    EXPECT_EQ(D.NSET(2), 37);
    EXPECT_EQ(D.NSET(3), 53);
    // Sweep 1's values stand until a sweep header says otherwise.
    EXPECT_FLOAT_EQ(D.AMPS(2), 20);
    EXPECT_FLOAT_EQ(D.AMPS(3), 30);
    EXPECT_FLOAT_EQ(D.RAMP(1), 21.15f);
    EXPECT_FLOAT_EQ(D.RAMP(2), 75);
    EXPECT_FLOAT_EQ(D.AREA(3), 100);
    EXPECT_FLOAT_EQ(D.FREQ(3), 30);
    EXPECT_EQ(D.NTURNS(3), 2);
    // The delay of 0.1E-03 s from the sounding header, stored as 0.1 ms, carries on to sweep 2
    // because no sweep header sets it.
    EXPECT_FLOAT_EQ(D.TSHIFT(1), 0.1f);
    EXPECT_FLOAT_EQ(D.TSHIFT(2), 0.1f);
    // Neither the delay nor the ramp is added to the gate times.
    EXPECT_FLOAT_EQ(D.TIME(1, 1), 0.1f);
    EXPECT_FLOAT_EQ(D.TIME(53, 1), 5.3f);
    EXPECT_EQ(D.TIME(1, 2), 0);
    // T/SEC: nanovolts.
    EXPECT_FLOAT_EQ(D.VOLTS(1, 1), 12000.0f);
    EXPECT_TRUE(D.LMASK(5, 1));
    EXPECT_FALSE(D.LMASK(6, 1));
    EXPECT_EQ(D.VUNIT, fstr<10>("(nT/sec)  "));
}

TEST_F(UsfReaders, TemColumnsUnitsAndErrorBars) {
    const std::string head = crlf({"/ARRAY: Central Loop TEM", "/VOLTAGE_UNITS: V/AMP", "/END"});
    // The file's error bar is in the voltage's unit, kept as a percentage
    // of the voltage (1 on 12 uV/A); a sixth column is read too.
    TableRead r = readsounding(S, head + crlf({"INDEX, TIME, VOLTAGE, ERROR_BAR, MASK, WIDTH",
                                               "1 0.5E-3 0.000012 "
                                               "0.000001 -1 7",
                                               "/END"}));
    ASSERT_TRUE(r.ok);
    // 0.000012 V/A is 12 uV/A, and its error bar of 0.000001 is 1 uV/A, which is 100 / 12, or
    // about 8.3, percent.
    EXPECT_FLOAT_EQ(r.D.VOLTS(1, 1), 12.0f);
    EXPECT_FLOAT_EQ(r.D.UVOLTS(1, 1), 100.0f / 12);
    EXPECT_FALSE(r.D.LMASK(1, 1)) << "any mask but 0 is in use";
    // The sixth column, WIDTH, goes to the second TIME column, so 7 is stored there.
    EXPECT_FLOAT_EQ(r.D.TIME(1, 2), 7.0f);
    EXPECT_FLOAT_EQ(r.D.TIME(1, 1), 0.5f);
    // Every column of the format's TEM table, the mask last.
    r = readsounding(S, head + crlf({"INDEX, TIME, WIDTH, VOLTAGE, ERROR_BAR, MASK",
                                     "1 0.5E-3 0.25 0.000012 0.000001 0", "/END"}));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.D.LMASK(1, 1));
    EXPECT_FLOAT_EQ(r.D.UVOLTS(1, 1), 100.0f / 12);
    EXPECT_FLOAT_EQ(r.D.TIME(1, 2), 0.25f);

    // There is no INDEX column, and the mask comes before the error bar; an error bar of 2E-6 on a
    // reading of 1E-6 is 200 percent.
    r = readsounding(
        S, head + crlf({"TIME, WIDTH, VOLTAGE, MASK, ERROR_BAR", "0.5E-3 0.25 1E-6 0 2E-6", "/END"}));
    ASSERT_TRUE(r.ok);
    EXPECT_FLOAT_EQ(r.D.TIME(1, 2), 0.25f);
    EXPECT_TRUE(r.D.LMASK(1, 1));
    EXPECT_FLOAT_EQ(r.D.UVOLTS(1, 1), 200.0f);

    // A header without units takes the format's default, saying so once
    // however many points follow.
    answerMessageBox(1);
    r = readsounding(S, crlf({"/ARRAY: Central Loop TEM", "/END", "INDEX, TIME, VOLTAGE", "1 1E-3 1E-9",
                              "2 2E-3 2E-9", "3 3E-3 3E-9", "/END"}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(boxes(), std::vector<std::string>{usferror(2, "Voltage units not given: taken as V/AM2")});
    EXPECT_EQ(r.D.VUNIT, fstr<10>("(nV/A-m^2)"));
    EXPECT_FLOAT_EQ(r.D.VOLTS(3, 1), 3.0f);
    kit::test::reset();

    // A code outside the table is said once, at its line, however many
    // points follow, and the voltages are taken in the format's default unit.
    answerMessageBox(1);
    r = readsounding(S, crlf({"/ARRAY: Central Loop TEM", "/VOLTAGE_UNITS: mV/A", "/END",
                              "INDEX, TIME, VOLTAGE", "1 1E-3 1E-9", "2 2E-3 2E-9", "3 3E-3 3E-9", "/END"}));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(boxes(), std::vector<std::string>{usferror(2, unrecognized("mV/A      "))});
    EXPECT_EQ(r.D.VUNIT, fstr<10>("(nV/A-m^2)"));
    EXPECT_FLOAT_EQ(r.D.VOLTS(2, 1), 2.0f);
}

// ---- The import ---------------------------------------------------------------------------

// A sounding of each kind: EM conductivity, DC, TEM.
std::string three_soundings(const SOUNDING& em, const SOUNDING& dc, const SOUNDING& tem) {
    std::string t;
    // The count written is 3, matching the three soundings that follow, so the import offers the
    // numbers 1 to 3.
    USFWRITEMAINHEAD(3, t);
    USFWRITEEMS(em, t);
    USFWRITEDC(dc, t);
    USFWRITETEM(tem, t);
    return t;
}

// Four points at 9800 Hz with a spacing of 3.66 × i and a height of 1. HMD runs 13.5 to 16.5 and
// VMD 19.125 to 16.125, with masks at point 2 of HMD and point 3 of VMD, so both components and
// their masks can be checked after a round trip.
void em_sounding(SOUNDING& S) {
    S.STYPE = TYPENAMES::EMCONDUCTIVITY;
    S.SNAME = "EM line 4";
    S.ISNDVAR = 1;
    S.AZIM = 30, S.IDATE = 20200101, S.TOFDAY = 13.25f;
    S.XEAST = 512000, S.YNORTH = 7123456, S.ZELEV = 845.5f;
    ASSERT_TRUE(DATARESIZE(S, 4, 3, 2, false));
    for (integer i = 1; i <= 4; ++i) {
        S.TIME(i, 1) = 9800, S.TIME(i, 2) = 3.66f * real(i), S.TIME(i, 3) = 1;
        S.VOLTS(i, 1) = 12.5f + real(i), S.VOLTS(i, 2) = 20.125f - real(i);
        S.UVOLTS(i, 1) = 0.5f, S.UVOLTS(i, 2) = 0.25f;
    }
    S.LMASK(2, 1) = true;
    S.LMASK(3, 2) = true;
    S.LOGDAT(1) = S.LOGDAT(2) = true;
    S.NPANEL = 1;
}

TEST_F(UsfReaders, ASoundingOfAFileOfThreeInTurn) {
    SOUNDING em = S, tem, temsm;
    em.unshare();
    em_sounding(em);
    TEMDATA(tem, temsm);
    // The TEM sounding gets the microvolts-per-amp label before it is written.
    tem.VUNIT = "(uV/Amp)  ";
    write("three.USF", three_soundings(em, S, tem));

    // With nothing typed the proposed number is taken; on a fresh import that is 1, the EM
    // sounding, and afterwards 2 is proposed.
    EXPECT_FALSE(import("three.USF"));
    EXPECT_EQ(S.STYPE, TYPENAMES::EMCONDUCTIVITY);
    EXPECT_EQ(S.SNAME, fstr<24>("EM line 4"));
    EXPECT_EQ(S.NPTS, 4);
    EXPECT_EQ(S.SVOLT.extent1(), 4);
    // The first prompt is the file selector with its USF filter, the second the integer dialog
    // that chooses the sounding.
    const kit::test::Prompt& selector = kit::test::prompts()[0];
    EXPECT_EQ(selector.caption, "Universal Sounding Format File");
    EXPECT_EQ(selector.text, "Universal Sounding Format File|*.USF|");
    EXPECT_EQ(selector.buttons, kit::SelectOpen);
    EXPECT_EQ(kit::test::prompts()[1].id, DLG::INTEGER);
    EXPECT_EQ(USFIMPORT.PROPOSED, 2);

    // The second is a DC sounding: refused, saying which kinds are taken.
    const SOUNDING before = snapshot(S);
    EXPECT_TRUE(import("three.USF", "", 1));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(
        boxes()[0],
        "Sounding 2 of this file is of the type \"Schlumberger Array\".\r\nQVSN imports only EM Conductivity "
        "Data and Fixed Loop, Central Loop and Coincident Loop TEM soundings from USF files.");
    EXPECT_TRUE(same_sounding(S, before, exact));

    // The refusal still moved the proposal on, so this import takes sounding 3, the TEM one.
    EXPECT_FALSE(import("three.USF"));
    EXPECT_EQ(S.STYPE, TYPENAMES::FIXEDLOOP);
    EXPECT_EQ(S.NPTS, 53);
    EXPECT_EQ(S.NSWEEP, 3);
    // After the last the file is forgotten and the first is offered again.
    EXPECT_EQ(USFIMPORT.PROPOSED, 1);
    EXPECT_TRUE(USFIMPORT.FILE.empty());
    EXPECT_FALSE(import("three.USF"));
    EXPECT_EQ(S.STYPE, TYPENAMES::EMCONDUCTIVITY);

    // A number out of range: said, and the one after it proposed next.
    EXPECT_TRUE(import("three.USF", "0", 1));
    EXPECT_EQ(boxes().back(), "Sounding out of range.");
    EXPECT_EQ(USFIMPORT.PROPOSED, 1);
    // 4 is past the last of three: as after the last sounding, the proposal returns to 1 and the
    // file is forgotten.
    EXPECT_TRUE(import("three.USF", "4", 1));
    EXPECT_EQ(USFIMPORT.PROPOSED, 1);
    EXPECT_TRUE(USFIMPORT.FILE.empty());
    EXPECT_FALSE(import("three.USF", "3"));
    EXPECT_EQ(S.STYPE, TYPENAMES::FIXEDLOOP);

    // The prompt says how many there are.
    integer prompts = 0;
    for (const kit::test::Prompt& p : kit::test::prompts())
        if (p.kind == kit::test::Prompt::Dialog) ++prompts;
    EXPECT_EQ(prompts, 7);
}

TEST_F(UsfReaders, TheChoicePromptAndItsCancel) {
    write("one.USF", crlf({std::string(USFTITLE), "//SOUNDINGS:            1", "//END", " "}) + EMHEAD +
                         crlf({"INDEX, SPACING, HMD", "1 10 20", "/END", " "}));
    // Cancelling the choice sets IERR, leaves S exactly as the snapshot and shows no box.
    const SOUNDING before = snapshot(S);
    answerFile("one.USF");
    answerDialog(DLG::INTEGER, DLG::CANCEL);
    logical IERR = false;
    USFIN(S, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_TRUE(same_sounding(S, before, exact));
    EXPECT_TRUE(boxes().empty());
    // A file of one sounding still asks, and names the sounding after the
    // file when the file gives no name.
    EXPECT_FALSE(import("one.USF"));
    // With no SOUNDING_NAME in the file, the name is the file name without its extension.
    EXPECT_EQ(S.SNAME, fstr<24>("one"));
    EXPECT_EQ(S.NPTS, 1);
    // cancelFile makes the selector return no file, and USFIN then sets IERR.
    kit::test::cancelFile();
    IERR = false;
    USFIN(S, IERR);
    EXPECT_TRUE(IERR);
}

TEST_F(UsfReaders, FailedImportsLeaveTheSoundingAsItWas) {
    // LSAVED is set so the check below can show that a failed import leaves it set.
    S.LSAVED = true;
    SOUNDING mt = S;
    mt.unshare();
    mt.STYPE = TYPENAMES::MAGNETOTELLURIC;
    std::string mtfile;
    USFWRITEMAINHEAD(1, mtfile);
    write("mt.USF", mtfile);
    write("notusf.USF", "Schlumberger sounding\n1 2 3\n");
    write("bad.USF", crlf({std::string(USFTITLE), "//SOUNDINGS: 1", "//END", "/ARRAY: EM Conductivity Data",
                           "/SOUNDING_NAME: \"other\"", "/LOCATION: 9, 9, 9", "/POINTS: 2", "/END",
                           "INDEX, SPACING, HMD", "1 10 20", "2 x 30", "/END"}));
    const SOUNDING before = snapshot(S);
    const struct {
        const char* file;
        int boxes;
        std::string message;
    } cases[] = {
        {"mt.USF", 1, usferror(4, "end of file while trying to read line")},
        {"notusf.USF", 1, usferror(1, "File is not USF format")},
        {"bad.USF", 1, usferror(11, "Error reading floating point value: X.")},
    };
    for (const auto& c : cases) {
        answerFile(c.file);
        // A file that is not USF fails in the main header, before the choice is asked, so no
        // dialog answer is queued for it.
        if (std::string(c.file) != "notusf.USF") answerDialog(DLG::INTEGER, DLG::OK);
        answerMessageBox(1);
        logical IERR = false;
        USFIN(S, IERR);
        EXPECT_TRUE(IERR) << c.file;
        EXPECT_EQ(boxes(), std::vector<std::string>{c.message}) << c.file;
        EXPECT_TRUE(same_sounding(S, before, exact));
        EXPECT_TRUE(S.LSAVED);
        kit::test::reset();
    }
    // A file that is not there: the selector says so and asks again.
    answerFile("gone.USF");
    answerMessageBox(1);
    kit::test::cancelFile();
    logical IERR = false;
    USFIN(S, IERR);
    EXPECT_TRUE(IERR);
    ASSERT_FALSE(boxes().empty());
    EXPECT_NE(boxes().back().find("File not found"), std::string::npos) << boxes().back();
    EXPECT_TRUE(USFIMPORT.FILE.empty()) << "a failed choice is not remembered";
    EXPECT_TRUE(same_sounding(S, before, exact));
}

TEST_F(UsfReaders, AnInstrumentsFile) {
    // No title line, LF line ends, tabs, exponent form everywhere, quotes
    // here and there, lower-case codes, a keyword of its own, a column of
    // its own and lines longer than any fixed width.
    std::string t =
        "//SOUNDINGS: 1\n"
        "//END\n"
        "\n"
        "/ARRAY: \"CENTRAL LOOP TEM\"\n"
        "/SOUNDING_NAME: L5 Stn 200/N\n"
        "/LOCATION: 0.5123455E+06,\t0.6512345E+07,\t0.1234000E+03\n"
        "/LOOP_SIZE: 0.4000000E+02, 0.4000000E+02\n"
        "/COIL_LOCATION: 0.0 0.0\n"
        "/LENGTH_UNITS: \"m\"\n"
        "/CURRENT: 0.1500000E+02\n"
        "/RAMP_TIME: 0.5000000E-04\n"
        "/FREQUENCY: \"25\"\n"
        "/TIME_DELAY: 0.0\n"
        "/LOOP_TURNS: 0.2E+01\n"
        "/SWEEPS: 1\n"
        "/VOLTAGE_UNITS: \"v/amp\"\n"
        "/RECEIVER_SERIAL: 1234\n"
        "/POINTS: 0.4E+01" +
        std::string(300, ' ') +
        "\n"
        "/END\n"
        "\n"
        "INDEX,\tTIME,\tVOLTAGE\tST_DEV\n";
    const char* const data[] = {"1\t0.1000000E-04\t0.2500000E-02\t0.1E-04",
                                "2\t0.2000000E-04\t0.1250000E-02\t0.1E-04",
                                "3\t0.4000000E-04\t0.6250000E-03\t0.1E-04"};
    for (const char* d : data) t += std::string(d) + "\n";
    // The fourth data line has 400 tabs and 300 spaces between its words, which the splitter
    // treats as single separators, and POINTS has 300 trailing spaces.
    t += "4" + std::string(400, '\t') + "0.8E-04" + std::string(300, ' ') + "0.3125E-03\t0.1E-04\n/END\n";
    write("instrument.usf", t);
    EXPECT_FALSE(import("instrument.usf", "", 1));
    EXPECT_EQ(boxes(), std::vector<std::string>{usferror(21, "Unrecognized data header keyword: ST_DEV")});
    EXPECT_EQ(S.STYPE, TYPENAMES::CENTRALLOOP);
    // The unquoted name is taken whole, its spaces kept, and its slash becomes an underscore.
    EXPECT_EQ(S.SNAME, fstr<24>("L5 Stn 200_N"));
    EXPECT_FLOAT_EQ(S.XEAST, 512345.5f);
    EXPECT_FLOAT_EQ(S.YNORTH, 6512345.0f);
    EXPECT_FLOAT_EQ(S.LOOPX, 40);
    EXPECT_EQ(S.LUNIT, UNITLABELS::METERS);
    EXPECT_FLOAT_EQ(S.AMPS(1), 15);
    EXPECT_FLOAT_EQ(S.RAMP(1), 50);
    EXPECT_FLOAT_EQ(S.FREQ(1), 25);
    EXPECT_EQ(S.NTURNS(1), 2);
    EXPECT_EQ(S.VUNIT, fstr<10>("(uV/Amp)  "));
    ASSERT_EQ(S.NPTS, 4);
    EXPECT_FLOAT_EQ(S.TIME(1, 1), 0.01f);
    EXPECT_FLOAT_EQ(S.TIME(4, 1), 0.08f);
    // 0.25E-02 V/A is 2500 uV/A and 0.1E-04 s is 0.01 ms.
    EXPECT_FLOAT_EQ(S.VOLTS(1, 1), 2500.0f);
    EXPECT_FLOAT_EQ(S.VOLTS(4, 1), 312.5f);
    EXPECT_EQ(S.NSET(1), 4);
}

// ---- Round trips ---------------------------------------------------------------------------

struct UsfRoundTrip : UsfReaders {
    // Exports SND through the menu's writer and imports it again into S.
    void through_file(const SOUNDING& SND, const std::string& NAME = "trip.USF") {
        answerFile(NAME);
        // USFOUT writes to the file named by the queued selector answer.
        USFOUT(SND);
        ASSERT_TRUE(fs::exists(tmp.path / NAME));
        ASSERT_FALSE(import(NAME));
        EXPECT_TRUE(boxes().empty());
    }
};

// The tolerance is eight float epsilons of 1.2e-7 each, times the wanted value; for 75 that is
// about 0.000072. The added 1e-30 lets an exact zero match a wanted zero.
void expect_near_rel(real got, real want, const std::string& what) {
    EXPECT_NEAR(got, want, std::fabs(want) * 1.2e-7f * 8 + 1e-30f) << what;
}

TEST_F(UsfRoundTrip, EmConductivityComesBackTheSame) {
    SOUNDING em = S;
    em.unshare();
    em_sounding(em);
    through_file(em);
    // Header fields and geometry are compared exactly; the readings are compared with
    // EXPECT_FLOAT_EQ.
    EXPECT_EQ(S.SNAME, em.SNAME);
    EXPECT_EQ(S.STYPE, em.STYPE);
    EXPECT_EQ(S.LUNIT, em.LUNIT);
    EXPECT_EQ(S.AZIM, em.AZIM);
    EXPECT_EQ(S.IDATE, em.IDATE);
    EXPECT_EQ(S.TOFDAY, em.TOFDAY);
    EXPECT_EQ(S.XEAST, em.XEAST);
    EXPECT_EQ(S.YNORTH, em.YNORTH);
    EXPECT_EQ(S.ZELEV, em.ZELEV);
    EXPECT_EQ(S.NPTS, em.NPTS);
    EXPECT_EQ(S.NCOL, em.NCOL);
    EXPECT_EQ(S.NCOMP, em.NCOMP);
    EXPECT_EQ(S.ISNDVAR, em.ISNDVAR);
    EXPECT_EQ(S.NPANEL, em.NPANEL);
    // The mask and LOGDAT arrays are compared whole.
    EXPECT_TRUE(S.LMASK == em.LMASK);
    EXPECT_TRUE(S.LOGDAT == em.LOGDAT);
    for (integer i = 1; i <= em.NPTS; ++i) {
        for (integer c = 1; c <= 3; ++c) EXPECT_FLOAT_EQ(S.TIME(i, c), em.TIME(i, c));
        for (integer c = 1; c <= 2; ++c) {
            EXPECT_FLOAT_EQ(S.VOLTS(i, c), em.VOLTS(i, c));
            EXPECT_FLOAT_EQ(S.UVOLTS(i, c), em.UVOLTS(i, c));
        }
    }
}

TEST_F(UsfRoundTrip, TemComesBackTheSameWithItsRampAndDelay) {
    SOUNDING tem, temsm;
    TEMDATA(tem, temsm);
    tem.VUNIT = "(nV/A-m^2)";
    tem.SNAME = "TEM 7";
    tem.AZIM = 12.5f, tem.IDATE = 20210704, tem.TOFDAY = 9.75f;
    tem.RAMP(1) = 21.15f, tem.RAMP(2) = 75, tem.RAMP(3) = 120;
    // A delay under 0.05 ms, one of a few microseconds.
    tem.TSHIFT(1) = 0.0123f, tem.TSHIFT(2) = 0.004f, tem.TSHIFT(3) = 0.5f;
    tem.NTURNS(2) = 3;
    tem.LMASK(7, 1) = true;
    // Error bars of their own size at every gate, in percent.
    for (integer i = 1; i <= tem.NPTS; ++i) tem.UVOLTS(i, 1) = 2 + 0.1f * real(i);
    through_file(tem);
    EXPECT_EQ(S.SNAME, tem.SNAME);
    EXPECT_EQ(S.STYPE, tem.STYPE);
    EXPECT_EQ(S.VUNIT, tem.VUNIT);
    EXPECT_EQ(S.LUNIT, tem.LUNIT);
    EXPECT_EQ(S.AZIM, tem.AZIM);
    EXPECT_EQ(S.IDATE, tem.IDATE);
    EXPECT_EQ(S.TOFDAY, tem.TOFDAY);
    // Pairs of read-back and original values for loop size, coil position and location.
    const std::pair<real, real> geometry[] = {
        {S.LOOPX, tem.LOOPX}, {S.LOOPY, tem.LOOPY},   {S.COILX, tem.COILX}, {S.COILY, tem.COILY},
        {S.XEAST, tem.XEAST}, {S.YNORTH, tem.YNORTH}, {S.ZELEV, tem.ZELEV}};
    for (const auto& [a, b] : geometry) EXPECT_FLOAT_EQ(a, b);
    ASSERT_EQ(S.NPTS, tem.NPTS);
    EXPECT_EQ(S.NCOL, 2);
    EXPECT_EQ(S.NCOMP, 1);
    ASSERT_EQ(S.NSWEEP, 3);
    for (integer k = 1; k <= 3; ++k) {
        const std::string at = "sweep " + std::to_string(k);
        EXPECT_EQ(S.NSET(k), tem.NSET(k)) << at;
        EXPECT_EQ(S.NTURNS(k), tem.NTURNS(k)) << at;
        EXPECT_EQ(S.KCALC(k), tem.KCALC(k)) << at;
        expect_near_rel(S.RAMP(k), tem.RAMP(k), at + " ramp");
        expect_near_rel(S.TSHIFT(k), tem.TSHIFT(k), at + " delay");
        EXPECT_FLOAT_EQ(S.AMPS(k), tem.AMPS(k)) << at;
        EXPECT_FLOAT_EQ(S.AREA(k), tem.AREA(k)) << at;
        EXPECT_FLOAT_EQ(S.FREQ(k), tem.FREQ(k)) << at;
    }
    for (integer i = 1; i <= tem.NPTS; ++i) {
        expect_near_rel(S.TIME(i, 1), tem.TIME(i, 1), "time " + std::to_string(i));
        // The second TIME column is compared exactly, since TEMDATA sets it to zero.
        EXPECT_EQ(S.TIME(i, 2), tem.TIME(i, 2));
        expect_near_rel(S.VOLTS(i, 1), tem.VOLTS(i, 1), "voltage " + std::to_string(i));
        expect_near_rel(S.UVOLTS(i, 1), tem.UVOLTS(i, 1), "error bar " + std::to_string(i));
        EXPECT_EQ(bool(S.LMASK(i, 1)), bool(tem.LMASK(i, 1))) << i;
    }
}

// Every voltage label keeps its meaning through a USF file: it comes back
// as the same unit (or, for the older microvolts per square metre, the
// Geonics nanovolts), with the voltages converted to it; an error bar, a
// percentage of its voltage, comes back the same in any unit.
TEST_F(UsfRoundTrip, ATemVoltageUnitKeepsItsMeaning) {
    const struct {
        const char* label;
        const char* back;
        double scale;   // back = label's values times this
    } cases[] = {
        {"nV/m**2   ", "nV/m**2   ", 1},       {"(uV/m^2)  ", "nV/m**2   ", 1000},
        {"nV/Am**2  ", "(nV/A-m^2)", 1},       {"(nV/A-m^2)", "(nV/A-m^2)", 1},
        {"uV/Amp    ", "(uV/Amp)  ", 1},       {"(uV/Amp)  ", "(uV/Amp)  ", 1},
        {"V/Amp     ", "(uV/Amp)  ", 1e6},     {"(nT/sec)  ", "(nT/sec)  ", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SOUNDING tem, temsm;
        TEMDATA(tem, temsm);
        tem.VUNIT = c.label;
        // Every error bar is set to 5 percent so that the check shows it unchanged whatever the
        // unit's scale.
        for (integer i = 1; i <= tem.NPTS; ++i) tem.UVOLTS(i, 1) = 5;
        // Each row writes its own file, named after its index in the table.
        through_file(tem, "unit" + std::to_string(&c - cases) + ".USF");
        EXPECT_EQ(S.VUNIT, fstr<10>(c.back));
        for (integer i = 1; i <= tem.NPTS; ++i) {
            // For example, "V/Amp     " values come back multiplied by 1e6 under the uV/Amp label.
            expect_near_rel(S.VOLTS(i, 1), real(tem.VOLTS(i, 1) * c.scale), std::to_string(i));
            expect_near_rel(S.UVOLTS(i, 1), tem.UVOLTS(i, 1), std::to_string(i));
        }
    }
}

// ---- Damaged files ----------------------------------------------------------------------------

// Damaged files end in a sounding read or in a message, never in a crash or
// a hang, and whatever is read is a consistent record.
TEST_F(UsfReaders, DamagedFilesEndInAMessage) {
    SOUNDING em = S, tem, temsm;
    em.unshare();
    em_sounding(em);
    TEMDATA(tem, temsm);
    std::string good;
    USFWRITEMAINHEAD(2, good);
    USFWRITEEMS(em, good);
    USFWRITETEM(tem, good);
    // A fixed seed makes every run damage the file the same way, so a failing round can be found
    // again.
    std::mt19937 rng(20240612);
    for (int round = 0; round < 200; ++round) {
        // Each round reads its own damaged copy of the two-sounding file.
        const std::string t = damaged(good, rng, 10, "\r\n/SWEEP_NUMBER: 9\r\n/END\r\n");
        // Answers for up to 400 boxes are queued, one for each box a round may show.
        for (int i = 0; i < 400; ++i) answerMessageBox(1);
        // Sounding 1 is read into a copy of the EM record and sounding 2 into a copy of the TEM
        // record, each from a fresh source over the same text.
        for (integer which = 1; which <= 2; ++which) {
            kit::test::clearPrompts();
            USFSOURCE F;
            F.take(t);
            integer count = 0;
            SNDDATA D = which == 1 ? em.data() : tem.data();
            D.unshare();
            USFHEAD H;
            // The chain stops at the first failure. count >= which keeps USFFINDSOUNDING from
            // being asked for a sounding the main header says is not there.
            bool ok = USFREADMAINHEAD(F, count) && count >= which && USFFINDSOUNDING(F, which) &&
                      USFREADSOUNDINGHEAD(D, F, H);
            // A header read whole whose type has no reader: the import
            // refuses it with its own message.
            const bool refused = ok && !LISEMC(D.STYPE) && !LISLOOPTEM(D.STYPE);
            if (ok && LISEMC(D.STYPE))
                ok = USFREADEMS(D, F, H);
            else if (ok && LISLOOPTEM(D.STYPE))
                ok = USFREADTEM(D, F, H);
            else
                ok = false;
            // A table read in full must give at least one point, arrays that hold NPTS rows, a
            // last sweep that ends at NPTS and a sweep count within MAXUSFSWEEPS.
            if (ok) {
                EXPECT_GE(D.NPTS, 1) << round;
                EXPECT_TRUE(HOLDS(*D.TIME, D.NPTS, D.NCOL) && HOLDS(*D.VOLTS, D.NPTS, D.NCOMP) &&
                            HOLDS(*D.LMASK, D.NPTS, D.NCOMP) && HOLDS(*D.NSET, D.NSWEEP))
                    << round;
                EXPECT_EQ(D.NSET(D.NSWEEP), D.NPTS) << round;
                EXPECT_LE(D.NSWEEP, MAXUSFSWEEPS);
            } else if (!refused && count >= which) {
                EXPECT_FALSE(boxes().empty()) << round << " " << which;
            }
        }
        kit::test::reset();
    }
}

}  // namespace
}  // namespace extest
