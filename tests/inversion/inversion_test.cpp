#include "inversion/inversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "inversion_fixture.h"
#include "kit/kit_test.h"
#include "lib/messages.h"
#include "inversion/inversion_state.h"
#include "inversion/model_hooks.h"
#include "sounding/record_shape.h"

using namespace qv;
using namespace qvtest;

namespace {

class Inversion : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program_state();
    }
    void TearDown() override {
        FWDSPY = nullptr;
        RESET_MODELHOOKS();
    }

    // Runs the multiple-iteration driver as the shell does.
    void more(SOUNDING& S, FWDROUTINE fwd, const STOPREC& stop = ITERSTOP_DEFAULT) {
        integer istat = 0;
        logical lintr = false;
        lintr = MORE_ITER(S, fwd, stop, istat, WORK, {&dataframe, &modelframe, 3});
        EXPECT_EQ(istat, 0);
        EXPECT_FALSE(lintr);
    }
    integer one(SOUNDING& S, FWDROUTINE fwd) {
        integer imode = 0, istat = 0;
        ONE_ITER(S, fwd, imode, istat, WORK);
        return istat;
    }

    // The record the test's iterations run in.
    InversionWork WORK;
    GNFRAME2 dataframe{}, modelframe{};
};

void expect_model(const SOUNDING& S, const std::vector<real>& expect, double rel) {
    for (integer i = 1; i <= S.M.NPAR; ++i)
        EXPECT_NEAR(S.M.PAR(i), expect[std::size_t(i - 1)], rel * expect[std::size_t(i - 1)]) << "parameter " << i;
}

const std::vector<real> TRUE3 = {100, 10, 300, 5, 20};  // rho1..3, h1, h2
const std::vector<real> START3 = {200, 5, 600, 2.5, 40};   // off by a factor of two each

}  // namespace

// A synthetic three-layer sounding from a known model, inverted from a start
// off by a factor of two in every parameter: the user gets the known model back
// with a fit error below 1 %.
TEST_F(Inversion, ThreeLayerModelIsRecovered) {
    for (const NamedFwd& f : DCROUTINES) {
        SCOPED_TRACE(f.name);
        SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
        observe(S, f.fwd);
        set_model(S, START3);
        more(S, f.fwd);
        // The default stop record ends the series once the error is below 1 %.
        EXPECT_LT(S.RMSPCT, 1.0f);
        EXPECT_GT(S.RMSPCT, 0.01f);
        expect_model(S, TRUE3, 0.10);
        EXPECT_TRUE(S.LSYNTH);
        EXPECT_TRUE(S.LRESOLV);
        EXPECT_FALSE(S.LSAVED);
        EXPECT_EQ(S.RESOLV.size(), 15);
        // A stricter stop record goes on to the known model itself.
        more(S, f.fwd, STOPREC{0.98f, 0.001f, 20});
        EXPECT_LT(S.RMSPCT, 0.001f);
        expect_model(S, TRUE3, 0.001);
    }
}

// A thickness the user holds at a wrong value stays exactly that value in
// every model the inversion tries, while the free parameters fit what they
// can; the same for a held resistivity under the roughness damping, whose
// coupling to the neighbouring layers would otherwise move it.
TEST_F(Inversion, FixedParameterStaysExactlyFixed) {
    for (const NamedFwd& f : DCROUTINES) {
        SCOPED_TRACE(f.name);
        struct Case {
            integer fixed;
            real value;
            bool occam;
        };
        for (Case c : {Case{4, 8.0f, false}, Case{2, 25.0f, true}, Case{5, 11.0f, true}}) {
            SCOPED_TRACE(c.fixed);
            FWDSPY = nullptr;  // the last case's spy refers to that case's locals
            FWDCALLS = 0;
            SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
            observe(S, f.fwd);
            set_model(S, START3);
            S.M.PAR(c.fixed) = c.value;
            S.M.LFIX(c.fixed) = true;
            S.M.LOCCAM = c.occam;
            int moved = 0;
            FWDSPY = [&](SOUNDING& s) { moved += s.M.PAR(c.fixed) != c.value; };
            f.fwd(S);
            const real before = S.RMSPCT;
            more(S, f.fwd);
            EXPECT_EQ(moved, 0);
            EXPECT_EQ(S.M.PAR(c.fixed), c.value);
            EXPECT_LT(S.RMSPCT, 0.5f * before);
            EXPECT_GT(FWDCALLS, 10);
        }
    }
}

