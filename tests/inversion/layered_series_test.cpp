// Multiple Iterations as one command: further series while they gain, and
// the way out of a local minimum a plain start leads to, on readings from
// references written apart from the program.
#include "inversion/layered_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "forward/dc_forward.h"
#include "forward/ems_forward.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "inversion/model_hooks.h"
#include "forward/mt_forward.h"
#include "inversion/resolution.h"
#include "inversion/smooth_start.h"
#include "sounding/default_sounding.h"
#include "sounding/record_shape.h"
#include "sounding/sounding.h"
#include "tests/forward/freq_fixture.h"
#include "tests/inversion/inversion_fixture.h"
#include "tests/inversion/mt_reference_fit.h"
#include "tests/support/records.h"

namespace {

using namespace qv;

// Noise of a fixed pattern: readings times 1 + LEVEL u, u from a small
// linear congruential sequence spread evenly over -1.7..1.7.
struct Noise {
    unsigned state;
    double next(double level) {
        state = state * 1103515245u + 12345u;
        const double u = double((state >> 8) & 0xffff) / 65535.0;
        return 1 + level * 1.7 * (2 * u - 1);
    }
};

// An MT sounding of 43 frequencies from 10 kHz to 1 mHz with the readings of
// EARTH (apparent resistivity and phase by the closed-form recursion of the
// reference) under noise LEVEL, and a model of three layers.
SOUNDING deep_conductor_sounding(const mtref::Earth& earth, double level, unsigned seed) {
    std::vector<std::vector<real>> t;
    for (int k = 0; k <= 42; ++k) t.push_back({real(1e4 * std::pow(10.0, -k / 6.0))});
    SOUNDING S = freqtest::make_sounding("Magnetotelluric Data", t, 2, {100, 100, 100}, {300, 2700});
    S.LOGDAT(2) = false;
    Noise n{seed};
    for (integer i = 1; i <= S.NPTS; ++i) {
        double ra, ph;
        mtref::response(earth, S.TIME(i, 1), ra, ph);
        S.VOLTS(i, 1) = real(ra * n.next(level));
        S.VOLTS(i, 2) = real(ph * n.next(level));
    }
    return S;
}

// The misfit the true earth has on S's readings, by the program's forward
// routine.
real truth_fit(const SOUNDING& S, const std::vector<real>& rho, const std::vector<real>& thick) {
    SOUNDING T = S;
    qvtest::set_layers(T.M, 1, rho, thick);
    CALC_MT(T);
    return T.RMSPCT;
}

void multiple(SOUNDING& S, FWDROUTINE FWD, const SOUNDING* SMOOTH = nullptr) {
    GNFRAME2 df{}, mf{};
    integer status = 0;
    logical lintr = false;
    InversionWork WORK;
    lintr = MULTIPLE_ITER(S, FWD, ITERSTOP_DEFAULT, status, WORK, SMOOTH, nullptr, {&df, &mf, 3});
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(lintr);
}

// The smooth start of S's readings in SM, as Estimate Smooth Model begins.
bool smooth_start(const SOUNDING& S, SOUNDING& SM) {
    COPYDATAPART(SM, S);
    SYNTHRESIZE(SM, S);
    SM.M.LOCCAM = true;
    GNFRAME2 df{}, mf{};
    integer status = 0;
    SmoothStartState state;
    InversionWork WORK;
    STARTSMOOTH(SM, ITERSTOP_DEFAULT, df, mf, status, state, WORK);
    return status == 0;
}

class LayeredSeries : public ::testing::Test {
   protected:
    void TearDown() override { qvtest::reset_program_state(); }
    InversionWork WORK;  // the record the test's series run in
};

}  // namespace

