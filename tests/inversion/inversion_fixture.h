// Soundings and forward routines for the inversion tests: the system's DC and
// IP responses, and beside them a cheap analytic layered-earth response with
// the shape of a resistivity sounding (the top resistivity at short spacings,
// the half-space at long ones, each interface taking over near twice its
// depth) with an IP response made from it by raising the resistivities, as
// the IP forward routine does. The analytic pair lets the mechanics be
// checked against step sizes and run counts worked out by hand.
#pragma once

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "forward/dc_forward.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"
#include "inversion/model_hooks.h"
#include "sounding/record_shape.h"
#include "tests/support/records.h"

namespace qvtest {

using namespace qv;

// Depth of interface k of M (running sum of thicknesses, or the depth itself).
inline real interface_depth(const MODEL& M, integer k) {
    const integer base = M.NPROP * M.NLAYER;
    if (M.LDEPTH) return M.PAR(base + k);
    real z = 0;
    for (integer j = 1; j <= k; ++j) z += M.PAR(base + j);
    return z;
}

// Apparent resistivity at spacing s of resistivities rho (1-based, NLAYER)
// over the interfaces of M: log rho_a blends the layers' log resistivities.
inline double analytic_rhoa(const MODEL& M, const std::vector<double>& rho, double s) {
    const integer N = M.NLAYER;
    double lr = std::log(rho[N]);
    for (integer k = 1; k <= N - 1; ++k) {
        const double x = s / (2.0 * interface_depth(M, k));
        const double w = 1.0 / (1.0 + x * x);
        lr += (std::log(rho[k]) - std::log(rho[k + 1])) * w;
    }
    return std::exp(lr);
}

// Values a forward routine cannot use are repaired in the model, as the
// system's forward routines do.
inline void repair(MODEL& M) {
    for (integer i = 1; i <= M.NPAR; ++i)
        if (i <= M.NLAYER || i > M.NPROP * M.NLAYER)
            if (M.PAR(i) <= 0) M.PAR(i) = 10.0f;
}

inline void fit_errors(SOUNDING& S, integer ncomp) {
    double sum = 0;
    integer n = 0;
    for (integer c = 1; c <= ncomp; ++c)
        for (integer i = 1; i <= S.NPTS; ++i) {
            if (S.LMASKON && S.LMASK(i, c)) continue;
            if (S.VOLTS(i, c) >= 1e10f) continue;
            const double r = std::log10(std::fabs(double(S.SVOLT(i, c)) / S.VOLTS(i, c)) + 1e-30);
            sum += r * r;
            ++n;
        }
    S.RMSLOG = n > 0 ? real(std::sqrt(sum / n)) : 0;
    S.RMSPCT = n > 0 ? real(100 * (std::pow(10.0, double(S.RMSLOG)) - 1)) : 0;
    S.LSYNTH = true;
    S.LSAVED = false;
}

// A scripted look for the user's Cancel: it is pressed at look number KILLAT
// (the sink keeps it from there).
inline int POLLS = 0, KILLAT = 0;

inline bool SCRIPTED_CANCEL() { return ++POLLS == KILLAT; }

// A sink that shows nothing and asks SCRIPTED_CANCEL for the user's Cancel.
inline ProgressSink CANCELSINK;

// CANCELSINK, fresh, as the sink of W (a command's work record).
inline void scripted_cancel(InversionWork& W) {
    CANCELSINK = ProgressSink();
    CANCELSINK.CANCEL = SCRIPTED_CANCEL;
    W.PROGRESS = &CANCELSINK;
}

// Counts the forward runs of every test.
inline int FWDCALLS = 0;
// Called with the sounding before each run, when set.
inline std::function<void(SOUNDING&)> FWDSPY;

inline void ANALYTIC_DC(SOUNDING& S) {
    ++FWDCALLS;
    if (FWDSPY) FWDSPY(S);
    MODEL& M = S.M;
    repair(M);
    std::vector<double> rho(std::size_t(M.NLAYER) + 1);
    for (integer j = 1; j <= M.NLAYER; ++j) rho[j] = M.PAR(j);
    for (integer i = 1; i <= S.NPTS; ++i) S.SVOLT(i, 1) = real(analytic_rhoa(M, rho, S.TIME(i, 1)));
    fit_errors(S, 1);
}

// Resistivity and IP (IP in percent): the apparent IP is the relative change of
// the apparent resistivity when every resistivity is raised by its IP value.
inline void ANALYTIC_IP(SOUNDING& S) {
    ++FWDCALLS;
    if (FWDSPY) FWDSPY(S);
    MODEL& M = S.M;
    repair(M);
    const integer N = M.NLAYER;
    std::vector<double> rho(std::size_t(N) + 1), raised(std::size_t(N) + 1);
    for (integer j = 1; j <= N; ++j) {
        rho[j] = M.PAR(j);
        raised[j] = rho[j] * (1 + M.PAR(N + j) / 100.0);
    }
    for (integer i = 1; i <= S.NPTS; ++i) {
        const double a = analytic_rhoa(M, rho, S.TIME(i, 1)), b = analytic_rhoa(M, raised, S.TIME(i, 1));
        S.SVOLT(i, 1) = real(a);
        S.SVOLT(i, 2) = real(100 * (b - a) / a);
    }
    fit_errors(S, 2);
}

// Worker threads started through WORKERSTART by counted_start, and those
// still running: tests of work side by side put it there to see that the
// work went side by side and that no worker outlives it.
inline std::atomic<int> STARTEDWORKERS{0}, LIVEWORKERS{0};
inline std::thread counted_start(std::function<void()> BODY) {
    ++STARTEDWORKERS;
    return std::thread([body = std::move(BODY)] {
        ++LIVEWORKERS;
        body();
        --LIVEWORKERS;
    });
}

inline void reset_program_state() {
    RESET_INVERSIONSTATE();
    RESET_MODELHOOKS();
    RESET_MODELSEAMS();
    FWDCALLS = 0;
    FWDSPY = nullptr;
    POLLS = 0;
    KILLAT = 0;
    CANCELSINK = ProgressSink();
}

// The system's own DC and IP forward routines, counted and spied on like the
// analytic ones.
inline void SPIED_DC(SOUNDING& S) {
    ++FWDCALLS;
    if (FWDSPY) FWDSPY(S);
    CALC_DC(S);
}

inline void SPIED_IP(SOUNDING& S) {
    ++FWDCALLS;
    if (FWDSPY) FWDSPY(S);
    CALC_IP(S);
}

struct NamedFwd {
    const char* name;
    FWDROUTINE fwd;
};
inline const NamedFwd DCROUTINES[] = {{"analytic", ANALYTIC_DC}, {"CALC_DC", SPIED_DC}};
inline const NamedFwd IPROUTINES[] = {{"analytic", ANALYTIC_IP}, {"CALC_IP", SPIED_IP}};

// A sounding of npts spacings from 1 to 1000 (equal steps in log) with a model
// of the given layer values and thicknesses; NPROP = 2 when ip is given.
inline SOUNDING make_sounding(const std::vector<real>& rho, const std::vector<real>& thick,
                              const std::vector<real>& ip = {}, integer npts = 20) {
    SOUNDING S;
    S.STYPE = "Schlumberger Array  ";
    const integer ncomp = ip.empty() ? 1 : 2;
    S.LMASKON = true;
    qvtest::size_sounding(S, npts, 2, ncomp, 0);
    S.LOGDAT.fill(logical(true));
    for (integer i = 1; i <= npts; ++i) {
        S.TIME(i, 1) = real(std::pow(10.0, 3.0 * (i - 1) / (npts - 1)));
        S.TIME(i, 2) = 0;
    }
    std::vector<real> values = rho;
    values.insert(values.end(), ip.begin(), ip.end());
    set_layers(S.M, ncomp, values, thick);
    S.LSAVED = true;
    return S;
}

// Fills the observed data with the synthetics of the sounding's own model.
inline void observe(SOUNDING& S, FWDROUTINE fwd) {
    fwd(S);
    for (integer c = 1; c <= S.NCOMP; ++c)
        for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, c) = S.SVOLT(i, c);
    S.LSYNTH = false;
}

inline void set_model(SOUNDING& S, const std::vector<real>& par) {
    for (integer i = 1; i <= S.M.NPAR; ++i) S.M.PAR(i) = par[std::size_t(i - 1)];
}

inline std::vector<real> model_of(const SOUNDING& S) {
    return std::vector<real>(S.M.PAR.begin(), S.M.PAR.end());
}

}  // namespace qvtest
