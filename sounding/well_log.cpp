#include "sounding/well_log.h"

#include <cmath>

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
    if (W.WLSEG.size() < 2) return;
    W.NSEG = 2;
    W.WLSEG(1) = 1;
    W.WLSEG(2) = W.NSAMP;
}

bool WLINSERTSEG(WELLLOGREC& W, integer K) {
    if (W.NSEG >= W.MAXSEG || W.WLSEG.size() < W.MAXSEG) return false;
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
    if (J < 2 || J > W.NSEG - 1) return false;
    for (integer m = J; m < W.NSEG; ++m) W.WLSEG(m) = W.WLSEG(m + 1);
    --W.NSEG;
    return true;
}

namespace {

// The resistivity from sample A down to sample B; false where the
// conductance does not grow over them.
bool RESISTIVITY(const WELLLOGREC& W, integer A, integer B, real& RHO) {
    const real dz = W.WLDEPTH(B) - W.WLDEPTH(A);
    const real dC = W.WLCOND(B) - W.WLCOND(A);
    if (!(dz > 0) || !(dC > 0)) return false;
    RHO = dz / dC;
    return std::isfinite(RHO);
}

}  // namespace

std::vector<WLLAYER> WLLAYERS(const WELLLOGREC& W) {
    std::vector<WLLAYER> layers;
    if (!WELLLOGOK(W)) return layers;
    integer top = W.WLSEG(1);
    for (integer j = 2; j <= W.NSEG; ++j) {
        const integer bottom = W.WLSEG(j);
        real rho = 0;
        if (!RESISTIVITY(W, top, bottom, rho)) continue;
        layers.push_back({top, bottom, rho});
        top = bottom;
    }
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

}  // namespace qv
