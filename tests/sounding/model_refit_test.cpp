#include "sounding/model_refit.h"

#include <gtest/gtest.h>

#include <vector>

#include "sounding/record_shape.h"
#include "tests/support/records.h"

using namespace qv;
using qvtest::size_data;

namespace {

// A sounding of the given kind with npts points, ncomp components, IP column
// values ip, and a model of nl layers with nprop properties: resistivities
// 10, 20, ..., IP values 1, 2, ..., thicknesses 100, 200, ...; parameter k has
// the limits k+0.5 and k-0.5, and every third one is held.
SOUNDING make(const char* type, integer ncomp, const std::vector<real>& ip, integer nl, integer nprop) {
    SOUNDING S;
    S.STYPE = type;
    size_data(S, integer(std::max<std::size_t>(ip.size(), 1)), 1, ncomp);
    S.VOLTS.fill(50.0f);
    if (ncomp >= 2)
        for (integer i = 1; i <= integer(ip.size()); ++i) S.VOLTS(i, 2) = ip[std::size_t(i - 1)];
    MODEL& M = S.M;
    EXPECT_TRUE(MODELRESIZE(M, nl, nprop));
    for (integer k = 1; k <= M.NPAR; ++k) {
        M.PARU(k) = k + 0.5f;
        M.PARD(k) = k - 0.5f;
        M.LFIX(k) = k % 3 == 0;
        M.LMTP(k) = k % 2 == 0;
    }
    for (integer j = 1; j <= nl; ++j) M.PAR(j) = 10.0f * j;
    if (nprop == 2)
        for (integer j = 1; j <= nl; ++j) M.PAR(nl + j) = real(j);
    for (integer k = 1; k <= nl - 1; ++k) M.PAR(nprop * nl + k) = 100.0f * k;
    return S;
}

void remake(SOUNDING& S) { MODELREMAKE(S); }

using ModelRefit = ::testing::Test;

}  // namespace

// IP data arrive on a seven-layer resistivity model: the resistivities, then
// seven IP values at the mean of the IP column, then the six thicknesses, each
// old parameter with its limits and flags; the new IP values free.
TEST_F(ModelRefit, SchlumbergerWithIPGainsAnIPBlock) {
    SOUNDING S = make("Schlumberger Array  ", 2, {4, 8, 12}, 7, 1);
    const MODEL old = S.M;
    remake(S);
    const MODEL& M = S.M;
    ASSERT_EQ(M.NPROP, 2);
    ASSERT_EQ(M.NPAR, 20);
    ASSERT_EQ(M.PAR.size(), 20);
    for (integer j = 1; j <= 7; ++j) {
        EXPECT_EQ(M.PAR(j), old.PAR(j));
        EXPECT_EQ(M.PARU(j), old.PARU(j));
        EXPECT_EQ(M.LFIX(j), old.LFIX(j));
        EXPECT_EQ(M.LMTP(j), old.LMTP(j));
        EXPECT_EQ(M.PAR(7 + j), 8.0f);
        EXPECT_FALSE(M.LFIX(7 + j));
        EXPECT_FALSE(M.LMTP(7 + j));
    }
    for (integer k = 1; k <= 6; ++k) {
        EXPECT_EQ(M.PAR(14 + k), old.PAR(7 + k));
        EXPECT_EQ(M.PARD(14 + k), old.PARD(7 + k));
        EXPECT_EQ(M.LFIX(14 + k), old.LFIX(7 + k));
        EXPECT_EQ(M.LMTP(14 + k), old.LMTP(7 + k));
    }
}

// Missing IP values (above 1e10) are left out of the mean; with none left the
// IP values start at 0.
TEST_F(ModelRefit, IPStartSkipsMissingValues) {
    SOUNDING S = make("Wenner Array        ", 2, {10, 20, 1e20f}, 3, 1);
    remake(S);
    for (integer j = 4; j <= 6; ++j) EXPECT_EQ(S.M.PAR(j), 15.0f);
    SOUNDING T = make("Pole-Pole Array     ", 2, {1e20f, 2e10f}, 3, 1);
    remake(T);
    for (integer j = 4; j <= 6; ++j) EXPECT_EQ(T.M.PAR(j), 0.0f);
}

