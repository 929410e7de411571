// The transmitter loop of a TEM sounding reduced to equivalent circular loops
// ("pieces"), each with a radius and a weight: a straight side of the loop
// seen from the receiver becomes one circle whose late-time response has the
// side's moment and whose early-time response has the side's mean inverse
// fifth power of distance.
#pragma once

#include "lib/types.h"

namespace qv {

// Divisor of the piece weights (pi / 3 times 1e-9: the weights carry the
// factor 1e9 that makes the synthetics nanovolts).
inline constexpr real PIECEWEIGHT_DIVISOR = 1.047198e-9f;
inline constexpr integer MAXLOOPPIECES = 40;

// Up to MAXLOOPPIECES pieces and their count. A piece of weight 0 is unused.
struct LOOPPIECES {
    integer COUNT = 0;
    Array1<real> R{MAXLOOPPIECES};  // equivalent radius
    Array1<real> W{MAXLOOPPIECES};  // weight
};

// Equivalent radius of a straight side of length A, for a receiver at offset X
// along the side from its midpoint and at perpendicular distance Y from its
// line: (A / G)^(1/5) with G the integral of (x^2 + Y^2)^(-5/2) along the side;
// the plain distance sqrt(X^2 + Y^2) where that integral is degenerate (Y or A
// of 0, a receiver almost on the side's line, a side short against the
// distance).
real EQUIVR(real X, real Y, real A);

// One side of length L with receiver offset X and signed distance D as a piece:
// R = EQUIVR(X, D, L), W = 0.5 L D / (R^5 PIECEWEIGHT_DIVISOR). A side whose
// radius comes out 0 (the receiver at its midpoint) gets weight 0.
void GFTR(real L, real X, real D, real& W, real& R);

// Appends the side as one piece to W(1..), R(1..) when COUNT is below LIMIT.
void GFTRS(real L, real X, real D, Array1<real>& W, Array1<real>& R, integer& COUNT, integer LIMIT);

// The fixed loop of size LOOPX by LOOPY with the receiver at (COILX, COILY)
// from its centre: one piece per side (a side beyond the receiver gets a
// negative weight), then sides at the same equivalent radius (to 0.001 in
// log10) merged into one piece; with a loop dimension of 0 the second of two
// coinciding sides is dropped instead.
void FIXEDLOOPPIECES(real LOOPX, real LOOPY, real COILX, real COILY, LOOPPIECES& P);

// The square central loop of side LOOPX: equivalent radius RC of one side seen
// from the centre, and that side's weight WC (the loop is four such sides).
void CENTRALLOOPPIECE(real LOOPX, real& RC, real& WC);

// True when the receiver lies outside a loop of positive size.
bool RECEIVEROUTSIDE(real LOOPX, real LOOPY, real COILX, real COILY);

}  // namespace qv
