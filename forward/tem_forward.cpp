#include "forward/tem_forward.h"
#include "forward/forward_reuse.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "lib/debug_log.h"
#include "lib/numerics.h"
#include "lib/spline.h"
#include "forward/em_layered.h"
#include "forward/error_weights.h"
#include "forward/tem_field.h"
#include "forward/tem_loops.h"
#include "forward/tem_receiver.h"
#include "forward/tem_sweeps.h"
#include "forward/tem_units.h"
#include "forward/tem_waveform.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

constexpr integer NGRID = 100;  // room of the time grid
constexpr real MISFIT_FAILED = 1e10f;
constexpr real SYNTH_FAILED = 1e20f;

// The coincident loop's response times its radius and this factor is the
// loop's emf in microvolts per ampere.
constexpr real COINCIDENT_FACTOR = 2.5132f * 1.7724539f;
// Earliest and latest times of the transform (seconds), from the gate range in
// ms: five steps of the time grid below the first gate and three above the
// last, so that no gate is read near an end of the spline, whose natural end
// conditions cost some 0.7 % within a step of its first knot and 0.2 % within
// one of its last.
constexpr real TMIN_FACTOR = 0.0003f, TMAX_FACTOR = 0.002f, TMAX_ADD = 0.001f;
// Share of the gate time that a receiver gate spans on the per-sweep path.
constexpr real GATE_WIDTH = 0.23f;

enum class LoopKind { Central, Coincident, Fixed };

// The result of a model or record that cannot be evaluated: no synthetics to
// show or export, and a misfit no trial model can win with.
void mark_failed(SOUNDING& S) {
    S.RMSLOG = MISFIT_FAILED;
    S.RMSPCT = MISFIT_FAILED;
    S.LSYNTH = false;
    if (S.SVOLT.extent2() >= 1) {
        const integer n = std::min(S.NPTS, S.SVOLT.extent1());
        for (integer i = 1; i <= n; ++i) S.SVOLT(i, 1) = SYNTH_FAILED;
    }
}

// The record holds what its counts say: the point arrays, SVOLT and LOGDAT,
// and the model's parameters.
bool record_complete(const SOUNDING& S) {
    return S.NPTS >= 0 && TEMPOINTS(S) == S.NPTS && HOLDS(S.SVOLT, S.NPTS, 1) && HOLDS(*S.LOGDAT, 1) &&
           MODELVALUESOK(S.M);
}

bool depths_in_order(const MODEL& M) {
    if (!M.LDEPTH || M.NLAYER <= 1) return true;
    const integer d0 = M.NPROP * M.NLAYER;
    for (integer i = 1; i <= M.NLAYER - 2; ++i)
        if (!(M.PAR(d0 + i) < M.PAR(d0 + i + 1))) return false;
    return true;
}

// Fits the natural spline through the first N knots of SP.
void fit_spline(SplineState& SP, integer N) {
    SP.NSPL = N;
    const real natural[2] = {0, 0};
    real w1[NGRID], w2[NGRID];
    SPLINP(0, 0, natural, w1, w2, SP);
}

void set_ordinates(SplineState& SP, const real* Y, integer N) {
    for (integer i = 1; i <= N; ++i) SP.YSPL(i) = Y[i - 1];
    fit_spline(SP, N);
}

// LOGDAT: log residuals unless the receiver is outside the loop and the first
// and last unmasked observed voltages differ in sign.
bool log_residuals(const SOUNDING& S, bool outside) {
    if (!outside) return true;
    const integer n = S.NPTS;
    if (n < 1) return true;
    integer ilast = 1;
    for (integer i = n; i >= 2; --i)
        if (!S.LMASK(i, 1)) {
            ilast = i;
            break;
        }
    integer ifirst = std::min(ilast + 1, n);
    for (integer i = 1; i <= ilast; ++i)
        if (!S.LMASK(i, 1)) {
            ifirst = i;
            break;
        }
    return S.VOLTS(ifirst, 1) / S.VOLTS(ilast, 1) > 0;
}

