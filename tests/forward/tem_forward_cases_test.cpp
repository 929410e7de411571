// The TEM forward routine's sweeps, loop kinds, units, misfit and its
// handling of soundings and models it cannot evaluate.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "forward/tem_forward.h"
#include "tests/forward/tem_forward_fixture.h"

using namespace qv;
using temtest::central;
using temtest::Sweep;
using temtest::wide_sweep;

namespace {

std::vector<real> synthetics(const SOUNDING& S) {
    std::vector<real> v;
    for (integer i = 1; i <= S.NPTS; ++i) v.push_back(S.SVOLT(i, 1));
    return v;
}

// The unit that puts a sounding on the per-sweep receiver path, or the plain
// one.
const fstr<10>& path_unit(bool persweep) { return persweep ? UNITLABELS::NVAM2 : UNITLABELS::NVM2; }

// Synthetics of a sounding of the given sweeps over a 100 ohm-m half-space.
std::vector<real> run(const std::vector<Sweep>& sweeps, bool persweep, const fstr<20>& type = TYPENAMES::CENTRALLOOP) {
    SOUNDING S = temtest::make_tem(type, 100, 100, 0, 0, sweeps);
    temtest::set_model(S, {100, 20}, {40});
    S.VUNIT = path_unit(persweep);
    CALC_TEM(S);
    return synthetics(S);
}

Sweep sweep_of(double t0, double t1, int n, real amps, integer turns, real ramp, real freq) {
    Sweep s;
    s.gates = temtest::log_gates(t0, t1, n);
    s.amps = amps;
    s.turns = turns;
    s.ramp = ramp;
    s.freq = freq;
    return s;
}

}  // namespace

TEST_F(TemForward, EachSweepTakesItsOwnCurrentTurnsRampAndFrequency) {
    // Three sweeps in one sounding give, point for point, what each gives
    // alone: the step response is shared, the waveform and scale are the
    // sweep's own.
    const std::vector<Sweep> sw = {sweep_of(0.01, 0.5, 10, 2, 1, 0, 0), sweep_of(0.1, 4, 10, 7, 3, 30, 25),
                                   sweep_of(0.5, 9, 8, 1, 2, 100, 5)};
    for (bool persweep : {false, true}) {
        const std::vector<real> all = run(sw, persweep);
        std::size_t i = 0;
        for (const Sweep& s : sw) {
            const std::vector<real> alone = run({s}, persweep);
            for (real v : alone) {
                EXPECT_NEAR(all[i] / v, 1.0, 0.02) << "path " << persweep << " point " << i + 1;
                ++i;
            }
        }
    }
}

TEST_F(TemForward, ScaleFollowsCurrentAndTurns) {
    const std::vector<real> base = run({sweep_of(0.01, 5, 12, 1, 1, 0, 0)}, false);
    const std::vector<real> more = run({sweep_of(0.01, 5, 12, 4, 3, 0, 0)}, false);
    for (std::size_t i = 0; i < base.size(); ++i) EXPECT_NEAR(more[i] / base[i], 12.0, 1e-4);
}

TEST_F(TemForward, RampAveragesTheStepResponseOverTheTurnOff) {
    // A linear turn-off of r ms: the mean of the step response over [t, t + r].
    const double rho = 100, L = 100, r = 0.2;
    SOUNDING S = central(real(L), {rho}, {}, sweep_of(0.01, 5, 12, 1, 1, real(r * 1000), 0));
    CALC_TEM(S);
    const temtest::SquareStep step(L, rho);
    for (integer i = 1; i <= S.NPTS; ++i) {
        const double t = S.TIME(i, 1);
        const double mean = temtest::simpson(step, t, t + r, 400) / r;
        // Twenty geometric steps over a ramp twenty times the gate time
        // keep the mean to about 1 %.
        EXPECT_NEAR(S.SVOLT(i, 1) / mean, 1.0, t < 0.05 ? 0.015 : 5e-3) << t;
    }
}

