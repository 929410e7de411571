// The modelling routines the plots draw through but do not own: the MT
// depth transforms with the MT forward routine (the Bostick and Niblett
// curves of the model panels), and the conversion of TEM voltages to
// apparent resistivity (the TEM data panel). Each is a slot the program fills
// with the modelling subsystem's routine; an empty slot leaves out what it
// draws (no depth curve; TEM points missing unless the voltage view is on).
#pragma once

#include "lib/types.h"

namespace qv {

struct SOUNDING;

struct TRANSFORMHOOKS {
    // Resistivity-depth transforms of N points at the frequencies FREQ: OUT
    // (2 N values) receives NOUT resistivities, then their NOUT depths. The
    // Bostick form reads N apparent resistivities from CURVE, the Niblett
    // form N apparent resistivities followed by N phases in degrees. Points
    // whose MASK is set are left out when LMASKON.
    void (*BOSTICKXF)(View1<const real> FREQ, View1<const real> CURVE, View1<real> OUT, integer& NOUT,
                      View1<const logical> MASK, logical LMASKON) = nullptr;
    void (*NIBLETTXF)(View1<const real> FREQ, View1<const real> CURVE, View1<real> OUT, integer& NOUT,
                      View1<const logical> MASK, logical LMASKON) = nullptr;
    // MT forward routine: apparent resistivity and phase of S's model into
    // SVOLT columns 1 and 2 at the frequencies TIME(:, 1).
    void (*CALC_MT)(SOUNDING& S) = nullptr;
    // Apparent resistivity RHO(1..N) of the TEM voltages V(1..N) at the gate
    // times T(1..N) for S's loop kind, loop size L and instrument; points it
    // cannot convert keep what RHO held.
    void (*VTOPA_MAIN)(const real* T, const real* V, real* RHO, real L, integer N, const SOUNDING& S) = nullptr;
    void reset() { *this = TRANSFORMHOOKS(); }
};
extern TRANSFORMHOOKS GRAPHICSHOOKS;

}  // namespace qv