// A parameter with limits in force never leaves them, whether the data pull
// it beyond (the half-space wants 300 against an upper limit of 200) or not.
TEST_F(Inversion, LimitsAreNeverCrossed) {
    for (const NamedFwd& f : DCROUTINES) {
        SCOPED_TRACE(f.name);
        SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
        observe(S, f.fwd);
        set_model(S, {200, 5, 150, 2.5f, 40});
        S.M.LMTP(3) = true;
        S.M.PARU(3) = 200;
        S.M.PARD(3) = 50;
        S.M.LMTP(5) = true;  // the second thickness may not go below 30
        S.M.PARU(5) = 100;
        S.M.PARD(5) = 30;
        for (int it = 0; it < 8; ++it) {
            ASSERT_EQ(one(S, f.fwd), 0);
            EXPECT_LE(S.M.PAR(3), 200.0f);
            EXPECT_GE(S.M.PAR(3), 50.0f);
            EXPECT_GE(S.M.PAR(5), 30.0f);
            EXPECT_LE(S.M.PAR(5), 100.0f);
            EXPECT_TRUE(S.M.LMTP(3));
            EXPECT_TRUE(S.M.LMTP(5));
        }
        EXPECT_NEAR(S.M.PAR(3), 200.0f, 2.0f);  // pressed against its limit
        EXPECT_NEAR(S.M.PAR(5), 30.0f, 0.3f);
    }
}

// A parameter already outside its own limits when the derivative pass reaches
// it loses them and is stepped freely from then on.
TEST_F(Inversion, ParameterOutsideItsLimitsLosesThem) {
    for (const NamedFwd& f : DCROUTINES) {
        SCOPED_TRACE(f.name);
        SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
        observe(S, f.fwd);
        set_model(S, START3);
        S.M.LMTP(1) = true;
        S.M.PARU(1) = 150;
        S.M.PARD(1) = 120;
        ASSERT_EQ(one(S, f.fwd), 0);
        EXPECT_FALSE(S.M.LMTP(1));
        EXPECT_EQ(S.M.PARU(1), 0.0f);
        EXPECT_EQ(S.M.PARD(1), 0.0f);
        more(S, f.fwd, STOPREC{0.98f, 0.001f, 20});
        EXPECT_NEAR(S.M.PAR(1), 100.0f, 0.1f);
    }
}

// Resistivity and IP together, with the IP component taken as log ratios or as
// relative differences.
TEST_F(Inversion, ResistivityAndIPModelIsRecovered) {
    for (const NamedFwd& f : IPROUTINES) {
        SCOPED_TRACE(f.name);
        const std::vector<real> truth = {100, 10, 300, 2, 15, 5, 5, 20};
        for (bool logip : {true, false}) {
            SCOPED_TRACE(logip);
            SOUNDING S = make_sounding({100, 10, 300}, {5, 20}, {2, 15, 5});
            S.LOGDAT(2) = logip;
            observe(S, f.fwd);
            set_model(S, {200, 5, 600, 4, 7.5f, 10, 2.5f, 40});
            more(S, f.fwd);
            EXPECT_LT(S.RMSPCT, 1.0f);
            more(S, f.fwd, STOPREC{0.98f, 0.001f, 30});
            expect_model(S, truth, 0.01);
            EXPECT_EQ(S.RESOLV.size(), 8 * 9 / 2);
        }
    }
}

