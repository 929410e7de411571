// Forward runs of one sounding side by side on several threads: the
// derivative runs of an iteration and the damping trials differ only in the
// model, and each costs as much as the whole rest of the iteration.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "model/inversion.h"
#include "sounding/sounding.h"

namespace qv {

// Threads for runs side by side: 0 (the default) gives one per processor the
// program may run on, at most 16; 1 runs everything on the calling thread.
extern integer FWDTHREADS;

// The processors the calling thread may run on: its affinity mask, which
// taskset and a container's processor set narrow, and no more than a quota
// of processor time allows (a container's processor limit); at least 1.
integer PROCESSORSALLOWED();
// The affinity mask's processors alone, at least 1; the machine's count
// where the system cannot tell.
integer PROCESSORSMASK();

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

// The routine RUNSIDEBYSIDE starts each worker thread with (one that runs
// BODY, or throws): the program's own, unless a test has put a stand-in here
// that fails as a system short of memory or threads does.
extern std::thread (*WORKERSTART)(std::function<void()> BODY);
// Puts the program's own WORKERSTART back.
void RESET_WORKERSTART();

// Runs TASK(k, R) for k = 1..COUNT on worker threads, R being the worker's own
// copy of S (arrays a forward routine writes are its own too). The calling
// thread calls DONE(k) for each finished task, in the order they finish, and
// hands out no more tasks once DONE returns false; it returns when every
// worker has stopped. Messages the tasks give are shown then, each once. An
// exception a task or DONE throws stops the work and is thrown on from here,
// once every worker has stopped. A worker that cannot be started leaves the
// work to those that were. Returns false, having run nothing, when the runs
// cannot go side by side (one thread, no memory for the copies, no worker
// started); the caller then runs them itself.
bool RUNSIDEBYSIDE(const SOUNDING& S, integer COUNT, const std::function<void(integer, SOUNDING&)>& TASK,
                   const std::function<bool(integer)>& DONE);

// As RUNSIDEBYSIDE for tasks that give back what they produced (TASK(k, R)
// returns it; a task writes nothing but its copy R): the calling thread hands
// each result to TAKE(k, result) in the order k = 1, 2, ..., as runs in turn
// would produce them, however the tasks finish, and hands out no more tasks
// once TAKE returns false (the results still to come are dropped). So what
// the caller keeps of the runs, and when it polls and counts, is as in turn.
template <typename TASKFN, typename TAKEFN>
bool RUNSIDEBYSIDEINTURN(const SOUNDING& S, integer COUNT, TASKFN&& TASK, TAKEFN&& TAKE) {
    using RESULT = std::invoke_result_t<TASKFN&, integer, SOUNDING&>;
    if (COUNT < 1) return false;
    // Slot k-1 is written by the worker that ran task k and read here only
    // after DONE(k) said it is there.
    std::vector<std::optional<RESULT>> results;
    std::vector<char> arrived;
    try {
        results.resize(std::size_t(COUNT));
        arrived.assign(std::size_t(COUNT), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    integer next = 1;
    return RUNSIDEBYSIDE(
        S, COUNT, [&](integer k, SOUNDING& R) { results[std::size_t(k - 1)].emplace(TASK(k, R)); },
        [&](integer k) {
            arrived[std::size_t(k - 1)] = 1;
            while (next <= COUNT && arrived[std::size_t(next - 1)]) {
                std::optional<RESULT>& slot = results[std::size_t(next - 1)];
                RESULT result = std::move(*slot);
                slot.reset();
                if (!TAKE(next++, result)) return false;
            }
            return true;
        });
}

}  // namespace qv
