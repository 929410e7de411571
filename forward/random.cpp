/*
 * Uniform deviates come from a 97-entry table that two congruential generators fill and a third
 * picks from; GAUSSDEV turns pairs of them into normal deviates, keeping the second in RandomState
 * for the next call.
 */
#include "forward/random.h"

namespace qv {

namespace {

constexpr integer M1 = 259200, IA1 = 7141, IC1 = 54773;
constexpr integer M2 = 134456, IA2 = 8121, IC2 = 28411;
constexpr integer M3 = 243000, IA3 = 4561, IC3 = 51349;
constexpr real RM1 = 1.0f / M1;
constexpr real RM2 = 1.0f / M2;

// Every product below stays under 2^31: IA1 * (M1 - 1) is about 1.85e9.
real entry(integer ix1, integer ix2) { return (real(ix1) + real(ix2) * RM2) * RM1; }

}  // namespace

real UNIDEV(int16_t& IDUM, RandomState& RANDOMSTATE) {
    RandomState& g = RANDOMSTATE;
    if (IDUM < 0 || g.IFF == 0) {
        g.IFF = 1;
        // IDUM is a 2-byte value, so IC1 - IDUM is always positive.
        g.IX1 = (IC1 - integer(IDUM)) % M1;
        g.IX1 = (IA1 * g.IX1 + IC1) % M1;
        g.IX2 = g.IX1 % M2;
        g.IX1 = (IA1 * g.IX1 + IC1) % M1;
        g.IX3 = g.IX1 % M3;
        for (integer j = 1; j <= 97; ++j) {
            g.IX1 = (IA1 * g.IX1 + IC1) % M1;
            g.IX2 = (IA2 * g.IX2 + IC2) % M2;
            g.R(j) = entry(g.IX1, g.IX2);
        }
        // Set positive so later calls continue the sequence instead of reseeding.
        IDUM = 1;
    }
    g.IX1 = (IA1 * g.IX1 + IC1) % M1;
    g.IX2 = (IA2 * g.IX2 + IC2) % M2;
    g.IX3 = (IA3 * g.IX3 + IC3) % M3;
    // IX3 below M3 keeps J in 1..97: IX3 = M3 - 1 gives 1 + 96 = 97.
    const integer J = 1 + (97 * g.IX3) / M3;
    const real result = g.R(J);
    g.R(J) = entry(g.IX1, g.IX2);
    return result;
}

real GAUSSDEV(int16_t& IDUM, RandomState& RANDOMSTATE) {
    RandomState& g = RANDOMSTATE;
    // The deviate kept by the previous call is returned without drawing.
    if (g.ISET != 0) {
        g.ISET = 0;
        return g.GSET;
    }
    const real value = detail::polar_pair([&] { return UNIDEV(IDUM, g); }, g.GSET);
    g.ISET = 1;
    return value;
}

}  // namespace qv
