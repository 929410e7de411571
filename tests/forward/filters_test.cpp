// The filter transforms against closed-form integrals, and their start rules,
// adaptive stop, caches and console lines.
#include "forward/filters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forward/filter_tables.h"
#include "tests/lib/log_capture.h"
#include "tests/forward/support.h"

namespace qv {
namespace {

using test::spaced;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// ---------------------------------------------------------------- kernels

real gauss1(const real& g) { return g * std::exp(-g * g); }
real gauss2(const real& g) { return g * g * std::exp(-g * g); }
real exp1(const real& g) { return std::exp(-g); }
real exp2(const real& g) { return std::exp(-2 * g); }
real gexp2(const real& g) { return g * std::exp(-2 * g); }
real lorentz(const real& w) { return 1 / (1 + w * w); }
real lorentz_w(const real& w) { return w / (1 + w * w); }
real gauss0(const real& w) { return std::exp(-w * w); }
real zero_kernel(const real&) { return 0.0f; }
real one_kernel(const real&) { return 1.0f; }

// A kernel that records every abscissa it is asked for.
std::vector<real> g_calls;
KernelFn g_inner = nullptr;
// The tests' kernel caches of the lagged transforms.
KERNELCACHE g_hankel, g_fourt;
real recording(const real& x) {
    g_calls.push_back(x);
    return g_inner ? g_inner(x) : x;
}
void record_kernel(KernelFn inner) {
    g_calls.clear();
    g_inner = inner;
}

// Filter index whose abscissa for transform variable r is lambda.
double index_of(real lambda, real r, double origin) { return (std::log(double(lambda) * r) + origin) / 0.2; }

class Filters : public testing::Test {
protected:
    void SetUp() override {
        HANKEL_CLEAR(g_hankel);
        ZEROFT(g_fourt);
        record_kernel(nullptr);
    }
};

// ---------------------------------------------------------------- Hankel

// Anderson's test integrals; the tolerance is absolute, relative to the size
// of the integral's largest value, as the filter's error is for Gaussian kernels.
struct HankelCase {
    const char* what;
    KernelFn kernel;
    integer order;
    double (*exact)(double b);
    double scale;
    double tol;
};

const HankelCase HANKEL_CASES[] = {
    {"g exp(-g^2) J0", gauss1, 0, [](double b) { return std::exp(-b * b / 4) / 2; }, 0.5, 3e-5},
    {"exp(-g) J1", exp1, 1, [](double b) { return (1 - 1 / std::sqrt(1 + b * b)) / b; }, 0.3, 1e-5},
    {"exp(-2g) J0", exp2, 0, [](double b) { return 1 / std::sqrt(4 + b * b); }, 0.5, 1e-5},
    {"g^2 exp(-g^2) J1", gauss2, 1, [](double b) { return b / 4 * std::exp(-b * b / 4); }, 0.21, 2e-4},
    {"g exp(-2g) J0", gexp2, 0, [](double b) { return 2 / std::pow(4 + b * b, 1.5); }, 0.25, 1e-5},
};

TEST_F(Filters, HankelAdaptMatchesAndersonsIntegrals) {
    for (const HankelCase& c : HANKEL_CASES) {
        SCOPED_TRACE(c.what);
        for (double b : spaced(0.01, 100, 10)) {
            real tol = 1e-6f;
            real r = real(b);
            real got = HANKEL_ADAPT(1.0f, c.kernel, r, tol, c.order);
            EXPECT_NEAR(got, c.exact(b), c.tol * c.scale + 1e-5 * std::fabs(c.exact(b))) << "b = " << b;
        }
    }
}

TEST_F(Filters, HankelLaggedMatchesAndersonsIntegrals) {
    for (const HankelCase& c : HANKEL_CASES) {
        if (c.order != 0) continue;
        SCOPED_TRACE(c.what);
        for (double b : spaced(0.01, 100, 10)) {
            HANKEL_CLEAR(g_hankel);
            real g = 1.0f;
            real got = HANKEL_LAGGED(g, c.kernel, real(b), 1e-6f, 0, g_hankel);
            EXPECT_NEAR(got, c.exact(b), c.tol * c.scale + 1e-5 * std::fabs(c.exact(b))) << "b = " << b;
            EXPECT_EQ(g, 1.0f);  // a start on the table is left as passed
        }
    }
}

// The integral of J0(lambda R) is 1/R: a kernel identically 1 sums the weights
// until they themselves fall below the tolerance.
TEST_F(Filters, ConstantKernelSumsTheWeights) {
    for (real r : {0.5f, 1.0f, 20.0f}) {
        real tol = 1e-6f;
        EXPECT_NEAR(HANKEL_ADAPT(1.0f, one_kernel, r, tol, 0) * r, 1.0, 1e-5);
        EXPECT_NEAR(HANKEL_ADAPT(1.0f, one_kernel, r, tol, 1) * r, 1.0, 1e-5);
    }
}

// ---------------------------------------------------------------- cosine

// Tolerances absolute, relative to the largest value; the Gaussian is the
// hardest kernel for this filter (about 1e-4 of its peak in double precision).
struct CosineCase {
    const char* what;
    KernelFn kernel;
    double (*exact)(double t);
    double scale;
    double tol;
};

const CosineCase COSINE_CASES[] = {
    {"1/(1+w^2)", lorentz, [](double t) { return M_PI / 2 * std::exp(-t); }, M_PI / 2, 1e-5},
    // -(e^-t Ei(t) - e^t E1(t)) / 2, with E1(t) = -Ei(-t)
    {"w/(1+w^2)", lorentz_w,
     [](double t) { return -0.5 * (std::exp(-t) * std::expint(t) + std::exp(t) * std::expint(-t)); }, 4.0, 1e-5},
    {"exp(-w^2)", gauss0, [](double t) { return std::sqrt(M_PI) / 2 * std::exp(-t * t / 4); }, 0.89, 1.5e-4},
};

TEST_F(Filters, FourtMatchesCosinePairs) {
    for (const CosineCase& c : COSINE_CASES) {
        SCOPED_TRACE(c.what);
        for (double t : spaced(0.01, 10, 10)) {
            ZEROFT(g_fourt);
            real got = FOURT(real(1 / t), c.kernel, real(t), 1e-6f, 0, g_fourt);
            EXPECT_NEAR(got, c.exact(t), c.tol * c.scale + 1e-5 * std::fabs(c.exact(t))) << "t = " << t;
        }
    }
}

// A run of times spaced by e^-0.2 with lags 0, -1, -2, ... reuses the cached
// kernel values and gives what fresh transforms give.
TEST_F(Filters, FourtLaggedRunReusesKernelValues) {
    const real t0 = 5.0f;
    std::vector<real> cached;
    record_kernel(lorentz);
    real theta = t0;
    for (integer j = 0; j < 30; ++j) {
        cached.push_back(FOURT(1 / theta, recording, theta, 1e-5f, -j, g_fourt));
        theta *= 0.8187308f;
    }
    std::size_t calls_lagged = g_calls.size();
    theta = t0;
    std::size_t calls_fresh = 0;
    for (integer j = 0; j < 30; ++j) {
        ZEROFT(g_fourt);
        record_kernel(lorentz);
        real fresh = FOURT(1 / theta, recording, theta, 1e-5f, 0, g_fourt);
        calls_fresh += g_calls.size();
        EXPECT_NEAR(cached[std::size_t(j)], fresh, 1e-5 * std::fabs(fresh)) << j;
        EXPECT_NEAR(fresh, M_PI / 2 * std::exp(-double(theta)), 2e-5) << j;
        theta *= 0.8187308f;
    }
    EXPECT_LT(calls_lagged * 3, calls_fresh);
}

// ---------------------------------------------------------------- J1 squared

// exp(-z) I1(z) for z >= 0, from the series or the asymptotic expansion.
double scaled_i1(double z) {
    if (z < 30) return std::cyl_bessel_i(1.0, z) * std::exp(-z);
    double s = 1, term = 1;
    for (int k = 1; k < 20; ++k) {
        double next = -term * (4.0 - (2 * k - 1) * (2 * k - 1)) / (k * 8 * z);
        if (std::fabs(next) > std::fabs(term)) break;
        term = next;
        s += term;
    }
    return s / std::sqrt(2 * M_PI * z);
}

real g_p = 1;
real gauss_p(const real& x) { return x * std::exp(-(g_p * x) * (g_p * x)); }
real exp_p(const real& x) { return std::exp(-g_p * x); }

// Integral of lambda exp(-p^2 lambda^2) J1(lambda R)^2 = exp(-z) I1(z) / (2 p^2), z = R^2 / (2 p^2).
TEST_F(Filters, Filter441MatchesGaussianPairs) {
    for (double q : spaced(1e-3, 1e3, 5)) {
        for (real r : {0.1f, 1.0f, 30.0f}) {
            g_p = real(q * r);
            double p = g_p;
            double exact = scaled_i1(double(r) * r / (2 * p * p)) / (2 * p * p);
            real tol = 1e-7f;
            real got = FILTER441(1 / g_p, gauss_p, r, tol);
            EXPECT_NEAR(got, exact, 2e-5 * exact) << "p/R = " << q << " R = " << r;
        }
    }
}

// Integral of exp(-a lambda) J1(lambda R)^2 = Q_{1/2}(1 + a^2 / (2 R^2)) / (pi R), Q by
// complete elliptic integrals of modulus k^2 = 2 / (z + 1).
TEST_F(Filters, Filter441MatchesExponentialPairs) {
    for (double a : spaced(0.03, 30, 5)) {
        double z = 1 + a * a / 2;
        double k = std::sqrt(2 / (z + 1));
        double exact = (z * k * std::comp_ellint_1(k) - 2 / k * std::comp_ellint_2(k)) / M_PI;
        g_p = real(a);
        real tol = 1e-7f;
        real got = FILTER441(1.0f, exp_p, 1.0f, tol);
        EXPECT_NEAR(got, exact, 2e-5 * exact) << "a/R = " << a;
    }
}

// The coincident-loop half-space term: its power series and its filter form
// g * integral of K(x) J1(g x)^2 dx, K(x) = x exp(-x^2) - sqrt(pi) x^2 erfc(x),
// are one function; the caller switches between them at w = 1/16.
double half_space_series(double w, double stop) {
    long double z = 1 / (4 * (long double)w), s = 0.2L, term = 0.2L;
    for (int k = 1; k < 400; ++k) {
        term = -term * z * (2 * k + 1) * (2 * k + 2) * (2 * k + 3) / ((long double)k * (k + 1) * (k + 2) * (2 * k + 5));
        s += term;
        if (std::fabs(term / s) <= stop) break;
    }
    return double(std::pow(z, 1.5L) * s);
}

real half_space_kernel(const real& x) {
    return x * std::exp(-x * x) - 1.7724539f * x * x * std::erfc(x);
}

double half_space_filter(double w) {
    real g = real(1 / std::sqrt(w));
    real tol = 1e-6f;
    return g * FILTER441(1 / g, half_space_kernel, g, tol);
}

TEST_F(Filters, Filter441AgreesWithTheHalfSpaceSeries) {
    // At the switch, within the accuracy of the series as the caller stops it.
    EXPECT_NEAR(half_space_filter(1.0 / 16), half_space_series(1.0 / 16, 5e-5), 1e-5 * 0.112);
    // Around it, against the series summed to full precision.
    for (double z : spaced(0.25, 4, 10)) {
        double w = 1 / (4 * z);
        EXPECT_NEAR(half_space_filter(w), half_space_series(w, 1e-16), 3e-6 * half_space_series(w, 1e-16))
            << "z = " << z;
    }
}

// ---------------------------------------------------------------- start rules

enum class Which { Adapt, Lagged, Filter441, Fourt };

// First abscissa asked of the kernel, as a filter index.
double first_index(Which which, real G, real R) {
    record_kernel(one_kernel);
    real tol = 1e-3f;
    real g = G;
    double origin = HANKEL_ORIGIN;
    switch (which) {
        case Which::Adapt: HANKEL_ADAPT(G, recording, R, tol, 0); break;
        case Which::Lagged: HANKEL_CLEAR(g_hankel); HANKEL_LAGGED(g, recording, R, tol, 0, g_hankel); break;
        case Which::Filter441: FILTER441(G, recording, R, tol); origin = FILT441_ORIGIN; break;
        case Which::Fourt: ZEROFT(g_fourt); FOURT(G, recording, R, tol, 0, g_fourt); origin = FOURT_ORIGIN; break;
    }
    return g_calls.empty() ? -1 : index_of(g_calls.front(), R, origin);
}

TEST_F(Filters, StartIndexFromTheSuggestedAbscissa) {
    struct Case {
        Which which;
        real G, R;
        integer expected;
    } cases[] = {
        {Which::Adapt, 0.0f, 3.0f, 141},     {Which::Lagged, 0.0f, 3.0f, 141},
        {Which::Filter441, 0.0f, 3.0f, 220}, {Which::Adapt, 0.5f, 2.0f, 132},
        {Which::Lagged, 0.5f, 2.0f, 132},    {Which::Fourt, 0.5f, 2.0f, 152},
        {Which::Filter441, 0.5f, 2.0f, 212}, {Which::Adapt, 10.0f, 1.0f, 143},  // 11.51 + 131.53 rounds to 143
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.which) << " G " << c.G << " R " << c.R);
        EXPECT_NEAR(first_index(c.which, c.G, c.R), c.expected, 1e-3);
    }
}

