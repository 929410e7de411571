// The USF writers: the three field forms, each kind's sounding block byte
// for byte where the layout is fixed, the sweeps of a TEM sounding, records
// that would lead a writer past its arrays, and the export command's file
// handling.
#include "exchange/usf_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "exchange/usf_format.h"
#include "exchange/usf_lines.h"
#include "kit/kit_test.h"
#include "sounding/record_shape.h"
#include "tests/exchange/support.h"
#include "tests/exchange/test_soundings.h"

namespace extest {
namespace {

using kit::test::answerFile;
using kit::test::answerMessageBox;

// Splits written text into its lines at each CR LF, dropping the pair. For example, "a\r\n \r\n"
// gives {"a", " "}, and empty text gives no line. A final piece without CR LF fails the test and
// is left out.
std::vector<std::string> written_lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        // EXPECT_NE does not stop the loop, so the break that follows is what keeps a text not
        // ending in CR LF from looping: `end - at` would take the rest of the text, and `at = npos
        // + 2` would wrap round to 1 and start the scan again.
        EXPECT_NE(end, std::string::npos) << "a line not ended by CR LF";
        if (end == std::string::npos) break;
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// The lines of the block of D written by WRITER (of a weighted sounding,
// where the writer asks).
template <typename W>
std::vector<std::string> usf_block(const SNDDATA& D, W WRITER) {
    // Writers that take a third argument get true, so the block is that of a weighted sounding and
    // carries no weighting line.
    std::string out;
    if constexpr (std::is_invocable_v<W, const SNDDATA&, std::string&>)
        WRITER(D, out);
    else
        WRITER(D, out, true);
    return written_lines(out);
}

// Returns the first line that starts with START, or the static "(none)" when no line does. The
// sentinel is static so the returned reference outlives the call. A found line is a reference into
// L, so L must outlive its use.
const std::string& line_of(const std::vector<std::string>& L, const std::string& start) {
    static const std::string none = "(none)";
    for (const std::string& l : L)
        if (l.starts_with(start)) return l;
    return none;
}

// The column-name line: the one after the header's "/END" and its blank.
std::string columns_of(const std::vector<std::string>& L) {
    // `i + 2 < L.size()` keeps L[i + 2] inside the vector and never subtracts from a short size.
    // Only the first "/END" counts, and that is the header's.
    for (std::size_t i = 0; i + 2 < L.size(); ++i)
        if (L[i] == "/END") return L[i + 2];
    return "(none)";
}

// Before each test, default_pair fills S and its companion SM. TEMDATA later takes both.
struct UsfWriters : Exchange {
    SOUNDING S, SM;
    void SetUp() override {
        Exchange::SetUp();
        default_pair(S, SM);
    }
};

// Integer fields are 12 characters wide. Fixed and exponent fields are 15 wide, with seven
// decimals and a two-digit exponent.
TEST(UsfFields, IntegerFixedAndExponentFields) {
    const struct {
        std::string got, want;
    } cases[] = {
        {USFINT(1), "           1"},
        {USFINT(-42), "         -42"},
        {USFINT(20190312), "    20190312"},
        {USFFIX(1.0f), "      1.0000000"},
        {USFFIX(-0.5f), "     -0.5000000"},
        {USFFIX(0.0f), "      0.0000000"},
        // A value below half the last decimal shows as zero.
        {USFFIX(3e-8f), "      0.0000000"},
        // Seven digits before the point fill the field.
        {USFFIX(1234567.0f), "1234567.0000000"},
        {USFFIX(-999999.0f), "-999999.0000000"},
        // Values the field cannot hold go out in exponent form, never as
        // asterisks that would not read back.
        {USFFIX(10000000.0f), "  0.1000000E+08"},
        {USFFIX(-1000000.0f), " -0.1000000E+07"},
        {USFFIX(1.0e20f), "  0.1000000E+21"},
        {USFEXP(0.000123456789f), "  0.1234568E-03"},
        {USFEXP(-2.5f), " -0.2500000E+01"},
        {USFEXP(0.0f), "  0.0000000E+00"},
        {USFEXP(3e-8f), "  0.3000000E-07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.want);
        // Width is checked on its own, so a failing case shows whether only the padding differs.
        EXPECT_EQ(c.got.size(), c.want.size());
    }
}

// The keyword table counts from 1. USFKEYWORDS keeps each name space-padded to 20 characters,
// while USFKEY gives it trimmed.
TEST(UsfFields, KeywordTableInIndexOrder) {
    EXPECT_EQ(USFKEY(1), "WIDTH");
    EXPECT_EQ(USFKEY(USFK::INDEX), "INDEX");
    EXPECT_EQ(USFK::INDEX, 25);
    EXPECT_EQ(USFK::CHARGEABILITY, 31);
    EXPECT_EQ(USFK::END, 59);
    EXPECT_EQ(USFKEY(USFK::RX_REMOTE_LOCATION), "RX_REMOTE_LOCATION");
    EXPECT_EQ(USFKEY(70), "ARRAY");
    EXPECT_EQ(USFKEYWORDS[USFK::TX_REMOTE_LOCATION].view(), "TX_REMOTE_LOCATION  ");
    // Every index up to NUSFKEYWORDS must give a non-empty name unlike each name before it. Since
    // index 70 is ARRAY, the table holds at least 70 names.
    for (integer k = 1; k <= NUSFKEYWORDS; ++k) {
        EXPECT_FALSE(USFKEY(k).empty()) << k;
        for (integer j = 1; j < k; ++j) EXPECT_NE(USFKEY(j), USFKEY(k));
    }
}

TEST(UsfFields, MainHeader) {
    std::string out;
    USFWRITEMAINHEAD(1, out);
    // Each block, the main header too, ends with a line holding a single space.
    EXPECT_EQ(out, "//USF: Universal Sounding Format\r\n//SOUNDINGS:            1\r\n//END\r\n \r\n");
}

TEST_F(UsfWriters, SchlumbergerBlockByteForByte) {
    S.STYPE = TYPENAMES::SCHLUMBERGER;
    S.SNAME = "Site 12";
    S.AZIM = 45;
    S.IDATE = 20190312;
    S.TOFDAY = 10.5f;
    S.XEAST = 1000, S.YNORTH = 2000, S.ZELEV = 150;
    S.LUNIT = UNITLABELS::METERS;
    // DATARESIZE gives 2 points, 2 columns and 1 component. TIME(i, 1) is written as the spacing,
    // TIME(i, 2) as MN, and VOLTS(i, 1) as the resistivity.
    ASSERT_TRUE(DATARESIZE(S, 2, 2, 1, false));
    S.TIME(1, 1) = 1, S.TIME(1, 2) = 0.5f, S.VOLTS(1, 1) = 100;
    S.TIME(2, 1) = 2.5f, S.TIME(2, 2) = 0.5f, S.VOLTS(2, 1) = 120.5f;
    std::string out;
    USFWRITEDC(S, out);
    // The array name keeps the padding of its 20-character field. LOCATION is three fixed fields
    // joined by ", ".
    EXPECT_EQ(out,
              "/ARRAY: Schlumberger Array  \r\n"
              "/AZIMUTH:      45.0000000\r\n"
              "/DATE:     20190312\r\n"
              "/DAYTIME:      10.5000000\r\n"
              "/LOCATION:    1000.0000000,    2000.0000000,     150.0000000\r\n"
              "/LENGTH_UNITS: M\r\n"
              "/POINTS:            2\r\n"
              "/SOUNDING_NAME: \"Site 12\"\r\n"
              "/END\r\n"
              " \r\n"
              "INDEX, SPACING, RESISTIVITY, MN\r\n"
              "           1,       1.0000000,     100.0000000,       0.5000000\r\n"
              "           2,       2.5000000,     120.5000000,       0.5000000\r\n"
              "/END\r\n"
              " \r\n");
    // Writing twice gives the same text and leaves the sounding as it was.
    std::string again;
    USFWRITEDC(S, again);
    EXPECT_EQ(again, out);
}

// The IP column is named from IPUNIT: "(pfe)" and "(percent)" give PFE, "(mSec)" gives
// CHARGEABILITY, "(mRad)" gives PHASE. Only with two components is it written. Across these cases,
// the MN column appears only for Schlumberger with two columns.
TEST_F(UsfWriters, DcColumnsByArrayAndIP) {
    const struct {
        const fstr<20>* type;
        integer ncol, ncomp;
        const char* ipunit;
        const char* columns;
        bool dipole;
    } cases[] = {
        {&TYPENAMES::SCHLUMBERGER, 2, 2, "(pfe)     ", "INDEX, SPACING, RESISTIVITY, PFE, MN", false},
        {&TYPENAMES::SCHLUMBERGER, 1, 1, "", "INDEX, SPACING, RESISTIVITY", false},
        {&TYPENAMES::WENNER, 2, 1, "", "INDEX, SPACING, RESISTIVITY", false},
        {&TYPENAMES::WENNER, 1, 2, "(mSec)    ", "INDEX, SPACING, RESISTIVITY, CHARGEABILITY", false},
        {&TYPENAMES::POLEPOLE, 1, 2, "(mRad)    ", "INDEX, SPACING, RESISTIVITY, PHASE", false},
        {&TYPENAMES::DIPOLEDIPOLE, 1, 2, "(percent)", "INDEX, SPACING, RESISTIVITY, PFE", true},
        {&TYPENAMES::POLEDIPOLE, 1, 1, "", "INDEX, SPACING, RESISTIVITY", true},
        {&TYPENAMES::GROUNDINGIMPEDANCE, 1, 1, "", "INDEX, SPACING, RESISTIVITY", false},
    };
    for (const auto& c : cases) {
        S.STYPE = *c.type;
        S.IPUNIT = c.ipunit;
        S.DIPLEN = 25;
        ASSERT_TRUE(DATARESIZE(S, 3, c.ncol, c.ncomp, false));
        const std::vector<std::string> L = usf_block(S, USFWRITEDC);
        // The array type is printed as a label for a failing case.
        EXPECT_EQ(columns_of(L), c.columns) << c.type->trimmed();
        EXPECT_EQ(line_of(L, "/DIPOLE_LENGTH"), c.dipole ? "/DIPOLE_LENGTH:      25.0000000" : "(none)");
        if (c.dipole) {
            EXPECT_EQ(L[4], "/DIPOLE_LENGTH:      25.0000000") << "between DAYTIME and LOCATION";
        }
        // Ten header lines including "/END" and its blank, the column line, 3 points, then "/END"
        // and a blank: 10 + 1 + 3 + 2 = 16. The dipole length adds one.
        EXPECT_EQ(L.size(), c.dipole ? 17u : 16u);
        EXPECT_EQ(line_of(L, "/LENGTH_UNITS"), "/LENGTH_UNITS: M");
    }
    // Meters are written as the code M, feet in full.
    S.LUNIT = UNITLABELS::FEET;
    EXPECT_EQ(line_of(usf_block(S, USFWRITEDC), "/LENGTH_UNITS"), "/LENGTH_UNITS: FEET");
    // No point: the header, the column names and the closing "/END".
    ASSERT_TRUE(DATARESIZE(S, 0, 1, 1, false));
    const std::vector<std::string> none = usf_block(S, USFWRITEDC);
    // 10 header lines + the column line + "/END" + the blank = 13.
    ASSERT_EQ(none.size(), 13u);
    EXPECT_EQ(none[10], "INDEX, SPACING, RESISTIVITY");
    EXPECT_EQ(none[11], "/END");
}

// A MaxMin record with NPTS points, where point i has frequency 110·i, spacing 50 + i and height
// 1.5 + i. Every point reads -12.25 in phase and 3.5 in quadrature. An ASSERT in this void helper
// returns from the helper only, not from the calling test.
void maxmin(SOUNDING& S, integer ISNDVAR, integer NPTS = 2) {
    S.STYPE = TYPENAMES::HORIZCOPLANAR;
    S.ISNDVAR = ISNDVAR;
    ASSERT_TRUE(DATARESIZE(S, NPTS, 3, 2, false));
    for (integer i = 1; i <= NPTS; ++i) {
        S.TIME(i, 1) = 110.0f * real(i);
        S.TIME(i, 2) = 50.0f + real(i);
        S.TIME(i, 3) = 1.5f + real(i);
        S.VOLTS(i, 1) = -12.25f;
        S.VOLTS(i, 2) = 3.5f;
    }
}

// ISNDVAR names the one quantity written as a column. The other two go into the header, taken from
// point 1: spacing 50 + 1 = 51, height 1.5 + 1 = 2.5, frequency 110. With ISNDVAR 0, all three are
// columns and the header has no fixed line.
TEST_F(UsfWriters, MaxMinForEachVaryingQuantity) {
    const struct {
        integer isndvar;
        const char* fixed1;
        const char* fixed2;
        const char* columns;
        const char* point2;
    } cases[] = {
        {1, "/SPACING:      51.0000000", "/HEIGHT:       2.5000000", "INDEX, FREQUENCY, INPHASE, QUADRATURE",
         "           2,     220.0000000,     -12.2500000,       3.5000000"},
        {2, "/FREQUENCY:     110.0000000", "/HEIGHT:       2.5000000", "INDEX, SPACING, INPHASE, QUADRATURE",
         "           2,      52.0000000,     -12.2500000,       3.5000000"},
        {3, "/FREQUENCY:     110.0000000", "/SPACING:      51.0000000", "INDEX, HEIGHT, INPHASE, QUADRATURE",
         "           2,       3.5000000,     -12.2500000,       3.5000000"},
        {0, nullptr, nullptr, "INDEX, FREQUENCY, SPACING, HEIGHT, INPHASE, QUADRATURE",
         "           2,     220.0000000,      52.0000000,       3.5000000,     -12.2500000,       3.5000000"},
    };
    for (const auto& c : cases) {
        maxmin(S, c.isndvar);
        const std::vector<std::string> L = usf_block(S, USFWRITEMAXMIN);
        // In this block, LOCATION comes fifth, right after DAYTIME. The fixture's coordinates are
        // all zero.
        EXPECT_EQ(L[4], "/LOCATION:       0.0000000,       0.0000000,       0.0000000") << c.isndvar;
        EXPECT_EQ(L[7], "/LENGTH_UNITS: M");
        if (c.fixed1) {
            EXPECT_EQ(L[8], c.fixed1);
            EXPECT_EQ(L[9], c.fixed2);
            EXPECT_EQ(L[10], "/END");
        } else {
            EXPECT_EQ(L[8], "/END");
        }
        EXPECT_EQ(columns_of(L), c.columns) << c.isndvar;
        // The third line from the end is the last point, just before "/END" and its blank. Point 2
        // has frequency 220, spacing 52 and height 3.5.
        EXPECT_EQ(L[L.size() - 3], c.point2) << c.isndvar;
    }
    // Without a point there is no first point to take the fixed values from.
    maxmin(S, 1, 0);
    const std::vector<std::string> L = usf_block(S, USFWRITEMAXMIN);
    EXPECT_EQ(L[8], "/END");
    EXPECT_EQ(columns_of(L), "INDEX, FREQUENCY, INPHASE, QUADRATURE");
}

// Both points share frequency 9800 and spacing 3.75, with height i. HMD reads 25.5 and VMD 31.25,
// and UVOLTS holds the error bars as percentages.
void emconductivity(SOUNDING& S, integer ISNDVAR) {
    S.STYPE = TYPENAMES::EMCONDUCTIVITY;
    S.ISNDVAR = ISNDVAR;
    ASSERT_TRUE(DATARESIZE(S, 2, 3, 2, false));
    for (integer i = 1; i <= 2; ++i) {
        S.TIME(i, 1) = 9800, S.TIME(i, 2) = 3.75f, S.TIME(i, 3) = real(i);
        S.VOLTS(i, 1) = 25.5f, S.VOLTS(i, 2) = 31.25f;
        // In percent: 0.51 and 0.75 mS/m.
        S.UVOLTS(i, 1) = 2, S.UVOLTS(i, 2) = 2.4f;
    }
    // Point 2 is masked in the horizontal dipole only.
    S.LMASK(2, 1) = true;
}

TEST_F(UsfWriters, EmConductivityInEachMode) {
    // Point 2's leading fields. Its height is 2 because the height follows the point's index.
    const std::string times = "           2,    9800.0000000,       3.7500000,       2.0000000, ";
    // The error bars in mS/m, as the readings.
    const std::string hmd = "     25.5000000,       0.5100000,            0";
    const std::string vmd = "     31.2500000,       0.7500000,            1";
    const struct {
        integer isndvar;
        const char* columns;
        std::string point2;
    } cases[] = {
        {1, "INDEX, FREQUENCY, SPACING, HEIGHT, HMD, ERROR_BAR, MASK, VMD, ERROR_BAR, MASK",
         times + hmd + ", " + vmd},
        {2, "INDEX, FREQUENCY, SPACING, HEIGHT, HMD, ERROR_BAR, MASK", times + hmd},
        {3, "INDEX, FREQUENCY, SPACING, HEIGHT, VMD, ERROR_BAR, MASK", times + vmd},
        {0, "INDEX, FREQUENCY, SPACING, HEIGHT, HMD, ERROR_BAR, MASK, VMD, ERROR_BAR, MASK",
         times + hmd + ", " + vmd},
    };
    // ISNDVAR 1 and 0 both write both dipoles. ISNDVAR 2 writes the HMD only, and 3 writes the VMD
    // only.
    for (const auto& c : cases) {
        emconductivity(S, c.isndvar);
        const std::vector<std::string> L = usf_block(S, USFWRITEEMS);
        EXPECT_EQ(L[5], "/POINTS:            2");
        EXPECT_EQ(L[6], "/SOUNDING_NAME: \"" + S.SNAME.trimmed() + "\"");
        EXPECT_EQ(L[7], "/LENGTH_UNITS: M");
        EXPECT_EQ(L[8], "/END");
        EXPECT_EQ(columns_of(L), c.columns) << c.isndvar;
        EXPECT_EQ(L[L.size() - 3], c.point2) << c.isndvar;
    }
}

// An error bar is written in its reading's unit, as the import takes it: a
// reading of 0 keeps its error in that unit, and a bar the record does not
// hold (0 or less, a placeholder, no number), which no fit weighs by, is
// written as 0, the format's "no error". Both had been written as they
// stood: 1 on a reading of 0 as 0, -2.7 (percent) as -2.7 mS/m, 5.4E19 as
// 5.4E19 mS/m, NaN as a word the import refuses.
TEST_F(UsfWriters, ErrorBarsAsTheImportTakesThem) {
    // Each case rebuilds the record with only the HMD written, then replaces point 1's reading and
    // bar.
    const real nan = std::numeric_limits<real>::quiet_NaN();
    const struct {
        real reading, bar;
        const char* written;
    } cases[] = {
        {25.5f, 2, "0.5100000"}, {0, 1, "1.0000000"},        {25.5f, -2.7f, "0.0000000"},
        {25.5f, 5.4e19f, "0.0000000"}, {25.5f, nan, "0.0000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        emconductivity(S, 2);
        S.VOLTS(1, 1) = c.reading;
        S.UVOLTS(1, 1) = c.bar;
        const std::vector<std::string> L = usf_block(S, USFWRITEEMS);
        // Point 1 sits four lines from the end: point 2, "/END" and the blank follow it.
        ASSERT_GE(L.size(), 4u);
        const std::vector<std::string> point1 = USFWORDS(L[L.size() - 4]);
        // USFWORDS splits on the commas and trims, giving index, frequency, spacing, height, HMD,
        // error bar and mask. Word 5 is the bar.
        ASSERT_EQ(point1.size(), 7u) << L[L.size() - 4];
        EXPECT_EQ(point1[5], c.written);
    }
}

// A sounding whose fits do not weigh by the error bars it holds says so as
// the last line of its header; one whose fits do, or that holds no error
// bar, says nothing.
TEST_F(UsfWriters, AnUnweightedSoundingSaysSoInItsHeader) {
    // The line is expected only when the fits are unweighted and the record holds error bars. This
    // holds for TEM and EM conductivity alike.
    const struct {
        bool tem, weighted, bars, said;
    } cases[] = {
        {false, false, true, true}, {true, false, true, true},   {false, true, true, false},
        {true, true, true, false},  {false, false, false, false}, {true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tem) + std::to_string(c.weighted) + std::to_string(c.bars));
        if (c.tem)
            TEMDATA(S, SM);
        else
            emconductivity(S, 1);
        // An all-zero UVOLTS is a record holding no error bar.
        S.UVOLTS.fill(c.bars ? 5.0f : 0.0f);
        std::string out;
        (c.tem ? USFWRITETEM : USFWRITEEMS)(S, out, c.weighted);
        const std::vector<std::string> L = written_lines(out);
        // The first "/END" closes the main header. A match at the first line would leave no line
        // before it to check.
        const auto end = std::find(L.begin(), L.end(), "/END");
        ASSERT_NE(end, L.begin());
        ASSERT_NE(end, L.end());
        EXPECT_EQ(*(end - 1) == "/WEIGHTING: NONE", c.said) << *(end - 1);
        // The weighting line appears at most once, so TEM sweep headers never repeat it.
        EXPECT_EQ(std::count(L.begin(), L.end(), "/WEIGHTING: NONE"), c.said ? 1 : 0);
    }
}

// TEMDATA gives 3 sweeps over 53 points. NSET holds each sweep's last point: 20, 37 and 53.
TEST_F(UsfWriters, TemSweepsEachWithItsHeader) {
    TEMDATA(S, SM);
    ASSERT_EQ(S.NSWEEP, 3);
    // RAMP is scaled by 1e-6, so 21.15 is written as 0.2115E-04 s. TSHIFT is scaled by 1e-3, so
    // 0.0123 is written as 0.123E-04 s and 0.5 as 0.5E-03 s.
    S.RAMP(1) = 21.15f, S.RAMP(2) = 75, S.RAMP(3) = 0;
    S.TSHIFT(1) = 0.0123f, S.TSHIFT(2) = 0, S.TSHIFT(3) = 0.5f;
    S.VUNIT = "(uV/m^2)  ";
    S.LMASK(5, 1) = true;
    S.UVOLTS(1, 1) = 5;  // percent
    const std::vector<std::string> L = usf_block(S, USFWRITETEM);
    const char* const head[] = {"/ARRAY: Fixed Loop TEM      ",
                                "/AZIMUTH:",
                                "/DATE:",
                                "/DAYTIME:",
                                "/COIL_LOCATION:",
                                "/LOOP_SIZE:",
                                "/COIL_SIZE:",
                                "/CURRENT:",
                                "/LOOP_TURNS:",
                                "/RAMP_TIME:",
                                "/FREQUENCY:",
                                "/TIME_DELAY:",
                                "/LOCATION:",
                                "/POINTS:",
                                "/SOUNDING_NAME:",
                                "/LENGTH_UNITS:",
                                "/SWEEPS:",
                                "/VOLTAGE_UNITS:",
                                "/END"};
    for (std::size_t i = 0; i < std::size(head); ++i) EXPECT_TRUE(L[i].starts_with(head[i])) << L[i];
    // Ramp and delay in seconds with all their digits.
    EXPECT_EQ(L[9], "/RAMP_TIME:   0.2115000E-04");
    EXPECT_EQ(L[11], "/TIME_DELAY:   0.1230000E-04");
    EXPECT_EQ(L[16], "/SWEEPS:            3");
    EXPECT_EQ(L[17], "/VOLTAGE_UNITS: V/M2");
    EXPECT_EQ(L[20], "INDEX, TIME, VOLTAGE, ERROR_BAR, MASK");
    // Gate times as the sounding holds them, in seconds; volts, the error
    // bars too: 5 percent of the voltage.
    const std::string first = USFINT(1) + ", " + USFEXP(real(double(S.TIME(1, 1)) * 1e-3)) + ", " +
                              USFEXP(real(double(S.VOLTS(1, 1)) * 1e-6)) + ", ";
    ASSERT_TRUE(L[21].starts_with(first)) << L[21];
    ASSERT_TRUE(L[21].ends_with(", " + USFINT(1))) << L[21];
    // The bar is the 15-character field right after the prefix. The tolerance is one millionth of
    // the voltage in volts.
    const double error = std::stod(L[21].substr(first.size(), 15));
    EXPECT_NEAR(error, 0.05 * std::fabs(S.VOLTS(1, 1)) * 1e-6, 1e-6 * std::fabs(S.VOLTS(1, 1)) * 1e-6);
    EXPECT_TRUE(L[25].ends_with("           0")) << "point 5 is masked";
    // Sweep 2 opens before point 21, sweep 3 before point 38; the points
    // count on through the sweeps.
    const std::vector<std::string> sweep2 = {" ",
                                             "/SWEEP_NUMBER:            2",
                                             "/COIL_SIZE: " + USFFIX(S.AREA(2)),
                                             "/CURRENT: " + USFFIX(S.AMPS(2)),
                                             "/LOOP_TURNS: " + USFINT(S.NTURNS(2)),
                                             "/RAMP_TIME:   0.7500000E-04",
                                             "/FREQUENCY: " + USFFIX(S.FREQ(2)),
                                             "/TIME_DELAY:   0.0000000E+00",
                                             "/END",
                                             " "};
    EXPECT_TRUE(L[40].starts_with(USFINT(20) + ", "));
    EXPECT_EQ(std::vector<std::string>(L.begin() + 41, L.begin() + 51), sweep2);
    EXPECT_TRUE(L[51].starts_with(USFINT(21) + ", "));
    EXPECT_EQ(L[69], "/SWEEP_NUMBER:            3");
    EXPECT_EQ(L[73], "/RAMP_TIME:   0.0000000E+00");
    EXPECT_EQ(L[75], "/TIME_DELAY:   0.5000000E-03");
    EXPECT_TRUE(L[78].starts_with(USFINT(38) + ", "));
    EXPECT_TRUE(L[93].starts_with(USFINT(53) + ", "));
    EXPECT_EQ(L[94], "/END");
    EXPECT_EQ(L.size(), 96u);
}

// The code drops the scale prefix, which becomes a factor. A microvolt reading is scaled by 1e-6
// (12 becomes 0.12E-04), a nano one by 1e-9, and V/Amp stays at 12. Spellings with and without
// parentheses, and with ** for the power, map to the same code.
TEST_F(UsfWriters, TemVoltageUnitsAndTheirFactors) {
    TEMDATA(S, SM);
    S.VOLTS(1, 1) = 12;
    const struct {
        const char* vunit;
        const char* code;
        const char* volts;
    } cases[] = {
        {"(uV/Amp)  ", "V/AMP", "  0.1200000E-04"}, {"(nV/A-m^2)", "V/AM2", "  0.1200000E-07"},
        {"(uV/m^2)  ", "V/M2", "  0.1200000E-04"},  {"(nT/sec)  ", "T/SEC", "  0.1200000E-07"},
        {"uV/Amp    ", "V/AMP", "  0.1200000E-04"}, {"V/Amp     ", "V/AMP", "  0.1200000E+02"},
        {"nV/Am**2  ", "V/AM2", "  0.1200000E-07"}, {"nV/m**2   ", "V/M2", "  0.1200000E-07"},
    };
    for (const auto& c : cases) {
        S.VUNIT = c.vunit;
        const std::vector<std::string> L = usf_block(S, USFWRITETEM);
        EXPECT_EQ(L[17], std::string("/VOLTAGE_UNITS: ") + c.code) << c.vunit;
        // USFWORDS trims each word, so the expected field drops its two leading spaces.
        EXPECT_EQ(USFWORDS(L[21])[2], std::string(c.volts).substr(2)) << c.vunit;
    }
}

TEST_F(UsfWriters, AOneSweepTemSoundingHasNoSweepHeader) {
    TEMDATA(S, SM);
    S.NSWEEP = 1;
    S.NSET(1) = S.NPTS;
    const std::vector<std::string> L = usf_block(S, USFWRITETEM);
    EXPECT_EQ(line_of(L, "/SWEEP_NUMBER"), "(none)");
    // 21 lines up to the column names, then 53 points, then "/END" and its blank.
    EXPECT_EQ(L.size(), 21u + 53u + 2u);
}

TEST_F(UsfWriters, RecordsThatWouldLeadPastTheirArraysAreWrittenWithinThem) {
    // The last sweep ends before the last point, and a sweep count beyond
    // the sweep arrays: no sweep header past the arrays, none past NSWEEP.
    TEMDATA(S, SM);
    // Sweep 3 now ends at point 40. Points 41 to 53 belong to no sweep but are still written, and
    // no sweep 4 header appears, so the size stays 96.
    S.NSET(3) = 40;
    std::vector<std::string> L = usf_block(S, USFWRITETEM);
    EXPECT_EQ(line_of(L, "/SWEEP_NUMBER:            4"), "(none)");
    EXPECT_EQ(L.size(), 96u);
    // With five sweeps and arrays for three, sweep 4's header is written with zeros rather than
    // read past the arrays. Sweep 5 is written too, and nothing beyond.
    S.NSWEEP = 5;
    L = usf_block(S, USFWRITETEM);
    const auto four = std::find(L.begin(), L.end(), "/SWEEP_NUMBER:            4");
    ASSERT_NE(four, L.end());
    EXPECT_EQ(*(four + 1), "/COIL_SIZE:       0.0000000") << "sweep 4 is beyond the arrays";
    EXPECT_EQ(line_of(L, "/SWEEP_NUMBER:            5"), "/SWEEP_NUMBER:            5");
    EXPECT_EQ(line_of(L, "/SWEEP_NUMBER:            6"), "(none)");

    // A sounding whose arrays do not hold its points is not writable.
    EXPECT_TRUE(USFWRITABLE(S));
    // The arrays hold 53 points, so a count of 54 is refused.
    S.NPTS = 54;
    EXPECT_FALSE(USFWRITABLE(S));
    emconductivity(S, 3);
    EXPECT_TRUE(USFWRITABLE(S));
    // One component is enough when only the HMD is written (ISNDVAR 2). Writing both dipoles
    // (ISNDVAR 1) needs a second component.
    ASSERT_TRUE(DATARESIZE(S, 2, 3, 1, false));
    S.ISNDVAR = 2;
    EXPECT_TRUE(USFWRITABLE(S)) << "the HMD only is written";
    S.ISNDVAR = 1;
    EXPECT_FALSE(USFWRITABLE(S));
}

TEST_F(UsfWriters, AFieldThatFillsItsWidthStaysItsOwnWord) {
    S.STYPE = TYPENAMES::WENNER;
    ASSERT_TRUE(DATARESIZE(S, 1, 1, 1, false));
    // 1234567 fills all 15 characters with no leading space, and the ", " separator still keeps it
    // a word of its own.
    S.TIME(1, 1) = 1234567.0f;
    S.VOLTS(1, 1) = 10;
    const std::vector<std::string> L = usf_block(S, USFWRITEDC);
    const std::vector<std::string> words = USFWORDS(L[L.size() - 3]);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], "1");
    EXPECT_EQ(words[1], "1234567.0000000");
}

// ---- The export command ---------------------------------------------------------------

TEST_F(UsfWriters, ExportWritesOneSoundingAndReplacesAnOldFileWhole) {
    // 5000 bytes, far longer than the new block, so any stale tail would show as an 'x'.
    write("old.USF", std::string(5000, 'x'));
    answerFile("old.USF");
    answerMessageBox(1);  // replace it?
    USFOUT(S);
    // No answer is left over, so the file dialog and the replace question were both asked.
    EXPECT_EQ(kit::test::pendingAnswers(), 0u);
    const std::string text = read("old.USF");
    EXPECT_TRUE(text.starts_with("//USF: Universal Sounding Format\r\n//SOUNDINGS:            1\r\n"));
    EXPECT_TRUE(text.ends_with("/END\r\n \r\n"));
    EXPECT_EQ(text.find('x'), std::string::npos);
    const kit::test::Prompt& selector = kit::test::prompts()[0];
    EXPECT_EQ(selector.caption, "Universal Sounding Format File");
    EXPECT_EQ(selector.text, "Universal Sounding Format File|*.USF|");
    EXPECT_EQ(selector.buttons, 47);
    std::string dc;
    USFWRITEMAINHEAD(1, dc);
    USFWRITEDC(S, dc);
    // The file is exactly the main header for one sounding followed by the DC writer's block of
    // the fixture's sounding.
    EXPECT_EQ(text, dc);
}

// The queued answer goes to the refusal box. It is the only prompt, so no file dialog opens, and
// the temporary folder stays empty.
TEST_F(UsfWriters, MtIsRefusedWithAMessageAndNothingIsAsked) {
    S.STYPE = TYPENAMES::MAGNETOTELLURIC;
    answerMessageBox(1);
    USFOUT(S);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0],
              "MT soundings cannot be exported to a USF file.\r\nUSF export takes DC resistivity, DC/IP, "
              "MaxMin, EM "
              "conductivity and TEM soundings.");
    EXPECT_EQ(kit::test::prompts().size(), 1u);
    EXPECT_TRUE(fs::is_empty(tmp.path));
}

