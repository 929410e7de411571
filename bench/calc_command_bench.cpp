// The Calculate commands as the user runs them: the program started headless
// on Qt's offscreen platform as the app tests start it, the command picked
// from the menu and the message loop run until the command and the window's
// repaint are done. Beside each, the computation alone: the model routines
// called directly, with no plots, progress display or interrupt poll (Occam
// only switches the smoothing and redraws, so it has none).
// The difference is what the program adds; it should stay well under 20 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

#include "app/calc_commands.h"
#include "app/menus.h"
#include "app/services.h"
#include "app/settings.h"
#include "app/shell.h"
#include "graphics/view_settings.h"
#include "kit/kit_app.h"
#include "kit/kit_files.h"
#include "kit/kit_queue.h"
#include "kit/kit_test.h"
#include "lib/debug_log.h"
#include "model/dc_forward.h"
#include "model/equivalence.h"
#include "model/inversion.h"
#include "model/inversion_state.h"
#include "model/ip_forward.h"
#include "model/layered_estimate.h"
#include "model/model_hooks.h"
#include "model/segment_shifts.h"
#include "model/side_by_side.h"
#include "model/smooth_start.h"
#include "model/tem_forward.h"
#include "resources/command_ids.h"
#include "sounding/default_sounding.h"
#include "sounding/record_shape.h"
#include "tests/model/tem_fixture.h"
#include "tests/support/ip_sounding.h"

namespace {

using namespace qv;
namespace fs = std::filesystem;

void kit_failure(const std::string& what) {
    std::cerr << "kit: " << what << "\n";
    std::abort();
}

// The kit in test mode on the offscreen platform, once for the run.
void kit_once() {
    static const bool done = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        kit::test::enable(kit_failure);
        kit::KitInit("");
        // Qt goes down before the statics it refers to.
        std::atexit([] { kit::KitShutdown(); });
        return true;
    }();
    (void)done;
}

