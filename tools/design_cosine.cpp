// Designs the cosine-transform filter of the TEM layers' time transform
//
//     F(t) = int_0^inf f(w) cos(w t) dw  ~  (1/t) sum_i c_i f(w_i),
//     w_i = exp(0.2 i - A) / t,  i = 1..N,  A = 40.502513,
//
// and writes the weights, one per line, to tools/cosine_weights.txt (tools/
// gen_filter_tables.py turns them into COSWT, kept in double).
//
//   g++ -O2 -std=c++20 tools/design_cosine.cpp -o design_cosine && ./design_cosine
//
// Late in a transient the transform sums field values some 1e4 to 1e8 times
// larger than its result, so the filter must be exact to about 1e-9 of the
// field's size, where the published 281-point filter keeps about 1e-4.
//
// Fourier design. With w t = e^z the transform is t F = int f(e^y) h(y - x) dy,
// x = -ln t, h(z) = e^z cos(e^z). For f whose spectrum in y lies inside the
// pass band of the 0.2 spacing, the sum with c_i = 0.2 h_w(z_i) is exact, h_w
// being h low-passed. The Fourier transform of h is the Mellin transform of
// the cosine, H(k) = int_0^inf cos(v) v^(-ik) dv = i sinh(pi k / 2) Gamma(1 - ik),
// whose size grows as sqrt(pi k / 2): it is cut by a raised-cosine window of
// roll-off 0.05 about the Nyquist wavenumber pi / 0.2 (a narrow roll-off keeps
// the aliasing of smooth fields below 1e-9; its ringing decays as 1/z^3 and the
// 451 points from z = -40.3 to z = 49.7 hold it). h_w(z) = (1/pi) Re int_0^K
// H(k) w(k) e^(ikz) dk by Gauss-Legendre panels in long double.
//
// Checks (printed; not used in the design): the pairs u^p exp(-u) ->
// Re[Gamma(p + 1) (1 - i t)^-(p + 1)] and, for the cancellation the filter is
// for, the field of one half-space less another against the difference of
// their closed-form transients.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include "gauss_legendre.h"