// The plain start a user types for a deep conductor, three layers of 100
// ohm-m with boundaries at 300 and 3000 m, leads the damped series into a
// local minimum near 27 %, which a generic solver from the same start does
// not leave either; the command goes on from the layered form of a smooth
// model and finds the conductor.
TEST_F(LayeredSeries, MultipleIterationsLeaveALocalMinimumThroughASmoothModel) {
    struct Case {
        mtref::Earth earth;
        double level;
    };
    for (const Case& c : {Case{{{300, 30, 300}, {3000, 3000}}, 0.025}, Case{{{1000, 10, 10000}, {1000, 100}}, 0.01}}) {
        SOUNDING S = deep_conductor_sounding(c.earth, c.level, 7);
        const real truth = truth_fit(S, {real(c.earth.rho[0]), real(c.earth.rho[1]), real(c.earth.rho[2])},
                                     {real(c.earth.thick[0]), real(c.earth.thick[1])});
        multiple(S, CALC_MT);
        EXPECT_LE(S.RMSPCT, std::max(1.2f * truth, truth + 0.1f)) << "earth " << c.earth.rho[1];
        // The conductor, not a basement of the mean resistivity.
        EXPECT_LT(S.M.PAR(2), 3 * c.earth.rho[1]);
        EXPECT_GT(S.M.PAR(3), c.earth.rho[2] / 3);
    }
}

// Without a window, in a work record of its own (as Estimate Layered Model
// weighs its estimates), the command ends on the model the window's does,
// to the bit, the way out included.
TEST_F(LayeredSeries, WithoutAWindowTheCommandEndsWhereTheWindowsDoes) {
    for (const mtref::Earth& earth : {mtref::Earth{{300, 30, 300}, {3000, 3000}}, mtref::Earth{{1000, 10, 10000}, {1000, 100}}}) {
        SOUNDING S = deep_conductor_sounding(earth, 0.025, 7);
        SOUNDING Q = S;
        Q.unshare();
        multiple(S, CALC_MT);
        InversionWork W;
        integer status = 0;
        MULTIPLE_ITER(Q, CALC_MT, ITERSTOP_DEFAULT, status, W, nullptr);
        EXPECT_EQ(status, 0);
        ASSERT_EQ(Q.M.NPAR, S.M.NPAR);
        EXPECT_TRUE(std::equal(S.M.PAR.begin(), S.M.PAR.end(), Q.M.PAR.begin())) << "earth " << earth.rho[1];
        EXPECT_EQ(Q.RMSPCT, S.RMSPCT);
    }
}

// A smooth model the user already has of the same readings serves the way
// out as one made for the purpose does.
TEST_F(LayeredSeries, TheUsersSmoothModelServesTheWayOut) {
    SOUNDING S = deep_conductor_sounding({{300, 30, 300}, {3000, 3000}}, 0.025, 11);
    SOUNDING made = S;
    InversionWork W;
    ASSERT_EQ(QUIETSMOOTH(S, CALC_MT, ITERSTOP_DEFAULT, made, W), 0);
    // The user's smooth model shares the sounding's data arrays.
    SOUNDING SM;
    COPYDATAPART(SM, S);
    COPYRESULTS(SM, made);
    multiple(S, CALC_MT, &SM);
    EXPECT_LT(S.M.PAR(2), 90);
    EXPECT_LT(S.RMSPCT, 3.5f);
}

// A conductivity meter's readings over 5 / 50 / 1 ohm-m at 2 and 6 m, from
// the coil integrals of the reference, under noise LEVEL of pattern SEED,
// and a model of three layers of 10 mS/m.
SOUNDING conductive_basement(unsigned seed, double level = 0.01) {
    const std::vector<std::vector<real>> coils = {{14600, 1, 0},  {14600, 1, 0.5}, {9800, 3.66f, 0},
                                                  {9800, 3.66f, 1}, {6400, 10, 0},   {1600, 20, 0}, {400, 40, 0}};
    SOUNDING S = freqtest::make_sounding("EM Conductivity Data", coils, 2, {10, 10, 10}, {2, 8});
    const freqtest::Earth earth{{1 / 5.0, 1 / 50.0, 1.0}, {2, 6}};
    Noise n{seed};
    for (integer i = 1; i <= S.NPTS; ++i) {
        const double f = S.TIME(i, 1), s = S.TIME(i, 2), h = S.TIME(i, 3), w = 2 * M_PI * f;
        for (integer k = 1; k <= 2; ++k) {
            const auto c = k == 1 ? freqtest::Coils::VERTICAL_COPLANAR : freqtest::Coils::HORIZONTAL_COPLANAR;
            const double sigma = 4 * freqtest::coil_ratio(earth, c, f, s, h).imag() / (w * freqtest::MU0 * s * s);
            S.VOLTS(i, k) = real(1000 * sigma * n.next(level));
        }
    }
    return S;
}

