#include "inversion/equivalence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "inversion_fixture.h"
#include "forward/dc_forward.h"
#include "forward/forward_reuse.h"
#include "inversion/inversion_state.h"
#include "inversion/model_hooks.h"
#include "forward/random.h"
#include "inversion/resolution.h"
#include "forward/side_by_side.h"

using namespace qv;
using namespace qvtest;

namespace {

std::vector<std::string> LOG;

class Equivalence : public ::testing::Test {
protected:
    // The noise of the test's soundings: one sequence for the whole test.
    RandomState RANDOMSTATE;
    // The record the test's commands run in, the scripted Cancel its sink.
    InversionWork WORK;

    void SetUp() override {
        reset_program_state();
        LOG.clear();
        scripted_cancel(WORK);
    }
    void TearDown() override {
        FWDSPY = nullptr;
        FWDREUSEOFF = false;
        FWDTHREADS = 0;
        RESET_MODELHOOKS();
        RESET_MODELSEAMS();
    }

    // A three-layer sounding with 3 % Gaussian noise, inverted to convergence.
    SOUNDING inverted(FWDROUTINE fwd, const std::vector<real>& rho, const std::vector<real>& thick,
                      const std::vector<real>& ip = {}, bool depths = false) {
        SOUNDING S = make_sounding(rho, thick, ip);
        if (depths) {
            // The same interfaces given as depths of the layer bottoms.
            S.M.LDEPTH = true;
            for (integer k = 2; k <= S.M.NLAYER - 1; ++k) S.M.PAR(S.M.NPAR - S.M.NLAYER + 1 + k) += S.M.PAR(S.M.NPAR - S.M.NLAYER + k);
        }
        observe(S, fwd);
        int16_t seed = -11;
        for (integer c = 1; c <= S.NCOMP; ++c)
            for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, c) *= 1 + 0.03f * GAUSSDEV(seed, RANDOMSTATE);
        for (integer i = 1; i <= S.M.NPAR; ++i) S.M.PAR(i) *= i % 2 ? 1.5f : 0.7f;
        GNFRAME2 df{}, mf{};
        integer istat = 0;
        logical lintr = false;
        lintr = MORE_ITER(S, fwd, STOPREC{0.999f, 0.0f, 30}, istat, WORK, {&df, &mf, 3});
        EXPECT_TRUE(S.LRESOLV);
        return S;
    }
};

real depth_of_row(const SOUNDING& S, integer row, integer k) {
    MODEL M = S.M;
    for (integer m = 1; m <= M.NPAR; ++m) M.PAR(m) = S.EQUIVA(row, m);
    return INTERFACEDEPTH(M, k);
}

