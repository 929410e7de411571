// The grids' counts of the leading usable values of a column that a side file
// filled (the rest of the column holds the -999 marker).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dialogs/grid_frame.h"

using namespace qv;

namespace {

// Fills a side file's column past its values; both counts stop at the first one, so a value after
// it is never counted.
constexpr real MISSING = -999.0f;
constexpr real NaN = std::numeric_limits<real>::quiet_NaN();
constexpr real INF = std::numeric_limits<real>::infinity();

// Pads the values to 1000 entries with the marker, e.g. {10, 20, 30} becomes three values then 997
// markers.
std::vector<real> side_file_column(std::vector<real> values) {
    values.resize(1000, MISSING);
    return values;
}

}  // namespace

TEST(KountValues, CountsTheLeadingUsableValues) {
    struct Case {
        const char* what;
        std::vector<real> a;
        integer n;
        integer positive;  // KOUNTVALUES
        integer nonneg;    // KOUNTVALUESLT
    };
    // KOUNTVALUES stops at the first value not above zero, KOUNTVALUESLT at the first below zero.
    // NaN stops neither, so {0.5, 0, 2} gives 1 and 3, and {INF, -INF, 1} gives 1 for both.
    const Case cases[] = {
        {"an empty side file", side_file_column({}), 1000, 0, 0},
        {"markers after three values", side_file_column({10, 20, 30}), 1000, 3, 3},
        {"a marker in the middle", {1, MISSING, 2}, 3, 1, 1},
        {"no marker: all N values", {1, 2, 3}, 3, 3, 3},
        {"only the first N are looked at", {1, 2, MISSING}, 2, 2, 2},
        {"NaN first", {NaN, 1, 2}, 3, 3, 3},
        {"NaN in the middle", side_file_column({1, NaN, 2}), 1000, 3, 3},
        {"NaN last", {1, 2, NaN}, 3, 3, 3},
        {"zero", {0.5f, 0.0f, 2.0f}, 3, 1, 3},
        {"negative zero", {0.5f, -0.0f, 2.0f}, 3, 1, 3},
        {"zero first", {0.0f, 1.0f, MISSING}, 3, 0, 2},
        {"the smallest values either side of zero",
         {std::numeric_limits<real>::denorm_min(), 0.0f, -std::numeric_limits<real>::denorm_min(), 1.0f}, 4, 1, 2},
        {"infinities", {INF, -INF, 1.0f}, 3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The view holds only the first n entries, so a marker at n + 1 is never reached.
        const View1<const real> a = View1<const real>(c.a).first(c.n);
        EXPECT_EQ(KOUNTVALUES(a), c.positive);
        EXPECT_EQ(KOUNTVALUESLT(a), c.nonneg);
    }
}

TEST(KountValues, NoEntriesToExamineGivesZeroWithoutLookingAtTheArray) {
    // A null pointer with a zero or negative length shows that neither count reads the array then.
    for (integer n : {0, -1, -1000}) {
        EXPECT_EQ(KOUNTVALUES(View1<const real>(nullptr, n)), 0);
        EXPECT_EQ(KOUNTVALUESLT(View1<const real>(nullptr, n)), 0);
    }
}
