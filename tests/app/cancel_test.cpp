// Long Calculate commands as the user stops them: Cancel pressed, or Escape
// typed, in the progress dialog at any stage of any command leaves both
// models, their fits and results, the saved flag and the plots as they were
// before the command; the dialog stays up from its first showing until the
// whole command ends. And the fit the status bar shows after an inversion
// restricted to the resistivities or the IP values: that of the model to
// every reading on the screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/menus.h"
#include "dialogs/model_editor.h"
#include "dialogs/progress_display.h"
#include "graphics/page_layout.h"
#include "kit/kit_app.h"
#include "kit/kit_resdialog.h"
#include "lib/fortran_format.h"
#include "lib/messages.h"
#include "forward/forward_reuse.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "inversion/model_hooks.h"
#include "forward/side_by_side.h"
#include "inversion/smooth_start.h"
#include "forward/tem_forward.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/model_dialog_ids.h"
#include "resources/progress_dialogs.h"
#include "sounding/default_sounding.h"
#include "tests/support/ip_sounding.h"
#include "tests/app/session.h"
#include "tests/forward/tem_forward_fixture.h"
#include "tests/inversion/watchdog.h"

namespace apptest {
namespace {

using qvtest::Plot;

// The user watching a progress dialog: once it is up and the moment has come
// (READY), they press its Cancel or type Escape in it. They look whenever the
// computation reads its clock or moves its bar.
struct User {
    integer dialog = 0;
    bool escape = false;
    std::function<bool()> ready;
    bool pressed = false;
    // Every look: whether the dialog was up, and whether it had ever been.
    bool seen = false;
    int hidden_after_seen = 0;
};
User USER;
// The user watches the bar too (watched_value), in the sink of the command
// under way once it has one.
bool WATCHBAR = false;
void watched_value(PROGRESSKIND KIND, integer VALUE);
// The work record of the Calculate command under way (null between commands).
InversionWork* COMMAND = nullptr;
void watch_command(InversionWork& W, bool ENDED) { COMMAND = ENDED ? nullptr : &W; }

void cancel_look() {
    User& u = USER;
    if (ProgressSink* p = COMMAND ? COMMAND->PROGRESS : nullptr; WATCHBAR && p) p->VALUE = watched_value;
    if (u.dialog == 0) return;
    const bool up = kit::test::dialogShown(u.dialog);
    if (u.seen && !up) ++u.hidden_after_seen;
    u.seen = u.seen || up;
    if (!up || u.pressed || (u.ready && !u.ready())) return;
    u.pressed = u.escape ? kit::test::pressKey(u.dialog, kit::test::KeyEscape)
                         : kit::test::pressButton(u.dialog, IDF_CANCEL);
}

// Ten seconds a reading: every computation counts as slow and shows its dialog.
real cancel_clock() {
    static real t = 0;
    cancel_look();
    return t += 10.0f;
}
// Ten milliseconds a reading: no iteration is slow by itself (its first
// derivative run, times its free parameters, stays far below two seconds),
// but a command of many of them runs for seconds.
real quick_clock() {
    static real t = 0;
    cancel_look();
    return t += 0.01f;
}
void watched_value(PROGRESSKIND KIND, integer VALUE) {
    PROGRESSVALUE(KIND, VALUE);
    cancel_look();
}
void watched_redraw(SOUNDING&, SOUNDING&, GNFRAME2&, GNFRAME2&, integer& status) {
    ++calls().refresh;
    status = 0;
    cancel_look();
}

// The passes of a smooth estimate of IP data, told apart by what they hold:
// the IP values (1), the resistivities (2), nothing (3). A pass counts only
// after the one before it, so the smooth model of an earlier estimate (which
// holds nothing either) is not taken for the last pass.
int PASS = 0;
bool in_pass(int wanted) {
    const MODEL& M = SHELL.SM.M;
    const integer NL = M.NLAYER;
    if (NL > 1 && M.NPROP == 2) {
        const bool rho = M.LFIX(1), ip = M.LFIX(NL + 1);
        if (PASS == 0 && ip && !rho) PASS = 1;
        if (PASS == 1 && rho && !ip) PASS = 2;
        if (PASS == 2 && !rho && !ip) PASS = 3;
    }
    return PASS == wanted;
}

// The default sounding made a resistivity/IP one, its menus to match.
void fresh_ip() {
    DEFAULTSOUNDING(SHELL.S);
    COPYDATAPART(SHELL.SM, SHELL.S);
    MAKEIPSOUNDING(SHELL.S, SHELL.SM);
    SETMENU1D(SHELL.S, 0);
    SETMENUSTATES1D(SHELL.S, SHELL.SM);
}

// The sounding, both models and the frames, with data arrays of their own.
Plot now() {
    Plot p;
    p.S = SHELL.S;
    p.SM = SHELL.SM;
    p.DF = SHELL.DATAFRAME;
    p.MF = SHELL.MODELFRAME;
    p.STOP = SHELL.ITERSTOP;
    p.MOD = VIEW.LMODONDAT;
    p.unshare();
    return p;
}
// Puts P back, S and SM sharing one copy of its data arrays.
void put(const Plot& p) {
    SHELL.S = p.S;
    SHELL.S.unshare();
    SHELL.SM = p.SM;
    COPYDATAPART(SHELL.SM, SHELL.S);
    SHELL.DATAFRAME = p.DF;
    SHELL.MODELFRAME = p.MF;
}

struct Cancel : Session {
    // As in Calc: the commands wait on the pools' threads.
    const qvtest::Watchdog dog{"the test's commands", std::chrono::minutes(3)};

