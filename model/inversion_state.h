// Program-wide state of the inversion and the equivalence analysis: the work
// arrays of one iteration (held only for the length of a call), the damping
// search's trial lists, the timer and the progress-dialog state that the
// shell also sets.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "lib/types.h"
#include "model/forward_reuse.h"
#include "model/inversion_rules.h"

namespace qv {

enum class PROGRESSKIND : integer;

// Status of a work array that could not be allocated, or whose size does not
// fit the arrays' 32-bit extents.
constexpr integer ISTAT_NOMEM = 1;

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
    real TFIRST = 0;       // clock at the end of the first perturbed run or search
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
    // on the window's thread, as in INVWORK). A search of the equivalence
    // analysis on a worker thread points it at the flag the window's thread
    // raises when its own poll finds the user's Cancel; such an iteration
    // shows no progress and writes none of the program-wide state below
    // (TSTART, LPROGRESS, PROGRESSNOW, the hooks).
    const std::atomic<bool>* STOP = nullptr;
};

// The work arrays of an inversion step, the damping search's trials and the
// time of a derivative run of the window's thread: the record the iteration
// (model/inversion.cpp), the equivalence analysis and the resolution matrix
// (ATA) work in when they are given none, each for the length of one call.
// Each of their routines takes the record it works in; a search of the
// equivalence analysis on a worker thread passes its own.
extern InversionWork INVWORK;

// Clock reading in seconds at the start of the current command (set by the
// shell and the iteration driver, restarted after each derivative pass).
extern real TSTART;
// The progress dialog is in use: set by the inversion and the equivalence
// analysis once their first runs, or the command they belong to, prove slow;
// cleared as a command or a series starts (INVERSIONSTART, the iteration
// driver, the equivalence analysis); read by them as they go on to move and
// close the dialog.
extern logical LPROGRESS;
// While LCOMMAND, a command the user waits for runs, begun at the clock
// reading TCOMMAND (set by the shell): a computation made of many short
// iterations (a smooth estimate's pre-fit, passes and further starts) is
// slow as a whole, and once the command has run SLOWCOMMAND seconds every
// iteration shows its progress dialog, however quick the iteration.
extern logical LCOMMAND;
// The clock reading at which that command began: set with LCOMMAND by the
// command's first PROGRESSHOLD, read by the iteration as it decides whether
// to show its progress dialog.
extern real TCOMMAND;
constexpr real SLOWCOMMAND = 0.5f;

// The progress display of a computation as it stands, shown or not.
struct PROGRESSSTATE {
    logical ON;             // a computation that shows its progress runs
    PROGRESSKIND KIND = PROGRESSKIND(1);  // whose display (1: the inversion's)
    std::string_view TEXT;  // its stage, one of the computation's fixed texts (empty: the display's own)
    integer N = 0;          // the bar runs from 1 to N
    integer VALUE = 0;      // and stands at VALUE (0: at its start)
};
// The display of the computation under way: kept by the inversion and the
// equivalence analysis as they move from stage to stage, so that any
// interrupt poll can bring it up where the computation is (PROGRESSPOLL).
extern PROGRESSSTATE PROGRESSNOW;

// At an interrupt poll of the inversion or the equivalence analysis (on the
// window's thread, never a worker's): once the command the user waits for
// (LCOMMAND) has run SLOWCOMMAND seconds, the display PROGRESSNOW describes
// comes up and LPROGRESS is set, however long the step under way and
// whatever the first runs predicted. Does nothing while the display is up,
// outside such a command or with no computation under way.
void PROGRESSPOLL();

// Empties INVWORK and clears TSTART, LPROGRESS, LCOMMAND, TCOMMAND,
// PROGRESSNOW and FWDTHREADS, as at the start of the program.
void RESET_INVERSIONSTATE();

// Allocates A with N elements (all zero). N is counted in 64 bits so that a
// product of counts cannot wrap; a size beyond the arrays' extents or a
// failed allocation leaves A empty and returns ISTAT_NOMEM, else 0.
integer ALLOCWORK(Array1<real>& A, int64_t N);
integer ALLOCWORK(Array2<real>& A, int64_t N1, int64_t N2);

}  // namespace qv
