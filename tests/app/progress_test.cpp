// When a long Calculate command shows that it runs: its progress dialog comes
// up half a second after the user gave the command, whether the command is
// made of many quick steps or of one step longer than that, and stays up
// until it ends; and while it runs, the status bar never shows a fit beside
// curves that were not computed from it.
//
// Time here is the time the work takes: each forward run, or each reading of
// the computation's clock, moves it on by a fixed amount, so that a case is
// as slow as a loaded machine makes it, and the same on every run.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/menus.h"
#include "dialogs/progress_display.h"
#include "kit/kit_resdialog.h"
#include "kitbase/kit_prompts.h"
#include "lib/fortran_format.h"
#include "lib/messages.h"
#include "inversion/inversion_state.h"
#include "inversion/model_hooks.h"
#include "forward/side_by_side.h"
#include "resources/command_ids.h"
#include "resources/progress_dialogs.h"
#include "sounding/default_sounding.h"
#include "tests/app/session.h"
#include "tests/support/ip_sounding.h"

namespace apptest {
namespace {

// The clock of the work: RUN seconds a forward run (through the shell's
// forward routine), TICK seconds a reading of the computation's clock.
real NOW = 0;
real RUN = 0, TICK = 0;
FWDROUTINE REALFWD = nullptr;

void timed_forward(SOUNDING& S) {
    REALFWD(S);
    NOW += RUN;
}
real work_clock() { return NOW += TICK; }

// What the user saw at each interrupt poll of the command, the moments the
// window can show itself while the command runs.
struct Watch {
    integer dialog = 0;
    // The command's time when the dialog was first seen, and the polls after
    // SLOWCOMMAND that did not find it up.
    std::optional<real> firstup;
    std::vector<real> late;
    int hidden_after_seen = 0;
    // The fits whose curves were drawn last: S's (status part 3) and SM's
    // (part 5); none when the sounding's curves are not drawn.
    std::optional<real> drawn[2];
    // Status texts that showed a fit, not marked interim, beside curves of
    // another fit (or none).
    std::vector<std::string> unpaired;
    int interim = 0;  // looks that found a fit marked interim
    real tcommand = -1;  // the command's clock as its sink had it at the last look
};
Watch WATCH;

std::optional<real> fit_of(const SOUNDING& s) { return s.LSYNTH ? std::optional<real>(s.RMSPCT) : std::nullopt; }

void check_fits() {
    Watch& w = WATCH;
    const integer parts[2] = {3, 5};
    for (int k = 0; k < 2; ++k) {
        const std::string text = kit::test::statusBarText(parts[k]);
        if (text.find("% RMS") == std::string::npos) continue;
        if (text.find("(interim)") != std::string::npos) {
            ++w.interim;
            continue;
        }
        if (w.drawn[k] && text.rfind(fmt_fit(*w.drawn[k], 8, 2) + "% RMS", 0) == 0) continue;
        w.unpaired.push_back("part " + std::to_string(parts[k]) + " [" + text + "] beside curves of " +
                             (w.drawn[k] ? fmt_fit(*w.drawn[k], 8, 2) : std::string("none")));
    }
}

// The work record of the Calculate command under way (null between commands).
const InversionWork* COMMAND = nullptr;
void watch_command(InversionWork& W, bool ENDED) { COMMAND = ENDED ? nullptr : &W; }

void look() {
    Watch& w = WATCH;
    check_fits();
    const ProgressSink* command = COMMAND ? COMMAND->PROGRESS : nullptr;
    if (w.dialog == 0 || !command || !command->COMMAND) return;
    w.tcommand = command->TCOMMAND;
    const real t = NOW - command->TCOMMAND;
    const bool up = kit::test::dialogShown(w.dialog);
    if (w.firstup && !up) ++w.hidden_after_seen;
    if (up && !w.firstup) w.firstup = t;
    if (!up && t > SLOWCOMMAND) w.late.push_back(t);
}

// The window's message queue as the command's sink looks at it for a Cancel.
void (*REALPEEK)(int32_t&, kit::Message&) = nullptr;
void watched_peek(int32_t& ITYPE, kit::Message& MESSAGE) {
    look();
    REALPEEK(ITYPE, MESSAGE);
}

void (*REALPLOT)(GNFRAME2&, SOUNDING&, SOUNDING&, integer, integer&, logical, logical, logical) = nullptr;

// The series' own redraws draw the curves of the sounding they iterate.
void watched_plot(GNFRAME2& F, SOUNDING& S, SOUNDING& SM, integer N, integer& ISTAT, logical L2, logical L3,
                  logical L4) {
    if (&S == &SHELL.S) WATCH.drawn[0] = fit_of(S);
    if (&S == &SHELL.SM) WATCH.drawn[1] = fit_of(S);
    REALPLOT(F, S, SM, N, ISTAT, L2, L3, L4);
}
void watched_refresh(SOUNDING& S, SOUNDING& SM, GNFRAME2&, GNFRAME2&, integer& status) {
    ++calls().refresh;
    WATCH.drawn[0] = fit_of(S);
    WATCH.drawn[1] = fit_of(SM);
    status = 0;
}

struct Progress : Session {
    void SetUp() override {
        Session::SetUp();
        install_fakes(false);
        start();
        lay_out_frames();
        DEFAULTSOUNDING(SHELL.S);
        COPYDATAPART(SHELL.SM, SHELL.S);
        MAKEIPSOUNDING(SHELL.S, SHELL.SM);
        SETMENU1D(SHELL.S, 0);
        SETMENUSTATES1D(SHELL.S, SHELL.SM);
        run();
        NOW = 0;
        RUN = TICK = 0;
        WATCH = Watch();
        MODELSEAMS.CLOCK = work_clock;
        REALPEEK = kit::WINDOWHOOKS.MESSAGEPEEK;
        kit::WINDOWHOOKS.MESSAGEPEEK = watched_peek;
        REALPLOT = MODELHOOKS.PLOT_RHO;
        MODELHOOKS.PLOT_RHO = watched_plot;
        SHELLHOOKS.REFRESH1D = watched_refresh;
        SHELLHOOKS.COMMANDWORK = watch_command;
    }
    void TearDown() override {
        SIDEBYSIDEALWAYS = false;
        RESET_MODELHOOKS();
        RESET_MODELSEAMS();
        RESET_PROGDLGPOS();
        kit::WINDOWHOOKS.MESSAGEPEEK = REALPEEK;
        Session::TearDown();
    }
    // Forward runs of SECONDS each from here on (0: the program's own
    // routines, which go side by side, taking no time).
    void timed(real seconds) {
        if (seconds == 0) {
            SHELLHOOKS.FORWARD = [](FWDROUTINE f) { return f; };
            return;
        }
        RUN = seconds;
        SHELLHOOKS.FORWARD = [](FWDROUTINE f) -> FWDROUTINE {
            REALFWD = f;
            return timed_forward;
        };
    }
    // The command as the user picks it, watched from a state the screen
    // shows as it is: the curves drawn are those of the fits in the status bar.
    void watched_pick(integer command, integer dialog) {
        run();
        WATCH = Watch();
        WATCH.dialog = dialog;
        WATCH.drawn[0] = fit_of(SHELL.S);
        WATCH.drawn[1] = fit_of(SHELL.SM);
        const real start = NOW;
        pick(command);
        // Its first reading of the clock is the command's start.
        EXPECT_GE(WATCH.tcommand, start) << "the command was never seen running";
        EXPECT_LE(WATCH.tcommand - start, TICK + 1e-4f) << "the command's clock starts as the user gives it";
    }
};

// However the time of a command is made up, its dialog is up at every
// interrupt poll from half a second after the command began (the first poll
// after that moment brings it up), stays up to the end, and goes with it.
// Before, the dialog waited for an iteration's first derivative run: a
// single iteration longer than half a second never showed it, and a smooth
// estimate of slow iterations showed it only with its second iteration.
TEST_F(Progress, TheDialogComesHalfASecondAfterTheCommandStarts) {
    struct Case {
        const char* what;
        integer command;
        integer dialog;
        real run;     // seconds a forward run (0: the program's own routines, side by side)
        real tick;    // seconds a clock reading
    };
    const Case cases[] = {
        {"smooth estimate, many quick iterations", CMD::ESTSMOOTH, IDD_INVERSION_PROGRESS, 0.002f, 0},
        {"smooth estimate, runs side by side on the program's forward routine", CMD::ESTSMOOTH,
         IDD_INVERSION_PROGRESS, 0, 0.004f},
        {"smooth estimate, every iteration longer than half a second", CMD::ESTSMOOTH, IDD_INVERSION_PROGRESS,
         0.02f, 0},
        {"one iteration longer than half a second", CMD::ITERATE, IDD_INVERSION_PROGRESS, 0.03f, 0},
        {"multiple iterations, the first longer than half a second", CMD::MULTIPLE, IDD_INVERSION_PROGRESS,
         0.03f, 0},
    };
    const SOUNDING S0 = SHELL.S, SM0 = SHELL.SM;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SHELL.S = S0;
        SHELL.S.unshare();
        SHELL.SM = SM0;
        COPYDATAPART(SHELL.SM, SHELL.S);
        timed(c.run);
        SIDEBYSIDEALWAYS = c.run == 0;
        TICK = c.tick;
        watched_pick(c.command, c.dialog);
        const Watch& w = WATCH;
        EXPECT_FALSE(SHELL.IERR);
        ASSERT_TRUE(w.firstup.has_value()) << "no progress dialog";
        // Up at the first poll after half a second: a poll comes after each
        // forward run, or two.
        EXPECT_LE(*w.firstup, SLOWCOMMAND + 2 * c.run + 8 * c.tick);
        EXPECT_TRUE(w.late.empty()) << "a poll at " << w.late.front() << " s without the dialog";
        EXPECT_EQ(w.hidden_after_seen, 0);
        EXPECT_TRUE(w.unpaired.empty()) << w.unpaired.front();
        EXPECT_FALSE(kit::test::dialogShown(c.dialog));
        SIDEBYSIDEALWAYS = false;
    }
}

// A quick command shows no dialog: the half second counts from the command's
// start, not from any earlier one.
TEST_F(Progress, AQuickCommandShowsNoDialog) {
    timed(0.0005f);
    pick(CMD::MULTIPLE);
    NOW += 100;  // long after the last command
    watched_pick(CMD::ITERATE, IDD_INVERSION_PROGRESS);
    EXPECT_FALSE(SHELL.IERR);
    EXPECT_FALSE(WATCH.firstup.has_value());
}

// The status bar while a series runs: the fit of each iteration whose curves
// are not drawn with it is marked interim, one drawn with its curves is
// shown plain, and after the command the fits are plain beside their curves.
// Before, the smooth estimate's uniform start showed its fit (97 % and more)
// beside the curves of the smooth model it replaces.
TEST_F(Progress, TheStatusBarShowsAFitOnlyBesideItsCurves) {
    struct Case {
        const char* what;
        integer command;
        integer part;
        real run;
    };
    const Case cases[] = {
        {"smooth estimate, quick iterations", CMD::ESTSMOOTH, 5, 0.002f},
        {"smooth estimate, slow iterations redrawn", CMD::ESTSMOOTH, 5, 0.05f},
        {"multiple iterations", CMD::MULTIPLE, 3, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A smooth model and a layered one off the data, their fits shown.
        SHELL.S.M.PAR(1) *= 3.0f;
        timed(0);
        pick(CMD::ESTSMOOTH);
        pick(CMD::FORWARD);
        timed(c.run);
        watched_pick(c.command, IDD_INVERSION_PROGRESS);
        EXPECT_FALSE(SHELL.IERR);
        EXPECT_TRUE(WATCH.unpaired.empty()) << WATCH.unpaired.front();
        EXPECT_GT(WATCH.interim, 0);
        run();
        const SOUNDING& s = c.part == 3 ? SHELL.S : SHELL.SM;
        EXPECT_EQ(kit::test::statusBarText(c.part), fmt_fit(s.RMSPCT, 8, 2) + "% RMS");
    }
}

}  // namespace
}  // namespace apptest
