// The equivalence bounds of a thin layer against a profile search written
// apart from the program. A thin conductor is known by its conductance and a
// thin resistor by its transverse resistance, so the models that fit as well
// as the inverted one lie along a curved valley, far beyond where the line of
// the resolution matrix leaves it. Readings of two such earths, Schlumberger
// and MT, come from forward routines of the test's own (long-double
// quadrature of the Hankel integral; the impedance recursion of
// mt_reference_fit.h) with fixed-seed noise; the program inverts them
// (Multiple Iterations) and analyses their equivalence (PARBND). The
// reference range of the thin layer's resistivity and thickness is found by
// stepping each on a log grid, re-fitting the other parameters by a generic
// Levenberg-Marquardt solver on the test's own forward routine, and keeping
// the values whose fit stays under the analysis's threshold. The program's
// bounds must hold the true earth, end near the reference range's ends, and
// be open where the reference range runs on past three decades. Also the
// bounds of noisy soundings of the convergence table against re-fits of a
// generic solver just beyond them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "forward/dc_forward.h"
#include "inversion/equivalence.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "inversion/model_hooks.h"
#include "forward/mt_forward.h"
#include "tests/inversion/convergence_table.h"
#include "tests/forward/dc_hankel_reference.h"
#include "tests/forward/freq_fixture.h"
#include "tests/inversion/inversion_fixture.h"
#include "tests/inversion/mt_reference_fit.h"
#include "tests/forward/support.h"
#include "tests/support/least_squares.h"

using namespace qv;

namespace valley {

// A layered earth of three layers: resistivities and thicknesses.
struct Earth {
    std::vector<double> rho, h;
};

// The parameters in the program's order (resistivities, then thicknesses),
// as log10 values, and back.
std::vector<double> logs_of(const Earth& e) {
    std::vector<double> p;
    for (double v : e.rho) p.push_back(std::log10(v));
    for (double v : e.h) p.push_back(std::log10(v));
    return p;
}
Earth earth_of(const std::vector<double>& p, std::size_t layers) {
    Earth e;
    for (std::size_t k = 0; k < p.size(); ++k) {
        // Far outside any model the readings could tell apart; keeps the
        // forward routines away from overflow.
        const double v = std::pow(10.0, std::clamp(p[k], -5.0, 9.0));
        (k < layers ? e.rho : e.h).push_back(v);
    }
    return e;
}

// ---- Schlumberger readings -----------------------------------------------------------------

// The program's Schlumberger array without MN: the potential electrodes a
// tenth of AB/2 apart (at AB/2 times 0.95 and 1.05 from the current
// electrodes), so rho_a = (s^2 - b^2) / 2b (rho_pp(s-b)/(s-b) - rho_pp(s+b)/(s+b))
// with b = s/20 and rho_pp the pole-pole apparent resistivity.
constexpr double HALFMN = 0.05;

std::vector<double> quadrature_schlumberger(const Earth& e, const std::vector<double>& spacings) {
    dcref::Earth q;
    for (double v : e.rho) q.rho.push_back(v);
    for (double v : e.h) q.h.push_back(v);
    std::vector<double> out;
    for (double s : spacings) {
        const dcref::ld b = HALFMN * s, r1 = s - b, r2 = s + b;
        const dcref::ld inner = dcref::pole_pole(q, r1) / r1, outer = dcref::pole_pole(q, r2) / r2;
        out.push_back(double((s * s - b * b) / (2 * b) * (inner - outer)));
    }
    return out;
}

// The resistivity transform less the top layer's resistivity, in double.
double kernel(const Earth& e, double lambda) {
    double T = e.rho.back();
    for (std::size_t j = e.h.size(); j-- > 0;) {
        const double t = std::tanh(lambda * e.h[j]);
        T = (T + e.rho[j] * t) / (1 + T * t / e.rho[j]);
    }
    return T - e.rho.front();
}

// J0 by the rational approximations of Abramowitz and Stegun 9.4.1 and
// 9.4.3 (within 1e-7), quicker than the library's for the many weights below.
double bessel_j0(double x) {
    x = std::fabs(x);
    if (x <= 3) {
        const double y = (x / 3) * (x / 3);
        return 1 + y * (-2.2499997 +
                        y * (1.2656208 + y * (-0.3163866 + y * (0.0444479 + y * (-0.0039444 + y * 0.00021)))));
    }
    const double y = 3 / x;
    const double f = 0.79788456 + y * (-0.00000077 + y * (-0.00552740 + y * (-0.00009512 + y * (0.00137237 +
                                  y * (-0.00072805 + y * 0.00014476)))));
    const double t = x - 0.78539816 + y * (-0.04166397 + y * (-0.00003954 + y * (0.00262573 + y * (-0.00054125 +
                                  y * (-0.00029333 + y * 0.00013558)))));
    return f * std::cos(t) / std::sqrt(x);
}

// Schlumberger apparent resistivities by product integration: the kernel
// taken as linear between wavenumbers spaced evenly in log (PERDECADE to the
// decade from 1e-6 to 30 per metre, constant below, 0 above, where
// e^(-2 lambda h1) of any top layer a metre or more thick has died away),
// and the integral of each node's hat against J0 of each distance worked
// out once. A run is then the kernel at the nodes and one sum per spacing.
class QuickSchlumberger {
public:
    explicit QuickSchlumberger(const std::vector<double>& spacings) {
        const int n = int(std::lround((std::log10(LMAX) - LOGMIN) * PERDECADE)) + 1;
        for (int j = 0; j < n; ++j) nodes_.push_back(std::pow(10.0, LOGMIN + double(j) / PERDECADE));
        for (double s : spacings) {
            const double b = HALFMN * s;
            const std::vector<double> w1 = weights(s - b), w2 = weights(s + b);
            std::vector<double> w(nodes_.size());
            for (std::size_t j = 0; j < w.size(); ++j) w[j] = (s * s - b * b) / (2 * b) * (w1[j] - w2[j]);
            rows_.push_back(std::move(w));
        }
    }

