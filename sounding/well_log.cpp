/*
 * Checks a well log, edits its segment boundaries and turns its segments into a layered model.
 * WELLLOGOK guards the rest: WLLAYERS checks it first, then asks RESISTIVITY for each segment.
 * WLMODEL builds the model from WLLAYERS, and WLSURFACE gives the top from which the first
 * thickness is measured. Insert and remove keep WLSEG strictly increasing, with its first and last
 * entries unchanged.
 */
#include "sounding/well_log.h"

#include <cmath>
#include <vector>

#include "sounding/record_shape.h"

namespace qv {

bool WELLLOGOK(const WELLLOGREC& W) {
    const integer n = W.NSAMP;
    if (n < 2 || W.WLRES.size() < n || W.WLDEPTH.size() < n || W.WLCOND.size() < n || W.WLTRES.size() < n)
        return false;
    if (W.NSEG < 2 || W.NSEG > W.MAXSEG || W.WLSEG.size() < W.MAXSEG) return false;
    if (W.WLSEG(1) != 1 || W.WLSEG(W.NSEG) != n) return false;
    for (integer j = 2; j <= W.NSEG; ++j)
        if (W.WLSEG(j) <= W.WLSEG(j - 1)) return false;
    for (integer i = 2; i <= n; ++i)
        if (!(W.WLDEPTH(i) > W.WLDEPTH(i - 1))) return false;
    return true;
}

void WLCLEARSEG(WELLLOGREC& W) {
    // Without room for two boundaries nothing changes, NSEG included.
    if (W.WLSEG.size() < 2) return;
    W.NSEG = 2;
    W.WLSEG(1) = 1;
    W.WLSEG(2) = W.NSAMP;
}

bool WLINSERTSEG(WELLLOGREC& W, integer K) {
    // Shifting writes WLSEG(NSEG + 1), so one free slot is needed.
    if (W.NSEG >= W.MAXSEG || W.WLSEG.size() < W.MAXSEG) return false;
    // With boundaries 1, 10, 20 and K = 15, k = 3 matches, 20 moves to slot 4 and the result is 1,
    // 10, 15, 20. A K equal to an existing boundary matches no segment.
    for (integer k = W.NSEG; k >= 2; --k) {
        if (!(W.WLSEG(k - 1) < K && K < W.WLSEG(k))) continue;
        for (integer m = W.NSEG; m >= k; --m) W.WLSEG(m + 1) = W.WLSEG(m);
        W.WLSEG(k) = K;
        ++W.NSEG;
        return true;
    }
    return false;
}

bool WLREMOVESEG(WELLLOGREC& W, integer J) {
    // Boundary 1 and boundary NSEG pin the log's ends and cannot be removed.
    if (J < 2 || J > W.NSEG - 1) return false;
    for (integer m = J; m < W.NSEG; ++m) W.WLSEG(m) = W.WLSEG(m + 1);
    --W.NSEG;
    return true;
}

namespace {

// The resistivity from sample A down to sample B; false where the
// conductance does not grow over them, or grows past the numbers single
// precision holds (a resistivity of 0 is no layer). The conductance gained
// is summed afresh from the samples: the difference of two large running
// sums would lose what a resistive bed under a conductive column adds.
bool RESISTIVITY(const WELLLOGREC& W, integer A, integer B, real& RHO) {
    const real dz = W.WLDEPTH(B) - W.WLDEPTH(A);
    const real grown = W.WLCOND(B) - W.WLCOND(A);
    if (!(dz > 0) || !(grown > 0) || !std::isfinite(grown)) return false;
    double dC = 0;
    for (integer n = A + 1; n <= B; ++n) dC += (double(W.WLDEPTH(n)) - double(W.WLDEPTH(n - 1))) / W.WLRES(n);
    if (!(dC > 0)) return false;
    // Thickness over conductance: 2 m at 10 ohm-m plus 2 m at 40 ohm-m gives dC = 0.25, so RHO = 4
    // / 0.25 = 16.
    RHO = real(double(dz) / dC);
    return std::isfinite(RHO) && RHO > 0;
}

}  // namespace

std::vector<WLLAYER> WLLAYERS(const WELLLOGREC& W) {
    std::vector<WLLAYER> layers;
    if (!WELLLOGOK(W)) return layers;
    integer top = W.WLSEG(1);
    for (integer j = 2; j <= W.NSEG; ++j) {
        const integer bottom = W.WLSEG(j);
        real rho = 0;
        // On failure top stays where it was, so the next segment is measured from it and absorbs
        // this one.
        if (!RESISTIVITY(W, top, bottom, rho)) continue;
        layers.push_back({top, bottom, rho});
        top = bottom;
    }
    // Failed segments at the bottom are merged into the last layer. If that recomputation fails
    // too, the last layer keeps its old bottom.
    if (top != W.NSAMP && !layers.empty()) {
        WLLAYER& last = layers.back();
        real rho = 0;
        if (RESISTIVITY(W, last.TOP, W.NSAMP, rho)) {
            last.BOTTOM = W.NSAMP;
            last.RHO = rho;
        }
    }
    return layers;
}

real WLSURFACE(const WELLLOGREC& W) { return W.NSAMP >= 1 ? std::min(0.0f, W.WLDEPTH(1)) : 0.0f; }

bool WLMODEL(const WELLLOGREC& W, MODEL& M, integer NEXTRA, bool CONDUCTIVITY) {
    const std::vector<WLLAYER> layers = WLLAYERS(W);
    const integer NL = integer(layers.size());
    if (NL < 1) return false;
    // An NPROP outside 1..2 is treated as 1.
    const integer NPROP = M.NPROP >= 1 && M.NPROP <= 2 ? M.NPROP : 1;
    const integer layered = NPAROF(NL, NPROP);
    std::vector<real> extra;
    for (integer i = 1; i <= NEXTRA; ++i) {
        // The extras are read from M's own layout before M is replaced.
        const integer k = NPAROF(M.NLAYER, M.NPROP) + i;
        extra.push_back(k >= 1 && k <= M.NPAR && k <= M.PAR.size() ? M.PAR(k) : 10.0f);
    }
    MODEL N;
    N.head() = M.head();
    if (!MODELRESIZE(N, NL, NPROP, NEXTRA)) return false;
    N.PAR.fill(10.0f);
    real top = WLSURFACE(W);
    for (integer i = 1; i <= NL; ++i) {
        const WLLAYER& l = layers[std::size_t(i - 1)];
        // For example, 50 ohm-m becomes 20 mS/m.
        N.PAR(i) = CONDUCTIVITY ? 1000.0f / l.RHO : l.RHO;
        if (i == NL) break;
        const real z = W.WLDEPTH(l.BOTTOM);
        // Bottoms at 10 and 25 m with a surface of 0 give thicknesses 10 and 15.
        N.PAR(NPROP * NL + i) = N.LDEPTH ? z : z - top;
        top = z;
    }
    for (integer i = 1; i <= NEXTRA; ++i) N.PAR(layered + i) = extra[std::size_t(i - 1)];
    // M is replaced only here, after every step has succeeded.
    M = std::move(N);
    return true;
}

}  // namespace qv