// The shell's IP-only and resistivity-only commands hold the other block and
// mask the other component for the length of the iteration: that block never
// moves, and the free one still improves.
TEST_F(Inversion, RestrictedToOneBlock) {
    for (const NamedFwd& f : IPROUTINES) {
        SCOPED_TRACE(f.name);
        for (bool iponly : {true, false}) {
            SCOPED_TRACE(iponly);
            FWDSPY = nullptr;
            SOUNDING S = make_sounding({100, 10, 300}, {5, 20}, {2, 15, 5});
            observe(S, f.fwd);
            set_model(S, iponly ? std::vector<real>{100, 10, 300, 4, 7.5f, 10, 5, 20}
                                : std::vector<real>{200, 5, 600, 2, 15, 5, 5, 20});
            const integer first = iponly ? 1 : 4, comp = iponly ? 1 : 2;
            for (integer i = first; i < first + 3; ++i) S.M.LFIX(i) = true;
            for (integer i = 1; i <= S.NPTS; ++i) S.LMASK(i, comp) = true;
            const std::vector<real> start = model_of(S);
            int moved = 0;
            FWDSPY = [&](SOUNDING& s) {
                for (integer i = first; i < first + 3; ++i) moved += s.M.PAR(i) != start[std::size_t(i - 1)];
            };
            f.fwd(S);
            const real before = S.RMSPCT;
            for (int it = 0; it < 3; ++it) ASSERT_EQ(one(S, f.fwd), 0);
            EXPECT_EQ(moved, 0);
            EXPECT_LT(S.RMSPCT, 0.2f * before);
        }
    }
}

// A half-space has one sensitivity of 1 at every point (log10 of a 10 % step,
// scaled by 1/log10(1.1)), so the normal equations are N d = N r and a
// damping D takes the step r / (1 + D/N). The smallest of the first two
// trials, N/1000, fits better; each of the four trials below it, down to
// N 1e-7, fits better still: the step is r / (1 + 1e-7), the run count
// 1 + 1 + 2 + 4 + 1. The resolution matrix keeps the damping N/1000.
// Roughness damping has no neighbours to couple with one layer and changes
// nothing.
TEST_F(Inversion, HalfSpaceStepAndRunCount) {
    for (bool occam : {false, true}) {
        SCOPED_TRACE(occam);
        FWDCALLS = 0;
        SOUNDING S = make_sounding({250}, {});
        observe(S, ANALYTIC_DC);
        S.M.PAR(1) = 40;
        S.M.LOCCAM = occam;
        FWDCALLS = 0;
        ASSERT_EQ(one(S, ANALYTIC_DC), 0);
        const double r = std::log10(250.0 / 40.0);
        EXPECT_NEAR(S.M.PAR(1), 40 * std::pow(10.0, r / (1 + 1e-7)), 40 * 2e-4 * r);
        EXPECT_EQ(FWDCALLS, 9);
        EXPECT_NEAR(WORK.DAMPING, S.NPTS / 1000.0, 1e-5);
        ASSERT_EQ(S.RESOLV.size(), 1);
        EXPECT_NEAR(S.RESOLV(1), 1 / 1.001, 1e-5);
    }
}

// Everything held: the trace is 0, the search makes no trial and returns
// damping 0, the model stays, and the resolution matrix is stored as zeros.
TEST_F(Inversion, AllParametersFixed) {
    SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
    observe(S, ANALYTIC_DC);
    set_model(S, START3);
    for (integer i = 1; i <= 5; ++i) S.M.LFIX(i) = true;
    FWDCALLS = 0;
    ASSERT_EQ(one(S, ANALYTIC_DC), 0);
    EXPECT_EQ(model_of(S), START3);
    EXPECT_EQ(WORK.DAMPING, 0.0f);
    EXPECT_EQ(FWDCALLS, 2);
    EXPECT_TRUE(S.LRESOLV);
    ASSERT_EQ(S.RESOLV.size(), 15);
    for (real v : S.RESOLV) EXPECT_EQ(v, 0.0f);
}

// Interface depths must stay in order while one is stepped: a depth whose
// 10 % step would reach the next depth steps down by 10 %, or, when that would
// reach the depth above, to the geometric mean with the neighbour nearer in
// log10.
TEST_F(Inversion, DepthStepKeepsInterfacesInOrder) {
    struct Case {
        std::vector<real> rho, depths;
        integer param;
        real stepped;
    };
    const std::vector<Case> cases = {
        {{100, 10, 300}, {0.50f, 0.52f}, 4, 0.45f},                      // first depth: down 10 %
        {{100, 10, 300, 50}, {0.30f, 0.50f, 0.52f}, 6, 0.45f},           // room above: down 10 %
        {{100, 10, 300, 50}, {0.47f, 0.50f, 0.52f}, 6, std::sqrt(0.5f * 0.52f)},  // nearer below
        {{100, 10, 300, 50}, {0.48f, 0.50f, 0.54f}, 6, std::sqrt(0.5f * 0.48f)},  // nearer above
        {{100, 10, 300, 50}, {0.40f, 0.50f, 0.60f}, 6, 0.55f},           // free: up 10 %
    };
    for (const Case& c : cases) {
        SOUNDING S = make_sounding(c.rho, c.depths);
        S.M.LDEPTH = true;
        observe(S, ANALYTIC_DC);
        for (integer i = 1; i <= S.M.NPAR; ++i) S.M.LFIX(i) = i != c.param;
        std::vector<real> seen;
        FWDSPY = [&](SOUNDING& s) { seen.push_back(s.M.PAR(c.param)); };
        ASSERT_EQ(one(S, ANALYTIC_DC), 0);
        ASSERT_GE(seen.size(), 2u);
        EXPECT_FLOAT_EQ(seen[1], c.stepped) << "parameter " << c.param;
        FWDSPY = nullptr;
    }
}

