// How the equivalence analysis carries a bound along the valley of models
// that fit: on a misfit whose valley is known in closed form (a curved
// valley along which the misfit rises slowly, or not at all), where the
// bound must end, where it is open (three decades on, or the parameter's
// limit), and that the re-fits it runs leave the analysis's progress
// display, interrupt and give-back as they were. Also which stored bounds
// count as open, and that an open bound reads back from a .QVR file as open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "inversion/equivalence.h"
#include "forward/forward_reuse.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "inversion/model_hooks.h"
#include "sounding/record_shape.h"
#include "tests/inversion/inversion_fixture.h"
#include "tests/support/qvr_file.h"

using namespace qv;

namespace walktest {

// The misfit of a two-layer model (rho1, rho2, h1) from four readings of 1,
// with x, y, z the log10 of rho1 / 100, rho2 / 10 and h1 / 5: the readings'
// log residuals are y - C x^2 + x (a curved valley, y = C x^2 - x), B x (the
// rise along it), z, and N (a part no model fits). With rho1 held at x and
// the others re-fitted the fit is sqrt((B x)^2 + N^2) / 2 in log10 units,
// so its range ends where that reaches the target. The valley's tangent at
// the inverted model, y = -x, leaves the valley by C x^2.
struct Valley {
    double C = 0.3, B = 0.01, N = 0.02;
};
Valley SHAPE;
std::function<void(const SOUNDING&)> SPY;

void VALLEY_FWD(SOUNDING& S) {
    ++qvtest::FWDCALLS;
    if (SPY) SPY(S);
    auto lg = [](real p, double p0) { return std::log10(std::max(double(p), 1e-30) / p0); };
    const double x = lg(S.M.PAR(1), 100), y = lg(S.M.PAR(2), 10), z = lg(S.M.PAR(3), 5);
    const double r[4] = {y - SHAPE.C * x * x + x, SHAPE.B * x, z, SHAPE.N};
    for (integer i = 1; i <= 4; ++i) S.SVOLT(i, 1) = real(S.VOLTS(i, 1) * std::pow(10.0, r[i - 1]));
    qvtest::fit_errors(S, 1);
}

// Decades from the inverted value at which rho1's fit reaches 1.2 times E0
// (percent) along the valley.
double crossing(real E0) {
    const double target = 2 * std::log10(1 + 1.2 * E0 / 100);
    return std::sqrt(target * target - SHAPE.N * SHAPE.N) / SHAPE.B;
}

// The progress calls the analysis made, as "kind:what:value".
std::vector<std::string> SHOWN;
void record(PROGRESSKIND KIND, const char* what, integer v) {
    SHOWN.push_back(std::to_string(int(KIND)) + ":" + what + ":" + std::to_string(v));
}

}  // namespace walktest

class EquivalenceWalk : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::reset_program_state();
        walktest::SHAPE = walktest::Valley();
        walktest::SPY = nullptr;
        walktest::SHOWN.clear();
        qvtest::scripted_cancel(WORK);
    }
    void TearDown() override {
        walktest::SPY = nullptr;
        qvtest::reset_program_state();
    }

    // The record the test's commands run in, the scripted Cancel its sink.
    InversionWork WORK;

    // The valley's sounding inverted from a start off its floor.
    SOUNDING inverted(bool limited = false) {
        SOUNDING S = qvtest::make_sounding({100, 10}, {5}, {}, 4);
        S.VOLTS.fill(1.0f);
        if (limited) {
            S.M.LMTP(1) = true;
            S.M.PARU(1) = 1000;
            S.M.PARD(1) = 0;
        }
        qvtest::set_model(S, {150, 7, 7.5f});
        GNFRAME2 df{}, mf{};
        integer istat = 0;
        logical lintr = false;
        lintr = MORE_ITER(S, walktest::VALLEY_FWD, STOPREC{0.999f, 0.0f, 30}, istat, WORK, {&df, &mf, 3});
        EXPECT_TRUE(S.LRESOLV);
        EXPECT_NEAR(S.RMSPCT, 100 * (std::pow(10.0, walktest::SHAPE.N / 2) - 1), 0.01);
        return S;
    }
};

