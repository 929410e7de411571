#include "forward/mt_forward.h"

#include <cmath>
#include <algorithm>
#include <complex>
#include <vector>

#include "sounding/record_shape.h"

namespace qv {

namespace {

// mu0 as the impedance uses it, and 2 pi mu0 as the apparent resistivity does
// (the two differ by 3 parts in 100000; a half-space of 100 ohm-m reads 99.997).
constexpr real MU_IMPEDANCE = 1.2566e-6f;
constexpr real TWOPI_MU0 = 7.895684e-6f;
constexpr real TWOPI = 6.2831855f;
constexpr real DEGREES = 57.296f;
// Value put in place of a resistivity or thickness the recursion cannot use.
constexpr real REPAIR = 10.0f;

}  // namespace

void QZIMP(complex& Z, const complex& SIGMA, const real& OMEGA, const real& MU, const complex& ZB, const real& H) {
    const real wm = OMEGA * MU;
    // Intrinsic admittance sqrt(sigma / (i omega mu)) = sqrt(-i sigma / (omega mu)).
    const complex y0 = std::sqrt(complex(SIGMA.imag(), -SIGMA.real()) / wm);
    if (H <= 0) {
        Z = 1.0f / y0;
        return;
    }
    const complex k = std::sqrt(complex(-wm * SIGMA.imag(), wm * SIGMA.real()));
    const complex a = -2.0f * k * H;
    const complex e = a.real() > -21.0f ? std::exp(a) : complex(0.0f, 0.0f);
    const complex p = ZB * y0;
    Z = ((1.0f + p) - (1.0f - p) * e) / ((1.0f + p) + (1.0f - p) * e) / y0;
}

void QZFLOOR(complex& C, View1<const real> RHO, const real& OMEGA, const real& MU, View1<const real> H) {
    using dc = std::complex<double>;
    const integer N = RHO.size();
    if (N < 1 || H.size() < N - 1) {
        C = complex(0.0f, 0.0f);
        return;
    }
    const dc iwm(0.0, double(OMEGA) * double(MU));
    auto wavenumber = [&](integer j) { return std::sqrt(iwm / double(RHO(j))); };

    dc c = 1.0 / wavenumber(N);  // C(j+1) while the loop runs
    dc c2 = c;                   // C(2), the response at the sea floor
    dc q1 = 0.0;
    for (integer j = N - 1; j >= 1; --j) {
        const dc k = wavenumber(j);
        const dc r = (k * c - 1.0) / (k * c + 1.0);
        const dc q = std::exp(-2.0 * k * double(H(j))) * r;
        if (j == 1) {
            c2 = c;
            q1 = q;
        }
        c = (1.0 + q) / ((1.0 - q) * k);
    }
    if (N == 1) {
        C = complex(c);
        return;
    }
    // D carries the electric field from the top of the water to its bottom.
    const dc k = wavenumber(1);
    const double h = H(1);
    dc d;
    if (std::abs(q1) >= 1e-6) {
        const dc a = (1.0 + 1.0 / (k * c)) / 2.0;
        const dc b = (1.0 - 1.0 / (k * c)) / 2.0;
        d = a * std::exp(-k * h) + b * std::exp(k * h);
    } else {
        // exp(-k h) + q exp(k h), with q exp(k h) formed as exp(-k h) r so
        // that deep water at a high frequency does not overflow exp(k h).
        const dc r = (k * c2 - 1.0) / (k * c2 + 1.0);
        d = std::exp(-k * h) * (1.0 + r);
    }
    C = complex(c * d);
}

complex MTIMPEDANCE(const real& T, View1<real> PAR, integer NLAYER, integer NPROP, bool LDEPTH) {
    const real omega = TWOPI / T;
    const integer base = NPROP * NLAYER;
    complex z(0.0f, 0.0f), zb(0.0f, 0.0f);
    real h = -1.0f;  // the bottom layer is a half-space
    for (integer k = NLAYER; k >= 1; --k) {
        real& rho = PAR(k);
        if (rho <= 0) rho = REPAIR;
        QZIMP(z, complex(1.0f / rho, 0.0f), omega, MU_IMPEDANCE, zb, h);
        zb = z;
        if (k == 1) break;
        real& t = PAR(base + k - 1);  // thickness or depth of layer k - 1
        if (!LDEPTH || k - 1 == 1) {
            if (t <= 0) t = REPAIR;
            h = t;
        } else {
            h = t - PAR(base + k - 2);
        }
    }
    return z;
}

real MTRHOA(const complex& Z, const real& T) { return std::norm(Z) * T / TWOPI_MU0; }

real MTPHASE(const complex& Z) { return std::atan2(Z.imag(), Z.real()) * DEGREES; }

void MTLAYERRESPONSE(const real& T, real& RHOA, real& PHASE, View1<real> X, const integer& N) {
    if (X.size() < 2 * N - 1) {
        RHOA = PHASE = 0;
        return;
    }
    for (integer i = 1; i <= 2 * N - 1; ++i)
        if (X(i) <= 0) X(i) = REPAIR;
    const complex z = MTIMPEDANCE(T, X, N, 1, true);
    RHOA = MTRHOA(z, T);
    PHASE = MTPHASE(z);
}

}  // namespace qv

