// Writes tests/forward/tem_reference_tables.h: step-off transients of loops on
// half-spaces and layered earths, made without any of the program's methods,
// for the TEM forward tests.
//
//   g++ -O2 -std=c++20 -pthread tools/tem_reference.cpp -o tem_reference
//   ./tem_reference > tests/forward/tem_reference_tables.h
//
// (about ten minutes on four threads; THREADS=n sets the number of threads,
// ONLY=name computes only the loops whose name begins so, for trying a case).
//
// One rectangle on one earth at times of one's own, for a test that needs
// them (the values are printed, nothing else is written; a few seconds):
//
//   ONE="X Y CX CY | rho1 rho2 ... | h1 h2 ... | T0 T1 N" ./tem_reference
//
// gives dBz/dt (T/s per A) at N times from T0 to T1 seconds, evenly spaced
// in log time, with the spread against the finer run.
//
// Everything is in long double. The time-domain response of a loop is split
// into what the half-space of layer 1 gives and what the layers below add:
//
// - Half-space: Ward and Hohmann's closed form for dBz/dt at the centre of a
//   circular loop, and for a polygonal loop the exact decomposition of its area
//   into the sectors seen from the receiver. A straight side at signed distance
//   D contributes sign(D) / (2 pi) times the integral over the angle it
//   subtends of the centred circle's response at the distance r(phi) to the
//   side (the area integral of the dipoles in polar coordinates about the
//   receiver). The angle integral runs in psi = asinh(l / |D|), l along the
//   side, by Gauss-Legendre panels.
// - Layers: the Laplace-domain field (mu0 / 2 pi) int lambda^2 [1/(lambda + Y) -
//   1/(lambda + u1)] G(lambda) dlambda, Y the effective surface wavenumber of
//   the layer recursion and u1 that of layer 1, with G(lambda) the sum over the
//   sides of sign(D) int r J1(lambda r) dphi (2 pi a J1(lambda a) for a circle of
//   radius a centred on the receiver), by Gauss-Legendre panels over the
//   wavenumber; then the inverse Laplace transform along Talbot's contour.
// - Coincident loop (a circle): the half-space as a sheet of dipoles, the flux
//   through the loop summed over pairs of points weighted by the overlap of two
//   disks; the layers by 2 pi mu0 a^2 int lambda [..] J1(lambda a)^2 dlambda.
//
// Before writing, the program checks itself on stderr: Talbot's contour on the
// half-space's Laplace-domain closed form against the time-domain one, the
// sector decomposition against a plain area integral of dipoles, and every
// table against a run with twice as many wavenumber panels and more contour
// nodes. Output values: dBz/dt per ampere in T/s (central and fixed loops,
// circles) and volts per ampere (coincident loops).
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gauss_legendre.h"
#include "../tests/forward/bessel_reference.h"

