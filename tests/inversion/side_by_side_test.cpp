// Runs side by side: every task once, each on a copy of the sounding that
// leaves the caller's alone; the caller stops handing out work when told; the
// workers' messages reach the user once each; an exception of a task reaches
// the caller after every worker has stopped; no more threads than the
// processors the program may run on; workers that cannot be started leave
// the work to the others, or to the caller in turn.
#include "forward/side_by_side.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "kit/kit_test.h"
#include "lib/cpu_quota.h"
#include "lib/messages.h"
#include "forward/dc_forward.h"
#include "forward/ems_forward.h"
#include "inversion/inversion_parts.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"
#include "forward/maxmin_forward.h"
#include "inversion/model_hooks.h"
#include "forward/mt_forward.h"
#include "forward/run_split.h"
#include "inversion/smooth_start.h"
#include "forward/tem_forward.h"
#include "sounding/default_sounding.h"
#include "tests/inversion/watchdog.h"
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
    void TearDown() override {
        RESET_WORKERSTART();
        RESET_INVERSIONSTATE();
    }

    SOUNDING S, before;
    // A batch that never returns (a worker's wake-up lost) ends the program
    // with a report, within seconds.
    qvtest::Watchdog dog{"the test's batches side by side", std::chrono::seconds(30)};
};

// The distinct threads that ran COUNT tasks side by side (each long enough
// that every worker started gets some); 0 when the runs did not go side by side.
std::size_t threads_used(const SOUNDING& S, integer COUNT, std::vector<int>& ran,
                         const std::function<void()>& LOOK = {}) {
    std::mutex mu;
    std::set<std::thread::id> ids;
    ran.assign(std::size_t(COUNT + 1), 0);
    const bool together = RUNSIDEBYSIDE(
        S, COUNT,
        [&](integer k, SOUNDING&) {
            if (LOOK) LOOK();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const std::lock_guard<std::mutex> lock(mu);
            ids.insert(std::this_thread::get_id());
            ++ran[std::size_t(k)];
        },
        [](integer) { return true; });
    return together ? ids.size() : 0;
}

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