// Where one series of iterations stops short (an EM conductivity model from
// a uniform start of 10 mS/m ends its nine iterations still gaining a third
// an iteration, or stops at 30 % on so few readings that their residuals
// show no pattern), the command goes on; once it ends, a further command
// gains no more than a tenth.
TEST_F(LayeredSeries, OneCommandGoesAsFarAsFurtherCommandsWould) {
    struct Case {
        unsigned seed;
        double level;
    };
    for (const Case& c : {Case{3, 0.01}, Case{5, 0.01}, Case{3, 0.025}, Case{4, 0.025}, Case{5, 0.025},
                          Case{6, 0.025}, Case{7, 0.025}, Case{8, 0.025}, Case{9, 0.05}}) {
        SOUNDING S = conductive_basement(c.seed, c.level);
        SOUNDING T = S;
        T.unshare();
        qvtest::set_layers(T.M, 1, {1 / 5.0f * 1000, 1 / 50.0f * 1000, 1000}, {2, 6});
        CALC_EMS(T);
        multiple(S, CALC_EMS);
        const real after = S.RMSPCT;
        GNFRAME2 df{}, mf{};
        integer status = 0;
        logical lintr = false;
        lintr = MORE_ITER(S, CALC_EMS, ITERSTOP_DEFAULT, status, WORK, {&df, &mf, 3});
        EXPECT_GE(S.RMSPCT, SERIESGAIN * after) << c.seed << " " << c.level;
        EXPECT_LE(after, std::max(1.2f * T.RMSPCT, T.RMSPCT + 0.1f)) << c.seed << " " << c.level;
        qvtest::reset_program_state();
    }
}

// A Schlumberger sounding (qvtest::make_sounding) of the earth RHO, THICK by
// the program's forward routine under 2.5 % noise of pattern SEED, its model
// that earth.
SOUNDING noisy_schlumberger(const std::vector<real>& rho, const std::vector<real>& thick, unsigned seed) {
    SOUNDING S = qvtest::make_sounding(rho, thick);
    qvtest::observe(S, CALC_DC);
    Noise n{seed};
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) *= real(n.next(0.025));
    return S;
}

// A series that reaches the readings' noise in one go is left as it ended,
// bit for bit: the further series, which gains too little, is taken back.
TEST_F(LayeredSeries, AFitOneSeriesReachesIsLeftAsItEnded) {
    SOUNDING A = noisy_schlumberger({100, 10, 300}, {10, 5}, 5);
    qvtest::set_layers(A.M, 1, {80, 20, 200}, {8, 8});
    SOUNDING B = A;
    B.unshare();
    GNFRAME2 df{}, mf{};
    integer status = 0;
    logical lintr = false;
    lintr = MORE_ITER(A, CALC_DC, ITERSTOP_DEFAULT, status, WORK, {&df, &mf, 3});
    qvtest::reset_program_state();
    lintr = ITER_TO_END(B, CALC_DC, ITERSTOP_DEFAULT, status, WORK, {&df, &mf, 3});
    for (integer i = 1; i <= A.M.NPAR; ++i) EXPECT_EQ(A.M.PAR(i), B.M.PAR(i)) << i;
    EXPECT_EQ(A.RMSPCT, B.RMSPCT);
}

