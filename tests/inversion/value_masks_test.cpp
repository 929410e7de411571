// A masked reading is one the user has struck out: every fit must go on as if
// it had never been read. So for each kind of data and each Calculate command
// the kind has, a sounding with one reading far off and masked must end where
// the same sounding with that reading deleted ends: the same model, the same
// fit, the same smooth layering and the same equivalence bounds. A masked
// value left with a residual, a sensitivity row, a weight in the damping
// search or the stop rule, a layer of the smooth model or a say in its depth
// range and starting resistivity, or a point of the curve the layered
// estimate strips, shows here as a difference between the two.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "kit/kit_test.h"
#include "lib/messages.h"
#include "lib/spline.h"
#include "forward/dc_forward.h"
#include "forward/ems_forward.h"
#include "inversion/equivalence.h"
#include "inversion/estimate_curves.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"
#include "inversion/layered_estimate.h"
#include "forward/maxmin_forward.h"
#include "inversion/model_hooks.h"
#include "forward/mt_forward.h"
#include "forward/segment_shifts.h"
#include "inversion/smooth_start.h"
#include "forward/tem_field.h"
#include "forward/tem_forward.h"
#include "sounding/record_shape.h"
#include "tests/inversion/estimate_support.h"
#include "tests/forward/freq_fixture.h"
#include "tests/inversion/inversion_fixture.h"
#include "tests/forward/tem_fixture.h"
#include "tests/support/records.h"

// A namespace of the file's own: the test files of a batch are compiled as
// one, and neither these helpers nor the using-directive may reach another's.
namespace maskedpoints {

using namespace qv;

// ---- The soundings -------------------------------------------------------------

// Deterministic noise in -1..1 for value (i, c), so that no fit is exact: a
// fit of 0 would leave the stop rule and the equivalence analysis nothing to
// measure.
double masked_wobble(integer i, integer c) { return std::sin(7.3 * i + 2.9 * c); }

void masked_noise(SOUNDING& S, double size) {
    for (integer c = 1; c <= S.NCOMP; ++c)
        for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, c) *= real(1 + size * masked_wobble(i, c));
}

// The earth's model moved off by factors of 1.5 and 0.7 in turn: where the
// iterations start.
void masked_start_off(SOUNDING& S) {
    for (integer i = 1; i <= S.M.NPAR; ++i) S.M.PAR(i) *= i % 2 ? 1.5f : 0.7f;
}

// Twelve Schlumberger spacings, 1.5 to 840 m; with an IP value per layer
// (percent frequency effect) when IP is given.
SOUNDING masked_resistivity_readings(const std::vector<real>& ip) {
    std::vector<real> spacing;
    for (int k = 0; k < 12; ++k) spacing.push_back(real(1.5 * std::pow(10.0, k / 4.0)));
    SOUNDING S = qv::test::synthetic_dc(TYPENAMES::SCHLUMBERGER, spacing, {100, 10, 300}, {5, 20}, ip);
    masked_noise(S, 0.02);
    return S;
}

SOUNDING masked_dc() { return masked_resistivity_readings({}); }

// The same spacings in two segments, the second read with other electrodes
// from the seventh spacing on (its readings 10 % higher): two spacings read
// twice give the segment shift.
SOUNDING masked_dc_segments() {
    std::vector<real> spacing;
    for (int k = 0; k < 8; ++k) spacing.push_back(real(1.5 * std::pow(10.0, k / 4.0)));
    for (int k = 6; k < 12; ++k) spacing.push_back(real(1.5 * std::pow(10.0, k / 4.0)));
    SOUNDING S = qv::test::synthetic_dc(TYPENAMES::SCHLUMBERGER, spacing, {100, 10, 300}, {5, 20});
    for (integer i = 9; i <= S.NPTS; ++i) S.VOLTS(i, 1) *= 1.1f;
    masked_noise(S, 0.02);
    return S;
}
SOUNDING masked_dc_ip() { return masked_resistivity_readings({2, 8, 3}); }