    std::vector<double> rhoa(const Earth& e) const {
        std::vector<double> K(nodes_.size());
        for (std::size_t j = 0; j < K.size(); ++j) K[j] = kernel(e, nodes_[j]);
        std::vector<double> out;
        for (const std::vector<double>& w : rows_) {
            double sum = e.rho.front();
            for (std::size_t j = 0; j < K.size(); ++j) sum += w[j] * K[j];
            out.push_back(sum);
        }
        return out;
    }

private:
    static constexpr double LOGMIN = -6, LMAX = 30;
    static constexpr int PERDECADE = 200;
    std::vector<double> nodes_;
    std::vector<std::vector<double>> rows_;

    // int hat_j(lambda) J0(lambda r) dlambda for every node j, by 16-point
    // Gauss-Legendre on panels no wider than a quarter period of J0.
    std::vector<double> weights(double r) const {
        std::vector<double> w(nodes_.size(), 0.0);
        auto integrate = [&](double a, double c, const std::function<void(double, double)>& at) {
            const int panels = std::max(1, int(std::ceil((c - a) * r / (M_PI / 2))));
            const double width = (c - a) / panels;
            for (int p = 0; p < panels; ++p) {
                const double mid = a + (p + 0.5) * width, half = width / 2;
                for (int k = 0; k < 8; ++k)
                    for (double x : {mid - half * qv::test::GLX[k], mid + half * qv::test::GLX[k]})
                        at(x, half * qv::test::GLW[k] * bessel_j0(x * r));
            }
        };
        integrate(0, nodes_.front(), [&](double, double f) { w.front() += f; });
        for (std::size_t j = 0; j + 1 < nodes_.size(); ++j) {
            const double a = nodes_[j], c = nodes_[j + 1];
            integrate(a, c, [&](double x, double f) {
                w[j] += f * (c - x) / (c - a);
                w[j + 1] += f * (x - a) / (c - a);
            });
        }
        return w;
    }
};

// ---- The reference profile ------------------------------------------------------------------

// Residuals of the parameters (log10 values) against the readings, in the
// measure of the program's fit.
using Residuals = std::function<std::vector<double>(const std::vector<double>&)>;

double percent(const std::vector<double>& r) {
    double s = 0;
    for (double v : r) s += v * v;
    return 100 * (std::pow(10.0, std::sqrt(s / double(r.size()))) - 1);
}

// Levenberg-Marquardt on the parameters not HELD, from P: forward-difference
// Jacobian, ending when a step gains less than a millionth of the sum of
// squares.
void least_squares(const Residuals& F, std::vector<double>& P, int HELD, int MAXIT = 60) {
    qvtest::LMOPTIONS o;
    o.MAXIT = MAXIT;
    o.DELTA = 1e-5;
    o.CENTRAL = false;
    o.LAMBDA = 1e-2;
    o.STOP = 1e-6;
    o.HELD = HELD;
    qvtest::levenberg_marquardt(F, P, o);
}

// The reference range of parameter I (0-based) about the best fit BEST: the
// decades up and down from BEST(I) over which the fit with I held and the
// rest re-fitted stays under THRESHOLD, stepped 0.1 decade at a time from
// the last model re-fitted, the crossing narrowed to 0.0125 decade. A side
// that stays under it for more than OPEN decades gives OPEN.
struct Range {
    double down = 0, up = 0;
};
constexpr double GRID = 0.1, OPEN = 3.05;

double profile_side(const Residuals& F, const std::vector<double>& BEST, int I, double DIR, double THRESHOLD) {
    std::vector<double> last = BEST;
    double under = 0;
    for (double t = GRID; t <= OPEN + 1e-9; t += GRID) {
        std::vector<double> P = last;
        P[std::size_t(I)] = BEST[std::size_t(I)] + DIR * t;
        least_squares(F, P, I);
        if (percent(F(P)) >= THRESHOLD) {
            double over = t;
            for (int k = 0; k < 3; ++k) {
                const double mid = (under + over) / 2;
                std::vector<double> Q = last;
                Q[std::size_t(I)] = BEST[std::size_t(I)] + DIR * mid;
                least_squares(F, Q, I);
                if (percent(F(Q)) < THRESHOLD) {
                    under = mid;
                    last = Q;
                } else {
                    over = mid;
                }
            }
            return (under + over) / 2;
        }
        under = t;
        last = P;
    }
    return OPEN;
}

Range profile(const Residuals& F, const std::vector<double>& BEST, int I, double THRESHOLD) {
    return {profile_side(F, BEST, I, -1, THRESHOLD), profile_side(F, BEST, I, 1, THRESHOLD)};
}

// ---- The cases ---------------------------------------------------------------------------------

struct EarthCase {
    const char* name;
    Earth truth;
};
const EarthCase VALLEYEARTHS[] = {
    {"thin conductor", {{100, 10, 300}, {10, 5}}},
    {"thin resistor", {{100, 1000, 30}, {10, 5}}},
};

// Gaussian deviates of a fixed seed, the same on every platform (the
// standard library's normal distribution is not).
class GaussNoise {
public:
    explicit GaussNoise(uint32_t seed) : engine_(seed) {}
    double gauss() {
        const double u1 = (double(engine_()) + 1) / 4294967297.0, u2 = double(engine_()) / 4294967296.0;
        return std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
    }

private:
    std::mt19937 engine_;
};
constexpr double NOISE = 0.025;

// What one analysis gave for the thin layer beside the reference.
struct Outcome {
    std::string what;
    double truth, inverted, lo, hi;
    bool openlo, openhi;
    Range reference;  // decades from the reference's best value
    double best;
};

std::string describe(const Outcome& o) {
    std::ostringstream s;
    s << o.what << ": true " << o.truth << ", inverted " << o.inverted << ", bounds " << o.lo
      << (o.openlo ? " (open)" : "") << " to " << o.hi << (o.openhi ? " (open)" : "") << "; reference "
      << o.best * std::pow(10.0, -o.reference.down)
      << (o.reference.down >= OPEN ? " (open)" : "") << " to " << o.best * std::pow(10.0, o.reference.up)
      << (o.reference.up >= OPEN ? " (open)" : "");
    return s.str();
}

// How far a closed bound may lie from the reference's end, either way.
constexpr double NEAR = 1.25;

void check(const Outcome& o) {
    SCOPED_TRACE(describe(o));
    EXPECT_LE(o.lo, o.truth);
    EXPECT_GE(o.hi, o.truth);
    const double reflo = o.best * std::pow(10.0, -o.reference.down), refhi = o.best * std::pow(10.0, o.reference.up);
    if (o.reference.down >= OPEN) {
        EXPECT_TRUE(o.openlo);
    } else {
        EXPECT_LT(std::fabs(std::log10(o.lo / reflo)), std::log10(NEAR));
    }
    if (o.reference.up >= OPEN) {
        EXPECT_TRUE(o.openhi);
    } else {
        EXPECT_LT(std::fabs(std::log10(o.hi / refhi)), std::log10(NEAR));
    }
}

}  // namespace valley