// Checks every promise of the analysis on its results.
void check_results(SOUNDING& S, FWDROUTINE fwd, const std::vector<real>& invertedModel, real E0,
                   const std::vector<integer>& reachable) {
    const integer NPAR = S.M.NPAR, NL = S.M.NLAYER;
    const real TARGET = 1.2f * E0, TOL = 0.1f * (TARGET - E0);
    EXPECT_TRUE(S.LBOUNDS);
    EXPECT_TRUE(S.LRESOLV);
    EXPECT_TRUE(S.LSYNTH);
    EXPECT_FALSE(S.LSAVED);
    EXPECT_EQ(model_of(S), invertedModel);
    EXPECT_NEAR(S.RMSPCT, E0, 1e-4f * E0);  // fresh synthetics of the inverted model

    for (integer i : reachable) {
        // Every end model fits under the target, or within the tolerance of
        // it where the line search's own end stands.
        for (integer k : {2 * i - 1, 2 * i}) {
            EXPECT_LT(S.ERER(k), TARGET + TOL) << "row " << k << " error " << S.ERER(k);
        }
        EXPECT_GT(S.EQUIVA(2 * i - 1, i), invertedModel[std::size_t(i - 1)]) << "upward search of " << i;
        EXPECT_LT(S.EQUIVA(2 * i, i), invertedModel[std::size_t(i - 1)]) << "downward search of " << i;
    }
    SOUNDING probe = S;
    probe.M.PAR = S.M.PAR;
    for (integer k = 1; k <= 2 * NPAR; ++k) {
        // Each row's error is the error of that row's model.
        for (integer m = 1; m <= NPAR; ++m) probe.M.PAR(m) = S.EQUIVA(k, m);
        fwd(probe);
        EXPECT_NEAR(probe.RMSPCT, S.ERER(k), 1e-3f * S.ERER(k)) << "row " << k;
    }
    // The bounds take in the end models and every model accepted on the way
    // to them, but no parameter beyond three decades of its inverted value.
    for (integer m = 1; m <= NPAR; ++m) {
        const real p0 = invertedModel[std::size_t(m - 1)];
        real lo = p0, hi = lo;
        for (integer k = 1; k <= 2 * NPAR; ++k) lo = std::min(lo, S.EQUIVA(k, m)), hi = std::max(hi, S.EQUIVA(k, m));
        EXPECT_LE(S.PARMIN(m), std::max(lo, p0 / OPENFACTOR));
        EXPECT_GE(S.PARMAX(m), std::min(hi, p0 * OPENFACTOR));
        EXPECT_GE(S.PARMIN(m), p0 / OPENFACTOR);
        EXPECT_LE(S.PARMAX(m), p0 * OPENFACTOR);
    }
    real bottom = NL > 1 ? INTERFACEDEPTH(S.M, NL - 1) : 0;
    for (integer k = 1; k <= NL - 1; ++k) {
        real lo = INTERFACEDEPTH(S.M, k), hi = lo;
        for (integer r = 1; r <= 2 * NPAR; ++r) lo = std::min(lo, depth_of_row(S, r, k)), hi = std::max(hi, depth_of_row(S, r, k));
        EXPECT_LE(S.ZNMIN(k), lo);
        EXPECT_GE(S.ZNMAX(k), hi);
    }
    for (integer r = 1; r <= 2 * NPAR && NL > 1; ++r) bottom = std::max(bottom, depth_of_row(S, r, NL - 1));
    if (NL > 1)
        EXPECT_GE(S.ZEQBOT, bottom);
    else
        EXPECT_EQ(S.ZEQBOT, 20.0f);
}

}  // namespace

TEST_F(Equivalence, BoundsOfAThreeLayerModel) {
    for (const NamedFwd& f : DCROUTINES) {
        SCOPED_TRACE(f.name);
        SOUNDING S = inverted(f.fwd, {100, 10, 300}, {5, 20});
        const std::vector<real> model = model_of(S);
        const real E0 = S.RMSPCT;
        ASSERT_GT(E0, 1.0f);
        PARBND(S, f.fwd, WORK);
        check_results(S, f.fwd, model, E0, {1, 2, 3, 4, 5});
    }
}

TEST_F(Equivalence, BoundsOfAResistivityAndIPModelWithDepths) {
    for (const NamedFwd& f : IPROUTINES) {
        SCOPED_TRACE(f.name);
        SOUNDING S = inverted(f.fwd, {100, 10, 300}, {5, 25}, {2, 15, 5}, true);
        const std::vector<real> model = model_of(S);
        const real E0 = S.RMSPCT;
        PARBND(S, f.fwd, WORK);
        check_results(S, f.fwd, model, E0, {1, 2, 3, 4, 5, 6, 7, 8});
    }
}

// A held parameter is not searched: both its rows hold the inverted model
// with its error, and it keeps its value in every other row.
TEST_F(Equivalence, HeldParameterIsNotSearched) {
    SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
    observe(S, ANALYTIC_DC);
    int16_t seed = -5;
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) *= 1 + 0.03f * GAUSSDEV(seed, RANDOMSTATE);
    S.M.LFIX(4) = true;
    GNFRAME2 df{}, mf{};
    integer istat = 0;
    logical lintr = false;
    lintr = MORE_ITER(S, ANALYTIC_DC, STOPREC{0.999f, 0.0f, 30}, istat, WORK, {&df, &mf, 3});
    const std::vector<real> model = model_of(S);
    const real E0 = S.RMSPCT;
    PARBND(S, ANALYTIC_DC, WORK);
    for (integer k : {7, 8}) {
        for (integer m = 1; m <= 5; ++m) EXPECT_EQ(S.EQUIVA(k, m), model[std::size_t(m - 1)]);
        EXPECT_EQ(S.ERER(k), E0);
    }
    for (integer k = 1; k <= 10; ++k) EXPECT_EQ(S.EQUIVA(k, 4), 5.0f);
    check_results(S, ANALYTIC_DC, model, E0, {1, 2, 3, 5});
}