TEST_F(TemForward, BipolarWaveformAddsTheEarlierCurrentEdges) {
    // At 5 Hz a quarter period h is 50 ms: a bipolar square wave adds the
    // responses to the turn-on of the same pulse (0.028 ms late) and to the
    // edges of the three half-cycles before it.
    const double rho = 100, L = 100, h = 50, o = 0.028;
    const temtest::SquareStep V(L, rho);
    SOUNDING S = central(real(L), {rho}, {}, sweep_of(0.01, 9, 12, 1, 1, 0, 5));
    CALC_TEM(S);
    for (integer i = 1; i <= S.NPTS; ++i) {
        const double t = S.TIME(i, 1);
        const double ref = V(t) - V(t + h - o) + V(t + 3 * h - o) - V(t + 5 * h - o) + V(t + 7 * h - o) -
                           V(t + 2 * h) + V(t + 4 * h) - V(t + 6 * h);
        EXPECT_NEAR(S.SVOLT(i, 1) / ref, 1.0, 5e-3) << t;
    }
}

TEST_F(TemForward, ManySweepsOnThePerSweepPath) {
    // More sweeps than the sixteen an old first-gate table held.
    std::vector<Sweep> sw;
    for (int k = 0; k < 20; ++k) sw.push_back(sweep_of(0.02 * (k + 1), 0.05 * (k + 2), 3, 1 + k, 1, 10, 2));
    const std::vector<real> all = run(sw, true);
    std::size_t i = 0;
    for (const Sweep& s : sw) {
        for (real v : run({s}, true)) {
            EXPECT_NEAR(all[i] / v, 1.0, 0.02) << i;
            ++i;
        }
    }
}

TEST_F(TemForward, FixedLoopWithTheReceiverAtTheCentreIsTheCentralLoop) {
    Sweep s = wide_sweep();
    s.amps = 3;
    s.turns = 2;
    SOUNDING fixed = temtest::make_tem(TYPENAMES::FIXEDLOOP, 100, 100, 0, 0, {s});
    temtest::set_model(fixed, {100, 20}, {40});
    SOUNDING c = central(100, {100, 20}, {40}, s);
    CALC_TEM(fixed);
    CALC_TEM(c);
    for (integer i = 1; i <= c.NPTS; ++i) EXPECT_NEAR(fixed.SVOLT(i, 1) / c.SVOLT(i, 1), 1.0, 5e-3) << i;
}

// A sounding laid out in feet is the same earth and the same loops as one in
// meters: loop sizes, the receiver position and the model's thicknesses and
// depths all convert, so every loop kind gives the same voltages.
TEST_F(TemForward, LengthsInFeetAreTheSameLoopsAndLayers) {
    const real ft = 1 / 0.3048f;
    struct Case {
        fstr<20> type;
        real x, y, cx, cy;  // meters
    } cases[] = {
        {TYPENAMES::CENTRALLOOP, 100, 100, 0, 0},
        {TYPENAMES::COINCIDENTLOOP, 50, 50, 0, 0},
        {TYPENAMES::FIXEDLOOP, 100, 80, 20, -15},
        {TYPENAMES::FIXEDLOOP, 100, 100, 150, 0},
    };
    for (const Case& c : cases) {
        for (bool depths : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.type.trimmed() << " at " << c.cx << ", " << c.cy
                                            << (depths ? ", depths" : ""));
            SOUNDING M = temtest::make_tem(c.type, c.x, c.y, c.cx, c.cy, {wide_sweep()});
            SOUNDING F = temtest::make_tem(c.type, c.x * ft, c.y * ft, c.cx * ft, c.cy * ft, {wide_sweep()});
            F.LUNIT = UNITLABELS::FEET;
            temtest::set_model(M, {100, 10, 300}, {30, 40});
            temtest::set_model(F, {100, 10, 300}, {30 * ft, 40 * ft});
            if (depths) {
                for (SOUNDING* s : {&M, &F}) {
                    s->M.LDEPTH = true;
                    s->M.PAR(5) += s->M.PAR(4);
                }
            }
            for (SOUNDING* s : {&M, &F}) {
                for (integer i = 1; i <= s->NPTS; ++i) s->VOLTS(i, 1) = 1;
                CALC_TEM(*s);
                ASSERT_TRUE(s->LSYNTH);
            }
            for (integer i = 1; i <= M.NPTS; ++i)
                EXPECT_NEAR(F.SVOLT(i, 1) / M.SVOLT(i, 1), 1.0, 1e-3) << "t " << M.TIME(i, 1);
        }
    }
}

