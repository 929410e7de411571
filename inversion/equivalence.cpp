#include "inversion/equivalence.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/numerics.h"
#include "inversion/inversion_parts.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"
#include "inversion/model_hooks.h"
#include "inversion/resolution.h"
#include "forward/side_by_side.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// As the inversion's: on the window's thread the analysis' dialog comes up at
// any poll once the command has run long; a search on a worker reads the
// flag that thread raises.
using iteration::interrupted;

real resolution(const SOUNDING& S, integer i, integer c) { return S.RESOLV(integer(PACKEDINDEX(i, c))); }

// The deepest interface of the current model; 0 without interfaces.
real deepest(const MODEL& M) { return M.NLAYER > 1 ? INTERFACEDEPTH(M, M.NLAYER - 1) : 0.0f; }

}  // namespace

real INTERFACEDEPTH(const MODEL& M, integer k) {
    const integer base = M.NPROP * M.NLAYER;
    if (M.LDEPTH) return M.PAR(base + k);
    real z = 0;
    for (integer j = 1; j <= k; ++j) z += M.PAR(base + j);
    return z;
}

namespace {

// Parameter M of a model as a row of equivalent models shows it: a
// chargeability below 0 (a model an older file brought, which a search may
// leave unmoved where its own resolution is 1) held at 0, as the moves hold
// it.
real row_value(const MODEL& M, integer m) { return LIPVALUE(M, m) && M.PAR(m) < 0 ? 0.0f : M.PAR(m); }

}  // namespace

void CHANGP(integer I, real FAC, SOUNDING& S, InversionWork& W) {
    MODEL& M = S.M;
    Array1<real>& v = W.CHGVEC;
    const integer NPAR = M.NPAR;
    for (integer m = 1; m <= NPAR; ++m) v(m) = resolution(S, m, I);
    v(I) = 1 - resolution(S, I, I);
    const real D = v(I);
    if (std::fabs(D) <= 1e-5f) return;
    for (integer m = 1; m <= NPAR; ++m) v(m) = m == I ? 1.0f : -v(m) / D;
    if (!(FAC > 1e-10f)) return;
    for (integer m = 1; m <= NPAR; ++m) {
        // A held parameter stays where the user put it, even when a matrix
        // from an earlier inversion still couples it to the others.
        if (M.LFIX(m) && m != I) continue;
        M.PAR(m) = M.PAR(m) * std::pow(FAC, v(m));
        // The moves multiply, so they keep a value's sign; a chargeability
        // below 0 (a model an older file brought) is held at 0.
        if (LIPVALUE(M, m) && M.PAR(m) < 0) M.PAR(m) = 0;
    }
}

void ESEARC(integer I, real& FAC, real TARGET, real TOL, SOUNDING& S, FWDROUTINE FWD, InversionWork& W) {
    MODEL& M = S.M;
    Array1<real>& X = W.ESX;
    Array1<real>& E = W.ESE;
    const real p0 = M.PAR(I), E0 = S.RMSPCT;
    X(1) = p0;
    E(1) = E0;
    real PB = p0, EB = E0;

    // One trial: the inverted model moved by the factor f. Returns false when
    // the search is over (interrupted, or the target met within TOL).
    real e = 0;
    auto trial = [&](real f) {
        M.PAR = W.BESTPAR;
        CHANGP(I, f, S, W);
        S.LSYNTH = false;
        FWD(S);
        if (interrupted(W)) return false;
        e = S.RMSPCT;
        if (std::fabs(e - TARGET) < TOL) return false;
        if (std::fabs(e - TARGET) < std::fabs(EB - TARGET)) {
            PB = M.PAR(I);
            EB = e;
        }
        return true;
    };

    // Expansion: grow the move until the error passes the target or is still
    // far below it.
    integer slot;
    for (;;) {
        if (!trial(FAC)) return;
        X(2) = M.PAR(I);
        E(2) = e;
        if (e > TARGET) {
            X(3) = X(2);
            E(3) = e;
            X(2) = p0 * std::sqrt(FAC);
            slot = 2;
            break;
        }
        if (TARGET - e >= 0.5f * TARGET) {
            X(3) = X(2) * FAC;
            slot = 3;
            break;
        }
        FAC = FAC * FAC;
        M.PAR = W.BESTPAR;
        X(3) = X(2) * FAC;
        if (!(FAC > 0.01f && FAC < 100.0f)) {
            slot = 3;
            break;
        }
    }

    // Refinement: interpolate the error through the three points.
    M.PAR = W.BESTPAR;
    const bool up = FAC > 1;
    for (integer step = 1; step <= 5; ++step) {
        if (!trial(X(slot) / p0)) return;
        E(slot) = e;
        const real ratio = p0 / M.PAR(I);
        if (e < TARGET && !(ratio >= 0.01f && ratio <= 100.0f)) return;
        M.PAR = W.BESTPAR;
        if (step == 5) break;

        real x;
        if (E(3) < TARGET) {
            x = X(3) * FAC;
            if (x / p0 > 1000.0f || x / p0 < 0.001f) break;
        } else {
            const real A = E(2) < TARGET ? X(2) : X(1);
            const real B = E(2) < TARGET ? X(3) : X(2);
            const real edge = 0.1f * (B - A);
            real L = A + edge, H = B - edge;
            for (integer n = 1;; ++n) {
                x = std::sqrt(L * H);
                const real V = FLAGRI(X.data(), E.data(), x, 3);
                if (n == 11 || std::fabs(TARGET - V) < TOL) break;
                if (V <= TARGET)
                    L = x;
                else
                    H = x;
                if (L == H) break;
            }
        }
        const bool beforeSecond = up ? x < X(2) : x > X(2);
        const bool beforeThird = up ? x < X(3) : x > X(3);
        if (beforeSecond) {
            X(3) = X(2);
            E(3) = E(2);
            slot = 2;
        } else if (beforeThird) {
            X(1) = X(2);
            E(1) = E(2);
            slot = 2;
        } else {
            X(1) = X(2);
            E(1) = E(2);
            X(2) = X(3);
            E(2) = E(3);
            slot = 3;
        }
        X(slot) = x;
    }
    // The search ends at the point nearest the target met so far.
    S.RMSPCT = EB;
    M.PAR = W.BESTPAR;
    CHANGP(I, PB / p0, S, W);
}