class EquivalenceValley : public ::testing::Test {
protected:
    void SetUp() override { qvtest::reset_program_state(); }
    void TearDown() override { qvtest::reset_program_state(); }

    // The program's inversion from a start off the truth, its analysis, and
    // the reference ranges of the thin layer's resistivity and thickness
    // (parameters 2 and 5) under the analysis's threshold.
    std::vector<valley::Outcome> analyse(SOUNDING& S, FWDROUTINE fwd, const valley::Earth& truth,
                                         const valley::Residuals& F) {
        for (integer j = 1; j <= S.M.NPAR; ++j) S.M.PAR(j) *= j % 2 ? 1.5f : 0.7f;
        GNFRAME2 df{}, mf{};
        integer istat = 0;
        logical lintr = false;
        InversionWork WORK;
        lintr = MORE_ITER(S, fwd, ITERSTOP_DEFAULT, istat, WORK, {&df, &mf, 3});
        EXPECT_TRUE(S.LRESOLV);
        const std::vector<real> inverted = qvtest::model_of(S);
        const double threshold = 1.2 * S.RMSPCT;
        PARBND(S, fwd, WORK);
        EXPECT_TRUE(S.LBOUNDS);

        // The reference's own best fit, from the program's model: no better
        // than a hair below the program's (the two forward routines differ
        // by a few parts in 1e5).
        std::vector<double> best;
        for (real v : inverted) best.push_back(std::log10(double(v)));
        valley::least_squares(F, best, -1, 200);
        EXPECT_LT(valley::percent(F(best)), 1.001 * S.RMSPCT);
        EXPECT_LT(valley::percent(F(best)), threshold);
        EXPECT_LT(valley::percent(F(valley::logs_of(truth))), threshold) << "the true earth fits under the threshold";

        std::vector<valley::Outcome> out;
        for (integer i : {2, 5}) {
            valley::Outcome o;
            o.what = i == 2 ? "rho2" : "h2";
            o.truth = i == 2 ? truth.rho[1] : truth.h[1];
            o.inverted = inverted[std::size_t(i - 1)];
            o.lo = S.PARMIN(i);
            o.hi = S.PARMAX(i);
            o.openlo = BOUNDOPEN(S, i, false);
            o.openhi = BOUNDOPEN(S, i, true);
            o.best = std::pow(10.0, best[std::size_t(i - 1)]);
            o.reference = valley::profile(F, best, i - 1, threshold);
            out.push_back(o);
        }
        return out;
    }
};


