// TEM soundings built in code for the TEM tests, and the reference formulas
// they are checked against.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "lib/spline.h"

#include "sounding/sounding.h"
#include "tests/forward/support.h"
#include "tests/forward/tem_reference_tables.h"
#include "tests/support/records.h"

namespace temtest {

using qv::integer;
using qv::real;

constexpr double MU0 = 4e-7 * M_PI;

// One sweep of gates.
struct Sweep {
    std::vector<double> gates;  // ms
    real amps = 1, ramp = 0, freq = 0, area = 1, tshift = 0;
    integer turns = 1;
};

// The library's natural spline through F at N knots over [T0, T1], spaced
// evenly in log time (LOGSPACED) or in time.
inline qv::SplineState spline_of(const std::function<double(double)>& f, double t0, double t1, int n,
                                 bool logspaced) {
    qv::SplineState sp;
    sp.NSPL = n;
    for (int i = 1; i <= n; ++i) {
        const double u = double(i - 1) / (n - 1);
        const double t = logspaced ? t0 * std::pow(t1 / t0, u) : t0 + (t1 - t0) * u;
        sp.XSPL(i) = real(t);
        sp.YSPL(i) = real(f(t));
    }
    const real natural[2] = {0, 0};
    std::vector<real> w1(static_cast<std::size_t>(n)), w2(static_cast<std::size_t>(n));
    qv::SPLINP(0, 0, natural, w1.data(), w2.data(), sp);
    return sp;
}

// Gate times from T0 to T1 ms, N of them, evenly spaced in log time.
inline std::vector<double> log_gates(double t0, double t1, int n) {
    std::vector<double> g(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) g[std::size_t(i)] = t0 * std::pow(t1 / t0, n > 1 ? double(i) / (n - 1) : 0.0);
    return g;
}

// A TEM sounding of the given type and loop with its sweeps; observed voltages
// all 1 (tests that need data fill them), every gate unmasked.
inline qv::SOUNDING make_tem(const qv::fstr<20>& type, real loopx, real loopy, real coilx, real coily,
                             const std::vector<Sweep>& sweeps) {
    qv::SOUNDING S;
    S.STYPE = type;
    S.SNAME = "TEM test";
    S.LOOPX = loopx;
    S.LOOPY = loopy;
    S.COILX = coilx;
    S.COILY = coily;
    S.VUNIT = qv::UNITLABELS::NVM2;
    S.LMASKON = true;
    integer npts = 0;
    for (const Sweep& s : sweeps) npts += integer(s.gates.size());
    const integer ns = integer(sweeps.size());
    qvtest::size_sounding(S, npts, 2, 1, ns);
    S.VOLTS.fill(1.0f);
    S.LOGDAT.fill(qv::logical(true));
    integer i = 0;
    for (integer k = 1; k <= ns; ++k) {
        const Sweep& s = sweeps[std::size_t(k - 1)];
        for (double g : s.gates) {
            ++i;
            S.TIME(i, 1) = real(g);
            S.TIME(i, 2) = real(0.1 * g);
        }
        S.NSET(k) = i;
        S.AMPS(k) = s.amps;
        S.RAMP(k) = s.ramp;
        S.FREQ(k) = s.freq;
        S.AREA(k) = s.area;
        S.TSHIFT(k) = s.tshift;
        S.NTURNS(k) = s.turns;
        S.KCALC(k) = 2 * k;
    }
    return S;
}

// Installs a layered model: resistivities RHO and thicknesses H.
inline void set_model(qv::SOUNDING& S, const std::vector<double>& rho, const std::vector<double>& h,
                      bool depths = false) {
    qv::MODEL& M = S.M;
    qvtest::set_layers(M, 1, std::vector<real>(rho.begin(), rho.end()), std::vector<real>(h.begin(), h.end()));
    M.LDEPTH = depths;
    M.PARU.fill(1e6f);
    M.PARD.fill(0.1f);
}

// Ward and Hohmann's central-loop step-off response of a half-space of
// conductivity SIGMA for a circular loop of radius A and current I: dbz/dt in
// T/s at time T seconds. The bracket 3 erf(x) - (2/sqrt(pi)) x (3 + 2x^2)
// exp(-x^2) falls as x^5 late in the transient, where it is summed as its
// Taylor series (2/sqrt(pi)) sum over k >= 2 of (-1)^k 4k(k-1) x^(2k+1) /
// (k! (2k+1)) instead.
inline double wh_central_dbdt(double I, double sigma, double a, double t) {
    const double th = std::sqrt(MU0 * sigma / (4 * t));
    const double x = th * a;
    double bracket = 0;
    if (x < 0.5) {
        double power = x * x * x * x * x / 2;  // x^(2k+1) / k! at k = 2
        for (int k = 2; k <= 20; ++k) {
            bracket += (k % 2 ? -1.0 : 1.0) * 4.0 * k * (k - 1) / (2 * k + 1) * power;
            power *= -(-x * x) / (k + 1);
        }
        bracket *= 2 / std::sqrt(M_PI);
    } else {
        bracket = 3 * std::erf(x) - 2 / std::sqrt(M_PI) * x * (3 + 2 * x * x) * std::exp(-x * x);
    }
    return -I / (sigma * a * a * a) * bracket;
}

// Late-time form of the same for a loop of moment M (A m^2).
inline double late_central_dbdt(double M, double sigma, double t) {
    return -M * std::pow(sigma, 1.5) * std::pow(MU0, 2.5) / (20 * std::pow(M_PI, 1.5) * std::pow(t, 2.5));
}

// The bracket of the step-off response of a vertical magnetic dipole on a
// half-space at offset r (x = theta r): 9 erf(x) - (2/sqrt(pi)) x (9 + 6x^2 +
// 4x^4) exp(-x^2), with its Taylor series where the closed form cancels.
inline double dipole_bracket(double x) {
    if (x < 0.05) {
        const double x2 = x * x;
        return 2 / std::sqrt(M_PI) * x2 * x2 * x * (-1.6 + x2 * (16.0 / 7 - 4.0 / 3 * x2));
    }
    return 9 * std::erf(x) - 2 / std::sqrt(M_PI) * x * (9 + 6 * x * x + 4 * x * x * x * x) * std::exp(-x * x);
}

// dbz/dt at offset r (m) from a vertical dipole of unit moment on a half-space
// of conductivity SIGMA, at time T seconds after the turn-off.
inline double dipole_dbdt(double sigma, double r, double t) {
    const double th = std::sqrt(MU0 * sigma / (4 * t));
    return dipole_bracket(th * r) / (2 * M_PI * sigma * std::pow(r, 5));
}

// Simpson's rule over [lo, hi] with N (even) intervals.
template <typename F>
double simpson(F f, double lo, double hi, int n) {
    const double h = (hi - lo) / n;
    double s = 0;
    for (int i = 0; i <= n; ++i) s += f(lo + i * h) * (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2));
    return s * h / 3;
}

