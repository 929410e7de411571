#include "lib/graph_frame.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace qv;

namespace {

const real kFrameNaN = std::numeric_limits<real>::quiet_NaN();
const real kFrameInf = std::numeric_limits<real>::infinity();

// A log-log frame like the data panels': origin (1.5, 0.75), x from 10**-1
// over 4 decades of 1.25 units, y from 10**0 over 3 decades of 1.25 units.
GNFRAME log_frame(real xlen = 1.25f, real ylen = 1.25f) {
    GNFRAME g;
    g.XORG = 1.5f;
    g.YORG = 0.75f;
    g.XLEN = xlen;
    g.YLEN = ylen;
    g.LLOGX = true;
    g.LLOGY = true;
    g.NDIVX = 4;
    g.NDIVY = 3;
    g.IEXPX = -1;
    g.IEXPY = 0;
    FINDAS(g);
    return g;
}

// A linear frame: x from 10 in 4 steps of 5 world units, 2 plot units each;
// y from -20 in 5 steps of 10, 1.5 plot units each.
GNFRAME linear_frame(real xlen = 2.0f, real ylen = 1.5f) {
    GNFRAME g;
    g.XORG = 2.0f;
    g.YORG = 1.0f;
    g.XLEN = xlen;
    g.YLEN = ylen;
    g.XMIN = 10;
    g.XSTEP = 5;
    g.NDIVX = 4;
    g.IEXPX = 5;
    g.YMIN = -20;
    g.YSTEP = 10;
    g.NDIVY = 5;
    g.IEXPY = 5;
    FINDAS(g);
    return g;
}

// Distance in units of the larger magnitude, for values of either sign.
double rel(double a, double b) {
    double s = std::max({std::fabs(a), std::fabs(b), 1e-300});
    return std::fabs(a - b) / s;
}

// A step that a reader would call round: a power of ten times a multiple of
// one eighth (1, 1.25, 2, 2.5, 4, 5, 8 ...), with at most three figures.
bool round_step(double step) {
    double p = std::pow(10.0, std::floor(std::log10(step)));
    double m8 = step / p * 8;
    return std::fabs(m8 - std::round(m8)) < 1e-3;
}

}  // namespace

// ---- LINNX ---------------------------------------------------------------------

TEST(GraphFrameLinnx, WorkedExamples) {
    struct Case {
        real vmin, vmax;
        real start, step;
        integer ndiv;
    };
    const Case cases[] = {
        {1.3f, 8.7f, 1, 2, 4},
        {0, 1, 0, 0.5f, 2},
        {5, 5, -5, 5, 4},         // an empty range is widened by 10 each side
        {10, 0, 0, 0.5f, 2},      // a reversed range is taken as 0..1
        {kFrameNaN, 3, 0, 0.5f, 2},    // so is a NaN one
        {2, kFrameNaN, 0, 0.5f, 2},
        {0, 100, 0, 50, 2},
        {-3, 7, -5, 2.5f, 5},     // half steps when a whole step leaves slack on top
        {20, 300, 0, 100, 3},     // six steps of 50 become three of 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vmin) + " .. " + std::to_string(c.vmax));
        real start = 99, step = 99;
        integer ndiv = 99, nsub = 99;
        LINNX(c.vmin, c.vmax, start, step, ndiv, nsub);
        EXPECT_NEAR(start, c.start, 1e-5 * std::max(1.0f, std::fabs(c.start)));
        EXPECT_NEAR(step, c.step, 1e-5 * c.step);
        EXPECT_EQ(ndiv, c.ndiv);
        EXPECT_EQ(nsub, 5);
    }
}

