// The well-log record: the shape every user of it relies on, the segment
// boundaries the mouse inserts and removes, and the layers the segments
// make, with segments over which the conductance does not grow, and the
// layered model they give.
#include "sounding/well_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sounding/record_shape.h"
#include "tests/sounding/well_logs.h"

namespace {

using namespace qv;
using qv::testing::WELLLOGOF;

// 120 samples every metre from 1 m: 100 ohm-m down to 40 m, 20 down to 80 m,
// 500 below.
WELLLOGREC three_beds() {
    std::vector<real> depth, res;
    for (integer i = 1; i <= 120; ++i) {
        depth.push_back(real(i));
        res.push_back(i <= 40 ? 100.0f : i <= 80 ? 20.0f : 500.0f);
    }
    return WELLLOGOF(depth, res);
}

std::vector<integer> boundaries(const WELLLOGREC& W) {
    std::vector<integer> b;
    for (integer j = 1; j <= W.NSEG; ++j) b.push_back(W.WLSEG(j));
    return b;
}

TEST(WellLog, ShapeThatTheWindowAndTheModelRelyOn) {
    EXPECT_FALSE(WELLLOGOK(WELLLOGREC())) << "the empty record of a run without a log";
    EXPECT_TRUE(WELLLOGOK(WELLLOGOF({10, 20, 30}, {100, 50, 25})));
    EXPECT_FALSE(WELLLOGOK(WELLLOGOF({10}, {100}))) << "one sample makes no segment";
    EXPECT_FALSE(WELLLOGOK(WELLLOGOF({10, 20, 20}, {1, 1, 1}))) << "a repeated depth";
    EXPECT_FALSE(WELLLOGOK(WELLLOGOF({10, 30, 20}, {1, 1, 1}))) << "a depth that goes back up";
    struct Case {
        const char* what;
        std::vector<integer> seg;
    };
    for (const Case& c :
         {Case{"first boundary not at the first sample", {2, 3}},
          Case{"last boundary not at the last sample", {1, 2}}, Case{"a boundary repeated", {1, 2, 2, 3}},
          Case{"boundaries out of order", {1, 2, 1, 3}}}) {
        WELLLOGREC W = WELLLOGOF({10, 20, 30}, {100, 50, 25});
        W.NSEG = integer(c.seg.size());
        for (integer j = 1; j <= W.NSEG; ++j) W.WLSEG(j) = c.seg[std::size_t(j - 1)];
        EXPECT_FALSE(WELLLOGOK(W)) << c.what;
    }
    WELLLOGREC W = WELLLOGOF({10, 20, 30}, {100, 50, 25});
    W.WLCOND.allocate(2);
    EXPECT_FALSE(WELLLOGOK(W)) << "an array shorter than the samples";
}

TEST(WellLog, BoundariesGoInOnlyBetweenOthersAndComeOutOnlyFromInside) {
    WELLLOGREC W = three_beds();
    EXPECT_TRUE(WLINSERTSEG(W, 80));
    EXPECT_TRUE(WLINSERTSEG(W, 40));
    EXPECT_EQ(boundaries(W), (std::vector<integer>{1, 40, 80, 120}));
    for (integer k : {1, 40, 80, 120, 0, 121}) EXPECT_FALSE(WLINSERTSEG(W, k)) << k;
    EXPECT_EQ(boundaries(W), (std::vector<integer>{1, 40, 80, 120}));

    for (integer j : {1, 4, 0, 5}) EXPECT_FALSE(WLREMOVESEG(W, j)) << j;
    EXPECT_TRUE(WLREMOVESEG(W, 2));
    EXPECT_EQ(boundaries(W), (std::vector<integer>{1, 80, 120}));
    WLCLEARSEG(W);
    EXPECT_EQ(boundaries(W), (std::vector<integer>{1, 120}));

    // A hundred boundaries fill the record; the next one is refused.
    for (integer k = 2; W.NSEG < WLMAXSEG; ++k) ASSERT_TRUE(WLINSERTSEG(W, k));
    EXPECT_FALSE(WLINSERTSEG(W, 110));
    EXPECT_EQ(W.NSEG, WLMAXSEG);
    EXPECT_TRUE(WELLLOGOK(W));
}

TEST(WellLog, SegmentsMakeLayersOfTheirThicknessOverTheirConductance) {
    WELLLOGREC W = three_beds();
    WLINSERTSEG(W, 40);
    WLINSERTSEG(W, 80);
    const std::vector<WLLAYER> L = WLLAYERS(W);
    ASSERT_EQ(L.size(), 3u);
    const integer top[3] = {1, 40, 80}, bottom[3] = {40, 80, 120};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(L[k].TOP, top[k]);
        EXPECT_EQ(L[k].BOTTOM, bottom[k]);
    }
    // Each bed's own resistivity: the step down to a sample takes the
    // sample's resistivity, so each segment holds one bed.
    EXPECT_FLOAT_EQ(L[0].RHO, 100.0f);
    EXPECT_FLOAT_EQ(L[1].RHO, 20.0f);
    EXPECT_FLOAT_EQ(L[2].RHO, 500.0f);

