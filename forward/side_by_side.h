// Forward runs of one sounding side by side on several threads: the
// derivative runs of an iteration and the damping trials differ only in the
// model, and each costs as much as the whole rest of the iteration.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <new>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "forward/forward_routine.h"
#include "sounding/sounding.h"

namespace qv {

// Threads for runs side by side: 0 (the default) gives one per processor the
// program may run on, at most 16; 1 runs everything on the calling thread;
// another count is the most threads a batch of runs gets (whether a batch is
// worth them is still SIDEBYSIDEWORTH's to say).
extern integer FWDTHREADS;

// Every batch goes side by side, and every resistivity pass that may split
// splits, however short, for the tests that compare runs side by side or
// split with runs in turn; the program never sets it.
extern bool SIDEBYSIDEALWAYS;

// The processors the calling thread may run on: its affinity mask, which
// taskset and a container's processor set narrow, and no more than a quota
// of processor time allows (a container's processor limit); at least 1.
integer PROCESSORSALLOWED();
// The affinity mask's processors alone, at least 1; the machine's count
// where the system cannot tell.
integer PROCESSORSMASK();
// A set of processors, a bit each (bit k of word k / 64 for processor k).
using PROCESSORSET = std::vector<unsigned long>;
// The calling thread's affinity mask itself, as wide as the machine's
// processor numbers; empty where the system cannot tell.
PROCESSORSET PROCESSORSOF();

// The threads RUNSIDEBYSIDE would use for COUNT runs (1: it would not, as on
// a worker of a batch side by side or of a split: the batch has the
// processors already).
integer SIDEBYSIDETHREADS(integer COUNT);
// The threads FWDTHREADS and the processors allow COUNT tasks, on whatever
// thread (1 at least).
integer THREADSALLOWED(integer COUNT);

// Whether COUNT runs side by side, of SECONDS each in turn, are expected to
// take at most four fifths of the time of INTURN runs in turn (the same
// COUNT runs when INTURN is 0). Side by side is expected to take what the
// last batches side by side measured (SIDEBYSIDETOOK): the time until the
// first run began (waking the threads, or starting them the first time,
// copying the sounding and, on a busy machine, waiting for a processor),
// then the runs at the pace those batches went, and no less than the
// busiest thread's runs. Before any batch has measured it, once the
// measurement is older than it holds (SIDEBYSIDEHOLDS), or for runs more
// than twice as long or short as those it measured, a millisecond to start
// and a run a thread at once. So short runs (a few layers of resistivity
// data) go in turn, and on a machine too busy to give the threads its
// processors so do longer ones.
bool SIDEBYSIDEWORTH(integer COUNT, double SECONDS, integer INTURN = 0);

// Notes that COUNT runs of SECONDS each in turn took WALL seconds side by
// side, the first beginning START seconds after the call (below 0: as the
// last RUNSIDEBYSIDE measured), for the decisions that follow; each batch
// counts half, the first against a run a thread. Notes nothing on a worker
// of a batch (the measurements are the calling thread's).
void SIDEBYSIDETOOK(integer COUNT, double SECONDS, double WALL, double START = -1);

// The seconds SIDEBYSIDEWORTH expects COUNT runs of SECONDS each to take side
// by side.
double SIDEBYSIDECOST(integer COUNT, double SECONDS);
// Forgets the measurements, as at the program's start (a benchmark's or test's
// run that must not lean on the runs before it).
void RESET_SIDEBYSIDECOST();

// The seconds the last measurement holds before a batch goes side by side
// again to measure anew: a quarter of a second after a batch whose threads
// gained (it took under four fifths of its runs in turn), twice as long as
// before after one whose threads did not (as long as the measurement before
// held for its runs), up to three seconds.
double SIDEBYSIDEHOLDS();

// The routine RUNSIDEBYSIDE starts each worker thread with (one that runs
// BODY, or throws): the program's own, unless a test has put a stand-in here
// that fails as a system short of memory or threads does. With the
// program's own, batches run on threads kept parked between them for the
// program's life (forward/batch_pool.h), and only a batch from a second thread
// while one runs starts threads of its own; with a stand-in, every batch
// starts its threads through it.
extern std::thread (*WORKERSTART)(std::function<void()> BODY);
// Puts the program's own WORKERSTART back.
void RESET_WORKERSTART();

// Runs TASK(k, R) for k = 1..COUNT on worker threads (WORKERSTART says
// which), R being the worker's own copy of S (arrays a forward routine
// writes are its own too). The calling thread calls DONE(k) for each
// finished task, in the order they finish, and hands out no more tasks once
// DONE returns false; it returns when every worker has stopped. Messages the
// tasks give are shown then, each once. An exception a task or DONE throws
// stops the work and is thrown on from here, once every worker has stopped.
// A worker that cannot be started leaves the work to those that were.
// Returns false, having run nothing, when the runs cannot go side by side
// (one thread, no memory for the copies, no worker started); the caller
// then runs them itself.
// With POLL, the calling thread calls it at least every SIDEBYSIDEPOLLGAP
// seconds while it waits (a long task's interrupt poll); once it returns
// false no more tasks are handed out. Whenever the work stops early (POLL or
// DONE false, an exception), HALT is raised, for tasks under way that read
// it to stop at their next poll.
bool RUNSIDEBYSIDE(const SOUNDING& S, integer COUNT, const std::function<void(integer, SOUNDING&)>& TASK,
                   const std::function<bool(integer)>& DONE, const std::function<bool()>& POLL = {},
                   std::atomic<bool>* HALT = nullptr);

// The longest the calling thread of RUNSIDEBYSIDE waits between two POLLs.
constexpr double SIDEBYSIDEPOLLGAP = 0.05;

// As RUNSIDEBYSIDE for tasks that give back what they produced (TASK(k, R)
// returns it; a task writes nothing but its copy R): the calling thread hands
// each result to TAKE(k, result) in the order k = 1, 2, ..., as runs in turn
// would produce them, however the tasks finish, and hands out no more tasks
// once TAKE returns false (the results still to come are dropped). So what
// the caller keeps of the runs, and when it polls and counts, is as in turn.
// With SECONDS, the time of one task in turn, the wall-clock time of a batch
// that took every result is noted for the decisions that follow
// (SIDEBYSIDETOOK). POLL and HALT as for RUNSIDEBYSIDE.
template <typename TASKFN, typename TAKEFN>
bool RUNSIDEBYSIDEINTURN(const SOUNDING& S, integer COUNT, TASKFN&& TASK, TAKEFN&& TAKE, double SECONDS = -1,
                         const std::function<bool()>& POLL = {}, std::atomic<bool>* HALT = nullptr) {
    using RESULT = std::invoke_result_t<TASKFN&, integer, SOUNDING&>;
    if (COUNT < 1) return false;
    const auto start = std::chrono::steady_clock::now();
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
    bool whole = true;
    const bool ran = RUNSIDEBYSIDE(
        S, COUNT, [&](integer k, SOUNDING& R) { results[std::size_t(k - 1)].emplace(TASK(k, R)); },
        [&](integer k) {
            arrived[std::size_t(k - 1)] = 1;
            while (next <= COUNT && arrived[std::size_t(next - 1)]) {
                std::optional<RESULT>& slot = results[std::size_t(next - 1)];
                RESULT result = std::move(*slot);
                slot.reset();
                if (!TAKE(next++, result)) return whole = false;
            }
            return true;
        },
        POLL, HALT);
    if (ran && whole && next > COUNT && SECONDS >= 0)
        SIDEBYSIDETOOK(COUNT, SECONDS, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return ran;
}

}  // namespace qv