TEST_F(Filters, ToleranceFloor) {
    real tol = 1e-9f;
    HANKEL_ADAPT(1.0f, exp2, 1.0f, tol, 0);
    EXPECT_EQ(tol, 1e-7f);
    tol = 1e-8f;
    FILTER441(1.0f, exp_p, 1.0f, tol);
    EXPECT_EQ(tol, 1e-7f);
    tol = 2e-8f;
    HANKEL_ADAPT(1.0f, exp2, 1.0f, tol, 0);
    EXPECT_EQ(tol, 2e-8f);
}

TEST_F(Filters, OrderOtherThanZeroOrOneIsRefused) {
    record_kernel(one_kernel);
    real tol = 1e-4f;
    CaptureStdout();
    real v = HANKEL_ADAPT(1.0f, recording, 1.0f, tol, 2);
    EXPECT_EQ(GetCapturedStdout(), "     2 HANKEL TRANSFORM NOT AVAILABLE- USE 0 OR 1\n");
    EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(tol, 1e-4f);
}

TEST_F(Filters, IllegalLag) {
    record_kernel(one_kernel);
    real g = 1.0f;
    CaptureStdout();
    EXPECT_EQ(HANKEL_LAGGED(g, recording, 1.0f, 1e-4f, -201, g_hankel), 0.0f);
    EXPECT_EQ(GetCapturedStdout(), " ILLEGAL ISHIFT:      -201\n");
    CaptureStdout();
    EXPECT_EQ(FOURT(1.0f, recording, 1.0f, 1e-4f, 201, g_fourt), 0.0f);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_TRUE(g_calls.empty());
    // 200 either way is allowed.
    EXPECT_NE(HANKEL_LAGGED(g, exp2, 1.0f, 1e-4f, 200, g_hankel), 0.0f);
    EXPECT_NE(FOURT(1.0f, lorentz, 1.0f, 1e-4f, -200, g_fourt), 0.0f);
}

