#include "inversion/inversion.h"

#include <algorithm>
#include <new>
#include <cmath>
#include <vector>

#include "lib/numerics.h"
#include "forward/error_weights.h"
#include "forward/fit_measure.h"
#include "forward/forward_reuse.h"
#include "inversion/inversion_parts.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"
#include "inversion/model_hooks.h"
#include "inversion/resolution.h"
#include "forward/run_split.h"
#include "forward/side_by_side.h"
#include "sounding/record_shape.h"

namespace qv {

using namespace iteration;

namespace {

// A value no forward routine writes as an RMS error, set before each run to
// see whether the run wrote an error-weighted misfit.
constexpr real NO_WEIGHTED_MISFIT = -1.0f;

// Fewest derivative runs for which the unperturbed model's record is worth
// the run that makes it: a transient of three layers (five runs) took 3-5 %
// more work with one.
constexpr integer REUSEMINFREE = 8;

}  // namespace

namespace iteration {

// Every interrupt poll of an iteration on the window's thread is also where
// its progress dialog comes up once the command has run long, however long
// the step under way. A worker's reads the flag that thread raises.
bool interrupted(const InversionWork& W) {
    if (W.STOP) return W.STOP->load();
    if (ProgressSink* p = sink(W)) return p->cancelled();
    return false;
}

ProgressSink* sink(const InversionWork& W) { return W.STOP ? nullptr : W.PROGRESS; }

// One forward run, keeping or reading REUSE's record where FWD keeps one;
// true when it wrote an error-weighted misfit (RMSWGT keeps its value
// otherwise). Touches nothing outside S, so runs go side by side.
bool run_forward(SOUNDING& S, FWDROUTINE FWD, FWDREUSEREC* REUSE) {
    const real before = S.RMSWGT;
    S.RMSWGT = NO_WEIGHTED_MISFIT;
    const FWDREUSING reusing = REUSE ? FWDREUSINGFORM(FWD) : nullptr;
    if (reusing)
        reusing(S, REUSE);
    else
        FWD(S);
    const bool weighted = S.RMSWGT != NO_WEIGHTED_MISFIT;
    if (!weighted) S.RMSWGT = before;
    return weighted;
}

}  // namespace iteration

namespace {

// The parameters the iteration moves, one derivative run each.
std::vector<integer> free_parameters(const MODEL& M) {
    std::vector<integer> free;
    for (integer i = 1; i <= M.NPAR; ++i)
        if (!M.LFIX(i)) free.push_back(i);
    return free;
}

// Whether FWD keeps a record for NFREE derivative runs.
bool worth_a_record(FWDROUTINE FWD, std::size_t NFREE) {
    return NFREE >= std::size_t(REUSEMINFREE) && FWDRECORDS(FWD);
}

}  // namespace

void iteration::forget_record(InversionWork& W) {
    W.NEXTRECORD = FWDREUSEREC();
    W.NEXTPAR.deallocate();
}

double iteration::run_keeping(SOUNDING& S, FWDROUTINE FWD, InversionWork& W) {
    forget_record(W);
    if (!worth_a_record(FWD, free_parameters(S.M).size())) {
        RUNFWD(S, FWD, W);
        return -1;
    }
    const ONETHREADTIMER timer;
    W.NEXTRECORD.RECORDING = true;
    W.LWGTRUN = iteration::run_forward(S, FWD, &W.NEXTRECORD);
    W.NEXTRECORD.RECORDING = false;
    if (!W.NEXTRECORD.RECORD) return -1;
    W.NEXTPAR = S.M.PAR;
    return timer.SECONDS();
}

namespace {

void release_work(InversionWork& W) {
    W.RESID.deallocate();
    W.SENS.deallocate();
    W.SENSOBS.deallocate();
    W.SYN0.deallocate();
    W.ATR.deallocate();
    W.ATA.deallocate();
    W.AUG.deallocate();
    W.BESTPAR.deallocate();
}

integer allocate_work(integer NPTS, integer NCOMP, integer NPAR, bool LINEAR, InversionWork& W) {
    const int64_t ndata = int64_t(NPTS) * NCOMP, npar = NPAR;
    integer st = 0;
    if (st == 0) st = ALLOCWORK(W.RESID, ndata);
    if (st == 0) st = ALLOCWORK(W.SENS, std::max(ndata * npar, npar * npar));
    if (st == 0 && LINEAR) st = ALLOCWORK(W.SENSOBS, std::max(ndata * npar, npar * npar));
    if (st == 0) st = ALLOCWORK(W.SYN0, NPTS, NCOMP);
    if (st == 0) st = ALLOCWORK(W.ATR, npar);
    if (st == 0) st = ALLOCWORK(W.ATA, npar * npar);
    if (st == 0) st = ALLOCWORK(W.AUG, npar * (npar + 1));
    if (st == 0) st = ALLOCWORK(W.BESTPAR, npar);
    if (st != 0) release_work(W);
    return st;
}

// The log ratio of two MT phases, each raised by 45 degrees.
real phase_ratio(real a, real b) { return std::log10((std::fabs(a) + 45.0f) / (std::fabs(b) + 45.0f)); }

// Whether value (i, j) is no reading of the fit: masked, or missing.
bool left_out(const SOUNDING& S, integer i, integer j) { return LVALUEMASKED(S, i, j) || S.VOLTS(i, j) >= 1e10f; }

// Residual of data value k, point i of component j, in the measure RULES
// give its component: log ratio, phase ratio, relative or plain difference,
// 0 where the point does not count, times its row's weight where S weighs by
// its error bars. A relative difference is relative to the larger of the
// reading's magnitude and its floor.
real residual(const SOUNDING& S, const InversionRules& RULES, integer i, integer j, integer k) {
    const real o = S.VOLTS(i, j), s = S.SVOLT(i, j);
    const RESIDUALMEASURE measure = RULES.measure(j);
    const bool plain = measure == RESIDUALMEASURE::PLAIN;
    // A synthetic that could not be computed (1e20) is left out of the
    // misfit; an observed or synthetic 0 is a reading only where the
    // difference is plain.
    if (left_out(S, i, j) || (plain ? std::fabs(s) >= 1e10f : o == 0 || s == 0)) return 0;
    real r = 0;
    switch (measure) {
        case RESIDUALMEASURE::PLAIN: r = o - s; break;
        case RESIDUALMEASURE::PHASE: r = phase_ratio(o, s); break;
        case RESIDUALMEASURE::LOG: r = RULES.SIGNEDLOGS ? LOGRESIDUAL(o, s) : std::log10(std::fabs(o / s)); break;
        case RESIDUALMEASURE::RELATIVE: r = (o - s) / std::max(std::fabs(o), RULES.floor(k)); break;
    }
    if (LEQNAN(r)) r = 0;
    const real weight = RULES.weight(k);
    if (weight >= 0) r *= weight;
    return r;
}

// Sensitivity of data value k (point i of component j) to log10 of parameter
// ip (value p before the step), from the stepped run's value y and the start
// value y0, in the measure of its residual. OBSERVED: a relative difference
// is taken relative to the observed value, as its residual is, rather than
// to the synthetics. Either way the value it is relative to is at least the
// reading's floor.
real sensitivity(const SOUNDING& S, const InversionRules& RULES, integer i, integer j, integer k, integer ip, real p,
                 real y0, real y, real SCALE, bool OBSERVED) {
    // A value that is no reading has no row in the step: it would hold the
    // model back as if it were one the model must not move.
    if (left_out(S, i, j)) return 0;
    const RESIDUALMEASURE measure = RULES.measure(j);
    const real FLOOR = RULES.floor(k);
    real d;
    if (OBSERVED && measure == RESIDUALMEASURE::RELATIVE) {
        const real o = S.VOLTS(i, j);
        d = o == 0 || o >= 1e10f ? 0.0f : (y - y0) * SCALE / std::max(std::fabs(o), FLOOR);
    } else if (measure == RESIDUALMEASURE::PLAIN) {
        d = std::fabs(y) >= 1e10f || std::fabs(y0) >= 1e10f ? 0.0f : (y - y0) * SCALE;
    } else if (measure == RESIDUALMEASURE::PHASE) {
        d = std::fabs(y) >= 1e10f || std::fabs(y0) >= 1e10f ? 0.0f : phase_ratio(y, y0) * SCALE;
    } else if (measure == RESIDUALMEASURE::LOG) {
        // A zero on either side has no logarithm; such a point's residual is
        // 0 as well, so it gets no sensitivity either.
        const real o = S.VOLTS(i, j);
        if (y == 0 || y0 == 0)
            d = 0;
        else if (RULES.SIGNEDLOGS && (OPPOSITESIGNS(y, o) || OPPOSITESIGNS(y0, o)))
            d = (LOGRESIDUAL(o, y0) - LOGRESIDUAL(o, y)) * SCALE;
        else
            d = std::log10(std::fabs(y / y0)) * SCALE;
    } else {
        d = 2 * (y - y0) * SCALE / std::max(std::fabs(y) + std::fabs(y0) + 1e-20f, 2 * FLOOR);
    }
    if (!std::isfinite(d)) d = 0;
    const MODEL& M = S.M;
    if (M.LMTP(ip))
        d *= std::min({0.5f, std::max(0.1f, (M.PARU(ip) - p) / p), std::max(0.1f, (p - M.PARD(ip)) / p)});
    const real weight = RULES.weight(k);
    if (weight >= 0) d *= weight;
    return d;
}

// The forward step of parameter i (value p): the stepped value goes into
// PAR(i) and SCALE becomes 1 / log10 of the step ratio. An interface depth
// must stay between its neighbours, so a step that would reach the next
// depth goes down instead, or to the geometric mean with the neighbour
// nearer in log10.
real step_parameter(MODEL& M, integer i, real p) {
    const integer NPL = M.NPROP * M.NLAYER;
    M.PAR(i) = 1.1f * p;
    real SCALE = 24.158857f;
    if (M.LDEPTH && i > NPL && i < M.NPAR && 1.1f * p >= M.PAR(i + 1)) {
        if (i == NPL + 1 || 0.9f * p > M.PAR(i - 1)) {
            M.PAR(i) = 0.9f * p;
            SCALE = -21.854300f;
        } else {
            const real q = p * p >= M.PAR(i - 1) * M.PAR(i + 1) ? M.PAR(i + 1) : M.PAR(i - 1);
            M.PAR(i) = std::sqrt(p * q);
            SCALE = 1.0f / std::log10(std::fabs(M.PAR(i) / p) + 1e-30f);
        }
    }
    return SCALE;
}

constexpr std::string_view DERIVATIVESTEXT = "Calculating Partial Derivatives...";
constexpr std::string_view SEARCHTEXT = "Solve and test...";

// What the window sees of the iteration: the stage it is at and its bar in
// the progress dialog (kept in the sink for the poll that may bring the
// dialog up), and the clocks the dialog is decided by. An iteration with no
// sink (a worker of a batch, a computation nobody watches) shows nothing.

// The iteration moves on to the stage TEXT with a bar of N steps: noted for
// the poll that may bring the dialog up, and shown when it is up. The
// derivatives' stage is shown by their first run (derivatives_begun).
void stage(std::string_view TEXT, integer N, const InversionWork& W) {
    ProgressSink* p = sink(W);
    if (!p) return;
    p->NOW = PROGRESSSTATE{true, PROGRESSKIND::INVERSION, TEXT, N, 0};
    if (p->SHOWN && TEXT != DERIVATIVESTEXT) p->stage(PROGRESSKIND::INVERSION, TEXT, N);
}

// The first of NFREE derivative runs, THREADS at once, is done: the dialog
// comes up when the runs will take more than two seconds or the command has
// run long.
void derivatives_begun(integer NFREE, integer THREADS, const InversionWork& W) {
    ProgressSink* p = sink(W);
    if (!p) return;
    p->TFIRST = MODELSEAMS.CLOCK();
    p->SHOWN = real(NFREE) / real(THREADS) * (p->TFIRST - p->TSTART) > 2.0f ||
               (p->COMMAND && p->TFIRST - p->TCOMMAND > SLOWCOMMAND);
    if (p->SHOWN) p->start(PROGRESSKIND::INVERSION, DERIVATIVESTEXT, NFREE);
}

// The damping search begins: the clock restarts after each derivative pass.
void search_begins(const InversionWork& W) {
    if (ProgressSink* p = sink(W)) p->TSTART = MODELSEAMS.CLOCK();
}

// The iteration is over (DONE: not interrupted): its dialog goes.
void iteration_ends(bool DONE, const InversionWork& W) {
    ProgressSink* p = sink(W);
    if (p && p->SHOWN) p->end(PROGRESSKIND::INVERSION, DONE);
}

// A single iteration's command is over: no computation's progress stands.
void command_ends(const InversionWork& W) {
    if (ProgressSink* p = sink(W)) p->NOW = PROGRESSSTATE();
}

}  // namespace

namespace iteration {

void bar(integer value, const InversionWork& W) {
    ProgressSink* p = sink(W);
    if (!p) return;
    p->NOW.VALUE = value;
    if (p->SHOWN) p->value(PROGRESSKIND::INVERSION, value);
}

}  // namespace iteration

real MISFIT(const SOUNDING& S, const InversionWork& W) { return S.LERRBAR && W.LWGTRUN ? S.RMSWGT : S.RMSLOG; }

real STOPFIT(const SOUNDING& S, const InversionRules& RULES) {
    if (!RULES.STOPBYSIZE) return S.RMSPCT;
    // The readings CALC_MAXMIN counts: unmasked, not missing, with a
    // synthetic it could compute.
    const integer NC = std::min<integer>(S.NCOMP, 2);
    if (!HOLDS(*S.VOLTS, S.NPTS, NC) || !HOLDS(S.SVOLT, S.NPTS, NC) || (S.LMASKON && !HOLDS(*S.LMASK, S.NPTS, NC)))
        return S.RMSPCT;
    double sum = 0;
    integer n = 0;
    for (integer j = 1; j <= NC; ++j)
        for (integer i = 1; i <= S.NPTS; ++i) {
            const double o = S.VOLTS(i, j);
            if ((S.LMASKON && S.LMASK(i, j)) || o > 1e10 || !(std::fabs(S.SVOLT(i, j)) < 1e10f)) continue;
            sum += o * o;
            ++n;
        }
    if (n < 1 || !(sum > 0)) return S.RMSPCT;
    return real(100 * S.RMSPCT / std::sqrt(sum / n));
}

bool FITWITHIN(const SOUNDING& S, const STOPREC& STOP, const InversionRules& RULES) {
    return STOPFIT(S, RULES) < STOP.ERRMIN;
}

void RUNFWD(SOUNDING& S, FWDROUTINE FWD, InversionWork& W) { W.LWGTRUN = run_forward(S, FWD); }

namespace {

// Whether the iteration's best model fits better than the model it started
// from, whose misfit is E0.
bool improved(real E0, const InversionWork& W) { return W.BESTERR < E0; }

// Whether the best model gained little over E0 (under 2 %).
bool gained_little(real E0, const InversionWork& W) { return !(W.BESTERR < SMALLGAIN * E0); }

// Whether S can be inverted: it has readings and layers, and its arrays
// hold what its counts say (a damaged file's record is left as it is).
bool iterable(const SOUNDING& S) { return S.NPTS >= 1 && S.M.NLAYER >= 1 && INVERSIONSHAPEOK(S); }

// A free chargeability at or below 0 (a typed or an older model) starts from
// a small positive value: the steps multiply, so it could neither leave 0 nor
// change its sign. A held one stays as the user set it. True when one was
// lifted.
bool lift_chargeabilities(SOUNDING& S) {
    MODEL& M = S.M;
    bool lifted = false;
    for (integer i = 1; i <= M.NPAR; ++i) {
        if (LIPVALUE(M, i) && !M.LFIX(i) && !(M.PAR(i) > 0)) {
            M.PAR(i) = IPLIFT(S.IPUNIT);
            lifted = true;
        }
    }
    return lifted;
}

// Readies S's model for an iteration and makes sure S holds its synthetics
// (FRESH: they are there already). False when there is nothing to invert,
// the run gave no synthetics or the user interrupted.
bool ready_to_iterate(SOUNDING& S, FWDROUTINE FWD, bool FRESH, InversionWork& W) {
    if (!iterable(S)) return false;
    stage(DERIVATIVESTEXT, integer(free_parameters(S.M).size()), W);
    if (lift_chargeabilities(S)) FRESH = false;
    if (!FRESH) RUNFWD(S, FWD, W);
    return S.LSYNTH && !interrupted(W);
}

// The residuals of S's synthetics into RESID, and the synthetics into SYN0.
void residuals(const SOUNDING& S, InversionWork& W) {
    for (integer j = 1; j <= S.NCOMP; ++j)
        for (integer i = 1; i <= S.NPTS; ++i) {
            const integer k = integer((j - 1) * int64_t(S.NPTS) + i);
            W.RESID(k) = residual(S, W.RULES, i, j, k);
            W.SYN0(i, j) = S.SVOLT(i, j);
        }
}

// A bound the value has left no longer holds it.
void drop_bounds_left(MODEL& M) {
    for (integer i = 1; i <= M.NPAR; ++i) {
        const real p = M.PAR(i);
        if (!M.LFIX(i) && M.LMTP(i) && (p > M.PARU(i) || p < M.PARD(i))) {
            M.PARU(i) = 0;
            M.PARD(i) = 0;
            M.LMTP(i) = false;
        }
    }
}

// A layer's resistivity the iteration before resolved to less than this
// (the diagonal of its resolution matrix) rises in one step by no more than
// its resolution's part of it of the usual limit, nor less than RISEFLOOR of
// it.
constexpr real RESOLVEDWELL = 0.5f, RISEFLOOR = 0.05f;

// The limits of RISEPART from S's resolution matrix, that of the iteration
// before, where the rules hold a resistivity's rise (none without one). Only
// the rise is held: a layer on its way to a conductor resolves as little as
// a thin one, and moves freely.
void rise_parts(const SOUNDING& S, InversionWork& W) {
    W.RISEPART.deallocate();
    const MODEL& M = S.M;
    const int64_t npacked = int64_t(M.NPAR) * (M.NPAR + 1) / 2;
    if (!W.RULES.RISEHELD || !S.LRESOLV || S.RESOLV.size() != npacked) return;
    W.RISEPART.allocate(M.NPAR, 0.0f);
    for (integer i = 1; i <= M.NLAYER; ++i) {
        const real r = S.RESOLV(integer(PACKEDINDEX(i, i)));
        if (r < RESOLVEDWELL) W.RISEPART(i) = std::max(RISEFLOOR, r / RESOLVEDWELL);
    }
}

// What an interrupted iteration gives back: the model it started from, with
// that model's synthetics (kept in SYN0) and fit errors.
struct ITERSTART {
    Array1<real> PAR;
    real RMSLOG, RMSPCT, RMSWGT;
    logical LWGTRUN;

