#include "model/batch_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "model/run_split.h"
#include "model/side_by_side.h"

namespace qv {

namespace {

// Holds the calling thread to SET; false where it is empty or the system
// refuses it (the thread then runs where it did).
bool hold_to(const PROCESSORSET& SET) {
#if defined(__linux__)
    return !SET.empty() && sched_setaffinity(0, SET.size() * sizeof(unsigned long),
                                             reinterpret_cast<const cpu_set_t*>(SET.data())) == 0;
#else
    (void)SET;
    return false;
#endif
}

// A batch raises the generation and offers seats; a thread that wakes takes
// a seat while there is one. The batch withdraws the seats left once its
// work is over, so a thread that wakes late takes none and the batch never
// waits for it.
class BatchPool {
public:
    ~BatchPool() {
        {
            const std::lock_guard<std::mutex> lock(mu_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    integer open(integer seats, const std::function<void(integer)>* body) {
        if (seats < 1 || !busy_.try_lock()) return 0;
        integer offered = 0;
        // The batch's threads run where its caller may now, as threads
        // started for it would.
        PROCESSORSET where = PROCESSORSOF();
        {
            const std::lock_guard<std::mutex> lock(mu_);
            where_ = std::move(where);
            grow(std::size_t(seats));
            offered = integer(std::min(std::size_t(seats), threads_.size()));
            if (offered > 0) {
                body_ = body;
                seats_ = offered;
                taken_ = 0;
                ++generation_;
            }
        }
        if (offered == 0) {
            busy_.unlock();
            return 0;
        }
        wake_.notify_all();
        return offered;
    }

    void close() {
        {
            std::unique_lock<std::mutex> lock(mu_);
            seats_ = 0;
            PARKAWHILE(lock, done_, [this] { return running_ == 0; });
            body_ = nullptr;
        }
        busy_.unlock();
    }

private:
    // Called with mu_ held, before the generation is raised: a thread started
    // here takes part in the batch that started it.
    void grow(std::size_t n) {
        while (threads_.size() < n) {
            try {
                threads_.emplace_back([this, seen = generation_.load()] { loop(seen); });
            } catch (...) {
                // No threads or no memory left: the batch goes with those there are.
                return;
            }
        }
    }

    void loop(std::uint64_t seen) {
        const SPLITOFF nosplit;
        PROCESSORSET held = PROCESSORSOF();
        std::unique_lock<std::mutex> lock(mu_);
        for (;;) {
            PARKAWHILE(lock, wake_, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
            if (seats_ == 0) continue;
            --seats_;
            const integer t = taken_++;
            ++running_;
            const std::function<void(integer)>* body = body_;
            if (where_ != held && hold_to(where_)) held = where_;
            lock.unlock();
            (*body)(t);
            lock.lock();
            if (--running_ == 0) done_.notify_all();
        }
    }

    std::mutex busy_;  // held by the batch that has the seats
    std::mutex mu_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void(integer)>* body_ = nullptr;
    PROCESSORSET where_;  // the processors of the batch's caller
    // generation_, running_ and quit_ change with mu_ held; a thread waiting
    // awhile (PARKAWHILE) reads them without it.
    std::atomic<std::uint64_t> generation_{0};
    integer seats_ = 0;  // seats still offered
    integer taken_ = 0;  // seats taken in this generation
    std::atomic<integer> running_{0};
    std::atomic<bool> quit_{false};
};

BatchPool& pool() {
    static BatchPool p;
    return p;
}

}  // namespace

BATCHSEATS::BATCHSEATS(integer SEATS, const std::function<void(integer)>& BODY)
    : offered_(pool().open(SEATS, &BODY)) {}

BATCHSEATS::~BATCHSEATS() { CLOSE(); }

integer BATCHSEATS::OFFERED() const { return offered_; }

void BATCHSEATS::CLOSE() {
    if (offered_ == 0 || closed_) return;
    closed_ = true;
    pool().close();
}

}  // namespace qv
