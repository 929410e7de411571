// Axis ranges of the data panels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "graphics/data_scale.h"
#include "graphics/panel_values.h"
#include "forward/effective_depth.h"
#include "forward/tem_forward.h"
#include "plot_fixture.h"
#include "soundings.h"
#include "tests/forward/tem_fixture.h"

namespace qv::gt {
namespace {

// ---- x axis ----------------------------------------------------------------------------------

using DataScale = Plot;

SOUNDING schlumberger(std::vector<real> ab2) {
    SOUNDING S;
    S.STYPE = TYPENAMES::SCHLUMBERGER;
    S.NPANEL = 1;
    shape(S, integer(ab2.size()), 2, 1, 1);
    for (integer i = 1; i <= S.NPTS; ++i) {
        S.TIME(i, 1) = ab2[std::size_t(i - 1)];
        S.TIME(i, 2) = 1;
        S.VOLTS(i, 1) = 50;
    }
    return S;
}

TEST_F(DataScale, SpacingsFromOneAndAHalfToThreeHundred) {
    SOUNDING S = schlumberger({1.5f, 3, 10, 30, 100, 300}), SM;
    GNFRAME G;
    SCALE_X(G, S, SM);
    EXPECT_TRUE(G.LLOGX);
    EXPECT_EQ(G.IEXPX, 0);
    EXPECT_EQ(G.NDIVX, 3);
    EXPECT_FLOAT_EQ(G.XSTEP, 0);
    EXPECT_FALSE(G.LNOBREAK);
}

TEST_F(DataScale, ModelOnTheDataAddsItsDepthsWithMargins) {
    for (bool depth_order : {false, true}) {
        SCOPED_TRACE(depth_order ? "depths" : "thicknesses");
        RESET_VIEWSETTINGS();
        SOUNDING S = schlumberger({5, 6, 7, 9}), SM;
        set_layers(S.M, 1, {10, 100, 10}, depth_order ? std::vector<real>{2, 10} : std::vector<real>{2, 8});
        S.M.LDEPTH = depth_order;
        GNFRAME G;
        SCALE_X(G, S, SM);
        EXPECT_EQ(G.NDIVX, 1) << "5 .. 9 m alone";
        VIEW.LMODONDAT = true;
        SCALE_X(G, S, SM);
        EXPECT_EQ(G.IEXPX, 0) << "1.8 m";
        EXPECT_EQ(G.NDIVX, 2) << "11 m";
        VIEW.LAYERED = false;
        SCALE_X(G, S, SM);
        EXPECT_EQ(G.NDIVX, 1) << "the layered model is not shown";
    }
}

TEST_F(DataScale, SmoothModelMarginsApplyToTheWholeRangeAgain) {
    SOUNDING S = schlumberger({5, 6, 7, 9}), SM;
    set_layers(S.M, 1, {10, 100, 10}, {1.15f, 8});  // 0.9 x 1.15 = 1.035
    smooth_twin(SM, S);
    set_layers(SM.M, 1, {10, 20, 30}, {2, 3});
    VIEW.LMODONDAT = true;
    VIEW.LSMOOTH = true;
    GNFRAME G;
    SCALE_X(G, S, SM);
    EXPECT_EQ(G.IEXPX, 0) << "no smooth inversion yet";
    SM.LRESOLV = true;
    SCALE_X(G, S, SM);
    EXPECT_EQ(G.IEXPX, -1) << "0.81 x 1.15 = 0.93";
}

TEST_F(DataScale, EquivalentModelsOfFixedParametersDoNotCount) {
    SOUNDING S = schlumberger({5, 6, 7, 9}), SM;
    set_layers(S.M, 1, {10, 100, 10}, {2, 8});
    S.LBOUNDS = true;
    S.EQUIVA.allocate(2 * S.M.NPAR, S.M.NPAR);
    for (integer k = 1; k <= 2 * S.M.NPAR; ++k)
        for (integer j = 1; j <= S.M.NPAR; ++j) S.EQUIVA(k, j) = S.M.PAR(j);
    // Models 7 and 8 belong to parameter 4, the first thickness.
    S.EQUIVA(7, 4) = 0.05f;
    S.EQUIVA(8, 3) = 5000;
    VIEW.LMODONDAT = true;
    S.M.LFIX(4) = true;
    GNFRAME G;
    SCALE_X(G, S, SM);
    EXPECT_EQ(G.IEXPX, 0);
    integer istat = -1;
    SCALE_Y(G, S, SM, 1, 1, 1, istat);
    EXPECT_EQ(G.IEXPY + G.NDIVY, 3) << "5000 ohm-m left out";
    S.M.LFIX(4) = false;
    SCALE_X(G, S, SM);
    EXPECT_EQ(G.IEXPX, -2) << "0.045 m";
    SCALE_Y(G, S, SM, 1, 1, 1, istat);
    EXPECT_EQ(G.IEXPY + G.NDIVY, 4);
}

TEST_F(DataScale, ZeroAndMissingAbscissaeStayOffALogAxis) {
    SOUNDING S = maxmin_sounding(3), SM;
    S.TIME(1, 3) = 0;           // height 0
    S.TIME(2, 3) = -0.0f;
    S.TIME(3, 3) = std::numeric_limits<real>::quiet_NaN();
    GNFRAME G;
    SCALE_X(G, S, SM);
    EXPECT_EQ(G.IEXPX, 0);
    EXPECT_EQ(G.NDIVX, 2);
}

TEST_F(DataScale, EmConductivityIsRangedByTheDipolesItMeasured) {
    SOUNDING S = emc_sounding(1), SM;
    const auto range = [&](char which) {
        real lo = 1e30f, hi = -1e30f;
        for (integer i = 1; i <= S.NPTS; ++i)
            for (char d : {'H', 'V'})
                if (which == 'B' || which == d) {
                    const real z = EFFDEPTH(S.TIME(i, 2), S.TIME(i, 3), d);
                    lo = std::min(lo, z), hi = std::max(hi, z);
                }
        integer e, t;
        LOGNX(lo, hi, e, t);
        return std::pair<integer, integer>(e, t);
    };
    const std::pair<integer, integer> want[] = {range('B'), range('H'), range('V')};
    for (integer v = 1; v <= 3; ++v) {
        S.ISNDVAR = v;
        GNFRAME G;
        SCALE_X(G, S, SM);
        EXPECT_TRUE(G.LNOBREAK);
        EXPECT_EQ(G.IEXPX, want[v - 1].first) << v;
        EXPECT_EQ(G.IEXPX + G.NDIVX, want[v - 1].second) << v;
    }
    // A reading of spacing 0 has no depth and is left out.
    S.ISNDVAR = 1;
    S.TIME(1, 2) = 0;
    GNFRAME G;
    SCALE_X(G, S, SM);
    EXPECT_TRUE(std::isfinite(G.XLEN));
    EXPECT_GE(G.IEXPX, -2);
}

TEST_F(DataScale, LinearTimeAxis) {
    SOUNDING S = tem_sounding(TYPENAMES::CENTRALLOOP), SM;
    VIEW.LLINTIME = true;
    GNFRAME G;
    SCALE_X(G, S, SM);
    EXPECT_FALSE(G.LLOGX);
    EXPECT_GT(G.XSTEP, 0);
    EXPECT_LE(G.XMIN, S.TIME(1, 1));
    EXPECT_GE(G.XMIN + G.NDIVX * G.XSTEP, S.TIME(S.NPTS, 1));
}

// ---- y axis ------------------------------------------------------------------------------

TEST_F(DataScale, MtPhaseAlwaysReadsZeroToNinety) {
    SOUNDING S = mt_sounding(), SM;
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 2) = 10 + real(i) / 10;
    GNFRAME G;
    G.LLOGY = true;
    integer istat = -1;
    SCALE_Y(G, S, SM, 2, 2, 1, istat);
    EXPECT_EQ(istat, 0);
    EXPECT_FLOAT_EQ(G.YMIN, 0);
    EXPECT_FLOAT_EQ(G.YSTEP, 45);
    EXPECT_EQ(G.NDIVY, 2);
    EXPECT_EQ(G.IEXPY, 9);
    EXPECT_TRUE(G.LLOGY) << "the caller turns the phase panel linear";
}

TEST_F(DataScale, ZerosCountOnALinearAxisOnly) {
    SOUNDING S = dcip_sounding(), SM;
    S.LSYNTH = false;
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 2) = i <= 3 ? 0.0f : 5.0f + real(i) / 4;
    S.VOLTS(4, 1) = 0;
    GNFRAME G;
    integer istat;
    SCALE_Y(G, S, SM, 2, 2, 1, istat);
    EXPECT_FALSE(G.LLOGY);
    EXPECT_LE(G.YMIN, 0);
    SCALE_Y(G, S, SM, 1, 1, 1, istat);
    EXPECT_TRUE(G.LLOGY);
    EXPECT_EQ(G.IEXPY, 1) << "the zero resistivity is not a decade of its own";
}