// Prompts pile up across the three exports, so later checks look at the last one.
TEST_F(UsfWriters, FilesThatCannotBeWrittenAreReportedInTheUsfBox) {
    // The new file cannot be made beside the target.
    kit::test::failSave(kit::test::SaveStep::Create);
    answerFile("blocked.USF");
    answerMessageBox(1);
    USFOUT(S);
    ASSERT_EQ(kit::test::prompts().size(), 2u);
    const kit::test::Prompt& box = kit::test::prompts()[1];
    EXPECT_EQ(box.caption, "USF File Error");
    // The open message keeps its space before the colon. No partial file is left at the target.
    EXPECT_EQ(box.text, "CANNOT OPEN FILE :" + (tmp.path / "blocked.USF").string());
    EXPECT_FALSE(fs::exists(tmp.path / "blocked.USF"));

    write("kept.USF", "old\n");
    answerFile("kept.USF");
    answerMessageBox(1);  // replace it?
    answerMessageBox(1);  // the failure
    kit::test::failSave(kit::test::SaveStep::Write);
    USFOUT(S);
    EXPECT_EQ(kit::test::prompts().back().text,
              "CANNOT WRITE FILE: " + (tmp.path / "kept.USF").string());
    // A failed write leaves the old file's contents untouched.
    EXPECT_EQ(read("kept.USF"), "old\n");

    // Cancelling the file dialog ends the export, so no box follows it.
    kit::test::cancelFile();
    USFOUT(S);
    EXPECT_EQ(kit::test::prompts().back().kind, kit::test::Prompt::FileSelect);
}

}  // namespace
}  // namespace extest
