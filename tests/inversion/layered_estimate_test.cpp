#include "inversion/layered_estimate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lib/messages.h"
#include "lib/spline.h"
#include "inversion/estimate_curves.h"
#include "inversion/estimate_layers.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "inversion/layered_series.h"
#include "inversion/model_hooks.h"
#include "forward/dc_forward.h"
#include "forward/side_by_side.h"
#include "tests/forward/dc_sounding.h"
#include "tests/inversion/estimate_support.h"
#include "tests/inversion/watchdog.h"
#include "tests/support/same.h"

using namespace qv;
using namespace qv::test;

namespace {

class LayeredEstimate : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        RESET_INVERSIONSTATE();
        RESET_MODELHOOKS();
        reset_messages();
    }
};

// The model as a list: resistivities, (IP values,) thicknesses or depths.
std::vector<real> params(const SOUNDING& S) { return std::vector<real>(S.M.PAR.begin(), S.M.PAR.end()); }

// Iterations from S's model until the stop record holds.
void invert(SOUNDING& S, FWDROUTINE fwd, const STOPREC& stop = ITERSTOP_DEFAULT) {
    GNFRAME2 data, model;
    integer ISTAT = 0;
    logical LINTR;
    InversionWork WORK;
    LINTR = MORE_ITER(S, fwd, stop, ISTAT, WORK, {&data, &model, 3});
    ASSERT_EQ(ISTAT, 0);
    ASSERT_FALSE(bool(LINTR));
}

struct EstimateEarth {
    const char* what;
    fstr<20> type;
    std::vector<real> rho, thick;
    bool resolved;  // the data fix every parameter, not only a layer's conductance or resistance
};

}  // namespace

TEST_F(LayeredEstimate, KnownModelsAreFoundAndOneInversionReachesThem) {
    // Synthetic curves of known models: the estimate has the model's layers,
    // each resistivity and depth within a factor of 2 of the truth, and one
    // series of iterations from it fits the data to the stop record's 1 %;
    // where the data resolve every parameter it ends on the model itself.
    const EstimateEarth earths[] = {
        {"two layers, rising", TYPENAMES::SCHLUMBERGER, {10, 100}, {5}, true},
        {"two layers, falling", TYPENAMES::SCHLUMBERGER, {100, 10}, {5}, true},
        {"three layers, thin conductor", TYPENAMES::SCHLUMBERGER, {100, 10, 1000}, {10, 20}, false},
        {"three layers, thin resistor", TYPENAMES::SCHLUMBERGER, {10, 100, 1}, {5, 30}, false},
        {"three layers, thick conductor", TYPENAMES::SCHLUMBERGER, {100, 10, 1000}, {5, 50}, true},
        {"three layers, thick resistor", TYPENAMES::SCHLUMBERGER, {10, 100, 1}, {5, 60}, true},
        {"four layers", TYPENAMES::SCHLUMBERGER, {50, 500, 20, 2000}, {3, 15, 60}, false},
        {"four layers, alternating", TYPENAMES::SCHLUMBERGER, {200, 20, 200, 20}, {2, 10, 40}, false},
        {"four layers, thick", TYPENAMES::SCHLUMBERGER, {20, 200, 20, 200}, {2, 15, 100}, true},
        {"Wenner, two layers", TYPENAMES::WENNER, {10, 100}, {5}, true},
        {"Wenner, three layers", TYPENAMES::WENNER, {100, 10, 1000}, {5, 50}, true},
    };
    for (const EstimateEarth& e : earths) {
        SCOPED_TRACE(e.what);
        SOUNDING S = synthetic_dc(e.type, log_spacings(1, 1000, 6), e.rho, e.thick);
        const std::vector<real> truth = params(S);
        const std::vector<double> depths = bottoms(S.M);
        logical IERR;
        ESTLAYMOD(S, IERR);
        ASSERT_FALSE(bool(IERR));
        const integer N = integer(e.rho.size());
        ASSERT_EQ(S.M.NLAYER, N);
        ASSERT_EQ(S.M.NPAR, 2 * N - 1);
        const double factor2 = std::log10(2.0);
        for (integer j = 1; j <= N; ++j)
            EXPECT_NEAR(std::log10(S.M.PAR(j) / truth[std::size_t(j - 1)]), 0, factor2) << "layer " << j;
        const std::vector<double> z = bottoms(S.M);
        for (std::size_t j = 0; j < z.size(); ++j)
            EXPECT_NEAR(std::log10(z[j] / depths[j]), 0, factor2) << "interface " << j + 1;
        for (integer i = 1; i <= S.M.NPAR; ++i) {
            EXPECT_FALSE(bool(S.M.LFIX(i)));
            EXPECT_FALSE(bool(S.M.LMTP(i)));
        }

        invert(S, CALC_DC);
        EXPECT_LT(S.RMSPCT, 1.0f);
        if (e.resolved) {
            for (integer i = 1; i <= S.M.NPAR; ++i)
                EXPECT_NEAR(S.M.PAR(i) / truth[std::size_t(i - 1)], 1.0, 0.1) << "parameter " << i;
        }
    }
}

