// DC soundings built in code for the forward-response tests, and the exact
// two-layer responses (image series) they are checked against.
#pragma once

#include <cmath>
#include <vector>

#include "sounding/sounding.h"
#include "tests/forward/support.h"
#include "tests/support/records.h"

namespace qv::test {

// A DC sounding of the given array with NPTS points at the spacings, observed
// values 100, every mask clear and in force, synthetics allocated, and a model
// of the given resistivities and thicknesses (IP values 0 when nprop is 2).
inline SOUNDING dc_sounding(const fstr<20>& type, const std::vector<real>& spacing,
                            const std::vector<real>& rho, const std::vector<real>& thick, integer ncomp = 1) {
    SOUNDING S;
    S.STYPE = type;
    S.LMASKON = true;
    S.ISHIFTMATCH = 1;
    S.ISHIFTMODE = 2;
    S.LSAVED = true;
    S.RUNIT = UNITLABELS::OHMM;
    S.LUNIT = UNITLABELS::METERS;
    S.IPUNIT = UNITLABELS::PFE;
    S.DIPLEN = 10;
    qvtest::size_sounding(S, integer(spacing.size()), 2, ncomp);
    S.VOLTS.fill(100.0f);
    S.LOGDAT.fill(logical(true));
    S.NSET(1) = S.NPTS;
    for (integer i = 1; i <= S.NPTS; ++i) S.TIME(i, 1) = spacing[std::size_t(i - 1)];
    // The IP values of a two-property model are 0.
    std::vector<real> values = rho;
    values.resize(std::size_t(ncomp) * rho.size(), 0.0f);
    qvtest::set_layers(S.M, ncomp, values, thick);
    return S;
}

inline std::vector<real> log_spacings(double from, double to, int per_decade) {
    std::vector<real> v;
    for (double x : spaced(from, to, per_decade)) v.push_back(real(x));
    return v;
}

// A two-layer earth: rho1 over rho2 at depth h, by its images.
struct TwoLayer {
    double rho1, rho2, h;
    double k() const { return (rho2 - rho1) / (rho2 + rho1); }

    template <typename F>
    double images(F f) const {
        double s = 0, kn = 1;
        for (int n = 1; n < 100000; ++n) {
            kn *= k();
            s += kn * f(2.0 * n * h);
            if (std::fabs(kn) < 1e-14) break;
        }
        return s;
    }
    double pole_pole(double r) const {
        return rho1 * (1 + 2 * images([&](double d) { return r / std::sqrt(r * r + d * d); }));
    }
    double v(double r) const { return pole_pole(r) / r; }
    // AB/2 = s, MN/2 = b.
    double schlumberger(double s, double b) const { return (s * s - b * b) / (2 * b) * (v(s - b) - v(s + b)); }
    // MN vanishing: 1 + 2 s^3 sum k^n / (s^2 + 4 n^2 h^2)^(3/2).
    double schlumberger_ideal(double s) const {
        return rho1 * (1 + 2 * images([&](double d) { return s * s * s / std::pow(s * s + d * d, 1.5); }));
    }
    double wenner(double a) const { return 2 * pole_pole(a) - pole_pole(2 * a); }
    double dipole_dipole(double n, double a) const {
        return n * (n + 1) * (n + 2) / 2 *
               (pole_pole(n * a) / n - 2 * pole_pole((n + 1) * a) / (n + 1) + pole_pole((n + 2) * a) / (n + 2));
    }
    double pole_dipole(double n, double a) const {
        return n * (n + 1) * (pole_pole(n * a) / n - pole_pole((n + 1) * a) / (n + 1));
    }
    // Infinitesimal dipoles at distance r: the radial field of a current dipole
    // along its axis (polar), the field across it (equatorial, the same as the
    // field of a pole), and dipoles perpendicular to each other at 45 degrees,
    // (2 polar + equatorial) / 3.
    double polar(double r) const {
        return rho1 * (1 + images([&](double d) {
                           return r * r * r * (2 * r * r - d * d) / std::pow(r * r + d * d, 2.5);
                       }));
    }
    double equatorial(double r) const { return schlumberger_ideal(r); }
    double perpendicular(double r) const { return (2 * polar(r) + equatorial(r)) / 3; }
};

}  // namespace qv::test
