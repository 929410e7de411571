// The equivalence analysis gives the same bounds, bit for bit, whether its
// searches run in turn on one thread or side by side on several: each search
// starts from the inverted model alone.
#include "inversion/equivalence.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cmath>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/forward/freq_fixture.h"
#include "inversion_fixture.h"
#include "forward/dc_forward.h"
#include "inversion/inversion_state.h"
#include "forward/ip_forward.h"
#include "forward/maxmin_forward.h"
#include "inversion/model_hooks.h"
#include "forward/segment_shifts.h"
#include "forward/side_by_side.h"
#include "forward/tem_forward.h"
#include "sounding/default_sounding.h"
#include "tests/forward/tem_fixture.h"
#include "tests/inversion/watchdog.h"
#include "tests/support/ip_sounding.h"

using namespace qv;

// Named, so that the test batches that take this file in whole meet no
// second definition of its helpers.
namespace eqthreads {

// FNV-1a over the bytes of every result of the analysis and of the model
// and synthetics it leaves.
struct BoundsHash {
    std::uint64_t h = 14695981039346656037ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <typename A>
    void array(const A& a) {
        const integer n = a.size();
        bytes(&n, sizeof n);
        bytes(a.data(), std::size_t(n) * sizeof(real));
    }
};

// Whether two arrays hold the same values, to the bit.
template <typename A>
bool same_bytes(const A& a, const A& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), std::size_t(a.size()) * sizeof(real)) == 0;
}

std::uint64_t bounds_hash(const SOUNDING& S) {
    BoundsHash f;
    f.array(S.EQUIVA);
    f.array(S.ERER);
    f.array(S.PARMIN);
    f.array(S.PARMAX);
    f.array(S.ZNMIN);
    f.array(S.ZNMAX);
    f.bytes(&S.ZEQBOT, sizeof S.ZEQBOT);
    f.array(S.M.PAR);
    f.array(S.SVOLT);
    f.bytes(&S.RMSPCT, sizeof S.RMSPCT);
    const bool bounds = S.LBOUNDS;
    f.bytes(&bounds, sizeof bounds);
    return f.h;
}

// Default Data as the program starts with it (seven layers), alone or with
// its IP twin.
SOUNDING default_data(bool ip) {
    SOUNDING S;
    DEFAULTSOUNDING(S);
    SHIFTP(S);
    if (ip) {
        SOUNDING SM;
        MAKEIPSOUNDING(S, SM);
    }
    return S;
}

// A central 100 m loop, 20 gates from 10 us to 10 ms, reading 100 / 10 /
// 300 ohm-m at 30 and 40 m, under the model 150 / 20 / 200 ohm-m.
SOUNDING central_loop() {
    temtest::Sweep sweep;
    sweep.gates = temtest::log_gates(0.01, 10, 20);
    SOUNDING S = temtest::make_tem(TYPENAMES::CENTRALLOOP, 100, 100, 0, 0, {sweep});
    S.LUNIT = UNITLABELS::METERS;
    S.RUNIT = UNITLABELS::OHMM;
    S.NPANEL = 1;
    temtest::set_model(S, {100, 10, 300}, {30, 40});
    CALC_TEM(S);
    for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = S.SVOLT(i, 1);
    temtest::set_model(S, {150, 20, 200}, {25, 50});
    S.LSYNTH = false;
    return S;
}


struct HashCase {
    const char* name;
    SOUNDING (*make)();
    FWDROUTINE fwd;
    std::uint64_t hash;  // the analysis in turn, on one thread
};

SOUNDING default_dc() { return default_data(false); }
SOUNDING default_ip() { return default_data(true); }

const HashCase HASHCASES[] = {
    {"Default Data", default_dc, CALC_DC, 0xa1661b347a34a6d3ull},
    {"Default Data with IP", default_ip, CALC_IP, 0x8642c328f578a52dull},
    {"central loop", central_loop, CALC_TEM, 0xb6030421763c8056ull},
    {"MaxMin", freqtest::maxmin25_sounding, CALC_MAXMIN, 0x21c21c50c9170438ull},
};

using qvtest::counted_start;
using qvtest::LIVEWORKERS;
using qvtest::STARTEDWORKERS;


