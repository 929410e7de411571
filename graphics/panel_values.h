// What the sounding plots read from a sounding, read safely: data values as
// the data panels show them (TEM voltages as apparent resistivity, EM
// conductivity readings at their effective depth), the point ranges and pens
// of the sweeps, and the parts of a layered model (values, boundaries,
// equivalent models). A count that the arrays do not back (a record read
// from a damaged file, a sweep list shorter than its count) never leads
// outside an array: what is not there reads as missing.
#pragma once

#include <vector>

#include "lib/types.h"
#include "sounding/record_shape.h"
#include "sounding/sounding.h"

namespace qv {

// A value above DRAWLIMIT is not drawn and breaks a curve; MISSING is what
// the plots put where there is no value.
inline constexpr real DRAWLIMIT = 1.0e10f;
inline constexpr real MISSING = 1.0e20f;

// Element (i, j) of A, or MISSING when A does not reach it.
real VALUEAT(const Array2<real>& A, integer i, integer j);
// Mask flag (i, j); false when LMASK does not reach it.
bool MASKAT(const Array2<logical>& A, integer i, integer j);
// NPTS, not below 0.
integer POINTCOUNT(const SOUNDING& S);
// Whether component K is kept on a logarithmic axis (LOGDAT(K); true when
// the sounding does not say).
bool LOGCOMPONENT(const SOUNDING& S, integer K);

// ---- Data kinds -----------------------------------------------------------------

// Column of TIME that holds the abscissa: for MaxMin 3 (height) when ISNDVAR
// is 3, 2 (spacing) when 2, else 1 (frequency); 1 for every other kind.
integer ABSCISSACOLUMN(const SOUNDING& S);

// ---- Sweeps ---------------------------------------------------------------------

// Points I1..I2 of sweep J (1-based); false when the sweep holds none: a
// sweep after the first whose NSET is not above the previous one, a sweep
// the NSET list does not reach, or one that starts past the last point.
bool SWEEPRANGE(const SOUNDING& S, integer J, integer& I1, integer& I2);
// Number of sweeps that can be looked at: NSWEEP within the NSET list.
integer SWEEPCOUNT(const SOUNDING& S);
// Pen of sweep J, KCALC(J); -1 (keep the pen) when KCALC has no entry J.
integer SWEEPPEN(const SOUNDING& S, integer J);
// Pen of EM conductivity component K: KCALC(K), or the pens the EM
// conductivity grid gives its two dipoles (2 and 4) when KCALC has no entry.
integer DIPOLEPEN(const SOUNDING& S, integer K);

// ---- Data values ----------------------------------------------------------------

// Values of component K of S as the data panels draw them, each array of
// POINTCOUNT(S) entries: OBS the observed values, LAY S's layered-model
// synthetics (filled when S.LSYNTH), SMO SM's smooth-model synthetics (when
// SMO is given and SM.LSYNTH). The voltage view shows VOLTS and SVOLT column
// 1 as stored; TEM data are converted to apparent resistivity; every other
// kind shows column K as stored. What cannot be read or converted is MISSING.
void CURVEVALUES(const SOUNDING& S, const SOUNDING& SM, integer K, real* OBS, real* LAY, real* SMO);
// For a transient drawn as apparent resistivity: the apparent resistivities
// of its voltages raised and lowered by their error bars (each voltage times
// and over 1 + its error relative to itself), into UP and DOWN, POINTCOUNT(S)
// entries each; MISSING where a reading has no error bar or a value does not
// convert. The bar of a reading spans the two.
void TRANSIENTBARVALUES(const SOUNDING& S, real* UP, real* DOWN);
// Effective depth of every point of an EM conductivity sounding for the
// dipole of component K (1 horizontal, 2 vertical); MISSING where a reading
// has none (see EFFDEPTH, forward/effective_depth.h).
void EFFDEPTHS(const SOUNDING& S, integer K, real* DEP);
// Whether an EM conductivity sounding did not measure component K: the
// vertical dipole (K 2) of an "HMD only" sounding (ISNDVAR 2), the
// horizontal one (K 1) of a "VMD only" sounding (ISNDVAR 3).
bool LUNMEASURED(const SOUNDING& S, integer K);

// ---- Layered models ---------------------------------------------------------------

// First boundary and bottom depth of a parameter vector P laid out as M's
// (thicknesses, or depths of the layer bottoms when LDEPTH); M has two or
// more layers.
real FIRSTBOUNDARY(const real* P, const MODEL& M);
// The depth of the last boundary (the top of the bottom half-space): the sum
// of the thicknesses, or the last depth.
real BOTTOMDEPTH(const real* P, const MODEL& M);
// Whether equivalent model k of S can be used: S's equivalence results reach
// row k and parameter (k + 1) / 2 is free (the analysis leaves the rows of a
// fixed parameter unfilled).
bool LEQUIVROW(const SOUNDING& S, integer k);
// Whether equivalent model k of S sets the scale of the axes it is drawn on:
// usable (LEQUIVROW), and not the model at an open bound (BOUNDOPEN), which
// lies three decades out or at a limit only because the fit stayed as good
// that far; its arrowhead says it runs on, and the axes stay those of the
// models the readings tell apart.
bool LEQUIVROWSCALED(const SOUNDING& S, integer k);
// Row k of EQUIVA as a parameter vector of NPAR values.
void EQUIVROW(const SOUNDING& S, integer k, std::vector<real>& P);

}  // namespace qv
