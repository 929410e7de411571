// The well-log reader and the log's model writer: the running conductance
// and transverse resistance of a log as read (by hand for small logs), the
// depth multiplier, the rows passed over, the files refused and what they
// leave behind, the column dialog, and LOGMODRIT's text byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "exchange/flat_columns.h"
#include "exchange/flat_model.h"
#include "exchange/flat_writers.h"
#include "exchange/well_log_file.h"
#include "kit/kit_app.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "resources/flat_dialog_ids.h"
#include "sounding/record_shape.h"
#include "tests/exchange/support.h"

namespace extest {
namespace {

std::vector<std::string> log_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Depth in column 1, resistivity in column 3, as the settings start.
const std::string PART_LOG =
    "Borehole BH-7 resistivity log\n"
    "DEPTH  GR  RES\n"
    "10  45  100\n"
    "20  50  50\n"
    "30  48  25\n";

struct WellLogFile : Exchange {
    WELLLOGREC W;
    // Reads NAME through the column dialog with EDITS and BOXES message
    // boxes answered; IERR.
    bool read_log(const std::string& name, std::vector<FieldEdit> edits = {}, int boxes = 0, int button = 1) {
        answerFile(name);
        answerDialog(FLATDLG::LOG, button, std::move(edits));
        for (int i = 0; i < boxes; ++i) answerMessageBox(1);
        logical IERR = false;
        FLATWELLOG(W, IERR);
        EXPECT_EQ(kit::test::pendingAnswers(), 0u) << kit::test::describePendingAnswers();
        return IERR;
    }
    template <typename T>
    static std::vector<T> values(const Array1<T>& a, integer n) {
        std::vector<T> v;
        for (integer i = 1; i <= n; ++i) v.push_back(a(i));
        return v;
    }
};

TEST_F(WellLogFile, ThePartsLogGivesItsConductanceAndResistance) {
    write("bh7.LOG", PART_LOG);
    ASSERT_FALSE(read_log("bh7.LOG"));
    EXPECT_EQ(kit::test::prompts()[0].caption, "Flat ASCII Well Log File");
    EXPECT_EQ(kit::test::prompts()[0].text, "Flat ASCII Well Log File|*.LOG|");
    EXPECT_EQ(W.WLNAME, fstr<24>("bh7"));
    EXPECT_EQ(W.NSAMP, 3);
    EXPECT_EQ(values(W.WLDEPTH, 3), (std::vector<real>{10, 20, 30}));
    EXPECT_EQ(values(W.WLRES, 3), (std::vector<real>{100, 50, 25}));
    // 10 m at 50 ohm-m, then 10 m at 25.
    EXPECT_EQ(W.WLCOND(1), 0.0f);
    EXPECT_FLOAT_EQ(W.WLCOND(2), 0.2f);
    EXPECT_FLOAT_EQ(W.WLCOND(3), 0.6f);
    EXPECT_EQ(values(W.WLTRES, 3), (std::vector<real>{0, 500, 750}));
    EXPECT_EQ(W.NSEG, 2);
    EXPECT_EQ(W.MAXSEG, 100);
    EXPECT_EQ(W.WLSEG(1), 1);
    EXPECT_EQ(W.WLSEG(2), 3);
    EXPECT_TRUE(WELLLOGOK(W));
    EXPECT_TRUE(boxes().empty()) << "the title and the column names are a header";
}

TEST_F(WellLogFile, DepthsTimesAThousand) {
    write("bh7.LOG", PART_LOG);
    ASSERT_FALSE(read_log("bh7.LOG", {ticked(FLATDLG::X1000, true)}));
    EXPECT_EQ(values(W.WLDEPTH, 3), (std::vector<real>{10000, 20000, 30000}));
    EXPECT_FLOAT_EQ(W.WLCOND(2), 200.0f);
    EXPECT_FLOAT_EQ(W.WLCOND(3), 600.0f);
    EXPECT_TRUE(FLATCOLS.LX1000) << "the choice is kept for the next import";
}

TEST_F(WellLogFile, TheDialogShowsAndKeepsTheColumns) {
    write("bh7.LOG", "1,100,10\n2,50,20\n3,25,30\n");
    FLATCOLS.WELLDEPTH = 3;
    FLATCOLS.WELLRESIST = 2;
    FLATCOLS.LX1000 = true;
    answerFile("bh7.LOG");
    std::string depth, res;
    int ipstate = 0, iplabel = 0;
    answerDialog(FLATDLG::LOG, 1, {ticked(FLATDLG::X1000, false)});
    // What the dialog showed is read back from the loaded dialog afterwards.
    logical IERR = true;
    FLATWELLOG(W, IERR);
    depth = kit::test::fieldText(FLATDLG::LOG, FLATDLG::DISTANCE);
    res = kit::test::fieldText(FLATDLG::LOG, FLATDLG::RESIST);
    ipstate = kit::test::fieldState(FLATDLG::LOG, FLATDLG::MODELIP);
    iplabel = kit::test::fieldState(FLATDLG::LOG, FLATDLG::IPLABEL);
    ASSERT_FALSE(IERR);
    EXPECT_EQ(depth, "3");
    EXPECT_EQ(res, "2");
    EXPECT_EQ(ipstate, kit::FieldHidden);
    EXPECT_EQ(iplabel, kit::FieldHidden);
    EXPECT_EQ(values(W.WLDEPTH, 3), (std::vector<real>{10, 20, 30}));
    EXPECT_EQ(values(W.WLRES, 3), (std::vector<real>{100, 50, 25}));
    EXPECT_FALSE(FLATCOLS.LX1000);

    // Columns typed in the dialog are kept; a Cancel keeps the old ones.
    write("swap.LOG", "100,10\n50,20\n25,30\n");
    ASSERT_FALSE(read_log("swap.LOG", {typed(FLATDLG::DISTANCE, "2"), typed(FLATDLG::RESIST, "1")}));
    EXPECT_EQ(FLATCOLS.WELLDEPTH, 2);
    EXPECT_EQ(FLATCOLS.WELLRESIST, 1);
    EXPECT_TRUE(read_log("swap.LOG", {typed(FLATDLG::DISTANCE, "5")}, 0, 2));
    EXPECT_EQ(FLATCOLS.WELLDEPTH, 2);
}

TEST_F(WellLogFile, RowsThatGiveNoSampleArePassedOverAndSaid) {
    // A row of resistivity 0 or below is passed over; the next sample's
    // conductance step spans its depth.
    write("gap.LOG",
          "DEPTH GR RES\n"
          "10 1 100\n"
          "20 1 50\n"
          "25 1 0\n"
          "27 1 -3\n"
          "30 1 25\n"
          "40 1 xx\n"
          "50 1 10\n");
    ASSERT_FALSE(read_log("gap.LOG", {}, 1));
    EXPECT_EQ(values(W.WLDEPTH, W.NSAMP), (std::vector<real>{10, 20, 30, 50}));
    EXPECT_FLOAT_EQ(W.WLCOND(3), 0.2f + 10.0f / 25.0f);
    EXPECT_FLOAT_EQ(W.WLCOND(4), 0.6f + 20.0f / 10.0f);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0],
              "LINES NOT READ FROM FILE: gap.LOG\r\n"
              "LINE 4: RESISTIVITY 0 IS NOT ABOVE 0\r\n"
              "LINE 5: RESISTIVITY -3 IS NOT ABOVE 0\r\n"
              "LINE 7: WORD 3 (xx) IS NOT A NUMBER");
}

