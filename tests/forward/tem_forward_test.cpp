#include "forward/tem_forward.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forward/tem_apparent.h"
#include "forward/tem_receiver.h"
#include "tests/forward/tem_forward_fixture.h"

using namespace qv;
using temtest::Sweep;
using temtest::central;
using temtest::wide_sweep;


TEST_F(TemForward, CentralLoopIsTheSquareOnAHalfSpace) {
    // The square loop about the receiver against the same square as a sheet
    // of dipoles, from 10 us to 10 ms, with its current and turns.
    const real L = 100;
    for (double rho : {10.0, 100.0, 1000.0}) {
        Sweep s = wide_sweep();
        s.amps = 5;
        s.turns = 2;
        SOUNDING S = central(L, {rho}, {}, s);
        CALC_TEM(S);
        ASSERT_TRUE(S.LSYNTH);
        for (integer i = 1; i <= S.NPTS; ++i) {
            const double t = S.TIME(i, 1) * 1e-3;
            EXPECT_NEAR(S.SVOLT(i, 1) / (10 * temtest::square_central_volts(L, rho, t)), 1.0, 3e-3)
                << "rho " << rho << " t " << t;
        }
    }
}

TEST_F(TemForward, CentralLoopLateTimeAsymptote) {
    // Late in the transient only the loop's moment counts: L^2 I turns.
    Sweep s;
    s.gates = temtest::log_gates(20, 100, 5);
    s.amps = 3;
    SOUNDING S = central(50, {1000}, {}, s);
    CALC_TEM(S);
    for (integer i = 1; i <= S.NPTS; ++i) {
        const double t = S.TIME(i, 1) * 1e-3;
        const double late = -temtest::late_central_dbdt(3 * 50.0 * 50.0, 1e-3, t) * 1e9;
        EXPECT_NEAR(S.SVOLT(i, 1) / late, 1.0, 1e-2) << t;
    }
}

TEST_F(TemForward, ApparentResistivityOfAHalfSpaceAtLateTimes) {
    for (double rho : {20.0, 300.0}) {
        Sweep s;
        s.gates = temtest::log_gates(5, 50, 8);
        SOUNDING S = central(100, {rho}, {}, s);
        CALC_TEM(S);
        std::vector<real> t, v, ra(std::size_t(S.NPTS), 0);
        for (integer i = 1; i <= S.NPTS; ++i) {
            t.push_back(S.TIME(i, 1));
            v.push_back(S.SVOLT(i, 1));
        }
        VTOPA_MAIN(t.data(), v.data(), ra.data(), S.LOOPX, S.NPTS, S);
        for (integer i = 0; i < S.NPTS; ++i) EXPECT_NEAR(ra[i] / rho, 1.0, 0.01) << rho << " " << t[i];
    }
}

TEST_F(TemForward, ThinTopLayerApproachesTheHalfSpaceBelow) {
    // To 100 ms, where the layers' part nearly cancels the half-space of the
    // resistive top layer.
    struct Case {
        std::vector<double> rho, h;
        double below;
    };
    const Case cases[] = {{{1000, 50}, {0.05}, 50}, {{5000, 300}, {0.1}, 300}};
    Sweep s;
    s.gates = temtest::log_gates(0.01, 100, 41);
    for (const Case& c : cases) {
        SOUNDING layered = central(100, c.rho, c.h, s);
        SOUNDING half = central(100, {c.below}, {}, s);
        CALC_TEM(layered);
        CALC_TEM(half);
        for (integer i = 1; i <= half.NPTS; ++i)
            EXPECT_NEAR(layered.SVOLT(i, 1) / half.SVOLT(i, 1), 1.0, 0.01) << c.rho[0] << " t " << half.TIME(i, 1);
    }
}

TEST_F(TemForward, EqualLayersActAsOne) {
    // Adjacent layers of one resistivity are computed as the one layer they
    // are: at the top, in the middle, and above the basement (then part of
    // it); layers of one resistivity apart stay apart.
    struct Case {
        std::vector<double> rho, h, rho1, h1;
    };
    const Case cases[] = {{{100, 100, 10}, {12, 18}, {100, 10}, {30}},
                          {{100, 10, 10, 10, 300}, {20, 8, 16, 16}, {100, 10, 300}, {20, 40}},
                          {{100, 10, 10}, {30, 25}, {100, 10}, {30}},
                          {{100, 10, 100, 100}, {30, 5, 20}, {100, 10, 100}, {30, 5}}};
    for (const Case& c : cases) {
        SOUNDING split = central(100, c.rho, c.h);
        SOUNDING one = central(100, c.rho1, c.h1);
        CALC_TEM(split);
        CALC_TEM(one);
        ASSERT_TRUE(one.LSYNTH);
        for (integer i = 1; i <= one.NPTS; ++i) EXPECT_EQ(split.SVOLT(i, 1), one.SVOLT(i, 1)) << c.rho.size();
    }
    // Layers within 0.1 % of the first make a homogeneous model.
    SOUNDING near = central(100, {100, 100.05}, {30});
    SOUNDING half = central(100, {100}, {});
    CALC_TEM(near);
    CALC_TEM(half);
    for (integer i = 1; i <= half.NPTS; ++i) EXPECT_EQ(near.SVOLT(i, 1), half.SVOLT(i, 1));
}

