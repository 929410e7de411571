#include "forward/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "lib/cpu_quota.h"
#include "lib/messages.h"
#include "forward/batch_pool.h"
#include "forward/run_split.h"

namespace qv {

integer FWDTHREADS = 0;
bool SIDEBYSIDEALWAYS = false;

namespace {

constexpr integer MOSTTHREADS = 16;

// What going side by side is expected to cost and gain before any batch has
// measured it: a millisecond until the first run begins (a tenth on a quiet
// machine, several on a busy one), and the runs spread over every thread.
constexpr double ASSUMEDSTART = 1e-3;
// Side by side must be expected to take no more than this part of the time
// in turn.
constexpr double MARGIN = 0.8;
// Seconds a measurement holds: the machine's load changes, and a batch that
// no longer goes side by side measures nothing, so once the measurement is
// this old the next batch goes side by side again to measure anew. One
// that found the threads gaining holds the shortest time; one that found
// them not worth it twice as long as the one before, up to the longest. So
// a single batch that a busy moment slowed keeps the runs in turn for half a
// second, not for the whole command, and on a machine that stays busy the
// batches sent side by side to find out are one in every few seconds.
constexpr double SHORTESTLIFE = 0.25;
constexpr double LONGESTLIFE = 3.0;
// A measurement holds for runs within this factor of the length it was made
// with: the cost of a thread's start and of handing back each run weighs on
// short runs as it does not on long ones, so what Default Data's runs of a
// tenth of a millisecond measured says nothing of a smooth model's runs of
// a millisecond or more in the next command.
constexpr double RUNLENGTHS = 2.0;

// What the last batches side by side measured, each new batch counting
// half: the seconds from the call until the first run began (waking or
// starting the threads, copying the sounding, waiting for a processor), and
// how many runs went at once (their time in turn over the time they took
// once begun).
// Written and read by the calling thread only.
struct SIDEBYSIDEGAINREC {
    double START = ASSUMEDSTART;
    double ATONCE = 0;  // 0: one run a thread
    double SECONDS = 0; // one run's time in turn in the batch that measured
    std::chrono::steady_clock::time_point WHEN{};
    bool MEASURED = false;
};
SIDEBYSIDEGAINREC GAIN;
// The seconds the last measurement holds (it outlives the measurement).
double LIFE = SHORTESTLIFE;
// The seconds the last RUNSIDEBYSIDE of this thread waited for its first run
// to begin (a batch from another thread, which runs on threads of its own,
// notes its own).
thread_local double LASTSTART = 0;

// What holds for runs of SECONDS each.
SIDEBYSIDEGAINREC current_gain(double SECONDS) {
    if (GAIN.MEASURED && std::chrono::duration<double>(std::chrono::steady_clock::now() - GAIN.WHEN).count() < LIFE &&
        SECONDS <= RUNLENGTHS * GAIN.SECONDS && GAIN.SECONDS <= RUNLENGTHS * SECONDS)
        return GAIN;
    return SIDEBYSIDEGAINREC();
}

// The seconds side by side of COUNT runs of SECONDS each: the start, then
// the runs at the pace the batches before went, and no sooner than the
// busiest thread's runs.
double side_by_side_seconds(integer COUNT, double SECONDS, const SIDEBYSIDEGAINREC& G) {
    const integer n = SIDEBYSIDETHREADS(COUNT);
    const double busiest = double((COUNT + n - 1) / n) * SECONDS;
    const double paced = G.ATONCE > 0 ? double(COUNT) * SECONDS / G.ATONCE : 0.0;
    return G.START + std::max(busiest, paced);
}

std::thread STARTTHREAD(std::function<void()> BODY) { return std::thread(std::move(BODY)); }

}  // namespace

std::thread (*WORKERSTART)(std::function<void()> BODY) = STARTTHREAD;

void RESET_WORKERSTART() { WORKERSTART = STARTTHREAD; }

integer PROCESSORSALLOWED() {
    // A quota of processor time (a container's processor limit) allows no
    // more threads than it grants processors, whatever the mask allows; read
    // once, as the mask is not.
    static const integer quota = CGROUPPROCESSORS();
    const integer mask = PROCESSORSMASK();
    return quota > 0 ? std::min(mask, quota) : mask;
}

PROCESSORSET PROCESSORSOF() {
#if defined(__linux__)
    // The set is as wide as the machine's processor numbers; a set too small
    // for them is refused, so a larger one is tried.
    constexpr std::size_t BITS = 8 * sizeof(unsigned long);
    for (std::size_t n = CPU_SETSIZE; n <= (std::size_t(1) << 20); n *= 2) {
        PROCESSORSET set(n / BITS, 0);
        if (sched_getaffinity(0, set.size() * sizeof(unsigned long), reinterpret_cast<cpu_set_t*>(set.data())) == 0)
            return set;
        if (errno != EINVAL) break;
    }
#endif
    return {};
}

integer PROCESSORSMASK() {
    integer n = 0;
    for (const unsigned long word : PROCESSORSOF()) n += integer(std::popcount(word));
    return n > 0 ? n : integer(std::max(1u, std::thread::hardware_concurrency()));
}

integer SIDEBYSIDETHREADS(integer COUNT) { return ONSPLITOFF() ? 1 : THREADSALLOWED(COUNT); }

integer THREADSALLOWED(integer COUNT) {
    integer n = FWDTHREADS;
    if (n <= 0) n = std::min(MOSTTHREADS, PROCESSORSALLOWED());
    return std::max<integer>(1, std::min(n, COUNT));
}

double SIDEBYSIDECOST(integer COUNT, double SECONDS) {
    return side_by_side_seconds(COUNT, SECONDS, current_gain(SECONDS));
}

double SIDEBYSIDEHOLDS() { return LIFE; }

void RESET_SIDEBYSIDECOST() {
    GAIN = SIDEBYSIDEGAINREC();
    LIFE = SHORTESTLIFE;
    LASTSTART = 0;
}

bool SIDEBYSIDEWORTH(integer COUNT, double SECONDS, integer INTURN) {
    if (SIDEBYSIDETHREADS(COUNT) < 2) return false;
    if (SIDEBYSIDEALWAYS) return true;
    const double inturn = double(INTURN > 0 ? INTURN : COUNT) * SECONDS;
    return SIDEBYSIDECOST(COUNT, SECONDS) < MARGIN * inturn;
}

void SIDEBYSIDETOOK(integer COUNT, double SECONDS, double WALL, double START) {
    if (ONSPLITOFF()) return;
    if (START < 0) START = LASTSTART;
    if (COUNT < 1 || !(SECONDS > 0) || !(WALL >= START) || !(START >= 0)) return;
    // Runs at once: at most one a thread, and no fewer than a quarter, so
    // that a batch the machine all but stopped does not keep the next ones
    // in turn for long.
    const double atonce = std::clamp(double(COUNT) * SECONDS / std::max(WALL - START, 1e-9), 0.25,
                                     double(SIDEBYSIDETHREADS(COUNT)));
    const SIDEBYSIDEGAINREC before = current_gain(SECONDS);
    GAIN.START = (before.START + START) / 2;
    // Before any measurement, a run a thread: the first batch of a command
    // counts half as the others do, as it often goes slower than the ones
    // that follow it.
    const double expected = before.ATONCE > 0 ? before.ATONCE : double(SIDEBYSIDETHREADS(COUNT));
    GAIN.ATONCE = (expected + atonce) / 2;
    GAIN.SECONDS = SECONDS;
    GAIN.WHEN = std::chrono::steady_clock::now();
    GAIN.MEASURED = true;
    const double held = before.MEASURED ? LIFE : SHORTESTLIFE;
    LIFE = WALL < MARGIN * double(COUNT) * SECONDS ? SHORTESTLIFE : std::min(2 * held, LONGESTLIFE);
}

namespace {

// One batch of RUNSIDEBYSIDE: its tasks, the workers' copies of the sounding,
// and what the workers hand the calling thread (the tasks finished, the
// first failure, the messages they held). The calling thread reports the
// finished tasks in the order they finish, polls while it waits, and halts
// the work when told to.
struct SIDEBYSIDEBATCH {
    using CLOCK = std::chrono::steady_clock;

