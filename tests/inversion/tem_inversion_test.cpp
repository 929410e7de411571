// A synthetic TEM sounding inverted back to its model by the program's
// damped least-squares driver with the TEM forward routine.
#include <gtest/gtest.h>

#include <cmath>

#include "inversion/inversion.h"
#include "inversion/model_hooks.h"
#include "forward/tem_forward.h"
#include "tests/forward/tem_forward_fixture.h"

using namespace qv;

namespace {

void set_parameters(SOUNDING& S, const std::vector<real>& p) {
    for (integer i = 1; i <= S.M.NPAR; ++i) S.M.PAR(i) = p[std::size_t(i - 1)];
}

}  // namespace

TEST_F(TemForward, SyntheticSoundingInvertsBackToItsModel) {
    RESET_MODELHOOKS();
    for (const fstr<20>& type : {TYPENAMES::CENTRALLOOP, TYPENAMES::COINCIDENTLOOP}) {
        SCOPED_TRACE(type.trimmed());
        SOUNDING S = temtest::make_tem(type, 100, 100, 0, 0, {temtest::wide_sweep()});
        // A conductor of 4 S at 30 m between resistive layers.
        temtest::set_model(S, {100, 10, 300}, {30, 40});
        CALC_TEM(S);
        for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, 1) = S.SVOLT(i, 1);

        set_parameters(S, {200, 25, 150, 20, 70});
        CALC_TEM(S);
        const real start = S.RMSPCT;
        GNFRAME2 dataframe{}, modelframe{};
        integer istat = 0;
        logical lintr = false;
        InversionWork WORK;
        lintr =
            MORE_ITER(S, CALC_TEM, STOPREC{0.98f, 0.5f, 20}, istat, WORK, {&dataframe, &modelframe, 3});
        EXPECT_EQ(istat, 0);
        EXPECT_LT(S.RMSPCT, 1.0f) << "from " << start;
        // What the transient resolves: the top and bottom resistivities, the
        // conductor's conductance and its depth.
        const MODEL& M = S.M;
        EXPECT_NEAR(M.PAR(1) / 100, 1.0, 0.05);
        EXPECT_NEAR(M.PAR(3) / 300, 1.0, 0.1);
        EXPECT_NEAR((M.PAR(5) / M.PAR(2)) / 4.0, 1.0, 0.1);
        EXPECT_NEAR(M.PAR(4) / 30, 1.0, 0.1);
    }
    RESET_MODELHOOKS();
}