// Cancel during the search of the third of three free parameters: the first
// four rows hold the models found, the rest the inverted model, the bounds are
// not valid, and S has the inverted model with its synthetics.
TEST_F(Equivalence, CancelOnALaterParameter) {
    SOUNDING S = inverted(ANALYTIC_DC, {100, 10, 300}, {5, 20});
    S.M.LFIX(4) = true;
    S.M.LFIX(5) = true;
    const std::vector<real> model = model_of(S);
    const real E0 = S.RMSPCT;
    SOUNDING full = S;
    int pollsAtFourth = 0;
    static ProgressSink sink;
    sink = ProgressSink();
    sink.CANCEL = SCRIPTED_CANCEL;
    sink.VALUE = [](PROGRESSKIND, integer v) {
        if (v == 4) LOG.push_back(std::to_string(POLLS));
    };
    WORK.PROGRESS = &sink;
    MODELSEAMS.CLOCK = [] {
        static real t = 0;
        return t += 100;
    };
    POLLS = 0;
    PARBND(full, ANALYTIC_DC, WORK);
    ASSERT_EQ(LOG.size(), 1u);
    pollsAtFourth = std::stoi(LOG[0]);

    POLLS = 0;
    KILLAT = pollsAtFourth + 2;
    PARBND(S, ANALYTIC_DC, WORK);
    EXPECT_FALSE(S.LBOUNDS);
    EXPECT_TRUE(S.LRESOLV);
    EXPECT_FALSE(bool(sink.CANCELLED));  // cleared at the end
    for (integer k = 1; k <= 10; ++k)
        for (integer m = 1; m <= 5; ++m)
            EXPECT_EQ(S.EQUIVA(k, m), k <= 4 ? full.EQUIVA(k, m) : model[std::size_t(m - 1)]) << k << "," << m;
    EXPECT_EQ(model_of(S), model);
    EXPECT_NEAR(S.RMSPCT, E0, 1e-4f * E0);
    EXPECT_TRUE(S.LSYNTH);
}

namespace {

// A one-parameter problem whose error is known in closed form:
// RMSPCT = 5 + 100 (log10(p / 100))^2, so the target 6 lies at 100 * 10^(+-0.1).
std::function<real(real)> ERRORFN;
std::vector<real> TRIALS;

void MOCK_FWD(SOUNDING& S) {
    ++FWDCALLS;
    TRIALS.push_back(S.M.PAR(1));
    S.RMSPCT = ERRORFN(S.M.PAR(1));
    S.LSYNTH = true;
}

SOUNDING one_parameter(real resolution) {
    SOUNDING S = make_sounding({100}, {}, {}, 3);
    S.RMSPCT = 5;
    S.LRESOLV = true;
    S.RESOLV.allocate(1, resolution);
    return S;
}

}  // namespace