// Whether the receiver lies outside the loop, in meters.
bool receiver_outside(const SOUNDING& S) {
    const real unit = METERSPERUNIT(S);
    real rx = 0, ry = 0;
    RECEIVERAT(S, rx, ry);
    return RECEIVEROUTSIDE(unit * S.LOOPX, unit * S.LOOPY, unit * rx, unit * ry);
}

// Whether reading I counts in the fit of a transient, whatever the model.
bool counts(const SOUNDING& S, integer I) {
    const real o = S.VOLTS(I, 1);
    return !S.LMASK(I, 1) && o != 0 && std::fabs(o) < 1e10f;
}

// Latest time that the earlier edges of a bipolar waveform reach back to, in
// seconds: (2 BIPCOUNT1 - 1) or (2 BIPCOUNT2 - 2) quarter periods, over every
// sweep with points and a repetition frequency.
real bipolar_extent(const SOUNDING& S) {
    real tbip = 0;
    const integer nsw = TEMSWEEPCOUNT(S);
    for (integer k = 1; k <= nsw; ++k) {
        const real f = S.FREQ(k);
        if (S.NSET(k) < 1 || !(f > 0)) continue;
        const integer n = TEMBIPINDEX(f);
        if (bipcount1(n) > 0 || bipcount2(n) > 1) {
            const real t = std::max(real(2 * bipcount1(n) - 1) * 0.25f / f, real(2 * bipcount2(n) - 2) * 0.25f / f);
            tbip = std::max(tbip, t);
        }
    }
    return tbip;
}

// Work storage of one run, sized by the grid and the sweeps, with the run's
// own spline and table hint: runs side by side share none of it.
struct Work {
    SplineState SPLINESTATE{NGRID};  // the step response, then each sweep's processed response
    integer ITPLAST = 0;      // the receiver tables' lookup hint (TERPOL)
    real T[NGRID] = {}, Y[NGRID] = {};
    real BASEY[NGRID] = {};   // the step response at the knots
    Array1<real> FLOOR;       // floors of the readings' magnitudes (sign change only)
    Array2<real> W2;          // processed response at the knots, per sweep
    Array1<real> FIRSTGATE;   // time of each sweep's first gate
    Array1<integer> SWEEPEND; // last point of each sweep
};

// The per-sweep receiver chain at the knots, for sweep K; leaves W2(., K).
void process_sweep(const SOUNDING& S, Work& w, integer N, integer K, real tbip, real tlast) {
    SplineState& sp = w.SPLINESTATE;
    const real ramp = S.RAMP(K) * 0.001f;
    const real f = S.FREQ(K);
    const real tl = S.TIME(w.SWEEPEND(K), 1);
    if (K > 1) set_ordinates(sp, w.BASEY, N);

    // Turn-off ramp and the earlier edges of the bipolar waveform.
    for (integer i = 1; i <= N; ++i) {
        const real t = sp.XSPL(i);
        real v = ramp > 0 ? TWINLOGINT(t, ramp, sp) : SPLINU(t, sp);
        if (f > 0 && tbip > 0) TBIPOLARSUM(t, v, tlast, f, tl, sp);
        w.W2(i, K) = v;
    }
    set_ordinates(sp, &w.W2(1, K), N);

    // The receiver coil's own response: a damped oscillator, slower for a
    // large coil.
    RXSAMPLES rx;
    if (S.AREA(K) >= 50)
        GENRXRESPONSE(1.2e-6f, 183000.0f, rx);
    else
        GENRXRESPONSE(5e-8f, 4.4e6f, rx);
    const real mag = SYSMAG(rx.Y, rx.T, rx.N);
    const real first = sp.XSPL(1);
    for (integer i = 1; i <= N; ++i) w.W2(i, K) = SYSCN2(sp.XSPL(i), rx.Y, rx.T, rx.N, first, sp, w.ITPLAST) / mag;
    set_ordinates(sp, &w.W2(1, K), N);

    // The instrument's fixed response after the sweep's delay.
    real tsh = w.FIRSTGATE(K) < 0.02f ? 0.004f : 0.02f;
    tsh += S.TSHIFT(K);
    if (tsh < 0) tsh = 0;
    const real mag16 = SYSMAG(RXRESP16_AMP, RXRESP16_TIME, NRXRESP16);
    for (integer i = 1; i <= N; ++i)
        w.W2(i, K) = SYSCN2(sp.XSPL(i), RXRESP16_AMP, RXRESP16_TIME, NRXRESP16, tsh, sp, w.ITPLAST) / mag16;
}

}  // namespace

