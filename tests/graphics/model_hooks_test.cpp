// The plots as the modelling routines use them through their hooks: the
// iteration driver rescales and redraws both plots after each slow iteration,
// the model refit rescales the model plot.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/data_panels.h"
#include "graphics/model_panels.h"
#include "model/dc_forward.h"
#include "model/inversion.h"
#include "plot_fixture.h"
#include "sounding/model_refit.h"
#include "soundings.h"

namespace qv::gt {
namespace {

// A clock a second later at every reading: every iteration is slow.
real SLOWCLOCK = 0;
real slow_clock() { return SLOWCLOCK += 1; }

// The plots in the hooks, as the shell puts them there.
struct Installed : Plot {
    void SetUp() override {
        Plot::SetUp();
        ModelHooks& h = MODELHOOKS;
        h.DATARESCALE1D = DATARESCALE1D;
        h.SCALE_MDL = SCALE_MDL;
        h.MODINCH = MODINCH;
        h.PLOT_RHO = PLOT_RHO;
        h.PLTMDL = PLTMDL;
        h.LMODONDAT = &VIEW.LMODONDAT;
        REFITHOOKS.MODELRESCALE1D = MODELRESCALE1D;
    }
};

TEST_F(Installed, SlowIterationsRedrawBothPlotsAfterEachStep) {
    MODELHOOKS.CLOCK = slow_clock;
    SOUNDING S = default_sounding(), SM;
    smooth_twin(SM, S);
    DATARESCALE1D(S, SM, DF, MF);
    MODELRESCALE1D(S, SM, DF, MF);
    rec.reset();
    integer imode = 0, istat = -1;
    logical lintr = false;
    MORE_ITER(S, CALC_DC, DF, MF, STOPREC{0.98f, 1.0f, 3}, imode, istat, 3, lintr);
    EXPECT_EQ(istat, 0);
    int pages = 0;
    for (const kit::DrawPrim& p : rec.prims) pages += p.kind == kit::DrawPrim::Clear;
    EXPECT_GE(pages, 1);
    EXPECT_LE(pages, 3);
    EXPECT_NE(text_prim(rec, "Default Data"), nullptr);
    EXPECT_NE(text_prim(rec, "Depth (m)"), nullptr);
    // The model plot covers the inverted model.
    real lo = 1e30f, hi = 0;
    for (integer j = 1; j <= S.M.NLAYER; ++j) lo = std::min(lo, S.M.PAR(j)), hi = std::max(hi, S.M.PAR(j));
    EXPECT_LE(std::pow(10.0f, real(MF(1).IEXPX)), lo);
    EXPECT_GE(std::pow(10.0f, real(MF(1).IEXPX + MF(1).NDIVX)), hi);
    EXPECT_FLOAT_EQ(MF(1).YORG, 7.25f);

    // With the model on the data the data plot is rescaled and the model drawn on it.
    VIEW.LMODONDAT = true;
    rec.reset();
    imode = 0;
    MORE_ITER(S, CALC_DC, DF, MF, STOPREC{0.98f, 1.0f, 1}, imode, istat, 3, lintr);
    EXPECT_FLOAT_EQ(DF(1).XLEN * DF(1).NDIVX, 8.5f);
    EXPECT_EQ(text_prim(rec, "Depth (m)"), nullptr);
}

TEST_F(Installed, RefitRescalesTheModelPlot) {
    SOUNDING S = dcip_sounding(), SM;
    smooth_twin(SM, S);
    MODELRESCALE1D(S, SM, DF, MF);
    EXPECT_FLOAT_EQ(MF(1).XLEN * MF(1).NDIVX, 1.25f);
    S.NCOMP = 1;
    MODELREMAKE(S, SM, DF, MF);
    EXPECT_EQ(S.M.NPROP, 1);
    EXPECT_FLOAT_EQ(MF(1).XLEN * MF(1).NDIVX, 2.5f) << "one model panel across the model plot";
}

}  // namespace
}  // namespace qv::gt
