// A layered model straight from a resistivity sounding curve, without
// inversion: the curve's resistivity transform is stripped layer by layer,
// each layer's thickness and the reflection coefficient at its base coming
// from a straight-line fit of ln|(T - rho)/(T + rho)| against the wavenumber.
// For a resistivity/IP sounding a second estimate of the curve raised by the
// observed IP gives each layer's IP value.
#pragma once

#include <vector>

#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// Most layers an estimate gives: twelve found by stripping, then the half-space.
constexpr integer MAXESTLAYERS = 13;

// The band, in percent of each transform value, within which the stripping
// takes a sample as on the line of the layer it fits: the first pass's.
// Each pass that ends inconsistently widens it.
constexpr real ESTBAND = 1.0f;

// Replaces S's model by the estimate from the apparent resistivities
// (VOLTS column 1) at the spacings of S: NLAYER, NPAR and the five parameter
// arrays are made anew, every parameter free and without limits, the IP
// values (NPROP 2) 5.0, thicknesses or (LDEPTH) depths scaled to the array.
// IERR false on success; true, with a message and the model unchanged, when
// the sounding has fewer than 3 points, is of a kind without an estimate, or
// its curve cannot be used. Refreshes S's segment shifts; the data are not
// changed.
void ESTLAYMOD(SOUNDING& S, logical& IERR, real BAND = ESTBAND);

// For a model with a resistivity and an IP value per layer: estimates a
// second model from the apparent resistivities raised by the observed IP
// (VOLTS column 2) and, when it has as many layers as S's model, makes each
// layer's IP value the relative rise of its resistivity, keeping S's
// resistivities and taking the raised estimate's thicknesses. Otherwise S's
// model is left as it was. The observed data are the same afterwards in
// every case. IERR as the raised-curve estimate left it; true, with nothing
// changed, when S has no IP values or no IP data.
void ESTIPMOD(SOUNDING& S, logical& IERR, real BAND = ESTBAND);

// Thickness factor of the array S.STYPE names; false for a type name that has
// no estimate.
bool ESTFACTOR(const SOUNDING& S, real& F);

// Strips the transform T(1..NT), whose first sample belongs to the wavenumber
// LAMBDA1 and each next one to the wavenumber before it divided by R, from
// the top resistivity RHO1 down. RHO and H receive the layer resistivities
// and thicknesses (H of the half-space 0), at most MAXESTLAYERS layers;
// false when no pass gives a consistent layering.
bool STRIPT(const Array1<real>& T, integer NT, double LAMBDA1, double R, double RHO1, std::vector<double>& RHO,
            std::vector<double>& H, real BAND = ESTBAND);

}  // namespace qv
