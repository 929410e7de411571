// Multiple Iterations as the user's command runs them: series of iterations
// taken as far as further commands would take them, and out of the local
// minimum a plain start can lead a layered model into.
#pragma once

#include "lib/gnframe.h"
#include "lib/types.h"
#include "inversion/inversion.h"
#include "sounding/readings_key.h"
#include "sounding/sounding.h"

namespace qv {

// Residuals whose signs run together at least this far beyond chance (the
// runs test's normal score, RESIDUALRUNS) make a fit worth checking for a
// local minimum: one in forty fits at the noise of their readings does so by
// chance, and the check then only costs the time.
constexpr real SYSTEMATICRUNS = -2.0f;

// A further series is worth keeping when it brings the misfit below this
// part of what the series before it left: the gain a second command would
// have to make for the user to need it.
constexpr real SERIESGAIN = 0.9f;

// MORE_ITER, then the same series again from where the last one ended for
// as long as each gains more than a tenth of the misfit (SERIESGAIN),
// whether or not the fit is within STOP's level (which ends one series, not
// the command), but for a smooth model only while its fit is not within the
// level (the smoothest model that fits as closely as the level asks is the
// one sought); or, for a layered model, two series
// together where the first still gains a twentieth (moving along a valley of
// near fits); a further series that gains less is taken back, so that a fit
// one series reaches is left as that series left it. A
// series stops at its first iteration that gains under two percent and after
// STOP's count of iterations, yet from a poor start the next iterations can
// gain far more (a coincident-loop model went on from 18 % to 5 %, an EM
// conductivity model from 2.8 % to 0.8 %): one command takes the model as
// far as the user would by repeating it. Arguments and what it returns as
// MORE_ITER's.
bool ITER_TO_END(SOUNDING& S, FWDROUTINE FWD, const STOPREC& STOP, integer& ISTAT, InversionWork& W,
                 const SERIESVIEW& VIEW = {});

// The smooth model a Multiple Iterations command compares a stuck layered fit
// with, kept by a caller that runs the command again (a second click, the
// estimates Estimate Layered Model weighs): SM serves in place of one made
// for the purpose while the readings are those it was made of (KEY, their
// READINGSKEY) and the stop record the same, and one made (or taken closer)
// is left there. It is made of S's readings as QUIETSMOOTH (or Estimate
// Smooth Model, which makes the same) makes it.
struct SMOOTHCHECK {
    SOUNDING SM;
    kit::ContentHash KEY = 0;  // READINGSKEY of the readings SM was made of
    STOPREC STOP{};            // the stop record it was made with
    bool USED = false;         // whether the last command compared its fit with SM
};

// Multiple Iterations of S's layered model: ITER_TO_END, and where the model
// it ends at may miss the readings in a pattern (MAYBESYSTEMATIC; whatever
// its residuals' runs where the rules say they do not tell, RUNSTELL) by far
// more than a smooth model of the same readings does, the same series again
// from the layered forms of that smooth model (SMOOTHLAYERS), the best kept
// when it fits better; where they leave it stuck and the smooth model ended within STOP's
// level, from the forms of a closer one, the smooth model's further series
// run on below the level (on a copy; a CHECK's is replaced by it).
// A layer it then leaves more than 30 times beyond the range of the others,
// one the readings barely see, is brought back towards them as far as the
// misfit stays within a hundredth of what it was. SMOOTH is
// the smooth model the user has of these readings (null or not current: one
// is made for the purpose, without a window, and dropped, or kept in CHECK
// where one is given). A model with a fixed parameter, or with IP, is left
// where its series ends. True when the user's Cancel ended it (the smooth model
// made for it included). Arguments otherwise as MORE_ITER's.
bool MULTIPLE_ITER(SOUNDING& S, FWDROUTINE FWD, const STOPREC& STOP, integer& ISTAT, InversionWork& W,
                   const SOUNDING* SMOOTH, SMOOTHCHECK* CHECK = nullptr, const SERIESVIEW& VIEW = {});

// How far the signs of S's residuals (reading minus synthetic, of the
// magnitudes where RULES compare a component by a ratio: a log ratio, an MT
// phase) run together, as the normal score of the runs test over each
// component in order: about 0 where the synthetics miss the readings by their
// noise, strongly negative where they miss them systematically. 0 with too
// few compared values, or with rules that measure no component of S (a
// record with nothing to fit).
real RESIDUALRUNS(const SOUNDING& S, const InversionRules& RULES);

// Whether S's synthetics may miss its readings in a pattern rather than by
// their noise: the runs score (RESIDUALRUNS, under RULES) is below
// SYSTEMATICRUNS, or the compared values are too few (under twenty) for the
// score to tell.
bool MAYBESYSTEMATIC(const SOUNDING& S, const InversionRules& RULES);

// The layered forms of a smooth model (SMOOTHLAYERS): each smooth layer
// counted by its resolution (where the smooth model holds its resolution
// matrix), all alike, all alike with the layers below the deepest one the
// readings resolve taking its value, or the most conductive one a layer of
// its own under the layers above it alike, and every layer below it as
// resistive as the most resistive above it (a conductor in a resistive host,
// for coils and loops).
enum class SMOOTHFORM { RESOLVED, ALIKE, SEEN, HOST };

// M's resistivities and interfaces (M keeps its layer count, property count
// and depth mode) from the smooth model SM: the NLAYER-layer model whose log
// resistivities lie nearest SM's, its interfaces at SM's, in the form FORM.
// False (M unchanged) when SM has no more layers than M, or not one
// property, or (SEEN) when the readings resolve none of its layers, or its
// basement, or it holds no resolution matrix, or (HOST) when its most
// conductive layer is its first or its basement, or M has fewer than three
// layers or more above the conductor than SM.
bool SMOOTHLAYERS(const SOUNDING& SM, MODEL& M, SMOOTHFORM FORM = SMOOTHFORM::RESOLVED);

// A smooth model of S's readings in SM, as Estimate Smooth Model makes it
// but without a window: its series run in W. 0, ISTAT_CANCELLED when the
// user interrupted it, or the status that ended it.
integer QUIETSMOOTH(const SOUNDING& S, FWDROUTINE FWD, const STOPREC& STOP, SOUNDING& SM, InversionWork& W);

}  // namespace qv