// Horizontal coplanar coils 100 m apart, 1 m up, at twelve frequencies from
// 110 Hz to 56 kHz: in-phase and quadrature in percent of the primary field,
// fitted as plain differences.
SOUNDING masked_maxmin() {
    std::vector<std::vector<real>> grid;
    for (int i = 0; i < 12; ++i) grid.push_back({real(110 * std::pow(512.0, i / 11.0)), 100, 1});
    SOUNDING S = freqtest::make_sounding("Horizontal Coplanar ", grid, 2, {300, 30, 1000}, {10, 40});
    S.LOGDAT->fill(logical(false));
    freqtest::observe(S, CALC_MAXMIN);
    masked_noise(S, 0.02);
    return S;
}

// A conductivity meter's pairs on the ground and a metre up, an EM31 and an
// EM38: ten readings of both dipole modes, conductivities in mS/m.
SOUNDING masked_ems() {
    std::vector<std::vector<real>> readings;
    for (real h : {0.0f, 1.0f}) {
        readings.push_back({6400, 10, h});
        readings.push_back({1600, 20, h});
        readings.push_back({400, 40, h});
    }
    for (real h : {0.0f, 0.5f}) {
        readings.push_back({9800, 3.66f, h});
        readings.push_back({14600, 1, h});
    }
    SOUNDING S = freqtest::make_sounding("EM Conductivity Data", readings, 2, {20, 80, 5}, {3, 12});
    freqtest::observe(S, CALC_EMS);
    masked_noise(S, 0.02);
    return S;
}

// Apparent resistivity and phase at twelve frequencies from 1 kHz to 0.01 Hz.
SOUNDING masked_mt() {
    SOUNDING S = freqtest::make_sounding("Magnetotelluric Data", freqtest::log_frequencies(1e3, 1e-2, 12), 2,
                                         {100, 10, 1000}, {300, 1500});
    freqtest::observe(S, CALC_MT);
    masked_noise(S, 0.02);
    return S;
}

// Ten gates from 0.02 to 5 ms of a 100 m loop, the receiver COILX m from its
// centre: the transient of a conductor between resistive layers. MASKSON
// false tries a transient's masks out of force, where they hold all the same.
SOUNDING masked_tem(const fstr<20>& type, real coilx, bool maskson) {
    temtest::Sweep sweep;
    sweep.gates = temtest::log_gates(0.02, 5, 10);
    SOUNDING S = temtest::make_tem(type, 100, 100, coilx, 0, {sweep});
    temtest::set_model(S, {100, 10, 300}, {30, 40});
    freqtest::observe(S, CALC_TEM);
    masked_noise(S, 0.02);
    S.LMASKON = maskson;
    return S;
}

SOUNDING masked_tem_in_force() { return masked_tem(TYPENAMES::CENTRALLOOP, 0, true); }
SOUNDING masked_tem_not_in_force() { return masked_tem(TYPENAMES::CENTRALLOOP, 0, false); }
// The same loop and gates with the receiver 100 m outside the loop's edge.
SOUNDING masked_tem_outside() { return masked_tem(TYPENAMES::FIXEDLOOP, 150, true); }

struct MaskKind {
    const char* name;
    SOUNDING (*readings)();  // the earth's readings, its model in place
    FWDROUTINE fwd;
    integer point;      // the reading pushed off and masked
    integer component;  // the one component of it masked, or 0 for every one
    real off;           // the factor it is off by
    bool estimate;      // the kind has a layered estimate (the DC arrays)
    // Masked and deleted agree within this part of each value (MASKEDTOL
    // where 0), and of each equivalence bound (BOUNDTOL where 0).
    double tol = 0, boundtol = 0;
};

// Masked and deleted agree within this part of each value. Both runs do the
// same arithmetic on the readings that count, the masked value's rows holding
// zeros where the other sounding has none: only the order in which the
// single-precision sums meet their terms can differ, and this leaves room for
// that many times over. A masked value with any say left moves the result by
// far more.
constexpr double MASKEDTOL = 1e-4;

// A transient's first gate, masked, is still drawn with its synthetic, so the
// transient is computed over the time from it on: over a span one gate longer
// the transform gives the other gates' synthetics some 1e-4 apart from those
// of the sounding without it, a difference of the method's precision that
// the iterations carry to a few parts in a thousand, and to a percent or two
// in the top layer of a smooth model, which the early gates alone see (the
// longer steps along a valley of a transient that changes sign go as far as
// each fits better, so a difference that small can end one of them a step
// sooner). The
// equivalence bounds lie where the misfit crosses its threshold along a flat
// valley, and move by a few percent for so small a change of the misfit.
constexpr double SPANTOL = 2e-2, SPANBOUNDTOL = 5e-2;