    ITERSTART(const SOUNDING& S, const InversionWork& W)
        : PAR(S.M.PAR), RMSLOG(S.RMSLOG), RMSPCT(S.RMSPCT), RMSWGT(S.RMSWGT), LWGTRUN(W.LWGTRUN) {}

    void give_back(SOUNDING& S, InversionWork& W) const {
        S.M.PAR = PAR;
        for (integer j = 1; j <= S.NCOMP; ++j)
            for (integer i = 1; i <= S.NPTS; ++i) S.SVOLT(i, j) = W.SYN0(i, j);
        S.RMSLOG = RMSLOG;
        S.RMSPCT = RMSPCT;
        S.RMSWGT = RMSWGT;
        W.LWGTRUN = LWGTRUN;
    }
};

// One column of the sensitivities, and with linear data the same relative
// to the observed values.
struct COLUMN {
    Array1<real> SENS, OBS;
};

// Column i of the sensitivities, from a run of R (S or a copy of it) with
// parameter i stepped, against the synthetics SYN0 of the unstepped model;
// R's model is as before afterwards. Writes nothing but R and reads no work
// record but the RULES the calling thread keeps as they are, so runs side by
// side give their columns back and only the calling thread stores them.
COLUMN sensitivity_column(integer i, SOUNDING& R, FWDROUTINE FWD, const Array2<real>& SYN0,
                          const InversionRules& RULES, FWDREUSEREC* REUSE) {
    const integer NPTS = R.NPTS, NCOMP = R.NCOMP;
    const bool LINEAR = RULES.LINEAR;
    const real p = R.M.PAR(i);
    const real SCALE = step_parameter(R.M, i, p);
    (void)run_forward(R, FWD, REUSE);
    R.M.PAR(i) = p;
    COLUMN c;
    c.SENS.allocate(NPTS * NCOMP);
    if (LINEAR) c.OBS.allocate(NPTS * NCOMP);
    for (integer j = 1; j <= NCOMP; ++j)
        for (integer i2 = 1; i2 <= NPTS; ++i2) {
            const integer k = (j - 1) * NPTS + i2;
            const real y0 = SYN0(i2, j), y = R.SVOLT(i2, j);
            c.SENS(k) = sensitivity(R, RULES, i2, j, k, i, p, y0, y, SCALE, false);
            if (LINEAR) c.OBS(k) = sensitivity(R, RULES, i2, j, k, i, p, y0, y, SCALE, true);
        }
    return c;
}

// Column C as column i of SENS (and SENSOBS).
void store_column(integer i, const COLUMN& C, integer NDATA, integer NPAR, bool LINEAR, InversionWork& W) {
    const View1<real> sens = View2<real>(W.SENS, NDATA, NPAR).column(i);
    std::copy(C.SENS.data(), C.SENS.data() + NDATA, sens.data());
    if (!LINEAR) return;
    const View1<real> obs = View2<real>(W.SENSOBS, NDATA, NPAR).column(i);
    std::copy(C.OBS.data(), C.OBS.data() + NDATA, obs.data());
}

// After each finished derivative run: the interrupt poll, and the progress
// dialog and its bar.
struct DERIVATIVESDONE {
    InversionWork& W;
    integer NFREE, THREADS;
    integer done = 0;

