// Every flat reader (the six data readers, the model reader and the well-log
// reader) within its limits: a line too long to read is shown cut in the
// column dialog and passed over with its number; a column the lines do not
// have is said; a column of 0 kept from the settings never reaches the
// reader (columns are counted from 1); a file of more readings than a
// sounding holds is refused with the row to stop at, and is read up to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "dialogs/new_sounding.h"
#include "exchange/flat_columns.h"
#include "exchange/flat_data_readers.h"
#include "exchange/flat_frame.h"
#include "exchange/flat_model.h"
#include "exchange/well_log_file.h"
#include "kit/kit_test.h"
#include "resources/flat_dialog_ids.h"
#include "sounding/record_shape.h"
#include "sounding/well_log.h"
#include "tests/exchange/support.h"

namespace extest {
namespace {

// One reader: its column dialog, the edits that read a line of the five
// numbers "k 100 5 6 7" (k rising from line to line), a column every
// reading needs (its spin and its setting), the head of its message when
// nothing is read, and how it is run (IERR).
struct MEMBER {
    const char* what;
    integer dialog;
    std::vector<FieldEdit> edits;
    integer needed;
    integer FLATCOLUMNS::*setting;
    const char* nothing;
    std::function<bool(SOUNDING&, WELLLOGREC&)> run;
};

template <void (*READER)(SOUNDING&, logical&)>
bool data_reader(SOUNDING& S, WELLLOGREC&) {
    logical IERR = false;
    READER(S, IERR);
    return IERR;
}
bool model_reader(SOUNDING& S, WELLLOGREC&) {
    logical IERR = false;
    FLATMODLIN(S, IERR);
    return IERR;
}
bool log_reader(SOUNDING&, WELLLOGREC& W) {
    logical IERR = false;
    FLATWELLOG(W, IERR);
    return IERR;
}

std::vector<MEMBER> members() {
    using namespace FLATDLG;
    using C = FLATCOLUMNS;
    const char* data = "NO READINGS IN FILE: ";
    return {
        {"DC resistivity", RES, {typed(SPACING, "1"), typed(RESIST, "2")}, SPACING, &C::SPACING, data,
         data_reader<FLATRESIN>},
        {"DC resistivity and IP", RESIP,
         {typed(SPACING, "1"), typed(RESIST, "2"), typed(FLATDLG::IPDATA, "3")}, SPACING, &C::SPACING, data,
         data_reader<FLATRESIPIN>},
        {"MaxMin", MAXMIN, {typed(VARYING, "1"), typed(INPHASE, "2"), typed(QUADRATURE, "3")}, VARYING,
         &C::FREQUENCY, data, data_reader<FLATIPQDINFIXED>},
        {"EM conductivity", EMS,
         {typed(EMSFREQUENCY, "1"), typed(EMSSPACING, "2"), typed(EMSHEIGHT, "3"), typed(HMD, "4"), typed(VMD, "5")},
         EMSSPACING, &C::SPACE, data, data_reader<FLATEMSIN>},
        {"MT", MT,
         {typed(MTFREQUENCY, "1"), typed(MTRESIST, "2"), typed(MTPHASE, "3"), typed(RESERROR, "4"),
          typed(PHASEERROR, "5")},
         MTPHASE, &C::RESISTIVITY, data, data_reader<FLATMTIN>},
        {"TEM", TEM, {typed(TIME, "1"), typed(VOLTAGE, "2")}, TIME, &C::TIME, data, data_reader<FLATTEMINMS>},
        // (A row without its distance is the half-space: the resistivity is
        // the column every row needs.)
        {"layered model", FLATDLG::MODEL, {typed(DISTANCE, "3"), typed(RESIST, "2")}, RESIST, &C::MODELRESIST,
         "NO MODEL LAYERS IN FILE: ", model_reader},
        {"well log", LOG, {typed(DISTANCE, "1"), typed(RESIST, "2")}, DISTANCE, &C::WELLDEPTH,
         "NO WELL LOG SAMPLES IN FILE: ", log_reader},
    };
}

struct FlatLimits : Exchange {
    SOUNDING S, SM;
    WELLLOGREC W;
    void SetUp() override {
        Exchange::SetUp();
        default_pair(S, SM);
    }
    // The sounding each reader reads into: a Wenner sounding of apparent
    // resistivities for the DC readers, the kind of the others.
    void kind(const MEMBER& m) {
        default_pair(S, SM);
        W = WELLLOGREC();
        FLATCOLS.reset();
        FLATRUN.reset();
        S.LVI = false;
        S.STYPE = m.dialog == FLATDLG::MAXMIN ? TYPENAMES::HORIZCOPLANAR
                  : m.dialog == FLATDLG::EMS  ? TYPENAMES::EMCONDUCTIVITY
                  : m.dialog == FLATDLG::MT   ? TYPENAMES::MAGNETOTELLURIC
                  : m.dialog == FLATDLG::TEM  ? TYPENAMES::CENTRALLOOP
                                              : TYPENAMES::WENNER;
    }
    // Reads FILE with M, its dialog answered with M's edits and MORE, and
    // BOXES message boxes; IERR.
    bool import(const MEMBER& m, const std::string& file, std::vector<FieldEdit> more = {}, int boxes = 0) {
        answerFile(file);
        std::vector<FieldEdit> edits = m.edits;
        edits.insert(edits.end(), more.begin(), more.end());
        answerDialog(m.dialog, 1, edits);
        for (int i = 0; i < boxes; ++i) answerMessageBox(1);
        const bool IERR = m.run(S, W);
        EXPECT_EQ(kit::test::pendingAnswers(), 0u) << kit::test::describePendingAnswers();
        return IERR;
    }
    // A refused import: M's message alone was shown, and the sounding (as
    // BEFORE) and the well log are as they were.
    void expect_refused(const std::string& message, const SOUNDING& BEFORE) {
        EXPECT_EQ(boxes(), std::vector<std::string>{message});
        EXPECT_EQ(S.NPTS, BEFORE.NPTS);
        EXPECT_EQ(S.M.NLAYER, BEFORE.M.NLAYER);
        EXPECT_EQ(W.NSAMP, 0);
    }
};

TEST_F(FlatLimits, ALineTooLongToReadIsShownCutAndPassedOver) {
    // A line of 3 MB among the readings (a binary file, a broken export).
    const std::string text = "1 100 5 6 7\n" + std::string(3'000'000, '9') + "\n3 100 5 6 7\n4 100 5 6 7\n";
    write("long.DAT", text);
    for (const MEMBER& m : members()) {
        SCOPED_TRACE(m.what);
        kit::test::reset();
        kind(m);
        EXPECT_FALSE(import(m, "long.DAT", {}, 1));
        EXPECT_EQ(boxes(), std::vector<std::string>{"LINES NOT READ FROM FILE: long.DAT\r\n"
                                                    "LINE 2: LONGER THAN 1048576 CHARACTERS: NOT READ"});
        // The dialog showed the line's start, and said it goes on.
        EXPECT_EQ(kit::test::fieldText(m.dialog, FLATDLG::TEXT),
                  "1 100 5 6 7\n" + std::string(1000, '9') + "  [...]\n3 100 5 6 7\n4 100 5 6 7\n");
        if (m.dialog == FLATDLG::LOG) {
            EXPECT_EQ(W.NSAMP, 3);
            EXPECT_FLOAT_EQ(W.WLDEPTH(2), 3.0f);
        } else if (m.dialog == FLATDLG::MODEL) {
            EXPECT_EQ(S.M.NLAYER, 3);
        } else {
            EXPECT_EQ(S.NPTS, 3);
        }
    }
}

TEST_F(FlatLimits, AColumnTheLinesDoNotHaveIsSaid) {
    write("two.DAT", "1 2\n3 4\n5 6\n");
    for (const MEMBER& m : members()) {
        SCOPED_TRACE(m.what);
        kit::test::reset();
        kind(m);
        const SOUNDING before = S;
        EXPECT_TRUE(import(m, "two.DAT", {typed(m.needed, "7")}, 1));
        std::string want = std::string(m.nothing) + "two.DAT";
        for (int line = 1; line <= 3; ++line)
            want += "\r\nLINE " + std::to_string(line) + ": ONLY 2 WORDS, COLUMN 7 IS NEEDED";
        expect_refused(want, before);
    }
}

TEST_F(FlatLimits, AColumnOfZeroNeverReachesTheReader) {
    // A column of 0 kept from the settings (a fuzzed or hand-edited file):
    // the spin shows the least column it takes, and OK takes that one. The
    // well log once took word 0 of every line, reading before its words.
    write("three.DAT", "1 100 5 6 7\n2 100 5 6 7\n3 100 5 6 7\n");
    for (const MEMBER& m : members()) {
        SCOPED_TRACE(m.what);
        kit::test::reset();
        kind(m);
        FLATCOLS.*m.setting = 0;
        // Every column but the one of 0.
        std::vector<FieldEdit> edits;
        for (const FieldEdit& e : m.edits)
            if (e.field != m.needed) edits.push_back(e);
        answerFile("three.DAT");
        answerDialog(m.dialog, 1, edits);
        EXPECT_FALSE(m.run(S, W));
        EXPECT_TRUE(boxes().empty());
        EXPECT_GE(FLATCOLS.*m.setting, 1);
        EXPECT_EQ(std::to_string(FLATCOLS.*m.setting), kit::test::fieldText(m.dialog, m.needed));
    }
    // The well log of the fault: its depth column 0, its resistivity column
    // 2; the depths come from column 1.
    FLATCOLS.reset();
    FLATCOLS.WELLDEPTH = 0;
    FLATCOLS.WELLRESIST = 2;
    write("bh.LOG", "10 100\n20 50\n30 25\n");
    answerFile("bh.LOG");
    answerDialog(FLATDLG::LOG, 1);
    logical IERR = true;
    FLATWELLOG(W, IERR);
    EXPECT_FALSE(IERR);
    EXPECT_EQ(FLATCOLS.WELLDEPTH, 1);
    ASSERT_EQ(W.NSAMP, 3);
    EXPECT_FLOAT_EQ(W.WLDEPTH(3), 30.0f);
    EXPECT_FLOAT_EQ(W.WLCOND(3), 0.6f);
}

TEST_F(FlatLimits, MoreReadingsThanASoundingHoldsAreRefusedWithTheRowToStopAt) {
    // One reading more than a sounding holds, on lines 1 to MAXPOINTS + 1.
    std::string text;
    text.reserve(std::size_t(MAXPOINTS + 1) * 16);
    for (integer k = 1; k <= MAXPOINTS + 1; ++k) text += std::to_string(k) + " 100 5 6 7\n";
    write("big.DAT", text);
    const std::string refused =
        "MORE THAN 100000 READINGS IN FILE: big.DAT\r\nREADING 100001 IS ON LINE 100001; NO "
        "MORE CAN BE READ INTO ONE SOUNDING\r\nSTOP READING AT ROW 100000 TO READ THE FIRST "
        "100000";
    for (const MEMBER& m : members()) {
        SCOPED_TRACE(m.what);
        kit::test::reset();
        kind(m);
        const SOUNDING before = S;
        EXPECT_TRUE(import(m, "big.DAT", {}, 1));
        expect_refused(refused, before);
    }
    // Stopping at that row reads them all.
    kit::test::reset();
    const MEMBER dc = members()[0];
    kind(dc);
    EXPECT_FALSE(
        import(dc, "big.DAT", {ticked(FLATDLG::STOPROW, true), typed(FLATDLG::LASTROWSPIN, "100000")}));
    EXPECT_TRUE(boxes().empty());
    ASSERT_EQ(S.NPTS, MAXPOINTS);
    EXPECT_FLOAT_EQ(S.TIME(MAXPOINTS, 1), real(MAXPOINTS));
    // The dialog showed the first lines of the file, and said so.
    const std::string view = kit::test::fieldText(FLATDLG::RES, FLATDLG::TEXT);
    EXPECT_EQ(std::count(view.begin(), view.end(), '\n'), FLATPREVIEWLINES + 1);
    EXPECT_TRUE(view.ends_with("\n500 100 5 6 7\n[ONLY THE FIRST 500 LINES OF THE FILE ARE SHOWN]\n"))
        << view.substr(view.size() - 80);
}

}  // namespace
}  // namespace extest