    void SetUp() override {
        Session::SetUp();
        USER = User();
        PASS = 0;
        install_fakes(false);
        SHELLHOOKS.COMMANDWORK = watch_command;
        start();
        lay_out_frames();
        run();
    }
    void TearDown() override {
        WATCHBAR = false;
        COMMAND = nullptr;
        RESET_MODELHOOKS();
        RESET_MODELSEAMS();
        RESET_PROGDLGPOS();
        FWDREUSEOFF = false;
        Session::TearDown();
    }
    // From here on every computation is slow and the user watches it.
    void watch() {
        MODELSEAMS.CLOCK = cancel_clock;
        WATCHBAR = true;
        SHELLHOOKS.REFRESH1D = watched_redraw;
    }
    std::string part(integer k) const { return kit::test::statusBarText(k); }
    std::vector<std::string> parts() const {
        std::vector<std::string> p;
        for (integer k = 1; k <= 5; ++k) p.push_back(part(k));
        return p;
    }
    // The sounding saved, the estimate COMMAND, and Cancel once READY: the
    // sounding, both models, the plots and the status bar stay as they were.
    void cancel_estimate(integer COMMAND, std::function<bool()> ready) {
        SHELL.S.LSAVED = true;
        SETMENU1D(SHELL.S, 0);
        run();
        const Plot before = now();
        const std::vector<std::string> shown = parts();
        watch();
        USER = User();
        USER.dialog = IDD_INVERSION_PROGRESS;
        USER.ready = std::move(ready);
        pick(COMMAND);
        ASSERT_TRUE(USER.pressed) << "the command never came to that stage";
        EXPECT_TRUE(SHELL.IERR);
        EXPECT_TRUE(qvtest::same_plot(now(), before, qvtest::exact));
        EXPECT_EQ(parts(), shown);
        EXPECT_TRUE(SHELL.S.LSAVED);
        EXPECT_FALSE(kit::test::dialogShown(IDD_INVERSION_PROGRESS));
        EXPECT_EQ(kit::KitCursorShape(), 0);
    }
    void cancel_smooth_estimate(std::function<bool()> ready) { cancel_estimate(CMD::ESTSMOOTH, std::move(ready)); }
    // A resistivity/IP sounding with everything a user may have made of it:
    // an inverted layered model with its resolution matrix and equivalence
    // bounds, a smooth model with its fit, and all of it saved, as File >
    // Open brings it back. The file is the program's own (written by
    // DISABLED_TheWorkedSoundingAsTheCommandsMakeIt below): opened, not
    // computed, as the commands that make it take most of a minute under the
    // thread sanitizer, in every test that starts from it.
    void worked_ip_sounding() {
        fs::copy_file(fs::path(QV_TEST_DATA) / WORKEDFILE, data / "worked.QVR", fs::copy_options::overwrite_existing);
        if (!SHELL.S.LSAVED) kt::answerDialog(DLG::SAVECHANGES, DLG::NO);
        kt::answerFile("worked.QVR");
        pick(CMD::OPEN);
        ASSERT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
        SOUNDING& S = SHELL.S;
        ASSERT_TRUE(S.LSYNTH && S.LRESOLV && S.LBOUNDS);
        ASSERT_EQ(S.M.NPROP, 2);
        ASSERT_TRUE(SHELL.SM.LSYNTH);
        ASSERT_GT(SHELL.SM.M.NLAYER, 10);
        ASSERT_TRUE(S.LSAVED);
        run();
        kt::settle();
    }
    static constexpr const char* WORKEDFILE = "worked_ip.QVR";
};

// Writes the worked sounding's file again (tests/data), from the commands a
// user gives: the default sounding made a resistivity/IP one, Multiple
// Iterations, Analyze Equivalence, Estimate Smooth Model, File > Save As.
// Run it (--gtest_also_run_disabled_tests) when the file's records change.
TEST_F(Cancel, DISABLED_TheWorkedSoundingAsTheCommandsMakeIt) {
    fresh_ip();
    pick(CMD::MULTIPLE);
    pick(CMD::ANALYZE);
    pick(CMD::ESTSMOOTH);
    ASSERT_TRUE(SHELL.S.LSYNTH && SHELL.S.LRESOLV && SHELL.S.LBOUNDS);
    ASSERT_TRUE(SHELL.SM.LSYNTH);
    kt::answerFile("worked");
    pick(CMD::SAVEAS);
    ASSERT_EQ(kt::pendingAnswers(), 0u) << kt::describePendingAnswers();
    fs::copy_file(data / "worked.QVR", fs::path(QV_TEST_DATA) / WORKEDFILE, fs::copy_options::overwrite_existing);
}

// Each command that shows a progress dialog, stopped by Cancel or Escape at
// an early and a late stage of its work: nothing the user had changes, not
// even what the completed steps before the Cancel made.
TEST_F(Cancel, EveryCommandCancelledLeavesEverythingAsItWas) {
    worked_ip_sounding();
    const Plot worked = now();
    struct Case {
        const char* what;
        integer command;
        integer dialog;
        bool escape;
        std::function<bool()> ready;  // none: as soon as the dialog is up
        std::function<void()> setup;  // a start the command has work to do from
    };
    // A layered model off the data, so that a series runs several iterations.
    auto off = [] {
        MODEL& M = SHELL.S.M;
        for (integer j = 1; j <= M.NLAYER; ++j) M.PAR(j) *= (j % 2 ? 3.0f : 0.4f);
    };
    // The layered model has moved: at least one iteration of the series is done.
    auto later = [start = std::vector<real>()]() mutable {
        const MODEL& M = SHELL.S.M;
        std::vector<real> par(M.PAR.begin(), M.PAR.end());
        if (start.empty()) start = par;
        return par != start;
    };
    const Case cases[] = {
        {"single iteration, Cancel", CMD::ITERATE, IDD_INVERSION_PROGRESS, false, {}, off},
        {"single iteration, Escape", CMD::ITERATE, IDD_INVERSION_PROGRESS, true, {}, off},
        {"resistivity only, Cancel", CMD::ITERATERHO, IDD_INVERSION_PROGRESS, false, {}, off},
        {"IP only, Escape", CMD::ITERATEIP, IDD_INVERSION_PROGRESS, true, {}, off},
        {"multiple iterations, Cancel in the first", CMD::MULTIPLE, IDD_INVERSION_PROGRESS, false, {}, off},
        {"multiple iterations, Escape in a later one", CMD::MULTIPLE, IDD_INVERSION_PROGRESS, true, later, off},
        {"multiple for resistivity only, Cancel in a later one", CMD::MULTIPLERHO, IDD_INVERSION_PROGRESS, false,
         later, off},
        {"multiple for IP only, Escape", CMD::MULTIPLEIP, IDD_INVERSION_PROGRESS, true, {}, off},
        {"equivalence, Cancel", CMD::ANALYZE, IDD_EQUIVALENCE_PROGRESS, false, {}, {}},
        {"equivalence, Escape", CMD::ANALYZE, IDD_EQUIVALENCE_PROGRESS, true, {}, {}},
        {"smooth model, Cancel in the resistivity pass", CMD::ESTSMOOTH, IDD_INVERSION_PROGRESS, false,
         [] { return in_pass(1); }, {}},
        {"smooth model, Escape in the IP pass", CMD::ESTSMOOTH, IDD_INVERSION_PROGRESS, true,
         [] { return in_pass(2); }, {}},
        {"smooth model, Cancel in the last pass", CMD::ESTSMOOTH, IDD_INVERSION_PROGRESS, false,
         [] { return in_pass(3); }, {}},
    };
    watch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(worked);
        if (c.setup) c.setup();
        run();
        const Plot before = now();
        const std::vector<std::string> shown = parts();
        const bool layered = VIEW.LAYERED, smooth = VIEW.LSMOOTH, equiv = VIEW.LEQUIV;
        USER = User();
        USER.dialog = c.dialog;
        USER.escape = c.escape;
        USER.ready = c.ready;
        PASS = 0;
        const int redraws = calls().refresh;
        pick(c.command);
        ASSERT_TRUE(USER.pressed) << "the dialog never came up at that stage";
        EXPECT_TRUE(SHELL.IERR);
        EXPECT_TRUE(qvtest::same_plot(now(), before, qvtest::exact));
        EXPECT_EQ(parts(), shown);
        EXPECT_EQ(VIEW.LAYERED, layered);
        EXPECT_EQ(VIEW.LSMOOTH, smooth);
        EXPECT_EQ(VIEW.LEQUIV, equiv);
        // Drawn at the end as it was, the dialog gone and the arrow back.
        EXPECT_GT(calls().refresh, redraws);
        EXPECT_FALSE(kit::test::dialogShown(c.dialog));
        EXPECT_EQ(kit::KitCursorShape(), 0);
    }
}

// Estimate Layered Model weighs its estimates' layer counts by Multiple
// Iterations from each; stopped there, it leaves the model, its results,
// the saved flag and the plots as they were.
TEST_F(Cancel, LayeredEstimateCancelledWhileItWeighsItsLayers) {
    worked_ip_sounding();
    cancel_estimate(CMD::ESTLAYERED, {});
}

// Cancel while the smooth estimate of a TEM sounding fits its half-space:
// the smooth model the sounding had stays.
TEST_F(Cancel, SmoothEstimateCancelledInItsHalfSpaceFit) {
    SOUNDING& S = SHELL.S;
    S = temtest::central(100.0f, {100.0, 10.0, 300.0}, {20.0, 40.0});
    SHELL.SM = S;
    CALC_TEM(S);
    // An earlier smooth model: five layers with their synthetics.
    SOUNDING& SM = SHELL.SM;
    ASSERT_TRUE(MODELRESIZE(SM.M, 5, 1));
    const real par[] = {80, 40, 20, 60, 200, 5, 10, 20, 40};
    for (integer j = 1; j <= 9; ++j) SM.M.PAR(j) = par[j - 1];
    ASSERT_TRUE(SYNTHRESIZE(SM, S));
    CALC_TEM(SM);
    ASSERT_TRUE(SM.LSYNTH);
    cancel_smooth_estimate([] { return SHELL.SM.M.NLAYER == 1; });
}

// Cancel while the smooth estimate of a TEM transient that changes sign runs
// its series again from a lower start, on one thread or four, with records
// of the recursions or without: the smooth model the sounding had stays, and
// nothing the first series made is kept.
TEST_F(Cancel, SmoothEstimateCancelledInALaterStart) {
    SOUNDING& S = SHELL.S;
    S = temtest::outside300("shallowconductor");
    SHELL.SM = S;
    SHELL.SM.M.LOCCAM = true;
    CALC_TEM(S);
    ASSERT_TRUE(S.LSYNTH);
    struct Case {
        integer threads;
        bool records;
    };
    for (const Case c : {Case{1, true}, Case{4, true}, Case{4, false}}) {
        SCOPED_TRACE(std::to_string(c.threads) + (c.records ? " threads, records" : " threads, no records"));
        FWDTHREADS = c.threads;
        FWDREUSEOFF = !c.records;
        // The smooth model uniform at a tenth of the half-space its pre-fit
        // found.
        cancel_smooth_estimate([] {
            const MODEL& M = SHELL.SM.M;
            return M.NLAYER > 1 && SHELL.SMOOTHSTATE.RHALF > 0 && M.PAR(1) == 0.1f * SHELL.SMOOTHSTATE.RHALF &&
                   M.PAR(M.NLAYER) == M.PAR(1);
        });
        FWDREUSEOFF = false;
        FWDTHREADS = 0;
    }
}

// A command made of many quick iterations is slow as a whole: the smooth
// estimate of a fixed-loop TEM sounding read outside its loop (a half-space
// pre-fit, the smooth passes, then a further start) ran for 0.8 to 2 s
// without a progress dialog, as no one iteration of it came to the
// inversion's rule. Its dialog comes up with Cancel once the command has run
// half a second, stays up to the end, and its Cancel there gives everything
// back, the readings' log flags that the series' runs set among it.
TEST_F(Cancel, ACommandOfManyQuickIterationsShowsItsDialog) {
    SOUNDING& S = SHELL.S;
    S = temtest::outside300("shallowconductor");
    SHELL.SM = S;
    SHELL.SM.M.LOCCAM = true;
    SETMENU1D(S, 0);
    run();
    const Plot before = now();
    watch();
    MODELSEAMS.CLOCK = quick_clock;
    USER.dialog = IDD_INVERSION_PROGRESS;
    USER.ready = [&] {
        return false;  // looks, never presses
    };
    pick(CMD::ESTSMOOTH);
    EXPECT_FALSE(SHELL.IERR);
    EXPECT_TRUE(SHELL.SM.LSYNTH);
    EXPECT_TRUE(USER.seen) << "no progress dialog";
    EXPECT_EQ(USER.hidden_after_seen, 0);
    EXPECT_FALSE(kit::test::dialogShown(IDD_INVERSION_PROGRESS));

    // Cancel as soon as it is up gives everything back.
    put(before);
    S.LSAVED = true;
    run();
    const Plot saved = now();
    USER = User();
    USER.dialog = IDD_INVERSION_PROGRESS;
    pick(CMD::ESTSMOOTH);
    ASSERT_TRUE(USER.pressed);
    EXPECT_TRUE(SHELL.IERR);
    EXPECT_TRUE(qvtest::same_plot(now(), saved, qvtest::exact));
    EXPECT_FALSE(kit::test::dialogShown(IDD_INVERSION_PROGRESS));
}

// A slow command shows its dialog once and keeps it up through every
// iteration, every pass and the redraws between them, until it ends.
TEST_F(Cancel, TheDialogStaysUpUntilTheWholeCommandEnds) {
    fresh_ip();
    watch();
    struct Case {
        const char* what;
        integer command;
    };
    for (const Case c : {Case{"smooth model in three passes", CMD::ESTSMOOTH},
                         Case{"multiple iterations", CMD::MULTIPLE}}) {
        SCOPED_TRACE(c.what);
        USER = User();
        USER.dialog = IDD_INVERSION_PROGRESS;
        USER.ready = [] { return false; };  // looks, never presses
        pick(c.command);
        EXPECT_FALSE(SHELL.IERR);
        EXPECT_TRUE(USER.seen);
        EXPECT_EQ(USER.hidden_after_seen, 0);
        EXPECT_FALSE(kit::test::dialogShown(IDD_INVERSION_PROGRESS));
    }
    EXPECT_TRUE(VIEW.LSMOOTH);
}

// ---- The model editor's iterations ---------------------------------------------------

// One Iteration and More Iterations of the model editor (Edit > Model), run
// and stopped as the Calculate commands are: Cancel or Escape in the progress
// dialog gives back the model, its fit and results, the smooth model, the
// saved flag and the plots as they were before the button was pressed, and
// the grid shows that model still (with what the user had typed and not yet
// used); the dialog stays up until the button's work ends.
TEST_F(Cancel, TheModelEditorsIterationsStopAsTheCalculateCommandsDo) {
    SHELLHOOKS.MODELEDIT = MODELEDIT;
    worked_ip_sounding();
    const Plot worked = now();
    constexpr integer DIALOG = MODELDLG::RESIP, GRID = MODELDLG::GRID_RESIP;
    enum Press { NEVER, AT_ONCE, LATER };
    struct Case {
        const char* what;
        integer button;
        Press press;
        bool escape;
        bool iterated;  // One Iteration ran to its end in the editor first
        bool typed;     // a resistivity typed into the grid, not yet used
    };
    const Case cases[] = {
        {"One Iteration, Cancel", MODELDLG::ONEITERATION, AT_ONCE, false, false, false},
        {"One Iteration, Escape, after a typed value", MODELDLG::ONEITERATION, AT_ONCE, true, false, true},
        {"More Iterations, Cancel in the first", MODELDLG::MOREITERATIONS, AT_ONCE, false, false, false},
        {"More Iterations, Escape in a later one", MODELDLG::MOREITERATIONS, LATER, true, false, false},
        {"More Iterations after an iteration, Cancel in a later one", MODELDLG::MOREITERATIONS, LATER, false, true,
         false},
        {"More Iterations to its end", MODELDLG::MOREITERATIONS, NEVER, false, false, false},
    };
    // The values the grid shows, every layer's.
    auto grid = [] {
        std::vector<std::string> v;
        for (integer col : {2, 4, 6, 7, 8})
            for (integer row = 1; row <= SHELL.S.M.NLAYER; ++row) v.push_back(kt::cellText(DIALOG, GRID, col, row));
        return v;
    };
    // The grid shows the model S holds: resistivities, IP values, thicknesses;
    // FROM the first layer looked at.
    auto shows_model = [](integer from) {
        const MODEL& M = SHELL.S.M;
        const integer n = M.NLAYER;
        for (integer row = from; row <= n; ++row)
            for (integer p = 0; p < 3; ++p) {
                if (p == 2 && row == n) continue;
                float v = 0;
                EXPECT_TRUE(kt::cellNumber(DIALOG, GRID, 2 * p + 2, row, v)) << "row " << row;
                EXPECT_NEAR(v, M.PAR(p * n + row), 1e-5f * M.PAR(p * n + row)) << "row " << row << ", " << p;
            }
    };
    watch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(worked);
        // A layered model off the data, so that a series runs several iterations.
        MODEL& M = SHELL.S.M;
        for (integer j = 1; j <= M.NLAYER; ++j) M.PAR(j) *= (j % 2 ? 3.0f : 0.4f);
        run();
        USER = User();
        Plot before;
        std::vector<std::string> shown, gridbefore;
        bool cancelshown = false;
        std::vector<kt::Step> steps;
        if (c.iterated) steps.push_back([] { ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::ONEITERATION)); });
        // The main window drawn once more, as the system asks for it when a
        // dialog comes and goes: the frames as drawing leaves them, before
        // and after, whenever the system's requests arrive.
        steps.push_back([] { kt::postMessage(kit::MsgExpose, kit::Message()); });
        steps.push_back([&] {
            if (c.typed) {
                ASSERT_TRUE(kt::editCell(DIALOG, GRID, 2, 1, "77"));
                ASSERT_TRUE(kt::pickCell(DIALOG, GRID, 3, 1));
            }
            before = now();
            shown = parts();
            gridbefore = grid();
            cancelshown = kt::fieldState(DIALOG, MODELDLG::CANCEL) != kit::FieldHidden;
            USER.dialog = IDD_INVERSION_PROGRESS;
            USER.escape = c.escape;
            USER.ready = [c, start = std::vector<real>()]() mutable {
                if (c.press == NEVER) return false;
                if (c.press == AT_ONCE) return true;
                const MODEL& M = SHELL.S.M;
                std::vector<real> par(M.PAR.begin(), M.PAR.end());
                if (start.empty()) start = par;
                return par != start;
            };
            ASSERT_TRUE(kt::pressButton(DIALOG, c.button));
        });
        steps.push_back([&] {
            EXPECT_TRUE(USER.seen);
            EXPECT_EQ(USER.hidden_after_seen, 0);
            EXPECT_FALSE(kt::dialogShown(IDD_INVERSION_PROGRESS));
            EXPECT_EQ(kit::KitCursorShape(), 0);
            const SOUNDING& S = SHELL.S;
            if (c.press == NEVER) {
                EXPECT_FALSE(USER.pressed);
                EXPECT_TRUE(S.LSYNTH);
                EXPECT_NE(std::vector<real>(S.M.PAR.begin(), S.M.PAR.end()),
                          std::vector<real>(before.S.M.PAR.begin(), before.S.M.PAR.end()));
                EXPECT_EQ(part(3), std::string(RMSTEXT(S.RMSPCT).view()));
                shows_model(1);
                return;
            }
            ASSERT_TRUE(USER.pressed) << "the dialog never came up at that stage";
            EXPECT_TRUE(qvtest::same_plot(now(), before, qvtest::exact));
            EXPECT_EQ(parts(), shown);
            EXPECT_EQ(grid(), gridbefore);
            shows_model(c.typed ? 2 : 1);
            if (c.typed) {
                EXPECT_EQ(kt::cellText(DIALOG, GRID, 2, 1), "77");
                EXPECT_NE(S.M.PAR(1), 77.0f);
            }
            EXPECT_EQ(kt::fieldState(DIALOG, MODELDLG::CANCEL) != kit::FieldHidden, cancelshown);
        });
        steps.push_back([] { ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::OK)); });
        kt::whenIdle(steps);
        pick(CMD::EDITMODEL);
        EXPECT_EQ(kt::pendingSteps(), 0u);
    }
}