    // One segment: the log's total thickness over its total conductance.
    WLCLEARSEG(W);
    const std::vector<WLLAYER> one = WLLAYERS(W);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FLOAT_EQ(one[0].RHO, 119.0 / (39 / 100.0 + 40 / 20.0 + 40 / 500.0));
}

TEST(WellLog, ASegmentWhoseConductanceDoesNotGrowJoinsItsNeighbour) {
    // Samples at 1e30 ohm-m: rock so resistive that single precision adds
    // nothing to the conductance.
    constexpr real HUGE_RHO = 1e30f;
    struct Case {
        const char* what;
        std::vector<real> depth, res;
        std::vector<integer> seg;
        std::vector<std::pair<integer, integer>> layers;
    };
    const std::vector<Case> cases = {
        {"an inner one joins the one below",
         {1, 2, 3, 4, 5, 6, 7},
         {1, 1, HUGE_RHO, HUGE_RHO, HUGE_RHO, 2, 2},
         {1, 3, 5, 7},
         {{1, 3}, {3, 7}}},
        {"the last one joins the one above",
         {1, 2, 3, 4, 5},
         {1, 1, HUGE_RHO, HUGE_RHO, HUGE_RHO},
         {1, 3, 5},
         {{1, 5}}},
        // Steps so thin that even the first conductances round to 0.
        {"none grows: no layer", {0, 1e-7f, 2e-7f}, {3e38f, 3e38f, 3e38f}, {1, 3}, {}},
        // Samples so conductive that the conductance passes single
        // precision: no layer of resistivity 0 comes of them.
        {"a conductance beyond the numbers: no layer", {1, 2, 3, 4, 5}, {1, 1e-39f, 1e-39f, 2, 2}, {1, 3, 5}, {}},
    };
    for (const Case& c : cases) {
        WELLLOGREC W = WELLLOGOF(c.depth, c.res);
        W.NSEG = integer(c.seg.size());
        for (integer j = 1; j <= W.NSEG; ++j) W.WLSEG(j) = c.seg[std::size_t(j - 1)];
        ASSERT_TRUE(WELLLOGOK(W)) << c.what;
        const std::vector<WLLAYER> L = WLLAYERS(W);
        ASSERT_EQ(L.size(), c.layers.size()) << c.what;
        for (std::size_t k = 0; k < L.size(); ++k) {
            EXPECT_EQ(L[k].TOP, c.layers[k].first) << c.what;
            EXPECT_EQ(L[k].BOTTOM, c.layers[k].second) << c.what;
            EXPECT_GT(L[k].RHO, 0.0f) << c.what;
            EXPECT_TRUE(std::isfinite(L[k].RHO)) << c.what;
        }
    }
}

// A model that had limits, fixed values and other counts, as a user leaves
// one before Set Layered Model.
MODEL used_model(integer NPROP, integer NEXTRA, logical LDEPTH) {
    MODEL M;
    M.LDEPTH = LDEPTH;
    EXPECT_TRUE(MODELRESIZE(M, 5, NPROP, NEXTRA));
    M.PAR.fill(3.0f);
    M.PARU.fill(7.0f);
    M.PARD.fill(1.0f);
    M.LFIX.fill(true);
    M.LMTP.fill(true);
    return M;
}

