// Start-up gives the layers below the shell what they call up to: the
// modelling routines the plots, the view flag, the progress dialogs and the
// sweep message; the model refit the model plot's rescale. The rescales go
// through the shell's own slots, so they reach the plots the shell draws.
#include <gtest/gtest.h>

#include "dialogs/progress_display.h"
#include "dialogs/tem_sweep_check.h"
#include "graphics/data_panels.h"
#include "graphics/model_panels.h"
#include "graphics/model_scale.h"
#include "graphics/page_layout.h"
#include "model/model_hooks.h"
#include "sounding/model_refit.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

TEST_F(Session, StartUpFillsTheHooksOfTheLayersBelow) {
    install_fakes();
    start();
    const ModelHooks& h = MODELHOOKS;
    EXPECT_EQ(h.SCALE_MDL, &SCALE_MDL);
    EXPECT_EQ(h.MODINCH, &MODINCH);
    EXPECT_EQ(h.PLOT_RHO, &PLOT_RHO);
    EXPECT_EQ(h.PLTMDL, &PLTMDL);
    EXPECT_EQ(h.LMODONDAT, &VIEW.LMODONDAT);
    EXPECT_EQ(h.PROGRESSSTART, &PROGRESSSTART);
    EXPECT_EQ(h.PROGRESSSTAGE, &PROGRESSSTAGE);
    EXPECT_EQ(h.PROGRESSVALUE, &PROGRESSVALUE);
    EXPECT_EQ(h.PROGRESSEND, &PROGRESSEND);
    EXPECT_EQ(h.LFRQ_CHK, &LFRQ_CHK);

    const Calls was = calls();
    h.DATARESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME);
    REFITHOOKS.MODELRESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME);
    EXPECT_EQ(calls().datarescale, was.datarescale + 1);
    EXPECT_EQ(calls().modelrescale, was.modelrescale + 1);
}

}  // namespace
}  // namespace apptest
