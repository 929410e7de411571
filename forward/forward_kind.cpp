/*
 * Picks a sounding's forward routine by its data kind; callers may run it directly with FORWARD1D
 * or pass the pointer on.
 */
#include "forward/forward_kind.h"

#include "forward/dc_forward.h"
#include "forward/ems_forward.h"
#include "forward/ip_forward.h"
#include "forward/maxmin_forward.h"
#include "forward/mt_forward.h"
#include "forward/tem_forward.h"

namespace qv {

FWDROUTINE FORWARDOF(const SOUNDING& S) {
    // Two properties per layer select the IP routine over plain DC.
    return BYKIND<FWDROUTINE>(S.STYPE, CALC_MAXMIN, CALC_EMS, CALC_TEM, CALC_MT,
                              S.M.NPROP > 1 ? CALC_IP : CALC_DC);
}

void FORWARD1D(SOUNDING& S) { FORWARDOF(S)(S); }

}  // namespace qv
