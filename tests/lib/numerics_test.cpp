#include "lib/numerics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace qv;

namespace {

constexpr real kNumNaN = std::numeric_limits<real>::quiet_NaN();

class Numerics : public ::testing::Test {
protected:
    // The interpolation hint of a test's lookups, as a caller keeps it.
    integer ITPLAST = 0;
};

}  // namespace

TEST_F(Numerics, ShiftFamily) {
    struct Case {
        integer k;
        std::vector<integer> result;
    } cases[] = {{1, {0, 1, 2, 3}},  {-1, {2, 3, 4, 0}}, {2, {0, 0, 1, 2}}, {-3, {4, 0, 0, 0}},
                 {4, {1, 2, 3, 4}},  {-5, {1, 2, 3, 4}}, {0, {1, 2, 3, 4}}};
    for (const auto& c : cases) {
        std::vector<real> f{1, 2, 3, 4};
        SHIFTF(f.data(), 4, c.k);
        std::vector<integer> i{1, 2, 3, 4};
        SHIFTI(i.data(), 4, c.k);
        std::vector<int16_t> i2{1, 2, 3, 4};
        SHIFTI2(i2.data(), 4, c.k);
        std::vector<char> ch{'1', '2', '3', '4'};
        SHIFTC(ch.data(), 4, c.k);
        for (std::size_t n = 0; n < 4; ++n) {
            EXPECT_EQ(f[n], real(c.result[n])) << "k " << c.k;
            EXPECT_EQ(i[n], c.result[n]) << "k " << c.k;
            EXPECT_EQ(i2[n], c.result[n]) << "k " << c.k;
            EXPECT_EQ(ch[n], c.result[n] ? char('0' + c.result[n]) : ' ') << "k " << c.k;
        }
    }
    // Logicals move whole and the vacated places become false.
    std::vector<logical> l{true, logical::from_raw(1), true, true};
    SHIFTL(l.data(), 4, 1);
    EXPECT_EQ(l[0].raw, 0);
    EXPECT_EQ(l[1].raw, -1);
    EXPECT_EQ(l[2].raw, 1);
    std::vector<int8_t> l1{-1, -1, 0};
    SHIFTL1(l1.data(), 3, -2);
    EXPECT_EQ(l1, (std::vector<int8_t>{0, 0, 0}));
    // A column of a two-dimensional array shifts on its own.
    Array2<real> t(3, 2);
    t(1, 1) = 1; t(2, 1) = 2; t(3, 1) = 3; t(1, 2) = 4;
    SHIFTF(t.column(1), t.extent1(), 1);
    EXPECT_EQ(t(1, 1), 0.0f);
    EXPECT_EQ(t(3, 1), 2.0f);
    EXPECT_EQ(t(1, 2), 4.0f);
}

TEST_F(Numerics, InsertFamily) {
    struct Case {
        integer i;
        std::vector<real> result;
    } cases[] = {{2, {1, 9, 2, 3}}, {1, {9, 1, 2, 3}}, {4, {1, 2, 3, 9}}, {0, {1, 2, 3, 4}}, {5, {1, 2, 3, 4}}};
    for (const auto& c : cases) {
        std::vector<real> a{1, 2, 3, 4};
        INSRTF(a.data(), c.i, 4, 9);
        EXPECT_EQ(a, c.result) << "at " << c.i;
    }
    std::vector<integer> i{1, 2, 3};
    INSRTI(i.data(), 1, 0, 9);  // N = 0
    EXPECT_EQ(i, (std::vector<integer>{1, 2, 3}));
    INSRTI(i.data(), 3, 3, 9);
    EXPECT_EQ(i, (std::vector<integer>{1, 2, 9}));
    std::vector<logical> l{false, false};
    INSRTL(l.data(), 1, 2, true);
    EXPECT_EQ(l[0].raw, -1);
    EXPECT_EQ(l[1].raw, 0);
    char text[] = "abcd";
    INSRTC(text, 2, 4, 'x');
    EXPECT_STREQ(text, "axbc");
}

