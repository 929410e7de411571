// The data points on the sounding plot: which observed point lies under the
// mouse, and the values of one point in a message box.
#pragma once

#include <string>

#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// The observed point nearest the mouse (kit window units) over every
// component and panel, within 0.1 page units: IPOINT 1..NPTS and ICURVE
// 1..NCOMP, or 0 and 0. Masked points count too. The cursor becomes the
// cross-hair (3) on a hit and the arrow (0) otherwise; a sounding without
// points leaves the cursor alone. Loop TEM data are searched as drawn: as
// apparent resistivities (VTOPA_MAIN) or, in the voltage view, as voltages.
// Abscissae: the varied quantity of MaxMin data, the effective depth of EM
// conductivity readings (horizontal dipole for component 1, vertical for 2),
// else TIME(:,1).
void TESTPOINT1D(const integer& MX, const integer& MY, SOUNDING& S, GNFRAME2& DATAFRAME, integer& IPOINT,
                 integer& ICURVE);

// Shows point IPOINT of component ICURVE in an information box, one line laid
// out by data kind ("Point: " and the index, the abscissae and the values as
// stored; a loop TEM point also with its apparent resistivity unless the
// voltage view is on); then the arrow cursor. Nothing for a point or
// component out of range.
void SHOWPOINT1D(const integer& IPOINT, const integer& ICURVE, SOUNDING& S);

// The line SHOWPOINT1D shows, 120 characters; empty when there is no such point.
std::string POINTLINE(integer IPOINT, integer ICURVE, const SOUNDING& S);

}  // namespace qv
