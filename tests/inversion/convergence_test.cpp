// Inversions that go as far as the readings allow: a smooth model that leaves
// its uniform start, a series of iterations that does not stop while it is
// still getting somewhere nor runs on while a parameter the readings do not
// resolve wanders, a stop level that means the same for every kind, smooth
// transient models that fit as layered ones do, and a word to the user when
// a smooth model cannot improve on its start. The readings come from outside
// the program's forward routines: MaxMin readings computed by an independent
// program (and the double-precision Sommerfeld integrals of freq_fixture.h),
// TEM transients of tools/tem_reference.cpp, DC apparent resistivities by
// long-double quadrature of the Hankel integral (dc_hankel_reference.h), and
// the field readings of Default Data.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "kit/kit_dialogs.h"
#include "kit/kit_test.h"
#include "lib/messages.h"
#include "forward/dc_forward.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "inversion/layered_estimate.h"
#include "forward/maxmin_forward.h"
#include "inversion/model_hooks.h"
#include "forward/random.h"
#include "inversion/smooth_start.h"
#include "forward/tem_forward.h"
#include "sounding/default_sounding.h"
#include "tests/forward/dc_hankel_reference.h"
#include "tests/forward/dc_sounding.h"
#include "tests/inversion/estimate_support.h"
#include "tests/forward/freq_fixture.h"
#include "tests/inversion/inversion_fixture.h"
#include "tests/forward/maxmin_readings.h"
#include "tests/forward/tem_fixture.h"
#include "tests/forward/tem_reference_tables.h"

using namespace qv;

namespace {

// Iterations of the series under way: MORE_ITER writes the fit into its
// status-bar part once before the first iteration and once after each.
int FITS_SHOWN = 0;
void count_fits(integer, std::string_view) { ++FITS_SHOWN; }

class Convergence : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        qvtest::reset_program_state();
        reset_messages();
        MODELSEAMS.STATUSBARTEXT = count_fits;
    }

    GNFRAME2 dataframe{}, modelframe{};
    // What one smooth start of the test leaves for the next.
    SmoothStartState SMOOTHSTATE;
    // The record the test's commands run in.
    InversionWork WORK;

    // One series as Multiple Iterations runs it; returns the iterations made.
    int series(SOUNDING& S, FWDROUTINE fwd, const STOPREC& stop = ITERSTOP_DEFAULT) {
        integer istat = 0;
        logical lintr = false;
        FITS_SHOWN = 0;
        lintr = MORE_ITER(S, fwd, stop, istat, WORK, {&dataframe, &modelframe, 3});
        EXPECT_EQ(istat, 0);
        EXPECT_FALSE(bool(lintr));
        return FITS_SHOWN - 1;
    }
};

// Every observed value times 1 + 0.025 g, g Gaussian deviates from SEED.
void conv_add_noise(SOUNDING& S, int seed) {
    RandomState RANDOMSTATE;
    int16_t idum = int16_t(-seed);
    for (integer c = 1; c <= S.NCOMP; ++c)
        for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, c) *= 1 + 0.025f * GAUSSDEV(idum, RANDOMSTATE);
}

// Free parameters, no limits.
void conv_free_model(SOUNDING& S) {
    MODEL& M = S.M;
    M.PARU.allocate(M.NPAR, 0.0f);
    M.PARD.allocate(M.NPAR, 0.0f);
    M.LFIX.allocate(M.NPAR, logical(false));
    M.LMTP.allocate(M.NPAR, logical(false));
}

}  // namespace

// ---- Smooth models that leave their start ------------------------------------

namespace {

using freqtest::MAXMIN25;

std::vector<std::vector<real>> maxmin_grid(int n, double lo, double hi, real spacing, real height) {
    std::vector<std::vector<real>> g;
    for (int i = 0; i < n; ++i)
        g.push_back({real(lo * std::pow(hi / lo, double(i) / (n - 1))), spacing, height});
    return g;
}

SOUNDING maxmin_sounding(const char* type, const std::vector<std::vector<real>>& grid) {
    SOUNDING S = freqtest::make_sounding(type, grid, 2, {300, 30, 1000}, {10, 40});
    S.LOGDAT->fill(logical(false));
    conv_free_model(S);
    return S;
}

// The smooth estimate as the shell runs it for a kind with one property:
// the start, then one series with Occam's roughness.
void smooth_estimate(SOUNDING& SM, FWDROUTINE fwd, GNFRAME2& dataframe, GNFRAME2& modelframe,
                     SmoothStartState& SMOOTHSTATE, InversionWork& WORK) {
    SM.M.LOCCAM = true;
    integer istat = 0;
    logical lintr = false;
    STARTSMOOTH(SM, ITERSTOP_DEFAULT, dataframe, modelframe, istat, SMOOTHSTATE, WORK);
    ASSERT_EQ(istat, 0);
    const auto series = [&]() -> integer {
        lintr = MORE_ITER(SM, fwd, ITERSTOP_DEFAULT, istat, WORK, {&dataframe, &modelframe, 5});
        return lintr ? ISTAT_CANCELLED : istat;
    };
    ASSERT_EQ(series(), 0);
    ASSERT_TRUE(SMOOTHOTHERSTARTS(SM, ITERSTOP_DEFAULT, series, SMOOTHSTATE, WORK));
}

// The resistivity of the smooth model's layer at depth Z (depth mode).
real rho_at(const MODEL& M, double z) {
    const integer NL = M.NLAYER;
    integer j = 1;
    while (j < NL && M.PAR(M.NPROP * NL + j) < z) ++j;
    return M.PAR(j);
}

// The earth of the MaxMin readings: conductivities (S/m) and thicknesses.
const freqtest::Earth MAXMINEARTH{{1 / 300.0, 1 / 30.0, 1 / 1000.0}, {10, 40}};

// The RMS difference, in percent of the primary field, between S's
// readings and the Sommerfeld integrals of the earth they were made from.
double maxmin_noise(const SOUNDING& S) {
    double sum = 0;
    for (integer i = 1; i <= S.NPTS; ++i) {
        const freqtest::dc v = freqtest::maxmin_percent(std::string(S.STYPE.view()), MAXMINEARTH,
                                                        S.TIME(i, 1), S.TIME(i, 2), S.TIME(i, 3));
        sum += std::pow(S.VOLTS(i, 1) - v.real(), 2) + std::pow(S.VOLTS(i, 2) - v.imag(), 2);
    }
    return std::sqrt(sum / (2 * S.NPTS));
}

}  // namespace

