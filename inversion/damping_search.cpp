// The damping search of one iteration: the trials of the damped step over the
// range of the normal equations' trace, narrowed about the best, and the
// shorter steps tried where no damping alone improves the fit.
#include <algorithm>
#include <cmath>
#include <vector>

#include "lib/numerics.h"
#include "inversion/inversion_parts.h"
#include "inversion/inversion_state.h"
#include "inversion/model_hooks.h"
#include "forward/run_split.h"
#include "forward/side_by_side.h"
#include "sounding/record_shape.h"

namespace qv {

using namespace iteration;

namespace {



// Keeps the best model met so far, and the damping of the trial that gave
// it (LAMBDA); a later one of equal misfit replaces it.
void keep_if_best(real E, const Array1<real>& par, real LAMBDA, InversionWork& W) {
    if (E <= W.BESTERR) {
        W.BESTERR = E;
        W.BESTPAR = par;
        W.BESTDAMP = LAMBDA;
    }
}

// The four first trials of SEARCH, run side by side when FWD allows it.
struct FIRSTTRIALS {
    InversionWork& W;
    // What one trial run gives back.
    struct RUN {
        real misfit = 0;
        bool weighted = false;
    };
    bool ran = false;
    Array1<real> par[4];
    real lambdas[4] = {};
    RUN runs[4];

    FIRSTTRIALS(const Array1<real>& L, const SOUNDING& S, FWDROUTINE FWD, InversionWork& WORK) : W(WORK) {
        for (integer k = 1; k <= 4; ++k) lambdas[k - 1] = L(k);
        // In turn the search runs two of them at least and three or four
        // as often as not (smooth transient models: 3.4 an iteration).
        if (!FWDREENTRANT(FWD) || !SIDEBYSIDEWORTH(4, W.RUNSECONDS, 3)) return;
        for (integer k = 1; k <= 4; ++k) par[k - 1] = damped_step(L(k), S, W);
        const Array1<real>* models = par;
        ran = RUNSIDEBYSIDEINTURN(
            S, 4,
            [models, FWD](integer k, SOUNDING& R) {
                Array1<real> kept = models[k - 1];
                std::swap(kept, R.M.PAR);
                RUN run;
                run.weighted = run_forward(R, FWD);
                run.misfit = R.LERRBAR && run.weighted ? R.RMSWGT : R.RMSLOG;
                R.M.PAR = kept;
                return run;
            },
            [this](integer k, RUN& run) {
                runs[k - 1] = run;
                return true;
            },
            W.RUNSECONDS);
    }

