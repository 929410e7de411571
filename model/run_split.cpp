#include "model/run_split.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lib/messages.h"
#include "model/side_by_side.h"

namespace qv {

namespace {

// More threads than this gain nothing on a run's few hundred frequencies.
constexpr integer MOSTSPLIT = 8;

// Above 0 on a thread whose runs do not split.
thread_local integer NOSPLIT = 0;
// The idle workers of the batch the calling thread works for (SPLITIDLE),
// and the NOSPLIT its runs have there (a split's share has more).
thread_local const std::atomic<integer>* IDLE = nullptr;
thread_local integer IDLELEVEL = 0;

// The threads a split of the calling thread may have: 1 where it may not
// split.
integer split_room() {
    if (NOSPLIT == 0) return THREADSALLOWED(MOSTSPLIT);
    if (IDLE == nullptr || NOSPLIT != IDLELEVEL) return 1;
    const integer idle = IDLE->load();
    return idle > 0 ? std::min(THREADSALLOWED(MOSTSPLIT), 1 + idle) : 1;
}

// Seconds the splits of this thread spent on their threads together beyond
// their wall-clock time.
thread_local double SPLITEXTRA = 0;

using CLOCK = std::chrono::steady_clock;

// Threads parked between splits. A split raises the generation and offers
// seats; a thread that wakes takes a seat while there is one, and the caller
// withdraws the seats left once its own share is done, so a thread that
// wakes late takes none and the work never waits for it.
class SplitPool {
public:
    ~SplitPool() {
        {
            const std::lock_guard<std::mutex> lock(mu_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void run(integer threads, const std::function<void()>& inner) {
        std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
        // Each call timed, for the time the split would take unsplit.
        std::atomic<CLOCK::rep> spent{0};
        const std::function<void()> body = [&] {
            const CLOCK::time_point t0 = CLOCK::now();
            try {
                inner();
            } catch (...) {
                spent += (CLOCK::now() - t0).count();
                throw;
            }
            spent += (CLOCK::now() - t0).count();
        };
        const CLOCK::time_point began = CLOCK::now();
        if (!busy.owns_lock() || threads < 2) {
            body();
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(mu_);
            grow(std::size_t(threads - 1));
            if (threads_.empty()) {
                busy.unlock();
                body();
                return;
            }
            body_ = &body;
            seats_ = std::min<std::size_t>(std::size_t(threads - 1), threads_.size());
            failure_ = nullptr;
            ++generation_;
        }
        wake_.notify_all();
        std::exception_ptr mine;
        try {
            // The split has the processors: a run within the caller's share
            // does not split again.
            const SPLITOFF nested;
            body();
        } catch (...) {
            mine = std::current_exception();
        }
        std::unique_lock<std::mutex> lock(mu_);
        seats_ = 0;
        PARKAWHILE(lock, done_, [this] { return running_ == 0; });
        body_ = nullptr;
        const std::exception_ptr failure = mine ? mine : failure_;
        failure_ = nullptr;
        std::vector<std::string> held;
        held.swap(held_);
        lock.unlock();
        SHOWHELD(held);
        SPLITEXTRA += std::chrono::duration<double>(CLOCK::duration(spent.load()) - (CLOCK::now() - began)).count();
        if (failure) std::rethrow_exception(failure);
    }

private:
    // Called with mu_ held, before the generation is raised: a thread started
    // here takes part in the split that started it.
    void grow(std::size_t n) {
        while (threads_.size() < n) {
            try {
                threads_.emplace_back([this, seen = generation_.load()] { loop(seen); });
            } catch (...) {
                return;
            }
        }
    }

    void loop(std::uint64_t seen) {
        NOSPLIT = 1;
        std::unique_lock<std::mutex> lock(mu_);
        for (;;) {
            PARKAWHILE(lock, wake_, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
            if (seats_ == 0) continue;
            --seats_;
            ++running_;
            const std::function<void()>* body = body_;
            lock.unlock();
            std::vector<std::string> texts;
            {
                // A message of a helper's share is shown by the caller.
                MESSAGEHOLD hold;
                try {
                    (*body)();
                } catch (...) {
                    lock.lock();
                    if (!failure_) failure_ = std::current_exception();
                    lock.unlock();
                }
                texts = std::move(hold.TEXTS);
            }
            lock.lock();
            held_.insert(held_.end(), texts.begin(), texts.end());
            if (--running_ == 0) done_.notify_all();
        }
    }

    std::mutex busy_;  // held by the split under way
    std::mutex mu_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void()>* body_ = nullptr;
    // generation_, running_ and quit_ change with mu_ held; a thread waiting
    // awhile (PARKAWHILE) reads them without it.
    std::atomic<std::uint64_t> generation_{0};
    std::size_t seats_ = 0;
    std::atomic<integer> running_{0};
    std::exception_ptr failure_;
    std::vector<std::string> held_;  // messages of the helpers' shares
    std::atomic<bool> quit_{false};
};

SplitPool& pool() {
    static SplitPool p;
    return p;
}

}  // namespace

integer SPLITTHREADS() { return split_room(); }

void RUNSPLIT(integer THREADS, const std::function<void()>& BODY) {
    if (THREADS < 2 || split_room() < 2) {
        BODY();
        return;
    }
    pool().run(THREADS, BODY);
}

ONETHREADTIMER::ONETHREADTIMER() : start_(CLOCK::now()), extra_(SPLITEXTRA) {}

double ONETHREADTIMER::SECONDS() const {
    return std::chrono::duration<double>(CLOCK::now() - start_).count() + (SPLITEXTRA - extra_);
}

bool ONSPLITOFF() { return NOSPLIT > 0; }

void PARKAWHILE(std::unique_lock<std::mutex>& LOCK, std::condition_variable& CV, FunctionRef<bool()> READY) {
    if (!READY()) {
        LOCK.unlock();
        const CLOCK::time_point until = CLOCK::now() + std::chrono::microseconds(200);
        for (bool ready = false; !ready && CLOCK::now() < until;) {
            for (int k = 0; k < 64 && !ready; ++k) ready = READY();
            if (!ready) std::this_thread::yield();
        }
        LOCK.lock();
    }
    CV.wait(LOCK, [&] { return READY(); });
}

SPLITOFF::SPLITOFF() { ++NOSPLIT; }
SPLITOFF::~SPLITOFF() { --NOSPLIT; }

SPLITIDLE::SPLITIDLE(const std::atomic<integer>& IDLEWORKERS) : saved_(IDLE), savedlevel_(IDLELEVEL) {
    IDLE = &IDLEWORKERS;
    IDLELEVEL = NOSPLIT;
}
SPLITIDLE::~SPLITIDLE() {
    IDLE = saved_;
    IDLELEVEL = savedlevel_;
}

}  // namespace qv
