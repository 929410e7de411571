// The forward routine of a sounding's data kind.
#pragma once

#include "model/inversion.h"
#include "sounding/sounding.h"

namespace qv {

// The one of five things that goes with the data kind named by STYPE: MaxMin
// coils, EM conductivity, a loop TEM, "Magnetotelluric Data", everything else.
template <typename R>
R BYKIND(const fstr<20>& STYPE, R maxmin, R emc, R tem, R mt, R other) {
    switch (KINDOF(STYPE)) {
        case DATAKIND::MAXMIN: return maxmin;
        case DATAKIND::EMC: return emc;
        case DATAKIND::TEM: return tem;
        default: break;
    }
    return STYPE == TYPENAMES::MAGNETOTELLURIC ? mt : other;
}

// The forward routine of S's data kind: MaxMin, EM conductivity, MT, TEM;
// resistivity with IP for two properties per layer; else DC.
FWDROUTINE FORWARDOF(const SOUNDING& S);
// Runs the forward routine of S's data kind.
void FORWARD1D(SOUNDING& S);

}  // namespace qv
