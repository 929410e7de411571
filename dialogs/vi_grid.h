// DC readings taken as voltage and current: the apparent resistivity of one
// reading from the array's geometric factor, and the recomputation of grid
// rows holding such readings. The voltage/current editor itself (VIEDIT) is
// declared with the other data editors in dialogs/data_editors.h.
#pragma once

#include "lib/types.h"
#include "sounding/sounding.h"

namespace qv {

// Apparent resistivity of one reading of the array named by D.STYPE (D.DIPLEN
// the dipole length of the dipole arrays). SPACING is the spacing, AB/2 or
// the dipole separation n; MN the Schlumberger potential electrode spacing.
// With a positive current I the ratio is completed first: MODE 3 takes VI as
// given and sets V = VI x I, any other MODE sets VI = V / I. LOK is true when
// RHOA was computed (a positive ratio and a positive geometric factor);
// otherwise RHOA is left as it was. The apparent resistivity is
// 6.2832 x VI x b, b the array's geometric term.
void CALCPA(const SNDDATA& D, const real& SPACING, const real& MN, real& V, const real& I, real& VI, real& RHOA,
            const integer& MODE, logical& LOK);

// Recomputes rows FIRST..LAST of the voltage/current grid GRID of the current
// dialog: C is the voltage column (current C+1, V/I C+2), R the apparent
// resistivity column, MODE as for CALCPA (3: V/I was typed, so the voltage
// follows from it). Each row's apparent resistivity is cleared, and written
// again with the row's voltage, current and V/I when the row's geometry,
// current and voltage (or V/I) give one.
void WORKDISPLAY(const integer& GRID, const SNDDATA& D, const integer& FIRST, const integer& LAST, const integer& C,
                 const integer& R, const integer& MODE);

}  // namespace qv
