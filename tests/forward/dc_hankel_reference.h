// Apparent resistivities of a layered earth by quadrature of the Hankel
// integral of its resistivity transform, in long double, without any of the
// program's filters or kernels: the potential of a current pole on the
// surface is (I / 2 pi) int T(lambda) J0(lambda r) dlambda, T the layer
// recursion T_j = (T_j+1 + rho_j tanh(lambda h_j)) / (1 + T_j+1 tanh(lambda h_j)
// / rho_j) from the basement up. The top layer's part rho1 / r is taken out
// in closed form; what the layers below add falls as e^(-2 lambda h1), so its
// integral ends where that is below 1e-22, in 16-point Gauss-Legendre panels
// no wider than a quarter of a period of J0 or a twentieth of 1 / h1 (J0 in
// double precision, good to 1e-15, as are the nodes). Towards lambda = 0 the
// panels narrow geometrically, each as wide as its distance from 0: a
// conductive layer over a resistive basement bends the transform from the
// basement's resistivity to the layers' over wavenumbers as small as 1 /
// (its depth times the contrast), far below 1 / h1 (over 30 / 300 / 10 /
// 1000 ohm-m at 2, 8 and 30 m, near 1 / 3000 m), which one panel of even
// width cannot follow.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "tests/forward/bessel_reference.h"
#include "tools/gauss_legendre.h"
#include "tests/forward/support.h"

namespace dcref {

using ld = long double;

struct Earth {
    std::vector<ld> rho, h;  // resistivities (ohm-m), thicknesses (m) of all but the basement
};

inline ld transform(const Earth& e, ld lambda) {
    ld T = e.rho.back();
    for (std::size_t j = e.h.size(); j-- > 0;) {
        const ld t = std::tanh(lambda * e.h[j]);
        T = (T + e.rho[j] * t) / (1 + T * t / e.rho[j]);
    }
    return T;
}

// Pole-pole apparent resistivity 2 pi r V / I at distance R (m).
inline ld pole_pole(const Earth& e, ld r) {
    const ld rho1 = e.rho.front();
    if (e.h.empty()) return rho1;
    const ld h1 = e.h.front(), top = 25.6L / h1;
    const ld width = std::min(3.14159265358979323846L / (2 * r), 0.05L / h1);
    ld depth = 0;
    for (ld h : e.h) depth += h;
    const ld contrast = *std::max_element(e.rho.begin(), e.rho.end()) / *std::min_element(e.rho.begin(), e.rho.end());
    auto f = [&](ld lambda) { return (transform(e, lambda) - rho1) * std::cyl_bessel_j(0.0, double(lambda * r)); };
    auto panel = [&](ld lo, ld hi) {
        const ld mid = (lo + hi) / 2, half = (hi - lo) / 2;
        ld s = 0;
        for (int k = 0; k < 8; ++k)
            s += qv::test::GLW[k] * half * (f(mid - half * qv::test::GLX[k]) + f(mid + half * qv::test::GLX[k]));
        return s;
    };
    ld lo = std::min(1e-6L / (depth * contrast), width);
    ld sum = panel(0, lo);
    while (lo < top) {
        const ld hi = std::min(lo + std::min(lo, width), top);
        sum += panel(lo, hi);
        lo = hi;
    }
    return rho1 + r * sum;
}

// Dipole-dipole apparent resistivities at the separation factors N with
// dipoles of length A: the inner electrodes n A apart. Each distance is
// integrated once.
inline std::vector<double> dipole_dipole(const Earth& e, const std::vector<double>& n, ld a) {
    std::map<ld, ld> pp;
    auto at = [&](ld r) {
        auto it = pp.find(r);
        return it != pp.end() ? it->second : pp[r] = pole_pole(e, r);
    };
    std::vector<double> rho;
    for (double v : n) {
        const ld k = v;
        rho.push_back(double(k * (k + 1) * (k + 2) / 2 *
                             (at(k * a) / k - 2 * at((k + 1) * a) / (k + 1) + at((k + 2) * a) / (k + 2))));
    }
    return rho;
}

// ---- A second method --------------------------------------------------------------

// The same pole-pole apparent resistivity by other means throughout, to check
// the first against: the kernel as Stefanescu's, rho1 (1 + 2 K e / (1 - K e)),
// e = e^(-2 lambda h1), K the reflection of the layers below the first from
// the reflection coefficients k_j = (rho_j+1 - rho_j) / (rho_j+1 + rho_j)
// (K_j = (k_j + K_j+1 e_j+1) / (1 + k_j K_j+1 e_j+1) from the basement up,
// e_j = e^(-2 lambda h_j)); the integral over the logarithm of the
// wavenumber, from 1e-12 / (the depth to the basement times the contrast)
// to where e falls below 1e-24, in Gauss-Legendre panels of 0.2 in ln lambda
// or an eighth of a period of J0, whichever is narrower; and J0 of
// tests/forward/bessel_reference.h.
inline ld pole_pole_second(const Earth& e, ld r) {
    const ld rho1 = e.rho.front();
    if (e.h.empty()) return rho1;
    const std::size_t n = e.rho.size();
    auto kernel = [&](ld lambda) {
        ld K = 0;
        for (std::size_t j = n - 1; j-- > 0;) {
            const ld k = (e.rho[j + 1] - e.rho[j]) / (e.rho[j + 1] + e.rho[j]);
            const ld below = j + 1 < n - 1 ? K * std::exp(-2 * lambda * e.h[j + 1]) : 0;
            K = j + 1 < n - 1 ? (k + below) / (1 + k * below) : k;
        }
        const ld x = K * std::exp(-2 * lambda * e.h[0]);
        return 2 * rho1 * x / (1 - x);
    };
    static const Gauss g(12);
    ld depth = 0;
    for (ld h : e.h) depth += h;
    const ld contrast = *std::max_element(e.rho.begin(), e.rho.end()) / *std::min_element(e.rho.begin(), e.rho.end());
    const ld pi = 3.141592653589793238462643383279502884L;
    ld u = std::log(1e-12L / (depth * contrast));
    const ld top = std::log(27.6L / e.h[0]);
    ld sum = 0;
    while (u < top) {
        const ld lambda = std::exp(u);
        const ld width = std::min(0.2L, pi / 4 / (lambda * r * 1.3L));
        const ld hi = std::min(u + width, top), mid = (u + hi) / 2, half = (hi - u) / 2;
        for (std::size_t k = 0; k < g.x.size(); ++k) {
            const ld l = std::exp(mid + half * g.x[k]);
            sum += g.w[k] * half * l * kernel(l) * besselref::J0(l * r);
        }
        u = hi;
    }
    return rho1 + r * sum;
}

}  // namespace dcref
