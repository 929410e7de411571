// DC soundings built in code for the forward-response tests, and the exact
// two-layer responses (image series) they are checked against.
#pragma once

#include <cmath>
#include <vector>

#include "sounding/sounding.h"
#include "tests/model/support.h"

namespace qv::test {

// A DC sounding of the given array with NPTS points at the spacings, observed
// values 100, every mask clear and in force, synthetics allocated, and a model
// of the given resistivities and thicknesses (IP values 0 when nprop is 2).
inline SOUNDING dc_sounding(const fstr<20>& type, const std::vector<real>& spacing,
                            const std::vector<real>& rho, const std::vector<real>& thick, integer ncomp = 1) {
    SOUNDING S;
    S.STYPE = type;
    S.NCOMP = ncomp;
    S.NPTS = integer(spacing.size());
    S.NCOL = 2;
    S.NSWEEP = 1;
    S.LMASKON = true;
    S.ISHIFTMATCH = 1;
    S.ISHIFTMODE = 2;
    S.LSAVED = true;
    S.RUNIT = UNITLABELS::OHMM;
    S.LUNIT = UNITLABELS::METERS;
    S.IPUNIT = UNITLABELS::PFE;
    S.DIPLEN = 10;
    S.TIME.allocate(S.NPTS, S.NCOL);
    S.VOLTS.allocate(S.NPTS, ncomp, 100.0f);
    S.UVOLTS.allocate(S.NPTS, ncomp);
    S.LMASK.allocate(S.NPTS, ncomp);
    S.LOGDAT.allocate(ncomp, logical(true));
    S.SVOLT.allocate(S.NPTS, ncomp);
    S.NSET.allocate(1, S.NPTS);
    for (integer i = 1; i <= S.NPTS; ++i) S.TIME(i, 1) = spacing[std::size_t(i - 1)];
    const integer n = integer(rho.size());
    const integer nprop = ncomp;
    S.M.NLAYER = n;
    S.M.NPROP = nprop;
    S.M.NPAR = nprop * n + n - 1;
    S.M.PAR.allocate(S.M.NPAR);
    for (integer j = 1; j <= n; ++j) S.M.PAR(j) = rho[std::size_t(j - 1)];
    for (integer j = 1; j < n; ++j) S.M.PAR(nprop * n + j) = thick[std::size_t(j - 1)];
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
