#include "forward/tem_sweeps.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/forward/tem_fixture.h"

using namespace qv;
using temtest::Sweep;

namespace {

// Three sweeps of 10 gates; NSET and the times are then set by each case.
SOUNDING three_sweeps() {
    std::vector<Sweep> sw(3);
    for (Sweep& s : sw) s.gates = temtest::log_gates(0.1, 10, 10);
    return temtest::make_tem(TYPENAMES::CENTRALLOOP, 100, 100, 0, 0, sw);
}

}  // namespace

TEST(TemSweeps, SweepEndsAreCheckedAgainstThePoints) {
    struct Case {
        integer nset[3];
        integer end[3];
        integer valid;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}, 3},
        {{10, 10, 30}, {10, 0, 30}, 1},    // an empty sweep ends the modelled ones
        {{0, 20, 30}, {0, 20, 30}, 0},
        {{10, 20, 45}, {10, 20, 30}, 3},   // cut to the points there are
        {{10, 35, 40}, {10, 30, 0}, 2},    // a sweep that starts beyond them has none
        {{-5, 0, 30}, {0, 0, 30}, 0},
        {{40, 50, 60}, {30, 0, 0}, 1},
        {{2147483647, 20, 30}, {30, 0, 30}, 1},
    };
    for (const Case& c : cases) {
        SOUNDING S = three_sweeps();
        for (integer k = 1; k <= 3; ++k) S.NSET(k) = c.nset[k - 1];
        for (integer k = 1; k <= 3; ++k) EXPECT_EQ(TEMSWEEPEND(S, k), c.end[k - 1]) << c.nset[0] << " " << k;
        EXPECT_EQ(TEMVALIDSWEEPS(S), c.valid) << c.nset[0] << " " << c.nset[1] << " " << c.nset[2];
        EXPECT_EQ(TEMSWEEPEND(S, 0), 0);
        EXPECT_EQ(TEMSWEEPEND(S, 4), 0);
    }
}

TEST(TemSweeps, CountsFromTheRecordMeetTheArrays) {
    SOUNDING S = three_sweeps();
    EXPECT_EQ(TEMSWEEPCOUNT(S), 3);
    EXPECT_EQ(TEMPOINTS(S), 30);
    S.NSWEEP = 7;  // more sweeps than the per-sweep arrays hold
    EXPECT_EQ(TEMSWEEPCOUNT(S), 3);
    EXPECT_EQ(TEMSWEEPEND(S, 5), 0);
    S.NSWEEP = -2;
    EXPECT_EQ(TEMSWEEPCOUNT(S), 0);
    EXPECT_EQ(TEMVALIDSWEEPS(S), 0);
    S.NSWEEP = 3;
    S.FREQ.allocate(2);
    EXPECT_EQ(TEMSWEEPCOUNT(S), 2);
    S.NPTS = 50;  // more points than TIME holds
    EXPECT_EQ(TEMPOINTS(S), 30);
}

TEST(TemSweeps, RepetitionFrequencyAgainstTheLastGate) {
    struct Case {
        real freq;
        bool fault;
    };
    // One sweep whose last gate is at 10 ms: 25 Hz is the limit.
    for (const Case& c : {Case{25.0f, false}, Case{25.5f, true}, Case{0.0f, false}, Case{NAN, false}}) {
        Sweep s;
        s.gates = {1, 2, 5, 10};
        s.freq = c.freq;
        SOUNDING S = temtest::make_tem(TYPENAMES::CENTRALLOOP, 100, 100, 0, 0, {s});
        integer k = 0;
        real fmax = 0;
        EXPECT_EQ(TEMSWEEPFAULT(S, k, fmax), c.fault) << c.freq;
        if (c.fault) {
            EXPECT_EQ(k, 1);
            EXPECT_FLOAT_EQ(fmax, 25.0f);
        }
    }
}

TEST(TemSweeps, EmptySweepIsPassedOverAndTheNextCheckedAtItsOwnLastGate) {
    SOUNDING S = three_sweeps();
    S.NSET(1) = 20;
    S.NSET(2) = 20;
    S.NSET(3) = 30;
    S.TIME(20, 1) = 1;   // 250 Hz allowed for sweep 1
    S.TIME(30, 1) = 50;  // 5 Hz for sweep 3
    S.FREQ(1) = 200;
    S.FREQ(2) = 1e6f;    // no points: not checked
    S.FREQ(3) = 6;
    integer k = 0;
    real fmax = 0;
    EXPECT_TRUE(TEMSWEEPFAULT(S, k, fmax));
    EXPECT_EQ(k, 3);
    EXPECT_FLOAT_EQ(fmax, 5.0f);
    S.FREQ(3) = 5;
    EXPECT_FALSE(TEMSWEEPFAULT(S, k, fmax));
    S.NSWEEP = 0;
    S.FREQ(1) = 1e6f;
    EXPECT_FALSE(TEMSWEEPFAULT(S, k, fmax));
}

TEST(TemSweeps, CheckNeverIndexesWithABrokenSweepTable) {
    SOUNDING S = three_sweeps();
    S.NSET(1) = -7;
    S.NSET(2) = 0;
    S.NSET(3) = 9999;
    S.FREQ(3) = 1e9f;
    integer k = 0;
    real fmax = 0;
    // Sweep 3 reaches beyond the points: it is judged by the last one there is.
    EXPECT_TRUE(TEMSWEEPFAULT(S, k, fmax));
    EXPECT_EQ(k, 3);
    EXPECT_FLOAT_EQ(fmax, 250.0f / S.TIME(30, 1));
}
