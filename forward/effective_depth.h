// Effective penetration depth of an EM conductivity reading: the depth the
// plots put the reading at, and the depth range the smooth start spreads its
// layers over.
#pragma once

#include "lib/types.h"

namespace qv {

// What EFFDEPTH gives for a reading that has no effective depth: the value
// every user of the depth leaves out as one that is not there.
inline constexpr real NODEPTH = 1.0e20f;

// Effective penetration depth of an EM conductivity reading at coil spacing
// SPACING and instrument height HEIGHT (same length unit): the depth below
// the ground at which the cumulative response of the ground beneath has
// fallen to 1/e of its value at the instrument. DIPOLE 'V' for the vertical
// magnetic dipole, anything else for the horizontal one. A reading with no
// effective depth (a spacing of 0 or less, a value that is not a number, a
// depth that is not positive) gives NODEPTH.
real EFFDEPTH(real SPACING, real HEIGHT, char DIPOLE);

}  // namespace qv