// The model editor (Edit > Model) as a user tries a model in it: a
// resistivity typed, then Forward, One Iteration or More Iterations, then
// backing out with Cancel, Escape or the close box. Cancel is there all the
// while, and backing out leaves the sounding, both models, their fits and
// results, the saved flag, the status bar and the window, pixel for pixel,
// as they were before Edit > Model.
TEST_F(Cancel, TheModelEditorGivesBackWhatItOpenedOn) {
    RESET_SHELLHOOKS();  // the program's own drawing, for the picture
    worked_ip_sounding();
    const Plot worked = now();
    constexpr integer DIALOG = MODELDLG::RESIP, GRID = MODELDLG::GRID_RESIP;
    enum End { CANCEL, ESCAPE, CLOSEBOX };
    struct Case {
        const char* what;
        integer button;
        End end;
    };
    const Case cases[] = {
        {"Forward, Cancel", MODELDLG::FORWARD, CANCEL},
        {"Forward, Escape", MODELDLG::FORWARD, ESCAPE},
        {"Forward, close box", MODELDLG::FORWARD, CLOSEBOX},
        {"One Iteration, Cancel", MODELDLG::ONEITERATION, CANCEL},
        {"More Iterations, Escape", MODELDLG::MOREITERATIONS, ESCAPE},
    };
    const std::string picture = (tmp.path / "window.png").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(worked);
        kt::postMessage(kit::MsgExpose, kit::Message());
        run();
        ASSERT_TRUE(kt::renderWindow(0, picture));
        const kt::Picture window = kt::readPicture(picture);
        const Plot before = now();
        const std::vector<std::string> shown = parts();
        kt::whenIdle({
            [&] {
                ASSERT_TRUE(kt::editCell(DIALOG, GRID, 2, 1, "500"));
                ASSERT_TRUE(kt::pickCell(DIALOG, GRID, 3, 1));
                ASSERT_TRUE(kt::pressButton(DIALOG, c.button));
            },
            [&] {
                const SOUNDING& S = SHELL.S;
                EXPECT_TRUE(S.LSYNTH);
                EXPECT_NE(S.RMSPCT, before.S.RMSPCT);
                if (c.button == MODELDLG::FORWARD) {
                    EXPECT_EQ(S.M.PAR(1), 500.0f);
                }
                EXPECT_EQ(kt::fieldState(DIALOG, MODELDLG::CANCEL), kit::FieldEnabled);
                switch (c.end) {
                case CANCEL: ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::CANCEL)); break;
                case ESCAPE: ASSERT_TRUE(kt::pressKey(DIALOG, kt::KeyEscape)); break;
                case CLOSEBOX: ASSERT_TRUE(kt::closeDialog(DIALOG)); break;
                }
            },
        });
        pick(CMD::EDITMODEL);
        EXPECT_EQ(kt::pendingSteps(), 0u);
        EXPECT_TRUE(SHELL.IERR);
        EXPECT_TRUE(qvtest::same_plot(now(), before, qvtest::exact));
        EXPECT_TRUE(SHELL.S.LSAVED);
        EXPECT_EQ(parts(), shown);
        ASSERT_TRUE(kt::renderWindow(0, picture));
        const kt::Picture after = kt::readPicture(picture);
        EXPECT_EQ(after.width, window.width);
        EXPECT_EQ(after.height, window.height);
        EXPECT_TRUE(after.pixels == window.pixels) << "the window is not drawn as it was";
        EXPECT_TRUE(messages().empty());
    }
}