namespace {

using ld = long double;
using cld = std::complex<ld>;

constexpr ld PI = 3.141592653589793238462643383279502884L;
constexpr ld MU0 = 4e-7L * PI;

const Gauss G16(16);

// Nodes and weights of a panel rule over [lo, hi].
void panel(ld lo, ld hi, std::vector<ld>& x, std::vector<ld>& w) {
    const ld mid = (lo + hi) / 2, hw = (hi - lo) / 2;
    for (std::size_t i = 0; i < G16.x.size(); ++i) {
        x.push_back(mid + hw * G16.x[i]);
        w.push_back(hw * G16.w[i]);
    }
}

struct Earth {
    const char* name;
    std::vector<ld> rho, h;
};

// Ward and Hohmann's dBz/dt (T/s per A) at the centre of a circular loop of
// radius A on a half-space of conductivity SIGMA, T seconds after the turn-off.
// The bracket falls as x^5 late, where its Taylor series replaces it.
ld circle_halfspace(ld sigma, ld a, ld t) {
    const ld x = std::sqrt(MU0 * sigma / (4 * t)) * a;
    ld bracket = 0;
    if (x < 0.5L) {
        ld power = x * x * x * x * x / 2;
        for (int k = 2; k <= 30; ++k) {
            bracket += (k % 2 ? -1.0L : 1.0L) * 4.0L * k * (k - 1) / (2 * k + 1) * power;
            power *= x * x / (k + 1);
        }
        bracket *= 2 / std::sqrt(PI);
    } else {
        bracket = 3 * std::erf(x) - 2 / std::sqrt(PI) * x * (3 + 2 * x * x) * std::exp(-x * x);
    }
    return -bracket / (sigma * a * a * a);
}

// dBz/dt at offset r from a vertical dipole of unit moment on a half-space.
ld dipole_halfspace(ld sigma, ld r, ld t) {
    const ld x = std::sqrt(MU0 * sigma / (4 * t)) * r;
    ld b;
    if (x < 0.1L) {
        // 9 erf(x) - (2/sqrt pi) x (9 + 6x^2 + 4x^4) e^-x^2 by its series.
        ld sum = 0, term = x;  // x^(2n+1) (-1)^n / n!
        for (int n = 0; n <= 25; ++n) {
            const ld c = 9.0L / (2 * n + 1) - 9 + 6.0L * n - 4.0L * n * (n - 1);
            sum += c * term;
            term *= -x * x / (n + 1);
        }
        b = 2 / std::sqrt(PI) * sum;
    } else {
        b = 9 * std::erf(x) - 2 / std::sqrt(PI) * x * (9 + 6 * x * x + 4 * x * x * x * x) * std::exp(-x * x);
    }
    return b / (2 * PI * sigma * std::pow(r, 5));
}

// Talbot's fixed contour (Abate and Valko) with M nodes: the inverse Laplace
// transform at time T of F, given F at the nodes in order.
struct Talbot {
    int m;
    ld t, r;
    std::vector<cld> s, c;  // nodes and the factors their values are summed with
    Talbot(ld t_, int m_) : m(m_), t(t_), r(2.0L * m_ / (5.0L * t_)) {
        s.push_back(cld(r, 0));
        c.push_back(cld(0.5L * std::exp(r * t), 0));
        for (int k = 1; k < m; ++k) {
            const ld th = k * PI / m, cot = std::cos(th) / std::sin(th);
            const cld sk = r * th * cld(cot, 1);
            const ld sig = th + (th * cot - 1) * cot;
            s.push_back(sk);
            c.push_back(std::exp(t * sk) * cld(1, sig));
        }
    }
    ld invert(const std::vector<cld>& f) const {
        ld sum = 0;
        for (int k = 0; k < m; ++k) sum += std::real(c[std::size_t(k)] * f[std::size_t(k)]);
        return r / m * sum;
    }
};

// 1/(lambda + Y) - 1/(lambda + u1): what the layers below layer 1 change in the
// surface kernel, without cancellation.
cld layer_difference(const Earth& e, ld lambda, cld s) {
    const std::size_t n = e.rho.size();
    auto u = [&](std::size_t i) { return std::sqrt(cld(lambda * lambda) + s * MU0 / e.rho[i]); };
    const cld u1 = u(0);
    if (n == 1) return 0;
    cld Y = u(n - 1);
    for (std::size_t j = n - 1; j-- > 0;) {
        const cld uj = j == 0 ? u1 : u(j);
        const cld ex = std::exp(-2.0L * uj * e.h[j]);
        const cld th = (1.0L - ex) / (1.0L + ex);
        Y = uj * (Y + uj * th) / (uj + Y * th);
    }
    return (u1 - Y) / ((lambda + Y) * (lambda + u1));
}

// A loop as the program's tests lay them out: a rectangle X by Y about the
// origin with the receiver at (cx, cy), a circle of radius a about the
// receiver, or a coincident circle of radius a.
enum class Kind { Rectangle, Circle, Coincident };
struct Loop {
    const char* name;
    Kind kind;
    ld X, Y, cx, cy, a;
};

// A side of a rectangle as the receiver sees it: signed distance and the
// offsets along the side of its ends from the foot of the perpendicular.
struct Side {
    ld D, lo, hi;
};
std::vector<Side> sides(const Loop& L) {
    return {{L.X / 2 - L.cx, -L.Y / 2 - L.cy, L.Y / 2 - L.cy},
            {L.Y / 2 - L.cy, -L.X / 2 - L.cx, L.X / 2 - L.cx},
            {L.X / 2 + L.cx, -L.Y / 2 + L.cy, L.Y / 2 + L.cy},
            {L.Y / 2 + L.cy, -L.X / 2 + L.cx, L.X / 2 + L.cx}};
}

// The angle nodes of a rectangle: distance r, and weight sign(D) dphi / (2 pi).
// In psi = asinh(l / |D|): r = |D| cosh psi, dphi = dpsi / cosh psi; panels at
// most WIDTH wide in psi.
void angle_nodes(const Loop& L, ld width, std::vector<ld>& r, std::vector<ld>& w) {
    for (const Side& sd : sides(L)) {
        if (sd.D == 0) continue;
        const ld d = std::fabs(sd.D), a = std::asinh(sd.lo / d), b = std::asinh(sd.hi / d);
        const int np = std::max(1, int(std::ceil((b - a) / width)));
        std::vector<ld> x, wx;
        for (int p = 0; p < np; ++p) panel(a + (b - a) * p / np, a + (b - a) * (p + 1) / np, x, wx);
        for (std::size_t i = 0; i < x.size(); ++i) {
            const ld ch = std::cosh(x[i]);
            r.push_back(d * ch);
            w.push_back((sd.D > 0 ? 1 : -1) * wx[i] / ch / (2 * PI));
        }
    }
}

// Settings of one evaluation: wavenumber panels per half period of J1 at the
// largest distance, contour nodes and the width of the angle panels; a second,
// finer set checks the first.
struct Accuracy {
    int per_half;
    int talbot;
    ld angle_width;
};

// Where the wavenumber integral at contour node S may end: the difference has
// decayed by e^-30 through layer 1 (e^-2 lambda h1 at most), beyond the layer
// wavenumbers at S.
ld wavenumber_end(const Earth& e, ld rhomin, cld s, ld step) {
    return (e.h.empty() ? 0 : 15 / e.h[0]) + 3 * std::sqrt(std::abs(s) * MU0 / rhomin) + 4 * step;
}

ld smallest_rho(const Earth& e) { return *std::min_element(e.rho.begin(), e.rho.end()); }
ld largest_rho(const Earth& e) { return *std::max_element(e.rho.begin(), e.rho.end()); }

// The wavenumber nodes, ascending, for a loop whose largest distance is RMAX on
// EARTH at times down to TMIN: geometric panels from far below the smallest
// layer wavenumber of the latest time up to STEP, a half period of J1 at RMAX,
// then panels of that width up to the end of the largest contour node.
ld panel_step(ld rmax, const Accuracy& acc) { return PI / rmax / acc.per_half; }
void wavenumber_nodes(const Earth& e, ld rmax, ld tmin, ld tmax, const Accuracy& acc, std::vector<ld>& x,
                      std::vector<ld>& w) {
    const ld step = panel_step(rmax, acc);
    const ld smax = 2.0L * acc.talbot / (5.0L * tmin) * acc.talbot * 1.2L;
    const ld smin = 2.0L * acc.talbot / (5.0L * tmax);
    const ld end = wavenumber_end(e, smallest_rho(e), cld(smax), step);
    ld lo = 1e-4L * std::min(std::sqrt(smin * MU0 / largest_rho(e)), 1 / rmax);
    x.clear();
    w.clear();
    panel(0, lo, x, w);
    while (lo < end) {
        const ld hi = std::min(lo + std::min(lo / 2, step), end);
        panel(lo, hi, x, w);
        lo = hi;
    }
}

// The geometry factor of the wavenumber integral at each node: G(lambda) for
// central and fixed loops, 2 pi a J1(lambda a)^2 a for the coincident circle.
std::vector<ld> geometry(const Loop& L, const std::vector<ld>& lam, const Accuracy& acc) {
    std::vector<ld> g(lam.size(), 0);
    if (L.kind == Kind::Circle) {
        for (std::size_t i = 0; i < lam.size(); ++i) g[i] = 2 * PI * L.a * ::j1l(lam[i] * L.a);
    } else if (L.kind == Kind::Coincident) {
        for (std::size_t i = 0; i < lam.size(); ++i) {
            const ld j = ::j1l(lam[i] * L.a);
            g[i] = 2 * PI * L.a * L.a * j * j;
        }
    } else {
        std::vector<ld> r, w;
        angle_nodes(L, acc.angle_width, r, w);
        for (std::size_t i = 0; i < lam.size(); ++i) {
            ld s = 0;
            for (std::size_t q = 0; q < r.size(); ++q) s += w[q] * 2 * PI * r[q] * ::j1l(lam[i] * r[q]);
            g[i] = s;
        }
    }
    return g;
}

ld largest_distance(const Loop& L) {
    if (L.kind != Kind::Rectangle) return 2 * L.a;
    ld m = 0;
    for (ld sx : {-1.0L, 1.0L})
        for (ld sy : {-1.0L, 1.0L}) m = std::max(m, std::hypot(sx * L.X / 2 - L.cx, sy * L.Y / 2 - L.cy));
    return m;
}

// Half-space part at time T.
ld halfspace_part(const Loop& L, ld sigma, ld t, const Accuracy& acc) {
    if (L.kind == Kind::Circle) return circle_halfspace(sigma, L.a, t);
    if (L.kind == Kind::Coincident) {
        // Flux through the loop: dipoles at distance r weighted by 2 pi r times
        // the overlap of two disks r apart, in volts per ampere (minus the flux
        // change), by panels in r.
        const ld a = L.a;
        auto overlap = [a](ld r) { return 2 * a * a * std::acos(r / (2 * a)) - r / 2 * std::sqrt(4 * a * a - r * r); };
        // Panels finer near the origin, where the early transient lives.
        const ld scale = std::min(2 * a, 0.05L * std::sqrt(4 * t / (MU0 * sigma)));
        std::vector<ld> x, w;
        ld lo = 0;
        ld hi = scale;
        while (lo < 2 * a) {
            hi = std::min(hi, 2 * a);
            panel(lo, hi, x, w);
            lo = hi;
            hi = lo + std::max(scale, lo / 4);
        }
        ld s = 0;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (x[i] > 0) s += w[i] * dipole_halfspace(sigma, x[i], t) * 2 * PI * x[i] * overlap(x[i]);
        return -s;
    }
    std::vector<ld> r, w;
    angle_nodes(L, acc.angle_width, r, w);
    ld s = 0;
    for (std::size_t q = 0; q < r.size(); ++q) s += w[q] * circle_halfspace(sigma, r[q], t);
    return s;
}

// The reference of LOOP on EARTH at each time.
std::vector<ld> reference(const Loop& L, const Earth& e, const std::vector<ld>& times, const Accuracy& acc) {
    std::vector<ld> lam, wl;
    const ld rmax = largest_distance(L), step = panel_step(rmax, acc), rhomin = smallest_rho(e);
    wavenumber_nodes(e, rmax, times.front(), times.back(), acc, lam, wl);
    const bool layered = e.rho.size() > 1;
    const std::vector<ld> g = layered ? geometry(L, lam, acc) : std::vector<ld>();
    const bool coincident = L.kind == Kind::Coincident;
    std::vector<ld> out;
    for (ld t : times) {
        ld v = halfspace_part(L, 1 / e.rho[0], t, acc);
        if (layered) {
            const Talbot tb(t, acc.talbot);
            std::vector<cld> f;
            for (const cld& s : tb.s) {
                const ld end = wavenumber_end(e, rhomin, s, step);
                cld sum = 0;
                for (std::size_t i = 0; i < lam.size() && lam[i] <= end; ++i) {
                    const cld d = layer_difference(e, lam[i], s);
                    sum += wl[i] * (coincident ? lam[i] : lam[i] * lam[i]) * d * g[i];
                }
                f.push_back(coincident ? MU0 * sum : MU0 / (2 * PI) * sum);
            }
            // dBz/dt is minus the inverse transform of the field for a unit
            // current; the coincident voltage is the inverse transform of the
            // flux (the sign convention of the half-space part above).
            v += coincident ? tb.invert(f) : -tb.invert(f);
        }
        out.push_back(v);
    }
    return out;
}

// ---------------------------------------------------------------- a second method

// The same transients by other means throughout, to check the first against:
//
// - Loops as the plain area integral of their dipoles in polar coordinates
//   about the receiver: a function of the distance rho weighed by the angle
//   theta(rho) of the circle of radius rho about the receiver that lies
//   inside the loop (worked out exactly from where the circle crosses the
//   sides), so that the geometry factor of the wavenumber integral is
//   lambda int J0(lambda rho) theta(rho) rho drho and the half-space part
//   int dBz/dt_dipole(rho) theta(rho) rho drho. The coincident circle of
//   radius a: pairs of its points at distance rho weighed by the overlap of
//   two disks, lambda^2 int J0(lambda rho) rho ov(rho) drho.
// - The layers' kernel from the reflection coefficients of the interfaces,
//   R_j = (r_j + R_j+1 E_j+1) / (1 + r_j R_j+1 E_j+1), r_j = (u_j - u_j+1) /
//   (u_j + u_j+1), E_j = e^(-2 u_j h_j), the surface admittance u1 (1 - R1 E1)
//   / (1 + R1 E1).
// - The coincident loop's half-space part in the Laplace domain, from the
//   half-space kernel 1 / (lambda + u1) - 1 / (2 lambda) (its constant part
//   at large s, an impulse at the turn-off, drops out of the inversion).
// - The inverse Laplace transform by the Fourier-series method with Euler
//   summation (Abate and Whitt's EULER: A = 28, 25 terms and 15 averaged).
// - Wavenumbers in 24-point Gauss-Legendre panels of their own layout, J0 and
//   J1 of tests/forward/bessel_reference.h.

// The angle of the circle of radius RHO about (CX, CY) inside the rectangle
// X by Y about the origin.
ld inside_angle(ld X, ld Y, ld cx, ld cy, ld rho) {
    std::vector<ld> phi = {0};
    auto add_x = [&](ld xe) {
        const ld c = (xe - cx) / rho;
        if (std::fabs(c) <= 1) {
            const ld a = std::acos(c);
            phi.push_back(a);
            phi.push_back(2 * PI - a);
        }
    };
    auto add_y = [&](ld ye) {
        const ld c = (ye - cy) / rho;
        if (std::fabs(c) <= 1) {
            const ld a = std::asin(c);
            phi.push_back(a < 0 ? a + 2 * PI : a);
            phi.push_back(PI - a);
        }
    };
    add_x(-X / 2), add_x(X / 2), add_y(-Y / 2), add_y(Y / 2);
    phi.push_back(2 * PI);
    std::sort(phi.begin(), phi.end());
    ld in = 0;
    for (std::size_t k = 0; k + 1 < phi.size(); ++k) {
        const ld a = phi[k], b = phi[k + 1];
        if (b - a <= 0) continue;
        const ld m = (a + b) / 2, x = cx + rho * std::cos(m), y = cy + rho * std::sin(m);
        if (std::fabs(x) < X / 2 && std::fabs(y) < Y / 2) in += b - a;
    }
    return in;
}

// The overlap of two disks of radius A at distance RHO.
ld disk_overlap(ld a, ld rho) {
    if (rho >= 2 * a) return 0;
    return 2 * a * a * std::acos(rho / (2 * a)) - rho / 2 * std::sqrt(4 * a * a - rho * rho);
}

// The radial weight of LOOP: what a function of the distance is integrated
// against (theta(rho) rho, or 2 pi rho ov(rho) for the coincident circle), on
// panels that end where it has a kink (the distances to the sides and the
// corners), each mapped by rho = (a + b) / 2 - (b - a) / 2 cos(pi w) so that
// the square-root behaviour at its ends becomes smooth. NODES receives the
// distances and the weights times the weight function; PANELS is how many
// Gauss panels a unit of distance gets at least (1 / (panel width)).
void radial_nodes(const Loop& L, ld per_metre, std::vector<ld>& rho, std::vector<ld>& wt) {
    static const Gauss g(16);
    std::vector<ld> cuts;
    ld full = 0;  // the radius within which the circle lies whole inside
    if (L.kind == Kind::Coincident) {
        cuts = {0, 2 * L.a};
    } else {
        const ld xs[2] = {-L.X / 2 - L.cx, L.X / 2 - L.cx}, ys[2] = {-L.Y / 2 - L.cy, L.Y / 2 - L.cy};
        const bool inside = std::fabs(L.cx) < L.X / 2 && std::fabs(L.cy) < L.Y / 2;
        for (ld x : xs) cuts.push_back(std::fabs(x));
        for (ld y : ys) cuts.push_back(std::fabs(y));
        for (ld x : xs)
            for (ld y : ys) cuts.push_back(std::hypot(x, y));
        if (!inside) {
            // The nearest point of the loop.
            const ld dx = std::max(std::fabs(L.cx) - L.X / 2, 0.0L), dy = std::max(std::fabs(L.cy) - L.Y / 2, 0.0L);
            cuts.push_back(std::hypot(dx, dy));
        } else {
            full = *std::min_element(cuts.begin(), cuts.begin() + 4);
        }
        cuts.push_back(0);
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    }
    rho.clear();
    wt.clear();
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const ld a = cuts[k], b = cuts[k + 1];
        if (b - a < 1e-12L * b) continue;
        if (b <= full) continue;  // inside the whole circle: in closed form by the caller
        const int np = std::max(2, int(std::ceil((b - a) * per_metre)));
        for (int p = 0; p < np; ++p) {
            const ld lo = ld(p) / np, hi = ld(p + 1) / np, mid = (lo + hi) / 2, half = (hi - lo) / 2;
            for (std::size_t q = 0; q < g.x.size(); ++q) {
                const ld w = mid + half * g.x[q];
                const ld r = (a + b) / 2 - (b - a) / 2 * std::cos(PI * w);
                const ld dr = (b - a) / 2 * PI * std::sin(PI * w);
                const ld weight = L.kind == Kind::Coincident ? 2 * PI * r * disk_overlap(L.a, r)
                                                             : inside_angle(L.X, L.Y, L.cx, L.cy, r) * r;
                if (weight == 0) continue;
                rho.push_back(r);
                wt.push_back(g.w[q] * half * dr * weight);
            }
        }
    }
}

