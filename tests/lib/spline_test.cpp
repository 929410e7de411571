#include "lib/spline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace qv;

namespace {

SplineState fit(const std::vector<double>& x, const std::vector<double>& y, integer isw = 0, real e1 = 0,
                real e2 = 0) {
    SplineState sp;
    sp.NSPL = integer(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        sp.XSPL(integer(i) + 1) = real(x[i]);
        sp.YSPL(integer(i) + 1) = real(y[i]);
    }
    real endv[2] = {e1, e2};
    std::vector<real> w1(x.size()), w2(x.size());
    SPLINP(0, isw, endv, w1.data(), w2.data(), sp);
    return sp;
}

// An independent natural spline: second derivatives from the classic
// moment equations, evaluated in double.
double natural_reference(const std::vector<double>& x, const std::vector<double>& y, double xv) {
    std::size_t n = x.size();
    std::vector<double> m(n, 0.0), u(n, 0.0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        double p = sig * m[i - 1] + 2;
        m[i] = (sig - 1) / p;
        u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6 * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    m[n - 1] = 0;
    for (std::size_t k = n - 1; k-- > 0;) m[k] = m[k] * m[k + 1] + u[k];
    std::size_t k = 0;
    while (k + 2 < n && x[k + 1] < xv) ++k;
    double h = x[k + 1] - x[k], a = (x[k + 1] - xv) / h, b = (xv - x[k]) / h;
    return a * y[k] + b * y[k + 1] + ((a * a * a - a) * m[k] + (b * b * b - b) * m[k + 1]) * h * h / 6;
}

}  // namespace

TEST(Spline, NaturalSplineThroughThreeKnots) {
    const SplineState sp = fit({0, 1, 2}, {0, 1, 0});
    EXPECT_FLOAT_EQ(sp.BSPL(1), 1.5f);
    EXPECT_NEAR(sp.BSPL(2), 0.0f, 1e-7);
    EXPECT_FLOAT_EQ(sp.BSPL(3), -1.5f);
    EXPECT_FLOAT_EQ(SPLINU(0.5f, sp), 0.6875f);
    EXPECT_EQ(SPLINU(-0.1f, sp), 0.0f);
    EXPECT_EQ(SPLINU(2.1f, sp), 0.0f);
    EXPECT_EQ(SPLINU(0.0f, sp), 0.0f);
    EXPECT_NEAR(SPLINU(2.0f, sp), 0.0f, 1e-6);
}

TEST(Spline, ClampedSplineReproducesACubic) {
    std::vector<double> x{0, 0.5, 1.3, 2, 3.1, 4}, y;
    auto f = [](double t) { return 0.5 * t * t * t - t * t + 2 * t - 1; };
    auto df = [](double t) { return 1.5 * t * t - 2 * t + 2; };
    for (double t : x) y.push_back(f(t));
    SplineState sp = fit(x, y, 1, real(df(0)), real(df(4)));
    for (double t = 0; t <= 4.0; t += 0.05) EXPECT_NEAR(SPLINU(real(t), sp), f(t), 2e-5) << t;
    sp = fit({0, 1, 2, 3}, {0, 1, 4, 9}, 1, 0, 6);
    for (integer i = 1; i <= 4; ++i) EXPECT_NEAR(sp.BSPL(i), 2.0f * (i - 1), 1e-6);
    EXPECT_FLOAT_EQ(SPLINU(1.5f, sp), 2.25f);
}

TEST(Spline, NaturalSplineMatchesAnIndependentFit) {
    std::vector<double> x{0, 0.7, 1.1, 2.4, 3.0, 4.5, 5.2}, y;
    for (double t : x) y.push_back(t * t * t - 3 * t + std::sin(t));
    const SplineState sp = fit(x, y);
    for (double t = 0; t <= 5.2; t += 0.13) EXPECT_NEAR(SPLINU(real(t), sp), natural_reference(x, y, t), 1e-4) << t;
}

TEST(Spline, ManyUnevenKnotsMatchAnIndependentFitOnEveryInterval) {
    // As many knots as a TEM run's spline and more, unevenly spaced: every
    // knot (where the interval to its left is used), every midpoint, and
    // points just inside both ends.
    std::vector<double> x, y;
    double t = 0;
    for (int i = 0; i < 400; ++i) {
        x.push_back(t);
        // Jagged, so that a neighbouring interval's cubic is far off.
        y.push_back(std::sin(0.7 * t) + 0.1 * t + 0.3 * (i % 3 - 1));
        t += 0.05 + 0.04 * std::fabs(std::sin(1.3 * i));
    }
    const SplineState sp = fit(x, y);
    for (std::size_t k = 0; k < x.size(); ++k) {
        const double at = double(real(x[k]));
        EXPECT_NEAR(SPLINU(real(x[k]), sp), natural_reference(x, y, at), 2e-4) << "knot " << k;
        if (k + 1 < x.size()) {
            const double mid = double(real(0.5 * (x[k] + x[k + 1])));
            EXPECT_NEAR(SPLINU(real(mid), sp), natural_reference(x, y, mid), 2e-4) << "interval " << k;
        }
    }
    EXPECT_EQ(SPLINU(std::nextafter(real(x.back()), 1e9f), sp), 0.0f);
    EXPECT_EQ(SPLINU(std::nextafter(real(x.front()), -1e9f), sp), 0.0f);
}

// Each user holds its own spline: fitting or refusing one leaves another's
// knots and coefficients alone, so two computations side by side (two
// threads, or a curve read while another is fitted) each read their own.
TEST(Spline, SplinesHeldAtOnceKeepTheirOwnFits) {
    const std::vector<double> x{0, 0.7, 1.1, 2.4, 3.0};
    std::vector<double> ya, yb;
    for (double t : x) ya.push_back(t * t), yb.push_back(std::cos(t));
    const SplineState a = fit(x, ya);
    const SplineState alone = a;
    SplineState b = fit(x, yb);
    real endv[2] = {0, 0};
    b.NSPL = 2;
    SPLINP(0, 0, endv, nullptr, nullptr, b);  // refused: b unusable, a untouched
    EXPECT_EQ(b.NSPL, -2);
    for (double t = 0; t <= 3.0; t += 0.1) {
        EXPECT_EQ(SPLINU(real(t), a), SPLINU(real(t), alone)) << t;
        EXPECT_NEAR(SPLINU(real(t), a), natural_reference(x, ya, t), 1e-4) << t;
        EXPECT_EQ(SPLINU(real(t), b), 0.0f) << t;
    }
}

TEST(Spline, RefusedInputMarksTheSplineUnusable) {
    struct Case { std::vector<double> x; real dx; integer isw; };
    const Case cases[] = {
        {{0, 1}, 0, 0},              // too few knots
        {{0, 1, 2}, -1, 0},          // negative spacing
        {{0, 1, 2}, NAN, 0},         // undefined spacing
        {{0, 1, 2}, 0, 2},           // unknown end condition
        {{0, 1, 1, 2}, 0, 0},        // repeated abscissa would divide by zero
    };
    for (const Case& c : cases) {
        SplineState sp;
        sp.NSPL = integer(c.x.size());
        for (std::size_t i = 0; i < c.x.size(); ++i) sp.XSPL(integer(i) + 1) = real(c.x[i]);
        real endv[2] = {0, 0};
        std::vector<real> w1(4), w2(4);
        SPLINP(c.dx, c.isw, endv, w1.data(), w2.data(), sp);
        EXPECT_EQ(sp.NSPL, -integer(c.x.size()));
        EXPECT_EQ(SPLINU(0.5f, sp), 0.0f);
    }
    SplineState sp;
    sp.NSPL = MAXSPL + 1;  // more knots than the tables hold
    real endv[2] = {0, 0};
    SPLINP(0, 0, endv, nullptr, nullptr, sp);
    EXPECT_EQ(sp.NSPL, -(MAXSPL + 1));
    // A spline made with room for four knots takes four, and refuses five
    // rather than write past its room.
    for (const integer n : {4, 5}) {
        SplineState small(4);
        small.NSPL = n;
        for (integer i = 1; i <= std::min<integer>(n, 4); ++i) small.XSPL(i) = real(i), small.YSPL(i) = real(i * i);
        std::vector<real> w1(5), w2(5);
        SPLINP(0, 0, endv, w1.data(), w2.data(), small);
        EXPECT_EQ(small.NSPL, n == 4 ? 4 : -5) << n;
        EXPECT_EQ(SPLINU(2.0f, small), n == 4 ? 4.0f : 0.0f) << n;
    }
}

TEST(Regression, LeastSquaresLines) {
    real A, B, FIT;
    const real x3[] = {1, 2, 3}, y3[] = {3, 5, 7};
    REGRES(x3, y3, 3, A, B, FIT);
    EXPECT_FLOAT_EQ(A, 1);
    EXPECT_FLOAT_EQ(B, 2);
    EXPECT_EQ(FIT, 0);
    REGRES(x3, y3, 2, A, B, FIT);
    EXPECT_FLOAT_EQ(A, 1);
    EXPECT_FLOAT_EQ(B, 2);
    const real xe[] = {2, 2, 2}, ye[] = {1, 5, 9};
    REGRES(xe, ye, 3, A, B, FIT);
    EXPECT_EQ(A, 0);
    EXPECT_EQ(B, 1);
    EXPECT_EQ(FIT, 0);
    // Hand-computed: x = 0..3, y = 1, 3, 2, 5 gives B = 1.1, A = 1.1, residuals
    // 0.1, -0.8, 1.3, -0.6 and a fit of sqrt(2.7).
    const real x4[] = {0, 1, 2, 3}, y4[] = {1, 3, 2, 5};
    REGRES(x4, y4, 4, A, B, FIT);
    EXPECT_NEAR(A, 1.1f, 1e-6);
    EXPECT_NEAR(B, 1.1f, 1e-6);
    EXPECT_NEAR(FIT, std::sqrt(2.7f), 1e-5);
    const real ynan[] = {1, NAN, 2};
    EXPECT_EQ(FITCHK(x3, ynan, 3, 0, 1), 9999.0f);
    EXPECT_EQ(FITCHK(x3, y3, 0, 0, 1), 0.0f);
}

// The line through the origin: B = sum(x y) / sum(x^2) and a fit of 100 times
// the root mean square of half the relative misfit (y - B x) / (y + B x).
TEST(Regression, LeastSquaresLineThroughTheOrigin) {
    real B = -1, FIT = -1;
    const real x[] = {1, 2, 3}, y[] = {2, 4, 6};
    RGRES0(x, y, 3, B, FIT);
    EXPECT_FLOAT_EQ(B, 2);
    EXPECT_EQ(FIT, 0);
    // Hand-computed: B = 7 / 5 = 1.4; the half misfits are -0.4 / 4.8 and
    // 0.2 / 11.6, so the fit is 100 sqrt((1/144 + 1/3364) / 2) = 6.017...
    const real x2[] = {1, 2}, y2[] = {1, 3};
    RGRES0(x2, y2, 2, B, FIT);
    EXPECT_FLOAT_EQ(B, 1.4f);
    EXPECT_NEAR(FIT, 100 * std::sqrt((1.0 / 144 + 1.0 / 3364) / 2), 1e-4);
    // Nothing to fit, or only x = 0: B and FIT are 0.
    const real zeros[] = {0, 0};
    for (integer n : {0, 2}) {
        B = FIT = -1;
        RGRES0(n ? zeros : x, y, n, B, FIT);
        EXPECT_EQ(B, 0) << n;
        EXPECT_EQ(FIT, 0) << n;
    }
}
