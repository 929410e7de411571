// The default sounding turned into a resistivity/IP one, for the tests and
// benchmarks of the restricted inversions and the smooth IP passes.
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
    S.LVI = false;
    S.NCOMP = 2;
    S.NPANEL = 2;
    S.IPUNIT = UNITLABELS::PFE;
    S.VOLTS.allocate(n, 2);
    *S.VOLTS = volts;
    S.UVOLTS.allocate(n, 2, 0.0f);
    S.LMASK.allocate(n, 2, logical(false));
    S.LOGDAT.allocate(2, logical(true));
    MODEL& M = S.M;
    const integer NL = M.NLAYER;
    const MODEL old = M;
    M.NPROP = 2;
    M.NPAR = 2 * NL + NL - 1;
    M.PAR.allocate(M.NPAR);
    for (integer i = 1; i <= NL; ++i) {
        M.PAR(i) = old.PAR(i);
        M.PAR(NL + i) = 5.0f + real(i);
    }
    for (integer i = 1; i < NL; ++i) M.PAR(2 * NL + i) = old.PAR(NL + i);
    M.PARU.allocate(M.NPAR, 0.0f);
    M.PARD.allocate(M.NPAR, 0.0f);
    M.LFIX.allocate(M.NPAR, logical(false));
    M.LMTP.allocate(M.NPAR, logical(false));
    S.SVOLT.allocate(n, 2, 0.0f);
    COPYDATAPART(SM, S);
    SM.SVOLT.allocate(n, 2, 0.0f);
}

}  // namespace qv
