// TEM voltages shown as apparent resistivity: the closed-form relations of
// the loop configurations (late-time formulas of the central and fixed loops
// and of the magnetic-field types, an all-time relation for the coincident
// loop, the geometric factor of a short grounded wire). Display only: the
// forward response and the inversion work on voltages.
//
// Arrays are in the sounding's point order: T(1..N) gate times in ms, V the
// voltages, RHO the result; L is the loop size LOOPX. Lengths are in the
// sounding's unit (feet are converted). Voltages are read in the sounding's
// unit, as the forward routine computes them (forward/tem_units.h): each
// sweep's turns, and its current and receiver area where the unit is not
// divided by them, are taken out before a formula applies.
#pragma once

#include "sounding/sounding.h"

namespace qv {

// Apparent resistivity of every point with T(i) > 0 by the method that suits
// S: the wire factor for the instrument "LOTEM Generic       ", the all-time
// relation for "Coincident Loop TEM ", the late-time formulas otherwise.
// Points that the method cannot convert (also those of a sweep whose current,
// turns or receiver area the unit needs and are not positive) keep their
// RHO; S is not changed.
void VTOPA_MAIN(const real* T, const real* V, real* RHO, real L, integer N, const SOUNDING& S);

// x from the coincident loop's normalised voltage Y: the inverse series of the
// half-space relation.
real XOYSPI(real Y);

// Voltages divided by the geometric factor of the loop's sides seen from the
// receiver (of a short wire for "LOTEM Generic       "): RHO(i) for i = 1..N.
// The voltages are taken as they are, whatever the unit.
void VTOPE(const real* T, const real* V, real* RHO, real L, integer N, const SOUNDING& S);

// The late-time formulas without the instrument test, in both directions.
// VTOPA: voltage to apparent resistivity; VTOPA_ENTRY2: apparent resistivity
// (RHO, read) to voltage (V, written); both for the points with T(i) > 0.
// VTOPA_ENTRY3 and VTOPA_ENTRY4 do the same but give 0 for an input of 0.
void VTOPA(const real* T, real* V, real* RHO, real L, integer N, const SOUNDING& S);
// Apparent resistivity RHO to voltage V by the late-time formula.
void VTOPA_ENTRY2(const real* T, real* V, real* RHO, real L, integer N, const SOUNDING& S);
// VTOPA, giving 0 for a voltage of 0.
void VTOPA_ENTRY3(const real* T, real* V, real* RHO, real L, integer N, const SOUNDING& S);
// VTOPA_ENTRY2, giving 0 for a resistivity of 0.
void VTOPA_ENTRY4(const real* T, real* V, real* RHO, real L, integer N, const SOUNDING& S);

}  // namespace qv