namespace {

// ---- Along the valley ------------------------------------------------------------------------

// A bound is carried on from where the line search left it, along the
// valley of models that fit: the parameter stepped outward and held, the
// other free parameters re-fitted. The line of CHANGP is the valley's
// tangent at the inverted model only; for a thin layer it left the valley
// after a factor of about 1.5, and models of resistivities two decades on,
// as good a fit as the inverted one, lay outside the bounds.

// A model met along the walk, T decades outward from the inverted value of
// the parameter walked, with its percentage error E.
struct STATION {
    Array1<real> PAR;
    real T = 0, E = 0;
    // Whether E is the valley's: the other parameters fitted with this one
    // held (the inverted model, a re-fit), not the line's model.
    bool FLOOR = true;
    // Where the re-fit that failed at T was predicted from: the station
    // accepted last then.
    real FROM = 0;
};

// A re-fit ends as soon as the fit is under the target; otherwise where
// Multiple Iterations would stop: at an iteration that gains less than 2 %,
// the fit as good as the held value allows, or after nine. (A cap of three
// closed bounds of Default Data's seven layers while the iterations were
// still gaining; let run on, they went on under the target, open.)
constexpr integer REFITITERS = ITERSTOP_DEFAULT.MAXITER;
constexpr real REFITGAIN = ITERSTOP_DEFAULT.FIMPROVE;
// The most models one walk re-fits: the steps out (each twice the one
// before, so three decades from the least first step take eight), the
// narrowing of the crossing and the steps on past a re-fit that missed.
constexpr integer WALKSTEPS = 24;
// The first step outward, in decades: half the way the line went, within
// these bounds. A first step no longer than the crossing's width ends the
// walk when it fails (a well resolved parameter costs one re-fit).
constexpr real FIRSTSTEP = 0.5f, LEASTSTEP = 0.02f, MOSTSTEP = 0.5f;
// The crossing is narrowed to this many decades, or this part of the
// distance walked where that is more.
constexpr real CROSSWIDTH = 0.02f, CROSSPART = 0.05f;
// A predicted move of another parameter is at most a decade.
constexpr real MOSTPREDICTED = 1.0f;

// The iterations of a re-fit on the window's thread belong to the analysis:
// they run with a quiet sink of their own, showing no progress dialog (the
// analysis shows its one) and leaving the analysis's display as it was; the
// user's Cancel is looked for as the analysis looks for it, and a Cancel
// found goes back to the analysis. The sink is W's for the re-fit's
// iterations and the analysis's again however they end.
class QUIETREFIT {
public:
    explicit QUIETREFIT(InversionWork& W) : W_(W), analysis_(W.PROGRESS) {
        if (analysis_) {
            quiet_.CANCEL = analysis_->CANCEL;
            quiet_.CANCELLED = analysis_->CANCELLED;
        }
        W_.PROGRESS = &quiet_;
    }
    ~QUIETREFIT() {
        W_.PROGRESS = analysis_;
        if (analysis_ && quiet_.CANCELLED) analysis_->CANCELLED = true;
    }
    QUIETREFIT(const QUIETREFIT&) = delete;
    QUIETREFIT& operator=(const QUIETREFIT&) = delete;

private:
    InversionWork& W_;
    ProgressSink* analysis_;
    ProgressSink quiet_;
};

// The outcome of a re-fit.
enum class REFIT { UNDER, OVER, STOPPED };

// The record of the recursions a re-fit's runs keep for its next iteration,
// let go however the re-fit ends.
class KEPTRECORD {
public:
    explicit KEPTRECORD(InversionWork& W) : W_(W) {}
    ~KEPTRECORD() {
        W_.NEXTRECORD = FWDREUSEREC();
        W_.NEXTPAR.deallocate();
    }
    KEPTRECORD(const KEPTRECORD&) = delete;
    KEPTRECORD& operator=(const KEPTRECORD&) = delete;

private:
    InversionWork& W_;
};

// The range of every parameter, interface depth and the deepest depth over
// the models a walk accepted, merged into the sounding's bounds once its
// search is recorded (an interrupted search leaves the bounds alone).
struct WIDENED {
    Array1<real> LO, HI, ZLO, ZHI;
    real ZBOT = 0;

