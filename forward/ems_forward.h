// Forward response of "EM Conductivity Data" soundings: the apparent
// conductivity that a two-coil conductivity meter of the low-induction-number
// kind reads over the layered model, in its two dipole modes, each reading at
// its own frequency, coil spacing and height.
#pragma once

#include "lib/types.h"
#include "forward/em_layered.h"
#include "sounding/sounding.h"

namespace qv {

struct FWDREUSEREC;

// Forward routine: apparent conductivity (mS/m) of the HMD mode (vertical
// coplanar coils) into SVOLT column 1 and of the VMD mode (horizontal coplanar
// coils) into column 2, for the modes ISNDVAR names (1 both, 2 HMD only, 3 VMD
// only; a mode not computed keeps its column), from TIME columns 1 to 3
// (frequency in Hz, coil spacing, coil height, lengths in LUNIT) and the
// model's layer conductivities in mS/m. Then the log RMS misfit RMSLOG and
// RMSPCT over the values used, LSYNTH true and LSAVED false. Left out of the
// misfit: masked values, observed values that are missing (above 1e10) or
// exactly 0 (no reading), and synthetics that cannot be computed (stored as
// 1e20). Observed data are never written. Model thicknesses are in LUNIT too.
// A model that cannot be evaluated (depths not increasing or not positive in
// depth mode, a top-layer conductivity that is not a positive number): the
// computed columns 1e20 and the fit errors 1e10, flags unchanged. An empty
// model or data set changes nothing; when work storage cannot be had the
// library's information box says "Allocation error in CalcMaxMin".
void CALC_EMS(SOUNDING& S);
// CALC_EMS keeping REUSE's record of its recursions (a run of an iteration's
// unperturbed model, REUSE->RECORDING) or starting from it (a derivative
// run); REUSE nullptr: a plain run. The run's layers and work state are its
// own, passed to its loop routines and kernels.
void CALC_EMS_REUSING(SOUNDING& S, FWDREUSEREC* REUSE);

// The secondary-to-primary field ratio (imaginary part) of the HMD and VMD
// modes at induction parameter x = (s / d1)^2: the layered earth minus the
// half-space of layer 1 for coils on the ground, the whole secondary field
// for coils above it. EMLAYERS must hold the model, the spacing and the
// height. 0 for x outside 1e-10..1e10.
real VCLOOP(const real& x, EMLAYERSTATE& EMLAYERS);
// The same for the VMD mode (horizontal coplanar coils).
real HCLOOP(const real& x, EMLAYERSTATE& EMLAYERS);

// The same over the homogeneous half-space of layer 1, in closed form
// (double precision); x / 2 below x = 5e-6, the low-induction-number limit.
real VCHOMO(const real& x);
// The same for the VMD mode.
real HCHOMO(const real& x);

// Kernels of the transforms: 2 lambda^2 Im K and lambda F Im RF (HMD, order 1),
// 2 lambda^3 Im K and lambda^2 F Im RF (VMD, order 0), on the run and
// reading EMLAYERS holds; the transforms take them as lambdas over it.
real FGS(const real& LAMBDA, EMLAYERSTATE& EMLAYERS);
// lambda F Im RF: the HMD kernel for coils above the ground (F the height
// factor EMHFAC, RF the layered earth's reflection factor EMREFL).
real FGAS(const real& LAMBDA, EMLAYERSTATE& EMLAYERS);
// 2 lambda^3 Im K: the VMD kernel for coils on the ground.
real FG2(const real& LAMBDA, EMLAYERSTATE& EMLAYERS);
// lambda^2 F Im RF: the VMD kernel for coils above the ground.
real FGA2(const real& LAMBDA, EMLAYERSTATE& EMLAYERS);

// Low-induction-number apparent conductivity of S's model for coils at height
// H and spacing SPACING (any one length unit, that of the model's
// thicknesses), by the cumulative depth responses R(z) = sqrt(4 z^2 + 1) - 2 z
// (LHORIZ true: horizontal dipoles) or 1 / sqrt(4 z^2 + 1) (vertical dipoles)
// at the normalised depths z of the layer tops.
real PAEM34(const real& SPACING, const real& H, const logical& LHORIZ, const SOUNDING& S);

}  // namespace qv
