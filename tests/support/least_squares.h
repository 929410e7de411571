// A generic least-squares solver for the tests' independent references:
// Levenberg-Marquardt on a vector of residuals, the Jacobian by finite
// differences, the damped normal equations solved by Cholesky. Header only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

namespace qvtest {

using RESIDUALS = std::function<std::vector<double>(const std::vector<double>&)>;

struct LMOPTIONS {
    int MAXIT = 400;          // iterations at most
    double DELTA = 1e-6;      // the finite-difference step
    bool CENTRAL = true;      // central differences (else forward)
    double LAMBDA = 1e-3;     // the first damping, relative to the diagonal
    double STOP = 1e-12;      // ends when a step gains less than this part of the sum of squares
    double MOSTMOVE = 1.0;    // the largest change of one parameter in one step
    int HELD = -1;            // a parameter held where it is (-1: none)
};

// Minimises the sum of squares of F(P) over the parameters not held, from P.
inline void levenberg_marquardt(const RESIDUALS& F, std::vector<double>& P, const LMOPTIONS& O = {}) {
    std::vector<std::size_t> free;
    for (std::size_t j = 0; j < P.size(); ++j)
        if (int(j) != O.HELD) free.push_back(j);
    const std::size_t n = free.size();
    auto cost = [](const std::vector<double>& r) {
        double s = 0;
        for (double v : r) s += v * v;
        return s;
    };
    std::vector<double> r = F(P);
    double c = cost(r), lambda = O.LAMBDA;
    for (int it = 0; it < O.MAXIT && n > 0; ++it) {
        const std::size_t m = r.size();
        std::vector<double> J(m * n);
        for (std::size_t q = 0; q < n; ++q) {
            std::vector<double> a = P, b = P;
            a[free[q]] += O.DELTA;
            b[free[q]] -= O.DELTA;
            const std::vector<double> ra = F(a), rb = O.CENTRAL ? F(b) : r;
            for (std::size_t i = 0; i < m; ++i) J[i * n + q] = (ra[i] - rb[i]) / (O.CENTRAL ? 2 * O.DELTA : O.DELTA);
        }
        std::vector<double> A(n * n, 0.0), g(n, 0.0);
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t q = 0; q < n; ++q) {
                g[q] += J[i * n + q] * r[i];
                for (std::size_t u = 0; u < n; ++u) A[q * n + u] += J[i * n + q] * J[i * n + u];
            }
        bool better = false;
        for (int tries = 0; tries < 30 && !better; ++tries) {
            std::vector<double> L(n * n, 0.0), y(n), d(n);
            bool ok = true;
            for (std::size_t q = 0; q < n && ok; ++q)
                for (std::size_t u = 0; u <= q; ++u) {
                    double s = A[q * n + u] + (q == u ? lambda * A[q * n + q] + 1e-12 : 0.0);
                    for (std::size_t k = 0; k < u; ++k) s -= L[q * n + k] * L[u * n + k];
                    if (q == u) {
                        ok = s > 0;
                        if (ok) L[q * n + q] = std::sqrt(s);
                    } else {
                        L[q * n + u] = s / L[u * n + u];
                    }
                }
            if (!ok) {
                lambda *= 10;
                continue;
            }
            for (std::size_t q = 0; q < n; ++q) {
                double s = -g[q];
                for (std::size_t k = 0; k < q; ++k) s -= L[q * n + k] * y[k];
                y[q] = s / L[q * n + q];
            }
            for (std::size_t q = n; q-- > 0;) {
                double s = y[q];
                for (std::size_t k = q + 1; k < n; ++k) s -= L[k * n + q] * d[k];
                d[q] = s / L[q * n + q];
            }
            std::vector<double> Q = P;
            for (std::size_t q = 0; q < n; ++q) Q[free[q]] += std::clamp(d[q], -O.MOSTMOVE, O.MOSTMOVE);
            const std::vector<double> rq = F(Q);
            const double cq = cost(rq);
            if (cq < c) {
                better = true;
                const bool small = c - cq < O.STOP * c;
                P = Q;
                r = rq;
                c = cq;
                lambda = std::max(lambda / 10, 1e-12);
                if (small) return;
            } else {
                lambda *= 10;
            }
        }
        if (!better) return;
    }
}

}  // namespace qvtest
