// The weight tables against figures taken from the published tables, not from
// the generated code: count, first and last weight, sums, and the largest weight
// with its index. Public copies of these tables have had dropped separators and
// digit typos; a count or a sum catches the first, the sums and the per-value
// comparison with the source files (when they are at hand) the second.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forward/filter_tables.h"

namespace qv {
namespace {

struct Pin {
    const char* name;
    const real* w;
    integer n;
    double first, last;
    double sum, sum_abs;
    integer imax;
    double wmax;
    const char* file;  // source file in the shared filter folder, or "" for the designed table
};

const Pin PINS[] = {
    {"J0 half", HANKELWT, 283, 2.1969101e-11, -1.7064873e-13, 0.99999997, 3.954592969, 143, -0.47342635,
     "anderson1979_hankel_j0_283.txt"},
    {"J1 half", HANKELWT + 283, 283, -4.2129715e-16, -8.2740936e-11, 0.99999997, 3.550124245, 142, 0.47014634,
     "anderson1979_hankel_j1_283.txt"},
    {"cosine", FOURTWT, 281, 5.1178101e-14, -5.6047478e-14, 9.6e-8, 9.723953113, 161, 1.3766748,
     "anderson_cosine_281.txt"},
    // The designed table: all weights are positive, rising to 0.2/pi at the top.
    {"J1 squared", FILT441WT, 441, 6.4975685e-57, 0.063661972, 14.8427657, 14.8427657, 215, 0.13139018, ""},
};

double true_weight(const Pin& p, integer i) { return double(p.w[i - 1]) * 1e-20; }

TEST(FilterTables, PinnedFigures) {
    EXPECT_EQ(sizeof(HANKELWT) / sizeof(real), 566u);
    EXPECT_EQ(sizeof(FOURTWT) / sizeof(real), 281u);
    EXPECT_EQ(sizeof(FILT441WT) / sizeof(real), 441u);
    for (const Pin& p : PINS) {
        SCOPED_TRACE(p.name);
        EXPECT_NEAR(true_weight(p, 1), p.first, 2e-7 * std::fabs(p.first));
        EXPECT_NEAR(true_weight(p, p.n), p.last, 2e-7 * std::fabs(p.last));
        double sum = 0, sum_abs = 0, wmax = 0;
        integer imax = 0;
        for (integer i = 1; i <= p.n; ++i) {
            double w = true_weight(p, i);
            sum += w;
            sum_abs += std::fabs(w);
            if (std::fabs(w) > std::fabs(wmax)) {
                wmax = w;
                imax = i;
            }
        }
        // Single-precision storage moves the sums by a few parts in 1e8.
        EXPECT_NEAR(sum, p.sum, 1e-7 * p.sum_abs);
        EXPECT_NEAR(sum_abs, p.sum_abs, 1e-7 * p.sum_abs);
        EXPECT_EQ(imax, p.imax);
        EXPECT_NEAR(wmax, p.wmax, 1e-7 * std::fabs(p.wmax));
    }
}

// Stored values (times 1e20) as the program has always shown them.
TEST(FilterTables, StoredFormOfTheTellingWeights) {
    struct Case {
        const real* w;
        integer i;
        double stored;
    } cases[] = {
        {HANKELWT, 1, 2.1969101e9},        {HANKELWT, 2, 4.1201159e11},     {HANKELWT, 3, -6.1322979e11},
        {HANKELWT, 282, 9.050537e6},       {HANKELWT, 283, -1.7064872e7},   {HANKELWT, 143, -4.7342635e19},
        {HANKELWT, 284, -4.2129715e4},     {HANKELWT, 285, 5.3667031e5},    {HANKELWT, 286, -7.1183962e5},
        {HANKELWT, 565, 1.2361991e10},     {HANKELWT, 566, -8.2740936e9},   {HANKELWT, 283 + 142, 4.7014633e19},
        {FOURTWT, 1, 5.117810e6},          {FOURTWT, 2, 2.943385e6},        {FOURTWT, 3, 2.5492522e6},
        {FOURTWT, 280, 7.2515265e6},       {FOURTWT, 281, -5.604748e6},     {FOURTWT, 161, 1.3766748e20},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.w[c.i - 1], c.stored, 3e-7 * std::fabs(c.stored)) << c.i;
}

std::filesystem::path shared_filter_folder() {
    const char* env = std::getenv("QV_FILTER_DATA");
    std::vector<std::filesystem::path> candidates;
    if (env) candidates.emplace_back(env);
    // The shared data folder sits beside the repository (or beside the folder of
    // work trees); the test data folder need not exist, so resolve lexically.
    const std::filesystem::path data(QV_TEST_DATA);
    candidates.push_back((data / "../../../shared/data/filters").lexically_normal());
    candidates.push_back((data / "../../../../shared/data/filters").lexically_normal());
    for (const auto& c : candidates)
        if (std::filesystem::exists(c / "anderson_cosine_281.txt")) return c;
    return {};
}

std::vector<double> read_table(const std::filesystem::path& file) {
    std::vector<double> v;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        v.push_back(std::stod(line));
    }
    return v;
}

TEST(FilterTables, EveryWeightMatchesItsSourceFile) {
    std::filesystem::path folder = shared_filter_folder();
    if (folder.empty()) GTEST_SKIP() << "published filter tables not found beside the repository";
    for (const Pin& p : PINS) {
        if (!*p.file) continue;
        SCOPED_TRACE(p.name);
        std::vector<double> src = read_table(folder / p.file);
        ASSERT_EQ(integer(src.size()), p.n);
        for (integer i = 1; i <= p.n; ++i)
            ASSERT_NEAR(true_weight(p, i), src[std::size_t(i - 1)], 1e-7 * std::fabs(src[std::size_t(i - 1)]))
                << "index " << i;
    }
}

// The shared folder may hold a 441-point J1-squared table designed elsewhere by
// another method. Both are to compute the same transform, so on kernels in
// their design range they must agree (the abscissa rule is the same).
TEST(FilterTables, DesignedJ1SquaredFilterAgreesWithAnIndependentDesign) {
    std::filesystem::path folder = shared_filter_folder();
    if (folder.empty() || !std::filesystem::exists(folder / "j1squared_441.txt"))
        GTEST_SKIP() << "no independent 441-point table at hand";
    std::vector<double> other = read_table(folder / "j1squared_441.txt");
    ASSERT_EQ(other.size(), 441u);
    auto transform = [](auto weight, double (*kernel)(double, double), double p, double r) {
        double s = 0;
        for (int i = 1; i <= 441; ++i) s += weight(i) * kernel(std::exp(0.2 * i - FILT441_ORIGIN) / r, p);
        return s / r;
    };
    auto ours = [](int i) { return double(FILT441WT[i - 1]) * 1e-20; };
    auto theirs = [&](int i) { return other[std::size_t(i - 1)]; };
    double (*kernels[])(double, double) = {
        [](double x, double p) { return x * std::exp(-p * p * x * x); },
        [](double x, double p) { return x * std::exp(-p * x); },
        [](double x, double p) { return x * x / (1 + std::pow(p * x, 4)); },
    };
    for (auto kernel : kernels)
        for (double p : {0.01, 0.3, 1.0, 3.0, 100.0}) {
            double a = transform(ours, kernel, p, 1.0), b = transform(theirs, kernel, p, 1.0);
            EXPECT_NEAR(a, b, 1e-5 * std::fabs(b)) << "p " << p;
        }
}

// The TEM layers' cosine filter on the pairs int u^p e^-u cos(u t) du =
// Re[Gamma(p + 1) (1 - i t)^-(p + 1)]: late in a transient the sum cancels
// many-fold, so its error is measured against the sum of the terms' sizes,
// where the published 281-point filter keeps 1e-4 and this one 1e-8. The
// abscissae are the published filter's shifted by 51 places.
TEST(FilterTables, TemCosineFilterReproducesPowerLawPairs) {
    EXPECT_EQ(sizeof(COSWT) / sizeof(double), std::size_t(NCOSWT));
    EXPECT_NEAR(COSWT_ORIGIN - FOURT_ORIGIN, 51 * 0.2, 1e-12);
    for (double p : {0.5, 1.5, 2.5})
        for (double t = 1e-3; t < 1.1e3; t *= 10) {
            double sum = 0, size = 0;
            for (integer i = 1; i <= NCOSWT; ++i) {
                const double u = std::exp(0.2 * i - COSWT_ORIGIN) / t;
                const double term = COSWT[i - 1] * std::pow(u, p) * std::exp(-u);
                sum += term;
                size += std::fabs(term);
            }
            const double exact = t * (std::tgamma(p + 1) * std::pow(std::complex<double>(1, -t), -(p + 1))).real();
            EXPECT_NEAR(sum, exact, 3e-8 * size) << "p " << p << " t " << t;
        }
}

}  // namespace
}  // namespace qv