namespace {

// The observed data bit for bit.
const qvtest::Compare OBSERVED = [] {
    qvtest::Compare c = qvtest::exact;
    c.only = {"VOLTS"};
    return c;
}();

}  // namespace

TEST_F(LayeredEstimate, AHomogeneousCurveGivesAHalfSpace) {
    SOUNDING S = synthetic_dc(TYPENAMES::SCHLUMBERGER, log_spacings(1, 1000, 6), {100, 100, 100}, {5, 20});
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = 100;
    logical IERR;
    ESTLAYMOD(S, IERR);
    ASSERT_FALSE(bool(IERR));
    EXPECT_EQ(S.M.NLAYER, 1);
    EXPECT_EQ(S.M.NPAR, 1);
    EXPECT_FLOAT_EQ(S.M.PAR(1), 100);
}

TEST_F(LayeredEstimate, DepthModeAccumulatesTheThicknesses) {
    SOUNDING S = synthetic_dc(TYPENAMES::WENNER, log_spacings(1, 1000, 6), {50, 500, 20, 2000}, {3, 15, 60});
    SOUNDING D = S;
    D.M.LDEPTH = true;
    logical IERR;
    ESTLAYMOD(S, IERR);
    ASSERT_FALSE(bool(IERR));
    ESTLAYMOD(D, IERR);
    ASSERT_FALSE(bool(IERR));
    ASSERT_EQ(D.M.NLAYER, 4);
    ASSERT_EQ(S.M.NLAYER, 4);
    for (integer j = 1; j <= 4; ++j) EXPECT_EQ(D.M.PAR(j), S.M.PAR(j));
    real z = 0;
    for (integer j = 1; j <= 3; ++j) {
        z += S.M.PAR(4 + j);
        EXPECT_FLOAT_EQ(D.M.PAR(4 + j), z);
        if (j >= 2) { EXPECT_GT(D.M.PAR(4 + j), D.M.PAR(4 + j - 1)); }
    }
}

TEST_F(LayeredEstimate, TwoPropertiesPerLayerGetIPValuesOfFive) {
    SOUNDING S = synthetic_dc(TYPENAMES::SCHLUMBERGER, log_spacings(1, 1000, 6), {100, 10, 1000}, {5, 50},
                              {1, 10, 1});
    logical IERR;
    ESTLAYMOD(S, IERR);
    ASSERT_FALSE(bool(IERR));
    ASSERT_EQ(S.M.NLAYER, 3);
    EXPECT_EQ(S.M.NPROP, 2);
    ASSERT_EQ(S.M.NPAR, 8);
    for (integer j = 4; j <= 6; ++j) EXPECT_EQ(S.M.PAR(j), 5.0f);
    EXPECT_NEAR(S.M.PAR(7), 5, 1);
    EXPECT_NEAR(S.M.PAR(8), 50, 10);
}