    void take(const MODEL& M, const Array1<real>& PAR) {
        if (LO.size() != PAR.size()) {
            LO = PAR;
            HI = PAR;
            ZLO.allocate(std::max<integer>(M.NLAYER - 1, 0));
            ZHI.allocate(std::max<integer>(M.NLAYER - 1, 0));
            for (integer k = 1; k <= ZLO.size(); ++k) ZLO(k) = 1e30f, ZHI(k) = -1e30f;
        }
        MODEL probe;
        probe.NLAYER = M.NLAYER;
        probe.NPROP = M.NPROP;
        probe.LDEPTH = M.LDEPTH;
        probe.PAR = PAR;
        for (integer m = 1; m <= PAR.size(); ++m) LO(m) = std::min(LO(m), PAR(m)), HI(m) = std::max(HI(m), PAR(m));
        for (integer k = 1; k <= ZLO.size(); ++k) {
            const real z = INTERFACEDEPTH(probe, k);
            ZLO(k) = std::min(ZLO(k), z);
            ZHI(k) = std::max(ZHI(k), z);
        }
        ZBOT = std::max(ZBOT, deepest(probe));
    }
};

// One search of the analysis: parameter I from the inverted model, with the
// start factor START (above 1 upward), its model kept in row K.
struct SEARCHPLAN {
    integer I;
    real START;
    integer K;
};

// What a search on a worker gives back for the sounding's bounds: the model
// it ended at with its error, and every model its walk accepted. DONE false:
// the user interrupted it (or there was no memory for its work arrays).
struct SEARCHED {
    bool DONE = false;
    Array1<real> PAR;
    real RMSPCT = 0;
    WIDENED ACCEPTED;
    // Whether its re-fits ran an iteration, and the kind of misfit the last
    // one's runs wrote.
    bool ITERATED = false;
    logical LWGTRUN;
};

// The ends of the walks of parameter I from its value in INVERTED: three
// decades either way, or its limits where they are in force and lie nearer
// (the value itself where it is at or past a limit). False for a value that
// has no steps in log (a chargeability of 0).
bool walk_ends(const MODEL& M, const Array1<real>& INVERTED, integer I, real& LO, real& HI) {
    const real p0 = INVERTED(I);
    if (!(p0 > 0)) return false;
    LO = p0 / OPENFACTOR;
    HI = p0 * OPENFACTOR;
    if (M.LMTP(I)) {
        if (M.PARD(I) > LO) LO = std::min(M.PARD(I), p0);
        if (M.PARU(I) > 0 && M.PARU(I) < HI) HI = std::max(M.PARU(I), p0);
    }
    return true;
}

// One walk: parameter I of S from the model the line search left in S
// outward (DIR 1 up, -1 down) while the model with I held and the others
// re-fitted stays under TARGET. INVERTED is the inverted model, E0 its error.
// The re-fits' iterations work in W.
class WALK {
public:
    WALK(SOUNDING& S, FWDROUTINE FWD, integer I, integer DIR, const Array1<real>& INVERTED, real E0, real TARGET,
         real TOL, WIDENED& ACCEPTED, InversionWork& W)
        : S_(S), FWD_(FWD), I_(I), DIR_(DIR), INVERTED_(INVERTED), E0_(E0), TARGET_(TARGET), TOL_(TOL),
          ACCEPTED_(ACCEPTED), W_(W) {}

