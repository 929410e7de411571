#include "inversion/inversion_rules.h"

#include <algorithm>
#include <cmath>

#include "inversion/inversion_state.h"
#include "forward/tem_forward.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// A loop transient fitted as it is read, sign and all (its readings may
// change sign), rather than as the log of its magnitudes. Its forward routine
// compares it relative to each reading, with a floor under each reading's
// magnitude (TEMFLOORS), and the iteration's steps follow that misfit.
bool sign_changes(const SOUNDING& S) { return LISLOOPTEM(S.STYPE) && !S.LOGDAT(1); }

// A transient that changes sign is fitted relative to each reading, and
// each reading's magnitude has a floor there, as in the misfit CALC_TEM
// measures. FLOOR receives it for every data value (element (j-1)*NPTS + i),
// 0 where there is none.
void reading_floors(const SOUNDING& S, bool SIGNCHANGE, Array1<real>& FLOOR) {
    FLOOR.allocate(S.NPTS * S.NCOMP, 0.0f);
    if (!SIGNCHANGE) return;
    Array1<real> tem;
    TEMFLOORS(S, tem);
    for (integer i = 1; i <= std::min(tem.size(), S.NPTS); ++i) FLOOR(i) = tem(i);
}

// The weight of each data value's row in the step, where S weighs by its
// error bars: 1 / SIGMA of its error (READINGSIGMAS), scaled so that the
// values' mean squared weight is 1. WEIGHT is left empty where S does not
// weigh (every row then counts alike, as the unweighted misfit counts it).
void row_weights(const SOUNDING& S, const Array1<real>& FLOOR, Array1<real>& WEIGHT) {
    WEIGHT.deallocate();
    Array1<real> sigma;
    if (!READINGSIGMAS(S, sigma, &FLOOR)) return;
    double total = 0;
    integer n = 0;
    for (integer k = 1; k <= sigma.size(); ++k)
        if (sigma(k) > 0) total += 1.0 / (double(sigma(k)) * sigma(k)), ++n;
    if (n < 1 || !(total > 0)) return;
    const double scale = std::sqrt(total / n);
    WEIGHT.allocate(sigma.size(), 0.0f);
    for (integer k = 1; k <= sigma.size(); ++k)
        if (sigma(k) > 0) WEIGHT(k) = real(1.0 / (sigma(k) * scale));
}

// How each residual measures a miss: as the misfit of S's forward routine
// measures it, so that the step aims at the fit the misfit measures.
// - MaxMin readings are percentages of the primary field that pass through 0
//   as the frequency rises, and CALC_MAXMIN's misfit is their plain
//   difference. Weighted by 1/|o| (residuals) and 1/|s| (sensitivities), as
//   the other linear data are, a reading near a zero crossing outweighed the
//   rest a hundredfold, each in a different way: the step aimed at a fit the
//   misfit does not measure, and from a uniform start no damping value
//   improved it. So they are compared as plain differences whatever LOGDAT
//   says (LOGDAT still decides the axis they are drawn on).
// - An MT phase is fitted as the log ratio of the phases each raised by 45
//   degrees, CALC_MT's measure. (Fitted relative to each phase, a phase of
//   20 degrees weighed ten times what the misfit gives it.)
// - An EM conductivity synthetic turns negative over a good conductor, and
//   one of the other sign than its reading misses it, though the values are
//   compared by the logarithms of their magnitudes (CALC_EMS compares them
//   so). Elsewhere the magnitudes alone are compared: the TEM half-space
//   pre-fit looks at a transient's magnitudes on purpose.
void residual_measures(const SOUNDING& S, InversionRules& R) {
    R.MEASURE.clear();
    for (integer j = 1; j <= S.NCOMP; ++j) {
        R.MEASURE.push_back(VALUEMEASURE(S, j));
        R.LINEAR = R.LINEAR || R.MEASURE.back() == RESIDUALMEASURE::RELATIVE;
    }
    R.SIGNEDLOGS = LISEMC(S.STYPE);
}