// Starts off the table: the plain transforms give 0 with a line in the
// diagnostic log, none on the console; a start that is not a finite number is
// off the table as well.
TEST_F(Filters, StartOffTheTable) {
    struct Case {
        real G;
        const char* line;
    } cases[] = {
        {1e20f, " STARTING VALUE G =    0.10E+21 IS OFF FILTER EDGE"},
        {-0.0f, nullptr},  // 0 means the middle of the table
        {1e-30f, " STARTING VALUE G =    0.10E-29 IS OFF FILTER EDGE"},
        {INFINITY, " STARTING VALUE G =    Infinity IS OFF FILTER EDGE"},
        {NAN, " STARTING VALUE G =         NaN IS OFF FILTER EDGE"},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.G);
        real tol = 1e-4f;
        log.clear();
        CaptureStdout();
        real a = HANKEL_ADAPT(c.G, exp2, 1.0f, tol, 0);
        real f = FILTER441(c.G, exp_p, 1.0f, tol);
        EXPECT_EQ(GetCapturedStdout(), "");
        if (c.line) {
            EXPECT_EQ(a, 0.0f);
            EXPECT_EQ(f, 0.0f);
            EXPECT_EQ(log.lines(), std::vector<std::string>(2, c.line));
        } else {
            EXPECT_NEAR(a, 1 / std::sqrt(5.0), 1e-4);
            EXPECT_TRUE(log.lines().empty());
        }
    }
}