// The smooth model of MaxMin readings that pass through 0 fits them about as
// well as their noise allows and shows the 30 ohm-m layer under 300 ohm-m. The
// residuals of such readings were weighted by 1/|observed| and their
// sensitivities by 1/|synthetic|, where the misfit is their plain difference:
// from the uniform start no damping value improved the fit, and the
// readings of the issue ended as 50 layers of the 53.88 ohm-m start at
// 11.5 % RMS. The other shapes: more and fewer frequencies, all three coil
// arrangements, the horizontal coils on the ground and above it.
TEST_F(Convergence, ASmoothMaxMinModelFitsReadingsThatPassThroughZero) {
    struct Case {
        const char* type;
        int frequencies;
        real height;
    };
    const Case cases[] = {
        {"Horizontal Coplanar ", 25, 1},  // the readings of the independent program
        {"Horizontal Coplanar ", 40, 0}, {"Horizontal Coplanar ", 6, 1},  {"Vertical Coplanar   ", 25, 0},
        {"Vertical Coaxial    ", 40, 0}, {"Vertical Coaxial    ", 12, 0},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << c.frequencies << " frequencies at " << c.height << " m");
        SOUNDING S = maxmin_sounding(c.type, maxmin_grid(c.frequencies, 110, 56320, 100, c.height));
        RandomState RANDOMSTATE;
        int16_t idum = -3;
        for (integer i = 1; i <= S.NPTS; ++i) {
            const freqtest::dc v =
                freqtest::maxmin_percent(c.type, MAXMINEARTH, S.TIME(i, 1), S.TIME(i, 2), S.TIME(i, 3));
            S.VOLTS(i, 1) =
                first ? real(MAXMIN25[i - 1][0]) : real(v.real() * (1 + 0.025 * GAUSSDEV(idum, RANDOMSTATE)));
            S.VOLTS(i, 2) =
                first ? real(MAXMIN25[i - 1][1]) : real(v.imag() * (1 + 0.025 * GAUSSDEV(idum, RANDOMSTATE)));
        }
        first = false;
        const double noise = maxmin_noise(S);
        kit::test::clearPrompts();
        smooth_estimate(S, CALC_MAXMIN, dataframe, modelframe, SMOOTHSTATE, WORK);
        EXPECT_LT(S.RMSPCT, 1.5 * noise) << "the readings' noise is " << noise << " %";
        EXPECT_GT(rho_at(S.M, 2), 150.0f);
        EXPECT_LT(rho_at(S.M, 20), 60.0f);
        EXPECT_FALSE(SMOOTHNOTIMPROVED(S, ITERSTOP_DEFAULT, SMOOTHSTATE, WORK.RULES));
        EXPECT_TRUE(kit::test::prompts().empty());
    }
}

