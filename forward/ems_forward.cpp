/*
 * Computes synthetic apparent conductivities of a two-coil sounding over a layered earth. For each
 * reading, CALC_EMS_REUSING derives the induction parameter x from spacing, frequency and
 * top-layer conductivity. Coils on the ground get a closed-form response for the top layer, plus a
 * transform correction for the deeper layers; coils above the ground get the full transform.
 * VCLOOP and HCLOOP pick a kernel pair by what EMLOOPPREP reports, and hand it to HANKEL_ADAPT2,
 * whose kernel calls all share one EMLAYERSTATE. PAEM34 is a separate estimate from cumulative
 * depth responses.
 */
#include "forward/ems_forward.h"

#include "forward/fit_measure.h"

#include <cmath>

#include "forward/filters.h"
#include "sounding/record_shape.h"

namespace qv {

// The kernels built on EMKDIFF give only the layered earth's difference from a half-space of layer
// 1, so they are 0 for one layer; FG2 carries one more power of lambda, for the order-0 transform
// of HCLOOP.
real FGS(const real& LAMBDA, EMLAYERSTATE& EMLAYERS) {
    return 2.0f * LAMBDA * LAMBDA * EMKDIFF(LAMBDA, EMLAYERS).imag();
}
real FG2(const real& LAMBDA, EMLAYERSTATE& EMLAYERS) {
    return 2.0f * LAMBDA * LAMBDA * LAMBDA * EMKDIFF(LAMBDA, EMLAYERS).imag();
}
// Used with the coils above the ground: the full reflection factor, damped by the height factor
// EMHFAC.
real FGAS(const real& LAMBDA, EMLAYERSTATE& EMLAYERS) {
    return LAMBDA * EMHFAC(LAMBDA, EMLAYERS) * EMREFL(LAMBDA, EMLAYERS).imag();
}
real FGA2(const real& LAMBDA, EMLAYERSTATE& EMLAYERS) {
    return LAMBDA * LAMBDA * EMHFAC(LAMBDA, EMLAYERS) * EMREFL(LAMBDA, EMLAYERS).imag();
}

namespace {

// The kernels above at two abscissas, the same bits as two calls in turn,
// their recursions side by side (EMKDIFF2, EMREFL2).
void FGSPAIR(real L1, real L2, real& V1, real& V2, EMLAYERSTATE& E) {
    complex k1, k2;
    EMKDIFF2(L1, L2, k1, k2, E);
    V1 = 2.0f * L1 * L1 * k1.imag();
    V2 = 2.0f * L2 * L2 * k2.imag();
}
void FG2PAIR(real L1, real L2, real& V1, real& V2, EMLAYERSTATE& E) {
    complex k1, k2;
    EMKDIFF2(L1, L2, k1, k2, E);
    V1 = 2.0f * L1 * L1 * L1 * k1.imag();
    V2 = 2.0f * L2 * L2 * L2 * k2.imag();
}
void FGASPAIR(real L1, real L2, real& V1, real& V2, EMLAYERSTATE& E) {
    complex r1, r2;
    EMREFL2(L1, L2, r1, r2, E);
    V1 = L1 * EMHFAC(L1, E) * r1.imag();
    V2 = L2 * EMHFAC(L2, E) * r2.imag();
}
void FGA2PAIR(real L1, real L2, real& V1, real& V2, EMLAYERSTATE& E) {
    complex r1, r2;
    EMREFL2(L1, L2, r1, r2, E);
    V1 = L1 * L1 * EMHFAC(L1, E) * r1.imag();
    V2 = L2 * L2 * EMHFAC(L2, E) * r2.imag();
}

// The transform of kernel ONE (PAIR: at two abscissas) over the run's state E.
template <real (*ONE)(const real&, EMLAYERSTATE&), void (*PAIR)(real, real, real&, real&, EMLAYERSTATE&)>
real coil_transform(const real& G, EMLAYERSTATE& E, const real& R, real& TOL, const integer& NORDER) {
    // Binds E so the adaptive transform sees kernels of the abscissa alone.
    const auto one = [&E](const real& LAMBDA) { return ONE(LAMBDA, E); };
    const auto two = [&E](real L1, real L2, real& V1, real& V2) { PAIR(L1, L2, V1, V2, E); };
    return HANKEL_ADAPT2(G, one, two, R, TOL, NORDER);
}

}  // namespace

real VCLOOP(const real& x, EMLAYERSTATE& EMLAYERS) {
    // An x outside 1e-10..1e10 gives 0 without any transform.
    if (x < 1e-10f || x > 1e10f) return 0.0f;
    const real b = std::sqrt(x);
    const real G = 1.0f / b;
    real tol = EMTOL;
    const integer order = 1;
    // Must come before the transform, since it sets NTHICK and NHEIGHT, which every kernel call
    // reads.
    const bool above = EMLOOPPREP(b, EMLAYERS);
    return x * (above ? coil_transform<FGAS, FGASPAIR>(G, EMLAYERS, b, tol, order)
                      : coil_transform<FGS, FGSPAIR>(G, EMLAYERS, b, tol, order));
}

real HCLOOP(const real& x, EMLAYERSTATE& EMLAYERS) {
    if (x < 1e-10f || x > 1e10f) return 0.0f;
    const real b = std::sqrt(x);
    const real G = 1.0f / b;
    real tol = EMTOL;
    const integer order = 0;
    const bool above = EMLOOPPREP(b, EMLAYERS);
    return b * b * b *
           (above ? coil_transform<FGA2, FGA2PAIR>(G, EMLAYERS, b, tol, order)
                  : coil_transform<FG2, FG2PAIR>(G, EMLAYERS, b, tol, order));
}

real VCHOMO(const real& x) {
    // Below 5e-6 the closed form's numerator cancels (at q = 0 it is 3 - 3), so the limit x/2 is
    // used instead.
    if (x < 5e-6f) return x / 2.0f;
    const double q = std::sqrt(double(x));
    return real((3.0 - std::exp(-q) * (3.0 * (1.0 + q) * std::cos(q) + (3.0 * q + 2.0 * q * q) * std::sin(q))) /
                double(x));
}

real HCHOMO(const real& x) {
    // Same cancellation as VCHOMO: at q = 0 the numerator is 9 - 9.
    if (x < 5e-6f) return x / 2.0f;
    const double q = std::sqrt(double(x)), q2 = q * q, q3 = q2 * q;
    return real((std::exp(-q) * ((9.0 + 9.0 * q - 2.0 * q3) * std::cos(q) + (9.0 * q + 8.0 * q2 + 2.0 * q3) * std::sin(q)) -
                 9.0) /
                double(x));
}

void CALC_EMS(SOUNDING& S) { CALC_EMS_REUSING(S, nullptr); }

void CALC_EMS_REUSING(SOUNDING& S, FWDREUSEREC* REUSE) {
    // Column 1 holds the VCLOOP response and column 2 the HCLOOP one; ISNDVAR 2 computes only
    // column 1, and 3 only column 2. C1..C2 follows, for example 2..2 for ISNDVAR 3.
    const bool hmd = S.ISNDVAR != 3, vmd = S.ISNDVAR != 2;
    EMRUNLAYERS layers;
    EMLAYERSTATE EMLAYERS(layers);
    if (!EMSTART(S, false, true, hmd ? 1 : 2, vmd ? 2 : 1, REUSE, layers, EMLAYERS)) return;
    const bool layered = S.M.NLAYER > 1;
    const real sigma1 = S.M.PAR(1);
    const auto logratio = [](double s, double o) { return LOGFIT(s, o); };
    WEIGHTEDFIT weighted(S);
    FREQFIT fit;
    fit.WEIGHTS = &weighted;
    for (integer i = 1; i <= S.NPTS; ++i) {
        real omega, s, h;
        EMREADING(S, i, omega, s, h, EMLAYERS);
        const real fac = s * s * EMMU0 * omega;
        // Worked: at small x, r = x/2, so the stored 4000 r / fac = 4000 * fac * 0.0005 * sigma1 /
        // 2 / fac = sigma1, the top-layer value.
        const real x = fac * 0.0005f * sigma1;
        if (hmd) {
            // With h > 0 the transform holds the whole response; on the ground the correction is
            // added only when there are layers below the first.
            const real r = h > 0 ? VCLOOP(x, EMLAYERS) : VCHOMO(x) + (layered ? VCLOOP(x, EMLAYERS) : 0.0f);
            FREQSTORE(S, i, 1, 4000.0f * r / fac, true, fit, logratio);
        }
        if (vmd) {
            const real r = h > 0 ? HCLOOP(x, EMLAYERS) : HCHOMO(x) + (layered ? HCLOOP(x, EMLAYERS) : 0.0f);
            FREQSTORE(S, i, 2, 4000.0f * r / fac, true, fit, logratio);
        }
    }
    FREQFITDONE(S, fit);
    weighted.done(S, FREQPERCENT);
    S.LSYNTH = true;
    S.LSAVED = false;
}

real PAEM34(const real& SPACING, const real& H, const logical& LHORIZ, const SOUNDING& S) {
    const MODEL& M = S.M;
    if (!MODELVALUESOK(M)) return 0.0f;
    // The cumulative response at normalised depth z: w - 2z for horizontal coils, 1 / sqrt(4z^2 +
    // 1) otherwise; both are 1 at z = 0.
    const auto R = [&](double z) {
        const double w = std::sqrt(4.0 * z * z + 1.0);
        return LHORIZ ? w - 2.0 * z : 1.0 / w;
    };
    const integer base = M.NPROP * M.NLAYER;
    const double z0 = double(H) / SPACING;
    double sigma = R(z0) * M.PAR(1), depth = 0;
    for (integer i = 1; i <= M.NLAYER - 1; ++i) {
        depth = M.LDEPTH ? double(M.PAR(base + i)) : depth + M.PAR(base + i);
        // Each contrast PAR(i+1) - PAR(i) is weighted by R at the top of layer i+1, below the
        // coils.
        sigma += R(z0 + depth / SPACING) * (double(M.PAR(i + 1)) - M.PAR(i));
    }
    return real(sigma);
}

}  // namespace qv