// How far a step goes, and where it is held.
// - On the relative misfit of a transient that changes sign, a long step of
//   the resistivities could land on a model whose late response vanishes (a
//   deep layer of 1e-6 ohm-m): each late reading is then missed by 100 %
//   whatever a small change does, no step finds its way back, and smooth
//   models ended at 85-135 %. Its resistivities move by at most half a decade
//   in one step.
// - A resistive layer the readings barely see saturates: above some
//   resistivity every value answers alike, a step of the linearised equations
//   can carry it a decade or three further, and none brings it back. The
//   basement of MaxMin readings over 300 / 10 / 1000 ohm-m ran off to 2e6
//   ohm-m in this way, as its resolution fell from 0.2 to 0; held so, it ends
//   within a decade of the earth's, the fits as they were. So the rise of a
//   layered MaxMin or EM conductivity model's resistivities is held by their
//   resolution in the iteration before (not a smooth model's, whose thin
//   layers are none of them resolved well). EM conductivity models hold
//   conductivities.
// - A conductivity meter barely sees a resistive layer, and a smooth model's
//   thin layers each answer in a reading less still: a step of three decades
//   carried such layers to 1e-3 .. 1e-12 mS/m (1e6 .. 1e15 ohm-m), where no
//   reading answers and no step brings them back, and where strong
//   conductors put the coils at induction numbers far from linear in the
//   conductivities the linear step's length means little beyond a fraction
//   of a decade. So a smooth EM conductivity model's conductivities move by
//   at most half a decade a step, as a transient's that changes sign do: of
//   1,000 earths drawn at random, 17 smooth models ran 30 times beyond the
//   earth's range with three decades, 5 with one, 3 with half.
void step_limits(const SOUNDING& S, bool SIGNCHANGE, InversionRules& R) {
    const bool smoothconductivities = LISEMC(S.STYPE) && S.M.LOCCAM && S.M.NLAYER > 1;
    R.PROPERTYSTEP = SIGNCHANGE || smoothconductivities ? 0.5f : 3.0f;
    R.GEOMETRYSTEP = 0.3f;
    R.RISEHELD = (LISMAXMIN(S.STYPE) || LISEMC(S.STYPE)) && !S.M.LOCCAM;
    R.RISEFALLS = LISEMC(S.STYPE);
}

// A transient that changes sign is fitted relative to each reading, and its
// sensitivities are taken relative to the synthetics while the fit is far:
// that keeps a layered fit away from the models whose response vanishes (on
// that misfit they beat any response whose sign changes at the wrong time).
// Near the fit the two differ little on each reading, yet enough that the
// steps lose their way along a valley: from a uniform start the layered
// model of a conductor read outside its loop crawled towards the earth by
// 2-3 % of its misfit an iteration and stopped at 1.3-1.6 times the earth's
// misfit. Within EXACTNEAR of the readings the exact derivatives of the
// misfit (relative to the observed values) lead the search.
constexpr real EXACTNEAR = 0.1f;

// Further steps of an iteration at most, each from the best model found with
// the iteration's sensitivities.
constexpr integer FURTHERSTEPS = 2;

// What follows the damping search.
// - Under Occam's roughness a larger damping flattens a smooth model rather
//   than shortening its step, and a damping a decade smaller overshoots where
//   the response is far from linear: a smooth model's best damping that
//   gained little is followed by the cut steps of a smaller one
//   (overshoot_cut).
// - An iteration ends with the step the sensitivities of its start model
//   promise, and a series has nine iterations at most. Where the response is
//   far from linear in the parameters that is too few: the smooth model of a
//   four-layer earth under a central loop stopped at 4.3-5.5 %, over twice
//   its layered model's 2.0-2.5 %, still gaining 10-20 % an iteration, and
//   the layered model of a transient read outside its loop (which changes
//   sign) crawled along the valley of its conductor from a uniform start and
//   stopped at two to four times the misfit of the earth. From the best model
//   found, the same sensitivities give further steps; only those two take
//   them: the layered models of the other kinds went as far, and from a
//   uniform start also into valleys a series could not leave.
// - Where a transient that changes sign lies in a long valley of models that
//   fit almost alike (a conductor's resistivity and thickness at one
//   conductance), an iteration's best step runs along it only as far as the
//   curvature across the valley lets the linear step go: a series of nine
//   moved 2-3 % of the way a step. Its best step is tried longer. So is a
//   layered model's in the further series of a command (W.LONGER), which go
//   on only where they gain, so that a model crawling along such a valley (a
//   thin conductor's resistivity against its thickness) gets along it.
// A model of one layer has nothing to step along.
void steps_after_search(const SOUNDING& S, bool SIGNCHANGE, const InversionWork& W, InversionRules& R) {
    const MODEL& M = S.M;
    const bool smooth = M.LOCCAM, layers = M.NLAYER > 1;
    R.EXACTBELOW = SIGNCHANGE ? EXACTNEAR : 0.0f;
    R.OVERSHOOTCUT = smooth && layers;
    R.FURTHERSTEPS = layers && (smooth || SIGNCHANGE) ? FURTHERSTEPS : 0;
    R.LONGERSTEPS = (layers && SIGNCHANGE) || (LONGERMATTERS(S) && W.LONGER);
}

