// Segment breaks and factors of Schlumberger soundings, and their use on the
// synthetics and on the data.
#include "forward/segment_shifts.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/forward/dc_sounding.h"

namespace qv {
namespace {

using test::dc_sounding;

// Spacings 1, 2, 3, 5 | 3, 5, 8, 10 with apparent resistivities 10 .. 60:
// one break after point 4, factor 20 / 40 (the pair 5 / 5 matches last).
SOUNDING segmented(bool with_voltages = false) {
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, {1, 2, 3, 5, 3, 5, 8, 10}, {100}, {});
    const real rho[] = {10, 12, 15, 20, 30, 40, 50, 60};
    if (with_voltages) {
        S.LVI = true;
        S.VOLTS.allocate(8, 3);
    }
    for (integer i = 1; i <= 8; ++i) {
        S.VOLTS(i, 1) = rho[i - 1];
        if (with_voltages) {
            S.VOLTS(i, 2) = 2 * rho[i - 1];
            S.VOLTS(i, 3) = 0.5f;
        }
        S.TIME(i, 2) = real(i) / 10;
        S.UVOLTS(i, 1) = real(i);
        S.LMASK(i, 1) = i == 6;
        S.SVOLT(i, 1) = 100 + real(i);
    }
    return S;
}

std::vector<real> column(const Array2<real>& a, integer c, integer n) {
    std::vector<real> v;
    for (integer i = 1; i <= n; ++i) v.push_back(a(i, c));
    return v;
}

TEST(Shifts, BreakAndFactorOfTheExample) {
    SOUNDING S = segmented();
    SHIFTP(S);
    ASSERT_EQ(S.NSHIFT, 1);
    ASSERT_EQ(S.SHIFTNPT.size(), 1);
    EXPECT_EQ(S.SHIFTNPT(1), 4);
    EXPECT_EQ(S.SHIFTFAC(1), 0.5f);
    EXPECT_EQ(S.VOLTS(1, 1), 10.0f);  // the data are left alone
}

// Long-spacing matching: the first segment is brought onto the second's level
// and the points whose spacings recur later go, with their error bars and masks.
TEST(Shifts, DataJoinedOnTheLongSpacingLevel) {
    SOUNDING S = segmented();
    SHIFTP(S);
    SHIFTU(S, true, false);
    EXPECT_EQ(S.NPTS, 6);
    EXPECT_EQ(S.NSHIFT, 0);
    EXPECT_EQ(column(*S.TIME, 1, 6), (std::vector<real>{1, 2, 3, 5, 8, 10}));
    EXPECT_EQ(column(*S.TIME, 2, 6), (std::vector<real>{0.1f, 0.2f, 0.5f, 0.6f, 0.7f, 0.8f}));
    EXPECT_EQ(column(*S.VOLTS, 1, 6), (std::vector<real>{20, 24, 30, 40, 50, 60}));
    EXPECT_EQ(column(*S.UVOLTS, 1, 6), (std::vector<real>{1, 2, 5, 6, 7, 8}));
    EXPECT_FALSE(S.LMASK(3, 1));
    EXPECT_TRUE(S.LMASK(4, 1));
    EXPECT_EQ(S.NSET(1), 6);
    EXPECT_EQ(S.SHIFTNPT.size(), 1);  // the arrays stay
}

TEST(Shifts, DataJoinedOnTheShortSpacingLevel) {
    SOUNDING S = segmented(true);
    SHIFTP(S);
    SHIFTU(S, true, true);
    EXPECT_EQ(S.NPTS, 6);
    EXPECT_EQ(column(*S.VOLTS, 1, 6), (std::vector<real>{10, 12, 15, 20, 25, 30}));
    // The voltage column follows the apparent resistivity; the current does not.
    EXPECT_EQ(column(*S.VOLTS, 2, 6), (std::vector<real>{20, 24, 30, 40, 50, 60}));
    EXPECT_EQ(column(*S.VOLTS, 3, 6), (std::vector<real>(6, 0.5f)));
}

TEST(Shifts, SyntheticsAcquireTheJumps) {
    SOUNDING S = segmented();
    SHIFTP(S);
    SHIFTU(S, false, false);
    EXPECT_EQ(column(S.SVOLT, 1, 8), (std::vector<real>{50.5f, 51, 51.5f, 52, 105, 106, 107, 108}));
    S = segmented();
    SHIFTP(S);
    SHIFTU(S, false, true);
    EXPECT_EQ(column(S.SVOLT, 1, 8), (std::vector<real>{101, 102, 103, 104, 210, 212, 214, 216}));
    EXPECT_EQ(S.NSHIFT, 1);
    EXPECT_EQ(S.NPTS, 8);
}

TEST(Shifts, NoBreaks) {
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, {1, 2, 3, 5, 8}, {100}, {});
    S.SVOLT.fill(3.0f);
    SHIFTP(S);
    EXPECT_EQ(S.NSHIFT, 0);
    SHIFTU(S, false, false);
    SHIFTU(S, true, false);
    EXPECT_EQ(S.NPTS, 5);
    EXPECT_EQ(S.SVOLT(2, 1), 3.0f);
    EXPECT_EQ(S.VOLTS(2, 1), 100.0f);
}