// After One Iteration or More Iterations in the model editor the main window
// shows the new model and its synthetics at once, slow iterations (with
// their progress dialog) as much as quick ones: what the window shows while
// the editor stays open is what it shows when it is next drawn whole.
TEST_F(Cancel, TheModelEditorsIterationsDrawTheirSynthetics) {
    RESET_SHELLHOOKS();  // the program's own drawing, for the picture
    worked_ip_sounding();
    const Plot worked = now();
    constexpr integer DIALOG = MODELDLG::RESIP;
    const std::string picture = (tmp.path / "window.png").string();
    for (const bool slow : {false, true}) {
        for (const integer button : {MODELDLG::ONEITERATION, MODELDLG::MOREITERATIONS}) {
            SCOPED_TRACE(std::string(slow ? "slow " : "quick ") +
                         (button == MODELDLG::ONEITERATION ? "One Iteration" : "More Iterations"));
            put(worked);
            // A layered model off the data, so that the iterations change it.
            MODEL& M = SHELL.S.M;
            for (integer j = 1; j <= M.NLAYER; ++j) M.PAR(j) *= (j % 2 ? 3.0f : 0.4f);
            SHELL.S.LSYNTH = false;
            // The editor draws the layered model's synthetics, not the
            // smooth model's.
            VIEW.LSMOOTH = false;
            run();
            USER = User();
            if (slow) {
                watch();
                SHELLHOOKS.REFRESH1D = REFRESH1D;
                USER.dialog = IDD_INVERSION_PROGRESS;
                USER.ready = [] { return false; };  // looks, never presses
            }
            kt::Picture drawn;
            kt::whenIdle({
                [&] { ASSERT_TRUE(kt::pressButton(DIALOG, button)); },
                [&] {
                    EXPECT_TRUE(SHELL.S.LSYNTH);
                    EXPECT_EQ(USER.seen, slow);
                    ASSERT_TRUE(kt::renderWindow(0, picture));
                    drawn = kt::readPicture(picture);
                    kt::postMessage(kit::MsgExpose, kit::Message());
                },
                [&] {
                    ASSERT_TRUE(kt::renderWindow(0, picture));
                    const kt::Picture whole = kt::readPicture(picture);
                    ASSERT_EQ(drawn.width, whole.width);
                    EXPECT_TRUE(drawn.pixels == whole.pixels) << "the window is not drawn as a redraw draws it";
                    ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::OK));
                },
            });
            pick(CMD::EDITMODEL);
            EXPECT_EQ(kt::pendingSteps(), 0u);
            RESET_MODELSEAMS();
            RESET_MODELHOOKS();
            INSTALLHOOKS();
        }
    }
}