// The readings at an end of a curve (the shortest spacing, the highest
// frequency, the first gate, the widest conductivity-meter pair) bound the
// smooth model's depth range; those inside it do not. The last spacing read
// in both of two segments gives their shift factor where it counts. A value
// masked alone, while the rest of its reading counts, cannot be deleted: it
// must count as a missing value counts. Outside a loop the synthetics take
// their sign from the transient read there, which a masked first gate of the
// wrong sign must not give them.
const MaskKind MASKKINDS[] = {
    {"DC", masked_dc, CALC_DC, 5, 0, 10, true},
    {"DCFirstSpacing", masked_dc, CALC_DC, 1, 0, 10, true},
    {"DCSegmentsLastSpacingReadTwice", masked_dc_segments, CALC_DC, 10, 0, 10, true},
    {"DCwithIP", masked_dc_ip, CALC_IP, 5, 0, 10, true},
    {"DCwithIPOnlyTheIP", masked_dc_ip, CALC_IP, 5, 2, 10, true},
    {"MaxMinHighestFrequency", masked_maxmin, CALC_MAXMIN, 12, 0, 10, false},
    {"EMConductivityWidestPair", masked_ems, CALC_EMS, 3, 0, 10, false},
    {"MTHighestFrequency", masked_mt, CALC_MT, 1, 0, 10, false},
    {"TEM", masked_tem_in_force, CALC_TEM, 5, 0, 10, false},
    {"TEMMasksNotInForce", masked_tem_not_in_force, CALC_TEM, 5, 0, 10, false},
    {"TEMFirstGate", masked_tem_in_force, CALC_TEM, 1, 0, 10, false, SPANTOL, SPANBOUNDTOL},
    {"FixedLoopOutsideFirstGateOfTheWrongSign", masked_tem_outside, CALC_TEM, 1, 0, -10, false, SPANTOL,
     SPANBOUNDTOL},
};

// The components of K's reading that are masked.
std::vector<integer> masked_components(const MaskKind& K, const SOUNDING& S) {
    if (K.component > 0) return {K.component};
    std::vector<integer> all;
    for (integer c = 1; c <= S.NCOMP; ++c) all.push_back(c);
    return all;
}

// Those values of reading P of S OFF times what they were (an MT phase,
// which cannot be ten times off, thirty degrees off), and masked.
void masked_push_off(SOUNDING& S, integer p, const std::vector<integer>& comps, real off) {
    for (integer c : comps) {
        if (LISMT(S.STYPE) && c == 2)
            S.VOLTS(p, c) += 30;
        else
            S.VOLTS(p, c) *= off;
        S.LMASK(p, c) = true;
    }
}

// S with value (P, C) missing in place of masked.
SOUNDING masked_missing(const SOUNDING& A, integer p, integer c) {
    SOUNDING B = A;
    B.unshare();
    B.VOLTS(p, c) = 1e20f;
    B.LMASK(p, c) = false;
    B.LSYNTH = false;
    return B;
}

// S without point P, sized by the record's own routines: every other row of
// the point arrays as it was, the sweep that held P one gate shorter.
SOUNDING masked_deleted(const SOUNDING& A, integer p) {
    SOUNDING B = A;
    B.unshare();
    qvtest::size_sounding(B, A.NPTS - 1, A.NCOL, A.NCOMP, A.NSWEEP, A.LVI);
    const integer nvolts = A.VOLTS->extent2();
    for (integer i = 1, k = 1; i <= A.NPTS; ++i) {
        if (i == p) continue;
        for (integer c = 1; c <= A.NCOL; ++c) B.TIME(k, c) = A.TIME(i, c);
        for (integer c = 1; c <= nvolts; ++c) B.VOLTS(k, c) = A.VOLTS(i, c);
        for (integer c = 1; c <= A.NCOMP; ++c) {
            B.UVOLTS(k, c) = A.UVOLTS(i, c);
            B.LMASK(k, c) = A.LMASK(i, c);
        }
        ++k;
    }
    *B.LOGDAT = *A.LOGDAT;
    *B.AMPS = *A.AMPS;
    *B.RAMP = *A.RAMP;
    *B.FREQ = *A.FREQ;
    *B.AREA = *A.AREA;
    *B.TSHIFT = *A.TSHIFT;
    *B.NTURNS = *A.NTURNS;
    *B.SWPINT1 = *A.SWPINT1;
    *B.SWPINT2 = *A.SWPINT2;
    *B.KCALC = *A.KCALC;
    *B.NSET = *A.NSET;
    for (integer k = 1; k <= B.NSWEEP; ++k)
        if (B.NSET(k) >= p) --B.NSET(k);
    B.LSYNTH = false;
    return B;
}