namespace {

// dBz/dt (T/s per A) 150 m from the centre of a 100 m square loop, outside
// it, over 200 / 20 / 1000 ohm-m (30 and 60 m thick), at gates from 10 us to
// 10 ms evenly spaced in log time, from tools/tem_reference.cpp (ONE="100
// 100 150 0 | 200 20 1000 | 30 60 | 1e-5 1e-2 N"; each value agrees with a
// run of twice the quadrature to 1.4e-10). The field turns over between
// 0.1 and 0.126 ms.
const std::vector<double> OUTSIDE31 = {
    7.7829818557e-06,  5.8403287980e-06,  4.5000879797e-06,  3.4797185216e-06,  2.6562592099e-06,
    1.9755375117e-06,  1.4129069782e-06,  9.5570257067e-07,  5.9094236904e-07,  3.0235248794e-07,
    7.8595763561e-08,  -8.1152674848e-08, -1.7428092447e-07, -2.0604319099e-07, -1.9258859782e-07,
    -1.5494145181e-07, -1.1128263954e-07, -7.2878979287e-08, -4.4172098710e-08, -2.5071847668e-08,
    -1.3460969051e-08, -6.8971252043e-09, -3.3995685871e-09, -1.6236062213e-09, -7.5629149064e-10,
    -3.4565298895e-10, -1.5584350728e-10, -6.9658334360e-11, -3.1005046666e-11, -1.3797994925e-11,
    -6.1614887393e-12};
const std::vector<double> OUTSIDE12 = {7.7829818557e-06,  3.7350589283e-06,  1.7060356093e-06,
                                       5.3326636200e-07,  -6.9373042437e-08, -2.0139324933e-07,
                                       -9.6347710648e-08, -2.3744757208e-08, -3.8760846435e-09,
                                       -4.9439723637e-10, -5.5873046479e-11, -6.1614887393e-12};

// A fixed loop X by Y with the receiver at (CX, CY) and gates at GATES (ms)
// in "uV/Amp    " with one turn, 1 A and a receiver of 1000 m^2: a step
// response, 1e9 dBz/dt uV per ampere, of readings DBDT (T/s per A).
SOUNDING outside_loop(real x, real y, real cx, real cy, const std::vector<double>& gates,
                      const std::vector<double>& dbdt) {
    temtest::Sweep sweep;
    sweep.gates = gates;
    sweep.area = 1000;
    SOUNDING S = temtest::make_tem(TYPENAMES::FIXEDLOOP, x, y, cx, cy, {sweep});
    S.VUNIT = UNITLABELS::UVAMP;
    temtest::set_model(S, {200, 20, 1000}, {30, 60});
    conv_free_model(S);
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = real(1e9 * dbdt[std::size_t(i - 1)]);
    return S;
}

// The transient of the reference tables' 300 m loop with the receiver 250 m
// and 40 m off its centre, over the table earth NAME, at the table's times.
SOUNDING table_loop(const std::string& earth) {
    SOUNDING S = temtest::outside300(earth);
    temtest::set_model(S, {200, 20, 1000}, {30, 60});
    conv_free_model(S);
    return S;
}

// dBz/dt (T/s per A) 100 m and 160 m off the centre of a 400 x 200 m loop
// (60 m beyond its long side), over the reference tables' earths, at 18 gates
// from 0.02 to 20 ms evenly spaced in log time, from tools/tem_reference.cpp
// (ONE="400 200 100 160 | rho | h | 2e-5 2e-2 18"; each agrees with a run of
// twice the quadrature to 2e-10 or better).
struct Transient {
    const char* earth;
    std::vector<double> dbdt;
};
const std::vector<Transient> BESIDE400 = {
    {"halfspace10",
     {2.7103556446e-05, 2.4540651981e-05, 1.9376751814e-05, 1.2997649907e-05,
      7.4008657830e-06, 3.5749715145e-06, 1.4199582473e-06, 3.8523137085e-07,
      -3.3610965613e-08, -1.4999097873e-07, -1.3754386722e-07, -9.0015783163e-08,
      -4.8741310025e-08, -2.3251597889e-08, -1.0161208725e-08, -4.1796105237e-09,
      -1.6493036809e-09, -6.3271901616e-10}},
    {"basement",
     {4.4707204076e-05, 2.6997591824e-05, 1.4114115762e-05, 5.9945491957e-06,
      1.4319651443e-06, -5.7695400763e-07, -9.5857889129e-07, -6.4413790004e-07,
      -2.9048894375e-07, -1.0016838463e-07, -2.8708750085e-08, -7.2900272190e-09,
      -1.7210772874e-09, -3.9133314702e-10, -8.7946642403e-11, -1.9925171468e-11,
      -4.6228299499e-12, -1.1119497692e-12}},
    {"resistor",
     {5.9407764114e-05, 3.2598613745e-05, 1.2664594420e-05, 3.4596595684e-06,
      6.6937392262e-07, 1.1472709280e-07, -1.9628164398e-09, -6.2396723952e-08,
      -9.0210321085e-08, -9.1815039904e-08, -7.7782803701e-08, -5.7407114073e-08,
      -3.7516615648e-08, -2.1943184145e-08, -1.1630360505e-08, -5.6693441163e-09,
      -2.5812211451e-09, -1.1135207814e-09}},
    {"thinconductor",
     {7.9560712321e-06, 4.0398185473e-06, 9.2036684434e-07, -9.6308888233e-07,
      -1.5213745039e-06, -1.2063551657e-06, -6.6201467890e-07, -2.7834610019e-07,
      -9.7452347132e-08, -3.0630981736e-08, -9.1666545716e-09, -2.7163292857e-09,
      -8.1501451711e-10, -2.5013390084e-10, -7.8734061239e-11, -2.5385371502e-11,
      -8.3591794467e-12, -2.8019387728e-12}},
    {"thinresistor",
     {3.6415898110e-05, 2.0835899951e-05, 1.1567223837e-05, 6.2643886095e-06,
      3.1703151319e-06, 1.4044750884e-06, 4.6855303218e-07, 2.9602159413e-08,
      -1.3287712727e-07, -1.5537717290e-07, -1.2056860271e-07, -7.5556606222e-08,
      -4.0799523227e-08, -1.9730001957e-08, -8.7933767714e-09, -3.6928292145e-09,
      -1.4859823948e-09, -5.8006871475e-10}},
    {"shallowconductor",
     {2.6722182008e-05, 2.7360240932e-05, 2.3535555430e-05, 1.5513441647e-05,
      7.2210882206e-06, 1.8884913701e-06, -3.0552132350e-07, -6.6745478168e-07,
      -4.0793164450e-07, -1.6117740909e-07, -4.9403879542e-08, -1.3222187253e-08,
      -3.3519156995e-09, -8.4681208819e-10, -2.1941166308e-10, -5.9131863714e-11,
      -1.6651267528e-11, -4.8928204764e-12}},
};

// The transient beside the 400 x 200 m loop over the table earth NAME.
SOUNDING beside_loop(const std::string& earth) {
    for (const Transient& t : BESIDE400)
        if (earth == t.earth) return outside_loop(400, 200, 100, 160, temtest::log_gates(0.02, 20, 18), t.dbdt);
    ADD_FAILURE() << earth;
    return SOUNDING();
}

// The reference tables' earth NAME.
const temref::Earth& table_earth(const std::string& name) {
    for (const temref::Earth& e : temref::EARTHS)
        if (name == e.name) return e;
    ADD_FAILURE() << name;
    return temref::EARTHS[0];
}

// Adds the noise of SEED to S's first component (add_noise); the RMS
// relative difference it made, in percent.
double add_measured_noise(SOUNDING& S, int seed) {
    std::vector<real> clean;
    for (integer i = 1; i <= S.NPTS; ++i) clean.push_back(S.VOLTS(i, 1));
    conv_add_noise(S, seed);
    double noise = 0;
    for (integer i = 1; i <= S.NPTS; ++i) noise += std::pow(S.VOLTS(i, 1) / clean[std::size_t(i - 1)] - 1, 2);
    return 100 * std::sqrt(noise / S.NPTS);
}

}  // namespace

