// Well logs built in code for the tests of every layer that reads one: the
// samples given, their running conductance and transverse resistance summed
// as the reader sums them, one segment.
#pragma once

#include <vector>

#include "sounding/well_log.h"

namespace qv::testing {

inline WELLLOGREC WELLLOGOF(const std::vector<real>& depth, const std::vector<real>& res,
                            const char* name = "BH-7") {
    WELLLOGREC W;
    W.WLNAME = name;
    const integer n = integer(depth.size());
    W.NSAMP = n;
    W.MAXSEG = WLMAXSEG;
    for (Array1<real>* a : {&W.WLRES, &W.WLDEPTH, &W.WLCOND, &W.WLTRES}) a->allocate(n, 0.0f);
    W.WLSEG.allocate(W.MAXSEG, 0);
    for (integer i = 1; i <= n; ++i) {
        W.WLDEPTH(i) = depth[std::size_t(i - 1)];
        W.WLRES(i) = res[std::size_t(i - 1)];
        if (i == 1) continue;
        const real dz = W.WLDEPTH(i) - W.WLDEPTH(i - 1);
        W.WLCOND(i) = W.WLCOND(i - 1) + dz / W.WLRES(i);
        W.WLTRES(i) = W.WLTRES(i - 1) + dz * W.WLRES(i);
    }
    WLCLEARSEG(W);
    return W;
}

}  // namespace qv::testing
