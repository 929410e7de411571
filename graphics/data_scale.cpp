#include "graphics/data_scale.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "graphics/panel_values.h"
#include "graphics/view_settings.h"
#include "lib/graph_frame.h"
#include "lib/numerics.h"
#include "forward/effective_depth.h"

namespace qv {

namespace {

// A running range: values enter signed on a linear axis (FINDNX) and by
// magnitude on a logarithmic one (GETNX); values that are not drawn do not
// enter at all.
struct Range {
    bool linear;
    real lo = 1.0e30f, hi = -1.0e30f;
    void take(real v) {
        if (v > DRAWLIMIT) return;
        if (linear) FINDNX(&v, 1, lo, hi);
        else GETNX(&v, 1, lo, hi);
    }
    void take(const real* A, integer n) {
        for (integer i = 0; i < n; ++i) take(A[i]);
    }
    bool empty() const { return lo > hi; }
};

// First boundary and bottom of R's layered model and, when LEQ, of each of
// its usable equivalent models.
void take_depths(Range& r, const SOUNDING& R, bool LEQ) {
    const MODEL& M = R.M;
    r.take(FIRSTBOUNDARY(M.PAR.data(), M));
    if (LEQ) {
        std::vector<real> row;
        for (integer k = 1; k <= 2 * M.NPAR; ++k) {
            if (!LEQUIVROWSCALED(R, k)) continue;
            EQUIVROW(R, k, row);
            r.take(FIRSTBOUNDARY(row.data(), M));
            r.take(BOTTOMDEPTH(row.data(), M));
        }
    }
    r.take(BOTTOMDEPTH(M.PAR.data(), M));
}

// The property block of R's model that lies on the panel of component
// IFIRST (the resistivities when R has no such property), and the same
// block of each usable equivalent model when LEQ. Model values enter by
// magnitude whatever the axis.
void take_values(real& lo, real& hi, const SOUNDING& R, integer IFIRST, bool LEQ) {
    const MODEL& M = R.M;
    const integer nl = M.NLAYER;
    const integer start = IFIRST >= 1 && IFIRST <= M.NPROP ? (IFIRST - 1) * nl : 0;
    GETNX(M.PAR.data() + start, nl, lo, hi);
    if (!LEQ) return;
    std::vector<real> row;
    for (integer k = 1; k <= 2 * M.NPAR; ++k) {
        if (!LEQUIVROWSCALED(R, k)) continue;
        EQUIVROW(R, k, row);
        GETNX(row.data() + start, nl, lo, hi);
    }
}

}  // namespace

void SCALE_X(GNFRAME& FRAME, const SOUNDING& S, const SOUNDING& SM) {
    const bool linear = VIEW.LLINTIME;
    Range r{linear};

    // With the model on the data the depths lie along x.
    if (VIEW.LAYERED && VIEW.LMODONDAT && S.M.NLAYER >= 2 && MODELVALUESOK(S.M)) {
        Range d{linear};
        take_depths(d, S, VIEW.LEQUIV && S.LBOUNDS);
        if (!d.empty()) r.lo = 0.9f * d.lo, r.hi = 1.1f * d.hi;
    }
    if (VIEW.LSMOOTH && VIEW.LMODONDAT && SM.LRESOLV && SM.M.NLAYER >= 2 && MODELVALUESOK(SM.M)) {
        Range d = r;
        take_depths(d, SM, VIEW.LEQUIVSM && SM.LBOUNDS);
        if (!d.empty()) r.lo = 0.9f * d.lo, r.hi = 1.1f * d.hi;
    }

    const integer n = POINTCOUNT(S);
    if (LISEMC(S.STYPE)) {
        for (integer i = 1; i <= n; ++i) {
            const real s = VALUEAT(*S.TIME, i, 2), h = VALUEAT(*S.TIME, i, 3);
            if (s > DRAWLIMIT || h > DRAWLIMIT) continue;
            if (S.ISNDVAR <= 2) r.take(EFFDEPTH(s, h, 'H'));
            if (S.ISNDVAR != 2) r.take(EFFDEPTH(s, h, 'V'));
        }
        FRAME.LNOBREAK = true;
    } else {
        const integer c = ABSCISSACOLUMN(S);
        for (integer i = 1; i <= n; ++i) r.take(VALUEAT(*S.TIME, i, c));
        FRAME.LNOBREAK = false;
    }

    FRAME.LLOGX = !linear;
    X_AXIS(r.lo, r.hi, FRAME);
}

void SCALE_Y(GNFRAME& FRAME, const SOUNDING& S, const SOUNDING& SM, const integer& IFIRST, const integer& ILAST,
             const integer& ISTEP, integer& ISTAT) {
    ISTAT = 0;
    const integer n = POINTCOUNT(S);
    // The smooth model's synthetics count where they are drawn, as the
    // layered model's do: a curve the user asked for lies within the plot.
    const bool smooth = VIEW.LSMOOTH && SM.LSYNTH;
    std::vector<real> obs, syn, smo;
    try {
        obs.resize(std::size_t(n));
        syn.resize(std::size_t(n));
        if (smooth) smo.resize(std::size_t(n));
    } catch (const std::bad_alloc&) {
        ISTAT = 1;
        return;
    }
    // The lower of two panels (IP, MT phase) is laid out linear whatever
    // its component's LOGDAT says: a logarithmic range there would give the
    // linear panel no step, and every point would lie on its lower edge.
    const bool lower = IFIRST == 2 && S.NPANEL == 2 && S.NPANEL == S.NCOMP;
    // A transient shown as apparent resistivity is logarithmic whatever its
    // LOGDAT says. The forward routine clears LOGDAT of a transient that
    // changes sign, so that it is fitted by relative differences; its
    // apparent resistivities still span decades (from 10 to 10,000 ohm-m
    // across the sign change of a receiver outside its loop), and a linear
    // axis squeezed all but the earliest onto its foot. A negative one is
    // drawn at its magnitude with a symbol of its own, as before the fit.
    const bool rhoa = LISTRANSIENT(S.STYPE) && !VIEW.LVOLTVIEW;
    const bool linear = lower || (!rhoa && !LOGCOMPONENT(S, IFIRST));
    const bool mt = LISMTPLOT(S.STYPE);
    Range r{linear};
    if (linear && mt) r.lo = MTPHASELOW, r.hi = MTPHASEHIGH;

    // With the model on the data the model's values lie on the y axis.
    if (VIEW.LAYERED && VIEW.LMODONDAT && MODELVALUESOK(S.M))
        take_values(r.lo, r.hi, S, IFIRST, VIEW.LEQUIV && S.LBOUNDS);
    if (VIEW.LMODONDAT && VIEW.LSMOOTH && SM.M.NLAYER >= 1 && MODELVALUESOK(SM.M))
        take_values(r.lo, r.hi, SM, IFIRST, VIEW.LEQUIVSM && SM.LBOUNDS);

    const integer step = ISTEP >= 1 ? ISTEP : 1;
    for (integer k = IFIRST; k <= ILAST; k += step) {
        if (LISEMC(S.STYPE) && LUNMEASURED(S, k)) continue;
        CURVEVALUES(S, SM, k, obs.data(), syn.data(), smooth ? smo.data() : nullptr);
        r.take(obs.data(), n);
        if (S.LSYNTH) r.take(syn.data(), n);
        if (smooth) r.take(smo.data(), n);
    }

    if (linear && mt) {
        FRAME.YMIN = MTPHASELOW;
        FRAME.YSTEP = (MTPHASEHIGH - MTPHASELOW) / 2;
        FRAME.NDIVY = 2;
        FRAME.IEXPY = 9;
    } else {
        // A logarithmic panel with nothing to show (no reading of a TEM
        // sounding converts to apparent resistivity until a value its unit
        // needs is typed; every value 0) spans 1 to 1000, where a
        // resistivity lies, not the decade of the empty range's start
        // values (10^30 to 10^31).
        if (!linear && r.empty()) r.lo = EMPTYLOW, r.hi = EMPTYHIGH;
        FRAME.LLOGY = !linear;
        Y_AYIS(r.lo, r.hi, FRAME);
    }
}

}  // namespace qv