// Over ranges of every size, sign and offset the chosen axis covers the range,
// leaves less than a step of slack at either end, has 1..5 divisions and a
// round step.
TEST(GraphFrameLinnx, AxisCoversEveryRangeWithRoundSteps) {
    const double offsets[] = {-7.3, -1, -0.2, 0, 0.15, 1, 3.7, 123.4};
    const double widths[] = {0.013, 0.1, 0.37, 1, 2.2, 5, 9.9, 41, 100, 777};
    int checked = 0;
    for (int e = -9; e <= 9; ++e) {
        double scale = std::pow(10.0, e);
        for (double o : offsets) {
            for (double w : widths) {
                real lo = real(o * scale), hi = real((o + w) * scale);
                if (!(hi > lo)) continue;
                SCOPED_TRACE(std::to_string(lo) + " .. " + std::to_string(hi) + " e" +
                             std::to_string(e));
                real start = 0, step = 0;
                integer ndiv = 0, nsub = 0;
                LINNX(lo, hi, start, step, ndiv, nsub);
                ASSERT_TRUE(std::isfinite(start));
                ASSERT_GT(step, 0);
                EXPECT_EQ(nsub, 5);
                EXPECT_GE(ndiv, 1);
                EXPECT_LE(ndiv, 5);
                double top = double(start) + ndiv * double(step);
                double tol = 1e-5 * (std::fabs(double(start)) + std::fabs(top));
                EXPECT_LE(start, lo + tol);
                EXPECT_GE(top, hi - tol);
                EXPECT_LE(lo - double(start), step + tol);
                EXPECT_LE(top - hi, step + tol);
                EXPECT_TRUE(round_step(step)) << step;
                // The ends of the range are on the axis as the frame sees it.
                GNFRAME g;
                g.XMIN = start;
                g.XSTEP = step;
                g.NDIVX = ndiv;
                g.LLOGY = true;
                g.NDIVY = 1;
                // (Decimal ends may miss by the rounding of START + NDIV*STEP.)
                real lo_in = std::nextafter(std::nextafter(lo, hi), hi);
                real hi_in = std::nextafter(std::nextafter(hi, lo), lo);
                EXPECT_TRUE(LINGRAPH(lo_in, 1.0f, g));
                EXPECT_TRUE(LINGRAPH(hi_in, 1.0f, g));
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

// Whole-number data ranges get axes that hold their ends exactly: a point at
// the data minimum is never off the axis by a rounding of the scale.
TEST(GraphFrameLinnx, WholeNumberEndsLieOnTheAxis) {
    for (int a = -60; a <= 60; a += 3) {
        for (int w = 1; w <= 40; ++w) {
            real lo = real(a), hi = real(a + w);
            real start = 0, step = 0;
            integer ndiv = 0, nsub = 0;
            LINNX(lo, hi, start, step, ndiv, nsub);
            GNFRAME g;
            g.XMIN = start;
            g.XSTEP = step;
            g.NDIVX = ndiv;
            g.YSTEP = 1;
            g.NDIVY = 1;
            EXPECT_TRUE(LINGRAPH(lo, 0.0f, g)) << lo << " .. " << hi << ": " << start;
            EXPECT_TRUE(LINGRAPH(hi, 0.0f, g)) << lo << " .. " << hi << ": " << start << " + "
                                               << ndiv << " * " << step;
        }
    }
}

// Ranges at the edge of single precision still end with a usable axis: finite,
// a positive step, 1..5 divisions, and holding the range when it is finite.
TEST(GraphFrameLinnx, DegenerateRangesEndCleanly) {
    struct Case {
        real vmin, vmax;
        bool covers;
    };
    const Case cases[] = {
        {kFrameInf, kFrameInf, false},
        {-kFrameInf, kFrameInf, false},
        {0, kFrameInf, false},
        {kFrameNaN, kFrameNaN, false},
        {-FLT_MAX, FLT_MAX, false},
        {FLT_MAX, FLT_MAX, false},
        {1e30f, 1e30f, true},
        {-1e30f, 1e30f, true},
        {1e10f, 1e10f, true},      // 10 either side is lost beside 1e10
        {1e15f, 1e15f, true},
        {-3e12f, -3e12f, true},
        {1e10f, 1e10f + 1024, true},  // one unit in the last place
        {1e7f, 1e7f + 1, true},
        {1.0e-40f, 2.0e-40f, true},   // subnormal: taken as empty
        {0, 1.4e-45f, true},
        {1e-20f, 1.0000001e-20f, true},
        {1e14f, 1.0000001e14f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vmin) + " .. " + std::to_string(c.vmax));
        real start = 0, step = 0;
        integer ndiv = 0, nsub = 0;
        LINNX(c.vmin, c.vmax, start, step, ndiv, nsub);
        ASSERT_TRUE(std::isfinite(start));
        ASSERT_TRUE(std::isfinite(step));
        ASSERT_GT(step, 0);
        EXPECT_GE(ndiv, 1);
        EXPECT_LE(ndiv, 5);
        real top = start + real(ndiv) * step;
        EXPECT_GT(top, start);
        if (c.covers) {
            // Where the width is near the precision of the ends, the scaled
            // arithmetic may round by some units in the last place.
            real tol = 1e-5f * std::max(std::fabs(c.vmin), std::fabs(c.vmax));
            EXPECT_LE(start, c.vmin + tol);
            EXPECT_GE(top, c.vmax - tol);
        }
        // The axis can be drawn: its frame derives a finite transform.
        GNFRAME g;
        g.XLEN = 1;
        g.YLEN = 1;
        g.NDIVX = ndiv;
        g.NDIVY = 1;
        g.XMIN = start;
        g.XSTEP = step;
        g.YSTEP = 1;
        FINDAS(g);
        EXPECT_TRUE(std::isfinite(g.XSCL) && g.XSCL != 0);
        EXPECT_TRUE(std::isfinite(g.XOFF));
    }
}

// ---- LOGNX and LOG2NX -------------------------------------------------------------

TEST(GraphFrameLognx, WorkedExamples) {
    struct Case {
        real vmin, vmax;
        integer imin, imax;
    };
    const Case cases[] = {
        {0.5f, 200, -1, 3},
        {1.5f, 20, 0, 2},
        {0, 0, -21, -20},
        {1, 1, 0, 1},
        {0.05f, 0.05f, -2, -1},
        {-100, 100, 2, 3},       // signs are dropped
        {1000, 1, 3, 4},         // reversed: one decade from the first value
        {kFrameNaN, 50, 0, 2},        // a NaN bound counts as 1
        {kFrameInf, kFrameInf, 38, 39},    // an infinite one as the largest real
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vmin) + " .. " + std::to_string(c.vmax));
        integer imin = 99, imax = 99;
        LOGNX(c.vmin, c.vmax, imin, imax);
        EXPECT_EQ(imin, c.imin);
        EXPECT_EQ(imax, c.imax);
    }
}

// The decades cover the range, with at most the one extra decade the rule adds
// below an exact power of ten, and never fewer than one.
TEST(GraphFrameLognx, DecadesCoverTheRange) {
    const double mantissas[] = {1, 1.01, 1.5, 2, 3.16, 5, 9.99};
    std::vector<double> values;
    for (int e = -15; e <= 18; ++e)
        for (double m : mantissas) values.push_back(m * std::pow(10.0, e));
    for (std::size_t i = 0; i < values.size(); i += 3) {
        for (std::size_t j = i; j < values.size(); j += 5) {
            real a = real(values[i]), b = real(values[j]);
            SCOPED_TRACE(std::to_string(a) + " .. " + std::to_string(b));
            integer imin = 0, imax = 0;
            LOGNX(a, b, imin, imax);
            EXPECT_GT(imax, imin);
            EXPECT_LE(std::pow(10.0, imin), a * (1 + 1e-6));
            EXPECT_GE(std::pow(10.0, imax), b * (1 - 1e-6));
            EXPECT_GE(imin, std::floor(std::log10(double(a))) - 1);
            EXPECT_LE(imax, std::max(std::ceil(std::log10(double(b))), imin + 1.0) + 1);
        }
    }
}

TEST(GraphFrameLognx, PowersOfTwo) {
    struct Case {
        real vmin, vmax;
        integer imin, imax;
    };
    const Case cases[] = {
        {3, 12, 1, 4},
        {0.3f, 0.7f, -2, 0},
        {12, 3, 3, 2},   // no correction of an empty result
    };
    for (const Case& c : cases) {
        integer imin = 99, imax = 99;
        LOG2NX(c.vmin, c.vmax, imin, imax);
        EXPECT_EQ(imin, c.imin) << c.vmin;
        EXPECT_EQ(imax, c.imax) << c.vmax;
    }
    // A zero bound has no logarithm; it counts as the smallest positive real.
    integer imin = 0, imax = 0;
    LOG2NX(0, 5, imin, imax);
    EXPECT_GE(imin, -151);
    EXPECT_LE(imin, -148);
    EXPECT_EQ(imax, 3);
    LOG2NX(kFrameNaN, kFrameInf, imin, imax);
    EXPECT_EQ(imin, 0);
    EXPECT_EQ(imax, 129);
}

// ---- transform ------------------------------------------------------------------

TEST(GraphFrameTransform, DerivedScaleOffsetAndClip) {
    struct Case {
        const char* what;
        GNFRAME g;
        real xscl, xoff, xlo, xhi, yscl, yoff, ylo, yhi;
    };
    const Case cases[] = {
        {"log", log_frame(), 1, 1.25f, -0.001f, 5.001f, 1, 0, -0.001f, 3.751f},
        {"reversed log", log_frame(-1.25f, -1.25f), 1, -1.25f, -5.101f, -0.051f, 1, 0,
         -3.749f, -0.001f},
        {"linear", linear_frame(), 0.4f, -4, -0.001f, 8.001f, 0.15f, 3, -0.001f, 7.501f},
        {"reversed linear", linear_frame(-2, -1.5f), -0.4f, 4, -8.101f, -0.051f, -0.15f, -3,
         -7.499f, -0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(c.g.XSCL, c.xscl);
        EXPECT_FLOAT_EQ(c.g.XOFF, c.xoff);
        EXPECT_FLOAT_EQ(c.g.XCLIPLO, c.xlo);
        EXPECT_FLOAT_EQ(c.g.XCLIPHI, c.xhi);
        EXPECT_FLOAT_EQ(c.g.YSCL, c.yscl);
        EXPECT_FLOAT_EQ(c.g.YOFF, c.yoff);
        EXPECT_FLOAT_EQ(c.g.YCLIPLO, c.ylo);
        EXPECT_FLOAT_EQ(c.g.YCLIPHI, c.yhi);
    }
    // The worked numbers: 4 decades of -1.25 units on both axes.
    GNFRAME g;
    g.LLOGX = g.LLOGY = true;
    g.XLEN = g.YLEN = -1.25f;
    g.NDIVX = g.NDIVY = 4;
    FINDAS(g);
    EXPECT_FLOAT_EQ(g.XCLIPLO, -5.101f);
    EXPECT_FLOAT_EQ(g.XCLIPHI, -0.051f);
    EXPECT_FLOAT_EQ(g.YCLIPLO, -4.999f);
    EXPECT_FLOAT_EQ(g.YCLIPHI, -0.001f);
}

// Plot positions are the number of divisions (or decades) from the axis start
// times the division length, measured from the frame's origin.
TEST(GraphFrameTransform, PlotPositionsFromAxisGeometry) {
    struct Case {
        const char* what;
        GNFRAME g;
        real x, px, y, py;
    };
    const Case cases[] = {
        {"linear start", linear_frame(), 10, 0, -20, 0},
        {"linear inside", linear_frame(), 20, 4, 5, 3.75f},
        {"linear end", linear_frame(), 30, 8, 30, 7.5f},
        {"linear outside", linear_frame(), 0, -4, -40, -3},
        {"reversed linear", linear_frame(-2, -1.5f), 20, -4, 5, -3.75f},
        {"log start", log_frame(), 0.1f, 0, 1, 0},
        {"log inside", log_frame(), 100, 3.75f, 10, 1.25f},
        {"log sign dropped", log_frame(), -100, 3.75f, -10, 1.25f},
        {"log between decades", log_frame(), std::sqrt(10.0f), 1.875f, 1000, 3.75f},
        {"reversed log", log_frame(-1.25f, -1.25f), 100, -3.75f, 10, -1.25f},
        {"NaN lands on the origin", log_frame(), kFrameNaN, 0, kFrameNaN, 0},
        {"NaN on a linear axis", linear_frame(), kFrameNaN, 0, kFrameNaN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(PLOFX(c.x, c.g), c.px, 1e-5);
        EXPECT_NEAR(PLOFY(c.y, c.g), c.py, 1e-5);
        real px = 99, py = 99;
        PLOF_XY(c.x, c.y, px, py, c.g);
        EXPECT_EQ(px, PLOFX(c.x, c.g));
        EXPECT_EQ(py, PLOFY(c.y, c.g));
    }
    // A log frame whose transform was never derived still maps log values.
    GNFRAME raw;
    raw.LLOGX = true;
    raw.XLEN = 1.25f;
    EXPECT_NEAR(PLOFX(100.0f, raw), 2.5f, 1e-6);
    // A positive scale on a log axis stretches it, both ways.
    GNFRAME stretched = log_frame();
    stretched.XSCL = 2;
    EXPECT_NEAR(PLOFX(100.0f, stretched), 2 * 1.25f * 2 + 1.25f, 1e-5);
    EXPECT_NEAR(XOFPL(6.25f + stretched.XORG, stretched), 100, 1e-3);
}

// World -> plot -> page -> world gives the value back on every kind of axis.
TEST(GraphFrameTransform, RoundTripThroughThePage) {
    struct Case {
        const char* what;
        GNFRAME g;
    };
    const Case cases[] = {
        {"linear", linear_frame()},
        {"reversed linear", linear_frame(-2, -1.5f)},
        {"log", log_frame()},
        {"reversed log", log_frame(-1.25f, -1.25f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = -4; i <= 24; ++i) {
            real wx, wy;
            if (c.g.LLOGX) {
                wx = real(std::pow(10.0, -1.5 + 0.25 * i));
                wy = real(std::pow(10.0, -0.5 + 0.2 * i));
            } else {
                wx = 8.0f + 1.1f * real(i);
                wy = -23.0f + 2.3f * real(i);
            }
            real px = PLOFX(wx, c.g) + c.g.XORG;
            real py = PLOFY(wy, c.g) + c.g.YORG;
            EXPECT_LT(rel(XOFPL(px, c.g), wx), 2e-5) << wx;
            EXPECT_LT(rel(YOFPL(py, c.g), wy), 2e-5) << wy;
        }
        // The origin of the page frame is the start of both axes.
        real x0 = c.g.LLOGX ? 0.1f : 10.0f, y0 = c.g.LLOGY ? 1.0f : -20.0f;
        EXPECT_LT(rel(XOFPL(c.g.XORG, c.g), x0), 1e-6);
        EXPECT_LT(rel(YOFPL(c.g.YORG, c.g), y0), 1e-6);
    }
    // A negative value on a log axis comes back as its magnitude.
    GNFRAME g = log_frame();
    EXPECT_LT(rel(XOFPL(PLOFX(-50.0f, g) + g.XORG, g), 50), 2e-5);
}

TEST(GraphFrameTransform, WorldUnitsPerPlotUnit) {
    real wx = 0, wy = 0;
    GET_WSCL(wx, wy, linear_frame());
    EXPECT_FLOAT_EQ(wx, 2.5f);
    EXPECT_FLOAT_EQ(wy, 10.0f / 1.5f);
    GET_WSCL(wx, wy, log_frame());
    EXPECT_EQ(wx, 1);
    EXPECT_EQ(wy, 1);
    GNFRAME flat = linear_frame();
    flat.XLEN = 0;
    GET_WSCL(wx, wy, flat);
    EXPECT_EQ(wx, 0);
}

// Corrupt or never-scaled frames: no division by zero, no NaN or infinity out
// of a transform, the world value of a collapsed axis is its start.
TEST(GraphFrameTransform, DegenerateFramesGiveFiniteAnswers) {
    GNFRAME zero_step = linear_frame();
    zero_step.XSTEP = 0;
    FINDASX(zero_step);
    EXPECT_EQ(zero_step.XSCL, 0);
    EXPECT_EQ(zero_step.XOFF, 0);
    EXPECT_EQ(PLOFX(25.0f, zero_step), 0);
    EXPECT_EQ(XOFPL(4.0f, zero_step), 10);

    GNFRAME zero_len = log_frame();
    zero_len.XLEN = 0;
    FINDASX(zero_len);
    EXPECT_EQ(XOFPL(3.0f, zero_len), 0.1f);

    GNFRAME nan_frame = linear_frame();
    nan_frame.YSTEP = kFrameNaN;
    nan_frame.XOFF = kFrameNaN;
    FINDASY(nan_frame);
    EXPECT_EQ(PLOFX(20.0f, nan_frame), 0);
    EXPECT_EQ(PLOFY(5.0f, nan_frame), 0);
    EXPECT_TRUE(std::isfinite(XOFPL(3.0f, nan_frame)));
    EXPECT_TRUE(std::isfinite(YOFPL(3.0f, nan_frame)));

    GNFRAME all_zero;  // what the converter stores
    EXPECT_EQ(PLOFX(5.0f, all_zero), 0);
    EXPECT_EQ(XOFPL(5.0f, all_zero), 0);
    all_zero.LLOGY = true;
    EXPECT_EQ(YOFPL(5.0f, all_zero), 1);

    // Infinite world values and pages far off: finite, on the right side.
    GNFRAME lin = linear_frame();
    EXPECT_EQ(PLOFX(kFrameInf, lin), PLOTFAR);
    EXPECT_EQ(PLOFY(-kFrameInf, lin), -PLOTFAR);
    GNFRAME lg = log_frame();
    EXPECT_EQ(PLOFX(kFrameInf, lg), PLOTFAR);
    EXPECT_NEAR(PLOFX(0.0f, lg), -20 * 1.25f + 1.25f, 1e-4);
    real far = XOFPL(1.0e6f, lg);
    EXPECT_EQ(far, FLT_MAX);
    EXPECT_EQ(XOFPL(-1.0e6f, lg), 0);
    GNFRAME tiny = linear_frame();
    tiny.XSCL = 1e-30f;
    EXPECT_EQ(XOFPL(1.0e10f, tiny), FLT_MAX);

    // Decade exponents from a garbled file: no integer overflow.
    GNFRAME wild = log_frame();
    wild.IEXPX = INT_MAX;
    wild.NDIVX = INT_MAX;
    wild.IEXPY = INT_MIN;
    FINDAS(wild);
    EXPECT_FALSE(LINGRAPH(1.0f, 1.0f, wild));
    EXPECT_TRUE(std::isfinite(XOFPL(3.0f, wild)));
}

// ---- LINGRAPH ------------------------------------------------------------------

TEST(GraphFrameLingraph, EndsIncludedOnEveryKindOfAxis) {
    GNFRAME g;  // x linear 0..10, y log 0.1..100
    g.XMIN = 0;
    g.XSTEP = 2.5f;
    g.NDIVX = 4;
    g.LLOGY = true;
    g.IEXPY = -1;
    g.NDIVY = 3;
    GNFRAME down = g;  // x from 10 down to 0
    down.XMIN = 10;
    down.XSTEP = -2.5f;
    struct Case {
        const char* what;
        const GNFRAME& g;
        real x, y;
        bool inside;
    };
    const Case cases[] = {
        {"top corner", g, 10, 100, true},
        {"bottom corner", g, 0, 0.1f, true},
        {"inside", g, 3, 7, true},
        {"x beyond", g, 10.001f, 1, false},
        {"y beyond", g, 5, 100.01f, false},
        {"y below", g, 5, 0.099f, false},
        {"x NaN", g, kFrameNaN, 1, false},
        {"y NaN", g, 5, kFrameNaN, false},
        {"descending low end", down, 0, 1, true},
        {"descending high end", down, 10, 1, true},
        {"descending below", down, -0.01f, 1, false},
        {"descending above", down, 10.01f, 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(LINGRAPH(c.x, c.y, c.g), c.inside) << c.what;
}

// ---- X_AXIS, Y_AYIS ---------------------------------------------------------------

TEST(GraphFrameAxes, AxisFromRange) {
    GNFRAME g;
    g.LLOGX = true;
    g.XSTEP = 3;
    X_AXIS(0.5f, 200, g);
    EXPECT_EQ(g.XSTEP, 0);
    EXPECT_EQ(g.IEXPX, -1);
    EXPECT_EQ(g.NDIVX, 4);
    Y_AYIS(1.3f, 8.7f, g);
    EXPECT_NEAR(g.YMIN, 1, 1e-5);
    EXPECT_NEAR(g.YSTEP, 2, 1e-5);
    EXPECT_EQ(g.NDIVY, 4);
    EXPECT_EQ(g.IEXPY, 5);
    g.LLOGY = true;
    Y_AYIS(1.5f, 20, g);
    EXPECT_EQ(g.YSTEP, 0);
    EXPECT_EQ(g.IEXPY, 0);
    EXPECT_EQ(g.NDIVY, 2);
    g.LLOGX = false;
    X_AXIS(5, 5, g);
    EXPECT_NEAR(g.XMIN, -5, 1e-5);
    EXPECT_NEAR(g.XSTEP, 5, 1e-5);
    EXPECT_EQ(g.NDIVX, 4);
    EXPECT_EQ(g.IEXPX, 5);
}

// ---- FIGLIM ----------------------------------------------------------------------

TEST(GraphFrameFiglim, RoundLimits) {
    struct Case {
        real vmin, vmax;
        integer ndiv_in;
        real start, step;
        integer nsub, ndiv;
    };
    const Case cases[] = {
        {0.5f, 9.5f, 5, 0, 2, 4, 5},      // near end within 35 percent: start at 0
        {-9.5f, -0.5f, 5, -10, 2, 4, 5},  // the mirror image
        {-3, 7, 5, -5, 2.5f, 5, 5},       // 2 falls short, the span grows to 2.5
        {100, 109, 3, 100, 4, 4, 3},      // 3 falls short from 99, 4 reaches
        {0, 10, 0, 0, 5, 5, 2},           // no divisions asked: two
        {0, 1, 3, 0, 0.4f, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vmin) + " .. " + std::to_string(c.vmax));
        real start = 99, step = 99;
        integer nsub = 99, ndiv = c.ndiv_in;
        FIGLIM(c.vmin, c.vmax, start, step, nsub, ndiv);
        EXPECT_NEAR(start, c.start, 1e-5);
        EXPECT_NEAR(step, c.step, 1e-6);
        EXPECT_EQ(nsub, c.nsub);
        EXPECT_EQ(ndiv, c.ndiv);
    }
}

TEST(GraphFrameFiglim, CoversTheRangeAndEndsOnBadInput) {
    const double ranges[][2] = {{0.2, 0.9},  {13, 87},   {-870, -130}, {-1, 1e4},
                                {1e-6, 3e-6}, {5e8, 9e8}, {0, 1e-3},    {-2.5, -2.4},
                                {0.999, 1.001}, {99990, 100001}, {-1.001, -0.999}};
    for (const auto& r : ranges) {
        for (integer nd_in = 1; nd_in <= 10; ++nd_in) {
            integer nd = nd_in;
            real start = 0, step = 0;
            integer nsub = 0, ndiv = nd;
            FIGLIM(real(r[0]), real(r[1]), start, step, nsub, ndiv);
            SCOPED_TRACE(std::to_string(r[0]) + " .. " + std::to_string(r[1]) + " in " +
                         std::to_string(nd));
            ASSERT_GT(step, 0);
            // One division across zero becomes two.
            EXPECT_EQ(ndiv, nd == 1 && r[0] < 0 && r[1] > 0 ? 2 : nd);
            nd = ndiv;
            double top = double(start) + nd * double(step);
            double tol = 1e-5 * std::max(std::fabs(double(start)), std::fabs(top));
            EXPECT_LE(start, r[0] + tol);
            EXPECT_GE(top, r[1] - tol);
            // The start is a whole number of steps.
            double k = double(start) / double(step);
            EXPECT_NEAR(k, std::round(k), 1e-3);
            double p = std::pow(10.0, std::floor(std::log10(double(step) * (1 + 1e-6))));
            double m = double(step) / p;
            const double table[] = {1, 1.5, 2, 2.5, 3, 4, 5, 8};
            bool found = false;
            for (double t : table) found = found || std::fabs(m - t) < 1e-4;
            EXPECT_TRUE(found) << step;
        }
    }
    const real bad[][2] = {{kFrameNaN, 1}, {kFrameInf, kFrameInf}, {3, 3}, {0, 0}, {5, -5}, {-FLT_MAX, FLT_MAX}};
    for (const auto& b : bad) {
        real start = 0, step = 0;
        integer nsub = 0, ndiv = 4;
        FIGLIM(b[0], b[1], start, step, nsub, ndiv);
        EXPECT_TRUE(std::isfinite(start)) << b[0] << " " << b[1];
        EXPECT_TRUE(std::isfinite(step) && step > 0) << b[0] << " " << b[1];
    }
    real start = 0, step = 0;
    integer nsub = 0, ndiv = INT_MAX;
    FIGLIM(0, 1, start, step, nsub, ndiv);
    EXPECT_EQ(ndiv, 1000);
    EXPECT_GT(step, 0);
}

// ---- GETNX, IFNDNX -----------------------------------------------------------------

TEST(GraphFrameRanges, MagnitudeRangeSkipsUnusableValues) {
    const real a[] = {0, 1e-20f, 3, -7, kFrameNaN, 2e15f};
    real amin = 1e30f, amax = 0;
    GETNX(a, 6, amin, amax);
    EXPECT_EQ(amin, 3);
    EXPECT_EQ(amax, 7);

    const real edges[] = {1e-15f, 1e15f, kFrameInf, -kFrameInf, 1.1e-15f, -9.9e14f};
    amin = 1e30f;
    amax = 0;
    GETNX(edges, 6, amin, amax);
    EXPECT_EQ(amin, 1.1e-15f);
    EXPECT_EQ(amax, 9.9e14f);

    // Nothing usable, or no count: the seeded range stays.
    amin = 5;
    amax = 6;
    GETNX(a, 2, amin, amax);
    GETNX(a, 0, amin, amax);
    GETNX(a, -3, amin, amax);
    EXPECT_EQ(amin, 5);
    EXPECT_EQ(amax, 6);

    // The array form never reads past the array.
    Array1<real> arr(3);
    arr(1) = 2;
    arr(2) = -40;
    arr(3) = 0.5f;
    amin = 1e30f;
    amax = 0;
    GETNX(arr, 10, amin, amax);
    EXPECT_EQ(amin, 0.5f);
    EXPECT_EQ(amax, 40);
}

TEST(GraphFrameRanges, IntegerRange) {
    const integer ia[] = {4, -9, 17, 0};
    integer lo = 0, hi = 0;
    IFNDNX(ia, 4, lo, hi);
    EXPECT_EQ(lo, -9);
    EXPECT_EQ(hi, 17);
    lo = 100;
    hi = -100;
    IFNDNX(ia, 0, lo, hi);
    EXPECT_EQ(lo, 100);
    EXPECT_EQ(hi, -100);
}

// ---- the saved frame and the axis copies --------------------------------------------

namespace {

// Fills every 4-byte word of a frame with a value that names the frame and the
// word, so that a copy shows which word went where.
GNFRAME stamped(uint32_t tag) {
    GNFRAME g;
    uint32_t words[36];
    for (uint32_t i = 0; i < 36; ++i) words[i] = tag * 1000 + i;
    std::memcpy(&g, words, sizeof g);
    return g;
}

uint32_t word(const GNFRAME& g, int i) {
    uint32_t w;
    std::memcpy(&w, reinterpret_cast<const char*>(&g) + 4 * i, 4);
    return w;
}

// Word numbers of the frame (byte offset / 4).
enum W {
    XORG, YORG, XLEN, YLEN, XMIN, YMIN, XSTEP, YSTEP, XOFF, YOFF, XSCL, YSCL, TICKMAX,
    XLEFT, XRIGHT, YBELOW, XCLIPLO, XCLIPHI, YCLIPLO, YCLIPHI, NDIVX, NDIVY, IEXPX, IEXPY,
    ISYMBOL, RESERVE1, RESERVE2, LLOGX, LLOGY
};

// Checks that TO's words are FROM's where map names a source word, and TO's
// own elsewhere.
void expect_copied(const GNFRAME& before, const GNFRAME& from, const GNFRAME& after,
                   const std::vector<std::pair<int, int>>& map) {
    for (int i = 0; i < 36; ++i) {
        uint32_t want = word(before, i);
        for (const auto& [to, src] : map)
            if (to == i) want = word(from, src);
        EXPECT_EQ(word(after, i), want) << "word " << i;
    }
}

}  // namespace

TEST(GraphFrameCopies, AxisCopiesCarryTheirWordsOnly) {
    const GNFRAME from = stamped(1);
    const GNFRAME to = stamped(2);
    const std::vector<std::pair<int, int>> xx = {{LLOGX, LLOGX}, {XORG, XORG}, {XLEN, XLEN},
                                                 {XSTEP, XSTEP}, {NDIVX, NDIVX}, {IEXPX, IEXPX},
                                                 {XMIN, XMIN},   {XOFF, XOFF},   {XSCL, XSCL}};
    const std::vector<std::pair<int, int>> yy = {
        {LLOGY, LLOGY}, {YORG, YORG}, {YLEN, YLEN}, {YSTEP, YSTEP},       {NDIVY, NDIVY},
        {IEXPY, IEXPY}, {YMIN, YMIN}, {YOFF, YOFF}, {YSCL, YSCL},         {RESERVE1, RESERVE1},
        {RESERVE2, RESERVE2}};
    const std::vector<std::pair<int, int>> xy = {{LLOGX, LLOGY}, {XORG, YORG}, {XLEN, YLEN},
                                                 {XSTEP, YSTEP}, {NDIVX, NDIVY}, {IEXPX, IEXPY},
                                                 {XMIN, YMIN},   {XOFF, YOFF},   {XSCL, YSCL}};
    const std::vector<std::pair<int, int>> yx = {{LLOGY, LLOGX}, {YORG, XORG}, {YLEN, XLEN},
                                                 {YSTEP, XSTEP}, {NDIVY, NDIVX}, {IEXPY, IEXPX},
                                                 {YMIN, XMIN},   {YOFF, XOFF},   {YSCL, XSCL}};
    struct Case {
        const char* what;
        void (*op)(GNFRAME&, const GNFRAME&);
        const std::vector<std::pair<int, int>>& map;
    };
    const Case cases[] = {{"COPYXAXIS", COPYXAXIS, xx},
                          {"COPYYAXIS", COPYYAXIS, yy},
                          {"COPYXAXISY", COPYXAXISY, xy},
                          {"COPYYAXISX", COPYYAXISX, yx}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GNFRAME after = to;
        c.op(after, from);
        expect_copied(to, from, after, c.map);
    }
    // A frame copied onto itself swaps nothing it should not.
    GNFRAME self = stamped(3);
    COPYXAXISY(self, self);
    expect_copied(stamped(3), stamped(3), self, xy);
}

TEST(GraphFrameSave, SavesAndRestoresAxisAndTransformWords) {
    FRAMESAVE.reset();
    GNFRAME blank;
    DPLTOG(blank);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(word(blank, i), 0u) << "word " << i;

    const GNFRAME src = stamped(4);
    GTODPL(src);
    const GNFRAME dst0 = stamped(5);
    GNFRAME dst = dst0;
    DPLTOG(dst);
    std::vector<std::pair<int, int>> saved;
    for (int i = XLEN; i <= YSCL; ++i) saved.push_back({i, i});
    for (int i = NDIVX; i <= IEXPY; ++i) saved.push_back({i, i});
    expect_copied(dst0, src, dst, saved);

    FRAMESAVE.reset();
    DPLTOG(dst);
    EXPECT_EQ(dst.XLEN, 0);
    EXPECT_EQ(dst.IEXPY, 0);
    EXPECT_EQ(word(dst, XORG), word(dst0, XORG));
}

// ---- FRAMEUSABLE ---------------------------------------------------------------------

TEST(GraphFrameUsable, SoundFramesPassCorruptOnesFail) {
    EXPECT_TRUE(FRAMEUSABLE(log_frame()));
    EXPECT_TRUE(FRAMEUSABLE(log_frame(-1.25f, -1.25f)));
    EXPECT_TRUE(FRAMEUSABLE(linear_frame()));
    EXPECT_TRUE(FRAMEUSABLE(linear_frame(-2, -1.5f)));
    GNFRAME coded = log_frame();
    coded.NDIVY = -3;  // a drawing code, not a fault
    EXPECT_TRUE(FRAMEUSABLE(coded));
    GNFRAME zero_range_log = log_frame();
    X_AXIS(0, 0, zero_range_log);  // 1e-21 .. 1e-20 is still a real axis
    FINDAS(zero_range_log);
    EXPECT_TRUE(FRAMEUSABLE(zero_range_log));

    struct Case {
        const char* what;
        void (*spoil)(GNFRAME&);
    };
    const Case cases[] = {
        {"all zero", [](GNFRAME& g) { g = GNFRAME(); }},
        {"zero x length", [](GNFRAME& g) { g.XLEN = 0; }},
        {"zero y length", [](GNFRAME& g) { g.YLEN = 0; }},
        {"tiny length", [](GNFRAME& g) { g.XLEN = 1e-20f; }},
        {"huge length", [](GNFRAME& g) { g.YLEN = 1e6f; }},
        {"axis longer than 100", [](GNFRAME& g) { g.XLEN = 30; }},
        {"NaN length", [](GNFRAME& g) { g.XLEN = kFrameNaN; }},
        {"NaN origin", [](GNFRAME& g) { g.YORG = kFrameNaN; }},
        {"origin far off", [](GNFRAME& g) { g.XORG = -1e9f; }},
        {"NaN offset", [](GNFRAME& g) { g.YOFF = kFrameNaN; }},
        {"infinite scale", [](GNFRAME& g) { g.XSCL = kFrameInf; }},
        {"NaN clip", [](GNFRAME& g) { g.YCLIPHI = kFrameNaN; }},
        {"NaN extent", [](GNFRAME& g) { g.XLEFT = kFrameNaN; }},
        {"NaN tick cap", [](GNFRAME& g) { g.TICKMAX = kFrameNaN; }},
        {"no divisions", [](GNFRAME& g) { g.NDIVX = 0; }},
        {"too many divisions", [](GNFRAME& g) { g.NDIVY = 101; }},
        {"most negative count", [](GNFRAME& g) { g.NDIVX = INT_MIN; }},
        {"log flag with a step", [](GNFRAME& g) { g.XSTEP = 1; }},
        {"decade far too high", [](GNFRAME& g) { g.IEXPY = 37; }},  // 3 decades to 10**40
        {"decade far too low", [](GNFRAME& g) { g.IEXPX = -46; }},
        {"decade garbage", [](GNFRAME& g) { g.IEXPX = INT_MAX; }},
    };
    for (const Case& c : cases) {
        GNFRAME g = log_frame();
        c.spoil(g);
        EXPECT_FALSE(FRAMEUSABLE(g)) << c.what;
    }
    const Case linear_cases[] = {
        {"linear without a step", [](GNFRAME& g) { g.XSTEP = 0; }},
        {"NaN step", [](GNFRAME& g) { g.YSTEP = kFrameNaN; }},
        {"NaN start", [](GNFRAME& g) { g.XMIN = kFrameNaN; }},
        {"step lost beside the start", [](GNFRAME& g) { g.XMIN = 1e20f; g.XSTEP = 1; }},
        {"end overflows", [](GNFRAME& g) { g.YMIN = 3e38f; g.YSTEP = 1e38f; }},
        {"scale overflows", [](GNFRAME& g) { g.XSTEP = 1e-40f; }},
        {"minor intervals garbage", [](GNFRAME& g) { g.IEXPX = 1000000; }},
    };
    for (const Case& c : linear_cases) {
        GNFRAME g = linear_frame();
        c.spoil(g);
        EXPECT_FALSE(FRAMEUSABLE(g)) << c.what;
    }
}

// ---- garbled input ----------------------------------------------------------------

namespace {

// A fixed pseudo-random source, so that a failure repeats.
struct Bits {
    uint64_t s = 0x9e3779b97f4a7c15ull;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return uint32_t(s >> 32);
    }
    // Raw bit patterns half of the time (NaNs, infinities, subnormals,
    // absurd magnitudes), ordinary small values otherwise.
    real value() {
        uint32_t b = next();
        if (b & 1) {
            real v;
            uint32_t w = next();
            std::memcpy(&v, &w, 4);
            return v;
        }
        return real(int32_t(next() % 2001) - 1000) / 8.0f;
    }
};

}  // namespace

// Frames of random words and random ranges: every routine returns, and every
// plot coordinate, world value and chosen axis is finite.
TEST(GraphFrameGarbled, RandomFramesAndRangesEndCleanly) {
    Bits bits;
    for (int n = 0; n < 20000; ++n) {
        GNFRAME g;
        uint32_t words[36];
        for (uint32_t& w : words) w = bits.next();
        std::memcpy(&g, words, sizeof g);
        if (n % 2) {  // keep some words ordinary, so the deeper branches run
            g.XLEN = bits.value();
            g.YLEN = bits.value();
            g.XSTEP = bits.value();
            g.NDIVX = integer(bits.next() % 7) - 1;
            g.IEXPX = integer(bits.next() % 81) - 40;
            g.LLOGX = (bits.next() & 1) != 0;
        }
        FINDAS(g);
        real x = bits.value(), y = bits.value();
        ASSERT_TRUE(std::isfinite(PLOFX(x, g)));
        ASSERT_TRUE(std::isfinite(PLOFY(y, g)));
        ASSERT_TRUE(std::isfinite(XOFPL(x, g)));
        ASSERT_TRUE(std::isfinite(YOFPL(y, g)));
        real wx = 0, wy = 0;
        GET_WSCL(wx, wy, g);
        ASSERT_TRUE(std::isfinite(wx) && std::isfinite(wy));
        (void)LINGRAPH(x, y, g);
        (void)FRAMEUSABLE(g);

        real lo = bits.value(), hi = bits.value();
        real start = 0, step = 0;
        integer ndiv = 0, nsub = 0;
        LINNX(lo, hi, start, step, ndiv, nsub);
        ASSERT_TRUE(std::isfinite(start)) << lo << " " << hi;
        ASSERT_TRUE(std::isfinite(step) && step > 0) << lo << " " << hi;
        ASSERT_GE(ndiv, 1);
        ASSERT_LE(ndiv, 5);
        integer imin = 0, imax = 0;
        LOGNX(lo, hi, imin, imax);
        ASSERT_GT(imax, imin);
        ASSERT_GE(imin, -46);
        ASSERT_LE(imax, 40);
        LOG2NX(lo, hi, imin, imax);
        integer fdiv = integer(bits.next() % 12) - 1;
        FIGLIM(lo, hi, start, step, nsub, fdiv);
        ASSERT_TRUE(std::isfinite(start) && std::isfinite(step) && step > 0) << lo << " " << hi;

        // A frame set up from the ranges is usable and maps its own ends.
        GNFRAME h;
        h.XLEN = 1.25f;
        h.YLEN = 1.25f;
        h.LLOGY = true;
        X_AXIS(lo, hi, h);
        Y_AYIS(lo, hi, h);
        FINDAS(h);
        ASSERT_TRUE(FRAMEUSABLE(h)) << lo << " " << hi;
        ASSERT_TRUE(LINGRAPH(h.XMIN, real(std::pow(10.0, h.IEXPY)), h)) << lo << " " << hi;
    }
}