// Where the log ends before samples that follow, the user is told where and
// how many are left unread: a comment line or a row without its depth in the
// middle of a log must not cut it short unseen.
TEST_F(WellLogFile, TheLogEndsWithoutASampleOfNoDepth) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<real> depths;
        const char* said;  // the message, or nothing
    };
    for (const Case& c :
         {Case{"a short line after two samples", "10 1 100\n20 1 50\n30 1 25\nEND\n40 1 10\n", {10, 20, 30},
               "LINES NOT READ FROM FILE: end.LOG\r\n"
               "LINE 4: THE LOG ENDS HERE (ONLY 1 WORD, COLUMN 3 IS NEEDED): 1 LINE OF SAMPLES AFTER IT IS NOT READ"},
          Case{"a depth that is not a number", "10 1 100\n20 1 50\nTD 1 25\n40 1 10\n50 1 10\n", {10, 20},
               "LINES NOT READ FROM FILE: end.LOG\r\n"
               "LINE 3: THE LOG ENDS HERE (WORD 1 (TD) IS NOT A NUMBER): 2 LINES OF SAMPLES AFTER IT ARE NOT READ"},
          Case{"rows passed over before the end are listed first",
               "10 1 100\n15 1 -1\n20 1 50\n30 1 25\n\nREPEAT SECTION\n35 1 10\n", {10, 20, 30},
               "LINES NOT READ FROM FILE: end.LOG\r\n"
               "LINE 2: RESISTIVITY -1 IS NOT ABOVE 0\r\n"
               "LINE 6: THE LOG ENDS HERE (ONLY 2 WORDS, COLUMN 3 IS NEEDED): 1 LINE OF SAMPLES AFTER IT IS NOT READ"},
          Case{"a footer after the last sample is not worth a word", "10 1 100\n20 1 50\n30 1 25\nEND\n\n",
               {10, 20, 30}, nullptr},
          Case{"a short line before two samples is passed over", "10 1 100\n15\n20 1 50\n", {10, 20},
               "LINES NOT READ FROM FILE: end.LOG\r\n"
               "LINE 2: ONLY 1 WORD, COLUMN 3 IS NEEDED"}}) {
        SCOPED_TRACE(c.what);
        write("end.LOG", c.text);
        ASSERT_FALSE(read_log("end.LOG", {}, c.said ? 1 : 0));
        EXPECT_EQ(values(W.WLDEPTH, W.NSAMP), c.depths);
        EXPECT_TRUE(WELLLOGOK(W));
        EXPECT_GT(W.WLCOND(W.NSAMP), W.WLCOND(W.NSAMP - 1));
        EXPECT_EQ(boxes(), c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{});
        kit::test::reset();
    }
}