TEST_F(LayeredEstimate, RefusalsLeaveModelAndDataAsTheyWere) {
    struct Case {
        const char* what;
        fstr<20> type;
        std::vector<real> x, y;
        real diplen;
        std::string text;
        int32_t icon;
    };
    const Case cases[] = {
        {"two points", TYPENAMES::SCHLUMBERGER, {1, 10}, {10, 20}, 0, "NEED AT LEAST 3 POINTS TO ESTIMATE MODEL",
         kit::IconWarning},
        {"MT data", TYPENAMES::MAGNETOTELLURIC, {1, 10, 100}, {10, 20, 30}, 0,
         "CANNOT ESTIMATE MODEL FOR Magnetotelluric Data", kit::IconInformation},
        {"TEM data", TYPENAMES::CENTRALLOOP, {1, 10, 100}, {10, 20, 30}, 0,
         "CANNOT ESTIMATE MODEL FOR Central Loop TEM    ", kit::IconInformation},
        {"dipole length 0", TYPENAMES::DIPOLEDIPOLE, {1, 2, 3, 4}, {10, 20, 30, 40}, 0, ESTMSG_DUPLICATES,
         kit::IconInformation},
        {"no usable values", TYPENAMES::SCHLUMBERGER, {1, 10, 100, 1000}, {0, -1, 1e20f, 0}, 0, ESTMSG_TOOFEW,
         kit::IconWarning},
        {"a span below one step", TYPENAMES::SCHLUMBERGER, {10, 11, 12, 13}, {10, 11, 12, 13}, 0, ESTMSG_TOONARROW,
         kit::IconWarning},
        {"a flat curve too short for two transform samples", TYPENAMES::SCHLUMBERGER, {10, 12, 14, 16, 18, 20},
         {10, 10, 10, 10, 10, 10}, 0, ESTMSG_TOONARROW, kit::IconWarning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING S = dc_sounding(c.type, c.x, {100, 10, 1000}, {5, 50});
        S.M.PARU.fill(1);
        S.M.PARD.fill(2);
        S.M.LFIX.fill(logical(true));
        S.M.LMTP.fill(logical(true));
        S.DIPLEN = c.diplen;
        for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = c.y[std::size_t(i - 1)];
        const MODEL before = S.M;
        const SNDDATA data = qvtest::snapshot(S.data());
        kit::test::clearPrompts();
        kit::test::answerMessageBox(1);
        logical IERR = false;
        ESTLAYMOD(S, IERR);
        EXPECT_TRUE(bool(IERR));
        expect_one_box(c.text, c.icon);
        EXPECT_TRUE(qvtest::same_model(S.M, before, qvtest::exact));
        EXPECT_TRUE(qvtest::same_data(S, data, OBSERVED));
    }
}

TEST_F(LayeredEstimate, GroundingImpedanceKeepsItsMaximumAsAnExtraParameter) {
    // Each curve's own maximum, whatever the estimate before it found: a
    // larger curve, then a smaller one.
    for (const double top : {200.0, 120.0}) {
        SCOPED_TRACE(top);
        SOUNDING S = dc_sounding(TYPENAMES::GROUNDINGIMPEDANCE, log_spacings(1, 1000, 6), {100}, {});
        for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = real(top / (1 + std::sqrt(S.TIME(i, 1))));
        real vmax = 0;
        for (integer i = 1; i <= S.NPTS; ++i) vmax = std::max(vmax, S.VOLTS(i, 1));
        S.VOLTS(S.NPTS, 1) = 1e20f;  // a missing reading is not the largest
        logical IERR;
        ESTLAYMOD(S, IERR);
        ASSERT_FALSE(bool(IERR));
        const integer N = S.M.NLAYER;
        ASSERT_EQ(S.M.NPAR, 2 * N);
        EXPECT_FLOAT_EQ(S.M.PAR(2 * N), 1.05f * vmax);
    }
}

TEST_F(LayeredEstimate, DipoleArrayDepthsScaleWithTheDipoleLength) {
    // The same earth seen with dipoles ten times longer, every depth ten times
    // deeper, gives the same curve: the estimate's depths must be ten times
    // the others (the deepest interfaces, fitted on the last few samples, to
    // within a tenth). The pole-dipole curve is close enough to a Schlumberger
    // curve for its estimate to find the interface itself.
    const std::vector<real> n = {1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 50, 60, 80, 100, 120, 150, 200};
    for (const fstr<20>& type : {TYPENAMES::POLEDIPOLE, TYPENAMES::DIPOLEDIPOLE}) {
        SCOPED_TRACE(type.trimmed());
        std::vector<std::vector<double>> z;
        for (real a : {1.0f, 10.0f}) {
            SOUNDING S = dc_sounding(type, n, {10, 100}, {5 * a});
            S.DIPLEN = a;
            CALC_DC(S);
            for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = S.SVOLT(i, 1);
            logical IERR;
            ESTLAYMOD(S, IERR);
            ASSERT_FALSE(bool(IERR));
            z.push_back(bottoms(S.M));
            ASSERT_FALSE(z.back().empty());
            if (type == TYPENAMES::POLEDIPOLE) {
                ASSERT_EQ(S.M.NLAYER, 2);
                EXPECT_NEAR(z.back()[0] / (5 * a), 1.0, 0.1);
            }
        }
        ASSERT_EQ(z[0].size(), z[1].size());
        for (std::size_t j = 0; j < z[0].size(); ++j) EXPECT_NEAR(z[1][j] / z[0][j], 10, 1) << "interface " << j + 1;
    }
}

namespace {

// The resistivity transform of a layered earth at wavenumber l, by the layer
// recursion from the half-space up.
double rho_transform(const std::vector<double>& rho, const std::vector<double>& h, double l) {
    double T = rho.back();
    for (int j = int(rho.size()) - 2; j >= 0; --j) {
        const double t = std::tanh(l * h[std::size_t(j)]);
        T = (T + rho[std::size_t(j)] * t) / (1 + T * t / rho[std::size_t(j)]);
    }
    return T;
}

// NT samples of the transform, six to the decade, from wavenumber 1 down.
Array1<real> transform_samples(const std::vector<double>& rho, const std::vector<double>& h, integer NT) {
    Array1<real> T(NT);
    for (integer i = 1; i <= NT; ++i) T(i) = real(rho_transform(rho, h, std::pow(10.0, -(i - 1) / 6.0)));
    return T;
}

}  // namespace

TEST_F(LayeredEstimate, StrippingAnExactTransformGivesItsLayersBack) {
    struct Case {
        std::vector<double> rho, h;
        double tol;
    };
    const Case cases[] = {
        {{10, 100}, {5}, 0.005},
        {{100, 10}, {5}, 0.005},
        {{100, 1}, {10}, 0.005},
        {{100, 10, 1000}, {5, 50}, 0.15},
        {{10, 100, 1}, {5, 60}, 0.15},
        {{20, 200, 20, 200}, {2, 15, 100}, 0.15},
    };
    for (const Case& c : cases) {
        const Array1<real> T = transform_samples(c.rho, c.h, 40);
        std::vector<double> RHO, H;
        ASSERT_TRUE(STRIPT(T, 40, 1.0, std::pow(10.0, 1.0 / 6), T(1), RHO, H));
        ASSERT_EQ(RHO.size(), c.rho.size());
        ASSERT_EQ(H.size(), c.rho.size());
        for (std::size_t j = 0; j < c.rho.size(); ++j) EXPECT_NEAR(RHO[j] / c.rho[j], 1, c.tol) << j;
        for (std::size_t j = 0; j < c.h.size(); ++j) EXPECT_NEAR(H[j] / c.h[j], 1, c.tol) << j;
        EXPECT_EQ(H.back(), 0.0) << "the half-space has no thickness";
    }
}

TEST_F(LayeredEstimate, ManyLayeredEarthsStayWithinTheTables) {
    // The exact transforms of sixteen and twenty alternating layers, each
    // three times thicker than the one above: the first passes find more
    // layers than the tables hold and must widen the band instead of writing
    // on.
    for (integer nl : {14, 16, 20}) {
        std::vector<double> rho, h;
        for (integer j = 0; j < nl; ++j) rho.push_back(j % 2 ? 10.0 : 1000.0);
        for (integer j = 0; j < nl - 1; ++j) h.push_back(std::pow(3.0, j));
        const Array1<real> T = transform_samples(rho, h, 80);
        std::vector<double> RHO, H;
        ASSERT_TRUE(STRIPT(T, 80, 1.0, std::pow(10.0, 1.0 / 6), T(1), RHO, H));
        EXPECT_GE(RHO.size(), 2u);
        EXPECT_LE(RHO.size(), std::size_t(MAXESTLAYERS));
        for (std::size_t j = 0; j < RHO.size(); ++j) {
            EXPECT_TRUE(std::isfinite(RHO[j]) && RHO[j] > 0);
            if (j + 1 < RHO.size()) { EXPECT_GT(H[j], 0); }
        }
    }
}

TEST_F(LayeredEstimate, ASparseCurveOverManyDecadesFitsItsWorkingArrays) {
    // Four readings over six decades resample to 37 samples plus the
    // extensions, far more than the readings.
    SOUNDING S = synthetic_dc(TYPENAMES::SCHLUMBERGER, {1, 100, 10000, 1000000}, {10, 100}, {30});
    logical IERR;
    ESTLAYMOD(S, IERR);
    ASSERT_FALSE(bool(IERR));
    EXPECT_GE(S.M.NLAYER, 1);
    for (integer i = 1; i <= S.M.NPAR; ++i) EXPECT_TRUE(std::isfinite(S.M.PAR(i)));
}

TEST_F(LayeredEstimate, SegmentsAndUnusableReadingsDoNotChangeTheEstimate) {
    // The same three-layer curve measured in two segments (the first one 20 %
    // low, two spacings repeated) and with a missing and a zero reading gives
    // the estimate of the plain curve.
    const std::vector<real> rho = {100, 10, 1000}, thick = {5, 50};
    const std::vector<real> x = log_spacings(1, 1000, 6);
    SOUNDING plain = synthetic_dc(TYPENAMES::SCHLUMBERGER, x, rho, thick);

    std::vector<real> xs(x.begin(), x.begin() + 9);
    xs.insert(xs.end(), x.begin() + 7, x.end());
    SOUNDING seg = synthetic_dc(TYPENAMES::SCHLUMBERGER, xs, rho, thick);
    for (integer i = 1; i <= 9; ++i) seg.VOLTS(i, 1) *= 0.8f;
    seg.VOLTS(4, 1) = 1e20f;
    seg.VOLTS(15, 1) = 0;

    logical IERR;
    ESTLAYMOD(plain, IERR);
    ASSERT_FALSE(bool(IERR));
    ESTLAYMOD(seg, IERR);
    ASSERT_FALSE(bool(IERR));
    EXPECT_EQ(seg.NSHIFT, 1);
    ASSERT_EQ(seg.M.NLAYER, plain.M.NLAYER);
    for (integer i = 1; i <= plain.M.NPAR; ++i) EXPECT_NEAR(seg.M.PAR(i) / plain.M.PAR(i), 1, 0.1) << i;
    EXPECT_EQ(seg.VOLTS(4, 1), 1e20f) << "the data are not touched";
    EXPECT_EQ(seg.NPTS, integer(xs.size()));
}

namespace {

// The layered estimate as the shell runs it for a resistivity/IP sounding:
// the plain estimate (kept in PLAIN), then the IP estimate; both succeed and
// leave the observed data as they were.
void estimate_with_ip(SOUNDING& S, MODEL& PLAIN) {
    const SNDDATA data = qvtest::snapshot(S.data());
    logical IERR;
    ESTLAYMOD(S, IERR);
    ASSERT_FALSE(bool(IERR));
    PLAIN = S.M;
    ESTIPMOD(S, IERR);
    ASSERT_FALSE(bool(IERR));
    EXPECT_TRUE(qvtest::same_data(S, data, OBSERVED));
}

}  // namespace

TEST_F(LayeredEstimate, IPValuesComeFromTheRaisedCurve) {
    // A chargeable middle layer: the estimate on the plain curve, then the IP
    // estimate, give the layer the largest IP value, near its own, and one
    // series of iterations fits both curves.
    SOUNDING S = synthetic_dc(TYPENAMES::SCHLUMBERGER, log_spacings(1, 1000, 6), {100, 10, 1000}, {5, 50},
                              {1, 20, 1});
    MODEL plain;
    ASSERT_NO_FATAL_FAILURE(estimate_with_ip(S, plain));
    ASSERT_EQ(S.M.NLAYER, 3);
    for (integer j = 1; j <= 3; ++j) EXPECT_EQ(S.M.PAR(j), plain.PAR(j)) << "resistivities kept";
    EXPECT_GT(S.M.PAR(5), S.M.PAR(4));
    EXPECT_GT(S.M.PAR(5), S.M.PAR(6));
    EXPECT_NEAR(S.M.PAR(5), 20, 8);

    invert(S, CALC_IP);
    EXPECT_LT(S.RMSPCT, 1.0f);
    EXPECT_NEAR(S.M.PAR(5), 20, 2);
}

TEST_F(LayeredEstimate, NoIPGivesIPValuesOfZero) {
    SOUNDING S = synthetic_dc(TYPENAMES::WENNER, log_spacings(1, 1000, 6), {100, 10, 1000}, {5, 50}, {0, 0, 0});
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 2) = 0;
    MODEL plain;
    ASSERT_NO_FATAL_FAILURE(estimate_with_ip(S, plain));
    ASSERT_EQ(S.M.NLAYER, plain.NLAYER);
    for (integer j = 1; j <= S.M.NLAYER; ++j) {
        EXPECT_EQ(S.M.PAR(j), plain.PAR(j));
        EXPECT_EQ(S.M.PAR(S.M.NLAYER + j), 0.0f);
    }
    for (integer j = 2 * S.M.NLAYER + 1; j <= S.M.NPAR; ++j) EXPECT_EQ(S.M.PAR(j), plain.PAR(j));
}

