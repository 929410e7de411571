// One run's work over several threads: every share taken once, by no more
// threads than asked for; a failure on any of them reaches the caller once
// every thread has returned; a worker of a batch side by side (but over the
// processors the batch's idle workers free) and a second split from another
// thread run alone; and the time a split spends on its threads together
// counts in the time of the run it belongs to.
#include "model/run_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kit/kit_test.h"
#include "lib/messages.h"
#include "model/inversion_state.h"
#include "model/side_by_side.h"

using namespace qv;

namespace splittest {

// Shares of work taken from a counter, as a forward run's blocks are.
struct Shares {
    explicit Shares(int n) : taken(std::size_t(n)) {
        for (auto& t : taken) t = 0;
    }
    std::vector<std::atomic<int>> taken;
    std::atomic<int> next{0};
    std::mutex mu;
    std::set<std::thread::id> threads;

    void body() {
        {
            const std::lock_guard<std::mutex> lock(mu);
            threads.insert(std::this_thread::get_id());
        }
        for (int k = next++; k < int(taken.size()); k = next++) ++taken[std::size_t(k)];
    }
    bool each_once() const {
        for (const auto& t : taken)
            if (t != 1) return false;
        return true;
    }
};

TEST(RunSplit, EveryShareIsTakenOnceByNoMoreThreadsThanAskedFor) {
    for (const integer threads : {1, 2, 4, 8}) {
        SCOPED_TRACE(threads);
        for (int round = 0; round < 50; ++round) {
            Shares s(97);
            RUNSPLIT(threads, [&] { s.body(); });
            ASSERT_TRUE(s.each_once());
            EXPECT_LE(integer(s.threads.size()), threads);
            EXPECT_TRUE(s.threads.count(std::this_thread::get_id())) << "the caller takes part";
        }
    }
}

TEST(RunSplit, AFailureOnAnyThreadReachesTheCallerAfterAllReturned) {
    // Every call waits for the others to arrive (for at most a few seconds),
    // so that each of the four threads makes one; the helpers' calls throw.
    std::atomic<int> arrived{0}, returned{0};
    const std::thread::id caller = std::this_thread::get_id();
    auto body = [&] {
        ++arrived;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (arrived < 4 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        ++returned;
        if (std::this_thread::get_id() != caller) throw std::runtime_error("helper");
    };
    EXPECT_THROW(RUNSPLIT(4, body), std::runtime_error);
    EXPECT_EQ(returned.load(), arrived.load());
    // The pool is whole after it: the next split runs as ever.
    Shares s(40);
    RUNSPLIT(4, [&] { s.body(); });
    EXPECT_TRUE(s.each_once());
    // A failure of the caller's own share also waits for the helpers.
    std::atomic<int> done{0};
    EXPECT_THROW(RUNSPLIT(4,
                          [&] {
                              if (std::this_thread::get_id() == caller) throw std::logic_error("caller");
                              std::this_thread::sleep_for(std::chrono::milliseconds(5));
                              ++done;
                          }),
                 std::logic_error);
    const int after = done.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(done.load(), after) << "no helper still at work after the split returned";
}

TEST(RunSplit, BatchWorkersAndASecondSplitRunAlone) {
    RESET_INVERSIONSTATE();
    FWDTHREADS = 4;
    EXPECT_EQ(SPLITTHREADS(), 4);
    {
        const SPLITOFF off;
        EXPECT_EQ(SPLITTHREADS(), 1);
        Shares s(30);
        RUNSPLIT(4, [&] { s.body(); });
        EXPECT_TRUE(s.each_once());
        EXPECT_EQ(s.threads.size(), 1u);
    }
    EXPECT_EQ(SPLITTHREADS(), 4);
    {
        // A worker of a batch splits over the processors its idle workers
        // free, no more, and stays a worker (no batch side by side); a split's
        // share within it does not split once more.
        const SPLITOFF off;
        std::atomic<integer> idle{0};
        const SPLITIDLE spare(idle);
        EXPECT_TRUE(ONSPLITOFF());
        EXPECT_EQ(SIDEBYSIDETHREADS(4), 1);
        for (const integer n : {0, 1, 2, 3, 7}) {
            SCOPED_TRACE(n);
            idle = n;
            const integer want = std::min<integer>(1 + n, 4);
            EXPECT_EQ(SPLITTHREADS(), want);
            Shares s(300);
            std::atomic<integer> nested{0};
            RUNSPLIT(SPLITTHREADS(), [&] {
                nested = std::max<integer>(nested, SPLITTHREADS());
                s.body();
            });
            EXPECT_TRUE(s.each_once());
            EXPECT_LE(integer(s.threads.size()), want);
            EXPECT_EQ(nested.load(), 1);
        }
    }
    {
        const SPLITOFF off;
        EXPECT_EQ(SPLITTHREADS(), 1) << "the worker's own rule is back after the scope";
    }
    FWDTHREADS = 1;
    EXPECT_EQ(SPLITTHREADS(), 1) << "one thread for runs side by side is one for a split";
    RESET_INVERSIONSTATE();

    // A split within a split's share, and splits from two threads at once,
    // each do all their work.
    Shares outer(16);
    std::vector<std::unique_ptr<Shares>> inner;
    std::mutex mu;
    RUNSPLIT(4, [&] {
        for (int k = outer.next++; k < 16; k = outer.next++) {
            ++outer.taken[std::size_t(k)];
            auto s = std::make_unique<Shares>(10);
            RUNSPLIT(4, [&s] { s->body(); });
            const std::lock_guard<std::mutex> lock(mu);
            inner.push_back(std::move(s));
        }
    });
    EXPECT_TRUE(outer.each_once());
    ASSERT_EQ(inner.size(), 16u);
    for (const auto& s : inner) EXPECT_TRUE(s->each_once());
    Shares a(500), b(500);
    std::thread other([&] { RUNSPLIT(4, [&] { b.body(); }); });
    RUNSPLIT(4, [&] { a.body(); });
    other.join();
    EXPECT_TRUE(a.each_once());
    EXPECT_TRUE(b.each_once());
}

TEST(RunSplit, TheTimeOfASplitRunCountsEveryThreadsShare) {
    // Four shares of 20 ms on four threads: some 20 ms of wall-clock time,
    // but the 80 ms a run on one thread would take.
    std::atomic<int> arrived{0};
    const ONETHREADTIMER timer;
    RUNSPLIT(4, [&] {
        ++arrived;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (arrived < 4 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    ASSERT_EQ(arrived.load(), 4);
    EXPECT_GE(timer.SECONDS(), 0.080);
    // Work on the calling thread alone counts as it is.
    const ONETHREADTIMER alone;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(alone.SECONDS(), 0.010);
}

TEST(RunSplit, MessagesOfTheOtherThreadsAreShownOnceEachFromTheCaller) {
    kit::test::clearPrompts();
    kit::test::answerMessageBox(1);
    std::atomic<int> arrived{0};
    const std::thread::id caller = std::this_thread::get_id();
    RUNSPLIT(4, [&] {
        ++arrived;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (arrived < 4 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        if (std::this_thread::get_id() != caller) WINMSG("Allocation error in CalcMaxMin");
    });
    ASSERT_EQ(arrived.load(), 4);
    ASSERT_EQ(kit::test::prompts().size(), 1u);
    EXPECT_EQ(kit::test::prompts()[0].text, "Allocation error in CalcMaxMin");
    kit::test::clearPrompts();
}

}  // namespace splittest