// ---- The commands --------------------------------------------------------------

enum class MaskStep { LayeredEstimate, SingleIteration, MultipleIterations, SmoothModel, Equivalence };

const char* masked_step_name(MaskStep s) {
    switch (s) {
        case MaskStep::LayeredEstimate:
            return "LayeredEstimate";
        case MaskStep::SingleIteration:
            return "SingleIteration";
        case MaskStep::MultipleIterations:
            return "MultipleIterations";
        case MaskStep::SmoothModel:
            return "SmoothModel";
        case MaskStep::Equivalence:
            return "Equivalence";
    }
    return "";
}

// What a command leaves that the reading could change.
struct MaskOutcome {
    std::vector<real> model;
    integer nlayer = 0;
    real fit = 0;
    // The smooth model's uniform start.
    real startvalue = 0;
    integer startlayers = 0;
    std::vector<real> low, high;
};

void masked_reset() {
    qvtest::reset_program_state();
    reset_messages();
    kit::test::clearPrompts();
}

void masked_series(SOUNDING& S, FWDROUTINE fwd, InversionWork& WORK) {
    GNFRAME2 df{}, mf{};
    integer istat = 0;
    logical lintr = false;
    lintr = MORE_ITER(S, fwd, ITERSTOP_DEFAULT, istat, WORK, {&df, &mf, 3});
    EXPECT_EQ(istat, 0);
    EXPECT_FALSE(bool(lintr));
}

// The command as the Calculate menu runs it on S, from the program's state
// at its start. The smooth model of resistivity with IP is taken in one
// series on both blocks, as for every other kind.
MaskOutcome masked_run(MaskStep step, SOUNDING& S, FWDROUTINE fwd) {
    masked_reset();
    InversionWork WORK;  // the command's
    MaskOutcome out;
    SOUNDING* result = &S;
    SOUNDING SM;
    switch (step) {
        case MaskStep::LayeredEstimate: {
            logical IERR = false;
            ESTLAYMOD(S, IERR);
            EXPECT_FALSE(bool(IERR));
            if (S.M.NPROP >= 2 && !IERR) {
                ESTIPMOD(S, IERR);
                EXPECT_FALSE(bool(IERR));
            }
            // The fit the estimate is shown with.
            SHIFTP(S);
            fwd(S);
            break;
        }
        case MaskStep::SingleIteration: {
            integer imode = 0, istat = 0;
            ONE_ITER(S, fwd, imode, istat, WORK);
            EXPECT_EQ(istat, 0);
            break;
        }
        case MaskStep::MultipleIterations:
            masked_series(S, fwd, WORK);
            break;
        case MaskStep::SmoothModel: {
            // The smooth model shares the sounding's data.
            SM = S;
            SM.M.NPROP = S.M.NPROP;
            SM.M.LOCCAM = true;
            GNFRAME2 df{}, mf{};
            integer istat = 0;
            SmoothStartState SMOOTHSTATE;
            STARTSMOOTH(SM, ITERSTOP_DEFAULT, df, mf, istat, SMOOTHSTATE, WORK);
            EXPECT_EQ(istat, 0);
            out.startvalue = SMOOTHSTATE.RHOSTART;
            out.startlayers = SMOOTHSTATE.NSTART;
            masked_series(SM, fwd, WORK);
            EXPECT_TRUE(SMOOTHOTHERSTARTS(
                SM, ITERSTOP_DEFAULT,
                [&]() -> integer {
                    masked_series(SM, fwd, WORK);
                    return 0;
                },
                SMOOTHSTATE, WORK));
            result = &SM;
            break;
        }
        case MaskStep::Equivalence:
            masked_series(S, fwd, WORK);
            EXPECT_TRUE(S.LRESOLV);
            PARBND(S, fwd, WORK);
            EXPECT_TRUE(S.LBOUNDS);
            out.low.assign(S.PARMIN.begin(), S.PARMIN.end());
            out.high.assign(S.PARMAX.begin(), S.PARMAX.end());
            break;
    }
    out.model.assign(result->M.PAR.begin(), result->M.PAR.end());
    out.nlayer = result->M.NLAYER;
    out.fit = result->RMSPCT;
    masked_reset();
    return out;
}

