// Axis ranges of the model panels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "graphics/model_scale.h"
#include "plot_fixture.h"
#include "soundings.h"

namespace qv::gt {
namespace {

using ModelScale = Plot;

TEST_F(ModelScale, ThreeLayersInEitherOrderSpanOneToAHundredMetres) {
    for (bool depth_order : {false, true}) {
        SOUNDING S = default_sounding();
        // In depth order the second value is the interface depth 30; in thickness order it is the
        // thickness 20, and 10 + 20 gives the same 30 m.
        set_layers(S.M, 1, {100, 10, 1000}, depth_order ? std::vector<real>{10, 30} : std::vector<real>{10, 20});
        S.M.LDEPTH = depth_order;
        GNFRAME2 F;
        SCALE_MDL(F, S, false, true);
        EXPECT_NEAR(MDLRANGE.DMIN, 9, 1e-5);
        EXPECT_NEAR(MDLRANGE.DMAX, 33, 1e-4);
        EXPECT_EQ(F(1).IEXPY, 0);
        EXPECT_EQ(F(1).NDIVY, 2);
        EXPECT_TRUE(F(1).LLOGY);
        EXPECT_FLOAT_EQ(F(1).YSTEP, 0);
        EXPECT_EQ(F(1).IEXPX, 1);
        EXPECT_EQ(F(1).NDIVX, 3) << "10 .. 10000 ohm-m";
        EXPECT_TRUE(F(1).LLOGX);
    }
}

TEST_F(ModelScale, HalfSpaceTakesItsDepthsFromTheSpacings) {
    SOUNDING S = default_sounding();
    set_layers(S.M, 1, {100}, {});
    GNFRAME2 F;
    SCALE_MDL(F, S, false, true);
    // A half-space has no interfaces, so the range comes from the sounding's spacings of 4 to 909
    // m, with the same 0.9 and 1.1 margins.
    EXPECT_NEAR(MDLRANGE.DMIN, 0.9f * 4, 1e-4);
    EXPECT_NEAR(MDLRANGE.DMAX, 1.1f * 909, 1e-2);
    // Without points it still gets a finite axis.
    S.NPTS = 0;
    // With NPTS at 0 there is no spacing to take, yet the depth axis must still get between 1 and
    // 9 divisions.
    SCALE_MDL(F, S, false, true);
    EXPECT_GE(F(1).NDIVY, 1);
    EXPECT_LT(F(1).NDIVY, 10);
}

TEST_F(ModelScale, IpAxisIsLinearOverTheValuesAsTheyAre) {
    // A negative IP value (as an older file may bring) and an IP of 0 lie
    // inside the linear axis, not on its left frame; so do those of the
    // equivalent models.
    struct Case {
        const char* what;
        std::vector<real> ip;
        real lo, hi;
    };
    const Case cases[] = {
        {"one negative", {-4, 12, 2}, -4, 12},
        {"a layer of 0", {0, 12, 2}, 0, 12},
        {"all positive", {3, 12, 2}, 2, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING S = default_sounding();
        set_layers(S.M, 2, {100, 10, 1000, c.ip[0], c.ip[1], c.ip[2]}, {10, 20});
        GNFRAME2 F;
        SCALE_MDL(F, S, false, true);
        EXPECT_FALSE(F(2).LLOGX);
        EXPECT_GT(F(2).XSTEP, 0);
        EXPECT_LE(F(2).XMIN, c.lo);
        // XMIN + NDIVX x XSTEP is the right end of the linear axis, so this checks that the
        // largest IP value is not cut off.
        EXPECT_GE(F(2).XMIN + F(2).NDIVX * F(2).XSTEP, c.hi);
    }
    SOUNDING S = default_sounding();
    set_layers(S.M, 2, {100, 10, 1000, 3, 12, 2}, {10, 20});
    S.EQUIVA.allocate(2 * S.M.NPAR, S.M.NPAR);
    for (integer k = 1; k <= 2 * S.M.NPAR; ++k)
        for (integer j = 1; j <= S.M.NPAR; ++j) S.EQUIVA(k, j) = S.M.PAR(j);
    // Column 6 is the third IP value, and row 11 is one of the 2 x NPAR equivalent models. This
    // value is taken in only when the third argument asks for equivalence.
    S.EQUIVA(11, 6) = -7;
    GNFRAME2 F;
    SCALE_MDL(F, S, true, true);
    EXPECT_LE(F(2).XMIN, -7) << "an equivalent model's negative IP";
}

TEST_F(ModelScale, EquivalenceReachAndFixedParameters) {
    SOUNDING S = default_sounding();
    set_layers(S.M, 1, {100, 10, 1000}, {10, 20});
    S.ZEQBOT = 500;
    S.EQUIVA.allocate(10, 5);
    for (integer k = 1; k <= 10; ++k)
        for (integer j = 1; j <= 5; ++j) S.EQUIVA(k, j) = S.M.PAR(j);
    // LFIX(3) below excludes this row's 50000 ohm-m. The axis top of 10^(IEXPX + NDIVX) = 10^4
    // checks that it stays out.
    S.EQUIVA(5, 3) = 50000;  // parameter 3
    S.EQUIVA(7, 4) = 0.5f;   // parameter 4, the first thickness
    S.M.LFIX(3) = true;
    GNFRAME2 F;
    SCALE_MDL(F, S, true, true);
    // The equivalent models and their deepest interface widen the depths by
    // a decade at most beyond the model's own (10 and 30 m).
    EXPECT_NEAR(MDLRANGE.DMAX, 330, 1e-2) << "down to the equivalence reach, a decade below the model";
    // The 0.5 m thickness from row 7 is held to a decade above the model's top interface at 10 m.
    // That gives 1 m, and 0.9 x 1 = 0.9.
    EXPECT_NEAR(MDLRANGE.DMIN, 0.9f, 1e-5);
    EXPECT_EQ(F(1).IEXPX + F(1).NDIVX, 4) << "the fixed parameter's models are not taken in";
    SCALE_MDL(F, S, false, true);
    // Without equivalence, ZEQBOT and EQUIVA play no part, and the range falls back to 1.1 x 30.
    EXPECT_NEAR(MDLRANGE.DMAX, 33, 1e-4);
}

TEST_F(ModelScale, SecondCallWidensAndMarginsCompound) {
    SOUNDING S = default_sounding(), SM;
    set_layers(S.M, 1, {100, 10, 1000}, {1.15f, 20});
    smooth_twin(SM, S);
    set_layers(SM.M, 1, {50, 50, 50}, {2, 200});
    GNFRAME2 F;
    SCALE_MDL(F, S, false, true);
    EXPECT_EQ(F(1).IEXPY, 0) << "0.9 x 1.15";
    // Passing false as the last argument widens the earlier range instead of replacing it. The
    // kept DMIN of 1.035 gets another 0.9 margin, 0.9315, so the axis drops to 10^-1.
    SCALE_MDL(F, SM, false, false);
    EXPECT_EQ(F(1).IEXPY, -1) << "0.81 x 1.15";
    EXPECT_NEAR(MDLRANGE.DMAX, 1.1f * 202, 1e-2);
    // SM's deepest interface is 2 + 200 = 202 m, so DMAX = 222.2, which fits under a top of 10^(-1
    // + 3) = 10^2... no wait: it fits under a top of 10^(IEXPY + NDIVY).
    EXPECT_EQ(F(1).IEXPY + F(1).NDIVY, 3);
}

TEST_F(ModelScale, BothPanelsShareOneDepthAxis) {
    SOUNDING S = default_sounding(), SM;
    set_layers(S.M, 2, {100, 10, 1000, 1, 5, 2}, {1.15f, 20});
    GNFRAME2 F;
    SCALE_MDL(F, S, false, true);
    EXPECT_EQ(F(1).IEXPY, 0);
    EXPECT_EQ(F(2).IEXPY, F(1).IEXPY);
    EXPECT_EQ(F(2).NDIVY, F(1).NDIVY);
    // A resistivity-only smooth model widens the depth axis of both panels.
    smooth_twin(SM, S);
    set_layers(SM.M, 1, {50, 50, 50}, {2, 2000});
    SCALE_MDL(F, SM, false, false);
    EXPECT_EQ(F(2).IEXPY, F(1).IEXPY);
    EXPECT_EQ(F(2).NDIVY, F(1).NDIVY);
    // The interfaces at 2 and 2002 m give 1.1 x 2002 = 2202.2, so the top of both panels must
    // reach 10^4.
    EXPECT_EQ(F(1).IEXPY + F(1).NDIVY, 4);
}

TEST_F(ModelScale, NoModelLeavesTheFramesAlone) {
    SOUNDING S = default_sounding();
    GNFRAME2 F;
    SCALE_MDL(F, S, false, true);
    const GNFRAME2 before = F;
    SOUNDING E;
    SCALE_MDL(F, E, true, true);
    // The frames are compared byte for byte: an empty sounding must not change any field.
    EXPECT_EQ(std::memcmp(&before, &F, sizeof F), 0);
    S.M.PAR.allocate(4);  // parameters PAR does not hold
    SCALE_MDL(F, S, false, true);
    EXPECT_EQ(std::memcmp(&before, &F, sizeof F), 0);
}

TEST_F(ModelScale, BostickCurveWidensTheResistivityAxis) {
    SOUNDING S = mt_sounding();
    set_layers(S.M, 1, {100, 100}, {1000});
    GNFRAME2 F;
    SCALE_MDL(F, S, false, true);
    // The two layers of 100 ohm-m span a single decade.
    EXPECT_EQ(F(1).NDIVX, 1) << "100 ohm-m";
    VIEW.LBOSTICK = true;
    SCALE_MDL(F, S, false, true);
    EXPECT_GE(F(1).NDIVX, 2);
    // With LBOSTICK, the depth curve derived from the MT data reaches lower resistivities than the
    // model.
    EXPECT_LE(F(1).IEXPX, 0) << "the conductive layer's few ohm-m";
    // Other kinds have no depth curve.
    SOUNDING D = default_sounding();
    set_layers(D.M, 1, {100, 100}, {1000});
    SCALE_MDL(F, D, false, true);
    EXPECT_EQ(F(1).NDIVX, 1);
}

}  // namespace
}  // namespace qv::gt
