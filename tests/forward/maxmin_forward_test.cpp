// MaxMin loop-loop readings against the half-space coupling ratios and
// double-precision Sommerfeld integrals (checked themselves first), on the
// ground and above it, the complex transform's edges and lines, and what a
// run may change in the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "forward/filter_tables.h"
#include "forward/maxmin_forward.h"
#include "tests/lib/log_capture.h"
#include "tests/forward/freq_fixture.h"

namespace {

using namespace qv;
using namespace freqtest;

const char* const HCP = "Horizontal Coplanar ";
const char* const VCP = "Vertical Coplanar   ";
const char* const VCA = "Vertical Coaxial    ";

// Readings: frequency, spacing, height. Resistivities in ohm-m.
SOUNDING maxmin(const char* type, const std::vector<std::vector<real>>& readings, const std::vector<real>& rho,
                const std::vector<real>& thick) {
    return make_sounding(type, readings, 2, rho, thick);
}

TEST(CalcMaxmin, HalfSpaceWorkedExample) {
    // 100 ohm-m, 1777 Hz, spacing 100 m (x = 0.70153).
    struct Case {
        const char* type;
        double inphase, quad;
    };
    for (const Case& c : {Case{HCP, 12.73, 7.98}, Case{VCP, 8.99, 20.56}, Case{VCA, -1.87, 6.29}}) {
        SOUNDING S = maxmin(c.type, {{1777, 100, 0}}, {100}, {});
        CALC_MAXMIN(S);
        EXPECT_NEAR(S.SVOLT(1, 1), c.inphase, 0.01) << c.type;
        EXPECT_NEAR(S.SVOLT(1, 2), c.quad, 0.01) << c.type;
    }
}

TEST(CalcMaxmin, HalfSpaceFollowsTheClosedFormsAcrossInductionNumbers) {
    for (double f : {10.0, 110.0, 880.0, 3520.0, 14080.0, 56320.0}) {
        for (double rho : {3.0, 100.0, 3000.0}) {
            const double w = 2 * M_PI * f, s = 50;
            SOUNDING H = maxmin(HCP, {{real(f), real(s), 0}}, {real(rho)}, {});
            SOUNDING V = maxmin(VCP, {{real(f), real(s), 0}}, {real(rho)}, {});
            CALC_MAXMIN(H);
            CALC_MAXMIN(V);
            const dc h = 100.0 * hcp_halfspace(1 / rho, s, w), v = 100.0 * vcp_halfspace(1 / rho, s, w);
            // Percent of the primary field; single precision around 100.
            EXPECT_NEAR(H.SVOLT(1, 1), h.real(), 2e-5 * std::abs(h) + 1e-4) << f << " " << rho;
            EXPECT_NEAR(H.SVOLT(1, 2), h.imag(), 2e-5 * std::abs(h) + 1e-4) << f << " " << rho;
            EXPECT_NEAR(V.SVOLT(1, 1), v.real(), 2e-5 * std::abs(v) + 1e-4) << f << " " << rho;
            EXPECT_NEAR(V.SVOLT(1, 2), v.imag(), 2e-5 * std::abs(v) + 1e-4) << f << " " << rho;
        }
    }
}

TEST(CalcMaxmin, LowInductionNumbersKeepTheirDigits) {
    // 1000 ohm-m at 110 Hz and 25 m: X = 2e-4, and 10 Hz. The quadrature is
    // about X / 4 of the primary field; the closed forms must not lose it to
    // cancellation.
    SOUNDING S = maxmin(HCP, {{110, 25, 0}, {10, 25, 0}}, {1000}, {});
    CALC_MAXMIN(S);
    for (integer i = 1; i <= 2; ++i) {
        const double w = 2 * M_PI * S.TIME(i, 1);
        const dc h = 100.0 * hcp_halfspace(1e-3, 25, w);
        EXPECT_NEAR(S.SVOLT(i, 2) / h.imag(), 1.0, 1e-4) << i;
    }
}

TEST(CalcMaxmin, LayeredReadingsAgreeWithSommerfeldIntegrals) {
    const Earth e{{1.0 / 200, 1.0 / 5, 1.0 / 1000}, {15, 30}};
    for (const char* type : {HCP, VCP, VCA}) {
        for (double f : {220.0, 1777.0, 14080.0}) {
            SOUNDING S = maxmin(type, {{real(f), 100, 0}}, {200, 5, 1000}, {15, 30});
            CALC_MAXMIN(S);
            const dc ref = maxmin_percent(type, e, f, 100, 0);
            EXPECT_NEAR(S.SVOLT(1, 1), ref.real(), 0.02 + 2e-3 * std::abs(ref)) << type << " " << f;
            EXPECT_NEAR(S.SVOLT(1, 2), ref.imag(), 0.02 + 2e-3 * std::abs(ref)) << type << " " << f;
        }
    }
}

// ---- The reference: the Hankel integrals of the dipole fields by quadrature

const Coils ARRANGEMENTS[] = {Coils::HORIZONTAL_COPLANAR, Coils::VERTICAL_COPLANAR, Coils::VERTICAL_COAXIAL};
const char* const NAMES[] = {HCP, VCP, VCA};

// The secondary field over a perfect conductor (RF = 1) is that of the image
// dipole 2h below, with a = 2h and q = sqrt(a^2 + r^2): r^3 (2a^2 - r^2) / q^5
// (the image of a vertical dipole opposes it), r^3 / q^3 and
// r^3 (2r^2 - a^2) / (2 q^5).
double image(int k, double r, double h) {
    const double a = 2 * h, q = std::hypot(a, r), q3 = q * q * q, q5 = q3 * q * q;
    const double v[] = {r * r * r * (2 * a * a - r * r) / q5, r * r * r / q3,
                        r * r * r * (2 * r * r - a * a) / (2 * q5)};
    return v[k];
}

TEST(CoilReference, OverAPerfectConductorItIsTheImageDipole) {
    for (double h : {0.5, 1.0, 2.0, 5.0, 10.0, 20.0}) {
        for (double r : {10.0, 50.0, 200.0}) {
            for (int k = 0; k < 3; ++k) {
                CoilQuadrature how;
                const dc v = coil_ratio_of([](double l) { return dc(l * l); }, 0, 0, ARRANGEMENTS[k], r, h,
                                           1e-11, &how);
                EXPECT_TRUE(how.converged);
                EXPECT_NEAR(v.real(), image(k, r, h), 1e-8 * std::max(1.0, std::fabs(image(k, r, h))))
                    << NAMES[k] << " h " << h << " r " << r;
                EXPECT_EQ(v.imag(), 0.0);
            }
        }
    }
}

TEST(CoilReference, OnTheGroundOverAHalfSpaceItIsTheClosedForm) {
    // From induction numbers where little but the primary field is left
    // (1000 ohm-m, 110 Hz, 10 m: 1e-4 of it) to where the earth is nearly a
    // perfect conductor. The closed forms cancel to about 1e-15 / X.
    for (double sigma : {1e-3, 1e-2, 0.1, 1.0}) {
        for (double f : {110.0, 1760.0, 28160.0, 56320.0}) {
            for (double r : {10.0, 50.0, 200.0}) {
                const double w = 2 * M_PI * f, X = w * MU0 * sigma * r * r;
                const Earth e{{sigma}, {}};
                const dc closed[] = {hcp_halfspace(sigma, r, w), vcp_halfspace(sigma, r, w),
                                     vca_halfspace(sigma, r, w)};
                for (int k = 0; k < 3; ++k) {
                    CoilQuadrature how;
                    const dc v = coil_ratio(e, ARRANGEMENTS[k], f, r, 0, 1e-11, &how);
                    EXPECT_TRUE(how.converged);
                    EXPECT_LT(std::abs(v - closed[k]), 1e-9 + 1e-14 / X)
                        << NAMES[k] << " sigma " << sigma << " f " << f << " r " << r << ": " << v << " "
                        << closed[k];
                }
            }
        }
    }
}

TEST(CoilReference, FarAboveTheEarthOnlyThePrimaryIsLeft) {
    // 10 ohm-m at 56320 Hz (skin depth d = 6.7 m) under coils 50 m apart:
    // high up only wavenumbers far below 1 / d reach the coils, and those the
    // earth reflects almost as a perfect conductor does (RF = 1 - sqrt(2)
    // lambda d e^(-i pi / 4) + ...), so the secondary field is the image
    // dipole's, which falls as (r / 2h)^3, to about 3 d / (sqrt(2) h).
    const Earth e{{0.1}, {}};
    const double r = 50, skin = 503.3 * std::sqrt(10 / 56320.0);
    for (double h : {100.0, 300.0, 1000.0}) {
        for (int k = 0; k < 3; ++k) {
            const dc v = coil_ratio(e, ARRANGEMENTS[k], 56320, r, h);
            EXPECT_LT(std::abs(v / image(k, r, h) - 1.0), 2.5 * skin / h) << NAMES[k] << " h " << h;
            EXPECT_LT(std::abs(v), 2.1 * std::pow(r / (2 * h), 3)) << NAMES[k] << " h " << h;
        }
    }
}

TEST(CoilReference, AgreesWithAnotherProgramsReadings) {
    // Horizontal coplanar coils 50 m apart, 1 m up, over 300 / 10 / 1000 ohm-m
    // (20 and 8 m thick), in-phase and quadrature in percent, from a
    // double-precision Hankel transform with published filters.
    const Earth e{{1 / 300.0, 1 / 10.0, 1 / 1000.0}, {20, 8}};
    const double table[][3] = {
        {110, 0.0291903386, 0.683812585}, {220, 0.107242221, 1.35315601},  {440, 0.382623875, 2.63562965},
        {880, 1.29016501, 4.93760569},    {1760, 3.93245218, 8.45255837},  {3520, 10.1144574, 11.8849839},
        {7040, 19.9358276, 10.8060227},   {14080, 27.0357224, 1.30287592}, {28160, 24.2964322, -10.638222},
        {56320, 17.4750274, -18.4434593},
    };
    for (const auto& t : table) {
        const dc v = maxmin_percent(HCP, e, t[0], 50, 1);
        EXPECT_NEAR(v.real(), t[1], 2e-6) << t[0];
        EXPECT_NEAR(v.imag(), t[2], 2e-6) << t[0];
    }
}

// ---- Coils on the ground and above it against the reference

// The earths: a half-space, a conductive layer and a resistive one.
struct TestEarth {
    std::vector<real> rho, thick;
    Earth earth() const {
        Earth e;
        for (real r : rho) e.sigma.push_back(1.0 / r);
        for (real t : thick) e.thick.push_back(t);
        return e;
    }
};
const TestEarth MAXMIN_EARTHS[] = {{{100}, {}}, {{300, 10, 1000}, {20, 8}}, {{30, 1000, 10}, {10, 30}}};

// The program's transforms stop at a relative tolerance of 0.001 of their
// sums, in single precision: readings agree with the reference to 0.01 % of
// the primary field plus 0.15 % of the reading (vertical coils) or 0.3 %
// (horizontal coplanar, whose order-0 sum cancels more at high induction
// numbers). Readings of these earths reach 100 %; a reading made with the
// coils on the ground instead of 1 m up is off by 2.3 % at 50 m.
double tolerance(Coils c, dc ref) {
    return 0.01 + (c == Coils::HORIZONTAL_COPLANAR ? 3e-3 : 1.5e-3) * std::abs(ref);
}

class MaxminAtHeight : public ::testing::TestWithParam<int> {};

TEST_P(MaxminAtHeight, EveryHeightSpacingAndFrequencyAgreesWithTheReference) {
    const int k = GetParam();
    for (const TestEarth& te : MAXMIN_EARTHS) {
        const Earth e = te.earth();
        for (real h : {0.0f, 0.1f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f}) {
            for (real s : {10.0f, 50.0f, 100.0f, 200.0f}) {
                std::vector<std::vector<real>> readings;
                for (real f : {110.0f, 880.0f, 3520.0f, 14080.0f, 56320.0f}) readings.push_back({f, s, h});
                SOUNDING S = maxmin(NAMES[k], readings, te.rho, te.thick);
                CALC_MAXMIN(S);
                for (integer i = 1; i <= S.NPTS; ++i) {
                    const real f = S.TIME(i, 1);
                    const dc ref = 100.0 * coil_ratio(e, ARRANGEMENTS[k], f, s, h);
                    const double tol = tolerance(ARRANGEMENTS[k], ref);
                    EXPECT_NEAR(S.SVOLT(i, 1), ref.real(), tol)
                        << te.rho[0] << " h " << h << " s " << s << " f " << f;
                    EXPECT_NEAR(S.SVOLT(i, 2), ref.imag(), tol)
                        << te.rho[0] << " h " << h << " s " << s << " f " << f;
                }
            }
        }
    }
}

std::string arrangement_name(const ::testing::TestParamInfo<int>& p) {
    static const char* const names[] = {"HorizontalCoplanar", "VerticalCoplanar", "VerticalCoaxial"};
    return names[p.param];
}

INSTANTIATE_TEST_SUITE_P(EachArrangement, MaxminAtHeight, ::testing::Range(0, 3), arrangement_name);

// The earth 300 / 10 / 1000 ohm-m, 20 and 8 m thick.
const TestEarth& CONDUCTIVE = MAXMIN_EARTHS[1];

TEST(CalcMaxmin, AVerticalCoaxialHeightSoundingFollowsItsHeights) {
    // 1760 Hz, 50 m: on the ground -0.736 / 0.238 %; the quadrature changes
    // sign between 1 and 2 m, and at 20 m it is -0.86 %.
    const Earth e = CONDUCTIVE.earth();
    std::vector<std::vector<real>> readings;
    for (real h : {0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 5.0f, 7.0f, 10.0f, 15.0f, 20.0f})
        readings.push_back({1760, 50, h});
    SOUNDING S = maxmin(VCA, readings, CONDUCTIVE.rho, CONDUCTIVE.thick);
    CALC_MAXMIN(S);
    for (integer i = 1; i <= S.NPTS; ++i) {
        const dc ref = 100.0 * coil_ratio(e, Coils::VERTICAL_COAXIAL, 1760, 50, S.TIME(i, 3));
        EXPECT_NEAR(S.SVOLT(i, 1), ref.real(), tolerance(Coils::VERTICAL_COAXIAL, ref))
            << "h " << S.TIME(i, 3);
        EXPECT_NEAR(S.SVOLT(i, 2), ref.imag(), tolerance(Coils::VERTICAL_COAXIAL, ref))
            << "h " << S.TIME(i, 3);
    }
    EXPECT_GT(S.SVOLT(2, 2), 0.04f);   // 1 m
    EXPECT_LT(S.SVOLT(4, 2), -0.08f);  // 2 m
    EXPECT_LT(S.SVOLT(10, 2), -0.8f);  // 20 m
}

TEST(CalcMaxmin, VerticalCoilsOneMetreUpFitTheirOwnEarth) {
    // Frequency soundings at 50 and 150 m: modelled on the ground they were
    // off by up to 2.5 % of the primary field and the true earth misfit its
    // own readings by about 1 %.
    const Earth e = CONDUCTIVE.earth();
    for (const char* type : {VCP, VCA}) {
        for (real s : {50.0f, 150.0f}) {
            std::vector<std::vector<real>> readings;
            for (real f = 110; f < 60000; f *= 2) readings.push_back({f, s, 1});
            SOUNDING S = maxmin(type, readings, CONDUCTIVE.rho, CONDUCTIVE.thick);
            for (integer i = 1; i <= S.NPTS; ++i) {
                const dc ref = maxmin_percent(type, e, S.TIME(i, 1), s, 1);
                S.VOLTS(i, 1) = real(ref.real());
                S.VOLTS(i, 2) = real(ref.imag());
            }
            CALC_MAXMIN(S);
            for (integer i = 1; i <= S.NPTS; ++i) {
                const dc ref(S.VOLTS(i, 1), S.VOLTS(i, 2));
                const double tol = tolerance(coils_of(type), ref);
                EXPECT_NEAR(S.SVOLT(i, 1), ref.real(), tol) << type << s << " " << S.TIME(i, 1);
                EXPECT_NEAR(S.SVOLT(i, 2), ref.imag(), tol) << type << s << " " << S.TIME(i, 1);
            }
            EXPECT_LT(S.RMSPCT, 0.05f) << type << s;
        }
    }
}

TEST(CalcMaxmin, JustAboveTheGroundTheTwoFormsMeet) {
    // At 0.2 m the whole-field transform, at 0 the closed form plus the
    // layered correction: their difference is the reference's.
    for (const TestEarth& te : {MAXMIN_EARTHS[0], MAXMIN_EARTHS[1]}) {
        const Earth e = te.earth();
        for (int k = 0; k < 3; ++k) {
            SOUNDING S = maxmin(NAMES[k], {{1777, 100, 0.2f}, {1777, 100, 0}}, te.rho, te.thick);
            CALC_MAXMIN(S);
            const dc d = 100.0 * (coil_ratio(e, ARRANGEMENTS[k], 1777, 100, 0.2) -
                                  coil_ratio(e, ARRANGEMENTS[k], 1777, 100, 0));
            EXPECT_NEAR(S.SVOLT(1, 1) - S.SVOLT(2, 1), d.real(), 0.01) << NAMES[k] << " " << te.rho.size();
            EXPECT_NEAR(S.SVOLT(1, 2) - S.SVOLT(2, 2), d.imag(), 0.01) << NAMES[k] << " " << te.rho.size();
        }
    }
}

TEST(CalcMaxmin, EqualInductionNumbersAndEqualLayers) {
    // s^2 f / rho the same, thicknesses in proportion to the spacing.
    SOUNDING A = maxmin(HCP, {{1777, 100, 0}}, {100, 20}, {30});
    SOUNDING B = maxmin(HCP, {{1777 * 4, 50, 0}}, {100, 20}, {15});
    SOUNDING C = maxmin(HCP, {{1777, 50, 0}}, {25, 5}, {15});
    CALC_MAXMIN(A);
    CALC_MAXMIN(B);
    CALC_MAXMIN(C);
    for (integer c = 1; c <= 2; ++c) {
        EXPECT_NEAR(B.SVOLT(1, c), A.SVOLT(1, c), 1e-3 * std::fabs(A.SVOLT(1, c)) + 1e-3);
        EXPECT_NEAR(C.SVOLT(1, c), A.SVOLT(1, c), 1e-3 * std::fabs(A.SVOLT(1, c)) + 1e-3);
    }
    // Two equal layers read as one.
    for (const char* type : {HCP, VCP, VCA}) {
        SOUNDING one = maxmin(type, {{1777, 100, 0}}, {100}, {});
        SOUNDING two = maxmin(type, {{1777, 100, 0}}, {100, 100}, {25});
        CALC_MAXMIN(one);
        CALC_MAXMIN(two);
        EXPECT_NEAR(two.SVOLT(1, 1), one.SVOLT(1, 1), 0.01) << type;
        EXPECT_NEAR(two.SVOLT(1, 2), one.SVOLT(1, 2), 0.01) << type;
    }
}

TEST(CalcMaxmin, FeetAreConvertedForSpacingHeightAndThickness) {
    SOUNDING F = maxmin(HCP, {{1777, 328.084f, 10}}, {100, 10}, {98.4252f});
    F.LUNIT = UNITLABELS::FEET;
    SOUNDING M = maxmin(HCP, {{1777, 100, 3.048f}}, {100, 10}, {30});
    CALC_MAXMIN(F);
    CALC_MAXMIN(M);
    EXPECT_NEAR(F.SVOLT(1, 1), M.SVOLT(1, 1), 1e-3);
    EXPECT_NEAR(F.SVOLT(1, 2), M.SVOLT(1, 2), 1e-3);
}

TEST(CalcMaxmin, MisfitIsThePlainRmsDifference) {
    SOUNDING S = maxmin(VCP, {{1777, 100, 0}, {1777, 100, 0}}, {100}, {});
    S.VOLTS(1, 1) = 0;  // an in-phase of 0 is a reading, and is kept as it is
    S.VOLTS(1, 2) = 20.56f;
    S.VOLTS(2, 1) = 8.99f;
    S.VOLTS(2, 2) = 1e20f;  // missing
    S.LMASK(2, 1) = true;
    CALC_MAXMIN(S);
    EXPECT_EQ(S.VOLTS(1, 1), 0.0f);
    EXPECT_EQ(S.VOLTS(2, 2), 1e20f);
    // Used: (1,1) and (1,2).
    const double d1 = S.SVOLT(1, 1), d2 = S.SVOLT(1, 2) - 20.56;
    EXPECT_NEAR(S.RMSLOG, std::sqrt((d1 * d1 + d2 * d2) / 2), 1e-4);
    EXPECT_EQ(S.RMSPCT, S.RMSLOG);
    EXPECT_TRUE(S.LSYNTH);
    EXPECT_FALSE(S.LSAVED);

    S.LMASK->fill(logical(true));
    CALC_MAXMIN(S);
    EXPECT_EQ(S.RMSLOG, 0.0f);
    EXPECT_EQ(S.RMSPCT, 0.0f);
}

TEST(CalcMaxmin, ModelsThatCannotBeEvaluated) {
    struct Case {
        std::vector<real> rho, thick;
        bool depth;
    };
    const std::vector<Case> cases = {
        {{100, 10, 1000}, {10, 10}, true},
        {{0, 10}, {30}, false},
        {{-1, 10}, {30}, false},
        {{std::nanf(""), 10}, {30}, false},
    };
    for (const Case& c : cases) {
        SOUNDING S = maxmin(HCP, {{1777, 100, 0}, {880, 100, 5}}, c.rho, c.thick);
        S.M.LDEPTH = c.depth;
        S.LSYNTH = true;  // as after an earlier run
        CALC_MAXMIN(S);
        EXPECT_EQ(S.RMSLOG, 1e10f);
        EXPECT_EQ(S.RMSPCT, 1e10f);
        for (integer i = 1; i <= 2; ++i) {
            EXPECT_EQ(S.SVOLT(i, 1), 1e20f);
            EXPECT_EQ(S.SVOLT(i, 2), 1e20f);
        }
        EXPECT_FALSE(S.LSYNTH);
    }
    // Depths of 0 are not refused here, only depths out of order.
    SOUNDING S = maxmin(HCP, {{1777, 100, 0}}, {100, 10, 1000}, {0, 10});
    S.M.LDEPTH = true;
    CALC_MAXMIN(S);
    EXPECT_TRUE(S.LSYNTH);
}

TEST(CalcMaxmin, OtherTypesAndEmptyRecordsAreLeftAlone) {
    SOUNDING S = maxmin("EM Conductivity Data", {{1777, 100, 0}}, {100}, {});
    S.SVOLT.fill(7.0f);
    CALC_MAXMIN(S);
    EXPECT_EQ(S.SVOLT(1, 1), 7.0f);
    EXPECT_FALSE(S.LSYNTH);
    SOUNDING E = maxmin(HCP, {{1777, 100, 0}}, {100}, {});
    E.NPTS = 0;
    CALC_MAXMIN(E);
    EXPECT_FALSE(E.LSYNTH);
}

// ---- The complex transform

class Qhankl : public ::testing::Test {
   protected:
    LogCapture log;
};

// e^(-lambda) (1 + i lambda): transforms 1 / sqrt(1 + r^2) + i / (1 + r^2)^(3/2)
// for order 0 and r / (1 + r^2)^(3/2) (...) for order 1, by parts of the
// Lipschitz integral.
void expkernel(complex& C, const real& L, const real&) { C = std::exp(-L) * complex(1.0f, L); }
void zerokernel(complex& C, const real&, const real&) { C = complex(0.0f, 0.0f); }

TEST_F(Qhankl, ClosedFormIntegrals) {
    for (real r : {0.3f, 1.0f, 3.0f}) {
        complex c0, c1;
        const real G = 1.0f / r;
        QHANKL(c0, G, expkernel, r, 1e-4f, 0);
        QHANKL(c1, G, expkernel, r, 1e-4f, 1);
        const double q = 1 + double(r) * r;
        // int e^-l J0(lr) = 1 / sqrt(1 + r^2); int l e^-l J0(lr) = 1 / (1 + r^2)^1.5
        EXPECT_NEAR(c0.real(), 1 / std::sqrt(q), 1e-4) << r;
        EXPECT_NEAR(c0.imag(), 1 / std::pow(q, 1.5), 1e-4) << r;
        // int e^-l J1(lr) = (sqrt(1 + r^2) - 1) / (r sqrt(1 + r^2)); int l e^-l J1(lr) = r / (1 + r^2)^1.5
        EXPECT_NEAR(c1.real(), (std::sqrt(q) - 1) / (r * std::sqrt(q)), 1e-4) << r;
        EXPECT_NEAR(c1.imag(), r / std::pow(q, 1.5), 1e-4) << r;
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Qhankl, OrderAndEdgeLinesGoToTheDiagnosticLog) {
    complex c(5.0f, 5.0f);
    QHANKL(c, 1.0f, expkernel, 1.0f, 1e-3f, 2);
    EXPECT_EQ(c, complex(0.0f, 0.0f));
    std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "     2 HANKEL TRANSFORM NOT AVAILABLE- USE 0 OR 1");

    log.clear();
    QHANKL(c, 1e30f, expkernel, 1.0f, 1e-3f, 0);  // start index beyond the table
    EXPECT_EQ(c, complex(0.0f, 0.0f));
    lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], " STARTING VALUE G =    0.10E+31 IS OFF FILTER EDGE");

    log.clear();
    QHANKL(c, std::nanf(""), expkernel, 1.0f, 1e-3f, 0);  // a start that is not a number
    EXPECT_EQ(c, complex(0.0f, 0.0f));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], " STARTING VALUE G =         NaN IS OFF FILTER EDGE");

    log.clear();
    QHANKL(c, 1.0f, zerokernel, 1.0f, 1e-3f, 0);  // a sum that vanishes
    EXPECT_EQ(c, complex(0.0f, 0.0f));
    EXPECT_TRUE(log.lines().empty());
}

