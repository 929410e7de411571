// Forward runs of one sounding side by side on several threads: the
// derivative runs of an iteration and the damping trials differ only in the
// model, and each costs as much as the whole rest of the iteration.
#pragma once

#include <functional>

#include "model/inversion.h"
#include "sounding/sounding.h"

namespace qv {

// Threads for runs side by side: 0 (the default) gives one per processor, at
// most 16; 1 runs everything on the calling thread.
extern integer FWDTHREADS;

// The threads RUNSIDEBYSIDE would use for COUNT runs (1: it would not).
integer SIDEBYSIDETHREADS(integer COUNT);

// Whether COUNT runs of SECONDS each are worth the threads' start: short runs
// (a few layers of resistivity data) are done sooner in turn. Always true when
// FWDTHREADS names a number of threads.
bool SIDEBYSIDEWORTH(integer COUNT, double SECONDS);

// True for the program's forward routines, which keep their working state per
// thread and write nothing outside the sounding they are given but what every
// run writes alike. Any other routine (a test's, a wrapper) runs one at a time.
bool FWDREENTRANT(FWDROUTINE FWD);

// Runs TASK(k, R) for k = 1..COUNT on worker threads, R being the worker's own
// copy of S (arrays a forward routine writes are its own too). The calling
// thread calls DONE(k) for each finished task, in the order they finish, and
// hands out no more tasks once DONE returns false; it returns when every
// worker has stopped. Messages the tasks give are shown then, each once. An
// exception a task or DONE throws stops the work and is thrown on from here,
// once every worker has stopped. Returns false, having run nothing, when the
// runs cannot go side by side (one thread, or no memory for the copies); the
// caller then runs them itself.
bool RUNSIDEBYSIDE(const SOUNDING& S, integer COUNT, const std::function<void(integer, SOUNDING&)>& TASK,
                   const std::function<bool(integer)>& DONE);

}  // namespace qv
