// Damped least-squares inversion of a sounding's layered model: one iteration
// with its damping search, and the driver that repeats iterations until a
// stop rule holds. Parameters are handled as log10 of their values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/gnframe.h"
#include "lib/types.h"
#include "forward/forward_routine.h"
#include "sounding/sounding.h"

namespace qv {

struct InversionRules;
struct InversionWork;

constexpr STOPREC SMOOTHSTOP{0.98f, 1.0f, 3};

// The misfit that the inversion compares: RMSWGT when LERRBAR is set and the
// last forward run through the inversion working in W wrote one, RMSLOG
// otherwise.
real MISFIT(const SOUNDING& S, const InversionWork& W);
// The fit, in percent, that a stop record's ERRMIN is compared with, as the
// rules of S's readings measure it (RULES, of a series of any model of
// them): RMSPCT where the misfit is taken relative to each reading (log
// ratios, relative differences); where it is a plain difference
// (STOPBYSIZE: MaxMin readings, their RMS difference in percent of the
// primary field), that difference in percent of the RMS size of the readings
// the misfit counts. So the stop level means the same for every kind: the
// synthetics are within ERRMIN % of what they fit.
real STOPFIT(const SOUNDING& S, const InversionRules& RULES);
// Whether S's fit is within STOP's level: STOPFIT below ERRMIN.
bool FITWITHIN(const SOUNDING& S, const STOPREC& STOP, const InversionRules& RULES);
// Runs FWD on S and notes in W whether it wrote an error-weighted misfit.
void RUNFWD(SOUNDING& S, FWDROUTINE FWD, InversionWork& W);

// One iteration: sensitivities by forward differences (one run per free
// parameter), normal equations, damping search, the best model installed and
// its resolution matrix stored in S.RESOLV. IMODE is passed on unused (0).
// ISTAT: 0, or ISTAT_NOMEM when work storage could not be had. W is the
// record the iteration works in: a command's, with its progress sink, or a
// worker's own (one whose STOP is set shows no progress and polls that flag).
void ONE_ITER(SOUNDING& S, FWDROUTINE FWD, integer& IMODE, integer& ISTAT, InversionWork& W);
// The damping search between LO and HI, in W; LAMBDA receives the value chosen.
void SEARCH(real& LO, real& HI, real& LAMBDA, SOUNDING& S, FWDROUTINE FWD, InversionWork& W);
// The misfit of the trial step for damping LAMBDA; the model is given back
// afterwards, the best trial kept in W.BESTPAR.
real ERMS(real& LAMBDA, SOUNDING& S, FWDROUTINE FWD, InversionWork& W);

// Where a series the window shows is drawn: the two plots it redraws and the
// status-bar part its fit goes to. Without the plots nothing is drawn or
// written (a series run quietly, on a worker or within a command).
struct SERIESVIEW {
    GNFRAME2* DATAFRAME = nullptr;
    GNFRAME2* MODELFRAME = nullptr;
    integer SBPART = 0;
    // Whether the series is shown at all: both plots are named.
    bool shown() const { return DATAFRAME && MODELFRAME; }
};

// Iterations until STOP holds, in the work record W: its progress sink's
// interrupt poll after each iteration (a worker's: its stop flag). True when
// the user's Cancel (or the stop flag) ended the series; the sink's Cancel is
// cleared as the series ends, so the caller acts on what it returns.
// With a VIEW, the percentage error goes to status-bar part SBPART after each
// iteration, and both plots are redrawn after an iteration that ends a
// quarter of a second or more after the last redraw (or the start), so a slow
// series shows its progress; the caller draws the result. Within a command
// (W's sink belongs to one) an error the plots are not redrawn with is shown
// as interim (INTERIMRMSTEXT): the curves beside it are an earlier model's.
// The progress dialog comes up at the series' interrupt polls once the
// command has run long (ProgressSink::poll). Without a view the series leaves
// the command's display as it is, and S ends as it would with one, bit for bit.
bool MORE_ITER(SOUNDING& S, FWDROUTINE FWD, const STOPREC& STOP, integer& ISTAT, InversionWork& W,
               const SERIESVIEW& VIEW = {});

// The 20-character status text of a percentage error: F8.2 (the exponent
// form in its eight columns where F8.2 has no room), then "% RMS".
fstr<20> RMSTEXT(real RMSPCT);
// The same, blanks at its end dropped, followed by " (interim)": an error the
// curves beside it were not computed with.
std::string INTERIMRMSTEXT(real RMSPCT);

// A pass of the inversion restricted to one property of a model with IP, over
// data with their IP component: while it lives, the other property's values
// are held and the other component's readings left out of the misfit (with
// the masks not in force, the component is left out all the same, and the
// user's own masks stay out of force meanwhile). The thicknesses keep their
// own flags. The fix flags and point masks it overrides come back as it goes,
// however the pass ends: a Cancel, a failure or an early return cannot leave
// the sounding restricted.
class RESTRICTEDPASS {
public:
    // RHOONLY: the resistivities alone are fitted (IP values held, IP
    // readings left out); otherwise the IP values alone.
    RESTRICTEDPASS(SOUNDING& S, bool RHOONLY);
    ~RESTRICTEDPASS();
    RESTRICTEDPASS(const RESTRICTEDPASS&) = delete;
    RESTRICTEDPASS& operator=(const RESTRICTEDPASS&) = delete;
    // False when the save areas could not be had: nothing was overridden.
    bool applied() const { return applied_; }

private:
    SOUNDING& S_;
    integer first_ = 1;  // the first held parameter
    bool applied_ = false;
    std::vector<logical> LFIXSAVE_, LMASKSAVE_;
    logical LMASKONSAVE_;
};

}  // namespace qv