TEST_F(WellLogFile, FilesThatMakeNoLogAreRefusedAndTheOldLogStays) {
    write("bh7.LOG", PART_LOG);
    ASSERT_FALSE(read_log("bh7.LOG"));
    const WELLLOGREC before = W;
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    for (const Case& c :
         {Case{"a depth going back up", "10 1 100\n20 1 50\n15 1 25\n30 1 10\n",
               "THE DEPTHS DO NOT INCREASE DOWN THE LOG IN FILE: bad.LOG\r\nLINE 3: DEPTH 15 AFTER 20"},
          Case{"a depth repeated", "10 1 100\n20 1 50\n20 1 25\n",
               "THE DEPTHS DO NOT INCREASE DOWN THE LOG IN FILE: bad.LOG\r\nLINE 3: DEPTH 20 AFTER 20"},
          Case{"one sample", "HEADER\n10 1 100\n",
               "ONLY ONE WELL LOG SAMPLE IN FILE: bad.LOG\r\nA LOG NEEDS TWO OR MORE"},
          Case{"no sample", "DEPTH RES\nnone yet\n",
               "NO WELL LOG SAMPLES IN FILE: bad.LOG\r\nNO LINE HOLDS NUMBERS IN THE COLUMNS CHOSEN"},
          Case{"only resistivities of 0", "10 1 0\n20 1 0\n",
               "NO WELL LOG SAMPLES IN FILE: bad.LOG\r\nLINE 1: RESISTIVITY 0 IS NOT ABOVE 0\r\n"
               "LINE 2: RESISTIVITY 0 IS NOT ABOVE 0"}}) {
        write("bad.LOG", c.text);
        EXPECT_TRUE(read_log("bad.LOG", {}, 1)) << c.what;
        ASSERT_EQ(boxes().size(), 1u) << c.what;
        EXPECT_EQ(boxes()[0], c.message) << c.what;
        EXPECT_EQ(W.WLNAME, before.WLNAME) << c.what;
        EXPECT_EQ(W.NSAMP, before.NSAMP) << c.what;
        EXPECT_TRUE(W.WLDEPTH == before.WLDEPTH) << c.what;
        EXPECT_TRUE(W.WLCOND == before.WLCOND) << c.what;
        EXPECT_EQ(kit::KitCursorShape(), 0) << c.what;
        kit::test::reset();
    }
    // Cancel in the column dialog: the log, its segments and its name stay.
    WLINSERTSEG(W, 2);
    const WELLLOGREC split = W;
    write("other.LOG", "1 1 1\n2 1 2\n");
    EXPECT_TRUE(read_log("other.LOG", {}, 0, 2));
    EXPECT_EQ(W.WLNAME, split.WLNAME);
    EXPECT_EQ(W.NSEG, 3);
    EXPECT_TRUE(W.WLSEG == split.WLSEG);
    // A file that is not there: the selector says so and asks again.
    answerFile("missing.LOG");
    answerMessageBox(1);
    kit::test::cancelFile();
    logical IERR = false;
    FLATWELLOG(W, IERR);
    EXPECT_TRUE(IERR);
    EXPECT_NE(boxes().back().find("File not found"), std::string::npos) << boxes().back();
    EXPECT_EQ(W.WLNAME, split.WLNAME);
}