// A fresh program folder (for the settings file) and data folder.
struct Folders {
    fs::path root;
    Folders() {
        std::string tmpl = (fs::temp_directory_path() / "qvsn-bench-XXXXXX").string();
        const char* made = mkdtemp(tmpl.data());
        root = made ? fs::path(made) : fs::temp_directory_path();
        fs::create_directories(root / "bin");
        fs::create_directories(root / "data");
    }
    ~Folders() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// The sounding, the plots' frames and the view switches, to start each
// repetition of a command from the same state.
struct Snapshot {
    SOUNDING S, SM;
    GNFRAME2 DF, MF;
    VIEWFLAGS view;
    void take() {
        S = SHELL.S;
        SM = SHELL.SM;
        DF = SHELL.DATAFRAME;
        MF = SHELL.MODELFRAME;
        view = VIEW;
    }
    void put() const {
        SHELL.S = S;
        SHELL.SM = SM;
        SHELL.DATAFRAME = DF;
        SHELL.MODELFRAME = MF;
        VIEW = view;
    }
};

// The whole program, started as after a fresh install.
struct Program {
    Folders folders;
    Program() {
        kit_once();
        kit::test::reset();
        RESET_SHELL();
        RESET_SHELLHOOKS();
        SETTINGSPLACE.PROGRAMDIR = (folders.root / "bin").string();
        SETTINGSPLACE.CONFIGDIR = (folders.root / "config").string();
        kit::IOsDirChange((folders.root / "data").string());
        QVSN_START();
        run();
    }
    ~Program() {
        DEBUGLOGCLOSE();
        RESET_SHELL();
        RESET_SHELLHOOKS();
        kit::test::reset();
    }
    // Every queued message handled, the next pass of the loop's head, and
    // the events Qt still holds (the window's repaint) processed.
    static void run() {
        while (!SHELL.ENDED && kit::test::queuedMessages() > 0) QVSN_STEP();
        if (!SHELL.ENDED) QVSN_LOOPHEAD();
        kit::KitProcessEvents();
    }
    static bool pick(integer id) {
        if (!kit::test::pickMenuItem(0, id)) return false;
        run();
        return true;
    }
};

// Which sounding a command runs on, and what must have run before it.
enum class Start { DEFAULT, INVERTED, IP, IPINVERTED, TEM, TEMINVERTED };

// A central-loop TEM sounding (100 m loop, 20 gates from 10 us to 10 ms) of
// 100 / 10 / 300 ohm-m at 30 and 40 m, its data the model's response.
SOUNDING tem_sounding() {
    temtest::Sweep sweep;
    sweep.gates = temtest::log_gates(0.01, 10, 20);
    SOUNDING S = temtest::make_tem(TYPENAMES::CENTRALLOOP, 100, 100, 0, 0, {sweep});
    S.LUNIT = UNITLABELS::METERS;
    S.RUNIT = UNITLABELS::OHMM;
    S.NPANEL = 1;
    temtest::set_model(S, {100, 10, 300}, {30, 40});
    CALC_TEM(S);
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = S.SVOLT(i, 1);
    S.LSYNTH = false;
    return S;
}

// ---- The commands from the menu --------------------------------------------------

// Redraws during one command, counted through the hooks: the iteration
// driver's redraws of both plots and the shell's redraws of the window.
struct Redraws {
    int plots = 0, windows = 0;
};
Redraws REDRAWS;
decltype(ModelHooks::PLOT_RHO) PLOT_RHO_DRAWN = nullptr;
decltype(ShellHooks::REFRESH1D) REFRESH1D_DRAWN = nullptr;
void counted_plot_rho(GNFRAME2& F, SOUNDING& S, SOUNDING& SM, integer N, integer& ISTAT, logical F2, logical F3,
                      logical F4) {
    ++REDRAWS.plots;
    PLOT_RHO_DRAWN(F, S, SM, N, ISTAT, F2, F3, F4);
}
void counted_refresh(SOUNDING& S, SOUNDING& SM, GNFRAME2& DF, GNFRAME2& MF, integer& IERRCODE) {
    ++REDRAWS.windows;
    REFRESH1D_DRAWN(S, SM, DF, MF, IERRCODE);
}
void count_redraws() {
    PLOT_RHO_DRAWN = MODELHOOKS.PLOT_RHO;
    MODELHOOKS.PLOT_RHO = counted_plot_rho;
    REFRESH1D_DRAWN = SHELLHOOKS.REFRESH1D;
    SHELLHOOKS.REFRESH1D = counted_refresh;
}

void program_command(benchmark::State& state, integer id, Start start) {
    Program program;
    SHELL.ITERSTOP = ITERSTOP_DEFAULT;
    if (start == Start::IP || start == Start::IPINVERTED) {
        MAKEIPSOUNDING(SHELL.S, SHELL.SM);
        SETMENU1D(SHELL.S, 0);
        SETMENUSTATES1D(SHELL.S, SHELL.SM);
        SHELLHOOKS.DATARESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME);
        SHELLHOOKS.MODELRESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME);
        Program::run();
    }
    if (start == Start::TEM || start == Start::TEMINVERTED) {
        SHELL.S = tem_sounding();
        COPYDATAPART(SHELL.SM, SHELL.S);
        SYNTHRESIZE(SHELL.SM, SHELL.S);
        SHELL.SM.M.NPROP = 1;
        SHELL.SM.M.LOCCAM = true;
        SETMENU1D(SHELL.S, 0);
        SETMENUSTATES1D(SHELL.S, SHELL.SM);
        SHELLHOOKS.DATARESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME);
        SHELLHOOKS.MODELRESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME);
        Program::run();
    }
    const bool inverted = start == Start::INVERTED || start == Start::IPINVERTED || start == Start::TEMINVERTED;
    if (inverted && !Program::pick(CMD::MULTIPLE)) {
        state.SkipWithError("no Multiple Iterations in the menu");
        return;
    }
    Snapshot before;
    before.take();
    count_redraws();
    for (auto _ : state) {
        state.PauseTiming();
        before.put();
        REDRAWS = Redraws();
        state.ResumeTiming();
        if (!Program::pick(id)) {
            state.SkipWithError("command not in the menu");
            break;
        }
    }
    state.counters["rms_pct"] = (id == CMD::ESTSMOOTH ? SHELL.SM : SHELL.S).RMSPCT;
    // Of the last repetition.
    state.counters["plot_redraws"] = REDRAWS.plots;
    state.counters["window_redraws"] = REDRAWS.windows;
}