TEST_F(EquivalenceValley, ThinLayersOfASchlumbergerSounding) {
    std::vector<double> spacings;
    for (int i = 0; i < 28; ++i) spacings.push_back(std::pow(10.0, 3.0 * i / 27));
    const valley::QuickSchlumberger quick(spacings);
    for (const valley::EarthCase& c : valley::VALLEYEARTHS) {
        SCOPED_TRACE(c.name);
        const std::vector<double> exact = valley::quadrature_schlumberger(c.truth, spacings);
        // The quick routine the profile runs on agrees with the quadrature.
        const std::vector<double> fast = quick.rhoa(c.truth);
        for (std::size_t k = 0; k < exact.size(); ++k) EXPECT_NEAR(fast[k] / exact[k], 1, 1e-4) << spacings[k];

        valley::GaussNoise noise(20260514);
        std::vector<double> observed;
        for (double v : exact) observed.push_back(v * (1 + valley::NOISE * noise.gauss()));
        SOUNDING S = qvtest::make_sounding({real(c.truth.rho[0]), real(c.truth.rho[1]), real(c.truth.rho[2])},
                                           {real(c.truth.h[0]), real(c.truth.h[1])}, {}, 28);
        for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = real(observed[std::size_t(i - 1)]);
        const valley::Residuals F = [&](const std::vector<double>& p) {
            const std::vector<double> syn = quick.rhoa(valley::earth_of(p, 3));
            std::vector<double> r;
            for (std::size_t k = 0; k < syn.size(); ++k) r.push_back(std::log10(syn[k] / observed[k]));
            return r;
        };
        for (const valley::Outcome& o : analyse(S, CALC_DC, c.truth, F)) valley::check(o);
    }
}