TEST_F(Numerics, DotProductsAndSumsUseDoublePrecision) {
    // 1e8 + 1 is not representable in single precision; the sums still see the 1.
    std::vector<real> x{1.0E8f, 1.0f, -1.0E8f};
    std::vector<real> ones{1, 1, 1};
    EXPECT_EQ(XTY(x.data(), 1, ones.data(), 1, 3), 1.0f);
    EXPECT_EQ(SUMOF(x.data(), 3), 1.0f);
    // Strides walk along the row of a column-major array.
    Array2<real> a(2, 3);
    a(1, 1) = 1; a(1, 2) = 2; a(1, 3) = 3;
    a(2, 1) = 4; a(2, 2) = 5; a(2, 3) = 6;
    EXPECT_EQ(XTY(&a(1, 1), 2, &a(2, 1), 2, 3), 1 * 4 + 2 * 5 + 3 * 6);
    EXPECT_EQ(XTY(a.column(1), 1, a.column(3), 1, 2), 1 * 3 + 4 * 6);
    EXPECT_EQ(XTY(x.data(), 1, ones.data(), 1, 0), 0.0f);
    EXPECT_EQ(SUMOF(x.data(), -1), 0.0f);

    std::vector<real> v{1, 2, 3};
    std::vector<real> b{1, 1, 2};
    VMXU(v.data(), 0.5f, b.data(), 3);
    EXPECT_EQ(v, (std::vector<real>{0.5f, 1.5f, 2.0f}));
}

