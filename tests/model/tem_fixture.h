// TEM soundings built in code for the TEM tests, and the reference formulas
// they are checked against.
#pragma once

#include <cmath>
#include <vector>

#include "sounding/sounding.h"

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
    S.NCOMP = 1;
    S.NCOL = 2;
    S.NSWEEP = integer(sweeps.size());
    S.LOOPX = loopx;
    S.LOOPY = loopy;
    S.COILX = coilx;
    S.COILY = coily;
    S.VUNIT = qv::UNITLABELS::NVM2;
    S.LMASKON = true;
    integer npts = 0;
    for (const Sweep& s : sweeps) npts += integer(s.gates.size());
    S.NPTS = npts;
    S.TIME.allocate(npts, 2);
    S.VOLTS.allocate(npts, 1, 1.0f);
    S.UVOLTS.allocate(npts, 1);
    S.LMASK.allocate(npts, 1, qv::logical(false));
    S.LOGDAT.allocate(1, qv::logical(true));
    const integer ns = S.NSWEEP;
    S.AMPS.allocate(ns);
    S.RAMP.allocate(ns);
    S.FREQ.allocate(ns);
    S.AREA.allocate(ns);
    S.TSHIFT.allocate(ns);
    S.NTURNS.allocate(ns);
    S.NSET.allocate(ns);
    S.KCALC.allocate(ns);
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
    S.SVOLT.allocate(npts, 1);
    return S;
}

// Installs a layered model: resistivities RHO and thicknesses H.
inline void set_model(qv::SOUNDING& S, const std::vector<double>& rho, const std::vector<double>& h,
                      bool depths = false) {
    qv::MODEL& M = S.M;
    M.NLAYER = integer(rho.size());
    M.NPROP = 1;
    M.NPAR = M.NLAYER + M.NLAYER - 1;
    M.LDEPTH = depths;
    M.PAR.allocate(M.NPAR);
    M.PARU.allocate(M.NPAR, 1e6f);
    M.PARD.allocate(M.NPAR, 0.1f);
    M.LFIX.allocate(M.NPAR);
    M.LMTP.allocate(M.NPAR);
    for (integer j = 1; j <= M.NLAYER; ++j) M.PAR(j) = real(rho[std::size_t(j - 1)]);
    for (integer j = 1; j <= M.NLAYER - 1; ++j) M.PAR(M.NLAYER + j) = real(h[std::size_t(j - 1)]);
}

// Ward and Hohmann's central-loop step-off response of a half-space of
// conductivity SIGMA for a circular loop of radius A and current I: dbz/dt in
// T/s at time T seconds.
inline double wh_central_dbdt(double I, double sigma, double a, double t) {
    const double th = std::sqrt(MU0 * sigma / (4 * t));
    const double x = th * a;
    return -I / (sigma * a * a * a) *
           (3 * std::erf(x) - 2 / std::sqrt(M_PI) * x * (3 + 2 * x * x) * std::exp(-x * x));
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

}  // namespace temtest
