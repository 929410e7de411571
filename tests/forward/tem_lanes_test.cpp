// The transient kernel's layer recursion at two wavenumbers side by side
// gives, lane by lane, the bits of the recursion at one wavenumber and the
// count of layers it ran over: over
// layered earths whose lanes stop at the same layer and at different ones
// (a conductor that hides the layers below at the larger wavenumber only),
// whose layers turn the wave through every quadrant, whose ratio P / Q is
// rescaled upwards and downwards, and of 1, 2 and 100 layers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "forward/tem_recursion.h"

using namespace qv;

namespace temlanes {

using dcplx = std::complex<double>;

struct LaneEarth {
    std::string what;
    std::vector<double> sigr; // conductivity relative to layer 1
    std::vector<double> nt;   // thickness in skin depths of layer 1 (one fewer)
};

std::vector<LaneEarth> lane_earths() {
    std::vector<LaneEarth> e = {
        {"half-space", {1}, {}},
        {"resistive basement", {1, 0.01}, {0.5}},
        {"conductive basement", {1, 100}, {2.0}},
        // 2 u t of layer 2 is 20 at the smallest wavenumbers and passes 21
        // from about 105 on: the layers below count at one lane only.
        {"conductor hiding the layers below", {1, 1e4, 0.1, 1}, {0.3, 0.1, 1.0}},
        // Turned by up to 19.8 radians: every quadrant of cos_sin.
        {"thick conductive layer", {1, 50, 0.3}, {0.05, 1.4}},
        // Negative conductivities have no earth; they turn the wave backwards,
        // past the reduction's range, which goes lane by lane.
        {"negative conductivity", {1, -3, 2}, {0.2, 0.7}},
    };
    LaneEarth up{"100 conductive layers", {1}, {}}, down{"100 resistive layers", {1}, {}},
        alt{"100 alternating layers", {1}, {}};
    for (int i = 1; i < 100; ++i) {
        // |u| >= 100 in each: P and Q grow past 1e100.
        up.sigr.push_back(i % 2 ? 1e4 : 2e4);
        up.nt.push_back(0.001);
        // |u| about 1e-4 at the smallest wavenumbers: they shrink below 1e-100.
        down.sigr.push_back(i % 2 ? 1e-8 : 3e-8);
        down.nt.push_back(0.004);
        alt.sigr.push_back(i % 2 ? 1e3 : 1e-3);
        alt.nt.push_back(0.01);
    }
    up.nt.push_back(0.001), down.nt.push_back(0.004), alt.nt.push_back(0.01);
    e.push_back(up), e.push_back(down), e.push_back(alt);
    for (LaneEarth& x : e)
        if (x.nt.size() < x.sigr.size()) x.nt.push_back(0);
    return e;
}

void load(const LaneEarth& e, TemLayers& LAYERS, TemScratch& WORK) {
    const integer n = integer(e.sigr.size());
    LAYERS.SIGR.allocate(n);
    LAYERS.THK.allocate(n);
    WORK.size_for(n);
    for (integer i = 0; i < n; ++i)
        LAYERS.SIGR.data()[i] = e.sigr[std::size_t(i)], WORK.NTHK.data()[i] = e.nt[std::size_t(i)];
    LAYERS.NLK = n;
}

TEST(TemLanes, TwoRecursionsSideBySideGiveTheBitsOfOneAtATime) {
    std::vector<double> lambdas;
    for (int i = -28; i <= 16; ++i) lambdas.push_back(std::pow(10.0, i / 4.0) * (1 + 0.013 * i));
    // Pairs where the first lane runs over more layers, the second, both the same.
    int deeper[3] = {0, 0, 0};
    for (const LaneEarth& e : lane_earths()) {
        SCOPED_TRACE(e.what);
        TemLayers LAYERS;
        TemScratch WORK;
        load(e, LAYERS, WORK);
        int failures = 0;
        for (double a : lambdas)
            for (double b : lambdas) {
                const TemSurface one[2] = {TEMRECUR(a, LAYERS, WORK), TEMRECUR(b, LAYERS, WORK)};
                ++deeper[one[0].NB > one[1].NB ? 0 : one[0].NB < one[1].NB ? 1 : 2];
                const std::array<TemSurface, 2> two = TEMRECUR2({a, b}, LAYERS, WORK);
                const dcplx got[6] = {two[0].P, two[1].P, two[0].Q, two[1].Q, two[0].U1, two[1].U1};
                const dcplx want[6] = {one[0].P, one[1].P, one[0].Q, one[1].Q, one[0].U1, one[1].U1};
                const bool same = std::memcmp(got, want, sizeof got) == 0 && two[0].NB == one[0].NB &&
                                  two[1].NB == one[1].NB;
                if (!same && ++failures <= 5)
                    ADD_FAILURE() << "lambda " << a << " with " << b << ": P " << got[0] << " " << got[1] << " Q "
                                  << got[2] << " " << got[3] << " over " << two[0].NB << " and " << two[1].NB
                                  << " layers, one at a time P " << want[0] << " " << want[1] << " Q " << want[2]
                                  << " " << want[3] << " over " << one[0].NB << " and " << one[1].NB;
            }
        EXPECT_EQ(failures, 0);
    }
    EXPECT_GT(deeper[0], 0);
    EXPECT_GT(deeper[1], 0);
    EXPECT_GT(deeper[2], 0);
}

}  // namespace temlanes