    const integer COUNT;
    const std::function<void(integer, SOUNDING&)>& TASK;
    const std::function<bool(integer)>& DONE;
    const std::function<bool()>& POLL;
    std::atomic<bool>* const HALT;

    std::vector<SOUNDING> copies;
    std::vector<std::vector<std::string>> held;
    std::vector<std::thread> started;
    // The tasks finished and not yet reported, from `reported` on: each task
    // finishes once, so a worker never allocates to hand one back.
    std::vector<integer> finished;
    std::mutex mu;
    PARKSIGNAL wake;
    std::size_t reported = 0;
    std::atomic<integer> next{1};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    // When the first run began, in steady-clock ticks (0: none has).
    std::atomic<CLOCK::rep> begun{0};
    // The processors the batch's workers leave idle (those it has no task
    // for, then each worker that finds no task left): the last tasks' to
    // split their runs over.
    std::atomic<integer> idle{0};

    // The batch of COUNT tasks, TASK, DONE, POLL and HALT as RUNSIDEBYSIDE's.
    SIDEBYSIDEBATCH(integer COUNT_, const std::function<void(integer, SOUNDING&)>& TASK_,
                    const std::function<bool(integer)>& DONE_, const std::function<bool()>& POLL_,
                    std::atomic<bool>* HALT_)
        : COUNT(COUNT_), TASK(TASK_), DONE(DONE_), POLL(POLL_), HALT(HALT_) {}

