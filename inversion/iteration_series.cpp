// The series driver: iterations of one model until a stop rule holds, on the
// window's thread with its redraws, status text and interrupt poll, or
// quietly (on a worker of a batch side by side, or within a command) with
// none of them but the poll.
#include <cmath>
#include <string>

#include "lib/fortran_format.h"
#include "forward/forward_reuse.h"
#include "inversion/inversion.h"
#include "inversion/inversion_parts.h"
#include "inversion/inversion_state.h"
#include "inversion/model_hooks.h"

namespace qv {

using namespace iteration;

namespace {

// Seconds between two redraws of a series of iterations: a slow series shows
// its progress a few times a second, a fast one is drawn once, by its caller,
// when it is done (a redraw can cost more than an iteration).
constexpr real REDRAWGAP = 0.25f;

// Whether a series ends after an iteration that took the misfit from E1 to
// E2, its sensitivities having promised the ratio PROMISED. It ends when the
// fit is within the stop level, or when the iteration gained less than
// FIMPROVE asks for, unless its step fell short of the gain the sensitivities
// promised: a gain of at least as much as FIMPROVE asks for of which the
// step made less than half. Such a step lies where the response is far from
// linear in the parameters, and the iterations after it can gain far more
// (a dipole-dipole model from a poor start went on from 23 % to 2.4 %, the
// smooth model of a transient that changes sign from 53 % to 3 %). Where the
// sensitivities themselves promise little, the fit has stopped improving: a
// parameter the readings do not resolve may still move far there, for next
// to no gain (the top layer of Default Data went on from 3,000 to 25,000
// ohm-m in five iterations that gained 4 % together), and it must neither
// keep the series going nor carry the model on.
bool series_ends(const SOUNDING& S, real E1, real E2, real PROMISED, const STOPREC& STOP,
                 const InversionRules& RULES) {
    if (FITWITHIN(S, STOP, RULES)) return true;
    if (!(STOP.FIMPROVE * E1 < E2)) return false;
    const real promised = 1 - PROMISED, gained = 1 - E2 / E1;
    return !(promised >= 1 - STOP.FIMPROVE && gained < promised / 2);
}

// Both plots rescaled to S and redrawn with its layered model, on the data
// plot when the model is drawn there; ISTAT receives the data plot's status.
void redraw_series(SOUNDING& S, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, integer& ISTAT) {
    const bool onData = MODELHOOKS.LMODONDAT && *MODELHOOKS.LMODONDAT;
    if (onData)
        MODELHOOKS.DATARESCALE1D(S, S, DATAFRAME, MODELFRAME);
    else
        MODELHOOKS.SCALE_MDL(MODELFRAME, S, false, true);
    MODELHOOKS.MODINCH(MODELFRAME, S.M.NPROP);
    MODELHOOKS.PLOT_RHO(DATAFRAME, S, S, 2, ISTAT, true, false, false);
    MODELHOOKS.PLTMDL(S, S, onData ? DATAFRAME : MODELFRAME, true, false, false, false);
}

}  // namespace

fstr<20> RMSTEXT(real RMSPCT) {
    // A fit too large for F8.2 (a smooth start far from the readings) keeps
    // the eight columns in the exponent form, as the status bar shows it.
    std::string text = std::isfinite(RMSPCT) ? fmt_fit(RMSPCT, 8, 2) : std::string(8, '*');
    text += "% RMS";
    return fstr<20>(text);
}

std::string INTERIMRMSTEXT(real RMSPCT) { return RMSTEXT(RMSPCT).trimmed() + " (interim)"; }

void iteration::show_fit(const SOUNDING& S, const SERIESVIEW& VIEW) {
    if (VIEW.shown()) MODELSEAMS.STATUSBARTEXT(VIEW.SBPART, RMSTEXT(S.RMSPCT).view());
}

bool MORE_ITER(SOUNDING& S, FWDROUTINE FWD, const STOPREC& STOP, integer& ISTAT, InversionWork& W,
               const SERIESVIEW& VIEW) {
    if (S.NPTS <= 0 || S.M.NLAYER <= 0) return false;
    STOPREC stop = STOP;
    CHECKSTOP(stop);
    const bool shown = VIEW.shown();
    // The command's display, where one watches: a series the window shows
    // starts its clock afresh and its dialog down. One run quietly within the
    // command (a smooth model made to judge a fit) leaves the display as the
    // command has it.
    ProgressSink* progress = sink(W);
    if (progress && shown) {
        progress->TSTART = MODELSEAMS.CLOCK();
        progress->SHOWN = false;
    }
    const bool command = progress && progress->COMMAND;
    const double keptseconds = run_keeping(S, FWD, W);
    // Decided even where the run failed: the caller's stop test reads them.
    decide_rules(S, W);
    if (!S.LSYNTH) {
        forget_record(W);
        return false;
    }
    // In a command the user watches, a fit whose curves are not drawn with
    // it says so: the plots still show an earlier model's.
    auto show_error = [&](bool DRAWN) {
        if (!shown) return;
        if (DRAWN || !command)
            show_fit(S, VIEW);
        else
            MODELSEAMS.STATUSBARTEXT(VIEW.SBPART, INTERIMRMSTEXT(S.RMSPCT));
    };
    show_error(false);

    // The series ends at a Cancel pressed while it runs, and clears it as it
    // ends, for its caller to act on (what it returns).
    if (progress) progress->CANCELLED = false;
    // The clock is read only for the redraws: a worker's series has none.
    real drawn = shown ? MODELSEAMS.CLOCK() : 0;
    // Each iteration ends with a run of its model, and the run above begins
    // the first: only a redraw in between could change what S holds.
    bool fresh = true;
    // The run that kept the first iteration's record times a whole model's.
    double runseconds = keptseconds;
    for (integer it = 1; S.LSYNTH && it <= stop.MAXITER; ++it) {
        const real E1 = MISFIT(S, W);
        real promised = 1;
        one_iteration(S, FWD, ISTAT, fresh, runseconds, promised, true, W);
        if (ISTAT != 0 || interrupted(W)) break;
        const bool redraw = shown && MODELSEAMS.CLOCK() - drawn >= REDRAWGAP;
        show_error(redraw);
        if (redraw) {
            redraw_series(S, *VIEW.DATAFRAME, *VIEW.MODELFRAME, ISTAT);
            drawn = MODELSEAMS.CLOCK();
            fresh = false;
        }
        if (series_ends(S, E1, MISFIT(S, W), promised, stop, W.RULES)) break;
    }
    const bool cancelled = interrupted(W);
    if (progress) {
        progress->CANCELLED = false;
        if (shown) progress->NOW = PROGRESSSTATE();
    }
    // An interrupted iteration gives back its start, with that model's
    // synthetics: S is as fresh as after a completed one.
    if (!fresh) RUNFWD(S, FWD, W);
    forget_record(W);
    return cancelled;
}

}  // namespace qv
