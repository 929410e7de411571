// Bessel functions J0 and J1 in long double for the second methods of the
// references (tests/forward/dc_hankel_reference.h, coil_reference.h,
// tools/tem_reference.cpp), computed without the standard library's special
// functions that the first methods use, so that the two methods share no
// Bessel routine: up to x = 25 by Miller's backward recurrence from order
// x + 50 (the neglected start there below 1e-30), normalised by the sum
// J0 + 2 (J2 + J4 + ...) = 1; beyond by Hankel's asymptotic expansion,
// whose least term there is near e^(-2x) < 2e-22.
#pragma once

#include <cmath>

namespace besselref {

using ld = long double;

namespace detail {

// Hankel's P and Q of order NU at X (Abramowitz and Stegun 9.2.9, 9.2.10),
// summed while their terms fall.
inline void hankel_pq(int nu, ld x, ld& P, ld& Q) {
    const ld mu = 4.0L * nu * nu;
    ld term = 1;
    P = 1;
    Q = 0;
    ld last = 1;
    for (int k = 1; k < 200; ++k) {
        term *= (mu - ld(2 * k - 1) * (2 * k - 1)) / (ld(k) * 8 * x);
        const ld a = std::fabs(term);
        if (a > last) break;
        last = a;
        // Terms k = 1, 3, 5 ... go to Q with signs + - +; k = 2, 4, ... to P with - + -.
        if (k % 2) Q += (k % 4 == 1 ? 1 : -1) * term;
        else P += (k % 4 == 2 ? -1 : 1) * term;
        if (a < 1e-24L) break;
    }
}

}  // namespace detail

// J_NU(X), NU 0 or 1, X 0 or more.
inline ld J(int nu, ld x) {
    const ld pi = 3.141592653589793238462643383279502884L;
    if (x < 1e-10L) return nu == 0 ? 1 - x * x / 4 : x / 2;
    if (x <= 25) {
        // Miller: J_k-1 = (2k / x) J_k - J_k+1 down from order x + 50, the
        // values scaled so that J0 + 2 (J2 + J4 + ...) = 1.
        const int n = 2 * ((int(x) + 50) / 2);
        ld next = 0, cur = 1e-300L, even = 0, one = 0;
        for (int k = n; k >= 1; --k) {
            const ld prev = 2 * k / x * cur - next;
            next = cur;
            cur = prev;
            if (k == 2) one = cur;
            if ((k - 1) % 2 == 0 && k > 1) even += cur;
            if (std::fabs(cur) > 1e300L) cur *= 1e-300L, next *= 1e-300L, even *= 1e-300L, one *= 1e-300L;
        }
        return (nu == 0 ? cur : one) / (cur + 2 * even);
    }
    ld P, Q;
    detail::hankel_pq(nu, x, P, Q);
    const ld chi = x - (nu / 2.0L + 0.25L) * pi;
    return std::sqrt(2 / (pi * x)) * (P * std::cos(chi) - Q * std::sin(chi));
}

inline ld J0(ld x) { return J(0, x); }
inline ld J1(ld x) { return J(1, x); }

}  // namespace besselref
