// The further starts of a smooth model whose transient changes sign, side by
// side: the model kept is the in-turn one, bit for bit, and a Cancel while
// the window's thread waits ends them with no worker left running. With a
// forward routine that keeps a record of its recursions (a record each would
// multiply the estimate's memory) they run in turn, to the same model.
#include <gtest/gtest.h>

#include <chrono>

#include "inversion_fixture.h"
#include "forward/forward_reuse.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "inversion/model_hooks.h"
#include "forward/side_by_side.h"
#include "inversion/smooth_start.h"
#include "forward/tem_forward.h"
#include "tests/forward/tem_fixture.h"
#include "tests/inversion/watchdog.h"
#include "tests/support/same.h"

using namespace qv;

namespace {

using qvtest::counted_start;
using qvtest::LIVEWORKERS;
using qvtest::STARTEDWORKERS;

class SmoothStartsSideBySide : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::reset_program_state();
        STARTEDWORKERS = 0;
        LIVEWORKERS = 0;
    }
    void TearDown() override {
        RESET_WORKERSTART();
        FWDTHREADS = 0;
        FWDREUSEOFF = false;
        qvtest::reset_program_state();
    }
    // Starts that never return end the program with a report (they take a
    // minute at most under the sanitizers on two busy processors).
    qvtest::Watchdog dog{"the test's further starts", std::chrono::minutes(5)};

    // The 300 m loop read outside it over a conductor 5 m down: its first
    // series stops short of the stop level, so every further start runs.
    // S holds the readings, SM the smooth model after its first series.
    SOUNDING S = temtest::outside300("shallowconductor");
    SOUNDING SM;
    SmoothStartState STATE;
    GNFRAME2 df{}, mf{};
    // The record the window's thread runs the test's series in.
    InversionWork WORK;

    void first_series() {
        FWDTHREADS = 1;
        COPYDATAPART(SM, S);
        SYNTHRESIZE(SM, S);
        SM.M.NPROP = 1;
        SM.M.LOCCAM = true;
        integer status = 0;
        STARTSMOOTH(SM, ITERSTOP_DEFAULT, df, mf, status, STATE, WORK);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(series(), 0);
        ASSERT_TRUE(TEMCHANGESSIGN(SM));
        ASSERT_FALSE(FITWITHIN(SM, ITERSTOP_DEFAULT, WORK.RULES));
    }

    // A smooth series on the window's thread, as the shell runs it.
    integer series() {
        integer status = 0;
        logical lintr = false;
        lintr = MORE_ITER(SM, CALC_TEM, ITERSTOP_DEFAULT, status, WORK, {&df, &mf, 5});
        return lintr ? ISTAT_CANCELLED : status;
    }
};

// The runs of a transient from a record and without one differ in their
// last bits, so each way is compared with the starts in turn run the same
// way. Without records the series go to the workers; with them, where each
// series would hold a record of its own, they run in turn on the window's
// thread (their runs side by side), one record alive at a time.
TEST_F(SmoothStartsSideBySide, KeepTheModelTheStartsInTurnKeep) {
    struct Case {
        const char* what;
        bool records;
        int seriesHere;  // the series SERIES ran on the window's thread
    };
    const Case cases[] = {
        {"without records: side by side", false, 0},
        {"with records: in turn", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FWDREUSEOFF = !c.records;
        FWDTHREADS = 1;
        STATE = SmoothStartState();
        SM = SOUNDING();
        first_series();
        const SOUNDING afterFirst = SM;
        int seriesInTurn = 0;
        ASSERT_TRUE(
            SMOOTHOTHERSTARTS(SM, ITERSTOP_DEFAULT, [&] { return ++seriesInTurn, series(); }, STATE, WORK));
        EXPECT_EQ(seriesInTurn, 3);
        const SOUNDING inTurn = SM;
        EXPECT_LT(inTurn.RMSPCT, afterFirst.RMSPCT) << "a further start fits better";

        for (const integer threads : {2, 4}) {
            SCOPED_TRACE(threads);
            SM = afterFirst;
            FWDTHREADS = threads;
            WORKERSTART = counted_start;
            STARTEDWORKERS = 0;
            int seriesHere = 0;
            ASSERT_TRUE(SMOOTHOTHERSTARTS(SM, ITERSTOP_DEFAULT, [&] { return ++seriesHere, series(); }, STATE,
                                          WORK, CALC_TEM));
            RESET_WORKERSTART();
            EXPECT_EQ(seriesHere, c.seriesHere);
            // Side by side the further starts, in turn their runs.
            EXPECT_GT(STARTEDWORKERS.load(), 0);
            EXPECT_TRUE(qvtest::same_sounding(SM, inTurn, qvtest::exact));
            // The smooth model still shares the sounding's data arrays.
            EXPECT_EQ(&*SM.LOGDAT, &*S.LOGDAT);
            EXPECT_EQ(&*SM.VOLTS, &*S.VOLTS);
        }
    }
}

TEST_F(SmoothStartsSideBySide, ACancelWhileTheyRunEndsThemAll) {
    // Without records, so that the starts go side by side.
    FWDREUSEOFF = true;
    first_series();
    FWDTHREADS = 4;
    WORKERSTART = counted_start;
    qvtest::POLLS = 0;
    qvtest::KILLAT = 2;
    int seriesHere = 0;
    ProgressSink sink;
    sink.CANCEL = qvtest::SCRIPTED_CANCEL;
    WORK.PROGRESS = &sink;
    EXPECT_FALSE(
        SMOOTHOTHERSTARTS(SM, ITERSTOP_DEFAULT, [&] { return ++seriesHere, series(); }, STATE, WORK, CALC_TEM));
    WORK.PROGRESS = nullptr;
    EXPECT_GE(qvtest::POLLS, qvtest::KILLAT);
    EXPECT_EQ(seriesHere, 0);
    EXPECT_GT(STARTEDWORKERS.load(), 0);
    EXPECT_EQ(LIVEWORKERS.load(), 0);
    EXPECT_FALSE(bool(sink.SHOWN));
    EXPECT_FALSE(sink.NOW.ON);
}

}  // namespace
