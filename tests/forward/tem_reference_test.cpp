// The double-precision references of the TEM tests checked first where closed
// forms exist, and the frequency-domain field of the forward routine checked
// against them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <thread>
#include <vector>

#include "forward/tem_field.h"
#include "tests/forward/tem_forward_fixture.h"

using namespace qv;
using temtest::Earth;

TEST(TemReference, TalbotContourCarriesTheHalfSpaceToWardAndHohmann) {
    // The Laplace-domain closed form of the half-space, inverted along the
    // contour, against the time-domain closed form from 10 us to 100 ms: for
    // single half-spaces and for the difference of two, which is what the
    // layered reference inverts (late over a resistive basement it nearly
    // cancels the half-space of layer 1).
    const double a = 56;
    struct Case {
        double rho, minus;  // half-space, and the one subtracted (0: none)
    };
    const Case cases[] = {{10, 0}, {100, 0}, {1000, 0}, {300, 100}, {10, 1000}};
    for (const Case& c : cases) {
        for (double t = 1e-5; t <= 0.1001; t *= std::sqrt(std::sqrt(10.0))) {
            auto laplace = [&](std::complex<double> s) {
                std::complex<double> b = temtest::halfspace_central_laplace(1 / c.rho, a, s);
                if (c.minus > 0) b -= temtest::halfspace_central_laplace(1 / c.minus, a, s);
                return b;
            };
            double ref = temtest::wh_central_dbdt(1, 1 / c.rho, a, t);
            double scale = std::fabs(ref);
            if (c.minus > 0) {
                const double other = temtest::wh_central_dbdt(1, 1 / c.minus, a, t);
                ref -= other;
                scale = std::max(scale, std::fabs(other));
            }
            EXPECT_NEAR(-temtest::talbot(laplace, t), ref, 3e-6 * scale) << c.rho << " - " << c.minus << " t " << t;
        }
    }
}

namespace {

// The central-loop and coincident kernels of the forward routine from the
// reference's wavenumber integral: with omega = 2u / (mu0 sigma1 R^2),
// HZWIRE(u) = 2 R^2 Re I2 and HZCOIL(u) = R Re I1, I2 and I1 the integrals of
// lambda^2 J1 and lambda J1^2 times the layers' difference at s = i omega.
double reference_kernel(const Earth& e, double R, double u, bool coincident) {
    const double omega = 2 * u * e.rho[0] / (temtest::MU0 * R * R);
    const std::complex<double> s(0, omega);
    return coincident ? R * temtest::difference_integral(e, R, s, 1, 2).real()
                      : 2 * R * R * temtest::difference_integral(e, R, s, 2, 1).real();
}

}  // namespace

TEST_F(TemForward, LayersFieldAgainstADirectWavenumberIntegral) {
    // The field that the time transform reads, over the whole frequency range
    // of a call, against Gauss-Legendre integration over the wavenumber: to
    // 1e-5 of itself below its peak, where the late transient is made, and
    // to 1e-4 of the peak above it, where the J1 filter meets a loop many
    // skin depths wide (late in the transient the time transform cancels the
    // field some 1e4-fold, but that error is smooth in frequency and leaves
    // the response within 1e-4).
    struct Case {
        Earth e;
        real R;
        bool coincident;
    };
    const Case cases[] = {{{{100, 10, 300}, {20, 40}}, 28, false},
                          {{{20, 500, 5}, {15, 40}}, 56, false},
                          {{{300, 30, 1000}, {50, 20}}, 56, true},
                          {{{100, 1000, 100}, {30, 60}}, 56, true}};
    for (const Case& c : cases) {
        SOUNDING S = temtest::central(100, c.e.rho, c.e.h);
        if (c.coincident) S.STYPE = TYPENAMES::COINCIDENTLOOP;
        real T[100] = {1e-5f, 0.13f}, Y[100];
        integer N = 100;
        TemKernelState K;
        TEMFRW(T, Y, N, c.R, S, K);
        ASSERT_GT(N, 0);
        std::vector<double> u, ref;
        double peak = 0, upeak = 0;
        for (double lu = std::log10(K.TABLE.UMIN) + 0.01; lu <= std::log10(K.TABLE.UMAX); lu += 0.25) {
            u.push_back(std::pow(10.0, lu));
            ref.push_back(reference_kernel(c.e, c.R, u.back(), c.coincident));
            if (std::fabs(ref.back()) > peak) peak = std::fabs(ref.back()), upeak = u.back();
        }
        for (std::size_t i = 0; i < u.size(); ++i) {
            const real v = c.coincident ? HZCOIL(real(u[i]), K) : HZWIRE(real(u[i]), K);
            const double below = std::min(1.0, u[i] / upeak);
            EXPECT_NEAR(v, ref[i], 1e-5 * std::fabs(ref[i]) + 1e-4 * peak * below * below)
                << c.e.rho[1] << " u " << u[i];
        }
    }
}

