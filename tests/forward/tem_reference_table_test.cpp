// The TEM responses against the tables of tools/tem_reference.cpp: step-off
// transients from 10 us to 100 ms of loops on half-spaces and on layered earths
// with a conductor, a resistive basement, a resistive layer and thin layers,
// made with Gauss-Legendre quadrature, closed forms and Talbot's inverse
// Laplace contour in long double (none of the program's filters, tables or
// splines).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forward/tem_field.h"
#include "forward/tem_forward.h"
#include "forward/tem_loops.h"
#include "tests/forward/tem_forward_fixture.h"
#include "tests/forward/tem_reference_tables.h"

using namespace qv;

namespace {

// The model of a table earth on a sounding.
void install_earth(SOUNDING& S, const temref::Earth& e) {
    temtest::set_model(S, std::vector<double>(e.rho, e.rho + e.nlayer), std::vector<double>(e.h, e.h + e.nlayer - 1));
}

// One sweep with a gate at every table time.
temtest::Sweep table_gates() {
    temtest::Sweep s;
    for (double t : temref::TIMES) s.gates.push_back(t * 1e3);
    return s;
}

std::string name(const temref::Case& c) { return std::string(c.loop) + " on " + temref::EARTHS[c.earth].name; }

}  // namespace

TEST_F(TemForward, CircleFieldAgainstTheReferenceTables) {
    // dBz/dt at the centre of a circular loop (the central-loop form of the
    // field), each time computed as the latest of its own call: there the
    // time transform reads the field lowest in frequency, where the
    // low-frequency form and the upper end of the frequency table act. Within
    // 0.2 %; the regression this guards was 15 % (radius 25) and 31 %
    // (radius 50) at 10 us over the conductor.
    for (const temref::Case& c : temref::CASES) {
        if (c.kind != temref::Kind::Circle) continue;
        SOUNDING S = temtest::central(50, {100}, {});
        install_earth(S, temref::EARTHS[c.earth]);
        for (int i = 0; i < temref::NTIMES; ++i) {
            const double t = temref::TIMES[i];
            real T[100] = {real(t), real(t)}, Y[100];
            integer N = 100;
            TemKernelState K;
            TEMFRW(T, Y, N, real(c.a), S, K);
            ASSERT_GE(N, 1) << name(c);
            ASSERT_NEAR(T[N - 1] / t, 1.0, 1e-6);
            // The central-loop form: Y = -dBz/dt a^3 / 3 per ampere.
            const double dbdt = -3 * Y[N - 1] / (c.a * c.a * c.a);
            EXPECT_NEAR(dbdt / c.value[i], 1.0, 2e-3) << name(c) << " t " << t;
        }
    }
}

TEST_F(TemForward, CoincidentLoopAgainstTheReferenceTables) {
    // Whole forward runs of coincident loops (the circle of the square's area)
    // with a gate at every table time: microvolts per ampere, within 0.5 %.
    for (const temref::Case& c : temref::CASES) {
        if (c.kind != temref::Kind::Coincident) continue;
        const real L = real(c.a * std::sqrt(M_PI));
        SOUNDING S = temtest::make_tem(TYPENAMES::COINCIDENTLOOP, L, L, 0, 0, {table_gates()});
        S.VUNIT = UNITLABELS::UVAMP;
        install_earth(S, temref::EARTHS[c.earth]);
        CALC_TEM(S);
        ASSERT_TRUE(S.LSYNTH) << name(c);
        for (int i = 0; i < temref::NTIMES; ++i)
            EXPECT_NEAR(S.SVOLT(i + 1, 1) / (c.value[i] * 1e6), 1.0, 5e-3) << name(c) << " t " << temref::TIMES[i];
    }
}

TEST_F(TemForward, CentralAndFixedLoopsAgainstTheReferenceTables) {
    // Whole forward runs of square central loops and of fixed loops with the
    // receiver off the centre, in an elongated loop, near a corner and
    // outside, against the rectangles of the tables (their sides' sectors
    // integrated in long double): within 0.5 % from 10 us. Replacing each side
    // by one circle of its equivalent radius had been up to 5 % off at the
    // centre of a square and 200 % off-centre. The observed voltages are 1,
    // so outside the loop the synthetics turn the field's sign.
    for (const temref::Case& c : temref::CASES) {
        if (c.kind != temref::Kind::Rectangle) continue;
        const bool central = c.cx == 0 && c.cy == 0 && c.x == c.y;
        SOUNDING S = temtest::make_tem(central ? TYPENAMES::CENTRALLOOP : TYPENAMES::FIXEDLOOP, real(c.x), real(c.y),
                                       real(c.cx), real(c.cy), {table_gates()});
        install_earth(S, temref::EARTHS[c.earth]);
        CALC_TEM(S);
        ASSERT_TRUE(S.LSYNTH) << name(c);
        const double sign = RECEIVEROUTSIDE(real(c.x), real(c.y), real(c.cx), real(c.cy)) ? 1 : -1;
        for (int i = 0; i < temref::NTIMES; ++i)
            EXPECT_NEAR(S.SVOLT(i + 1, 1) / (sign * c.value[i] * 1e9), 1.0, 5e-3)
                << name(c) << " t " << temref::TIMES[i];
    }
}
