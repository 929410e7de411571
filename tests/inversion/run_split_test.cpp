// One run's work over several threads: every share taken once, by no more
// threads than asked for; a failure on any of them reaches the caller once
// every thread has returned; a worker of a batch side by side (but over the
// processors the batch's idle workers free) and a second split from another
// thread run alone; and the time a split spends on its threads together
// counts in the time of the run it belongs to.
//
// Then the pool of parked threads that splits and batches side by side
// share: every seat offered is taken once at most, the opener waits for every
// body under way and no longer, a thread that wakes late takes no seat, only
// one opener holds the seats at a time, and a seated thread runs where its
// rules say. Under the watchdog every thread about to sleep pauses with the
// pool's lock held, which holds open the moment in which a wake-up given
// without that lock is lost: the watchdog ends the program at once saying
// which wait lost it, or, where a wake-up was not given at all, within
// seconds saying which wait hangs.
#include "forward/run_split.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kit/kit_test.h"
#include "lib/messages.h"
#include "forward/batch_pool.h"
#include "inversion/inversion_state.h"
#include "forward/side_by_side.h"
#include "tests/inversion/watchdog.h"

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

// A split that never returns (a helper's wake-up lost) ends the program
// with a report, within seconds.
class RunSplit : public ::testing::Test {
protected:
    qvtest::Watchdog dog{"the test's splits", std::chrono::seconds(30)};
};

