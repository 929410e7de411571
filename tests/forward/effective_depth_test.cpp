// The effective depth of an EM conductivity reading against the depth where
// the coils' published cumulative response falls to 1/e, worked out by
// quadrature and root finding.
#include "forward/effective_depth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/forward/effective_depth_reference.h"

using namespace qv;

namespace {

// The reference itself, at two points where the cumulative response is known
// in closed form: 1 / sqrt(4 z^2 + 1) and sqrt(4 z^2 + 1) - 2 z.
TEST(EffDepth, ReferenceIntegratesThePublishedSensitivity) {
    for (long double z : {0.0L, 0.3L, 2.0L, 25.0L}) {
        const long double q = std::sqrt(4 * z * z + 1);
        EXPECT_NEAR(double(emdepth::cumulative(z, 'V')), double(1 / q), 1e-12) << double(z);
        EXPECT_NEAR(double(emdepth::cumulative(z, 'H')), double(q - 2 * z), 1e-12) << double(z);
    }
}

// Coil spacings from half a metre to 100 m, instruments on the ground up to
// eighty spacings above it (a short instrument carried high).
TEST(EffDepth, IsWhereTheCumulativeResponseFallsToOneOverE) {
    int checked = 0;
    for (real s : {0.5f, 1.0f, 3.66f, 10.0f, 20.0f, 40.0f, 100.0f})
        for (real h : {0.0f, 0.1f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f, 40.0f}) {
            for (char d : {'V', 'H'}) {
                const double want = emdepth::depth(s, h, d);
                EXPECT_NEAR(EFFDEPTH(s, h, d), want, 2e-5 * want) << s << " " << h << " " << d;
                ++checked;
            }
            EXPECT_EQ(EFFDEPTH(s, h, 'x'), EFFDEPTH(s, h, 'H')) << "anything but V is the horizontal dipole";
        }
    EXPECT_GT(checked, 80);
    // On the ground: 1.26 and 0.59 spacings.
    EXPECT_NEAR(EFFDEPTH(10, 0, 'V'), 12.638f, 2e-3);
    EXPECT_NEAR(EFFDEPTH(10, 0, 'H'), 5.876f, 2e-3);
}

TEST(EffDepth, AReadingWithoutADepthHasNone) {
    const real nan = std::numeric_limits<real>::quiet_NaN(), inf = std::numeric_limits<real>::infinity();
    for (real s : {0.0f, -1.0f, nan, inf})
        for (char d : {'V', 'H'}) EXPECT_EQ(EFFDEPTH(s, 1, d), NODEPTH) << s << d;
    EXPECT_EQ(EFFDEPTH(1, nan, 'V'), NODEPTH);
    EXPECT_EQ(EFFDEPTH(1, 1e30f, 'H'), NODEPTH);
}

}  // namespace