TEST_F(LayeredEstimate, AnIPEstimateThatGivesUpRestoresModelAndData) {
    struct Case {
        const char* what;
        bool ipMissing;     // every IP reading missing: the raised curve is refused
        bool userModel;     // the model on entry has other layers than the estimate finds
    };
    for (const Case& c : {Case{"raised curve refused", true, false}, Case{"other layer count", false, true}}) {
        SCOPED_TRACE(c.what);
        SOUNDING S = synthetic_dc(TYPENAMES::SCHLUMBERGER, log_spacings(1, 1000, 6), {100, 10, 1000}, {5, 50},
                                  {1, 20, 1});
        logical IERR;
        if (!c.userModel) {
            ESTLAYMOD(S, IERR);
            ASSERT_FALSE(bool(IERR));
        }
        S.M.PARU.fill(7);
        S.M.PARD.fill(3);
        S.M.LFIX(2) = true;
        S.M.LMTP(3) = true;
        if (c.userModel) {
            // Seven layers, as a user might have drawn them.
            SOUNDING U = dc_sounding(TYPENAMES::SCHLUMBERGER, {1, 2, 3}, {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6},
                                     2);
            S.M = U.M;
            S.M.PARU.fill(9);
            S.M.PARD.fill(8);
            S.M.LFIX.fill(logical(true));
        }
        if (c.ipMissing)
            for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 2) = 1e20f;
        const SNDDATA data = qvtest::snapshot(S.data());
        const MODEL before = S.M;
        kit::test::clearPrompts();
        if (c.ipMissing) kit::test::answerMessageBox(1);
        ESTIPMOD(S, IERR);
        EXPECT_EQ(bool(IERR), c.ipMissing);
        if (c.ipMissing) expect_one_box(ESTMSG_TOOFEW, kit::IconWarning);
        EXPECT_TRUE(qvtest::same_model(S.M, before, qvtest::exact));
        EXPECT_TRUE(qvtest::same_data(S, data, OBSERVED));
        EXPECT_EQ(S.NSHIFT, 0);
    }
}