// The radius within which a circle about the receiver lies whole inside a
// rectangle LOOP (0 outside it, and for the coincident circle).
ld whole_radius(const Loop& L) {
    if (L.kind == Kind::Coincident) return 0;
    if (!(std::fabs(L.cx) < L.X / 2 && std::fabs(L.cy) < L.Y / 2)) return 0;
    return std::min({L.X / 2 - L.cx, L.X / 2 + L.cx, L.Y / 2 - L.cy, L.Y / 2 + L.cy});
}

// 1 / (lambda + Y) - 1 / (lambda + u1) by the reflection coefficients.
cld layer_difference_second(const Earth& e, ld lambda, cld s) {
    const std::size_t n = e.rho.size();
    if (n == 1) return 0;
    std::vector<cld> u(n);
    for (std::size_t j = 0; j < n; ++j) u[j] = std::sqrt(cld(lambda * lambda) + s * MU0 / e.rho[j]);
    cld R = 0;  // reflection at the top of layer j + 1 seen from layer j
    for (std::size_t j = n - 1; j-- > 0;) {
        const cld r = (u[j] - u[j + 1]) / (u[j] + u[j + 1]);
        const cld below = j + 1 < n - 1 ? R * std::exp(-2.0L * u[j + 1] * e.h[j + 1]) : cld(0);
        R = (r + below) / (1.0L + r * below);
    }
    const cld RE = R * std::exp(-2.0L * u[0] * e.h[0]);
    const cld Y = u[0] * (1.0L - RE) / (1.0L + RE);
    return (u[0] * 2.0L * RE / (1.0L + RE)) / ((lambda + Y) * (lambda + u[0]));
}

