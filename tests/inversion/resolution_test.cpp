#include "inversion/resolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "inversion/inversion_state.h"

using namespace qv;

namespace {

using Mat = std::vector<std::vector<double>>;

// Inverse by Gauss-Jordan elimination with partial pivoting, in double.
Mat inverse(Mat a) {
    const std::size_t n = a.size();
    Mat inv(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) inv[i][i] = 1;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t p = k;
        for (std::size_t i = k + 1; i < n; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
        std::swap(a[k], a[p]);
        std::swap(inv[k], inv[p]);
        const double d = a[k][k];
        for (std::size_t j = 0; j < n; ++j) a[k][j] /= d, inv[k][j] /= d;
        for (std::size_t i = 0; i < n; ++i) {
            if (i == k) continue;
            const double f = a[i][k];
            for (std::size_t j = 0; j < n; ++j) a[i][j] -= f * a[k][j], inv[i][j] -= f * inv[k][j];
        }
    }
    return inv;
}

Mat mul(const Mat& a, const Mat& b) {
    Mat c(a.size(), std::vector<double>(b[0].size(), 0.0));
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b[0].size(); ++j)
            for (std::size_t k = 0; k < b.size(); ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}

Mat transpose(const Mat& a) {
    Mat t(a[0].size(), std::vector<double>(a.size()));
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < a[0].size(); ++j) t[j][i] = a[i][j];
    return t;
}

void load_ata(InversionWork& WORK, const Mat& ata) {
    const integer n = integer(ata.size());
    ASSERT_EQ(ALLOCWORK(WORK.ATA, int64_t(n) * n), 0);
    for (integer c = 1; c <= n; ++c)
        for (integer i = 1; i <= n; ++i) WORK.ATA((c - 1) * n + i) = real(ata[i - 1][c - 1]);
}

real packed(const InversionWork& WORK, integer i, integer c) { return WORK.ATA(integer(PACKEDINDEX(i, c))); }

}  // namespace

// A small sensitivity matrix with columns of different scale, as log
// sensitivities of resistivities and thicknesses are: the resolution matrix
// must equal (A^T A + lambda I)^-1 A^T A computed independently in double.
TEST(Resolution, EqualsDampedInverseTimesNormalMatrix) {
    InversionWork WORK;
    const Mat A = {{0.9, 0.1, -0.3, 0.02},  {0.7, 0.25, -0.5, 0.05}, {0.4, 0.5, -0.6, 0.1},
                   {0.2, 0.7, -0.4, 0.3},   {0.05, 0.8, -0.1, 0.6}, {0.01, 0.6, 0.05, 0.9},
                   {0.0, 0.4, 0.1, 1.1}};
    const Mat ata = mul(transpose(A), A);
    for (double lambda : {0.5, 0.05, 0.005}) {
        load_ata(WORK, ata);
        Mat damped = ata;
        for (std::size_t i = 0; i < 4; ++i) damped[i][i] += lambda;
        const Mat R = mul(inverse(damped), ata);
        real lam = real(lambda);
        logical lres = false;
        RESOLV(lam, lres, 4, WORK);
        EXPECT_TRUE(lres);
        for (integer c = 1; c <= 4; ++c)
            for (integer i = 1; i <= c; ++i)
                EXPECT_NEAR(packed(WORK, i, c), R[i - 1][c - 1], 2e-4 * (1 + std::fabs(R[i - 1][c - 1])))
                    << "lambda " << lambda << " R(" << i << "," << c << ")";
        // Less damping resolves better: the trace grows towards the parameter count.
        double trace = 0;
        for (integer i = 1; i <= 4; ++i) trace += packed(WORK, i, i);
        EXPECT_GT(trace, 0.0);
        EXPECT_LT(trace, 4.0);
    }
}

TEST(Resolution, PackingOrderIsUpperTriangleByColumns) {
    InversionWork WORK;
    // Diagonal normal matrix diag(1, 3, 9) with lambda 1: R = diag(1/2, 3/4, 9/10).
    load_ata(WORK, {{1, 0, 0}, {0, 3, 0}, {0, 0, 9}});
    real lam = 1;
    logical lres = false;
    RESOLV(lam, lres, 3, WORK);
    const std::vector<real> expect{0.5f, 0, 0.75f, 0, 0, 0.9f};  // R11 R12 R22 R13 R23 R33
    for (integer k = 1; k <= 6; ++k) EXPECT_NEAR(WORK.ATA(k), expect[k - 1], 1e-6) << k;
    EXPECT_EQ(PACKEDINDEX(2, 3), 5);
    EXPECT_EQ(PACKEDINDEX(3, 2), 5);
}

TEST(Resolution, IdentityAndNegativeDamping) {
    InversionWork WORK;
    load_ata(WORK, {{1, 0}, {0, 1}});
    real lam = -1;
    logical lres = false;
    RESOLV(lam, lres, 2, WORK);
    EXPECT_EQ(lam, 1.0f);  // the caller's variable holds the absolute value
    EXPECT_FLOAT_EQ(packed(WORK, 1, 1), 0.5f);
    EXPECT_FLOAT_EQ(packed(WORK, 2, 2), 0.5f);
    EXPECT_EQ(packed(WORK, 1, 2), 0.0f);
}

// A fixed parameter has a zero sensitivity column, so a zero row and column
// in ATA; its row and column of R are zero while the others are resolved.
TEST(Resolution, FixedParameterHasZeroRowAndColumn) {
    InversionWork WORK;
    load_ata(WORK, {{2, 0, 1}, {0, 0, 0}, {1, 0, 3}});
    real lam = 0.1f;
    logical lres = false;
    RESOLV(lam, lres, 3, WORK);
    for (integer i = 1; i <= 3; ++i) {
        EXPECT_EQ(packed(WORK, i, 2), 0.0f);
    }
    EXPECT_GT(packed(WORK, 1, 1), 0.9f);
    EXPECT_GT(packed(WORK, 3, 3), 0.9f);
}

// Everything fixed: the search made no trial, the damping is 0 and ATA is
// zero; the elimination stops at the first pivot and R is all zeros.
TEST(Resolution, ZeroMatrixAndZeroDamping) {
    InversionWork WORK;
    load_ata(WORK, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    real lam = 0;
    logical lres = false;
    RESOLV(lam, lres, 3, WORK);
    EXPECT_TRUE(lres);
    for (integer k = 1; k <= 6; ++k) EXPECT_EQ(WORK.ATA(k), 0.0f);
}

TEST(Resolution, WorkSizesDoNotWrapIn32Bits) {
    Array1<real> a;
    // 65536 squared wraps to 0 in 32 bits; counted in 64 bits it is refused.
    EXPECT_EQ(ALLOCWORK(a, int64_t(65536) * 65536), ISTAT_NOMEM);
    EXPECT_FALSE(a.allocated());
    Array2<real> b;
    EXPECT_EQ(ALLOCWORK(b, 70000, 70000), ISTAT_NOMEM);
    EXPECT_EQ(ALLOCWORK(a, 10), 0);
    EXPECT_EQ(a.size(), 10);
}