    // A copy of S for each of NTHREADS workers (the one shared array a
    // forward routine writes made its own) and room for what they hand
    // back. False when the memory cannot be had.
    bool prepare(const SOUNDING& S, integer NTHREADS) {
        try {
            copies.reserve(std::size_t(NTHREADS));
            for (integer t = 0; t < NTHREADS; ++t) {
                copies.push_back(S);
                copies.back().LOGDAT.unshare();
            }
            held.resize(std::size_t(NTHREADS));
            started.reserve(std::size_t(NTHREADS));
            finished.reserve(std::size_t(COUNT));
        } catch (const std::bad_alloc&) {
            return false;
        }
        idle.store(std::max<integer>(0, THREADSALLOWED(MOSTTHREADS) - NTHREADS));
        return true;
    }

    // Stops the work early: no more tasks, and the tasks under way told.
    void halt() {
        stop.store(true);
        if (HALT) HALT->store(true);
    }

    // Keeps the first failure and stops the work (the lock held).
    void fail(std::exception_ptr E) {
        if (!failure) failure = E;
        halt();
    }

    // Worker T: tasks in turn on its own copy until none is left or the work
    // stops. The batch has the processors: its runs do not split as well,
    // but over those its idle workers leave.
    void work(integer T) {
        const SPLITOFF nosplit;
        const SPLITIDLE spare(idle);
        MESSAGEHOLD hold;
        for (;;) {
            if (stop.load()) break;
            const integer k = next.fetch_add(1);
            if (k > COUNT) {
                ++idle;
                break;
            }
            if (k == 1) begun.store(CLOCK::now().time_since_epoch().count());
            try {
                TASK(k, copies[std::size_t(T)]);
                // Into the room prepare() reserved for every task, so it
                // allocates nothing; were that ever lost, a failure here
                // still fails the batch and not the program.
                const std::lock_guard<std::mutex> lock(mu);
                finished.push_back(k);
                wake.TELLONE();
            } catch (...) {
                // Handed to the calling thread, as a run there would throw.
                const std::lock_guard<std::mutex> lock(mu);
                fail(std::current_exception());
                wake.TELLONE();
                break;
            }
        }
        // A move into the slot prepare() made: no allocation.
        static_assert(std::is_nothrow_move_assignable_v<std::vector<std::string>>);
        held[std::size_t(T)] = std::move(hold.TEXTS);
    }

    // Threads of the batch's own for NTHREADS workers of WORKER, started
    // through WORKERSTART. A thread that cannot be started (no threads left,
    // no memory for its stack, whatever the library throws) leaves the work
    // to those that were. False when none was.
    bool start_own(integer NTHREADS, const std::function<void(integer)>& WORKER) {
        for (integer t = 0; t < NTHREADS; ++t) {
            try {
                started.push_back(WORKERSTART([&WORKER, t] { WORKER(t); }));
            } catch (...) {
                break;
            }
        }
        return !started.empty();
    }

