#include "forward/tem_halfspace.h"

#include <cmath>

#include "forward/filters.h"

namespace qv {

namespace {

constexpr real SQRTPI = 1.7724539f;

// erfc by Abramowitz and Stegun 7.1.26, for X of 0 or more.
real erfc_as(real X) {
    const real t = 1.0f / (1.0f + 0.3275911f * X);
    return t * (0.2548296f + t * (-0.2844967f + t * (1.4214138f + t * (-1.4531521f + 1.0614054f * t)))) *
           std::exp(-X * X);
}

}  // namespace

real ERF(real X) {
    if (X > 9) return 1.0f;
    return 1.0f - erfc_as(X);
}

real HZ0(real X) {
    if (X <= 0.4f) {
        const real x2 = X * X;
        const real x5 = x2 * x2 * X;
        return x5 * (0.9027033f + x2 * (-0.6447881f + x2 * (0.2507509f + x2 * (-0.0683866f + x2 * 0.0097648f))));
    }
    if (X > 9) return 3.0f;
    return 3.0f * (ERF(X) - 1.128379f * (X + 0.6666667f * X * X * X) * std::exp(-X * X));
}

real TEMHS_KERNEL(const real& X) {
    const real ax = std::fabs(X);
    const real E = ax < 9 ? std::exp(-X * X) : 0.0f;
    // erfc of a negative argument by erfc(-x) = 2 - erfc(x).
    const real C = ax <= 9 ? (X >= 0 ? erfc_as(X) : 2.0f - erfc_as(-X)) : 0.0f;
    return X * E - SQRTPI * X * X * C;
}

real TEMHS(real W) {
    const real z = 1.0f / (4.0f * W);
    if (z <= 4) {
        // The series alternates with terms up to about 1e5 times its sum at
        // z = 4, so it is summed in double.
        const double zd = z;
        double S = 0.2, term = 0.2;
        for (integer k = 1; k <= 1000; ++k) {
            const double kk = k;
            term = -term * zd * (2 * kk + 1) * (2 * kk + 2) * (2 * kk + 3) / (kk * (kk + 1) * (kk + 2) * (2 * kk + 5));
            S += term;
            if (std::fabs(term / S) <= 5e-5) break;
        }
        return real(std::pow(zd, 1.5) * S);
    }
    const real g = W <= 7e-5f ? 119.52286f : 1.0f / std::sqrt(W);
    real tol = 1e-6f;
    return g * FILTER441(1.0f / g, TEMHS_KERNEL, g, tol);
}

}  // namespace qv
