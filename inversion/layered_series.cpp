#include "inversion/layered_series.h"

#include <cmath>
#include <limits>
#include <vector>

#include "lib/messages.h"
#include "forward/error_weights.h"
#include "inversion/inversion_parts.h"
#include "inversion/inversion_rules.h"
#include "inversion/inversion_state.h"
#include "inversion/model_hooks.h"
#include "inversion/resolution.h"
#include "inversion/smooth_start.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// A layered fit may be stuck in a local minimum rather than held back by the
// readings where a smooth model fits them better than this (STOPFIT, in
// percent: more than STUCKFACTOR times the smooth fit plus STUCKMARGIN). A
// smooth model fits about as the earth does, and a layered model of the
// earth's own layer count fits within 1.2 times the earth's misfit: one
// further off is worth the layered forms of the smooth model, which are kept
// where they fit better. At 1.2 times plus 0.1 a pole-dipole model stuck at
// 2.86 % beside a smooth fit of 2.34 % (the earth's 2.37 %) was left there.
constexpr real STUCKFACTOR = 1.1f, STUCKMARGIN = 0.05f;

// The most further series one command runs after its first.
constexpr integer MAXFURTHER = 8;
// A further series that gains less than SERIESGAIN but more than this part
// of the misfit still moves along a valley of near fits: the next from where
// it ended is run too, and both are kept where together they gain
// SERIESGAIN.
constexpr real SLOWGAIN = 0.95f;

// Below this many compared values the runs test cannot tell a pattern from
// chance (seven readings of two components: an EM conductivity model stuck
// at 30 % where the readings allow 2 % scored -0.7), and the models of so
// few readings cost little: a fit of them is taken for one that may miss
// in a pattern whatever the score.
constexpr integer FEWVALUES = 20;

// RESIDUALRUNS's score Z over the VALUES compared values.
struct RunsScore {
    real z = 0;
    integer values = 0;
};
RunsScore runs_score(const SOUNDING& S, const InversionRules& RULES);

// The misfit of S as the series compares it, in W.
real misfit_in(const SOUNDING& S, const InversionWork& W) { return MISFIT(S, W); }

// W's iterations try longer steps (LONGER) or not for as long as one of
// these lives.
struct LONGERSTEPS {
    InversionWork& W;
    const bool was;
    LONGERSTEPS(InversionWork& w, bool longer) : W(w), was(w.LONGER) { W.LONGER = longer; }
    ~LONGERSTEPS() { W.LONGER = was; }
    LONGERSTEPS(const LONGERSTEPS&) = delete;
    LONGERSTEPS& operator=(const LONGERSTEPS&) = delete;
};