// Abate and Whitt's EULER inversion of F (values at the nodes it asks for)
// at time T.
struct Euler {
    static constexpr int N = 25, M = 15;
    static constexpr ld A = 28;
    std::vector<cld> s;
    ld t;
    explicit Euler(ld t_) : t(t_) {
        for (int k = 0; k <= N + M; ++k) s.push_back(cld(A, 2 * PI * k) / (2 * t));
    }
    ld invert(const std::vector<cld>& F) const {
        std::vector<ld> partial;
        ld sum = std::real(F[0]) / 2;
        for (int k = 1; k <= N + M; ++k) {
            sum += (k % 2 ? -1 : 1) * std::real(F[std::size_t(k)]);
            if (k >= N) partial.push_back(sum);
        }
        ld avg = 0, binom = 1;
        for (int j = 0; j <= M; ++j) {
            avg += binom * partial[std::size_t(j)];
            binom = binom * (M - j) / (j + 1);
        }
        return std::exp(A / 2) / t * avg / std::pow(2.0L, M);
    }
};

// dBz/dt at distance RHO from a vertical dipole of unit moment on a
// half-space as dipole_halfspace, but where its closed form cancels (x below
// 1) with the bracket as the integral from 0 to x of its derivative,
// (16 / sqrt(pi)) v^4 (v^2 - 1) e^(-v^2), by Gauss-Legendre.
ld dipole_halfspace_second(ld sigma, ld r, ld t) {
    const ld x = std::sqrt(MU0 * sigma / (4 * t)) * r;
    ld b;
    if (x < 1) {
        static const Gauss g(20);
        b = 0;
        for (std::size_t k = 0; k < g.x.size(); ++k) {
            const ld v = x / 2 * (1 + g.x[k]);
            b += g.w[k] * x / 2 * 16 / std::sqrt(PI) * v * v * v * v * (v * v - 1) * std::exp(-v * v);
        }
    } else {
        b = 9 * std::erf(x) - 2 / std::sqrt(PI) * x * (9 + 6 * x * x + 4 * x * x * x * x) * std::exp(-x * x);
    }
    return b / (2 * PI * sigma * std::pow(r, 5));
}