// A smooth model's further series that gains too little is taken back, and
// is not run a second time with plain steps: a smooth model's steps are the
// same either way, so the second would end where the first did, bit for bit.
// Counted on Default Data's smooth model (the counted routine runs its
// iterations in turn): Estimate Smooth Model's runs are the first series'
// and one further series', as the two run one after the other by hand. The
// clock stands still: a series redraws its plots a quarter of a second after
// the last redraw and runs its model again after each, so a running clock
// made the count depend on how busy the machine was.
TEST_F(LayeredSeries, ASmoothModelsFurtherSeriesThatGainsTooLittleRunsOnce) {
    SOUNDING S;
    DEFAULTSOUNDING(S);
    SOUNDING SM;
    ASSERT_TRUE(smooth_start(S, SM));
    GNFRAME2 df{}, mf{};
    integer status = 0;
    logical lintr = false;

    SOUNDING A = SM;
    A.unshare();
    qvtest::reset_program_state();
    MODELSEAMS.CLOCK = []() -> real { return 0; };
    lintr = MORE_ITER(A, qvtest::SPIED_DC, ITERSTOP_DEFAULT, status, WORK, {&df, &mf, 3});
    const long first = qvtest::FWDCALLS;
    const SOUNDING ended = A;
    lintr = MORE_ITER(A, qvtest::SPIED_DC, ITERSTOP_DEFAULT, status, WORK, {&df, &mf, 3});
    const long further = qvtest::FWDCALLS - first;
    ASSERT_EQ(status, 0);
    ASSERT_GE(MISFIT(A, WORK), SERIESGAIN * MISFIT(ended, WORK)) << "the further series gains a tenth here";

    SOUNDING B = SM;
    B.unshare();
    qvtest::reset_program_state();
    MODELSEAMS.CLOCK = []() -> real { return 0; };
    lintr = ITER_TO_END(B, qvtest::SPIED_DC, ITERSTOP_DEFAULT, status, WORK, {&df, &mf, 3});
    ASSERT_EQ(status, 0);
    EXPECT_EQ(qvtest::FWDCALLS, first + further);
    for (integer i = 1; i <= B.M.NPAR; ++i) EXPECT_EQ(B.M.PAR(i), ended.M.PAR(i)) << i;
    EXPECT_EQ(B.RMSPCT, ended.RMSPCT);
}

// The stop level the user sets ends a smooth model: once a series brings it
// within the level, no further series roughens it to follow what is left
// (noise, where readings have it), while a lower level takes it further.
// Readings without noise show it plainly: the series would go on gaining.
TEST_F(LayeredSeries, TheStopLevelEndsASmoothModel) {
    SOUNDING S;
    DEFAULTSOUNDING(S);
    qvtest::set_layers(S.M, 1, {100, 10, 500}, {5, 20});
    CALC_DC(S);
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = S.SVOLT(i, 1);
    S.LSYNTH = false;
    SOUNDING SM;
    ASSERT_TRUE(smooth_start(S, SM));
    GNFRAME2 df{}, mf{};
    integer status = 0;
    logical lintr = false;

    struct Ended {
        real fit;
        long runs;
    };
    auto series = [&](const STOPREC& stop, bool toend) {
        SOUNDING A = SM;
        A.unshare();
        qvtest::reset_program_state();
        MODELSEAMS.CLOCK = []() -> real { return 0; };
        if (toend)
            lintr = ITER_TO_END(A, qvtest::SPIED_DC, stop, status, WORK, {&df, &mf, 3});
        else
            lintr = MORE_ITER(A, qvtest::SPIED_DC, stop, status, WORK, {&df, &mf, 3});
        EXPECT_EQ(status, 0);
        return Ended{A.RMSPCT, long(qvtest::FWDCALLS)};
    };
    const Ended first = series(ITERSTOP_DEFAULT, false);
    ASSERT_LT(first.fit, ITERSTOP_DEFAULT.ERRMIN) << "the first series ends within the level";
    const Ended ended = series(ITERSTOP_DEFAULT, true);
    EXPECT_EQ(ended.runs, first.runs);
    EXPECT_EQ(ended.fit, first.fit);
    STOPREC lower = ITERSTOP_DEFAULT;
    lower.ERRMIN = first.fit / 4;
    EXPECT_LT(series(lower, true).fit, lower.ERRMIN);
}

// A layer far beyond the others' range that the readings see (a
// conductive basement of 10 ohm-m under 50 m of 1000 ohm-m) stays where its
// fit holds it: only a layer the readings barely see is brought back
// towards the others (the convergence table's cases show those).
TEST_F(LayeredSeries, ALayerTheReadingsSeeStaysBeyondTheOthers) {
    SOUNDING S = noisy_schlumberger({1000, 10}, {50}, 7);
    SOUNDING B = S;
    B.unshare();
    GNFRAME2 df{}, mf{};
    integer status = 0;
    logical lintr = false;
    lintr = ITER_TO_END(B, CALC_DC, ITERSTOP_DEFAULT, status, WORK, {&df, &mf, 3});
    qvtest::reset_program_state();
    lintr = MULTIPLE_ITER(S, CALC_DC, ITERSTOP_DEFAULT, status, WORK, nullptr, nullptr, {&df, &mf, 3});
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(S.M.PAR(2), 10, 0.5);
    EXPECT_LE(S.RMSPCT, 1.01f * B.RMSPCT);
}