// Further series on S after the first, run by SERIES (false: interrupted or
// ended with a status), while each gains more than SERIESGAIN; one that gains
// less is taken back, and SHOWN told that S holds the earlier fit again. A
// further series tries longer steps first and, where they gain too little,
// the plain steps of the series a second command would run: from a poor fit
// either can be the one that gains (an EM conductivity model stuck at 30 %
// after its first series came down to 2 % in the plain steps of a second
// command, not in longer ones). Where the longer steps change nothing (a
// smooth model's series: LONGERMATTERS) the plain series would repeat the
// one just taken back to the bit, and is not run: it was a fifth of the DC/IP
// twin's smooth estimate. A layered fit within the stop level goes on too:
// the level ends one series (a fit of 0.6 % where the readings allow 0.25 %
// is within a level of 1 %), not the command. A smooth model's does not: the
// smoothest model that fits the readings as closely as the user asks (STOP's
// level) is the one Occam's method seeks, and a closer fit only roughens it
// to follow the noise.
// CLOSER runs a smooth model's on below the level all the same: the closer
// smooth model the way out of a local minimum asks for (closer_smooth).
template <typename RUN, typename SHOW>
bool further_series(SOUNDING& S, InversionWork& W, const STOPREC& STOP, RUN SERIES, SHOW SHOWN,
                    bool CLOSER = false) {
    for (integer k = 0; k < MAXFURTHER; ++k) {
        if (!S.LSYNTH || (S.M.LOCCAM && !CLOSER && FITWITHIN(S, STOP, W.RULES))) return true;
        const real before = misfit_in(S, W);
        const SOUNDING kept = S;
        bool gained = false;
        // The better of the series that gained too little, where it still
        // gained SLOWGAIN: a layered model's (a smooth model's series end
        // where they always did).
        const bool chain = !S.M.LOCCAM;
        SOUNDING slow;
        real slowfit = SLOWGAIN * before;
        bool slowlonger = false, isslow = false;
        const bool both = LONGERMATTERS(S);
        for (const bool longer : {true, false}) {
            if (!longer && !both) break;
            {
                const LONGERSTEPS steps(W, longer);
                if (!SERIES()) return false;
            }
            const real now = S.LSYNTH ? misfit_in(S, W) : before;
            gained = now < SERIESGAIN * before;
            if (gained) break;
            if (chain && now < slowfit) {
                COPYRESULTS(slow, S);
                slowfit = now;
                slowlonger = longer;
                isslow = true;
            }
            COPYRESULTS(S, kept);
        }
        if (!gained && isslow) {
            COPYRESULTS(S, slow);
            {
                const LONGERSTEPS steps(W, slowlonger);
                if (!SERIES()) return false;
            }
            gained = S.LSYNTH && misfit_in(S, W) < SERIESGAIN * before;
            if (!gained) COPYRESULTS(S, kept);
        }
        if (!gained) {
            SHOWN();
            return true;
        }
    }
    return true;
}

// Whether S's model may be set afresh from a smooth model: every parameter
// free, one property a layer, at least two layers.
bool free_layered_model(const SOUNDING& S) {
    const MODEL& M = S.M;
    if (M.NPROP != 1 || M.NLAYER < 2 || M.LOCCAM) return false;
    for (integer i = 1; i <= M.NPAR; ++i)
        if (M.LFIX(i)) return false;
    return true;
}

// Whether two stop records end series alike.
bool same_stop(const STOPREC& A, const STOPREC& B) {
    return A.FIMPROVE == B.FIMPROVE && A.ERRMIN == B.ERRMIN && A.MAXITER == B.MAXITER;
}

// Whether SM is a smooth model of S's readings as they are now.
bool current_smooth(const SOUNDING& S, const SOUNDING* SM) {
    return SM && SM->LSYNTH && SM->M.LOCCAM && SM->M.NPROP == 1 && SM->M.LDEPTH && SM->M.NLAYER > S.M.NLAYER &&
           SM->NPTS == S.NPTS && SM->VOLTS.shares(S.VOLTS) && SM->STYPE == S.STYPE;
}

}  // namespace

bool ITER_TO_END(SOUNDING& S, FWDROUTINE FWD, const STOPREC& STOP, integer& ISTAT, InversionWork& W,
                 const SERIESVIEW& VIEW) {
    bool cancelled = MORE_ITER(S, FWD, STOP, ISTAT, W, VIEW);
    if (cancelled || ISTAT != 0) return cancelled;
    further_series(
        S, W, STOP,
        [&] {
            cancelled = MORE_ITER(S, FWD, STOP, ISTAT, W, VIEW);
            return !cancelled && ISTAT == 0;
        },
        [&] { iteration::show_fit(S, VIEW); });
    return cancelled;
}

