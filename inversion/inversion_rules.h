// What the iteration does differently for the kind of readings it fits and
// for the form of its model and command, in one record decided once as the
// command (or each series of it) begins: how each residual measures a miss,
// how the stop level measures a fit, how far one step may move a parameter,
// what the damping weighs and how its search goes on, which steps follow the
// damping search, and whether the runs of the residuals tell a local minimum
// from noise. The iteration, its stop test, the damping search and Multiple
// Iterations' way out of a local minimum read the record and ask no kind; a
// kind's new rule is a field here and its decision in INVERSIONRULES.
#pragma once

#include <vector>

#include "lib/types.h"
#include "forward/error_weights.h"
#include "sounding/sounding.h"

namespace qv {

struct InversionWork;

// The rules one command's iterations follow. The plain rules (a record made
// with no sounding) are those of a layered model of log-ratio readings: steps
// of up to three decades, no step after the damping search.
struct InversionRules {
    // How the residuals of component J measure a miss (VALUEMEASURE, the
    // measure the error bars are weighed in), at J - 1.
    std::vector<RESIDUALMEASURE> MEASURE;
    // A log ratio of values of opposite signs misses by WRONGSIGNMISS rather
    // than by the ratio of their magnitudes (EM conductivity readings).
    bool SIGNEDLOGS = false;
    // Some component is a relative difference: its sensitivities are also
    // kept relative to the observed values (SENSOBS), for the tries after a
    // search that did not improve the fit.
    bool LINEAR = false;
    // The magnitude below which no reading counts as smaller in a relative
    // difference, for every data value k = (J-1) NPTS + I (0: none).
    Array1<real> FLOOR;
    // The weight of each data value's row in the step where the sounding
    // weighs by its error bars; empty where every row counts alike.
    Array1<real> WEIGHT;
    // The longest step of a layer property, and of a thickness or depth, in
    // one step of the iteration, in decades.
    real PROPERTYSTEP = 3.0f;
    real GEOMETRYSTEP = 0.3f;
    // A layer's resistivity that the iteration before resolved poorly rises
    // by no more than its resolution's part of a step (RISEPART).
    bool RISEHELD = false;
    // The layer properties are conductivities: a layer grows more resistive
    // as its value falls.
    bool RISEFALLS = false;
    // Below this misfit the exact derivatives of a relative misfit lead the
    // damping search rather than those relative to the synthetics (0: never).
    real EXACTBELOW = 0;
    // Where the best damping gained little, the step of a damping a decade
    // smaller is cut until it beats it.
    bool OVERSHOOTCUT = false;
    // Steps from the best model the search found, with the same
    // sensitivities, taken while each fits better (0: none).
    integer FURTHERSTEPS = 0;
    // The best step of the iteration is tried two, four and eight times as
    // long while that fits better.
    bool LONGERSTEPS = false;
    // The misfit is a plain difference, no ratio to each reading: the fit a
    // stop level is compared with (STOPFIT) is that difference in percent of
    // the readings' RMS size rather than RMSPCT. A rule of the readings, so
    // it holds for every model of them, smooth or layered.
    bool STOPBYSIZE = false;
    // The damping weighs the roughness of log10 of each property across
    // adjacent layers (Occam's) rather than the length of the step.
    bool ROUGHNESS = false;
    // Where the smallest damping of the search fits best, the search goes a
    // decade further down whether or not the trials about it have flattened.
    bool DECADEBELOW = false;
    // The runs of the residuals' signs (RESIDUALRUNS) tell a layered fit
    // caught in a local minimum from one the readings' noise holds back.
    bool RUNSTELL = false;
    // A smooth model's form of a conductor in a resistive host
    // (SMOOTHFORM::HOST) is among the layered forms tried.
    bool HOSTFORM = false;

    // The measure of component J's residuals.
    RESIDUALMEASURE measure(integer J) const { return MEASURE[std::size_t(J - 1)]; }
    // The floor of data value K (0 where the record holds none).
    real floor(integer K) const { return K <= FLOOR.size() ? FLOOR(K) : 0.0f; }
    // The weight of data value K's row, or -1 where the rows are not weighed.
    real weight(integer K) const { return WEIGHT.size() > 0 ? WEIGHT(K) : -1.0f; }
};

// The rules of an iteration of S in the work record W: from S's kind (its
// type, how its forward routine compares its readings, its model's layers
// and whether the model is smooth) and from W (the longer steps a command's
// further series ask for). S must hold a run of its model: the forward
// routine of a transient sets how its readings are compared (LOGDAT). A
// sounding with no readings to fit gets the plain rules, but for those of
// its type and model form alone (STOPBYSIZE, ROUGHNESS, DECADEBELOW,
// RUNSTELL, HOSTFORM).
InversionRules INVERSIONRULES(const SOUNDING& S, const InversionWork& W);

// Whether the longer steps a further series asks for (InversionWork::LONGER)
// can change the iterations of S: a layered model's can, unless its
// transient changes sign (its best steps are tried longer anyway); a smooth
// model's and a single layer's take the same steps either way.
bool LONGERMATTERS(const SOUNDING& S);

}  // namespace qv