// The smooth model of a transient that changes sign (a receiver outside the
// loop) fits it about as well as its noise allows, and for the readings of
// the 100 m loop shows the 20 ohm-m conductor. Such a transient is compared
// linearly, relative to each reading, and on that measure no half-space
// beats a response too small to see: the half-space pre-fit ran to 1e5
// ohm-m and the smooth model ended at 1e4 to 5e5 ohm-m with a 99.8 % misfit.
// From the half-space of the transient's level the series also needs the
// exact derivatives of that misfit and shorter steps where no damping helps.
// Over the conductor, the basement and the thin conductor (the 300 m loop)
// and beside the 400 x 200 m loop, a reading at the sign change outweighed
// all others (11 of some 3000 uV/A, missed by 250 %), long steps left late
// responses that vanish (deep layers of 1e-6 ohm-m) and the shallowest layer
// was too thick: they ended at 15 to 220 %.
namespace {

// The smooth model's resistivity at depth Z lies between LO and HI.
struct Probe {
    double z;
    real lo, hi;
};
struct SignCase {
    std::string what;
    SOUNDING S;
    std::vector<Probe> probes;
    bool prefit = false;  // the pre-fit's half-space is above 20 ohm-m (every one is below 3000)
};

std::vector<SignCase> sign_cases() {
    // 200 / 20 / 1000 ohm-m, 30 and 60 m thick.
    const std::vector<Probe> conductor100{{10, 100, 1e9f}, {50, 0, 40}, {200, 300, 1e9f}};
    std::vector<SignCase> cases;
    for (const std::vector<double>* ref : {&OUTSIDE31, &OUTSIDE12})
        cases.push_back({std::to_string(ref->size()) + " gates, 100 m loop",
                         outside_loop(100, 100, 150, 0, temtest::log_gates(0.01, 10, int(ref->size())), *ref),
                         conductor100, true});
    for (const char* earth : {"halfspace100", "resistor", "thinresistor"})
        cases.push_back({std::string(earth) + ", 300 m loop", table_loop(earth), {}});
    // 100 / 10 / 300 ohm-m, 20 and 40 m thick; 30 / 3000 ohm-m, 60 m; 200 / 3
    // / 500 ohm-m, 50 and 2 m (a smooth model spreads the 6 S of the thin
    // layer); 20 / 500 / 5 ohm-m, 15 and 40 m.
    const std::vector<Probe> basement{{20, 15, 60}, {200, 1000, 1e9f}};
    // The thin layer is probed at its own depth: a smooth layer above it
    // (from 34 to 46 m, where the pre-fit's half-space lays them so) stays
    // closer to the host.
    const std::vector<Probe> thin{{10, 100, 1e9f}, {51, 0, 80}, {150, 300, 1e9f}};
    cases.push_back({"conductor, 300 m loop", table_loop("conductor"), {{10, 50, 1e9f}, {35, 0, 20}, {120, 150, 1e9f}}});
    cases.push_back({"basement, 300 m loop", table_loop("basement"), basement});
    cases.push_back({"thinconductor, 300 m loop", table_loop("thinconductor"), thin});
    // 50 / 5 / 500 ohm-m, 5 and 10 m: from the pre-fit's half-space alone the
    // smooth model put the conductor at 80 m and fitted only the late gates
    // (46 % under the 300 m loop, 5.8 % beside the 400 m one).
    const std::vector<Probe> shallow{{10, 0, 30}, {150, 100, 1e9f}};
    cases.push_back({"shallowconductor, 300 m loop", table_loop("shallowconductor"), shallow});
    cases.push_back({"shallowconductor, beside the 400 m loop", beside_loop("shallowconductor"), shallow});
    cases.push_back({"basement, beside the 400 m loop", beside_loop("basement"), basement});
    cases.push_back({"resistor, beside the 400 m loop", beside_loop("resistor"), {{5, 0, 40}, {25, 80, 1e9f}, {100, 0, 10}}});
    cases.push_back({"thinconductor, beside the 400 m loop", beside_loop("thinconductor"), thin});
    return cases;
}
constexpr int NSIGNCASES = 13;

// One case each, so that the test programs' shards share them out.
class SmoothSignChange : public Convergence, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(SmoothSignChange, ASmoothModelFitsATransientThatChangesSign) {
    std::vector<SignCase> cases = sign_cases();
    ASSERT_EQ(int(cases.size()), NSIGNCASES);
    SignCase& c = cases[std::size_t(GetParam())];
    SCOPED_TRACE(c.what);
    SOUNDING& S = c.S;
    const double noise = add_measured_noise(S, 11);
    kit::test::clearPrompts();
    smooth_estimate(S, CALC_TEM, dataframe, modelframe, SMOOTHSTATE, WORK);
    EXPECT_FALSE(bool(S.LOGDAT(1))) << "the readings change sign";
    EXPECT_LT(SMOOTHSTATE.RHALF, 3000.0f) << "the pre-fit's half-space";
    EXPECT_LT(S.RMSPCT, 2 * noise) << "the readings' noise is " << noise << " %";
    if (c.prefit) {
        EXPECT_GT(SMOOTHSTATE.RHALF, 20.0f);
    }
    for (const Probe& p : c.probes) {
        EXPECT_GE(rho_at(S.M, p.z), p.lo) << "at " << p.z << " m";
        EXPECT_LE(rho_at(S.M, p.z), p.hi) << "at " << p.z << " m";
    }
    EXPECT_TRUE(kit::test::prompts().empty());
}

INSTANTIATE_TEST_SUITE_P(EachEarth, SmoothSignChange, ::testing::Range(0, NSIGNCASES));

// A layered model of a transient that changes sign, iterated from a start
// within a factor of two or three of the earth, fits it as well as its noise
// allows and finds what such a transient resolves: the conductor of 10
// ohm-m, the conductance of a thin one, the basement. Fitted relative to
// each reading, the reading at the sign change outweighed the rest (the
// conductor ended at 108 %), and long steps of the resistivities landed on
// responses that vanish late or change sign at the wrong time, where the
// series stopped (87 %, 104 % for the half-space, 5 to 12 % elsewhere).
TEST_F(Convergence, ALayeredModelFitsATransientThatChangesSign) {
    struct Case {
        std::string what;
        SOUNDING S;
        std::string earth;
        double factor;  // the start: the resistivities alternately divided and multiplied by it
        bool up;        // ... the first multiplied; the thicknesses multiplied by 1.5 (else divided)
        std::function<void(const MODEL&)> resolved;
    };
    auto near = [](real value, double want, double tol, const char* what) {
        EXPECT_NEAR(value / want, 1.0, tol) << what << " " << value;
    };
    std::vector<Case> cases;
    cases.push_back({"conductor, 300 m loop", table_loop("conductor"), "conductor", 2, false, [&](const MODEL& M) {
                         near(M.PAR(2), 10, 0.1, "conductor");
                         near(M.PAR(4), 20, 0.1, "its top");
                         near(M.PAR(5), 40, 0.1, "its thickness");
                     }});
    cases.push_back({"shallow conductor, 300 m loop", table_loop("shallowconductor"), "shallowconductor", 3, false,
                     [&](const MODEL& M) {
                         near(M.PAR(5) / M.PAR(2), 2, 0.1, "conductance");
                         near(M.PAR(3), 500, 0.1, "basement");
                     }});
    cases.push_back({"resistor, beside the 400 m loop", beside_loop("resistor"), "resistor", 2, false,
                     [&](const MODEL& M) { near(M.PAR(3), 5, 0.1, "basement"); }});
    cases.push_back({"thin resistor, beside the 400 m loop", beside_loop("thinresistor"), "thinresistor", 2, false,
                     [&](const MODEL& M) {
                         near(M.PAR(1), 30, 0.1, "cover");
                         near(M.PAR(3), 10, 0.1, "basement");
                     }});
    cases.push_back({"half-space, beside the 400 m loop", beside_loop("halfspace10"), "halfspace10", 3, true,
                     [&](const MODEL& M) { near(M.PAR(1), 10, 0.03, "half-space"); }});
    cases.push_back({"shallow conductor, beside the 400 m loop", beside_loop("shallowconductor"),
                     "shallowconductor", 3, false, [&](const MODEL& M) {
                         near(M.PAR(5) / M.PAR(2), 2, 0.1, "conductance");
                         near(M.PAR(3), 500, 0.1, "basement");
                     }});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING& S = c.S;
        const double noise = add_measured_noise(S, 11);
        const temref::Earth& e = table_earth(c.earth);
        std::vector<double> rho(e.rho, e.rho + e.nlayer), h(e.h, e.h + e.nlayer - 1);
        for (std::size_t k = 0; k < rho.size(); ++k) rho[k] *= (k % 2 == 0) == c.up ? c.factor : 1 / c.factor;
        for (double& t : h) t *= c.up ? 1.5 : 1 / 1.5;
        temtest::set_model(S, rho, h);
        conv_free_model(S);
        series(S, CALC_TEM);
        EXPECT_FALSE(bool(S.LOGDAT(1))) << "the readings change sign";
        EXPECT_LT(S.RMSPCT, 1.5 * noise) << "the readings' noise is " << noise << " %";
        c.resolved(S.M);
    }
}