// HANKEL_LAGGED searches ten candidates instead, returns the transform from the
// best one and hands that start back.
TEST_F(Filters, LaggedSearchesForAStart) {
    real g = 1e20f;
    LogCapture log;
    real v = HANKEL_LAGGED(g, exp2, 1.0f, 1e-6f, 0, g_hankel);
    EXPECT_EQ(log.lines(), std::vector<std::string>{" STARTING VALUE G =    0.10E+21 IS OFF FILTER EDGE"});
    EXPECT_NEAR(v, 1 / std::sqrt(5.0), 1e-5);
    // The winner is one of the candidates 1, 29, ..., 253.
    double i = index_of(g, 1.0f, HANKEL_ORIGIN);
    EXPECT_NEAR(i, std::round(i), 1e-3);
    EXPECT_EQ((integer(std::lround(i)) - 1) % 28, 0);
    HANKEL_CLEAR(g_hankel);
    real g2 = g;
    EXPECT_FLOAT_EQ(HANKEL_LAGGED(g2, exp2, 1.0f, 1e-6f, 0, g_hankel), v);
    EXPECT_EQ(g2, g);
}

TEST_F(Filters, FourtSearchesWithoutALine) {
    for (real G : {0.0f, -1.0f, 1e30f}) {
        ZEROFT(g_fourt);
        CaptureStdout();
        real v = FOURT(G, lorentz, 1.0f, 1e-6f, 0, g_fourt);
        EXPECT_EQ(GetCapturedStdout(), "");
        EXPECT_NEAR(v, M_PI / 2 * std::exp(-1.0), 2e-5) << G;
    }
}

