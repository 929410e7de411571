#include "lib/types.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(Types, LogicalStoresMinusOneAndTestsLowestBit) {
    logical t = true, f = false;
    EXPECT_EQ(t.raw, -1);
    EXPECT_EQ(f.raw, 0);
    EXPECT_TRUE(bool(logical::from_raw(1)));
    EXPECT_FALSE(bool(logical::from_raw(2)));  // an even value is false in the files
    EXPECT_FALSE(bool(!t));
}

TEST(Types, FixedTextPadsAndComparesFullWidth) {
    fstr<20> a("Wenner Array");
    EXPECT_EQ(std::string(a.view()), "Wenner Array        ");
    EXPECT_TRUE(a == "Wenner Array        ");
    EXPECT_FALSE(a == fstr<20>("Wenner Array x"));
    EXPECT_EQ(a.trimmed(), "Wenner Array");
    EXPECT_EQ(a(1), 'W');
    fstr<4> cut("abcdefg");
    EXPECT_EQ(std::string(cut.view()), "abcd");
}

TEST(Types, ArraysAreOneBasedAndColumnMajor) {
    Array2<real> t(3, 2);
    t(1, 1) = 1; t(3, 1) = 3; t(1, 2) = 4; t(3, 2) = 6;
    EXPECT_EQ(t.data()[0], 1.0f);
    EXPECT_EQ(t.data()[2], 3.0f);
    EXPECT_EQ(t.data()[3], 4.0f);
    EXPECT_EQ(t.column(2)[2], 6.0f);
    Array1<integer> a(4, 7);
    EXPECT_EQ(a(1), 7);
    EXPECT_EQ(a(4), 7);
    EXPECT_EQ(a.size(), 4);
}

#ifdef QV_BOUNDS_CHECK
TEST(TypesDeathTest, IndexOutsideTheExtentStops) {
    Array1<real> a(2);
    EXPECT_DEATH(a(3), "outside");
    Array2<real> b(2, 2);
    EXPECT_DEATH(b(0, 1), "outside");
}
#endif
