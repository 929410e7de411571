// What the layers below the shell call up to, seen through whole commands
// with the wiring the program starts with: a slow inversion redraws the plots
// as it goes on the plot the model is on. The shell's own rescales and redraw
// are recording fakes, so what is laid out and drawn came through the
// modelling routines' hooks.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/view_settings.h"
#include "kit/draw_device.h"
#include "inversion/model_hooks.h"
#include "resources/command_ids.h"
#include "tests/app/kinds.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

namespace kt = kit::test;

// A clock a second later at every reading: every iteration is slow.
real SLOWCLOCK = 0;
real hooks_slow_clock() { return SLOWCLOCK += 1; }

TEST_F(Session, ASlowInversionRedrawsThePlotsAsItGoes) {
    install_fakes(false);
    MODELSEAMS.CLOCK = hooks_slow_clock;
    start();
    lay_out_frames();
    run();
    SOUNDING& S = SHELL.S;
    const MODEL start = S.M;
    kit::Recorder screen;
    kit::DrawScreenDevice(&screen);

    // The model on its own plot: the steps lay the model panel out, draw
    // both plots, and leave the data plot's layout alone.
    VIEW.LMODONDAT = false;
    SHELL.MODELFRAME = GNFRAME2{};
    const Calls was = calls();
    pick(CMD::MULTIPLE);
    EXPECT_EQ(calls().refresh, was.refresh + 1);
    EXPECT_EQ(calls().datarescale, was.datarescale);
    EXPECT_TRUE(drawn(screen, "Default Data"));
    EXPECT_TRUE(drawn(screen, "Depth (m)")) << "the model panel";
    const GNFRAME& m = SHELL.MODELFRAME(1);
    EXPECT_FLOAT_EQ(m.XORG, 7.25f);
    real lo = 1e30f, hi = 0;
    for (integer j = 1; j <= S.M.NLAYER; ++j) lo = std::min(lo, S.M.PAR(j)), hi = std::max(hi, S.M.PAR(j));
    EXPECT_LE(std::pow(10.0f, real(m.IEXPX)), lo) << "the model panel covers the inverted model";
    EXPECT_GE(std::pow(10.0f, real(m.IEXPX + m.NDIVX)), hi);

    // The model on the data: each step rescales the data plot and draws the
    // model there, not on a panel of its own.
    VIEW.LMODONDAT = true;
    S.M = start;
    screen.reset();
    const Calls then = calls();
    pick(CMD::MULTIPLE);
    EXPECT_GT(calls().datarescale, then.datarescale);
    EXPECT_TRUE(drawn(screen, "Default Data"));
    EXPECT_FALSE(drawn(screen, "Depth (m)"));
    kit::DrawScreenDevice(nullptr);
}

}  // namespace
}  // namespace apptest
