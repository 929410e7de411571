// Whole sessions on the default sounding with the program's own forward and
// inversion routines: the Calculate menu, the fit error in the status bar, the
// progress dialog's Cancel, and the plot under the mouse (hit test, masks,
// read-out, the model drag, the layer popup).
#include <gtest/gtest.h>

#include <functional>

#include "forward/tem_forward.h"
#include "tests/forward/tem_forward_fixture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "app/calc_commands.h"
#include "app/commands.h"
#include "app/menus.h"
#include "dialogs/cursor_readout.h"
#include "dialogs/layer_split.h"
#include "dialogs/plot_points.h"
#include "graphics/model_edit.h"
#include "graphics/page_layout.h"
#include "kit/kit_app.h"
#include "lib/fortran_format.h"
#include "lib/graph_frame.h"
#include "lib/messages.h"
#include "forward/dc_forward.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"
#include "inversion/model_hooks.h"
#include "resources/command_ids.h"
#include "resources/progress_dialogs.h"
#include "resources/resources.h"
#include "sounding/default_sounding.h"
#include "tests/app/session.h"
#include "tests/graphics/plot_fixture.h"
#include "tests/inversion/watchdog.h"
#include "tests/support/ip_sounding.h"
#include "tests/support/same.h"

namespace apptest {
namespace {

using kit::MsgMouseDown;
using kit::MsgMouseMove;
using kit::MsgMouseUp;

// What the forward routines saw: every run, the cursor shown meanwhile, and
// for runs on the smooth model which parameters were held and whether the IP
// data were left out.
struct SmoothRun {
    bool rhofixed, ipfixed, ipmasked;
};
struct Seen {
    int runs = 0;
    int smoothruns = 0;  // of them, runs of a smooth model
    std::vector<integer> cursors;
    std::vector<SmoothRun> smooth;
};
Seen& seen() {
    static Seen s;
    return s;
}

void note(SOUNDING& S) {
    Seen& s = seen();
    ++s.runs;
    if (S.M.LOCCAM) ++s.smoothruns;
    s.cursors.push_back(kit::KitCursorShape());
    if (&S != &SHELL.SM || S.M.NPROP < 2) return;
    SmoothRun r{true, true, true};
    const integer NL = S.M.NLAYER;
    for (integer j = 1; j <= NL; ++j) r.rhofixed = r.rhofixed && S.M.LFIX(j);
    for (integer j = NL + 1; j <= 2 * NL; ++j) r.ipfixed = r.ipfixed && S.M.LFIX(j);
    for (integer i = 1; i <= S.NPTS; ++i) r.ipmasked = r.ipmasked && S.LMASK(i, 2);
    s.smooth.push_back(r);
}
void counting_dc(SOUNDING& S) {
    note(S);
    CALC_DC(S);
}
void counting_ip(SOUNDING& S) {
    note(S);
    CALC_IP(S);
}

// A clock that jumps ten seconds a reading, so that every inversion counts as
// slow; once the progress dialog is up, the user presses its Cancel.
bool cancel_when_shown = false;
bool cancelled = false;
real slow_clock() {
    static real t = 0;
    t += 10.0f;
    if (cancel_when_shown && !cancelled && kit::test::dialogShown(IDD_INVERSION_PROGRESS)) {
        cancelled = kit::test::pressButton(IDD_INVERSION_PROGRESS, IDF_CANCEL);
    }
    return t;
}

// Model panels as the plots lay them out: resistivity 1 .. 1000 ohm-m across
// 2.4 units from x 7.25, depth 1 .. 1000 m down 4.5 units from y 6.5.
void model_frames() {
    for (integer k : {1, 2}) {
        GNFRAME& g = SHELL.MODELFRAME(k);
        g = GNFRAME();
        g.XORG = k == 1 ? 7.25f : 9.9f;
        g.YORG = 6.5f;
        g.XLEN = 0.8f;
        g.YLEN = -1.5f;
        g.LLOGX = g.LLOGY = true;
        g.NDIVX = g.NDIVY = 3;
        FINDAS(g);
    }
}

struct Calc : Session {
    // The commands wait on the pools' threads, watched as the model's tests
    // of threads are: a wake-up given without the lock, or not at all, ends
    // the program naming the test.
    const qvtest::Watchdog dog{"the test's commands", std::chrono::minutes(3)};