TEST_F(TemForward, ReceiverOutsideTheLoop) {
    // A receiver 100 m beyond the side of a 100 m square: the voltage starts
    // negative and turns positive as the currents spread past it. The loop as
    // pieces is exact late and rough early against the loop as a sheet of
    // dipoles.
    const double rho = 100;
    SOUNDING S = temtest::make_tem(TYPENAMES::FIXEDLOOP, 100, 100, 150, 0, {wide_sweep()});
    temtest::set_model(S, {rho}, {});
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = -1;
    CALC_TEM(S);
    for (integer i = 1; i <= S.NPTS; ++i) {
        const double t = S.TIME(i, 1) * 1e-3;
        const double ref = temtest::rectangle_loop_volts(100, 100, 150, 0, 1 / rho, t);
        if (t < 2e-5 || t > 6e-5) {
            EXPECT_EQ(S.SVOLT(i, 1) > 0, ref > 0) << t;
        }
        if (t > 3e-4) {
            EXPECT_NEAR(S.SVOLT(i, 1) / ref, 1.0, 0.02) << t;
        }
    }
    // A positive first observed voltage turns the synthetics round.
    const std::vector<real> as_is = synthetics(S);
    S.VOLTS(1, 1) = 1;
    CALC_TEM(S);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_EQ(S.SVOLT(i, 1), -as_is[std::size_t(i - 1)]);
}

// Each reading of a transient that changes sign is compared relative to
// itself, or to the level of the transient around it (the geometric mean of
// its neighbours' magnitudes) where the reading is smaller: near the sign
// change. With every reading 1.1 times its synthetic, those away from the
// sign change are missed by 1/11 of themselves.
TEST_F(TemForward, SignChangingDataOutsideTheLoopAreFittedLinearly) {
    SOUNDING S = temtest::make_tem(TYPENAMES::FIXEDLOOP, 100, 100, 150, 0, {wide_sweep()});
    temtest::set_model(S, {100}, {});
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = -1;
    CALC_TEM(S);
    // Observed = synthetic x 1.1 at every point.
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = 1.1f * S.SVOLT(i, 1);
    CALC_TEM(S);
    EXPECT_FALSE(S.LOGDAT(1));
    double sum = 0;
    int floored = 0;
    for (integer i = 1; i <= S.NPTS; ++i) {
        const double o = S.VOLTS(i, 1);
        double level = 0;
        if (i > 1 && i < S.NPTS) level = std::sqrt(std::fabs(S.VOLTS(i - 1, 1) * S.VOLTS(i + 1, 1)));
        floored += level > std::fabs(o);
        sum += std::pow((o - o / 1.1) / std::max(std::fabs(o), level), 2);
    }
    EXPECT_GE(floored, 1) << "a reading near the sign change";
    EXPECT_LE(floored, 3);
    const double r = std::sqrt(sum / S.NPTS);
    EXPECT_LT(r, 0.1 / 1.1);
    EXPECT_NEAR(S.RMSLOG, r, 1e-5);
    EXPECT_NEAR(S.RMSPCT, 100 * r, 1e-3);
    // Inside the loop the residuals are log ratios.
    S.COILX = 0;
    S.STYPE = TYPENAMES::CENTRALLOOP;
    CALC_TEM(S);
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = 1.1f * S.SVOLT(i, 1);
    CALC_TEM(S);
    EXPECT_TRUE(S.LOGDAT(1));
    EXPECT_NEAR(S.RMSLOG, std::log10(1.1), 1e-5);
    EXPECT_NEAR(S.RMSPCT, 10.0, 1e-3);
}

// The floor of each reading is the geometric mean of the magnitudes of the
// nearest readings on either side that count in the fit, within its own
// sweep; the first and last reading of a sweep have none.
TEST_F(TemForward, FloorsOfTheReadingsOfATransientThatChangesSign) {
    struct Case {
        const char* what;
        integer masked, missing;  // a masked reading and one of 1e20 (0: none)
        std::vector<double> floor;
    };
    const double x = 0;  // the value does not matter: the reading is not compared
    const Case cases[] = {
        {"every reading counts", 0, 0,
         {0, std::sqrt(200.0), std::sqrt(1500.0), std::sqrt(20.0), 0, 0, 4, 2, 0}},
        {"reading 2 masked", 2, 0, {0, x, std::sqrt(3000.0), std::sqrt(20.0), 0, 0, 4, 2, 0}},
        {"reading 4 missing", 0, 4, {0, std::sqrt(200.0), std::sqrt(500.0), x, 0, 0, 4, 2, 0}},
    };
    // Two sweeps; the 0 of the second is no reading either.
    temtest::Sweep a, b;
    a.gates = temtest::log_gates(0.01, 1, 5);
    b.gates = temtest::log_gates(0.1, 10, 4);
    const real readings[] = {100, 50, 2, -30, -10, -8, 0, -2, -0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING S = temtest::make_tem(TYPENAMES::FIXEDLOOP, 100, 100, 150, 0, {a, b});
        for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = readings[i - 1];
        if (c.masked) S.LMASK(c.masked, 1) = true;
        if (c.missing) S.VOLTS(c.missing, 1) = 1e20f;
        Array1<real> floor;
        TEMFLOORS(S, floor);
        ASSERT_EQ(floor.size(), S.NPTS);
        for (integer i = 1; i <= S.NPTS; ++i) {
            if (i != c.masked && i != c.missing) {
                EXPECT_NEAR(floor(i), c.floor[std::size_t(i - 1)], 1e-5) << i;
            }
        }
    }
}

