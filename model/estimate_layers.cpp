#include "model/estimate_layers.h"

#include <cmath>
#include <new>
#include <optional>
#include <vector>

#include "lib/messages.h"
#include "model/inversion_parts.h"
#include "model/inversion_state.h"
#include "model/layered_estimate.h"
#include "model/layered_series.h"
#include "model/segment_shifts.h"
#include "sounding/record_shape.h"

namespace qv {

double LAYERSCORE(double FIT, integer NPAR, integer NDATA) {
    return double(NDATA) * std::log(FIT * FIT) + double(NPAR) * std::log(double(NDATA));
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
    // The criterion's penalty holds where there are many readings to each
    // parameter; with fewer than two, a layer more bends the model to the
    // noise (16 Wenner readings of a three-layer earth: six layers fitted
    // 1.1 % where the true earth fits 2.9 %).
    const integer NDATA = readings_of(S);
    std::erase_if(more, [&](const SOUNDING& X) { return 2 * X.M.NPAR > NDATA; });
    if (more.empty()) {
        S = std::move(first);
        return;
    }

    // Each estimate as the user's Multiple Iterations would take it, one
    // smooth model serving them all where the way out needs one, in the
    // command's record: its progress and Cancel are the command's.
    SMOOTHCHECK own;
    SMOOTHCHECK& check = CHECK ? *CHECK : own;
    const MESSAGEHOLD quiet;
    // The score of the fit the iterations reach from X; none where they
    // could not run, and IERR where the user interrupted them.
    auto score = [&](const SOUNDING& X) -> std::optional<double> {
        // Y shares the sounding's readings, so that the user's smooth model
        // of them serves the way out.
        SOUNDING Y = X;
        Y.LRESOLV = Y.LBOUNDS = false;
        SHIFTP(Y);
        integer status = 0;
        if (MULTIPLE_ITER(Y, FWD, STOP, status, W, SMOOTH, &check)) IERR = true;
        // Scored by the misfit the iterations minimise: the percentage
        // shown is a different measure where the readings are weighed.
        const real fit = MISFIT(Y, W);
        if (IERR || status != 0 || !Y.LSYNTH || !(fit > 0)) return std::nullopt;
        return LAYERSCORE(fit, Y.M.NPAR, NDATA);
    };
    const SOUNDING* chosen = &first;
    const std::optional<double> base = score(first);
    if (IERR) return;
    if (base) {
        double best = *base;
        for (const SOUNDING& X : more) {
            const std::optional<double> s = score(X);
            if (IERR) return;
            if (s && *s < best) {
                best = *s;
                chosen = &X;
            }
        }
    }
    S = chosen == &first ? std::move(first) : *chosen;
}

}  // namespace qv
