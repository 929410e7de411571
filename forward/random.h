// Uniform and Gaussian random deviates for the synthetic-noise export: the
// portable three-generator shuffled uniform generator and the polar Box-Muller
// normal generator built on it. A sequence runs on for as long as its state is
// kept; a negative seed starts it afresh.
#pragma once

#include <cmath>
#include <cstdint>

#include "lib/types.h"

namespace qv {

// Where the generators stand in their sequence: written and read only by
// UNIDEV and GAUSSDEV. Each sequence has a value of its own, kept by whoever
// draws from it (the synthetic-noise export keeps one for the whole run), so
// that two sequences never draw from each other; a fresh value starts afresh.
struct RandomState {
    integer IFF = 0;                 // the shuffle table has been filled
    integer IX1 = 0, IX2 = 0, IX3 = 0;
    Array1<real> R{97};              // shuffle table, values in [0, 1]
    integer ISET = 0;                // GAUSSDEV holds a second deviate
    real GSET = 0;                   // that second deviate
};

// A uniform deviate in (0, 1), the next of RANDOMSTATE's sequence. A negative
// IDUM, or the first call on RANDOMSTATE, fills the shuffle table from the
// seed and sets IDUM to 1.
real UNIDEV(int16_t& IDUM, RandomState& RANDOMSTATE);

// A standard normal deviate (mean 0, variance 1). Every other call returns the
// deviate RANDOMSTATE kept from the call before, drawing no uniform values.
real GAUSSDEV(int16_t& IDUM, RandomState& RANDOMSTATE);

namespace detail {

// The polar step of GAUSSDEV over any source of uniform deviates in [0, 1]:
// draws points in the unit square until one falls inside the unit circle and
// off its centre (the centre has no direction and would give 0 * infinity),
// returns one deviate and keeps the other in SECOND.
template <typename Uniform>
real polar_pair(Uniform&& uniform, real& SECOND) {
    real V1, V2, RSQ;
    do {
        V1 = 2.0f * uniform() - 1.0f;
        V2 = 2.0f * uniform() - 1.0f;
        RSQ = V1 * V1 + V2 * V2;
    } while (RSQ >= 1.0f || RSQ == 0.0f);
    const real FAC = std::sqrt(-2.0f * std::log(RSQ) / RSQ);
    SECOND = V1 * FAC;
    return V2 * FAC;
}

}  // namespace detail

}  // namespace qv
