// The older TEM product's ASCII .TEM files: a file of each instrument
// family written column by column from its layout, the sweeps, the gate
// times, units and limits, and files that do not read, which leave the
// sounding as it was.
#include "exchange/ascii_tem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kit/kit_test.h"
#include "lib/fortran_format.h"
#include "lib/line_reader.h"
#include "sounding/record_shape.h"
#include "tests/exchange/support.h"
#include "tests/exchange/test_soundings.h"

namespace extest {
namespace {

using kit::test::answerFile;
using kit::test::answerMessageBox;

std::string F(double v, int w, int d) { return fmt_f(v, w, d); }
std::string I(long long v, int w) { return fmt_i(v, w); }
std::string A(const std::string& t, std::size_t w) { return (t + std::string(w, ' ')).substr(0, w); }
const std::string X5(5, ' ');

// (5X,5F10.3,2I5): a sweep line, or the geometry line.
std::string sweepline(double amps, double ramp, double freq, double area, double tshift, int i1, int i2) {
    return X5 + F(amps, 10, 3) + F(ramp, 10, 3) + F(freq, 10, 3) + F(area, 10, 3) + F(tshift, 10, 3) +
           I(i1, 5) + I(i2, 5);
}
// (I5,3E13.4): a data line.
std::string dataline(int index, double time, double volts, double error) {
    return I(index, 5) + fmt_e(time, 13, 4) + fmt_e(volts, 13, 4) + fmt_e(error, 13, 4);
}
std::string separator() { return dataline(0, 0, 0, 0); }

// Gate i of a sweep: times from 0.1 ms, voltages falling.
std::string gate(int i, int sweep = 1, double error = 5) {
    return dataline(i, 0.1 * i * sweep, 1000.0 / (i * i * sweep), error);
}

std::string text_of(std::initializer_list<std::string> L) {
    std::string t;
    for (const std::string& l : L) t += l + "\n";
    return t;
}

// The generic layout's header: instrument CODE, loop LOOP, flag letter FLAG.
std::string generic_header(const std::string& name = "stn12", const std::string& code = "PHOE",
                           const std::string& loop = "CLHZ", char flag = 't') {
    return text_of({X5 + A(name, 8) + "  " + loop + F(123.5, 10, 3) + "  " + code + "  " +
                        F(512345.25, 13, 4) + F(6512345.5, 13, 4),
                    X5 + A("Client: Oreco", 30) + std::string(10, ' ') + A("Job 17", 15),
                    X5 + A("Operator: JS", 30) + X5 + A("Line 5", 30),
                    sweepline(15, 21.15, 25, 100, 0.012, 3, 40) + " " + flag + " " + "x",
                    X5 + F(40, 10, 3) + F(5, 10, 3) + F(-5, 10, 3) + F(60, 10, 3),
                    "  GATE    TIME          VOLTAGE      ERROR"});
}

struct AsciiTem : Exchange {
    SOUNDING S, SM;
    void SetUp() override {
        Exchange::SetUp();
        default_pair(S, SM);
    }
    // Reads FILE (written with TEXT) answering BOXES message boxes; IERR.
    bool import(const std::string& file, const std::string& text, int boxes = 0) {
        write(file, text);
        answerFile(file);
        for (int i = 0; i < boxes; ++i) answerMessageBox(1);
        logical IERR = false;
        ASCIOTEM(S, IERR);
        EXPECT_EQ(kit::test::pendingAnswers(), 0u) << kit::test::describePendingAnswers();
        return IERR;
    }
};

TEST_F(AsciiTem, GenericFileOfOneSweep) {
    std::string t = generic_header();
    for (int i = 1; i <= 12; ++i) t += gate(i) + "\n";
    S.LSWPFLAG = false;
    const fstr<10> vunit = S.VUNIT;
    EXPECT_FALSE(import("site.TEM", t));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(kit::test::prompts()[0].text, "VOKRA ASCII TEM Data File|*.TEM|");
    EXPECT_EQ(kit::test::prompts()[0].caption, "VOKRA ASCII TEM Data File");
    EXPECT_EQ(S.SNAME, fstr<24>("STN12"));
    EXPECT_EQ(S.STYPE, TYPENAMES::CENTRALLOOP);
    EXPECT_EQ(S.SINSTR, fstr<20>("Phoenix"));
    // Only Geonics files name their unit; the others are read in microvolts
    // per amp whatever sounding was open, so that none takes on V/Amp (whose
    // synthetics are scaled by a million) from the one before.
    EXPECT_NE(vunit, UNITLABELS::UVAMP);
    EXPECT_EQ(S.VUNIT, UNITLABELS::UVAMP);
    EXPECT_FLOAT_EQ(S.ZELEV, 123.5f);
    EXPECT_FLOAT_EQ(S.XEAST, 512345.25f);
    EXPECT_FLOAT_EQ(S.YNORTH, 6512345.5f);
    ASSERT_EQ(S.NPTS, 12);
    ASSERT_EQ(S.NSWEEP, 1);
    EXPECT_EQ(S.NSET(1), 12);
    EXPECT_FLOAT_EQ(S.AMPS(1), 15);
    EXPECT_FLOAT_EQ(S.RAMP(1), 21.15f);
    EXPECT_FLOAT_EQ(S.FREQ(1), 25);
    EXPECT_FLOAT_EQ(S.AREA(1), 100);
    EXPECT_FLOAT_EQ(S.TSHIFT(1), 0.012f);
    EXPECT_EQ(S.SWPINT1(1), 3);
    EXPECT_EQ(S.SWPINT2(1), 40);
    EXPECT_EQ(S.NTURNS(1), 1);
    EXPECT_EQ(S.KCALC(1), SWEEPPEN(1));
    EXPECT_TRUE(S.LSWPFLAG) << "a lower-case t";
    EXPECT_FLOAT_EQ(S.LOOPX, 40);
    EXPECT_FLOAT_EQ(S.COILX, 5);
    EXPECT_FLOAT_EQ(S.COILY, -5);
    EXPECT_FLOAT_EQ(S.LOOPY, 60);
    // Gate times and voltages as the file holds them; errors in percent.
    EXPECT_FLOAT_EQ(S.TIME(1, 1), 0.1f);
    EXPECT_FLOAT_EQ(S.TIME(12, 1), 1.2f);
    EXPECT_EQ(S.TIME(12, 2), 0);
    EXPECT_FLOAT_EQ(S.VOLTS(2, 1), 250);
    // The file's 5 percent is the error bar 5, as the record keeps a
    // voltage's error.
    EXPECT_FLOAT_EQ(S.UVOLTS(3, 1), 5.0f);
    EXPECT_TRUE(S.LERRBAR);
    EXPECT_EQ(S.NCOMP, 1);
    EXPECT_EQ(S.NCOL, 2);
    EXPECT_EQ(S.NPANEL, 1);
    EXPECT_TRUE(S.LOGDAT(1));
    EXPECT_FALSE(S.LMASK(1, 1));
    EXPECT_FALSE(S.LVI);
    EXPECT_EQ(S.RUNIT, UNITLABELS::OHMM);
    EXPECT_EQ(S.LUNIT, UNITLABELS::METERS);
    EXPECT_EQ(S.SVOLT.extent1(), 12);
    EXPECT_TRUE(DATASHAPEOK(S, 2, 1));
}

TEST_F(AsciiTem, LinesEndedByACarriageReturnAlone) {
    // As older Macintosh programs write them.
    std::string t = generic_header();
    for (int i = 1; i <= 12; ++i) t += gate(i) + "\n";
    std::replace(t.begin(), t.end(), '\n', '\r');
    EXPECT_FALSE(import("mac.TEM", t));
    EXPECT_TRUE(boxes().empty());
    ASSERT_EQ(S.NPTS, 12);
    EXPECT_FLOAT_EQ(S.TIME(12, 1), 1.2f);
    EXPECT_FLOAT_EQ(S.LOOPY, 60);
}

TEST_F(AsciiTem, SweepsSeparatedByAZeroLine) {
    const struct {
        const char* what;
        std::vector<std::string> tail;  // after 10 points of sweep 1
        integer npts, nsweep;
        std::vector<integer> nset;
        int boxes;
    } cases[] = {
        {"two sweeps", {separator(), sweepline(7, 30, 5, 50, 0.5, 1, 20)}, 25, 2, {10, 25}, 0},
        {"a sweep line of no current ends the data",
         {separator(), sweepline(0, 30, 5, 50, 0.5, 1, 20)},
         10,
         1,
         {10},
         0},
        {"a sweep line of no coil ends the data",
         {separator(), sweepline(7, 30, 5, 0, 0.5, 1, 20)},
         10,
         1,
         {10},
         0},
        {"a last separator and sweep line leave no empty sweep",
         {separator(), sweepline(7, 30, 5, 50, 0.5, 1, 20), "GATE 2 FOLLOWS", separator(),
          sweepline(9, 30, 5, 50, 0.5, 1, 20)},
         25,
         2,
         {10, 25, 25},
         0},
        {"a separator at the end of the file", {separator()}, 10, 1, {10}, 1},
        {"blank lines at the end of the file are its end", {"", "   ", ""}, 10, 1, {10}, 0},
        {"a blank line within the data separates sweeps as a zero line does",
         {"", sweepline(7, 30, 5, 50, 0.5, 1, 20), "GATE 2 FOLLOWS", ""},
         25,
         2,
         {10, 25},
         0},
    };
    for (const auto& c : cases) {
        std::string t = generic_header();
        for (int i = 1; i <= 10; ++i) t += gate(i) + "\n";
        for (const std::string& l : c.tail) {
            if (l == "GATE 2 FOLLOWS") {
                for (int i = 1; i <= 15; ++i) t += gate(i, 2) + "\n";
                continue;
            }
            t += l + "\n";
        }
        if (std::string(c.what) == "two sweeps")
            for (int i = 1; i <= 15; ++i) t += gate(i, 2) + "\n";
        EXPECT_FALSE(import("sweeps.TEM", t, c.boxes)) << c.what;
        EXPECT_EQ(S.NPTS, c.npts) << c.what;
        EXPECT_EQ(S.NSWEEP, c.nsweep) << c.what;
        for (std::size_t k = 0; k < c.nset.size(); ++k)
            EXPECT_EQ(S.NSET(integer(k + 1)), c.nset[k]) << c.what;
        if (c.boxes) {
            EXPECT_EQ(boxes(), std::vector<std::string>{"PREMATURE END OF FILE AT LINE;   18"});
        }
        kit::test::reset();
    }
    // The second sweep's parameters, and its gates after the first's.
    std::string t = generic_header();
    for (int i = 1; i <= 10; ++i) t += gate(i) + "\n";
    t += separator() + "\n" + sweepline(7, 30, 5, 50, 0.5, 1, 20) + "\n";
    for (int i = 1; i <= 15; ++i) t += gate(i, 2) + "\n";
    EXPECT_FALSE(import("two.TEM", t));
    EXPECT_FLOAT_EQ(S.AMPS(2), 7);
    EXPECT_FLOAT_EQ(S.RAMP(2), 30);
    EXPECT_FLOAT_EQ(S.FREQ(2), 5);
    EXPECT_FLOAT_EQ(S.AREA(2), 50);
    EXPECT_FLOAT_EQ(S.TSHIFT(2), 0.5f);
    EXPECT_EQ(S.KCALC(2), SWEEPPEN(2));
    EXPECT_FLOAT_EQ(S.TIME(11, 1), 0.2f);
}

TEST_F(AsciiTem, PointsErrorsAndLimits) {
    // One point with an error of 0 clears the error-bar flag; a point of
    // index 0 with a time is a point.
    std::string t = generic_header();
    for (int i = 1; i <= 5; ++i) t += gate(i, 1, i == 3 ? 0 : 5) + "\n";
    t += dataline(0, 0.9, 3, 5) + "\n";
    EXPECT_FALSE(import("errors.TEM", t));
    EXPECT_EQ(S.NPTS, 6);
    EXPECT_FALSE(S.LERRBAR);
    EXPECT_FLOAT_EQ(S.TIME(6, 1), 0.9f);

    // A gate read as 0 with an error in percent: no error in its own unit,
    // where the record keeps a bar of a reading of 0 (a late gate at the
    // noise), rather than 5 voltage units.
    t = generic_header();
    for (int i = 1; i <= 4; ++i) t += gate(i, 1, 5) + "\n";
    t += dataline(5, 2.5, 0, 5) + "\n";
    EXPECT_FALSE(import("zero.TEM", t));
    ASSERT_EQ(S.NPTS, 5);
    EXPECT_EQ(S.VOLTS(5, 1), 0.0f);
    EXPECT_EQ(ERRORINUNIT(S.STYPE, 1, S.VOLTS(5, 1), S.UVOLTS(5, 1)), 0.0f);
    EXPECT_FLOAT_EQ(ERRORINUNIT(S.STYPE, 1, S.VOLTS(1, 1), S.UVOLTS(1, 1)), 0.05f * std::fabs(S.VOLTS(1, 1)));

    // 100 points: the first 90, and the user is told.
    t = generic_header();
    for (int i = 1; i <= 100; ++i) t += gate(i) + "\n";
    EXPECT_FALSE(import("many.TEM", t, 1));
    EXPECT_EQ(S.NPTS, 90);
    EXPECT_EQ(S.NSET(1), 90);
    EXPECT_EQ(S.TIME->extent1(), 90);
    EXPECT_EQ(boxes().back(), "ONLY THE FIRST 90 POINTS IN 3 SWEEPS ARE READ FROM FILE: many.TEM");

    // Four sweeps: the first three, and the user is told.
    t = generic_header();
    for (int k = 1; k <= 4; ++k) {
        if (k > 1) t += separator() + "\n" + sweepline(7, 30, 5, 50, 0.5, 1, 20) + "\n";
        for (int i = 1; i <= 5; ++i) t += gate(i, k) + "\n";
    }
    EXPECT_FALSE(import("four.TEM", t, 1));
    EXPECT_EQ(S.NPTS, 15);
    EXPECT_EQ(S.NSWEEP, 3);
    EXPECT_EQ(boxes().back(), "ONLY THE FIRST 90 POINTS IN 3 SWEEPS ARE READ FROM FILE: four.TEM");

    // Exactly 90 points and nothing after them: nothing to tell.
    t = generic_header();
    for (int i = 1; i <= 90; ++i) t += gate(i) + "\n";
    t += "\n\n";
    kit::test::reset();
    EXPECT_FALSE(import("ninety.TEM", t));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(AsciiTem, EachInstrumentFamily) {
    const std::string line3 = X5 + A("Coil area", 30) + std::string(10, ' ') + F(31.4, 10, 2);
    const std::string line4 = X5 + A("Frequency", 30) + std::string(10, ' ') + F(30, 10, 2);
    const std::string heading = "  GATE    TIME          VOLTAGE      ERROR";
    std::string pts;
    for (int i = 1; i <= 4; ++i) pts += gate(i) + "\n";

    // Geonics: (5X,A8,2X,A4,F10.3,A6,2F13.3,1X,L1); line 5 with its own order.
    const std::string geonics =
        text_of({X5 + A("g-7", 8) + "  TLHZ" + F(88, 10, 3) + A("VOKRG", 6) + F(1000, 13, 3) +
                     F(2000, 13, 3) + " T",
                 "     header text", line3, line4,
                 X5 + F(12, 10, 3) + F(1, 10, 3) + F(95, 10, 3) + F(0, 10, 3) + F(0.02, 10, 3) + I(0, 5) +
                     I(0, 5),
                 X5 + F(300, 10, 3) + F(10, 10, 3) + F(20, 10, 3) + F(200, 10, 3), heading}) +
        pts;
    EXPECT_FALSE(import("geonics.TEM", geonics));
    EXPECT_EQ(S.SNAME, fstr<24>("G-7"));
    EXPECT_EQ(S.STYPE, TYPENAMES::FIXEDLOOP);
    EXPECT_EQ(S.SINSTR, fstr<20>("Geonics"));
    EXPECT_EQ(S.VUNIT, UNITLABELS::NVM2);
    EXPECT_FLOAT_EQ(S.ZELEV, 88);
    EXPECT_FLOAT_EQ(S.XEAST, 1000);
    EXPECT_FLOAT_EQ(S.YNORTH, 2000);
    EXPECT_FLOAT_EQ(S.AREA(1), 31.4f);
    EXPECT_FLOAT_EQ(S.FREQ(1), 30);
    EXPECT_FLOAT_EQ(S.AMPS(1), 12);
    EXPECT_FLOAT_EQ(S.RAMP(1), 95);
    EXPECT_FLOAT_EQ(S.TSHIFT(1), 0.02f);
    EXPECT_EQ(S.SWPINT1(1), 1) << "a positive second value sets it";
    EXPECT_EQ(S.SWPINT2(1), 37);
    EXPECT_FLOAT_EQ(S.LOOPX, 300);
    EXPECT_FLOAT_EQ(S.COILX, 10);
    EXPECT_FLOAT_EQ(S.COILY, 20);
    EXPECT_FLOAT_EQ(S.LOOPY, 200);
    EXPECT_EQ(S.NPTS, 4);

    // A Geonics sweep line whose second integer is below 1 ends the data.
    EXPECT_FALSE(import("geonics2.TEM", geonics + separator() + "\n" + sweepline(7, 30, 5, 50, 0.5, 1, 0) +
                                            "\n" + gate(5) + "\n"));
    EXPECT_EQ(S.NSWEEP, 1);
    EXPECT_EQ(S.NPTS, 4);

    // Sirotem: (5X,A8,2X,A4,2F10.3,8X,2F13.3,A4,I2), two sweep lines of
    // F11.3 fields, no geometry line: the sounding before does not lend its
    // loop.
    S.LOOPX = 77;
    const auto sirotem = [&](const std::string& model) {
        const std::string f11 = X5 + F(8, 11, 3) + F(120, 11, 3) + F(6.25, 11, 3) + F(45, 11, 3) +
                                F(0.1, 11, 3) + I(2, 5) + I(30, 5);
        const std::string f11b = X5 + F(2, 11, 3) + F(60, 11, 3) + F(25, 11, 3) + F(45, 11, 3) +
                                 F(0.2, 11, 3) + I(1, 5) + I(20, 5);
        return text_of({X5 + A("siro1", 8) + "  COHZ" + F(1, 10, 3) + F(2, 10, 3) + A("PAVLINE", 8) +
                            F(3, 13, 3) + F(4, 13, 3) + model + I(1, 2),
                        "     header", line3, line4, f11, f11b, heading}) +
               pts;
    };
    EXPECT_FALSE(import("sirotem.TEM", sirotem("MK-2")));
    EXPECT_EQ(S.SINSTR, fstr<20>("Sirotem MK-2"));
    EXPECT_EQ(S.STYPE, TYPENAMES::COINCIDENTLOOP);
    EXPECT_FLOAT_EQ(S.AMPS(1), 8);
    EXPECT_FLOAT_EQ(S.RAMP(1), 120);
    EXPECT_FLOAT_EQ(S.FREQ(1), 6.25f);
    EXPECT_FLOAT_EQ(S.AREA(1), 45);
    EXPECT_FLOAT_EQ(S.TSHIFT(1), 0.1f);
    EXPECT_FLOAT_EQ(S.AMPS(2), 2);
    EXPECT_FLOAT_EQ(S.TSHIFT(2), 0.2f);
    EXPECT_EQ(S.SWPINT2(2), 20);
    // Line 1's reals: the loop's sides, then the receiver's position.
    EXPECT_FLOAT_EQ(S.LOOPX, 1);
    EXPECT_FLOAT_EQ(S.LOOPY, 2);
    EXPECT_FLOAT_EQ(S.COILX, 3);
    EXPECT_FLOAT_EQ(S.COILY, 4);
    EXPECT_EQ(S.NSWEEP, 1);
    EXPECT_EQ(S.NPTS, 4);
    EXPECT_FALSE(import("sirotem3.TEM", sirotem("MK-3")));
    EXPECT_EQ(S.SINSTR, fstr<20>("Sirotem MK-3"));

    // Zonge: (5X,A8,2X,A4,F10.3); line 5 current and ramp; its own geometry
    // order.
    const std::string zonge =
        text_of({X5 + A("z1", 8) + "  CLHZ" + F(5, 10, 3) + "  VOKRA-Z", "     header", line3, line4,
                 X5 + F(20, 10, 3) + F(99, 10, 3) + F(250, 10, 3) + "  not a number  ",
                 X5 + F(100, 10, 3) + F(150, 10, 3) + F(1, 10, 3) + F(2, 10, 3), heading}) +
        pts;
    EXPECT_FALSE(import("zonge.TEM", zonge));
    EXPECT_EQ(S.SINSTR, fstr<20>("Zonge GDP-16"));
    EXPECT_FLOAT_EQ(S.AMPS(1), 20);
    EXPECT_FLOAT_EQ(S.RAMP(1), 250);
    EXPECT_FLOAT_EQ(S.LOOPX, 100);
    EXPECT_FLOAT_EQ(S.LOOPY, 150);
    EXPECT_FLOAT_EQ(S.COILX, 1);
    EXPECT_FLOAT_EQ(S.COILY, 2);
    EXPECT_FLOAT_EQ(S.AREA(1), 31.4f);
}

TEST_F(AsciiTem, InstrumentCodesOfTheGenericLayout) {
    const struct {
        const char* code;
        const char* sinstr;
        bool notice;
    } cases[] = {
        {"GEON", "Geonics", false},       {"CRON", "Crone", false}, {"SIRO", "Sirotem MK-3", false},
        {"ZONG", "Zonge GDP-16", false},  {"LOTM", "Lotem", false}, {"BISN", "Bison", false},
        {"ABCD", "left as it was", true},
    };
    for (const auto& c : cases) {
        S.SINSTR = "left as it was";
        S.VUNIT = UNITLABELS::VAMP;
        std::string t = generic_header("x", c.code);
        t += gate(1) + "\n";
        EXPECT_FALSE(import("code.TEM", t, c.notice ? 1 : 0)) << c.code;
        EXPECT_EQ(S.SINSTR, fstr<20>(c.sinstr)) << c.code;
        EXPECT_EQ(S.VUNIT, std::string(c.code) == "GEON" ? UNITLABELS::NVM2 : UNITLABELS::UVAMP) << c.code;
        if (c.notice) {
            EXPECT_EQ(boxes(), std::vector<std::string>{
                                   "FILE MAY NOT BE VOKRA COMPATIBLE\r\nWILL CONTINUE TO ATTEMPT READING"});
        }
        kit::test::reset();
    }
    // The loop codes.
    const std::pair<const char*, const fstr<20>*> loops[] = {{"TLHZ", &TYPENAMES::FIXEDLOOP},
                                                             {"COHZ", &TYPENAMES::COINCIDENTLOOP}};
    for (const auto& [loop, type] : loops) {
        EXPECT_FALSE(import("loop.TEM", generic_header("x", "PHOE", loop) + gate(1) + "\n"));
        EXPECT_EQ(S.STYPE, *type);
    }
    // The flag letter F clears the sweep flag, another letter leaves it.
    EXPECT_FALSE(import("flag.TEM", generic_header("x", "PHOE", "CLHZ", 'F') + gate(1) + "\n"));
    EXPECT_FALSE(S.LSWPFLAG);
    EXPECT_FALSE(import("flag.TEM", generic_header("x", "PHOE", "CLHZ", 'T') + gate(1) + "\n"));
    EXPECT_TRUE(S.LSWPFLAG);
    EXPECT_FALSE(import("flag.TEM", generic_header("x", "PHOE", "CLHZ", 'Q') + gate(1) + "\n"));
    EXPECT_TRUE(S.LSWPFLAG);
}

TEST_F(AsciiTem, NamesFromTheFileStayInTheFolder) {
    EXPECT_FALSE(import("name.TEM", generic_header("../a/b") + gate(1) + "\n"));
    EXPECT_EQ(S.SNAME, fstr<24>("___A_B"));
    EXPECT_FALSE(import("name.TEM", generic_header("c:\\x") + gate(1) + "\n"));
    EXPECT_EQ(S.SNAME, fstr<24>("C:_X"));
}

TEST_F(AsciiTem, FilesThatDoNotReadLeaveTheSoundingAsItWas) {
    S.LSAVED = true;
    const SOUNDING before = snapshot(S);
    std::string header = generic_header();
    std::string bad_line1 = header;
    bad_line1.replace(19, 10, "  12x.500 ");
    const std::string ok = header + gate(1) + "\n" + gate(2) + "\n";
    std::string bad_data = ok + "    3 0.3000E+00  abc          0.5000E+01\n" + gate(4) + "\n";
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"a number in line 1 that does not read", bad_line1 + gate(1) + "\n", "READ ERROR AT LINE    1"},
        {"the header ends early", text_of({X5 + "short     CLHZ     1.000  VOKRA-Z"}) + "line 2\n",
         "PREMATURE END OF FILE AT LINE;    3"},
        {"an empty file", "", "PREMATURE END OF FILE AT LINE;    1"},
        {"a data line that does not read", bad_data, "READ ERROR AT LINE    9"},
        {"a sweep line that does not read", ok + separator() + "\nsweep line of words\n",
         "READ ERROR AT LINE   10"},
        {"no points", header, "NO DATA POINTS IN FILE: bad.TEM"},
        {"only a separator", header + separator() + "\n" + sweepline(0, 0, 0, 0, 0, 0, 0) + "\n",
         "NO DATA POINTS IN FILE: bad.TEM"},
        {"a loop code outside the table", generic_header("x", "PHOE", "SCHL") + gate(1) + "\n",
         "LOOP CODE NOT RECOGNIZED: SCHL\r\nEXPECTED TLHZ, CLHZ OR COHZ"},
        // A line too long to be one of the file's (a binary file, a broken
        // copy) is not held, and the file is not taken in part.
        {"a line too long in the data", ok + std::string(MAXLINEBYTES + 1, '1') + "\n" + gate(4) + "\n",
         "READ ERROR AT LINE    9\r\nLINE LONGER THAN 1048576 CHARACTERS"},
        {"a line too long in the header",
         text_of({X5 + "short     CLHZ     1.000  VOKRA-Z", std::string(3'000'000, ' ')}),
         "READ ERROR AT LINE    2\r\nLINE LONGER THAN 1048576 CHARACTERS"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(import("bad.TEM", c.text, 1)) << c.what;
        EXPECT_EQ(boxes(), std::vector<std::string>{c.message}) << c.what;
        EXPECT_TRUE(same_sounding(S, before, exact));
        kit::test::reset();
    }
    // A file that is not there.
    // The selector says so and asks again.
    answerFile("gone.TEM");
    answerMessageBox(1);
    kit::test::cancelFile();
    logical IERR = false;
    ASCIOTEM(S, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_NE(boxes().back().find("File not found"), std::string::npos) << boxes().back();
    EXPECT_TRUE(same_sounding(S, before, exact));
    // A cancelled selector says nothing.
    kit::test::reset();
    kit::test::cancelFile();
    ASCIOTEM(S, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_TRUE(boxes().empty());
}

// Damaged files end in a sounding read or in a message, never in a crash or
// a hang.
TEST_F(AsciiTem, DamagedFilesEndInAMessage) {
    std::string good = generic_header();
    for (int i = 1; i <= 10; ++i) good += gate(i) + "\n";
    good += separator() + "\n" + sweepline(7, 30, 5, 50, 0.5, 1, 20) + "\n";
    for (int i = 1; i <= 15; ++i) good += gate(i, 2) + "\n";
    std::mt19937 rng(20240613);
    for (int round = 0; round < 200; ++round) {
        const std::string t = damaged(good, rng, 10);
        write("damaged.TEM", t);
        answerFile("damaged.TEM");
        for (int i = 0; i < 4; ++i) answerMessageBox(1);
        SOUNDING R = S;
        R.unshare();
        logical IERR = false;
        ASCIOTEM(R, IERR);
        if (!IERR) {
            EXPECT_GE(R.NPTS, 1) << round;
            EXPECT_LE(R.NPTS, 90) << round;
            EXPECT_TRUE(DATASHAPEOK(R, 2, 1)) << round;
            EXPECT_GE(R.NSWEEP, 1);
            EXPECT_LE(R.NSWEEP, 3);
            EXPECT_EQ(R.NSET(R.NSWEEP), R.NPTS) << round;
        } else {
            EXPECT_FALSE(boxes().empty()) << round;
        }
        kit::test::reset();
    }
}

}  // namespace
}  // namespace extest