// ---- A word when a smooth model cannot improve on its start -------------------

namespace {

// A forward routine on which the model has no effect: every synthetic 20 %
// above its reading, or 0.5 % with CLOSE.
bool CLOSE = false;
void UNMOVABLE(SOUNDING& S) {
    const real f = CLOSE ? 1.005f : 1.2f;
    for (integer i = 1; i <= S.NPTS; ++i) S.SVOLT(i, 1) = f * S.VOLTS(i, 1);
    S.RMSLOG = std::log10(f);
    S.RMSPCT = 100 * (f - 1);
    S.LSYNTH = true;
    S.LSAVED = false;
}

}  // namespace

TEST_F(Convergence, ASmoothModelLeftAtItsStartIsReportedOnce) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close);
        CLOSE = close;
        std::vector<real> x;
        for (integer i = 0; i < 12; ++i) x.push_back(real(2 * std::pow(100.0, i / 11.0)));
        SOUNDING SM = test::synthetic_dc(TYPENAMES::SCHLUMBERGER, x, {100, 10, 300}, {5, 20});
        kit::test::clearPrompts();
        if (!close) kit::test::answerMessageBox(1);
        smooth_estimate(SM, UNMOVABLE, dataframe, modelframe, SMOOTHSTATE, WORK);
        for (integer j = 1; j <= SM.M.NLAYER; ++j) ASSERT_EQ(SM.M.PAR(j), SMOOTHSTATE.RHOSTART);
        EXPECT_NE(SMOOTHNOTIMPROVED(SM, ITERSTOP_DEFAULT, SMOOTHSTATE, WORK.RULES), close);
        if (close) {
            // A uniform model that fits within the stop record's error is a result.
            EXPECT_TRUE(kit::test::prompts().empty());
            kit::test::clearPrompts();
        } else {
            test::expect_one_box(
                "The smooth model could not improve on its uniform start (20.00% RMS): no iteration "
                "fitted the data better. Check the readings and their masks, or invert a layered "
                "model.",
                kit::IconInformation);
        }
    }
}

// ---- A series that stops only where it has arrived ---------------------------

namespace {

// A dipole-dipole sounding with 10 m dipoles at separations 1 to 26 over
// 100 / 10 / 500 ohm-m, 5 and 20 m thick, from the quadrature reference.
SOUNDING dipole_dipole_readings() {
    std::vector<double> n;
    for (int k = 1; k <= 26; ++k) n.push_back(k);
    static const std::vector<double> rho = dcref::dipole_dipole({{100, 10, 500}, {5, 20}}, n, 10);
    SOUNDING S = test::dc_sounding(TYPENAMES::DIPOLEDIPOLE, std::vector<real>(n.begin(), n.end()),
                                   {100, 10, 500}, {5, 20});
    S.DIPLEN = 10;
    S.NCOL = 1;
    conv_free_model(S);
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = real(rho[std::size_t(i - 1)]);
    return S;
}

}  // namespace

TEST_F(Convergence, TheDipoleDipoleReferenceAgreesWithTheImagesOfTwoLayers) {
    // The quadrature against the image series of a two-layer earth, the
    // separations the tests use, to the digits the tests need.
    const test::TwoLayer two{100, 10, 5};
    const std::vector<double> n = {1, 3, 8, 26};
    const std::vector<double> quad = dcref::dipole_dipole({{100, 10}, {5}}, n, 10);
    for (std::size_t k = 0; k < n.size(); ++k)
        EXPECT_NEAR(quad[k] / two.dipole_dipole(n[k], 10), 1.0, 1e-9) << "n = " << n[k];
}

