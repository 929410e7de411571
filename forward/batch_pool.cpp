#include "forward/batch_pool.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

#include "forward/run_split.h"
#include "forward/side_by_side.h"

namespace qv {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

}  // namespace

extern const std::chrono::microseconds PARKLOOK = std::chrono::microseconds(SANITIZED ? 0 : 200);

PARKWATCHREC PARKWATCH;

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

// The threads of every pool of the program looking awhile now.
std::atomic<integer> LOOKING{0};

}  // namespace

PARKEDPOOL::PARKEDPOOL(const PARKRULES& RULES)
    : rules_(RULES),
      openwait_(std::string(RULES.NAME) + ": the opener's OPEN, waiting for every seat to be taken"),
      closewait_(std::string(RULES.NAME) + ": the opener's CLOSE, waiting for the bodies under way"),
      parkwait_(std::string(RULES.NAME) + ": a parked thread, waiting for seats") {}

PARKEDPOOL::~PARKEDPOOL() {
    {
        const std::lock_guard<std::mutex> lock(mu_);
        quit_ = true;
    }
    wake_.TELL();
    for (std::thread& t : threads_) t.join();
}

integer PARKEDPOOL::OPEN(integer SEATS, const std::function<void(integer)>& BODY) {
    if (SEATS < 1 || !busy_.try_lock()) return 0;
    // The seated threads run where the opener may now, as threads started
    // for the work would.
    PROCESSORSET where;
    if (rules_.FOLLOWOPENER) where = PROCESSORSOF();
    if (rules_.AWHILE.count() > 0) processors_ = PROCESSORSALLOWED();
    integer offered = 0;
    {
        const std::lock_guard<std::mutex> lock(mu_);
        where_ = std::move(where);
        grow(std::size_t(SEATS));
        offered = integer(std::min(std::size_t(SEATS), threads_.size()));
        if (offered > 0) {
            body_ = &BODY;
            seats_ = offered;
            taken_ = 0;
            everyseat_ = PARKWATCH.EVERYSEAT.load();
            dawdle_ = PARKWATCH.DAWDLE.load();
            closing_ = false;
            ++generation_;
        }
    }
    if (offered == 0) {
        busy_.unlock();
        return 0;
    }
    wake_.TELL();
    if (everyseat_) {
        std::unique_lock<std::mutex> lock(mu_);
        wait(lock, done_, openwait_, [this] { return seats_ == 0; });
    }
    return offered;
}

void PARKEDPOOL::CLOSE() {
    {
        std::unique_lock<std::mutex> lock(mu_);
        seats_ = 0;
        closing_ = true;
        if (dawdle_.count() > 0) closing_.notify_all();
        wait(lock, done_, closewait_, [this] { return running_ == 0; });
        body_ = nullptr;
    }
    busy_.unlock();
}

integer PARKEDPOOL::THREADS() const { return started_.load(); }

// Called with mu_ held, before the generation is raised: a thread started
// here takes part in the work that started it.
void PARKEDPOOL::grow(std::size_t n) {
    while (threads_.size() < n) {
        try {
            threads_.emplace_back([this, seen = generation_.load()] { loop(seen); });
        } catch (...) {
            // No threads or no memory left: the work goes with those there are.
            return;
        }
        ++started_;
    }
}

void PARKEDPOOL::loop(std::uint64_t seen) {
    const SPLITOFF nosplit;
    PROCESSORSET held;
    if (rules_.FOLLOWOPENER) held = PROCESSORSOF();
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        wait(lock, wake_, parkwait_, [&] { return quit_ || generation_ != seen; });
        if (quit_) return;
        seen = generation_;
        if (seats_ == 0) continue;
        if (--seats_ == 0 && everyseat_) done_.TELL();
        const integer t = taken_++;
        ++running_;
        const std::function<void(integer)>* body = body_;
        if (rules_.FOLLOWOPENER && where_ != held && hold_to(where_)) held = where_;
        lock.unlock();
        (*body)(t);
        if (dawdle_.count() > 0) {
            closing_.wait(false);
            std::this_thread::sleep_for(dawdle_);
        }
        lock.lock();
        // With the lock held: the opener, between finding a body under way
        // and sleeping, holds it, so the wake-up cannot fall in between.
        if (--running_ == 0) done_.TELL();
    }
}

// Waits on SIGNAL under LOCK (held on entry and on return) until READY
// gives true, first looking for it awhile without the lock and without
// sleeping (READY reads only atomics). WHAT names the wait for a test
// (PARKWATCH).
template <typename READY>
void PARKEDPOOL::wait(std::unique_lock<std::mutex>& lock, PARKSIGNAL& signal, const std::string& what, READY ready) {
    if (ready()) return;
    // A thread looks only while those looking leave a processor to a thread
    // at work: more would take the processors from the work they wait for.
    bool look = false;
    if (rules_.AWHILE.count() > 0 && !PARKWATCH.ATONCE.load()) {
        look = LOOKING.fetch_add(1) + 2 <= processors_.load();
        if (!look) --LOOKING;
    }
    if (look) {
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + rules_.AWHILE;
        bool found = false;
        while (!found && std::chrono::steady_clock::now() < until) {
            for (int k = 0; k < 64 && !found; ++k) found = ready();
            if (!found) std::this_thread::yield();
        }
        --LOOKING;
        lock.lock();
    }
    while (!ready()) PARKSLEEP(signal, lock, what.c_str(), ready);
}

namespace {

// The threads of batches side by side: a seated thread works where the
// batch's caller may.
PARKEDPOOL& batch_pool() {
    static PARKEDPOOL p(PARKRULES{.FOLLOWOPENER = true, .AWHILE = PARKLOOK, .NAME = "the batches' pool"});
    return p;
}

}  // namespace

BATCHSEATS::BATCHSEATS(integer SEATS, const std::function<void(integer)>& BODY)
    : offered_(batch_pool().OPEN(SEATS, BODY)) {}

BATCHSEATS::~BATCHSEATS() { CLOSE(); }

integer BATCHSEATS::OFFERED() const { return offered_; }

void BATCHSEATS::CLOSE() {
    if (offered_ == 0 || closed_) return;
    closed_ = true;
    batch_pool().CLOSE();
}

}  // namespace qv