// The runs are counted in the measure the rules give each component: the
// magnitudes where it is a ratio (a log ratio, an MT phase), the readings
// themselves where it is a difference. Readings whose signs alternate with
// their misses run one way as magnitudes and the other as values.
TEST(LayeredSeriesParts, ResidualRunsTellPatternFromNoise) {
    // READINGSIGN(i) times 100, missed by MISSES(i) of its magnitude.
    auto sounding = [](const std::vector<double>& misses, bool alternatesign) {
        SOUNDING S = qvtest::make_sounding({100}, {});
        qvtest::size_sounding(S, integer(misses.size()), 2, 1);
        S.LOGDAT.fill(logical(true));
        for (integer i = 1; i <= S.NPTS; ++i) {
            const real sign = alternatesign && i % 2 ? -1.0f : 1.0f;
            S.TIME(i, 1) = real(i);
            S.VOLTS(i, 1) = sign * 100;
            S.SVOLT(i, 1) = sign * real(100 * (1 + misses[std::size_t(i - 1)]));
        }
        return S;
    };
    auto rules = [](RESIDUALMEASURE m) {
        InversionRules R;
        R.MEASURE = {m};
        return R;
    };
    std::vector<double> alternating, halves;
    for (int i = 0; i < 30; ++i) {
        alternating.push_back(i % 2 ? 0.02 : -0.02);
        halves.push_back(i < 15 ? 0.05 : -0.05);
    }
    using M = RESIDUALMEASURE;
    struct Case {
        M measure;
        const std::vector<double>& misses;
        bool alternatesign;
        bool pattern;  // strongly negative score, else strongly positive
    };
    const Case cases[] = {
        {M::LOG, alternating, false, false},   {M::LOG, halves, false, true},
        {M::LOG, alternating, true, false},    {M::PHASE, alternating, true, false},
        {M::RELATIVE, alternating, true, true}, {M::PLAIN, alternating, true, true},
        {M::PLAIN, alternating, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "measure " << int(c.measure) << (c.alternatesign ? ", signs alternate" : ""));
        const real z = RESIDUALRUNS(sounding(c.misses, c.alternatesign), rules(c.measure));
        if (c.pattern) EXPECT_LT(z, -4);
        else EXPECT_GT(z, 3);
    }
    EXPECT_EQ(RESIDUALRUNS(sounding({0.1}, false), rules(M::LOG)), 0);
    // Rules that measure no component (a record with nothing to fit) tell nothing.
    EXPECT_EQ(RESIDUALRUNS(sounding(halves, false), InversionRules()), 0);
    EXPECT_TRUE(MAYBESYSTEMATIC(sounding(halves, false), InversionRules()));
}

TEST(LayeredSeriesParts, SmoothLayersFollowTheSmoothModelsSteps) {
    // A smooth model of twelve layers that is three blocks: 100 ohm-m to
    // 2.8 m, 10 ohm-m to 11.3 m, 1000 below.
    SOUNDING SM;
    const std::vector<real> rho = {100, 100, 100, 10, 10, 10, 10, 1000, 1000, 1000, 1000, 1000};
    std::vector<real> depth;
    for (int k = 1; k < 12; ++k) depth.push_back(real(std::pow(2.0, 0.5 * k)));  // 1.41 .. 45 m
    qvtest::set_layers(SM.M, 1, rho, depth);
    SM.M.LDEPTH = true;
    for (const bool bydepth : {false, true}) {
        MODEL M;
        qvtest::set_layers(M, 1, {50, 50, 50}, {5, 5});
        M.LDEPTH = bydepth;
        ASSERT_TRUE(SMOOTHLAYERS(SM, M));
        EXPECT_FLOAT_EQ(M.PAR(1), 100);
        EXPECT_FLOAT_EQ(M.PAR(2), 10);
        EXPECT_FLOAT_EQ(M.PAR(3), 1000);
        // The interfaces at the smooth model's.
        EXPECT_FLOAT_EQ(M.PAR(4), depth[2]);
        EXPECT_FLOAT_EQ(M.PAR(5), bydepth ? depth[6] : depth[6] - depth[2]);
    }
    MODEL many;
    qvtest::set_layers(many, 1, std::vector<real>(12, 1), std::vector<real>(11, 1));
    EXPECT_FALSE(SMOOTHLAYERS(SM, many));
}

