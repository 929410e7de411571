#include "app/services.h"

#include "kit/kit_app.h"
#include "model/dc_forward.h"
#include "model/ip_forward.h"
#include "model/segment_shifts.h"

namespace qv {

namespace {

SHELLSERVICES built() {
    SHELLSERVICES s{};
    s.REFRESH1D = [](SOUNDING&, SOUNDING&, GNFRAME2&, GNFRAME2&, integer& IERRCODE) { IERRCODE = 0; };
    s.DATARESCALE1D = [](SOUNDING&, SOUNDING&, GNFRAME2&, GNFRAME2&) {};
    s.MODELRESCALE1D = [](SOUNDING&, SOUNDING&, GNFRAME2&, GNFRAME2&) {};
    s.NEARMODEL = [](const integer&, const integer&, GNFRAME2&, GNFRAME2&, SOUNDING&, integer& IELEMENT,
                     integer& IPANEL) {
        IELEMENT = 0;
        IPANEL = 0;
    };
    s.RUBBERMODEL = [](SOUNDING&, const integer&, const integer&, const integer&, GNFRAME&, GNFRAME&) {};
    s.SOUNDODOM = [](const real&, const real&, SOUNDING&, GNFRAME2&, GNFRAME2&) {};
    s.TESTPOINT1D = [](const integer&, const integer&, SOUNDING&, GNFRAME2&, integer& IPOINT, integer& ICURVE) {
        IPOINT = 0;
        ICURVE = 0;
        kit::KitCursor(0);
    };
    s.SHIFTP = SHIFTP;
    s.SHIFTU = SHIFTU;
    s.CALC_DC = CALC_DC;
    s.CALC_IP = CALC_IP;
    return s;
}

}  // namespace

SHELLSERVICES SERVICES = built();

void RESET_SERVICES() { SERVICES = built(); }

ForwardRoutine FORWARDOF(const SOUNDING& S) {
    switch (KINDOF(S.STYPE)) {
        case DATAKIND::MAXMIN: return SERVICES.CALC_MAXMIN;
        case DATAKIND::EMC: return SERVICES.CALC_EMS;
        case DATAKIND::TEM: return SERVICES.CALC_TEM;
        default: break;
    }
    if (S.STYPE == TYPENAMES::MAGNETOTELLURIC) return SERVICES.CALC_MT;
    return S.M.NPROP > 1 ? SERVICES.CALC_IP : SERVICES.CALC_DC;
}

void FORWARD1D(SOUNDING& S) {
    if (ForwardRoutine f = FORWARDOF(S)) f(S);
}

DataEditor EDITOROF(const SNDDATA& D) {
    switch (KINDOF(D.STYPE)) {
        case DATAKIND::MAXMIN: return SERVICES.INQDEDIT;
        case DATAKIND::EMC: return SERVICES.EMSEDIT;
        case DATAKIND::TEM: return SERVICES.TEMEDIT;
        default: break;
    }
    if (D.STYPE == TYPENAMES::MAGNETOTELLURIC) return SERVICES.MTEDIT;
    return D.LVI ? SERVICES.VIEDIT : SERVICES.RHOAEDIT;
}

}  // namespace qv
