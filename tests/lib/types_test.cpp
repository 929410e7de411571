#include "lib/types.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

TEST(Types, ViewsReachTheValuesTheyAreMadeFrom) {
    Array1<real> a(3);
    View1<real> va = a;
    va(3) = 5;
    EXPECT_EQ(a(3), 5.0f);
    EXPECT_EQ(va.size(), 3);
    const Array1<real>& ca = a;
    View1<const real> vc = ca;
    EXPECT_EQ(vc(3), 5.0f);
    View1<const real> from_writable = va;
    EXPECT_EQ(from_writable.data(), a.data());

    // Column 2 of a 3 x 2 array is its values 4..6.
    Array2<real> t(3, 2);
    for (integer i = 1; i <= 6; ++i) t.data()[i - 1] = real(i);
    View1<real> c2 = column_view(t, 2);
    EXPECT_EQ(c2.size(), 3);
    EXPECT_EQ(c2(1), 4.0f);
    EXPECT_EQ(c2(3), 6.0f);
    c2(2) = 50;
    EXPECT_EQ(t(2, 2), 50.0f);
    EXPECT_EQ(column_view(std::as_const(t), 1)(3), 3.0f);

    // A part keeps its own 1-based numbering.
    View1<real> mid = va.part(2, 2);
    EXPECT_EQ(mid.size(), 2);
    EXPECT_EQ(&mid(1), &a(2));
    EXPECT_EQ(va.first(0).size(), 0);
    EXPECT_EQ(va.part(4, 0).size(), 0);

    // A flat array laid out as a matrix: column-major, as the 2-D arrays are.
    View2<real> m(View1<real>(a), 1, 3);
    EXPECT_EQ(&m(1, 3), &a(3));
    EXPECT_EQ(m.column(2).size(), 1);
    View2<const real> tv = std::as_const(t);
    EXPECT_EQ(tv(2, 2), 50.0f);
    EXPECT_EQ(tv.extent1(), 3);
    EXPECT_EQ(tv.extent2(), 2);

    std::vector<real> v{1, 2};
    EXPECT_EQ(View1<const real>(v)(2), 2.0f);

    // Through a handle to the array, as the sounding holds its shared arrays.
    struct Handle {
        Array2<real> a{2, 2};
        Array2<real>* operator->() { return &a; }
        Array2<real>& operator*() { return a; }
        const Array2<real>& operator*() const { return a; }
        const Array2<real>* operator->() const { return &a; }
    } h;
    column_view(h, 2)(2) = 7;
    EXPECT_EQ(h.a(2, 2), 7.0f);
    const Handle& ch = h;
    EXPECT_EQ(column_view(ch, 2)(2), 7.0f);
    EXPECT_EQ(View1<real>(v.data(), -4).size(), 0);  // a negative count is empty
}

#ifdef QV_BOUNDS_CHECK
TEST(TypesDeathTest, ViewIndexOutsideTheViewStops) {
    Array1<real> a(4);
    View1<real> v = a;
    EXPECT_DEATH(v(0), "outside");
    EXPECT_DEATH(v(5), "outside");
    // A part is checked against its own count, not against the storage.
    View1<real> p = v.part(2, 2);
    EXPECT_DEATH(p(3), "outside");
    EXPECT_DEATH(v.part(4, 2), "outside");
    EXPECT_DEATH(v.part(0, 1), "outside");
    EXPECT_DEATH(v.first(-1), "outside");
    Array2<real> t(2, 3);
    EXPECT_DEATH(column_view(t, 4), "outside");
    EXPECT_DEATH(column_view(t, 1)(3), "outside");
    View2<real> m = t;
    EXPECT_DEATH(m(3, 1), "outside");
    EXPECT_DEATH(m(1, 0), "outside");
    EXPECT_DEATH(View2<real>(v, 2, 3), "outside");  // six values asked of four
}
#endif