TEST_F(TemForward, MisfitLeavesOutMaskedZeroAndMissingPoints) {
    SOUNDING S = central(100, {100}, {});
    CALC_TEM(S);
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = 2 * S.SVOLT(i, 1);
    // Wild values at points the misfit must not see.
    S.VOLTS(3, 1) = 1e6f * S.SVOLT(3, 1);
    S.LMASK(3, 1) = true;
    S.VOLTS(7, 1) = 0;
    S.VOLTS(9, 1) = 1e20f;
    S.LSAVED = true;
    CALC_TEM(S);
    EXPECT_NEAR(S.RMSLOG, std::log10(2.0), 1e-5);
    EXPECT_NEAR(S.RMSPCT, 100.0, 1e-3);
    EXPECT_TRUE(S.LSYNTH);
    EXPECT_FALSE(S.LSAVED);
    // The masked point still gets its synthetic.
    EXPECT_GT(S.SVOLT(3, 1), 0.0f);
}

TEST_F(TemForward, NoUsablePointLeavesNoMisfitToInherit) {
    SOUNDING S = central(100, {100}, {});
    CALC_TEM(S);
    ASSERT_TRUE(S.LSYNTH);
    ASSERT_LT(S.RMSLOG, 1e9f);
    for (integer i = 1; i <= S.NPTS; ++i) S.LMASK(i, 1) = true;
    CALC_TEM(S);
    EXPECT_EQ(S.RMSLOG, 1e10f);
    EXPECT_EQ(S.RMSPCT, 1e10f);
    EXPECT_FALSE(S.LSYNTH);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_EQ(S.SVOLT(i, 1), 0.0f);
    ASSERT_EQ(diag().size(), 1u);
    EXPECT_EQ(diag()[0], "INVALID RESULT: PLEASE CHECK GEOMETRY");
}

TEST_F(TemForward, ModelWithoutAResultGivesNoUsablePoint) {
    // A first thickness of 0 leaves the frequency table without samples.
    SOUNDING S = central(100, {100, 10}, {0});
    CALC_TEM(S);
    EXPECT_EQ(S.RMSLOG, 1e10f);
    EXPECT_FALSE(S.LSYNTH);
    EXPECT_EQ(diag().size(), 1u);
    // So does a loop of no size.
    SOUNDING Z = central(0, {100}, {});
    CALC_TEM(Z);
    EXPECT_EQ(Z.RMSLOG, 1e10f);
    for (integer i = 1; i <= Z.NPTS; ++i) EXPECT_FALSE(std::isnan(Z.SVOLT(i, 1)));
}

TEST_F(TemForward, DepthsOutOfOrderAreRefused) {
    SOUNDING S = central(100, {100, 30, 300}, {20, 20}, wide_sweep());
    S.M.LDEPTH = true;
    S.LSAVED = true;
    CALC_TEM(S);
    EXPECT_EQ(S.RMSLOG, 1e10f);
    EXPECT_EQ(S.RMSPCT, 1e10f);
    for (integer i = 1; i <= S.NPTS; ++i) EXPECT_EQ(S.SVOLT(i, 1), 1e20f);
    EXPECT_TRUE(S.LSAVED);
    // Depths 20 and 50 are the thicknesses 20 and 30.
    S.M.PAR(5) = 50;
    CALC_TEM(S);
    SOUNDING T = central(100, {100, 30, 300}, {20, 30});
    CALC_TEM(T);
    EXPECT_EQ(synthetics(S), synthetics(T));
}

