#include "inversion/estimate_layers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <optional>
#include <vector>

#include "lib/messages.h"
#include "lib/numerics.h"
#include "inversion/estimate_curves.h"
#include "inversion/inversion_parts.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"
#include "inversion/layered_estimate.h"
#include "inversion/layered_series.h"
#include "inversion/model_hooks.h"
#include "forward/segment_shifts.h"
#include "forward/side_by_side.h"
#include "sounding/record_shape.h"

namespace qv {

bool LAYERSWORTH(double FITFEW, integer NFEW, double FITMORE, integer NMORE, integer NDATA) {
    if (NMORE <= NFEW || NMORE >= NDATA || !(FITMORE > 0) || !(FITFEW > FITMORE)) return false;
    const double few = FITFEW * FITFEW, more = FITMORE * FITMORE;
    const double F = (few - more) / double(NMORE - NFEW) / (more / double(NDATA - NMORE));
    return F > FUPPERPOINT(LAYERSCHANCE, NMORE - NFEW, NDATA - NMORE);
}

namespace {

// The estimate of one band in X (a copy of the sounding); false where the
// band gives none.
bool estimate_of(SOUNDING& X, real BAND) {
    logical IERR = false;
    ESTLAYMOD(X, IERR, BAND);
    if (!IERR && X.M.NPROP >= 2) ESTIPMOD(X, IERR, BAND);
    return !IERR;
}

// The readings a fit of S compares: unmasked and given.
integer readings_of(const SOUNDING& S) {
    integer n = 0;
    for (integer j = 1; j <= S.NCOMP; ++j)
        for (integer i = 1; i <= S.NPTS; ++i)
            if (!LVALUEMASKED(S, i, j) && std::fabs(S.VOLTS(i, j)) < 1.0e10f) ++n;
    return n;
}

// What a plain start is made of: the readings' mean apparent resistivity
// (geometric) and IP, and the depth range the smooth model spreads its
// layers over, a quarter of the shortest spacing to half the longest.
struct PlainValues {
    real rho = 0, ip = 0;
    real shallow = 0, deep = 0;
};

std::optional<PlainValues> plain_values(const SOUNDING& S) {
    real xmin = 1.0e30f, xmax = 0;
    double logsum = 0, ipsum = 0;
    integer n = 0, nip = 0;
    const bool ip = S.NCOMP >= 2 && S.VOLTS->extent2() >= 2;
    for (integer i = 1; i <= S.NPTS; ++i) {
        if (LVALUEMASKED(S, i, 1)) continue;
        const real a = S.VOLTS(i, 1), x = DCDISTANCE(S, S.TIME(i, 1));
        if (!(a > 0) || a > 1.0e10f || !(x > 0) || x > 1.0e10f) continue;
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        logsum += std::log(double(a));
        ++n;
        if (ip && !LVALUEMASKED(S, i, 2) && std::fabs(S.VOLTS(i, 2)) < 1.0e10f) {
            ipsum += S.VOLTS(i, 2);
            ++nip;
        }
    }
    if (n < 1 || !(xmax > xmin)) return std::nullopt;
    PlainValues v;
    v.rho = real(std::exp(logsum / n));
    v.ip = nip && ipsum > 0 ? real(ipsum / nip) : IPLIFT(S.IPUNIT);
    v.shallow = xmin / 4;
    v.deep = xmax / 2;
    return v;
}

// A plain start of NL layers in X (a copy of the estimate, whose IP form and
// extra parameter it keeps): every layer at the readings' mean, the
// boundaries evenly spread in log depth. False where it cannot be had.
bool plain_start(SOUNDING& X, integer NL, const PlainValues& v) {
    MODEL& M = X.M;
    const integer NPROP = M.NPROP, NEXTRA = NEXTRAPAR(X.STYPE);
    const real extra = NEXTRA > 0 && M.NPAR > 0 ? M.PAR(M.NPAR) : 0;
    if (!MODELRESIZE(M, NL, NPROP, NEXTRA)) return false;
    for (integer j = 1; j <= NL; ++j) M.PAR(j) = v.rho;
    if (NPROP == 2)
        for (integer j = 1; j <= NL; ++j) M.PAR(NL + j) = v.ip;
    double top = 0;
    for (integer j = 1; j < NL; ++j) {
        const double z = v.shallow * std::pow(double(v.deep) / v.shallow, double(j) / NL);
        M.PAR(NPROP * NL + j) = real(M.LDEPTH ? z : z - top);
        top = z;
    }
    if (NEXTRA > 0) M.PAR(M.NPAR) = extra;
    return true;
}

// What a plain start's series gives back from a worker.
struct PLAINFIT {
    bool CANCELLED = false;
    std::optional<double> FIT;
    SOUNDING Y;
};

}  // namespace

void ESTLAYERS(SOUNDING& S, FWDROUTINE FWD, const STOPREC& STOP, const SOUNDING* SMOOTH, SMOOTHCHECK* CHECK,
               logical& IERR, InversionWork& W) {
    // The widest band's estimate is the command's as it always was: its
    // messages are the user's, and its failure ends the command.
    SOUNDING first = S;
    IERR = !estimate_of(first, ESTBANDS[0]);
    if (IERR) return;

    // The estimates with more layers, the first band of each count.
    std::vector<SOUNDING> more;
    try {
        const MESSAGEHOLD quiet;
        for (std::size_t b = 1; b < std::size(ESTBANDS); ++b) {
            SOUNDING X = S;
            if (!estimate_of(X, ESTBANDS[b]) || X.M.NLAYER <= first.M.NLAYER) continue;
            bool seen = false;
            for (const SOUNDING& m : more) seen = seen || m.M.NLAYER == X.M.NLAYER;
            if (!seen) more.push_back(std::move(X));
        }
    } catch (const std::bad_alloc&) {
        more.clear();
    }
    // A model needs fewer parameters than there are readings for its misfit
    // to say anything of it; within that the criterion weighs a layer more.
    const integer NDATA = readings_of(S);
    std::erase_if(more, [&](const SOUNDING& X) { return X.M.NPAR >= NDATA; });

    // Plain starts, every layer at the readings' mean, of two layers up to
    // one more than the most an estimate read, and at least three. A band's
    // estimate reads the curve's bends, and a short curve (the eight
    // readings of a dipole-dipole line, 0.65 of a decade) shows fewer bends
    // than its earth has layers; the plain starts let the iterations find
    // the layers the bands missed. Three layers are the fewest that hold a
    // buried layer, which two cannot: a thin one between rocks alike bends
    // the curve up and back, and the bands may read it as one layer (a
    // resistive layer 0.6 m thick 4 m under a dipole-dipole line, which a
    // half-space misses by 18 % and two layers scarcely better, so that a
    // test of two against one alone never came to three).
    std::vector<SOUNDING> plain;
    const std::optional<PlainValues> values = plain_values(S);
    // The plain start of NL layers appended to PLAIN; false where it cannot
    // be had or has as many parameters as there are readings.
    auto add_plain = [&](integer NL) {
        if (!values || NL > MAXESTLAYERS) return false;
        SOUNDING X = first;
        if (!plain_start(X, NL, *values) || X.M.NPAR >= NDATA) return false;
        plain.push_back(std::move(X));
        return true;
    };
    try {
        integer most = first.M.NLAYER;
        for (const SOUNDING& m : more) most = std::max(most, m.M.NLAYER);
        integer NL = 2;
        while (NL <= std::max<integer>(most + 1, 3) && add_plain(NL)) ++NL;
    } catch (const std::bad_alloc&) {
        plain.clear();
    }
    if (more.empty() && plain.empty()) {
        S = std::move(first);
        return;
    }

    // Each estimate as the user's Multiple Iterations would take it, one
    // smooth model serving them all where the way out needs one, in the
    // command's record: its progress and Cancel are the command's.
    SMOOTHCHECK own;
    SMOOTHCHECK& check = CHECK ? *CHECK : own;
    const MESSAGEHOLD quiet;
    // The misfit a candidate's iterations reached (the measure they
    // minimise: the percentage shown is a different one where the readings
    // are weighed); none where its series could not run.
    auto fit_of = [&](const SOUNDING& Y, integer status, const InversionWork& w) -> std::optional<double> {
        const real fit = MISFIT(Y, w);
        if (status != 0 || !Y.LSYNTH || !(fit > 0)) return std::nullopt;
        return double(fit);
    };
    // The candidates weighed so far: the parameters and the misfit, and the
    // model that goes to the user (a band's estimate, or the model a plain
    // start's series reached).
    struct Weighed {
        integer npar;
        double fit;
        const SOUNDING* model;
    };
    std::vector<Weighed> weighed;
    // The choice among them: the first, then in order of their parameters
    // each with more parameters that fits better than noise fitted would
    // (LAYERSWORTH), or with no more parameters that fits better.
    auto choice = [&] {
        std::vector<Weighed> order = weighed;
        std::stable_sort(order.begin(), order.end(),
                         [](const Weighed& a, const Weighed& b) { return a.npar < b.npar; });
        Weighed c = weighed.front();
        for (const Weighed& x : order)
            if (x.npar <= c.npar ? x.fit < c.fit : LAYERSWORTH(c.fit, c.npar, x.fit, x.npar, NDATA)) c = x;
        return c;
    };
    // The misfit Multiple Iterations reaches from X, and in Y the model it
    // reaches; IERR where the user interrupted them.
    SOUNDING Y, reached;
    auto weigh = [&](const SOUNDING& X) -> std::optional<double> {
        // Y shares the sounding's readings, so that the user's smooth model
        // of them serves the way out.
        Y = X;
        Y.LRESOLV = Y.LBOUNDS = false;
        SHIFTP(Y);
        integer status = 0;
        if (MULTIPLE_ITER(Y, FWD, STOP, status, W, SMOOTH, &check)) IERR = true;
        if (IERR) return std::nullopt;
        return fit_of(Y, status, W);
    };
    const std::optional<double> base = weigh(first);
    if (IERR) return;
    if (!base) {
        S = std::move(first);
        return;
    }
    weighed.push_back({first.M.NPAR, *base, &first});
    reached = Y;
    for (const SOUNDING& X : more) {
        const std::optional<double> f = weigh(X);
        if (IERR) return;
        if (!f) continue;
        weighed.push_back({X.M.NPAR, *f, &X});
        if (choice().model == &X) reached = Y;
    }
    // Where the chosen estimate's iterations end within the stop level, or
    // miss the readings by their noise alone, the estimate is what the
    // readings carry and no plain start is needed.
    if (FITWITHIN(reached, STOP, W.RULES) || !MAYBESYSTEMATIC(reached, W.RULES)) plain.clear();

    // The plain starts' series: one series to its end each, side by side
    // where the forward routine allows (each on a worker's copy in a work
    // record of its own), taken in the order of their layer counts as in
    // turn.
    const integer NPLAIN = integer(plain.size());
    // The weighed candidates point into ENDS, which the starts grown below
    // must not move.
    std::vector<SOUNDING> ends;
    ends.reserve(std::size_t(MAXESTLAYERS));
    auto series = [&](integer k, SOUNDING& R, InversionWork& w) {
        PLAINFIT out;
        COPYRESULTS(R, plain[std::size_t(k - 1)]);
        R.LRESOLV = R.LBOUNDS = false;
        R.LSYNTH = false;
        SHIFTP(R);
        integer status = 0;
        out.CANCELLED = ITER_TO_END(R, FWD, STOP, status, w) || iteration::interrupted(w);
        out.FIT = fit_of(R, status, w);
        // A copy: R serves the worker's next series. Its data arrays are
        // not S's; only its model and results are taken.
        out.Y = R;
        return out;
    };
    auto take = [&](PLAINFIT& out) {
        if (out.CANCELLED || iteration::interrupted(W)) {
            IERR = true;
            return false;
        }
        if (out.FIT) {
            ends.push_back(std::move(out.Y));
            weighed.push_back({ends.back().M.NPAR, *out.FIT, &ends.back()});
        }
        return true;
    };
    bool ran = false;
    if (NPLAIN >= 2 && FWD != nullptr && FWDREENTRANT(FWD) && !FWDRECORDS(FWD) && SIDEBYSIDETHREADS(NPLAIN) >= 2) {
        std::atomic<bool> halt{false};
        ran = RUNSIDEBYSIDEINTURN(
            S, NPLAIN,
            [&](integer k, SOUNDING& R) {
                InversionWork worker;
                worker.STOP = &halt;
                return series(k, R, worker);
            },
            [&](integer, PLAINFIT& out) { return take(out); }, -1,
            [&] { return !(IERR = IERR || iteration::interrupted(W)); }, &halt);
    }
    if (!ran)
        for (integer k = 1; k <= NPLAIN && !IERR; ++k) {
            SOUNDING R = S;
            PLAINFIT out = series(k, R, W);
            if (!take(out)) break;
        }
    if (IERR) return;

    // Where the plain start of the most layers tried wins, the readings may
    // carry another: the plain starts grow a layer at a time for as long as
    // the one just added wins by the same test (forward selection of nested
    // models), within the parameters the readings allow. Each runs in turn,
    // its iterations' runs side by side.
    try {
        while (NPLAIN > 0 && !ends.empty() && choice().model == &ends.back() &&
               ends.back().M.NLAYER == plain.back().M.NLAYER && add_plain(plain.back().M.NLAYER + 1)) {
            SOUNDING R = S;
            PLAINFIT out = series(integer(plain.size()), R, W);
            if (!take(out)) break;
        }
    } catch (const std::bad_alloc&) {
    }
    if (IERR) return;

    // A band's estimate goes to the user as the estimate it is; a plain
    // start, which says nothing of the earth, as the model its series
    // reached.
    const SOUNDING* pick = choice().model;
    if (pick == &first) S = std::move(first);
    else if (pick >= ends.data() && pick < ends.data() + ends.size()) COPYRESULTS(S, *pick);
    else S = *pick;
}

}  // namespace qv