// A kernel that vanishes everywhere: 0 from every transform; the stop test
// finds the sum 0 at the fifth step down, and the lagged forms search once.
TEST_F(Filters, VanishingKernel) {
    record_kernel(zero_kernel);
    real tol = 1e-4f;
    EXPECT_EQ(HANKEL_ADAPT(1.0f, recording, 1.0f, tol, 0), 0.0f);
    EXPECT_EQ(g_calls.size(), 11u);
    record_kernel(zero_kernel);
    EXPECT_EQ(FILTER441(1.0f, recording, 1.0f, tol), 0.0f);
    EXPECT_EQ(g_calls.size(), 11u);
    record_kernel(zero_kernel);
    real g = 1.0f;
    CaptureStdout();
    EXPECT_EQ(HANKEL_LAGGED(g, recording, 1.0f, tol, 0, g_hankel), 0.0f);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(g_calls.size(), 21u);
    EXPECT_EQ(g, 1.0f);
    record_kernel(zero_kernel);
    EXPECT_EQ(FOURT(1.0f, recording, 1.0f, tol, 0, g_fourt), 0.0f);
    EXPECT_EQ(g_calls.size(), 21u);
}

// ---------------------------------------------------------------- caches

TEST_F(Filters, SecondLaggedCallReusesTheCache) {
    record_kernel(exp2);
    real g = 1.0f;
    real first = HANKEL_LAGGED(g, recording, 2.0f, 1e-6f, 0, g_hankel);
    ASSERT_GT(g_calls.size(), 10u);
    record_kernel(exp2);
    real second = HANKEL_LAGGED(g, recording, 2.0f, 1e-6f, 0, g_hankel);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(first, second);
}

