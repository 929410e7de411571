// Splitting and deleting layers of the layered model: values, thicknesses or
// depths, limits and flags.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dialogs/layer_split.h"
#include "kit/kit_test.h"
#include "sounding/record_shape.h"
#include "tests/support/records.h"

namespace {

using namespace qv;

// A model of the given layer values (resistivities, then IP values when ip
// is not empty) and distances. Every parameter j gets its own limits
// (PARU = 1000 + j, PARD = j) and is fixed and limited, so that what moves
// where can be told.
SOUNDING model(const std::vector<real>& rho, const std::vector<real>& ip, const std::vector<real>& dist,
               bool depth) {
    SOUNDING S;
    MODEL& M = S.M;
    std::vector<real> values = rho;
    values.insert(values.end(), ip.begin(), ip.end());
    qvtest::set_layers(M, ip.empty() ? 1 : 2, values, dist);
    M.LDEPTH = depth;
    M.LFIX.fill(logical(true));
    M.LMTP.fill(logical(true));
    for (integer j = 1; j <= M.NPAR; ++j) {
        M.PARU(j) = 1000.0f + real(j);
        M.PARD(j) = real(j);
    }
    return S;
}

std::vector<real> values(const Array1<real>& a) {
    std::vector<real> v;
    for (integer j = 1; j <= a.size(); ++j) v.push_back(a(j));
    return v;
}

void expect_values(const Array1<real>& a, const std::vector<real>& want) {
    const std::vector<real> got = values(a);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-4f * std::fabs(want[k])) << k;
}

// The model stays consistent: counts and the five arrays agree.
void expect_shape(const MODEL& M, integer nlayer) {
    EXPECT_EQ(M.NLAYER, nlayer);
    EXPECT_EQ(M.NPAR, M.NPROP * nlayer + nlayer - 1);
    for (integer n : {M.PAR.size(), M.PARU.size(), M.PARD.size(), M.LFIX.size(), M.LMTP.size()})
        EXPECT_EQ(n, M.NPAR);
}

struct SplitCase {
    const char* what;
    bool depth;
    integer L;
    std::vector<real> dist;      // of the three-layer model 15 / 30 / 100
    std::vector<real> par;       // the whole PAR afterwards
};

