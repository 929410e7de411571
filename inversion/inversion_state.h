// What the inversion and the equivalence analysis work in: the work record of
// one command or task (the arrays of one iteration, held only for the length
// of a call, the damping search's trial lists, the record kept for the next
// iteration's runs), the progress sink through which a command shows its
// progress and learns of the user's Cancel, and the settings of how the runs
// go that the tests reset.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "lib/types.h"
#include "forward/forward_reuse.h"
#include "inversion/inversion_rules.h"

namespace qv {

enum class PROGRESSKIND : integer;

// Status of a work array that could not be allocated, or whose size does not
// fit the arrays' 32-bit extents.
constexpr integer ISTAT_NOMEM = 1;

// Seconds after which a command the user waits for counts as slow (ProgressSink::COMMAND).
constexpr real SLOWCOMMAND = 0.5f;

// The progress display of a computation as it stands, shown or not.
struct PROGRESSSTATE {
    logical ON;             // a computation that shows its progress runs
    PROGRESSKIND KIND = PROGRESSKIND(1);  // whose display (1: the inversion's)
    std::string_view TEXT;  // its stage, one of the computation's fixed texts (empty: the display's own)
    integer N = 0;          // the bar runs from 1 to N
    integer VALUE = 0;      // and stands at VALUE (0: at its start)
};

// Where a long computation's progress goes and where it learns of the user's
// Cancel, as a solver's iteration callback: the shell makes one for a command
// from the window's progress display and message queue, and the computation
// is handed it in the work record it runs with (InversionWork::PROGRESS).
// Everything that decides whether and when the display comes up, and whether
// the user has cancelled, lives here, with the command, so a computation
// nested in another (a re-fit inside the equivalence analysis) runs with a
// sink of its own and cannot disturb what the window shows.
struct ProgressSink {
    // The display's routines; null ones show nothing (a quiet sink).
    // A computation of KIND has proved slow: its display appears with TEXT
    // (empty: the display's own) and a bar from 1 to N.
    void (*START)(PROGRESSKIND KIND, std::string_view TEXT, integer N) = nullptr;
    // The computation moves on to its next stage: TEXT, and the bar from 1 to N back at its start.
    void (*STAGE)(PROGRESSKIND KIND, std::string_view TEXT, integer N) = nullptr;
    // The bar at VALUE.
    void (*VALUE)(PROGRESSKIND KIND, integer VALUE) = nullptr;
    // The display goes away; COMPLETED is false when the user interrupted the computation.
    void (*END)(PROGRESSKIND KIND, logical COMPLETED) = nullptr;
    // One look for the user's Cancel (the window's: WINDOWCANCEL): true when
    // it found a press. Null: nobody can cancel (a quiet sink).
    bool (*CANCEL)() = nullptr;
    // A look found the user's Cancel: raised by cancelled(), cleared by the
    // computation that acted on it (a series, the equivalence analysis, one
    // iteration as a command runs it) or as one starts.
    logical CANCELLED;

    // Clock reading in seconds at the start of the computation under way
    // (restarted after each derivative pass of an iteration).
    real TSTART = 0;
    // Clock reading at the end of the computation's first perturbed run or
    // search, from which its whole length is foreseen.
    real TFIRST = 0;
    // The display is up: set once the computation's first runs, or the
    // command it belongs to, prove slow; cleared as a command or a series
    // starts.
    logical SHOWN;
    // A command the user waits for runs, begun at the clock reading
    // TCOMMAND: a computation made of many short iterations (a smooth
    // estimate's pre-fit, passes and further starts) is slow as a whole, and
    // once the command has run SLOWCOMMAND seconds every iteration shows its
    // display, however quick the iteration.
    logical COMMAND;
    real TCOMMAND = 0;
    // The display of the computation under way, kept as it moves from stage
    // to stage so that any interrupt poll can bring it up where the
    // computation is (poll).
    PROGRESSSTATE NOW;