// A masked point keeps its place in the sensitivities but not in the
// residuals: a wild value there does not pull the model.
TEST_F(Inversion, MaskedOutlierIsIgnored) {
    for (const NamedFwd& f : DCROUTINES) {
        SCOPED_TRACE(f.name);
        SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
        observe(S, f.fwd);
        S.VOLTS(8, 1) *= 10;
        S.LMASK(8, 1) = true;
        set_model(S, START3);
        more(S, f.fwd, STOPREC{0.98f, 0.001f, 20});
        expect_model(S, TRUE3, 0.001);
        // A missing observation (above 1e10) is left out the same way.
        SOUNDING T = make_sounding({100, 10, 300}, {5, 20});
        observe(T, f.fwd);
        T.VOLTS(12, 1) = 1e20f;
        set_model(T, START3);
        more(T, f.fwd, STOPREC{0.98f, 0.001f, 20});
        expect_model(T, TRUE3, 0.001);
    }
}

namespace {

// The analytic response with an error-weighted misfit of its own, as only
// the MT routine writes one.
void ANALYTIC_DC_WGT(SOUNDING& S) {
    ANALYTIC_DC(S);
    double sum = 0;
    for (integer i = 1; i <= S.NPTS; ++i) {
        const double r = std::log10(S.SVOLT(i, 1) / S.VOLTS(i, 1));
        sum += r * r / S.UVOLTS(i, 1);
    }
    S.RMSWGT = real(std::sqrt(sum / S.NPTS));
}

}  // namespace

// With error bars in force the inversion compares the error-weighted misfit;
// a forward routine that writes none leaves an old value in RMSWGT, and the
// iteration must compare the log misfit instead of that stale number.
TEST_F(Inversion, ErrorBarsWithAndWithoutWeightedMisfit) {
    for (bool writes : {false, true}) {
        SCOPED_TRACE(writes);
        SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
        observe(S, ANALYTIC_DC);
        S.LERRBAR = true;
        for (integer i = 1; i <= S.NPTS; ++i) S.UVOLTS(i, 1) = i % 2 ? 0.04f : 0.01f;
        set_model(S, START3);
        S.RMSWGT = 5.0f;  // left from another sounding
        const FWDROUTINE fwd = writes ? ANALYTIC_DC_WGT : ANALYTIC_DC;
        RUNFWD(S, fwd, WORK);
        if (writes) {
            EXPECT_NE(S.RMSWGT, 5.0f);
            EXPECT_EQ(MISFIT(S, WORK), S.RMSWGT);
        } else {
            EXPECT_EQ(S.RMSWGT, 5.0f);
            EXPECT_EQ(MISFIT(S, WORK), S.RMSLOG);
        }
        more(S, fwd);
        EXPECT_LT(S.RMSPCT, 1.0f);
        more(S, fwd, STOPREC{0.98f, 0.001f, 20});
        expect_model(S, TRUE3, 0.001);
    }
}

// Work storage whose size does not fit 32-bit extents is refused with a
// status, before any array is touched.
TEST_F(Inversion, OversizedWorkArraysGiveAStatus) {
    SOUNDING S = make_sounding({100}, {}, {}, 4);
    const integer NL = 15000, npts = 100000;
    size_sounding(S, npts, 2, 1, 0);
    S.LOGDAT.fill(logical(true));
    S.VOLTS.fill(100.0f);
    S.SVOLT.fill(100.0f);
    ASSERT_TRUE(MODELRESIZE(S.M, NL, 1));  // NDATA * NPAR is about 3e9
    S.M.PAR.fill(10.0f);
    auto quick = [](SOUNDING& s) { s.LSYNTH = true; };
    integer imode = 0, istat = 0;
    ONE_ITER(S, quick, imode, istat, WORK);
    EXPECT_EQ(istat, ISTAT_NOMEM);
    EXPECT_FALSE(S.LRESOLV);
    EXPECT_FALSE(WORK.SENS.allocated());
    EXPECT_FALSE(WORK.RESID.allocated());
}