TEST(LayeredSeriesParts, SmoothLayersCountEachSmoothLayerByItsResolution) {
    // Below a conductor the readings resolve little, and the smooth model's
    // deepest layers wander (3000, 30, 10000 ohm-m). Counted alike they take
    // a layer of their own and the conductor merges with the cover; counted
    // by their resolution the conductor keeps its layer.
    SOUNDING SM;
    const std::vector<real> rho = {30, 30, 30, 30, 10, 10, 10, 300, 3000, 30, 10000};
    const std::vector<real> resolution = {0.9f, 0.9f, 0.8f, 0.8f, 0.7f, 0.7f, 0.6f, 0.1f, 0.02f, 0.01f, 0.01f};
    std::vector<real> depth;
    for (int k = 1; k < 11; ++k) depth.push_back(real(5 * k));
    qvtest::set_layers(SM.M, 1, rho, depth);
    SM.M.LDEPTH = true;
    SM.RESOLV.allocate(SM.M.NPAR * (SM.M.NPAR + 1) / 2, 0.0f);
    for (integer k = 1; k <= 11; ++k) SM.RESOLV(integer(PACKEDINDEX(k, k))) = resolution[std::size_t(k - 1)];
    SM.LRESOLV = true;
    MODEL M;
    qvtest::set_layers(M, 1, {50, 50, 50}, {5, 5});
    ASSERT_TRUE(SMOOTHLAYERS(SM, M));
    EXPECT_FLOAT_EQ(M.PAR(1), 30);
    EXPECT_FLOAT_EQ(M.PAR(2), 10);
    EXPECT_GT(M.PAR(3), 100);
    EXPECT_FLOAT_EQ(M.PAR(4), 20);  // the conductor's top
    EXPECT_FLOAT_EQ(M.PAR(5), 15);  // and its thickness
}

TEST(LayeredSeriesParts, SmoothLayersOfWhatTheReadingsSeeCarryTheDeepestSeenLayerDown) {
    // Below the conductor the readings see last, the smooth model bends back
    // to resistive values its smoothing makes (50, 300, 1000 ohm-m, barely
    // resolved). Alike, the bend takes the basement; of what the readings
    // see, the conductor does.
    SOUNDING SM;
    const std::vector<real> rho = {300, 300, 300, 60, 60, 60, 5, 5, 50, 300, 1000};
    std::vector<real> depth;
    for (int k = 1; k < 11; ++k) depth.push_back(real(5 * k));
    qvtest::set_layers(SM.M, 1, rho, depth);
    SM.M.LDEPTH = true;
    auto with_resolution = [&](std::vector<real> resolution) {
        SM.RESOLV.allocate(SM.M.NPAR * (SM.M.NPAR + 1) / 2, 0.0f);
        for (integer k = 1; k <= 11; ++k) SM.RESOLV(integer(PACKEDINDEX(k, k))) = resolution[std::size_t(k - 1)];
        SM.LRESOLV = true;
    };
    with_resolution({1.0f, 0.9f, 0.8f, 0.6f, 0.5f, 0.5f, 0.7f, 0.6f, 0.1f, 0.05f, 0.3f});
    MODEL M;
    qvtest::set_layers(M, 1, {100, 100, 100}, {20, 30});
    ASSERT_TRUE(SMOOTHLAYERS(SM, M, SMOOTHFORM::SEEN));
    EXPECT_FLOAT_EQ(M.PAR(1), 300);
    EXPECT_FLOAT_EQ(M.PAR(2), 60);
    EXPECT_FLOAT_EQ(M.PAR(3), 5);
    EXPECT_FLOAT_EQ(M.PAR(4), 15);  // the interfaces at the smooth model's
    EXPECT_FLOAT_EQ(M.PAR(5), 15);
    MODEL alike;
    qvtest::set_layers(alike, 1, {100, 100, 100}, {20, 30});
    ASSERT_TRUE(SMOOTHLAYERS(SM, alike, SMOOTHFORM::ALIKE));
    EXPECT_GT(alike.PAR(3), 50);

    // No such form where the readings see the basement, see no layer, or the
    // smooth model holds no resolution to tell.
    const struct {
        const char* what;
        std::vector<real> resolution;
    } none[] = {
        {"the basement seen", {1.0f, 0.9f, 0.8f, 0.6f, 0.5f, 0.5f, 0.7f, 0.6f, 0.1f, 0.05f, 0.6f}},
        {"no layer seen", std::vector<real>(11, 0.3f)},
    };
    for (const auto& c : none) {
        SCOPED_TRACE(c.what);
        with_resolution(c.resolution);
        MODEL N = M;
        EXPECT_FALSE(SMOOTHLAYERS(SM, N, SMOOTHFORM::SEEN));
        for (integer i = 1; i <= M.NPAR; ++i) EXPECT_EQ(N.PAR(i), M.PAR(i)) << i;
    }
    SM.LRESOLV = false;
    MODEL N = M;
    EXPECT_FALSE(SMOOTHLAYERS(SM, N, SMOOTHFORM::SEEN));
}

