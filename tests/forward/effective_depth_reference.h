// The effective depth of a two-coil conductivity reading worked out from the
// coils' published depth sensitivity, independently of the closed form the
// program uses: the relative response of a thin layer at normalised depth z
// (depth below the coils over the coil spacing) is 4z / (4z^2 + 1)^(3/2) for
// the vertical dipole and 2 - 4z / (4z^2 + 1)^(1/2) for the horizontal one.
// The cumulative response of everything below z is the integral of that to
// infinity, taken here by Gauss-Legendre quadrature in long double; the
// effective depth is where it has fallen to 1/e of its value at the
// instrument, found by bisection.
#pragma once

#include <cmath>

namespace emdepth {

using ld = long double;

inline ld sensitivity(ld z, char dipole) {
    const ld q = 4 * z * z + 1;
    return dipole == 'V' ? 4 * z / (q * std::sqrt(q)) : 2 - 4 * z / std::sqrt(q);
}

// The response of the ground below normalised depth Z: the sensitivity
// integrated from Z to infinity, with t = Z + x / (1 - x) taking the half
// line onto 0 <= x < 1, where the integrand stays finite.
inline ld cumulative(ld Z, char dipole) {
    static const ld node[4] = {-0.861136311594052575224L, -0.339981043584856264803L, 0.339981043584856264803L,
                               0.861136311594052575224L};
    static const ld weight[4] = {0.347854845137453857373L, 0.652145154862546142627L, 0.652145154862546142627L,
                                 0.347854845137453857373L};
    constexpr int PANELS = 400;
    ld sum = 0;
    for (int p = 0; p < PANELS; ++p) {
        const ld a = ld(p) / PANELS, h = 1.0L / PANELS;
        for (int k = 0; k < 4; ++k) {
            const ld x = a + h * (node[k] + 1) / 2;
            const ld t = Z + x / (1 - x);
            sum += weight[k] * h / 2 * sensitivity(t, dipole) / ((1 - x) * (1 - x));
        }
    }
    return sum;
}

// Effective depth below the ground of a reading at coil spacing S and
// height H, in the unit of S and H.
inline double depth(double S, double H, char dipole) {
    const ld r = ld(H) / S;
    const ld target = cumulative(r, dipole) / std::exp(1.0L);
    ld lo = r, hi = r + 1;
    while (cumulative(hi, dipole) > target) hi *= 2;
    for (int i = 0; i < 80; ++i) {
        const ld mid = (lo + hi) / 2;
        (cumulative(mid, dipole) > target ? lo : hi) = mid;
    }
    return double(S * (lo + hi) / 2 - H);
}

}  // namespace emdepth
