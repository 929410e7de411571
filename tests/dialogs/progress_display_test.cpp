// The progress dialogs as the long computations show them: real kit dialogs
// whose text and bar follow the computation, whose Cancel (or Escape) stops
// the iteration, the inversion's comes back where the user left it, and
// during a whole command one dialog stays up where the user put it.
#include "dialogs/progress_display.h"

#include <gtest/gtest.h>

#include "kit/kit_dialogs.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "lib/messages.h"
#include "resources/progress_dialogs.h"
#include "resources/resources.h"
#include "tests/inversion/inversion_fixture.h"

using namespace qv;
using namespace qvtest;

namespace {

using kit::test::dialogShown;
using kit::test::fieldText;

struct ProgressDisplay : ::testing::Test {
    void SetUp() override {
        REGISTERRESOURCES();
        reset_messages();
        RESET_PROGDLGPOS();
        RESET_MODELHOOKS();
        RESET_MODELSEAMS();
    }
    void TearDown() override {
        RESET_PROGDLGPOS();
        RESET_MODELHOOKS();
        RESET_MODELSEAMS();
    }
    static void bar(integer dialog, int32_t& lo, int32_t& hi, int32_t& value) {
        ASSERT_TRUE(kit::test::progressBar(dialog, IDF_PROGRESS_BAR, lo, hi, value));
    }
    // The user drags the shown dialog to X, Y.
    static void drag(integer dialog, integer X, integer Y) {
        kit::WDialogSelect(dialog);
        kit::WDialogShow(X, Y, 0, kit::DlgModeless);
    }
    static integer shown_x(integer dialog) {
        kit::WDialogSelect(dialog);
        return kit::KitDialogInfo(6);
    }
};

TEST_F(ProgressDisplay, TextAndBarFollowTheStages) {
    int32_t lo = 0, hi = 0, value = 0;
    PROGRESSSTART(PROGRESSKIND::INVERSION, "Calculating Partial Derivatives...", 5);
    EXPECT_TRUE(dialogShown(IDD_INVERSION_PROGRESS));
    EXPECT_EQ(fieldText(IDD_INVERSION_PROGRESS, IDF_INVERSION_TEXT), "Calculating Partial Derivatives...");
    bar(IDD_INVERSION_PROGRESS, lo, hi, value);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 5);
    PROGRESSVALUE(PROGRESSKIND::INVERSION, 3);
    bar(IDD_INVERSION_PROGRESS, lo, hi, value);
    EXPECT_EQ(value, 3);
    PROGRESSSTAGE(PROGRESSKIND::INVERSION, "Solve and test...", 4);
    EXPECT_EQ(fieldText(IDD_INVERSION_PROGRESS, IDF_INVERSION_TEXT), "Solve and test...");
    PROGRESSVALUE(PROGRESSKIND::INVERSION, 2);
    bar(IDD_INVERSION_PROGRESS, lo, hi, value);
    EXPECT_EQ(hi, 4);
    EXPECT_EQ(value, 2);
    PROGRESSEND(PROGRESSKIND::INVERSION, true);
    EXPECT_FALSE(dialogShown(IDD_INVERSION_PROGRESS));

    // The equivalence analysis' dialog keeps the text it was made with.
    PROGRESSSTART(PROGRESSKIND::EQUIVALENCE, "", 6);
    EXPECT_TRUE(dialogShown(IDD_EQUIVALENCE_PROGRESS));
    EXPECT_EQ(fieldText(IDD_EQUIVALENCE_PROGRESS, IDF_EQUIVALENCE_TEXT), "Analyzing Equivalence...");
    PROGRESSVALUE(PROGRESSKIND::EQUIVALENCE, 5);
    bar(IDD_EQUIVALENCE_PROGRESS, lo, hi, value);
    EXPECT_EQ(hi, 6);
    EXPECT_EQ(value, 5);
    PROGRESSEND(PROGRESSKIND::EQUIVALENCE, false);
    EXPECT_FALSE(dialogShown(IDD_EQUIVALENCE_PROGRESS));
}

// The inversion's dialog opens where the last inversion that ran to its end
// left it; an interrupted one, and the equivalence analysis' dialog, leave
// that place alone.
TEST_F(ProgressDisplay, TheInversionDialogComesBackWhereItWasLeft) {
    PROGDLGPOS[0] = 150;
    PROGDLGPOS[1] = 90;
    PROGRESSSTART(PROGRESSKIND::INVERSION, "Calculating Partial Derivatives...", 5);
    EXPECT_EQ(shown_x(IDD_INVERSION_PROGRESS), 150);
    drag(IDD_INVERSION_PROGRESS, 300, 200);
    PROGRESSEND(PROGRESSKIND::INVERSION, false);
    EXPECT_EQ(PROGDLGPOS[0], 150);
    EXPECT_EQ(PROGDLGPOS[1], 90);

    PROGRESSSTART(PROGRESSKIND::INVERSION, "Calculating Partial Derivatives...", 5);
    EXPECT_EQ(shown_x(IDD_INVERSION_PROGRESS), 150);
    drag(IDD_INVERSION_PROGRESS, 300, 200);
    PROGRESSEND(PROGRESSKIND::INVERSION, true);
    EXPECT_EQ(PROGDLGPOS[0], 300);
    EXPECT_EQ(PROGDLGPOS[1], 200);

    PROGRESSSTART(PROGRESSKIND::EQUIVALENCE, "", 6);
    drag(IDD_EQUIVALENCE_PROGRESS, 400, 100);
    PROGRESSEND(PROGRESSKIND::EQUIVALENCE, true);
    EXPECT_EQ(PROGDLGPOS[0], 300);

    PROGRESSSTART(PROGRESSKIND::INVERSION, "Calculating Partial Derivatives...", 5);
    EXPECT_EQ(shown_x(IDD_INVERSION_PROGRESS), 300);
    PROGRESSEND(PROGRESSKIND::INVERSION, true);
}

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
        SEEN_OPEN = dialogShown(IDD_INVERSION_PROGRESS);
        kit::test::progressBar(IDD_INVERSION_PROGRESS, IDF_PROGRESS_BAR, BAR_MIN, BAR_MAX, BAR_VALUE);
        kit::test::pressButton(IDD_INVERSION_PROGRESS, IDF_CANCEL);
    }
    ANALYTIC_DC(S);
}

