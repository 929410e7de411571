#include "lib/spline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv {

namespace {

void refuse(SplineState& s) { s.NSPL = -std::abs(s.NSPL); }

}  // namespace

void SPLINP(real DX, integer ISW, const real ENDV[2], real* WORK1, real* WORK2, SplineState& SPLINESTATE) {
    SplineState& s = SPLINESTATE;
    const integer n = s.NSPL;
    // Beyond the fixed tables, or with knots that do not ascend, the fit would
    // write past the arrays or divide by zero: such input is refused like any
    // other unusable spline.
    if (n < 3 || n > MAXSPL || n > s.XSPL.size() || std::isnan(DX) || DX < 0 || (ISW != 0 && ISW != 1)) {
        refuse(s);
        return;
    }
    std::vector<double> h(std::size_t(n), 0.0);
    for (integer i = 1; i <= n - 1; ++i) {
        h[i] = DX > 0 ? double(DX) : double(s.XSPL(i + 1)) - double(s.XSPL(i));
        if (!(h[i] > 0)) {
            refuse(s);
            return;
        }
        if (WORK2 && DX == 0) WORK2[i - 1] = real(h[i]);
    }
    auto Y = [&](integer i) { return double(s.YSPL(i)); };

    // Tridiagonal system for the knot slopes: sub-, main and super-diagonal and
    // right-hand side, indexed by knot.
    std::vector<double> a(std::size_t(n) + 1), b(std::size_t(n) + 1), c(std::size_t(n) + 1),
        r(std::size_t(n) + 1), slope(std::size_t(n) + 1);
    for (integer i = 2; i <= n - 1; ++i) {
        double h0 = h[i - 1], h1 = h[i];
        a[i] = h1;
        b[i] = 2 * (h0 + h1);
        c[i] = h0;
        r[i] = 3 * (h1 * h1 * (Y(i) - Y(i - 1)) + h0 * h0 * (Y(i + 1) - Y(i))) / (h0 * h1);
    }
    integer first, last;
    if (ISW == 0) {
        first = 1;
        last = n;
        b[1] = 2;
        c[1] = 1;
        r[1] = 3 * (Y(2) - Y(1)) / h[1] - h[1] * ENDV[0] / 2;
        a[n] = 1;
        b[n] = 2;
        r[n] = 3 * (Y(n) - Y(n - 1)) / h[n - 1] + h[n - 1] * ENDV[1] / 2;
    } else {
        first = 2;
        last = n - 1;
        slope[1] = ENDV[0];
        slope[n] = ENDV[1];
        r[2] -= a[2] * slope[1];
        r[n - 1] -= c[n - 1] * slope[n];
    }
    // Elimination without pivoting: the system is diagonally dominant.
    for (integer i = first + 1; i <= last; ++i) {
        double f = a[i] / b[i - 1];
        b[i] -= f * c[i - 1];
        r[i] -= f * r[i - 1];
    }
    slope[last] = r[last] / b[last];
    for (integer i = last - 1; i >= first; --i) slope[i] = (r[i] - c[i] * slope[i + 1]) / b[i];

    for (integer i = 1; i <= n; ++i) s.BSPL(i) = real(slope[i]);
    for (integer i = 1; i <= n - 1; ++i) {
        double t = 1 / h[i];
        double q = (Y(i + 1) - Y(i)) * t;
        s.CSPL(i) = real(t * (3 * q - 2 * slope[i] - slope[i + 1]));
        s.DSPL(i) = real(t * t * (slope[i] + slope[i + 1] - 2 * q));
    }
    (void)WORK1;  // the slopes need no scratch beyond the local system
}

real SPLINU(real XV, const SplineState& SPLINESTATE) {
    const SplineState& s = SPLINESTATE;
    const integer n = s.NSPL;
    if (n < 3 || n > MAXSPL || n > s.XSPL.size() || !(XV >= s.XSPL(1)) || XV > s.XSPL(n)) return 0.0f;
    // The interval: the last knot below XV, the first when XV is on it, the
    // last interval for XV at the end. The knots ascend, so it is found by
    // bisection (the TEM response evaluates its spline thousands of times a
    // run).
    const real* x = s.XSPL.data();
    const integer below = integer(std::lower_bound(x, x + n, XV) - x);
    const integer i = std::clamp<integer>(below, 1, n - 1);
    double u = double(XV) - double(s.XSPL(i));
    return real(double(s.YSPL(i)) + u * (double(s.BSPL(i)) + u * (double(s.CSPL(i)) + u * double(s.DSPL(i)))));
}

real FITCHK(const real* X, const real* Y, integer N, real A, real B) {
    if (N < 1) return 0.0f;
    double sum = 0;
    for (integer i = 0; i < N; ++i) {
        double d = double(A) + double(B) * X[i] - Y[i];
        sum += d * d;
    }
    if (std::isnan(sum)) return 9999.0f;
    return real(std::sqrt(sum));
}

void REGRES(const real* X, const real* Y, integer N, real& A, real& B, real& FIT) {
    A = 0;
    B = 1;
    FIT = 0;
    if (N < 2) return;
    long double sd = 0, sy = 0, sdy = 0, sdd = 0;
    for (integer i = 0; i < N; ++i) {
        long double d = (long double)X[i] - X[0];
        sd += d;
        sy += Y[i];
        sdy += d * Y[i];
        sdd += d * d;
    }
    long double v = sdd - sd * sd / N;
    if (v == 0) return;
    long double b = (sdy - sd * sy / N) / v;
    B = real(b);
    A = real((sy - b * (sd + (long double)N * X[0])) / N);
    if (N > 2) FIT = FITCHK(X, Y, N, A, B);
}

void RGRES0(const real* X, const real* Y, integer N, real& B, real& FIT) {
    B = 0;
    FIT = 0;
    if (N < 1) return;
    long double sxy = 0, sxx = 0;
    for (integer i = 0; i < N; ++i) {
        sxy += (long double)X[i] * Y[i];
        sxx += (long double)X[i] * X[i];
    }
    if (sxx == 0) return;
    long double b = sxy / sxx;
    long double sum = 0;
    for (integer i = 0; i < N; ++i) {
        long double den = Y[i] + b * X[i];
        long double q = den != 0 ? 0.5L * (Y[i] - b * X[i]) / den : 0;
        sum += q * q;
    }
    B = real(b);
    FIT = real(100 * std::sqrt(double(sum / N)));
}

}  // namespace qv
