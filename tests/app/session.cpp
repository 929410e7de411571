/*
 * Test harness for the application tests. SetUp and TearDown reset the shell and its hooks, and
 * each test gets its own program, config and data folders under tmp. Tests drive the program by
 * picking menu items or posting mouse messages, and then run the queued messages up to the loop
 * head. install_fakes swaps the shell hooks for counting fakes that share one Calls record; it has
 * to follow SetUp, whose hook reset would otherwise undo it. Snapshot keeps the sounding, frames,
 * saved flag, title and toolbar so expect_nothing_changes can compare them after each attempt.
 */
#include "tests/app/session.h"

#include <cmath>
#include <cstring>

#include "guilib/plotter.h"
#include "lib/graph_frame.h"
#include "inversion/model_hooks.h"
#include "sounding/record_shape.h"

namespace apptest {

// A function-local static, so every fake and test sees the same record, built on first use;
// install_fakes starts it over.
Calls& calls() {
    static Calls c;
    return c;
}

namespace {

// A data editor that enters N points of a resistivity sounding (1 component).
void fake_editor(SNDDATA& D, logical& IERR) {
    Calls& c = calls();
    ++c.editor;
    IERR = c.editor_cancels;
    if (IERR) {
        // An editor works on the record in place; a cancelled one may leave
        // what was typed so far behind.
        D.NPTS = 99;
        D.TIME.allocate(2, 2, 7.0f);
        return;
    }
    const integer n = c.editor_points;
    D.NPANEL = 1;
    // ASSERT_TRUE returns from this void function on failure, leaving the record resized only as
    // far as it got.
    ASSERT_TRUE(DATARESIZE(D, n, 2, D.NCOMP, D.LVI));
    D.LOGDAT.fill(logical(true));
    // The sweep arrays are the kind dialog's and the command's to size.
    if (D.NSET.size() < 1) {
        ASSERT_TRUE(SWEEPRESIZE(D, 1));
        D.KCALC(1) = 2;
    }
    // The last sweep holds all n points. For example, editor_points 5 gives TIME column 1 as 2, 4,
    // 6, 8, 10, column 2 as 1, and 101 to 105 in every VOLTS column.
    D.NSET(D.NSET.size()) = n;
    for (integer i = 1; i <= n; ++i) {
        D.TIME(i, 1) = 2.0f * real(i);
        D.TIME(i, 2) = 1.0f;
        for (integer k = 1; k <= D.VOLTS->extent2(); ++k) D.VOLTS(i, k) = 100.0f + real(i);
    }
}

// The model refit: one property per component.
void fake_remake(SOUNDING& S) {
    ++calls().remake;
    // NPROP becomes 2 for two or more components and 1 otherwise; when it already matches, the
    // model is kept untouched.
    const integer nprop = S.NCOMP >= 2 ? 2 : 1;
    if (S.M.NPROP == nprop) return;
    const integer n = S.M.NLAYER;
    MODEL m = S.M;
    ASSERT_TRUE(MODELRESIZE(S.M, n, nprop));
    S.M.PAR.fill(10.0f);
    // PAR holds NPROP blocks of n layer values followed by n-1 more. The first block and the
    // trailing n-1 carry over, and other blocks stay 10: for 3 layers going from 1 to 2
    // properties, old PAR(1..3) stays, PAR(4..6) is 10, and old PAR(4..5) moves to PAR(7..8).
    for (integer i = 1; i <= n; ++i) S.M.PAR(i) = m.PAR(i);
    for (integer i = 1; i < n; ++i) S.M.PAR(nprop * n + i) = m.PAR(m.NPROP * n + i);
}

// A forward run of any kind.
void fake_forward_run(SOUNDING& S) {
    ++calls().forward;
    S.LSYNTH = true;
    S.LSAVED = false;
    S.RMSPCT = 12.5f;
}

// The model editor builds a three-layer model.
void fake_modeledit(SOUNDING& S, SOUNDING&, GNFRAME2&, GNFRAME2&, STOPREC&, logical&, logical& IERR) {
    Calls& c = calls();
    ++c.modeledit;
    IERR = c.modeledit_cancels;
    // The three-layer model is written even when IERR reports a cancel.
    ASSERT_TRUE(MODELRESIZE(S.M, 3, 1));
    S.M.PAR.fill(50.0f);
}

}  // namespace

void install_fakes(bool fake_forward) {
    calls() = Calls();
    ShellHooks& s = SHELLHOOKS;
    s.REFRESH1D = [](SOUNDING&, SOUNDING&, GNFRAME2&, GNFRAME2&, integer& e) {
        ++calls().refresh;
        e = 0;
    };
    s.DATARESCALE1D = [](SOUNDING&, SOUNDING&, GNFRAME2&, GNFRAME2&) { ++calls().datarescale; };
    s.MODELRESCALE1D = [](SOUNDING&, SOUNDING&, GNFRAME2&, GNFRAME2&) { ++calls().modelrescale; };
    s.NEARMODEL = [](const integer& MX, const integer& MY, GNFRAME2&, GNFRAME2&, SOUNDING&, integer& E,
                     integer& P) {
        const Calls& c = calls();
        // The bounds are inclusive; outside the rectangle both element and panel are 0.
        const bool inside = MX >= c.near_x0 && MX <= c.near_x1 && MY >= c.near_y0 && MY <= c.near_y1;
        E = inside ? c.near_element : 0;
        P = inside ? c.near_panel : 0;
    };
    s.RUBBERMODEL = [](SOUNDING&, const integer&, const integer& MX, const integer& MY, GNFRAME&, GNFRAME&) {
        ++calls().rubbermodel;
        calls().rubberpos.push_back({MX, MY});
    };
    s.TESTPOINT1D = [](const integer&, const integer&, SOUNDING&, GNFRAME2&, integer& P, integer& C) {
        P = calls().hit_point;
        C = calls().hit_curve;
        // The cursor is chosen by whether a point is hit.
        kit::KitCursor(P > 0 ? 3 : 0);
    };
    s.SHOWPOINT1D = [](const integer& P, const integer& C, SOUNDING&) {
        ++calls().showpoint;
        calls().showpoint_point = P;
        calls().showpoint_curve = C;
    };
    s.VIEWDLG1D = [](SOUNDING&, SOUNDING&, GNFRAME2&, GNFRAME2&, logical& IERR) {
        ++calls().viewdlg;
        IERR = false;
    };
    s.MODELINSERTDELETE = [](SOUNDING&, const integer& L) { calls().insertdelete.push_back(L); };
    s.MODELREMAKE = fake_remake;
    s.EDITOR = [](DataEditor) -> DataEditor { return fake_editor; };
    s.MODELEDIT = fake_modeledit;
    // Without fake_forward, FORWARD keeps whatever the reset hooks hold.
    if (fake_forward) s.FORWARD = [](FWDROUTINE) -> FWDROUTINE { return fake_forward_run; };
}

void lay_out_frames() {
    GNFRAME2& DF = SHELL.DATAFRAME;
    GNFRAME2& MF = SHELL.MODELFRAME;
    auto log_panel = [](GNFRAME& g, real xorg, real yorg, real xlen, real ylen, integer ix, integer nx, integer iy,
                        integer ny) {
        g = GNFRAME();
        g.XORG = xorg;
        g.YORG = yorg;
        g.LLOGX = true;
        g.LLOGY = true;
        g.XLEN = xlen;
        g.YLEN = ylen;
        g.IEXPX = ix;
        g.NDIVX = nx;
        g.IEXPY = iy;
        g.NDIVY = ny;
        // The minima are 10 to the decade exponents: ix of -1 gives XMIN 0.1. FINDAS is called
        // only after every field is set.
        g.XMIN = std::pow(10.0f, real(ix));
        g.YMIN = std::pow(10.0f, real(iy));
        FINDAS(g);
    };
    log_panel(DF(1), 1.25f, 3.5f, 1.0f, 1.0f, -1, 4, 0, 3);
    log_panel(DF(2), 1.25f, 1.25f, 1.0f, 0.5f, -1, 4, 0, 3);
    log_panel(MF(1), 7.25f, 1.25f, 0.8f, 1.5f, 0, 3, 0, 3);
    log_panel(MF(2), 8.75f, 1.25f, 0.8f, 1.5f, 0, 3, 0, 3);
}

std::vector<std::string> messages() { return qvtest::message_texts(); }

Snapshot::Snapshot(const std::string& t)
    : S(qvtest::snapshot(SHELL.S)), DF(SHELL.DATAFRAME), MF(SHELL.MODELFRAME), title(t) {
    saved = SHELL.S.LSAVED;
    toolbar = kit::test::toolbarCommands(0);
}

void Snapshot::expect_unchanged(const std::string& now) const {
    const SOUNDING& s = SHELL.S;
    EXPECT_TRUE(qvtest::same_sounding(s, S, qvtest::exact));
    EXPECT_EQ(bool(s.LSAVED), saved);
    // The frames are compared byte for byte, so any field change, signed zeros included, fails.
    EXPECT_EQ(0, std::memcmp(&SHELL.DATAFRAME, &DF, sizeof DF));
    EXPECT_EQ(0, std::memcmp(&SHELL.MODELFRAME, &MF, sizeof MF));
    EXPECT_EQ(now, title);
    EXPECT_EQ(kit::test::toolbarCommands(0), toolbar);
    // The smooth twin must still share its TIME with the sounding.
    EXPECT_TRUE(SHELL.SM.TIME.shares(s.TIME));
}

void Session::expect_nothing_changes(const std::vector<Attempt>& ATTEMPTS) {
    const Snapshot before(title());
    // The refresh count is taken once, so a refresh in any attempt fails that check and every
    // later one.
    const int refreshes = calls().refresh;
    for (const Attempt& a : ATTEMPTS) {
        SCOPED_TRACE(a.what);
        a.answers();
        pick(a.command);
        EXPECT_EQ(kit::test::pendingAnswers(), 0u) << kit::test::describePendingAnswers();
        before.expect_unchanged(title());
        EXPECT_EQ(calls().refresh, refreshes);
    }
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Session::SetUp() {
    RESET_SHELL();
    RESET_SHELLHOOKS();
    // The kit's drawing state is back at its start for every test; so is
    // the plotter's, whose first page defines the palette.
    PLOTSTATE.reset();
    program = tmp.path / "bin";
    config = tmp.path / "config";
    data = tmp.path / "data";
    fs::create_directories(program);
    fs::create_directories(data);
    SETTINGSPLACE.PROGRAMDIR = program.string();
    SETTINGSPLACE.CONFIGDIR = config.string();
    kit::IOsDirChange(data.string());
}

void Session::TearDown() {
    DEBUGLOGCLOSE();
    RESET_SHELL();
    RESET_SHELLHOOKS();
    RESET_MODELSEAMS();
}

void Session::start() { QVSN_START(); }

void Session::run() {
    while (!SHELL.ENDED && kit::test::queuedMessages() > 0) QVSN_STEP();
    if (!SHELL.ENDED) QVSN_LOOPHEAD();
}

void Session::pick(integer id) {
    EXPECT_TRUE(kit::test::pickMenuItem(0, id)) << "command " << id;
    run();
}

void Session::mouse(integer type, integer button, integer x, integer y, integer time) {
    kit::Message m;
    m.win = 0;
    m.value1 = button;
    m.x = x;
    m.y = y;
    m.time = time;
    kit::test::postMessage(type, m);
}

void Session::restart(const std::function<void()>& ANSWERS) {
    // The hooks survive RESET_SHELL, so installed fakes stay in place while the kit and plotter
    // state start afresh.
    const ShellHooks hooks = SHELLHOOKS;
    DEBUGLOGCLOSE();
    RESET_SHELL();
    kit::test::reset();
    PLOTSTATE.reset();
    SHELLHOOKS = hooks;
    SETTINGSPLACE.PROGRAMDIR = program.string();
    SETTINGSPLACE.CONFIGDIR = config.string();
    // The program starts wherever it is started from; the settings bring the
    // folder of the last session back.
    kit::IOsDirChange(tmp.path.string());
    // The answers are queued before start, so prompts raised during startup find them.
    if (ANSWERS) ANSWERS();
    start();
}

}  // namespace apptest
