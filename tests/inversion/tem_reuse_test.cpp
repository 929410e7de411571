// A transient's derivative run that starts its layer recursions from the
// record of the unperturbed model gives what a run that computes them all
// gives, to the last digits of the synthetics' single precision: for every
// parameter an iteration steps, by its own step and by steps large enough
// to move the layer that hides the ones below it, for the three loops, for
// layers given as thicknesses and as depths. (The record applies the
// unchanged layers above the changed ones as one product of their steps,
// which rounds otherwise in double precision than the steps one by one.)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "forward/forward_reuse.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "inversion/model_hooks.h"
#include "forward/run_split.h"
#include "forward/side_by_side.h"
#include "forward/tem_field.h"
#include "forward/tem_forward.h"
#include "tests/forward/tem_fixture.h"
#include "tests/inversion/watchdog.h"
#include "tests/support/same.h"

using namespace qv;

namespace temreuse {

// Four units in the last place of a single-precision synthetic: the double
// recursions differ in their last bits only, which the late gates' 1e4-fold
// cancellation raises to 1e-12 of a value.
bool close(real a, real b) { return std::fabs(double(a) - b) <= 4.8e-7 * std::max(std::fabs(a), std::fabs(b)); }

struct LoopSounding {
    std::string what;
    SOUNDING S;
};

std::vector<LoopSounding> loops() {
    temtest::Sweep sweep;
    sweep.gates = temtest::log_gates(0.01, 10, 12);
    return {{"central loop", temtest::make_tem(TYPENAMES::CENTRALLOOP, 100, 100, 0, 0, {sweep})},
            {"coincident loop", temtest::make_tem(TYPENAMES::COINCIDENTLOOP, 100, 100, 0, 0, {sweep})},
            {"fixed loop, receiver outside", temtest::make_tem(TYPENAMES::FIXEDLOOP, 300, 300, 250, 40, {sweep})}};
}

struct Earth {
    std::string what;
    std::vector<double> rho, h;
    bool depths;
};

std::vector<Earth> loop_earths() {
    std::vector<Earth> e = {{"four layers", {100, 10, 300, 30}, {15, 30, 60}, false},
                            {"four layers in depths", {100, 10, 300, 30}, {15, 45, 105}, true}};
    // A smooth model's many layers, a conductor among them.
    Earth smooth{"sixteen layers", {}, {}, true};
    double z = 0;
    for (int j = 0; j < 16; ++j) {
        smooth.rho.push_back(j == 5 ? 3.0 : 80 * std::pow(1.3, std::sin(0.9 * j)));
        if (j < 15) smooth.h.push_back(z += 4 * std::pow(1.25, j));
    }
    e.push_back(smooth);
    return e;
}

void expect_same_run(const SOUNDING& a, const SOUNDING& b, const std::string& what) {
    ASSERT_EQ(a.LSYNTH, b.LSYNTH) << what;
    for (integer i = 1; i <= a.NPTS; ++i)
        ASSERT_TRUE(close(a.SVOLT(i, 1), b.SVOLT(i, 1)))
            << what << ", gate " << i << ": " << a.SVOLT(i, 1) << " from the record, " << b.SVOLT(i, 1) << " without";
    EXPECT_TRUE(close(a.RMSPCT, b.RMSPCT)) << what;
}

// LOOP's sounding of EARTH, with readings of the model itself (a percent
// off, so that the misfits compare too) and its synthetics.
SOUNDING loop_over(const LoopSounding& loop, const Earth& earth) {
    SOUNDING S = loop.S;
    temtest::set_model(S, earth.rho, earth.h, earth.depths);
    CALC_TEM(S);
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = S.SVOLT(i, 1) * 1.01f;
    return S;
}

TEST(TemReuse, DerivativeRunsFromTheRecordGiveWhatRunsWithoutGive) {
    for (const LoopSounding& loop : loops())
        for (const Earth& earth : loop_earths()) {
            SCOPED_TRACE(loop.what + ", " + earth.what);
            const SOUNDING S = loop_over(loop, earth);
            ASSERT_TRUE(S.LSYNTH);

            FWDREUSEREC reuse;
            reuse.RECORDING = true;
            {
                SOUNDING base = S;
                CALC_TEM_REUSING(base, &reuse);
                expect_same_run(base, [&] {
                    SOUNDING plain = S;
                    CALC_TEM(plain);
                    return plain;
                }(), "the recording run");
            }
            reuse.RECORDING = false;
            ASSERT_TRUE(reuse.RECORD);

            // Every parameter by the iteration's step, and the resistivities
            // by steps that make a layer hide the ones below it or stop
            // hiding them.
            const integer NL = S.M.NLAYER;
            for (integer i = 1; i <= S.M.NPAR; ++i) {
                if (S.M.LFIX(i)) continue;
                std::vector<real> factors = {1.1f};
                if (i <= NL) factors.insert(factors.end(), {1e-3f, 1e3f});
                for (const real f : factors) {
                    SOUNDING plain = S, kept = S;
                    plain.M.PAR(i) *= f;
                    kept.M.PAR(i) *= f;
                    // A depth stepped past the next one is no model.
                    if (earth.depths && i > NL && i < S.M.NPAR && !(plain.M.PAR(i) < plain.M.PAR(i + 1))) continue;
                    CALC_TEM(plain);
                    const long long before = TEMFROMRECORD;
                    CALC_TEM_REUSING(kept, &reuse);
                    const std::string what = "parameter " + std::to_string(i) + " times " + std::to_string(f);
                    expect_same_run(kept, plain, what);
                    // Layer 1 rescales every wavenumber and frequency: no
                    // run of another layer 1 may take anything from it. (The
                    // first thickness sets the frequency table's upper end.)
                    if (i == 1) {
                        EXPECT_EQ(TEMFROMRECORD, before) << what;
                    } else if (f == 1.1f && i != NL + 1) {
                        EXPECT_GT(TEMFROMRECORD, before) << what;
                    }
                }
            }
        }
}

// Readings of the sixteen-layer earth under LOOP, and a start away from it
// (not uniform: a half-space has no recursions to keep).
SOUNDING start_of(const LoopSounding& loop) {
    const Earth truth = loop_earths().back();
    SOUNDING S = loop.S;
    temtest::set_model(S, truth.rho, truth.h, truth.depths);
    CALC_TEM(S);
    EXPECT_TRUE(S.LSYNTH);
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = S.SVOLT(i, 1);
    for (integer j = 1; j <= S.M.NLAYER; ++j) S.M.PAR(j) = real(60 * std::pow(1.2, std::cos(0.5 * j)));
    CALC_TEM(S);
    return S;
}

// The inversion's state as at the start, with THREADS threads, every batch
// side by side with more than one, and records unless OFF.
void inversion_as(integer threads, bool off) {
    RESET_INVERSIONSTATE();
    RESET_MODELHOOKS();
    FWDTHREADS = threads;
    SIDEBYSIDEALWAYS = threads > 1;
    FWDREUSEOFF = off;
}

// RUN(threads, off) in turn without records and with them: alike within
// WITHIN of each value, the records used; with them side by side on each of
// THREADS threads, the bits of in turn. Gives the run without records.
SOUNDING records_change_nothing(const std::function<SOUNDING(integer, bool)>& run, double within,
                                std::initializer_list<integer> threads) {
    const SOUNDING without = run(1, true);
    const long long before = TEMFROMRECORD;
    const SOUNDING inTurn = run(1, false);
    EXPECT_GT(TEMFROMRECORD, before);
    qvtest::Compare near;
    near.within = within;
    EXPECT_TRUE(qvtest::same_sounding(inTurn, without, near));
    for (const integer n : threads) {
        SCOPED_TRACE(std::to_string(n) + " threads");
        EXPECT_TRUE(qvtest::same_sounding(run(n, false), inTurn, qvtest::exact));
    }
    return without;
}

// A whole iteration with the record ends where it ends without one, and
// with the record bit for bit alike in turn and side by side: on a start of
// sixteen layers (a smooth model's) away from the model that made the
// readings.
TEST(TemReuse, AnIterationEndsAlikeWithAndWithoutTheRecord) {
    const qvtest::Watchdog dog("the test's runs on threads", std::chrono::minutes(2));
    for (const LoopSounding& loop : loops()) {
        SCOPED_TRACE(loop.what);
        const SOUNDING S = start_of(loop);
        auto iterate = [&](integer threads, bool off) {
            inversion_as(threads, off);
            SOUNDING R = S;
            integer imode = 0, istat = 0;
            CALC_TEM(R);
            InversionWork WORK;
            ONE_ITER(R, CALC_TEM, imode, istat, WORK);
            EXPECT_EQ(istat, 0);
            RESET_INVERSIONSTATE();
            return R;
        };
        EXPECT_LT(records_change_nothing(iterate, 1e-5, {4, 8}).RMSPCT, S.RMSPCT);
    }
}

// A series of iterations takes each iteration's record from the run of its
// model that ends the iteration before (and the first's from the run that
// begins the series), and ends where it ends without records, bit for bit
// alike in turn and side by side; it keeps no record once it is over.
TEST(TemReuse, ASeriesEndsAlikeWithAndWithoutRecords) {
    const qvtest::Watchdog dog("the test's runs on threads", std::chrono::minutes(2));
    const SOUNDING S = start_of(loops().front());
    auto series = [&](integer threads, bool off) {
        inversion_as(threads, off);
        SOUNDING R = S;
        GNFRAME2 dataframe{}, modelframe{};
        integer istat = 0;
        logical lintr = false;
        InversionWork WORK;
        lintr =
            MORE_ITER(R, CALC_TEM, STOPREC{0.999f, 0.0f, 4}, istat, WORK, {&dataframe, &modelframe, 3});
        EXPECT_EQ(istat, 0);
        EXPECT_FALSE(WORK.NEXTRECORD.RECORD);
        RESET_INVERSIONSTATE();
        return R;
    };
    records_change_nothing(series, 1e-4, {4});
}

// A run spread over the threads a split gives is the same bits as on one
// thread: a plain run, the run that keeps a record (the record itself: the
// derivative runs from the records of one and of four threads agree to the
// bit, and take as much from them) and a derivative run from a record. The
// frequencies go to the threads in blocks, whose count here (a dozen and
// more) exceeds the threads.
TEST(TemReuse, ARunSplitOverThreadsIsTheBitsOfOneOnOneThread) {
    const qvtest::Watchdog dog("the test's runs on threads", std::chrono::minutes(2));
    for (const LoopSounding& loop : loops())
        for (const Earth& earth : loop_earths()) {
            SCOPED_TRACE(loop.what + ", " + earth.what);
            const SOUNDING S = loop_over(loop, earth);
            ASSERT_TRUE(S.LSYNTH);
            struct Made {
                SOUNDING plain, recording;
                FWDREUSEREC reuse;
            };
            auto made_on = [&](integer threads) {
                inversion_as(threads, false);
                Made m{S, S, {}};
                CALC_TEM(m.plain);
                m.reuse.RECORDING = true;
                CALC_TEM_REUSING(m.recording, &m.reuse);
                m.reuse.RECORDING = false;
                return m;
            };
            Made one = made_on(1);
            ASSERT_TRUE(one.reuse.RECORD);
            for (const integer threads : {4, 8}) {
                SCOPED_TRACE(std::to_string(threads) + " threads");
                Made split = made_on(threads);
                ASSERT_GT(SPLITTHREADS(), 1);
                ASSERT_TRUE(split.reuse.RECORD);
                EXPECT_TRUE(qvtest::same_sounding(split.plain, one.plain, qvtest::exact));
                EXPECT_TRUE(qvtest::same_sounding(split.recording, one.recording, qvtest::exact));
                // Each parameter's derivative run, in turn on the calling
                // thread (which splits it) and on one thread, from either
                // record.
                for (integer i = 2; i <= S.M.NPAR; ++i) {
                    if (S.M.LFIX(i)) continue;
                    SOUNDING stepped = S;
                    stepped.M.PAR(i) *= 1.1f;
                    if (earth.depths && i > S.M.NLAYER && i < S.M.NPAR && !(stepped.M.PAR(i) < stepped.M.PAR(i + 1)))
                        continue;
                    auto from = [&](FWDREUSEREC& reuse, integer t) {
                        inversion_as(t, false);
                        SOUNDING R = stepped;
                        const long long before = TEMFROMRECORD;
                        CALC_TEM_REUSING(R, &reuse);
                        return std::make_pair(R, TEMFROMRECORD - before);
                    };
                    const auto base = from(one.reuse, 1);
                    for (const auto& [R, taken] : {from(one.reuse, threads), from(split.reuse, 1), from(split.reuse, threads)}) {
                        EXPECT_TRUE(qvtest::same_sounding(R, base.first, qvtest::exact)) << "parameter " << i;
                        EXPECT_EQ(taken, base.second) << "parameter " << i;
                    }
                }
            }
            RESET_INVERSIONSTATE();
        }
}

}  // namespace temreuse