namespace {

using ld = long double;
using cld = std::complex<ld>;
constexpr ld PI = 3.141592653589793238462643383279502884L;
constexpr ld DELTA = 0.2L;
constexpr ld ORIGIN = 40.502513L;
constexpr int NPOINTS = 451;
constexpr ld ROLLOFF = 0.05L;

// ln Gamma(z) for Re z > 0: shifted up, then Stirling's series.
cld lgamma_c(cld z) {
    cld shift = 0;
    while (z.real() < 15) {
        shift += std::log(z);
        z += 1.0L;
    }
    const cld z2 = 1.0L / (z * z);
    const cld s = z * z2 *
                  (1.0L / 12 + z2 * (-1.0L / 360 + z2 * (1.0L / 1260 + z2 * (-1.0L / 1680 +
                                                        z2 * (1.0L / 1188 + z2 * (-691.0L / 360360 + z2 / 156.0L))))));
    return (z - 0.5L) * std::log(z) - z + 0.5L * std::log(2 * PI) + s - shift;
}

cld mellin_cos(ld k) { return k == 0 ? cld(0) : cld(0, 1) * std::sinh(PI * k / 2) * std::exp(lgamma_c(cld(1, -k))); }


std::vector<ld> design() {
    const ld K = PI / DELTA, kmax = K * (1 + ROLLOFF);
    const Gauss g(16);
    const int panels = 2000;
    std::vector<ld> kk, wk;
    std::vector<cld> hh;
    for (int p = 0; p < panels; ++p) {
        const ld lo = kmax * p / panels, hi = kmax * (p + 1) / panels;
        for (std::size_t i = 0; i < g.x.size(); ++i) {
            const ld k = (lo + hi) / 2 + (hi - lo) / 2 * g.x[i];
            ld window = 1;
            if (k > K * (1 - ROLLOFF)) window = 0.5L * (1 + std::cos(PI * (k - K * (1 - ROLLOFF)) / (2 * ROLLOFF * K)));
            kk.push_back(k);
            wk.push_back((hi - lo) / 2 * g.w[i] * window);
            hh.push_back(mellin_cos(k));
        }
    }
    std::vector<ld> c;
    for (int i = 1; i <= NPOINTS; ++i) {
        const ld z = DELTA * i - ORIGIN;
        cld s = 0;
        for (std::size_t q = 0; q < kk.size(); ++q) s += wk[q] * hh[q] * std::exp(cld(0, kk[q] * z));
        c.push_back(DELTA / PI * s.real());
    }
    return c;
}

// Closed forms of the check: the central-loop step response of a half-space of
// relative conductivity c in units of rho1 / 3, and its frequency-domain field
// less that of c = 1, -2 Re[g(x1) - g(xc)], g(x) = (3 - (3 + 3x + x^2) e^-x) / x^2,
// x = sqrt(2 i u c).
ld hz0(ld x) {
    if (x < 0.5L) {
        ld b = 0, p = x * x * x * x * x / 2;
        for (int k = 2; k <= 40; ++k) {
            b += (k % 2 ? -1.0L : 1.0L) * 4.0L * k * (k - 1) / (2 * k + 1) * p;
            p *= x * x / (k + 1);
        }
        return b * 2 / std::sqrt(PI);
    }
    return 3 * std::erf(x) - 2 / std::sqrt(PI) * x * (3 + 2 * x * x) * std::exp(-x * x);
}
cld gfun(cld x) {
    if (std::abs(x) < 0.5L) {
        cld s = 0, t = x * x / 24.0L;
        for (int n = 4; n <= 40; ++n) {
            s -= (n % 2 ? -1.0L : 1.0L) * ld((n - 1) * (n - 3)) * t;
            t *= x / ld(n + 1);
        }
        return s + 0.5L;
    }
    return (3.0L - (3.0L + 3.0L * x + x * x) * std::exp(-x)) / (x * x);
}

template <typename F>
ld apply(const std::vector<ld>& c, F f, ld t) {
    ld s = 0;
    for (int i = 1; i <= NPOINTS; ++i) s += c[std::size_t(i - 1)] * f(std::exp(DELTA * i - ORIGIN) / t);
    return s;
}

void checks(const std::vector<ld>& c) {
    ld worst = 0;
    for (ld p : {0.5L, 1.5L, 2.5L})
        for (ld t = 1e-3L; t < 1.1e3L; t *= 10) {
            const ld exact = t * (std::tgamma(p + 1) * std::pow(cld(1, -t), -(p + 1))).real();
            ld mag = 0;
            for (int i = 1; i <= NPOINTS; ++i) {
                const ld u = std::exp(DELTA * i - ORIGIN) / t;
                mag += std::fabs(c[std::size_t(i - 1)] * std::pow(u, p) * std::exp(-u));
            }
            const ld v = apply(c, [p](ld u) { return std::pow(u, p) * std::exp(-u); }, t);
            worst = std::max(worst, std::fabs(v - exact) / mag);
        }
    std::fprintf(stderr, "u^p exp(-u): largest error against the sum of the terms' sizes %.1Le\n", worst);
    for (ld cond : {0.01L, 0.1L, 10.0L}) {
        worst = 0;
        for (ld t = 1e-2L; t < 1.1e4L; t *= 3.16L) {
            const cld i2 = std::sqrt(cld(0, 2));
            auto field = [&](ld u) { return -2 * (gfun(std::sqrt(u) * i2) - gfun(std::sqrt(u * cond) * i2)).real(); };
            const ld x = 1 / std::sqrt(2 * t), total = hz0(std::sqrt(cond) * x) / cond;
            const ld layers = 2 / PI * apply(c, field, t) / t;
            worst = std::max(worst, std::fabs((layers + hz0(x) - total) / total));
        }
        std::fprintf(stderr, "half-space of %Lg times the conductivity: largest error of the transient %.1Le\n", cond,
                     worst);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<ld> c = design();
    checks(c);
    const char* out = argc > 1 ? argv[1] : "tools/cosine_weights.txt";
    FILE* f = std::fopen(out, "w");
    if (!f) return 1;
    std::fprintf(f, "# Cosine-transform filter of tools/design_cosine.cpp: %d weights, spacing 0.2,\n", NPOINTS);
    std::fprintf(f, "# abscissa of weight i exp(0.2 i - 40.502513) / t.\n");
    for (ld v : c) std::fprintf(f, "%.17Le\n", v);
    return std::fclose(f) == 0 ? 0 : 1;
}
