// Records built in code are sized as the program sizes them: through the
// SOUNDING record's own routines (sounding/record_shape.h), so that a test's
// sounding holds what its counts say, as every one a reader or an editor
// makes does. A count those routines refuse is a fault of the test: it
// stops the test program, saying so.
#pragma once

#include <vector>

#include "sounding/sounding.h"

namespace qvtest {

using namespace qv;

// Sets D's counts to NPTS points of NCOL abscissae and NCOMP components
// (with LVI two voltage columns more) in NSWEEP sweeps, and makes its data
// and sweep arrays anew to fit: every value 0, nothing masked, no component
// fitted in log10, one transmitter turn a sweep.
void size_data(SNDDATA& D, integer NPTS, integer NCOL, integer NCOMP, integer NSWEEP = 1, bool LVI = false);

// The same for S, and its synthetics SVOLT(NPTS, NCOMP) of zeros.
void size_sounding(SOUNDING& S, integer NPTS, integer NCOL, integer NCOMP, integer NSWEEP = 1, bool LVI = false);

// Makes M a model of NPROP properties a layer with the layer VALUES (every
// layer's first property, then every layer's second) and the NLAYER - 1
// thicknesses (or depths) THICK: no limits, nothing fixed. LDEPTH, LOCCAM
// and the location words stay as they were.
void set_layers(MODEL& M, integer NPROP, const std::vector<real>& VALUES, const std::vector<real>& THICK);

// Sizes S's inversion and equivalence results for its model: RESOLV of
// NPAR (NPAR + 1) / 2, EQUIVA (2 NPAR, NPAR), PARMIN and PARMAX of NPAR,
// ZNMIN and ZNMAX of NLAYER, ERER of 2 NPAR; values 0. The flags that call
// them valid are the caller's to set.
void size_results(SOUNDING& S);

}  // namespace qvtest
