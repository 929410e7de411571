// The data points on the sounding plot: which observed point lies under the
// mouse, and the values of one point in a message box.
#pragma once

#include <functional>
#include <string>

#include "lib/gnframe.h"
#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// The observed point nearest the mouse (kit window units) over every
// component and panel, within 0.1 page units: IPOINT 1..NPTS and ICURVE
// 1..NCOMP, or 0 and 0. Masked points count too. The cursor becomes the
// cross-hair (3) on a hit and the arrow (0) otherwise; a sounding without
// points leaves the cursor alone. A reading past the top or bottom of its
// panel is found where the panel draws it, just inside that edge
// (OBSERVEDAT). Loop TEM data are searched as drawn: as
// apparent resistivities (VTOPA_MAIN) or, in the voltage view, as voltages.
// Abscissae: the varied quantity of MaxMin data, the effective depth of EM
// conductivity readings (horizontal dipole for component 1, vertical for 2),
// else TIME(:,1).
void TESTPOINT1D(const integer& MX, const integer& MY, SOUNDING& S, GNFRAME2& DATAFRAME, integer& IPOINT,
                 integer& ICURVE);

// Every observed point of S as the data panels place it: VISIT(I, C, X, Y)
// with the point, its component and its page position (abscissae and values
// as TESTPOINT1D takes them). Nothing for a sounding whose arrays do not hold
// its points.
void PLOTPOINTS1D(const SOUNDING& S, const GNFRAME2& DATAFRAME,
                  const std::function<void(integer I, integer C, real X, real Y)>& VISIT);

// Shows point IPOINT of component ICURVE in an information box, one line laid
// out by data kind ("Point: " and the index, the abscissae and the values as
// stored; a loop TEM point also with its apparent resistivity unless the
// voltage view is on); then the arrow cursor. Nothing for a point or
// component out of range.
void SHOWPOINT1D(const integer& IPOINT, const integer& ICURVE, SOUNDING& S);

// The line SHOWPOINT1D shows, 120 characters; empty when there is no such point.
std::string POINTLINE(integer IPOINT, integer ICURVE, const SOUNDING& S);

}  // namespace qv