// The first move factor follows the parameter's resolution: 1.44 up and 1/1.2
// down for a well resolved one, 1.2/sqrt(R) and its inverse square root in
// between, 10 and 1/sqrt(10) for a poorly resolved one; both bounds are then
// found within the tolerance.
TEST_F(Equivalence, StartFactorsAndTargetsOfOneParameter) {
    ERRORFN = [](real p) { return 5 + 100 * std::pow(std::log10(p / 100), 2.0f); };
    struct Case {
        real R, up;
    };
    for (Case c : {Case{0.99f, 1.44f}, Case{0.98f, 1.44f}, Case{0.25f, 2.4f}, Case{0.05f, 10.0f}}) {
        SCOPED_TRACE(c.R);
        SOUNDING S = one_parameter(c.R);
        TRIALS.clear();
        std::vector<real> firsts;
        PARBND(S, MOCK_FWD, WORK);
        // The trial after each return to p0 starts a search.
        ASSERT_GE(TRIALS.size(), 3u);
        EXPECT_FLOAT_EQ(TRIALS[0], 100 * c.up);
        const auto down = std::find_if(TRIALS.begin(), TRIALS.end(), [](real p) { return p < 100; });
        ASSERT_NE(down, TRIALS.end());
        EXPECT_FLOAT_EQ(*down, 100 / std::sqrt(c.up));
        EXPECT_NEAR(S.ERER(1), 6.0f, 0.1f);
        EXPECT_NEAR(S.ERER(2), 6.0f, 0.1f);
        EXPECT_NEAR(std::log10(S.EQUIVA(1, 1) / 100), 0.1f, 0.01f);
        EXPECT_NEAR(std::log10(S.EQUIVA(2, 1) / 100), -0.1f, 0.01f);
        EXPECT_EQ(S.M.PAR(1), 100.0f);
        EXPECT_EQ(S.ZEQBOT, 20.0f);  // one layer: no interfaces
        EXPECT_LE(TRIALS.size(), 2u * 11 + 1);
    }
}

// With E0 = 5 the target is 6 within 0.1: a first trial at 6.05 ends each search.
TEST_F(Equivalence, TrialWithinToleranceEndsTheSearch) {
    ERRORFN = [](real p) { return p == 100 ? 5.0f : 6.05f; };
    SOUNDING S = one_parameter(0.5f);
    FWDCALLS = 0;
    PARBND(S, MOCK_FWD, WORK);
    EXPECT_EQ(FWDCALLS, 3);  // one trial per search, one final run
    EXPECT_EQ(S.ERER(1), 6.05f);
    EXPECT_EQ(S.ERER(2), 6.05f);
    EXPECT_TRUE(S.LBOUNDS);
}

// A parameter whose error barely grows never reaches the target, whether the
// resolution matrix calls it resolved (1: its line does not move at all) or
// not: each bound is carried on to three decades, stored there exactly and
// open, the row holding the model there with its error; the runs stay few.
// (The line search alone stopped where its trials ran out: at the inverted
// value itself for a resolution of 1, a range of nothing for a parameter the
// readings hardly see.)
TEST_F(Equivalence, SearchesThatCannotReachTheTarget) {
    ERRORFN = [](real p) { return 5 + std::fabs(std::log10(p / 100)) * 0.01f; };
    for (const real R : {1.0f, 0.5f}) {
        SCOPED_TRACE(R);
        SOUNDING S = one_parameter(R);
        FWDCALLS = 0;
        PARBND(S, MOCK_FWD, WORK);
        EXPECT_TRUE(S.LBOUNDS);
        EXPECT_EQ(S.EQUIVA(1, 1), 100.0f * OPENFACTOR);
        EXPECT_EQ(S.EQUIVA(2, 1), 100.0f / OPENFACTOR);
        EXPECT_EQ(S.PARMAX(1), 100.0f * OPENFACTOR);
        EXPECT_EQ(S.PARMIN(1), 100.0f / OPENFACTOR);
        EXPECT_TRUE(BOUNDOPEN(S, 1, true));
        EXPECT_TRUE(BOUNDOPEN(S, 1, false));
        for (integer k : {1, 2}) EXPECT_NEAR(S.ERER(k), 5.03f, 1e-4f) << k;
        EXPECT_EQ(S.M.PAR(1), 100.0f);
        EXPECT_LE(FWDCALLS, 2 * (11 + 16) + 1);
    }
}