// ---- The computation alone ------------------------------------------------------

struct Alone {
    SOUNDING S, SM;
    GNFRAME2 DF{}, MF{};
    integer imode = 0, istat = 0;
    logical lintr = false;
    explicit Alone(bool ip) {
        RESET_MODELHOOKS();
        const integer threads = FWDTHREADS;
        RESET_INVERSIONSTATE();
        FWDTHREADS = threads;
        DEFAULTSOUNDING(S);
        SHIFTP(S);
        COPYDATAPART(SM, S);
        SYNTHRESIZE(SM, S);
        // The program starts with Occam smoothing of the smooth model on.
        SM.M.LOCCAM = true;
        if (ip) MAKEIPSOUNDING(S, SM);
    }
    void more(SOUNDING& R, FWDROUTINE fwd) { MORE_ITER(R, fwd, DF, MF, ITERSTOP_DEFAULT, imode, istat, 3, lintr); }
};

void BM_Alone_Forward(benchmark::State& state) {
    Alone a(false);
    for (auto _ : state) CALC_DC(a.S);
    state.counters["rms_pct"] = a.S.RMSPCT;
}

// One iteration or a series from the start-up model.
void layered(benchmark::State& state, bool series) {
    Alone a(false);
    const MODEL start = a.S.M;
    for (auto _ : state) {
        a.S.M = start;
        if (series) a.more(a.S, CALC_DC);
        else ONE_ITER(a.S, CALC_DC, a.imode, a.istat);
    }
    state.counters["rms_pct"] = a.S.RMSPCT;
}
void BM_Alone_OneIteration(benchmark::State& state) { layered(state, false); }
void BM_Alone_MultipleIterations(benchmark::State& state) { layered(state, true); }

void BM_Alone_Equivalence(benchmark::State& state) {
    Alone a(false);
    a.more(a.S, CALC_DC);
    const SOUNDING inverted = a.S;
    for (auto _ : state) {
        a.S.M = inverted.M;
        a.S.ctrl() = inverted.ctrl();
        PARBND(a.S, CALC_DC);
    }
    if (!a.S.LBOUNDS) state.SkipWithError("analysis incomplete");
}

void BM_Alone_EstimateLayeredModel(benchmark::State& state) {
    Alone a(false);
    logical IERR = false;
    for (auto _ : state) {
        ESTLAYMOD(a.S, IERR);
        SHIFTP(a.S);
        CALC_DC(a.S);
    }
    if (IERR) state.SkipWithError("no estimate");
    state.counters["rms_pct"] = a.S.RMSPCT;
}

void smooth_alone(benchmark::State& state, Alone& a, FWDROUTINE fwd) {
    const SOUNDING start = a.SM;
    for (auto _ : state) {
        a.SM = start;
        a.istat = 0;
        STARTSMOOTH(a.SM, ITERSTOP_DEFAULT, a.DF, a.MF, a.istat);
        a.more(a.SM, fwd);
    }
    if (a.istat != 0) state.SkipWithError("smooth model failed");
    state.counters["rms_pct"] = a.SM.RMSPCT;
}

void BM_Alone_EstimateSmoothModel(benchmark::State& state) {
    Alone a(false);
    smooth_alone(state, a, CALC_DC);
}