TEST_F(EquivalenceValley, ThinLayersOfAnMTSounding) {
    const std::vector<std::vector<real>> freqs = freqtest::log_frequencies(1e5, 1, 28);
    for (const valley::EarthCase& c : valley::VALLEYEARTHS) {
        SCOPED_TRACE(c.name);
        mtref::Earth truth{c.truth.rho, c.truth.h};
        valley::GaussNoise noise(20260515);
        std::vector<mtref::Reading> R;
        for (const std::vector<real>& f : freqs) {
            mtref::Reading d;
            d.f = f[0];
            mtref::response(truth, d.f, d.rho, d.phase);
            d.rho *= 1 + valley::NOISE * noise.gauss();
            // The fit measures a phase by its ratio once raised by 45
            // degrees: the noise is a share of that.
            d.phase = (d.phase + 45) * (1 + valley::NOISE * noise.gauss()) - 45;
            R.push_back(d);
        }
        SOUNDING S = freqtest::make_sounding("Magnetotelluric Data", freqs, 2,
                                             {real(c.truth.rho[0]), real(c.truth.rho[1]), real(c.truth.rho[2])},
                                             {real(c.truth.h[0]), real(c.truth.h[1])});
        // The program computes what the reference does.
        CALC_MT(S);
        for (integer i = 1; i <= S.NPTS; ++i) {
            double ra, ph;
            mtref::response(truth, S.TIME(i, 1), ra, ph);
            ASSERT_NEAR(S.SVOLT(i, 1) / ra, 1, 1e-4);
            ASSERT_NEAR(std::fabs(S.SVOLT(i, 2)), std::fabs(ph), 1e-3);
        }
        for (integer i = 1; i <= S.NPTS; ++i) {
            S.VOLTS(i, 1) = real(R[std::size_t(i - 1)].rho);
            S.VOLTS(i, 2) = real(R[std::size_t(i - 1)].phase);
        }
        const valley::Residuals F = [&](const std::vector<double>& p) {
            const valley::Earth e = valley::earth_of(p, 3);
            return mtref::residuals(mtref::Earth{e.rho, e.h}, R);
        };
        for (const valley::Outcome& o : analyse(S, CALC_MT, c.truth, F)) valley::check(o);
    }
}

// ---- Noisy soundings of the convergence table ----------------------------------------------

// Whether an equivalence bound of a noisy sounding reaches the crossing of
// the threshold: the model its search ends at fits under 1.2 times the
// inverted model's error, and no model with the parameter held a tenth of
// a decade beyond the bound does when a generic Levenberg-Marquardt solver
// re-fits the other parameters (from the model at the bound, on the
// program's forward routine). The soundings are readings of the
// convergence table (computed outside the program, with noise) whose
// bounds ended short of the crossing: the line search stopped within its
// tolerance of the threshold where a re-fit at that value still fitted
// well under it, or a re-fit from a start predicted far ahead missed the
// valley while models on it fitted beyond.
namespace reach {

// The residuals of the program's fit of S's readings: log10 ratios for
// apparent resistivities, differences in percent of the primary field for
// MaxMin; masked readings left out, as the fit leaves them.
std::vector<double> residuals(SOUNDING& S, FWDROUTINE FWD, bool logs) {
    S.LSYNTH = false;
    FWD(S);
    std::vector<double> r;
    for (integer i = 1; i <= S.NPTS; ++i)
        for (integer k = 1; k <= S.NCOMP; ++k) {
            if (S.LMASKON && S.LMASK(i, k)) continue;
            r.push_back(logs ? std::log10(std::fabs(S.SVOLT(i, k) / S.VOLTS(i, k))) : S.SVOLT(i, k) - S.VOLTS(i, k));
        }
    return r;
}

// The best fit (RMSPCT) with parameter I held at VALUE and the others
// re-fitted from START (parameters as values).
double refit_held(const SOUNDING& S, FWDROUTINE FWD, bool logs, const std::vector<real>& START, integer I,
                  double VALUE) {
    SOUNDING X = convtab::fresh(S);
    std::vector<double> P;
    for (real v : START) P.push_back(std::log10(double(v)));
    P[std::size_t(I - 1)] = std::log10(VALUE);
    const qvtest::RESIDUALS F = [&](const std::vector<double>& p) {
        for (integer m = 1; m <= X.M.NPAR; ++m)
            X.M.PAR(m) = real(std::pow(10.0, std::clamp(p[std::size_t(m - 1)], -4.0, 7.0)));
        return residuals(X, FWD, logs);
    };
    qvtest::LMOPTIONS o;
    o.MAXIT = 200;
    o.DELTA = 1e-3;  // the forward routines compute in single precision
    o.LAMBDA = 1e-2;
    o.STOP = 1e-7;
    o.HELD = int(I - 1);
    qvtest::levenberg_marquardt(F, P, o);
    F(P);
    return X.RMSPCT;
}

struct Case {
    const char* key;  // the convergence table's case
    integer I;        // the parameter
    bool upper;       // its upper bound (else its lower)
};

}  // namespace reach