// A series of iterations that ends before its nine are up says the fit will
// get no better: a long series from where it ended must find no more than
// 2 % to gain (the stop record's own measure). Multiple Iterations from the
// layered estimate of a dipole-dipole sounding, on twelve noise draws: one
// stopped at 2.79 % with the basement at 1150 ohm-m where the iterations go
// on to 2.43 % and 380 ohm-m (the damping search never went below its range,
// which the poorly resolved basement needed, and each iteration gained under
// 2 %). And a transient that changes sign fitted from a start far off: an
// iteration that moves the model far for little gain is followed by others
// that gain much (ending at 115 % where the iterations go on to 87 %).
TEST_F(Convergence, ASeriesEndsOnlyWhereFurtherIterationsGainNothing) {
    struct Case {
        std::string what;
        SOUNDING S;
        FWDROUTINE fwd;
    };
    std::vector<Case> cases;
    for (int seed = 1; seed <= 12; ++seed) {
        SOUNDING S = dipole_dipole_readings();
        conv_add_noise(S, seed);
        logical IERR = false;
        ESTLAYMOD(S, IERR);
        EXPECT_FALSE(bool(IERR));
        cases.push_back({"dipole-dipole, draw " + std::to_string(seed), S, CALC_DC});
    }
    for (int seed = 1; seed <= 3; ++seed) {
        SOUNDING S = outside_loop(100, 100, 150, 0, temtest::log_gates(0.01, 10, 12), OUTSIDE12);
        conv_add_noise(S, seed);
        const real start[5] = {60, 6, 3000, 30, 180};
        for (integer p = 1; p <= 5; ++p) S.M.PAR(p) = start[p - 1];
        cases.push_back({"12-gate transient, draw " + std::to_string(seed), S, CALC_TEM});
    }
    int early = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING& S = c.S;
        if (series(S, c.fwd) >= ITERSTOP_DEFAULT.MAXITER) continue;
        ++early;
        const real ended = S.RMSPCT;
        if (c.fwd == CALC_DC && S.M.NLAYER == 3) {
            EXPECT_GT(S.M.PAR(3), 250.0f) << "basement";
            EXPECT_LT(S.M.PAR(3), 1000.0f) << "basement";
        }
        series(S, c.fwd, STOPREC{0.9999f, 0.0f, 60});
        EXPECT_LE(ended, 1.02f * S.RMSPCT)
            << "ended at " << ended << " %, the iterations reach " << S.RMSPCT << " %";
    }
    EXPECT_GE(early, 8) << "most series end on their stop test";
}

// ---- The stop level means the same for every kind ----------------------------

namespace {

// Readings of the MaxMin earth 300 / 10 / 1000 ohm-m (20 and 8 m thick) that
// an independent program computed for horizontal coplanar coils 50 m apart,
// 1 m above the ground, at 110 to 56320 Hz (in-phase and quadrature in
// percent of the primary field). A Simpson sum of the Sommerfeld integral
// with steps of 1e-4 / m agrees with them to 1e-7.
const double MAXMIN3[10][2] = {
    {0.0291903386, 0.683812585}, {0.107242221, 1.35315601}, {0.382623875, 2.63562965}, {1.29016501, 4.93760569},
    {3.93245218, 8.45255837},   {10.1144574, 11.8849839},  {19.9358276, 10.8060227}, {27.0357224, 1.30287592},
    {24.2964322, -10.638222},   {17.4750274, -18.4434593}};

SOUNDING maxmin3_readings() {
    std::vector<std::vector<real>> grid;
    for (int k = 0; k < 10; ++k) grid.push_back({real(110 * std::pow(2.0, k)), 50, 1});
    SOUNDING S = freqtest::make_sounding("Horizontal Coplanar ", grid, 2, {100, 100, 100}, {10, 20});
    S.LOGDAT->fill(logical(false));
    conv_free_model(S);
    for (integer i = 1; i <= S.NPTS; ++i)
        for (integer c = 1; c <= 2; ++c) S.VOLTS(i, c) = real(MAXMIN3[i - 1][c - 1]);
    return S;
}

// The fit of S's readings by the model of resistivities RHO and thicknesses H
// under FWD (S itself is left as it is).
real fit_of(const SOUNDING& S, FWDROUTINE fwd, const std::vector<real>& rho, const std::vector<real>& h) {
    SOUNDING T = S;
    qvtest::set_layers(T.M, 1, rho, h);
    T.M.LDEPTH = false;
    conv_free_model(T);
    fwd(T);
    return T.RMSPCT;
}

}  // namespace

// Synthetics 2 % off each reading (alternately above and below) are 2 % off
// for the stop level whether the misfit is relative to each reading (a
// resistivity sounding) or a plain difference in percent of the primary
// field (MaxMin, whose misfit shows the difference itself).
TEST_F(Convergence, TheStopLevelMeansTheSameForAbsoluteAndRelativeMisfits) {
    std::vector<real> x;
    for (integer i = 0; i < 12; ++i) x.push_back(real(2 * std::pow(100.0, i / 11.0)));
    SOUNDING dc = test::synthetic_dc(TYPENAMES::SCHLUMBERGER, x, {100, 10, 300}, {5, 20});
    SOUNDING mm = maxmin3_readings();
    qvtest::set_layers(mm.M, 1, {300, 10, 1000}, {20, 8});
    struct Case {
        const char* what;
        SOUNDING& S;
        FWDROUTINE fwd;
    } cases[] = {{"resistivity", dc, CALC_DC}, {"MaxMin", mm, CALC_MAXMIN}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING& S = c.S;
        c.fwd(S);
        for (integer j = 1; j <= S.NCOMP; ++j)
            for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, j) = S.SVOLT(i, j) * ((i + j) % 2 ? 1.02f : 0.98f);
        c.fwd(S);
        const InversionRules rules = INVERSIONRULES(S, InversionWork());
        EXPECT_NEAR(STOPFIT(S, rules), 2.0f, 0.05f);
        EXPECT_FALSE(FITWITHIN(S, ITERSTOP_DEFAULT, rules));
        EXPECT_TRUE(FITWITHIN(S, STOPREC{0.98f, 2.1f, 9}, rules));
    }
    EXPECT_LT(mm.RMSPCT, 0.5f) << "the MaxMin misfit itself is in percent of the primary field";
}