TEST_F(DataScale, TwoComponentsOnOnePanelTakeTheFirstComponentsScale) {
    SOUNDING S = maxmin_sounding(1), SM;
    (*S.LOGDAT)(2) = true;
    GNFRAME G;
    integer istat;
    SCALE_Y(G, S, SM, 1, 2, 1, istat);
    EXPECT_FALSE(G.LLOGY);
    real lo = 1e30f, hi = -1e30f;
    for (integer k = 1; k <= 2; ++k)
        for (integer i = 1; i <= S.NPTS; ++i) {
            lo = std::min({lo, S.VOLTS(i, k), S.SVOLT(i, k)});
            hi = std::max({hi, S.VOLTS(i, k), S.SVOLT(i, k)});
        }
    EXPECT_LE(G.YMIN, lo);
    EXPECT_GE(G.YMIN + G.NDIVY * G.YSTEP, hi);
}

// A synthetic curve that is drawn lies within the range: the layered
// model's once it is valid, the smooth model's while the smooth model is
// shown (a smooth curve far from the readings was drawn off the plot);
// values that are not drawn do not count.
TEST_F(DataScale, DrawnSyntheticsWidenTheRangeAndMissingValuesDoNot) {
    SOUNDING S = default_sounding(), SM;
    smooth_twin(SM, S);
    for (integer i = 1; i <= S.NPTS; ++i) SM.SVOLT(i, 1) = 5000;
    SM.LSYNTH = true;
    VIEW.LSMOOTH = false;
    S.VOLTS(3, 1) = 2e10f;  // not drawn
    GNFRAME G;
    integer istat;
    SCALE_Y(G, S, SM, 1, 1, 1, istat);
    EXPECT_EQ(G.IEXPY, 1);
    EXPECT_EQ(G.NDIVY, 2);
    // Shown, the smooth synthetics of 5000 ohm-m reach the decade above 1000.
    VIEW.LSMOOTH = true;
    SCALE_Y(G, S, SM, 1, 1, 1, istat);
    EXPECT_EQ(G.IEXPY, 1);
    EXPECT_EQ(G.NDIVY, 3);
    // Not computed, they do not count.
    SM.LSYNTH = false;
    SCALE_Y(G, S, SM, 1, 1, 1, istat);
    EXPECT_EQ(G.NDIVY, 2);
    // S's own synthetics count once they are valid.
    for (integer i = 1; i <= S.NPTS; ++i) S.SVOLT(i, 1) = 0.5f;
    S.LSYNTH = true;
    SCALE_Y(G, S, SM, 1, 1, 1, istat);
    EXPECT_EQ(G.IEXPY, -1);
    EXPECT_EQ(G.NDIVY, 4);
}

