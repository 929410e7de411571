/*
 * Small numerical routines for the inversion, each independent of the others and working on flat
 * real arrays: a pivot-free elimination solver that reports failure through LSINGULAR, a strided
 * dot product, Lagrange interpolation, a NaN test and a mean that skips values above 1e10.
 */
#include "model/inversion_numerics.h"

#include <cmath>
#include <cstddef>

namespace qv::invnum {

logical LSINGULAR;

void SOLVE(real* A, integer N, integer M) {
    // Cleared on entry, so the flag describes only this call; after a failed pivot, A is left
    // partly reduced.
    LSINGULAR = false;
    if (N <= 0) return;
    const std::size_t n = std::size_t(N), m = std::size_t(std::max<integer>(M, 0));
    auto a = [&](std::size_t i, std::size_t j) -> real& { return A[(i - 1) * n + (j - 1)]; };
    // The right-hand sides follow the N*N coefficients, M values per equation, so equation i's
    // values start at N*N + (i-1)*M.
    auto b = [&](std::size_t i, std::size_t c) -> real& { return A[n * n + (i - 1) * m + (c - 1)]; };
    // Forward pass: scale pivot row k to a unit diagonal, then clear column k below it. With N=1,
    // M=1 and A = {2, 6}, r = 0.5 and the solution 3 replaces the 6.
    for (std::size_t k = 1; k <= n; ++k) {
        if (std::fabs(a(k, k)) < 1e-10f) {
            LSINGULAR = true;
            return;
        }
        const double r = 1.0 / double(a(k, k));
        a(k, k) = 1;
        for (std::size_t j = k + 1; j <= n; ++j) a(k, j) = real(double(a(k, j)) * r);
        for (std::size_t c = 1; c <= m; ++c) b(k, c) = real(double(b(k, c)) * r);
        for (std::size_t i = k + 1; i <= n; ++i) {
            const double f = a(i, k);
            a(i, k) = 0;
            for (std::size_t j = k + 1; j <= n; ++j) a(i, j) = real(double(a(i, j)) - f * double(a(k, j)));
            for (std::size_t c = 1; c <= m; ++c) b(i, c) = real(double(b(i, c)) - f * double(b(k, c)));
        }
    }
    // Back pass: the diagonal is already 1, so clearing column k above it only needs to update the
    // right-hand sides; with N=1 the loop does not run.
    for (std::size_t k = n; k >= 2; --k) {
        for (std::size_t i = 1; i <= k - 1; ++i) {
            const double f = a(i, k);
            a(i, k) = 0;
            for (std::size_t c = 1; c <= m; ++c) b(i, c) = real(double(b(i, c)) - f * double(b(k, c)));
        }
    }
}

real XTY(const real* X, integer INCX, const real* Y, integer INCY, integer N) {
    double s = 0;
    for (std::ptrdiff_t k = 0; k < N; ++k) s += double(X[k * INCX]) * double(Y[k * INCY]);
    return real(s);
}

real FLAGRI(const real* X, const real* Y, real XV, integer N) {
    if (N <= 0) return 0;
    // An exact node returns its value directly, because XV - X[i] below would be zero.
    for (integer i = 0; i < N; ++i)
        if (XV == X[i]) return Y[i];
    // p is the product of (XV - X[j]) over all nodes, and each term divides its own factor back
    // out. For X = {0, 1}, Y = {1, 3}, XV = 0.5: p = -0.25, the terms are 0.5 and 1.5, and the sum
    // is 2.
    double p = 1;
    for (integer j = 0; j < N; ++j) p *= double(XV) - double(X[j]);
    double sum = 0;
    for (integer i = 0; i < N; ++i) {
        double t = double(Y[i]) * p / (double(XV) - double(X[i]));
        for (integer j = 0; j < N; ++j)
            if (X[j] != X[i]) t /= double(X[i]) - double(X[j]);
        sum += t;
    }
    return real(sum);
}

bool LEQNAN(real A) { return std::isnan(A); }

real AVGOF(const real* A, integer N) {
    double s = 0;
    integer n = 0;
    for (integer i = 0; i < N; ++i)
        if (!(A[i] > 1e10f)) {
            s += A[i];
            ++n;
        }
    return n > 0 ? real(s / n) : 0;
}

}  // namespace qv::invnum
