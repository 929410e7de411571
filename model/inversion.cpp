#include "model/inversion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lib/numerics.h"
#include "model/error_weights.h"
#include "model/fit_measure.h"
#include "model/forward_reuse.h"
#include "model/inversion_parts.h"
#include "model/inversion_state.h"
#include "model/ip_forward.h"
#include "model/model_hooks.h"
#include "model/resolution.h"
#include "model/run_split.h"
#include "model/side_by_side.h"
#include "model/tem_forward.h"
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
    PROGRESSPOLL();
    return MODELSEAMS.LKILL(0);
}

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

double iteration::run_keeping(SOUNDING& S, FWDROUTINE FWD, InversionWork& W) {
    W.NEXTRECORD = FWDREUSEREC();
    W.NEXTPAR.deallocate();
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

// MaxMin readings are percentages of the primary field that pass through 0
// as the frequency rises, and CALC_MAXMIN's misfit is their plain difference.
// Weighted by 1/|o| (residuals) and 1/|s| (sensitivities), as the other
// linear data are, a reading near a zero crossing outweighed the rest a
// hundredfold, each in a different way: the step aimed at a fit the misfit
// does not measure, and from a uniform start no damping value improved it.
// So they are compared as the misfit compares them, whatever LOGDAT says
// (LOGDAT still decides the axis they are drawn on).
bool plain_difference(const SOUNDING& S) { return LISMAXMIN(S.STYPE); }

// Whether S is a loop transient fitted as it is read, sign and all (its
// readings may change sign), rather than as the log of its magnitudes.
bool sign_changes(const SOUNDING& S) { return LISLOOPTEM(S.STYPE) && !S.LOGDAT(1); }

// A transient that changes sign is fitted relative to each reading, and
// each reading's magnitude has a floor there (TEMFLOORS), as in the misfit
// CALC_TEM measures. FLOOR receives it for every data value (element
// (j-1)*NPTS + i), 0 where there is none.
void reading_floors(const SOUNDING& S, Array1<real>& FLOOR) {
    FLOOR.allocate(S.NPTS * S.NCOMP, 0.0f);
    if (!sign_changes(S)) return;
    Array1<real> tem;
    TEMFLOORS(S, tem);
    for (integer i = 1; i <= std::min(tem.size(), S.NPTS); ++i) FLOOR(i) = tem(i);
}

}  // namespace

namespace iteration {

// On the relative misfit of a transient that changes sign, a long step of
// the resistivities could land on a model whose late response vanishes (a
// deep layer of 1e-6 ohm-m): each late reading is then missed by 100 %
// whatever a small change does, no step finds its way back, and smooth
// models ended at 85-135 %. Its resistivities move by at most half a decade
// in one step.
real property_step_limit(const SOUNDING& S) { return sign_changes(S) ? 0.5f : 3.0f; }

}  // namespace iteration

