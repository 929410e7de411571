// How far a synthetic value misses a reading that is compared by the
// logarithm of its magnitude, where the two may differ in sign.
#pragma once

#include <cmath>

namespace qv {

// Misfit, in decades, of synthetic S against reading O where the two have
// opposite signs: never less than three decades, and more the larger S is
// (so that a step which brings S towards 0 and over to O's side is one that
// gains). Compared by the logarithms of their magnitudes alone, an EM
// conductivity synthetic of -35 mS/m "fitted" a reading of +36 mS/m, and a
// smooth model of a conductor under a resistive layer settled where its
// deepest coil answered with the wrong sign.
template <typename T>
T WRONGSIGNMISS(T S, T O) {
    return T(3) + std::asinh(T(500) * std::fabs(S / O)) / T(2.302585092994046);
}

// Whether S and O have opposite signs (neither 0).
template <typename T>
bool OPPOSITESIGNS(T S, T O) {
    return (S > 0 && O < 0) || (S < 0 && O > 0);
}

// The log-ratio misfit of synthetic S against reading O as a forward routine
// sums it, log10 |S / O|; of opposite signs, minus WRONGSIGNMISS.
template <typename T>
T LOGFIT(T S, T O) {
    return OPPOSITESIGNS(S, O) ? -WRONGSIGNMISS(S, O) : std::log10(std::fabs(S / O) + T(1e-30));
}

// The same as the iteration's residual of reading O against synthetic S,
// log10 |O / S|; of opposite signs, WRONGSIGNMISS.
template <typename T>
T LOGRESIDUAL(T O, T S) {
    return OPPOSITESIGNS(S, O) ? WRONGSIGNMISS(S, O) : std::log10(std::fabs(O / S));
}

}  // namespace qv
