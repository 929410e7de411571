// Bostick and Niblett resistivity-depth transforms of MT curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "forward/mt_depth.h"
#include "forward/mt_forward.h"

namespace {

using namespace qv;

struct Curve {
    std::vector<real> freq, rhoa, phase;
    std::vector<logical> mask;
    std::vector<real> curve() const {
        std::vector<real> c(rhoa);
        c.insert(c.end(), phase.begin(), phase.end());
        return c;
    }
    integer n() const { return integer(freq.size()); }
};

Curve sampled(const std::vector<real>& freq, real rho, real phase) {
    Curve c;
    c.freq = freq;
    c.rhoa.assign(freq.size(), rho);
    c.phase.assign(freq.size(), phase);
    c.mask.assign(freq.size(), logical(false));
    return c;
}

struct Result {
    integer nout = -1;
    std::vector<real> out;
    real rho(integer j) const { return out[size_t(j - 1)]; }
    real depth(integer j) const { return out[size_t(nout + j - 1)]; }
};

Result bostick(const Curve& c, bool maskon = true) {
    Result r;
    r.out.assign(size_t(2 * c.n() + 2), -999.0f);
    BOSTICKXF(c.freq, c.rhoa, r.out, r.nout, c.mask, logical(maskon));
    return r;
}

Result niblett(const Curve& c, bool maskon = true) {
    Result r;
    r.out.assign(size_t(2 * c.n() + 2), -999.0f);
    const std::vector<real> cv = c.curve();
    NIBLETTXF(c.freq, cv, r.out, r.nout, c.mask, logical(maskon));
    return r;
}

std::vector<real> decades(real hi, real lo, int per_decade) {
    std::vector<real> f;
    for (real x = hi; x >= lo * 0.999f; x /= std::pow(10.0f, 1.0f / real(per_decade))) f.push_back(x);
    return f;
}

TEST(Bostick, ConstantCurveWorkedExample) {
    const Result r = bostick(sampled({10, 3, 1}, 100, 45));
    ASSERT_EQ(r.nout, 2);
    EXPECT_FLOAT_EQ(r.rho(1), 100);
    EXPECT_FLOAT_EQ(r.rho(2), 100);
    EXPECT_NEAR(r.depth(1), 1520, 1);
    EXPECT_NEAR(r.depth(2), 2703, 1);
}

TEST(Bostick, HalfSpaceIsConstantWithSkinDepthScaling) {
    // The curve of a 30 ohm-m half-space as the MT forward response gives it.
    Curve c = sampled(decades(1e4f, 1e-3f, 5), 0, 0);
    for (size_t i = 0; i < c.freq.size(); ++i) {
        std::vector<real> par{30.0f};
        c.rhoa[i] = MTRHOA(MTIMPEDANCE(1.0f / c.freq[i], par, 1, 1, false), 1.0f / c.freq[i]);
    }
    const Result r = bostick(c);
    ASSERT_EQ(r.nout, c.n() - 1);
    for (integer j = 1; j <= r.nout; ++j) {
        EXPECT_NEAR(r.rho(j), 30.0, 0.01);
        // Depth sqrt(rho / (2 pi f mu0)) at the midpoint frequency.
        const double fm = std::sqrt(double(c.freq[size_t(j - 1)]) * c.freq[size_t(j)]);
        const double ref = std::sqrt(30.0 / (2 * M_PI * fm * 4e-7 * M_PI));
        EXPECT_NEAR(r.depth(j) / ref, 1.0, 1e-3) << j;
    }
}

TEST(Bostick, SlopeSetsTheResistivity) {
    // rho_a proportional to f^m gives rho_a (1 - m) / (1 + m) at the midpoint.
    Curve c = sampled({100, 10, 1}, 0, 45);
    for (size_t i = 0; i < 3; ++i) c.rhoa[i] = 50.0f * std::pow(c.freq[i], 0.5f);
    const Result r = bostick(c);
    ASSERT_EQ(r.nout, 2);
    EXPECT_NEAR(r.rho(1), 50 * std::sqrt(std::sqrt(1000.0)) / 3, 1e-3 * r.rho(1));
    EXPECT_NEAR(r.rho(2), 50 * std::sqrt(std::sqrt(10.0)) / 3, 1e-3 * r.rho(2));
}

TEST(Bostick, SkipsCloseFrequenciesAndSteepSlopes) {
    // 10 -> 9.5 Hz is within 10 % of the mean: passed over, the next pair
    // reaches from 10 Hz.
    Curve c = sampled({10, 9.5f, 3, 1}, 100, 45);
    Result r = bostick(c);
    ASSERT_EQ(r.nout, 2);
    EXPECT_NEAR(r.depth(1), 503 * std::sqrt(100 / (2 * std::sqrt(30.0))), 0.5);
    EXPECT_FLOAT_EQ(r.rho(2), 100);

    // A jump steeper than 0.999 in log-log gives no value for that pair.
    c = sampled({10, 3, 1, 0.3f}, 100, 45);
    c.rhoa[2] = 1e4f;
    r = bostick(c);
    ASSERT_EQ(r.nout, 1);
    EXPECT_FLOAT_EQ(r.rho(1), 100);
    EXPECT_NEAR(r.depth(1), 1520, 1);
}

TEST(Bostick, DenseSamplingStillGivesACurve) {
    // Forty frequencies a decade are each within 10 % of the next; the pairs
    // reach across them until the step exceeds 10 %.
    const Result r = bostick(sampled(decades(1000, 1, 40), 100, 45));
    EXPECT_GT(r.nout, 30);
    for (integer j = 1; j <= r.nout; ++j) EXPECT_NEAR(r.rho(j), 100, 1e-3);
    for (integer j = 2; j <= r.nout; ++j) EXPECT_GT(r.depth(j), r.depth(j - 1));
}

TEST(Bostick, MaskedPointsNeverEnterAPair) {
    Curve c = sampled({100, 30, 10, 3, 1}, 100, 45);
    Curve masked = c;
    masked.rhoa[2] = 1e5f;  // a wild value, masked
    masked.mask[2] = true;
    masked.rhoa[0] = 1e-3f;  // and a wild first point
    masked.mask[0] = true;
    const Result r = bostick(masked);
    // The same as the curve without those points.
    const Result ref = bostick(sampled({30, 3, 1}, 100, 45));
    ASSERT_EQ(r.nout, ref.nout);
    for (integer j = 1; j <= r.nout; ++j) {
        EXPECT_FLOAT_EQ(r.rho(j), ref.rho(j));
        EXPECT_FLOAT_EQ(r.depth(j), ref.depth(j));
    }
    // With the mask off every point counts again.
    const Result off = bostick(masked, false);
    ASSERT_EQ(off.nout, 1);  // every pair but the last is too steep
    EXPECT_FLOAT_EQ(off.rho(1), 100);
}

TEST(Bostick, MissingOrZeroValuesGiveNoNumbersThatAreNot) {
    Curve c = sampled({100, 30, 10, 3, 1}, 100, 45);
    c.rhoa[1] = 0;
    c.rhoa[2] = 0;
    c.rhoa[3] = 1e20f;
    const Result r = bostick(c);
    ASSERT_EQ(r.nout, 1);
    EXPECT_FLOAT_EQ(r.rho(1), 100);
    EXPECT_TRUE(std::isfinite(r.depth(1)));
}

TEST(Bostick, OnePointGivesNothing) {
    EXPECT_EQ(bostick(sampled({10}, 100, 45)).nout, 0);
    EXPECT_EQ(bostick(sampled({}, 100, 45)).nout, 0);
}

TEST(Niblett, HalfSpaceIsConstantWithDepthScaling) {
    const Curve c = sampled(decades(1e3f, 1e-2f, 4), 250, 45);
    const Result r = niblett(c);
    ASSERT_EQ(r.nout, c.n());
    for (integer j = 1; j <= r.nout; ++j) {
        EXPECT_FLOAT_EQ(r.rho(j), 250);
        const double ref = std::sqrt(250.0 / (2 * M_PI * c.freq[size_t(j - 1)] * 4e-7 * M_PI));
        EXPECT_NEAR(r.depth(j) / ref, 1.0, 1e-5);
    }
}

TEST(Niblett, PhaseSetsTheResistivity) {
    Curve c = sampled({100, 10, 1}, 100, 45);
    c.phase = {30, 60, 90};
    const Result r = niblett(c);
    ASSERT_EQ(r.nout, 2);  // 90 degrees gives 0 and is dropped
    EXPECT_FLOAT_EQ(r.rho(1), 200);
    EXPECT_FLOAT_EQ(r.rho(2), 50);
    EXPECT_NEAR(r.depth(2), 355.88126 * std::sqrt(10.0), 1e-3);
}

TEST(Niblett, DropsRepeatedFrequenciesAndNonIncreasingDepths) {
    Curve c = sampled({100, 100, 10, 1, 0.1f}, 100, 45);
    c.rhoa[3] = 0.5f;  // its depth (at 1 Hz) lies above that of 10 Hz at 100 ohm-m
    const Result r = niblett(c);
    ASSERT_EQ(r.nout, 3);
    EXPECT_NEAR(r.depth(1), 355.88126, 1e-3);
    EXPECT_NEAR(r.depth(2), 355.88126 * std::sqrt(10.0), 1e-3);
    EXPECT_NEAR(r.depth(3), 355.88126 * std::sqrt(1000.0), 1e-2);
}

TEST(Niblett, MasksAndUnusableValues) {
    Curve c = sampled({100, 10, 1, 0.1f}, 100, 45);
    c.mask[1] = true;
    c.phase[2] = 0;  // no finite value
    c.rhoa[3] = 1e20f;
    Result r = niblett(c);
    ASSERT_EQ(r.nout, 1);
    EXPECT_FLOAT_EQ(r.rho(1), 100);
    for (real v : std::vector<real>(r.out.begin(), r.out.begin() + 2 * r.nout)) EXPECT_TRUE(std::isfinite(v));
    r = niblett(c, false);
    EXPECT_EQ(r.nout, 2);
}

TEST(Niblett, OnePoint) {
    EXPECT_EQ(niblett(sampled({10}, 100, 45)).nout, 1);
    EXPECT_EQ(niblett(sampled({10}, 100, 95)).nout, 0);
}

// The point count travels with FREQ; arrays that cannot hold what a transform
// of that many points reads or writes give no curve rather than a read past
// their ends.
TEST(MtDepth, ArraysShorterThanTheCurveGiveNothing) {
    const Curve c = sampled({100, 10, 1, 0.1f}, 100, 45);
    const std::vector<real> cv = c.curve();
    struct Case {
        const char* what;
        integer curve, out, mask;
        bool maskon;
        bool bostick_ok, niblett_ok;
    };
    const Case cases[] = {
        {"all whole", 8, 8, 4, true, true, true},
        {"curve of resistivities only", 4, 8, 4, true, true, false},
        {"curve one short", 3, 8, 4, true, false, false},
        {"out one short", 8, 7, 4, true, false, false},
        {"mask short", 8, 8, 3, true, false, false},
        {"mask short but off", 8, 8, 0, false, true, true},
    };
    for (const Case& k : cases) {
        std::vector<real> out(8, -999.0f);
        const View1<const real> curve(cv.data(), k.curve);
        const View1<const logical> mask(c.mask.data(), k.mask);
        integer nout = -1;
        BOSTICKXF(c.freq, curve.first(std::min<integer>(k.curve, 4)), View1<real>(out.data(), k.out), nout, mask,
                  logical(k.maskon));
        EXPECT_EQ(nout > 0, k.bostick_ok) << k.what;
        nout = -1;
        NIBLETTXF(c.freq, curve, View1<real>(out.data(), k.out), nout, mask, logical(k.maskon));
        EXPECT_EQ(nout > 0, k.niblett_ok) << k.what;
    }
}

}  // namespace