    // False when the user interrupted.
    bool operator()() {
        if (interrupted(W)) return false;
        ++done;
        if (done == 1) derivatives_begun(NFREE, THREADS, W);
        bar(done, W);
        return true;
    }
};

// The unperturbed model's recursions for the derivative runs to start
// from, into REUSE: kept by the run that ended the series' last iteration (or
// began the series) or else by a run of their own, where FWD keeps them and
// NFREE runs are worth it; the runs read it only, side by side. A run of
// their own is timed into RUNSECONDS when that is below 0.
void derivative_record(const SOUNDING& S, FWDROUTINE FWD, std::size_t NFREE, double& RUNSECONDS, FWDREUSEREC& REUSE,
                       InversionWork& W) {
    const bool kept_before =
        W.NEXTRECORD.RECORD && SAMEBITS(std::span<const real>(W.NEXTPAR.data(), std::size_t(W.NEXTPAR.size())),
                                        std::span<const real>(S.M.PAR.data(), std::size_t(S.M.PAR.size())));
    if (kept_before) {
        REUSE.RECORD = std::move(W.NEXTRECORD.RECORD);
    } else if (worth_a_record(FWD, NFREE)) {
        SOUNDING base = S;
        const ONETHREADTIMER timer;
        REUSE.RECORDING = true;
        (void)run_forward(base, FWD, &REUSE);
        REUSE.RECORDING = false;
        // The run of a whole model is what the decisions to go side by side
        // need: with the record a derivative run costs a fraction of one (the
        // top layer's of a resistivity model a twentieth), and the damping
        // trials take the same time to decide.
        if (RUNSECONDS < 0 && REUSE.RECORD) RUNSECONDS = timer.SECONDS();
    }
}

// The sensitivities of the NDATA data values to the parameters FREE into
// SENS (and SENSOBS), one forward run each, side by side when that is worth
// it. RUNSECONDS is the time of one derivative run of the series' earlier
// iterations, or below 0 when none has been timed; then the first run is
// timed here. False when the user interrupted.
bool sensitivities(SOUNDING& S, FWDROUTINE FWD, const std::vector<integer>& FREE, integer NDATA, double& RUNSECONDS,
                   InversionWork& W) {
    const integer NPAR = S.M.NPAR, NFREE = integer(FREE.size());
    const bool LINEAR = W.RULES.LINEAR;
    const Array2<real> syn0 = W.SYN0;
    FWDREUSEREC reuse;
    derivative_record(S, FWD, FREE.size(), RUNSECONDS, reuse, W);
    FWDREUSEREC* const kept = reuse.RECORD ? &reuse : nullptr;
    const InversionRules& rules = W.RULES;
    auto column = [&syn0, &rules, FWD, kept](integer i, SOUNDING& R) {
        return sensitivity_column(i, R, FWD, syn0, rules, kept);
    };
    const integer threads = FWDREENTRANT(FWD) ? SIDEBYSIDETHREADS(NFREE) : 1;
    DERIVATIVESDONE finished{W, NFREE, threads};
    bool stopped = false;
    // Whether the runs are worth going side by side depends on how long one
    // takes: unless an earlier iteration of the series has told, the first is
    // run here and timed. (A run of the start model cannot tell: a smooth
    // start of equal layers is computed as the half-space it is.)
    std::size_t first = 0;
    if (RUNSECONDS < 0 && !FREE.empty()) {
        const ONETHREADTIMER timer;
        store_column(FREE[0], column(FREE[0], S), NDATA, NPAR, LINEAR, W);
        RUNSECONDS = timer.SECONDS();
        first = 1;
        stopped = !finished();
    }
    W.RUNSECONDS = RUNSECONDS;
    const integer rest = integer(FREE.size() - first);
    const bool together = !stopped && threads > 1 && rest > 1 && SIDEBYSIDEWORTH(rest, RUNSECONDS) &&
                          RUNSIDEBYSIDEINTURN(
                              S, rest,
                              [&FREE, first, &column](integer k, SOUNDING& R) {
                                  return column(FREE[first + std::size_t(k - 1)], R);
                              },
                              [&](integer k, const COLUMN& c) {
                                  store_column(FREE[first + std::size_t(k - 1)], c, NDATA, NPAR, LINEAR, W);
                                  if (!finished()) stopped = true;
                                  return !stopped;
                              },
                              RUNSECONDS);
    if (!together) {
        for (std::size_t k = first; k < FREE.size() && !stopped; ++k) {
            store_column(FREE[k], column(FREE[k], S), NDATA, NPAR, LINEAR, W);
            stopped = !finished();
        }
    }
    return !stopped;
}

// The normal equations of the sensitivities in SENS into ATA and ATR; gives
// their trace.
real normal_equations(integer NDATA, integer NPAR, InversionWork& W) {
    const View2<const real> sens(View1<const real>(W.SENS), NDATA, NPAR);
    const View2<real> ata(W.ATA, NPAR, NPAR);
    real TRACE = 0;
    for (integer i = 1; i <= NPAR; ++i) {
        const View1<const real> ci = sens.column(i);
        W.ATR(i) = XTY(ci.data(), 1, W.RESID.data(), 1, ci.size());
        for (integer m = i; m <= NPAR; ++m) {
            const real v = XTY(ci.data(), 1, sens.column(m).data(), 1, ci.size());
            ata(i, m) = v;
            ata(m, i) = v;
        }
        TRACE += ata(i, i);
    }
    return TRACE;
}

// No damping value of the search improved on E0: two more tries. Linear
// data are fitted relative to the observed values but, away from the fit
// (exact_near_fit), their sensitivities are taken relative to the
// synthetics. Those are not the derivatives of the misfit, though, and from a
// smooth start they can point where no damping improves it: the other kind
// (the exact ones there, near the fit the synthetics' ones) gets a search of
// its own. Then the nearest trial's step is cut. A model
// nothing improves (the end of a series) keeps the first search's damping and
// normal equations for its resolution matrix. False when the user
// interrupted.
bool retry_unimproved(SOUNDING& S, FWDROUTINE FWD, real E0, integer NDATA, InversionWork& W) {
    const integer NPAR = S.M.NPAR;
    const bool LINEAR = W.RULES.LINEAR;
    const real damping = W.DAMPING;
    bool searched = true;
    if (LINEAR) {
        std::swap(W.SENS, W.SENSOBS);
        const real trace = normal_equations(NDATA, NPAR, W);
        real lo = trace / 1000, hi = trace;
        SEARCH(lo, hi, W.DAMPING, S, FWD, W);
        if (interrupted(W)) return false;
        searched = lo < hi;
    }
    if (searched && !improved(E0, W)) {
        shorter_steps(S, FWD, W);
        if (interrupted(W)) return false;
    }
    if (!improved(E0, W)) {
        if (LINEAR) {
            std::swap(W.SENS, W.SENSOBS);
            normal_equations(NDATA, NPAR, W);
        }
        W.DAMPING = damping;
    }
    return true;
}

// The damping search from the misfit E0 of the start model, with the tries
// that follow it: the best model found in BESTPAR, the damping for the
// resolution matrix in DAMPING. Near the fit the rules may have the exact
// derivatives of a relative misfit lead (EXACTBELOW). False when the user
// interrupted.
bool search_damping(SOUNDING& S, FWDROUTINE FWD, real E0, integer NDATA, InversionWork& W) {
    const MODEL& M = S.M;
    const InversionRules& rules = W.RULES;
    search_begins(W);
    const bool exact = rules.LINEAR && rules.EXACTBELOW > 0 && E0 < rules.EXACTBELOW;
    if (exact) std::swap(W.SENS, W.SENSOBS);
    const real TRACE = normal_equations(NDATA, M.NPAR, W);
    W.BESTERR = E0;
    W.BESTPAR = M.PAR;
    W.BESTDAMP = 0;
    stage(SEARCHTEXT, 4, W);
    real LO = TRACE / 1000, HI = TRACE;
    SEARCH(LO, HI, W.DAMPING, S, FWD, W);
    if (interrupted(W)) return false;
    // Equations of no trace (nothing free the readings see) give no range.
    if (!(LO < HI)) return true;
    if (!improved(E0, W) && !retry_unimproved(S, FWD, E0, NDATA, W)) return false;
    if (rules.OVERSHOOTCUT && gained_little(E0, W)) {
        overshoot_cut(E0, NDATA, S, FWD, W);
        if (interrupted(W)) return false;
    }
    return true;
}

// In a long valley of models that fit almost alike an iteration's best step
// runs along it only as far as the curvature across the valley lets the
// linear step go. The step from START to the best model is taken twice, four
// and eight times as long while that fits better: a run each, which along a
// straight valley reach what nine iterations did not. False when the user
// interrupted.
bool longer_steps(SOUNDING& S, FWDROUTINE FWD, const Array1<real>& START, InversionWork& W) {
    MODEL& M = S.M;
    const Array1<real> best = W.BESTPAR;
    for (const real times : {2.0f, 4.0f, 8.0f}) {
        for (integer i = 1; i <= M.NPAR; ++i) {
            M.PAR(i) = START(i) > 0 && best(i) > 0 ? START(i) * std::pow(best(i) / START(i), times) : best(i);
            if (M.LMTP(i)) M.PAR(i) = std::max(std::min(M.PAR(i), M.PARU(i)), M.PARD(i));
        }
        // Depths must stay in order.
        bool ordered = true;
        const integer NPL = M.NPROP * M.NLAYER;
        for (integer i = NPL + 2; M.LDEPTH && i <= M.NPAR; ++i) ordered = ordered && M.PAR(i) > M.PAR(i - 1);
        if (!ordered) break;
        RUNFWD(S, FWD, W);
        if (interrupted(W)) return false;
        const real e = MISFIT(S, W);
        if (!(e < W.BESTERR)) break;
        W.BESTERR = e;
        W.BESTPAR = M.PAR;
    }
    return true;
}

// Where the response is far from linear in the parameters, the step the
// sensitivities of the iteration's start model promise falls short. From the
// best model found, the same sensitivities give a further step for the
// residuals left there (the step of the damping chosen, a smooth model's
// roughness measured on that model), taken while it fits better: a run to
// have the residuals and one to try it, as many times as the rules take
// (FURTHERSTEPS). The sensitivities are not formed again, so a step costs two
// runs where an iteration costs one a parameter. Then, where the rules take
// them, longer steps. False when the user interrupted.
bool further_steps(SOUNDING& S, FWDROUTINE FWD, real E0, integer NDATA, InversionWork& W) {
    MODEL& M = S.M;
    const InversionRules& rules = W.RULES;
    if (!(W.BESTERR < E0)) return true;
    if (rules.FURTHERSTEPS == 0) {
        if (!rules.LONGERSTEPS) return true;
        // The trials overwrite the model: each is measured from the
        // iteration's start, which the resolution and the promised gain
        // then read again.
        const Array1<real> start = M.PAR;
        const bool done = longer_steps(S, FWD, start, W);
        M.PAR = start;
        return done;
    }
    const Array1<real> start = M.PAR, atr = W.ATR, resid = W.RESID;
    const real lambda = W.BESTDAMP > 0 ? W.BESTDAMP : W.DAMPING;
    const integer NPAR = M.NPAR;
    const View2<const real> sens(View1<const real>(W.SENS), NDATA, NPAR);
    bool done = true;
    // After a step that fitted better S holds the run of the best model
    // already: a run depends on the model alone, so it is not run again.
    bool bestrun = false;
    for (integer k = 0; k < rules.FURTHERSTEPS; ++k) {
        M.PAR = W.BESTPAR;
        if (!bestrun) RUNFWD(S, FWD, W);
        if (interrupted(W)) {
            done = false;
            break;
        }
        // SYN0 keeps the start's synthetics, which an interrupt gives back.
        for (integer j = 1; j <= S.NCOMP; ++j)
            for (integer i = 1; i <= S.NPTS; ++i) {
                const integer q = integer((j - 1) * int64_t(S.NPTS) + i);
                W.RESID(q) = residual(S, rules, i, j, q);
            }
        for (integer i = 1; i <= NPAR; ++i) {
            const View1<const real> ci = sens.column(i);
            W.ATR(i) = XTY(ci.data(), 1, W.RESID.data(), 1, ci.size());
        }
        Array1<real> par = damped_step(lambda, S, W);
        std::swap(par, M.PAR);
        RUNFWD(S, FWD, W);
        if (interrupted(W)) {
            done = false;
            break;
        }
        const real e = MISFIT(S, W);
        if (!(e < W.BESTERR)) break;
        W.BESTERR = e;
        W.BESTPAR = M.PAR;
        bestrun = true;
    }
    if (done && rules.LONGERSTEPS) done = longer_steps(S, FWD, start, W);
    // The iteration's start, its residuals and its normal equations again:
    // the resolution matrix and the gain the step promised are theirs.
    M.PAR = start;
    W.ATR = atr;
    W.RESID = resid;
    return done;
}

// The resolution matrix of the damping chosen, packed, into S.RESOLV (the
// flag raised only once it is there, so that an interrupt never leaves a
// valid flag on a released array). False when the user interrupted; ISTAT
// receives a failed allocation.
bool resolution_matrix(SOUNDING& S, integer& ISTAT, InversionWork& W) {
    const integer NPAR = S.M.NPAR;
    S.RESOLV.deallocate();
    logical lres = false;
    RESOLV(W.DAMPING, lres, NPAR, W);
    if (interrupted(W)) return false;
    const int64_t npacked = int64_t(NPAR) * (NPAR + 1) / 2;
    if (!lres) {
        ISTAT = ISTAT_NOMEM;
        return true;
    }
    const integer st = ALLOCWORK(S.RESOLV, npacked);
    if (st != 0) {
        ISTAT = st;
        return true;
    }
    std::copy(W.ATA.data(), W.ATA.data() + npacked, S.RESOLV.data());
    S.LRESOLV = true;
    return true;
}

// The best model found installed in S, with its resolution matrix and a run
// of it. PROMISED receives the misfit ratio the sensitivities promised for
// the step. With KEEPNEXT the run keeps the next iteration's record and,
// where it does, its time goes to RUNSECONDS: the time of a run of the
// model the next iteration starts from (a run of a smooth series' uniform
// start, of three layers where the model has many, said little of the
// runs that follow). False when the user interrupted.
bool take_best(SOUNDING& S, FWDROUTINE FWD, integer NDATA, real& PROMISED, integer& ISTAT, bool KEEPNEXT,
               double& RUNSECONDS, InversionWork& W) {
    PROMISED = promised_ratio(S, W.BESTPAR, NDATA, W);
    S.M.PAR = W.BESTPAR;
    if (interrupted(W)) return false;
    if (!resolution_matrix(S, ISTAT, W)) return false;
    if (KEEPNEXT) {
        const double seconds = run_keeping(S, FWD, W);
        if (seconds >= 0) RUNSECONDS = seconds;
    } else {
        RUNFWD(S, FWD, W);
    }
    return true;
}

}  // namespace

void iteration::one_iteration(SOUNDING& S, FWDROUTINE FWD, integer& ISTAT, bool FRESH, double& RUNSECONDS,
                              real& PROMISED, bool KEEPNEXT, InversionWork& W) {
    PROMISED = 1;
    rise_parts(S, W);
    S.LRESOLV = false;
    if (!ready_to_iterate(S, FWD, FRESH, W)) return;
    ISTAT = allocate_work(S.NPTS, S.NCOMP, S.M.NPAR, W.RULES.LINEAR, W);
    if (ISTAT != 0) return;
    // The work arrays hold NPTS NCOMP values, so their count fits.
    const integer ndata = integer(int64_t(S.NPTS) * S.NCOMP);

    residuals(S, W);
    const std::vector<integer> free = free_parameters(S.M);
    const real E0 = MISFIT(S, W);
    const ITERSTART start(S, W);
    drop_bounds_left(S.M);

    const bool done = sensitivities(S, FWD, free, ndata, RUNSECONDS, W) && search_damping(S, FWD, E0, ndata, W) &&
                      further_steps(S, FWD, E0, ndata, W) &&
                      take_best(S, FWD, ndata, PROMISED, ISTAT, KEEPNEXT, RUNSECONDS, W);
    if (!done) start.give_back(S, W);
    iteration_ends(done, W);
    S.LSAVED = false;
    S.LBOUNDS = false;
    release_work(W);
}

void iteration::decide_rules(const SOUNDING& S, InversionWork& W) { W.RULES = INVERSIONRULES(S, W); }

void ONE_ITER(SOUNDING& S, FWDROUTINE FWD, integer& IMODE, integer& ISTAT, InversionWork& W) {
    double untimed = -1;
    real promised = 1;
    // The rules are decided on a run of the model the iteration starts from,
    // which the iteration then begins with.
    bool fresh = false;
    if (iterable(S)) {
        lift_chargeabilities(S);
        RUNFWD(S, FWD, W);
        fresh = true;
    }
    decide_rules(S, W);
    one_iteration(S, FWD, ISTAT, fresh, untimed, promised, false, W);
    command_ends(W);
    (void)IMODE;
}

RESTRICTEDPASS::RESTRICTEDPASS(SOUNDING& S, bool RHOONLY) : S_(S) {
    const integer NL = S.M.NLAYER, NP = std::max<integer>(S.NPTS, 0), c = RHOONLY ? 2 : 1;
    first_ = RHOONLY ? NL + 1 : 1;
    try {
        LFIXSAVE_.assign(std::size_t(NL), false);
        LMASKSAVE_.assign(std::size_t(NP) * 2, false);
    } catch (const std::bad_alloc&) {
        return;
    }
    applied_ = true;
    for (integer k = 0; k < NL; ++k) {
        LFIXSAVE_[std::size_t(k)] = S.M.LFIX(first_ + k);
        S.M.LFIX(first_ + k) = true;
    }
    LMASKONSAVE_ = S.LMASKON;
    for (integer j = 1; j <= 2; ++j)
        for (integer i = 1; i <= NP; ++i) {
            LMASKSAVE_[std::size_t((j - 1) * NP + i - 1)] = S.LMASK(i, j);
            if (!S.LMASKON) S.LMASK(i, j) = false;
        }
    S.LMASKON = true;
    for (integer i = 1; i <= NP; ++i) S.LMASK(i, c) = true;
}

RESTRICTEDPASS::~RESTRICTEDPASS() {
    if (!applied_) return;
    const integer NP = integer(LMASKSAVE_.size() / 2);
    for (std::size_t k = 0; k < LFIXSAVE_.size(); ++k) S_.M.LFIX(first_ + integer(k)) = LFIXSAVE_[k];
    for (integer j = 1; j <= 2; ++j)
        for (integer i = 1; i <= NP; ++i) S_.LMASK(i, j) = LMASKSAVE_[std::size_t((j - 1) * NP + i - 1)];
    S_.LMASKON = LMASKONSAVE_;
}

}  // namespace qv
