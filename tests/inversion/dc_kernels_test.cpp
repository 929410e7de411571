// The DC kernels against closed forms: the two-layer resistivity transform,
// and the image series of a two-layer earth for every array, built from the
// pole-pole response as the arrays combine it.
#include "forward/dc_kernels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "forward/dc_forward.h"
#include "forward/filters.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"
#include "forward/side_by_side.h"
#include "tests/forward/dc_sounding.h"
#include "tests/inversion/watchdog.h"

namespace qv {
namespace {

using test::spaced;
using test::TwoLayer;

// ---------------------------------------------------------------- references

// T(lambda) by the hyperbolic-tangent form of the recursion, in double.
double transform_tanh(const std::vector<double>& rho, const std::vector<double>& thick, double lambda) {
    double T = rho.back();
    for (int j = int(rho.size()) - 2; j >= 0; --j) {
        double t = std::tanh(lambda * thick[std::size_t(j)]);
        T = rho[std::size_t(j)] * (T + rho[std::size_t(j)] * t) / (rho[std::size_t(j)] + T * t);
    }
    return T;
}

class DcKernels : public testing::Test {
protected:
    Array1<real> PAR;
    // The run the kernels evaluate, as CALC_DC would own it.
    DCRUN run;

    void model(std::vector<real> rho, std::vector<real> thick, bool depths = false, integer nprop = 1) {
        integer n = integer(rho.size());
        PAR.allocate(nprop * n + n - 1);
        for (integer j = 1; j <= n; ++j) PAR(j) = rho[std::size_t(j - 1)];
        real z = 0;
        for (integer j = 1; j < n; ++j) {
            z += thick[std::size_t(j - 1)];
            PAR(nprop * n + j) = depths ? z : thick[std::size_t(j - 1)];
        }
        run.KNLMODEL.NLAYER = n;
        run.KNLMODEL.NPROP = nprop;
        run.KNLMODEL.LDEPTH = depths;
        run.KNLMODEL.PAR = &PAR;
    }
    void two_layer(const TwoLayer& m) { model({real(m.rho1), real(m.rho2)}, {real(m.h)}); }

