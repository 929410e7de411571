// One forward run's work on several threads: a run the inversion makes in
// turn (a damping trial, the run that keeps an iteration's record, a
// derivative run in turn) leaves the other processors idle, and a transient's
// frequencies are independent of one another. The threads are kept parked
// between runs (a run is a millisecond or two, and starting threads would
// cost a tenth of it), in a pool of their own (PARKEDPOOL, forward/batch_pool.h).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>

#include "lib/types.h"

namespace qv {

// The threads a run on the calling thread may spread its work over: as many
// as runs side by side would get (FWDTHREADS, else the processors allowed),
// but 1 on a thread of a batch side by side or of a split (the batch has the
// processors already), or as many as its idle workers free (SPLITIDLE).
integer SPLITTHREADS();

// Runs BODY on up to THREADS threads at once, the calling thread among them,
// and returns when every call has returned. BODY takes its own share of the
// work (from a counter it shares); how many threads take part, and which,
// must not change what the work gives. A thread that cannot be started, or a
// second split from another thread while one runs, leaves the work to the
// threads there are (the calling thread at least). The messages of the
// other threads' calls are shown from the calling thread once all returned,
// each once; the first exception a call throws is thrown on from here then.
void RUNSPLIT(integer THREADS, const std::function<void()>& BODY);

// Times work on the calling thread as it would take unsplit: the wall-clock
// time, plus the time the threads of its splits spent on it beyond the
// split's own. The decisions to run side by side weigh runs that go on one
// thread each; a run timed split would seem a fraction of one.
class ONETHREADTIMER {
public:
    ONETHREADTIMER();
    // The seconds since the timer was made, plus what the splits of the calling thread spent on
    // their other threads meanwhile.
    double SECONDS() const;

private:
    std::chrono::steady_clock::time_point start_;
    double extra_;
};

// Whether the calling thread is marked by SPLITOFF: a worker of a batch side
// by side or of a split, whose runs go side by side no more (and do not
// split, but over the processors a batch's idle workers free: SPLITIDLE).
bool ONSPLITOFF();

// Marks the calling thread, for the life of the scope, as one whose runs do
// not split (a worker of a batch side by side).
class SPLITOFF {
public:
    SPLITOFF();
    ~SPLITOFF();
    SPLITOFF(const SPLITOFF&) = delete;
    SPLITOFF& operator=(const SPLITOFF&) = delete;
};

// Marks the calling thread, a worker of a batch side by side, for the life of
// the scope: once the batch has handed out every task, IDLE counts its
// workers that found none left, and while it is above 0 a run of this thread
// may spread its work over 1 + IDLE threads (a split's share within it does
// not split again, and only one split runs at a time: a run that finds the
// split's threads taken runs alone). The last tasks of a batch (the longest
// searches of the equivalence analysis, the series of the further smooth
// starts) so use the processors the others left.
class SPLITIDLE {
public:
    explicit SPLITIDLE(const std::atomic<integer>& IDLE);
    ~SPLITIDLE();
    SPLITIDLE(const SPLITIDLE&) = delete;
    SPLITIDLE& operator=(const SPLITIDLE&) = delete;

private:
    const std::atomic<integer>* saved_;
    integer savedlevel_;
};

}  // namespace qv