// The move of CHANGP: parameter I by FAC, every other one in log10 by
// -R(m,I)/(1-R(I,I)) times as much; held parameters stay.
TEST_F(Equivalence, MoveAlongTheLeastResolvedDirection) {
    SOUNDING S = make_sounding({100, 10}, {5});
    // R(1,1) = 0.6, R(2,1) = 0.2, R(3,1) = -0.1; the rest does not matter here.
    S.RESOLV.allocate(6);
    S.RESOLV(1) = 0.6f;
    S.RESOLV(2) = 0.2f;
    S.RESOLV(3) = 0.9f;
    S.RESOLV(4) = -0.1f;
    S.RESOLV(5) = 0.05f;
    S.RESOLV(6) = 0.7f;
    WORK.CHGVEC.allocate(3);
    CHANGP(1, 4.0f, S, WORK);
    EXPECT_FLOAT_EQ(S.M.PAR(1), 400.0f);
    EXPECT_FLOAT_EQ(S.M.PAR(2), 10 * std::pow(4.0f, -0.5f));   // -0.2 / 0.4
    EXPECT_FLOAT_EQ(S.M.PAR(3), 5 * std::pow(4.0f, 0.25f));    // 0.1 / 0.4
    set_model(S, {100, 10, 5});
    S.M.LFIX(2) = true;
    CHANGP(1, 4.0f, S, WORK);
    EXPECT_EQ(S.M.PAR(2), 10.0f);
    // Resolution 1 within 1e-5: nothing moves.
    set_model(S, {100, 10, 5});
    S.RESOLV(1) = 0.999995f;
    CHANGP(1, 4.0f, S, WORK);
    EXPECT_EQ(model_of(S), (std::vector<real>{100, 10, 5}));
}

// A resolution matrix that does not fit the model cannot guide the search.
TEST_F(Equivalence, MismatchedResolutionMatrixIsRefused) {
    SOUNDING S = make_sounding({100, 10, 300}, {5, 20});
    S.LRESOLV = true;
    S.RESOLV.allocate(3);
    FWDCALLS = 0;
    PARBND(S, ANALYTIC_DC, WORK);
    EXPECT_FALSE(S.LRESOLV);
    EXPECT_FALSE(S.LBOUNDS);
    EXPECT_EQ(FWDCALLS, 0);
}

// The re-fits of a five-layer model (eight parameters free beside the one
// held) run their iterations as a series does, each derivative run from the
// record the run before it kept: the analysis ends as it does where no run
// keeps a record, to the bit, and leaves no record behind.
TEST_F(Equivalence, RefitsFromKeptRecordsEndAsWithout) {
    const SOUNDING S = inverted(CALC_DC, {100, 30, 300, 20, 500}, {4, 8, 20, 40});
    ASSERT_EQ(S.M.NPAR, 9);
    // In turn, so that the re-fits work in the test's record.
    FWDTHREADS = 1;
    SOUNDING without = S, with = S;
    FWDREUSEOFF = true;
    PARBND(without, CALC_DC, WORK);
    FWDREUSEOFF = false;
    PARBND(with, CALC_DC, WORK);
    ASSERT_TRUE(without.LBOUNDS);
    ASSERT_TRUE(with.LBOUNDS);
    EXPECT_FALSE(WORK.NEXTRECORD.RECORD);
    EXPECT_EQ(WORK.NEXTPAR.size(), 0);
    const integer NPAR = S.M.NPAR;
    for (integer m = 1; m <= NPAR; ++m) {
        EXPECT_EQ(with.PARMIN(m), without.PARMIN(m)) << m;
        EXPECT_EQ(with.PARMAX(m), without.PARMAX(m)) << m;
    }
    for (integer k = 1; k <= 2 * NPAR; ++k) {
        EXPECT_EQ(with.ERER(k), without.ERER(k)) << "row " << k;
        for (integer m = 1; m <= NPAR; ++m) EXPECT_EQ(with.EQUIVA(k, m), without.EQUIVA(k, m)) << "row " << k;
    }
    for (integer k = 1; k <= S.M.NLAYER - 1; ++k) {
        EXPECT_EQ(with.ZNMIN(k), without.ZNMIN(k)) << k;
        EXPECT_EQ(with.ZNMAX(k), without.ZNMAX(k)) << k;
    }
}