namespace qv {

real PAMT(const real& T, MODEL& M) {
    return MTRHOA(MTIMPEDANCE(T, M.PAR, M.NLAYER, M.NPROP, M.LDEPTH), T);
}

real PHMT(const real& T, MODEL& M) { return MTPHASE(MTIMPEDANCE(T, M.PAR, M.NLAYER, M.NPROP, M.LDEPTH)); }

namespace {

// The sea water over the model, as QZFLOOR takes it: NLAYER + 1 resistivities
// and the thicknesses above the bottom. Water of no thickness leaves the
// response of the sea bed alone; its resistivity then does not matter.
bool seafloor_model(SOUNDING& S, std::vector<real>& RHO, std::vector<real>& H) {
    MODEL& M = S.M;
    const integer n = M.NLAYER, base = M.NPROP * n;
    const bool water = S.SEADEPTH > 0;
    if (water && !(S.SEARHO > 0 && std::isfinite(S.SEARHO))) return false;
    RHO.assign(size_t(n) + 1, 0.0f);
    H.assign(size_t(n) + 1, 0.0f);
    RHO[0] = water ? S.SEARHO : 1.0f;
    H[0] = water ? S.SEADEPTH : 0.0f;
    for (integer j = 1; j <= n; ++j) {
        if (M.PAR(j) <= 0) M.PAR(j) = REPAIR;
        RHO[size_t(j)] = M.PAR(j);
    }
    for (integer j = 1; j <= n - 1; ++j) {
        if (!M.LDEPTH || j == 1) {
            if (M.PAR(base + j) <= 0) M.PAR(base + j) = REPAIR;
            H[size_t(j)] = M.PAR(base + j);
        } else {
            H[size_t(j)] = M.PAR(base + j) - M.PAR(base + j - 1);
        }
    }
    return true;
}

}  // namespace

void CALC_MT(SOUNDING& S) {
    MODEL& M = S.M;
    if (M.NLAYER < 1 || S.NPTS < 1) return;
    const integer ncomp = std::min<integer>(S.NCOMP, 2);
    if (ncomp < 1 || !FORWARDSHAPEOK(S, 1, ncomp)) {
        FREQREJECT(S, 1, 0);
        return;
    }
    if (!FREQDEPTHSOK(M, false)) {
        FREQREJECT(S, 1, ncomp);
        return;
    }
    const bool sea = S.STYPE == TYPENAMES::SEAFLOORMTTE || S.STYPE == TYPENAMES::SEAFLOORMTTM;
    std::vector<real> RHO, H;
    if (sea && !seafloor_model(S, RHO, H)) {
        FREQREJECT(S, 1, ncomp);
        return;
    }
    WEIGHTEDFIT weighted(S);
    FREQFIT fit;
    fit.WEIGHTS = &weighted;
    for (integer i = 1; i <= S.NPTS; ++i) {
        const real T = 1.0f / S.TIME(i, 1);
        real syn[2];
        if (sea) {
            complex C;
            const real omega = 6.2832f / T, mu = MU_IMPEDANCE;
            QZFLOOR(C, RHO, omega, mu, H);
            syn[0] = TWOPI_MU0 * std::norm(C) / T;
            syn[1] = std::atan2(C.imag(), C.real()) * DEGREES + 90.0f;
        } else {
            // One recursion serves both components.
            const complex z = MTIMPEDANCE(T, M.PAR, M.NLAYER, M.NPROP, M.LDEPTH);
            syn[0] = MTRHOA(z, T);
            syn[1] = MTPHASE(z);
        }
        for (integer j = 1; j <= ncomp; ++j) {
            const auto residual = [j](double s, double o) {
                return j == 1 ? std::log10(std::fabs(s / o) + 1e-30)
                              : std::log10((std::fabs(s) + 45.0) / (std::fabs(o) + 45.0) + 1e-30);
            };
            FREQSTORE(S, i, j, syn[j - 1], true, fit, residual);
        }
    }
    FREQFITDONE(S, fit);
    weighted.done(S, FREQPERCENT);
    // A model nothing can be computed for never fits best, weighed or not.
    if (weighted.on() && fit.N < 1 && fit.NBAD > 0) S.RMSWGT = 1e10f;
    S.LSYNTH = true;
    S.LSAVED = false;
}

}  // namespace qv