namespace {

RunsScore runs_score(const SOUNDING& S, const InversionRules& RULES) {
    double runs = 0, expected = 0, variance = 0, values = 0;
    // Rules with no measure for a component (a record with nothing to fit)
    // tell nothing.
    if (integer(RULES.MEASURE.size()) < S.NCOMP) return {};
    for (integer j = 1; j <= S.NCOMP; ++j) {
        // A component compared by a ratio (of the values, or of the phases)
        // misses by its magnitudes.
        const RESIDUALMEASURE measure = RULES.measure(j);
        const bool magnitudes = measure == RESIDUALMEASURE::LOG || measure == RESIDUALMEASURE::PHASE;
        double pos = 0, neg = 0, r = 0;
        int last = 0;
        for (integer i = 1; i <= S.NPTS; ++i) {
            const double o = S.VOLTS(i, j), s = S.SVOLT(i, j);
            if (LVALUEMASKED(S, i, j) || !(std::fabs(o) < 1e10) || !(std::fabs(s) < 1e10) || o == 0) continue;
            const double d = magnitudes ? std::fabs(o) - std::fabs(s) : o - s;
            const int sign = d > 0 ? 1 : d < 0 ? -1 : 0;
            if (sign == 0) continue;
            (sign > 0 ? pos : neg) += 1;
            if (sign != last) r += 1;
            last = sign;
        }
        const double n = pos + neg;
        values += n;
        if (n < 2 || pos < 1 || neg < 1) {
            // All of one sign: one run where chance gives about n / 2.
            if (n >= 2) {
                runs += 1;
                expected += 1 + n / 2;
                variance += n / 4;
            }
            continue;
        }
        runs += r;
        expected += 1 + 2 * pos * neg / n;
        variance += 2 * pos * neg * (2 * pos * neg - n) / (n * n * (n - 1));
    }
    if (!(variance > 0)) return {0, integer(values)};
    return {real((runs - expected) / std::sqrt(variance)), integer(values)};
}

}  // namespace

real RESIDUALRUNS(const SOUNDING& S, const InversionRules& RULES) { return runs_score(S, RULES).z; }

bool MAYBESYSTEMATIC(const SOUNDING& S, const InversionRules& RULES) {
    const RunsScore runs = runs_score(S, RULES);
    return runs.z < SYSTEMATICRUNS || runs.values < FEWVALUES;
}

// A smooth layer whose resolution (the diagonal of its resolution matrix)
// reaches this is one the readings see; below the deepest such layer the
// smooth model's values are its smoothing's, not the readings'.
constexpr double SEENRESOLUTION = 0.5;