namespace {

// MaxMin readings of the earth above with noise of 2.5 % of each reading, and
// for some draws a floor of 0.1 % of the primary field besides.
struct MaxMinDraw {
    int seed;
    real floor;
};
const MaxMinDraw MAXMINDRAWS[] = {{1, 0}, {2, 0}, {3, 0.1f}, {4, 0.1f}};

class MaxMinNoise : public Convergence, public ::testing::WithParamInterface<int> {};

}  // namespace

// Multiple Iterations from three layers of 100 ohm-m (boundaries at 10 and 30
// m) and the smooth estimate both reach the fit of the earth the readings came
// from, within the noise. The stop level of 1 % was compared with the MaxMin
// misfit itself, a difference in percent of the primary field: a series
// stopped as soon as the fit was within 1 % of the primary, at 0.9 to 1.0 %
// where the earth fits at 0.2 to 0.4 %, with a top layer of 490 ohm-m (300),
// and the smooth models at 0.6 to 0.75 %.
TEST_P(MaxMinNoise, AMaxMinSeriesGoesOnToTheNoiseOfItsReadings) {
    const MaxMinDraw& d = MAXMINDRAWS[GetParam()];
    SCOPED_TRACE(testing::Message() << "draw " << d.seed << ", floor " << d.floor);
    SOUNDING S = maxmin3_readings();
    RandomState RANDOMSTATE;
    int16_t idum = int16_t(-d.seed);
    for (integer c = 1; c <= 2; ++c)
        for (integer i = 1; i <= S.NPTS; ++i) {
            S.VOLTS(i, c) *= 1 + 0.025f * GAUSSDEV(idum, RANDOMSTATE);
            if (d.floor > 0) S.VOLTS(i, c) += d.floor * GAUSSDEV(idum, RANDOMSTATE);
        }
    const real truth = fit_of(S, CALC_MAXMIN, {300, 10, 1000}, {20, 8});
    SOUNDING SM = S;
    series(S, CALC_MAXMIN);
    EXPECT_LT(S.RMSPCT, 1.25f * truth) << "the earth fits at " << truth << " %";
    EXPECT_NEAR(S.M.PAR(1) / 300, 1.0, 0.2) << "top layer";
    kit::test::clearPrompts();
    smooth_estimate(SM, CALC_MAXMIN, dataframe, modelframe, SMOOTHSTATE, WORK);
    EXPECT_LT(SM.RMSPCT, 1.25f * truth) << "the earth fits at " << truth << " %";
    EXPECT_TRUE(kit::test::prompts().empty());
}

INSTANTIATE_TEST_SUITE_P(EachDraw, MaxMinNoise, ::testing::Range(0, 4));

// ---- A parameter the readings do not resolve ----------------------------------

namespace {

// Forward runs of the routine below (which goes in turn, as the routine it
// wraps would side by side with the same results).
int DCRUNS = 0;
void CONV_COUNTED_DC(SOUNDING& S) {
    ++DCRUNS;
    CALC_DC(S);
}

}  // namespace

