// The iteration as the user meets it through the kit and the plots: the
// progress dialog, Cancel, the status-bar error and the redraws of a slow
// series, and the stop records.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "inversion_fixture.h"
#include "inversion/equivalence.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "inversion/layered_series.h"
#include "inversion/model_hooks.h"
#include "forward/side_by_side.h"
#include "inversion/smooth_start.h"
#include "tests/inversion/watchdog.h"
#include "tests/support/same.h"

using namespace qv;
using namespace qvtest;

namespace {

std::vector<std::string> DRIVER_LOG;
real CLOCKNOW = 0, CLOCKSTEP = 0;
integer PLOTSTATUS = 0;
const GNFRAME2* PLTFRAME = nullptr;

void note(const std::string& s) { DRIVER_LOG.push_back(s); }
std::string driver_num(integer v) { return std::to_string(v); }

std::string kind(PROGRESSKIND k) { return k == PROGRESSKIND::INVERSION ? "inversion" : "equivalence"; }

// The progress display, the status bar and the plots as recording doubles;
// Cancel is pressed at poll KILLAT.
ProgressSink DRIVERSINK;

void install_doubles(InversionWork& WORK) {
    ProgressSink& p = DRIVERSINK;
    p = ProgressSink();
    WORK.PROGRESS = &p;
    ModelHooks& h = MODELHOOKS;
    ModelSeams& seam = MODELSEAMS;
    seam.CLOCK = [] {
        const real t = CLOCKNOW;
        CLOCKNOW += CLOCKSTEP;
        return t;
    };
    p.START = [](PROGRESSKIND k, std::string_view t, integer n) {
        note("start " + kind(k) + " [" + std::string(t) + "] " + driver_num(n));
    };
    p.STAGE = [](PROGRESSKIND k, std::string_view t, integer n) {
        note("stage " + kind(k) + " [" + std::string(t) + "] " + driver_num(n));
    };
    p.VALUE = [](PROGRESSKIND k, integer v) { note("value " + kind(k) + " " + driver_num(v)); };
    p.END = [](PROGRESSKIND k, logical completed) {
        note("end " + kind(k) + (completed ? " completed" : " interrupted"));
    };
    seam.STATUSBARTEXT = [](integer part, std::string_view t) {
        note("status " + driver_num(part) + " [" + std::string(t) + "]");
    };
    p.CANCEL = SCRIPTED_CANCEL;
    h.DATARESCALE1D = [](SOUNDING&, SOUNDING&, GNFRAME2&, GNFRAME2&) { note("datarescale"); };
    h.SCALE_MDL = [](GNFRAME2&, SOUNDING&, logical leqv, logical lscale) {
        note(std::string("scale_mdl ") + (leqv ? "T" : "F") + (lscale ? "T" : "F"));
    };
    h.MODINCH = [](GNFRAME2&, integer nprop) { note("modinch " + driver_num(nprop)); };
    h.PLOT_RHO = [](GNFRAME2&, SOUNDING& a, SOUNDING& b, integer n, integer& istat, logical f2, logical f3,
                    logical f4) {
        note(std::string("plot_rho ") + (&a == &b ? "same " : "two ") + driver_num(n) + " " + (f2 ? "T" : "F") +
             (f3 ? "T" : "F") + (f4 ? "T" : "F"));
        istat = PLOTSTATUS;
    };
    h.PLTMDL = [](SOUNDING&, SOUNDING&, GNFRAME2& f, logical l1, logical l2, logical l3, logical l4) {
        PLTFRAME = &f;
        note(std::string("pltmdl ") + (l1 ? "T" : "F") + (l2 ? "T" : "F") + (l3 ? "T" : "F") + (l4 ? "T" : "F"));
    };
}

class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
        DRIVER_LOG.clear();
        CLOCKNOW = 0;
        CLOCKSTEP = 0;
        PLOTSTATUS = 0;
        PLTFRAME = nullptr;
        install_doubles(WORK);
    }
    void TearDown() override {
        FWDSPY = nullptr;
        RESET_MODELHOOKS();
        RESET_MODELSEAMS();
    }

    // The record the test's iterations run in, the recording sink its sink.
    InversionWork WORK;

    SOUNDING three_layer() {
        SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
        observe(S, ANALYTIC_DC);
        set_model(S, {200, 5, 600, 2.5f, 40});
        return S;
    }
    // A clock that reads a tenth of a second later at every reading: each
    // iteration takes longer than the gap between two redraws, while the
    // derivative pass stays too short for the progress display.
    static void slow_iterations() { CLOCKSTEP = 0.1f; }
    std::vector<std::string> with_prefix(const std::string& p) const {
        std::vector<std::string> out;
        for (const auto& s : DRIVER_LOG)
            if (s.rfind(p, 0) == 0) out.push_back(s);
        return out;
    }

    GNFRAME2 dataframe{}, modelframe{};
};

}  // namespace