TEST_F(TemForward, OtherTypeNamesAreComputedAsAFixedLoop) {
    SOUNDING S = temtest::make_tem("Marine TEM B-Side E ", 100, 100, 0, 0, {wide_sweep()});
    temtest::set_model(S, {100}, {});
    CALC_TEM(S);
    EXPECT_EQ(S.STYPE, TYPENAMES::FIXEDLOOP);
    SOUNDING F = temtest::make_tem(TYPENAMES::FIXEDLOOP, 100, 100, 0, 0, {wide_sweep()});
    temtest::set_model(F, {100}, {});
    CALC_TEM(F);
    EXPECT_EQ(synthetics(S), synthetics(F));
}

TEST_F(TemForward, SweepTablesFromAFileNeverIndexOutside) {
    struct Case {
        integer nset[2];
        integer nsweep;
        integer modelled;  // points that get a synthetic
    };
    const Case cases[] = {
        {{6, 4}, 2, 6},       // the second sweep ends before the first
        {{0, 12}, 2, 0},      // the first has no points
        {{6, 99}, 2, 12},     // the last reaches beyond the points
        {{-3, -1}, 2, 0},
        {{6, 12}, 40, 12},    // more sweeps than the arrays hold
        {{6, 12}, -1, 0},
    };
    for (const Case& c : cases) {
        for (bool persweep : {false, true}) {
            SOUNDING S = temtest::make_tem(TYPENAMES::CENTRALLOOP, 100, 100, 0, 0,
                                           {sweep_of(0.01, 1, 6, 1, 1, 5, 10), sweep_of(0.05, 5, 6, 1, 1, 5, 10)});
            temtest::set_model(S, {100}, {});
            S.NSET(1) = c.nset[0];
            S.NSET(2) = c.nset[1];
            S.NSWEEP = c.nsweep;
            S.VUNIT = path_unit(persweep);
            CALC_TEM(S);
            integer got = 0;
            for (integer i = 1; i <= S.NPTS; ++i) got += S.SVOLT(i, 1) != 0;
            EXPECT_EQ(got, c.modelled) << c.nset[0] << " " << c.nset[1] << " " << c.nsweep << " " << persweep;
        }
    }
}

TEST_F(TemForward, GateTimesAtOrBeforeTheTurnOff) {
    // A gate time of 0, a negative or an undefined one gets no synthetic and
    // does not disturb the others.
    for (bool persweep : {false, true}) {
        SOUNDING clean = central(100, {100, 20}, {40});
        clean.VUNIT = path_unit(persweep);
        CALC_TEM(clean);
        for (real bad : {0.0f, -0.5f, NAN, INFINITY}) {
            SOUNDING S = central(100, {100, 20}, {40});
            S.VUNIT = clean.VUNIT;
            S.TIME(1, 1) = bad;
            CALC_TEM(S);
            EXPECT_EQ(S.SVOLT(1, 1), 0.0f) << bad;
            for (integer i = 3; i <= S.NPTS; ++i) EXPECT_NEAR(S.SVOLT(i, 1) / clean.SVOLT(i, 1), 1.0, 0.02) << bad;
            EXPECT_TRUE(S.LSYNTH);
        }
    }
}

TEST_F(TemForward, RecordShorterThanItsCountsIsNotEvaluated) {
    SOUNDING S = central(100, {100}, {});
    S.SVOLT.allocate(5, 1);
    CALC_TEM(S);
    EXPECT_EQ(S.RMSLOG, 1e10f);
    EXPECT_FALSE(S.LSYNTH);
    for (integer i = 1; i <= 5; ++i) EXPECT_EQ(S.SVOLT(i, 1), 1e20f);

    SOUNDING M = central(100, {100, 10}, {20});
    M.M.PAR.allocate(2);
    CALC_TEM(M);
    EXPECT_EQ(M.RMSLOG, 1e10f);

    SOUNDING N = central(100, {100}, {});
    N.M.NLAYER = 0;
    CALC_TEM(N);
    EXPECT_EQ(N.RMSLOG, 1e10f);

    SOUNDING P = central(100, {100}, {});
    P.NPTS = 40;  // more points than TIME holds
    CALC_TEM(P);
    EXPECT_EQ(P.RMSLOG, 1e10f);
}