// The voltage per ampere of a circular coincident loop of radius A on a
// half-space: the loop as a sheet of dipoles, the flux through itself summed
// over pairs of points at distance r, weighted by the overlap of two disks r
// apart. In volts per ampere at time T seconds.
inline double coincident_volts_per_amp(double sigma, double a, double t) {
    auto overlap = [a](double r) { return 2 * a * a * std::acos(r / (2 * a)) - r / 2 * std::sqrt(4 * a * a - r * r); };
    auto f = [&](double r) {
        if (r <= 0) return 0.0;
        return dipole_dbdt(sigma, r, t) * 2 * M_PI * r * overlap(r);
    };
    return -simpson(f, 0, 2 * a, 40000);
}

using qv::test::GLW;
using qv::test::GLX;

// Layered earth for the references: resistivities and thicknesses.
struct Earth {
    std::vector<double> rho, h;
};

// Effective surface wavenumber of the layered earth at wavenumber LAMBDA and
// Laplace variable S (the frequency domain at S = i omega).
inline std::complex<double> surface_wavenumber(const Earth& e, double lambda, std::complex<double> s) {
    using c = std::complex<double>;
    const std::size_t n = e.rho.size();
    auto u = [&](std::size_t i) { return std::sqrt(c(lambda * lambda) + s * MU0 / e.rho[i]); };
    c Y = u(n - 1);
    for (std::size_t j = n - 1; j-- > 0;) {
        const c uj = u(j);
        const c ex = std::exp(-2.0 * uj * e.h[j]);
        const c th = (1.0 - ex) / (1.0 + ex);
        Y = uj * (Y + uj * th) / (uj + Y * th);
    }
    return Y;
}