    // START, where it is set.
    void start(PROGRESSKIND KIND, std::string_view TEXT, integer N) const;
    // STAGE, where it is set.
    void stage(PROGRESSKIND KIND, std::string_view TEXT, integer N) const;
    // VALUE, where it is set.
    void value(PROGRESSKIND KIND, integer VALUE) const;
    // END, where it is set.
    void end(PROGRESSKIND KIND, logical COMPLETED) const;
    // At an interrupt poll: once the command has run SLOWCOMMAND seconds, the
    // display NOW describes comes up and SHOWN is set, however long the step
    // under way and whatever the first runs predicted. Does nothing while the
    // display is up, outside a command or with no computation under way.
    void poll();
    // The user's Cancel, asked at an interrupt poll of the window's thread
    // (poll first, then CANCEL); true once pressed, until CANCELLED is cleared.
    bool cancelled();
};

// What one inversion's iteration works in: its residuals, sensitivities and normal equations, the
// damping search's trials, the record for the next iteration's derivative runs, and the stop flag a
// worker polls.
struct InversionWork {
    Array1<real> RESID;    // weighted residual of every data value, k = (j-1)*NPTS + i
    Array1<real> SENS;     // NDATA by NPAR sensitivities, column c from (c-1)*NDATA + 1
    Array1<real> SENSOBS;  // the same, linear data relative to the observed values (only with such data)
    Array2<real> SYN0;     // synthetics at the start of the iteration
    Array1<real> ATR;      // SENS^T RESID
    Array1<real> ATA;      // SENS^T SENS (NPAR by NPAR); later the packed resolution matrix
    Array1<real> AUG;      // damped normal equations of one trial, in SOLVE's layout
    Array1<real> BESTPAR;  // best model met so far (the inverted model in the equivalence analysis)
    Array1<real> CHGVEC;   // move vector of CHANGP
    real BESTERR = 0;      // misfit of BESTPAR
    real BESTDAMP = 0;     // damping of the trial that gave BESTPAR (0: none did)
    real DAMPING = 0;      // damping value chosen by SEARCH
    Array1<real> LAMTRY{4}, ERRTRY{4};  // SEARCH's trial damping values, largest first, and misfits
    Array1<real> ESX{3}, ESE{3};        // ESEARC's three points: parameter values and errors
    double RUNSECONDS = 0; // wall-clock seconds of one derivative run of the iteration
    logical LWGTRUN;       // the last forward run through the inversion wrote RMSWGT
    // Each iteration also tries its best step two, four and eight times as
    // long (as a transient that changes sign always does): set for the
    // further series of a command (ITER_TO_END), which go on only where they
    // gain, so that a model crawling along a valley of near-equal fits (a
    // thin conductor's resistivity against its thickness) gets along it.
    // Read as the rules below are decided.
    bool LONGER = false;
    // The rules of the command's iterations, decided as it (or each series
    // of it) begins, once the sounding holds a run of its model
    // (INVERSIONRULES): every step of the iteration reads them.
    InversionRules RULES;
    // The record a series' run of its model kept (the run before the first
    // iteration, the last run of each) for the next iteration's derivative
    // runs, and the parameters it was made on.
    FWDREUSEREC NEXTRECORD;
    Array1<real> NEXTPAR;
    // The part of a step's usual limit by which each resistivity may become
    // more resistive in one step of the iteration under way (0: the usual
    // limit), from the resolution of the iteration before; empty when there
    // is none.
    Array1<real> RISEPART;
    // The stop flag a worker's iteration polls in place of the window (null
    // on the window's thread). A search of the equivalence
    // analysis on a worker thread points it at the flag the window's thread
    // raises when its own poll finds the user's Cancel; such an iteration
    // has no progress sink.
    const std::atomic<bool>* STOP = nullptr;
    // Where the iteration's progress goes and the user's Cancel is asked
    // (null: nowhere, and nothing cancels it). Not owned: the command that
    // runs with this record sets it for its length.
    ProgressSink* PROGRESS = nullptr;
};

// One look at the window's message queue (kit::WINDOWHOOKS: none without a
// window kit): true when it held a press of a push button, the progress
// dialog's Cancel. The CANCEL of a sink the window's progress display makes.
bool WINDOWCANCEL();

// Clears FWDTHREADS, SIDEBYSIDEALWAYS, FWDREUSEOFF and the side-by-side cost
// record, as at the start of the program: the settings of how the runs go,
// which the tests and benchmarks change. (No work record is program-wide:
// each command, series or worker's task makes its own.)
void RESET_INVERSIONSTATE();

// Allocates A with N elements (all zero). N is counted in 64 bits so that a
// product of counts cannot wrap; a size beyond the arrays' extents or a
// failed allocation leaves A empty and returns ISTAT_NOMEM, else 0.
integer ALLOCWORK(Array1<real>& A, int64_t N);
integer ALLOCWORK(Array2<real>& A, int64_t N1, int64_t N2);

}  // namespace qv
