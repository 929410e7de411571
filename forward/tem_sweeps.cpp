/*
 * Bounds a sounding's sweep and point counts by the arrays that hold them, before TEM code indexes
 * anything. TEMSWEEPEND combines both bounds, and TEMVALIDSWEEPS and TEMSWEEPFAULT walk sweeps
 * through it.
 */
#include "forward/tem_sweeps.h"

#include <algorithm>

namespace qv {

integer TEMSWEEPCOUNT(const SNDDATA& SD) {
    integer n = SD.NSWEEP;
    for (integer m : {SD.NSET->size(), SD.NTURNS->size(), SD.AMPS->size(), SD.RAMP->size(), SD.FREQ->size(),
                      SD.AREA->size(), SD.TSHIFT->size()})
        n = std::min(n, m);
    return std::max<integer>(n, 0);
}

integer TEMPOINTS(const SNDDATA& SD) {
    integer n = std::min({SD.NPTS, SD.TIME->extent1(), SD.VOLTS->extent1(), SD.LMASK->extent1()});
    // An array with no column holds no point.
    if (SD.TIME->extent2() < 1 || SD.VOLTS->extent2() < 1 || SD.LMASK->extent2() < 1) n = 0;
    return std::max<integer>(n, 0);
}

integer TEMSWEEPEND(const SNDDATA& SD, integer K) {
    if (K < 1 || K > std::min(SD.NSWEEP, SD.NSET->size())) return 0;
    const integer last = SD.NSET(K);
    const integer prev = K > 1 ? SD.NSET(K - 1) : 0;
    if (last < 1 || last <= prev) return 0;
    const integer npts = TEMPOINTS(SD);
    const integer end = std::min(last, npts);
    // With NSET(1)=10, NSET(2)=20: for 15 points sweep 2 ends at 15, and for 8 points it ends at
    // 8, not above 10, so it gives 0.
    return end > std::max<integer>(prev, 0) ? end : 0;
}

integer TEMVALIDSWEEPS(const SNDDATA& SD) {
    const integer n = TEMSWEEPCOUNT(SD);
    integer k = 0;
    while (k < n && TEMSWEEPEND(SD, k + 1) > 0) ++k;
    return k;
}

bool TEMSWEEPFAULT(const SNDDATA& SD, integer& K, real& FMAX) {
    const integer n = std::min(SD.NSWEEP, SD.FREQ->size());
    for (integer k = 1; k <= n; ++k) {
        const integer last = TEMSWEEPEND(SD, k);
        if (last == 0) continue;
        // A last gate at 2.5 ms allows up to 100 Hz.
        const real fmax = 250.0f / SD.TIME(last, 1);
        if (SD.FREQ(k) > fmax) {
            K = k;
            FMAX = fmax;
            return true;
        }
    }
    return false;
}

}  // namespace qv