// Rho1's range reaches where the valley's fit crosses the target, far
// beyond where the line of the resolution matrix leaves the valley (about a
// fifth of a decade), and ends short of it by no more than the narrowing
// leaves; the model at each end lies in the valley and fits under the
// target. Neither end is open.
// The analysis gives the inverted model back, with its fit and synthetics,
// and the work arrays it held released.
void expect_given_back(const SOUNDING& S, const std::vector<real>& MODEL0, real E0, const InversionWork& WORK) {
    EXPECT_EQ(qvtest::model_of(S), MODEL0);
    EXPECT_NEAR(S.RMSPCT, E0, 1e-4f * E0);
    EXPECT_TRUE(S.LSYNTH);
    EXPECT_EQ(WORK.BESTPAR.size(), 0);
    EXPECT_EQ(WORK.CHGVEC.size(), 0);
}

TEST_F(EquivalenceWalk, BoundsFollowACurvedValleyToTheCrossing) {
    SOUNDING S = inverted();
    const std::vector<real> model = qvtest::model_of(S);
    const real E0 = S.RMSPCT, TARGET = 1.2f * E0;
    PARBND(S, walktest::VALLEY_FWD, WORK);
    ASSERT_TRUE(S.LBOUNDS);
    const double xstar = walktest::crossing(E0);
    ASSERT_GT(xstar, 1.0);
    // Measured from the valley's centre: the fit hardly tells where along
    // its floor the inversion stopped.
    const double up = std::log10(S.PARMAX(1) / 100), down = -std::log10(S.PARMIN(1) / 100);
    for (double reached : {up, down}) {
        EXPECT_LE(reached, xstar + 1e-3);
        EXPECT_GE(reached, xstar - 0.07);
    }
    for (integer row : {1, 2}) {
        SCOPED_TRACE(row);
        const double x = std::log10(S.EQUIVA(row, 1) / 100), y = std::log10(S.EQUIVA(row, 2) / 10);
        EXPECT_GT(std::fabs(x), xstar - 0.07);
        EXPECT_NEAR(y, walktest::SHAPE.C * x * x - x, 0.02);
        EXPECT_LT(S.ERER(row), TARGET);
    }
    EXPECT_FALSE(BOUNDOPEN(S, 1, true));
    EXPECT_FALSE(BOUNDOPEN(S, 1, false));
    // The analysis gives the inverted model back with its fit.
    expect_given_back(S, model, E0, WORK);
}