void masked_expect_same(const char* what, const std::vector<real>& masked, const std::vector<real>& without,
                        double tol) {
    ASSERT_EQ(masked.size(), without.size()) << what;
    for (std::size_t k = 0; k < masked.size(); ++k)
        EXPECT_NEAR(masked[k], without[k], tol * std::fabs(without[k]))
            << what << " " << k + 1 << ": masked " << masked[k] << ", without it " << without[k]
            << " (off by " << (masked[k] / without[k] - 1) * 100 << " %)";
}

using MaskCase = std::tuple<int, MaskStep>;

std::vector<MaskCase> masked_cases() {
    std::vector<MaskCase> cases;
    for (int k = 0; k < int(std::size(MASKKINDS)); ++k)
        for (MaskStep s : {MaskStep::LayeredEstimate, MaskStep::SingleIteration, MaskStep::MultipleIterations,
                           MaskStep::SmoothModel, MaskStep::Equivalence})
            if (s != MaskStep::LayeredEstimate || MASKKINDS[k].estimate) cases.push_back({k, s});
    return cases;
}

std::string masked_case_name(const ::testing::TestParamInfo<MaskCase>& p) {
    return std::string(MASKKINDS[std::get<0>(p.param)].name) + "_" + masked_step_name(std::get<1>(p.param));
}

class MaskedAsDeleted : public ::testing::TestWithParam<MaskCase> {
   protected:
    void SetUp() override { masked_reset(); }
    void TearDown() override { masked_reset(); }
};

