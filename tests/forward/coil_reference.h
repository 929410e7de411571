// Double-precision references for the frequency-domain kinds, written
// independently of the program's forward routines and without any of its
// code (the reading generator of the convergence table builds on them
// alone): the MT impedance of a layered earth, and the secondary fields of
// two small coils over one by quadrature of their Hankel integrals.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "tests/forward/bessel_reference.h"
#include "tools/gauss_legendre.h"

namespace freqtest {

using dc = std::complex<double>;

constexpr double MU0 = 4e-7 * M_PI;

// MT surface impedance of layers rho with thicknesses t, in double precision:
// Z_j = Z0_j coth(k_j t_j + acoth(Z_{j+1} / Z0_j)).
inline dc mt_impedance(const std::vector<double>& rho, const std::vector<double>& t, double f, double mu = MU0) {
    const double w = 2 * M_PI * f;
    const size_t n = rho.size();
    auto z0 = [&](size_t j) { return std::sqrt(dc(0, w * mu * rho[j])); };
    dc z = z0(n - 1);
    for (size_t j = n - 1; j-- > 0;) {
        const dc k = std::sqrt(dc(0, w * mu / rho[j]));
        const dc zi = z0(j);
        const dc ratio = z / zi;
        const dc acoth = 0.5 * std::log((ratio + 1.0) / (ratio - 1.0));
        z = zi / std::tanh(k * t[j] + acoth);
    }
    return z;
}

// ---- Two small coils over a layered earth, quasi-static, in double precision.

// Layer conductivities in S/m and thicknesses in meters (the last layer a
// half-space).
struct Earth {
    std::vector<double> sigma, thick;
};

// The coils of the MaxMin and conductivity-meter readings, both at the same
// height over the earth, by adaptive quadrature of their Hankel integrals,
// written from the magnetic-dipole fields (Ward and Hohmann 1988).
//
// In the air H = -grad(phi). A dipole m at height h has the potential
// phi_p = -(1 / 4 pi) m . grad(1 / R), with 1 / R = int e^(-lambda |z - z0|)
// J0(lambda rho) dlambda. Each wavenumber is reflected by the earth with
// RF = (Y - lambda) / (Y + lambda), Y the effective vertical wavenumber at the
// surface (a perfect conductor, RF = 1, cancels the normal field there), so
// the secondary potential is the primary's with e^(-lambda (z - z0)) replaced
// by RF e^(lambda (z + z0)): at the coils' height, e^(-2 lambda h). With
// f(rho) = int RF e^(-2 lambda h) J0(lambda rho) dlambda, the secondary field
// over the primary (spacing r) is
//   horizontal coplanar (vertical dipoles, Hz / Hz0, Hz0 = -m / 4 pi r^3):
//     r^3 int RF lambda^2 e^(-2 lambda h) J0(lambda r) dlambda
//   vertical coplanar (horizontal dipoles side by side, broadside: f'(r) / r
//   over the primary -1 / r^3):
//     r^2 int RF lambda e^(-2 lambda h) J1(lambda r) dlambda
//   vertical coaxial (horizontal dipoles on one axis: f''(r) over 2 / r^3):
//     -(r^3 / 2) int RF lambda^2 e^(-2 lambda h) (J0(lambda r) - J1(lambda r) / (lambda r)) dlambda.
// Over a perfect conductor on the ground they are -1, 1 and 1 (the image of a
// vertical dipole opposes it, that of a horizontal one doubles it).
enum class Coils { HORIZONTAL_COPLANAR, VERTICAL_COPLANAR, VERTICAL_COAXIAL };

inline Coils coils_of(const std::string& type) {
    if (type == "Horizontal Coplanar ") return Coils::HORIZONTAL_COPLANAR;
    if (type == "Vertical Coplanar   ") return Coils::VERTICAL_COPLANAR;
    return Coils::VERTICAL_COAXIAL;
}

// How the quadrature went: the integrand's calls and whether the tail
// converged.
struct CoilQuadrature {
    long calls = 0;
    bool converged = false;
};

// The standard library's Bessel functions J0 and J1, the coils' integrals'
// own unless a caller gives others.
struct StdBessel {
    static double j0(double x) { return std::cyl_bessel_j(0.0, x); }
    static double j1(double x) { return std::cyl_bessel_j(1.0, x); }
};

// The integrand's earth term P(lambda) = lambda^2 RF(lambda) - i kappa1 / 4
// (kappa = omega mu0 sigma, kappa1 that of the top layer), in a form that
// keeps its digits at large lambda, where RF tends to i kappa1 / (4 lambda^2)
// and P to kappa1^2 / (8 lambda^2). RF by the reflection coefficients of the
// interfaces, r_j = (u_j - u_j-1) / (u_j + u_j-1) = i (kappa_j - kappa_j-1) /
// (u_j + u_j-1)^2 (u_0 = lambda, kappa_0 = 0), from the bottom up:
// G_j = (r_j + G_j+1 E_j) / (1 + r_j G_j+1 E_j), E_j = e^(-2 u_j t_j),
// RF = G_1; the top interface's part is written out:
// lambda^2 r_1 - i kappa1 / 4 = kappa1^2 (3 lambda + u_1) / (4 (u_1 + lambda)^3)
// and RF - r_1 = g (1 - r_1^2) / (1 + r_1 g), g = G_2 E_1.
inline dc earth_term(const Earth& e, double lam, double w) {
    const size_t n = e.sigma.size();
    auto kappa = [&](size_t j) { return w * MU0 * e.sigma[j]; };
    auto u = [&](size_t j) { return std::sqrt(dc(lam * lam, kappa(j))); };
    auto r = [&](size_t j) {  // the interface above layer j (0-based), j >= 1
        const dc s = u(j) + u(j - 1);
        return dc(0, kappa(j) - kappa(j - 1)) / (s * s);
    };
    dc G = 0;  // reflection at the top of the layer below the current one
    for (size_t j = n - 1; j >= 1; --j) {
        const dc rj = r(j);
        if (j == n - 1) {
            G = rj;
            continue;
        }
        const dc GE = G * std::exp(-2.0 * u(j) * e.thick[j]);
        G = (rj + GE) / (1.0 + rj * GE);
    }
    const double k1 = kappa(0);
    const dc u1 = u(0), s1 = u1 + lam;
    const dc r1 = dc(0, k1) / (s1 * s1);
    const dc top = k1 * k1 * (3.0 * lam + u1) / (4.0 * s1 * s1 * s1);
    if (n == 1) return top;
    const dc g = G * std::exp(-2.0 * u1 * e.thick[0]);
    return top + lam * lam * g * (1.0 - r1 * r1) / (1.0 + r1 * g);
}

// Secondary over primary field of coils C at spacing r and height h (meters)
// for an earth whose P(lambda) = lambda^2 RF(lambda) - i kappa1 / 4 is given
// (kappa1 = omega mu0 sigma1 of the top layer; 0 and P = lambda^2 for a
// perfect conductor). The term i kappa1 / (4 lambda^2) of RF, its form at
// large wavenumbers, is integrated in closed form (int e^(-a lambda) J0 =
// 1 / q, int e^(-a lambda) J1 / lambda = (q - a) / r, q = sqrt(a^2 + r^2),
// a = 2h), so what is left falls as lambda^-2. That is integrated half period
// of the Bessel functions by half period (pi / r) with adaptive
// Gauss-Legendre bisection (to TOL / 100 a period, or to 1e-10 of the moduli
// of the terms, below which the Bessel functions' own rounding shows), until
// the height factor has killed it or, past the wavenumbers where the kernel
// is smooth (KAPPAMAX, the largest kappa, sets them), by repeated averaging of
// the partial sums at the half periods, which removes the alternating tail
// (Longman's method), until two averages agree to TOL (or to 1e-11 of the
// moduli summed). A height of 0 or less is the ground. J gives the Bessel
// functions (J::j0, J::j1).
template <typename J = StdBessel, typename EARTHTERM>
dc coil_ratio_of(EARTHTERM P, double kappa1, double kappamax, Coils c, double r, double h, double tol = 1e-11,
                 CoilQuadrature* how = nullptr) {
    static const Gauss g(12);
    const dc A(0.0, kappa1 / 4.0);
    const double a = 2.0 * std::max(h, 0.0);
    long calls = 0;
    const auto kernel = [&](double lam) -> dc {
        ++calls;
        const dc p = P(lam);
        const double e = std::exp(-a * lam), x = lam * r;
        switch (c) {
            case Coils::HORIZONTAL_COPLANAR:
                return r * r * r * p * e * J::j0(x);
            case Coils::VERTICAL_COPLANAR:
                return r * r * p * e * J::j1(x) / lam;
            default:
                return -0.5 * r * r * r * p * e * (J::j0(x) - J::j1(x) / x);
        }
    };
    // A rule's value and the sum of its terms' magnitudes (the rounding scale).
    struct Value {
        dc v;
        double size;
    };
    const auto rule = [&](double lo, double hi) {
        const double mid = (lo + hi) / 2, half = (hi - lo) / 2;
        Value s{0, 0};
        for (size_t k = 0; k < g.x.size(); ++k) {
            const dc t = double(g.w[k]) * half * kernel(mid + half * double(g.x[k]));
            s.v += t;
            s.size += std::abs(t);
        }
        return s;
    };
    const auto adaptive = [&](auto& self, double lo, double hi, Value whole, double t, int depth) -> Value {
        const double mid = (lo + hi) / 2;
        const Value left = rule(lo, mid), right = rule(mid, hi);
        const Value both{left.v + right.v, left.size + right.size};
        if (std::abs(both.v - whole.v) <= std::max(t, 1e-10 * both.size) || depth == 0) return both;
        const Value l = self(self, lo, mid, left, t, depth - 1),
                    rr = self(self, mid, hi, right, t, depth - 1);
        return {l.v + rr.v, l.size + rr.size};
    };
    const double q = std::sqrt(a * a + r * r);
    dc closed;
    switch (c) {
        case Coils::HORIZONTAL_COPLANAR:
            closed = r * r * r * A / q;
            break;
        case Coils::VERTICAL_COPLANAR:
            closed = r * A * (q - a);
            break;
        default:
            closed = -0.5 * r * r * r * A * (1 / q - (q - a) / (r * r));
            break;
    }

    const double step = M_PI / r;
    const double smooth = std::max(10.0 * std::sqrt(kappamax), 20.0 * step);
    std::vector<dc> sums;  // partial sums at the half periods past SMOOTH
    dc sum = 0, last = 0;
    double size = 0;
    bool converged = false;
    const int M = 16;  // partial sums averaged
    for (long k = 0; k < 200000; ++k) {
        const double lo = double(k) * step, hi = lo + step;
        const Value v = adaptive(adaptive, lo, hi, rule(lo, hi), tol / 100, 16);
        sum += v.v;
        size += v.size;
        if (a * hi > 60) {  // e^-60 of the integrand is left
            converged = true;
            break;
        }
        if (hi < smooth) continue;
        sums.push_back(sum);
        if (int(sums.size()) < M) continue;
        std::vector<dc> avg(sums.end() - M, sums.end());
        for (int level = M - 1; level > 0; --level)
            for (int i = 0; i < level; ++i) avg[size_t(i)] = (avg[size_t(i)] + avg[size_t(i + 1)]) / 2.0;
        if (int(sums.size()) > M && std::abs(avg[0] - last) <= std::max(tol, 1e-11 * size)) {
            sum = avg[0];
            converged = true;
            break;
        }
        last = avg[0];
    }
    if (how) {
        how->calls = calls;
        how->converged = converged;
    }
    return sum + closed;
}

// The largest omega mu0 sigma of an earth.
inline double kappa_max(const Earth& e, double w) {
    double k = 0;
    for (double s : e.sigma) k = std::max(k, w * MU0 * s);
    return k;
}

// The same for the layered earth E at frequency F (Hz).
inline dc coil_ratio(const Earth& e, Coils c, double f, double r, double h, double tol = 1e-11,
                     CoilQuadrature* how = nullptr) {
    const double w = 2 * M_PI * f;
    return coil_ratio_of([&](double lam) { return earth_term(e, lam, w); }, w * MU0 * e.sigma[0],
                         kappa_max(e, w), c, r, h, tol, how);
}

// The same secondary over primary field by a second method throughout, to
// check the first against, in long double: the reflection RF = (Y - lambda)
// / (Y + lambda) from the layers' admittances Y_j = u_j (Y_j+1 + u_j t_j) /
// (u_j + Y_j+1 t_j), t_j = tanh(u_j h_j), carried as their differences D_j =
// Y_j - u_j = u_j (D_j+1 + u_j+1 - u_j) (1 - t_j) / (u_j + Y_j+1 t_j) so
// that nothing cancels where lambda is large (u_j+1 - u_j = i (kappa_j+1 -
// kappa_j) / (u_j+1 + u_j), Y - lambda = D_1 + i kappa_1 / (u_1 + lambda));
// the integrands of coil_ratio_of taken whole, with no part in closed form;
// 24-point Gauss-Legendre panels that double in width from far below the
// smallest wavenumber of the earth up to a quarter period of the Bessel
// functions, then a quarter period each, J0 and J1 of
// tests/forward/bessel_reference.h; and the alternating tail summed by Wynn's
// epsilon algorithm on the partial sums at the half periods, until two of
// its estimates agree to 1e-13 of the sum's size (or the height factor has
// fallen below e^-60).
inline std::complex<long double> coil_ratio_second(const Earth& e, Coils c, double f, double r, double h) {
    using ld = long double;
    using C = std::complex<ld>;
    const ld pi = 3.141592653589793238462643383279502884L, mu0 = 4e-7L * pi, w = 2 * pi * ld(f);
    const std::size_t n = e.sigma.size();
    std::vector<ld> kappa;
    for (double sg : e.sigma) kappa.push_back(w * mu0 * sg);
    auto RF = [&](ld lam) {
        std::vector<C> u(n);
        for (std::size_t j = 0; j < n; ++j) u[j] = std::sqrt(C(lam * lam, kappa[j]));
        C D = 0;  // Y_n - u_n of the basement
        for (std::size_t j = n - 1; j-- > 0;) {
            const C t = std::tanh(u[j] * ld(e.thick[j]));
            const C step = C(0, kappa[j + 1] - kappa[j]) / (u[j + 1] + u[j]);
            const C Ynext = u[j + 1] + D;
            D = u[j] * (D + step) * (1.0L - t) / (u[j] + Ynext * t);
        }
        const C ymlam = D + C(0, kappa[0]) / (u[0] + lam);
        return ymlam / (ymlam + 2 * lam);
    };
    const ld a = 2 * std::max(ld(h), 0.0L), R = r;
    auto kernel = [&](ld lam) -> C {
        const C p = lam * lam * RF(lam) * std::exp(-a * lam);
        const ld x = lam * R;
        switch (c) {
            case Coils::HORIZONTAL_COPLANAR:
                return R * R * R * p * besselref::J0(x);
            case Coils::VERTICAL_COPLANAR:
                return R * R * p * besselref::J1(x) / lam;
            default:
                return -0.5L * R * R * R * p * (besselref::J0(x) - besselref::J1(x) / x);
        }
    };
    static const Gauss g(24);
    auto panel = [&](ld lo, ld hi, ld& size) {
        const ld mid = (lo + hi) / 2, half = (hi - lo) / 2;
        C s = 0;
        for (std::size_t k = 0; k < g.x.size(); ++k) {
            const C t = g.w[k] * half * kernel(mid + half * g.x[k]);
            s += t;
            size += std::abs(t);
        }
        return s;
    };
    ld smallest = std::sqrt(*std::min_element(kappa.begin(), kappa.end()));
    for (double t : e.thick) smallest = std::min(smallest, 1 / ld(t));
    const ld quarter = pi / (2 * R);
    ld lo = std::min(1e-4L * smallest, quarter), size = 0;
    C sum = panel(0, lo, size);
    while (lo < quarter) {
        const ld hi = std::min(2 * lo, quarter);
        sum += panel(lo, hi, size);
        lo = hi;
    }
    // Even quarter periods from here; the partial sums at the half periods.
    std::vector<C> sums;
    C last = sum;
    for (long m = 1; m < 800000; ++m) {
        lo = quarter * ld(m);
        sum += panel(lo, lo + quarter, size);
        if (a * (lo + quarter) > 60) return sum;
        if (m % 2 == 0) continue;
        sums.push_back(sum);
        if (sums.size() < 12) continue;
        // Wynn's epsilon table on the last twelve partial sums: the even
        // columns estimate the limit.
        std::vector<C> before(13, C(0)), cur(sums.end() - 12, sums.end());
        C estimate = cur.back();
        for (int k = 1; cur.size() > 1; ++k) {
            std::vector<C> next(cur.size() - 1);
            for (std::size_t i = 0; i + 1 < cur.size(); ++i) {
                const C d = cur[i + 1] - cur[i];
                next[i] = before[i + 1] + (d != C(0) ? 1.0L / d : C(1e30L));
            }
            before = cur;
            cur = next;
            if (k % 2 == 0) estimate = cur.back();
        }
        if (std::abs(estimate - last) <= 1e-13L * std::max(size, std::abs(estimate))) return estimate;
        last = estimate;
    }
    return last;
}

// Secondary over primary field of horizontal coplanar (HORIZONTAL) or
// vertical coplanar coils at spacing s and height h over the earth E at
// angular frequency w.
inline dc coupling(const Earth& e, double s, double h, double w, bool horizontal) {
    return coil_ratio(e, horizontal ? Coils::HORIZONTAL_COPLANAR : Coils::VERTICAL_COPLANAR, w / (2 * M_PI),
                      s, h);
}

// Secondary over primary field of the three arrangements at spacing s over a
// uniform half-space of conductivity sigma on the ground (Wait; Ward and
// Hohmann): with g = s sqrt(i w mu0 sigma), horizontal coplanar
// (2 / g^2) (9 - (9 + 9g + 4g^2 + g^3) e^-g) - 1 and vertical coplanar
// V = 2 (1 - 3 / g^2 + (3 + 3g + g^2) e^-g / g^2) - 1. The coaxial field on the
// axis is (s^3 / 2) f''(s) where the broadside one is -s^2 f'(s) (see above),
// so it is V - (s / 2) dV/ds = V - (g / 2) dV/dg:
// 1 - 12 / g^2 + (4 (3 + 3g + g^2) / g^2 + 1 + g) e^-g.
inline dc hcp_halfspace(double sigma, double s, double w) {
    const dc x = s * std::sqrt(dc(0, w * MU0 * sigma));
    return 2.0 / (x * x) * (9.0 - (9.0 + 9.0 * x + 4.0 * x * x + x * x * x) * std::exp(-x)) - 1.0;
}
inline dc vcp_halfspace(double sigma, double s, double w) {
    const dc x = s * std::sqrt(dc(0, w * MU0 * sigma));
    return 2.0 * (1.0 - 3.0 / (x * x) + (3.0 + 3.0 * x + x * x) * std::exp(-x) / (x * x)) - 1.0;
}
inline dc vca_halfspace(double sigma, double s, double w) {
    const dc x = s * std::sqrt(dc(0, w * MU0 * sigma));
    return 1.0 - 12.0 / (x * x) + (4.0 * (3.0 + 3.0 * x + x * x) / (x * x) + 1.0 + x) * std::exp(-x);
}

// The in-phase and quadrature reading in percent of the primary field of a
// MaxMin sounding of type TYPE ("Horizontal Coplanar ", "Vertical Coplanar   "
// or "Vertical Coaxial    ") at frequency F, spacing S and height H.
inline dc maxmin_percent(const std::string& type, const Earth& e, double f, double s, double h) {
    return 100.0 * coil_ratio(e, coils_of(type), f, s, h);
}

// McNeill's low-induction-number apparent conductivity of layers sigma with
// thicknesses thick for coils at height h and spacing s: cumulative responses
// R_V(z) = 1 / sqrt(4 z^2 + 1) (vertical dipoles) and R_H(z) = sqrt(4 z^2 + 1)
// - 2 z (horizontal dipoles) at the normalised depths of the layer tops.
inline double mcneill(const std::vector<double>& sigma, const std::vector<double>& thick, double s, double h,
                      bool horizontal) {
    auto R = [&](double z) { return horizontal ? std::sqrt(4 * z * z + 1) - 2 * z : 1 / std::sqrt(4 * z * z + 1); };
    double z = h / s, v = sigma[0] * R(z);
    for (size_t i = 1; i < sigma.size(); ++i) {
        z += thick[i - 1] / s;
        v += (sigma[i] - sigma[i - 1]) * R(z);
    }
    return v;
}

}  // namespace freqtest