bool SMOOTHLAYERS(const SOUNDING& SM, MODEL& M, SMOOTHFORM FORM) {
    const MODEL& F = SM.M;
    const integer K = F.NLAYER, N = M.NLAYER;
    if (F.NPROP != 1 || K <= N || N < 1 || !F.LDEPTH || M.NPROP != 1) return false;
    std::vector<double> v(std::size_t(K) + 1, 0.0), w(std::size_t(K) + 1, 1.0), z(std::size_t(K), 0.0);
    for (integer k = 1; k <= K; ++k) {
        if (!(F.PAR(k) > 0)) return false;
        v[std::size_t(k)] = std::log10(double(F.PAR(k)));
    }
    for (integer k = 1; k < K; ++k) z[std::size_t(k)] = F.PAR(F.NLAYER + k);
    // Each smooth layer counts by how well the readings resolve it (the
    // diagonal of its resolution matrix): the deep layers a sounding does not
    // see wander, and counted alike they took a layer of their own (a
    // central loop's 30 / 10 / 1000 ohm-m became 23 / 121 / 4200 ohm-m, the
    // conductor gone). A small floor keeps every layer in some run.
    const int64_t npacked = int64_t(F.NPAR) * (F.NPAR + 1) / 2;
    const bool resolution = SM.LRESOLV && SM.RESOLV.size() == npacked;
    auto resolved = [&](integer k) { return double(SM.RESOLV(integer(PACKEDINDEX(k, k)))); };
    if (FORM == SMOOTHFORM::RESOLVED && resolution)
        for (integer k = 1; k <= K; ++k) w[std::size_t(k)] = std::max(0.01, resolved(k));
    // The layers the readings see, the deepest of them carried down to the
    // basement: where the smooth model bends back below a conductor the
    // readings see last (MaxMin coils 50 m apart over a 5 ohm-m layer at
    // 30 m on 1000 ohm-m), the other forms took that bend for a resistive
    // basement, and their series stayed at 0.47 % where a conductive one
    // reaches 0.28 %.
    if (FORM == SMOOTHFORM::SEEN) {
        integer deepest = 0;
        for (integer k = 1; resolution && k <= K; ++k)
            if (resolved(k) >= SEENRESOLUTION) deepest = k;
        if (deepest == 0 || deepest == K) return false;
        for (integer k = deepest + 1; k <= K; ++k) v[std::size_t(k)] = v[std::size_t(deepest)];
    }
    // A conductor in a resistive host: the smooth model's most conductive
    // layer a layer of its own, and every layer below it as resistive as the
    // most resistive rock above it. Coils and loops see a conductor's
    // conductance and depth, and barely the resistive rock around it: where
    // the smooth model wanders below the conductor (MaxMin coils 200 m apart
    // over 300/3/1000 ohm-m: 11 to 280 ohm-m below a 2.5 ohm-m layer, 853 at
    // its base; or on to 2.6e5 ohm-m), the other forms took the wandering
    // for the basement, and grouped with the layer over it the conductor's
    // conductance was spread over a thickness the readings do not see: their
    // series ended at 0.59 to 0.76 % where 0.43 % can be reached.
    integer conductor = 0;
    if (FORM == SMOOTHFORM::HOST) {
        integer lowest = 1;
        for (integer k = 2; k <= K; ++k)
            if (v[std::size_t(k)] < v[std::size_t(lowest)]) lowest = k;
        if (lowest == 1 || lowest == K || N < 3 || lowest - 1 < N - 2) return false;
        double host = v[1];
        for (integer k = 2; k < lowest; ++k) host = std::max(host, v[std::size_t(k)]);
        for (integer k = lowest + 1; k <= K; ++k) v[std::size_t(k)] = host;
        conductor = lowest;
    }
    // Prefix sums give each run of layers its weighted mean and its weighted
    // squared spread about it; the least total spread over N runs by dynamic
    // programming.
    std::vector<double> s0(std::size_t(K) + 1, 0.0), s1(std::size_t(K) + 1, 0.0), s2(std::size_t(K) + 1, 0.0);
    for (integer k = 1; k <= K; ++k) {
        const double wk = w[std::size_t(k)], vk = v[std::size_t(k)];
        s0[std::size_t(k)] = s0[std::size_t(k - 1)] + wk;
        s1[std::size_t(k)] = s1[std::size_t(k - 1)] + wk * vk;
        s2[std::size_t(k)] = s2[std::size_t(k - 1)] + wk * vk * vk;
    }
    auto sum = [](const std::vector<double>& p, integer a, integer b) { return p[std::size_t(b)] - p[std::size_t(a)]; };
    auto spread = [&](integer a, integer b) {  // layers a+1..b
        const double n = sum(s0, a, b), s = sum(s1, a, b);
        return sum(s2, a, b) - s * s / n;
    };
    const double INF = std::numeric_limits<double>::infinity();
    std::vector<std::vector<double>> best(std::size_t(N) + 1, std::vector<double>(std::size_t(K) + 1, INF));
    std::vector<std::vector<integer>> from(std::size_t(N) + 1, std::vector<integer>(std::size_t(K) + 1, 0));
    best[0][0] = 0;
    for (integer n = 1; n <= N; ++n)
        for (integer b = n; b <= K - (N - n); ++b)
            for (integer a = n - 1; a < b; ++a) {
                const double c = best[std::size_t(n - 1)][std::size_t(a)] + spread(a, b);
                if (c < best[std::size_t(n)][std::size_t(b)]) {
                    best[std::size_t(n)][std::size_t(b)] = c;
                    from[std::size_t(n)][std::size_t(b)] = a;
                }
            }
    std::vector<integer> ends(std::size_t(N) + 1, 0);
    ends[std::size_t(N)] = K;
    // The conductor's run is its layer alone, the host's the rest below it.
    integer last = N;
    if (conductor > 0) {
        ends[std::size_t(N - 1)] = conductor;
        ends[std::size_t(N - 2)] = conductor - 1;
        last = N - 2;
    }
    for (integer n = last; n >= 1; --n) ends[std::size_t(n - 1)] = from[std::size_t(n)][std::size_t(ends[std::size_t(n)])];
    const integer NPL = M.NPROP * N;
    double top = 0;
    for (integer n = 1; n <= N; ++n) {
        const integer a = ends[std::size_t(n - 1)], b = ends[std::size_t(n)];
        M.PAR(n) = real(std::pow(10.0, sum(s1, a, b) / sum(s0, a, b)));
        if (n == N) break;
        const double depth = z[std::size_t(b)];
        M.PAR(NPL + n) = real(M.LDEPTH ? depth : depth - top);
        top = depth;
    }
    for (integer i = 1; i <= M.NPAR; ++i)
        if (M.LMTP(i)) M.PAR(i) = std::max(std::min(M.PAR(i), M.PARU(i)), M.PARD(i));
    return true;
}

