#include "forward/run_split.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "lib/messages.h"
#include "forward/batch_pool.h"
#include "forward/side_by_side.h"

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

// The threads of splits: the caller takes a share of its own, so the work
// never waits for a thread that wakes late, and a seated thread stays where
// it runs (a split is too short to be worth moving it).
PARKEDPOOL& split_pool() {
    static PARKEDPOOL p(PARKRULES{.AWHILE = PARKLOOK, .NAME = "the splits' pool"});
    return p;
}

}  // namespace

integer SPLITTHREADS() { return split_room(); }

void RUNSPLIT(integer THREADS, const std::function<void()>& BODY) {
    if (THREADS < 2 || split_room() < 2) {
        BODY();
        return;
    }
    // Each call timed, for the time the split would take unsplit.
    std::atomic<CLOCK::rep> spent{0};
    const auto timed = [&] {
        const CLOCK::time_point t0 = CLOCK::now();
        try {
            BODY();
        } catch (...) {
            spent += (CLOCK::now() - t0).count();
            throw;
        }
        spent += (CLOCK::now() - t0).count();
    };
    // What the other threads' calls leave for the caller: the first failure,
    // and each seat's messages, held for it to show. A helper hands them back
    // without allocating (a move into its seat's slot, made here before the
    // seats are offered): a failure to allocate on a parked thread, outside
    // every call, would end the program, where here it fails the run.
    std::mutex mu;
    std::exception_ptr failure;
    std::vector<std::vector<std::string>> texts(std::size_t(THREADS - 1));
    static_assert(std::is_nothrow_move_assignable_v<std::vector<std::string>>);
    const std::function<void(integer)> helper = [&](integer t) {
        MESSAGEHOLD hold;
        try {
            timed();
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mu);
            if (!failure) failure = std::current_exception();
        }
        texts[std::size_t(t)] = std::move(hold.TEXTS);
    };
    const CLOCK::time_point began = CLOCK::now();
    PARKEDPOOL& pool = split_pool();
    // A second split from another thread while one runs, or one when no
    // thread could be started, runs on the caller alone.
    if (pool.OPEN(THREADS - 1, helper) == 0) {
        BODY();
        return;
    }
    std::exception_ptr own;
    try {
        // The split has the processors: a run within the caller's share
        // does not split again.
        const SPLITOFF nested;
        timed();
    } catch (...) {
        own = std::current_exception();
    }
    pool.CLOSE();
    std::vector<std::string> held;
    for (const std::vector<std::string>& t : texts) held.insert(held.end(), t.begin(), t.end());
    SHOWHELD(held);
    SPLITEXTRA += std::chrono::duration<double>(CLOCK::duration(spent.load()) - (CLOCK::now() - began)).count();
    if (own) std::rethrow_exception(own);
    if (failure) std::rethrow_exception(failure);
}

ONETHREADTIMER::ONETHREADTIMER() : start_(CLOCK::now()), extra_(SPLITEXTRA) {}

double ONETHREADTIMER::SECONDS() const {
    return std::chrono::duration<double>(CLOCK::now() - start_).count() + (SPLITEXTRA - extra_);
}

bool ONSPLITOFF() { return NOSPLIT > 0; }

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
