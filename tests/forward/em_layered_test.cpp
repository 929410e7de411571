// The layered-earth recursion of the coil responses against a double-precision
// evaluation of the usual layer recursion written here.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "forward/em_layered.h"

namespace {

using namespace qv;
using dc = std::complex<double>;

// Layers given as conductivity ratios to layer 1 and thicknesses in units of
// the coil spacing; the run's layers and a work state over them are filled
// as a forward routine fills them.
class EmLayered : public ::testing::Test {
protected:
    EMRUNLAYERS layers;
    EMLAYERSTATE EMLAYERS{layers};
    void set(const std::vector<real>& cond, const std::vector<real>& thick, real b) {
        const integer n = integer(cond.size());
        ASSERT_TRUE(EMALLOCATE(n, layers));
        ASSERT_TRUE(EMALLOCATE(n, EMLAYERS));
        std::vector<real> par(cond);
        par.insert(par.end(), thick.begin(), thick.end());
        EMSETLAYERS(par, n, 1, false, false, 1.0f, layers);
        EMLAYERS.EMSPACING = 1.0f;
        EMNORMTHICK(b, EMLAYERS);
    }
};

// Y at the surface for normalised wavenumber lam (in skin depths of layer 1),
// layer conductivity ratios c and normalised thicknesses t (in the same units).
dc reference_y(double lam, const std::vector<double>& c, const std::vector<double>& t) {
    const size_t n = c.size();
    auto u = [&](size_t j) { return std::sqrt(dc(lam * lam, 2 * std::max(c[j], 1e-5))); };
    dc y = u(n - 1);
    for (size_t j = n - 1; j-- > 0;) {
        const dc uj = u(j);
        const dc th = std::tanh(uj * t[j]);
        y = uj * (y + uj * th) / (uj + y * th);
    }
    return y;
}

TEST_F(EmLayered, OneLayerHasNoCorrectionAndItsOwnReflection) {
    set({1.0f}, {}, 0.3f);
    for (real lam : {0.01f, 0.3f, 1.0f, 5.0f, 40.0f}) {
        complex U, W;
        RECUR1(lam * lam, U, W, EMLAYERS);
        EXPECT_EQ(W, complex(1.0f, 0.0f));
        EXPECT_EQ(EMKDIFF(lam, EMLAYERS), complex(0.0f, 0.0f));
        const dc u = std::sqrt(dc(double(lam) * lam, 2.0));
        const dc rf = (u - double(lam)) / (u + double(lam));
        EXPECT_NEAR(std::abs(dc(EMREFL(lam, EMLAYERS)) - rf), 0.0, 1e-6) << lam;
    }
}

TEST_F(EmLayered, SurfaceWavenumberAgreesWithDoublePrecisionRecursion) {
    struct Case {
        std::vector<real> cond, thick;
        real b;
        double top = 50;  // the largest wavenumber
    };
    std::vector<Case> cases = {
        {{1, 10}, {0.5f}, 0.2f},
        {{1, 0.01f}, {2.0f}, 1.0f},
        {{1, 5, 0.2f}, {0.3f, 1.5f}, 0.5f},
        {{1, 0.1f, 30, 1}, {0.2f, 0.4f, 0.1f}, 2.0f},
        {{1, 1e-7f, 1}, {1.0f, 1.0f}, 0.7f},
    };
    // A smooth model's 30 layers, and 100 thin ones up to wavenumbers at
    // which the recursion's terms grow by some ten thousand times a layer,
    // past the range of any number that carries them unless they are kept
    // within it.
    Case smooth{{}, {}, 0.8f}, thin{{}, {}, 1.0f, 4e4};
    for (int j = 0; j < 30; ++j) {
        smooth.cond.push_back(real(std::pow(3.0, std::sin(0.7 * j))));
        if (j < 29) smooth.thick.push_back(real(0.05 * std::pow(1.15, j)));
    }
    for (int j = 0; j < 100; ++j) {
        thin.cond.push_back(j % 2 ? 3.0f : 1.0f);
        if (j < 99) thin.thick.push_back(1e-4f);
    }
    cases.push_back(smooth);
    cases.push_back(thin);
    for (const Case& c : cases) {
        set(c.cond, c.thick, c.b);
        std::vector<double> cd(c.cond.begin(), c.cond.end()), td;
        // Normalised thickness t b / s (spacing 1).
        for (real h : c.thick) td.push_back(double(h) * c.b);
        for (double lam = 0.01; lam < c.top; lam *= 1.7) {
            complex U, W;
            const real L = real(lam);
            RECUR1(L * L, U, W, EMLAYERS);
            const dc ref = reference_y(double(L), cd, td);
            EXPECT_NEAR(std::abs(dc(U * W) - ref) / std::abs(ref), 0.0, 2e-5) << c.cond.size() << " " << lam;
            // K from the reference: (RF_layered - RF_half) / (2 lambda).
            const dc u1 = std::sqrt(dc(double(L) * L, 2.0));
            const dc kref = ((ref - double(L)) / (ref + double(L)) - (u1 - double(L)) / (u1 + double(L))) /
                            (2.0 * double(L));
            const dc k = EMKDIFF(L, EMLAYERS);
            EXPECT_NEAR(std::abs(k - kref), 0.0, 2e-5 * std::max(1.0, std::abs(kref))) << lam;
        }
    }
}

TEST_F(EmLayered, TwoEqualLayersAreOneLayer) {
    set({1.0f, 1.0f}, {0.7f}, 0.8f);
    for (real lam : {0.05f, 0.5f, 2.0f, 8.0f}) {
        complex U, W;
        RECUR1(lam * lam, U, W, EMLAYERS);
        EXPECT_NEAR(std::abs(W - 1.0f), 0.0, 1e-6);
        EXPECT_NEAR(std::abs(EMKDIFF(lam, EMLAYERS)), 0.0, 1e-6);
    }
}

TEST_F(EmLayered, DecayedLayerEndsTheRecursion) {
    // Layer 2 at a large wavenumber: Re(u(2) NTHICK(2)) beyond 21, so what
    // lies below it does not matter and the layers below are not prepared.
    set({1.0f, 0.01f, 100.0f}, {0.1f, 3.0f}, 1.0f);
    const real lam = 5.0f;
    integer N = layers.NLAYEM;
    CALCQV(N, lam * lam, EMLAYERS);
    EXPECT_EQ(N, 2);
    EXPECT_GE(EMLAYERS.UTHICK(2).real(), 21.0f);
    complex U1, W1;
    RECUR1(lam * lam, U1, W1, EMLAYERS);
    layers.RELCOND(3) = 1e-3f;
    complex U2, W2;
    RECUR1(lam * lam, U2, W2, EMLAYERS);
    EXPECT_EQ(W1, W2);
    // At a small wavenumber the third layer still counts.
    const real small = 0.01f;
    RECUR1(small * small, U1, W1, EMLAYERS);
    layers.RELCOND(3) = 100.0f;
    RECUR1(small * small, U2, W2, EMLAYERS);
    EXPECT_GT(std::abs(W1 - W2), 1e-3f);
}

TEST_F(EmLayered, LayerValuesFromTheModel) {
    ASSERT_TRUE(EMALLOCATE(4, layers));
    // Conductivities, with a very resistive and a zero-conductivity layer, and
    // depths 10, 25, 45 in feet.
    const std::vector<real> cond{20, 2e-5f, 0, 40, 10, 25, 45};
    EMSETLAYERS(cond, 4, 1, true, false, 0.3048f, layers);
    EXPECT_EQ(layers.NLAYEM, 4);
    EXPECT_FLOAT_EQ(layers.RELCOND(1), 1);
    EXPECT_FLOAT_EQ(layers.RELCOND(2), 1e-5f);
    EXPECT_FLOAT_EQ(layers.RELCOND(3), 1e-5f);
    EXPECT_FLOAT_EQ(layers.RELCOND(4), 2);
    EXPECT_FLOAT_EQ(layers.THICK(1), 3.048f);
    EXPECT_FLOAT_EQ(layers.THICK(2), 4.572f);
    EXPECT_FLOAT_EQ(layers.THICK(3), 6.096f);
    // Resistivities: the ratio is inverted; 0 or less counts as the most resistive.
    const std::vector<real> res{100, 10, 0, -3, 5, 5, 5};
    EMSETLAYERS(res, 4, 1, false, true, 1.0f, layers);
    EXPECT_FLOAT_EQ(layers.RELCOND(2), 10);
    EXPECT_FLOAT_EQ(layers.RELCOND(3), 1e-5f);
    EXPECT_FLOAT_EQ(layers.RELCOND(4), 1e-5f);
    EXPECT_FLOAT_EQ(layers.THICK(3), 5);
}

TEST_F(EmLayered, HeightFactor) {
    EMLAYERS.NHEIGHT = 0;
    EXPECT_EQ(EMHFAC(100.0f, EMLAYERS), 1.0f);
    EMLAYERS.NHEIGHT = -1;
    EXPECT_EQ(EMHFAC(100.0f, EMLAYERS), 1.0f);
    EMLAYERS.NHEIGHT = 0.5f;
    EXPECT_FLOAT_EQ(EMHFAC(4.0f, EMLAYERS), std::exp(-2.0f));
    EXPECT_FLOAT_EQ(EMHFAC(42.0f, EMLAYERS), std::exp(-21.0f));
    EXPECT_EQ(EMHFAC(42.1f, EMLAYERS), 0.0f);
}

// The run's layer arrays and a thread's work arrays, each of the model's
// layer count.
TEST_F(EmLayered, AllocationGivesEveryArrayTheLayerCount) {
    ASSERT_TRUE(EMALLOCATE(5, layers));
    ASSERT_TRUE(EMALLOCATE(5, EMLAYERS));
    EXPECT_EQ(layers.RELCOND.size(), 5);
    EXPECT_EQ(layers.THICK.size(), 5);
    EXPECT_EQ(EMLAYERS.NTHICK.size(), 5);
    EXPECT_EQ(EMLAYERS.UVERT.size(), 5);
    EXPECT_EQ(EMLAYERS.UTHICK.size(), 5);
}

}  // namespace