TEST_F(ProgressDisplay, SlowIterationShowsTheDialogAndItsCancelStopsIt) {
    ProgressSink sink = WINDOWSINK();
    InversionWork WORK;
    WORK.PROGRESS = &sink;
    MODELSEAMS.CLOCK = slow_clock;
    SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
    observe(S, ANALYTIC_DC);
    const std::vector<real> start = {200, 5, 600, 2.5f, 40};
    set_model(S, start);
    sink.TSTART = MODELSEAMS.CLOCK();
    integer imode = 0, istat = 0;
    ONE_ITER(S, pressing_cancel, imode, istat, WORK);

    EXPECT_TRUE(SEEN_OPEN);
    EXPECT_EQ(BAR_MIN, 1);
    EXPECT_EQ(BAR_MAX, 5);
    EXPECT_GE(BAR_VALUE, 1);
    EXPECT_EQ(CALLS, 4);  // no forward run after the press
    EXPECT_EQ(model_of(S), start);
    EXPECT_FALSE(dialogShown(IDD_INVERSION_PROGRESS));
    EXPECT_TRUE(bool(sink.CANCELLED));
}

// Escape typed in either dialog reaches the window's sink as a press of its
// Cancel does; the dialog stays until the computation ends it.
TEST_F(ProgressDisplay, EscapeCancelsAsTheButtonDoes) {
    struct Case {
        PROGRESSKIND kind;
        integer dialog;
        bool escape;
    };
    for (const Case c : {Case{PROGRESSKIND::INVERSION, IDD_INVERSION_PROGRESS, false},
                         Case{PROGRESSKIND::INVERSION, IDD_INVERSION_PROGRESS, true},
                         Case{PROGRESSKIND::EQUIVALENCE, IDD_EQUIVALENCE_PROGRESS, true}}) {
        SCOPED_TRACE(c.escape ? "Escape" : "Cancel");
        SCOPED_TRACE(c.dialog);
        ProgressSink sink = WINDOWSINK();
        PROGRESSSTART(c.kind, "", 5);
        EXPECT_FALSE(sink.cancelled());
        ASSERT_TRUE(c.escape ? kit::test::pressKey(c.dialog, kit::test::KeyEscape)
                             : kit::test::pressButton(c.dialog, IDF_CANCEL));
        EXPECT_TRUE(sink.cancelled());
        EXPECT_TRUE(dialogShown(c.dialog));
        PROGRESSEND(c.kind, false);
        EXPECT_FALSE(dialogShown(c.dialog));
    }
}

// Within one command the dialog of one iteration stays up for the next,
// where the user moved it, and goes when the command does; the place of the
// last iteration that ran to its end is kept for the next command.
TEST_F(ProgressDisplay, OneDialogForAWholeCommand) {
    int32_t lo = 0, hi = 0, value = 0;
    {
        InversionWork W;
        const PROGRESSHOLD command(W);
        PROGRESSSTART(PROGRESSKIND::INVERSION, "Calculating Partial Derivatives...", 5);
        drag(IDD_INVERSION_PROGRESS, 310, 220);
        PROGRESSSTAGE(PROGRESSKIND::INVERSION, "Solve and test...", 4);
        PROGRESSVALUE(PROGRESSKIND::INVERSION, 4);
        PROGRESSEND(PROGRESSKIND::INVERSION, true);
        EXPECT_TRUE(dialogShown(IDD_INVERSION_PROGRESS));
        EXPECT_EQ(PROGDLGPOS[0], 310);
        EXPECT_EQ(PROGDLGPOS[1], 220);

        // The next iteration: the same dialog, not moved, its text and bar anew.
        drag(IDD_INVERSION_PROGRESS, 330, 240);
        PROGRESSSTART(PROGRESSKIND::INVERSION, "Calculating Partial Derivatives...", 7);
        EXPECT_EQ(shown_x(IDD_INVERSION_PROGRESS), 330);
        EXPECT_EQ(fieldText(IDD_INVERSION_PROGRESS, IDF_INVERSION_TEXT), "Calculating Partial Derivatives...");
        bar(IDD_INVERSION_PROGRESS, lo, hi, value);
        EXPECT_EQ(hi, 7);
        EXPECT_EQ(value, lo);
        PROGRESSEND(PROGRESSKIND::INVERSION, false);
        EXPECT_TRUE(dialogShown(IDD_INVERSION_PROGRESS));
    }
    EXPECT_FALSE(dialogShown(IDD_INVERSION_PROGRESS));
    EXPECT_EQ(PROGDLGPOS[0], 310);
    EXPECT_EQ(PROGDLGPOS[1], 220);
    // Without a command around it, an iteration's dialog goes with it.
    PROGRESSSTART(PROGRESSKIND::INVERSION, "Calculating Partial Derivatives...", 5);
    EXPECT_EQ(shown_x(IDD_INVERSION_PROGRESS), 310);
    PROGRESSEND(PROGRESSKIND::INVERSION, true);
    EXPECT_FALSE(dialogShown(IDD_INVERSION_PROGRESS));
}

}  // namespace