// Tasks that give back what they made: the caller takes every result once,
// in the order of the tasks however they finish (the later tasks here
// finish first), each as its own worker made it; told to stop, it takes no
// more (that no more are handed out either is the plain runs' test below).
TEST_F(SideBySide, ResultsAreTakenInTheOrderOfTheTasks) {
    for (const integer stopAt : {0, 5}) {
        SCOPED_TRACE(stopAt);
        constexpr integer COUNT = 16;
        std::atomic<int> ran{0}, unhalted{0};
        std::vector<std::pair<integer, real>> taken;
        ASSERT_TRUE(RUNSIDEBYSIDEINTURN(
            S, COUNT,
            [&](integer k, SOUNDING& R) {
                ++ran;
                std::this_thread::sleep_for(std::chrono::milliseconds(2 * (COUNT - k)));
                R.M.PAR(1) = real(k);
                return std::vector<real>{real(k), R.M.PAR(1) * 10};
            },
            [&](integer k, std::vector<real>& made) {
                taken.emplace_back(k, made.at(1));
                EXPECT_EQ(made.at(0), real(k));
                return k != stopAt;
            }));
        const integer expected = stopAt ? stopAt : COUNT;
        ASSERT_EQ(taken.size(), std::size_t(expected));
        for (integer k = 1; k <= expected; ++k) {
            EXPECT_EQ(taken[std::size_t(k - 1)].first, k);
            EXPECT_EQ(taken[std::size_t(k - 1)].second, real(10 * k));
        }
        EXPECT_GE(ran.load(), expected);
        EXPECT_TRUE(qvtest::same_sounding(S, before, qvtest::exact));
    }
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

// A poll of the calling thread while it waits: called there every 50 ms or
// so however long the tasks, and once it says stop no task is handed out and
// the tasks under way, which read the halt, end at once. Stopped by DONE, the
// halt is raised as well.
TEST_F(SideBySide, APollThatSaysStopHaltsTheTasksUnderWay) {
    // Tasks that end only at the halt.
    constexpr integer COUNT = 200;
    struct Stop {
        const char* by;
        int polls;  // the poll that says stop (0: DONE says it)
    };
    for (const Stop& how : {Stop{"poll", 3}, Stop{"DONE", 0}}) {
        std::atomic<int> ran{0}, unhalted{0};
        std::atomic<bool> halt{false};
        int polls = 0, done = 0;
        bool onCaller = true;
        const std::thread::id caller = std::this_thread::get_id();
        ASSERT_TRUE(RUNSIDEBYSIDE(
            S, COUNT,
            [&](integer k, SOUNDING&) {
                ++ran;
                // Tasks that run until the halt (a minute at most), but for
                // the first when DONE is to stop the batch.
                if (how.polls == 0 && k == 1) return;
                for (int n = 0; n < 12000 && !halt.load(); ++n)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (!halt.load()) ++unhalted;
            },
            [&](integer) {
                ++done;
                return how.polls > 0;
            },
            [&] {
                onCaller = onCaller && std::this_thread::get_id() == caller;
                return ++polls != how.polls;
            },
            &halt))
            << how.by;
        EXPECT_TRUE(halt.load()) << how.by;
        EXPECT_TRUE(onCaller) << how.by;
        if (how.polls > 0) {
            EXPECT_EQ(polls, how.polls) << "no poll after the stop";
            EXPECT_EQ(done, 0) << "nothing is reported after the stop";
        } else {
            EXPECT_EQ(done, 1) << "nothing is reported after the stop";
        }
        // One task a worker was handed out (and a next one to the worker
        // that ended the first, before DONE said stop), each ended at the halt.
        EXPECT_LE(ran.load(), how.polls > 0 ? 4 : 5) << how.by;
        EXPECT_EQ(unhalted.load(), 0) << how.by << ": a task ran on to its end";
    }
}

// The same batch without a poll waits for its tasks however long they take,
// as the iteration's batches do.
TEST_F(SideBySide, WithoutAPollTheCallerOnlyWaits) {
    std::atomic<int> ran{0};
    int done = 0;
    ASSERT_TRUE(RUNSIDEBYSIDE(
        S, 8,
        [&](integer, SOUNDING&) {
            ++ran;
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
        },
        [&](integer) { return ++done > 0; }));
    EXPECT_EQ(ran.load(), 8);
    EXPECT_EQ(done, 8);
}

// Messages of tasks in a batch the caller polls are shown once each, after it.
TEST_F(SideBySide, MessagesOfAPolledBatchAreShownOnceEach) {
    kit::test::answerMessageBox(1);
    int polls = 0;
    ASSERT_TRUE(RUNSIDEBYSIDE(
        S, 6,
        [&](integer, SOUNDING&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            WINMSG("Allocation error in CalcMaxMin");
        },
        [](integer) { return true; }, [&] { return ++polls > 0; }));
    EXPECT_GT(polls, 0);
    ASSERT_EQ(kit::test::prompts().size(), 1u);
    EXPECT_EQ(kit::test::prompts()[0].text, "Allocation error in CalcMaxMin");
}

// On a worker of a batch (an equivalence search's iterations) the runs go
// neither side by side again nor split, and what a batch there would note of
// its time is not noted: the measurements are the calling thread's.
TEST_F(SideBySide, NoBatchInsideABatch) {
    const double cost = SIDEBYSIDECOST(8, 0.01);
    std::atomic<int> alone{0}, unsplit{0}, started{0};
    ASSERT_TRUE(RUNSIDEBYSIDE(
        S, 8,
        [&](integer, SOUNDING&) {
            alone += SIDEBYSIDETHREADS(8) == 1 && !SIDEBYSIDEWORTH(8, 1.0);
            // While tasks are left every worker is busy, and a run does not
            // split. Of the first four begun, no more than three others can
            // have been handed out: none can have found the batch over.
            // (The last ones may split over the workers that left.)
            if (++started <= 4) unsplit += SPLITTHREADS() == 1;
            SIDEBYSIDETOOK(8, 0.01, 0.5, 0.001);
        },
        [](integer) { return true; }));
    EXPECT_EQ(alone.load(), 8);
    EXPECT_EQ(unsplit.load(), 4);
    EXPECT_EQ(SIDEBYSIDECOST(8, 0.01), cost);
    EXPECT_EQ(SIDEBYSIDETHREADS(8), 4) << "the calling thread's batches still go side by side";
    SIDEBYSIDETOOK(8, 0.01, 0.5, 0.001);
    EXPECT_NE(SIDEBYSIDECOST(8, 0.01), cost) << "the calling thread notes what its batches took";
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

// Set on a thread the first time it runs a task of the batches below: a
// thread that runs tasks of several batches is counted once.
thread_local bool RANBATCHTASK = false;

// Batches one after another, however each ends (every task done, a task or
// DONE or POLL throwing, DONE or POLL saying stop), run on the same parked
// threads: threads started for each batch would be new ones each time, and
// a batch that kept the threads to itself would send the next ones to new
// threads as well. Each batch still runs each task at most once, every one
// when it runs whole, and none on the calling thread.
TEST_F(SideBySide, BatchesOneAfterAnotherRunOnTheSameParkedThreads) {
    // No test asks for more threads, so the parked threads are no more than
    // these once the first batch has had them.
    constexpr integer THREADS = 16;
    FWDTHREADS = THREADS;
    enum class Ends { whole, taskThrows, doneThrows, doneStops, pollStops, pollThrows };
    const Ends endings[] = {Ends::whole,     Ends::taskThrows, Ends::doneThrows,
                            Ends::doneStops, Ends::pollStops,  Ends::pollThrows};
    constexpr int ROUNDS = 5;
    std::atomic<int> fresh{0}, onCaller{0};
    const std::thread::id caller = std::this_thread::get_id();
    for (int round = 0; round < ROUNDS; ++round) {
        for (const Ends end : endings) {
            SCOPED_TRACE(int(end));
            constexpr integer COUNT = 2 * THREADS;
            std::vector<std::atomic<int>> ran(COUNT + 1);
            int done = 0, polls = 0;
            std::atomic<bool> halt{false};
            auto task = [&](integer k, SOUNDING&) {
                if (!RANBATCHTASK) {
                    RANBATCHTASK = true;
                    ++fresh;
                }
                onCaller += std::this_thread::get_id() == caller;
                ++ran[std::size_t(k)];
                if (end == Ends::whole) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    return;
                }
                if (end == Ends::taskThrows && k == 3) throw std::runtime_error("task");
                // The batch ends early: the first task for DONE to see, the
                // others until the halt (ten seconds at most).
                if (k == 1 && (end == Ends::doneStops || end == Ends::doneThrows)) return;
                for (int n = 0; n < 2000 && !halt.load(); ++n)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            };
            auto reported = [&](integer) {
                ++done;
                if (end == Ends::doneThrows) throw std::runtime_error("DONE");
                return end != Ends::doneStops;
            };
            std::function<bool()> poll;
            if (end == Ends::pollStops || end == Ends::pollThrows)
                poll = [&] {
                    ++polls;
                    if (end == Ends::pollThrows) throw std::runtime_error("POLL");
                    return false;
                };
            const bool throws = end == Ends::taskThrows || end == Ends::doneThrows || end == Ends::pollThrows;
            bool together = false;
            if (throws) {
                EXPECT_THROW(RUNSIDEBYSIDE(S, COUNT, task, reported, poll, &halt), std::runtime_error);
            } else {
                together = RUNSIDEBYSIDE(S, COUNT, task, reported, poll, &halt);
            }
            EXPECT_EQ(halt.load(), end != Ends::whole);
            for (integer k = 1; k <= COUNT; ++k) {
                if (end == Ends::whole) {
                    EXPECT_EQ(ran[std::size_t(k)].load(), 1) << k;
                } else {
                    EXPECT_LE(ran[std::size_t(k)].load(), 1) << k;
                }
            }
            if (end == Ends::whole) {
                EXPECT_TRUE(together);
                EXPECT_EQ(done, COUNT);
            }
            if (end == Ends::doneStops || end == Ends::doneThrows) {
                EXPECT_EQ(done, 1);
            }
            if (poll) {
                EXPECT_EQ(polls, 1);
            }
        }
    }
    EXPECT_EQ(onCaller.load(), 0);
    EXPECT_GE(fresh.load(), 1);
    EXPECT_LE(fresh.load(), THREADS) << "of " << ROUNDS * 6 << " batches";
}

// A batch from a second thread while one has the parked threads (every one
// of them held by a task that waits for the second batch to end) runs on
// threads of its own, without waiting for them: both run every task once.
TEST_F(SideBySide, ABatchWhileAnotherHasTheParkedThreadsRunsOnThreadsOfItsOwn) {
    constexpr integer COUNT = 8;
    std::mutex mu;
    std::set<std::thread::id> firstThreads, secondThreads;
    std::vector<std::atomic<int>> firstRan(COUNT + 1), secondRan(COUNT + 1);
    std::atomic<bool> firstUnderWay{false}, secondOver{false};
    std::atomic<int> heldTooLong{0};
    bool firstTogether = false;
    SOUNDING mine = S;
    std::thread first([&] {
        firstTogether = RUNSIDEBYSIDE(
            mine, COUNT,
            [&](integer k, SOUNDING&) {
                {
                    const std::lock_guard<std::mutex> lock(mu);
                    firstThreads.insert(std::this_thread::get_id());
                }
                ++firstRan[std::size_t(k)];
                firstUnderWay = true;
                // Held until the second batch is over, ten seconds at most.
                int n = 0;
                for (; n < 10000 && !secondOver.load(); ++n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (n == 10000) ++heldTooLong;
            },
            [](integer) { return true; });
    });
    for (int n = 0; n < 10000 && !firstUnderWay.load(); ++n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(firstUnderWay.load());
    const bool secondTogether = RUNSIDEBYSIDE(
        S, COUNT,
        [&](integer k, SOUNDING&) {
            const std::lock_guard<std::mutex> lock(mu);
            secondThreads.insert(std::this_thread::get_id());
            ++secondRan[std::size_t(k)];
        },
        [](integer) { return true; });
    secondOver = true;
    first.join();
    EXPECT_TRUE(firstTogether);
    EXPECT_TRUE(secondTogether);
    EXPECT_EQ(heldTooLong.load(), 0) << "the second batch waited for the first's threads";
    for (integer k = 1; k <= COUNT; ++k) {
        EXPECT_EQ(firstRan[std::size_t(k)].load(), 1) << k;
        EXPECT_EQ(secondRan[std::size_t(k)].load(), 1) << k;
    }
    for (const std::thread::id& id : secondThreads) EXPECT_EQ(firstThreads.count(id), 0u);
    EXPECT_EQ(secondThreads.count(std::this_thread::get_id()), 0u);
    EXPECT_TRUE(qvtest::same_sounding(S, before, qvtest::exact));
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

// The calling thread held to some of the processors, as taskset or a
// container's processor set holds the program; the mask it had comes back
// at the end of the scope.
struct HeldTo {
    cpu_set_t was, held;
    bool ok = false;
    explicit HeldTo(const std::vector<int>& cpus) {
        CPU_ZERO(&was);
        CPU_ZERO(&held);
        if (sched_getaffinity(0, sizeof was, &was) != 0) return;
        for (int c : cpus) CPU_SET(c, &held);
        ok = sched_setaffinity(0, sizeof held, &held) == 0;
    }
    ~HeldTo() { sched_setaffinity(0, sizeof was, &was); }
};

// Without a thread count of its own the program starts one thread per
// processor it may run on, not one per processor the machine has online.
TEST_F(SideBySide, NoMoreThreadsThanTheProcessorsTheProgramMayRunOn) {
    FWDTHREADS = 0;
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    std::vector<int> allowed;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &mine)) allowed.push_back(c);
    ASSERT_FALSE(allowed.empty());
    // A machine whose container has a processor quota counts no more than it.
    const integer quota = CGROUPPROCESSORS();
    const auto limited = [quota](std::size_t n) { return quota > 0 ? std::min(integer(n), quota) : integer(n); };
    EXPECT_EQ(PROCESSORSMASK(), integer(allowed.size()));
    EXPECT_EQ(PROCESSORSALLOWED(), limited(allowed.size()));

    for (std::size_t held : {std::size_t(1), std::size_t(2), std::size_t(3)}) {
        SCOPED_TRACE(held);
        if (held > allowed.size()) continue;  // a machine with fewer processors than the case
        const HeldTo scope(std::vector<int>(allowed.begin(), allowed.begin() + std::ptrdiff_t(held)));
        ASSERT_TRUE(scope.ok);
        EXPECT_EQ(PROCESSORSMASK(), integer(held));
        const integer may = limited(held);
        EXPECT_EQ(PROCESSORSALLOWED(), may);
        EXPECT_EQ(SIDEBYSIDETHREADS(100), may);
        std::vector<int> ran;
        // Each task's thread runs only where the caller may, parked threads
        // started before the caller's processors narrowed included.
        std::atomic<int> outside{0};
        const std::size_t used = threads_used(S, 40, ran, [&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            if (sched_getaffinity(0, sizeof set, &set) != 0) return;
            for (int c = 0; c < CPU_SETSIZE; ++c)
                if (CPU_ISSET(c, &set) && !CPU_ISSET(c, &scope.held)) ++outside;
        });
        EXPECT_EQ(outside.load(), 0);
        // One processor: nothing goes side by side, the caller runs it all.
        if (may == 1) {
            EXPECT_EQ(used, 0u);
            for (integer k = 1; k <= 40; ++k) EXPECT_EQ(ran[std::size_t(k)], 0) << k;
        } else {
            EXPECT_GE(used, 1u);
            EXPECT_LE(used, std::size_t(may));
            for (integer k = 1; k <= 40; ++k) EXPECT_EQ(ran[std::size_t(k)], 1) << k;
        }
    }
    // A count of threads named by the user holds whatever the processors.
    const HeldTo one({allowed.front()});
    FWDTHREADS = 4;
    EXPECT_EQ(SIDEBYSIDETHREADS(100), 4);
}

// Starting a worker can fail in more ways than the system's "no more
// threads": no memory for its stack or its state, or anything the library
// throws. A failure at the first start leaves every run to the caller;
// one later on leaves the work to the workers already started.
int STARTS = 0;
int FAILFROM = 0;
int FAILKIND = 0;
std::thread failing_start(std::function<void()> BODY) {
    ++STARTS;
    if (FAILFROM > 0 && STARTS >= FAILFROM) {
        switch (FAILKIND) {
            case 0: throw std::bad_alloc();
            case 1: throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            case 2: throw std::length_error("thread state");
            default: throw 42;
        }
    }
    return std::thread(std::move(BODY));
}

TEST_F(SideBySide, AWorkerThatCannotStartLeavesItsShareToTheOthers) {
    struct Case {
        const char* what;
        int kind;
        int from;  // the first start that fails
    };
    const Case cases[] = {
        {"no memory at the first start", 0, 1},      {"no threads at the first start", 1, 1},
        {"a library error at the first start", 2, 1}, {"something else thrown at the first start", 3, 1},
        {"no memory at the third start", 0, 3},       {"no threads at the second start", 1, 2},
    };
    WORKERSTART = failing_start;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        STARTS = 0;
        FAILFROM = c.from;
        FAILKIND = c.kind;
        std::vector<int> ran;
        const std::size_t used = threads_used(S, 23, ran);
        const int started = c.from - 1;
        if (started == 0) {
            EXPECT_EQ(used, 0u);
            for (integer k = 1; k <= 23; ++k) EXPECT_EQ(ran[std::size_t(k)], 0) << k;
        } else {
            EXPECT_GE(used, 1u);
            EXPECT_LE(used, std::size_t(started));
            for (integer k = 1; k <= 23; ++k) EXPECT_EQ(ran[std::size_t(k)], 1) << k;
        }
        EXPECT_TRUE(qvtest::same_sounding(S, before, qvtest::exact));
    }
}

// An iteration whose workers cannot start runs its forward runs in turn and
// leaves what an iteration in turn leaves, bit for bit.
TEST_F(SideBySide, AnIterationWhoseWorkersCannotStartRunsInTurn) {
    auto iterate = [&](integer threads, int failkind) {
        SOUNDING R;
        DEFAULTSOUNDING(R);
        FWDTHREADS = threads;
        // Default Data's runs are too short to be worth the threads.
        SIDEBYSIDEALWAYS = true;
        STARTS = 0;
        FAILFROM = 1;
        FAILKIND = failkind;
        integer imode = 0, istat = 0;
        InversionWork WORK;
        ONE_ITER(R, CALC_DC, imode, istat, WORK);
        EXPECT_EQ(istat, 0);
        return R;
    };
    const SOUNDING inTurn = iterate(1, 0);
    ASSERT_TRUE(inTurn.LRESOLV);
    WORKERSTART = failing_start;
    for (int kind : {0, 1, 2, 3}) {
        SCOPED_TRACE(kind);
        const SOUNDING failed = iterate(4, kind);
        EXPECT_GT(STARTS, 0) << "the iteration tried to go side by side";
        EXPECT_TRUE(qvtest::same_sounding(failed, inTurn, qvtest::exact));
    }
}

// Whether a batch goes side by side is decided from what the threads would
// gain: its runs' time in turn against what the batches before took side by
// side, the wait until their first run began and the runs they did at once.
// A count of threads named by the user does not skip the decision; one
// thread, or runs too short, keep the runs in turn.
TEST_F(SideBySide, ABatchGoesSideBySideOnlyWhereTheThreadsGainWhatTheyCost) {
    FWDTHREADS = 4;
    const double ms = 1e-3;
    struct Case {
        integer count;
        double seconds;
        integer inturn;
        bool worth;
    };
    // Before any batch has measured it: a millisecond to start, then the
    // busiest thread's runs.
    EXPECT_DOUBLE_EQ(SIDEBYSIDECOST(13, 1 * ms), 5 * ms);
    const Case quiet[] = {
        {13, 0.1 * ms, 0, false},  // Default Data's derivative runs: 1.3 ms in turn, 1.4 side by side
        {13, 0.5 * ms, 0, true},   // 6.5 ms in turn, 3 side by side
        {4, 0.5 * ms, 2, false},   // four trials side by side against two in turn
        {4, 5 * ms, 2, true},
        {40, 1 * ms, 0, true},
    };
    for (const Case& c : quiet)
        EXPECT_EQ(SIDEBYSIDEWORTH(c.count, c.seconds, c.inturn), c.worth) << c.count << " x " << c.seconds;

    // A busy machine: 13 runs of a millisecond began 8 ms late and took 12
    // more, a little over one at once. Each batch counts half, the first
    // against a run a thread, so two such batches do not yet send 40 runs in
    // turn; the third does.
    double start = 1 * ms, atonce = 4;
    for (int k = 1; k <= 3; ++k) {
        SIDEBYSIDETOOK(13, 1 * ms, 20 * ms, 8 * ms);
        start = (start + 8 * ms) / 2;
        atonce = (atonce + 13.0 / 12) / 2;
        EXPECT_EQ(SIDEBYSIDEWORTH(40, 1 * ms), k < 3) << k;
    }
    EXPECT_NEAR(SIDEBYSIDECOST(40, 1 * ms), start + 40 * ms / atonce, 1e-12);
    EXPECT_FALSE(SIDEBYSIDEWORTH(13, 1 * ms));
    // What runs of a millisecond measured holds for runs of half or twice
    // that, not for runs of three milliseconds or a third of one: those are
    // expected as before any measurement.
    EXPECT_NEAR(SIDEBYSIDECOST(40, 2 * ms), start + 80 * ms / atonce, 1e-12);
    EXPECT_NEAR(SIDEBYSIDECOST(40, 0.5 * ms), start + 20 * ms / atonce, 1e-12);
    EXPECT_DOUBLE_EQ(SIDEBYSIDECOST(40, 3 * ms), 1 * ms + 10 * 3 * ms);
    EXPECT_TRUE(SIDEBYSIDEWORTH(40, 3 * ms));
    EXPECT_DOUBLE_EQ(SIDEBYSIDECOST(40, ms / 3), 1 * ms + 10 * ms / 3);
    // It quietens: 40 runs began half a millisecond late and took 13.5 more.
    SIDEBYSIDETOOK(40, 1 * ms, 14 * ms, 0.5 * ms);
    start = (start + 0.5 * ms) / 2;
    atonce = (atonce + 40 / 13.5) / 2;
    EXPECT_NEAR(SIDEBYSIDECOST(40, 1 * ms), start + 40 * ms / atonce, 1e-12);
    EXPECT_TRUE(SIDEBYSIDEWORTH(40, 1 * ms));
    EXPECT_TRUE(SIDEBYSIDEWORTH(13, 1 * ms));
    EXPECT_FALSE(SIDEBYSIDEWORTH(13, 0.1 * ms));
    // A batch the machine all but stopped counts as a quarter of a run at
    // once, not less, so that the next ones are not held in turn for long.
    SIDEBYSIDETOOK(40, 1 * ms, 1000 * ms, 0);
    EXPECT_NEAR(SIDEBYSIDECOST(40, 1 * ms), start / 2 + 40 * ms / ((atonce + 0.25) / 2), 1e-12);
    EXPECT_FALSE(SIDEBYSIDEWORTH(40, 1 * ms));

    // The tests' switch, one thread, and the measurements forgotten.
    SIDEBYSIDEALWAYS = true;
    EXPECT_TRUE(SIDEBYSIDEWORTH(2, 0.01 * ms));
    FWDTHREADS = 1;
    EXPECT_FALSE(SIDEBYSIDEWORTH(40, 1.0));
    RESET_INVERSIONSTATE();
    EXPECT_FALSE(SIDEBYSIDEALWAYS);
    FWDTHREADS = 4;
    EXPECT_DOUBLE_EQ(SIDEBYSIDECOST(13, 1 * ms), 5 * ms);
}

// A measurement holds for a while, then a batch goes side by side again to
// measure anew: a quarter of a second after a batch whose threads gained,
// twice as long as the one before after one whose threads did not (at four
// fifths of the time in turn or more), up to three seconds. So one batch a
// busy moment slowed cannot keep a whole smooth estimate in turn.
TEST_F(SideBySide, AMeasurementThatFoundNoGainHoldsLongerEachTime) {
    const double ms = 1e-3;
    EXPECT_EQ(SIDEBYSIDEHOLDS(), 0.25);
    for (const double holds : {0.5, 1.0, 2.0, 3.0, 3.0}) {
        SIDEBYSIDETOOK(13, 1 * ms, 13 * ms, 0);
        EXPECT_EQ(SIDEBYSIDEHOLDS(), holds);
    }
    SIDEBYSIDETOOK(13, 1 * ms, 5 * ms, 0);
    EXPECT_EQ(SIDEBYSIDEHOLDS(), 0.25) << "5 ms against 13 in turn";
    SIDEBYSIDETOOK(10, 1 * ms, 9 * ms, 0);
    EXPECT_EQ(SIDEBYSIDEHOLDS(), 0.5) << "9 ms against 10 in turn";
    SIDEBYSIDETOOK(10, 1 * ms, 9 * ms, 0);
    EXPECT_EQ(SIDEBYSIDEHOLDS(), 1.0);
    // Runs of another length start again from a quarter of a second.
    SIDEBYSIDETOOK(10, 5 * ms, 50 * ms, 0);
    EXPECT_EQ(SIDEBYSIDEHOLDS(), 0.5);
    // A batch stopped on the way notes nothing.
    ASSERT_TRUE(RUNSIDEBYSIDEINTURN(
        S, 8, [](integer k, SOUNDING&) { return k; }, [](integer k, integer) { return k != 3; }, 5 * ms));
    EXPECT_EQ(SIDEBYSIDEHOLDS(), 0.5);
    RESET_INVERSIONSTATE();
    EXPECT_EQ(SIDEBYSIDEHOLDS(), 0.25);
}

// The program's forward routines go side by side, and so does the TEM
// pre-fit's comparison of magnitudes when the routine it wraps does; a
// routine of a test's (a counting wrapper) runs in turn.
void COUNTING_DC(SOUNDING& R) { CALC_DC(R); }

TEST_F(SideBySide, OnlyTheProgramsOwnForwardRoutinesGoSideBySide) {
    for (const FWDROUTINE fwd : {CALC_DC, CALC_IP, CALC_TEM, CALC_MT, CALC_EMS, CALC_MAXMIN})
        EXPECT_TRUE(FWDREENTRANT(fwd));
    EXPECT_FALSE(FWDREENTRANT(COUNTING_DC));
    RESET_MODELSEAMS();
    EXPECT_TRUE(FWDREENTRANT(TEM_MAGNITUDES));
    MODELSEAMS.PREFITTEM = COUNTING_DC;
    EXPECT_FALSE(FWDREENTRANT(TEM_MAGNITUDES));
    RESET_MODELSEAMS();
}

// A batch that takes every result notes what it took; one stopped on the
// way notes nothing. After a batch that all but stopped (a quarter of a run
// at once, counted half against the four expected before), eight runs said
// to take a second each and done at once went four at once, the most four
// threads can.
TEST_F(SideBySide, ABatchThatRanWholeNotesWhatItTook) {
    SIDEBYSIDETOOK(8, 1.0, 32.0, 0);
    const double slow = SIDEBYSIDECOST(100, 1.0);
    ASSERT_NEAR(slow, 1e-3 / 2 + 100 / ((4 + 0.25) / 2), 1e-9);
    auto batch = [&](integer stopAt) {
        return RUNSIDEBYSIDEINTURN(
            S, 8, [](integer k, SOUNDING&) { return k; }, [stopAt](integer k, integer) { return k != stopAt; }, 1.0);
    };
    ASSERT_TRUE(batch(3));
    EXPECT_EQ(SIDEBYSIDECOST(100, 1.0), slow);
    ASSERT_TRUE(batch(0));
    // The wait for the first run is the machine's; a second is far more.
    EXPECT_NEAR(SIDEBYSIDECOST(100, 1.0), 100 / (((4 + 0.25) / 2 + 4) / 2), 1.0);
}

}  // namespace
