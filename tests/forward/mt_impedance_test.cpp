// The plane-wave impedance of layered models against closed forms and against
// a double-precision evaluation written here, independent of the code under
// test (coth form of the recursion, and a transfer of E and H through the
// layers for the sea-floor response).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "forward/mt_forward.h"
#include "tests/forward/freq_fixture.h"

namespace {

using namespace qv;
using dc = std::complex<double>;

using freqtest::MU0;

dc reference_impedance(const std::vector<double>& rho, const std::vector<double>& t, double f, double mu = MU0) {
    return freqtest::mt_impedance(rho, t, f, mu);
}

double rhoa_of(dc z, double f) { return std::norm(z) / (2 * M_PI * f * MU0); }
double phase_of(dc z) { return std::arg(z) * 180 / M_PI; }

std::vector<real> model_par(const std::vector<double>& rho, const std::vector<double>& t) {
    std::vector<real> p;
    for (double r : rho) p.push_back(real(r));
    for (double h : t) p.push_back(real(h));
    return p;
}

TEST(MtImpedance, HalfSpaceGivesItsResistivityAndFortyFiveDegrees) {
    for (double f : {1e-4, 1e-2, 1.0, 100.0, 1e4}) {
        std::vector<real> par{100.0f};
        const real T = real(1 / f);
        const complex z = MTIMPEDANCE(T, par, 1, 1, false);
        // mu0 1.2566e-6 in the impedance against 2 pi mu0 = 7.895684e-6 in the
        // conversion: 100 ohm-m reads 99.997.
        EXPECT_NEAR(MTRHOA(z, T), 99.997, 2e-3) << f;
        EXPECT_NEAR(MTPHASE(z), 45.0, 1e-3) << f;
    }
}

TEST(MtImpedance, LayeredModelsAgreeWithIndependentDoublePrecisionRecursion) {
    struct Case {
        std::vector<double> rho, t;
    };
    const std::vector<Case> cases = {
        {{10, 1000}, {1000}},
        {{1000, 10}, {500}},
        {{100, 5, 300}, {200, 800}},
        {{50, 500, 2, 1000}, {30, 400, 100}},
        {{3000, 300, 30, 3, 0.3}, {10, 100, 1000, 10000}},
        {{1, 1e4}, {5}},
    };
    for (const Case& c : cases) {
        for (double f = 1e-4; f <= 1.1e4; f *= 3.1623) {
            std::vector<real> par = model_par(c.rho, c.t);
            const real T = real(1 / f);
            const complex z = MTIMPEDANCE(T, par, integer(c.rho.size()), 1, false);
            // The reference uses the code's own mu0 in the impedance and the
            // true 2 pi mu0 in the conversion, as the code does.
            const dc zr = reference_impedance(c.rho, c.t, f, 1.2566e-6);
            const double ra = rhoa_of(zr, f);
            EXPECT_NEAR(MTRHOA(z, T) / ra, 1.0, 2e-4) << c.rho.size() << " layers, f " << f;
            EXPECT_NEAR(MTPHASE(z), phase_of(zr), 0.01) << c.rho.size() << " layers, f " << f;
        }
    }
}

TEST(MtImpedance, ConductiveOverResistiveTendsToBothResistivities) {
    std::vector<real> par{10.0f, 1000.0f, 1000.0f};
    const real high = 1.0f / 1e4f, low = 1.0f / 1e-5f;
    EXPECT_NEAR(MTRHOA(MTIMPEDANCE(high, par, 2, 1, false), high), 10.0, 0.01);
    EXPECT_NEAR(MTPHASE(MTIMPEDANCE(high, par, 2, 1, false)), 45.0, 0.01);
    const real r_low = MTRHOA(MTIMPEDANCE(low, par, 2, 1, false), low);
    EXPECT_GT(r_low, 900.0f);
    EXPECT_LT(r_low, 1000.0f);
    // Rising apparent resistivity goes with a phase below 45 degrees.
    const real mid = 1.0f / 1.0f;
    EXPECT_LT(MTPHASE(MTIMPEDANCE(mid, par, 2, 1, false)), 44.0f);
}

TEST(MtImpedance, DepthsGiveTheSameResponseAsThicknesses) {
    std::vector<real> thick{100, 5, 300, 10, 200, 800, 50};
    std::vector<real> depth{100, 5, 300, 10, 200, 1000, 1050};
    for (real T : {0.001f, 0.1f, 10.0f, 1000.0f}) {
        const complex a = MTIMPEDANCE(T, thick, 4, 1, false);
        const complex b = MTIMPEDANCE(T, depth, 4, 1, true);
        EXPECT_NEAR(std::abs(a - b) / std::abs(a), 0.0, 1e-5) << T;
    }
}

TEST(MtImpedance, NonPositiveValuesAreRepairedToTenInTheModel) {
    // A resistivity of -5 and a thickness of 0 become 10; a later depth in
    // depth mode is a difference and is not repaired.
    std::vector<real> par{-5.0f, 100.0f, 0.0f};
    const complex z = MTIMPEDANCE(1.0f, par, 2, 1, false);
    EXPECT_EQ(par[0], 10.0f);
    EXPECT_EQ(par[2], 10.0f);
    std::vector<real> same{10.0f, 100.0f, 10.0f};
    EXPECT_EQ(z, MTIMPEDANCE(1.0f, same, 2, 1, false));

    std::vector<real> x{0.0f, 100.0f, 30.0f, -2.0f, 50.0f};
    real ra = 0, ph = 0;
    MTLAYERRESPONSE(1.0f, ra, ph, x, 3);
    EXPECT_EQ(x[0], 10.0f);
    EXPECT_EQ(x[3], 10.0f);
    EXPECT_TRUE(std::isfinite(ra) && std::isfinite(ph));
}

TEST(MtImpedance, LayerResponseTakesDepths) {
    std::vector<real> x{100, 10, 1000, 200, 700};  // depths 200 and 700
    real ra = 0, ph = 0;
    MTLAYERRESPONSE(0.5f, ra, ph, x, 3);
    const dc zr = reference_impedance({100, 10, 1000}, {200, 500}, 2.0, 1.2566e-6);
    EXPECT_NEAR(ra / rhoa_of(zr, 2.0), 1.0, 2e-4);
    EXPECT_NEAR(ph, phase_of(zr), 0.01);
}

TEST(MtImpedance, BottomLayerImpedanceIgnoresWhatLiesBelow) {
    complex z;
    const complex zb(1e6f, -3e5f);
    QZIMP(z, complex(0.01f, 0.0f), 10.0f, 1.2566e-6f, zb, 0.0f);
    const dc ref = std::sqrt(dc(0, 10.0 * 1.2566e-6 / 0.01));
    EXPECT_NEAR(std::abs(dc(z) - ref) / std::abs(ref), 0.0, 1e-6);
    // A layer thick enough to swallow the wave: the same intrinsic impedance.
    QZIMP(z, complex(0.01f, 0.0f), 10.0f, 1.2566e-6f, zb, 1e6f);
    EXPECT_NEAR(std::abs(dc(z) - ref) / std::abs(ref), 0.0, 1e-6);
}

// E and H carried up through the layers in double precision: start with the
// bottom half-space's downgoing wave, and keep (E, H) at each interface.
struct Fields {
    dc e_top, h_top, e_floor, h_floor;
};
Fields transfer(const std::vector<double>& rho, const std::vector<double>& t, double w, double mu) {
    const size_t n = rho.size();
    dc kb = std::sqrt(dc(0, w * mu / rho[n - 1]));
    dc e = 1.0, h = e * kb / dc(0, w * mu);  // H = E / Z for a downgoing wave
    Fields f{};
    for (size_t j = n - 1; j-- > 0;) {
        const dc k = std::sqrt(dc(0, w * mu / rho[j]));
        const dc z0 = dc(0, w * mu) / k;
        // Up by t: E(z - t) = E cosh(k t) + Z0 H sinh(k t), H(z - t) = H cosh + E / Z0 sinh.
        const dc c = std::cosh(k * t[j]), s = std::sinh(k * t[j]);
        const dc e2 = e * c + z0 * h * s, h2 = h * c + e / z0 * s;
        if (j == 0) {
            f.e_floor = e;
            f.h_floor = h;
        }
        e = e2;
        h = h2;
    }
    f.e_top = e;
    f.h_top = h;
    return f;
}

TEST(MtImpedance, SeaFloorResponseIsFloorFieldOverSurfaceField) {
    // Water of 0.3 ohm-m over a layered sea bed.
    const std::vector<double> rho{0.3, 1.0, 100.0, 10.0};
    const std::vector<double> t{1000.0, 300.0, 2000.0};
    const std::vector<real> RHO(rho.begin(), rho.end());
    const std::vector<real> H(t.begin(), t.end());
    const double mu = 1.2566e-6;
    for (double f : {1e-4, 1e-3, 1e-2, 0.1, 1.0}) {
        const double w = 2 * M_PI * f;
        complex C;
        const real omega = real(w), MU = real(mu);
        QZFLOOR(C, RHO, omega, MU, H);
        const Fields fl = transfer(rho, t, w, mu);
        // C = E(floor) / (i omega mu H(surface)).
        const dc ref = fl.e_floor / (dc(0, w * mu) * fl.h_top);
        EXPECT_NEAR(std::abs(dc(C) - ref) / std::abs(ref), 0.0, 1e-4) << f;
    }
}

TEST(MtImpedance, SeaFloorWithoutWaterIsTheLandResponse) {
    const std::vector<real> RHO{0.3f, 100.0f, 10.0f, 1000.0f};
    const std::vector<real> H{0.0f, 300.0f, 2000.0f};
    std::vector<real> land{100.0f, 10.0f, 1000.0f, 300.0f, 2000.0f};
    for (real T : {0.01f, 1.0f, 100.0f}) {
        complex C;
        const real omega = 6.2832f / T, mu = 1.2566e-6f;
        QZFLOOR(C, RHO, omega, mu, H);
        const complex z = MTIMPEDANCE(T, land, 3, 1, false);
        // Z = i omega mu C.
        const complex zc = complex(0.0f, omega * mu) * C;
        EXPECT_NEAR(std::abs(zc - z) / std::abs(z), 0.0, 1e-4) << T;
    }
}

TEST(MtImpedance, DeepWaterAtHighFrequencyStaysFinite) {
    // 5 km of sea water at 1 kHz: the field is gone long before the floor;
    // the response is vanishingly small but a number.
    const std::vector<real> RHO{0.3f, 100.0f};
    const std::vector<real> H{5000.0f};
    complex C;
    const real omega = 6.2832e3f, mu = 1.2566e-6f;
    QZFLOOR(C, RHO, omega, mu, H);
    EXPECT_TRUE(std::isfinite(C.real()) && std::isfinite(C.imag()));
    EXPECT_LT(std::abs(C), 1e-20f);
}

}  // namespace
