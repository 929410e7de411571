// Soundings of the frequency-domain kinds for the forward-routine tests, and
// double-precision references written independently of the code under test.
#pragma once

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "sounding/sounding.h"
#include "tests/support/records.h"

namespace freqtest {

using namespace qv;
using dc = std::complex<double>;

constexpr double MU0 = 4e-7 * M_PI;

// A sounding of type STYPE with one row of TIME per point (columns as given),
// NCOMP components, and a model of the given layer values and thicknesses.
inline SOUNDING make_sounding(const char* stype, const std::vector<std::vector<real>>& time, integer ncomp,
                              const std::vector<real>& values, const std::vector<real>& thick) {
    SOUNDING S;
    S.STYPE = stype;
    S.LMASKON = true;
    S.LUNIT = UNITLABELS::METERS;
    S.RUNIT = UNITLABELS::OHMM;
    S.ISNDVAR = 1;
    qvtest::size_sounding(S, integer(time.size()), time.empty() ? 1 : integer(time[0].size()), ncomp);
    S.VOLTS.fill(1.0f);
    S.LOGDAT.fill(logical(true));
    for (integer i = 1; i <= S.NPTS; ++i)
        for (integer c = 1; c <= S.NCOL; ++c) S.TIME(i, c) = time[size_t(i - 1)][size_t(c - 1)];
    qvtest::set_layers(S.M, 1, values, thick);
    S.LSAVED = true;
    return S;
}

// Frequencies from HI down to LO, N of them equally spaced in log.
inline std::vector<std::vector<real>> log_frequencies(double hi, double lo, integer n) {
    std::vector<std::vector<real>> t;
    for (integer i = 0; i < n; ++i) t.push_back({real(hi * std::pow(lo / hi, double(i) / (n - 1)))});
    return t;
}

// The observed data become the synthetics of the sounding's own model.
template <typename F>
void observe(SOUNDING& S, F fwd) {
    fwd(S);
    for (integer c = 1; c <= S.NCOMP; ++c)
        for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, c) = S.SVOLT(i, c);
    S.LSYNTH = false;
    S.LSAVED = true;
}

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

// Reflection factor (Y - lambda) / (Y + lambda) of the layered earth at
// wavenumber lam (1/m) and angular frequency w, Y from the layer recursion
// Y_j = u_j (Y_{j+1} + u_j tanh(u_j t_j)) / (u_j + Y_{j+1} tanh(u_j t_j)).
inline dc reflection(const Earth& e, double lam, double w) {
    const size_t n = e.sigma.size();
    auto u = [&](size_t j) { return std::sqrt(dc(lam * lam, w * MU0 * e.sigma[j])); };
    dc y = u(n - 1);
    for (size_t j = n - 1; j-- > 0;) {
        const dc uj = u(j);
        const dc th = std::tanh(uj * e.thick[j]);
        y = uj * (y + uj * th) / (uj + y * th);
    }
    return (y - lam) / (y + lam);
}

// Composite 8-point Gauss-Legendre quadrature of f over [0, top] in panels
// no wider than width.
template <typename F>
dc integrate(F f, double top, double width) {
    static const double x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
    static const double a[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    const int panels = int(std::ceil(top / width));
    const double h = top / panels;
    dc sum = 0;
    for (int p = 0; p < panels; ++p) {
        const double mid = (p + 0.5) * h, half = h / 2;
        for (int k = 0; k < 4; ++k) sum += a[k] * half * (f(mid - half * x[k]) + f(mid + half * x[k]));
    }
    return sum;
}

// Secondary over primary field of horizontal coplanar (VMD) and vertical
// coplanar (HMD) coils at spacing s and height h over a uniform half-space of
// conductivity sigma on the ground (Wait; Ward and Hohmann): with
// x = s sqrt(i w mu0 sigma), (2 / x^2) (9 - (9 + 9x + 4x^2 + x^3) e^-x) - 1 and
// 2 (1 - 3 / x^2 + (3 + 3x + x^2) e^-x / x^2) - 1.
inline dc hcp_halfspace(double sigma, double s, double w) {
    const dc x = s * std::sqrt(dc(0, w * MU0 * sigma));
    return 2.0 / (x * x) * (9.0 - (9.0 + 9.0 * x + 4.0 * x * x + x * x * x) * std::exp(-x)) - 1.0;
}
inline dc vcp_halfspace(double sigma, double s, double w) {
    const dc x = s * std::sqrt(dc(0, w * MU0 * sigma));
    return 2.0 * (1.0 - 3.0 / (x * x) + (3.0 + 3.0 * x + x * x) * std::exp(-x) / (x * x)) - 1.0;
}

// The same over a layered earth, by the Sommerfeld integrals
// Hs/Hp = s^3 int lambda^2 RF e^(-2 lambda h) J0(lambda s) (horizontal coplanar)
// and s^2 int lambda RF e^(-2 lambda h) J1(lambda s) (vertical coplanar). On
// the ground the half-space of layer 1 is taken out in closed form and the
// integral runs over the difference, which the top layer makes decay.
inline dc coupling(const Earth& e, double s, double h, double w, bool horizontal) {
    const bool ground = h <= 0;
    const Earth top{{e.sigma[0]}, {}};
    double decay = ground ? e.thick[0] : h;  // the integrand falls as e^(-2 lambda decay)
    const double upto = 18.0 / decay;
    auto f = [&](double lam) {
        dc rf = reflection(e, lam, w);
        if (ground) rf -= reflection(top, lam, w);
        else rf *= std::exp(-2 * lam * h);
        return horizontal ? s * s * s * lam * lam * rf * std::cyl_bessel_j(0.0, lam * s)
                          : s * s * lam * rf * std::cyl_bessel_j(1.0, lam * s);
    };
    dc v = integrate(f, upto, std::min(1.0 / s, upto / 200));
    if (ground) v += horizontal ? hcp_halfspace(e.sigma[0], s, w) : vcp_halfspace(e.sigma[0], s, w);
    return v;
}

// The in-phase and quadrature reading in percent of the primary field of a
// MaxMin sounding of type TYPE ("Horizontal Coplanar ", "Vertical Coplanar   "
// or "Vertical Coaxial    ") at frequency F, spacing S and height H (the
// vertical coils on the ground whatever H): the coupling above, the coaxial
// coils' as half the difference of the coplanar ones on the ground.
inline dc maxmin_percent(const std::string& type, const Earth& e, double f, double s, double h) {
    const double w = 2 * M_PI * f;
    if (type == "Horizontal Coplanar ") return 100.0 * coupling(e, s, h, w, true);
    if (type == "Vertical Coplanar   ") return 100.0 * coupling(e, s, 0, w, false);
    return 100.0 * (coupling(e, s, 0, w, false) - coupling(e, s, 0, w, true)) / 2.0;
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