TEST_F(ModelRefit, DataWithoutIPDropTheIPBlock) {
    SOUNDING S = make("Schlumberger Array  ", 1, {}, 7, 2);
    const MODEL old = S.M;
    remake(S);
    ASSERT_EQ(S.M.NPROP, 1);
    ASSERT_EQ(S.M.NPAR, 13);
    ASSERT_EQ(S.M.LMTP.size(), 13);
    for (integer j = 1; j <= 7; ++j) EXPECT_EQ(S.M.PAR(j), old.PAR(j));
    for (integer k = 1; k <= 6; ++k) {
        EXPECT_EQ(S.M.PAR(7 + k), old.PAR(14 + k));
        EXPECT_EQ(S.M.PARU(7 + k), old.PARU(14 + k));
        EXPECT_EQ(S.M.LFIX(7 + k), old.LFIX(14 + k));
    }
}

// MaxMin, EM conductivity and MT know no IP: a two-property model loses its
// IP block whatever the component count; a one-property model stays.
TEST_F(ModelRefit, KindsWithoutIP) {
    for (const char* type : {"Vertical Coplanar   ", "Horizontal Coplanar ", "Vertical Coaxial    ",
                             "EM Conductivity Data", "Magnetotelluric Data"}) {
        SCOPED_TRACE(type);
        SOUNDING S = make(type, 2, {1, 2}, 4, 2);
        remake(S);
        EXPECT_EQ(S.M.NPROP, 1);
        EXPECT_EQ(S.M.NPAR, 7);
        EXPECT_EQ(S.M.PAR(5), 100.0f);
            SOUNDING T = make(type, 2, {1, 2}, 4, 1);
        const MODEL old = T.M;
        remake(T);
        EXPECT_EQ(T.M.NPAR, 7);
        EXPECT_EQ(T.M.PAR, old.PAR);
        }
}

// TEM loops and names from a file follow the data like the DC arrays.
TEST_F(ModelRefit, OtherNamesFollowTheData) {
    SOUNDING S = make("Central Loop TEM    ", 2, {3, 5}, 2, 1);
    remake(S);
    EXPECT_EQ(S.M.NPROP, 2);
    EXPECT_EQ(S.M.PAR(3), 4.0f);
    SOUNDING T = make("Something Else      ", 1, {}, 2, 2);
    remake(T);
    EXPECT_EQ(T.M.NPROP, 1);
}

// A one-layer model has no thickness: NPAR goes between 1 and 2.
TEST_F(ModelRefit, OneLayer) {
    SOUNDING S = make("Schlumberger Array  ", 2, {6}, 1, 1);
    remake(S);
    EXPECT_EQ(S.M.NPAR, 2);
    EXPECT_EQ(S.M.PAR(1), 10.0f);
    EXPECT_EQ(S.M.PAR(2), 6.0f);
    S.NCOMP = 1;
    remake(S);
    EXPECT_EQ(S.M.NPAR, 1);
    EXPECT_EQ(S.M.PAR(1), 10.0f);
}

// A model that already matches its data is left alone, arrays included.
TEST_F(ModelRefit, MatchingModelUnchanged) {
    for (integer ncomp : {1, 2}) {
        SOUNDING S = make("Dipole-Dipole Array ", ncomp, {1, 2}, 5, ncomp);
        const MODEL old = S.M;
        const real* data = S.M.PAR.data();
        remake(S);
        EXPECT_EQ(S.M.PAR.data(), data);
        EXPECT_EQ(S.M.PAR, old.PAR);
        EXPECT_EQ(S.M.LFIX, old.LFIX);
        EXPECT_EQ(S.M.NPAR, old.NPAR);
    }
}