// A valley along which the fit never rises: rho1 goes three decades either
// way and stops there exactly, open; so does rho2, which the valley carries
// further still. A limit nearer than the crossing ends the walk on the limit
// exactly, open, while the other side stays closed.
TEST_F(EquivalenceWalk, OpenEndsAtThreeDecadesAndAtALimit) {
    struct Case {
        const char* what;
        double B;
        bool limited;
        real hi, lo;  // rho1's bounds; 0: closed at the crossing
    };
    const Case cases[] = {
        {"a flat valley", 0, false, 100 * OPENFACTOR, 100 / OPENFACTOR},
        {"a limit one decade up", 0.01, true, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        walktest::SHAPE.B = c.B;
        SOUNDING S = inverted(c.limited);
        const real p0 = S.M.PAR(1);
        PARBND(S, walktest::VALLEY_FWD, WORK);
        ASSERT_TRUE(S.LBOUNDS);
        EXPECT_EQ(S.PARMAX(1), c.limited ? c.hi : p0 * OPENFACTOR);
        EXPECT_TRUE(BOUNDOPEN(S, 1, true));
        EXPECT_EQ(S.EQUIVA(1, 1), S.PARMAX(1));
        if (c.lo > 0) {
            EXPECT_EQ(S.PARMIN(1), p0 / OPENFACTOR);
            EXPECT_TRUE(BOUNDOPEN(S, 1, false));
            EXPECT_TRUE(BOUNDOPEN(S, 2, true));
            EXPECT_EQ(S.PARMAX(2), S.M.PAR(2) * OPENFACTOR);
        } else {
            EXPECT_FALSE(BOUNDOPEN(S, 1, false));
            const double down = -std::log10(S.PARMIN(1) / 100), xstar = walktest::crossing(S.RMSPCT);
            EXPECT_LE(down, xstar + 1e-3);
            EXPECT_GE(down, xstar - 0.07);
        }
        // Under the target, or within a tenth of the way to it where the
        // line search's own end stands.
        const real E0 = S.RMSPCT, TARGET = 1.2f * E0;
        for (integer row = 1; row <= 2 * S.M.NPAR; ++row) EXPECT_LT(S.ERER(row), TARGET + 0.1f * (TARGET - E0)) << row;
    }
}

// Cancel pressed while a re-fit's iteration runs (the copy of the sounding
// it works on holds rho1): the analysis stops there, its bounds not valid,
// no row written, the inverted model given back with its fit, the flag
// cleared and the work arrays released.
TEST_F(EquivalenceWalk, CancelInsideARefit) {
    SOUNDING S = inverted();
    const std::vector<real> model = qvtest::model_of(S);
    const real E0 = S.RMSPCT;
    bool pressed = false;
    walktest::SPY = [&](const SOUNDING& R) {
        if (!pressed && R.M.LFIX(1)) {
            pressed = true;
            qvtest::KILLAT = qvtest::POLLS + 1;
        }
    };
    qvtest::POLLS = 0;
    PARBND(S, walktest::VALLEY_FWD, WORK);
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(S.LBOUNDS);
    EXPECT_FALSE(bool(qvtest::CANCELSINK.CANCELLED)) << "the analysis has acted on the Cancel";
    for (integer k = 1; k <= 2 * S.M.NPAR; ++k) {
        for (integer m = 1; m <= S.M.NPAR; ++m) EXPECT_EQ(S.EQUIVA(k, m), model[std::size_t(m - 1)]) << k << "," << m;
        EXPECT_EQ(S.ERER(k), E0);
    }
    expect_given_back(S, model, E0, WORK);
}

// A slow analysis inside a command that has run long: its own progress
// dialog only, as before the walks, though the re-fits' iterations would
// show theirs on both counts; the command's sink is left as a command's
// (still the command's, its clock and flags as they were, no stage of an
// iteration standing in it for a later poll to bring up).
TEST_F(EquivalenceWalk, RefitsShowNoProgressOfTheirOwn) {
    SOUNDING S = inverted();
    MODELSEAMS.CLOCK = [] {
        static real t = 0;
        return t += 1;
    };
    ProgressSink sink;
    sink.CANCEL = qvtest::SCRIPTED_CANCEL;
    sink.START = [](PROGRESSKIND K, std::string_view, integer N) { walktest::record(K, "start", N); };
    sink.STAGE = [](PROGRESSKIND K, std::string_view, integer N) { walktest::record(K, "stage", N); };
    sink.VALUE = [](PROGRESSKIND K, integer V) { walktest::record(K, "value", V); };
    sink.END = [](PROGRESSKIND K, logical DONE) { walktest::record(K, "end", DONE ? 1 : 0); };
    sink.COMMAND = true;
    sink.TCOMMAND = 0;
    WORK.PROGRESS = &sink;
    PARBND(S, walktest::VALLEY_FWD, WORK);
    EXPECT_TRUE(S.LBOUNDS);
    EXPECT_EQ(walktest::SHOWN, (std::vector<std::string>{"2:start:6", "2:value:1", "2:value:2", "2:value:3",
                                                         "2:value:4", "2:value:5", "2:value:6", "2:end:1"}));
    EXPECT_EQ(WORK.PROGRESS, &sink);
    EXPECT_TRUE(sink.COMMAND);
    EXPECT_EQ(sink.TCOMMAND, 0);
    EXPECT_FALSE(sink.NOW.ON);
    WORK.PROGRESS = nullptr;
}

// Which stored bounds count as open: those at three decades from the model
// (a hair inside included) or at a limit in force; nothing for a held
// parameter, a record whose bounds are not valid or do not reach the
// parameter, nor a value of 0.
TEST_F(EquivalenceWalk, WhichBoundsAreOpen) {
    SOUNDING base = qvtest::make_sounding({100, 10}, {5});
    base.LBOUNDS = true;
    base.PARMIN = base.M.PAR;
    base.PARMAX = base.M.PAR;
    struct Case {
        const char* what;
        std::function<void(SOUNDING&)> make;
        bool upper, open;
    };
    const Case cases[] = {
        {"three decades up", [](SOUNDING& S) { S.PARMAX(1) = 100 * OPENFACTOR; }, true, true},
        {"a hair inside three decades up", [](SOUNDING& S) { S.PARMAX(1) = 99.995f * OPENFACTOR; }, true, true},
        {"a percent inside three decades up", [](SOUNDING& S) { S.PARMAX(1) = 99 * OPENFACTOR; }, true, false},
        {"three decades down", [](SOUNDING& S) { S.PARMIN(1) = 100 / OPENFACTOR; }, false, true},
        {"a percent inside three decades down", [](SOUNDING& S) { S.PARMIN(1) = 101 / OPENFACTOR; }, false, false},
        {"the upper limit", [](SOUNDING& S) { S.M.LMTP(1) = true, S.M.PARU(1) = S.PARMAX(1) = 250; }, true, true},
        {"short of the upper limit", [](SOUNDING& S) { S.M.LMTP(1) = true, S.M.PARU(1) = 250, S.PARMAX(1) = 240; },
         true, false},
        {"a limit not in force", [](SOUNDING& S) { S.M.PARU(1) = S.PARMAX(1) = 250; }, true, false},
        {"the lower limit", [](SOUNDING& S) { S.M.LMTP(1) = true, S.M.PARD(1) = S.PARMIN(1) = 40; }, false, true},
        {"a held parameter at its limit",
         [](SOUNDING& S) { S.M.LFIX(1) = true, S.M.LMTP(1) = true, S.M.PARU(1) = 100; }, true, false},
        {"bounds not valid", [](SOUNDING& S) { S.LBOUNDS = false, S.PARMAX(1) = 100 * OPENFACTOR; }, true, false},
        {"bounds shorter than the model", [](SOUNDING& S) { S.PARMAX.allocate(0); }, true, false},
        {"a value of 0", [](SOUNDING& S) { S.M.PAR(1) = 0, S.PARMAX(1) = 1; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING S = base;
        c.make(S);
        EXPECT_EQ(bool(BOUNDOPEN(S, 1, c.upper)), c.open);
    }
    for (integer i : {0, -1, 4, 1000}) EXPECT_FALSE(BOUNDOPEN(base, i, true)) << i;
}

// An analysed sounding saved and read back: every bound bit for bit, and
// the same bounds open.
TEST_F(EquivalenceWalk, OpenBoundsReadBackOpen) {
    walktest::SHAPE.B = 0;
    qvtest::Plot p;
    p.S = inverted();
    PARBND(p.S, walktest::VALLEY_FWD, WORK);
    ASSERT_TRUE(p.S.LBOUNDS);
    p.S.NPANEL = 1;  // one data panel, as the program gives every sounding it saves
    COPYDATAPART(p.SM, p.S);
    SYNTHRESIZE(p.SM, p.S);
    const std::string path = ::testing::TempDir() + "equivalence_walk_open.QVR";
    ASSERT_TRUE(qvtest::write_qvr(p, path));
    qvtest::Plot q;
    fstr<24> saved;
    ASSERT_TRUE(qvtest::read_qvr(q, path, saved));
    std::remove(path.c_str());
    ASSERT_TRUE(q.S.LBOUNDS);
    for (integer m = 1; m <= p.S.M.NPAR; ++m) {
        SCOPED_TRACE(m);
        EXPECT_TRUE(SAMEBITS(p.S.PARMIN(m), q.S.PARMIN(m)));
        EXPECT_TRUE(SAMEBITS(p.S.PARMAX(m), q.S.PARMAX(m)));
        for (const bool upper : {false, true}) EXPECT_EQ(BOUNDOPEN(q.S, m, upper), BOUNDOPEN(p.S, m, upper));
    }
    EXPECT_TRUE(BOUNDOPEN(q.S, 1, true));
}
