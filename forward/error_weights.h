// How error bars weigh a sounding's readings in every fit: each reading
// counts by how well it is known relative to its size, in the measure its
// residual takes (a log ratio, a phase, a relative or a plain difference),
// whatever unit the reading is written in. The same weights serve the
// forward routines' error-weighted misfit (RMSWGT, and the percentage fit
// RMSPCT shown to the user) and the inversion's steps, so what a step aims at
// is what the fit measures.
#pragma once

#include <cmath>

#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// How the residual of component J of S measures a miss: the log10 ratio of
// the values; the MT phase as log10((|phase| + 45) / ...) (the MT misfit's);
// the difference relative to the reading; the plain difference (MaxMin's
// percentages of the primary field).
enum class RESIDUALMEASURE { LOG, PHASE, RELATIVE, PLAIN };
// The measure of component J of S's residuals.
RESIDUALMEASURE VALUEMEASURE(const SOUNDING& S, integer J);
// Whether every component of a sounding of type STYPE is measured by plain
// differences (MaxMin readings, percentages of the primary field that pass
// through 0): its misfit is no ratio to the readings' size.
bool PLAINMEASURE(const fstr<20>& STYPE);

// The percentage of an RMS log10 residual, 100 (10^RMS - 1); beyond 30
// decades it means nothing, and is 1e10.
inline real LOGPERCENT(real RMS) {
    return std::fabs(RMS) < 30.0f ? 100.0f * (std::pow(10.0f, RMS) - 1.0f) : 1e10f;
}

// No reading is weighed as known better than this relative error; an MT
// phase no better than the phase error of such an error in the apparent
// resistivity (ERRORFLOORPHASE degrees); a MaxMin reading no better than
// this part of the RMS size of its component's readings.
inline constexpr real ERRORFLOOR = 0.02f;
inline constexpr real ERRORFLOORPHASE = 0.573f;

// The error of every value of S in its residual's measure into SIGMA(k), k =
// (J-1) NPTS + I, for the values a fit counts (not masked, LVALUEMASKED, nor
// missing: above 1e10, or 0 where the measure is a ratio); 0 for the others.
// A value's error e is its error bar UVOLTS in the value's own unit (a bar
// kept as a percentage is that percentage of |o|, ERRORINUNIT), no smaller
// than the floors above, in the residual's measure: log10(1 + e / |o|) for a
// log ratio (the decades the bar spans on a logarithmic plot), e / ((|o| +
// 45) ln 10) for an MT phase, e / max(|o|, FLOOR(k)) for a relative
// difference with the reading's floor FLOOR where one is given, e itself for
// a plain difference. A value without an error bar
// (0 or less, or missing) takes the median error of its component's values
// that have one, or of all values when its component has none. False (SIGMA
// released) when S does not weigh by error bars: LERRBAR is off, the error
// bars are not there, or no counted value has one; the fits are then the
// unweighted ones.
bool READINGSIGMAS(const SOUNDING& S, Array1<real>& SIGMA, const Array1<real>* FLOOR = nullptr);

// How far S's synthetics miss its readings against their error bars: the
// root of the mean of (residual / error)^2 over the values with an error
// (READINGSIGMAS, with FLOOR), from S's error-weighted misfit RMSWGT; 1 where
// they miss them by just their error bars, as noise of that size gives. -1
// where S does not weigh by error bars or holds no weighted misfit.
real NOISERATIO(const SOUNDING& S, const Array1<real>* FLOOR = nullptr);

// Whether the fits of S are weighted by its error bars: READINGSIGMAS finds
// weights (LERRBAR on and a value the fit counts has an error bar). What the
// status bar and the report say beside a fit.
bool LWEIGHTED(const SOUNDING& S);

// The error-weighted misfit a forward routine keeps beside its own: the
// residuals of the values it counts, each weighed by 1 / SIGMA^2.
struct WEIGHTEDFIT {
    Array1<real> SIGMA;  // READINGSIGMAS's; empty when S is not weighed
    integer NPTS = 0;
    double SUM = 0, TOTAL = 0;

    // Weighs when S does (READINGSIGMAS, with the relative readings' floors
    // FLOOR where given).
    explicit WEIGHTEDFIT(const SOUNDING& S, const Array1<real>* FLOOR = nullptr);
    // True when the sounding weighs its values by their error bars.
    bool on() const { return SIGMA.size() > 0; }
    // The residual R of value (I, J), counted by the routine.
    void add(integer I, integer J, double R) {
        if (!on()) return;
        const real s = SIGMA((J - 1) * NPTS + I);
        if (!(s > 0)) return;
        const double w = 1.0 / (double(s) * s);
        SUM += w * R * R;
        TOTAL += w;
    }
    // When weighing and a value counted: RMSWGT = sqrt(SUM / TOTAL), in the
    // residuals' measure, and RMSPCT = PCT(RMSWGT), the routine's own
    // percentage of an RMS residual. Otherwise S is left as it is.
    template <typename PCT>
    void done(SOUNDING& S, PCT pct) const {
        if (!on() || !(TOTAL > 0)) return;
        S.RMSWGT = real(std::sqrt(SUM / TOTAL));
        S.RMSPCT = pct(S.RMSWGT);
    }
};

}  // namespace qv