TEST_F(LayeredEstimate, AnIPEstimateNeedsIPValuesAndIPData) {
    SOUNDING S = synthetic_dc(TYPENAMES::SCHLUMBERGER, log_spacings(1, 1000, 6), {100, 10}, {5});
    const MODEL before = S.M;
    const SNDDATA data = qvtest::snapshot(S.data());
    logical IERR = false;
    ESTIPMOD(S, IERR);
    EXPECT_TRUE(bool(IERR));
    EXPECT_TRUE(qvtest::same_model(S.M, before, qvtest::exact));
    EXPECT_TRUE(qvtest::same_data(S, data, OBSERVED));
}

// A layer more is worth its parameters where the fit improves by more than
// noise fitted would, judged by the degrees of freedom the readings leave:
// eight dipole-dipole readings from a two-layer fit of 7 % to a three-layer
// one of 1 % (an earth of three layers the bands read as two), but not
// sixteen Wenner readings from three layers at 2.46 % to five at 1.49 %
// (the noise of a three-layer earth at 2.9 %), nor a model with no reading
// to spare.
TEST(LayersWorth, AModelOfMoreParametersMustFitBetterThanNoiseFitted) {
    const struct {
        double few;
        integer nfew;
        double more;
        integer nmore, ndata;
        bool worth;
    } cases[] = {
        {7.0, 3, 1.0, 5, 8, true},     {2.0, 3, 1.5, 5, 8, false},    {2.46, 5, 1.49, 9, 16, false},
        {2.46, 5, 1.94, 7, 16, false}, {5.0, 5, 1.0, 7, 16, true},    {5.0, 3, 0.1, 8, 8, false},
        {1.0, 3, 2.0, 5, 8, false},    {3.0, 5, 3.0, 5, 16, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LAYERSWORTH(c.few, c.nfew, c.more, c.nmore, c.ndata), c.worth)
            << c.few << " % (" << c.nfew << ") to " << c.more << " % (" << c.nmore << ") of " << c.ndata;
}

// Eight dipole-dipole readings with 5 m dipoles over 500/50/5 ohm-m: a cap of
// two readings a parameter held the estimate to two layers, which miss the
// readings by several times their noise. The estimate takes the three the
// readings carry, and its plain starts' series (the fit ends above the stop
// level) give the same model to the bit side by side as in turn.
TEST_F(LayeredEstimate, AShortDipoleLineGetsTheLayersItCarriesAlikeOnThreadsAndInTurn) {
    const qvtest::Watchdog dog("the plain starts' series", std::chrono::minutes(2));
    SOUNDING S = dc_sounding(TYPENAMES::DIPOLEDIPOLE, {1, 2, 3, 4, 5, 6, 7, 8}, {500, 50, 5}, {5, 10});
    S.DIPLEN = 5;
    CALC_DC(S);
    ASSERT_TRUE(S.LSYNTH);
    // One draw of 3 % noise, fixed: the fit ends above the stop level, so the
    // plain starts run.
    const real noise[] = {2.4f, -3.3f, 1.2f, 3.9f, -1.8f, -4.2f, 2.7f, -0.6f};
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = S.SVOLT(i, 1) * (1 + noise[i - 1] / 100);
    S.LSYNTH = false;
    auto estimate = [&](integer threads) {
        FWDTHREADS = threads;
        SOUNDING X = S;
        InversionWork W;
        logical IERR = false;
        {
            const MESSAGEHOLD quiet;
            ESTLAYERS(X, CALC_DC, ITERSTOP_DEFAULT, nullptr, nullptr, IERR, W);
        }
        FWDTHREADS = 0;
        EXPECT_FALSE(IERR);
        return X;
    };
    const SOUNDING inturn = estimate(1), onthreads = estimate(4);
    EXPECT_EQ(inturn.M.NLAYER, 3);
    EXPECT_TRUE(qvtest::same_model(onthreads.M, inturn.M));
}

// A resistive layer 0.6 m thick 4 m under a dipole-dipole line of 5 m
// dipoles (38/1300/15 ohm-m): the bands read the curve as one layer, and two
// layers fit it scarcely better than a half-space, so a test of two against
// one never came to the three the earth has; the half-space missed the
// readings by 18 % where the earth fits at their noise.
TEST_F(LayeredEstimate, ABuriedThinLayerTheBandsReadAsOneIsFound) {
    SOUNDING S = dc_sounding(TYPENAMES::DIPOLEDIPOLE, {1, 2, 3, 4, 5, 6, 7, 8}, {38, 1300, 15}, {4, 0.6f});
    S.DIPLEN = 5;
    // Apparent resistivities by quadrature of the earth's Hankel integral,
    // with 1 % noise (one draw of the convergence table's drawn earths).
    const real readings[] = {47.219040f, 63.492900f, 70.990381f, 70.247089f,
                             66.134214f, 60.541220f, 52.616842f, 45.720489f};
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = readings[i - 1];
    SOUNDING truth = S;
    CALC_DC(truth);
    InversionWork W;
    logical IERR = false;
    {
        const MESSAGEHOLD quiet;
        ESTLAYERS(S, CALC_DC, ITERSTOP_DEFAULT, nullptr, nullptr, IERR, W);
    }
    ASSERT_FALSE(IERR);
    EXPECT_EQ(S.M.NLAYER, 3);
    // Then Multiple Iterations, as the user clicks it.
    integer status = 0;
    {
        const MESSAGEHOLD quiet;
        EXPECT_FALSE(MULTIPLE_ITER(S, CALC_DC, ITERSTOP_DEFAULT, status, W, nullptr));
    }
    ASSERT_EQ(status, 0);
    EXPECT_LE(S.RMSPCT, 1.2 * truth.RMSPCT) << "the true earth fits at " << truth.RMSPCT << " %";
}
