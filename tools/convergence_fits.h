// The independent optimizer of the convergence table's readings
// (tools/convergence_readings.cpp): a generic Levenberg-Marquardt on the
// log10 of every resistivity, IP value and thickness, from the start a user
// types (convcases::typed_start), minimising the misfit the program reports
// for the kind, through forward routines of this file's own that agree with
// the references the readings come from to about 1e-5 and run some hundred
// times faster (double precision and coarser quadrature of the same
// integrals). None of the program's code is used. The transients' routines
// are those of tools/tem_reference.cpp, which the includer includes first.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tests/forward/coil_reference.h"
#include "tests/inversion/convergence_cases.h"
#include "tests/inversion/mt_reference_fit.h"
#include "tests/support/least_squares.h"
#include "tools/gauss_legendre.h"

namespace convfit {

using convcases::Config;
using convcases::Kind;
using Rows = std::vector<std::vector<double>>;
using cd = std::complex<double>;

constexpr double PI = 3.14159265358979323846;
constexpr double MU0 = 4e-7 * PI;

// A layered model: resistivities (ohm-m, top first), the IP values
// (percent) where the kind has them, thicknesses (m).
struct Model {
    std::vector<double> rho, ip, h;
};

// Gauss-Legendre nodes and weights in double.
struct Rule {
    std::vector<double> x, w;
    explicit Rule(int n) {
        const Gauss g(n);
        for (std::size_t k = 0; k < g.x.size(); ++k) x.push_back(double(g.x[k])), w.push_back(double(g.w[k]));
    }
};

// ---- Bessel functions ------------------------------------------------------------

// J0 and J1 in double precision, fast (the standard library's take tens of
// microseconds): below x = 25 by Miller's backward recurrence from order
// x + 40, normalised by J0 + 2 (J2 + J4 + ...) = 1; beyond by Hankel's
// asymptotic expansion (its least term there below 1e-16).
struct FastJ {
    static void both(double x, double& j0, double& j1) {
        if (x < 1e-8) {
            j0 = 1 - x * x / 4;
            j1 = x / 2;
            return;
        }
        if (x < 25) {
            const int n = 2 * ((int(x) + 40) / 2);
            double next = 0, cur = 1e-30, even = 0, b0 = 0, b1 = 0;
            for (int k = n; k >= 1; --k) {
                const double prev = 2 * k / x * cur - next;  // J_{k-1}
                next = cur;
                cur = prev;
                if (k - 1 == 1) b1 = cur;
                if ((k - 1) % 2 == 0 && k - 1 > 0) even += cur;
                if (std::fabs(cur) > 1e250) {
                    cur *= 1e-250, next *= 1e-250, even *= 1e-250, b1 *= 1e-250;
                }
            }
            b0 = cur;
            const double norm = b0 + 2 * even;
            j0 = b0 / norm;
            j1 = b1 / norm;
            return;
        }
        for (int nu = 0; nu < 2; ++nu) {
            const double mu = 4.0 * nu * nu;
            double term = 1, P = 1, Q = 0;
            for (int k = 1; k < 40; ++k) {
                term *= (mu - double(2 * k - 1) * (2 * k - 1)) / (double(k) * 8 * x);
                if (k % 2) Q += (k % 4 == 1 ? 1 : -1) * term;
                else P += (k % 4 == 2 ? -1 : 1) * term;
                if (std::fabs(term) < 1e-17) break;
            }
            const double chi = x - (nu / 2.0 + 0.25) * PI;
            const double v = std::sqrt(2 / (PI * x)) * (P * std::cos(chi) - Q * std::sin(chi));
            (nu == 0 ? j0 : j1) = v;
        }
    }
    static double j0(double x) {
        double a, b;
        both(x, a, b);
        return a;
    }
    static double j1(double x) {
        double a, b;
        both(x, a, b);
        return b;
    }
};

// ---- Resistivity -----------------------------------------------------------------

// The pole-pole apparent resistivity at distance R over M: the integral of
// tests/forward/dc_hankel_reference.h in double precision, to where the layers'
// part has fallen by e^-30, in 8-point panels of half a period of J0 (or a
// third of the thinnest layer's 1 / h), narrowing geometrically towards 0.
inline double pole_pole(const std::vector<double>& rho, const std::vector<double>& h, double r) {
    const double rho1 = rho.front();
    if (h.empty()) return rho1;
    static const Rule g(8);
    auto transform = [&](double lambda) {
        double T = rho.back();
        for (std::size_t j = h.size(); j-- > 0;) {
            const double t = std::tanh(lambda * h[j]);
            T = (T + rho[j] * t) / (1 + T * t / rho[j]);
        }
        return T;
    };
    const double top = 15 / h.front();
    double depth = 0, thinnest = h.front();
    for (double v : h) depth += v, thinnest = std::min(thinnest, v);
    const double contrast = *std::max_element(rho.begin(), rho.end()) / *std::min_element(rho.begin(), rho.end());
    const double width = std::min(PI / r, 0.3 / thinnest);
    auto panel = [&](double lo, double hi) {
        const double mid = (lo + hi) / 2, half = (hi - lo) / 2;
        double s = 0;
        for (std::size_t k = 0; k < g.x.size(); ++k) {
            const double l = mid + half * g.x[k];
            s += g.w[k] * half * (transform(l) - rho1) * FastJ::j0(l * r);
        }
        return s;
    };
    double lo = std::min(1e-6 / (depth * contrast), width);
    double sum = panel(0, lo);
    while (lo < top) {
        const double hi = std::min(lo + std::min(lo, width), top);
        sum += panel(lo, hi);
        lo = hi;
    }
    return rho1 + r * sum;
}

// The apparent resistivity of C's array A at abscissa X (as the generator
// combines the pole-pole values).
inline double dc_reading(const Config& c, convcases::DcArray a, const std::vector<double>& rho,
                         const std::vector<double>& h, double x) {
    return convcases::array_reading<double>(a, x, c.dipole, [&](double r) { return pole_pole(rho, h, r); });
}

// ---- Transients ------------------------------------------------------------------

// The loop of a TEM arrangement and what its forward runs keep between
// models: the angle nodes of its sides (the sector decomposition of
// tools/tem_reference.cpp) and the geometry factor on a wavenumber grid
// fine and long enough for every model the optimizer tries (first layers
// down to half a metre).
struct TemLoop {
    bool coincident = false, outside = false;
    double a = 0, rmax = 0;
    std::vector<double> ar, aw;       // angle nodes: distance, weight sign(D) dphi / 2 pi
    std::vector<double> lam, wl, G;  // wavenumbers, weights, geometry factor
};

inline TemLoop tem_loop(const Config& c) {
    TemLoop L;
    L.coincident = c.loop == convcases::Loop::COINCIDENT;
    L.outside = std::fabs(c.cx) > c.lx / 2 || std::fabs(c.cy) > c.ly / 2;
    static const Rule g16(16), g12(12);
    if (L.coincident) {
        L.a = c.lx / std::sqrt(PI);
        L.rmax = 2 * L.a;
    } else {
        struct Side {
            double D, lo, hi;
        };
        const double X = c.lx, Y = c.ly, cx = c.cx, cy = c.cy;
        const Side sides[4] = {{X / 2 - cx, -Y / 2 - cy, Y / 2 - cy},
                               {Y / 2 - cy, -X / 2 - cx, X / 2 - cx},
                               {X / 2 + cx, -Y / 2 + cy, Y / 2 + cy},
                               {Y / 2 + cy, -X / 2 + cx, X / 2 + cx}};
        for (const Side& sd : sides) {
            if (sd.D == 0) continue;
            const double d = std::fabs(sd.D), a = std::asinh(sd.lo / d), b = std::asinh(sd.hi / d);
            const int np = std::max(1, int(std::ceil((b - a) / 0.25)));
            for (int p = 0; p < np; ++p) {
                const double lo = a + (b - a) * p / np, hi = a + (b - a) * (p + 1) / np;
                for (std::size_t k = 0; k < g16.x.size(); ++k) {
                    const double psi = (lo + hi) / 2 + (hi - lo) / 2 * g16.x[k], ch = std::cosh(psi);
                    L.ar.push_back(d * ch);
                    L.aw.push_back((sd.D > 0 ? 1 : -1) * (hi - lo) / 2 * g16.w[k] / ch / (2 * PI));
                }
            }
        }
        for (double sx : {-1.0, 1.0})
            for (double sy : {-1.0, 1.0}) L.rmax = std::max(L.rmax, std::hypot(sx * X / 2 - cx, sy * Y / 2 - cy));
    }
    // Geometric panels from far below 1 / rmax and the wavenumber of 1e6
    // ohm-m at the latest time, then panels of half a period of J1 at rmax,
    // to 30 (e^-30 through a first layer of half a metre).
    const double tmax = c.x.back() * 1e-3 * 50;
    const double lo0 = 1e-4 * std::min(std::sqrt(2.0 * 14 / (5 * tmax) * MU0 / 1e6), 1 / L.rmax);
    const double step = PI / L.rmax;
    auto panel = [&](double a, double b) {
        for (std::size_t k = 0; k < g12.x.size(); ++k) {
            L.lam.push_back((a + b) / 2 + (b - a) / 2 * g12.x[k]);
            L.wl.push_back((b - a) / 2 * g12.w[k]);
        }
    };
    double lo = lo0;
    panel(0, lo);
    while (lo < 30) {
        const double hi = std::min(lo + std::min(lo, step), 30.0);
        panel(lo, hi);
        lo = hi;
    }
    for (double l : L.lam) {
        double s = 0;
        if (L.coincident) {
            const double j = FastJ::j1(l * L.a);
            s = 2 * PI * L.a * L.a * j * j;
        } else {
            for (std::size_t q = 0; q < L.ar.size(); ++q) s += L.aw[q] * 2 * PI * L.ar[q] * FastJ::j1(l * L.ar[q]);
        }
        L.G.push_back(s);
    }
    return L;
}

// The half-space parts of tools/tem_reference.cpp in double.
inline double circle_halfspace(double sigma, double a, double t) {
    const double x = std::sqrt(MU0 * sigma / (4 * t)) * a;
    double bracket = 0;
    if (x < 0.5) {
        double power = x * x * x * x * x / 2;
        for (int k = 2; k <= 30; ++k) {
            bracket += (k % 2 ? -1.0 : 1.0) * 4.0 * k * (k - 1) / (2 * k + 1) * power;
            power *= x * x / (k + 1);
        }
        bracket *= 2 / std::sqrt(PI);
    } else {
        bracket = 3 * std::erf(x) - 2 / std::sqrt(PI) * x * (3 + 2 * x * x) * std::exp(-x * x);
    }
    return -bracket / (sigma * a * a * a);
}
inline double dipole_halfspace(double sigma, double r, double t) {
    const double x = std::sqrt(MU0 * sigma / (4 * t)) * r;
    double b;
    if (x < 0.1) {
        double sum = 0, term = x;
        for (int n = 0; n <= 25; ++n) {
            sum += (9.0 / (2 * n + 1) - 9 + 6.0 * n - 4.0 * n * (n - 1)) * term;
            term *= -x * x / (n + 1);
        }
        b = 2 / std::sqrt(PI) * sum;
    } else {
        b = 9 * std::erf(x) - 2 / std::sqrt(PI) * x * (9 + 6 * x * x + 4 * x * x * x * x) * std::exp(-x * x);
    }
    return b / (2 * PI * sigma * std::pow(r, 5));
}
inline double halfspace_part(const TemLoop& L, double sigma, double t) {
    if (!L.coincident) {
        double s = 0;
        for (std::size_t q = 0; q < L.ar.size(); ++q) s += L.aw[q] * circle_halfspace(sigma, L.ar[q], t);
        return s;
    }
    static const Rule g(16);
    const double a = L.a, scale = std::min(2 * a, 0.05 * std::sqrt(4 * t / (MU0 * sigma)));
    double lo = 0, hi = scale, s = 0;
    while (lo < 2 * a) {
        hi = std::min(hi, 2 * a);
        for (std::size_t k = 0; k < g.x.size(); ++k) {
            const double x = (lo + hi) / 2 + (hi - lo) / 2 * g.x[k];
            const double ov = 2 * a * a * std::acos(x / (2 * a)) - x / 2 * std::sqrt(4 * a * a - x * x);
            s += (hi - lo) / 2 * g.w[k] * dipole_halfspace(sigma, x, t) * 2 * PI * x * ov;
        }
        lo = hi;
        hi = lo + std::max(scale, lo / 4);
    }
    return -s;
}

// 1 / (lambda + Y) - 1 / (lambda + u1) of tools/tem_reference.cpp in double.
inline cd layer_difference(const std::vector<double>& rho, const std::vector<double>& h, double lambda, cd s) {
    const std::size_t n = rho.size();
    if (n == 1) return 0;
    auto u = [&](std::size_t i) { return std::sqrt(cd(lambda * lambda) + s * MU0 / rho[i]); };
    const cd u1 = u(0);
    cd Y = u(n - 1);
    for (std::size_t j = n - 1; j-- > 0;) {
        const cd uj = j == 0 ? u1 : u(j);
        const cd ex = std::exp(-2.0 * uj * h[j]);
        const cd th = (1.0 - ex) / (1.0 + ex);
        Y = uj * (Y + uj * th) / (uj + Y * th);
    }
    return (u1 - Y) / ((lambda + Y) * (lambda + u1));
}

// The step-off response of loop L over (RHO, H) at the times T (s): Talbot's
// contour of 18 nodes on the layers' part, where it has not fallen below
// e^-30 through the first layer.
inline std::vector<double> tem_steps(const TemLoop& L, const std::vector<double>& rho, const std::vector<double>& h,
                                     const std::vector<double>& T) {
    const int M = 18;
    const double cut = h.empty() ? 0 : 15 / h.front();
    std::vector<double> out;
    for (double t : T) {
        double v = halfspace_part(L, 1 / rho.front(), t);
        if (rho.size() > 1) {
            const double r = 2.0 * M / (5.0 * t);
            double sum = 0;
            for (int k = 0; k < M; ++k) {
                cd sk, ck;
                if (k == 0) {
                    sk = r;
                    ck = 0.5 * std::exp(r * t);
                } else {
                    const double th = k * PI / M, cot = std::cos(th) / std::sin(th);
                    sk = r * th * cd(cot, 1);
                    ck = std::exp(t * sk) * cd(1, th + (th * cot - 1) * cot);
                }
                cd f = 0;
                for (std::size_t i = 0; i < L.lam.size() && L.lam[i] <= cut; ++i)
                    f += L.wl[i] * (L.coincident ? L.lam[i] : L.lam[i] * L.lam[i]) *
                         layer_difference(rho, h, L.lam[i], sk) * L.G[i];
                f *= L.coincident ? MU0 : MU0 / (2 * PI);
                sum += std::real(ck * f);
            }
            const double inv = r / M * sum;
            v += L.coincident ? inv : -inv;
        }
        out.push_back(v);
    }
    return out;
}

// ---- Coils ----------------------------------------------------------------------

// The coils' field of tests/forward/coil_reference.h with the fast Bessel
// functions and a tolerance of 1e-9.
inline cd coil(const freqtest::Earth& e, freqtest::Coils k, double f, double r, double h) {
    const double w = 2 * PI * f;
    return freqtest::coil_ratio_of<FastJ>([&](double lam) { return freqtest::earth_term(e, lam, w); },
                                          w * MU0 * e.sigma[0], freqtest::kappa_max(e, w), k, r, h, 1e-9);
}

// ---- The forward routine of each kind ----------------------------------------------

// What the forward runs of one arrangement keep: its loop for a transient.
struct Cache {
    TemLoop loop;
    bool made = false;
};

// The coil references' earth of the resistivities RHO (ohm-m) and
// thicknesses H (m).
inline freqtest::Earth coil_earth(const std::vector<double>& rho, const std::vector<double>& h) {
    freqtest::Earth e{{}, h};
    for (double r : rho) e.sigma.push_back(1 / r);
    return e;
}

// EM conductivity readings of coils COILS (frequency, separation, height)
// over E, in mS/m, vertical then horizontal coplanar, through COIL, the
// coil ratio routine of a caller's choice (E, coils, f, separation, height).
template <typename COIL>
Rows conductivity_rows(const freqtest::Earth& e, const std::vector<std::array<double, 3>>& coils, COIL coil) {
    Rows out;
    for (const auto& k : coils) {
        const double f = k[0], s = k[1], z = k[2], w = 2 * PI * f;
        auto apparent = [&](freqtest::Coils c) { return 4 * coil(e, c, f, s, z).imag() / (w * MU0 * s * s) * 1000; };
        out.push_back({apparent(freqtest::Coils::VERTICAL_COPLANAR), apparent(freqtest::Coils::HORIZONTAL_COPLANAR)});
    }
    return out;
}

// MT readings (apparent resistivity, phase) over the earth RHO, H at the
// frequencies F.
inline Rows mt_rows(const std::vector<double>& rho, const std::vector<double>& h, const std::vector<double>& F) {
    Rows out;
    const mtref::Earth e{rho, h};
    for (double f : F) {
        double ra, ph;
        mtref::response(e, f, ra, ph);
        out.push_back({ra, ph});
    }
    return out;
}

// The reference's name for the coils of an arrangement.
inline freqtest::Coils reference_coils(convcases::Coils coil) {
    return coil == convcases::Coils::HORIZONTALCOPLANAR ? freqtest::Coils::HORIZONTAL_COPLANAR
           : coil == convcases::Coils::VERTICALCOPLANAR ? freqtest::Coils::VERTICAL_COPLANAR
                                                        : freqtest::Coils::VERTICAL_COAXIAL;
}

// The readings of C over M (as the readings files hold them, without noise).
inline Rows forward(const Config& c, const Model& m, Cache& cache) {
    return convcases::on_kind(
        c.kind,
        [&](convcases::Electrodes a) {
            Rows out;
            std::vector<double> raised = m.rho;
            for (std::size_t j = 0; j < m.ip.size(); ++j) raised[j] *= 1 + m.ip[j] / 100;
            for (double x : c.x) {
                const double v = dc_reading(c, a.array, m.rho, m.h, x);
                if (!a.ip) {
                    out.push_back({v});
                } else {
                    const double w = dc_reading(c, a.array, raised, m.h, x);
                    out.push_back({v, 100 * (w - v) / v});
                }
            }
            return out;
        },
        [&](convcases::ConductivityMeter) {
            return conductivity_rows(coil_earth(m.rho, m.h), c.coils,
                                     [](const freqtest::Earth& e, freqtest::Coils k, double f, double s,
                                        double z) { return coil(e, k, f, s, z); });
        },
        [&](convcases::MaxMinCoils) {
            Rows out;
            const freqtest::Earth e = coil_earth(m.rho, m.h);
            const freqtest::Coils k = reference_coils(c.coil);
            for (double f : c.x) {
                const cd v = 100.0 * coil(e, k, f, c.separation, c.height);
                out.push_back({v.real(), v.imag()});
            }
            return out;
        },
        [&](convcases::MtStation) { return mt_rows(m.rho, m.h, c.x); },
        [&](convcases::TransmitterLoop) {
            Rows out;
            if (!cache.made) cache.loop = tem_loop(c), cache.made = true;
            std::vector<double> times;
            for (double g : c.x) times.push_back(g * 1e-3);
            std::vector<double> v;
            // The earlier half periods of a waveform whose quarter period is
            // a thousand times the latest gate add less than 1e-7 of it
            // (the step response has fallen as t^-5/2 by then): left out.
            ::Waveform w{(long double)c.freq, (long double)c.ramp * 1e-6L, 2.8e-5L, 20};
            if (w.freq > 0 && 1 / (4 * w.freq) > 1000 * times.back()) w.freq = 0;
            if (!(w.freq > 0) && !(w.ramp > 0)) {
                v = tem_steps(cache.loop, m.rho, m.h, times);
            } else {
                // Through a table of 12 times a decade (Lagrange through
                // eight of them: 3e-6 on a t^-5/2 transient), the earlier
                // half periods for 20 periods (3e-7 of the latest gate left).
                auto steps = [&](const std::vector<long double>& t) {
                    const std::vector<double> td(t.begin(), t.end());
                    const std::vector<double> r = tem_steps(cache.loop, m.rho, m.h, td);
                    return std::vector<long double>(r.begin(), r.end());
                };
                const ::StepTable tab = ::step_table(steps, times.front(), double(::waveform_end(times.back(), w)), 12);
                for (double t : times) v.push_back(double(::waveform_response(tab, t, w)));
            }
            for (double x : v) out.push_back({x});
            return out;
        });
}

// ---- The misfit ----------------------------------------------------------------------

// How the program measures a residual of each component of C's readings and
// reports the misfit, and the readings it counts.
struct Measure {
    const Config* c = nullptr;
    Rows obs, errors;
    std::vector<std::vector<bool>> used;  // not masked
    std::vector<int> how;                 // a component: 0 log ratio, 1 MT phase, 2 relative, 3 plain
    bool weighted = false;
    std::vector<std::vector<double>> weight;  // 1 / sigma^2 where weighted
};

// The program's floors of an error bar in its weighting: a reading no
// better known than 2 %, an MT phase than 0.573 degrees.
constexpr double ERRORFLOOR = 0.02, PHASEFLOOR = 0.573;

inline Measure measure(const Config& c, const Rows& clean, const Rows& obs, const Rows& errors,
                       const std::vector<std::pair<int, int>>& masks) {
    Measure m;
    m.c = &c;
    m.obs = obs;
    m.errors = errors;
    const std::size_t n = obs.size(), nc = std::size_t(c.components());
    m.used.assign(n, std::vector<bool>(nc, true));
    for (const auto& [i, k] : masks)
        if (i >= 1 && std::size_t(i) <= n && k >= 1 && std::size_t(k) <= nc) m.used[std::size_t(i - 1)][std::size_t(k - 1)] = false;
    for (std::size_t k = 0; k < nc; ++k) {
        m.how.push_back(convcases::on_kind(
            c.kind, [](convcases::Electrodes) { return 0; }, [](convcases::ConductivityMeter) { return 0; },
            [](convcases::MaxMinCoils) { return 3; }, [&](convcases::MtStation) { return k == 1 ? 1 : 0; },
            [&](convcases::TransmitterLoop) { return convcases::log_axis(c, clean, 1) ? 0 : 2; }));
    }
    m.weighted = !errors.empty();
    if (m.weighted) {
        m.weight.assign(n, std::vector<double>(nc, 0));
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t k = 0; k < nc; ++k) {
                const double o = std::fabs(obs[i][k]), u = errors[i][k];
                double s = 1;
                switch (m.how[k]) {
                    case 0:
                        s = std::max(u / 100, ERRORFLOOR) / std::log(10.0);
                        break;
                    case 1:
                        s = std::max(u, PHASEFLOOR) / ((o + 45) * std::log(10.0));
                        break;
                    case 2:
                        s = std::max(u, ERRORFLOOR * o) / o;
                        break;
                    default:
                        s = u;
                        break;
                }
                m.weight[i][k] = 1 / (s * s);
            }
    }
    return m;
}

