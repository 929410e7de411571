#include "model/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "lib/messages.h"
#include "model/dc_forward.h"
#include "model/ems_forward.h"
#include "model/ip_forward.h"
#include "model/maxmin_forward.h"
#include "model/mt_forward.h"
#include "model/tem_forward.h"

namespace qv {

integer FWDTHREADS = 0;

namespace {

constexpr integer MOSTTHREADS = 16;

// Starting the threads and copying the sounding for them costs some tenths
// of a millisecond; the runs together must take several times that.
constexpr double WORTHSECONDS = 2e-3;

}  // namespace

integer SIDEBYSIDETHREADS(integer COUNT) {
    integer n = FWDTHREADS;
    if (n <= 0) n = integer(std::min<unsigned>(MOSTTHREADS, std::max(1u, std::thread::hardware_concurrency())));
    return std::max<integer>(1, std::min(n, COUNT));
}

bool SIDEBYSIDEWORTH(integer COUNT, double SECONDS) { return FWDTHREADS > 0 || COUNT * SECONDS >= WORTHSECONDS; }

bool FWDREENTRANT(FWDROUTINE FWD) {
    return FWD == CALC_DC || FWD == CALC_IP || FWD == CALC_TEM || FWD == CALC_MT || FWD == CALC_EMS ||
           FWD == CALC_MAXMIN;
}

bool RUNSIDEBYSIDE(const SOUNDING& S, integer COUNT, const std::function<void(integer, SOUNDING&)>& TASK,
                   const std::function<bool(integer)>& DONE) {
    const integer nthreads = SIDEBYSIDETHREADS(COUNT);
    if (nthreads < 2) return false;

    std::vector<SOUNDING> copies;
    try {
        copies.reserve(std::size_t(nthreads));
        for (integer t = 0; t < nthreads; ++t) {
            copies.push_back(S);
            // The one shared array a forward routine writes.
            copies.back().LOGDAT.unshare();
        }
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
    std::vector<std::vector<std::string>> held(static_cast<std::size_t>(nthreads));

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

    std::vector<std::thread> pool;
    pool.reserve(std::size_t(nthreads));
    for (integer t = 0; t < nthreads; ++t) {
        try {
            {
                const std::lock_guard<std::mutex> lock(mu);
                ++running;
            }
            pool.emplace_back(worker, t);
        } catch (const std::system_error&) {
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