    // Trial k's misfit, its model kept and the interrupt polled as ERMS
    // does. The sounding's own synthetics stay those of the model before the
    // trials.
    real take(integer k) {
        const std::size_t t = std::size_t(k - 1);
        W.LWGTRUN = runs[t].weighted;
        if (interrupted(W)) return runs[t].misfit;
        keep_if_best(runs[t].misfit, par[t], lambdas[t], W);
        return runs[t].misfit;
    }
};

}  // namespace

real ERMS(real& LAMBDA, SOUNDING& S, FWDROUTINE FWD, InversionWork& W) {
    MODEL& M = S.M;
    LAMBDA = std::fabs(LAMBDA);
    Array1<real> kept = damped_step(LAMBDA, S, W);
    std::swap(kept, M.PAR);
    RUNFWD(S, FWD, W);
    if (interrupted(W)) return MISFIT(S, W);
    const real E = MISFIT(S, W);
    keep_if_best(E, M.PAR, LAMBDA, W);
    M.PAR = kept;
    return E;
}

namespace {

// Trials below the smallest damping of the first four, each F (a tenth)
// times the one before, down to TRACE 1e-7: below that a damping no longer
// changes the single-precision equations.
constexpr integer STEPSBELOW = 4;

// The smallest damping of the first trials fits best. A parameter the data
// resolve poorly (a deep basement) has an eigenvalue of the normal equations
// far below TRACE/1000 and moves only a little at that damping, so every
// iteration of a series gained under 2 % and the series stopped with it far
// from its best value. Smaller values are tried while they keep improving
// the fit; LAMTRY and ERRTRY end with the best of them in entry 4. The
// damping the resolution matrix is computed with stays at the bottom of the
// range: with a damping near 0 every parameter would show as resolved, and
// the equivalence analysis could move none of them.
void below_range(real F, SOUNDING& S, FWDROUTINE FWD, InversionWork& W) {
    Array1<real>& L = W.LAMTRY;
    Array1<real>& E = W.ERRTRY;
    auto take = [&](real lambda, real e) {
        for (integer n = 1; n <= 3; ++n) L(n) = L(n + 1), E(n) = E(n + 1);
        L(4) = lambda;
        E(4) = e;
    };
    for (integer k = 0; k < STEPSBELOW; ++k) {
        real lambda = L(4) * F;
        const real e = ERMS(lambda, S, FWD, W);
        if (interrupted(W)) return;
        if (!(e < E(4))) {
            // The best value lies between: one more trial half-way (in log).
            real mid = std::sqrt(L(4) * lambda);
            const real em = ERMS(mid, S, FWD, W);
            if (!interrupted(W) && em < E(4)) take(mid, em);
            return;
        }
        take(lambda, e);
    }
}

// Cuts of a step tried where the damping alone does not find a good one: a
// half, a quarter, an eighth, a sixteenth.
constexpr integer STEPCUTS = 4;

// The step of the damped solution with LAMBDA, cut in log10 of the parameters
// until it fits better than TARGET.
void cut_step(real LAMBDA, real TARGET, SOUNDING& S, FWDROUTINE FWD, InversionWork& W) {
    MODEL& M = S.M;
    const Array1<real> start = M.PAR;
    const Array1<real> full = damped_step(LAMBDA, S, W);
    real part = 1;
    for (integer k = 0; k < STEPCUTS; ++k) {
        part /= 2;
        for (integer i = 1; i <= M.NPAR; ++i)
            if (full(i) != start(i) && start(i) > 0) M.PAR(i) = start(i) * std::pow(full(i) / start(i), part);
        RUNFWD(S, FWD, W);
        if (interrupted(W)) return;
        const real e = MISFIT(S, W);
        keep_if_best(e, M.PAR, LAMBDA, W);
        M.PAR = start;
        if (e < TARGET) return;
    }
}

// The trial of the search that came nearest (all four were run when none
// improved the fit).
integer nearest_trial(const InversionWork& W) {
    integer m = 1;
    for (integer k = 2; k <= 4; ++k)
        if (W.ERRTRY(k) < W.ERRTRY(m)) m = k;
    return m;
}




// The four trials from the bottom of the range up (L(4) the smallest
// damping), stopping at the first whose misfit is below E0 and below the
// next one up: the smallest damping's continues below the range. True when
// all four were run and none stopped the search there (nor the user).
bool first_trials(real E0, real F, real& LAMBDA, SOUNDING& S, FWDROUTINE FWD, InversionWork& W) {
    Array1<real>& L = W.LAMTRY;
    Array1<real>& E = W.ERRTRY;
    // The first four trials need no result of each other: with threads to
    // spare they run side by side, and are then taken in turn as if run one
    // after the other (the same interrupt polls, the same best model).
    FIRSTTRIALS first(L, S, FWD, W);
    auto trial = [&](integer k) { return first.ran ? first.take(k) : ERMS(L(k), S, FWD, W); };
    E(4) = trial(4);
    bar(1, W);
    if (interrupted(W)) return false;
    E(3) = trial(3);
    bar(2, W);
    if (interrupted(W)) return false;
    if (E(4) < E0 && E(4) < E(3)) {
        LAMBDA = L(4);
        below_range(F, S, FWD, W);
        return false;
    }
    E(2) = trial(2);
    bar(3, W);
    if (E(3) < E0 && E(3) < E(2)) {
        LAMBDA = L(3);
        return false;
    }
    if (interrupted(W)) return false;
    E(1) = trial(1);
    return !interrupted(W);
}

// Three more trials at most about the best of the four (a smaller damping
// within 1 % of it preferred), each between it and a neighbour or beyond an
// end of the four, the trial farthest from it dropped. The search ends when
// both neighbours of the best come within twice its misfit (the valley is
// flat there); where the rules say so (DECADEBELOW) a best smallest damping
// always goes a decade further down. LAMBDA receives the damping of the best.
void narrow_trials(real E0, real F, real& LAMBDA, SOUNDING& S, FWDROUTINE FWD, InversionWork& W) {
    Array1<real>& L = W.LAMTRY;
    Array1<real>& E = W.ERRTRY;
    for (integer steps = 0;; ++steps) {
        integer m = 1;
        real T = 1.01f * E(1);
        for (integer n = 2; n <= 4; ++n)
            if (E(n) <= T) {
                m = n;
                T = 1.01f * E(n);
            }
        LAMBDA = L(m);
        if (steps == 3) return;

        real value;
        integer pos;
        if (m == 4) {
            if (W.RULES.DECADEBELOW) {
                value = L(4) / 10;
            } else {
                if (E(3) / E(4) < 2.0f && E(2) / E(4) < 2.0f) return;
                value = L(4) * F;
            }
            for (integer k = 1; k <= 3; ++k) L(k) = L(k + 1), E(k) = E(k + 1);
            pos = 4;
        } else if (m == 1) {
            if (E(1) < E0 && E(2) / E(1) < 2.0f && E(3) / E(1) < 2.0f) return;
            value = L(1) / F;
            for (integer k = 4; k >= 2; --k) L(k) = L(k - 1), E(k) = E(k - 1);
            pos = 1;
        } else {
            if (E(m + 1) / E(m) < 2.0f && E(m - 1) / E(m) < 2.0f) return;
            if (L(m + 1) / L(m) < 0.9f * L(m) / L(m - 1)) {
                // Between m-1 and m; the old entry 4 drops out.
                value = std::sqrt(L(m - 1) * L(m));
                for (integer k = 4; k > m; --k) L(k) = L(k - 1), E(k) = E(k - 1);
                pos = m;
            } else if (m == 3) {
                // Between 3 and 4; the old entry 1 drops out.
                value = std::sqrt(L(3) * L(4));
                for (integer k = 1; k <= 2; ++k) L(k) = L(k + 1), E(k) = E(k + 1);
                pos = 3;
            } else {
                // Between 2 and 3; the old entry 4 drops out.
                value = std::sqrt(L(2) * L(3));
                L(4) = L(3), E(4) = E(3);
                pos = 3;
            }
        }
        L(pos) = value;
        E(pos) = ERMS(L(pos), S, FWD, W);
        if (interrupted(W)) return;
    }
}

}  // namespace

// The four trials spread evenly in log over the range, then narrowed about
// the best.
void SEARCH(real& LO, real& HI, real& LAMBDA, SOUNDING& S, FWDROUTINE FWD, InversionWork& W) {
    Array1<real>& L = W.LAMTRY;
    const real E0 = W.BESTERR;
    LO = std::fabs(LO);
    HI = std::fabs(HI);
    LAMBDA = HI;
    if (!(LO < HI)) return;
    const real F = std::pow(10.0f, std::log10(LO / HI) / 3);
    L(1) = HI;
    L(2) = HI * F;
    L(3) = HI * F * F;
    L(4) = LO;
    if (first_trials(E0, F, LAMBDA, S, FWD, W)) narrow_trials(E0, F, LAMBDA, S, FWD, W);
}


namespace iteration {

Array1<real> damped_step(real LAMBDA, const SOUNDING& S, InversionWork& W) {
    const MODEL& M = S.M;
    const InversionRules& rules = W.RULES;
    const integer NPAR = M.NPAR, NL = M.NLAYER, NPL = M.NPROP * M.NLAYER;
    const int64_t np = NPAR;
    // SOLVE's layout: the NPAR coefficients of each equation in turn (column
    // a of rows is equation a), then the right-hand values.
    const View2<real> rows(W.AUG, NPAR, NPAR);
    const View1<real> rhs = View1<real>(W.AUG).part(NPAR * NPAR + 1, NPAR);
    auto A = [&](integer a, integer b) -> real& { return rows(b, a); };
    auto B = [&](integer a) -> real& { return rhs(a); };
    // ATA is symmetric, so its runs of NPAR values are the rows of the system.
    std::copy(W.ATA.data(), W.ATA.data() + np * np, W.AUG.data());
    std::copy(W.ATR.data(), W.ATR.data() + np, W.AUG.data() + np * np);
    for (integer i = 1; i <= NPAR; ++i) {
        if (!rules.ROUGHNESS || i > NPL) {
            A(i, i) += LAMBDA;
            continue;
        }
        // Roughness of log10 of each property across adjacent layers.
        const real H = LAMBDA / 2;
        const integer r = i % NL;
        if (r == 1) {
            A(i, i) += H;
            A(i, i + 1) -= H;
            B(i) -= H * std::log10(M.PAR(i) / M.PAR(i + 1));
        } else if (r == 0) {
            A(i, i) += H;
            A(i, i - 1) -= H;
            B(i) -= H * std::log10(M.PAR(i) / M.PAR(i - 1));
        } else {
            A(i, i) += LAMBDA;
            A(i, i + 1) -= H;
            A(i, i - 1) -= H;
            B(i) -= H * (std::log10(M.PAR(i) / M.PAR(i + 1)) + std::log10(M.PAR(i) / M.PAR(i - 1)));
        }
    }
    SOLVE(W.AUG.data(), NPAR, 1);

    Array1<real> par = M.PAR;
    for (integer i = 1; i <= NPAR; ++i) {
        real D = B(i);
        if (LEQNAN(D)) D = 3.0f;
        const real lim = i > NPL ? rules.GEOMETRYSTEP : rules.PROPERTYSTEP;
        D = std::clamp(D, -lim, lim);
        if (i <= NL && i <= W.RISEPART.size() && W.RISEPART(i) > 0) {
            const real rise = W.RISEPART(i) * lim;
            D = rules.RISEFALLS ? std::max(D, -rise) : std::min(D, rise);
        }
        // A held parameter never moves: the roughness rows of its neighbours,
        // or a solve that broke down, would otherwise give it a step.
        if (M.LFIX(i)) D = 0;
        par(i) = M.PAR(i) * std::pow(10.0f, D);
        if (M.LMTP(i)) {
            if (par(i) > M.PARU(i)) par(i) = M.PARU(i);
            if (par(i) < M.PARD(i)) par(i) = M.PARD(i);
        }
    }
    return par;
}

real promised_ratio(const SOUNDING& S, const Array1<real>& PAR, integer NDATA, const InversionWork& W) {
    const MODEL& M = S.M;
    const integer NPAR = M.NPAR;
    const View2<const real> ata(View1<const real>(W.ATA), NPAR, NPAR);
    std::vector<double> d(std::size_t(NPAR) + 1, 0.0);
    for (integer i = 1; i <= NPAR; ++i)
        if (!M.LFIX(i) && M.PAR(i) > 0 && PAR(i) > 0) d[std::size_t(i)] = std::log10(double(PAR(i)) / M.PAR(i));
    double rr = 0, along = 0, square = 0;
    for (integer k = 1; k <= NDATA; ++k) rr += double(W.RESID(k)) * W.RESID(k);
    for (integer i = 1; i <= NPAR; ++i) {
        along += d[std::size_t(i)] * W.ATR(i);
        for (integer m = 1; m <= NPAR; ++m) square += d[std::size_t(i)] * ata(i, m) * d[std::size_t(m)];
    }
    const double ratio = rr > 0 ? std::sqrt(std::max(0.0, rr - 2 * along + square) / rr) : 1.0;
    return std::isfinite(ratio) ? real(ratio) : 1.0f;
}

void shorter_steps(SOUNDING& S, FWDROUTINE FWD, InversionWork& W) {
    cut_step(W.LAMTRY(nearest_trial(W)), W.BESTERR, S, FWD, W);
}

void overshoot_cut(real E0, integer NDATA, SOUNDING& S, FWDROUTINE FWD, InversionWork& W) {
    const real best = W.BESTDAMP > 0 ? W.BESTDAMP : W.LAMTRY(nearest_trial(W));
    const real smaller = best / 10;
    if (!(promised_ratio(S, damped_step(smaller, S, W), NDATA, W) < SMALLGAIN * (W.BESTERR / E0))) return;
    cut_step(smaller, W.BESTERR, S, FWD, W);
}

}  // namespace iteration

}  // namespace qv
