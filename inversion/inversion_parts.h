// The parts of one iteration that its files share: the iteration itself
// (inversion/inversion.cpp), its damping search (inversion/damping_search.cpp) and
// the series driver (inversion/iteration_series.cpp).
#pragma once

#include "inversion/inversion.h"
#include "sounding/sounding.h"

namespace qv {
struct FWDREUSEREC;
struct InversionWork;
struct ProgressSink;

// True for the program's forward routines, each run of which owns its working
// state and writes nothing outside the sounding it is given but what every
// run writes alike, and for the smooth start's TEM pre-fit (TEM_MAGNITUDES)
// where the routine it runs is one. Any other routine (a test's, another
// wrapper) runs one at a time.
bool FWDREENTRANT(FWDROUTINE FWD);
}

namespace qv::iteration {

// Whether the user interrupted the iteration working in W: on the window's
// thread the poll brings the progress dialog up once the command has run
// long; a worker's reads W.STOP.
bool interrupted(const InversionWork& W);
// The progress sink W's iteration reports to: W's own, none on a worker of a
// batch (W.STOP set). A work record a command makes on the window's thread
// for its own use (the smooth model Multiple Iterations makes to check a
// stuck fit) is given the command's sink, so that its display comes up and
// Cancel stops it. Null when there is none: nobody can then cancel it.
ProgressSink* sink(const InversionWork& W);

// RUNFWD, keeping the run's record for the next iteration's derivative runs
// where the forward routine keeps one and they are many enough to be worth
// it: the run of a series' model before an iteration then serves as the
// run that makes the record. Gives the run's time in seconds when it kept a
// record, else -1.
double run_keeping(SOUNDING& S, FWDROUTINE FWD, InversionWork& W);
// Drops the record a run kept for the next iteration (run_keeping), which no
// iteration will now use.
void forget_record(InversionWork& W);

// The rules of the iterations of S in W (INVERSIONRULES) into W.RULES, once
// per command or series: S holds a run of its model under the forward
// routine the iterations use.
void decide_rules(const SOUNDING& S, InversionWork& W);

// One iteration under W.RULES; FRESH says that S holds the synthetics and misfits of its
// model under FWD already (the iteration before ended with that run), so the
// iteration need not begin with one. RUNSECONDS is the time of one derivative
// run of the series' earlier iterations, or below 0 when none has been timed;
// it is set when the iteration times one, and by the run that ends it where
// that run keeps the next iteration's record. PROMISED receives the misfit ratio
// the sensitivities promised for the step the iteration took (1 when it took
// none).
void one_iteration(SOUNDING& S, FWDROUTINE FWD, integer& ISTAT, bool FRESH, double& RUNSECONDS, real& PROMISED,
                   bool KEEPNEXT, InversionWork& W);

// S's fit in VIEW's status-bar part, where the series is shown.
void show_fit(const SOUNDING& S, const SERIESVIEW& VIEW);

// One forward run; true when it wrote an error-weighted misfit.
bool run_forward(SOUNDING& S, FWDROUTINE FWD, FWDREUSEREC* REUSE = nullptr);

// The iteration's progress bar at VALUE of its stage, where the dialog is up
// (never for a worker's iteration).
void bar(integer value, const InversionWork& W);

// The model of the damped step with LAMBDA (M itself is left as it is).
Array1<real> damped_step(real LAMBDA, const SOUNDING& S, InversionWork& W);

// The misfit, as a ratio to the misfit before the iteration, that the
// sensitivities promise for the step from S's model to PAR: the length of
// RESID - SENS d over that of RESID, d the step in log10 of the parameters,
// from the normal equations in W.ATA and W.ATR (before the resolution matrix
// overwrites ATA). The residuals are the misfit's own, so the ratio is in
// the misfit's measure; 1 for a step that moves nothing.
real promised_ratio(const SOUNDING& S, const Array1<real>& PAR, integer NDATA, const InversionWork& W);

// No damping value improved the fit. Under Occam's roughness a large damping
// does not shorten the step but flattens the model, and where the response is
// far from linear a small one overshoots, so a smooth model could end where
// it began (a transient that changes sign, from its half-space). The step of
// the trial that came nearest is cut, in log10 of the parameters, until it
// improves the fit. The damping the search chose stays for the resolution
// matrix.
void shorter_steps(SOUNDING& S, FWDROUTINE FWD, InversionWork& W);

// The best damping of a smooth model's search gained little (under 2 %).
// Under Occam's roughness a larger damping flattens the model rather than
// shortening its step, and a damping a decade smaller, whose step the
// sensitivities promise much more for, overshoots where the response is far
// from linear: the smooth model of a four-layer earth under a central loop
// stopped at 5.6 % where its layered model fitted at 1.2 %. When that
// smaller damping's step promises at least a further 2 % over the best fit
// found, it is cut until it beats that fit. Where the sensitivities promise
// no more (a fit at the level of the readings' noise), no run is spent.
void overshoot_cut(real E0, integer NDATA, SOUNDING& S, FWDROUTINE FWD, InversionWork& W);

// A gain under this ratio of the misfit is a small one: the default stop
// record's improvement factor.
constexpr real SMALLGAIN = ITERSTOP_DEFAULT.FIMPROVE;

}  // namespace qv::iteration
