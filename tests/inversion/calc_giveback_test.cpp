#include "inversion/calc_giveback.h"

#include <gtest/gtest.h>

#include "sounding/default_sounding.h"
#include "tests/support/same.h"

using namespace qv;

namespace {

// A Cancel after a computation changed both models, their fits, the flags and
// the frames leaves them as they were at its start, and S and SM go on
// sharing the very data arrays they shared then.
TEST(CalcGiveback, ACancelLeavesEverythingAsItWasTheDataStillShared) {
    SOUNDING S, SM;
    DEFAULTSOUNDING(S);
    COPYDATAPART(SM, S);
    SM.M = S.M;
    S.LSAVED = true;
    GNFRAME2 DF{}, MF{};
    DF(1).XORG = 1.5f;
    MF(2).YLEN = 4.0f;
    const SNDDATA data = S.data();
    qvtest::Plot start{S, SM, DF, MF, {}, false};
    start.unshare();

    CALCBEFORE kept;
    ASSERT_TRUE(kept.take(S, SM, DF, MF));
    S.M.PAR(1) *= 3.0f;
    S.RMSPCT = 12.5f;
    S.LSYNTH = S.LRESOLV = true;
    S.LSAVED = false;
    SM.M.PAR(2) *= 0.5f;
    SM.LSYNTH = true;
    DF(1).XORG = 7.0f;
    MF = GNFRAME2{};
    kept.giveback(S, SM, DF, MF);

    qvtest::Plot now{S, SM, DF, MF, {}, false};
    now.unshare();
    EXPECT_TRUE(qvtest::same_plot(now, start, qvtest::exact));
    EXPECT_TRUE(S.TIME.shares(data.TIME));
    EXPECT_TRUE(SM.TIME.shares(data.TIME));
    EXPECT_TRUE(SM.VOLTS.shares(S.VOLTS));
    EXPECT_TRUE(SM.LMASK.shares(S.LMASK));
}

}  // namespace
