#include "dialogs/layer_split.h"

#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "lib/messages.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

constexpr real NEWVALUE = 0.9f;  // the new layer's share of the split layer's values

// One parameter: value, upper and lower limit, fixed and limit flags.
struct Param {
    real PAR = 0, PARU = 0, PARD = 0;
    logical LFIX = false, LMTP = false;
};

std::vector<Param> PARAMS(const MODEL& M) {
    std::vector<Param> p(std::size_t(M.NPAR));
    for (integer j = 1; j <= M.NPAR; ++j) p[std::size_t(j - 1)] = {M.PAR(j), M.PARU(j), M.PARD(j), M.LFIX(j), M.LMTP(j)};
    return p;
}

// The model of NLAYER layers made anew from P (its parameters in order); it
// replaces the old one only once all of its arrays exist.
void STORE(MODEL& M, const std::vector<Param>& p, integer NLAYER) {
    MODEL N;
    N.head() = M.head();
    if (!MODELRESIZE(N, NLAYER, M.NPROP) || N.NPAR != integer(p.size())) return;
    for (integer j = 1; j <= N.NPAR; ++j) {
        const Param& q = p[std::size_t(j - 1)];
        N.PAR(j) = q.PAR;
        N.PARU(j) = q.PARU;
        N.PARD(j) = q.PARD;
        N.LFIX(j) = q.LFIX;
        N.LMTP(j) = q.LMTP;
    }
    M = std::move(N);
}

// Where a one-layer model gets its first boundary: in the middle of the depth
// range the model plot gives a half-space, which is that of the abscissae.
real HALFSPACEBOUNDARY(const SOUNDING& S) {
    if (S.NPTS >= 1 && HOLDS(*S.TIME, S.NPTS, 1)) {
        const real a = S.TIME(1, 1), b = S.TIME(S.NPTS, 1);
        if (a > 0 && b > 0 && std::isfinite(a * b)) return std::sqrt(a * b);
    }
    return 1.0f;
}

// The new distance entry K of a split of layer K, and the old entry K's new value.
real NEWDISTANCE(const SOUNDING& S, const std::vector<real>& dist, integer K, real& oldK) {
    const MODEL& M = S.M;
    const integer NL = M.NLAYER;
    auto d = [&](integer k) { return k >= 1 ? dist[std::size_t(k - 1)] : 0.0f; };  // entry 0: the surface
    if (NL == 1) return HALFSPACEBOUNDARY(S);
    if (!M.LDEPTH) {
        if (K < NL) {
            oldK = 0.5f * d(K);
            return oldK;
        }
        return d(K - 1);
    }
    if (K < NL) return 0.5f * (d(K - 1) + d(K));
    return 2.0f * d(K - 1) - d(K - 2);
}

}  // namespace

void MODELINSERTDELETE(SOUNDING& S, const integer& L) {
    MODEL& M = S.M;
    if (L == 0 || !MODELSHAPEOK(M)) return;
    const integer NL = M.NLAYER, NP = M.NPROP;
    const integer K = L > 0 ? L : -L;
    if (K > NL) return;
    if (L < 0 && NL == 1) {
        WINMSG("Cannot delete layer from single layer model");
        return;
    }
    try {
        const std::vector<Param> old = PARAMS(M);
        auto at = [&](integer j) { return old[std::size_t(j - 1)]; };
        std::vector<Param> p;
        p.reserve(old.size() + std::size_t(NP) + 1);
        if (L < 0) {
            for (integer b = 0; b < NP; ++b)
                for (integer i = 1; i <= NL; ++i)
                    if (i != K) p.push_back(at(b * NL + i));
            const integer gone = K < NL ? K : NL - 1;
            for (integer i = 1; i < NL; ++i)
                if (i != gone) p.push_back(at(NP * NL + i));
            STORE(M, p, NL - 1);
            return;
        }
        for (integer b = 0; b < NP; ++b)
            for (integer i = 1; i <= NL; ++i) {
                if (i == K) {
                    Param q = at(b * NL + i);
                    q.PAR *= NEWVALUE;
                    q.LFIX = q.LMTP = false;
                    p.push_back(q);
                }
                p.push_back(at(b * NL + i));
            }
        std::vector<real> dist;
        for (integer i = 1; i < NL; ++i) dist.push_back(at(NP * NL + i).PAR);
        real oldK = K < NL ? dist[std::size_t(K - 1)] : 0.0f;
        const real added = NEWDISTANCE(S, dist, K, oldK);
        for (integer i = 1; i <= NL; ++i) {
            if (i == K) {
                Param q;
                q.PAR = q.PARU = q.PARD = added;
                p.push_back(q);
            }
            if (i < NL) {
                Param q = at(NP * NL + i);
                if (i == K) q.PAR = oldK;
                p.push_back(q);
            }
        }
        STORE(M, p, NL + 1);
    } catch (const std::bad_alloc&) {
        // The model stays as it was.
    }
}

}  // namespace qv