// How the stop level measures a fit: MaxMin readings' misfit is their RMS
// difference in percent of the primary field, so a level in percent would
// mean more or less than elsewhere as the readings are large or small. Their
// fit is taken in percent of the readings' RMS size instead, so that the
// level means the same for every kind: the synthetics are within it of what
// they fit.
void stop_measure(const SOUNDING& S, InversionRules& R) { R.STOPBYSIZE = PLAINMEASURE(S.STYPE); }

// What the damping weighs, and how its search goes on.
// - A smooth model of two layers or more is damped on its roughness (Occam's
//   method): the smoothest model that fits is the one sought, not the
//   nearest to the last.
// - Under that roughness a larger damping flattens the model rather than
//   shortening its step, so a best smallest damping says nothing of the
//   valley's floor: the search goes a decade further down. The rule follows
//   the model's smooth flag, so the one-layer half-space of a smooth
//   estimate's pre-fit searches so too.
void damping_rules(const SOUNDING& S, InversionRules& R) {
    R.ROUGHNESS = S.M.LOCCAM && S.M.NLAYER > 1;
    R.DECADEBELOW = S.M.LOCCAM;
}

// What the way out of a local minimum (MULTIPLE_ITER) may ask of the fit.
// - Whether the runs of the residuals tell a layered fit caught in a local
//   minimum from one the readings' noise holds back. Over MaxMin coils and
//   transients they do not: of the fits there that the smooth model's layered
//   forms brought down by more than a tenth, most scored between -2 and 0 (a
//   three-layer MaxMin fit of a four-layer earth stuck at 0.47 % where 0.27 %
//   can be reached scored -0.6), and such a fit is checked against the
//   smooth model whatever its score. Over MT soundings every one scored
//   below -2.
// - The conductor in a resistive host is a form for the readings that see a
//   conductor's conductance and barely the rock around it, MaxMin coils and
//   transients; electrodes, MT and EM conductivity see resistive rock as well
//   as conductive.
void runs_rules(const SOUNDING& S, InversionRules& R) {
    const bool coilsorloops = LISMAXMIN(S.STYPE) || LISTRANSIENT(S.STYPE);
    R.RUNSTELL = !coilsorloops;
    R.HOSTFORM = coilsorloops;
}

}  // namespace

bool LONGERMATTERS(const SOUNDING& S) { return S.M.NLAYER > 1 && !S.M.LOCCAM && !sign_changes(S); }

InversionRules INVERSIONRULES(const SOUNDING& S, const InversionWork& W) {
    InversionRules R;
    stop_measure(S, R);
    damping_rules(S, R);
    runs_rules(S, R);
    // Nothing to fit, or a record whose arrays are shorter than its counts
    // say: the iteration leaves it as it is.
    if (!INVERSIONSHAPEOK(S)) return R;
    const bool signchange = sign_changes(S);
    residual_measures(S, R);
    reading_floors(S, signchange, R.FLOOR);
    row_weights(S, R.FLOOR, R.WEIGHT);
    step_limits(S, signchange, R);
    steps_after_search(S, signchange, W, R);
    return R;
}

}  // namespace qv