    // Leaves the farthest model accepted in S with its error in RMSPCT. False
    // when the user interrupted.
    bool run();
    // Whether a re-fit ran an iteration (which noted its runs' kind of
    // misfit in W.LWGTRUN).
    bool iterated() const { return ITERATED_; }

private:
    SOUNDING& S_;
    FWDROUTINE FWD_;
    integer I_, DIR_;
    const Array1<real>& INVERTED_;
    real E0_, TARGET_, TOL_;
    WIDENED& ACCEPTED_;
    InversionWork& W_;
    bool ITERATED_ = false;
    SOUNDING R_;  // the re-fits' copy of S
    integer OTHERS_ = 0;  // free parameters beside I
    real TLIM_ = 0;       // decades to the end of the walk

    real decades(real p) const { return real(DIR_) * std::log10(p / INVERTED_(I_)); }
    real value_at(real T) const;
    void predict(const STATION& A, const STATION* P, real T, Array1<real>& PAR);
    REFIT refit(Array1<real>& PAR, real& E);
    void leave(const STATION& A);
};

real WALK::value_at(real T) const {
    const real p0 = INVERTED_(I_);
    const MODEL& M = S_.M;
    if (T >= TLIM_) {
        // The end itself exactly, as BOUNDOPEN recognises it.
        real lo, hi;
        walk_ends(M, INVERTED_, I_, lo, hi);
        return DIR_ > 0 ? hi : lo;
    }
    return p0 * std::pow(10.0f, real(DIR_) * T);
}

// The model to re-fit at T: I at its value there, every other free
// parameter carried on in log from A by its move from P to A in proportion
// (the valley's direction as far as the walk knows it), within its limits.
// From the inverted model, with nothing met yet, the line's model at T (the
// valley's tangent there): a re-fit from a start that far off its floor
// took an iteration more. Interface depths that would no longer increase
// are not carried on.
void WALK::predict(const STATION& A, const STATION* P, real T, Array1<real>& PAR) {
    const MODEL& M = S_.M;
    const bool carry = P && A.T > P->T;
    if (!carry && A.T == 0) {
        S_.M.PAR = INVERTED_;
        CHANGP(I_, std::pow(10.0f, real(DIR_) * T), S_, W_);
        PAR = S_.M.PAR;
    } else {
        PAR = A.PAR;
    }
    for (integer m = 1; m <= M.NPAR && carry; ++m) {
        if (m == I_ || M.LFIX(m) || !(A.PAR(m) > 0) || !(P->PAR(m) > 0)) continue;
        const real d = std::clamp(std::log10(A.PAR(m) / P->PAR(m)) * (T - A.T) / (A.T - P->T), -MOSTPREDICTED,
                                  MOSTPREDICTED);
        PAR(m) = A.PAR(m) * std::pow(10.0f, d);
        if (M.LMTP(m) && M.PARU(m) > M.PARD(m)) PAR(m) = std::clamp(PAR(m), M.PARD(m), M.PARU(m));
    }
    PAR(I_) = value_at(T);
    if (!M.LDEPTH || M.NLAYER < 3) return;
    const integer base = M.NPROP * M.NLAYER;
    for (integer k = 1; k <= M.NLAYER - 2; ++k) {
        if (PAR(base + k) < PAR(base + k + 1)) continue;
        for (integer m = 1; m <= M.NPAR; ++m)
            if (m != I_) PAR(m) = A.PAR(m);
        return;
    }
}

// The error of PAR with I held and the other free parameters re-fitted by
// the program's own iterations, ending as soon as it is under TARGET. PAR
// receives the best model met, E its error.
REFIT WALK::refit(Array1<real>& PAR, real& E) {
    R_.M = S_.M;
    R_.M.PAR = PAR;
    R_.M.LFIX(I_) = true;
    R_.LSYNTH = false;
    // As in a series, the run of the start keeps its recursions for the
    // first iteration's derivative runs and each iteration's last run those
    // of the next, and an iteration begins from the run before it: an
    // iteration called alone ran its start model twice more (once for its
    // fit, once for the record). The kind of misfit the first run wrote is
    // the analysis's only once an iteration reads it.
    const logical weighted = W_.LWGTRUN;
    const KEPTRECORD kept(W_);
    double seconds = iteration::run_keeping(R_, FWD_, W_);
    if (interrupted(W_)) return REFIT::STOPPED;
    E = R_.LSYNTH ? R_.RMSPCT : 1e30f;
    if (E < TARGET_ || OTHERS_ == 0 || !R_.LSYNTH) {
        W_.LWGTRUN = weighted;
        return E < TARGET_ ? REFIT::UNDER : REFIT::OVER;
    }
    // The iterations' rules, decided on that run as a series decides them.
    iteration::decide_rules(R_, W_);
    real before = E;
    for (integer it = 1; it <= REFITITERS; ++it) {
        integer istat = 0;
        real promised = 1;
        // The last iteration keeps no record: none follows it.
        const bool keep = it < REFITITERS;
        {
            // A worker's iteration has no display to keep quiet.
            const QUIETREFIT quiet(W_);
            iteration::one_iteration(R_, FWD_, istat, true, seconds, promised, keep, W_);
        }
        ITERATED_ = true;
        if (interrupted(W_)) return REFIT::STOPPED;
        if (istat != 0 || !R_.LSYNTH) break;
        const real e = R_.RMSPCT;
        if (e < E) {
            E = e;
            PAR = R_.M.PAR;
        }
        if (E < TARGET_) return REFIT::UNDER;
        if (!(e < REFITGAIN * before)) break;
        before = e;
    }
    return REFIT::OVER;
}

// The farthest model accepted into S, with its error.
void WALK::leave(const STATION& A) {
    S_.M.PAR = A.PAR;
    S_.RMSPCT = A.E;
}

bool WALK::run() {
    const MODEL& M = S_.M;
    const real p0 = INVERTED_(I_);
    STATION A{M.PAR, 0, S_.RMSPCT, false};
    const real TL = p0 > 0 && M.PAR(I_) > 0 ? decades(M.PAR(I_)) : 0;
    A.T = TL;
    // A chargeability of 0 (held there by the moves) has no steps in log.
    if (!(p0 > 0) || !std::isfinite(TL)) return true;

    real lo, hi;
    walk_ends(M, INVERTED_, I_, lo, hi);
    const real end = DIR_ > 0 ? hi : lo;
    TLIM_ = end == (DIR_ > 0 ? p0 * OPENFACTOR : p0 / OPENFACTOR) ? OPENDECADES : decades(end);
    for (integer m = 1; m <= M.NPAR; ++m)
        if (m != I_ && !M.LFIX(m)) ++OTHERS_;

    // The line's model where it lies inside the walk and fits as the line
    // search accepts; otherwise the walk starts at the inverted model.
    STATION O{INVERTED_, 0, E0_};
    const bool lined = TL > 0 && A.E < TARGET_ + TOL_;
    if (!(TLIM_ > 0)) {
        // The inverted value is at its limit already: nothing lies beyond.
        leave(O);
        return true;
    }
    // With nothing else free the line moves this parameter alone: where it
    // met the target, it met the end of the range.
    if (OTHERS_ == 0 && lined && TL <= TLIM_ && A.E >= TARGET_ - TOL_) return true;
    try {
        R_ = S_;
    } catch (const std::bad_alloc&) {
        // Without room for the re-fits the line search's model stands.
        if (!lined) leave(O);
        return true;
    }
    if (!lined || TL > TLIM_) A = O;
    ACCEPTED_.take(M, A.PAR);
    STATION P = O;
    bool haveP = A.T > 0;
    STATION F;
    bool haveF = false;
    real step = std::clamp(FIRSTSTEP * std::max(A.T, TL), LEASTSTEP, MOSTSTEP);
    Array1<real> trial;
    for (integer n = 0; n < WALKSTEPS; ++n) {
        real T;
        if (!haveF) {
            if (A.T >= TLIM_) break;
            T = std::min(A.T + step, TLIM_);
        } else {
            // A re-fit that failed from a start predicted far ahead may have
            // missed a valley that goes on (a thin conductor's resistivity
            // and thickness falling together). A failure met from a station
            // within the crossing's width ends the walk once the bracket is
            // that narrow or the station fits at the target; one met from
            // further back is narrowed to that width and, unless the last
            // station fits at the target already, tried again from there.
            // The line's model says nothing of the valley's error where it
            // lies, however near the target its own.
            const real width = F.T - A.T, closing = std::max(CROSSWIDTH, CROSSPART * A.T);
            const bool near = F.T - F.FROM <= closing, crossed = A.FLOOR && A.E >= TARGET_ - TOL_;
            if ((near || crossed) && width <= closing) break;
            if (near && crossed) break;
            if (width <= closing) {
                T = F.T;
            } else {
                // Where the errors' straight line crosses the target, kept off
                // the ends of the bracket; halfway where the failure's error
                // is not the valley's.
                const real f = near && F.E > A.E ? (TARGET_ - A.E) / (F.E - A.E) : 0.5f;
                T = A.T + width * std::clamp(f, 0.2f, 0.8f);
            }
        }
        predict(A, haveP ? &P : nullptr, T, trial);
        real E = 0;
        const REFIT r = refit(trial, E);
        if (r == REFIT::STOPPED) return false;
        if (r == REFIT::UNDER) {
            P = std::move(A);
            haveP = true;
            A = STATION{trial, T, E};
            ACCEPTED_.take(M, A.PAR);
            step *= 2;
            if (haveF && T >= F.T) {
                // The failure was the re-fit's, not the valley's: on outward,
                // with half the step that missed.
                haveF = false;
                step = std::max(LEASTSTEP, (F.T - F.FROM) / 2);
            }
        } else {
            F = STATION{trial, T, E, true, A.T};
            haveF = true;
        }
    }
    leave(A);
    return true;
}

}  // namespace

