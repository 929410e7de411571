// The inversion's progress dialog is a real kit dialog: it opens when the work
// is slow, its bar moves, and its Cancel button stops the iteration.
#include "resources/progress_dialogs.h"

#include <gtest/gtest.h>

#include "../model/inversion_fixture.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "lib/messages.h"

using namespace qv;
using namespace qvtest;

namespace {

real SLOW_NOW = 0;
// Every reading is a second later: five free parameters make any iteration
// slow enough for the dialog.
real slow_clock() { return SLOW_NOW += 1.0f; }

int CALLS = 0;
bool SEEN_OPEN = false;
int32_t BAR_MIN = 0, BAR_MAX = 0, BAR_VALUE = 0;

void pressing_cancel(SOUNDING& S) {
    ++CALLS;
    if (CALLS == 4) {
        SEEN_OPEN = kit::test::dialogShown(IDD_INVERSION_PROGRESS);
        kit::test::progressBar(IDD_INVERSION_PROGRESS, IDF_PROGRESS_BAR, BAR_MIN, BAR_MAX, BAR_VALUE);
        kit::test::pressButton(IDD_INVERSION_PROGRESS, IDF_CANCEL);
    }
    ANALYTIC_DC(S);
}

}  // namespace

TEST(ProgressDialogs, SlowIterationShowsTheDialogAndItsCancelStopsIt) {
    reset_messages();
    RESET_PROGRESS();
    USE_PROGRESS_DIALOGS();
    PROGRESS.CLOCK = slow_clock;
    SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
    observe(S, ANALYTIC_DC);
    const std::vector<real> start = {200, 5, 600, 2.5f, 40};
    set_model(S, start);
    TSTART = PROGRESS.CLOCK();
    LPROGRESS = false;
    integer imode = 0, istat = 0;
    ONE_ITER(S, pressing_cancel, imode, istat);

    EXPECT_TRUE(SEEN_OPEN);
    EXPECT_EQ(BAR_MIN, 1);
    EXPECT_EQ(BAR_MAX, 5);
    EXPECT_GE(BAR_VALUE, 1);
    EXPECT_EQ(CALLS, 4);  // no forward run after the press
    EXPECT_EQ(model_of(S), start);
    EXPECT_FALSE(kit::test::dialogShown(IDD_INVERSION_PROGRESS));
    EXPECT_TRUE(LKILLFLAG);
    RESET_PROGRESS();
}
