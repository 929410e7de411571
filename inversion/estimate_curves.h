// Preparation of a resistivity curve for the layered-model estimate: the
// observed curve is copied into a working curve, its segments joined and its
// repeated spacings removed, resampled at even logarithmic spacing through
// the library's cubic spline, extended beyond both ends along two-layer
// master curves, and turned into samples of the resistivity transform by a
// linear filter.
#pragma once

#include <array>

#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// Two-layer master curves, apparent resistivity at 20 points per decade
// (0.05 in log10): 10 ohm-m over 200 ohm-m (rising) and 100 ohm-m over
// 6 ohm-m (falling).
constexpr integer NMASTERUP = 70;
constexpr integer NMASTERDOWN = 50;
constexpr real MASTERSTEP = 0.05f;
extern const std::array<real, NMASTERUP> MASTERUP;
extern const std::array<real, NMASTERDOWN> MASTERDOWN;

// Resistivity-transform filters: 25 weights for six samples per decade, 19
// for ten (applied to every other sample); each set sums to 1.
constexpr integer NTRFILT6 = 25;
constexpr integer NTRFILT10 = 19;
extern const std::array<real, NTRFILT6> TRFILT6;
extern const std::array<real, NTRFILT10> TRFILT10;

// The spacing of a resistivity point as a distance: the separation factor n
// of the dipole-dipole and pole-dipole arrays becomes (n + 1) DIPLEN (the
// dipole-dipole's centre-to-centre distance, the pole-dipole's from the pole
// to the far potential electrode); every other spacing is one already.
real DCDISTANCE(const SNDDATA& S, real X);

// What the estimate tells the user when it refuses a curve.
inline constexpr const char* ESTMSG_DUPLICATES =
    "THERE ARE TOO MANY DUPLICATE ELECTRODESPACINGS FOR MODEL ESTIMATION. PLEASE EDIT DATA OR WORKSHEET AND "
    "DELETE EXTRA DUPLICATIONS (>2).";
inline constexpr const char* ESTMSG_TOOFEW = "NEED AT LEAST 3 POINTS TO ESTIMATE MODEL";
inline constexpr const char* ESTMSG_TOOMANY = "TOO MANY POINTS TO ESTIMATE MODEL";
inline constexpr const char* ESTMSG_TOONARROW = "THE SPACINGS SPAN TOO SHORT A RANGE TO ESTIMATE MODEL";
inline constexpr const char* ESTMSG_NOLAYERS = "NO CONSISTENT LAYERING FOUND IN THE CURVE TO ESTIMATE MODEL";

// The estimate's working values: the working curve, the slope tables and
// the count of values added beyond the largest spacing. Each estimate makes
// its own (ESTLAYMOD for one call, which is all the curve lives for) and
// hands it to the steps below; SPLIN writes the curve (and GIMAX of a
// "Grounding Impedance " curve), EXT extends it, EXTEND makes the slope
// tables on their first use. Two estimates never share one.
struct EstimateState {
    Array1<real> X;    // working curve: spacings, ascending
    Array1<real> Y;    // working curve: apparent resistivities
    integer N = 0;     // values in the working curve
    integer NEXT = 8;  // values added beyond the largest spacing
    real GIMAX = 0;    // grounding-impedance maximum of a "Grounding Impedance " curve
    logical LFIRST = true;  // the slope tables are still to be made
    Array1<real> SLOPEUP{NMASTERUP - 1};      // slopes of the rising master curve per 0.05 in log10
    Array1<real> SLOPEDOWN{NMASTERDOWN - 1};  // slopes of the falling master curve
};

// Fills the working curve from column 1 of S's spacings and observed data,
// joins the segments (SHIFT), converts dipole separation factors to
// distances, leaves out points that have no logarithm (spacing or value not a
// positive number, missing values) and resamples the curve at NSPD points
// per decade, anchored at the largest spacing. LERR true (with a message)
// when the curve cannot be used: equal spacings, fewer than 3 usable points,
// more points than the spline holds, or a span too short for two samples.
// The working curve is ESTSTATE's.
void SPLIN(SOUNDING& S, integer NSPD, logical& LERR, EstimateState& ESTSTATE);

// Refreshes S's segment shifts, brings the working curve's segments onto the
// level of the last one, removes the masked points (LVALUEMASKED) as if they
// had been deleted, and then each point that a later spacing does not
// exceed, so that the spacings increase strictly. The working curve is
// ESTSTATE's.
void SHIFT(SOUNDING& S, EstimateState& ESTSTATE);

// Extends ESTSTATE's working curve: NEXT values beyond the largest spacing
// and NLOW values below the smallest one, the spacings continued at NSPD per
// decade.
void EXT(integer NSPD, integer& NLOW, EstimateState& ESTSTATE);

// Extends Y(1..N) along the master curves: Y(N+1..N+NEXT) beyond the end and
// NLOW values before Y(1), which move up by NLOW places. STEP is the ratio of
// neighbouring spacings. Y grows as needed; N is not changed. The slope
// tables are ESTSTATE's, made here when it has none yet.
void EXTEND(Array1<real>& Y, integer N, real STEP, integer NEXT, integer& NLOW, EstimateState& ESTSTATE);

// The slope tables of the master curves, into ESTSTATE.
void SETDATA(EstimateState& ESTSTATE);

// Resistivity transform of Y(1..N) sampled at six per decade: T(1..NT),
// NT = N - 10; T(i) belongs to the wavenumber 1 / (1.89 x(i)).
void TRASF6(integer N, const Array1<real>& Y, Array1<real>& T, integer& NT);
// The same at ten per decade: NT = N - 14, wavenumbers 1 / (1.585 x(i)).
void TRASF10(integer N, const Array1<real>& Y, Array1<real>& T, integer& NT);

// Resamples the curve X(1..N), Y(1..N) (positive, X ascending) at DL in
// log10 through the natural cubic spline of log10 Y against log10 X: M
// samples anchored at X(N), the first at X(1) or above it by less than DL.
// M = 0 when the spline cannot be fitted (fewer than 3 points, more than
// the spline holds, or spacings that do not ascend).
void CUBIC1(integer N, const Array1<real>& X, const Array1<real>& Y, real DL, Array1<real>& XO, Array1<real>& YO,
            integer& M);

}  // namespace qv
