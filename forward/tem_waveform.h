// What a TEM receiver records, from the step response held in the caller's
// spline SPLINESTATE (time in milliseconds): the mean over a time window (the
// transmitter's linear turn-off ramp, the width of a receiver gate) and the
// responses to the earlier current edges of a bipolar square-wave transmitter.
// The routines read the spline through SPLINU only and change nothing but
// their results.
#pragma once

#include "lib/types.h"

namespace qv {

struct SplineState;

// Terms of the two series of earlier current edges, by the index of the
// repetition frequency (TEMBIPINDEX): the first series has BIPCOUNT1(n) terms,
// the second BIPCOUNT2(n) - 1.
inline constexpr integer BIPCOUNT1[5] = {4, 4, 4, 4, 4};
inline constexpr integer BIPCOUNT2[5] = {4, 4, 4, 4, 4};
// BIPCOUNT1 at index n (1..5).
inline integer bipcount1(integer n) { return BIPCOUNT1[n - 1]; }
// BIPCOUNT2 at index n (1..5).
inline integer bipcount2(integer n) { return BIPCOUNT2[n - 1]; }

// Delay of the turn-on edge behind the quarter period, in milliseconds.
inline constexpr real TURNON_OFFSET = 0.028f;

// Index 1..5 of the repetition frequency F (Hz, above 0) in the count tables:
// the integer part of 2 log10(300 / F) + 1.1, held within 1..5. Also valid for
// an infinite F (index 1).
integer TEMBIPINDEX(real F);

// Mean of the spline over [T, T + W] (T > 0) by the trapezoid rule on a
// geometric grid of 20, 10, 5, 2 or 1 steps, dense at the early end; a window
// narrower than 0.001 T gives the spline value at T.
real TWINLOGINT(real T, real W, const SplineState& SPLINESTATE);

// The same mean by 20 equal steps; a width of 0 or less gives the value at T.
real TWINLININT(real T, real W, const SplineState& SPLINESTATE);

// V (the recorded value at time T after the turn-off) plus the responses to the
// earlier edges of a bipolar waveform of repetition frequency F:
// -s(T+h-0.028) + s(T+3h-0.028) - ... and -s(T+2h) + s(T+4h) - ..., h = 250/F,
// leaving out every term later than TMAX or at a time of 0 or less. F of 0 or
// less leaves V as it is. TL (the sweep's last gate time) does not enter.
void TBIPOLARSUM(real T, real& V, real TMAX, real F, real TL, const SplineState& SPLINESTATE);

// Mean over the gate [T - W/2, T + W/2], cut below at TLOW, of the ramp mean
// (over [x - RAMP, x], cut at TLOW) of the spline. Bit 0 of FLAGS chooses equal
// steps and TWINLININT for the ramp means, otherwise geometric steps and
// TWINLOGINT.
real TWINAVG(real T, real RAMP, real W, real TLOW, integer FLAGS, const SplineState& SPLINESTATE);

}  // namespace qv