bool TEMCHANGESSIGN(const SOUNDING& S) {
    if (S.NPTS < 1 || TEMPOINTS(S) != S.NPTS) return false;
    return !log_residuals(S, receiver_outside(S));
}

void TEMFLOORS(const SOUNDING& S, Array1<real>& FLOOR) {
    const integer npts = std::max<integer>(TEMPOINTS(S), 0);
    FLOOR.allocate(npts, 0.0f);
    Array1<integer> before(npts, 0);  // the nearest reading before each that counts
    const integer nv = TEMVALIDSWEEPS(S);
    integer lo = 1;
    for (integer k = 1; k <= nv; ++k) {
        const integer hi = std::min(TEMSWEEPEND(S, k), npts);
        integer last = 0;
        for (integer i = lo; i <= hi; ++i) {
            before(i) = last;
            if (counts(S, i)) last = i;
        }
        integer after = 0;
        for (integer i = hi; i >= lo; --i) {
            if (before(i) > 0 && after > 0)
                FLOOR(i) = real(std::sqrt(std::fabs(double(S.VOLTS(before(i), 1))) *
                                          std::fabs(double(S.VOLTS(after, 1)))));
            if (counts(S, i)) after = i;
        }
        lo = hi + 1;
    }
}

void CALC_TEM(SOUNDING& S) { CALC_TEM_REUSING(S, nullptr); }

