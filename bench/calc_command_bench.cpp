// The Calculate commands as the user runs them: the program started headless
// on Qt's offscreen platform as the app tests start it, the command picked
// from the menu and the message loop run until the command and the window's
// repaint are done. Beside each, the computation alone: the model routines
// called directly, with no plots, progress display or interrupt poll (Occam
// only switches the smoothing and redraws, so it has none).
// The difference is what the program adds; it should stay well under 20 ms.
//
// The soundings: Default Data and its IP twin; central-loop TEM of 20 gates
// and of 41; the fixed loops whose receiver lies outside them (a 300 m loop
// with the receiver 250 m and 40 m off its centre over 50 / 5 / 500 ohm-m,
// the reference transient; a 200 m loop with the receiver 250 m outside its
// edge, 41 gates); MaxMin of 25 frequencies; dipole-dipole of 20
// separations. Each Calculate command the kind offers runs on each.
//
// The argument threads is 0 for the program's own choice (whether the runs
// of an iteration go side by side, and on how many threads, is decided as
// the program decides it) and 1 for every run in turn. The counter
// cpu_per_wall is the processor time of the whole program over the wall
// time of the commands: about 1 in turn, more where runs went side by side.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/calc_commands.h"
#include "app/menus.h"
#include "app/services.h"
#include "app/settings.h"
#include "app/shell.h"
#include "graphics/view_settings.h"
#include "kit/kit_app.h"
#include "kit/kit_queue.h"
#include "kit/kit_test.h"
#include "kitbase/kit_files.h"
#include "lib/debug_log.h"
#include "forward/dc_forward.h"
#include "inversion/equivalence.h"
#include "inversion/estimate_layers.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"
#include "inversion/layered_estimate.h"
#include "forward/maxmin_forward.h"
#include "inversion/model_hooks.h"
#include "forward/segment_shifts.h"
#include "forward/side_by_side.h"
#include "inversion/smooth_start.h"
#include "forward/tem_forward.h"
#include "resources/command_ids.h"
#include "sounding/default_sounding.h"
#include "sounding/record_shape.h"
#include "tests/forward/freq_fixture.h"
#include "tests/forward/tem_fixture.h"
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
// The smooth model a command kept to check a fit goes with it: each
// command is timed as the first on its readings.
struct Snapshot {
    SOUNDING S, SM;
    GNFRAME2 DF, MF;
    VIEWFLAGS view;
    SMOOTHCHECK check;
    void take() {
        S = SHELL.S;
        SM = SHELL.SM;
        DF = SHELL.DATAFRAME;
        MF = SHELL.MODELFRAME;
        view = VIEW;
        check = SHELL.CHECKSMOOTH;
    }
    void put() const {
        SHELL.S = S;
        SHELL.SM = SM;
        SHELL.DATAFRAME = DF;
        SHELL.MODELFRAME = MF;
        VIEW = view;
        SHELL.CHECKSMOOTH = check;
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

// Which sounding a command runs on.
enum class Kind { DEFAULT, IP, TEM, TEM41, FIXED300, FIXED200, MAXMIN, DIPOLE };

// A TEM sounding of TYPE in nV/m^2 (loop X by Y, receiver at CX, CY) with
// the gates of SWEEP, its data the response of 100 / 10 / 300 ohm-m at 30
// and 40 m, and that model.
SOUNDING tem_of(const fstr<20>& type, real x, real y, real cx, real cy, const temtest::Sweep& sweep) {
    SOUNDING S = temtest::make_tem(type, x, y, cx, cy, {sweep});
    S.LUNIT = UNITLABELS::METERS;
    S.RUNIT = UNITLABELS::OHMM;
    S.NPANEL = 1;
    temtest::set_model(S, {100, 10, 300}, {30, 40});
    CALC_TEM(S);
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = S.SVOLT(i, 1);
    S.LSYNTH = false;
    return S;
}

temtest::Sweep gates(int n, double last) {
    temtest::Sweep sweep;
    sweep.gates = temtest::log_gates(0.01, last, n);
    return sweep;
}

// A central-loop sounding of a 100 m loop, N gates from 10 us to LAST ms.
SOUNDING tem_sounding(int n = 20, double last = 10) {
    return tem_of(TYPENAMES::CENTRALLOOP, 100, 100, 0, 0, gates(n, last));
}

// The reference transient of 50 / 5 / 500 ohm-m (5 and 10 m thick) 250 m and
// 40 m off the centre of a 300 m loop (tools/tem_reference.cpp), in uV/A
// with a receiver of 1000 m^2, under the model 60 / 6 / 400 ohm-m (6 and 12
// m): it changes sign.
SOUNDING fixed300_sounding() {
    temtest::Sweep sweep;
    for (double t : temref::TIMES) sweep.gates.push_back(t * 1e3);
    sweep.area = 1000;
    SOUNDING S = tem_of(TYPENAMES::FIXEDLOOP, 300, 300, 250, 40, sweep);
    S.VUNIT = UNITLABELS::UVAMP;
    temtest::set_model(S, {60, 6, 400}, {6, 12});
    for (const temref::Case& c : temref::CASES)
        if (std::string(c.loop) == "fixed300outside" && std::string(temref::EARTHS[c.earth].name) == "shallowconductor")
            for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = real(1e9 * c.value[i - 1]);
    return S;
}

// A 200 m loop with the receiver 250 m outside its edge (350 m from its
// centre), 41 gates from 10 us to 100 ms, under the model 60 / 6 / 400
// ohm-m (20 and 60 m): the transient changes sign.
SOUNDING fixed200_sounding() {
    SOUNDING S = tem_of(TYPENAMES::FIXEDLOOP, 200, 200, 350, 0, gates(41, 100));
    temtest::set_model(S, {60, 6, 400}, {20, 60});
    return S;
}

// Dipole-dipole readings at separations 1 to 20 of 10 m dipoles, the
// response of 100 / 20 / 300 ohm-m (10 and 30 m thick), under the model
// 60 / 40 / 200 ohm-m (5 and 20 m).
SOUNDING dipole_sounding() {
    SOUNDING S;
    DEFAULTSOUNDING(S);
    S.STYPE = TYPENAMES::DIPOLEDIPOLE;
    S.SNAME = "Dipole-dipole";
    S.DIPLEN = 10;
    S.ISHIFTMODE = 0;
    qvtest::size_sounding(S, 20, 2, 1);
    S.LOGDAT.fill(logical(true));
    for (integer i = 1; i <= S.NPTS; ++i) S.TIME(i, 1) = real(i);
    qvtest::set_layers(S.M, 1, {100, 20, 300}, {10, 30});
    CALC_DC(S);
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = S.SVOLT(i, 1);
    qvtest::set_layers(S.M, 1, {60, 40, 200}, {5, 20});
    S.LSYNTH = false;
    return S;
}

SOUNDING sounding_of(Kind kind) {
    switch (kind) {
        case Kind::TEM: return tem_sounding();
        case Kind::TEM41: return tem_sounding(41, 100);
        case Kind::FIXED300: return fixed300_sounding();
        case Kind::FIXED200: return fixed200_sounding();
        case Kind::MAXMIN: return freqtest::maxmin25_sounding();
        case Kind::DIPOLE: return dipole_sounding();
        default: return SOUNDING();
    }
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

// The processor time of every thread of the program, seconds.
double process_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void program_command(benchmark::State& state, integer id, Kind kind, bool inverted = false) {
    Program program;
    SHELL.ITERSTOP = ITERSTOP_DEFAULT;
    if (kind == Kind::IP) {
        MAKEIPSOUNDING(SHELL.S, SHELL.SM);
        SETMENU1D(SHELL.S, 0);
        SETMENUSTATES1D(SHELL.S, SHELL.SM);
        SHELLHOOKS.DATARESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME);
        SHELLHOOKS.MODELRESCALE1D(SHELL.S, SHELL.SM, SHELL.DATAFRAME, SHELL.MODELFRAME);
        Program::run();
    } else if (kind != Kind::DEFAULT) {
        SHELL.S = sounding_of(kind);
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
    if (inverted && !Program::pick(CMD::MULTIPLE)) {
        state.SkipWithError("no Multiple Iterations in the menu");
        return;
    }
    Snapshot before;
    before.take();
    count_redraws();
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        before.put();
        REDRAWS = Redraws();
        const double c0 = process_seconds();
        const auto w0 = std::chrono::steady_clock::now();
        state.ResumeTiming();
        if (!Program::pick(id)) {
            state.SkipWithError("command not in the menu");
            break;
        }
        state.PauseTiming();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        cpu += process_seconds() - c0;
        state.ResumeTiming();
    }
    state.counters["rms_pct"] = (id == CMD::ESTSMOOTH ? SHELL.SM : SHELL.S).RMSPCT;
    state.counters["cpu_per_wall"] = wall > 0 ? cpu / wall : 0;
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
    InversionWork W;  // the work record of the benchmark's commands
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
    void more(SOUNDING& R, FWDROUTINE fwd) {
        lintr = MORE_ITER(R, fwd, ITERSTOP_DEFAULT, istat, W, {&DF, &MF, 3});
    }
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
        else ONE_ITER(a.S, CALC_DC, a.imode, a.istat, a.W);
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
        PARBND(a.S, CALC_DC, a.W);
    }
    if (!a.S.LBOUNDS) state.SkipWithError("analysis incomplete");
}

void BM_Alone_EstimateLayeredModel(benchmark::State& state) {
    Alone a(false);
    logical IERR = false;
    for (auto _ : state) {
        ESTLAYERS(a.S, CALC_DC, ITERSTOP_DEFAULT, nullptr, nullptr, IERR, a.W);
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
        SmoothStartState SMOOTHSTATE;
        STARTSMOOTH(a.SM, ITERSTOP_DEFAULT, a.DF, a.MF, a.istat, SMOOTHSTATE, a.W);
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
        else ONE_ITER(a.S, CALC_IP, a.imode, a.istat, a.W);
        *a.S.LMASK = masks;
    }
    state.counters["rms_pct"] = a.S.RMSPCT;
}
void BM_Alone_OneIterationRho(benchmark::State& state) { restricted(state, true, false); }
void BM_Alone_OneIterationIP(benchmark::State& state) { restricted(state, false, false); }
void BM_Alone_MultipleIterationsRho(benchmark::State& state) { restricted(state, true, true); }
void BM_Alone_MultipleIterationsIP(benchmark::State& state) { restricted(state, false, true); }

// The forward runs of an iteration go side by side as the program decides
// (threads: 0, FWDTHREADS as the program starts), or one after the other
// (threads: 1). The wall clock is the time column; the CPU column counts the
// calling thread only.
const integer PROGRAMTHREADS = FWDTHREADS;
void threads_on(const benchmark::State& state) { FWDTHREADS = state.range(0) == 1 ? 1 : PROGRAMTHREADS; }
void threads_off(const benchmark::State&) { FWDTHREADS = PROGRAMTHREADS; }

// A Calculate command picked from the menu on a sounding (after Multiple
// Iterations where INVERTED), under the name of the benchmark.
struct Command {
    std::string name;
    integer id;
    Kind kind;
    bool inverted;
};

// Each computation alone, then the commands as the user runs them: on
// Default Data and its IP twin, then on the other soundings every command
// their kind offers.
const bool REGISTERED = [] {
    auto add = [](const std::string& name, const std::function<void(benchmark::State&)>& fn) {
        benchmark::RegisterBenchmark(name.c_str(), fn)
            ->ArgName("threads")
            ->Arg(0)
            ->Arg(1)
            ->Setup(threads_on)
            ->Teardown(threads_off)
            ->Unit(benchmark::kMillisecond);
    };
    const std::pair<const char*, void (*)(benchmark::State&)> alone[] = {
        {"Forward", BM_Alone_Forward},
        {"OneIteration", BM_Alone_OneIteration},
        {"MultipleIterations", BM_Alone_MultipleIterations},
        {"Equivalence", BM_Alone_Equivalence},
        {"EstimateLayeredModel", BM_Alone_EstimateLayeredModel},
        {"EstimateSmoothModel", BM_Alone_EstimateSmoothModel},
        {"EstimateSmoothModelTEM", BM_Alone_EstimateSmoothModelTEM},
        {"OneIterationRho", BM_Alone_OneIterationRho},
        {"OneIterationIP", BM_Alone_OneIterationIP},
        {"MultipleIterationsRho", BM_Alone_MultipleIterationsRho},
        {"MultipleIterationsIP", BM_Alone_MultipleIterationsIP},
    };
    for (const auto& [name, fn] : alone) add(std::string("BM_Alone_") + name, fn);
    std::vector<Command> commands = {
        {"Forward", CMD::FORWARD, Kind::DEFAULT, false},
        {"OneIteration", CMD::ITERATE, Kind::DEFAULT, false},
        {"MultipleIterations", CMD::MULTIPLE, Kind::DEFAULT, false},
        {"Equivalence", CMD::ANALYZE, Kind::DEFAULT, true},
        {"EstimateLayeredModel", CMD::ESTLAYERED, Kind::DEFAULT, false},
        {"EstimateSmoothModel", CMD::ESTSMOOTH, Kind::DEFAULT, false},
        {"Occam", CMD::OCCAM, Kind::DEFAULT, false},
        {"ForwardIP", CMD::FORWARD, Kind::IP, false},
        {"OneIterationBoth", CMD::ITERATE, Kind::IP, false},
        {"MultipleIterationsBoth", CMD::MULTIPLE, Kind::IP, false},
        {"EquivalenceIP", CMD::ANALYZE, Kind::IP, true},
        {"EstimateLayeredModelIP", CMD::ESTLAYERED, Kind::IP, false},
        {"EstimateSmoothModelIP", CMD::ESTSMOOTH, Kind::IP, false},
        {"OneIterationRho", CMD::ITERATERHO, Kind::IP, false},
        {"OneIterationIP", CMD::ITERATEIP, Kind::IP, false},
        {"MultipleIterationsRho", CMD::MULTIPLERHO, Kind::IP, false},
        {"MultipleIterationsIP", CMD::MULTIPLEIP, Kind::IP, false},
    };
    const std::pair<const char*, Kind> kinds[] = {{"TEM", Kind::TEM},           {"TEM41", Kind::TEM41},
                                                  {"Fixed300", Kind::FIXED300}, {"Fixed200", Kind::FIXED200},
                                                  {"MaxMin", Kind::MAXMIN},     {"DipoleDipole", Kind::DIPOLE}};
    const std::pair<const char*, integer> each[] = {{"Forward", CMD::FORWARD},
                                                    {"OneIteration", CMD::ITERATE},
                                                    {"MultipleIterations", CMD::MULTIPLE},
                                                    {"Equivalence", CMD::ANALYZE},
                                                    {"EstimateLayeredModel", CMD::ESTLAYERED},
                                                    {"EstimateSmoothModel", CMD::ESTSMOOTH}};
    for (const auto& [suffix, kind] : kinds)
        for (const auto& [name, id] : each)
            // Estimate Layered Model is the resistivity kinds' alone.
            if (id != CMD::ESTLAYERED || kind == Kind::DIPOLE)
                commands.push_back({std::string(name) + suffix, id, kind, id == CMD::ANALYZE});
    for (const Command& c : commands)
        add("BM_Program_" + c.name, [c](benchmark::State& s) { program_command(s, c.id, c.kind, c.inverted); });
    return true;
}();

}  // namespace
