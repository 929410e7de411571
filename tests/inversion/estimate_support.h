// Soundings with synthetic data of known layered models for the estimate
// tests, and checks of the library's message boxes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit_dialogs.h"
#include "kit/kit_test.h"
#include "forward/dc_forward.h"
#include "forward/ip_forward.h"
#include "tests/forward/dc_sounding.h"

namespace qv::test {

// A DC sounding of the given array whose observed data are the response of
// the model (with IP values ip, in percent frequency effect, when given); the
// model is left in place.
inline SOUNDING synthetic_dc(const fstr<20>& type, const std::vector<real>& spacing, const std::vector<real>& rho,
                             const std::vector<real>& thick, const std::vector<real>& ip = {}) {
    const integer ncomp = ip.empty() ? 1 : 2;
    SOUNDING S = dc_sounding(type, spacing, rho, thick, ncomp);
    S.NCOL = 1;  // no MN column: every point uses 0.05 AB/2
    for (std::size_t j = 0; j < ip.size(); ++j) S.M.PAR(S.M.NLAYER + integer(j) + 1) = ip[j];
    if (ncomp == 2)
        CALC_IP(S);
    else
        CALC_DC(S);
    for (integer c = 1; c <= ncomp; ++c)
        for (integer i = 1; i <= S.NPTS; ++i) S.VOLTS(i, c) = S.SVOLT(i, c);
    S.LSYNTH = false;
    return S;
}

// Depth of the bottom of each layer of M but the last.
inline std::vector<double> bottoms(const MODEL& M) {
    std::vector<double> z;
    double sum = 0;
    for (integer j = 1; j < M.NLAYER; ++j) {
        const real v = M.PAR(M.NPROP * M.NLAYER + j);
        sum = M.LDEPTH ? v : sum + v;
        z.push_back(sum);
    }
    return z;
}

// The one message box shown since the prompts were last cleared: its text,
// the library's caption, and the icon.
inline void expect_one_box(const std::string& text, int32_t icon) {
    const auto& p = kit::test::prompts();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].kind, kit::test::Prompt::MessageBox);
    EXPECT_EQ(p[0].caption, "Tessaron Library Message");
    EXPECT_EQ(p[0].text, text);
    EXPECT_EQ(p[0].icon, icon);
}

}  // namespace qv::test