    void SetUp() override {
        Session::SetUp();
        seen() = Seen();
        cancel_when_shown = cancelled = false;
        install_fakes(false);
        ShellHooks& s = SHELLHOOKS;
        // The plot under the mouse and the model edits as the program has them.
        s.NEARMODEL = NEARMODEL;
        s.RUBBERMODEL = RUBBERMODEL;
        s.TESTPOINT1D = TESTPOINT1D;
        s.SHOWPOINT1D = SHOWPOINT1D;
        s.MODELINSERTDELETE = MODELINSERTDELETE;
        s.FORWARD = [](FWDROUTINE f) -> FWDROUTINE {
            return f == CALC_DC ? counting_dc : f == CALC_IP ? counting_ip : f;
        };
        start();
        lay_out_frames();
        model_frames();
        run();
    }
    void TearDown() override {
        RESET_MODELHOOKS();
        RESET_MODELSEAMS();
        Session::TearDown();
    }
    void move(integer x, integer y, integer t) {
        mouse(MsgMouseMove, 0, x, y, t);
        run();
    }
    void click(integer button, integer x, integer y, integer t) {
        mouse(MsgMouseDown, button, x, y, t);
        mouse(MsgMouseUp, button, x, y, t + 100);
        run();
    }
    // Kit position of a world point on a panel.
    static integer KX(const GNFRAME& g, real x) {
        return integer(std::lround((g.XORG + PLOFX(x, g)) * 1000.0f));
    }
    static integer KY(const GNFRAME& g, real y) {
        return integer(std::lround(10000.0f - (g.YORG + PLOFY(y, g)) * 1250.0f));
    }
    std::string part(integer k) const { return kit::test::statusBarText(k); }
};

// ---- The Calculate menu -----------------------------------------------------------

TEST_F(Calc, ForwardOnTheDefaultSounding) {
    SOUNDING& S = SHELL.S;
    // Without segment shifts the synthetics of the uniform 15 ohm-m model are
    // 15 ohm-m at every spacing.
    S.ISHIFTMATCH = 3;
    S.LRESOLV = S.LBOUNDS = true;
    // Every reading 10 % above 15 ohm-m but one, which is masked: a fit
    // error of 10 %.
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = 16.5f;
    S.LMASKON = true;
    S.LMASK(3, 1) = true;
    S.VOLTS(3, 1) = 1500;
    ASSERT_TRUE(S.LSAVED);
    EXPECT_EQ(part(3), "");
    const Calls was = calls();
    kit::KitCursor(0);
    pick(CMD::FORWARD);
    ASSERT_TRUE(S.LSYNTH);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_NEAR(S.SVOLT(i, 1), 15.0f, 0.02f) << i;
    EXPECT_NEAR(S.RMSPCT, 10.0f, 0.15f);
    EXPECT_EQ(part(3), fmt_f(S.RMSPCT, 8, 2) + "% RMS");
    EXPECT_FALSE(S.LSAVED);
    EXPECT_FALSE(S.LRESOLV);
    EXPECT_FALSE(S.LBOUNDS);
    // Redrawn, not rescaled.
    EXPECT_EQ(calls().refresh, was.refresh + 1);
    EXPECT_EQ(calls().modelrescale, was.modelrescale);
    EXPECT_EQ(calls().datarescale, was.datarescale);
    // A forward run is quick: no busy cursor.
    EXPECT_EQ(seen().cursors, std::vector<integer>{0});
}

// One iteration from the menu lowers the fit error, leaves a resolution
// matrix, shows the layered model and rescales the plot the model is on.
TEST_F(Calc, SingleIteration) {
    for (bool ondata : {false, true}) {
        SCOPED_TRACE(ondata ? "model on the data" : "model panels");
        SOUNDING& S = SHELL.S;
        VIEW.LMODONDAT = ondata;
        VIEW.LAYERED = false;
        pick(CMD::FORWARD);
        const real before = S.RMSPCT;
        S.LSAVED = true;
        S.M.LOCCAM = true;
        const Calls was = calls();
        seen().cursors.clear();
        pick(CMD::ITERATE);
        EXPECT_LT(S.RMSPCT, before);
        EXPECT_TRUE(S.LRESOLV);
        EXPECT_FALSE(S.LSAVED);
        EXPECT_FALSE(S.M.LOCCAM);
        EXPECT_TRUE(VIEW.LAYERED);
        EXPECT_EQ(calls().datarescale - was.datarescale, ondata ? 1 : 0);
        EXPECT_EQ(calls().modelrescale - was.modelrescale, ondata ? 0 : 1);
        EXPECT_EQ(calls().refresh - was.refresh, 1);
        EXPECT_EQ(part(3), fmt_f(S.RMSPCT, 8, 2) + "% RMS");
        // Busy while it ran, the arrow afterwards.
        ASSERT_FALSE(seen().cursors.empty());
        for (integer c : seen().cursors) EXPECT_EQ(c, 1);
        EXPECT_EQ(kit::KitCursorShape(), 0);
        // Equivalence analysis may follow now.
        EXPECT_TRUE(kit::test::menuItem(0, CMD::ANALYZE).enabled);
    }
}

TEST_F(Calc, MultipleIterationsAndEquivalence) {
    SOUNDING& S = SHELL.S;
    // Without an inversion there is nothing to analyse.
    EXPECT_FALSE(kit::test::menuItem(0, CMD::ANALYZE).enabled);
    kit::test::answerMessageBox(1);
    DOCOMMAND(CMD::ANALYZE);
    ASSERT_EQ(kit::test::prompts().size(), 1u);
    EXPECT_EQ(kit::test::prompts()[0].text, "Please do inversion before analyzing equivalence");
    EXPECT_FALSE(S.LBOUNDS);

    pick(CMD::FORWARD);
    const real start = S.RMSPCT;
    VIEW.LMODONDAT = true;
    const Calls was = calls();
    pick(CMD::MULTIPLE);
    EXPECT_LT(S.RMSPCT, 0.5f * start);
    EXPECT_FALSE(SHELL.IERR);
    EXPECT_TRUE(S.LRESOLV);
    // The series ends on the model plot whatever plot the model is on.
    EXPECT_EQ(calls().modelrescale - was.modelrescale, 1);
    EXPECT_EQ(part(3), fmt_f(S.RMSPCT, 8, 2) + "% RMS");
    EXPECT_EQ(kit::KitCursorShape(), 0);

    VIEW.LEQUIV = false;
    pick(CMD::ANALYZE);
    EXPECT_TRUE(S.LBOUNDS);
    EXPECT_TRUE(VIEW.LEQUIV);
    EXPECT_TRUE(kit::test::menuItem(0, CMD::EQUIVALENT).checked);
    for (integer j = 1; j <= S.M.NPAR; ++j) {
        if (S.M.LFIX(j)) continue;
        EXPECT_LE(S.PARMIN(j), S.M.PAR(j) * 1.0001f) << j;
        EXPECT_GE(S.PARMAX(j), S.M.PAR(j) * 0.9999f) << j;
    }
}

// Cancel in the progress dialog stops the series; the next one runs to its end.
// A sounding with a point the forward routine cannot compute: every command
// that would compute names the point in one message, however often an
// inversion would have run the routine, and leaves the sounding, the plots
// and the fit in the status bar as they were. Corrected, it computes.
TEST_F(Calc, UncomputablePointIsNamedOnceAndNothingChanges) {
    SOUNDING& S = SHELL.S;
    pick(CMD::FORWARD);
    ASSERT_TRUE(S.LSYNTH);
    // MN as long as AB: the potential electrodes on the current electrodes.
    const real mn = S.TIME(3, 2);
    S.TIME(3, 2) = 2 * S.TIME(3, 1);
    S.LSAVED = true;
    const std::vector<real> synth(S.SVOLT.data(), S.SVOLT.data() + S.SVOLT.size()),
        model(S.M.PAR.begin(), S.M.PAR.end());
    const real fit = S.RMSPCT;
    const std::string shown = part(3);
    for (integer id :
         {CMD::FORWARD, CMD::ITERATE, CMD::MULTIPLE, CMD::ANALYZE, CMD::ESTLAYERED, CMD::ESTSMOOTH}) {
        SCOPED_TRACE(id);
        kit::test::clearPrompts();
        const Calls was = calls();
        const int runs = seen().runs;
        kit::test::answerMessageBox(1);
        // Equivalence is offered only after an inversion; the user cannot
        // pick it, but the toolbar's command runs the same way.
        if (id == CMD::ANALYZE) {
            DOCOMMAND(id);
            run();
        } else {
            pick(id);
        }
        ASSERT_EQ(kit::test::prompts().size(), 1u);
        EXPECT_EQ(kit::test::prompts()[0].text, "Point 3: MN must be smaller than AB (twice AB/2)");
        EXPECT_EQ(seen().runs, runs);
        EXPECT_TRUE(S.LSYNTH);
        EXPECT_TRUE(S.LSAVED);
        EXPECT_EQ(S.RMSPCT, fit);
        EXPECT_EQ(std::vector<real>(S.SVOLT.data(), S.SVOLT.data() + S.SVOLT.size()), synth);
        EXPECT_EQ(std::vector<real>(S.M.PAR.begin(), S.M.PAR.end()), model);
        EXPECT_EQ(part(3), shown);
        EXPECT_EQ(calls().datarescale, was.datarescale);
        EXPECT_EQ(calls().modelrescale, was.modelrescale);
        EXPECT_FALSE(SHELL.SM.LSYNTH);
    }
    kit::test::clearPrompts();
    S.TIME(3, 2) = mn;
    pick(CMD::MULTIPLE);
    EXPECT_TRUE(kit::test::prompts().empty());
    EXPECT_LT(S.RMSPCT, fit);
    EXPECT_FALSE(S.LSAVED);
}

// The smooth model Multiple Iterations makes to check a stuck fit is made
// once for the readings: a second click reuses it, Estimate Layered Model
// too (taking it closer once where its candidates end stuck, and reusing
// that), and an edit of a reading, a mask or the stop level makes it again.
TEST_F(Calc, TheSmoothModelThatChecksAFitIsMadeOnceForTheReadings) {
    SOUNDING& S = SHELL.S;
    // Too few readings for their residuals' runs to tell a stuck fit: every
    // fit above the stop level is checked.
    S.LMASKON = true;
    S.LMASK.allocate(S.NPTS, S.NCOMP, logical(false));
    for (integer i = 1; i <= 5; ++i) S.LMASK(i, 1) = true;
    struct Step {
        const char* what;
        std::function<void()> edit;
        integer command;
        bool made;
    };
    const Step steps[] = {
        {"first click", [] {}, CMD::MULTIPLE, true},
        {"second click", [] {}, CMD::MULTIPLE, false},
        // The estimate's candidates end stuck where the clicks did not: the
        // way out takes the smooth model closer, once, and keeps it.
        {"the estimate", [] {}, CMD::ESTLAYERED, true},
        {"the estimate again", [] {}, CMD::ESTLAYERED, false},
        {"a click after them", [] {}, CMD::MULTIPLE, false},
        {"a reading edited", [&] { S.VOLTS(10, 1) *= 1.05f; }, CMD::MULTIPLE, true},
        {"a click after it", [] {}, CMD::MULTIPLE, false},
        {"a reading masked", [&] { S.LMASK(6, 1) = true; }, CMD::MULTIPLE, true},
        {"the stop level lowered", [] { SHELL.ITERSTOP.ERRMIN = 0.5f; }, CMD::MULTIPLE, true},
    };
    for (const Step& step : steps) {
        step.edit();
        S.LSYNTH = false;
        seen() = Seen();
        pick(step.command);
        ASSERT_FALSE(SHELL.IERR) << step.what;
        ASSERT_GT(seen().runs, 0) << step.what;
        EXPECT_EQ(seen().smoothruns > 0, step.made) << step.what << ": " << seen().smoothruns << " smooth runs";
    }
}

TEST_F(Calc, CancelStopsAnInversion) {
    SOUNDING& S = SHELL.S;
    const MODEL start = S.M;
    real (*clock)() = MODELSEAMS.CLOCK;
    MODELSEAMS.CLOCK = slow_clock;
    cancel_when_shown = true;
    pick(CMD::MULTIPLE);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(SHELL.IERR);
    const int stopped = seen().runs;
    EXPECT_FALSE(kit::test::dialogShown(IDD_INVERSION_PROGRESS));
    EXPECT_EQ(kit::KitCursorShape(), 0);

    // The same series without the Cancel goes further.
    MODELSEAMS.CLOCK = clock;
    S.M = start;
    seen() = Seen();
    pick(CMD::MULTIPLE);
    EXPECT_FALSE(SHELL.IERR);
    EXPECT_GT(seen().runs, stopped);
}

// A resistivity/IP sounding made from the default one: IP values on the lower
// panel and a model with an IP value per layer.
void make_ip() {
    SOUNDING& S = SHELL.S;
    MAKEIPSOUNDING(S, SHELL.SM);
    SETMENU1D(S, 0);
    SETMENUSTATES1D(S, SHELL.SM);
}

// What a command's work record held as the command began, and the damping
// its last iteration chose.
struct RecordSeen {
    real damping = 0;
    bool weighted = false, arrays = false, rises = false, kept = false, sink = false;
};
std::vector<RecordSeen> COMMANDSTARTS;
real LASTDAMPING = 0;
void seen_record(InversionWork& W, bool ENDED) {
    if (ENDED) {
        LASTDAMPING = W.DAMPING;
        return;
    }
    COMMANDSTARTS.push_back({W.DAMPING, bool(W.LWGTRUN),
                             W.RESID.allocated() || W.SENS.allocated() || W.ATA.allocated() || W.BESTPAR.allocated(),
                             W.RISEPART.allocated(), W.NEXTRECORD.RECORD != nullptr || W.NEXTPAR.allocated(),
                             W.PROGRESS != nullptr});
}

// Each Calculate command works in a record of its own: a command finds
// nothing there of the one before it (its damping, its kind of misfit, its
// arrays, its step limits, the record kept for a next iteration), only the
// window's progress display as its sink; so one iteration of a sounding ends
// to the bit where it ends as the session's first command, whatever series
// ran on another sounding before it.
TEST_F(Calc, ACommandFindsNothingOfTheOneBefore) {
    SHELLHOOKS.COMMANDWORK = seen_record;
    COMMANDSTARTS.clear();
    const auto load = [](bool ip) {
        DEFAULTSOUNDING(SHELL.S);
        COPYDATAPART(SHELL.SM, SHELL.S);
        if (ip) MAKEIPSOUNDING(SHELL.S, SHELL.SM);
        SETMENU1D(SHELL.S, 0);
        SETMENUSTATES1D(SHELL.S, SHELL.SM);
    };
    load(true);
    pick(CMD::ITERATE);
    ASSERT_TRUE(SHELL.S.LRESOLV);
    const SOUNDING first = SHELL.S;

    // A series on the default sounding, then the same iteration again.
    load(false);
    pick(CMD::MULTIPLE);
    ASSERT_TRUE(SHELL.S.LRESOLV);
    EXPECT_GT(LASTDAMPING, 0.0f) << "the series left a damping behind";
    load(true);
    pick(CMD::ITERATE);
    EXPECT_TRUE(qvtest::same_model(SHELL.S.M, first.M, qvtest::exact));
    EXPECT_EQ(SHELL.S.RMSPCT, first.RMSPCT);
    ASSERT_EQ(SHELL.S.RESOLV.size(), first.RESOLV.size());
    EXPECT_TRUE(std::equal(first.RESOLV.begin(), first.RESOLV.end(), SHELL.S.RESOLV.begin()));

    ASSERT_EQ(COMMANDSTARTS.size(), 3u);
    for (std::size_t k = 0; k < COMMANDSTARTS.size(); ++k) {
        SCOPED_TRACE(k);
        const RecordSeen& r = COMMANDSTARTS[k];
        EXPECT_EQ(r.damping, 0.0f);
        EXPECT_FALSE(r.weighted);
        EXPECT_FALSE(r.arrays);
        EXPECT_FALSE(r.rises);
        EXPECT_FALSE(r.kept);
        EXPECT_TRUE(r.sink);
    }
}

// The restricted inversions hold one block of the model and leave one
// component out of the misfit, and give back exactly the flags and masks the
// user had.
TEST_F(Calc, RestrictedInversionsOnIpData) {
    // Not offered for data without IP, nor for IP data with a model that has
    // no IP values.
    for (integer id : {CMD::ITERATERHO, CMD::ITERATEIP, CMD::MULTIPLERHO, CMD::MULTIPLEIP})
        EXPECT_FALSE(COMMANDREADY(id)) << id;
    make_ip();
    SOUNDING& S = SHELL.S;
    const MODEL ip = S.M;
    S.M.NPROP = 1;
    S.M.NPAR = 13;
    SETMENU1D(S, 0);
    for (integer id : {CMD::ITERATERHO, CMD::ITERATEIP, CMD::MULTIPLERHO, CMD::MULTIPLEIP}) {
        EXPECT_FALSE(COMMANDREADY(id)) << id;
        EXPECT_FALSE(kit::test::menuItem(0, id).enabled) << id;
    }
    S.M = ip;
    SETMENU1D(S, 0);
    const integer NL = S.M.NLAYER;
    struct Case {
        integer id;
        integer held0;  // first parameter of the block held
    };
    for (const Case c : {Case{CMD::ITERATERHO, NL + 1}, Case{CMD::ITERATEIP, 1},
                         Case{CMD::MULTIPLERHO, NL + 1}, Case{CMD::MULTIPLEIP, 1}}) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(kit::test::menuItem(0, c.id).enabled);
        // The user's own masks and fixes, in both blocks.
        S.LMASK(3, 2) = true;
        S.LMASK(4, 1) = true;
        S.M.LFIX(NL + 2) = true;
        S.M.LFIX(1) = true;
        S.M.LFIX(2 * NL + 1) = true;
        const Array2<logical> masks = *S.LMASK;
        const Array1<logical> fixes = S.M.LFIX;
        const MODEL before = S.M;
        pick(c.id);
        EXPECT_TRUE(*S.LMASK == masks);
        EXPECT_TRUE(S.M.LFIX == fixes);
        bool moved = false;
        for (integer j = 1; j <= 2 * NL; ++j) {
            if (j >= c.held0 && j < c.held0 + NL) EXPECT_EQ(S.M.PAR(j), before.PAR(j)) << j;
            else moved = moved || S.M.PAR(j) != before.PAR(j);
        }
        EXPECT_TRUE(moved);
        EXPECT_EQ(S.M.PAR(2 * NL + 1), before.PAR(2 * NL + 1));  // a fixed thickness stays
        EXPECT_TRUE(S.LRESOLV);
    }
}

// ---- Estimates and smoothing, with stand-in estimate routines ---------------------

// A smooth start of five layers (with IP values when SM has two properties).
integer smooth_status = 0;
void fake_startsmooth(SOUNDING& SM, const STOPREC&, GNFRAME2&, GNFRAME2&, integer& ISTAT, SmoothStartState&,
                      InversionWork&) {
    ISTAT = smooth_status;
    if (ISTAT != 0) return;
    MODEL& M = SM.M;
    ASSERT_TRUE(MODELRESIZE(M, 5, M.NPROP));
    M.PAR.fill(30.0f);
    for (integer i = 1; i <= 4; ++i) M.PAR(M.NPROP * 5 + i) = real(2 << i);
    if (M.NPROP == 2)
        for (integer i = 6; i <= 10; ++i) M.PAR(i) = 6.0f;
    ASSERT_TRUE(SYNTHRESIZE(SM, SM));
}

TEST_F(Calc, SmoothEstimateOfIpDataInThreePasses) {
    EXPECT_TRUE(COMMANDREADY(CMD::ESTSMOOTH));
    SHELLHOOKS.STARTSMOOTH = fake_startsmooth;
    make_ip();
    SOUNDING& S = SHELL.S;
    S.LMASK(6, 2) = true;
    const Array2<logical> masks = *S.LMASK;
    S.LSAVED = true;
    ASSERT_TRUE(kit::test::menuItem(0, CMD::ESTSMOOTH).enabled);
    pick(CMD::ESTSMOOTH);
    const std::vector<SmoothRun>& runs = seen().smooth;
    ASSERT_FALSE(runs.empty());
    // Resistivities with the IP data left out, then the IP values, then all.
    std::size_t k = 0;
    auto pass = [&](bool rho, bool ip, bool masked) {
        const std::size_t from = k;
        while (k < runs.size() && runs[k].rhofixed == rho && runs[k].ipfixed == ip && runs[k].ipmasked == masked) ++k;
        return k - from;
    };
    EXPECT_GT(pass(false, true, true), 0u);
    EXPECT_GT(pass(true, false, false), 0u);
    EXPECT_GT(pass(false, false, false), 0u);
    EXPECT_EQ(k, runs.size());
    EXPECT_TRUE(*S.LMASK == masks);
    for (integer j = 1; j <= SHELL.SM.M.NPAR; ++j) EXPECT_FALSE(SHELL.SM.M.LFIX(j));
    EXPECT_TRUE(VIEW.LSMOOTH);
    EXPECT_TRUE(kit::test::menuItem(0, CMD::SMOOTH).checked);
    EXPECT_FALSE(S.LSAVED);
    EXPECT_EQ(part(4), "  5 Smooth Layers");
    EXPECT_EQ(part(5), fmt_f(SHELL.SM.RMSPCT, 8, 2) + "% RMS");
}

// While Estimate Smooth Model fits resistivity data with IP, its first pass
// leaves the IP readings out by masking them; what it draws meanwhile had
// drawn every IP reading as a cross, the mark of a point the user masked. It
// shows the user's masks: in every picture drawn, the one reading the user
// masked, and no other, is a cross.
TEST_F(Session, TheSmoothEstimatesInterimPicturesShowTheUsersMasks) {
    // A second passes at every reading of the clock: every step is slow
    // enough to be drawn.
    struct SlowSteps {
        SlowSteps() {
            MODELSEAMS.CLOCK = [] {
                static real t = 0;
                return t += 1;
            };
        }
        ~SlowSteps() { RESET_MODELSEAMS(); }
    } slow;
    start();
    run();
    SOUNDING& S = SHELL.S;
    MAKEIPSOUNDING(S, SHELL.SM);
    SETMENU1D(S, 0);
    SETMENUSTATES1D(S, SHELL.SM);
    S.LMASKON = true;
    S.LMASK(6, 2) = true;
    pick(CMD::FORWARD);
    kit::Recorder screen;
    kit::DrawScreenDevice(&screen);
    pick(CMD::ESTSMOOTH);
    kit::DrawScreenDevice(nullptr);
    ASSERT_TRUE(SHELL.SM.LSYNTH);
    // The pictures, each from its new page on.
    std::vector<kit::Recorder> pictures;
    for (const kit::DrawPrim& p : screen.prims) {
        if (p.kind == kit::DrawPrim::Clear || pictures.empty()) pictures.emplace_back();
        pictures.back().prims.push_back(p);
    }
    int drawn = 0;
    for (const kit::Recorder& picture : pictures) {
        const std::vector<gt::Symbol> symbols = gt::symbols(picture);
        if (integer(symbols.size()) < 2 * S.NPTS) continue;
        ++drawn;
        EXPECT_EQ(std::count_if(symbols.begin(), symbols.end(), [](const gt::Symbol& y) { return y.kind == 4; }), 1);
    }
    EXPECT_GT(drawn, 3) << "pictures while it ran, and the last";
}

// An interrupt in the first pass leaves the smooth view, the user's masks
// and the smooth model as they were, drawn once more as they were.
TEST_F(Calc, InterruptedSmoothEstimate) {
    SHELLHOOKS.STARTSMOOTH = fake_startsmooth;
    make_ip();
    SOUNDING& S = SHELL.S;
    S.LMASK(2, 2) = true;
    const Array2<logical> masks = *S.LMASK;
    VIEW.LSMOOTH = false;
    const int redraws = calls().refresh;
    const MODEL smooth = SHELL.SM.M;
    ASSERT_TRUE(kit::test::pickMenuItem(0, CMD::ESTSMOOTH));
    kit::Message button;
    button.value1 = IDF_CANCEL;
    kit::test::postMessage(kit::MsgPushButton, button);
    run();
    EXPECT_TRUE(SHELL.IERR);
    EXPECT_FALSE(VIEW.LSMOOTH);
    EXPECT_TRUE(*S.LMASK == masks);
    EXPECT_TRUE(qvtest::same_model(SHELL.SM.M, smooth, qvtest::exact));
    EXPECT_EQ(calls().refresh, redraws + 1);
    EXPECT_EQ(kit::KitCursorShape(), 0);
    // A failed start ends the command at once.
    smooth_status = 1;
    seen() = Seen();
    pick(CMD::ESTSMOOTH);
    smooth_status = 0;
    EXPECT_EQ(seen().runs, 0);
    EXPECT_FALSE(VIEW.LSMOOTH);
}

// The smooth start keeps what it found from one Estimate Smooth Model to the
// next in the session (an interrupted pre-fit falls back on the last
// half-space): each start is handed what the one before it left.
std::vector<real> halfspaces_seen;
void halfspace_startsmooth(SOUNDING& SM, const STOPREC& STOP, GNFRAME2& DF, GNFRAME2& MF, integer& ISTAT,
                           SmoothStartState& SMOOTHSTATE, InversionWork& W) {
    halfspaces_seen.push_back(SMOOTHSTATE.RHALF);
    SMOOTHSTATE.RHALF = 40.0f * real(halfspaces_seen.size());
    fake_startsmooth(SM, STOP, DF, MF, ISTAT, SMOOTHSTATE, W);
}

TEST_F(Calc, EachSmoothStartSeesWhatTheLastOneFound) {
    SHELLHOOKS.STARTSMOOTH = halfspace_startsmooth;
    halfspaces_seen.clear();
    make_ip();
    pick(CMD::ESTSMOOTH);
    pick(CMD::ESTSMOOTH);
    EXPECT_EQ(halfspaces_seen, (std::vector<real>{0.0f, 40.0f}));
    EXPECT_EQ(SHELL.SMOOTHSTATE.RHALF, 80.0f);
}

TEST_F(Calc, OccamSwitchTwice) {
    SHELLHOOKS.STARTSMOOTH = fake_startsmooth;
    SETMENU1D(SHELL.S, 0);
    SOUNDING& SM = SHELL.SM;
    const bool first = SM.M.LOCCAM;
    SM.LSYNTH = true;
    pick(CMD::OCCAM);
    EXPECT_NE(bool(SM.M.LOCCAM), first);
    EXPECT_EQ(kit::test::menuItem(0, CMD::OCCAM).checked, bool(SM.M.LOCCAM));
    EXPECT_FALSE(SM.LSYNTH);
    EXPECT_EQ(part(5), "");
    pick(CMD::OCCAM);
    EXPECT_EQ(bool(SM.M.LOCCAM), first);
    EXPECT_EQ(kit::test::menuItem(0, CMD::OCCAM).checked, first);
    EXPECT_FALSE(SM.LSYNTH);
}

// The layered estimate replaces the model, runs it forward and shows it.
bool estimate_fails = false;
void fake_estlayers(SOUNDING& S, FWDROUTINE, const STOPREC&, const SOUNDING*, SMOOTHCHECK*, logical& IERR,
                    InversionWork&) {
    IERR = estimate_fails;
    if (IERR) return;
    MODEL& M = S.M;
    ASSERT_TRUE(MODELRESIZE(M, 3, M.NPROP));
    M.PAR.fill(5.0f);
    M.PAR(1) = 150;
    M.PAR(2) = 60;
    M.PAR(3) = 25;
    if (M.NPROP == 2)
        for (integer i = 1; i <= 3; ++i) M.PAR(3 + i) = 9.0f;
}

TEST_F(Calc, LayeredEstimateOfTheDefaultSounding) {
    SOUNDING& S = SHELL.S;
    ASSERT_TRUE(COMMANDREADY(CMD::ESTLAYERED));
    pick(CMD::ESTLAYERED);
    EXPECT_GT(S.M.NLAYER, 1);
    EXPECT_TRUE(S.LSYNTH);
    EXPECT_FALSE(S.LSAVED);
    // The estimate starts an inversion close to the data: a few iterations
    // bring the fit well below what the uniform start gives.
    pick(CMD::MULTIPLE);
    EXPECT_LT(S.RMSPCT, 10.0f);
}

TEST_F(Calc, LayeredEstimate) {
    SHELLHOOKS.ESTLAYERS = fake_estlayers;
    SETMENU1D(SHELL.S, 0);
    SOUNDING& S = SHELL.S;
    S.LRESOLV = true;
    VIEW.LAYERED = false;
    const Calls was = calls();
    pick(CMD::ESTLAYERED);
    EXPECT_EQ(S.M.NLAYER, 3);
    EXPECT_TRUE(S.LSYNTH);
    EXPECT_FALSE(S.LRESOLV);
    EXPECT_TRUE(VIEW.LAYERED);
    EXPECT_EQ(calls().modelrescale - was.modelrescale, 1);
    EXPECT_EQ(seen().runs, 1);
    EXPECT_TRUE(S.VOLTS.shares(SHELL.SM.VOLTS));
    EXPECT_EQ(part(2), "  3 Layers");

    // An estimate that fails changes nothing further.
    estimate_fails = true;
    const int redraws = calls().refresh;
    pick(CMD::ESTLAYERED);
    estimate_fails = false;
    EXPECT_EQ(seen().runs, 1);
    EXPECT_EQ(calls().refresh, redraws);

    // Resistivity/IP: the IP estimate too, then the IP forward run.
    make_ip();
    pick(CMD::ESTLAYERED);
    EXPECT_EQ(S.M.NLAYER, 3);
    EXPECT_EQ(S.M.PAR(4), 9.0f);
    EXPECT_TRUE(S.LSYNTH);
    EXPECT_NE(S.SVOLT(1, 2), 0.0f);
}

// Every kind has its forward routine, and with it the forward and inversion
// commands.
TEST_F(Calc, CommandsFollowTheForwardRoutines) {
    SOUNDING& S = SHELL.S;
    for (const fstr<20>& t : {TYPENAMES::MAGNETOTELLURIC, TYPENAMES::EMCONDUCTIVITY, TYPENAMES::HORIZCOPLANAR,
                              TYPENAMES::WENNER, TYPENAMES::PERPENDICULAR, TYPENAMES::CENTRALLOOP,
                              TYPENAMES::COINCIDENTLOOP, TYPENAMES::FIXEDLOOP}) {
        S.STYPE = t;
        for (integer id : {CMD::FORWARD, CMD::ITERATE, CMD::MULTIPLE, CMD::ANALYZE})
            EXPECT_TRUE(COMMANDREADY(id)) << t.trimmed() << id;
    }
    S.STYPE = TYPENAMES::CENTRALLOOP;
    SETMENU1D(S, 0);
    for (integer id : {CMD::FORWARD, CMD::ITERATE, CMD::MULTIPLE, CMD::ANALYZE})
        EXPECT_TRUE(kit::test::menuItem(0, id).enabled) << id;
}

// A central-loop sounding runs its forward routine from the menu like any
// other kind: the synthetics match the TEM routine run on its own.
TEST_F(Calc, ForwardOnACentralLoopSounding) {
    SOUNDING& S = SHELL.S;
    S = temtest::central(100.0f, {100.0, 10.0, 300.0}, {20.0, 40.0});
    SHELL.SM = S;
    SOUNDING alone = temtest::central(100.0f, {100.0, 10.0, 300.0}, {20.0, 40.0});
    CALC_TEM(alone);
    ASSERT_TRUE(alone.LSYNTH);
    SETMENU1D(S, 0);
    ASSERT_TRUE(COMMANDREADY(CMD::FORWARD));
    pick(CMD::FORWARD);
    ASSERT_TRUE(S.LSYNTH);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_EQ(S.SVOLT(i, 1), alone.SVOLT(i, 1)) << i;
    EXPECT_FALSE(S.LSAVED);
}

// Estimate Smooth Model of a transient that changes sign keeps the better of
// two smooth models: the one from the pre-fit's half-space and one from a
// start a tenth of it. The step-off transient of 50 / 5 / 500 ohm-m (5 and
// 10 m thick) 250 m and 40 m off the centre of a 300 m loop, from
// tools/tem_reference.cpp: from the half-space alone the smooth model put the
// conductor at 80 m and missed the early gates (46 % RMS).
TEST_F(Calc, SmoothEstimateOfATransientThatChangesSignFindsTheShallowConductor) {
    SOUNDING& S = SHELL.S;
    S = temtest::outside300("shallowconductor");
    SHELL.SM = S;
    SHELL.SM.M.LOCCAM = true;  // Occam's Inversion, as the program starts
    SETMENU1D(S, 0);
    ASSERT_TRUE(COMMANDREADY(CMD::ESTSMOOTH));
    pick(CMD::ESTSMOOTH);
    const SOUNDING& SM = SHELL.SM;
    ASSERT_TRUE(SM.LSYNTH);
    EXPECT_LT(SM.RMSPCT, 5.0f);
    // The smooth model's resistivity 10 m down, in the conductor.
    integer j = 1;
    while (j < SM.M.NLAYER && SM.M.PAR(SM.M.NLAYER + j) < 10) ++j;
    EXPECT_LT(SM.M.PAR(j), 30.0f);
    EXPECT_EQ(part(5), fmt_f(SM.RMSPCT, 8, 2) + "% RMS");
    // The data plot's rescale after the estimate (the program's own, where
    // the fixture counts calls): the runs cleared the transient's LOGDAT to
    // fit it by relative differences, and its apparent resistivities stay
    // on a logarithmic axis (it read -1000 to 11000 ohm-m).
    ASSERT_FALSE(S.LOGDAT(1));
    DATARESCALE1D(S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME);
    EXPECT_TRUE(SHELL.DATAFRAME(1).LLOGY);
    EXPECT_GE(SHELL.DATAFRAME(1).IEXPY, 0);
}

// ---- The plot under the mouse -------------------------------------------------------

TEST_F(Calc, RightClickMasksAPointAndItLeavesTheMisfit) {
    SOUNDING& S = SHELL.S;
    const GNFRAME& d1 = SHELL.DATAFRAME(1);
    const integer i = 5;
    const integer x = KX(d1, S.TIME(i, 1)), y = KY(d1, S.VOLTS(i, 1));
    move(x, y, 0);
    EXPECT_EQ(MOUSE.HITPOINT[0], i);
    EXPECT_EQ(MOUSE.HITPOINT[1], 1);
    EXPECT_EQ(kit::KitCursorShape(), 3);

    kit::test::answerPopup(CMD::MASK);
    click(3, x, y, 100);
    EXPECT_TRUE(S.LMASK(i, 1));
    EXPECT_FALSE(S.LSAVED);
    ASSERT_FALSE(kit::test::prompts().empty());
    EXPECT_EQ(kit::test::prompts().back().id, RES::POINTMENU);

    // Masked, the point's value does not count.
    pick(CMD::FORWARD);
    const real masked = S.RMSPCT;
    const real kept = S.VOLTS(i, 1);
    S.VOLTS(i, 1) = 5000;
    pick(CMD::FORWARD);
    EXPECT_EQ(S.RMSPCT, masked);

    // A masked point is found as before and unmasked the same way.
    S.VOLTS(i, 1) = kept;
    move(x, y, 1000);
    EXPECT_EQ(MOUSE.HITPOINT[0], i);
    kit::test::answerPopup(CMD::UNMASK);
    click(3, x, y, 1100);
    EXPECT_FALSE(S.LMASK(i, 1));
    S.VOLTS(i, 1) = 5000;
    pick(CMD::FORWARD);
    EXPECT_GT(S.RMSPCT, masked);
}

// A quick right click on the model panel after the mouse left a data point
// does not act on that point, and a press on the data panel does not drag a
// model element the mouse left behind.
TEST_F(Calc, NothingStaleIsActedOn) {
    SOUNDING& S = SHELL.S;
    const GNFRAME& d1 = SHELL.DATAFRAME(1);
    const integer x = KX(d1, S.TIME(5, 1)), y = KY(d1, S.VOLTS(5, 1));
    move(x, y, 0);
    ASSERT_EQ(MOUSE.HITPOINT[0], 5);
    const integer mx = 7400, my = 2000;  // model panel, away from the model
    move(mx, my, 100);
    EXPECT_EQ(MOUSE.HITPOINT[0], 0);
    click(3, mx, my, 200);  // View Properties, not the point popup
    EXPECT_EQ(calls().viewdlg, 1);
    EXPECT_FALSE(S.LMASK(5, 1));

    // Hover a layer's value, then go to a data point and press there.
    const GNFRAME& m1 = SHELL.MODELFRAME(1);
    move(KX(m1, 15.0f), KY(m1, 2.0f), 1000);
    ASSERT_EQ(MOUSE.HOVERELEMENT, 2);
    move(x, y, 1100);
    EXPECT_EQ(MOUSE.HOVERELEMENT, 0);
    const std::vector<real> before(&S.M.PAR(1), &S.M.PAR(1) + S.M.NPAR);
    mouse(MsgMouseDown, 1, x, y, 1200);
    mouse(MsgMouseMove, 0, x + 300, y + 300, 1300);
    mouse(MsgMouseUp, 1, x + 300, y + 300, 1600);
    run();
    EXPECT_FALSE(MOUSE.DRAGGING);
    EXPECT_EQ(std::vector<real>(&S.M.PAR(1), &S.M.PAR(1) + S.M.NPAR), before);
}

TEST_F(Calc, ShortLeftClickShowsThePointAndHoverReadsOut) {
    SOUNDING& S = SHELL.S;
    const GNFRAME& d1 = SHELL.DATAFRAME(1);
    // Data panel 1 at (1.25, 3.5): AB/2 = 10 at x = 3.25, 10**0.5 ohm-m at y = 4.
    move(3250, 5000, 0);
    EXPECT_EQ(part(6), "   10.00m           ");
    EXPECT_EQ(part(7), "3.162 ohm-m         ");
    // The model panel: 10 ohm-m at x = 8.05, 10 m deep at y = 5.
    move(8050, 3750, 10);
    EXPECT_EQ(part(6), "10.00 ohm-m         ");
    EXPECT_EQ(part(7), "10.0 m              ");
    move(100, 100, 20);
    EXPECT_EQ(part(6), std::string(20, ' '));

    const integer i = 5;
    const integer x = KX(d1, S.TIME(i, 1)), y = KY(d1, S.VOLTS(i, 1));
    move(x, y, 100);
    kit::test::answerMessageBox(1);
    click(1, x, y, 200);
    ASSERT_EQ(kit::test::prompts().size(), 1u);
    const std::string line = kit::test::prompts()[0].text;
    EXPECT_EQ(line.substr(0, 53), "Point:    5 AB/2:    10.0 MN:     1.5 Rho-A: " + fmt_f(S.VOLTS(i, 1), 8, 2));
    EXPECT_EQ(kit::KitCursorShape(), 0);
}

// A boundary dragged on the model panel: exactly its thickness changes, the
// forward curve follows the new model, and every message of the drag is logged.
TEST_F(Calc, DraggingABoundaryMovesItAndTheCurveFollows) {
    SOUNDING& S = SHELL.S;
    MODEL& M = S.M;
    const real rho[] = {160, 60, 100, 40, 20, 40, 100};
    for (integer i = 1; i <= 7; ++i) M.PAR(i) = rho[i - 1];
    pick(CMD::FORWARD);
    const Array2<real> synth = S.SVOLT;
    const std::vector<real> before(&M.PAR(1), &M.PAR(1) + M.NPAR);
    // Boundary 3 at 1 + 3.5 + 5 = 9.5 m, between 100 and 40 ohm-m.
    const GNFRAME& m1 = SHELL.MODELFRAME(1);
    const integer x = KX(m1, 70.0f), y = KY(m1, 9.5f);
    move(x, y, 0);
    ASSERT_EQ(MOUSE.HOVERELEMENT, 10);
    EXPECT_EQ(kit::KitCursorShape(), 7);

    mouse(MsgMouseDown, 1, x, y, 1000);
    run();
    move(x, KY(m1, 15.0f), 1050);
    EXPECT_TRUE(MOUSE.DRAGGING);
    EXPECT_FALSE(S.LSYNTH);  // the old curve goes at once
    const integer last = KY(m1, 20.0f);
    move(x, last, 1100);
    mouse(MsgMouseUp, 1, x, last, 1200);
    run();
    const double depth = std::pow(10.0, (6.5 - (10000.0 - last) * 0.0008) / 1.5);
    EXPECT_NEAR(M.PAR(10), depth - 4.5, 1e-3 * depth);
    for (integer j = 1; j <= M.NPAR; ++j)
        if (j != 10) { EXPECT_EQ(M.PAR(j), before[std::size_t(j - 1)]) << j; }
    // The synthetics are those of the new model.
    ASSERT_TRUE(S.LSYNTH);
    EXPECT_FALSE(S.LSAVED);
    SOUNDING copy = S;
    copy.SVOLT = Array2<real>(S.NPTS, 1, 0.0f);
    CALC_DC(copy);
    bool changed = false;
    for (integer i = 1; i <= S.NPTS; ++i) {
        EXPECT_EQ(S.SVOLT(i, 1), copy.SVOLT(i, 1)) << i;
        changed = changed || S.SVOLT(i, 1) != synth(i, 1);
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(part(3), fmt_f(S.RMSPCT, 8, 2) + "% RMS");
    const std::string log = dbg();
    int lines = 0;
    for (std::size_t p = log.find("Rubber Model:"); p != std::string::npos; p = log.find("Rubber Model:", p + 1))
        ++lines;
    EXPECT_EQ(lines, 2);
}

TEST_F(Calc, SplitAndDeleteFromTheLayerPopup) {
    SOUNDING& S = SHELL.S;
    MODEL& M = S.M;
    const real rho[] = {160, 60, 100, 40, 20, 40, 100};
    for (integer i = 1; i <= 7; ++i) M.PAR(i) = rho[i - 1];
    const GNFRAME& m1 = SHELL.MODELFRAME(1);
    // Layer 3's resistivity, between 4.5 and 9.5 m.
    move(KX(m1, 100.0f), KY(m1, 7.0f), 0);
    ASSERT_EQ(MOUSE.HOVERELEMENT, 3);
    EXPECT_EQ(kit::KitCursorShape(), 8);
    kit::test::answerPopup(CMD::SPLITLAYER);
    click(3, KX(m1, 100.0f), KY(m1, 7.0f), 100);
    EXPECT_EQ(M.NLAYER, 8);
    EXPECT_EQ(M.NPAR, 15);
    EXPECT_EQ(M.PAR(3), 90.0f);
    EXPECT_EQ(M.PAR(4), 100.0f);
    EXPECT_EQ(M.PAR(11), 2.5f);
    EXPECT_EQ(M.PAR(12), 2.5f);
    EXPECT_TRUE(S.LSYNTH);
    EXPECT_FALSE(S.LSAVED);
    EXPECT_EQ(MOUSE.POPUPLAYER, 0);
    EXPECT_EQ(part(2), "  8 Layers");

    // The new layer (90 ohm-m, 4.5 .. 7 m) deleted again.
    move(KX(m1, 90.0f), KY(m1, 5.5f), 1000);
    ASSERT_EQ(MOUSE.HOVERELEMENT, 3);
    kit::test::answerPopup(CMD::DELETELAYER);
    click(3, KX(m1, 90.0f), KY(m1, 5.5f), 1100);
    EXPECT_EQ(M.NLAYER, 7);
    const real after[] = {160, 60, 100, 40, 20, 40, 100, 1, 3.5f, 2.5f, 10, 75, 200};
    for (integer j = 1; j <= 13; ++j) EXPECT_EQ(M.PAR(j), after[j - 1]) << j;
    EXPECT_EQ(part(2), "  7 Layers");
}

}  // namespace
}  // namespace apptest
