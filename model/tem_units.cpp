#include "model/tem_units.h"

#include <cmath>

#include "model/em_layered.h"

namespace qv {

namespace {

struct LABELUNIT {
    const fstr<10>* LABEL;
    TEMUNIT UNIT;
};

const LABELUNIT UNITS[] = {
    {&UNITLABELS::UVAMP, {true, false, 1e3f}},   {&UNITLABELS::USFUVAMP, {true, false, 1e3f}},
    {&UNITLABELS::VAMP, {true, false, 1e9f}},    {&UNITLABELS::NVAM2, {true, true, 1.0f}},
    {&UNITLABELS::USFNVAM2, {true, true, 1.0f}}, {&UNITLABELS::NVM2, {false, true, 1.0f}},
    {&UNITLABELS::NTSEC, {false, true, 1.0f}},   {&UNITLABELS::UVM2, {false, true, 1e3f}},
};

bool positive(double v) { return v > 0 && std::isfinite(v); }

}  // namespace

TEMUNIT TEMUNITOF(const fstr<10>& VUNIT) {
    for (const LABELUNIT& u : UNITS)
        if (*u.LABEL == VUNIT) return u.UNIT;
    return {false, true, 1.0f};
}

real TEMRECEIVERAREA(const SOUNDING& S, integer K) {
    if (S.STYPE == TYPENAMES::COINCIDENTLOOP) {
        const real side = METERSPERUNIT(S) * S.LOOPX;
        return side * side;
    }
    return K >= 1 && K <= S.AREA->size() ? S.AREA(K) : 0.0f;
}

real TEMREADINGSCALE(const SOUNDING& S, integer K) {
    if (K < 1 || K > S.NTURNS->size() || K > S.AMPS->size()) return 0;
    const TEMUNIT u = TEMUNITOF(S.VUNIT);
    double f = double(S.NTURNS(K)) / u.NANO;
    if (!u.PERAMP) f *= S.AMPS(K);
    if (!u.PERAREA) f *= TEMRECEIVERAREA(S, K);
    return positive(f) ? real(f) : 0.0f;
}

bool TEMPERSWEEPPATH(const SOUNDING& S) {
    const TEMUNIT u = TEMUNITOF(S.VUNIT);
    return u.PERAMP && u.PERAREA && S.STYPE != TYPENAMES::COINCIDENTLOOP;
}

}  // namespace qv
