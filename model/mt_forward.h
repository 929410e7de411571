// Magnetotelluric response of a layered earth: the plane-wave impedance
// recursion from the bottom layer up, apparent resistivity and phase, the
// sea-floor variant with a layer of sea water on top, and the forward routine
// of "Magnetotelluric Data" soundings.
#pragma once

#include "lib/types.h"
#include "model/em_layered.h"

namespace qv {

// Impedance Z at the top of a layer of conductivity SIGMA (imaginary part 0)
// and thickness H at angular frequency OMEGA and permeability MU, over a
// medium whose impedance at the layer's bottom is ZB. H of 0 or less: the
// layer is the bottom half-space and Z is its intrinsic impedance (ZB unused).
void QZIMP(complex& Z, const complex& SIGMA, const real& OMEGA, const real& MU, const complex& ZB, const real& H);

// Response C (a length: E over i omega mu H) of N layers of resistivity
// RHO(1..N) and thickness H(1..N-1), the first the sea water, computed in
// double precision: C at the surface of the water carried to its bottom
// through the electric field there. Needs N of 2 or more and H(1) of 0 or
// more (0: no water, the response of the earth below).
void QZFLOOR(complex& C, const real* RHO, const real& OMEGA, const real& MU, const real* H, const integer& N);

// Surface impedance at period T (seconds) of NLAYER layers whose resistivities
// are PAR(1..NLAYER) and whose thicknesses (or, with LDEPTH, bottom depths)
// follow at PAR(NPROP NLAYER + 1 ..). A resistivity or thickness of 0 or less
// (with LDEPTH: the first depth) is replaced by 10.0 in PAR itself, as the
// model keeps it.
complex MTIMPEDANCE(const real& T, real* PAR, integer NLAYER, integer NPROP, bool LDEPTH);

// Apparent resistivity (ohm-m) and impedance phase (degrees) of an impedance Z
// at period T.
real MTRHOA(const complex& Z, const real& T);
real MTPHASE(const complex& Z);

// Apparent resistivity RHOA and phase PHASE at period T of a model given as N
// resistivities X(1..N) followed by N - 1 depths X(N+1..2N-1); values of 0 or
// less are replaced by 10.0 in X.
void MTLAYERRESPONSE(const real& T, real& RHOA, real& PHASE, real* X, const integer& N);

}  // namespace qv