// The user's second click on BUTTON of DIALOG, made once while a computation
// reads the clock (a double click whose second half comes as the iterations
// run), as the window system delivers it: to a button the user can use,
// nothing otherwise.
struct SecondClick {
    integer dialog = 0, button = 0;
    bool made = false, usable = false;
    real (*clock)() = nullptr;
};
SecondClick SECOND;
real clicking_clock() {
    if (!SECOND.made) {
        SECOND.made = true;
        SECOND.usable = kt::fieldState(SECOND.dialog, SECOND.button) == kit::FieldEnabled;
        if (SECOND.usable) kt::pressButton(SECOND.dialog, SECOND.button);
    }
    return SECOND.clock();
}

// A double click of One Iteration or More Iterations in the model editor,
// on Default Data as the program starts: the second click comes while the
// iterations run and finds the editor's buttons greyed, so the iterations
// run to their end and the window shows the new model's synthetics. (The
// click was a push button to the iterations' interrupt poll: they stopped
// and gave back the model they started from, with no synthetic curve and
// not a word.) The buttons are usable again afterwards.
TEST_F(Cancel, ASecondClickWhileTheEditorsIterationsRunDoesNotStopThem) {
    SHELLHOOKS.MODELEDIT = MODELEDIT;
    constexpr integer DIALOG = MODELDLG::RES;
    for (const integer button : {MODELDLG::ONEITERATION, MODELDLG::MOREITERATIONS}) {
        SCOPED_TRACE(button == MODELDLG::ONEITERATION ? "One Iteration" : "More Iterations");
        DEFAULTSOUNDING(SHELL.S);
        COPYDATAPART(SHELL.SM, SHELL.S);
        ASSERT_FALSE(SHELL.S.LSYNTH);
        const std::vector<real> start(SHELL.S.M.PAR.begin(), SHELL.S.M.PAR.end());
        SECOND = SecondClick{DIALOG, button, false, false, MODELSEAMS.CLOCK};
        MODELSEAMS.CLOCK = clicking_clock;
        kt::whenIdle({
            [&] { ASSERT_TRUE(kt::pressButton(DIALOG, button)); },
            [&] {
                EXPECT_TRUE(SECOND.made);
                EXPECT_FALSE(SECOND.usable) << "the button took the second click";
                const SOUNDING& S = SHELL.S;
                EXPECT_TRUE(S.LSYNTH);
                EXPECT_NE(std::vector<real>(S.M.PAR.begin(), S.M.PAR.end()), start);
                EXPECT_NEAR(std::stod(kt::fieldText(DIALOG, MODELDLG::FITERROR)), S.RMSPCT, 0.01);
                for (integer id : {MODELDLG::OK, MODELDLG::CANCEL, MODELDLG::FORWARD, MODELDLG::ONEITERATION,
                                   MODELDLG::MOREITERATIONS, MODELDLG::ADDTO, MODELDLG::MULTIPLYBY})
                    EXPECT_EQ(kt::fieldState(DIALOG, id), kit::FieldEnabled) << id;
                ASSERT_TRUE(kt::pressButton(DIALOG, MODELDLG::OK));
            },
        });
        pick(CMD::EDITMODEL);
        EXPECT_EQ(kt::pendingSteps(), 0u);
        EXPECT_EQ(kt::pendingAnswers(), 0u);
        MODELSEAMS.CLOCK = SECOND.clock;
    }
}