TEST_F(EquivalenceValley, BoundsOfNoisySoundingsReachTheCrossing) {
    const reach::Case cases[] = {
        // The thin conductor under 300 ohm-m at 5 % noise: its resistivity
        // may rise with its thickness.
        {"schlumberger|30/300/10/1000 h2/8/30|5", 3, true},
        // The basement under a conductor: its lower bound.
        {"maxmin-vca-150|100/10/300 h15/30|2", 3, false},
        // A thin conductor whose resistivity and thickness fall together
        // (its conductance held).
        {"maxmin-hcp-50|1000/30/3000 h40/20|3", 2, false},
    };
    const convtab::Options o{true, std::string(QV_TEST_DATA) + "/convergence"};
    const std::vector<convtab::Case> all = convtab::all_cases();
    for (const reach::Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto it = std::find_if(all.begin(), all.end(), [&](const convtab::Case& k) { return k.key() == c.key; });
        ASSERT_NE(it, all.end());
        const convcases::Config& cfg = *it->config;
        const convtab::Readings& r = convtab::readings_of(o.data, cfg.data);
        const auto e = r.find(it->earthname);
        ASSERT_NE(e, r.end());
        // The true earth is the start of the inversion.
        SOUNDING S = convtab::build(cfg, cfg.earths[it->earth], e->second, it->draw);
        ASSERT_GT(S.NPTS, 0);
        const bool logs = cfg.kind == convcases::Kind::SCHLUMBERGER;
        const FWDROUTINE fwd = convtab::forward_of(cfg.kind, false, o);
        convtab::fresh_state(o);
        GNFRAME2 df{}, mf{};
        integer status = 0;
        logical IERR = false;
        InversionWork WORK;
        IERR = MULTIPLE_ITER(S, fwd, ITERSTOP_DEFAULT, status, WORK, nullptr, nullptr, {&df, &mf, 3});
        ASSERT_TRUE(S.LRESOLV);
        const double threshold = 1.2 * S.RMSPCT;
        PARBND(S, fwd, WORK);
        ASSERT_TRUE(S.LBOUNDS);
        ASSERT_FALSE(BOUNDOPEN(S, c.I, c.upper));

        // The model the search of that bound ended at; the bound itself may
        // lie a little further, where another search's walk took the
        // parameter.
        const integer row = c.upper ? 2 * c.I - 1 : 2 * c.I;
        std::vector<real> atbound;
        for (integer m = 1; m <= S.M.NPAR; ++m) atbound.push_back(S.EQUIVA(row, m));
        const double bound = atbound[std::size_t(c.I - 1)];
        EXPECT_TRUE(c.upper ? S.PARMAX(c.I) >= bound : S.PARMIN(c.I) <= bound);
        // A plain forward run of the model at the bound fits under the
        // threshold.
        SOUNDING X = convtab::fresh(S);
        for (integer m = 1; m <= X.M.NPAR; ++m) X.M.PAR(m) = atbound[std::size_t(m - 1)];
        reach::residuals(X, fwd, logs);
        EXPECT_LT(X.RMSPCT, threshold) << "the model at the bound";
        // A tenth of a decade beyond it nothing fits.
        const double beyond = bound * std::pow(10.0, c.upper ? 0.1 : -0.1);
        EXPECT_GE(reach::refit_held(S, fwd, logs, atbound, c.I, beyond), threshold)
            << "bound " << bound << ", a model re-fitted at " << beyond << " fits";
    }
}