TEST_P(MaskedAsDeleted, ACommandEndsWhereItWouldWithoutTheReading) {
    const MaskKind& kind = MASKKINDS[std::get<0>(GetParam())];
    const MaskStep step = std::get<1>(GetParam());
    SOUNDING A = kind.readings();
    const std::vector<real> earth(A.M.PAR.begin(), A.M.PAR.end());
    const std::vector<integer> comps = masked_components(kind, A);
    masked_push_off(A, kind.point, comps, kind.off);
    masked_start_off(A);
    A.LSYNTH = false;
    SOUNDING B =
        kind.component > 0 ? masked_missing(A, kind.point, kind.component) : masked_deleted(A, kind.point);
    // The segment shifts of the readings as they now stand.
    SHIFTP(A);
    SHIFTP(B);

    // The reading is far enough off to spoil the fit of the earth itself if
    // it counted: a command that kept it would end elsewhere.
    {
        SOUNDING counted = A;
        counted.unshare();
        counted.LMASK->fill(logical(false));
        qvtest::set_model(counted, earth);
        SOUNDING left = counted;
        left.unshare();
        for (integer c : comps) left.LMASK(kind.point, c) = true;
        kind.fwd(counted);
        kind.fwd(left);
        EXPECT_GT(counted.RMSPCT, 3 * left.RMSPCT);
    }

    const MaskOutcome masked = masked_run(step, A, kind.fwd);
    const MaskOutcome without = masked_run(step, B, kind.fwd);

    const double tol = kind.tol > 0 ? kind.tol : MASKEDTOL,
                 boundtol = kind.boundtol > 0 ? kind.boundtol : MASKEDTOL;
    ASSERT_EQ(masked.nlayer, without.nlayer);
    masked_expect_same("parameter", masked.model, without.model, tol);
    EXPECT_NEAR(masked.fit, without.fit, tol * without.fit) << "fit (RMS %)";
    if (step == MaskStep::SmoothModel) {
        EXPECT_EQ(masked.startlayers, without.startlayers);
        EXPECT_NEAR(masked.startvalue, without.startvalue, tol * without.startvalue) << "uniform start";
    }
    if (step == MaskStep::Equivalence) {
        masked_expect_same("lowest", masked.low, without.low, boundtol);
        masked_expect_same("highest", masked.high, without.high, boundtol);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, MaskedAsDeleted, ::testing::ValuesIn(masked_cases()), masked_case_name);

// A pass restricted to one property overrides the fix flags and masks for
// its length only: they come back as they were whether the pass ran to its
// end, was cancelled at its first poll or was left by an exception, with the
// user's masks in force or not, for either property.
TEST(RestrictedPass, GivesTheFlagsAndMasksBackHoweverThePassEnds) {
    enum class End { COMPLETED, CANCELLED, THROWN };
    struct Case {
        bool rhoonly;
        bool maskson;
        End end;
    };
    const Case cases[] = {{true, true, End::COMPLETED},  {false, true, End::COMPLETED}, {true, false, End::CANCELLED},
                          {false, true, End::CANCELLED}, {true, true, End::THROWN},     {false, false, End::THROWN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rhoonly ? "rho" : "ip") + (c.maskson ? " masks on " : " masks off ") +
                     std::to_string(int(c.end)));
        qvtest::reset_program_state();
        SOUNDING S = qvtest::make_sounding({100, 10, 300}, {5, 20}, {5, 30, 10});
        qvtest::observe(S, qvtest::ANALYTIC_IP);
        qvtest::set_model(S, {150, 7, 400, 4, 25, 3, 4, 30});
        // The user's own choice: a mask on some readings of each component,
        // the thickness of the first layer held.
        for (integer i = 1; i <= S.NPTS; ++i) {
            S.LMASK(i, 1) = i % 5 == 0;
            S.LMASK(i, 2) = i % 7 == 0;
        }
        S.LMASKON = c.maskson;
        S.M.LFIX(2 * S.M.NLAYER + 1) = true;
        const SOUNDING before = S;
        const integer NL = S.M.NLAYER, held = c.rhoonly ? NL + 1 : 1, out = c.rhoonly ? 2 : 1;
        InversionWork WORK;
        qvtest::scripted_cancel(WORK);
        qvtest::KILLAT = c.end == End::CANCELLED ? 1 : 0;
        try {
            const RESTRICTEDPASS pass(S, c.rhoonly);
            ASSERT_TRUE(pass.applied());
            ASSERT_TRUE(bool(S.LMASKON));
            for (integer k = held; k < held + NL; ++k) EXPECT_TRUE(bool(S.M.LFIX(k))) << k;
            for (integer i = 1; i <= S.NPTS; ++i) {
                EXPECT_TRUE(bool(S.LMASK(i, out))) << i;
                EXPECT_EQ(bool(S.LMASK(i, 3 - out)), c.maskson && bool(before.LMASK(i, 3 - out))) << i;
            }
            if (c.end == End::THROWN) throw std::runtime_error("the pass failed");
            integer imode = 0, istat = 0;
            ONE_ITER(S, qvtest::ANALYTIC_IP, imode, istat, WORK);
            EXPECT_EQ(qvtest::POLLS >= 1 && qvtest::KILLAT == 1, c.end == End::CANCELLED);
        } catch (const std::runtime_error&) {
            EXPECT_EQ(c.end, End::THROWN);
        }
        EXPECT_EQ(bool(S.LMASKON), c.maskson);
        for (integer k = 1; k <= S.M.NPAR; ++k) EXPECT_EQ(bool(S.M.LFIX(k)), bool(before.M.LFIX(k))) << k;
        for (integer j = 1; j <= 2; ++j)
            for (integer i = 1; i <= S.NPTS; ++i)
                EXPECT_EQ(bool(S.LMASK(i, j)), bool(before.LMASK(i, j))) << i << "," << j;
        if (c.end != End::COMPLETED) {
            EXPECT_EQ(qvtest::model_of(S), qvtest::model_of(before));
        }
    }
    qvtest::reset_program_state();
}

}  // namespace maskedpoints