// ---- The fit after a restricted inversion -------------------------------------------

// The fit of S's synthetics to every reading not masked, both components,
// as a percentage: 100 (10^rms - 1) of the log ratios (positive IP values).
double fit_to_every_reading(const SOUNDING& S, std::initializer_list<integer> components) {
    double sum = 0;
    int n = 0;
    for (integer c : components)
        for (integer i = 1; i <= S.NPTS; ++i) {
            if (S.LMASKON && S.LMASK(i, c)) continue;
            const double r = std::log10(double(S.SVOLT(i, c)) / double(S.VOLTS(i, c)));
            sum += r * r;
            ++n;
        }
    return 100.0 * (std::pow(10.0, std::sqrt(sum / n)) - 1.0);
}

// After an inversion restricted to one block of the model, the status bar
// shows how the model fits every reading on the screen, as Forward would,
// not only the readings the inversion looked at.
TEST_F(Cancel, RestrictedInversionShowsTheFitToEveryReading) {
    for (integer id : {CMD::ITERATERHO, CMD::ITERATEIP, CMD::MULTIPLERHO, CMD::MULTIPLEIP}) {
        SCOPED_TRACE(id);
        fresh_ip();
        SOUNDING& S = SHELL.S;
        // The IP values well off their readings, the resistivities too.
        for (integer j = 1; j <= S.M.NLAYER; ++j) {
            S.M.PAR(j) *= 1.5f;
            S.M.PAR(S.M.NLAYER + j) *= 0.3f;
        }
        S.LMASK(4, 1) = true;  // a reading the user left out stays out
        pick(id);
        ASSERT_TRUE(S.LSYNTH);
        const double all = fit_to_every_reading(S, {1, 2});
        const double rho = fit_to_every_reading(S, {1}), ip = fit_to_every_reading(S, {2});
        // The figures differ enough for the status bar to tell them apart.
        ASSERT_GT(std::fabs(all - rho), 0.1);
        ASSERT_GT(std::fabs(all - ip), 0.1);
        EXPECT_NEAR(S.RMSPCT, all, 1e-3 * all);
        EXPECT_EQ(part(3), fmt_f(S.RMSPCT, 8, 2) + "% RMS");
        // Forward on the same model shows the same.
        const std::string shown = part(3);
        pick(CMD::FORWARD);
        EXPECT_EQ(part(3), shown);
    }
}

// The data grid can switch the masks off (the user's masked points then
// count). A restricted inversion still leaves the other component out, and
// gives the switch and every mask back as they were: it inverts exactly as
// it does on the same readings with the masks in force and none set.
TEST_F(Cancel, RestrictedInversionWithTheMasksSwitchedOff) {
    for (integer id : {CMD::ITERATERHO, CMD::ITERATEIP}) {
        SCOPED_TRACE(id);
        auto invert = [&](bool maskson) {
            fresh_ip();
            SOUNDING& S = SHELL.S;
            S.LMASKON = maskson;
            if (!maskson) {
                S.LMASK(3, 1) = true;
                S.LMASK(6, 2) = true;
            }
            SHELL.SM.LMASKON = maskson;
            const Array2<logical> masks = *S.LMASK;
            pick(id);
            EXPECT_EQ(bool(S.LMASKON), maskson);
            EXPECT_TRUE(*S.LMASK == masks);
            return std::vector<real>(S.M.PAR.begin(), S.M.PAR.end());
        };
        const std::vector<real> on = invert(true), off = invert(false);
        EXPECT_EQ(off, on);
    }
}

}  // namespace
}  // namespace apptest
