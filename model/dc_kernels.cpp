#include "model/dc_kernels.h"

#include <cmath>

namespace qv {

thread_local KnlModel KNLMODEL;
thread_local KnlCoef KNLCOEF;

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

namespace {

// T at K abscissas at once. The recursion is a chain of dependent divisions
// down the layers; running several chains side by side lets them overlap.
template <int K, typename F = real>
void transforms(const F (&lambda)[K], F (&T)[K]) {
    Array1<real>& P = *KNLMODEL.PAR;
    const integer N = KNLMODEL.NLAYER;
    if (N == 1) {
        for (int k = 0; k < K; ++k) T[k] = P(1);
        return;
    }
    const integer base = KNLMODEL.NPROP * N;
    // Every resistivity and thickness (or depth) takes part in the recursion,
    // so a value of 0 or less is replaced by 10 before any is used; after that
    // the loop only reads.
    const View1<real> rho = View1<real>(P).first(N);
    for (integer j = 1; j <= N; ++j)
        if (rho(j) <= 0.0f) rho(j) = 10.0f;
    const View1<real> h = View1<real>(P).part(base + 1, N - 1);  // thickness, or depth, of layer j
    for (integer j = 1; j <= N - 1; ++j)
        if (h(j) <= 0.0f) h(j) = 10.0f;

    const bool depths = KNLMODEL.LDEPTH;
    F two_lambda[K];
    for (int k = 0; k < K; ++k) {
        two_lambda[k] = 2 * lambda[k];
        T[k] = rho(N);
    }
    for (integer j = N - 1; j >= 1; --j) {
        const F r = rho(j);
        const F thick = !depths ? h(j) : j == 1 ? h(1) : h(j) - h(j - 1);
        for (int k = 0; k < K; ++k) {
            const F E = -two_lambda[k] * thick;
            if (E <= -21) {
                T[k] = r;
            } else if (E > 21) {
                T[k] = -r;
            } else {
                // T <- r (1 - C q) / (1 + C q), C = (r - T) / (r + T), q = e^E,
                // with the two divisions folded into one.
                const F q = std::exp(E);
                const F a = 1 + q, b = 1 - q;
                T[k] = r * (T[k] * a + r * b) / (r * a + T[k] * b);
            }
        }
    }
}

}  // namespace

real RHOAP(const real& LAMBDA) {
    real T[1];
    transforms<1>({LAMBDA}, T);
    return T[0];
}

real WENKNL(const real& LAMBDA) {
    real T[2];
    transforms<2>({LAMBDA, LAMBDA / 2.0f}, T);
    return 2.0f * T[0] - T[1];
}

real SCHKNL2(const real& LAMBDA) {
    const real cp = KNLCOEF.CPLUS, cm = KNLCOEF.CMINUS;
    real T[2];
    transforms<2>({LAMBDA / cm, LAMBDA / cp}, T);
    return (cp * T[0] - cm * T[1]) / (cp - cm);
}

real SCHKNL(const real& LAMBDA) {
    real T[2];
    transforms<2>({1.111111f * LAMBDA, 0.90909094f * LAMBDA}, T);
    return 5.5f * T[0] - 4.5f * T[1];
}

real ZMPKNL(const real& LAMBDA) { return RHOAP(LAMBDA); }

// The dipole kernels are second and first differences of T whose weights grow
// as w^3 and w^2 while the result stays near the resistivities: single
// precision would lose about w^2 of its digits, percents of the apparent IP at
// separations of some tens. They difference in double and round once.
real DIPKNL(const real& LAMBDA) {
    const KnlCoef& c = KNLCOEF;
    const double l = LAMBDA;
    double T[3];
    transforms<3, double>({l * c.A1, l * c.A2, l * c.A3}, T);
    return real(c.B1 * T[0] + c.B2 * T[1] - c.B3 * T[2]);
}

real PDIKNL(const real& LAMBDA) {
    const KnlCoef& c = KNLCOEF;
    const double l = LAMBDA;
    double T[2];
    transforms<2, double>({l * c.A2, l * c.A3}, T);
    return real(c.B2 * T[0] - c.B3 * T[1]);
}

real GENCON(const real& R, KernelFn KERNEL) { return short_filter(DIPFILT, 1.0f / (4861.722f * R), KERNEL); }

real CONPOL(const real& R) { return short_filter(POLFILT, 1.0f / (1.60015f * R), RHOAP); }

real CONEQU(const real& R) { return short_filter(EQUFILT, 1.0f / (1.61559f * R), RHOAP); }

}  // namespace qv
