// Threads kept parked between pieces of work. A smooth estimate makes a
// hundred batches of runs side by side of a few milliseconds each, and a run
// splits its work over several threads a fraction of a millisecond after the
// last split: starting and joining threads every time cost the window's
// thread a tenth of a batch, and the first run of each waited for them. The
// batches (BATCHSEATS) and the splits (RUNSPLIT, model/run_split.h) each
// have a pool of their own, of one kind (PARKEDPOOL), told apart by their
// rules (PARKRULES).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "lib/types.h"

namespace qv {

// How long the program's pools look awhile (PARKRULES::AWHILE): a fifth of
// a millisecond, as a smooth estimate's batches and splits come a fraction
// of a millisecond apart and waking a sleeping thread costs tens of
// microseconds; not at all in a build with AddressSanitizer or
// ThreadSanitizer, whose checks make every look cost many times over (the
// model tests of the pools and of the runs on threads took a fifth longer
// with it under ThreadSanitizer, a quarter under AddressSanitizer, on two
// processors) and which runs for its checks, not its speed.
extern const std::chrono::microseconds PARKLOOK;

// How a pool seats its threads, fixed for the pool's life.
struct PARKRULES {
    // A seated thread first moves to the processors its opener could run on
    // when it opened the seats, as a thread started for the work would (a
    // batch side by side: taskset narrows it; a split's threads stay where
    // they are, a split being too short to be worth the call).
    bool FOLLOWOPENER = false;
    // How long a thread that waits (a parked thread for seats, the opener
    // for the bodies under way to return) first looks for what it waits for
    // without sleeping, giving its processor to any thread that needs it
    // meanwhile (the program's pools: PARKLOOK). 0: it sleeps at once. It
    // looks only while the threads of every pool looking, itself among
    // them, leave one of the processors its opener may run on to a thread
    // at work.
    std::chrono::microseconds AWHILE{0};
    // For the tests: called by a waiting thread that found what it waits for
    // not there and is about to sleep, with the pool's lock held. A pause here
    // holds open the moment in which a wake-up given without the lock would
    // be lost, so that a test sees such a fault at once.
    void (*BEFORESLEEP)() = nullptr;
};

// A pool of parked threads. OPEN offers seats to a body of work; each thread
// that wakes while seats are left takes one and calls the body with the
// seat's number, then parks again. CLOSE withdraws the seats not taken (a
// thread that wakes late takes none, so the work never waits for it) and
// waits for the bodies under way. The threads are started the first time
// work asks for them (each marked by SPLITOFF for its life, model/run_split.h:
// the work it is seated for has the processors already) and kept for the
// pool's life; one that cannot be started leaves the seats to those there
// are. One opener at a time holds the seats; another is offered none.
class PARKEDPOOL {
public:
    explicit PARKEDPOOL(const PARKRULES& RULES);
    // Tells the threads to quit and joins them.
    ~PARKEDPOOL();
    PARKEDPOOL(const PARKEDPOOL&) = delete;
    PARKEDPOOL& operator=(const PARKEDPOOL&) = delete;

    // Offers up to SEATS seats (no more than the threads there are, starting
    // threads as needed) to BODY, which must not throw and must outlive the
    // CLOSE that follows: a thread that takes seat t calls BODY(t), t = 0, 1,
    // ... in the order the seats are taken. Returns the seats offered; 0 when
    // SEATS is below 1, another opener holds the seats or no thread could be
    // started, and then nothing is to be closed.
    integer OPEN(integer SEATS, const std::function<void(integer)>& BODY);
    // After an OPEN that offered seats, on its thread: withdraws the seats
    // not taken and returns once every BODY under way has returned; the
    // threads park again for the next opener.
    void CLOSE();
    // The threads started so far.
    integer THREADS() const;

private:
    void grow(std::size_t n);
    void loop(std::uint64_t seen);
    template <typename READY>
    void wait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, READY ready);

    const PARKRULES rules_;
    std::mutex busy_;  // held by the opener that has the seats
    std::mutex mu_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void(integer)>* body_ = nullptr;
    std::vector<unsigned long> where_;  // the opener's processors (FOLLOWOPENER)
    // generation_, running_ and quit_ change with mu_ held; a thread looking
    // awhile reads them without it.
    std::atomic<std::uint64_t> generation_{0};
    integer seats_ = 0;  // seats still offered
    integer taken_ = 0;  // seats taken since the last OPEN
    std::atomic<integer> running_{0};
    std::atomic<bool> quit_{false};
    std::atomic<integer> started_{0};
    std::atomic<integer> processors_{0};  // those the last opener may run on (while AWHILE is above 0)
};

// One batch's seats on the parked threads of batches side by side, for the
// life of the object: BODY(t) runs on each seat taken (see PARKEDPOOL), on
// the processors the batch's caller may run on when it offered the seats, as
// a thread started for the batch would. Only one batch holds the seats at a
// time: another, or one when no thread could be started, is offered none and
// starts threads of its own.
class BATCHSEATS {
public:
    // Offers up to SEATS seats to BODY.
    BATCHSEATS(integer SEATS, const std::function<void(integer)>& BODY);
    // Closes the seats as CLOSE does.
    ~BATCHSEATS();
    BATCHSEATS(const BATCHSEATS&) = delete;
    BATCHSEATS& operator=(const BATCHSEATS&) = delete;

    // The seats offered: 0 when the batch got none and must start threads of
    // its own.
    integer OFFERED() const;
    // Withdraws the seats no thread has taken and returns once every BODY
    // under way has returned; the threads park again for the next batch.
    void CLOSE();

private:
    integer offered_ = 0;
    bool closed_ = false;
};

}  // namespace qv