integer QUIETSMOOTH(const SOUNDING& S, FWDROUTINE FWD, const STOPREC& STOP, SOUNDING& SM, InversionWork& W) {
    SM = SOUNDING();
    COPYDATAPART(SM, S);
    SYNTHRESIZE(SM, S);
    SM.M.NPROP = 1;
    SM.M.LOCCAM = true;
    SmoothStartState state;
    integer status = 0;
    STARTSMOOTH(SM, STOP, status, state, W);
    if (status != 0) return status;
    const auto series = [&]() -> integer {
        integer again = 0;
        return ITER_TO_END(SM, FWD, STOP, again, W) ? ISTAT_CANCELLED : again;
    };
    status = series();
    if (status != 0) return status;
    if (!SMOOTHOTHERSTARTS(SM, STOP, series, state, W)) return ISTAT_CANCELLED;
    return SM.LSYNTH ? 0 : ISTAT_NOMEM;
}

namespace {

// SM (a smooth model of the readings, within STOP's level) taken on by the
// further series a smooth model otherwise ends before, in a work record of
// its own that reports to PROGRESS's sink: 0, ISTAT_CANCELLED when the user
// interrupted it, or the status that ended it.
integer closer_smooth(SOUNDING& SM, FWDROUTINE FWD, const STOPREC& STOP, const InversionWork& PROGRESS) {
    InversionWork W;
    W.PROGRESS = PROGRESS.PROGRESS;
    integer status = 0;
    bool cancelled = false;
    const MESSAGEHOLD quiet;
    further_series(
        SM, W, STOP,
        [&] {
            cancelled = MORE_ITER(SM, FWD, STOP, status, W);
            return status == 0 && !cancelled;
        },
        [] {}, true);
    return cancelled ? ISTAT_CANCELLED : status;
}

// The series of Multiple Iterations, in the work record W, shown in VIEW
// where the window shows it.
struct COMMANDSERIES {
    FWDROUTINE FWD;
    const STOPREC& STOP;
    integer& ISTAT;
    InversionWork& W;
    const SERIESVIEW& VIEW;
    bool INTERRUPTED = false;