// The step-off response of LOOP on EARTH at each time by the second method.
[[maybe_unused]] std::vector<ld> reference_second(const Loop& L, const Earth& e, const std::vector<ld>& times) {
    static const Gauss g(24), g16(16);
    const ld rmax = largest_distance(L), rhomax = largest_rho(e);
    const bool coincident = L.kind == Kind::Coincident, layered = e.rho.size() > 1;
    const ld tmax = *std::max_element(times.begin(), times.end());
    const ld whole = whole_radius(L), base = 40 / rmax;
    std::vector<ld> out(times.size(), 0);
    // The half-space part: the radial integral of the dipoles, the circle
    // that lies whole inside the loop in panels of its own.
    std::vector<ld> rho, wr;
    radial_nodes(L, base, rho, wr);
    for (int p = 0; p < 8 && whole > 0; ++p) {
        const ld lo = whole * p / 8, hi = whole * (p + 1) / 8;
        for (std::size_t q = 0; q < g16.x.size(); ++q) {
            const ld r = (lo + hi) / 2 + (hi - lo) / 2 * g16.x[q];
            rho.push_back(r);
            wr.push_back((hi - lo) / 2 * g16.w[q] * 2 * PI * r);
        }
    }
    for (std::size_t k = 0; k < times.size(); ++k) {
        ld hsum = 0;
        for (std::size_t q = 0; q < rho.size(); ++q) hsum += wr[q] * dipole_halfspace_second(1 / e.rho[0], rho[q], times[k]);
        out[k] = coincident ? -hsum : hsum;
    }
    if (!layered) return out;
    // Wavenumbers: panels doubling from far below the smallest layer
    // wavenumber of the latest time and 1 / rmax, up to a sixth of a period
    // of J0 at rmax, then of that width, to where the layers' part has fallen
    // by e^-34 through layer 1 (it falls at least as e^(-2 lambda h1) at any s).
    const ld smin = Euler::A / (2 * tmax);
    const ld step = PI / rmax / 3;
    const ld end = 17 / e.h[0] + 4 * step;
    std::vector<ld> lam, wl;
    ld lo = 1e-5L * std::min(std::sqrt(smin * MU0 / rhomax), 1 / rmax);
    auto panel = [&](ld a, ld b) {
        for (std::size_t k = 0; k < g.x.size(); ++k) {
            lam.push_back((a + b) / 2 + (b - a) / 2 * g.x[k]);
            wl.push_back((b - a) / 2 * g.w[k]);
        }
    };
    panel(0, lo);
    while (lo < end) {
        const ld hi = std::min(lo + std::min(lo, step), end);
        panel(lo, hi);
        lo = hi;
    }
    // The geometry factor at each wavenumber, the radial panels at least
    // 1.5 / lambda a metre (a quarter period of J0 spans some 2.4 panels of
    // 16 nodes).
    std::vector<ld> G(lam.size());
    ld per = base;
    radial_nodes(L, per, rho, wr);
    for (std::size_t i = 0; i < lam.size(); ++i) {
        if (lam[i] * 1.5L > per) {
            per = std::max(2 * per, lam[i] * 1.5L);
            radial_nodes(L, per, rho, wr);
        }
        ld s = 0;
        for (std::size_t q = 0; q < rho.size(); ++q) s += wr[q] * besselref::J0(lam[i] * rho[q]);
        if (whole > 0) s += 2 * PI * whole * besselref::J1(lam[i] * whole) / lam[i];
        G[i] = coincident ? lam[i] * lam[i] * s / (2 * PI) : lam[i] * s;
    }
    for (std::size_t k = 0; k < times.size(); ++k) {
        const Euler eu(times[k]);
        std::vector<cld> f;
        for (const cld& s : eu.s) {
            cld sum = 0;
            for (std::size_t i = 0; i < lam.size(); ++i)
                sum += wl[i] * (coincident ? lam[i] : lam[i] * lam[i]) * layer_difference_second(e, lam[i], s) * G[i];
            f.push_back(coincident ? MU0 * sum : MU0 / (2 * PI) * sum);
        }
        out[k] += coincident ? eu.invert(f) : -eu.invert(f);
    }
    return out;
}

// ---------------------------------------------------------------- waveforms

// A transmitter's current in time: a step turn-off (FREQ 0), or the bipolar
// current of a field system at FREQ Hz, alternately positive and negative,
// on for a quarter period h = 1 / (4 FREQ) less the turn-on offset ON and
// off for the rest of each half period, each half period ending in a linear
// turn-off of RAMP seconds; times are measured from the end of the latest
// turn-off. The response is the steady state of the repeated waveform, its
// past half periods summed until PERIODS whole periods (the four-edge groups
// of a period cancel to the order (h / T)^2 of their size T after the
// turn-off, so that 100 periods leave 1e-9 of the latest gate's value).
struct Waveform {
    ld freq = 0;        // Hz
    ld ramp = 0;        // s
    ld on = 2.8e-5L;    // s, the turn-on's delay into the on-time
    int periods = 100;  // whole periods summed
};

// The mean over [T, T + W] of a step response E, in the logarithm of time
// (Gauss-Legendre panels no wider than 0.05 in ln t, where the early
// transient changes fastest); E at T itself when W is 0.
template <typename STEP>
ld window_mean(const STEP& e, ld t, ld w) {
    if (!(w > 0)) return e(t);
    static const Gauss g(8);
    const ld a = std::log(t), b = std::log(t + w);
    const int np = std::max(1, int(std::ceil((b - a) / 0.05L)));
    ld s = 0;
    for (int p = 0; p < np; ++p) {
        const ld lo = a + (b - a) * p / np, hi = a + (b - a) * (p + 1) / np, mid = (lo + hi) / 2,
                 half = (hi - lo) / 2;
        for (std::size_t k = 0; k < g.x.size(); ++k) {
            const ld u = std::exp(mid + half * g.x[k]);
            s += g.w[k] * half * u * e(u);
        }
    }
    return s / w;
}

// What a receiver reads at time T after the waveform W from the step-off
// response E (a function of time in seconds): the latest turn-off's ramp
// mean, less the response to the turn-on before it, then each earlier half
// period the same with the sign of its current.
template <typename STEP>
ld waveform_response(const STEP& e, ld t, const Waveform& w) {
    if (!(w.freq > 0)) return window_mean(e, t, w.ramp);
    const ld h = 1 / (4 * w.freq);
    ld v = 0;
    for (int k = 0; k < 2 * w.periods; ++k) {
        const ld sign = k % 2 ? -1 : 1;
        v += sign * (window_mean(e, t + 2 * k * h, w.ramp) - e(t + (2 * k + 1) * h - w.on));
    }
    return v;
}

