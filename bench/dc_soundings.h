// The DC soundings the benchmarks run on, built in code.
#pragma once

#include <vector>

#include "forward/segment_shifts.h"
#include "sounding/sounding.h"

namespace qvbench {

// A DC sounding of array TYPE with readings at spacings AB2 (MN the
// potential electrode spacings, 0 where empty) of apparent resistivity RHOA
// (100 where empty; IP values 10), every reading in use and the segments'
// shifts found, and the layered model of resistivities RHO, chargeabilities
// IP in msec (a model of resistivity alone where empty) and thicknesses
// THICK. Dipoles are 10 long.
inline qv::SOUNDING dc_sounding(const qv::fstr<20>& type, const std::vector<qv::real>& ab2,
                                const std::vector<qv::real>& mn, const std::vector<qv::real>& rhoa,
                                const std::vector<qv::real>& rho, const std::vector<qv::real>& ip,
                                const std::vector<qv::real>& thick) {
    using namespace qv;
    SOUNDING S;
    const integer n = integer(ab2.size());
    const integer nprop = ip.empty() ? 1 : 2;
    S.STYPE = type;
    S.NCOMP = nprop;
    S.NPTS = n;
    S.NCOL = 2;
    S.NSWEEP = 1;
    S.LMASKON = true;
    S.ISHIFTMATCH = 1;
    S.ISHIFTMODE = 2;
    S.IPUNIT = UNITLABELS::MSEC;
    S.DIPLEN = 10;
    S.TIME.allocate(n, 2);
    S.VOLTS.allocate(n, nprop, 10.0f);
    S.UVOLTS.allocate(n, nprop);
    S.LMASK.allocate(n, nprop);
    S.SVOLT.allocate(n, nprop);
    for (integer i = 1; i <= n; ++i) {
        S.TIME(i, 1) = ab2[std::size_t(i - 1)];
        S.TIME(i, 2) = mn.empty() ? 0.0f : mn[std::size_t(i - 1)];
        S.VOLTS(i, 1) = rhoa.empty() ? 100.0f : rhoa[std::size_t(i - 1)];
    }
    const integer nl = integer(rho.size());
    S.M.NLAYER = nl;
    S.M.NPROP = nprop;
    S.M.NPAR = nprop * nl + nl - 1;
    S.M.PAR.allocate(S.M.NPAR);
    for (integer j = 1; j <= nl; ++j) S.M.PAR(j) = rho[std::size_t(j - 1)];
    for (integer j = 1; j <= nl && nprop == 2; ++j) S.M.PAR(nl + j) = ip[std::size_t(j - 1)];
    for (integer j = 1; j < nl; ++j) S.M.PAR(nprop * nl + j) = thick[std::size_t(j - 1)];
    SHIFTP(S);
    return S;
}

// The program's start-up sounding "Default Data": 22 Schlumberger points in
// five segments, under a seven-layer model of resistivities RHO.
inline qv::SOUNDING default_data(const std::vector<qv::real>& rho) {
    return dc_sounding(
        qv::TYPENAMES::SCHLUMBERGER,
        {4, 5, 7, 10, 10, 15, 20, 30, 40, 40, 50, 70, 100, 150, 200, 200, 300, 400, 500, 500, 700, 909},
        {0.8f, 0.8f, 0.8f, 0.8f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 7.6f, 7.6f,
         7.6f, 7.6f, 7.6f, 7.6f, 30.3f, 30.3f, 30.3f, 30.3f, 90.9f, 90.9f, 90.9f},
        {159.9f, 84.5f, 68.5f, 61.6f, 58.0f, 74.4f, 73.2f, 98.7f, 100.5f, 81.9f, 85.6f,
         89.0f, 94.1f, 69.7f, 49.6f, 48.7f, 36.7f, 26.2f, 20.9f, 25.4f, 27.6f, 37.0f},
        rho, {}, {1, 3.5f, 5, 10, 75, 200});
}

}  // namespace qvbench