    InversionWork& work() const { return W; }
    // False when the series was interrupted or ended with a status.
    bool run(SOUNDING& S) {
        INTERRUPTED = ITER_TO_END(S, FWD, STOP, ISTAT, W, VIEW) || INTERRUPTED;
        return !INTERRUPTED && ISTAT == 0;
    }
    void show(const SOUNDING& S) const { iteration::show_fit(S, VIEW); }
    void interrupt() { INTERRUPTED = true; }
};

// The series of Multiple Iterations and its way out of a local minimum
// (MULTIPLE_ITER), before the layers the readings barely see are brought
// back; false when the series was interrupted or ended with a status.
bool series_and_way_out(SOUNDING& S, COMMANDSERIES& SER, const STOPREC& STOP, FWDROUTINE FWD,
                        const SOUNDING* SMOOTH, SMOOTHCHECK* CHECK) {
    if (CHECK) CHECK->USED = false;
    if (!SER.run(S)) return false;
    // The rules of the readings, as the series decided them: every model
    // compared below is one of the same readings.
    const InversionRules& rules = SER.work().RULES;
    if (!S.LSYNTH || FITWITHIN(S, STOP, rules) || !free_layered_model(S)) return true;
    if (rules.RUNSTELL && !MAYBESYSTEMATIC(S, rules)) return true;
    // A fit that misses the readings by no more than their error bars is one
    // their noise holds back: no model can be told better.
    if (S.LERRBAR && SER.work().LWGTRUN) {
        const real noise = NOISERATIO(S, &rules.FLOOR);
        if (noise >= 0 && noise <= 1) return true;
    }

    // The smooth model of these readings: the user's, or one made here
    // without showing it (its messages are the command's own business).
    SOUNDING made;
    const SOUNDING* smooth = SMOOTH;
    const kit::ContentHash key = CHECK ? READINGSKEY(S) : 0;
    if (!current_smooth(S, smooth) && CHECK && CHECK->SM.LSYNTH && CHECK->KEY == key &&
        same_stop(CHECK->STOP, STOP)) {
        smooth = &CHECK->SM;
        CHECK->USED = true;
    } else if (!current_smooth(S, smooth)) {
        // Made within the command: its progress and Cancel are the command's.
        InversionWork W;
        W.PROGRESS = SER.work().PROGRESS;
        integer status = 0;
        {
            const MESSAGEHOLD quiet;
            status = QUIETSMOOTH(S, FWD, STOP, made, W);
        }
        if (status == ISTAT_CANCELLED) {
            SER.interrupt();
            return false;
        }
        if (status != 0) return true;
        smooth = &made;
        if (CHECK) {
            CHECK->SM = made;
            CHECK->KEY = key;
            CHECK->STOP = STOP;
            CHECK->USED = true;
        }
    }
    auto stuck = [&](const SOUNDING& X) {
        return !FITWITHIN(X, STOP, rules) &&
               STOPFIT(X, rules) > STUCKFACTOR * STOPFIT(*smooth, rules) + STUCKMARGIN;
    };
    if (!stuck(S)) return true;

    // The layered forms of the smooth model: its layers counted by their
    // resolution, alike (where the resolution of the last iteration
    // misjudges a layer, the other form does better), and those the readings
    // see. The best series is kept where it fits better at all: this series
    // is not one the command would have run again, and a fit it gains is a
    // better model.
    const SOUNDING kept = S;
    SOUNDING best = S;
    real bestfit = MISFIT(S, SER.work());
    bool better = false;
    auto forms = [&]() {
        for (const SMOOTHFORM form : {SMOOTHFORM::RESOLVED, SMOOTHFORM::ALIKE, SMOOTHFORM::SEEN, SMOOTHFORM::HOST}) {
            if (form == SMOOTHFORM::HOST && !rules.HOSTFORM) continue;
            COPYRESULTS(S, kept);
            if (!SMOOTHLAYERS(*smooth, S.M, form)) continue;
            S.LSYNTH = false;
            if (!SER.run(S)) return false;
            if (S.LSYNTH && MISFIT(S, SER.work()) < bestfit) {
                bestfit = MISFIT(S, SER.work());
                COPYRESULTS(best, S);
                better = true;
            }
        }
        return true;
    };
    if (!forms()) return false;
    // A smooth model ends within the stop level, where its roughness only
    // starts to follow the noise; a layered fit its forms leave stuck is
    // given them again from a closer smooth model, whose layers show the
    // contrasts the level smoothed over.
    SOUNDING closer;
    if (FITWITHIN(*smooth, STOP, rules) && stuck(better ? best : kept)) {
        closer = *smooth;
        const integer status = closer_smooth(closer, FWD, STOP, SER.work());
        if (status == ISTAT_CANCELLED) {
            SER.interrupt();
            return false;
        }
        if (status == 0 && STOPFIT(closer, rules) < STOPFIT(*smooth, rules)) {
            if (CHECK && CHECK->USED) CHECK->SM = closer;
            smooth = &closer;
            if (!forms()) return false;
        }
    }
    COPYRESULTS(S, better ? best : kept);
    SER.show(S);
    return true;
}

// A layer whose resistivity lies more than OUTLYING times beyond the range
// of the model's other layers is one the readings barely see: the damped
// steps carry it on for next to no gain (the resistive top of a four-layer
// earth under a loop went to 3e8 ohm-m where it is 300, a basement under
// MaxMin coils to 1e5 where it is 1000). It is brought back towards the
// other layers as far as the misfit stays within UNSEENLOSS of what it was,
// in BACKTRIALS halvings (in the logarithm) of the way from where it is to
// OUTLYING times their range.
constexpr real OUTLYING = 30, UNSEENLOSS = 1.01f;
constexpr integer BACKTRIALS = 6;

// True when a layer of S was brought back. The runs and misfits are W's.
bool bring_back_unseen(SOUNDING& S, FWDROUTINE FWD, InversionWork& W) {
    if (!S.LSYNTH || !free_layered_model(S)) return false;
    const integer NL = S.M.NLAYER;
    const real limit = UNSEENLOSS * MISFIT(S, W);
    bool moved = false;
    for (integer i = 1; i <= NL; ++i) {
        real lo = std::numeric_limits<real>::infinity(), hi = 0;
        for (integer k = 1; k <= NL; ++k)
            if (k != i) lo = std::min(lo, S.M.PAR(k)), hi = std::max(hi, S.M.PAR(k));
        const real v = S.M.PAR(i);
        const real edge = v > OUTLYING * hi ? OUTLYING * hi : v < lo / OUTLYING ? lo / OUTLYING : v;
        if (edge == v || !(edge > 0)) continue;
        SOUNDING X = S;
        auto fits = [&](double logv) {
            X.M.PAR(i) = real(std::pow(10.0, logv));
            RUNFWD(X, FWD, W);
            return X.LSYNTH && MISFIT(X, W) <= limit;
        };
        // The way back in the logarithm: EDGE fits, or the last of the
        // halvings between V (which fits) and it that still fits.
        double good = std::log10(double(v)), bad = std::log10(double(edge));
        if (!fits(bad)) {
            for (integer t = 0; t < BACKTRIALS; ++t) {
                const double mid = (good + bad) / 2;
                (fits(mid) ? good : bad) = mid;
            }
            if (good == std::log10(double(v))) continue;
            if (!fits(good)) continue;
        }
        COPYRESULTS(S, X);
        moved = true;
    }
    return moved;
}

}  // namespace

bool MULTIPLE_ITER(SOUNDING& S, FWDROUTINE FWD, const STOPREC& STOP, integer& ISTAT, InversionWork& W,
                   const SOUNDING* SMOOTH, SMOOTHCHECK* CHECK, const SERIESVIEW& VIEW) {
    COMMANDSERIES series{FWD, STOP, ISTAT, W, VIEW};
    if (!series_and_way_out(S, series, STOP, FWD, SMOOTH, CHECK)) return series.INTERRUPTED;
    if (bring_back_unseen(S, FWD, W)) series.show(S);
    return false;
}

}  // namespace qv