// The latest time at which a reading at T after waveform W needs the step
// response.
ld waveform_end(ld t, const Waveform& w) {
    if (!(w.freq > 0)) return t + w.ramp;
    return t + (4 * w.periods - 1) / (4 * w.freq) + w.ramp;
}

// A step response tabled at PER points a decade in log time from T0 to T1
// and read between them by Lagrange's polynomial through the eight nodes
// about the time, in ln t (a relative error near 2e-9 at 30 a decade on a
// transient falling as t^-5/2).
struct StepTable {
    ld u0 = 0, du = 1;
    int order = 8;  // the nodes a value is read through
    std::vector<ld> v;
    ld operator()(ld t) const {
        const ld x = (std::log(t) - u0) / du;
        const int n = int(v.size());
        int first = std::clamp(int(std::floor(x)) - (order / 2 - 1), 0, n - order);
        ld s = 0;
        for (int i = first; i < first + order; ++i) {
            ld l = 1;
            for (int j = first; j < first + order; ++j)
                if (j != i) l *= (x - j) / ld(i - j);
            s += l * v[std::size_t(i)];
        }
        return s;
    }
};
// The table from T0 to T1 at PER a decade, read through ORDER nodes, its
// nodes shifted by SHIFT of a step.
template <typename STEPS>
StepTable step_table(const STEPS& steps, ld t0, ld t1, int per, int order = 8, ld shift = 0) {
    StepTable tab;
    tab.order = order;
    tab.du = std::log(10.0L) / per;
    tab.u0 = std::log(t0) - (order / 2 + shift) * tab.du;
    const int n = int(std::ceil((std::log(t1) - tab.u0) / tab.du)) + order / 2 + 1;
    std::vector<ld> times;
    for (int i = 0; i < n; ++i) times.push_back(std::exp(tab.u0 + i * tab.du));
    tab.v = steps(times);
    return tab;
}

// The waveform's sums checked where they have closed forms: for a step
// response e^(-t / tau) each half period repeats the one after it times
// -q, q = e^(-2h / tau), so the periods sum to [R(t) - e(t + h - on)] (1 -
// q^2P) / (1 + q), R the ramp mean (tau / r) e^(-t / tau) (1 - e^(-r / tau));
// for t^(-5/2) the ramp mean is (t^(-3/2) - (t + r)^(-3/2)) / (1.5 r). The
// largest relative error.
ld waveform_checks() {
    ld worst = 0;
    for (ld tau : {1e-4L, 3e-3L, 0.2L})
        for (ld f : {25.0L, 2.5L, 0.25L})
            for (ld r : {0.0L, 5e-5L, 2e-4L})
                for (ld t : {1e-5L, 1e-3L, 5e-2L}) {
                    const Waveform w{f, r, 2.8e-5L, 100};
                    const ld h = 1 / (4 * f), q = std::exp(-2 * h / tau);
                    auto e = [tau](ld u) { return std::exp(-u / tau); };
                    const ld R = r > 0 ? tau / r * std::exp(-t / tau) * (1 - std::exp(-r / tau)) : e(t);
                    const ld exact = (R - e(t + h - w.on)) * (1 - std::pow(q, 2 * w.periods)) / (1 + q);
                    const ld got = waveform_response(e, t, w);
                    worst = std::max(worst, std::fabs(got - exact) / std::max(std::fabs(exact), e(t) * 1e-12L));
                    if (r > 0) {
                        auto p = [](ld u) { return std::pow(u, -2.5L); };
                        const ld mean = (std::pow(t, -1.5L) - std::pow(t + r, -1.5L)) / (1.5L * r);
                        worst = std::max(worst, std::fabs(window_mean(p, t, r) / mean - 1));
                    }
                }
    return worst;
}

// The response after waveform W summed a second way: each ramp mean by
// Simpson's rule in time (2000 intervals), the half periods from the
// earliest to the latest.
template <typename STEP>
ld waveform_response_second(const STEP& e, ld t, const Waveform& w) {
    auto ramp = [&](ld u) {
        if (!(w.ramp > 0)) return e(u);
        const int n = 2000;
        const ld dx = w.ramp / n;
        ld s = e(u) + e(u + w.ramp);
        for (int i = 1; i < n; ++i) s += (i % 2 ? 4 : 2) * e(u + i * dx);
        return s * dx / 3 / w.ramp;
    };
    if (!(w.freq > 0)) return ramp(t);
    const ld h = 1 / (4 * w.freq);
    ld v = 0;
    for (int k = 2 * w.periods - 1; k >= 0; --k)
        v += (k % 2 ? -1 : 1) * (ramp(t + 2 * k * h) - e(t + (2 * k + 1) * h - w.on));
    return v;
}

// The readings at TIMES of LOOP on EARTH after waveform W: the step
// response itself at each time for a step turn-off, else through a table
// of it.
[[maybe_unused]] std::vector<ld> waveform_reference(const Loop& L, const Earth& e, const std::vector<ld>& times, const Waveform& w,
                                   const Accuracy& acc, int per = 30) {
    auto steps = [&](const std::vector<ld>& t) { return reference(L, e, t, acc); };
    if (!(w.freq > 0) && !(w.ramp > 0)) return steps(times);
    const StepTable tab = step_table(steps, times.front(), waveform_end(times.back(), w), per);
    std::vector<ld> out;
    for (ld t : times) out.push_back(waveform_response(tab, t, w));
    return out;
}

// The same by the second method: the step response of reference_second,
// through a table of 24 times a decade read through ten nodes, its nodes
// between those of the first table's, and the sums of
// waveform_response_second.
[[maybe_unused]] std::vector<ld> waveform_reference_second(const Loop& L, const Earth& e, const std::vector<ld>& times,
                                                           const Waveform& w) {
    auto steps = [&](const std::vector<ld>& t) { return reference_second(L, e, t); };
    if (!(w.freq > 0) && !(w.ramp > 0)) return steps(times);
    const StepTable tab = step_table(steps, times.front(), waveform_end(times.back(), w), 24, 10, 0.5L);
    std::vector<ld> out;
    for (ld t : times) out.push_back(waveform_response_second(tab, t, w));
    return out;
}

// ---------------------------------------------------------------- the cases

