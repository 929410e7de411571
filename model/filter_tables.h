// Weight tables of the digital-filter transforms. Each holds the true weights
// times 1e20 (the transforms scale their sums back); index i of the formulas is
// element i - 1. The filter abscissa of index i for transform variable R is
// exp(0.2 i - A) / R with the table's own origin A.
#pragma once

#include "lib/types.h"

namespace qv {

inline constexpr integer NHANKELWT = 283;  // points of each half of HANKELWT
inline constexpr integer NFOURTWT = 281;
inline constexpr integer NFILT441WT = 441;

// Abscissa origins A. They are kept in double: in single precision an origin
// near 40 is off by up to 2e-6, which moves every abscissa by that fraction.
inline constexpr double HANKEL_ORIGIN = 26.30668;
inline constexpr double FOURT_ORIGIN = 30.302513;
inline constexpr double FILT441_ORIGIN = 42.32673;

// J0 filter in 1..283, J1 filter in 284..566.
extern const real HANKELWT[2 * NHANKELWT];
// Cosine transform: integral of f(w) cos(w t) dw.
extern const real FOURTWT[NFOURTWT];
// Integral of K(lambda) J1(lambda R)^2 dlambda.
extern const real FILT441WT[NFILT441WT];

}  // namespace qv