// Twelve breaks: twelve array elements, the first ten in force; the last
// segment in force runs to the end.
TEST(Shifts, AtMostTenBreaks) {
    std::vector<real> sp;
    for (int k = 0; k < 13; ++k) {
        sp.push_back(real(1 + k));
        sp.push_back(real(2 + k));
    }
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, sp, {100}, {});
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = real(i);
    SHIFTP(S);
    EXPECT_EQ(S.SHIFTNPT.size(), 12);
    EXPECT_EQ(S.NSHIFT, 10);
    for (integer k = 1; k <= 10; ++k) {
        EXPECT_EQ(S.SHIFTNPT(k), 2 * k);
        // Spacing 1 + k recurs at the start of the next segment.
        EXPECT_FLOAT_EQ(S.SHIFTFAC(k), real(2 * k) / real(2 * k + 1)) << k;
    }
}

TEST(Shifts, OtherArraysHaveNoSegments) {
    SOUNDING S = dc_sounding(TYPENAMES::WENNER, {1, 2, 1, 2}, {100}, {});
    S.NSHIFT = 3;
    S.SHIFTNPT.allocate(3, 1);
    S.SHIFTFAC.allocate(3, 2.0f);
    S.SVOLT.fill(1.0f);
    SHIFTP(S);
    EXPECT_EQ(S.NSHIFT, 0);
    EXPECT_EQ(S.SHIFTNPT.size(), 3);
    S.NSHIFT = 1;
    SHIFTU(S, false, false);
    EXPECT_EQ(S.SVOLT(1, 1), 1.0f);
}

// A break whose next segment repeats no spacing keeps factor 1; so does one
// whose only repeat has an observed 0, which would make the factor infinite.
TEST(Shifts, FactorOneWithoutAUsablePair) {
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, {1, 2, 3, 1.5f, 4, 6}, {100}, {});
    SHIFTP(S);
    ASSERT_EQ(S.NSHIFT, 1);
    EXPECT_EQ(S.SHIFTFAC(1), 1.0f);

    SOUNDING T = segmented();
    T.VOLTS(6, 1) = 0;  // the 5 / 5 pair
    T.VOLTS(5, 1) = 0;  // and the 3 / 3 pair
    SHIFTP(T);
    EXPECT_EQ(T.SHIFTFAC(1), 1.0f);
    SHIFTU(T, true, false);
    for (integer i = 1; i <= T.NPTS; ++i) EXPECT_TRUE(std::isfinite(T.VOLTS(i, 1))) << i;

    SOUNDING U = segmented();
    U.VOLTS(4, 1) = 0;  // before the break: the 3 / 3 pair still counts
    SHIFTP(U);
    EXPECT_EQ(U.SHIFTFAC(1), 0.5f);
}

// Nearly equal spacings count as a repeat.
TEST(Shifts, NearlyEqualSpacings) {
    SOUNDING S = dc_sounding(TYPENAMES::SCHLUMBERGER, {1, 2, 3, 2.0000005f, 4}, {100}, {});
    S.VOLTS(2, 1) = 30;
    S.VOLTS(4, 1) = 60;
    SHIFTP(S);
    EXPECT_EQ(S.SHIFTFAC(1), 0.5f);
}

}  // namespace
}  // namespace qv
