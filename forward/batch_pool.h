// Threads kept parked between pieces of work. A smooth estimate makes a
// hundred batches of runs side by side of a few milliseconds each, and a run
// splits its work over several threads a fraction of a millisecond after the
// last split: starting and joining threads every time cost the window's
// thread a tenth of a batch, and the first run of each waited for them. The
// batches (BATCHSEATS) and the splits (RUNSPLIT, forward/run_split.h) each
// have a pool of their own, of one kind (PARKEDPOOL), told apart by their
// rules (PARKRULES).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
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
    // What the pool is called where a test names one of its waits
    // (PARKWATCH).
    const char* NAME = "a pool of parked threads";
};

// For the tests (tests/inversion/watchdog.h): how every pool of parked threads,
// and the calling thread of every batch side by side, waits while a test
// watches it. A wake-up given without the lock its waiter looks under is lost
// only when it falls between the waiter's look and its sleep, a moment of
// nanoseconds that a waiter looking awhile (PARKLOOK) rarely even reaches;
// and a parked thread that loses one only leaves its share to the others. So
// such a fault, or a wake-up not given at all, passed every test unseen, or
// hung one silently. Watched, a thread that sleeps wakes again to tell what
// came without a wake-up (UNTOLD); and where the test asks, every wait
// reaches that moment and holds it open (ATONCE, PAUSE, DAWDLE), and a
// thread that slept through an opening holds up its opener (EVERYSEAT). The
// program never sets them; each wait, and each opening, reads them as it
// begins.
struct PARKWATCHREC {
    // Told, with the wait's name and what the thread found, when a wait
    // finds its wake-up lost. The thread goes on as woken when it returns.
    // Nothing is watched while it is null.
    std::atomic<void (*)(const char* WAIT, const char* FOUND)> LOST{nullptr};
    // How long a thread sleeps before it looks whether what it waits for
    // came without a wake-up.
    std::atomic<std::chrono::microseconds> UNTOLD{std::chrono::seconds(5)};
    // How long a thread about to sleep first pauses, with the lock its wait
    // looks under held (0: not at all): a wake-up given without that lock
    // meanwhile is lost, and what it told of is there after the pause.
    std::atomic<std::chrono::microseconds> PAUSE{std::chrono::microseconds(0)};
    // How long a parked thread whose body has returned waits, once its opener
    // is closing, before it says so (0: it says so at once): the opener,
    // finding the body under way, has gone to sleep, and the wake-up the
    // thread then gives falls in the opener's pause.
    std::atomic<std::chrono::microseconds> DAWDLE{std::chrono::microseconds(0)};
    // Every wait sleeps at once, without looking awhile first.
    std::atomic<bool> ATONCE{false};
    // OPEN returns once every seat it offered is taken (each parked thread
    // offered one has woken for it), where the work would otherwise go on
    // without a thread that slept through its wake-up; so its CLOSE finds
    // every body under way.
    std::atomic<bool> EVERYSEAT{false};
};
// How the pools' waits are watched now: written by the tests' watchdog
// alone, read by every wait of a pool or batch side by side as it begins.
extern PARKWATCHREC PARKWATCH;

// A condition variable that counts the wake-ups given on it (TELL, TELLONE),
// so that a watched wait (PARKSLEEP) tells a wake-up never given from one on
// its way.
struct PARKSIGNAL {
    std::condition_variable CV;
    std::atomic<std::uint64_t> TOLD{0};
    // Wakes every thread waiting on CV.
    void TELL() {
        ++TOLD;
        CV.notify_all();
    }
    // Wakes one thread waiting on CV.
    void TELLONE() {
        ++TOLD;
        CV.notify_one();
    }
};

// Sleeps once on SIGNAL, as SIGNAL.CV.wait(LOCK) does, or wait_until(LOCK,
// UNTIL): a thread of a pool or of a batch side by side whose wait WAIT found
// READY false under LOCK. While a test watches (PARKWATCH), it first pauses,
// and tells what came during the pause (without the lock), or what it found
// on waking from a sleep of UNTOLD with no wake-up given since it began nor
// for as long again.
template <typename READY>
std::cv_status PARKSLEEP(PARKSIGNAL& signal, std::unique_lock<std::mutex>& lock, const char* WAIT, READY ready,
                         std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max()) {
    using CLOCK = std::chrono::steady_clock;
    if (void (*const lost)(const char*, const char*) = PARKWATCH.LOST.load()) {
        if (const std::chrono::microseconds pause = PARKWATCH.PAUSE.load(); pause.count() > 0) {
            std::this_thread::sleep_for(pause);
            if (ready()) {
                lost(WAIT, "what it waits for came while it held the lock it looks under: it came without that "
                           "lock, and its wake-up before the thread slept");
                return std::cv_status::no_timeout;
            }
        }
        const std::chrono::microseconds untold = PARKWATCH.UNTOLD.load();
        if (CLOCK::now() + untold < until) {
            // A change made as the sleep ran out is told a moment later.
            const std::uint64_t told = signal.TOLD.load();
            if (signal.CV.wait_for(lock, untold) == std::cv_status::timeout && ready() &&
                !signal.CV.wait_for(lock, untold, [&] { return signal.TOLD.load() != told; }))
                lost(WAIT, "what it waits for came, and no wake-up was given while it slept for it");
            return std::cv_status::no_timeout;
        }
    }
    if (until == CLOCK::time_point::max()) {
        signal.CV.wait(lock);
        return std::cv_status::no_timeout;
    }
    return signal.CV.wait_until(lock, until);
}

// A pool of parked threads. OPEN offers seats to a body of work; each thread
// that wakes while seats are left takes one and calls the body with the
// seat's number, then parks again. CLOSE withdraws the seats not taken (a
// thread that wakes late takes none, so the work never waits for it; while
// a test watches, OPEN waits for them all: PARKWATCH) and waits for the
// bodies under way. The threads are started the first time
// work asks for them (each marked by SPLITOFF for its life, forward/run_split.h:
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
    void wait(std::unique_lock<std::mutex>& lock, PARKSIGNAL& signal, const std::string& what, READY ready);

    const PARKRULES rules_;
    std::mutex busy_;  // held by the opener that has the seats
    std::mutex mu_;
    PARKSIGNAL wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void(integer)>* body_ = nullptr;
    std::vector<unsigned long> where_;  // the opener's processors (FOLLOWOPENER)
    // generation_, seats_, running_ and quit_ change with mu_ held; a thread
    // looking awhile reads them without it.
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<integer> seats_{0};  // seats still offered
    integer taken_ = 0;  // seats taken since the last OPEN
    std::atomic<integer> running_{0};
    std::atomic<bool> quit_{false};
    std::atomic<integer> started_{0};
    std::atomic<integer> processors_{0};  // those the last opener may run on (while AWHILE is above 0)
    // How the last opening is watched (PARKWATCH.EVERYSEAT, DAWDLE), and
    // whether its CLOSE has begun.
    bool everyseat_ = false;
    std::chrono::microseconds dawdle_{0};
    std::atomic<bool> closing_{false};
    const std::string openwait_, closewait_, parkwait_;  // the waits' names (PARKWATCH)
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