logical BOUNDOPEN(const SOUNDING& S, integer I, logical UPPER) {
    const MODEL& M = S.M;
    if (!S.LBOUNDS || !MODELSHAPEOK(M) || I < 1 || I > M.NPAR || !HOLDS(S.PARMIN, I) || !HOLDS(S.PARMAX, I))
        return false;
    // A held parameter is not searched: its bounds are its value.
    if (M.LFIX(I)) return false;
    real lo, hi;
    if (!walk_ends(M, M.PAR, I, lo, hi)) return false;
    // The ends are stored exactly; a hair inside them (a file written
    // elsewhere) counts as the end too.
    constexpr real NEAR = 1.0001f;
    const real b = UPPER ? S.PARMAX(I) : S.PARMIN(I);
    return UPPER ? b * NEAR >= hi : b <= NEAR * lo;
}

namespace {

// One equivalence analysis of S: the inverted model and its error, the
// target error of the searches, and the searches recorded so far. Its
// routines are the analysis' steps: begin, plan the searches, run them side
// by side or in turn, record each, end.
struct ANALYSIS {
    SOUNDING& S;
    FWDROUTINE FWD;
    // The command's work record: the searches in turn work in it, and its
    // sink is the analysis's.
    InversionWork& work;
    // The inverted model: the re-fits' iterations use the inversion's work
    // arrays, the inverted model's among them, so it is kept here and put
    // back after each walk.
    const Array1<real> inverted;
    const real E0, TARGET, TOL;
    integer NFREE = 0;
    // Searches recorded, and searches under way at once.
    integer searches = 0;
    integer atonce = 1;
    // Where the analysis's progress goes (the command's sink; null: nowhere).
    ProgressSink* progress = nullptr;