TEST_F(WellLogFile, DamagedFilesEndInALogOrAMessage) {
    std::string good = "Log of BH-9\nDEPTH GR RES\n";
    for (int i = 1; i <= 60; ++i)
        good += std::to_string(i * 2) + ".5 " + std::to_string(40 + i % 7) + " " +
                std::to_string(10 + (i * 37) % 300) + "\n";
    std::mt19937 rng(20240723);
    for (int round = 0; round < 150; ++round) {
        const std::string t = damaged(good, rng);
        write("damaged.LOG", t);
        answerFile("damaged.LOG");
        answerDialog(FLATDLG::LOG, 1);
        answerMessageBox(1);
        W.reset();
        logical IERR = false;
        FLATWELLOG(W, IERR);
        if (!IERR) {
            EXPECT_TRUE(WELLLOGOK(W)) << round;
            for (integer i = 1; i <= W.NSAMP; ++i) {
                EXPECT_GT(W.WLRES(i), 0.0f) << round;
                if (i > 1) {
                    EXPECT_GT(W.WLCOND(i), W.WLCOND(i - 1) - 1e-6f) << round;
                }
            }
        } else {
            EXPECT_EQ(boxes().size(), 1u) << round;
        }
        kit::test::reset();
    }
}

// ---- The log's model --------------------------------------------------------------

struct LogModel : WellLogFile {
    // A log of N samples every 10 m from 10 m: 100 ohm-m above 40 m, 20 below.
    void two_beds(integer N) {
        std::string t;
        for (integer i = 1; i <= N; ++i) t += std::to_string(10 * i) + " 0 " + (i <= 4 ? "100" : "20") + "\n";
        write("beds.LOG", t);
        ASSERT_FALSE(read_log("beds.LOG"));
    }
    std::string written(const std::string& name) {
        kit::test::clearPrompts();
        answerFile(name);
        LOGMODRIT(W);
        EXPECT_EQ(kit::test::pendingAnswers(), 0u);
        return read(name);
    }
};

TEST_F(LogModel, OneSegmentIsTheHalfSpaceOfTheLogsAverage) {
    two_beds(8);
    const std::string text = written("one.MDL");
    // 70 m from 10 to 80 m: 30 m at 100 ohm-m, 40 m at 20.
    const real rho = 70.0f / (30.0f / 100.0f + 40.0f / 20.0f);
    const std::vector<std::string> got = log_lines(text);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "        DATASET: beds" + std::string(20, ' '));
    EXPECT_EQ(got[1], "        LAYER  RESISTIVITY    THICKNESS        DEPTH");
    // The resistivity in its 13 columns with the digits a REAL holds (one
    // decimal wrote 30.4).
    ASSERT_EQ(got[2].size(), 26u);
    EXPECT_EQ(got[2].substr(0, 13), "            1");
    EXPECT_NEAR(std::stod(got[2].substr(13)), rho, 1e-6 * rho) << got[2];
    EXPECT_EQ(got[2][13], ' ');
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(kit::test::prompts()[0].caption, "Flat ASCII Resistivity Model File");
    EXPECT_EQ(kit::test::prompts()[0].text, "Flat ASCII Resistivity Model File|*.MDL|");
}

