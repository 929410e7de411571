// One forward run's work on several threads: a run the inversion makes in
// turn (a damping trial, the run that keeps an iteration's record, a
// derivative run in turn) leaves the other processors idle, and a transient's
// frequencies are independent of one another. The threads are kept between
// runs (a run is a millisecond or two, and starting threads would cost a
// tenth of it).
#pragma once

#include <chrono>
#include <functional>

#include "lib/types.h"

namespace qv {

// The threads a run on the calling thread may spread its work over: as many
// as runs side by side would get (FWDTHREADS, else the processors allowed),
// but 1 on a thread of a batch side by side or of a split (the batch has the
// processors already) unless a SPLITAGAIN lets it.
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
    double SECONDS() const;

private:
    std::chrono::steady_clock::time_point start_;
    double extra_;
};

// Whether the calling thread is marked by SPLITOFF: a worker of a batch side
// by side or of a split, whose runs go side by side no more (and do not
// split, unless a SPLITAGAIN lets them).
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

// Lets the runs of a worker of a batch side by side split again for the life
// of the scope: a batch of a few long tasks (the further starts of a smooth
// model, a series each) leaves processors idle that a run's own work can
// use. They still do not go side by side, and only one split runs at a time
// (a run that finds the split's threads taken runs alone); the work within
// a split never splits again.
class SPLITAGAIN {
public:
    SPLITAGAIN();
    ~SPLITAGAIN();
    SPLITAGAIN(const SPLITAGAIN&) = delete;
    SPLITAGAIN& operator=(const SPLITAGAIN&) = delete;

private:
    integer saved_;
};

}  // namespace qv
