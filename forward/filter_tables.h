// Weight tables of the digital-filter transforms. Each but COSWT holds the true
// weights times 1e20 (the transforms scale their sums back); index i of the
// formulas is element i - 1. The filter abscissa of index i for transform variable R is
// exp(0.2 i - A) / R with the table's own origin A.
#pragma once

#include "lib/types.h"

namespace qv {

inline constexpr integer NHANKELWT = 283;  // points of each half of HANKELWT
inline constexpr integer NFOURTWT = 281;
inline constexpr integer NFILT441WT = 441;
inline constexpr integer NCOSWT = 451;

// Abscissa origins A. They are kept in double: in single precision an origin
// near 40 is off by up to 2e-6, which moves every abscissa by that fraction.
inline constexpr double HANKEL_ORIGIN = 26.30668;
inline constexpr double FOURT_ORIGIN = 30.302513;
inline constexpr double FILT441_ORIGIN = 42.32673;
inline constexpr double COSWT_ORIGIN = 40.502513;

// J0 filter in 1..283, J1 filter in 284..566.
extern const real HANKELWT[2 * NHANKELWT];
// Cosine transform: integral of f(w) cos(w t) dw.
extern const real FOURTWT[NFOURTWT];
// Integral of K(lambda) J1(lambda R)^2 dlambda.
extern const real FILT441WT[NFILT441WT];
// Cosine transform as FOURTWT, but exact to about 1e-9 of the transformed
// function's size, for sums that cancel many-fold; the true weights in double.
// Its abscissae are those of FOURTWT shifted by 51 places (COSWT_ORIGIN is
// FOURT_ORIGIN + 10.2).
extern const double COSWT[NCOSWT];

}  // namespace qv
