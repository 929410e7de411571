// Soundings of every data kind for the plot tests: the program's default
// sounding as start-up builds it, and one sounding
// of each other kind with readings a field crew could have brought home
// (made from layered earths by textbook formulas, with a little scatter),
// together with stand-ins for the modelling routines the plots draw through
// (MT response and depth transforms, TEM apparent resistivity).
#pragma once

#include <cmath>
#include <complex>
#include <vector>

#include "sounding/default_sounding.h"
#include "sounding/record_shape.h"
#include "sounding/sounding.h"
#include "tests/support/records.h"

namespace qv::gt {

// ---- records --------------------------------------------------------------------

// Sizes S for NPTS points, NCOL abscissa columns, NCOMP components and
// NSWEEP sweeps, as a reader leaves a sounding: masks clear, errors 0, every
// component fitted in log10, each sweep ending at the last point.
inline void shape(SOUNDING& S, integer npts, integer ncol, integer ncomp, integer nsweep) {
    qvtest::size_sounding(S, npts, ncol, ncomp, nsweep);
    S.LOGDAT.fill(logical(true));
    S.NSET.fill(npts);
    S.KCALC.fill(2);
}

// A layered model of values VAL (NPROP blocks of NLAYER) and thicknesses TH.
using qvtest::set_layers;

// The sounding QVSN shows when it starts: "Default Data".
inline SOUNDING default_sounding() {
    SOUNDING S;
    DEFAULTSOUNDING(S);
    return S;
}

// SM as start-up makes it: S's data part, a one-property model, no results.
inline void smooth_twin(SOUNDING& SM, const SOUNDING& S) {
    COPYDATAPART(SM, S);
    SM.M.NPROP = 1;
    SM.M.LOCCAM = true;
    SYNTHRESIZE(SM, S);
}

// A smooth model of NL layers with thicknesses growing by 1.35 from TOP;
// the resistivity of layer j follows RHO(depth of its middle).
template <typename F>
inline void smooth_model(MODEL& M, integer nl, real top, F rho) {
    std::vector<real> val, th;
    real z = 0, t = top;
    for (integer j = 1; j < nl; ++j) {
        val.push_back(rho(z + t / 2));
        th.push_back(t);
        z += t;
        t *= 1.35f;
    }
    val.push_back(rho(z * 1.5f));
    set_layers(M, 1, val, th);
    M.LOCCAM = true;
}

// ---- a small, repeatable scatter ----------------------------------------------------

// Scatter of about +-AMOUNT (relative) for point I, the same in every run.
inline real scatter(integer i, real amount) { return 1 + amount * std::sin(2.7f * real(i) + 0.5f); }

// ---- MT -------------------------------------------------------------------------------

// Surface impedance of layers RHO(1..N) with thicknesses TH(1..N-1) at
// frequency F (Hz): the plane-wave recursion from the bottom up.
inline std::complex<double> mt_impedance(const std::vector<double>& rho, const std::vector<double>& th, double f) {
    const double mu = 4e-7 * M_PI, w = 2 * M_PI * f;
    const std::complex<double> iwm(0, w * mu);
    std::complex<double> Z = std::sqrt(iwm * rho.back());
    for (int j = int(rho.size()) - 2; j >= 0; --j) {
        const std::complex<double> k = std::sqrt(iwm / rho[j]), z = iwm / k;
        const std::complex<double> t = std::tanh(k * th[j]);
        Z = z * (Z + z * t) / (z + Z * t);
    }
    return Z;
}
inline double mt_rhoa(const std::complex<double>& Z, double f) {
    return std::norm(Z) / (2 * M_PI * f * 4e-7 * M_PI);
}
inline double mt_phase(const std::complex<double>& Z) { return std::arg(Z) * 180 / M_PI; }

// Stand-in MT forward routine: apparent resistivity and phase of S's model
// into SVOLT; an observed value of exactly 0 becomes 10, as the program's MT
// routine treats a missing reading.
inline void TEST_CALC_MT(SOUNDING& S) {
    const MODEL& M = S.M;
    std::vector<double> rho, th;
    const integer base = M.NPROP * M.NLAYER;
    double last = 0;
    for (integer j = 1; j <= M.NLAYER; ++j) rho.push_back(M.PAR(j));
    for (integer j = 1; j < M.NLAYER; ++j) {
        const double b = M.PAR(base + j);
        th.push_back(M.LDEPTH ? b - last : b);
        last = M.LDEPTH ? b : last + b;
    }
    for (integer i = 1; i <= S.NPTS; ++i) {
        for (integer c = 1; c <= 2; ++c)
            if (S.VOLTS(i, c) == 0) S.VOLTS(i, c) = 10;
        const auto Z = mt_impedance(rho, th, S.TIME(i, 1));
        S.SVOLT(i, 1) = real(mt_rhoa(Z, S.TIME(i, 1)));
        S.SVOLT(i, 2) = real(mt_phase(Z));
    }
    S.LSYNTH = true;
}

// ---- TEM ----------------------------------------------------------------------------

// Late-time relation between voltage and apparent resistivity of a square
// loop of side L with the receiver at its centre, at gate time t (ms):
// V = C rho^-1.5 t^-2.5 in nV/m^2, C = L^2 M mu0^2.5 / (20 pi^1.5) for the
// transmitter moment M (turns times amperes) in SI units. The fixture's
// current makes C a round TEMC.
constexpr double TEMC = 1.0e6;
inline double tem_late_time_constant(double L, double M) {
    const double mu0 = 4e-7 * M_PI;
    return L * L * M * std::pow(mu0, 2.5) / (20 * std::pow(M_PI, 1.5)) * 1e9 * std::pow(1e3, 2.5);
}
inline real tem_voltage(double rho, double t) { return real(TEMC * std::pow(rho, -1.5) * std::pow(t, -2.5)); }
inline real tem_rho(double v, double t) { return real(std::pow(TEMC / (v * std::pow(t, 2.5)), 2.0 / 3.0)); }

// ---- soundings of each kind --------------------------------------------------------------

// Schlumberger with IP (two panels), observed data and synthetics from the
// system's IP forward routine on a four-layer model; some scatter, two
// points masked, error bars of 3 % and 0.4 IP units.
SOUNDING dcip_sounding();

// MaxMin horizontal coplanar loop-loop sounding over ten frequencies
// (ISNDVAR 1), in-phase and quadrature in percent of the free-air field,
// with a negative in-phase reading at the low frequencies.
SOUNDING maxmin_sounding(integer isndvar = 1);

// EM conductivity-meter readings at several coil spacings and heights,
// both dipoles (ISNDVAR 1), as the EM conductivity grid builds them: two
// sweep entries (NPTS, NPTS) with the pens 2 and 4.
SOUNDING emc_sounding(integer isndvar = 1);

// MT sounding of 25 frequencies from 1000 Hz to 0.001 Hz over a
// three-layer earth: apparent resistivity (log) and phase (linear), errors.
SOUNDING mt_sounding();

// TEM sounding of the given loop type with three overlapping sweeps in the
// pens 2, 8 and 6, voltages from the late-time relation over a layered
// apparent-resistivity curve, with its synthetics.
SOUNDING tem_sounding(const fstr<20>& type);

// A central-loop TEM sounding as the New command leaves it: six readings a
// decade apart from 0.01 ms to 1000 ms, and the start-up model.
SOUNDING new_tem_sounding();

// The DC/IP sounding with a model whose resistivity axis ends at 10^4,
// right where the IP panel's axis starts at 1.5.
SOUNDING wide_ip_sounding();

// The default sounding as a user leaves it after an evening's work: the
// layered model inverted (with the system's DC routine) and its equivalence
// analysed, and a smooth model of fourteen layers of fixed thickness inverted
// in SM, its synthetics computed.
void interpret_default(SOUNDING& S, SOUNDING& SM);

}  // namespace qv::gt
