// Segments of a Schlumberger sounding: when the potential electrodes are moved
// out, a few current spacings are measured again and the curve jumps there.
// SHIFTP finds the breaks and jump factors from the observed data; SHIFTU
// applies them to the synthetic curve or to the data. Soundings of any other
// array have no segments.
#pragma once

#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// Finds up to 10 breaks (a spacing not larger than the one before it) and
// their factors: the observed value before the break over the one after it at
// an equal spacing (the last such pair wins; 1 when there is none, and pairs
// with an observed 0 or a masked reading are passed over). Sets NSHIFT and re-allocates SHIFTNPT
// and SHIFTFAC with one element per break found; the data are unchanged.
void SHIFTP(SOUNDING& S);

// Applies the factors. LDATA false: the synthetics of each segment are scaled
// onto the level of its data (onto the first segment's level when LSHORT is
// true, else the last one's). LDATA true: the data (and voltages, and
// synthetics) are brought onto one level, the points whose spacing recurs
// later are removed with their error bars and masks, and NSHIFT becomes 0.
void SHIFTU(SOUNDING& S, const logical& LDATA, const logical& LSHORT);

}  // namespace qv