// The wavenumber integral of lambda^P [1/(lambda + Y) - 1/(lambda + u1)]
// J1(lambda a)^Q over lambda (Q = 1 or 2): what the layers below the
// half-space of layer 1 add, in the Laplace domain. 16-point Gauss-Legendre
// panels, growing by halves of their width from far below the smallest layer
// wavenumber sqrt(|s| mu0 sigma) (where the kernel turns) up to a quarter
// period of J1, then a quarter period wide up to where the difference has
// decayed by e^-40 through the first layer.
inline std::complex<double> difference_integral(const Earth& e, double a, std::complex<double> s, int p, int q) {
    using c = std::complex<double>;
    const Earth half{{e.rho[0]}, {}};
    auto f = [&](double lambda) {
        const c Y = surface_wavenumber(e, lambda, s);
        const c u1 = surface_wavenumber(half, lambda, s);
        // The C library's J1 (a rational approximation good to the last
        // digits) is some ten times quicker than the standard library's series.
        const double j1 = ::j1(lambda * a);
        return std::pow(lambda, p) * (1.0 / (lambda + Y) - 1.0 / (lambda + u1)) * (q == 1 ? j1 : j1 * j1);
    };
    auto panel = [&](double lo, double hi) {
        const double mid = (lo + hi) / 2, hw = (hi - lo) / 2;
        c part = 0;
        for (int i = 0; i < 8; ++i) part += GLW[i] * (f(mid - GLX[i] * hw) + f(mid + GLX[i] * hw));
        return part * hw;
    };
    double rhomax = 0, rhomin = 1e300;
    for (double r : e.rho) rhomax = std::max(rhomax, r), rhomin = std::min(rhomin, r);
    const double quarter = M_PI / (2 * a);
    const double turn = std::sqrt(std::abs(s) * MU0 / rhomax);
    const double end = 20 / e.h[0] + 3 * std::sqrt(std::abs(s) * MU0 / rhomin) + quarter;
    double lo = 0, hi = 1e-3 * std::min(turn, 1 / a);
    c sum = 0;
    while (lo < end) {
        sum += panel(lo, hi);
        lo = hi;
        hi = std::min(lo + std::min(lo / 2, quarter), end);
        if (hi <= lo) break;
    }
    return sum;
}

// Laplace transform of what the layers below the half-space of layer 1 add to
// bz (T per A) at the centre of a circular loop of radius A on the surface.
inline std::complex<double> central_difference_laplace(const Earth& e, double a, std::complex<double> s) {
    return MU0 * a * difference_integral(e, a, s, 2, 1);
}

// The same for the flux (Wb per A) through a circular loop of radius A from
// its own current.
inline std::complex<double> coincident_difference_laplace(const Earth& e, double a, std::complex<double> s) {
    return 2 * M_PI * MU0 * a * a * difference_integral(e, a, s, 1, 2);
}

// Laplace transform of the secondary bz (T per A) at the centre of a
// circular loop of radius A on a half-space of conductivity SIGMA: Ward and
// Hohmann's frequency-domain closed form at s = i omega, (mu0 / a) (f(x) /
// x^2 - 1/2) with f(x) = 3 - (3 + 3x + x^2) e^-x and x = a sqrt(s mu0 sigma).
// Below |x| = 0.5 its Taylor series, f(x) = -sum over n >= 2 of (-1)^n
// (n-1)(n-3) x^n / n!, where the closed form cancels.
inline std::complex<double> halfspace_central_laplace(double sigma, double a, std::complex<double> s) {
    using c = std::complex<double>;
    const c x = a * std::sqrt(s * MU0 * sigma);
    c g = 0;
    if (std::abs(x) < 0.5) {
        c term = x * x / 24.0;  // x^(n-2) / n! at n = 4
        for (int n = 4; n <= 30; ++n) {
            g -= (n % 2 ? -1.0 : 1.0) * double((n - 1) * (n - 3)) * term;
            term *= x / double(n + 1);
        }
    } else {
        g = (3.0 - (3.0 + 3.0 * x + x * x) * std::exp(-x)) / (x * x) - 0.5;
    }
    return MU0 / a * g;
}