// The residual of a computed value V against the observed O in measure HOW.
inline double residual(int how, double v, double o) {
    switch (how) {
        case 0:
            return std::log10(std::fabs(v / o) + 1e-30);
        case 1:
            return std::log10((std::fabs(v) + 45) / (std::fabs(o) + 45) + 1e-30);
        case 2:
            return (o - v) / o;
        default:
            return v - o;
    }
}

// The residuals of the computed readings CALC, each times the square root
// of its weight where the misfit is weighted.
inline std::vector<double> residuals(const Measure& m, const Rows& calc) {
    std::vector<double> r;
    for (std::size_t i = 0; i < m.obs.size(); ++i)
        for (std::size_t k = 0; k < m.obs[i].size(); ++k) {
            if (!m.used[i][k]) continue;
            const double v = residual(m.how[k], calc[i][k], m.obs[i][k]);
            r.push_back(m.weighted ? v * std::sqrt(m.weight[i][k]) : v);
        }
    return r;
}

// The misfit the program reports of CALC: the (weighted) RMS of the
// residuals as a percentage, 100 (10^rms - 1) for ratios, 100 rms for
// relative differences, the RMS itself for MaxMin's plain differences.
inline double fit_percent(const Measure& m, const Rows& calc) {
    double sum = 0, total = 0;
    for (std::size_t i = 0; i < m.obs.size(); ++i)
        for (std::size_t k = 0; k < m.obs[i].size(); ++k) {
            if (!m.used[i][k]) continue;
            const double v = residual(m.how[k], calc[i][k], m.obs[i][k]), w = m.weighted ? m.weight[i][k] : 1;
            sum += w * v * v;
            total += w;
        }
    const double rms = std::sqrt(sum / total);
    const int how = m.how[0];
    if (how == 3) return rms;
    if (how == 2) return 100 * rms;
    return 100 * (std::pow(10.0, rms) - 1);
}