    using Kernel = real (*)(const real&, DCRUN&);
    // T(lambda) of the run's model.
    real rhoap(real lambda) { return RHOAP(lambda, run); }
    // s times the lagged order-0 transform, as the Hankel-filter arrays use it.
    double hankel_array(Kernel kernel, double s) {
        KERNELCACHE cache;
        HANKEL_CLEAR(cache);
        real g = real(1 / s);
        return s * HANKEL_LAGGED(g, [&](const real& l) { return kernel(l, run); }, real(s), 1e-4f, 0, cache);
    }
    real gencon(double r, Kernel kernel) {
        return GENCON(real(r), [&](const real& l) { return kernel(l, run); });
    }
    void dipole_coefficients(double n, bool pole_dipole) {
        KnlCoef& KNLCOEF = run.KNLCOEF;
        double w = n + 1;
        double nf = pole_dipole ? w * (w - 1) : w * (w * w - 1) / 2;
        KNLCOEF.A1 = real(1 / (w + 1));
        KNLCOEF.A2 = real(1 / (w - 1));
        KNLCOEF.A3 = real(1 / w);
        KNLCOEF.B1 = real(nf / (w + 1));
        KNLCOEF.B2 = real(nf / (w - 1));
        KNLCOEF.B3 = real(pole_dipole ? nf / w : 2 * nf / w);
    }
};

const TwoLayer MODELS[] = {{100, 10, 5}, {10, 300, 2}, {50, 51, 20}};

// ---------------------------------------------------------------- transform

TEST_F(DcKernels, TwoLayerTransform) {
    for (const TwoLayer& m : MODELS) {
        two_layer(m);
        for (double lambda : spaced(1e-4, 1e2, 4)) {
            double e = m.k() * std::exp(-2 * lambda * m.h);
            double exact = m.rho1 * (1 + e) / (1 - e);
            EXPECT_NEAR(rhoap(real(lambda)), exact, 1e-6 * exact) << lambda;
        }
    }
}

TEST_F(DcKernels, LayerRecursionAgreesWithTheTanhForm) {
    std::vector<double> rho = {30, 300, 5, 80, 1000};
    std::vector<double> thick = {1.5, 4, 12, 40};
    for (bool depths : {false, true}) {
        model({30, 300, 5, 80, 1000}, {1.5f, 4, 12, 40}, depths);
        for (double lambda : spaced(1e-4, 1e2, 4))
            EXPECT_NEAR(rhoap(real(lambda)), transform_tanh(rho, thick, lambda),
                        1e-5 * transform_tanh(rho, thick, lambda))
                << lambda << (depths ? " depths" : " thicknesses");
    }
}

// With IP values in the model the thicknesses start after them.
TEST_F(DcKernels, TwoPropertiesPerLayer) {
    model({30, 300, 5}, {2, 10}, false, 2);
    PAR(4) = 7;
    PAR(5) = 8;
    PAR(6) = 9;
    for (double lambda : {0.01, 0.1, 1.0})
        EXPECT_NEAR(rhoap(real(lambda)), transform_tanh({30, 300, 5}, {2, 10}, lambda), 1e-4) << lambda;
}

TEST_F(DcKernels, OneLayerIsItsResistivity) {
    model({42}, {});
    EXPECT_EQ(rhoap(0.001f), 42.0f);
    EXPECT_EQ(rhoap(1000.0f), 42.0f);
}

// Values of 0 or less are evaluated as 10, a value that is not a number is
// left alone, and the kernel writes nothing of the model it is handed (the
// forward routine keeps the repair in the sounding, below).
TEST_F(DcKernels, NonPositiveValuesAreEvaluatedAsTen) {
    model({-5, 0, 100}, {0, -3});
    const Array1<real> given = PAR;
    real t = rhoap(0.1f);
    EXPECT_TRUE(PAR == given) << "the kernel changed its input";
    EXPECT_NEAR(t, transform_tanh({10, 10, 100}, {10, 10}, 0.1), 1e-4);
    model({20, 200}, {5});
    PAR(2) = NAN;
    EXPECT_TRUE(std::isnan(rhoap(0.1f)));
    EXPECT_TRUE(std::isnan(PAR(2)));
}

// ---------------------------------------------------------------- arrays

// Tolerances: the transform stops at a relative 1e-4, so a few parts in 1e4.
TEST_F(DcKernels, HankelArraysMatchTheImageSeries) {
    for (const TwoLayer& m : MODELS) {
        SCOPED_TRACE(testing::Message() << m.rho1 << " over " << m.rho2 << " at " << m.h);
        two_layer(m);
        for (double s : spaced(0.1 * m.h, 100 * m.h, 8)) {
            EXPECT_NEAR(hankel_array(RHOAP, s), m.pole_pole(s), 6e-4 * m.pole_pole(s)) << "pole-pole " << s;
            EXPECT_NEAR(hankel_array(ZMPKNL, s), m.pole_pole(s), 6e-4 * m.pole_pole(s)) << "T itself " << s;
            EXPECT_NEAR(hankel_array(WENKNL, s), m.wenner(s), 6e-4 * m.wenner(s)) << "Wenner " << s;
            for (double frac : {0.05, 0.2}) {
                double b = frac * s;
                run.KNLCOEF.CPLUS = real((s + b) / s);
                run.KNLCOEF.CMINUS = real((s - b) / s);
                EXPECT_NEAR(hankel_array(SCHKNL2, s), m.schlumberger(s, b), 6e-4 * m.schlumberger(s, b))
                    << "Schlumberger " << s << " b " << b;
            }
            // A short MN approaches the field of the pole.
            run.KNLCOEF.CPLUS = 1.01f;
            run.KNLCOEF.CMINUS = 0.99f;
            EXPECT_NEAR(hankel_array(SCHKNL2, s), m.schlumberger_ideal(s), 1e-3 * m.schlumberger_ideal(s))
                << "Schlumberger, short MN " << s;
            run.KNLCOEF.CPLUS = 1.1f;
            run.KNLCOEF.CMINUS = 0.9f;
            EXPECT_NEAR(hankel_array(SCHKNL, s), hankel_array(SCHKNL2, s), 2e-5 * m.schlumberger(s, 0.1 * s));
        }
    }
}

// Dipole-dipole: nf (rho(na)/n - 2 rho((n+1)a)/(n+1) + rho((n+2)a)/(n+2)) with
// nf = n(n+1)(n+2)/2; pole-dipole: nf (rho(na)/n - rho((n+1)a)/(n+1)) with
// nf = n(n+1); rho the pole-pole response.
TEST_F(DcKernels, DipoleArraysAreBuiltFromPolePole) {
    for (const TwoLayer& m : MODELS) {
        SCOPED_TRACE(testing::Message() << m.rho1 << " over " << m.rho2 << " at " << m.h);
        two_layer(m);
        for (double a : {0.2 * m.h, m.h, 5 * m.h}) {
            for (double n : {1.0, 2.0, 3.0, 5.0, 8.0, 12.0}) {
                dipole_coefficients(n, false);
                double nf = n * (n + 1) * (n + 2) / 2;
                double dd =
                    nf * (m.pole_pole(n * a) / n - 2 * m.pole_pole((n + 1) * a) / (n + 1) +
                          m.pole_pole((n + 2) * a) / (n + 2));
                EXPECT_NEAR(gencon(a, DIPKNL), dd, 1e-3 * dd) << "dipole-dipole a " << a << " n " << n;
                dipole_coefficients(n, true);
                nf = n * (n + 1);
                double pd = nf * (m.pole_pole(n * a) / n - m.pole_pole((n + 1) * a) / (n + 1));
                EXPECT_NEAR(gencon(a, PDIKNL), pd, 1e-3 * pd) << "pole-dipole a " << a << " n " << n;
            }
        }
    }
}

// The short polar and perpendicular filters are good to about a percent on a
// strong contrast; the two arrays differ by far more than that.
TEST_F(DcKernels, PolarAndPerpendicularArrays) {
    for (const TwoLayer& m : MODELS) {
        SCOPED_TRACE(testing::Message() << m.rho1 << " over " << m.rho2 << " at " << m.h);
        two_layer(m);
        for (double r : spaced(0.1 * m.h, 100 * m.h, 4)) {
            EXPECT_NEAR(CONPOL(real(r), run), m.polar(r), 0.015 * m.polar(r)) << "polar " << r;
            EXPECT_NEAR(CONEQU(real(r), run), m.perpendicular(r), 0.015 * m.perpendicular(r)) << "perpendicular " << r;
        }
    }
}

// The short filters' weights sum to 1: a half-space gives its own resistivity.
TEST_F(DcKernels, HalfSpaceThroughTheShortFilters) {
    model({123, 123, 123}, {3, 30});
    for (double r : {0.3, 3.0, 300.0}) {
        EXPECT_NEAR(CONPOL(real(r), run), 123, 123e-6);
        EXPECT_NEAR(CONEQU(real(r), run), 123, 123e-6);
        for (bool pd : {false, true}) {
            dipole_coefficients(4, pd);
            EXPECT_NEAR(gencon(r, pd ? PDIKNL : DIPKNL), 123, 123e-5);
        }
    }
}

// A forward run keeps in the sounding the values its kernels took as 10,
// on one thread and with its points split over threads (the helpers read the
// pass's own values and write nothing of the sounding): the model then holds
// 10 in their place and the synthetics are, to the bit, those of a model
// with 10 there. A model of one layer is its resistivity, whatever it is,
// and is left as it is.
TEST(DcRepair, AForwardRunKeepsTheRepairOfItsModel) {
    const qvtest::Watchdog dog("the test's runs on threads", std::chrono::minutes(2));
    struct Case {
        const char* what;
        std::vector<real> rho, thick, fixed_rho, fixed_thick;
        bool depths;
        integer nprop;
    };
    const Case cases[] = {
        {"a resistivity", {-5, 100, 20}, {3, 10}, {10, 100, 20}, {3, 10}, false, 1},
        {"a resistivity of 0 and a thickness", {30, 0, 20}, {-2, 10}, {30, 10, 20}, {10, 10}, false, 1},
        // The second layer is 12 - 10 = 2 thick once the first depth is 10.
        {"a depth", {30, 100, 20}, {-1, 12}, {30, 100, 20}, {10, 12}, true, 1},
        // Both passes of an IP run (raised, then true resistivities) take the
        // thickness as 10.
        {"a thickness of an IP model", {30, 100, 20}, {0, 10}, {30, 100, 20}, {10, 10}, false, 2},
        {"one layer", {-5}, {}, {-5}, {}, false, 1},
    };
    const std::vector<real> spacings = test::log_spacings(1, 300, 4);
    for (const Case& c : cases) {
        for (const bool split : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (split ? ", split over four threads" : ", on one thread"));
            RESET_INVERSIONSTATE();
            FWDTHREADS = split ? 4 : 1;
            SIDEBYSIDEALWAYS = split;
            // THICK holds the depths of the layer bottoms where the model has
            // depths.
            auto make = [&](const std::vector<real>& rho, const std::vector<real>& thick) {
                SOUNDING S = test::dc_sounding(TYPENAMES::SCHLUMBERGER, spacings, rho, thick, c.nprop);
                S.M.LDEPTH = c.depths;
                if (c.nprop == 2)
                    for (integer j = 1; j <= S.M.NLAYER; ++j) S.M.PAR(S.M.NLAYER + j) = real(j);
                return S;
            };
            SOUNDING S = make(c.rho, c.thick), fixed = make(c.fixed_rho, c.fixed_thick);
            const auto run = [&](SOUNDING& R) { c.nprop == 2 ? CALC_IP(R) : CALC_DC(R); };
            run(S);
            run(fixed);
            EXPECT_TRUE(S.M.PAR == fixed.M.PAR) << "the repair kept in the sounding";
            for (integer i = 1; i <= S.NPTS; ++i)
                for (integer j = 1; j <= c.nprop; ++j)
                    EXPECT_EQ(S.SVOLT(i, j), fixed.SVOLT(i, j)) << i << ", " << j;
        }
    }
    RESET_INVERSIONSTATE();
}

// ---------------------------------------------------------------- runs

// Two runs on one thread, their transforms taken in turn point by point, each
// with its own model and point coefficients: each gives, to the bit, what it
// gives alone. A kernel reads its own run and nothing another run set.
TEST(DcRuns, TwoRunsInTurnGiveWhatEachGivesAlone) {
    struct Run {
        Array1<real> PAR;
        DCRUN run;
        explicit Run(const std::vector<real>& values) {
            PAR.allocate(integer(values.size()));
            for (integer j = 1; j <= PAR.size(); ++j) PAR(j) = values[std::size_t(j - 1)];
            run.KNLMODEL.NLAYER = (PAR.size() + 1) / 2;
            run.KNLMODEL.PAR = &PAR;
        }
        // Schlumberger at spacing s with MN a fifth of it, then dipole-dipole
        // at separation n with dipoles of s.
        std::vector<real> point(real s, real n) {
            run.KNLCOEF.CPLUS = 1.1f;
            run.KNLCOEF.CMINUS = 0.9f;
            KERNELCACHE cache;
            HANKEL_CLEAR(cache);
            real g = 1 / s;
            const real schlumberger =
                HANKEL_LAGGED(g, [this](const real& l) { return SCHKNL2(l, run); }, s, 1e-4f, 0, cache);
            const double w = double(n) + 1, nf = w * (w * w - 1) / 2;
            run.KNLCOEF.A1 = 1 / (w + 1);
            run.KNLCOEF.A2 = 1 / (w - 1);
            run.KNLCOEF.A3 = 1 / w;
            run.KNLCOEF.B1 = nf / (w + 1);
            run.KNLCOEF.B2 = nf / (w - 1);
            run.KNLCOEF.B3 = 2 * nf / w;
            return {schlumberger, GENCON(s, [this](const real& l) { return DIPKNL(l, run); })};
        }
    };
    const std::vector<real> a = {100, 10, 400, 3, 12}, b = {20, 300, 5};
    const std::vector<real> spacings = test::log_spacings(1, 300, 3);
    std::vector<std::vector<real>> alone_a, alone_b, in_turn_a, in_turn_b;
    {
        Run A(a), B(b);
        for (std::size_t i = 0; i < spacings.size(); ++i) alone_a.push_back(A.point(spacings[i], real(i + 1)));
        for (std::size_t i = 0; i < spacings.size(); ++i) alone_b.push_back(B.point(spacings[i], real(i + 1)));
    }
    Run A(a), B(b);
    for (std::size_t i = 0; i < spacings.size(); ++i) {
        in_turn_a.push_back(A.point(spacings[i], real(i + 1)));
        in_turn_b.push_back(B.point(spacings[i], real(i + 1)));
    }
    EXPECT_EQ(in_turn_a, alone_a);
    EXPECT_EQ(in_turn_b, alone_b);
    EXPECT_NE(alone_a, alone_b);
}

}  // namespace
}  // namespace qv
