// Every electrode array through the inversion as the shell runs it (the
// forward routine the data kind chooses): a noise-free synthetic sounding of
// a known three-layer earth, started from a model off by factors of 1.5 and
// 0.7, iterates back to that earth, with and without IP, in thickness and in
// depth mode. The dipole arrays reach separations of 100 and more, where their
// responses are small differences of large terms. The equivalence analysis
// then brackets each model found.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "inversion_fixture.h"
#include "forward/dc_kernels.h"
#include "inversion/equivalence.h"
#include "forward/forward_kind.h"
#include "inversion/inversion.h"
#include "sounding/record_shape.h"

using namespace qv;
using namespace qvtest;

namespace {

class ArrayInversion : public ::testing::Test {
protected:
    void SetUp() override { reset_program_state(); }
    void TearDown() override { RESET_MODELHOOKS(); }
};

struct Array {
    fstr<20> type;
    real from, to;  // spacings (separations n for the dipole arrays)
    real diplen;
};

const Array ARRAYS[] = {
    {TYPENAMES::SCHLUMBERGER, 1, 1000, 0},  {TYPENAMES::WENNER, 1, 1000, 0},
    {TYPENAMES::POLEPOLE, 1, 1000, 0},      {TYPENAMES::DIPOLEDIPOLE, 1, 100, 5},
    {TYPENAMES::POLEDIPOLE, 1, 200, 2},     {TYPENAMES::POLARDIPOLE, 2, 2000, 0},
    {TYPENAMES::PERPENDICULAR, 2, 2000, 0},
};

// A conductor between resistive layers, and a resistor between conductive ones.
const std::vector<std::vector<real>> ARRAY_EARTHS = {{100, 10, 300, 5, 20}, {20, 300, 5, 4, 40}};

SOUNDING array_sounding(const Array& a, const std::vector<real>& earth, bool ip, bool depths) {
    const std::vector<real> rho(earth.begin(), earth.begin() + 3), thick(earth.begin() + 3, earth.end());
    SOUNDING S = make_sounding(rho, thick, ip ? std::vector<real>{2, 20, 5} : std::vector<real>{}, 24);
    S.STYPE = a.type;
    S.DIPLEN = a.diplen;
    S.IPUNIT = UNITLABELS::MSEC;
    for (integer i = 1; i <= S.NPTS; ++i)
        S.TIME(i, 1) = real(a.from * std::pow(double(a.to / a.from), double(i - 1) / (S.NPTS - 1)));
    if (depths) {
        S.M.LDEPTH = true;
        const integer b = S.M.NPROP * 3;
        S.M.PAR(b + 2) += S.M.PAR(b + 1);
    }
    return S;
}

TEST_F(ArrayInversion, EveryArrayFindsItsEarthAgain) {
    for (const Array& a : ARRAYS) {
        for (const std::vector<real>& earth : ARRAY_EARTHS) {
            for (bool ip : {false, true}) {
                for (bool depths : {false, true}) {
                    SCOPED_TRACE(testing::Message() << a.type.trimmed() << ", " << earth[0] << "/" << earth[1] << "/"
                                                    << earth[2] << (ip ? ", IP" : "") << (depths ? ", depths" : ""));
                    SOUNDING S = array_sounding(a, earth, ip, depths);
                    const FWDROUTINE fwd = FORWARDOF(S);
                    ASSERT_EQ(fwd, ip ? FWDROUTINE(CALC_IP) : FWDROUTINE(CALC_DC));
                    observe(S, fwd);
                    const std::vector<real> truth = model_of(S);
                    for (integer i = 1; i <= S.M.NPAR; ++i) S.M.PAR(i) *= i % 2 ? 1.5f : 0.7f;
                    if (depths) {
                        ASSERT_LT(S.M.PAR(S.M.NPAR - 1), S.M.PAR(S.M.NPAR));
                    }

                    InversionWork WORK;
                    integer istat = 0;
                    logical lintr = false;
                    GNFRAME2 df{}, mf{};
                    lintr = MORE_ITER(S, fwd, STOPREC{0.999f, 0.001f, 40}, istat, WORK, {&df, &mf, 3});
                    ASSERT_EQ(istat, 0);
                    EXPECT_TRUE(S.LSYNTH);
                    // The fit comes down to the forward routine's own accuracy, and
                    // the model is the earth's but for the basement's IP, which
                    // the dipole arrays barely see under the conductor.
                    EXPECT_LT(S.RMSPCT, 0.2f);
                    for (integer i = 1; i <= S.M.NPAR; ++i) {
                        if (ip && i == 6) continue;
                        EXPECT_NEAR(S.M.PAR(i) / truth[std::size_t(i - 1)], 1.0, 0.03) << "parameter " << i;
                    }
                    // The equivalence analysis brackets the model and leaves it.
                    const std::vector<real> inv = model_of(S);
                    PARBND(S, fwd, WORK);
                    EXPECT_TRUE(S.LBOUNDS);
                    for (integer i = 1; i <= S.M.NPAR; ++i) {
                        EXPECT_EQ(S.M.PAR(i), inv[std::size_t(i - 1)]);
                        EXPECT_LE(S.PARMIN(i), S.M.PAR(i));
                        EXPECT_GE(S.PARMAX(i), S.M.PAR(i));
                    }
                }
            }
        }
    }
}

}  // namespace