// ---- The optimizer -------------------------------------------------------------------

struct Result {
    double fit = 0;
    Model model;
    long forwards = 0;
    bool spent = false;  // ended by MOSTRUNS, at the best model it had run
};

// The forward runs one fit may take.
constexpr long MOSTRUNS = 3000;

// Levenberg-Marquardt (tests/support/least_squares.h: forward-difference
// Jacobian, damped normal equations) on the log10 of the model's values from
// START. The damping starts at 1 relative to the diagonal, as for a start
// far from the readings' model, and one step moves a value by half a decade
// at most. A value beyond its bounds (resistivities within RANGEFACTOR of
// the range RHOMIN to RHOMAX, and within the 0.01 to 1e6 ohm-m the forward
// routines keep finite; IP values 0.01 to 100 percent; thicknesses 0.1 m,
// 1 m for a transient, to 100 km) is computed at its bound and costs the
// square of how far beyond it lies, so that the search is led back rather
// than left on a flat misfit. When a run ends it starts
// again from where it ended with the first damping, until a run gains less
// than 1e-4 of the sum of squares (at most eight runs), or MOSTRUNS forward
// runs are spent; the result is the best model run.
inline Result fit(const Config& c, const Measure& m, const convcases::Start& start, double rhomin, double rhomax,
                  Cache& cache) {
    const std::size_t nl = start.rho.size(), nip = start.ip.size();
    const double rholo = std::max(-2.0, std::log10(rhomin / convcases::RANGEFACTOR)),
                 rhohi = std::min(6.0, std::log10(rhomax * convcases::RANGEFACTOR));
    Result out;
    // A transient's thinnest layer: 1 m (no gate of these loops tells a
    // thinner first layer from a half-space, and the wavenumbers its
    // forward run takes grow as one over it).
    const double thinnest = c.kind == Kind::TEM ? 0.0 : -1.0;
    auto model = [&](const std::vector<double>& p) {
        Model md;
        for (std::size_t j = 0; j < nl; ++j) md.rho.push_back(std::pow(10.0, std::clamp(p[j], rholo, rhohi)));
        for (std::size_t j = 0; j < nip; ++j) md.ip.push_back(std::pow(10.0, std::clamp(p[nl + j], -2.0, 2.0)));
        for (std::size_t j = 0; j + 1 < nl; ++j)
            md.h.push_back(std::pow(10.0, std::clamp(p[nl + nip + j], thinnest, 5.0)));
        return md;
    };
    std::vector<double> lo, hi;
    for (std::size_t j = 0; j < nl; ++j) lo.push_back(rholo), hi.push_back(rhohi);
    for (std::size_t j = 0; j < nip; ++j) lo.push_back(-2), hi.push_back(2);
    for (std::size_t j = 0; j + 1 < nl; ++j) lo.push_back(thinnest), hi.push_back(5);
    std::vector<double> best;
    double least = std::numeric_limits<double>::infinity();
    struct Spent {};
    auto F = [&](const std::vector<double>& p) {
        if (out.forwards >= MOSTRUNS) throw Spent{};
        ++out.forwards;
        std::vector<double> r = residuals(m, forward(c, model(p), cache));
        const double scale = std::sqrt(double(r.size()));
        for (std::size_t j = 0; j < p.size(); ++j) r.push_back(10 * scale * (p[j] - std::clamp(p[j], lo[j], hi[j])));
        double s = 0;
        for (double v : r) s += v * v;
        if (s < least) least = s, best = p;
        return r;
    };
    std::vector<double> p;
    for (double v : start.rho) p.push_back(std::log10(v));
    for (double v : start.ip) p.push_back(std::log10(v));
    for (double v : start.h) p.push_back(std::log10(v));
    qvtest::LMOPTIONS o;
    o.CENTRAL = false;
    o.DELTA = 1e-5;
    o.MAXIT = 100;
    o.STOP = 1e-10;
    o.LAMBDA = 1;
    o.MOSTMOVE = 0.5;
    auto cost = [&](const std::vector<double>& q) {
        double s = 0;
        for (double v : F(q)) s += v * v;
        return s;
    };
    try {
        double before = cost(p);
        for (int run = 0; run < 8; ++run) {
            qvtest::levenberg_marquardt(F, p, o);
            const double after = cost(p);
            const bool small = before - after < 1e-4 * before;
            before = after;
            if (small) break;
        }
    } catch (const Spent&) {
        out.spent = true;
    }
    p = best;
    out.model = model(p);
    out.fit = fit_percent(m, forward(c, out.model, cache));
    return out;
}

}  // namespace convfit
