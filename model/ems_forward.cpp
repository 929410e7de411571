/*
 * Computes frequency-domain electromagnetic responses of a layered model and writes them into a
 * sounding as its synthetic readings. Four kernels, and paired forms that evaluate two abscissas
 * at once, feed the adaptive Hankel transform in the loop functions. Closed forms cover the
 * homogeneous case. CALC_EMS drives each reading through these between EMSTART and EMRELEASE.
 * PAEM34 gives a depth-weighted sum of layer values for one spacing and height.
 */
#include "model/ems_forward.h"
#include "model/forward_reuse.h"

#include <cmath>

#include "model/filters.h"
#include "sounding/record_shape.h"

namespace qv {

real FGS(const real& LAMBDA) { return 2.0f * LAMBDA * LAMBDA * EMKDIFF(LAMBDA).imag(); }
real FG2(const real& LAMBDA) { return 2.0f * LAMBDA * LAMBDA * LAMBDA * EMKDIFF(LAMBDA).imag(); }
real FGAS(const real& LAMBDA) { return LAMBDA * EMHFAC(LAMBDA) * EMREFL(LAMBDA).imag(); }
real FGA2(const real& LAMBDA) { return LAMBDA * LAMBDA * EMHFAC(LAMBDA) * EMREFL(LAMBDA).imag(); }

namespace {

// The kernels above at two abscissas, the same bits as two calls in turn,
// their recursions side by side (EMKDIFF2, EMREFL2).
void FGSPAIR(real L1, real L2, real& V1, real& V2) {
    complex k1, k2;
    EMKDIFF2(L1, L2, k1, k2);
    V1 = 2.0f * L1 * L1 * k1.imag();
    V2 = 2.0f * L2 * L2 * k2.imag();
}
void FG2PAIR(real L1, real L2, real& V1, real& V2) {
    complex k1, k2;
    EMKDIFF2(L1, L2, k1, k2);
    V1 = 2.0f * L1 * L1 * L1 * k1.imag();
    V2 = 2.0f * L2 * L2 * L2 * k2.imag();
}
void FGASPAIR(real L1, real L2, real& V1, real& V2) {
    complex r1, r2;
    EMREFL2(L1, L2, r1, r2);
    V1 = L1 * EMHFAC(L1) * r1.imag();
    V2 = L2 * EMHFAC(L2) * r2.imag();
}
void FGA2PAIR(real L1, real L2, real& V1, real& V2) {
    complex r1, r2;
    EMREFL2(L1, L2, r1, r2);
    V1 = L1 * L1 * EMHFAC(L1) * r1.imag();
    V2 = L2 * L2 * EMHFAC(L2) * r2.imag();
}

}  // namespace

real VCLOOP(const real& x) {
    // Arguments outside 1e-10..1e10 return 0 before any square root or transform.
    if (x < 1e-10f || x > 1e10f) return 0.0f;
    const real b = std::sqrt(x);
    const real G = 1.0f / b;
    real tol = EMTOL;
    const integer order = 1;
    // EMLOOPPREP(b) picks the kernel pair: when true, FGAS with FGASPAIR, otherwise FGS with
    // FGSPAIR, in an order-1 transform from G = 1/b, scaled by x.
    const bool above = EMLOOPPREP(b);
    return x * HANKEL_ADAPT2(G, above ? FGAS : FGS, above ? FGASPAIR : FGSPAIR, b, tol, order);
}

real HCLOOP(const real& x) {
    if (x < 1e-10f || x > 1e10f) return 0.0f;
    const real b = std::sqrt(x);
    const real G = 1.0f / b;
    real tol = EMTOL;
    const integer order = 0;
    const bool above = EMLOOPPREP(b);
    // Order-0 transform, scaled by b³, that is x^1.5.
    return b * b * b * HANKEL_ADAPT2(G, above ? FGA2 : FG2, above ? FGA2PAIR : FG2PAIR, b, tol, order);
}

real VCHOMO(const real& x) {
    // For small x the bracket nearly cancels 3 and is divided by a tiny x, so x/2 is returned
    // instead; otherwise the arithmetic runs in double.
    if (x < 5e-6f) return x / 2.0f;
    const double q = std::sqrt(double(x));
    return real((3.0 - std::exp(-q) * (3.0 * (1.0 + q) * std::cos(q) + (3.0 * q + 2.0 * q * q) * std::sin(q))) /
                double(x));
}

real HCHOMO(const real& x) {
    if (x < 5e-6f) return x / 2.0f;
    const double q = std::sqrt(double(x)), q2 = q * q, q3 = q2 * q;
    return real((std::exp(-q) * ((9.0 + 9.0 * q - 2.0 * q3) * std::cos(q) + (9.0 * q + 8.0 * q2 + 2.0 * q3) * std::sin(q)) -
                 9.0) /
                double(x));
}

void CALC_EMS(SOUNDING& S) {
    // Any ISNDVAR other than 2 or 3 computes both components.
    const bool hmd = S.ISNDVAR != 3, vmd = S.ISNDVAR != 2;
    if (!EMSTART(S, false, true, hmd ? 1 : 2, vmd ? 2 : 1)) return;
    const bool layered = S.M.NLAYER > 1;
    const real sigma1 = S.M.PAR(1);
    const auto logratio = [](double s, double o) { return std::log10(std::fabs(s / o) + 1e-30); };
    WEIGHTEDFIT weighted(S);
    FREQFIT fit;
    fit.WEIGHTS = &weighted;
    for (integer i = 1; i <= S.NPTS; ++i) {
        real omega, s, h;
        EMREADING(S, i, omega, s, h);
        const real fac = s * s * EMMU0 * omega;
        // h > 0 always uses the transform; h <= 0 uses the closed form, adding the transform only
        // when there is more than one layer.
        const real x = fac * 0.0005f * sigma1;
        if (hmd) {
            const real r = h > 0 ? VCLOOP(x) : VCHOMO(x) + (layered ? VCLOOP(x) : 0.0f);
            // Since fac = 2000 x / sigma1, this stores 2 r sigma1 / x; a small x on the closed
            // form (r = x/2) stores sigma1 itself.
            FREQSTORE(S, i, 1, 4000.0f * r / fac, true, fit, logratio);
        }
        if (vmd) {
            const real r = h > 0 ? HCLOOP(x) : HCHOMO(x) + (layered ? HCLOOP(x) : 0.0f);
            FREQSTORE(S, i, 2, 4000.0f * r / fac, true, fit, logratio);
        }
    }
    FREQFITDONE(S, fit);
    weighted.done(S, FREQPERCENT);
    // Only a finished pass marks synthetics present and unsaved; an EMSTART failure leaves both
    // flags untouched.
    S.LSYNTH = true;
    S.LSAVED = false;
    EMRELEASE();
}

real PAEM34(const real& SPACING, const real& H, const logical& LHORIZ, const SOUNDING& S) {
    const MODEL& M = S.M;
    if (!MODELVALUESOK(M)) return 0.0f;
    // R(0) is 1 for both geometries, so a single layer at H = 0 returns PAR(1).
    const auto R = [&](double z) {
        const double w = std::sqrt(4.0 * z * z + 1.0);
        return LHORIZ ? w - 2.0 * z : 1.0 / w;
    };
    const integer base = M.NPROP * M.NLAYER;
    const double z0 = double(H) / SPACING;
    double sigma = R(z0) * M.PAR(1), depth = 0;
    for (integer i = 1; i <= M.NLAYER - 1; ++i) {
        // Interface depth is read directly when LDEPTH is set, otherwise accumulated from
        // thicknesses.
        depth = M.LDEPTH ? double(M.PAR(base + i)) : depth + M.PAR(base + i);
        // Each interface adds its contrast, weighted by R at its depth below the sensor in
        // spacings.
        sigma += R(z0 + depth / SPACING) * (double(M.PAR(i + 1)) - M.PAR(i));
    }
    return real(sigma);
}

void CALC_EMS_REUSING(SOUNDING& S, FWDREUSEREC* REUSE) {
    // The scope object lives for exactly the CALC_EMS call.
    const FWDREUSESCOPE scope(REUSE);
    CALC_EMS(S);
}

}  // namespace qv