TEST_F(DataScale, TemIsRangedByApparentResistivityUnlessVoltagesAreShown) {
    SOUNDING S = tem_sounding(TYPENAMES::CENTRALLOOP), SM;
    GNFRAME G;
    integer istat;
    SCALE_Y(G, S, SM, 1, 1, 1, istat);
    EXPECT_EQ(G.IEXPY, 1);
    EXPECT_EQ(G.IEXPY + G.NDIVY, 3) << "about 20 .. 300 ohm-m";
    VIEW.LVOLTVIEW = true;
    SCALE_Y(G, S, SM, 1, 1, 1, istat);
    EXPECT_EQ(G.IEXPY, -2);
    EXPECT_EQ(G.IEXPY + G.NDIVY, 9) << "the raw voltages";
}

// The step-off transient of the reference tables (an independent
// quadrature, tools/tem_reference.cpp) 250 m and 40 m off the centre of a
// 300 m loop over 50 / 5 / 500 ohm-m (5 and 10 m thick) changes sign near
// 0.4 ms, and a forward run clears its LOGDAT so that the fit compares it by
// relative differences. Its apparent resistivities run from about 70 to
// 10,000 ohm-m, the late ones negative: the panel stays logarithmic (a
// linear one read -1000 to 11000 ohm-m after Estimate Smooth Model, every
// reading after the first few on its foot) and takes in every magnitude,
// observed and synthetic. The voltages are shown signed on a linear axis,
// as the fit compares them.
TEST_F(DataScale, ATransientThatChangesSignKeepsItsApparentResistivityAxisLogarithmic) {
    SOUNDING S = temtest::outside300("shallowconductor"), SM;
    S.NPANEL = 1;
    temtest::set_model(S, {50, 5, 500}, {5, 10});
    CALC_TEM(S);
    ASSERT_TRUE(S.LSYNTH);
    ASSERT_FALSE((*S.LOGDAT)(1)) << "the fit's measure of a transient that changes sign";
    const integer n = S.NPTS;
    std::vector<real> obs(std::size_t(n), 0), syn(std::size_t(n), 0);
    CURVEVALUES(S, SM, 1, obs.data(), syn.data(), nullptr);
    real lo = 1e30f, hi = 0;
    integer negative = 0;
    for (const std::vector<real>* v : {&obs, &syn})
        for (real r : *v) {
            ASSERT_LT(std::fabs(r), DRAWLIMIT);
            lo = std::min(lo, std::fabs(r));
            hi = std::max(hi, std::fabs(r));
            negative += r < 0;
        }
    ASSERT_GT(negative, 0);
    ASSERT_GT(hi / lo, 50.0f) << "more than a decade and a half";

    GNFRAME G;
    integer istat = -1;
    SCALE_Y(G, S, SM, 1, 1, 1, istat);
    EXPECT_EQ(istat, 0);
    EXPECT_TRUE(G.LLOGY);
    EXPECT_LE(std::pow(10.0f, real(G.IEXPY)), lo);
    EXPECT_GE(std::pow(10.0f, real(G.IEXPY + G.NDIVY)), hi);
    EXPECT_GT(std::pow(10.0f, real(G.IEXPY + 1)), lo) << "no empty decade below";
    EXPECT_LT(std::pow(10.0f, real(G.IEXPY + G.NDIVY - 1)), hi) << "no empty decade above";

    VIEW.LVOLTVIEW = true;
    SCALE_Y(G, S, SM, 1, 1, 1, istat);
    EXPECT_FALSE(G.LLOGY);
    for (integer i = 1; i <= n; ++i) {
        for (real v : {S.VOLTS(i, 1), S.SVOLT(i, 1)}) {
            EXPECT_LE(G.YMIN, v);
            EXPECT_GE(G.YMIN + real(G.NDIVY) * G.YSTEP, v);
        }
    }
}

