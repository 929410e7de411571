// Estimate Smooth Model on the default sounding says once when the smooth
// model could not improve on its uniform start, and says nothing when it did.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/services.h"
#include "app/settings.h"
#include "kit/kit_test.h"
#include "inversion/model_hooks.h"
#include "resources/command_ids.h"
#include "tests/app/session.h"

namespace apptest {
namespace {

// A forward routine on which the model has no effect: every synthetic 20 %
// above its reading, so that no iteration can improve on the start.
void unmovable(SOUNDING& S) {
    for (integer i = 1; i <= S.NPTS; ++i) S.SVOLT(i, 1) = 1.2f * S.VOLTS(i, 1);
    S.RMSLOG = std::log10(1.2f);
    S.RMSPCT = 20;
    S.LSYNTH = true;
    S.LSAVED = false;
}

struct SmoothMessage : Session {
    void SetUp() override {
        Session::SetUp();
        install_fakes(false);
        start();
        lay_out_frames();
        run();
    }
    void TearDown() override {
        RESET_MODELHOOKS();
        RESET_MODELSEAMS();
        Session::TearDown();
    }
};

TEST_F(SmoothMessage, ASmoothModelLeftAtItsStartIsReportedOnce) {
    SHELLHOOKS.FORWARD = [](FWDROUTINE) -> FWDROUTINE { return unmovable; };
    answerMessageBox(1);
    pick(CMD::ESTSMOOTH);
    EXPECT_EQ(messages(),
              std::vector<std::string>{"The smooth model could not improve on its uniform start (20.00% "
                                       "RMS): no iteration fitted the data better. Check the readings "
                                       "and their masks, or invert a layered model."});
    EXPECT_TRUE(VIEW.LSMOOTH) << "the model is shown as it is";

    // The program's own forward routine moves the model: no word.
    SHELLHOOKS.FORWARD = [](FWDROUTINE f) { return f; };
    kit::test::clearPrompts();
    pick(CMD::ESTSMOOTH);
    EXPECT_TRUE(messages().empty());
    EXPECT_LT(SHELL.SM.RMSPCT, 20.0f);
}

}  // namespace
}  // namespace apptest