TEST_F(Numerics, MeansSkipMissingValues) {
    struct Case {
        std::vector<real> a;
        real mean;
    } cases[] = {
        {{1, 2, 1.0E20f}, 1.5f},
        {{1.0E20f, 1.0E20f}, 0.0f},
        {{1.0E10f, 0.0f}, 5.0E9f},  // 1.0E10 itself is not above the limit
        {{-3, 1.1E10f, 5}, 1.0f},
        {{}, 0.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(AVGOF(c.a.data(), integer(c.a.size())), c.mean);
}

TEST_F(Numerics, AddWithFloor) {
    std::vector<real> a{-170, 10, kNumNaN, -400};
    ADDTO(a.data(), 4, 180, 0);
    EXPECT_EQ(a, (std::vector<real>{10, 190, 0, 0}));
    std::vector<integer> i{-5, 5, 2147483647, -2147483647};
    IADDTO(i.data(), 4, 3, 0);
    EXPECT_EQ(i, (std::vector<integer>{0, 8, 2147483647, 0}));
    std::vector<integer> j{-2147483647};
    IADDTO(j.data(), 1, -10, std::numeric_limits<integer>::min());
    EXPECT_EQ(j[0], std::numeric_limits<integer>::min());
}

TEST_F(Numerics, CopyEraseAndWiden) {
    std::vector<real> a{1, 2, 3}, b(3, -1);
    COPY(b.data(), a.data(), 2);
    EXPECT_EQ(b, (std::vector<real>{1, 2, -1}));
    ERASE(a.data(), 2);
    EXPECT_EQ(a, (std::vector<real>{0, 0, 3}));
    std::vector<integer> i{4, 5};
    ERASEI(i.data(), 2);
    EXPECT_EQ(i, (std::vector<integer>{0, 0}));

    // Widened in their own storage: the 2-byte values fill the first half.
    std::vector<integer> buf(4, 0x55555555);
    const int16_t halves[] = {-1, 2, -32768, 32767};
    std::memcpy(buf.data(), halves, sizeof halves);
    I2TOI4(reinterpret_cast<const int16_t*>(buf.data()), buf.data(), 4);
    EXPECT_EQ(buf, (std::vector<integer>{-1, 2, -32768, 32767}));

    std::vector<logical> l(3, logical::from_raw(77));
    const int8_t bytes[] = {-1, 0, 1};
    std::memcpy(static_cast<void*>(l.data()), bytes, sizeof bytes);
    L1TOL4(reinterpret_cast<const int8_t*>(l.data()), l.data(), 3);
    EXPECT_EQ(l[0].raw, -1);
    EXPECT_EQ(l[1].raw, 0);
    EXPECT_EQ(l[2].raw, 1);
}

TEST_F(Numerics, SolveTwoByTwo) {
    std::vector<real> a{2, 1, 1, 3, 3, 5};
    EXPECT_FALSE(SOLVE(a.data(), 2, 1));
    EXPECT_NEAR(a[4], 0.8f, 1e-6f);
    EXPECT_NEAR(a[5], 1.4f, 1e-6f);
    EXPECT_EQ(a[0], 1.0f);
    EXPECT_EQ(a[1], 0.0f);
    EXPECT_EQ(a[2], 0.0f);
    EXPECT_EQ(a[3], 1.0f);

    // No row exchange is tried: a zero first pivot stops the solve at once.
    std::vector<real> z{0, 1, 1, 3, 3, 5};
    EXPECT_TRUE(SOLVE(z.data(), 2, 1));
    EXPECT_EQ(z, (std::vector<real>{0, 1, 1, 3, 3, 5}));
}

TEST_F(Numerics, SolveThreeByThreeWithTwoRightHandSides) {
    //  2x +  y -  z =   8        solution ( 2,  3, -1)
    // -3x -  y + 2z = -11        and for the second right-hand side
    // -2x +  y + 2z =  -3        ( 1, -2, 0.5)
    std::vector<real> a{2, 1, -1, -3, -1, 2, -2, 1, 2,  // coefficients, row by row
                        8, -0.5f, -11, 0, -3, -3};       // two values per equation
    EXPECT_FALSE(SOLVE(a.data(), 3, 2));
    const real first[] = {2, 3, -1}, second[] = {1, -2, 0.5f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(a[9 + 2 * i], first[i], 1e-5f) << i;
        EXPECT_NEAR(a[9 + 2 * i + 1], second[i], 1e-5f) << i;
        for (int j = 0; j < 3; ++j) EXPECT_EQ(a[3 * i + j], i == j ? 1.0f : 0.0f) << i << "," << j;
    }
}

TEST_F(Numerics, SolveFlagsALaterZeroPivotAndClearsTheFlagNextTime) {
    std::vector<real> a{1, 1, 1, 1, 2, 3};  // the second pivot vanishes
    EXPECT_TRUE(SOLVE(a.data(), 2, 1));
    std::vector<real> b{4, 8};
    EXPECT_FALSE(SOLVE(b.data(), 1, 1));
    EXPECT_EQ(b[1], 2.0f);
    // A pivot that is not a number does not stop the elimination.
    std::vector<real> c{kNumNaN, 1};
    EXPECT_FALSE(SOLVE(c.data(), 1, 1));
    EXPECT_TRUE(std::isnan(c[1]));
    EXPECT_FALSE(SOLVE(c.data(), 0, 1));
}

TEST_F(Numerics, NearlyEqual) {
    struct Case {
        real a, b;
        bool equal;
    } cases[] = {
        {0, 5.0E-7f, true},
        {5.0E-7f, 0, true},
        {0, 2.0E-6f, false},
        {1, 1.0000005f, true},
        {1, 1.000002f, false},
        {1, -1, false},
        {-3, -3, true},
        {0, 0, true},
        {kNumNaN, kNumNaN, false},
        {kNumNaN, 1, false},
        {1, kNumNaN, false},
        {3.0E38f, 2.0E38f, false},
        {3.0E38f, 3.0000001E38f, true},
    };
    for (const auto& c : cases) EXPECT_EQ(LNLYEQ(c.a, c.b), c.equal) << c.a << " " << c.b;
    EXPECT_TRUE(LEQNAN(kNumNaN));
    EXPECT_FALSE(LEQNAN(std::numeric_limits<real>::infinity()));
    real pair[] = {1, kNumNaN};
    EXPECT_TRUE(LEQNANQ(pair));
    pair[1] = 2;
    EXPECT_FALSE(LEQNANQ(pair));
}

TEST_F(Numerics, RangeOverUsableValues) {
    std::vector<real> a{1.0E20f, 1.0E-35f, kNumNaN, 0.0f, 3.0f, -1.0E15f, 1.1E15f, -2.0E-30f};
    real lo = 1.0E30f, hi = -1.0E30f;
    FINDNX(a.data(), integer(a.size()), lo, hi);
    EXPECT_EQ(lo, -1.0E15f);
    EXPECT_EQ(hi, 3.0f);
    real lo2 = 1.0E30f, hi2 = -1.0E30f;
    FINDNX(a.data(), 4, lo2, hi2);  // only 0.0 is usable among the first four
    EXPECT_EQ(lo2, 0.0f);
    EXPECT_EQ(hi2, 0.0f);
    real lo3 = -5, hi3 = 5;
    FINDNX(a.data(), 5, lo3, hi3);  // the starting range stays when the values lie inside
    EXPECT_EQ(lo3, -5.0f);
    EXPECT_EQ(hi3, 5.0f);
}

TEST_F(Numerics, InterpolationInATable) {
    std::vector<real> x{1, 2, 3}, y{10, 20, 30};
    struct Case {
        real xv, result;
    } cases[] = {{2.5f, 25}, {0.5f, 10}, {3.5f, 30}, {1, 10}, {3, 30}, {2, 20}, {1.25f, 12.5f}};
    for (const auto& c : cases) {
        for (integer hint : {0, 1, 2, 3, 99, -7}) {
            integer last = hint;
            EXPECT_FLOAT_EQ(TERPOL(x.data(), y.data(), 3, c.xv, last), c.result) << c.xv << " hint " << hint;
        }
    }
    // Next to a missing value the nearer end of the interval is taken.
    std::vector<real> ym{10, 1.0E20f, 30};
    EXPECT_EQ(TERPOL(x.data(), ym.data(), 3, 1.4f, ITPLAST), 10.0f);
    EXPECT_EQ(TERPOL(x.data(), ym.data(), 3, 1.6f, ITPLAST), 1.0E20f);
    EXPECT_EQ(TERPOL(x.data(), ym.data(), 3, 2.6f, ITPLAST), 30.0f);

    EXPECT_EQ(TERPOL(x.data(), y.data(), 0, 2.0f, ITPLAST), 0.0f);
    EXPECT_EQ(TERPOL(x.data(), y.data(), 1, 7.0f, ITPLAST), 10.0f);
}

TEST_F(Numerics, InterpolationInADescendingTable) {
    std::vector<real> x{4, 3, 2, 1}, y{40, 35, 20, 10};
    for (integer hint : {0, 3}) {
        integer last = hint;
        EXPECT_EQ(TERPOL(x.data(), y.data(), 4, 3.0f, last), 35.0f) << hint;
    }
    EXPECT_FLOAT_EQ(TERPOL(x.data(), y.data(), 4, 2.5f, ITPLAST), 27.5f);
    EXPECT_FLOAT_EQ(TERPOL(x.data(), y.data(), 4, 3.5f, ITPLAST), 37.5f);
    EXPECT_EQ(TERPOL(x.data(), y.data(), 4, 5.0f, ITPLAST), 40.0f);
    EXPECT_EQ(TERPOL(x.data(), y.data(), 4, 0.0f, ITPLAST), 10.0f);
}

TEST_F(Numerics, RememberedIntervalFollowsARunOfArguments) {
    // A non-uniform table; every argument is checked against the straight line
    // through its bracketing points, and the interval is kept for the next call.
    std::vector<real> x{0, 0.5f, 1, 2, 4, 8, 16, 32}, y{0, 5, 1, 2, 4, 8, 16, 32};
    ITPLAST = 0;
    for (real xv = 0.05f; xv < 32; xv += 0.37f) {
        integer k = 1;
        while (!(x[std::size_t(k)] >= xv)) ++k;  // x(k) < xv <= x(k + 1), 1-based
        real x0 = x[std::size_t(k - 1)], x1 = x[std::size_t(k)], y0 = y[std::size_t(k - 1)], y1 = y[std::size_t(k)];
        real expected = y0 + (xv - x0) * (y1 - y0) / (x1 - x0);
        EXPECT_NEAR(TERPOL(x.data(), y.data(), 8, xv, ITPLAST), expected, 1e-5f * std::max(1.0f, std::fabs(expected)))
            << xv;
        EXPECT_TRUE(ITPLAST == k || (xv == x1 && ITPLAST == k + 1)) << xv << " " << ITPLAST;
    }
}

TEST_F(Numerics, InterpolationAtEqualAbscissaeNeverDividesByZero) {
    // Tables with a repeated abscissa (a step), searched from a remembered
    // interval that joins the equal abscissae: the answer is a value of the
    // step, never 0/0.
    struct Case {
        std::vector<real> x, y;
        integer hint;
        real xv;
    } cases[] = {
        {{1, 2, 3, 3, 4, 5}, {10, 20, 30, 35, 40, 50}, 3, 3.0f},
        {{5, 4, 3, 3, 2, 1}, {50, 40, 35, 30, 20, 10}, 3, 3.0f},
        {{1, 2, 3, 4, 4, 5}, {10, 20, 30, 40, 45, 50}, 3, 4.0f},
        {{1, 2, 3, 4, 4, 4, 5}, {1, 2, 3, 4, 5, 6, 7}, 4, 4.0f},
        {{1, 2, 3, 4, 4, 4, 5}, {1, 2, 3, 4, 5, 6, 7}, 5, 4.0f},
    };
    for (const auto& c : cases) {
        integer n = integer(c.x.size());
        integer last = c.hint;
        real hinted = TERPOL(c.x.data(), c.y.data(), n, c.xv, last);
        EXPECT_TRUE(std::isfinite(hinted)) << "hint " << c.hint;
        // The value belongs to the step, on one side of it or the other.
        bool on_step = false;
        for (integer i = 0; i < n; ++i) on_step = on_step || (c.x[std::size_t(i)] == c.xv && c.y[std::size_t(i)] == hinted);
        EXPECT_TRUE(on_step) << hinted;
    }
    // A table whose abscissae are all equal gives an end value.
    std::vector<real> flat{2, 2, 2}, y{1, 2, 3};
    EXPECT_EQ(TERPOL(flat.data(), y.data(), 3, 1.0f, ITPLAST), 3.0f);
    EXPECT_EQ(TERPOL(flat.data(), y.data(), 3, 2.0f, ITPLAST), 3.0f);
    EXPECT_EQ(TERPOL(flat.data(), y.data(), 3, 5.0f, ITPLAST), 1.0f);
}

TEST_F(Numerics, InterpolationAtNaNGivesNaNWithoutLeavingTheTable) {
    // Exactly sized tables, so that the sanitizer build catches any read past them.
    std::vector<real> x{1, 2, 3, 4}, y{10, 20, 30, 40};
    std::vector<real> xd{4, 3, 2, 1};
    for (integer hint : {0, 2, 3, 50}) {
        integer last = hint;
        EXPECT_TRUE(std::isnan(TERPOL(x.data(), y.data(), 4, kNumNaN, last)));
        EXPECT_TRUE(std::isnan(TERPOL(xd.data(), y.data(), 4, kNumNaN, last)));
        EXPECT_EQ(last, hint);  // nothing was found to remember
    }
    // NaNs inside the table do not send the search out of it either.
    std::vector<real> xn{1, kNumNaN, kNumNaN, 4};
    EXPECT_TRUE(std::isnan(TERPOL(xn.data(), y.data(), 4, 2.5f, ITPLAST)));
    std::vector<real> xall{kNumNaN, kNumNaN, kNumNaN};
    EXPECT_TRUE(std::isnan(TERPOL(xall.data(), y.data(), 3, 2.5f, ITPLAST)));
}

TEST_F(Numerics, DoublePrecisionTableGivesTheInterval) {
    std::vector<double> x{0.0, 1.0e-9, 2.0e-9, 3.0e-9};
    std::vector<real> y{0, 10, 20, 30};
    integer i = -1;
    EXPECT_FLOAT_EQ(DTERPOL(x.data(), y.data(), 4, 2.5e-9, i, ITPLAST), 25.0f);
    EXPECT_EQ(i, 3);
    EXPECT_FLOAT_EQ(DTERPOL(x.data(), y.data(), 4, 0.25e-9, i, ITPLAST), 2.5f);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(DTERPOL(x.data(), y.data(), 4, 5.0e-9, i, ITPLAST), 30.0f);
    EXPECT_EQ(i, 3);
    EXPECT_TRUE(std::isnan(DTERPOL(x.data(), y.data(), 4, std::nan(""), i, ITPLAST)));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(DTERPOL(x.data(), y.data(), 1, 5.0, i, ITPLAST), 0.0f);
    EXPECT_EQ(i, 0);
}

TEST_F(Numerics, LagrangeInterpolationOfKnownPolynomials) {
    std::vector<real> x{0, 1, 2}, y{0, 1, 4};
    EXPECT_FLOAT_EQ(FLAGRI(x.data(), y.data(), 3, 3), 9.0f);
    EXPECT_EQ(FLAGRI(x.data(), y.data(), 1, 3), 1.0f);
    EXPECT_FLOAT_EQ(FLAGRI(x.data(), y.data(), -1.5f, 3), 2.25f);

    // p(x) = 2x^3 - x + 0.5 through four unevenly spaced points.
    auto p = [](double v) { return 2 * v * v * v - v + 0.5; };
    std::vector<real> cx{-1, 0.5f, 2, 3}, cy;
    for (real v : cx) cy.push_back(real(p(v)));
    for (real xv : {1.25f, -2.0f, 2.5f, 0.0f, 4.0f}) EXPECT_NEAR(FLAGRI(cx.data(), cy.data(), xv, 4), p(xv), 1e-4 * std::max(1.0, std::fabs(p(xv)))) << xv;

    // A repeated point is taken once: still the parabola through the distinct points.
    std::vector<real> dx{0, 1, 1, 2}, dy{0, 1, 1, 4};
    EXPECT_FLOAT_EQ(FLAGRI(dx.data(), dy.data(), 3, 4), 9.0f);
    EXPECT_FLOAT_EQ(FLAGRI(dx.data(), dy.data(), 0.5f, 4), 0.25f);
    // Every abscissa equal: no division by zero, the one value everywhere.
    std::vector<real> ex{2, 2, 2}, ey{7, 7, 7};
    EXPECT_EQ(FLAGRI(ex.data(), ey.data(), 5, 3), 7.0f);

    EXPECT_EQ(FLAGRI(x.data(), y.data(), 3, 0), 0.0f);
    EXPECT_EQ(FLAGRI(x.data(), y.data(), 3, 1), 0.0f);  // one point: a constant
}

TEST_F(Numerics, CountingAndNearestElements) {
    std::vector<real> a{1, 2, 1.0E20f, 3};
    EXPECT_EQ(KOUNTEM(a.data(), 4), 2);
    EXPECT_EQ(KOUNTEM(a.data(), 1), 1);
    EXPECT_EQ(KOUNTEM(a.data(), 0), 0);
    std::vector<real> b{1, 9.9E19f};
    EXPECT_EQ(KOUNTEM(b.data(), 2), 2);

    std::vector<real> c{1, 2, 3, 2};
    EXPECT_EQ(NEARIV(2.4f, c.data(), 4), 2);
    EXPECT_EQ(NEARIV(2.5f, c.data(), 4), 2);  // the first on ties
    EXPECT_EQ(NEARIV(100, c.data(), 4), 3);
    EXPECT_EQ(NEARIV(2, c.data(), 0), -1);
    std::vector<real> missing{1.0E20f, 2.0E20f};
    EXPECT_EQ(NEARIV(0, missing.data(), 2), -1);

    EXPECT_EQ(INDEXX(c.data(), 4, 2.4f), 2);
    EXPECT_EQ(INDEXX(c.data(), 4, -7), 1);
    EXPECT_EQ(INDEXX(c.data(), 0, 2), 0);
    EXPECT_EQ(INDEXX(missing.data(), 2, 0), 1);
    std::vector<real> far{3.0E30f};
    EXPECT_EQ(INDEXX(far.data(), 1, 0), 0);
}

TEST_F(Numerics, InsertPositions) {
    std::vector<real> up{1, 3, 5}, down{5, 3, 1};
    struct Case {
        const std::vector<real>* a;
        real v;
        integer insert, inserts;
    } cases[] = {
        {&up, 0, 1, 1},   {&up, 2, 2, 2},   {&up, 3, 0, 0}, {&up, 6, 4, 4},
        {&up, 1, 0, 1},   {&up, 5, 0, 4},   {&down, 6, 1, 1}, {&down, 4, 2, 2},
        {&down, 0, 4, 4}, {&down, 5, 0, 1}, {&down, 1, 0, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(INSERT(c.a->data(), 3, c.v), c.insert) << c.v;
        EXPECT_EQ(INSERTS(c.a->data(), 3, c.v), c.inserts) << c.v;
    }
    EXPECT_EQ(INSERT(up.data(), 0, 2), 1);
    EXPECT_EQ(INSERTS(up.data(), -1, 2), 1);
}

TEST_F(Numerics, OrderCarriesCompanionArrays) {
    std::vector<real> a{3, 1, 2, 1}, b{30, 10, 20, 11}, c{-3, -1, -2, -11}, d{3, 1, 2, 1}, e{3, 1, 2, 1};
    ORDER5(a.data(), b.data(), c.data(), d.data(), e.data(), 4, 3);
    EXPECT_EQ(a, (std::vector<real>{1, 1, 2, 3}));
    EXPECT_EQ(b, (std::vector<real>{10, 11, 20, 30}));  // equal keys keep their order
    EXPECT_EQ(c, (std::vector<real>{-1, -11, -2, -3}));
    EXPECT_EQ(d, (std::vector<real>{3, 1, 2, 1}));      // K = 3: D and E stay
    std::vector<real> a1{2, 1};
    ORDER5(a1.data(), nullptr, nullptr, nullptr, nullptr, 2, 1);
    EXPECT_EQ(a1, (std::vector<real>{1, 2}));
    std::vector<real> w{kNumNaN, 2, 1};
    ORDER5(w.data(), nullptr, nullptr, nullptr, nullptr, 3, 1);  // ends, whatever NaN does
    EXPECT_EQ(w[1], 1.0f);
    EXPECT_EQ(w[2], 2.0f);
}

TEST_F(Numerics, PointInPolygon) {
    std::vector<real> sx{0, 1, 1, 0}, sy{0, 0, 1, 1};  // anticlockwise unit square
    std::vector<real> cx{0, 0, 1, 1}, cy{0, 1, 1, 0};  // the same square clockwise
    struct Case {
        real x, y;
        integer result;
    } cases[] = {{0.5f, 0.5f, 1}, {2, 2, 0}, {-0.1f, 0.5f, 0}, {0, 0, -1}, {1, 1, -1}, {0.5f, 0, -1}, {1, 0.25f, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(INSIDE(c.x, c.y, sx.data(), sy.data(), 4), c.result) << c.x << "," << c.y;
        EXPECT_EQ(INSIDE(c.x, c.y, cx.data(), cy.data(), 4), c.result) << c.x << "," << c.y << " clockwise";
    }
    // Round the square twice.
    std::vector<real> tx{0, 1, 1, 0, 0, 1, 1, 0}, ty{0, 0, 1, 1, 0, 0, 1, 1};
    EXPECT_EQ(INSIDE(0.5f, 0.5f, tx.data(), ty.data(), 8), 2);
    // Coordinates beyond 1.0E8 are clamped: the far point lands on the clamped edge.
    std::vector<real> bx{0, 2.0E9f, 2.0E9f, 0}, by{0, 0, 1, 1};
    EXPECT_EQ(INSIDE(1.0E9f, 0.5f, bx.data(), by.data(), 4), -1);
    EXPECT_EQ(INSIDE(5.0E7f, 0.5f, bx.data(), by.data(), 4), 1);
    EXPECT_EQ(INSIDE(0.5f, 0.5f, sx.data(), sy.data(), 0), 0);
    EXPECT_EQ(INSIDE(kNumNaN, 0.5f, sx.data(), sy.data(), 4), 0);
    EXPECT_EQ(MEMORY(), 0);
}

// The F distribution's upper points against the published tables (to their
// two decimals), at 5 and 1 %, from one degree of freedom to a hundred; and
// the distribution at them.
TEST_F(Numerics, FUpperPointsAreThoseOfThePublishedTables) {
    const struct {
        double p;
        qv::integer d1, d2;
        double f;
    } table[] = {
        {0.05, 1, 1, 161.45}, {0.05, 2, 3, 9.55},  {0.05, 4, 7, 4.12},  {0.05, 2, 9, 4.26},
        {0.05, 1, 10, 4.96},  {0.05, 5, 20, 2.71}, {0.05, 10, 10, 2.98}, {0.05, 3, 30, 2.92},
        {0.05, 6, 5, 4.95},   {0.05, 2, 100, 3.09}, {0.01, 2, 3, 30.82}, {0.01, 5, 10, 5.64},
    };
    for (const auto& t : table) {
        const double f = qv::FUPPERPOINT(t.p, t.d1, t.d2);
        EXPECT_NEAR(f, t.f, 0.005 + 5e-4 * t.f) << t.p << " " << t.d1 << " " << t.d2;
        EXPECT_NEAR(qv::FDISTRIBUTION(f, t.d1, t.d2), 1 - t.p, 1e-9);
    }
    // F with one degree of freedom above is Student's t squared: t(0.025, 10) = 2.228139.
    EXPECT_NEAR(qv::FUPPERPOINT(0.05, 1, 10), 2.228139 * 2.228139, 1e-5);
    EXPECT_TRUE(std::isnan(qv::FUPPERPOINT(0.05, 0, 3)));
    EXPECT_TRUE(std::isnan(qv::FUPPERPOINT(1.5, 2, 3)));
}