TEST(LayerSplit, SplitAndDeleteThreeLayers) {
    const SplitCase cases[] = {
        {"split 2, thicknesses", false, 2, {5, 10}, {15, 27, 30, 100, 5, 5, 5}},
        {"split 2, depths", true, 2, {5, 15}, {15, 27, 30, 100, 5, 10, 15}},
        {"split the half-space, thicknesses", false, 3, {5, 10}, {15, 30, 90, 100, 5, 10, 10}},
        {"split the half-space, depths", true, 3, {5, 15}, {15, 30, 90, 100, 5, 15, 25}},
        {"split 1, depths", true, 1, {5, 15}, {13.5f, 15, 30, 100, 2.5f, 5, 15}},
        {"split 1, thicknesses", false, 1, {5, 10}, {13.5f, 15, 30, 100, 2.5f, 2.5f, 10}},
        {"delete 2, thicknesses", false, -2, {5, 10}, {15, 100, 5}},
        {"delete 2, depths", true, -2, {5, 15}, {15, 100, 5}},
        {"delete 1, thicknesses", false, -1, {5, 10}, {30, 100, 10}},
        {"delete 1, depths", true, -1, {5, 15}, {30, 100, 15}},
        {"delete the half-space, thicknesses", false, -3, {5, 10}, {15, 30, 5}},
        {"delete the half-space, depths", true, -3, {5, 15}, {15, 30, 5}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING S = model({15, 30, 100}, {}, c.dist, c.depth);
        MODELINSERTDELETE(S, c.L);
        expect_shape(S.M, c.L > 0 ? 4 : 2);
        expect_values(S.M.PAR, c.par);
        EXPECT_EQ(bool(S.M.LDEPTH), c.depth);
    }
    EXPECT_TRUE(kit::test::prompts().empty());
}

// The split layer moves down with its limits and flags; the new layer and the
// new boundary are free and unlimited, the new value with the split layer's
// limits and the new boundary with itself as both limits.
TEST(LayerSplit, LimitsAndFlagsTravelWithTheirParameters) {
    SOUNDING S = model({15, 30, 100}, {1, 2, 3}, {5, 10}, false);
    // Parameters: rho 1..3, ip 4..6, thicknesses 7..8.
    MODELINSERTDELETE(S, 2);
    const MODEL& M = S.M;
    expect_shape(M, 4);
    expect_values(M.PAR, {15, 27, 30, 100, 1, 1.8f, 2, 3, 5, 5, 5});
    // Old parameter j's limits were (1000 + j, j); where each went:
    const integer from[] = {1, 2, 2, 3, 4, 5, 5, 6, 7, 0, 8};
    const bool fresh[] = {false, true, false, false, false, true, false, false, false, true, false};
    for (integer j = 1; j <= M.NPAR; ++j) {
        SCOPED_TRACE(j);
        const integer o = from[j - 1];
        if (o > 0) {
            EXPECT_EQ(M.PARU(j), 1000.0f + real(o));
            EXPECT_EQ(M.PARD(j), real(o));
        } else {
            EXPECT_EQ(M.PARU(j), M.PAR(j));
            EXPECT_EQ(M.PARD(j), M.PAR(j));
        }
        EXPECT_EQ(bool(M.LFIX(j)), !fresh[j - 1]);
        EXPECT_EQ(bool(M.LMTP(j)), !fresh[j - 1]);
    }

    // Deleting keeps the rest as they were.
    SOUNDING D = model({15, 30, 100}, {1, 2, 3}, {5, 10}, false);
    D.M.LFIX(5) = false;
    MODELINSERTDELETE(D, -1);
    expect_shape(D.M, 2);
    expect_values(D.M.PAR, {30, 100, 2, 3, 10});
    expect_values(D.M.PARU, {1002, 1003, 1005, 1006, 1008});
    EXPECT_FALSE(D.M.LFIX(3));
    EXPECT_TRUE(D.M.LFIX(4));
}

// Models with no boundary to halve or to extrapolate from still get a sound
// boundary below the surface.
TEST(LayerSplit, ModelsWithoutABoundaryToCopy) {
    for (bool depth : {false, true}) {
        SCOPED_TRACE(depth ? "depths" : "thicknesses");
        // One layer: the new boundary lies in the middle of the abscissae.
        SOUNDING S = model({50}, {}, {}, depth);
        ASSERT_TRUE(DATARESIZE(S, 3, 1, 1, false));
        S.TIME(1, 1) = 2;
        S.TIME(2, 1) = 20;
        S.TIME(3, 1) = 200;
        MODELINSERTDELETE(S, 1);
        expect_shape(S.M, 2);
        expect_values(S.M.PAR, {45, 50, 20});
    }
    // Without data the boundary still lies below the surface.
    SOUNDING E = model({50}, {}, {}, true);
    MODELINSERTDELETE(E, 1);
    expect_shape(E.M, 2);
    EXPECT_GT(E.M.PAR(3), 0.0f);
    // The half-space of a two-layer depth model: as deep again below the
    // boundary as the boundary lies below the surface.
    SOUNDING T = model({10, 100}, {}, {8}, true);
    MODELINSERTDELETE(T, 2);
    expect_values(T.M.PAR, {10, 90, 100, 8, 16});
}

TEST(LayerSplit, RefusalsChangeNothing) {
    SOUNDING one = model({50}, {}, {}, false);
    kit::test::answerMessageBox(1);
    MODELINSERTDELETE(one, -1);
    expect_shape(one.M, 1);
    expect_values(one.M.PAR, {50});
    ASSERT_EQ(kit::test::prompts().size(), 1u);
    EXPECT_EQ(kit::test::prompts()[0].text, "Cannot delete layer from single layer model");
    EXPECT_EQ(kit::test::prompts()[0].caption, "Tessaron Library Message");

    for (integer L : {0, 4, -4}) {
        SCOPED_TRACE(L);
        SOUNDING S = model({15, 30, 100}, {}, {5, 10}, false);
        MODELINSERTDELETE(S, L);
        expect_shape(S.M, 3);
        expect_values(S.M.PAR, {15, 30, 100, 5, 10});
    }
    // A model whose arrays are shorter than its counts is left alone.
    SOUNDING bad = model({15, 30, 100}, {}, {5, 10}, false);
    bad.M.LMTP.allocate(2);
    MODELINSERTDELETE(bad, 2);
    EXPECT_EQ(bad.M.NLAYER, 3);
    EXPECT_EQ(kit::test::prompts().size(), 1u);
}

}  // namespace
