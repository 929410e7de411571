// Magnetotelluric response of a layered earth: the plane-wave impedance
// recursion from the bottom layer up, apparent resistivity and phase, the
// sea-floor variant with a layer of sea water on top, and the forward routine
// of "Magnetotelluric Data" soundings.
#pragma once

#include "lib/types.h"
#include "forward/em_layered.h"
#include "sounding/sounding.h"

namespace qv {

// Forward routine of MT soundings ("Magnetotelluric Data" and the two
// sea-floor names, which put a layer of SEADEPTH meters of SEARHO ohm-m sea
// water on top of the model): apparent resistivity into SVOLT column 1 and
// phase into column 2 at each frequency of TIME column 1, then the fit errors
// RMSLOG and RMSPCT (log RMS, the phase compared as log10((|phase| + 45) /
// ...)) and, where S weighs by its error bars (forward/error_weights.h),
// RMSWGT and RMSPCT of the weighted residuals; LSYNTH true and
// LSAVED false. A point's component is left out of the misfit when it is
// masked, its observed value is missing (above 1e10) or exactly 0 (no
// reading), or its synthetic cannot be computed (stored as 1e20). Observed
// data are never written. Non-positive resistivities and thicknesses are
// replaced by 10.0 in the model. Depths out of order in depth mode, or a
// sea layer of no positive resistivity: synthetics 1e20, fit errors 1e10,
// flags unchanged. An empty model or data set changes nothing.
void CALC_MT(SOUNDING& S);

// Apparent resistivity (ohm-m) and phase (degrees) of M at period T seconds;
// non-positive resistivities and thicknesses of M are replaced by 10.0.
real PAMT(const real& T, MODEL& M);
// Phase (degrees) of M at period T, as PAMT gives its apparent resistivity.
real PHMT(const real& T, MODEL& M);

// Impedance Z at the top of a layer of conductivity SIGMA (imaginary part 0)
// and thickness H at angular frequency OMEGA and permeability MU, over a
// medium whose impedance at the layer's bottom is ZB. H of 0 or less: the
// layer is the bottom half-space and Z is its intrinsic impedance (ZB unused).
void QZIMP(complex& Z, const complex& SIGMA, const real& OMEGA, const real& MU, const complex& ZB, const real& H);

// Response C (a length: E over i omega mu H) of the N layers of RHO
// (resistivities) with thicknesses H(1..N-1), the first the sea water,
// computed in double precision: C at the surface of the water carried to its
// bottom through the electric field there. Needs N of 2 or more and H(1) of 0
// or more (0: no water, the response of the earth below). No layer, or an H
// shorter than N - 1: C = 0.
void QZFLOOR(complex& C, View1<const real> RHO, const real& OMEGA, const real& MU, View1<const real> H);

// Surface impedance at period T (seconds) of NLAYER layers whose resistivities
// are PAR(1..NLAYER) and whose thicknesses (or, with LDEPTH, bottom depths)
// follow at PAR(NPROP NLAYER + 1 ..). A resistivity or thickness of 0 or less
// (with LDEPTH: the first depth) is replaced by 10.0 in PAR itself, as the
// model keeps it. PAR must hold the NPROP NLAYER + NLAYER - 1 parameters.
complex MTIMPEDANCE(const real& T, View1<real> PAR, integer NLAYER, integer NPROP, bool LDEPTH);

// Apparent resistivity (ohm-m) and impedance phase (degrees) of an impedance Z
// at period T.
real MTRHOA(const complex& Z, const real& T);
// The phase of Z in degrees, atan2(Im Z, Re Z).
real MTPHASE(const complex& Z);

// Apparent resistivity RHOA and phase PHASE at period T of a model given as N
// resistivities X(1..N) followed by N - 1 depths X(N+1..2N-1); values of 0 or
// less are replaced by 10.0 in X. An X shorter than 2N - 1 gives 0 and 0.
void MTLAYERRESPONSE(const real& T, real& RHOA, real& PHASE, View1<real> X, const integer& N);

}  // namespace qv