TEST_F(Driver, StatusTextOfThePercentageError) {
    EXPECT_EQ(RMSTEXT(3.25f), fstr<20>("    3.25% RMS"));
    EXPECT_EQ(std::string(RMSTEXT(3.25f).view()), "    3.25% RMS       ");
    // A smooth start far from a transient: the exponent form in the field.
    EXPECT_EQ(RMSTEXT(123456.0f), fstr<20>("1.23E+05% RMS"));
    EXPECT_EQ(RMSTEXT(99999.99f), fstr<20>("99999.99% RMS"));
    EXPECT_EQ(RMSTEXT(0.0f), fstr<20>("    0.00% RMS"));
    EXPECT_EQ(RMSTEXT(1e20f), fstr<20>("1.00E+20% RMS"));
    EXPECT_EQ(RMSTEXT(std::nanf("")), fstr<20>("********% RMS"));
}

// A slow derivative pass (the number of free parameters times the seconds up
// to the first perturbed run above 2) brings up the progress display, which
// follows the derivatives and then the search; a fast one shows nothing.
TEST_F(Driver, ProgressDialogOnlyWhenSlow) {
    struct Case {
        real step;
        bool shown;
    };
    for (Case c : {Case{0.3f, false}, Case{0.5f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.step);
        DRIVER_LOG.clear();
        CLOCKNOW = c.step;  // the first reading, TFIRST, follows TSTART = 0 by one step
        CLOCKSTEP = c.step;
        DRIVERSINK.TSTART = 0;
        DRIVERSINK.SHOWN = false;
        SOUNDING S = three_layer();
        integer imode = 0, istat = 0;
        ONE_ITER(S, ANALYTIC_DC, imode, istat, WORK);
        if (!c.shown) {
            EXPECT_TRUE(DRIVER_LOG.empty()) << DRIVER_LOG.front();
            continue;
        }
        const std::vector<std::string> expect = {"start inversion [Calculating Partial Derivatives...] 5",
                                                 "value inversion 1",
                                                 "value inversion 2",
                                                 "value inversion 3",
                                                 "value inversion 4",
                                                 "value inversion 5",
                                                 "stage inversion [Solve and test...] 4",
                                                 "value inversion 1",  // the search's two trials
                                                 "value inversion 2",
                                                 "end inversion completed"};
        EXPECT_EQ(DRIVER_LOG, expect);
    }
}

// Cancel at any poll of an iteration: the iteration gives back the model it
// started from with that model's synthetics, stores no resolution matrix, and
// ends its progress display as interrupted.
TEST_F(Driver, CancelAtEveryPollOfAnIteration) {
    SOUNDING ref = three_layer();
    integer imode = 0, istat = 0;
    ONE_ITER(ref, ANALYTIC_DC, imode, istat, WORK);
    const int total = POLLS;
    ASSERT_GT(total, 8);
    for (int k = 1; k <= total; ++k) {
        SCOPED_TRACE(k);
        SOUNDING S = three_layer();
        SOUNDING start = S;
        ANALYTIC_DC(start);
        POLLS = 0;
        KILLAT = k;
        DRIVERSINK.CANCELLED = false;
        DRIVER_LOG.clear();
        CLOCKNOW = 10;  // slow enough for the dialog
        CLOCKSTEP = 10;
        DRIVERSINK.TSTART = 0;
        istat = 0;
        ONE_ITER(S, ANALYTIC_DC, imode, istat, WORK);
        EXPECT_EQ(istat, 0);
        EXPECT_EQ(model_of(S), model_of(start));
        for (integer i = 1; i <= S.NPTS; ++i) EXPECT_EQ(S.SVOLT(i, 1), start.SVOLT(i, 1));
        EXPECT_EQ(S.RMSPCT, start.RMSPCT);
        EXPECT_FALSE(S.LRESOLV);
        EXPECT_FALSE(S.LSAVED);
        EXPECT_FALSE(WORK.SENS.allocated());
        if (!with_prefix("start").empty()) {
            EXPECT_EQ(DRIVER_LOG.back(), "end inversion interrupted");
        }
    }
}

// With the program's own forward routine the derivative runs and the first
// damping trials go side by side on several threads. Whether they do must
// not show: Cancel at any poll (or at none) leaves the same sounding, polls
// as often and shows the same progress as when they run one after another.
TEST_F(Driver, RunsSideBySideStopAndShowProgressAsRunsInTurn) {
    const qvtest::Watchdog dog("the test's runs on threads", std::chrono::minutes(2));
    struct Outcome {
        std::vector<std::string> log;
        SOUNDING S;
        integer istat;
        int polls;
    };
    auto iterate = [&](integer threads, int killat) {
        SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
        observe(S, CALC_DC);
        set_model(S, {200, 5, 600, 2.5f, 40});
        FWDTHREADS = threads;
        // Runs of three layers are too short to be worth the threads.
        SIDEBYSIDEALWAYS = threads > 1;
        POLLS = 0;
        KILLAT = killat;
        DRIVERSINK.CANCELLED = false;
        DRIVER_LOG.clear();
        CLOCKNOW = 10;  // slow enough for the progress display
        CLOCKSTEP = 10;
        DRIVERSINK.TSTART = 0;
        DRIVERSINK.SHOWN = false;
        integer imode = 0, istat = 0;
        ONE_ITER(S, CALC_DC, imode, istat, WORK);
        FWDTHREADS = 0;
        SIDEBYSIDEALWAYS = false;
        return Outcome{DRIVER_LOG, S, istat, POLLS};
    };
    const Outcome whole = iterate(1, 0);
    ASSERT_GT(whole.polls, 8);
    ASSERT_TRUE(whole.S.LRESOLV);
    for (int k = 0; k <= whole.polls; ++k) {
        SCOPED_TRACE(k);
        const Outcome inTurn = iterate(1, k), sideBySide = iterate(4, k);
        EXPECT_EQ(sideBySide.log, inTurn.log);
        EXPECT_EQ(sideBySide.polls, inTurn.polls);
        EXPECT_EQ(sideBySide.istat, inTurn.istat);
        EXPECT_TRUE(qvtest::same_sounding(sideBySide.S, inTurn.S, qvtest::exact));
    }
}

// A series runs no forward run whose result it has already: it leaves, bit
// for bit, what its iterations taken one by one leave (each of which begins
// with a run of its model), on resistivity and on IP data.
TEST_F(Driver, ASeriesLeavesWhatItsIterationsOneByOneLeave) {
    for (const bool ip : {false, true}) {
        SCOPED_TRACE(ip ? "resistivity and IP" : "resistivity");
        SOUNDING S = ip ? make_sounding({100, 10, 300}, {5, 20}, {2, 15, 3}) : make_sounding({100, 10, 300}, {5, 20});
        const FWDROUTINE fwd = ip ? CALC_IP : CALC_DC;
        observe(S, fwd);
        if (ip)
            set_model(S, {200, 5, 600, 1, 5, 1, 2.5f, 40});
        else
            set_model(S, {200, 5, 600, 2.5f, 40});
        SOUNDING inTurn = S;
        integer imode = 0, istat = 0;
        logical lintr = false;
        lintr = MORE_ITER(S, fwd, ITERSTOP_DEFAULT, istat, WORK, {&dataframe, &modelframe, 3});
        ASSERT_EQ(istat, 0);
        fwd(inTurn);
        for (integer it = 1; it <= ITERSTOP_DEFAULT.MAXITER; ++it) {
            const real E1 = MISFIT(inTurn, WORK);
            ONE_ITER(inTurn, fwd, imode, istat, WORK);
            const real E2 = MISFIT(inTurn, WORK);
            if (ITERSTOP_DEFAULT.FIMPROVE * E1 < E2 || inTurn.RMSPCT < ITERSTOP_DEFAULT.ERRMIN) break;
        }
        EXPECT_TRUE(qvtest::same_sounding(S, inTurn, qvtest::exact));
    }
}

// After each iteration the error goes to the status bar. A slow series
// (each iteration longer than the gap between redraws) has both plots
// rescaled and redrawn through the graphics' routines after each iteration;
// a fast one draws nothing itself, its caller draws the result once.
TEST_F(Driver, RedrawAfterEachSlowIteration) {
    for (bool slow : {true, false})
        for (bool ondata : {false, true}) {
            SCOPED_TRACE(std::string(slow ? "slow" : "fast") + (ondata ? ", model on the data" : ""));
            DRIVER_LOG.clear();
            CLOCKNOW = 0;
            CLOCKSTEP = 0;
            if (slow) slow_iterations();
            PLTFRAME = nullptr;
            const logical flag = ondata;
            MODELHOOKS.LMODONDAT = &flag;
            SOUNDING S = three_layer();
            integer istat = 0;
            logical lintr = true;
            lintr = MORE_ITER(S, ANALYTIC_DC, ITERSTOP_DEFAULT, istat, WORK, {&dataframe, &modelframe, 3});
            EXPECT_FALSE(lintr);
            EXPECT_EQ(istat, 0);
            EXPECT_TRUE(with_prefix("start").empty()) << "no progress display";
            const std::vector<std::string> redraw =
                ondata ? std::vector<std::string>{"datarescale", "modinch 1", "plot_rho same 2 TFF", "pltmdl TFFF"}
                       : std::vector<std::string>{"scale_mdl FT", "modinch 1", "plot_rho same 2 TFF", "pltmdl TFFF"};
            const auto status = with_prefix("status");
            ASSERT_GE(status.size(), 3u) << "at least two iterations";
            // The log holds: the first error, then per iteration its error and,
            // when slow, the redraw.
            const std::size_t iterations = status.size() - 1, each = slow ? 5 : 1;
            ASSERT_EQ(DRIVER_LOG.size(), 1 + iterations * each);
            for (std::size_t it = 0; it < iterations; ++it) {
                EXPECT_EQ(DRIVER_LOG[1 + it * each].rfind("status 3 [", 0), 0u);
                if (slow) {
                    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(DRIVER_LOG[2 + it * each + k], redraw[k]);
                }
            }
            EXPECT_EQ(PLTFRAME, !slow ? nullptr : ondata ? &dataframe : &modelframe);
            EXPECT_EQ(status.back(), "status 3 [" + std::string(RMSTEXT(S.RMSPCT).view()) + "]");
            EXPECT_LT(S.RMSPCT, 1.0f);
        }
}

// A count of zero runs the model once, for its fit, and changes nothing.
TEST_F(Driver, NoIterationWithACountOfZero) {
    SOUNDING S = three_layer();
    const std::vector<real> start = model_of(S);
    FWDCALLS = 0;
    integer istat = 0;
    logical lintr = true;
    lintr = MORE_ITER(S, ANALYTIC_DC, STOPREC{0.98f, 1.0f, 0}, istat, WORK, {&dataframe, &modelframe, 5});
    EXPECT_EQ(FWDCALLS, 1);
    EXPECT_EQ(model_of(S), start);
    EXPECT_FALSE(lintr);
    EXPECT_EQ(with_prefix("status").size(), 1u);
    EXPECT_EQ(DRIVER_LOG[0].rfind("status 5 [", 0), 0u);
    EXPECT_TRUE(with_prefix("plot_rho").empty());
}

// The error test follows the iteration: an error already below the minimum
// still gets one iteration; an iteration that does not improve by 2 % ends
// the series.
TEST_F(Driver, StopRules) {
    SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
    observe(S, ANALYTIC_DC);
    set_model(S, {101, 10, 300, 5, 20});
    integer istat = 0;
    logical lintr = false;
    lintr = MORE_ITER(S, ANALYTIC_DC, ITERSTOP_DEFAULT, istat, WORK, {&dataframe, &modelframe, 3});
    EXPECT_EQ(with_prefix("status").size(), 2u) << "the first error and one iteration's";

    // With every parameter held no iteration can improve: one iteration, then stop.
    DRIVER_LOG.clear();
    set_model(S, {200, 5, 600, 2.5f, 40});
    for (integer i = 1; i <= 5; ++i) S.M.LFIX(i) = true;
    lintr = MORE_ITER(S, ANALYTIC_DC, STOPREC{0.98f, -1.0f, 9}, istat, WORK, {&dataframe, &modelframe, 3});
    EXPECT_EQ(with_prefix("status").size(), 2u);
}

// Cancel during the second iteration: the status bar and the plots show the
// first iteration's result, the interrupt is reported, and the final forward
// run leaves synthetics that match the model.
TEST_F(Driver, CancelDuringTheSecondIteration) {
    SOUNDING probe = three_layer();
    integer imode = 0, istat = 0;
    ONE_ITER(probe, ANALYTIC_DC, imode, istat, WORK);
    const int perIteration = POLLS;
    const std::vector<real> afterFirst = model_of(probe);

    SOUNDING S = three_layer();
    POLLS = 0;
    KILLAT = perIteration + 1 + 3;  // a few polls into the second iteration
    DRIVER_LOG.clear();
    slow_iterations();
    logical lintr = false;
    lintr = MORE_ITER(S, ANALYTIC_DC, ITERSTOP_DEFAULT, istat, WORK, {&dataframe, &modelframe, 3});
    EXPECT_TRUE(lintr);
    EXPECT_FALSE(bool(DRIVERSINK.CANCELLED));  // cleared at the end of the series
    EXPECT_EQ(with_prefix("plot_rho").size(), 1u);
    const auto status = with_prefix("status");
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(model_of(S), afterFirst);
    EXPECT_EQ(status[1], "status 3 [" + std::string(RMSTEXT(probe.RMSPCT).view()) + "]");
    SOUNDING check = S;
    ANALYTIC_DC(check);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_EQ(S.SVOLT(i, 1), check.SVOLT(i, 1));
}

// The user's Cancel reaches every driver through the sink its progress goes
// to, shown in the window and run quietly in a record of its own: a sink whose
// every look finds a Cancel (with no window, whose queue never holds one)
// stops each in its first iteration, the model as it started.
TEST_F(Driver, TheSinksCancelStopsEveryDriver) {
    ProgressSink yes;
    yes.CANCEL = [] { return true; };
    SOUNDING inverted = three_layer();
    integer imode = 0, istat = 0;
    ONE_ITER(inverted, ANALYTIC_DC, imode, istat, WORK);
    ASSERT_TRUE(inverted.LRESOLV);
    struct Case {
        const char* what;
        bool window;  // shown, in the test's record (WORK); else quietly in a record of its own
        // Runs the driver on S in W; false where it says it was interrupted
        // (one iteration leaves the Cancel raised for its caller, a series
        // clears it and says so).
        std::function<bool(SOUNDING&, InversionWork&)> run;
    };
    const SERIESVIEW view{&dataframe, &modelframe, 3};
    const Case cases[] = {
        {"one iteration", true,
         [&](SOUNDING& S, InversionWork& W) {
             return ONE_ITER(S, ANALYTIC_DC, imode, istat, W), !W.PROGRESS->CANCELLED;
         }},
        {"a series", true,
         [&](SOUNDING& S, InversionWork& W) {
             return !MORE_ITER(S, ANALYTIC_DC, ITERSTOP_DEFAULT, istat, W, view);
         }},
        {"a series to its end", true,
         [&](SOUNDING& S, InversionWork& W) {
             return !ITER_TO_END(S, ANALYTIC_DC, ITERSTOP_DEFAULT, istat, W, view);
         }},
        {"multiple iterations", true,
         [&](SOUNDING& S, InversionWork& W) {
             return !MULTIPLE_ITER(S, ANALYTIC_DC, ITERSTOP_DEFAULT, istat, W, nullptr, nullptr, view);
         }},
        {"a command's own series", false,
         [&](SOUNDING& S, InversionWork& W) {
             return !MORE_ITER(S, ANALYTIC_DC, ITERSTOP_DEFAULT, istat, W);
         }},
        {"a command's own series to their end", false,
         [&](SOUNDING& S, InversionWork& W) {
             return !ITER_TO_END(S, ANALYTIC_DC, ITERSTOP_DEFAULT, istat, W);
         }},
        {"a command's own multiple iterations", false,
         [&](SOUNDING& S, InversionWork& W) {
             return !MULTIPLE_ITER(S, ANALYTIC_DC, ITERSTOP_DEFAULT, istat, W, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING S = three_layer();
        const std::vector<real> start = model_of(S);
        yes.CANCELLED = false;
        InversionWork own;
        InversionWork& W = c.window ? WORK : own;
        W.PROGRESS = &yes;
        istat = 0;
        const bool completed = c.run(S, W);
        W.PROGRESS = c.window ? &DRIVERSINK : nullptr;
        EXPECT_FALSE(completed);
        EXPECT_EQ(istat, 0);
        EXPECT_EQ(model_of(S), start);
    }
    // The equivalence analysis searches no parameter.
    SOUNDING S = inverted;
    WORK.PROGRESS = &yes;
    PARBND(S, ANALYTIC_DC, WORK);
    WORK.PROGRESS = &DRIVERSINK;
    EXPECT_FALSE(S.LBOUNDS);
    EXPECT_EQ(model_of(S), model_of(inverted));
}

// A single press of Cancel, found once by one look, ends a series run
// quietly in a command's own record and everything built on it: the series
// clears the sink's Cancel as it ends, so each caller must act on what the
// series returned, not look again.
TEST_F(Driver, OnePressStopsEveryQuietDriver) {
    static int looks = 0;
    ProgressSink once;
    once.CANCEL = [] { return ++looks == 1; };
    integer istat = 0;
    struct Case {
        const char* what;
        // Runs the driver on S in W; true where it says it was interrupted.
        std::function<bool(SOUNDING&, InversionWork&)> run;
    };
    const Case cases[] = {
        {"a series", [&](SOUNDING& S,
                         InversionWork& W) { return MORE_ITER(S, ANALYTIC_DC, ITERSTOP_DEFAULT, istat, W); }},
        {"series to their end",
         [&](SOUNDING& S, InversionWork& W) {
             return ITER_TO_END(S, ANALYTIC_DC, ITERSTOP_DEFAULT, istat, W);
         }},
        {"multiple iterations",
         [&](SOUNDING& S, InversionWork& W) {
             return MULTIPLE_ITER(S, ANALYTIC_DC, ITERSTOP_DEFAULT, istat, W, nullptr);
         }},
        {"a smooth model made quietly",
         [&](SOUNDING& S, InversionWork& W) {
             SOUNDING SM;
             return QUIETSMOOTH(S, ANALYTIC_DC, ITERSTOP_DEFAULT, SM, W) == ISTAT_CANCELLED;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING S = three_layer();
        InversionWork W;
        W.PROGRESS = &once;
        once.CANCELLED = false;
        looks = 0;
        istat = 0;
        EXPECT_TRUE(c.run(S, W));
        EXPECT_FALSE(bool(once.CANCELLED));
    }
}

// A failed allocation in the curve drawing is handed to the caller when the
// series ends right after it; the next iteration's status replaces it.
TEST_F(Driver, DrawingStatusReachesTheCaller) {
    slow_iterations();
    SOUNDING S = three_layer();
    integer istat = 0;
    logical lintr = false;
    PLOTSTATUS = 41;
    lintr = MORE_ITER(S, ANALYTIC_DC, STOPREC{0.98f, 1.0f, 1}, istat, WORK, {&dataframe, &modelframe, 3});
    EXPECT_EQ(istat, 41);
    lintr = MORE_ITER(S, ANALYTIC_DC, STOPREC{0.98f, -1.0f, 3}, istat, WORK, {&dataframe, &modelframe, 3});
    EXPECT_EQ(with_prefix("plot_rho").size(), 4u);  // the drawing status did not stop the series
}

TEST_F(Driver, StopRecordLayoutAndDefaults) {
    const unsigned char bytes[12] = {0x48, 0xE1, 0x7A, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x09, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(&ITERSTOP_DEFAULT, bytes, 12), 0);
    // The shell's stop record starts as a fresh one.
    const STOPREC fresh;
    EXPECT_EQ(std::memcmp(&fresh, bytes, 12), 0);
    EXPECT_EQ(SMOOTHSTOP.MAXITER, 3);
    EXPECT_EQ(SMOOTHSTOP.FIMPROVE, 0.98f);
    EXPECT_EQ(SMOOTHSTOP.ERRMIN, 1.0f);
}

// A stop record read from a file that could make the series run without end
// (an absurd count, a factor at or above 1, a value that is not a number)
// falls back to the defaults; sensible records are kept as they are.
TEST_F(Driver, AbsurdStopRecordFallsBackToDefaults) {
    const real nan = std::nanf("");
    struct Case {
        STOPREC rec;
        bool ok;
    };
    const std::vector<Case> cases = {
        {{0.98f, 1.0f, 9}, true},         {{0.9f, 0.5f, 20}, true},       {{0.98f, 1.0f, 0}, true},
        {{0.5f, -3.0f, 100}, true},       {{0.98f, 1.0f, 101}, false},    {{0.98f, 1.0f, -1}, false},
        {{0.98f, 1.0f, 2000000000}, false}, {{1.0f, 1.0f, 9}, false},     {{1.5f, 1.0f, 9}, false},
        {{nan, 1.0f, 9}, false},          {{0.98f, nan, 9}, false},
    };
    for (const Case& c : cases) {
        STOPREC r = c.rec;
        EXPECT_EQ(LSTOPOK(r), c.ok) << r.FIMPROVE << " " << r.ERRMIN << " " << r.MAXITER;
        CHECKSTOP(r);
        if (c.ok) {
            EXPECT_EQ(std::memcmp(&r, &c.rec, 12), 0);
        } else {
            EXPECT_EQ(std::memcmp(&r, &ITERSTOP_DEFAULT, 12), 0);
        }
    }
    // Handed such a record, the driver uses the defaults and ends.
    SOUNDING S = three_layer();
    integer istat = 0;
    logical lintr = false;
    lintr = MORE_ITER(S, ANALYTIC_DC, STOPREC{2.0f, -1.0f, 2000000000}, istat, WORK,
                      {&dataframe, &modelframe, 3});
    EXPECT_LE(with_prefix("plot_rho").size(), 9u);
    EXPECT_LT(S.RMSPCT, 1.0f);
}