namespace {

// Gates 0.2 decades apart from 7.9 us to 79 ms, and 100 ms.
std::vector<double> decade_fifths() {
    std::vector<double> g;
    for (int k = 0; k <= 20; ++k) g.push_back(std::pow(10.0, -2.1 + 0.2 * k));
    g.push_back(100);
    return g;
}

// Conductive and resistive middle layers and basements; the last is a small
// loop over a thin conductor on a resistive basement, where the response late
// is a thirtieth of the half-space of layer 1 and the layers' part cancels
// the rest.
struct LayeredCase {
    real L;
    temtest::Earth e;
};
const LayeredCase LAYERED_CASES[] = {{50, {{100, 10, 300}, {20, 40}}},   {100, {{100, 10}, {30}}},
                                     {100, {{20, 500, 5}, {15, 40}}},    {100, {{300, 30, 1000}, {50, 20}}},
                                     {100, {{100, 1000, 100}, {30, 60}}}, {20, {{50, 5, 500}, {5, 10}}}};

}  // namespace

TEST_F(TemForward, LayeredCentralLoopAgainstAnIndependentTransform) {
    // The reference: the square's eight half-sides as angle integrals of
    // centred circles, each Ward and Hohmann for layer 1 and the rest by a
    // double-precision recursion, a Gauss-Legendre wavenumber integral and
    // the Talbot inverse Laplace contour. From 8 us to 100 ms, over which the
    // response falls by up to ten decades.
    // Each earth also as twice its layers, every layer in two halves of its
    // resistivity (the forward routine makes them one again).
    for (const LayeredCase& c : LAYERED_CASES) {
        std::vector<double> ref;
        for (const bool halves : {false, true}) {
            Sweep s;
            s.gates = decade_fifths();
            std::vector<double> rho, h;
            for (std::size_t j = 0; j < c.e.rho.size(); ++j) {
                const bool basement = j + 1 == c.e.rho.size();
                rho.insert(rho.end(), halves && !basement ? 2 : 1, c.e.rho[j]);
                if (!basement) h.insert(h.end(), halves ? 2 : 1, halves ? c.e.h[j] / 2 : c.e.h[j]);
            }
            SOUNDING S = central(c.L, rho, h, s);
            CALC_TEM(S);
            for (integer i = 1; i <= S.NPTS; ++i) {
                const double t = S.TIME(i, 1) * 1e-3;
                if (!halves) ref.push_back(-temtest::layered_square_central_dbdt(c.e, c.L, t) * 1e9);
                EXPECT_NEAR(S.SVOLT(i, 1) / ref[std::size_t(i - 1)], 1.0, 0.01)
                    << c.L << " m " << c.e.rho[0] << "/" << c.e.rho[1] << " t " << t << (halves ? ", halves" : "");
            }
        }
    }
}

TEST_F(TemForward, CoincidentLoopHalfSpace) {
    // In uV/Amp a coincident loop gives its emf per ampere, whatever the
    // current.
    const real L = 100;
    const double a = L / std::sqrt(M_PI);
    for (double rho : {10.0, 1000.0}) {
        Sweep s = wide_sweep();
        s.amps = 7;
        SOUNDING S = temtest::make_tem(TYPENAMES::COINCIDENTLOOP, L, L, 0, 0, {s});
        S.VUNIT = UNITLABELS::UVAMP;
        temtest::set_model(S, {rho}, {});
        CALC_TEM(S);
        for (integer i = 1; i <= S.NPTS; ++i) {
            const double t = S.TIME(i, 1) * 1e-3;
            const double ref = temtest::coincident_volts_per_amp(1 / rho, a, t) * 1e6;
            EXPECT_NEAR(S.SVOLT(i, 1) / ref, 1.0, 5e-3) << rho << " t " << t;
        }
    }
}

TEST_F(TemForward, CoincidentLoopThinTopLayer) {
    Sweep s;
    s.gates = temtest::log_gates(0.01, 100, 41);
    SOUNDING layered = temtest::make_tem(TYPENAMES::COINCIDENTLOOP, 100, 100, 0, 0, {s});
    SOUNDING half = layered;
    temtest::set_model(layered, {1000, 50}, {0.05});
    temtest::set_model(half, {50}, {});
    CALC_TEM(layered);
    CALC_TEM(half);
    for (integer i = 1; i <= half.NPTS; ++i)
        EXPECT_NEAR(layered.SVOLT(i, 1) / half.SVOLT(i, 1), 1.0, 0.01) << half.TIME(i, 1);
}

