#include "forward/tem_receiver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "lib/spline.h"
#include "tests/forward/tem_fixture.h"

using namespace qv;

TEST(TemReceiver, AreaOfTheFixedResponseFromTimeZero) {
    // Samples 0.25 us apart from 0.25 us on, the response 0 at time 0.
    double area = 0;
    for (integer i = 0; i < NRXRESP16; ++i) area += RXRESP16_AMP[i] * (i + 1 < NRXRESP16 ? 1.0 : 0.5);
    area *= 0.00025;
    EXPECT_NEAR(SYSMAG(RXRESP16_AMP, RXRESP16_TIME, NRXRESP16), area, 1e-7);
    EXPECT_EQ(SYSMAG(RXRESP16_AMP, RXRESP16_TIME, 0), 1.0f);
}

TEST(TemReceiver, GeneratedResponseHasTheOscillatorsUnitArea) {
    // The impulse response exp(-z w t) sin(sqrt(1 - z^2) w t) / sqrt(1 - z^2)
    // integrates to 1 / w; with times in ms the area is 1000 / w.
    struct Case {
        real dt, w0;
    };
    for (const Case& c : {Case{5e-8f, 4.4e6f}, Case{1.2e-6f, 183000.0f}}) {
        RXSAMPLES rx;
        GENRXRESPONSE(c.dt, c.w0, rx);
        EXPECT_GT(rx.N, 10);
        EXPECT_LE(rx.N, 40);
        EXPECT_NEAR(SYSMAG(rx.Y, rx.T, rx.N) / (1000.0 / c.w0), 1.0, 0.01);
        EXPECT_NEAR(rx.T[0], c.dt * 1000, 1e-9);
    }
}

TEST(TemReceiver, ConvolutionWithASlowResponseKeepsItsValue) {
    // A response that does not change over the receiver's few microseconds
    // passes the normalised convolution unchanged.
    const SplineState sp = temtest::spline_of([](double) { return 2.5; }, 0, 1, 20, false);
    integer hint = 0;
    RXSAMPLES rx;
    GENRXRESPONSE(5e-8f, 4.4e6f, rx);
    const real mag = SYSMAG(rx.Y, rx.T, rx.N);
    for (real x : {0.05f, 0.3f, 0.9f}) EXPECT_NEAR(SYSCN2(x, rx.Y, rx.T, rx.N, 0, sp, hint) / mag, 2.5, 1e-5);
    const real mag16 = SYSMAG(RXRESP16_AMP, RXRESP16_TIME, NRXRESP16);
    EXPECT_NEAR(SYSCN2(0.5f, RXRESP16_AMP, RXRESP16_TIME, NRXRESP16, 0.02f, sp, hint) / mag16, 2.5, 1e-5);
}

TEST(TemReceiver, ConvolutionIsCutAtTheLowerLimit) {
    // s = 2 and a response growing linearly from 0 (Y = T): the trapezoid rule
    // is exact, and the integral of 2 tau from 0 to the cut c is c^2.
    const SplineState sp = temtest::spline_of([](double) { return 2.0; }, 0, 10, 11, false);
    integer hint = 0;
    const real T[] = {1, 2, 3, 4, 5};
    const real Y[] = {1, 2, 3, 4, 5};
    struct Case {
        real x, a, expected;
    };
    const Case cases[] = {
        {3.7f, 0.5f, 3.2f * 3.2f},  // cut inside the samples
        {1.2f, 0.5f, 0.7f * 0.7f},  // cut inside the first interval
        {9.0f, 0.5f, 25.0f},        // every sample taken
        {0.4f, 0.5f, 0.0f},         // before the lower limit
    };
    for (const Case& c : cases) EXPECT_NEAR(SYSCN2(c.x, Y, T, 5, c.a, sp, hint), c.expected, 1e-4) << c.x;
    EXPECT_EQ(SYSCN2(3.0f, Y, T, 0, 0.5f, sp, hint), 0.0f);
}
