#include "model/forward_reuse.h"

#include "model/dc_forward.h"
#include "model/ems_forward.h"
#include "model/ip_forward.h"
#include "model/maxmin_forward.h"
#include "model/tem_forward.h"

namespace qv {

thread_local FWDREUSEREC* FWDREUSE = nullptr;
bool FWDREUSEOFF = false;

bool FWDRECORDS(FWDROUTINE FWD) {
    if (FWDREUSEOFF) return false;
    // The routines that keep a record, each on a line of its own.
    const FWDROUTINE keepers[] = {
        CALC_TEM,
        CALC_MAXMIN,
        CALC_EMS,
        CALC_DC,
        CALC_IP,
    };
    for (const FWDROUTINE k : keepers)
        if (k != nullptr && k == FWD) return true;
    return false;
}

}  // namespace qv