const std::vector<Earth> EARTHS = {
    {"halfspace10", {10}, {}},
    {"halfspace100", {100}, {}},
    {"halfspace1000", {1000}, {}},
    // A conductor under the loop (the earth of the early-time regression).
    {"conductor", {100, 10, 300}, {20, 40}},
    // A conductive cover on a resistive basement.
    {"basement", {30, 3000}, {60}},
    // A resistive layer over a conductive basement.
    {"resistor", {20, 500, 5}, {15, 40}},
    // A thin conductor at depth, and a thin resistor.
    {"thinconductor", {200, 3, 500}, {50, 2}},
    {"thinresistor", {30, 3000, 10}, {20, 3}},
    // A thin conductor near the surface over a resistive basement.
    {"shallowconductor", {50, 5, 500}, {5, 10}},
};

const std::vector<Loop> LOOPS = {
    {"circle25", Kind::Circle, 0, 0, 0, 0, 25},
    {"circle50", Kind::Circle, 0, 0, 0, 0, 50},
    {"central20", Kind::Rectangle, 20, 20, 0, 0, 0},
    {"central100", Kind::Rectangle, 100, 100, 0, 0, 0},
    {"central400", Kind::Rectangle, 400, 400, 0, 0, 0},
    {"coincident50", Kind::Coincident, 0, 0, 0, 0, 50 / std::sqrt(PI)},
    {"coincident200", Kind::Coincident, 0, 0, 0, 0, 200 / std::sqrt(PI)},
    // Fixed loops: off-centre inside, elongated with the receiver off-centre,
    // near a corner of a large loop, and outside.
    {"fixed100x80", Kind::Rectangle, 100, 80, 20, -15, 0},
    {"fixed200x50", Kind::Rectangle, 200, 50, 80, 10, 0},
    {"fixed400x200", Kind::Rectangle, 400, 200, 170, 80, 0},
    {"fixed300outside", Kind::Rectangle, 300, 300, 250, 40, 0},
};

std::vector<ld> TIMES() {
    std::vector<ld> t;
    for (int k = 0; k <= 20; ++k) t.push_back(std::pow(10.0L, -5.0L + 0.2L * k));
    return t;
}

// ---------------------------------------------------------------- self checks

int check_failures = 0;
void check(bool ok, const std::string& what) {
    if (!ok) {
        ++check_failures;
        std::fprintf(stderr, "CHECK FAILED: %s\n", what.c_str());
    }
}

void self_checks() {
    // Talbot on the half-space: the Laplace-domain closed form of the circle's
    // field, (mu0 / a)(f(x) / x^2 - 1/2), f(x) = 3 - (3 + 3x + x^2) e^-x, x = a
    // sqrt(s mu0 sigma), by its series below |x| = 0.5.
    auto laplace = [](ld sigma, ld a, cld s) {
        const cld x = a * std::sqrt(s * MU0 * sigma);
        cld g = 0;
        if (std::abs(x) < 0.5L) {
            cld term = x * x / 24.0L;
            for (int n = 4; n <= 40; ++n) {
                g -= (n % 2 ? -1.0L : 1.0L) * ld((n - 1) * (n - 3)) * term;
                term *= x / ld(n + 1);
            }
        } else {
            g = (3.0L - (3.0L + 3.0L * x + x * x) * std::exp(-x)) / (x * x) - 0.5L;
        }
        return MU0 / a * g;
    };
    ld worst = 0;
    for (ld rho : {10.0L, 1000.0L})
        for (ld t : TIMES()) {
            const Talbot tb(t, 32);
            std::vector<cld> f;
            for (const cld& s : tb.s) f.push_back(laplace(1 / rho, 40, s));
            const ld ref = circle_halfspace(1 / rho, 40, t);
            worst = std::max(worst, std::fabs(-tb.invert(f) / ref - 1));
        }
    std::fprintf(stderr, "Talbot contour on the half-space closed form: %.2Le\n", worst);
    check(worst < 1e-8L, "Talbot contour");

    // The sector decomposition against a plain area integral of dipoles, for
    // a rectangle with the receiver inside and outside.
    worst = 0;
    const Accuracy acc{1, 32, 0.25L};
    for (const Loop& L : {Loop{"", Kind::Rectangle, 100, 80, 20, -15, 0}, Loop{"", Kind::Rectangle, 60, 40, 70, 10, 0}})
        for (ld t : {1e-5L, 1e-4L, 1e-3L, 1e-2L}) {
            const ld sigma = 0.01L;
            // Panels of the area integral split at the receiver's coordinates.
            auto nodes = [](ld lo, ld hi, ld cut, std::vector<ld>& x, std::vector<ld>& w) {
                std::vector<ld> edges = {lo};
                if (cut > lo && cut < hi) edges.push_back(cut);
                edges.push_back(hi);
                for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
                    const int np = 40;
                    for (int p = 0; p < np; ++p) {
                        // Graded towards the cut, where the dipole field peaks.
                        auto at = [&](int q) {
                            const ld u = ld(q) / np;
                            const bool towards_hi = edges[k + 1] == cut;
                            const ld g = towards_hi ? 1 - (1 - u) * (1 - u) * (1 - u) : u * u * u;
                            return edges[k] + (edges[k + 1] - edges[k]) * g;
                        };
                        panel(at(p), at(p + 1), x, w);
                    }
                }
            };
            std::vector<ld> xs, wx, ys, wy;
            nodes(-L.X / 2, L.X / 2, L.cx, xs, wx);
            nodes(-L.Y / 2, L.Y / 2, L.cy, ys, wy);
            ld area = 0;
            for (std::size_t i = 0; i < xs.size(); ++i)
                for (std::size_t j = 0; j < ys.size(); ++j)
                    area += wx[i] * wy[j] * dipole_halfspace(sigma, std::hypot(xs[i] - L.cx, ys[j] - L.cy), t);
            const ld sectors = halfspace_part(L, sigma, t, acc);
            worst = std::max(worst, std::fabs(sectors / area - 1));
        }
    std::fprintf(stderr, "Sectors against the area integral of dipoles: %.2Le\n", worst);
    check(worst < 1e-6L, "sector decomposition");

    worst = waveform_checks();
    std::fprintf(stderr, "The waveform's sums against their closed forms: %.2Le\n", worst);
    check(worst < 1e-10L, "waveform sums");
}

std::string num(ld v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.10Le", v);
    return b;
}

}  // namespace

