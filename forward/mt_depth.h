// Resistivity against depth read straight off an MT sounding curve, without a
// layered model: the Bostick transform of the apparent-resistivity curve and
// the Niblett transform of apparent resistivity and phase. Both take the N
// points of FREQ, work on the caller's arrays and leave OUT(1..NOUT) holding
// resistivities (ohm-m) and OUT(NOUT+1..2 NOUT) the matching depths (meters);
// the rest of OUT, which must hold 2N values, is scratch. Arrays shorter than
// that (or a MASK shorter than FREQ when LMASKON) give NOUT = 0.
#pragma once

#include "lib/types.h"

namespace qv {

// Bostick resistivity and depth from each pair of usable neighbouring points
// (at most N - 1) of FREQ and RHOA. A point is unusable when it is masked (LMASKON and its MASK
// flag), or when its frequency or apparent resistivity is not a positive
// number, or the resistivity is missing (above 1e10). Each kept pair runs
// from the last point passed to the next usable point whose frequency lies
// more than 10 % of their mean away; a log-log slope beyond 0.999 in
// magnitude gives no value.
void BOSTICKXF(View1<const real> FREQ, View1<const real> RHOA, View1<real> OUT, integer& NOUT,
               View1<const logical> MASK, logical LMASKON);

// Niblett resistivity (90 / phase - 1) rho_a at the depth sqrt(rho_a T /
// (2 pi mu0)) of each usable point (at most N), with depths strictly
// increasing: a point is dropped when it is unusable (as for BOSTICKXF, or its
// phase gives no finite value), when its frequency nearly equals that of the
// point before, when its resistivity is not positive, or when its depth does
// not exceed the last depth kept. CURVE holds N apparent resistivities
// (column 1) and then N phases in degrees (column 2).
void NIBLETTXF(View1<const real> FREQ, View1<const real> CURVE, View1<real> OUT, integer& NOUT,
               View1<const logical> MASK, logical LMASKON);

}  // namespace qv