    // POLL, once GAP has passed since POLLED (LOCK released while it runs);
    // the work halts when it says so. False when it threw: the failure is
    // kept and the work halted.
    bool poll(std::unique_lock<std::mutex>& LOCK, CLOCK::time_point& POLLED, CLOCK::duration GAP) {
        if (!POLL || stop.load() || CLOCK::now() < POLLED + GAP) return true;
        LOCK.unlock();
        bool go = false;
        try {
            go = POLL();
        } catch (...) {
            LOCK.lock();
            fail(std::current_exception());
            return false;
        }
        POLLED = CLOCK::now();
        LOCK.lock();
        if (!go) halt();
        return true;
    }

    // The next finished task to DONE (LOCK released while it runs); the
    // work halts when DONE says no more or throws (the workers are stopped
    // and joined before the failure goes on).
    void report(std::unique_lock<std::mutex>& LOCK) {
        if (stop.load() || finished.size() == reported) return;
        const integer k = finished[reported++];
        LOCK.unlock();
        bool more = false;
        try {
            more = DONE(k);
        } catch (...) {
            LOCK.lock();
            fail(std::current_exception());
            return;
        }
        LOCK.lock();
        if (!more) halt();
    }

    // The calling thread's part while the workers run: each finished task
    // reported, POLL called at least every SIDEBYSIDEPOLLGAP seconds. The
    // work is over once every task is reported or it stopped; the workers
    // then take no task, and those under way end theirs.
    void wait_for_tasks() {
        const auto gap = std::chrono::duration_cast<CLOCK::duration>(std::chrono::duration<double>(SIDEBYSIDEPOLLGAP));
        CLOCK::time_point polled = CLOCK::now();
        std::unique_lock<std::mutex> lock(mu);
        const auto ready = [&] { return finished.size() > reported || stop.load(); };
        while (!(stop.load() || reported == std::size_t(COUNT))) {
            while (!ready())
                if (PARKSLEEP(wake, lock, "a batch side by side: its caller, waiting for the tasks", ready,
                              POLL ? polled + gap : CLOCK::time_point::max()) == std::cv_status::timeout)
                    break;
            if (poll(lock, polled, gap)) report(lock);
        }
    }

    // Once the seats are closed: the batch's own threads joined, the wait
    // for the first run since CALLED noted (LASTSTART), the messages the
    // tasks held shown, and a failure thrown on.
    void end(CLOCK::time_point CALLED) {
        for (std::thread& t : started) t.join();
        const CLOCK::rep first = begun.load();
        LASTSTART = first != 0 ? std::chrono::duration<double>(CLOCK::time_point(CLOCK::duration(first)) - CALLED).count()
                               : 0.0;
        std::vector<std::string> texts;
        for (const auto& h : held) texts.insert(texts.end(), h.begin(), h.end());
        SHOWHELD(texts);
        if (failure) std::rethrow_exception(failure);
    }
};

}  // namespace

bool RUNSIDEBYSIDE(const SOUNDING& S, integer COUNT, const std::function<void(integer, SOUNDING&)>& TASK,
                   const std::function<bool(integer)>& DONE, const std::function<bool()>& POLL,
                   std::atomic<bool>* HALT) {
    const integer nthreads = SIDEBYSIDETHREADS(COUNT);
    if (nthreads < 2) return false;
    const auto called = std::chrono::steady_clock::now();
    SIDEBYSIDEBATCH batch(COUNT, TASK, DONE, POLL, HALT);
    if (!batch.prepare(S, nthreads)) return false;
    const std::function<void(integer)> worker = [&batch](integer t) { batch.work(t); };
    // The parked threads take the work where they can; a batch from a second
    // thread while one has them, or one whose threads a test starts, starts
    // threads of its own. When none could be started, the caller runs it all
    // in turn.
    BATCHSEATS seats(WORKERSTART == STARTTHREAD ? nthreads : 0, worker);
    if (seats.OFFERED() == 0 && !batch.start_own(nthreads, worker)) return false;
    batch.wait_for_tasks();
    seats.CLOSE();
    batch.end(called);
    return true;
}

}  // namespace qv