    ANALYSIS(SOUNDING& S_, FWDROUTINE FWD_, InversionWork& W_)
        : S(S_), FWD(FWD_), work(W_), inverted(S_.M.PAR), E0(S_.RMSPCT), TARGET(1.2f * E0), TOL(0.1f * (TARGET - E0)) {}

    // The bounds' arrays, each the inverted model's to begin with, and the
    // work arrays of the searches in turn. False when they cannot be had.
    bool begin() {
        InversionWork& w = work;
        MODEL& M = S.M;
        const integer NPAR = M.NPAR, NL = M.NLAYER;
        const int64_t np = NPAR;
        if (ALLOCWORK(S.PARMIN, np) || ALLOCWORK(S.PARMAX, np) || ALLOCWORK(S.EQUIVA, 2 * np, np) ||
            ALLOCWORK(w.CHGVEC, np) || ALLOCWORK(S.ERER, 2 * np) || ALLOCWORK(w.BESTPAR, np) ||
            ALLOCWORK(S.ZNMIN, NL) || ALLOCWORK(S.ZNMAX, NL)) {
            w.CHGVEC.deallocate();
            w.BESTPAR.deallocate();
            return false;
        }
        S.PARMIN = M.PAR;
        S.PARMAX = M.PAR;
        w.BESTPAR = M.PAR;
        // A row whose search finds nothing shows the inverted model.
        for (integer k = 1; k <= 2 * NPAR; ++k) {
            for (integer m = 1; m <= NPAR; ++m) S.EQUIVA(k, m) = row_value(M, m);
            S.ERER(k) = E0;
        }
        for (integer k = 1; k <= NL - 1; ++k) S.ZNMIN(k) = S.ZNMAX(k) = INTERFACEDEPTH(M, k);
        S.ZEQBOT = deepest(M);
        for (integer i = 1; i <= NPAR; ++i)
            if (!M.LFIX(i)) ++NFREE;
        return true;
    }

    // The searches, in the order of the rows they fill: each free
    // parameter's up, then its down, the start factor from its resolution.
    std::vector<SEARCHPLAN> plan() const {
        const MODEL& M = S.M;
        std::vector<SEARCHPLAN> plans;
        plans.reserve(std::size_t(2 * NFREE));
        for (integer i = 1; i <= M.NPAR; ++i) {
            if (M.LFIX(i)) continue;
            const real R = resolution(S, i, i);
            const real F = R >= 0.98f ? 1.44f : (R < 0.1f ? 10.0f : 1.2f / std::sqrt(R));
            plans.push_back(SEARCHPLAN{i, F, 2 * i - 1});
            plans.push_back(SEARCHPLAN{i, 1.0f / std::sqrt(F), 2 * i});
        }
        return plans;
    }