void CALC_TEM_REUSING(SOUNDING& S, FWDREUSEREC* REUSE) {
    if (!record_complete(S)) {
        mark_failed(S);
        return;
    }
    const integer npts = S.NPTS;

    // The loop and the receiver in meters, whatever the sounding's length unit.
    const real unit = METERSPERUNIT(S);
    const real LX = unit * S.LOOPX, LY = unit * S.LOOPY, CX = unit * S.COILX, CY = unit * S.COILY;

    // Receiver position; log residuals unless the observed curve changes sign.
    const bool outside = receiver_outside(S);
    const bool logdat = log_residuals(S, outside);
    for (integer c = 1; c <= std::min(S.NCOMP, S.LOGDAT->size()); ++c) S.LOGDAT(c) = logdat;

    // Depth order.
    if (!depths_in_order(S.M)) {
        mark_failed(S);
        return;
    }

    // A sweep that repeats too fast for its last gate. The command that
    // starts a series of runs tells the user, once.
    integer kbad = 0;
    real fmax = 0;
    if (TEMSWEEPFAULT(S, kbad, fmax)) {
        mark_failed(S);
        return;
    }
    // A value the unit or the loop needs that the record lacks: the
    // command that starts the runs names it, once.
    if (!TEMMISSING(S).empty()) {
        mark_failed(S);
        return;
    }
    // The receiver path follows the sounding's own unit.
    const bool persweep = TEMPERSWEEPPATH(S);

    // Work storage, sized by the sweeps that are modelled (at most one per
    // point, so a sweep count from a file cannot ask for more).
    const integer nv = TEMVALIDSWEEPS(S);
    std::unique_ptr<Work> owner;
    try {
        owner = std::make_unique<Work>();
        owner->SWEEPEND.allocate(nv);
        owner->FIRSTGATE.allocate(nv);
        owner->W2.allocate(persweep ? NGRID : 0, nv);
        if (!logdat) TEMFLOORS(S, owner->FLOOR);
    } catch (const std::bad_alloc&) {
        mark_failed(S);
        return;
    }
    Work& w = *owner;
    for (integer k = 1; k <= nv; ++k) w.SWEEPEND(k) = TEMSWEEPEND(S, k);

    // The loop: the coincident loop as the circle of its area; the central
    // loop (the square about the receiver) and the fixed loop as their sides
    // seen from the receiver.
    LoopKind kind;
    real RCOIN = 0;
    LOOPWIRES wires;
    if (S.STYPE == TYPENAMES::CENTRALLOOP) {
        kind = LoopKind::Central;
        WIRENODES(LX, LX, 0, 0, wires);
    } else if (S.STYPE == TYPENAMES::COINCIDENTLOOP) {
        kind = LoopKind::Coincident;
        RCOIN = std::sqrt(LX * LX / 3.14159265f);
    } else {
        kind = LoopKind::Fixed;
        S.STYPE = TYPENAMES::FIXEDLOOP;
        WIRENODES(LX, LY, CX, CY, wires);
    }

    // First gate of each sweep (the first after the turn-off: a gate time
    // of 0 or worse is no gate), and whether any sweep repeats fast.
    bool highfreq = false;
    if (persweep) {
        for (integer k = 1; k <= nv; ++k) {
            const integer first = k == 1 ? 1 : w.SWEEPEND(k - 1) + 1;
            integer i = first;
            while (i < w.SWEEPEND(k) && !(S.TIME(i, 1) > 0 && S.TIME(i, 1) < INFINITY)) ++i;
            w.FIRSTGATE(k) = S.TIME(i, 1);
            if (S.FREQ(k) > 200) highfreq = true;
        }
    }

    // Time range in ms over the gates that lie after the turn-off.
    real ramp = 0;
    for (integer k = 1; k <= nv; ++k) ramp = std::max(ramp, S.RAMP(k));
    ramp *= 0.001f;
    real tmin = persweep ? (highfreq ? 5e-5f : 0.0012f) : 1e20f;
    real tmax = 0;
    for (integer i = 1; i <= npts; ++i)
        if (S.TIME(i, 1) > 0) FINDNX(&S.TIME(i, 1), 1, tmin, tmax);
    const real tmaxp = tmax + ramp;

    // How far back the bipolar waveform's earlier edges reach (seconds).
    const real tbip = bipolar_extent(S);

    // Step response on the time grid, from the layers of this run's own
    // kernel state, keeping or reading REUSE's record.
    integer N = NGRID;
    w.T[0] = tmin * TMIN_FACTOR;
    w.T[1] = tmaxp * TMAX_FACTOR + TMAX_ADD + tbip;
    TemKernelState TEMKERNEL;
    if (kind == LoopKind::Coincident) {
        TEMFRW(w.T, w.Y, N, RCOIN, S, TEMKERNEL, REUSE);
    } else {
        TEMFRWLOOP(w.T, w.Y, N, wires, S, TEMKERNEL, REUSE);
        // A receiver outside the loop sees the field turn over: the sign
        // follows the first observed voltage that is a reading (a masked
        // first gate of the other sign turned every synthetic over).
        integer first = 1;
        while (first < npts && !counts(S, first)) ++first;
        if (outside && npts >= 1 && S.VOLTS(first, 1) > 0)
            for (integer i = 0; i < N; ++i) w.Y[i] = -w.Y[i];
    }
    N = std::max<integer>(N, 0);

    // The step response as a spline of time in ms.
    SplineState& sp = w.SPLINESTATE;
    for (integer i = 1; i <= N; ++i) {
        sp.XSPL(i) = w.T[i - 1] * 1000;
        sp.YSPL(i) = w.Y[i - 1];
    }
    const real tlast = N >= 1 ? sp.XSPL(N) : 0.0f;
    std::copy(w.Y, w.Y + N, w.BASEY);
    fit_spline(sp, N);

    // The receiver chain of each sweep.
    if (persweep) {
        for (integer k = 1; k <= nv; ++k) process_sweep(S, w, N, k, tbip, tlast);
    }

    // Every gate, with its sweep's ramp, waveform and scale. The response
    // of the central and fixed loops is already the emf per square metre of
    // receiver per ampere-turn (nV); the coincident loop's becomes that
    // over the loop's area.
    real base = 1;
    if (kind == LoopKind::Coincident) base = LX > 0 ? RCOIN * COINCIDENT_FACTOR * 1e3f / (LX * LX) : 0.0f;
    auto scale = [&](integer k) -> real { return base * TEMREADINGSCALE(S, k); };
    integer k = 0;
    real factor = 0, rampk = 0;
    for (integer i = 1; i <= npts; ++i) {
        const bool newsweep = k == 0 || (k <= nv && i > w.SWEEPEND(k));
        if (newsweep) {
            ++k;
            if (k <= nv) {
                factor = scale(k);
                rampk = S.RAMP(k) * 0.001f;
                if (persweep) set_ordinates(sp, &w.W2(1, k), N);
            }
        }
        // A point beyond the sweeps that are modelled has no synthetic.
        if (k > nv) {
            S.SVOLT(i, 1) = 0;
            continue;
        }
        const real t = S.TIME(i, 1);
        real v;
        if (persweep) {
            const real gw = GATE_WIDTH * t;
            v = TWINLOGINT(t - gw / 2, gw, sp);
        } else {
            v = rampk > 0 ? TWINLOGINT(t, rampk, sp) : SPLINU(t, sp);
            if (S.FREQ(k) > 0 && tbip > 0) TBIPOLARSUM(t, v, tlast, S.FREQ(k), S.TIME(w.SWEEPEND(k), 1), sp);
        }
        S.SVOLT(i, 1) = v * factor;
    }

    // Fit error over the points that can be compared. A transient that
    // changes sign is compared relative to each reading, or to its floor
    // where the reading is smaller.
    integer n = npts;
    double sum = 0;
    WEIGHTEDFIT weighted(S, logdat ? nullptr : &w.FLOOR);
    for (integer i = 1; i <= npts; ++i) {
        const real syn = S.SVOLT(i, 1), obs = S.VOLTS(i, 1);
        if (S.LMASK(i, 1) || std::isnan(syn) || syn == 0 || obs == 0 || obs > 1e10f) {
            --n;
            continue;
        }
        const double r = logdat ? std::log10(std::fabs(double(syn) / double(obs)) + 1e-30)
                                : (double(obs) - syn) / std::max(std::fabs(double(obs)), double(w.FLOOR(i)));
        sum += r * r;
        weighted.add(i, 1, r);
    }
    if (n >= 1) {
        S.RMSLOG = real(std::sqrt(std::fabs(sum / n) + 1e-30));
        if (logdat) {
            if (std::fabs(S.RMSLOG) < 30) S.RMSPCT = 100 * (std::pow(10.0f, S.RMSLOG) - 1);
        } else {
            S.RMSPCT = 100 * S.RMSLOG;
        }
        weighted.done(S, [logdat](real v) { return logdat ? LOGPERCENT(v) : 100 * v; });
        S.LSYNTH = true;
    } else {
        // Nothing to compare: the run must not pass for a fit, so a trial
        // model of an inversion cannot inherit the misfit of the run before.
        for (integer i = 1; i <= npts; ++i) S.SVOLT(i, 1) = 0;
        DEBUGLOG("INVALID RESULT: PLEASE CHECK GEOMETRY");
        S.RMSLOG = MISFIT_FAILED;
        S.RMSPCT = MISFIT_FAILED;
        S.LSYNTH = false;
    }
    S.LSAVED = false;
}

}  // namespace qv