// Distances spaced by e^0.2 with lags 0, 1, 2, ...: only new indices call the
// kernel, and the results equal fresh transforms.
TEST_F(Filters, LaggedRunOfDistances) {
    real r = 0.5f;
    std::vector<real> cached;
    std::size_t calls = 0;
    for (integer k = 0; k < 20; ++k) {
        record_kernel(exp2);
        real g = 1.0f;
        cached.push_back(HANKEL_LAGGED(g, recording, r, 1e-6f, k, g_hankel));
        if (k > 0) {
            EXPECT_LE(g_calls.size(), 3u) << k;
        }
        calls += g_calls.size();
        r *= 1.2214028f;
    }
    r = 0.5f;
    for (integer k = 0; k < 20; ++k) {
        HANKEL_CLEAR(g_hankel);
        real g = 1.0f;
        real fresh = HANKEL_LAGGED(g, exp2, r, 1e-6f, 0, g_hankel);
        EXPECT_NEAR(cached[std::size_t(k)], fresh, 2e-5 * fresh) << k;
        r *= 1.2214028f;
    }
}

// Index i is kept in slot i - ISHIFT, wrapped into 1..N: with a kernel that
// returns its abscissa, each filled slot tells which index filled it.
TEST_F(Filters, CacheSlotsWrapAround) {
    for (integer shift : {-200, -150, 0, 150, 200}) {
        SCOPED_TRACE(shift);
        HANKEL_CLEAR(g_hankel);
        real g = 0.0f;  // start at 141; a tolerance of 1e-30 walks to both ends
        HANKEL_LAGGED(g, [](const real& x) -> real { return x; }, 1.0f, 1e-30f, shift, g_hankel);
        integer filled = 0;
        for (integer slot = 1; slot <= NHANKELWT; ++slot) {
            real v = g_hankel(slot);
            if (v == 0.0f) continue;
            ++filled;
            integer i = integer(std::lround(index_of(v, 1.0f, HANKEL_ORIGIN)));
            integer expect = i - shift;
            if (expect > NHANKELWT) expect -= NHANKELWT;
            if (expect <= 0) expect += NHANKELWT;
            EXPECT_EQ(slot, expect) << "index " << i;
        }
        EXPECT_GT(filled, 100);
    }
    ZEROFT(g_fourt);
    FOURT(1.0f, [](const real& x) -> real { return x; }, 1.0f, 1e-30f, 199, g_fourt);
    for (integer slot = 1; slot <= NFOURTWT; ++slot) {
        if (g_fourt(slot) == 0.0f) continue;
        integer i = integer(std::lround(index_of(g_fourt(slot), 1.0f, FOURT_ORIGIN)));
        integer expect = i - 199;
        if (expect <= 0) expect += NFOURTWT;
        EXPECT_EQ(slot, expect) << "index " << i;
    }
}

TEST_F(Filters, ClearEmptiesTheCaches) {
    real g = 1.0f;
    HANKEL_LAGGED(g, exp2, 1.0f, 1e-4f, 0, g_hankel);
    FOURT(1.0f, lorentz, 1.0f, 1e-4f, 0, g_fourt);
    HANKEL_CLEAR(g_hankel);
    ZEROFT(g_fourt);
    for (integer i = 1; i <= NHANKELWT; ++i) EXPECT_EQ(g_hankel(i), 0.0f);
    for (integer i = 1; i <= NFOURTWT; ++i) EXPECT_EQ(g_fourt(i), 0.0f);
}

// ---------------------------------------------------------------- erfc

TEST(ErfcRational, AgreesWithErfc) {
    for (double x = -9.5; x <= 9.5; x += 0.05)
        EXPECT_NEAR(ERFC_RATIONAL(real(x)), std::erfc(x), 3e-7) << x;
    EXPECT_EQ(ERFC_RATIONAL(9.5f), 0.0f);
    EXPECT_EQ(ERFC_RATIONAL(-9.5f), 2.0f);
}

}  // namespace
}  // namespace qv
