// Soundings of the frequency-domain kinds for the forward-routine tests, and
// double-precision references written independently of the code under test.
#pragma once

#include <cmath>
#include <complex>
#include <vector>

#include "sounding/sounding.h"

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
    S.NPTS = integer(time.size());
    S.NCOL = time.empty() ? 1 : integer(time[0].size());
    S.NCOMP = ncomp;
    S.NSWEEP = 1;
    S.LMASKON = true;
    S.LUNIT = UNITLABELS::METERS;
    S.RUNIT = UNITLABELS::OHMM;
    S.ISNDVAR = 1;
    S.TIME.allocate(S.NPTS, S.NCOL);
    for (integer i = 1; i <= S.NPTS; ++i)
        for (integer c = 1; c <= S.NCOL; ++c) S.TIME(i, c) = time[size_t(i - 1)][size_t(c - 1)];
    S.VOLTS.allocate(S.NPTS, ncomp, 1.0f);
    S.UVOLTS.allocate(S.NPTS, ncomp);
    S.LMASK.allocate(S.NPTS, ncomp, logical(false));
    S.LOGDAT.allocate(ncomp, logical(true));
    S.SVOLT.allocate(S.NPTS, ncomp);
    MODEL& M = S.M;
    M.NLAYER = integer(values.size());
    M.NPROP = 1;
    M.NPAR = M.NLAYER + M.NLAYER - 1;
    M.PAR.allocate(M.NPAR);
    M.PARU.allocate(M.NPAR);
    M.PARD.allocate(M.NPAR);
    M.LFIX.allocate(M.NPAR, logical(false));
    M.LMTP.allocate(M.NPAR, logical(false));
    integer k = 1;
    for (real v : values) M.PAR(k++) = v;
    for (real v : thick) M.PAR(k++) = v;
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

}  // namespace freqtest
