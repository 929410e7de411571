#include "forward/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <thread>
#include <vector>

using namespace qv;

namespace {

std::vector<real> uniforms(int16_t seed, int n, RandomState& g) {
    std::vector<real> v;
    int16_t idum = seed;
    for (int i = 0; i < n; ++i) v.push_back(UNIDEV(idum, g));
    return v;
}

}  // namespace

// Worked by hand from the generator's definition (integer arithmetic, single
// precision for the table values): with seed 0 the start is IX1 = 54773, the
// draw picks J = 1 + 97 * 58168 / 243000 = 24, and table entry 24 was made
// from IX1 = 71091, IX2 = 41190: (71091 + 41190 / 134456) / 259200.
TEST(Random, FirstUniformDeviatesOfSeedZero) {
    RandomState RANDOMSTATE;
    int16_t idum = 0;
    EXPECT_FLOAT_EQ(UNIDEV(idum, RANDOMSTATE), 0.27427199f);
    EXPECT_EQ(idum, 1);
    EXPECT_EQ(RANDOMSTATE.IX3, 58168);
    // The following values come from the same arithmetic carried on in an
    // independent script.
    const std::array<real, 5> next{0.56906086f, 0.32530296f, 0.05608892f, 0.74837565f, 0.41359407f};
    for (real e : next) EXPECT_FLOAT_EQ(UNIDEV(idum, RANDOMSTATE), e);
}

TEST(Random, SequenceRepeatsForTheSameSeed) {
    RandomState first;
    auto a = uniforms(0, 50, first);
    RandomState second;
    EXPECT_EQ(uniforms(0, 50, second), a);  // a second run of the program
    // A negative seed refills the table in a later call, and the same
    // negative seed gives the same sequence again.
    auto b = uniforms(-7, 50, second);
    uniforms(1, 13, second);
    EXPECT_EQ(uniforms(-7, 50, second), b);
    EXPECT_NE(a, b);
    // A positive seed in a later call does not restart the sequence.
    RandomState third;
    uniforms(0, 1, third);
    EXPECT_EQ(uniforms(5, 49, third), std::vector<real>(a.begin() + 1, a.end()));
}

// Each sequence runs on in its own state: draws from one, however they
// interleave with draws from another (or run beside them on another
// thread), are the draws it gives alone.
TEST(Random, SequencesInStatesOfTheirOwnDoNotDrawFromEachOther) {
    RandomState alone;
    const std::vector<real> a = uniforms(0, 40, alone);
    int16_t seedg = -5;
    std::vector<real> g;
    for (int i = 0; i < 40; ++i) g.push_back(GAUSSDEV(seedg, alone));

    RandomState u, n;
    int16_t idu = 0, idn = -5;
    std::vector<real> ua, ng;
    for (int i = 0; i < 40; ++i) {
        ua.push_back(UNIDEV(idu, u));
        ng.push_back(GAUSSDEV(idn, n));
    }
    EXPECT_EQ(ua, a);
    EXPECT_EQ(ng, g);

    std::vector<real> t1, t2;
    std::thread one([&] {
        RandomState mine;
        t1 = uniforms(0, 20000, mine);
    });
    std::thread two([&] {
        RandomState mine;
        t2 = uniforms(0, 20000, mine);
    });
    one.join();
    two.join();
    RandomState here;
    const std::vector<real> h = uniforms(0, 20000, here);
    EXPECT_EQ(t1, h);
    EXPECT_EQ(t2, h);
}

TEST(Random, UniformStatistics) {
    RandomState RANDOMSTATE;
    const int n = 200000;
    auto v = uniforms(-1, n, RANDOMSTATE);
    double sum = 0, sq = 0, lag = 0;
    std::array<int, 20> bins{};
    for (int i = 0; i < n; ++i) {
        ASSERT_GE(v[i], 0.0f);
        ASSERT_LE(v[i], 1.0f);
        sum += v[i];
        sq += double(v[i]) * v[i];
        if (i > 0) lag += (v[i] - 0.5) * (v[i - 1] - 0.5);
        bins[std::min(19, int(v[i] * 20))]++;
    }
    const double mean = sum / n, var = sq / n - mean * mean;
    EXPECT_NEAR(mean, 0.5, 4 * std::sqrt(1.0 / 12 / n));
    EXPECT_NEAR(var, 1.0 / 12, 0.002);
    // Lag-one serial correlation of an independent sequence is 0 +- 1/sqrt(n).
    EXPECT_NEAR(lag / (n - 1) * 12, 0.0, 4 / std::sqrt(double(n)));
    // Chi-square over 20 equal bins, 19 degrees of freedom: 43.8 is the 0.1 % point.
    double chi = 0, e = n / 20.0;
    for (int c : bins) chi += (c - e) * (c - e) / e;
    EXPECT_LT(chi, 43.8);
}

TEST(Random, GaussianDeviatesComeInPairs) {
    RandomState RANDOMSTATE;
    int16_t idum = 0;
    // From the first two uniforms of seed 0: V1 = 2 * 0.27427199 - 1 and
    // V2 = 2 * 0.56906086 - 1 give R = 0.2038 + 0.0191 < 1, so the first pair
    // is accepted: the call returns V2 * FAC and keeps V1 * FAC.
    const double v1 = 2 * 0.27427199 - 1, v2 = 2 * 0.56906086 - 1, r = v1 * v1 + v2 * v2;
    const double fac = std::sqrt(-2 * std::log(r) / r);
    EXPECT_NEAR(GAUSSDEV(idum, RANDOMSTATE), v2 * fac, 2e-6);
    const integer ix1 = RANDOMSTATE.IX1;
    EXPECT_NEAR(GAUSSDEV(idum, RANDOMSTATE), v1 * fac, 2e-6);
    EXPECT_EQ(RANDOMSTATE.IX1, ix1);  // the second call drew no uniform value
}

TEST(Random, GaussianStatistics) {
    RandomState RANDOMSTATE;
    int16_t idum = -3;
    const int n = 200000;
    double sum = 0, sq = 0;
    int inside = 0;
    for (int i = 0; i < n; ++i) {
        real g = GAUSSDEV(idum, RANDOMSTATE);
        ASSERT_TRUE(std::isfinite(g));
        sum += g;
        sq += double(g) * g;
        if (std::fabs(g) < 1) ++inside;
    }
    const double mean = sum / n;
    EXPECT_NEAR(mean, 0.0, 4 / std::sqrt(double(n)));
    EXPECT_NEAR(sq / n - mean * mean, 1.0, 0.015);
    EXPECT_NEAR(double(inside) / n, 0.682689, 0.005);
}

// Two uniform values of exactly one half put the point at the centre of the
// circle, where the polar formula would give 0 times infinity: that point is
// drawn again like one outside the circle.
TEST(Random, GaussianNeverNaNAtTheCentre) {
    std::vector<real> script{0.5f, 0.5f, 1.0f, 0.5f, 0.75f, 0.5f};
    std::size_t k = 0;
    real second = 0;
    real first = qv::detail::polar_pair([&] { return script.at(k++); }, second);
    EXPECT_EQ(k, 6u);  // the centre and the rim were both rejected
    EXPECT_TRUE(std::isfinite(first));
    EXPECT_TRUE(std::isfinite(second));
    // V1 = 0.5, V2 = 0: R = 0.25, FAC = sqrt(-2 ln 0.25 / 0.25).
    EXPECT_FLOAT_EQ(second, 0.5f * std::sqrt(-2 * std::log(0.25f) / 0.25f));
    EXPECT_EQ(first, 0.0f);
}