TEST_F(TemForward, LayeredCoincidentLoopAgainstAnIndependentTransform) {
    const real L = 100;
    const double a = L / std::sqrt(M_PI);
    const temtest::Earth earths[] = {
        {{100, 10}, {30}}, {{20, 500, 5}, {15, 40}}, {{300, 30, 1000}, {50, 20}}, {{100, 1000, 100}, {30, 60}}};
    for (const temtest::Earth& e : earths) {
        Sweep s;
        s.gates = temtest::log_gates(0.01, 100, 13);
        SOUNDING S = temtest::make_tem(TYPENAMES::COINCIDENTLOOP, L, L, 0, 0, {s});
        S.VUNIT = UNITLABELS::UVAMP;
        temtest::set_model(S, e.rho, e.h);
        CALC_TEM(S);
        for (integer i = 1; i <= S.NPTS; ++i) {
            const double t = S.TIME(i, 1) * 1e-3;
            const double ref = temtest::layered_coincident_volts_per_amp(e, a, t) * 1e6;
            EXPECT_NEAR(S.SVOLT(i, 1) / ref, 1.0, 0.01) << e.rho[0] << "/" << e.rho[1] << " t " << t;
        }
    }
}

namespace {

// The per-sweep receiver chain in double precision on continuous functions:
// turn-off ramp mean, the receiver coil's damped oscillator (damping 0.93,
// natural frequency W0, cut after N samples of DT), the fixed response
// (linear between its 16 samples) cut at lag t - TSH, and the mean over the
// gate from 0.885 t to 1.115 t. STEP is the step response in nV/m^2 of time in
// ms; times in ms.
template <typename F>
double receiver_chain(F step, double t, double ramp, double dt, double w0, int n, double tsh) {
    auto ramped = [&](double x) {
        if (ramp <= 0) return step(x);
        return temtest::simpson(step, x, x + ramp, 16) / ramp;
    };
    const double z = 0.93, root = std::sqrt(1 - z * z), w = w0 * 1e-3;  // per ms
    const double tend = n * dt * 1e3;
    auto hgen = [&](double tau) { return std::exp(-z * w * tau) * std::sin(root * w * tau) / root; };
    const double agen = temtest::simpson(hgen, 0, tend, 200);
    // Lags reach back to the turn-off at most.
    auto coil = [&](double x) {
        const double top = std::min(tend, x);
        return temtest::simpson([&](double tau) { return hgen(tau) * ramped(x - tau); }, 0, top, 40) / agen;
    };
    auto h16 = [](double tau) {
        double prevt = 0, prevy = 0;
        for (integer i = 0; i < NRXRESP16; ++i) {
            if (tau <= RXRESP16_TIME[i])
                return prevy + (RXRESP16_AMP[i] - prevy) * (tau - prevt) / (RXRESP16_TIME[i] - prevt);
            prevt = RXRESP16_TIME[i];
            prevy = RXRESP16_AMP[i];
        }
        return 0.0;
    };
    const double a16 = temtest::simpson(h16, 0, 0.004, 160);
    auto fixed = [&](double x) {
        const double top = std::min(0.004, x - tsh);
        if (top <= 0) return 0.0;
        return temtest::simpson([&](double tau) { return h16(tau) * coil(x - tau); }, 0, top, 32) / a16;
    };
    return temtest::simpson(fixed, 0.885 * t, 1.115 * t, 20) / (0.23 * t);
}

}  // namespace

TEST_F(TemForward, PerSweepReceiverPathAgainstTheContinuousChain) {
    const real L = 100;
    const double rho = 100;
    // The step response, held at its early-time limit at the turn-off.
    const temtest::SquareStep step(L, rho);
    struct Case {
        real ramp, area;
        double dt, w0, tfrom;
    };
    // A small coil (fast response) and a large one, from the first gates
    // that lie several of its time constants after the turn-off; with and
    // without a ramp.
    const Case cases[] = {{0, 1, 5e-8, 4.4e6, 0.012}, {20, 1, 5e-8, 4.4e6, 0.012}, {0, 100, 1.2e-6, 183000, 0.05}};
    for (const Case& c : cases) {
        Sweep s;
        s.gates = temtest::log_gates(0.01, 5, 16);
        s.ramp = c.ramp;
        s.area = c.area;
        SOUNDING S = central(L, {rho}, {}, s);
        S.VUNIT = UNITLABELS::NVAM2;  // the per-sweep path, per ampere and m^2
        CALC_TEM(S);
        RXSAMPLES rx;
        GENRXRESPONSE(real(c.dt), real(c.w0), rx);
        for (integer i = 1; i <= S.NPTS; ++i) {
            const double t = S.TIME(i, 1);
            if (t < c.tfrom) continue;
            const double ref = receiver_chain(step, t, c.ramp * 1e-3, c.dt, c.w0, rx.N, 0.004);
            EXPECT_NEAR(S.SVOLT(i, 1) / ref, 1.0, 0.01) << "ramp " << c.ramp << " area " << c.area << " t " << t;
        }
    }
}