TEST_F(LogModel, TwoSegmentsAndTheFirstLayerReachingUpToTheSurface) {
    two_beds(8);
    WLINSERTSEG(W, 4);
    const std::vector<std::string> got = log_lines(written("two.MDL"));
    ASSERT_EQ(got.size(), 4u);
    // Layer 1 from 0 to the depth of sample 4 (40 m), at the resistivity of
    // samples 1..4 (100 ohm-m); the half-space below at 20.
    EXPECT_EQ(got[2], "            1        100.0         40.0         40.0");
    EXPECT_EQ(got[3], "            2         20.0");

    // Three: the middle layer's thickness is its own.
    WLINSERTSEG(W, 6);
    const std::vector<std::string> three = log_lines(written("three.MDL"));
    ASSERT_EQ(three.size(), 5u);
    EXPECT_EQ(three[3], "            2         20.0         20.0         60.0");
    EXPECT_EQ(three[4], "            3         20.0");
}

TEST_F(LogModel, WhatItWritesTheModelReaderReadsBack) {
    two_beds(8);
    WLINSERTSEG(W, 4);
    WLINSERTSEG(W, 6);
    answerFile("trip.MDL");
    LOGMODRIT(W);
    SOUNDING S, SM;
    default_pair(S, SM);
    answerFile("trip.MDL");
    answerDialog(
        FLATDLG::MODEL, 1,
        {typed(FLATDLG::DISTANCE, "3"), typed(FLATDLG::RESIST, "2"), kit::test::chosen(FLATDLG::THICKNESS)});
    logical IERR = true;
    FLATMODLIN(S, IERR);
    ASSERT_FALSE(IERR);
    ASSERT_EQ(S.M.NLAYER, 3);
    const std::vector<WLLAYER> L = WLLAYERS(W);
    for (integer i = 1; i <= 3; ++i) EXPECT_NEAR(S.M.PAR(i), L[std::size_t(i - 1)].RHO, 0.05f);
    EXPECT_FLOAT_EQ(S.M.PAR(4), 40.0f);
    EXPECT_FLOAT_EQ(S.M.PAR(5), 20.0f);
}

TEST_F(LogModel, NothingToWriteIsSaid) {
    answerMessageBox(1);
    LOGMODRIT(W);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "THERE IS NO WELL LOG TO WRITE A MODEL OF");
}

}  // namespace
}  // namespace extest

namespace extest {
namespace {

// A resistive basement under a thick conductive column: its samples add
// little conductance to a large running sum, which single precision rounds
// away step by step. The layers must still be the beds' own resistivities,
// for the whole basement and for a thin part of it.
TEST_F(WellLogFile, AResistiveBedUnderAConductiveColumnKeepsItsResistivity) {
    std::string text = "DEPTH GR RES\n";
    char row[64];
    for (integer i = 1; i <= 1200; ++i) {
        std::snprintf(row, sizeof row, "%.1f 1 %d\n", 0.5 * i, i <= 1000 ? 1 : 5000);
        text += row;
    }
    write("basin.LOG", text);
    ASSERT_FALSE(read_log("basin.LOG"));
    ASSERT_EQ(W.NSAMP, 1200);
    // The conductance as summed exactly: 500 S down to 500 m, then 0.0001 S
    // for every half metre of basement.
    EXPECT_NEAR(W.WLCOND(1200), 499.5 + 200 * 0.5 / 5000, 1e-3);
    ASSERT_TRUE(WLINSERTSEG(W, 1000));
    std::vector<WLLAYER> L = WLLAYERS(W);
    ASSERT_EQ(L.size(), 2u);
    EXPECT_NEAR(L[0].RHO, 1.0f, 1e-4f);
    EXPECT_NEAR(L[1].RHO, 5000.0f, 5.0f) << "the basement";
    ASSERT_TRUE(WLINSERTSEG(W, 1010));
    L = WLLAYERS(W);
    ASSERT_EQ(L.size(), 3u);
    EXPECT_NEAR(L[1].RHO, 5000.0f, 5.0f) << "five metres of basement";
}

}  // namespace
}  // namespace extest