void BM_Alone_EstimateSmoothModelTEM(benchmark::State& state) {
    Alone a(false);
    a.S = tem_sounding();
    COPYDATAPART(a.SM, a.S);
    SYNTHRESIZE(a.SM, a.S);
    a.SM.M.NPROP = 1;
    a.SM.M.LOCCAM = true;
    smooth_alone(state, a, CALC_TEM);
}

// The restricted inversions on resistivity/IP data, one iteration or a
// series: the IP values held and the IP data left out, or the other way round.
void restricted(benchmark::State& state, bool rhoonly, bool series) {
    Alone a(true);
    const MODEL start = a.S.M;
    const Array2<logical> masks = *a.S.LMASK;
    const integer NL = start.NLAYER;
    for (auto _ : state) {
        a.S.M = start;
        for (integer k = 0; k < NL; ++k) a.S.M.LFIX((rhoonly ? NL + 1 : 1) + k) = true;
        for (integer i = 1; i <= a.S.NPTS; ++i) a.S.LMASK(i, rhoonly ? 2 : 1) = true;
        if (series) a.more(a.S, CALC_IP);
        else ONE_ITER(a.S, CALC_IP, a.imode, a.istat);
        *a.S.LMASK = masks;
    }
    state.counters["rms_pct"] = a.S.RMSPCT;
}
void BM_Alone_OneIterationRho(benchmark::State& state) { restricted(state, true, false); }
void BM_Alone_OneIterationIP(benchmark::State& state) { restricted(state, false, false); }
void BM_Alone_MultipleIterationsRho(benchmark::State& state) { restricted(state, true, true); }
void BM_Alone_MultipleIterationsIP(benchmark::State& state) { restricted(state, false, true); }

void BM_Program_Forward(benchmark::State& s) { program_command(s, CMD::FORWARD, Start::DEFAULT); }
void BM_Program_OneIteration(benchmark::State& s) { program_command(s, CMD::ITERATE, Start::DEFAULT); }
void BM_Program_MultipleIterations(benchmark::State& s) { program_command(s, CMD::MULTIPLE, Start::DEFAULT); }
void BM_Program_Equivalence(benchmark::State& s) { program_command(s, CMD::ANALYZE, Start::INVERTED); }
void BM_Program_EstimateLayeredModel(benchmark::State& s) { program_command(s, CMD::ESTLAYERED, Start::DEFAULT); }
void BM_Program_EstimateSmoothModel(benchmark::State& s) { program_command(s, CMD::ESTSMOOTH, Start::DEFAULT); }
void BM_Program_EstimateSmoothModelIP(benchmark::State& s) { program_command(s, CMD::ESTSMOOTH, Start::IP); }
void BM_Program_EstimateSmoothModelTEM(benchmark::State& s) { program_command(s, CMD::ESTSMOOTH, Start::TEM); }
// The other commands on the resistivity/IP and the TEM sounding.
void BM_Program_ForwardIP(benchmark::State& s) { program_command(s, CMD::FORWARD, Start::IP); }
void BM_Program_OneIterationBoth(benchmark::State& s) { program_command(s, CMD::ITERATE, Start::IP); }
void BM_Program_MultipleIterationsBoth(benchmark::State& s) { program_command(s, CMD::MULTIPLE, Start::IP); }
void BM_Program_EquivalenceIP(benchmark::State& s) { program_command(s, CMD::ANALYZE, Start::IPINVERTED); }
void BM_Program_EstimateLayeredModelIP(benchmark::State& s) { program_command(s, CMD::ESTLAYERED, Start::IP); }
void BM_Program_ForwardTEM(benchmark::State& s) { program_command(s, CMD::FORWARD, Start::TEM); }
void BM_Program_OneIterationTEM(benchmark::State& s) { program_command(s, CMD::ITERATE, Start::TEM); }
void BM_Program_MultipleIterationsTEM(benchmark::State& s) { program_command(s, CMD::MULTIPLE, Start::TEM); }
void BM_Program_EquivalenceTEM(benchmark::State& s) { program_command(s, CMD::ANALYZE, Start::TEMINVERTED); }
void BM_Program_Occam(benchmark::State& s) { program_command(s, CMD::OCCAM, Start::DEFAULT); }
void BM_Program_OneIterationRho(benchmark::State& s) { program_command(s, CMD::ITERATERHO, Start::IP); }
void BM_Program_OneIterationIP(benchmark::State& s) { program_command(s, CMD::ITERATEIP, Start::IP); }
void BM_Program_MultipleIterationsRho(benchmark::State& s) { program_command(s, CMD::MULTIPLERHO, Start::IP); }
void BM_Program_MultipleIterationsIP(benchmark::State& s) { program_command(s, CMD::MULTIPLEIP, Start::IP); }

