// An MT inversion written apart from the program, to measure its fits by:
// the plane-wave impedance of a layered earth in double precision, and a
// generic Levenberg-Marquardt least-squares solver (finite-difference
// Jacobian, normal equations solved by Cholesky) for a smooth model of fixed
// layers under a first-difference roughness penalty and for a layered model
// whose resistivities and thicknesses are all free. It fits the readings in
// the measure the program reports its fit in: the log10 ratio of the
// apparent resistivities, and of the phases each raised by 45 degrees, each
// residual divided by its error (1 where the readings are not weighed). The
// solver is tests/support/least_squares.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <vector>

#include "tests/support/least_squares.h"

namespace mtref {

struct Reading {
    double f = 0, rho = 0, phase = 0;  // Hz, ohm-m, degrees
    double srho = 1, sphase = 1;       // errors in the residuals' measure
    bool userho = true, usephase = true;
};

struct Earth {
    std::vector<double> rho;    // ohm-m, top first
    std::vector<double> thick;  // m, one fewer
};

// Apparent resistivity and phase (degrees) of EARTH at F Hz.
inline void response(const Earth& E, double F, double& RA, double& PH) {
    const double mu0 = 4e-7 * M_PI, w = 2 * M_PI * F;
    using C = std::complex<double>;
    const C iwm(0, w * mu0);
    const std::size_t n = E.rho.size();
    C Z = std::sqrt(iwm * E.rho[n - 1]);
    for (std::size_t k = n - 1; k-- > 0;) {
        const C k1 = std::sqrt(iwm / E.rho[k]);
        const C z0 = iwm / k1;
        const C t = std::tanh(k1 * E.thick[k]);
        Z = z0 * (Z + z0 * t) / (z0 + Z * t);
    }
    RA = std::norm(Z) / (w * mu0);
    PH = std::arg(Z) * 180 / M_PI;
}

// The same apparent resistivity and phase by a second method, to check the
// first against: the impedance Z = E / H of the plane wave integrated up
// through each layer as the Riccati equation dZ/dz = -i omega mu0 + Z^2 /
// rho (z down) in long double, from the basement's own impedance, by the
// classical fourth-order Runge-Kutta method in steps of at most a 300th of
// the length over which Z changes, rho / max(|Z|, |Z0|) (Z0 the layer's own
// impedance; rho / |Z0| is the skin depth over sqrt 2); a layer many skin
// depths thick ends, where Z has come within 1e-18 of Z0, at Z0.
inline void response_riccati(const Earth& E, double F, double& RA, double& PH) {
    using ld = long double;
    using C = std::complex<ld>;
    const ld pi = 3.141592653589793238462643383279502884L, mu0 = 4e-7L * pi, w = 2 * pi * ld(F);
    const C iwm(0, w * mu0);
    const std::size_t n = E.rho.size();
    C Z = std::sqrt(iwm * ld(E.rho[n - 1]));
    for (std::size_t k = n - 1; k-- > 0;) {
        const ld rho = E.rho[k];
        const C own = std::sqrt(iwm * rho);
        auto f = [&](const C& z) { return -iwm + z * z / rho; };
        for (ld left = E.thick[k]; left > 0;) {
            if (std::abs(Z - own) < 1e-18L * std::abs(own)) {
                Z = own;
                break;
            }
            const ld step = std::min(left, rho / std::max(std::abs(Z), std::abs(own)) / 300);
            const ld dz = -step;  // upwards
            const C k1 = f(Z), k2 = f(Z + dz / 2 * k1), k3 = f(Z + dz / 2 * k2), k4 = f(Z + dz * k3);
            Z += dz / 6 * (k1 + 2.0L * k2 + 2.0L * k3 + k4);
            left -= step;
        }
    }
    RA = double(std::norm(Z) / (w * mu0));
    PH = double(std::arg(Z) * 180 / pi);
}

// The residuals of EARTH against READINGS, each over its error (the values
// not used give none).
inline std::vector<double> residuals(const Earth& E, const std::vector<Reading>& R) {
    std::vector<double> r;
    for (const Reading& d : R) {
        double ra, ph;
        response(E, d.f, ra, ph);
        if (d.userho) r.push_back(std::log10(ra / d.rho) / d.srho);
        if (d.usephase) r.push_back(std::log10((std::fabs(ph) + 45) / (std::fabs(d.phase) + 45)) / d.sphase);
    }
    return r;
}

// The weighted RMS of the residuals, sqrt(sum (r/s)^2 / sum 1/s^2), as a
// percentage 100 (10^rms - 1).
inline double fit_percent(const Earth& E, const std::vector<Reading>& R) {
    const std::vector<double> r = residuals(E, R);
    double w = 0;
    for (const Reading& d : R) {
        if (d.userho) w += 1 / (d.srho * d.srho);
        if (d.usephase) w += 1 / (d.sphase * d.sphase);
    }
    double s = 0;
    for (double v : r) s += v * v;
    return 100 * (std::pow(10.0, std::sqrt(s / w)) - 1);
}

// A smooth model: the layers of THICK (their count one more) at log10
// resistivities free, from RHO0 everywhere, minimising the squared residuals
// over their mean squared weight plus MU times the squared first differences
// of log10 resistivity between adjacent layers.
inline Earth smooth_fit(const std::vector<Reading>& R, const std::vector<double>& THICK, double RHO0,
                        double MU) {
    const std::size_t n = THICK.size() + 1;
    double w = 0;
    std::size_t nd = 0;
    for (const Reading& d : R) {
        if (d.userho) w += 1 / (d.srho * d.srho), ++nd;
        if (d.usephase) w += 1 / (d.sphase * d.sphase), ++nd;
    }
    const double scale = std::sqrt(w / double(nd));
    Earth E{std::vector<double>(n, RHO0), THICK};
    auto F = [&](const std::vector<double>& p) {
        Earth e{std::vector<double>(n), THICK};
        for (std::size_t k = 0; k < n; ++k) e.rho[k] = std::pow(10.0, p[k]);
        std::vector<double> r = residuals(e, R);
        for (double& v : r) v /= scale;
        for (std::size_t k = 0; k + 1 < n; ++k) r.push_back(std::sqrt(MU) * (p[k + 1] - p[k]));
        return r;
    };
    std::vector<double> p(n, std::log10(RHO0));
    qvtest::levenberg_marquardt(F, p);
    for (std::size_t k = 0; k < n; ++k) E.rho[k] = std::pow(10.0, p[k]);
    return E;
}

// A layered model from START, every resistivity and thickness free.
inline Earth layered_fit(const std::vector<Reading>& R, const Earth& START) {
    const std::size_t n = START.rho.size();
    auto earth = [&](const std::vector<double>& p) {
        Earth e{std::vector<double>(n), std::vector<double>(n - 1)};
        for (std::size_t k = 0; k < n; ++k) e.rho[k] = std::pow(10.0, std::clamp(p[k], -4.0, 8.0));
        for (std::size_t k = 0; k + 1 < n; ++k) e.thick[k] = std::pow(10.0, std::clamp(p[n + k], -2.0, 7.0));
        return e;
    };
    std::vector<double> p;
    for (double v : START.rho) p.push_back(std::log10(v));
    for (double v : START.thick) p.push_back(std::log10(v));
    qvtest::levenberg_marquardt([&](const std::vector<double>& q) { return residuals(earth(q), R); }, p);
    return earth(p);
}

}  // namespace mtref
