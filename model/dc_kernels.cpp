#include "model/dc_kernels.h"

#include <cmath>

namespace qv {

KnlModel KNLMODEL;
KnlCoef KNLCOEF;

void RESET_DC_KERNELS() {
    KNLMODEL = KnlModel{};
    KNLCOEF = KnlCoef{};
}

namespace {

// Six points per decade: consecutive abscissas differ by 10^(1/6).
constexpr real DECADE_SIXTH = 1.467799f;

constexpr real DIPFILT[34] = {
    0.00023894f, 0.00011557f, 0.00017034f, 0.00024935f, 0.00036665f, 0.00053753f, 0.0007896f,
    0.0011584f,  0.0017008f,  0.0024959f,  0.003664f,   0.0053773f,  0.007893f,   0.011583f,
    0.016998f,   0.024934f,   0.036558f,   0.053507f,   0.078121f,   0.11319f,    0.16192f,
    0.22363f,    0.28821f,    0.30276f,    0.15523f,    -0.32026f,   -0.53557f,   0.51787f,
    -0.196f,     0.054394f,   -0.015747f,  0.0053941f,  -0.0021446f, 0.00066512f};
constexpr real POLFILT[23] = {-0.067f,   0.0376f,  -0.2274f, 0.2887f,  1.3257f,  5.3842f,
                              -11.3323f, 8.4438f,  -4.1097f, 1.8615f,  -0.9429f, 0.5471f,
                              -0.3551f,  0.2512f,  -0.1896f, 0.1499f,  -0.1221f, 0.102f,
                              -0.0871f,  0.0757f,  -0.0666f, 0.0594f,  -0.027f};
constexpr real EQUFILT[21] = {-0.0039f, 0.0225f,  0.0258f,  0.3955f,  1.3439f,  3.1104f,  -7.9613f,
                              6.1843f,  -3.0641f, 1.4121f,  -0.7324f, 0.4373f,  -0.2924f, 0.2127f,
                              -0.1646f, 0.1329f,  -0.1106f, 0.0942f,  -0.0816f, 0.0718f,  -0.0325f};

// The value at index k of the model, replaced by 10.0 there when it is 0 or less.
inline real used(Array1<real>& P, integer k) {
    real& v = P(k);
    if (v <= 0.0f) v = 10.0f;
    return v;
}

template <int N>
real short_filter(const real (&w)[N], real lambda, KernelFn kernel) {
    real sum = 0.0f;
    for (int k = 0; k < N; ++k) {
        sum += w[k] * kernel(lambda);
        lambda *= DECADE_SIXTH;
    }
    return sum;
}

}  // namespace

real RHOAP(const real& LAMBDA) {
    Array1<real>& P = *KNLMODEL.PAR;
    const integer N = KNLMODEL.NLAYER;
    if (N == 1) return P(1);
    const integer base = KNLMODEL.NPROP * N;
    const bool depths = KNLMODEL.LDEPTH;
    real T = used(P, N);
    for (integer j = N - 1; j >= 1; --j) {
        const real rho = used(P, j);
        real h;
        if (!depths)
            h = used(P, base + j);
        else if (j == 1)
            h = used(P, base + 1);
        else
            h = used(P, base + j) - used(P, base + j - 1);
        const real K = (rho - T) / (rho + T);
        const real E = -2.0f * LAMBDA * h;
        real R;
        if (E <= -21.0f) {
            R = 1.0f;
        } else if (E > 21.0f) {
            R = -1.0f;
        } else {
            const real ke = K * std::exp(E);
            R = (1.0f - ke) / (1.0f + ke);
        }
        T = R * rho;
    }
    return T;
}

real WENKNL(const real& LAMBDA) { return 2.0f * RHOAP(LAMBDA) - RHOAP(LAMBDA / 2.0f); }

real SCHKNL2(const real& LAMBDA) {
    const real cp = KNLCOEF.CPLUS, cm = KNLCOEF.CMINUS;
    return (cp * RHOAP(LAMBDA / cm) - cm * RHOAP(LAMBDA / cp)) / (cp - cm);
}

real SCHKNL(const real& LAMBDA) { return 5.5f * RHOAP(1.111111f * LAMBDA) - 4.5f * RHOAP(0.90909094f * LAMBDA); }

real ZMPKNL(const real& LAMBDA) { return RHOAP(LAMBDA); }

real DIPKNL(const real& LAMBDA) {
    const KnlCoef& c = KNLCOEF;
    return c.B1 * RHOAP(LAMBDA * c.A1) + c.B2 * RHOAP(LAMBDA * c.A2) - c.B3 * RHOAP(LAMBDA * c.A3);
}

real PDIKNL(const real& LAMBDA) {
    const KnlCoef& c = KNLCOEF;
    return c.B2 * RHOAP(LAMBDA * c.A2) - c.B3 * RHOAP(LAMBDA * c.A3);
}

real GENCON(const real& R, KernelFn KERNEL) { return short_filter(DIPFILT, 1.0f / (4861.722f * R), KERNEL); }

real CONPOL(const real& R) { return short_filter(POLFILT, 1.0f / (1.60015f * R), RHOAP); }

real CONEQU(const real& R) { return short_filter(EQUFILT, 1.0f / (1.61559f * R), RHOAP); }

}  // namespace qv