// The ONE case: a rectangle, an earth and times from the text (see the head
// of this file); false when the text does not read so.
bool one_case(const char* text) {
    std::vector<std::vector<ld>> parts(1);
    for (const char* p = text; *p;) {
        if (*p == '|') {
            parts.emplace_back();
            ++p;
            continue;
        }
        char* end = nullptr;
        const ld v = std::strtold(p, &end);
        if (end == p) {
            ++p;
            continue;
        }
        parts.back().push_back(v);
        p = end;
    }
    if (parts.size() != 4 || parts[0].size() != 4 || parts[1].empty() ||
        parts[2].size() + 1 != parts[1].size() || parts[3].size() != 3 || !(parts[3][2] >= 2))
        return false;
    static const std::string name = "one";
    const Loop L{name.c_str(), Kind::Rectangle, parts[0][0], parts[0][1], parts[0][2], parts[0][3], 0};
    const Earth E{name.c_str(), parts[1], parts[2]};
    std::vector<ld> times;
    const int n = int(parts[3][2]);
    for (int i = 0; i < n; ++i)
        times.push_back(parts[3][0] * std::pow(parts[3][1] / parts[3][0], ld(i) / (n - 1)));
    const Accuracy normal{1, 24, 0.25L}, fine{2, 28, 0.125L};
    const std::vector<ld> v = reference(L, E, times, normal), v2 = reference(L, E, times, fine);
    ld spread = 0;
    for (std::size_t i = 0; i < v.size(); ++i) spread = std::max(spread, std::fabs(v2[i] / v[i] - 1));
    std::printf("// dBz/dt (T/s per A); agrees with a run of twice the quadrature to %.1Le.\n{", spread);
    for (std::size_t i = 0; i < v.size(); ++i)
        std::printf("%s%s", i ? (i % 4 ? ", " : ",\n ") : "", num(v[i]).c_str());
    std::printf("}\n");
    return true;
}

int main() {
    if (const char* one = std::getenv("ONE")) {
        if (one_case(one)) return 0;
        std::fprintf(stderr, "ONE=\"X Y CX CY | rho1 rho2 ... | h1 h2 ... | T0 T1 N\"\n");
        return 2;
    }
    self_checks();
    const std::vector<ld> times = TIMES();
    const Accuracy normal{1, 24, 0.25L}, fine{2, 28, 0.125L};

    struct Job {
        std::size_t loop, earth;
        std::vector<ld> value;
        ld spread = 0;
    };
    std::vector<Job> jobs;
    for (std::size_t l = 0; l < LOOPS.size(); ++l)
        for (std::size_t e = 0; e < EARTHS.size(); ++e) {
            // ONLY=name runs the loops whose name holds it (for trying a case).
            const char* only = std::getenv("ONLY");
            if (only && !std::string(LOOPS[l].name).starts_with(only)) continue;
            jobs.push_back({l, e, {}, 0});
        }
    std::size_t next = 0;
    auto work = [&] {
        for (;;) {
            std::size_t j;
            {
                static std::mutex m;
                std::lock_guard<std::mutex> lock(m);
                if (next >= jobs.size()) return;
                j = next++;
            }
            Job& job = jobs[j];
            const Loop& L = LOOPS[job.loop];
            const Earth& E = EARTHS[job.earth];
            job.value = reference(L, E, times, normal);
            const std::vector<ld> check2 = reference(L, E, times, fine);
            for (std::size_t i = 0; i < times.size(); ++i)
                job.spread = std::max(job.spread, std::fabs(check2[i] / job.value[i] - 1));
        }
    };
    const unsigned nthreads = std::getenv("THREADS") ? unsigned(std::atoi(std::getenv("THREADS"))) : 4u;
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < nthreads; ++i) pool.emplace_back(work);
    for (auto& th : pool) th.join();

    ld worst = 0;
    for (const Job& job : jobs) {
        worst = std::max(worst, job.spread);
        std::fprintf(stderr, "%-16s %-16s against the finer run: %.2Le\n", LOOPS[job.loop].name,
                     EARTHS[job.earth].name, job.spread);
    }
    check(worst < 5e-5L, "finer run");

    std::printf("// Made by tools/tem_reference.cpp; do not edit. Step-off transients of\n");
    std::printf("// loops on the earths below, from closed forms, Gauss-Legendre quadrature\n");
    std::printf("// and Talbot's inverse Laplace contour in long double; each value agrees with\n");
    std::printf("// a run of twice the quadrature to %.1Le.\n", worst);
    std::printf("#pragma once\n\nnamespace temref {\n\n");
    std::printf("inline constexpr int NTIMES = %zu;\n", times.size());
    std::printf("// Times after the turn-off, seconds.\ninline constexpr double TIMES[NTIMES] = {");
    for (std::size_t i = 0; i < times.size(); ++i) std::printf("%s%s", i ? ", " : "", num(times[i]).c_str());
    std::printf("};\n\n");
    std::printf("// Earths: resistivities (ohm-m) and thicknesses (m).\nstruct Earth {\n    const char* name;\n"
                "    int nlayer;\n    double rho[4], h[3];\n};\n");
    std::printf("inline constexpr Earth EARTHS[] = {\n");
    for (const Earth& e : EARTHS) {
        std::printf("    {\"%s\", %zu, {", e.name, e.rho.size());
        for (std::size_t i = 0; i < e.rho.size(); ++i) std::printf("%s%.6Lg", i ? ", " : "", e.rho[i]);
        std::printf("}, {");
        for (std::size_t i = 0; i < e.h.size(); ++i) std::printf("%s%.6Lg", i ? ", " : "", e.h[i]);
        std::printf("}},\n");
    }
    std::printf("};\n\n");
    std::printf("// Loops: a circle of radius A centred on the receiver (dBz/dt, T/s per A);\n"
                "// a rectangle X by Y about the origin with the receiver at (CX, CY) (dBz/dt,\n"
                "// T/s per A); a coincident circle of radius A (volts per A).\n");
    std::printf("enum class Kind { Circle, Rectangle, Coincident };\n");
    std::printf("struct Case {\n    const char* loop;\n    Kind kind;\n    double x, y, cx, cy, a;\n"
                "    int earth;  // index into EARTHS\n    double value[NTIMES];\n};\n");
    std::printf("inline constexpr Case CASES[] = {\n");
    for (const Job& job : jobs) {
        const Loop& L = LOOPS[job.loop];
        const char* kind = L.kind == Kind::Circle ? "Circle" : L.kind == Kind::Rectangle ? "Rectangle" : "Coincident";
        std::printf("    {\"%s\", Kind::%s, %.6Lg, %.6Lg, %.6Lg, %.6Lg, %.12Lg, %zu,\n     {", L.name, kind, L.X, L.Y,
                    L.cx, L.cy, L.a, job.earth);
        for (std::size_t i = 0; i < job.value.size(); ++i)
            std::printf("%s%s", i ? (i % 4 ? ", " : ",\n      ") : "", num(job.value[i]).c_str());
        std::printf("}},\n");
    }
    std::printf("};\n\n}  // namespace temref\n");
    return check_failures ? 1 : 0;
}