// Inverse Laplace transform at time T by the fixed Talbot contour (Abate and
// Valko) with M nodes.
template <typename F>
double talbot(F laplace, double t, int m = 18) {
    using c = std::complex<double>;
    const double r = 2.0 * m / (5.0 * t);
    double sum = 0.5 * std::real(laplace(c(r)) * std::exp(r * t));
    for (int k = 1; k < m; ++k) {
        const double th = k * M_PI / m;
        const double cot = std::cos(th) / std::sin(th);
        const c sk = r * th * c(cot, 1.0);
        const double sig = th + (th * cot - 1) * cot;
        sum += std::real(std::exp(t * sk) * laplace(sk) * c(1.0, sig));
    }
    return r / m * sum;
}

// dbz/dt (T/s) at the centre of a circular loop of radius A carrying current I
// on the layered earth, for a step turn-off: the half-space of layer 1 by
// Ward and Hohmann, the rest by the transform above carried to the time domain
// along the Talbot contour.
inline double layered_central_dbdt(const Earth& e, double I, double a, double t) {
    const double half = wh_central_dbdt(I, 1 / e.rho[0], a, t);
    const double diff = talbot([&](std::complex<double> s) { return central_difference_laplace(e, a, s); }, t);
    return half - I * diff;
}

// dBz/dt at the centre of a square loop of side L on the layered earth, per
// ampere: the sectors of its eight half-sides, each the angle integral of the
// centred circle's response at the distance (L / 2) / cos phi (Gauss-Legendre
// in phi), the circles from layered_central_dbdt.
inline double layered_square_central_dbdt(const Earth& e, double L, double t) {
    double s = 0;
    const double hw = M_PI / 8;  // half of [0, pi / 4]
    for (int k = 0; k < 16; ++k) {
        const double g = k < 8 ? -GLX[k] : GLX[k - 8];
        const double phi = hw + g * hw;
        s += GLW[k % 8] * hw * layered_central_dbdt(e, 1, L / 2 / std::cos(phi), t);
    }
    return 8 * s / (2 * M_PI);
}

// Voltage per ampere of a circular coincident loop of radius A on the layered
// earth at time T seconds: the half-space of layer 1 as a dipole sheet, the
// rest by the flux transform carried to the time domain along the Talbot
// contour.
inline double layered_coincident_volts_per_amp(const Earth& e, double a, double t) {
    const double half = coincident_volts_per_amp(1 / e.rho[0], a, t);
    return half + talbot([&](std::complex<double> s) { return coincident_difference_laplace(e, a, s); }, t);
}

// The step-off transient of the reference tables' 300 m loop with the
// receiver 250 m and 40 m off its centre ("fixed300outside") over the table
// earth EARTH, at the tables' times: a fixed-loop sounding in uV/Amp with a
// receiver of 1000 m^2, 1 A and one turn, its model a 100 ohm-m half-space.
inline qv::SOUNDING outside300(const std::string& earth) {
    Sweep sweep;
    for (double t : temref::TIMES) sweep.gates.push_back(t * 1e3);
    sweep.area = 1000;
    qv::SOUNDING S = make_tem(qv::TYPENAMES::FIXEDLOOP, 300, 300, 250, 40, {sweep});
    S.VUNIT = qv::UNITLABELS::UVAMP;
    set_model(S, {100}, {});
    const double* dbdt = nullptr;
    for (const temref::Case& c : temref::CASES)
        if (std::string(c.loop) == "fixed300outside" && temref::EARTHS[c.earth].name == earth) dbdt = c.value;
    EXPECT_NE(dbdt, nullptr) << earth;
    for (qv::integer i = 1; dbdt && i <= S.NPTS; ++i) S.VOLTS(i, 1) = qv::real(1e9 * dbdt[i - 1]);
    return S;
}

}  // namespace temtest
