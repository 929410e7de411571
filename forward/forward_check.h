// Whether a sounding can be computed at all, asked before a command runs the
// forward routine. The forward routines meet a point they cannot evaluate by
// marking the whole run failed, and an inversion runs them many times, so a
// fault found there would pass unseen; found here, before anything changes,
// it is named to the user once, with the point or layer it lies in.
#pragma once

#include <string>

#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// The geometry of one reading of a DC array, as the DC forward routine can
// evaluate it.
enum class DCGEOMETRY {
    OK,
    SPACING,       // the spacing (AB/2, or n of the dipole arrays) is not a positive number
    MN,            // Schlumberger: MN is not smaller than AB (twice AB/2)
    DIPOLELENGTH,  // dipole arrays: the dipole length is not a positive number
};

// The dipole arrays, whose spacing column holds the separation n in dipole
// lengths: "Dipole-Dipole Array " and "Pole-Dipole Array   ".
bool LDIPOLEARRAY(const fstr<20>& STYPE);

// The first fault of one reading of the array STYPE: SPACING is AB/2, the
// spacing or n; MN is looked at only when LMN (the sounding is modelled with
// its own potential spacings), DIPLEN only for the dipole arrays. Arrays
// without a geometric rule (Grounding Impedance, names of no array) are OK.
DCGEOMETRY DCPOINTGEOMETRY(const fstr<20>& STYPE, real SPACING, real MN, bool LMN, real DIPLEN);

// What the user is told of a geometry fault of point IPOINT (1-based), e.g.
// "Point 3: MN must be smaller than AB (twice AB/2)"; the dipole length is
// no point's, and its text names none. Empty for OK.
std::string DCGEOMETRYTEXT(DCGEOMETRY FAULT, const fstr<20>& STYPE, integer IPOINT);

// Why a sounding cannot be computed. IPOINT is the 1-based point and ILAYER
// the layer the fault lies in (0 when it is neither one point's nor one
// layer's); TEXT is the whole message as the user reads it, empty when there
// is no fault.
struct FORWARDFAULT {
    integer IPOINT = 0;
    integer ILAYER = 0;
    std::string TEXT;
    explicit operator bool() const { return !TEXT.empty(); }
};

// Readings of a DC array as a data grid holds them before they reach the
// sounding: rows 1..N of SPACING and, for Schlumberger, of MN (null for the
// other arrays), with the dipole length DIPLEN. The first fault as
// FORWARDCHECK tells it (IPOINT the row), or none. Rows whose spacing or MN
// is not a positive number yet (not typed, or -999 for an empty cell) are
// passed over: the grid's own check names those cells.
FORWARDFAULT DCREADINGSCHECK(const fstr<20>& STYPE, const real* SPACING, const real* MN, integer N,
                             real DIPLEN);

// The first reason S cannot be computed, looked for in this order: no data
// points; for the resistivity arrays, data arrays that do not hold the
// points, and then point by point (points the misfit leaves out skipped) the
// geometry and the observed values that are not numbers; for MaxMin, the
// conductivity meter and MT, data arrays that do not hold the points, then
// a frequency or coil spacing that is not a positive number, or a height
// that is not a number, at the points the misfit takes: named as the
// sounding's, with the field or column it is typed in, when every such
// point lacks it ("The coil spacing must be greater than 0: type it in the
// Spacing field of Edit > Data"), else at its first point; for the loop TEM
// soundings, the values their unit and loop need that the record lacks
// (TEMMISSINGTEXT, naming them and the sweeps); then, with LMODEL,
// the model: no layers, values that do not fill its arrays or are not
// finite, depths out of order, and the conductivity meter's and MaxMin's own
// rules for the top layer and depths. Without LMODEL the model is not looked
// at (the estimates make it).
FORWARDFAULT FORWARDCHECK(const SOUNDING& S, bool LMODEL = true);

// True when S can be computed; otherwise the user is told why in one warning
// box and false is returned. Called once at the start of a command, before
// it changes anything.
bool FORWARDUSABLE(const SOUNDING& S, bool LMODEL = true);

}  // namespace qv