TEST_F(RunSplit, EveryShareIsTakenOnceByNoMoreThreadsThanAskedFor) {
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

TEST_F(RunSplit, AFailureOnAnyThreadReachesTheCallerAfterAllReturned) {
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

TEST_F(RunSplit, BatchWorkersAndASecondSplitRunAlone) {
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

TEST_F(RunSplit, TheTimeOfASplitRunCountsEveryThreadsShare) {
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

TEST_F(RunSplit, MessagesOfTheOtherThreadsAreShownOnceEachFromTheCaller) {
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

namespace pooltest {

using namespace std::chrono_literals;

// Pauses longer than any body below runs once begun: a body ends while the
// thread waiting for it pauses.
qvtest::PoolWaits pausing(bool look = false, bool withdraw = false) {
    return {.pause = 3ms, .look = look, .withdraw = withdraw};
}

// What the bodies of one opening did, for the checks and for the watchdog's
// report.
struct Seats {
    explicit Seats(integer n) : taken(std::size_t(n)) {}
    std::vector<std::atomic<int>> taken;  // by seat number
    std::atomic<int> begun{0}, ended{0};
    std::mutex mu;
    std::set<std::thread::id> threads;

    std::string report() const {
        const int n = int(taken.size());
        std::string r = "bodies begun " + std::to_string(begun.load()) + ", ended " + std::to_string(ended.load()) +
                        " of " + std::to_string(n) + " seats";
        if (ended.load() == n) r += " (every body has ended: the wake-up of the thread waiting for them was lost)";
        return r;
    }
};

// Waits, under the watchdog, until READY.
template <typename READY>
void await(qvtest::Watchdog& dog, const std::string& what, READY ready) {
    dog.waiting(what);
    while (!ready()) std::this_thread::sleep_for(100us);
}

struct PoolCase {
    const char* name;
    integer seats;
    std::chrono::microseconds awhile;
    std::chrono::microseconds body;  // how long a body runs once every seat is taken
};

// Openings one after another on one pool: each offers its seats, waits
// until every seat is taken (the parked threads woke), lets the bodies end
// while the opener closes (the opener finds them under way and sleeps), and
// the next opening finds the same threads parked.
TEST(ParkedPool, TheOpenerWaitsForEveryBodyAndEveryParkedThreadWakes) {
    const PoolCase cases[] = {
        {"one seat, sleeping at once", 1, 0us, 1000us},
        {"three seats, sleeping at once", 3, 0us, 1000us},
        {"eight seats, sleeping at once", 8, 0us, 500us},
        {"three seats, looking awhile first", 3, 200us, 1000us},
        {"bodies that end while the opener looks", 4, 200us, 50us},
    };
    for (const PoolCase& c : cases) {
        SCOPED_TRACE(c.name);
        PARKRULES rules;
        rules.AWHILE = c.awhile;
        Seats* now = nullptr;
        qvtest::Watchdog dog(
            std::string(c.name) + ": the pool's first opening", 10s,
            [&] { return now ? now->report() : std::string("no opening yet"); }, pausing(c.awhile.count() > 0));
        {
            PARKEDPOOL pool(rules);
            for (int round = 0; round < 5; ++round) {
                Seats s(c.seats);
                now = &s;
                std::atomic<bool> go{false};
                const std::function<void(integer)> body = [&](integer t) {
                    {
                        const std::lock_guard<std::mutex> lock(s.mu);
                        s.threads.insert(std::this_thread::get_id());
                    }
                    ++s.taken[std::size_t(t)];
                    ++s.begun;
                    while (!go.load()) std::this_thread::yield();
                    std::this_thread::sleep_for(c.body);
                    ++s.ended;
                };
                ASSERT_EQ(pool.OPEN(c.seats, body), c.seats);
                await(dog, std::string(c.name) + ": the parked threads taking every seat",
                      [&] { return s.begun.load() == c.seats; });
                go = true;
                dog.waiting(std::string(c.name) + ": CLOSE, waiting for the bodies under way");
                pool.CLOSE();
                EXPECT_EQ(s.ended.load(), c.seats) << "CLOSE returned before every body";
                for (integer t = 0; t < c.seats; ++t) EXPECT_EQ(s.taken[std::size_t(t)].load(), 1) << t;
                EXPECT_EQ(integer(s.threads.size()), c.seats);
                EXPECT_EQ(s.threads.count(std::this_thread::get_id()), 0u);
                EXPECT_EQ(pool.THREADS(), c.seats) << "the same threads serve every opening";
                now = nullptr;
            }
            dog.waiting(std::string(c.name) + ": the pool's end, joining its threads");
        }
    }
}

// A thread that wakes after CLOSE takes no seat, so CLOSE never waits for
// one that is slow to wake; a second opener while one holds the seats, and
// an opening of no seats, are offered none; the seats come back once closed.
TEST(ParkedPool, SeatsNotTakenAreWithdrawnAndOneOpenerHoldsThem) {
    PARKRULES rules;
    rules.AWHILE = 0us;
    qvtest::Watchdog dog("the first opening", 10s, {}, pausing(false, true));
    PARKEDPOOL pool(rules);
    std::atomic<int> ran{0};
    const std::function<void(integer)> count = [&](integer) { ++ran; };
    EXPECT_EQ(pool.OPEN(0, count), 0);
    ASSERT_EQ(pool.OPEN(4, count), 4);
    // Closed at once: the threads just started may take a seat or none.
    dog.waiting("CLOSE of seats just offered");
    pool.CLOSE();
    const int first = ran.load();
    EXPECT_LE(first, 4);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ran.load(), first) << "a seat taken after CLOSE";

    std::atomic<bool> held{false}, release{false};
    const std::function<void(integer)> hold = [&](integer) {
        held = true;
        while (!release.load()) std::this_thread::sleep_for(100us);
    };
    ASSERT_EQ(pool.OPEN(1, hold), 1);
    await(dog, "a seat taken", [&] { return held.load(); });
    std::thread other([&] { EXPECT_EQ(pool.OPEN(2, count), 0) << "a second opener while one holds the seats"; });
    dog.waiting("a second opener, refused at once");
    other.join();
    release = true;
    dog.waiting("CLOSE of the held seat");
    pool.CLOSE();
    std::thread after([&] {
        ASSERT_EQ(pool.OPEN(2, count), 2);
        pool.CLOSE();
    });
    dog.waiting("an opener on another thread once the seats are back");
    after.join();
    EXPECT_EQ(pool.THREADS(), 4);
}

// The processors a thread may run on, as the system's mask words.
std::vector<unsigned long> mask_of_this_thread() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return {};
    std::vector<unsigned long> words(sizeof set / sizeof(unsigned long));
    std::memcpy(words.data(), &set, sizeof set);
    return words;
}

// A pool that follows its opener seats its threads on the processors the
// opener may run on when it opens, narrowed after the threads started; one
// that does not leaves them where they run.
TEST(ParkedPool, ASeatedThreadRunsWhereItsRulesSay) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    int first = -1, count = 0;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) {
            if (first < 0) first = c;
            ++count;
        }
    if (count < 2) GTEST_SKIP() << "one processor: nothing to narrow";
    const std::vector<unsigned long> wide = mask_of_this_thread();
    for (const bool follow : {true, false}) {
        SCOPED_TRACE(follow ? "following its opener" : "staying where it runs");
        PARKRULES rules;
        rules.FOLLOWOPENER = follow;
        qvtest::Watchdog dog("an opening with the opener's mask wide");
        PARKEDPOOL pool(rules);
        std::vector<std::vector<unsigned long>> seen(2);
        std::function<void(integer)> look = [&](integer t) { seen[std::size_t(t)] = mask_of_this_thread(); };
        // The threads start while the opener may run anywhere.
        ASSERT_EQ(pool.OPEN(2, look), 2);
        pool.CLOSE();
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        const std::vector<unsigned long> narrow = mask_of_this_thread();
        for (auto& s : seen) s.clear();
        std::atomic<int> took{0};
        look = [&](integer t) {
            seen[std::size_t(t)] = mask_of_this_thread();
            ++took;
        };
        dog.waiting("an opening with the opener held to one processor");
        ASSERT_EQ(pool.OPEN(2, look), 2);
        while (took.load() < 2) std::this_thread::sleep_for(100us);
        pool.CLOSE();
        sched_setaffinity(0, sizeof all, &all);
        for (const auto& s : seen) EXPECT_EQ(s, follow ? narrow : wide);
        dog.waiting("the pool's end");
    }
}

// The threads of a pool are workers: their runs neither split nor go side by
// side again.
TEST(ParkedPool, ASeatedThreadIsMarkedAsAWorker) {
    qvtest::Watchdog dog("an opening of one seat");
    PARKEDPOOL pool(PARKRULES{});
    std::atomic<int> marked{-1};
    const std::function<void(integer)> look = [&](integer) { marked = ONSPLITOFF() ? 1 : 0; };
    EXPECT_FALSE(ONSPLITOFF());
    ASSERT_EQ(pool.OPEN(1, look), 1);
    while (marked.load() < 0) std::this_thread::sleep_for(100us);
    pool.CLOSE();
    EXPECT_EQ(marked.load(), 1);
    EXPECT_FALSE(ONSPLITOFF()) << "the opener is not marked";
}

// What a watched wait told of a wake-up lost (PARKWATCH.LOST).
std::mutex TOLDMU;
std::string TOLD;
void record_lost(const char* wait, const char* found) {
    const std::lock_guard<std::mutex> lock(TOLDMU);
    TOLD = std::string(wait) + ": " + found;
}

// A watched wait tells of a wake-up lost, whichever way it was lost, and of
// none where the change was made and told as the pools make theirs: a
// waiter about to sleep, pausing with the lock held, finds what came without
// the lock during its pause; one that slept finds what came without a
// wake-up once it has slept the time it is given, unless the wake-up was on
// its way.
TEST(ParkedPool, AWatchedWaitTellsOfAWakeUpLost) {
    struct Case {
        const char* name;
        bool locked;                     // the change made under the lock
        std::chrono::milliseconds hold;  // the lock held so long after it
        bool told;                       // the waiter told once the lock is let go
        std::chrono::milliseconds late;  // so long after
        const char* found;               // what the wait tells, "" for nothing
    };
    // The pause and the sleep before the waiter looks again are far longer
    // than the changer takes to act once the waiter holds the lock.
    const Case cases[] = {
        {"changed under the lock, then told", true, 0ms, true, 0ms, ""},
        {"changed without the lock while the waiter pauses, then told", false, 0ms, true, 0ms,
         "came while it held the lock"},
        {"changed under the lock as the waiter's sleep runs out, told a moment later", true, 400ms, true, 100ms, ""},
        {"changed under the lock, never told", true, 0ms, false, 0ms, "no wake-up was given"},
    };
    qvtest::Watchdog dog("the watched waits", 10s);
    const std::chrono::microseconds pause = PARKWATCH.PAUSE, untold = PARKWATCH.UNTOLD;
    void (*const lost)(const char*, const char*) = PARKWATCH.LOST;
    PARKWATCH.PAUSE = 300ms;
    PARKWATCH.UNTOLD = 300ms;
    PARKWATCH.LOST = record_lost;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOLD.clear();
        std::mutex mu;
        PARKSIGNAL signal;
        std::atomic<bool> there{false}, holding{false};
        std::thread waiter([&] {
            std::unique_lock<std::mutex> lock(mu);
            holding = true;
            const auto ready = [&] { return there.load(); };
            while (!ready()) PARKSLEEP(signal, lock, "the test's wait", ready);
        });
        while (!holding.load()) std::this_thread::sleep_for(100us);
        if (c.locked) {
            const std::lock_guard<std::mutex> lock(mu);
            there = true;
            std::this_thread::sleep_for(c.hold);
        } else {
            there = true;
        }
        std::this_thread::sleep_for(c.late);
        if (c.told) signal.TELL();
        dog.waiting(std::string(c.name) + ": the waiter");
        waiter.join();
        const std::lock_guard<std::mutex> lock(TOLDMU);
        if (*c.found == 0) {
            EXPECT_EQ(TOLD, "");
        } else {
            EXPECT_EQ(TOLD.rfind("the test's wait: ", 0), 0u) << TOLD;
            EXPECT_NE(TOLD.find(c.found), std::string::npos) << TOLD;
        }
    }
    PARKWATCH.PAUSE = pause;
    PARKWATCH.UNTOLD = untold;
    PARKWATCH.LOST = lost;
}

}  // namespace pooltest