// Multiple Iterations on Default Data, from its start of seven layers of 15
// ohm-m and from three of 50 ohm-m (boundaries at 3 and 30 m, as thicknesses
// and as depths), ends where the fit stops improving. Its first reading
// calls for a thin resistive top layer that the readings do not resolve: an
// iteration that moved it by more than 10 % did not end the series, which
// ran its nine iterations (167 forward runs) while that layer went from
// 3,000 to 25,340 ohm-m and the fit from 7.95 to 7.64 %.
TEST_F(Convergence, AParameterTheReadingsDoNotResolveDoesNotKeepASeriesGoing) {
    struct Case {
        const char* what;
        std::vector<real> rho, h;
        bool depths;
        real ran;  // the fit the series reached when it ran on
    } cases[] = {{"its own start", {}, {}, false, 7.643f},
                 {"three layers, thicknesses", {50, 50, 50}, {3, 27}, false, 25.12f},
                 {"three layers, depths", {50, 50, 50}, {3, 30}, true, 22.34f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING S;
        DEFAULTSOUNDING(S);
        if (!c.rho.empty()) {
            qvtest::set_layers(S.M, 1, c.rho, c.h);
            S.M.LDEPTH = c.depths;
        }
        conv_free_model(S);
        DCRUNS = 0;
        series(S, CONV_COUNTED_DC);
        EXPECT_LT(S.RMSPCT, 1.05f * c.ran);
        EXPECT_LT(S.M.PAR(1), 5000.0f) << "top layer";
        EXPECT_LE(DCRUNS, 100) << "forward runs";
    }
}

// ---- A smooth transient model fits as a layered one does ------------------------

namespace {

// dBz/dt (T/s per A) over 300 / 30 / 1000 / 3 ohm-m (30, 50 and 150 m thick)
// at 21 gates evenly spaced in log time from 10 us, from
// tools/tem_reference.cpp (each value agrees with a run of twice the
// quadrature to 3e-11 or better): at the centre of a 100 m and of a 300 m
// square loop (to 10 and 20 ms), and 50 and 30 m off the centre of a 200 m
// loop (to 10 ms):
//   ONE="100 100 0 0 | 300 30 1000 3 | 30 50 150 | 1e-5 1e-2 21"
//   ONE="300 300 0 0 | 300 30 1000 3 | 30 50 150 | 1e-5 2e-2 21"
//   ONE="200 200 50 30 | 300 30 1000 3 | 30 50 150 | 1e-5 1e-2 21"
// and 100 / 20 / 300 / 10 ohm-m (20, 40 and 80 m) at the centre of the 100
// m loop (ONE="100 100 0 0 | 100 20 300 10 | 20 40 80 | 1e-5 1e-2 21").
struct FourLayers {
    const char* what;
    real loop, cx, cy;
    double last;  // ms
    std::vector<double> rho, h, dbdt;
};
const FourLayers FOURLAYERS[] = {
    {"300 / 30 / 1000 / 3 ohm-m, 100 m central loop", 100, 0, 0, 10, {300, 30, 1000, 3}, {30, 50, 150},
     {-9.1743495740e-05, -5.8799919765e-05, -3.7151708009e-05, -2.3080629133e-05, -1.4122159879e-05,
      -8.3461362885e-06, -4.6074006478e-06, -2.3218380639e-06, -1.0591470177e-06, -4.3659956897e-07,
      -1.6324000148e-07, -5.6574530066e-08, -1.9545999868e-08, -7.7971659568e-09, -3.9954346006e-09,
      -2.4471312858e-09, -1.5887000750e-09, -1.0310930820e-09, -6.5623981353e-10, -4.0666491388e-10,
      -2.4452805294e-10}},
    {"300 / 30 / 1000 / 3 ohm-m, 300 m central loop", 300, 0, 0, 20, {300, 30, 1000, 3}, {30, 50, 150},
     {-4.5604268914e-05, -3.4467517388e-05, -2.6933051398e-05, -2.1528289418e-05, -1.7649530702e-05,
      -1.4074178111e-05, -9.9674484890e-06, -5.9240779962e-06, -2.9046837191e-06, -1.1811344598e-06,
      -4.1104371962e-07, -1.3491462833e-07, -5.1223290898e-08, -2.5980608337e-08, -1.5809923518e-08,
      -1.0034825168e-08, -6.2890398310e-09, -3.8269869132e-09, -2.2453134830e-09, -1.2658173108e-09,
      -6.8499598382e-10}},
    {"300 / 30 / 1000 / 3 ohm-m, receiver inside a 200 m fixed loop", 200, 50, 30, 10, {300, 30, 1000, 3},
     {30, 50, 150},
     {-8.0215575948e-05, -5.5770909625e-05, -3.9054729055e-05, -2.7433488452e-05, -1.9432850514e-05,
      -1.3623044886e-05, -9.0145350647e-06, -5.3940584308e-06, -2.8534176884e-06, -1.3237099671e-06,
      -5.4015587482e-07, -1.9843528891e-07, -7.0602770010e-08, -2.8270864471e-08, -1.4425090177e-08,
      -8.8591871306e-09, -5.7999739379e-09, -3.8038447180e-09, -2.4476912631e-09, -1.5332816535e-09,
      -9.3137569683e-10}},
    {"100 / 20 / 300 / 10 ohm-m, 100 m central loop", 100, 0, 0, 10, {100, 20, 300, 10}, {20, 40, 80},
     {-1.9771236936e-04, -1.2667825780e-04, -8.0699580729e-05, -5.0483045829e-05, -3.0958870275e-05,
      -1.8276373968e-05, -1.0041776400e-05, -5.0176113115e-06, -2.2709709482e-06, -9.4094835627e-07,
      -3.6679664617e-07, -1.4168532231e-07, -5.8094134043e-08, -2.6385100171e-08, -1.3055409865e-08,
      -6.7250453419e-09, -3.4851563814e-09, -1.7873797796e-09, -9.0135824253e-10, -4.4607566749e-10,
      -2.1664758866e-10}},
};

// The transient of FOURLAYERS[K] in "nV/m**2   " per ampere with a layered
// model within a factor 1.5 of its earth (thicknesses 1.3 times theirs).
SOUNDING four_layers(int k) {
    const FourLayers& f = FOURLAYERS[k];
    temtest::Sweep sweep;
    sweep.gates = temtest::log_gates(0.01, f.last, 21);
    SOUNDING S = temtest::make_tem(f.cx == 0 ? TYPENAMES::CENTRALLOOP : TYPENAMES::FIXEDLOOP, f.loop, f.loop, f.cx,
                                   f.cy, {sweep});
    std::vector<double> rho = f.rho, h = f.h;
    for (std::size_t j = 0; j < rho.size(); ++j) rho[j] *= j % 2 ? 1 / 1.5 : 1.5;
    for (double& t : h) t *= 1.3;
    temtest::set_model(S, rho, h);
    conv_free_model(S);
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = real(-1e9 * f.dbdt[std::size_t(i - 1)]);
    return S;
}

// The earths and noise draws: a smooth model stopped at 5.6 % (100 m loop,
// draw 1) and 4.6 % (fixed loop, draw 3) where the layered models fit at 1.2
// and 2.1 %.
struct FourCase {
    int earth, seed;
};
const FourCase FOURCASES[] = {{0, 1}, {0, 3}, {1, 1}, {2, 2}, {2, 3}, {3, 2}};

class SmoothTransient : public Convergence, public ::testing::WithParamInterface<int> {};

}  // namespace

// Estimate Smooth Model of a transient that keeps its sign fits within half
// as much again as a layered model of the same readings, plus 1 %. Where the
// best damping of a smooth model's iteration gained little, a smaller one
// overshot (Occam's damping flattens the model rather than shortening its
// step), and the series stopped.
TEST_P(SmoothTransient, ASmoothTransientModelFitsAsALayeredOneDoes) {
    const FourCase& c = FOURCASES[GetParam()];
    SCOPED_TRACE(testing::Message() << FOURLAYERS[c.earth].what << ", draw " << c.seed);
    SOUNDING S = four_layers(c.earth);
    conv_add_noise(S, c.seed);
    SOUNDING SM = S;
    series(S, CALC_TEM);
    const real layered = S.RMSPCT;
    kit::test::clearPrompts();
    smooth_estimate(SM, CALC_TEM, dataframe, modelframe, SMOOTHSTATE, WORK);
    EXPECT_TRUE(bool(SM.LOGDAT(1))) << "the transient keeps its sign";
    EXPECT_LT(SM.RMSPCT, 1.5f * layered + 1) << "the layered model fits at " << layered << " %";
    EXPECT_TRUE(kit::test::prompts().empty());
}

INSTANTIATE_TEST_SUITE_P(EachEarth, SmoothTransient, ::testing::Range(0, int(std::size(FOURCASES))));