// Never falls off: the upper side runs off the table.
void flatkernel(complex& C, const real&, const real&) { C = complex(1.0f, 0.0f); }
// Grows towards small abscissas: the lower side runs off the table.
void lowkernel(complex& C, const real& L, const real&) { C = complex(1.0f / L, 0.0f); }

TEST_F(Qhankl, RunningOffTheTable) {
    complex c;
    QHANKL(c, 1.0f, flatkernel, 1.0f, 1e-30f, 0);
    std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], " HIGH EDGE OF FILTER (QHANKL)");
    EXPECT_EQ(lines[lines.size() - 2], " LOW EDGE OF FILTER (QHANKL)");
    EXPECT_EQ(lines.back(), " STARTING VALUE G =    0.10E+01 IS OFF FILTER EDGE");
    // The walk starts at index 132, so the lower side has passed index 1 by
    // the time the upper side leaves the table: the sum so far is every
    // weight of the table, times 1e-20 / R.
    double weights = 0;
    for (integer i = 0; i < NHANKELWT; ++i) weights += HANKELWT[i];
    EXPECT_NEAR(c.real(), weights * 1e-20, 1e-5 * std::fabs(weights * 1e-20));
    EXPECT_EQ(c.imag(), 0.0f);
    complex c2;
    QHANKL(c2, 0.5f, flatkernel, 2.0f, 1e-30f, 0);  // the same walk, R twice as large
    EXPECT_FLOAT_EQ(c2.real(), c.real() / 2);

    log.clear();
    QHANKL(c, 1.0f, lowkernel, 1.0f, 1e-3f, 0);
    lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], " HIGH EDGE OF FILTER (QHANKL)");
}

}  // namespace