// The forward runs of an iteration go side by side on the processors (threads:
// 0), or one after the other (threads: 1). The wall clock is the time column;
// the CPU column counts the calling thread only.
void threads_on(const benchmark::State& state) { FWDTHREADS = integer(state.range(0)); }
void threads_off(const benchmark::State&) { FWDTHREADS = 0; }
#define CALC_BENCHMARK(fn)                                                                                \
    BENCHMARK(fn)->ArgName("threads")->Arg(0)->Arg(1)->Setup(threads_on)->Teardown(threads_off)->Unit( \
        benchmark::kMillisecond)

CALC_BENCHMARK(BM_Alone_Forward);
CALC_BENCHMARK(BM_Program_Forward);
CALC_BENCHMARK(BM_Alone_OneIteration);
CALC_BENCHMARK(BM_Program_OneIteration);
CALC_BENCHMARK(BM_Alone_MultipleIterations);
CALC_BENCHMARK(BM_Program_MultipleIterations);
CALC_BENCHMARK(BM_Alone_Equivalence);
CALC_BENCHMARK(BM_Program_Equivalence);
CALC_BENCHMARK(BM_Alone_EstimateLayeredModel);
CALC_BENCHMARK(BM_Program_EstimateLayeredModel);
CALC_BENCHMARK(BM_Alone_EstimateSmoothModel);
CALC_BENCHMARK(BM_Program_EstimateSmoothModel);
CALC_BENCHMARK(BM_Program_EstimateSmoothModelIP);
CALC_BENCHMARK(BM_Alone_EstimateSmoothModelTEM);
CALC_BENCHMARK(BM_Program_EstimateSmoothModelTEM);
CALC_BENCHMARK(BM_Program_ForwardIP);
CALC_BENCHMARK(BM_Program_OneIterationBoth);
CALC_BENCHMARK(BM_Program_MultipleIterationsBoth);
CALC_BENCHMARK(BM_Program_EquivalenceIP);
CALC_BENCHMARK(BM_Program_EstimateLayeredModelIP);
CALC_BENCHMARK(BM_Program_ForwardTEM);
CALC_BENCHMARK(BM_Program_OneIterationTEM);
CALC_BENCHMARK(BM_Program_MultipleIterationsTEM);
CALC_BENCHMARK(BM_Program_EquivalenceTEM);
CALC_BENCHMARK(BM_Program_Occam);
CALC_BENCHMARK(BM_Alone_OneIterationRho);
CALC_BENCHMARK(BM_Program_OneIterationRho);
CALC_BENCHMARK(BM_Alone_OneIterationIP);
CALC_BENCHMARK(BM_Program_OneIterationIP);
CALC_BENCHMARK(BM_Alone_MultipleIterationsRho);
CALC_BENCHMARK(BM_Program_MultipleIterationsRho);
CALC_BENCHMARK(BM_Alone_MultipleIterationsIP);
CALC_BENCHMARK(BM_Program_MultipleIterationsIP);

}  // namespace
