// The transmitter loop of a TEM sounding as the receiver sees it: its sides
// as circular loops centred on the receiver, either one equivalent circle per
// side ("piece", whose late-time response has the side's moment and whose
// early-time response has the side's mean inverse fifth power of distance;
// the apparent-resistivity conversion of a grounded wire uses it) or, for the
// forward response, the exact integration along the wires.
#pragma once

#include <vector>

#include "lib/types.h"

namespace qv {

// Divisor of the piece weights (pi / 3 times 1e-9: the weights carry the
// factor 1e9 that makes the synthetics nanovolts).
inline constexpr real PIECEWEIGHT_DIVISOR = 1.047198e-9f;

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

// The sides of a loop as the receiver sees them, for the integration along
// the wires: a side at signed distance D (negative beyond the receiver) gives
// dBz/dt at the receiver as sign(D) / (2 pi) times the integral, over the
// angle phi it subtends, of dBz/dt at the centre of the circular loop of
// radius r(phi), the distance to the side at that angle (the loop's area seen
// as sectors about the receiver). R(q) are distances to points of the sides
// and W(q) their weights: the loop's dBz/dt is the sum of W(q) times the
// centred circle's at R(q). Gauss-Legendre in psi = asinh(l / |D|), l along
// the side from the foot of the perpendicular, in which the integrand is smooth
// however near or long the side.
struct LOOPWIRES {
    std::vector<double> R, W;
};

// The sides of the LOOPX by LOOPY loop with the receiver at (COILX, COILY) from
// its centre: the side x = LOOPX / 2, then y = LOOPY / 2, x = -LOOPX / 2 and
// y = -LOOPY / 2. A side through the receiver (distance 0) gives nothing;
// with a loop dimension of 0 the second of the two coinciding sides is left
// out, so that the loop is one wire. Nodes at one distance are merged, and the
// nodes come in order of distance.
void WIRENODES(real LOOPX, real LOOPY, real COILX, real COILY, LOOPWIRES& P);

// True when the receiver lies outside a loop of positive size.
bool RECEIVEROUTSIDE(real LOOPX, real LOOPY, real COILX, real COILY);

}  // namespace qv