TEST(LayeredSeriesParts, SmoothLayersOfAConductorInAResistiveHostKeepTheConductorApart) {
    // The smooth model of MaxMin readings over 300/3/1000 ohm-m: the
    // conductor at 2.5 ohm-m, and below it values the readings barely see.
    SOUNDING SM;
    const std::vector<real> rho = {1040, 212, 28.9f, 2.48f, 15.1f, 51.1f, 72.7f, 40.9f, 10.8f, 58.6f, 279, 853};
    std::vector<real> depth;
    for (int k = 1; k < 12; ++k) depth.push_back(real(10 * k));
    qvtest::set_layers(SM.M, 1, rho, depth);
    SM.M.LDEPTH = true;
    MODEL M;
    qvtest::set_layers(M, 1, {100, 100, 100}, {20, 30});
    ASSERT_TRUE(SMOOTHLAYERS(SM, M, SMOOTHFORM::HOST));
    EXPECT_NEAR(M.PAR(1), std::cbrt(1040.0 * 212.0 * 28.9), 0.01 * M.PAR(1));  // all above it, alike
    EXPECT_FLOAT_EQ(M.PAR(2), 2.48f);                                          // the conductor alone
    EXPECT_NEAR(M.PAR(3), 1040, 0.5);  // below it, the most resistive rock above
    EXPECT_FLOAT_EQ(M.PAR(4), 30);     // the conductor's own interfaces
    EXPECT_FLOAT_EQ(M.PAR(5), 10);
    // Grouped alike, the conductor is spread over a thickness it does not have.
    MODEL alike;
    qvtest::set_layers(alike, 1, {100, 100, 100}, {20, 30});
    ASSERT_TRUE(SMOOTHLAYERS(SM, alike, SMOOTHFORM::ALIKE));
    EXPECT_GT(alike.PAR(2), 5);

    // No such form where the most conductive layer is the first or the
    // basement, or the model has fewer than three layers.
    const struct {
        const char* what;
        std::vector<real> rho;
        integer layers;
    } none[] = {
        {"a conductive top", {1, 212, 28.9f, 2.48f, 15.1f, 51.1f, 72.7f, 40.9f, 10.8f, 58.6f, 279, 853}, 3},
        {"a conductive basement", {1040, 212, 28.9f, 2.48f, 15.1f, 51.1f, 72.7f, 40.9f, 10.8f, 58.6f, 279, 1}, 3},
        {"two layers", rho, 2},
    };
    for (const auto& c : none) {
        SCOPED_TRACE(c.what);
        qvtest::set_layers(SM.M, 1, c.rho, depth);
        SM.M.LDEPTH = true;
        MODEL N;
        if (c.layers == 3) qvtest::set_layers(N, 1, {100, 100, 100}, {20, 30});
        else qvtest::set_layers(N, 1, {100, 100}, {20});
        const MODEL before = N;
        EXPECT_FALSE(SMOOTHLAYERS(SM, N, SMOOTHFORM::HOST));
        for (integer i = 1; i <= N.NPAR; ++i) EXPECT_EQ(N.PAR(i), before.PAR(i)) << i;
    }
}
