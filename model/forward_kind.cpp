/*
 * Chooses and runs a sounding's forward routine from its data kind, through BYKIND's five-way
 * choice.
 */
#include "model/forward_kind.h"

#include "model/dc_forward.h"
#include "model/ems_forward.h"
#include "model/ip_forward.h"
#include "model/maxmin_forward.h"
#include "model/mt_forward.h"
#include "model/tem_forward.h"

namespace qv {

FWDROUTINE FORWARDOF(const SOUNDING& S) {
    // More than one property per layer selects CALC_IP over CALC_DC.
    return BYKIND<FWDROUTINE>(S.STYPE, CALC_MAXMIN, CALC_EMS, CALC_TEM, CALC_MT,
                              S.M.NPROP > 1 ? CALC_IP : CALC_DC);
}

void FORWARD1D(SOUNDING& S) { FORWARDOF(S)(S); }

}  // namespace qv
