// Runs side by side: every task once, each on a copy of the sounding that
// leaves the caller's alone; the caller stops handing out work when told; the
// workers' messages reach the user once each; an exception of a task reaches
// the caller after every worker has stopped.
#include "model/side_by_side.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kit/kit_test.h"
#include "lib/messages.h"
#include "model/inversion_state.h"
#include "sounding/default_sounding.h"
#include "tests/support/same.h"

using namespace qv;

namespace {

class SideBySide : public ::testing::Test {
protected:
    void SetUp() override {
        RESET_INVERSIONSTATE();
        FWDTHREADS = 4;
        kit::test::clearPrompts();
        DEFAULTSOUNDING(S);
        before = S;
    }
    void TearDown() override { RESET_INVERSIONSTATE(); }

    SOUNDING S, before;
};

TEST_F(SideBySide, EveryTaskOnceOnItsOwnCopy) {
    constexpr integer COUNT = 23;
    std::vector<std::atomic<int>> ran(COUNT + 1);
    std::vector<int> done(COUNT + 1, 0);
    const bool together = RUNSIDEBYSIDE(
        S, COUNT,
        [&](integer k, SOUNDING& R) {
            ++ran[std::size_t(k)];
            // What a forward routine writes: the model, the synthetics, the
            // fitted-as-logs switches.
            R.M.PAR(1) = real(k);
            R.SVOLT(1, 1) = real(k);
            R.LOGDAT(1) = !R.LOGDAT(1);
        },
        [&](integer k) {
            ++done[std::size_t(k)];
            return true;
        });
    ASSERT_TRUE(together);
    for (integer k = 1; k <= COUNT; ++k) {
        EXPECT_EQ(ran[std::size_t(k)].load(), 1) << k;
        EXPECT_EQ(done[std::size_t(k)], 1) << k;
    }
    EXPECT_TRUE(qvtest::same_sounding(S, before, qvtest::exact)) << "the caller's sounding is left alone";
}

TEST_F(SideBySide, NoMoreTasksOnceTheCallerSaysStop) {
    // Runs of 50 ms: all 200 would take two and a half seconds on four
    // threads, so the bound holds however late the caller hears of them.
    constexpr integer COUNT = 200;
    std::atomic<int> ran{0};
    int done = 0;
    ASSERT_TRUE(RUNSIDEBYSIDE(
        S, COUNT,
        [&](integer, SOUNDING&) {
            ++ran;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        },
        [&](integer) {
            ++done;
            return done < 3;
        }));
    EXPECT_EQ(done, 3) << "nothing is reported after the stop";
    // Those already handed out finish; no worker takes another.
    EXPECT_LT(ran.load(), 100);
}

TEST_F(SideBySide, MessagesOfTheWorkersAreShownOnceEachAfterwards) {
    for (int i = 0; i < 2; ++i) kit::test::answerMessageBox(1);
    ASSERT_TRUE(RUNSIDEBYSIDE(
        S, 12,
        [&](integer k, SOUNDING&) {
            WINMSG("Allocation error in CalcMaxMin");
            if (k == 7) WINMSG("CANNOT ALLOCATE ARRAYS IN SHIFTP");
        },
        [](integer) { return true; }));
    std::multiset<std::string> shown;
    for (const kit::test::Prompt& p : kit::test::prompts()) shown.insert(p.text);
    EXPECT_EQ(shown, (std::multiset<std::string>{"Allocation error in CalcMaxMin", "CANNOT ALLOCATE ARRAYS IN SHIFTP"}));
    // The calling thread's own messages are shown at once, as ever.
    kit::test::clearPrompts();
    kit::test::answerMessageBox(1);
    WINMSG("now");
    ASSERT_EQ(kit::test::prompts().size(), 1u);
}

TEST_F(SideBySide, AnExceptionOfATaskReachesTheCallerAfterTheWorkersStop) {
    std::atomic<int> ran{0};
    EXPECT_THROW(RUNSIDEBYSIDE(
                     S, 50,
                     [&](integer k, SOUNDING&) {
                         ++ran;
                         if (k == 5) throw std::runtime_error("no room");
                         std::this_thread::sleep_for(std::chrono::milliseconds(10));
                     },
                     [](integer) { return true; }),
                 std::runtime_error);
    EXPECT_LT(ran.load(), 50) << "the work stops";
    // The same from the caller's side of the work.
    EXPECT_THROW(RUNSIDEBYSIDE(
                     S, 50, [](integer, SOUNDING&) {},
                     [](integer k) -> bool { throw std::runtime_error(std::to_string(k)); }),
                 std::runtime_error);
    // Nothing is left running: the next work goes as ever.
    std::atomic<int> again{0};
    EXPECT_TRUE(RUNSIDEBYSIDE(S, 9, [&](integer, SOUNDING&) { ++again; }, [](integer) { return true; }));
    EXPECT_EQ(again.load(), 9);
}

TEST_F(SideBySide, OneThreadRunsNothingAndLeavesTheRunsToTheCaller) {
    FWDTHREADS = 1;
    bool ran = false;
    EXPECT_FALSE(RUNSIDEBYSIDE(S, 10, [&](integer, SOUNDING&) { ran = true; }, [](integer) { return true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(SIDEBYSIDETHREADS(10), 1);
    FWDTHREADS = 4;
    EXPECT_EQ(SIDEBYSIDETHREADS(10), 4);
    EXPECT_EQ(SIDEBYSIDETHREADS(3), 3) << "no more threads than runs";
}

}  // namespace
