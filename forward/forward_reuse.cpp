/*
 * Maps a plain forward routine to the form that keeps or reads a record, through a fixed table of
 * pairs; FWDRECORDS asks only whether such a form exists.
 */
#include "forward/forward_reuse.h"

#include "forward/dc_forward.h"
#include "forward/ems_forward.h"
#include "forward/ip_forward.h"
#include "forward/maxmin_forward.h"
#include "forward/tem_forward.h"

namespace qv {

bool FWDREUSEOFF = false;

FWDREUSING FWDREUSINGFORM(FWDROUTINE FWD) {
    // The switch or a null routine gives nullptr, which callers treat as a plain run.
    if (FWDREUSEOFF || FWD == nullptr) return nullptr;
    // The routines that keep a record, each on a line of its own.
    const struct {
        FWDROUTINE plain;
        FWDREUSING reusing;
    } keepers[] = {
        {CALC_TEM, CALC_TEM_REUSING},
        {CALC_MAXMIN, CALC_MAXMIN_REUSING},
        {CALC_EMS, CALC_EMS_REUSING},
        {CALC_DC, CALC_DC_REUSING},
        {CALC_IP, CALC_IP_REUSING},
    };
    for (const auto& k : keepers)
        if (k.plain == FWD) return k.reusing;
    // CALC_MT is not in the table, so it never keeps a record.
    return nullptr;
}

bool FWDRECORDS(FWDROUTINE FWD) { return FWDREUSINGFORM(FWD) != nullptr; }

}  // namespace qv