// The user presses Cancel in the progress dialog while the derivatives are
// computed: the kit queues a push-button message, the window's sink finds
// it, the iteration gives back the model it started from, and the driver
// reports the interrupt and clears it.
TEST_F(Inversion, CancelButtonPressedDuringTheIteration) {
    kit::test::reset();
    ProgressSink window;
    window.CANCEL = WINDOWCANCEL;
    WORK.PROGRESS = &window;
    SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
    observe(S, ANALYTIC_DC);
    set_model(S, START3);
    FWDCALLS = 0;
    auto press_on = [](int call) {
        FWDSPY = [call](SOUNDING&) {
            if (FWDCALLS == call) {
                kit::Message m;
                m.value1 = 2;  // Cancel
                kit::test::postMessage(kit::MsgPushButton, m);
            }
        };
    };
    press_on(4);  // during the derivative pass
    integer imode = 0, istat = 0;
    ONE_ITER(S, ANALYTIC_DC, imode, istat, WORK);
    EXPECT_EQ(model_of(S), START3);
    EXPECT_FALSE(S.LRESOLV);
    EXPECT_TRUE(bool(window.CANCELLED)) << "one iteration leaves the Cancel to its caller";
    EXPECT_EQ(FWDCALLS, 4);  // no run after the press

    // In a series the press during the second iteration ends it; the first
    // iteration's model stays, with synthetics that match it.
    window.CANCELLED = false;
    SOUNDING T = make_sounding({100, 10, 300}, {5, 20});
    observe(T, ANALYTIC_DC);
    set_model(T, START3);
    SOUNDING first = T;
    ONE_ITER(first, ANALYTIC_DC, imode, istat, WORK);
    FWDCALLS = 0;
    press_on(1 + 9 + 3);
    logical lintr = false;
    GNFRAME2 df{}, mf{};
    lintr = MORE_ITER(T, ANALYTIC_DC, ITERSTOP_DEFAULT, istat, WORK, {&df, &mf, 3});
    EXPECT_TRUE(lintr);
    EXPECT_FALSE(bool(window.CANCELLED));
    EXPECT_EQ(model_of(T), model_of(first));
    SOUNDING check = T;
    FWDSPY = nullptr;
    ANALYTIC_DC(check);
    EXPECT_EQ(T.RMSPCT, check.RMSPCT);
    EXPECT_EQ(kit::test::queuedMessages(), 0u);
    WORK.PROGRESS = nullptr;
}

// A record whose arrays are shorter than its counts say is left alone
// instead of being read past its ends.
TEST_F(Inversion, RecordShorterThanItsCountsIsLeftAlone) {
    struct Case {
        const char* what;
        std::function<void(SOUNDING&)> damage;
    };
    const std::vector<Case> cases = {
        {"model", [](SOUNDING& s) { s.M.PAR.allocate(3, 50.0f); }},
        {"count", [](SOUNDING& s) { s.M.NPAR = 6; }},
        {"data", [](SOUNDING& s) { s.NPTS = 25; }},
        {"synthetics", [](SOUNDING& s) { s.SVOLT.allocate(10, 1); }},
        {"error bars", [](SOUNDING& s) { s.LERRBAR = true; s.UVOLTS.deallocate(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
        observe(S, ANALYTIC_DC);
        c.damage(S);
        const std::vector<real> before = model_of(S);
        FWDCALLS = 0;
        EXPECT_FALSE(INVERSIONSHAPEOK(S));
        integer imode = 0, istat = 0;
        ONE_ITER(S, ANALYTIC_DC, imode, istat, WORK);
        EXPECT_EQ(FWDCALLS, 0);
        EXPECT_EQ(model_of(S), before);
        EXPECT_FALSE(S.LRESOLV);
    }
    SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
    EXPECT_TRUE(INVERSIONSHAPEOK(S));
}
