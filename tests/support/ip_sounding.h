// The default sounding turned into a resistivity/IP one, for the tests and
// benchmarks of the restricted inversions and the smooth IP passes, and for
// the model editor's place beside the IP panel.
#pragma once

#include <cmath>

#include "sounding/record_shape.h"
#include "sounding/sounding.h"

namespace qv {

// IP values on the lower panel of S and an IP value per layer in its model;
// SM takes S's data part and synthetics of the new shape.
inline void MAKEIPSOUNDING(SOUNDING& S, SOUNDING& SM) {
    const integer n = S.NPTS;
    Array2<real> volts(n, 2);
    for (integer i = 1; i <= n; ++i) {
        volts(i, 1) = S.VOLTS(i, 1);
        volts(i, 2) = 8.0f + 4.0f * std::sin(0.3f * real(i));
    }
    const Array2<real> time = *S.TIME;
    S.NPANEL = 2;
    S.IPUNIT = UNITLABELS::PFE;
    DATARESIZE(S, n, S.NCOL, 2, false);
    *S.TIME = time;
    *S.VOLTS = volts;
    S.LOGDAT.fill(logical(true));
    MODEL& M = S.M;
    const integer NL = M.NLAYER;
    const MODEL old = M;
    MODELRESIZE(M, NL, 2);
    for (integer i = 1; i <= NL; ++i) {
        M.PAR(i) = old.PAR(i);
        M.PAR(NL + i) = 5.0f + real(i);
    }
    for (integer i = 1; i < NL; ++i) M.PAR(2 * NL + i) = old.PAR(NL + i);
    SYNTHRESIZE(S, S);
    COPYDATAPART(SM, S);
    SYNTHRESIZE(SM, S);
}

}  // namespace qv