class EquivalenceThreads : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::reset_program_state();
        LIVEWORKERS = 0;
        STARTEDWORKERS = 0;
    }
    void TearDown() override { qvtest::reset_program_state(); }
    // An analysis whose searches never return ends the program with a
    // report (each analysis here takes two minutes at most under the
    // sanitizers on two busy processors).
    qvtest::Watchdog dog{"the test's analyses", std::chrono::minutes(5)};

    // C's sounding inverted in turn, to convergence.
    static SOUNDING inverted(const HashCase& C) {
        FWDTHREADS = 1;
        SOUNDING S = C.make();
        GNFRAME2 df{}, mf{};
        integer istat = 0;
        logical lintr = false;
        InversionWork WORK;
        lintr = MORE_ITER(S, C.fwd, ITERSTOP_DEFAULT, istat, WORK, {&df, &mf, 3});
        EXPECT_TRUE(S.LRESOLV) << C.name;
        return S;
    }
};

TEST_F(EquivalenceThreads, SameBoundsInTurnAndSideBySide) {
    struct Row {
        const char* how;
        integer threads;
        bool always;
        bool counted;  // threads started through WORKERSTART, not the parked ones
    };
    // Each row is held to the same hash, so that the builds between them
    // compare every row with the others. Under ThreadSanitizer the analysis
    // in turn, which has no second thread for it to watch, is left to the
    // AddressSanitizer build, which leaves the rows side by side to it: each
    // was its stage's longest test.
#if defined(__SANITIZE_THREAD__)
    const Row ROWS[] = {{"side by side", 4, true, true}, {"side by side on the parked threads", 4, true, false}};
#elif defined(__SANITIZE_ADDRESS__)
    const Row ROWS[] = {{"in turn", 1, false, true}};
#else
    const Row ROWS[] = {{"in turn", 1, false, true},
                        {"side by side", 4, true, true},
                        {"side by side on the parked threads", 4, true, false}};
#endif
    for (const HashCase& c : HASHCASES) {
        const SOUNDING start = inverted(c);
        for (const Row& row : ROWS) {
            dog.waiting(std::string("the analysis of ") + c.name + ", " + row.how);
            SOUNDING S = start;
            FWDTHREADS = row.threads;
            SIDEBYSIDEALWAYS = row.always;
            if (row.counted) WORKERSTART = counted_start;
            STARTEDWORKERS = 0;
            InversionWork WORK;  // each analysis a command of its own
            PARBND(S, c.fwd, WORK);
            RESET_WORKERSTART();
            FWDTHREADS = 0;
            SIDEBYSIDEALWAYS = false;
            EXPECT_TRUE(S.LBOUNDS) << c.name << ", " << row.how;
            EXPECT_EQ(STARTEDWORKERS.load() > 0, row.counted && row.threads > 1) << c.name << ", " << row.how;
            const std::uint64_t h = bounds_hash(S);
            EXPECT_EQ(h, c.hash) << c.name << ", " << row.how;
        }
    }
}

// Cancel at the third poll of the window's thread, in turn and side by side:
// the analysis ends as an interrupted one, the inverted model back with its
// synthetics, no worker left running, and side by side the workers stop
// within a run or two of the Cancel rather than finish their searches.
TEST_F(EquivalenceThreads, CancelEndsTheAnalysisWithTheInvertedModel) {
    // The slowest of the soundings: forty searches of a few runs each.
    const SOUNDING start = inverted(HASHCASES[1]);
    SOUNDING fresh = start;
    CALC_IP(fresh);
    for (const integer threads : {1, 4}) {
        dog.waiting("the analysis cancelled on " + std::to_string(threads) + " threads");
        SOUNDING S = start;
        FWDTHREADS = threads;
        SIDEBYSIDEALWAYS = threads > 1;
        WORKERSTART = counted_start;
        InversionWork WORK;
        qvtest::scripted_cancel(WORK);
        qvtest::POLLS = 0;
        qvtest::KILLAT = 3;
        PARBND(S, CALC_IP, WORK);
        RESET_WORKERSTART();
        FWDTHREADS = 0;
        SIDEBYSIDEALWAYS = false;
        EXPECT_GE(qvtest::POLLS, qvtest::KILLAT) << threads;
        EXPECT_FALSE(S.LBOUNDS) << threads;
        EXPECT_TRUE(S.LSYNTH) << threads;
        EXPECT_TRUE(same_bytes(S.M.PAR, start.M.PAR)) << threads;
        EXPECT_TRUE(same_bytes(S.SVOLT, fresh.SVOLT)) << threads;
        EXPECT_EQ(S.RMSPCT, fresh.RMSPCT) << threads;
        EXPECT_EQ(LIVEWORKERS.load(), 0) << threads;
    }
}

}  // namespace
