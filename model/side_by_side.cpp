#include "model/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "lib/cpu_quota.h"
#include "lib/messages.h"
#include "model/dc_forward.h"
#include "model/ems_forward.h"
#include "model/ip_forward.h"
#include "model/maxmin_forward.h"
#include "model/mt_forward.h"
#include "model/tem_forward.h"

namespace qv {

integer FWDTHREADS = 0;
bool SIDEBYSIDEALWAYS = false;

namespace {

constexpr integer MOSTTHREADS = 16;

// The cost of going side by side expected before any batch has measured it:
// starting the threads and copying the sounding takes a tenth of a
// millisecond on a quiet machine, and waiting for processors on a busy one
// several milliseconds.
constexpr double ASSUMEDCOST = 1e-3;
// Side by side must be expected to take no more than this part of the time
// in turn.
constexpr double MARGIN = 0.8;
// Seconds a measured cost holds: the machine's load changes, and a batch that
// no longer goes side by side measures nothing.
constexpr double COSTLIFE = 3.0;

// The cost of going side by side that the last batches measured (seconds),
// and when (steady clock); written and read by the calling thread only.
struct SIDEBYSIDECOSTREC {
    double COST = ASSUMEDCOST;
    std::chrono::steady_clock::time_point WHEN{};
    bool MEASURED = false;
};
SIDEBYSIDECOSTREC LASTCOST;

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

integer PROCESSORSMASK() {
#if defined(__linux__)
    // The mask is as wide as the machine's processor numbers; a set too small
    // for them is refused, so a larger one is tried.
    for (int ncpu = CPU_SETSIZE; ncpu <= (1 << 20); ncpu *= 2) {
        cpu_set_t* set = CPU_ALLOC(ncpu);
        if (!set) break;
        const std::size_t size = CPU_ALLOC_SIZE(ncpu);
        CPU_ZERO_S(size, set);
        const bool got = sched_getaffinity(0, size, set) == 0;
        const int n = got ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (n > 0) return integer(n);
        if (got || errno != EINVAL) break;
    }
#endif
    return integer(std::max(1u, std::thread::hardware_concurrency()));
}

integer SIDEBYSIDETHREADS(integer COUNT) {
    integer n = FWDTHREADS;
    if (n <= 0) n = std::min(MOSTTHREADS, PROCESSORSALLOWED());
    return std::max<integer>(1, std::min(n, COUNT));
}

double SIDEBYSIDECOST() {
    if (LASTCOST.MEASURED &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - LASTCOST.WHEN).count() < COSTLIFE)
        return LASTCOST.COST;
    return ASSUMEDCOST;
}

void RESET_SIDEBYSIDECOST() { LASTCOST = SIDEBYSIDECOSTREC(); }

namespace {

// The seconds side by side of COUNT runs of SECONDS each: the busiest
// thread's runs.
double busiest_thread(integer COUNT, double SECONDS) {
    const integer n = SIDEBYSIDETHREADS(COUNT);
    return double((COUNT + n - 1) / n) * SECONDS;
}

}  // namespace

bool SIDEBYSIDEWORTH(integer COUNT, double SECONDS, integer INTURN) {
    if (SIDEBYSIDETHREADS(COUNT) < 2) return false;
    if (SIDEBYSIDEALWAYS) return true;
    const double inturn = double(INTURN > 0 ? INTURN : COUNT) * SECONDS;
    return SIDEBYSIDECOST() + busiest_thread(COUNT, SECONDS) < MARGIN * inturn;
}

void SIDEBYSIDETOOK(integer COUNT, double SECONDS, double WALL) {
    if (COUNT < 1 || !(SECONDS >= 0) || !(WALL >= 0)) return;
    const double cost = std::max(0.0, WALL - busiest_thread(COUNT, SECONDS));
    const double before = SIDEBYSIDECOST();
    // A dearer measurement holds at once, a cheaper one by halves: a busy
    // spell sends the runs in turn at the first batch it slows down, and a
    // lucky batch does not send them back before the machine has quietened.
    LASTCOST.COST = cost >= before ? cost : (cost + before) / 2;
    LASTCOST.WHEN = std::chrono::steady_clock::now();
    LASTCOST.MEASURED = true;
}

bool FWDREENTRANT(FWDROUTINE FWD) {
    return FWD == CALC_DC || FWD == CALC_IP || FWD == CALC_TEM || FWD == CALC_MT || FWD == CALC_EMS ||
           FWD == CALC_MAXMIN;
}

bool RUNSIDEBYSIDE(const SOUNDING& S, integer COUNT, const std::function<void(integer, SOUNDING&)>& TASK,
                   const std::function<bool(integer)>& DONE) {
    const integer nthreads = SIDEBYSIDETHREADS(COUNT);
    if (nthreads < 2) return false;

    std::vector<SOUNDING> copies;
    std::vector<std::vector<std::string>> held;
    std::vector<std::thread> pool;
    try {
        copies.reserve(std::size_t(nthreads));
        for (integer t = 0; t < nthreads; ++t) {
            copies.push_back(S);
            // The one shared array a forward routine writes.
            copies.back().LOGDAT.unshare();
        }
        held.resize(std::size_t(nthreads));
        pool.reserve(std::size_t(nthreads));
    } catch (const std::bad_alloc&) {
        return false;
    }

    std::mutex mu;
    std::condition_variable wake;
    std::deque<integer> finished;
    integer running = 0;
    std::atomic<integer> next{1};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;

    auto worker = [&](integer t) {
        {
            MESSAGEHOLD hold;
            for (;;) {
                if (stop.load()) break;
                const integer k = next.fetch_add(1);
                if (k > COUNT) break;
                try {
                    TASK(k, copies[std::size_t(t)]);
                } catch (...) {
                    // Handed to the calling thread, as a run there would throw.
                    const std::lock_guard<std::mutex> lock(mu);
                    if (!failure) failure = std::current_exception();
                    stop.store(true);
                    break;
                }
                const std::lock_guard<std::mutex> lock(mu);
                finished.push_back(k);
                wake.notify_one();
            }
            held[std::size_t(t)] = std::move(hold.TEXTS);
        }
        const std::lock_guard<std::mutex> lock(mu);
        --running;
        wake.notify_one();
    };

    // A thread that cannot be started (no threads left, no memory for its
    // stack, whatever the library throws) leaves the work to those that
    // were; when none was, the caller runs it all in turn.
    for (integer t = 0; t < nthreads; ++t) {
        {
            const std::lock_guard<std::mutex> lock(mu);
            ++running;
        }
        try {
            pool.push_back(WORKERSTART([&worker, t] { worker(t); }));
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mu);
            --running;
            break;
        }
    }
    if (pool.empty()) return false;

    std::unique_lock<std::mutex> lock(mu);
    for (;;) {
        wake.wait(lock, [&] { return !finished.empty() || running == 0; });
        if (finished.empty()) break;
        const integer k = finished.front();
        finished.pop_front();
        if (stop.load()) continue;
        lock.unlock();
        bool more = false;
        try {
            more = DONE(k);
        } catch (...) {
            // The workers are stopped and joined before it goes on.
            lock.lock();
            if (!failure) failure = std::current_exception();
            stop.store(true);
            continue;
        }
        lock.lock();
        if (!more) stop.store(true);
    }
    lock.unlock();
    for (std::thread& t : pool) t.join();

    std::vector<std::string> texts;
    for (const auto& h : held) texts.insert(texts.end(), h.begin(), h.end());
    SHOWHELD(texts);
    if (failure) std::rethrow_exception(failure);
    return true;
}

}  // namespace qv