namespace {

using lcplx = std::complex<long double>;

// What the layer below the half-space of layer 1 does at the surface of a
// two-layer earth, in the kernels' units (wavenumbers in inverse skin depths
// of layer 1, T the first layer's thickness in them, S2 the second layer's
// conductivity over the first's): the vertical wavenumbers u1, u2 and the
// surface wavenumber Y = u1 (1 - r E) / (1 + r E) of the reflection factor
// r = (u1 - u2) / (u1 + u2) and E = exp(-2 u1 T). The difference the kernels
// carry, 1/(lambda + u1) - 1/(lambda + Y), is formed as
// -2 u1 r E / ((1 + r E)(lambda + u1)(lambda + Y)), free of cancellation.
struct TwoLayerReflection {
    lcplx u1, Y, A, diff;
    TwoLayerReflection(long double lambda, long double S2, long double T) {
        u1 = std::sqrt(lcplx(lambda * lambda, 2.0L));
        const lcplx u2 = std::sqrt(lcplx(lambda * lambda, 2.0L * S2));
        const lcplx rE = (u1 - u2) / (u1 + u2) * std::exp(-2.0L * u1 * T);
        A = (1.0L - rE) / (1.0L + rE);
        Y = u1 * A;
        diff = -2.0L * u1 * rE / ((1.0L + rE) * (lambda + u1) * (lambda + Y));
    }
};

}  // namespace

TEST_F(TemForward, WavenumberKernelsAgainstTheTwoLayerReflectionFactor) {
    // The wavenumber kernels of the two fields (lambda^2 and lambda times the
    // difference the layers make) and the recursion under them, at the
    // frequency the kernels were last evaluated at, against the closed form
    // of a two-layer earth: conductive and resistive basements, a layer thin
    // and one so thick that it hides the basement, over the wavenumbers that
    // carry the transforms. The tolerance holds the kernels' single precision
    // and, against the size of the terms whose difference they are, the
    // e^-21 below which the recursion lets a layer hide the ones beneath it.
    struct Case {
        double rho1, rho2, h, R;
    };
    const Case cases[] = {{10, 1000, 20, 50}, {1000, 1, 20, 50}, {100, 120, 30, 50}, {100, 10, 1, 50},
                          {5, 500, 40, 10}};
    for (const Case& c : cases) {
        SOUNDING S = temtest::central(2 * c.R, {c.rho1, c.rho2}, {c.h});
        real T[100] = {1e-5f, 0.1f}, Y[100];
        integer N = 100;
        TemKernelState K;
        TEMFRW(T, Y, N, real(c.R), S, K);
        ASSERT_GT(N, 0);
        for (double U : {0.05, 3.0, 200.0}) {
            if (U < K.TABLE.UMIN || U > K.TABLE.UMAX) continue;
            // The field at U leaves the layers in skin depths of that frequency.
            HZWIRE(real(U), K);
            const long double thick = c.h * std::sqrt(U) / c.R;
            for (double lambda = 0.01; lambda <= 100.0; lambda *= std::sqrt(10.0)) {
                SCOPED_TRACE(testing::Message() << c.rho1 << " over " << c.rho2 << " below " << c.h << " m, u "
                                                << U << ", lambda " << lambda << ", layer " << double(thick));
                const TwoLayerReflection ref(lambda, c.rho1 / c.rho2, thick);
                const double d = double(ref.diff.real());
                const double terms = 1 / double(std::abs((long double)lambda + ref.u1));
                EXPECT_NEAR(FGC(real(lambda), K), lambda * d, lambda * (2e-6 * std::fabs(d) + 1e-8 * terms));
                EXPECT_NEAR(FG(real(lambda), K), lambda * lambda * d,
                            lambda * lambda * (2e-6 * std::fabs(d) + 1e-8 * terms));
                std::complex<real> B, A;
                TRECUR1(real(lambda * lambda), B, A, K);
                EXPECT_NEAR(B.real(), double(ref.u1.real()), 1e-6 * double(std::abs(ref.u1)));
                EXPECT_NEAR(B.imag(), double(ref.u1.imag()), 1e-6 * double(std::abs(ref.u1)));
                EXPECT_NEAR(A.real(), double(ref.A.real()), 1e-6 * double(std::abs(ref.A)));
                EXPECT_NEAR(A.imag(), double(ref.A.imag()), 1e-6 * double(std::abs(ref.A)));
            }
        }
    }
}

// Each run's layers live in the state its caller passes: two states filled by
// two TEMFRW calls give each its own kernel values, whichever call came last,
// and a state given to no call gives none; two runs on two threads at once
// give the bits of each alone.
TEST_F(TemForward, KernelsReadTheLayersOfTheStateTheyArePassed) {
    const SOUNDING resistive = temtest::central(100, {100, 1000, 10}, {20, 40});
    const SOUNDING conductive = temtest::central(100, {100, 5, 300}, {20, 40});
    auto run = [](const SOUNDING& S, TemKernelState& K, std::vector<real>& Y) {
        real T[100] = {1e-5f, 0.1f};
        Y.assign(100, 0.0f);
        integer N = 100;
        TEMFRW(T, Y.data(), N, 50, S, K);
        Y.resize(std::size_t(std::max<integer>(N, 0)));
    };
    const std::vector<double> us = {0.05, 3.0, 200.0};
    auto fields = [&](TemKernelState& K) {
        std::vector<real> f;
        for (double u : us) f.push_back(HZWIRE(real(u), K));
        return f;
    };
    TemKernelState a, b, none;
    std::vector<real> ya, yb;
    run(resistive, a, ya);
    const std::vector<real> alone = fields(a);
    run(conductive, b, yb);
    EXPECT_EQ(fields(a), alone);
    EXPECT_NE(fields(b), alone);
    for (real v : fields(none)) EXPECT_EQ(v, 0.0f);

    std::vector<real> ya2, yb2;
    {
        TemKernelState ka, kb;
        std::thread first([&] { run(resistive, ka, ya2); });
        std::thread second([&] { run(conductive, kb, yb2); });
        first.join();
        second.join();
    }
    ASSERT_FALSE(ya.empty());
    EXPECT_EQ(ya2, ya);
    EXPECT_EQ(yb2, yb);
}