TEST(WellLog, TheSegmentsModelOfLayersFreeAndUnbounded) {
    WELLLOGREC W = three_beds();
    WLINSERTSEG(W, 40);
    WLINSERTSEG(W, 80);
    const std::vector<WLLAYER> L = WLLAYERS(W);
    struct Case {
        const char* what;
        integer nprop, nextra;
        bool depth;
        real b1, b2;  // the two boundary parameters
    };
    // The log starts at 1 m; the first layer still reaches up to the surface,
    // so thicknesses and depths describe the same boundaries at 40 and 80 m.
    for (const Case& c : {Case{"thicknesses", 1, 0, false, 40, 40}, Case{"depths", 1, 0, true, 40, 80},
                          Case{"resistivity and IP", 2, 0, false, 40, 40},
                          Case{"with the grounding impedance maximum", 1, 1, true, 40, 80}}) {
        MODEL M = used_model(c.nprop, c.nextra, c.depth);
        ASSERT_TRUE(WLMODEL(W, M, c.nextra)) << c.what;
        EXPECT_EQ(M.NLAYER, 3) << c.what;
        EXPECT_EQ(M.NPROP, c.nprop) << c.what;
        EXPECT_EQ(M.NPAR, (c.nprop + 1) * 3 - 1 + c.nextra) << c.what;
        EXPECT_TRUE(MODELVALUESOK(M)) << c.what;
        for (integer i = 1; i <= 3; ++i) EXPECT_EQ(M.PAR(i), L[std::size_t(i - 1)].RHO) << c.what;
        for (integer i = 4; i <= 3 * c.nprop; ++i) EXPECT_EQ(M.PAR(i), 10.0f) << c.what << ": IP value " << i;
        EXPECT_EQ(M.PAR(3 * c.nprop + 1), c.b1) << c.what;
        EXPECT_EQ(M.PAR(3 * c.nprop + 2), c.b2) << c.what;
        if (c.nextra) {
            EXPECT_EQ(M.PAR(M.NPAR), 3.0f) << c.what << ": the maximum kept";
        }
        for (integer i = 1; i <= M.NPAR; ++i) {
            EXPECT_FALSE(M.LFIX(i)) << c.what << " " << i;
            EXPECT_FALSE(M.LMTP(i)) << c.what << " " << i;
        }
        EXPECT_EQ(M.PARU.size(), M.NPAR);
        EXPECT_EQ(M.PARD.size(), M.NPAR);
    }

    // One segment: one layer, the half-space, of the whole log.
    WLCLEARSEG(W);
    MODEL M = used_model(1, 0, false);
    ASSERT_TRUE(WLMODEL(W, M, 0));
    EXPECT_EQ(M.NLAYER, 1);
    EXPECT_EQ(M.NPAR, 1);
    const double total = 39 / 100.0 + 40 / 20.0 + 40 / 500.0;
    EXPECT_FLOAT_EQ(M.PAR(1), 119.0 / total);
    // The same layer for EM conductivity data, whose models hold mS/m.
    M = used_model(1, 0, false);
    ASSERT_TRUE(WLMODEL(W, M, 0, true));
    EXPECT_FLOAT_EQ(M.PAR(1), 1000.0 * total / 119.0);

    // A log above the surface: the first layer from the log's top.
    WELLLOGREC high = WELLLOGOF({-20, -10, 0, 10}, {10, 10, 10, 10});
    WLINSERTSEG(high, 3);
    M = used_model(1, 0, false);
    ASSERT_TRUE(WLMODEL(high, M, 0));
    EXPECT_EQ(M.PAR(3), 20.0f);
}

TEST(WellLog, NoLayerNoModelAndTheOldOneStays) {
    for (WELLLOGREC W : {WELLLOGREC(), WELLLOGOF({0, 1e-7f, 2e-7f}, {3e38f, 3e38f, 3e38f})}) {
        MODEL M = used_model(1, 0, false);
        EXPECT_FALSE(WLMODEL(W, M, 0));
        EXPECT_EQ(M.NLAYER, 5);
        EXPECT_EQ(M.PAR, used_model(1, 0, false).PAR);
        EXPECT_TRUE(M.LFIX(1));
    }
}

}  // namespace