    // One more search done: the progress display moves on, and after the
    // first it comes up when the searches will take long (it is up already
    // when a poll found the command slow). Side by side the first search
    // ends about when as many as go at once do.
    void search_done() {
        ++searches;
        if (!progress) return;
        ProgressSink& p = *progress;
        p.NOW.VALUE = searches;
        if (searches == 1 && !p.SHOWN) {
            p.TFIRST = MODELSEAMS.CLOCK();
            p.SHOWN = real(NFREE) / real(atonce) * (p.TFIRST - p.TSTART) > 0.5f;
            if (p.SHOWN) p.start(PROGRESSKIND::EQUIVALENCE, "", 2 * NFREE);
        }
        if (p.SHOWN) p.value(PROGRESSKIND::EQUIVALENCE, searches);
    }

    // The bounds widened by the model in S (kept in row K) and by every
    // model its walk accepted.
    void widen(integer K, const WIDENED& accepted) {
        MODEL& M = S.M;
        const integer NPAR = M.NPAR, NL = M.NLAYER;
        for (integer m = 1; m <= NPAR; ++m) {
            S.EQUIVA(K, m) = row_value(M, m);
            S.PARMIN(m) = std::min(S.PARMIN(m), M.PAR(m));
            S.PARMAX(m) = std::max(S.PARMAX(m), M.PAR(m));
        }
        for (integer k = 1; k <= NL - 1; ++k) {
            const real z = INTERFACEDEPTH(M, k);
            S.ZNMIN(k) = std::min(S.ZNMIN(k), z);
            S.ZNMAX(k) = std::max(S.ZNMAX(k), z);
        }
        S.ZEQBOT = std::max(S.ZEQBOT, deepest(M));
        if (accepted.LO.size() != NPAR) return;
        for (integer m = 1; m <= NPAR; ++m) {
            S.PARMIN(m) = std::min(S.PARMIN(m), accepted.LO(m));
            S.PARMAX(m) = std::max(S.PARMAX(m), accepted.HI(m));
        }
        for (integer k = 1; k <= std::min(NL - 1, accepted.ZLO.size()); ++k) {
            S.ZNMIN(k) = std::min(S.ZNMIN(k), accepted.ZLO(k));
            S.ZNMAX(k) = std::max(S.ZNMAX(k), accepted.ZHI(k));
        }
        S.ZEQBOT = std::max(S.ZEQBOT, accepted.ZBOT);
    }

    // Keeps the model of one search (in S, with its error in RMSPCT) in row
    // K, widens the bounds by it and by every model its walk accepted, and
    // gives S back the inverted model. A value beyond the end of a walk (a
    // model re-fitted as another parameter was held far out) says no more
    // than the end does: the bound is open there.
    void record(integer K, const WIDENED& accepted) {
        MODEL& M = S.M;
        S.ERER(K) = S.RMSPCT;
        S.RMSPCT = E0;
        search_done();
        widen(K, accepted);
        for (integer m = 1; m <= M.NPAR; ++m) {
            real lo, hi;
            if (walk_ends(M, inverted, m, lo, hi)) {
                S.PARMIN(m) = std::max(S.PARMIN(m), lo);
                S.PARMAX(m) = std::min(S.PARMAX(m), hi);
            }
        }
        M.PAR = inverted;
    }

    // One search on a worker: its copy R of S (of NP parameters) reset to
    // the inverted model, in a work record of its own whose interrupt poll
    // reads HALT. Reads nothing of S, which the window's thread writes.
    SEARCHED search_on_worker(const SEARCHPLAN& plan, int64_t np, SOUNDING& R, const std::atomic<bool>& halt) const {
        SEARCHED out;
        InversionWork W;
        W.STOP = &halt;
        if (ALLOCWORK(W.BESTPAR, np) || ALLOCWORK(W.CHGVEC, np)) return out;
        W.BESTPAR = inverted;
        // The copy as a search in turn finds S: the inverted model with its
        // error.
        R.M.PAR = inverted;
        R.RMSPCT = E0;
        real FAC = plan.START;
        ESEARC(plan.I, FAC, TARGET, TOL, R, FWD, W);
        WALK walk(R, FWD, plan.I, plan.START > 1 ? 1 : -1, inverted, E0, TARGET, TOL, out.ACCEPTED, W);
        if (interrupted(W) || !walk.run()) return out;
        out.DONE = true;
        out.PAR = R.M.PAR;
        out.RMSPCT = R.RMSPCT;
        out.ITERATED = walk.iterated();
        out.LWGTRUN = W.LWGTRUN;
        return out;
    }