// A logarithmic panel with no value to show spans 1 to 1000 (a resistivity's
// range), not the decade of the empty range's start values, 10^30 to
// 10^31: a TEM sounding in uV/Amp whose file gave no coil area (no reading
// converts to apparent resistivity until it is typed), one whose readings
// are all 0, and a resistivity sounding of zeros alike. A linear panel with
// nothing to show keeps its 0 to 1.
TEST_F(DataScale, APanelWithNothingToShowSpansOneToAThousand) {
    struct Case {
        const char* what;
        std::function<void(SOUNDING&)> make;
    };
    const std::vector<Case> cases = {
        {"uV/Amp without a coil area",
         [](SOUNDING& S) {
             S = temtest::outside300("shallowconductor");
             S.NPANEL = 1;
             (*S.AREA)(1) = 0;
         }},
        {"TEM readings all 0",
         [](SOUNDING& S) {
             S = tem_sounding(TYPENAMES::CENTRALLOOP);
             S.VOLTS.fill(0);
             S.LSYNTH = false;
         }},
        {"resistivities all 0",
         [](SOUNDING& S) {
             S = default_sounding();
             for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING S, SM;
        c.make(S);
        std::vector<real> obs(std::size_t(S.NPTS)), syn(std::size_t(S.NPTS));
        CURVEVALUES(S, SM, 1, obs.data(), syn.data(), nullptr);
        for (real r : obs) ASSERT_TRUE(r > DRAWLIMIT || r == 0) << "nothing a logarithmic axis shows";
        GNFRAME G;
        integer istat = -1;
        SCALE_Y(G, S, SM, 1, 1, 1, istat);
        EXPECT_EQ(istat, 0);
        EXPECT_TRUE(G.LLOGY);
        EXPECT_EQ(G.IEXPY, 0);
        EXPECT_EQ(G.NDIVY, 3);
    }
    SOUNDING S = maxmin_sounding(), SM;
    S.VOLTS.fill(2e10f);
    S.LSYNTH = false;
    GNFRAME G;
    integer istat = -1;
    SCALE_Y(G, S, SM, 1, 2, 1, istat);
    EXPECT_FALSE(G.LLOGY);
    EXPECT_FLOAT_EQ(G.YMIN, 0);
    EXPECT_GE(G.YMIN + real(G.NDIVY) * G.YSTEP, 1);
}

TEST_F(DataScale, EmConductivityLeavesOutTheDipoleNotMeasured) {
    SOUNDING S = emc_sounding(2), SM;
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 2) = 900, S.SVOLT(i, 2) = 900;
    GNFRAME G;
    integer istat;
    SCALE_Y(G, S, SM, 1, 2, 1, istat);
    EXPECT_LT(G.YMIN + G.NDIVY * G.YSTEP, 900);
    S.ISNDVAR = 1;
    SCALE_Y(G, S, SM, 1, 2, 1, istat);
    EXPECT_GE(G.YMIN + G.NDIVY * G.YSTEP, 900);
}

TEST_F(DataScale, ModelValuesOnTheDataPanel) {
    SOUNDING S = default_sounding(), SM;
    smooth_twin(SM, S);
    set_layers(S.M, 1, {2, 15, 15}, {1, 2});
    set_layers(SM.M, 1, {15, 9000}, {3});
    GNFRAME G;
    integer istat;
    VIEW.LMODONDAT = true;
    SCALE_Y(G, S, SM, 1, 1, 1, istat);
    EXPECT_EQ(G.IEXPY, 0) << "2 ohm-m";
    EXPECT_EQ(G.IEXPY + G.NDIVY, 3);
    VIEW.LSMOOTH = true;
    SCALE_Y(G, S, SM, 1, 1, 1, istat);
    EXPECT_EQ(G.IEXPY + G.NDIVY, 4) << "the smooth model's 9000 ohm-m";
}

TEST_F(DataScale, RecordsWhoseArraysFallShortOfTheirCounts) {
    SOUNDING S = default_sounding(), SM;
    smooth_twin(SM, S);
    S.NPTS = 40;         // arrays of 22
    S.NCOMP = 2;         // VOLTS column 2 is a voltage, UVOLTS and LMASK have one column
    (*S.NSET)(1) = 40;
    S.KCALC->deallocate();
    S.LOGDAT->deallocate();
    GNFRAME2 D, M;
    DATARESCALE1D(S, SM, D, M);
    MODELRESCALE1D(S, SM, D, M);
    integer istat = -1;
    kit::DrawScreenDevice(&rec);
    REFRESH1D(S, SM, D, M, istat);
    EXPECT_EQ(istat, 0);
    EXPECT_EQ(symbols(rec).size(), 22u + 22u) << "both columns of the 22 points that are there";
}

}  // namespace
}  // namespace qv::gt