namespace {

// An MT phase is fitted in the measure CALC_MT's misfit takes it in, the
// log ratio of the phases each raised by 45 degrees, so that the step aims at
// the fit the misfit measures. (Fitted relative to each phase, a phase of 20
// degrees weighed ten times what the misfit gives it.)
bool mt_phase(const SOUNDING& S, integer j) { return j == 2 && LISMT(S.STYPE); }
real phase_ratio(real a, real b) { return std::log10((std::fabs(a) + 45.0f) / (std::fabs(b) + 45.0f)); }

// Whether a synthetic of the other sign than its reading misses it, though
// the values are compared by the logarithms of their magnitudes: an EM
// conductivity reading, whose synthetic turns negative over a good conductor
// (CALC_EMS compares them so). Elsewhere the magnitudes alone are compared:
// the TEM half-space pre-fit looks at a transient's magnitudes on purpose.
bool signed_logs(const SOUNDING& S) { return LISEMC(S.STYPE); }

// Whether value (i, j) is no reading of the fit: masked, or missing.
bool left_out(const SOUNDING& S, integer i, integer j) { return LVALUEMASKED(S, i, j) || S.VOLTS(i, j) >= 1e10f; }

// The weight of each data value's row in the step, where S weighs by its
// error bars: 1 / SIGMA of its error (READINGSIGMAS), scaled so that the
// values' mean squared weight is 1. WEIGHT is left empty where S does not
// weigh (every row then counts alike, as the unweighted misfit counts it).
void row_weights(const SOUNDING& S, const Array1<real>& FLOOR, Array1<real>& WEIGHT) {
    WEIGHT.deallocate();
    Array1<real> sigma;
    if (!READINGSIGMAS(S, sigma, &FLOOR)) return;
    double total = 0;
    integer n = 0;
    for (integer k = 1; k <= sigma.size(); ++k)
        if (sigma(k) > 0) total += 1.0 / (double(sigma(k)) * sigma(k)), ++n;
    if (n < 1 || !(total > 0)) return;
    const double scale = std::sqrt(total / n);
    WEIGHT.allocate(sigma.size(), 0.0f);
    for (integer k = 1; k <= sigma.size(); ++k)
        if (sigma(k) > 0) WEIGHT(k) = real(1.0 / (sigma(k) * scale));
}

// Residual of one data value: log ratio, relative or plain difference, 0
// where the point does not count, times its row's WEIGHT where S weighs by
// its error bars (WEIGHT below 0: it does not). A relative difference is
// relative to the larger of the reading's magnitude and FLOOR.
real residual(const SOUNDING& S, integer i, integer j, real FLOOR, real WEIGHT) {
    const real o = S.VOLTS(i, j), s = S.SVOLT(i, j);
    const bool plain = plain_difference(S);
    // A synthetic that could not be computed (1e20) is left out of the
    // misfit; an observed or synthetic 0 is a reading only where the
    // difference is plain.
    if (left_out(S, i, j) || (plain ? std::fabs(s) >= 1e10f : o == 0 || s == 0)) return 0;
    real r = plain                  ? o - s
             : mt_phase(S, j)       ? phase_ratio(o, s)
             : S.LOGDAT(j)          ? (signed_logs(S) ? LOGRESIDUAL(o, s) : std::log10(std::fabs(o / s)))
                                    : (o - s) / std::max(std::fabs(o), FLOOR);
    if (LEQNAN(r)) r = 0;
    if (WEIGHT >= 0) r *= WEIGHT;
    return r;
}

// Whether component j is fitted as differences relative to the observed
// values (linear, and not MaxMin's plain differences nor an MT phase).
bool relative_difference(const SOUNDING& S, integer j) {
    return !plain_difference(S) && !mt_phase(S, j) && !S.LOGDAT(j);
}

// Sensitivity of one data value to log10 of parameter ip (value p before
// the step), from the stepped run's value y and the start value y0.
// OBSERVED: a relative difference is taken relative to the observed value,
// as its residual is, rather than to the synthetics. Either way the value
// it is relative to is at least the reading's FLOOR.
real sensitivity(const SOUNDING& S, integer i, integer j, integer ip, real p, real y0, real y, real SCALE,
                 bool OBSERVED, real FLOOR, real WEIGHT) {
    // A value that is no reading has no row in the step: it would hold the
    // model back as if it were one the model must not move.
    if (left_out(S, i, j)) return 0;
    real d;
    if (OBSERVED && relative_difference(S, j)) {
        const real o = S.VOLTS(i, j);
        d = o == 0 || o >= 1e10f ? 0.0f : (y - y0) * SCALE / std::max(std::fabs(o), FLOOR);
    } else if (plain_difference(S)) {
        d = std::fabs(y) >= 1e10f || std::fabs(y0) >= 1e10f ? 0.0f : (y - y0) * SCALE;
    } else if (mt_phase(S, j)) {
        d = std::fabs(y) >= 1e10f || std::fabs(y0) >= 1e10f ? 0.0f : phase_ratio(y, y0) * SCALE;
    } else if (S.LOGDAT(j)) {
        // A zero on either side has no logarithm; such a point's residual is
        // 0 as well, so it gets no sensitivity either.
        const real o = S.VOLTS(i, j);
        if (y == 0 || y0 == 0)
            d = 0;
        else if (signed_logs(S) && (OPPOSITESIGNS(y, o) || OPPOSITESIGNS(y0, o)))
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
    if (WEIGHT >= 0) d *= WEIGHT;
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

void show_inversion_dialog(integer NFREE) {
    MODELHOOKS.PROGRESSSTART(PROGRESSKIND::INVERSION, DERIVATIVESTEXT, NFREE);
}

// The iteration moves on to the stage TEXT with a bar of N steps: noted for
// the poll that may bring the dialog up, and shown when it is up. The
// derivatives' stage is shown by their first run (DERIVATIVESDONE). A
// worker's iteration shows nothing.
void stage(std::string_view TEXT, integer N, const InversionWork& W) {
    if (W.STOP) return;
    PROGRESSNOW = PROGRESSSTATE{true, PROGRESSKIND::INVERSION, TEXT, N, 0};
    if (LPROGRESS && TEXT != DERIVATIVESTEXT) MODELHOOKS.PROGRESSSTAGE(PROGRESSKIND::INVERSION, TEXT, N);
}

}  // namespace

namespace iteration {

void bar(integer value, const InversionWork& W) {
    if (W.STOP) return;
    PROGRESSNOW.VALUE = value;
    if (!LPROGRESS) return;
    MODELHOOKS.PROGRESSVALUE(PROGRESSKIND::INVERSION, value);
}

}  // namespace iteration

real MISFIT(const SOUNDING& S, const InversionWork& W) { return S.LERRBAR && W.LWGTRUN ? S.RMSWGT : S.RMSLOG; }

real MISFIT(const SOUNDING& S) { return MISFIT(S, INVWORK); }

real STOPFIT(const SOUNDING& S) {
    if (!plain_difference(S)) return S.RMSPCT;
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

bool FITWITHIN(const SOUNDING& S, const STOPREC& STOP) { return STOPFIT(S) < STOP.ERRMIN; }

void RUNFWD(SOUNDING& S, FWDROUTINE FWD, InversionWork& W) { W.LWGTRUN = run_forward(S, FWD); }

void RUNFWD(SOUNDING& S, FWDROUTINE FWD) { RUNFWD(S, FWD, INVWORK); }

namespace {

// Whether the iteration's best model fits better than the model it started
// from, whose misfit is E0.
bool improved(real E0, const InversionWork& W) { return W.BESTERR < E0; }

// Whether the best model gained little over E0 (under 2 %).
bool gained_little(real E0, const InversionWork& W) { return !(W.BESTERR < SMALLGAIN * E0); }

// Whether any component of S is fitted as differences relative to the
// observed values.
bool any_relative_difference(const SOUNDING& S) {
    bool linear = false;
    for (integer j = 1; j <= S.NCOMP; ++j) linear = linear || relative_difference(S, j);
    return linear;
}

// Readies S's model for an iteration and makes sure S holds its synthetics
// (FRESH: they are there already). False when there is nothing to invert,
// the run gave no synthetics or the user interrupted.
bool ready_to_iterate(SOUNDING& S, FWDROUTINE FWD, bool FRESH, InversionWork& W) {
    MODEL& M = S.M;
    if (S.NPTS < 1 || M.NLAYER < 1) return false;
    // A record whose arrays are shorter than its counts say (a damaged file)
    // cannot be inverted; it is left as it is.
    if (!INVERSIONSHAPEOK(S)) return false;
    stage(DERIVATIVESTEXT, integer(free_parameters(M).size()), W);
    // A free chargeability at or below 0 (a typed or an older model) starts
    // from a small positive value: the steps multiply, so it could neither
    // leave 0 nor change its sign. A held one stays as the user set it.
    for (integer i = 1; i <= M.NPAR; ++i) {
        if (LIPVALUE(M, i) && !M.LFIX(i) && !(M.PAR(i) > 0)) {
            M.PAR(i) = IPLIFT(S.IPUNIT);
            FRESH = false;
        }
    }
    if (!FRESH) RUNFWD(S, FWD, W);
    return S.LSYNTH && !interrupted(W);
}

// The weight of row K (row_weights), or -1 where S does not weigh.
real weight_of(const Array1<real>& WEIGHT, integer K) { return WEIGHT.size() > 0 ? WEIGHT(K) : -1.0f; }

// The residuals of S's synthetics into RESID, and the synthetics into SYN0.
void residuals(const SOUNDING& S, const Array1<real>& FLOOR, const Array1<real>& WEIGHT, InversionWork& W) {
    for (integer j = 1; j <= S.NCOMP; ++j)
        for (integer i = 1; i <= S.NPTS; ++i) {
            const integer k = integer((j - 1) * int64_t(S.NPTS) + i);
            W.RESID(k) = residual(S, i, j, FLOOR(k), weight_of(WEIGHT, k));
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
// before (none without one, nor for a smooth model, whose thin layers are
// none of them resolved well). A resistive layer the readings barely see
// saturates: above some resistivity every value answers alike, a step of the
// linearised equations can carry it a decade or three further, and none
// brings it back. The basement of MaxMin readings over 300 / 10 / 1000
// ohm-m ran off to 2e6 ohm-m in this way, as its resolution fell from 0.2 to
// 0; held so, it ends within a decade of the earth's, the fits as they were.
// Only the rise is held: a layer on its way to a conductor resolves as
// little as a thin one, and moves freely.
void rise_parts(const SOUNDING& S, InversionWork& W) {
    W.RISEPART.deallocate();
    const MODEL& M = S.M;
    const int64_t npacked = int64_t(M.NPAR) * (M.NPAR + 1) / 2;
    if (!(LISMAXMIN(S.STYPE) || LISEMC(S.STYPE)) || M.LOCCAM || !S.LRESOLV || S.RESOLV.size() != npacked) return;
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
// R's model is as before afterwards. Reads nothing of INVWORK, so runs side
// by side give their columns back and only the calling thread stores them.
COLUMN sensitivity_column(integer i, SOUNDING& R, FWDROUTINE FWD, const Array2<real>& SYN0, const Array1<real>& FLOOR,
                          const Array1<real>& WEIGHT, bool LINEAR, FWDREUSEREC* REUSE) {
    const integer NPTS = R.NPTS, NCOMP = R.NCOMP;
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
            const real weight = weight_of(WEIGHT, k);
            c.SENS(k) = sensitivity(R, i2, j, i, p, y0, y, SCALE, false, FLOOR(k), weight);
            if (LINEAR) c.OBS(k) = sensitivity(R, i2, j, i, p, y0, y, SCALE, true, FLOOR(k), weight);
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
// dialog, shown once the first run says the derivatives will take more than
// two seconds (or the command has run long); a worker's iteration shows
// none.
struct DERIVATIVESDONE {
    InversionWork& W;
    integer NFREE, THREADS;
    integer done = 0;

    // False when the user interrupted.
    bool operator()() {
        if (interrupted(W)) return false;
        ++done;
        if (done == 1 && !W.STOP) {
            W.TFIRST = MODELSEAMS.CLOCK();
            LPROGRESS = real(NFREE) / real(THREADS) * (W.TFIRST - TSTART) > 2.0f ||
                        (LCOMMAND && W.TFIRST - TCOMMAND > SLOWCOMMAND);
            if (LPROGRESS) show_inversion_dialog(NFREE);
        }
        bar(done, W);
        return true;
    }
};

// The sensitivities of the NDATA data values to the parameters FREE into
// SENS (and SENSOBS), one forward run each, side by side when that is worth
// it. RUNSECONDS is the time of one derivative run of the series' earlier
// iterations, or below 0 when none has been timed; then the first run is
// timed here. False when the user interrupted.
bool sensitivities(SOUNDING& S, FWDROUTINE FWD, const std::vector<integer>& FREE, const Array1<real>& FLOOR,
                   const Array1<real>& WEIGHT, bool LINEAR, integer NDATA, double& RUNSECONDS, InversionWork& W) {
    const integer NPAR = S.M.NPAR, NFREE = integer(FREE.size());
    const Array2<real> syn0 = W.SYN0;
    // The unperturbed model's recursions for the derivative runs to start
    // from, kept by the run that ended the series' last iteration (or began
    // the series) or else by a run of their own; they read it only, side by
    // side.
    FWDREUSEREC reuse;
    const bool kept_before =
        W.NEXTRECORD.RECORD && SAMEBITS(std::span<const real>(W.NEXTPAR.data(), std::size_t(W.NEXTPAR.size())),
                                        std::span<const real>(S.M.PAR.data(), std::size_t(S.M.PAR.size())));
    if (kept_before) {
        reuse.RECORD = std::move(W.NEXTRECORD.RECORD);
    } else if (worth_a_record(FWD, FREE.size())) {
        SOUNDING base = S;
        const ONETHREADTIMER timer;
        reuse.RECORDING = true;
        (void)run_forward(base, FWD, &reuse);
        reuse.RECORDING = false;
        // The run of a whole model is what the decisions to go side by side
        // need: with the record a derivative run costs a fraction of one (the
        // top layer's of a resistivity model a twentieth), and the damping
        // trials take the same time to decide.
        if (RUNSECONDS < 0 && reuse.RECORD) RUNSECONDS = timer.SECONDS();
    }
    FWDREUSEREC* const kept = reuse.RECORD ? &reuse : nullptr;
    auto column = [&syn0, &FLOOR, &WEIGHT, FWD, LINEAR, kept](integer i, SOUNDING& R) {
        return sensitivity_column(i, R, FWD, syn0, FLOOR, WEIGHT, LINEAR, kept);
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
bool retry_unimproved(SOUNDING& S, FWDROUTINE FWD, real E0, bool LINEAR, integer NDATA, InversionWork& W) {
    const integer NPAR = S.M.NPAR;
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

// A transient that changes sign is fitted relative to each reading, and its
// sensitivities are taken relative to the synthetics while the fit is far:
// that keeps a layered fit away from the models whose response vanishes (on
// that misfit they beat any response whose sign changes at the wrong time).
// Near the fit the two differ little on each reading, yet enough that the
// steps lose their way along a valley: from a uniform start the layered
// model of a conductor read outside its loop crawled towards the earth by
// 2-3 % of its misfit an iteration and stopped at 1.3-1.6 times the earth's
// misfit. Within EXACTNEAR of the readings the exact derivatives of the
// misfit (relative to the observed values) lead the search.
constexpr real EXACTNEAR = 0.1f;

bool exact_near_fit(const SOUNDING& S, real E0) {
    return sign_changes(S) && E0 < EXACTNEAR;
}

// The damping search from the misfit E0 of the start model, with the tries
// that follow it: the best model found in BESTPAR, the damping for the
// resolution matrix in DAMPING. False when the user interrupted.
bool search_damping(SOUNDING& S, FWDROUTINE FWD, real E0, bool LINEAR, integer NDATA, InversionWork& W) {
    const MODEL& M = S.M;
    if (!W.STOP) TSTART = MODELSEAMS.CLOCK();
    const bool exact = LINEAR && exact_near_fit(S, E0);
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
    if (!improved(E0, W) && !retry_unimproved(S, FWD, E0, LINEAR, NDATA, W)) return false;
    if (M.LOCCAM && M.NLAYER > 1 && gained_little(E0, W)) {
        overshoot_cut(E0, NDATA, S, FWD, W);
        if (interrupted(W)) return false;
    }
    return true;
}

// Where a transient that changes sign lies in a long valley of models that
// fit almost alike (a conductor's resistivity and thickness at one
// conductance), an iteration's best step runs along it, but only as far as
// the curvature across the valley lets the linear step go: a series of nine
// moved 2-3 % of the way a step. The step from START to the best model is
// taken twice, four and eight times as long while that fits better: a run
// each, which along a straight valley reach what nine iterations did not.
// False when the user interrupted.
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

// Further steps of an iteration at most, each from the best model found with
// the iteration's sensitivities.
constexpr integer FURTHERSTEPS = 2;

// An iteration ends with the step the sensitivities of its start model
// promise, and a series has nine iterations at most. Where the response is
// far from linear in the parameters that is too few: the smooth model of a
// four-layer earth under a central loop stopped at 4.3-5.5 %, over twice its
// layered model's 2.0-2.5 %, still gaining 10-20 % an iteration, and the
// layered model of a transient read outside its loop (which changes sign)
// crawled along the valley of its conductor from a uniform start and stopped
// at two to four times the misfit of the earth. From the best model found,
// the same sensitivities give a further step for the residuals left there
// (the step of the damping chosen, a smooth model's roughness measured on
// that model), taken while it fits better: a run to have the residuals and
// one to try it, at most FURTHERSTEPS times. The sensitivities are not formed
// again, so a step costs two runs where an iteration costs one a parameter.
// Only those two take them: the layered models of the other kinds went as
// far, and from a uniform start also into valleys a series could not leave.
// False when the user interrupted.
bool further_steps(SOUNDING& S, FWDROUTINE FWD, real E0, const Array1<real>& FLOOR, const Array1<real>& WEIGHT,
                   integer NDATA, InversionWork& W) {
    MODEL& M = S.M;
    const bool smooth = M.LOCCAM, signchange = sign_changes(S);
    if (M.NLAYER < 2 || !(W.BESTERR < E0)) return true;
    if (!(smooth || signchange)) return !W.LONGER || longer_steps(S, FWD, M.PAR, W);
    const Array1<real> start = M.PAR, atr = W.ATR, resid = W.RESID;
    const real lambda = W.BESTDAMP > 0 ? W.BESTDAMP : W.DAMPING;
    const integer NPAR = M.NPAR;
    const View2<const real> sens(View1<const real>(W.SENS), NDATA, NPAR);
    bool done = true;
    // After a step that fitted better S holds the run of the best model
    // already: a run depends on the model alone, so it is not run again.
    bool bestrun = false;
    for (integer k = 0; k < FURTHERSTEPS; ++k) {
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
                W.RESID(q) = residual(S, i, j, FLOOR(q), weight_of(WEIGHT, q));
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
    if (done && signchange) done = longer_steps(S, FWD, start, W);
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
    const bool linear = any_relative_difference(S);
    ISTAT = allocate_work(S.NPTS, S.NCOMP, S.M.NPAR, linear, W);
    if (ISTAT != 0) return;
    // The work arrays hold NPTS NCOMP values, so their count fits.
    const integer ndata = integer(int64_t(S.NPTS) * S.NCOMP);

    Array1<real> floor, weight;
    reading_floors(S, floor);
    row_weights(S, floor, weight);
    residuals(S, floor, weight, W);
    const std::vector<integer> free = free_parameters(S.M);
    const real E0 = MISFIT(S, W);
    const ITERSTART start(S, W);
    drop_bounds_left(S.M);

    const bool done = sensitivities(S, FWD, free, floor, weight, linear, ndata, RUNSECONDS, W) &&
                      search_damping(S, FWD, E0, linear, ndata, W) &&
                      further_steps(S, FWD, E0, floor, weight, ndata, W) &&
                      take_best(S, FWD, ndata, PROMISED, ISTAT, KEEPNEXT, RUNSECONDS, W);
    if (!done) start.give_back(S, W);
    if (!W.STOP && LPROGRESS) MODELHOOKS.PROGRESSEND(PROGRESSKIND::INVERSION, done);
    S.LSAVED = false;
    S.LBOUNDS = false;
    release_work(W);
}

void ONE_ITER(SOUNDING& S, FWDROUTINE FWD, integer& IMODE, integer& ISTAT, InversionWork& W) {
    double untimed = -1;
    real promised = 1;
    one_iteration(S, FWD, ISTAT, false, untimed, promised, false, W);
    if (!W.STOP) PROGRESSNOW = PROGRESSSTATE();
    (void)IMODE;
}

void ONE_ITER(SOUNDING& S, FWDROUTINE FWD, integer& IMODE, integer& ISTAT) { ONE_ITER(S, FWD, IMODE, ISTAT, INVWORK); }

}  // namespace qv