    // The searches of PLANS side by side on THREADS workers, recorded in
    // turn as they would end one after another; the window's thread polls
    // as it waits and raises the workers' flag at the user's Cancel. False
    // when they could not go side by side (nothing ran); STOPPED tells
    // whether the user stopped them.
    bool side_by_side(const std::vector<SEARCHPLAN>& plans, integer threads, bool& stopped) {
        InversionWork& w = work;
        std::atomic<bool> halt{false};
        std::size_t taken = 0;
        const int64_t np = S.M.NPAR;
        atonce = threads;
        const bool ran = RUNSIDEBYSIDEINTURN(
            S, integer(plans.size()),
            [this, &plans, &halt, np](integer k, SOUNDING& R) {
                return search_on_worker(plans[std::size_t(k - 1)], np, R, halt);
            },
            [&](integer k, SEARCHED& out) {
                if (!out.DONE) return false;
                S.M.PAR = std::move(out.PAR);
                S.RMSPCT = out.RMSPCT;
                // As the iterations in turn would have left it.
                if (out.ITERATED) w.LWGTRUN = out.LWGTRUN;
                record(plans[std::size_t(k - 1)].K, out.ACCEPTED);
                ++taken;
                return !interrupted(w);
            },
            -1, [&w] { return !interrupted(w); }, &halt);
        stopped = ran && taken < plans.size();
        if (!ran) atonce = 1;
        return ran;
    }

    // The searches of PLANS one after another in the command's record. False when the
    // user stopped them or the work arrays could not be had again.
    bool in_turn(const std::vector<SEARCHPLAN>& plans) {
        InversionWork& w = work;
        const integer NPAR = S.M.NPAR;
        const int64_t np = NPAR;
        for (const SEARCHPLAN& plan : plans) {
            real FAC = plan.START;
            ESEARC(plan.I, FAC, TARGET, TOL, S, FWD, w);
            WIDENED accepted;
            if (interrupted(w) ||
                !WALK(S, FWD, plan.I, plan.START > 1 ? 1 : -1, inverted, E0, TARGET, TOL, accepted, w).run())
                return false;
            // The walk's iterations gave their work arrays back.
            if (ALLOCWORK(w.BESTPAR, np) || (w.CHGVEC.size() != NPAR && ALLOCWORK(w.CHGVEC, np))) return false;
            w.BESTPAR = inverted;
            record(plan.K, accepted);
        }
        return true;
    }

    // The analysis over (STOPPED: not every parameter searched): the bounds
    // valid only when it was not, the inverted model back in S with a fresh
    // run, the progress display and the work arrays gone.
    void end(bool stopped) {
        InversionWork& w = work;
        if (!stopped) {
            S.LRESOLV = true;
            S.LBOUNDS = true;
            if (S.ZEQBOT <= 0) S.ZEQBOT = 20.0f;
        }
        S.LSYNTH = false;
        if (progress) {
            if (progress->SHOWN) progress->end(PROGRESSKIND::EQUIVALENCE, !stopped);
            progress->NOW = PROGRESSSTATE();
            progress->CANCELLED = false;
        }
        S.M.PAR = inverted;
        FWD(S);
        S.LSAVED = false;
        w.CHGVEC.deallocate();
        w.BESTPAR.deallocate();
    }
};

}  // namespace

void PARBND(SOUNDING& S, FWDROUTINE FWD, InversionWork& W) {
    const MODEL& M = S.M;
    const int64_t npacked = int64_t(M.NPAR) * (M.NPAR + 1) / 2;
    if (!MODELSHAPEOK(M) || S.RESOLV.size() < npacked) {
        // A resolution matrix or model arrays that do not fit the model's
        // counts (an older file, a changed model) cannot guide the search.
        S.LRESOLV = false;
        S.LBOUNDS = false;
        return;
    }
    ANALYSIS analysis(S, FWD, W);
    S.LBOUNDS = false;
    ProgressSink* progress = iteration::sink(W);
    analysis.progress = progress;
    if (progress) progress->SHOWN = false;
    if (!analysis.begin()) return;
    if (progress) {
        progress->TSTART = MODELSEAMS.CLOCK();
        progress->CANCELLED = false;
    }
    if (progress) progress->NOW = PROGRESSSTATE{true, PROGRESSKIND::EQUIVALENCE, "", 2 * analysis.NFREE, 0};
    const std::vector<SEARCHPLAN> plans = analysis.plan();
    // The searches need nothing of one another: with threads to spare they
    // run side by side, each a search at a time.
    const integer threads = FWDREENTRANT(FWD) ? SIDEBYSIDETHREADS(2 * analysis.NFREE) : 1;
    bool stopped = false;
    const bool sidebyside = threads >= 2 && analysis.side_by_side(plans, threads, stopped);
    if (!sidebyside) stopped = !analysis.in_turn(plans);
    analysis.end(stopped);
}

}  // namespace qv
