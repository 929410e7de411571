// Records built in code are sized as the program sizes them: through the
// SOUNDING record's own routines (sounding/record_shape.h), so that a test's
// sounding holds what its counts say, as every one a reader or an editor
// makes does. A count those routines refuse is a fault of the test: it
// stops the test program, saying so. Header only: the benchmarks build
// their soundings with the tests' builders too.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sounding/record_shape.h"
#include "sounding/sounding.h"

namespace qvtest {

using namespace qv;

namespace detail {

[[noreturn]] inline void refused(const char* what, long long a, long long b, long long c) {
    std::fprintf(stderr, "test record: %s refused the counts %lld, %lld, %lld\n", what, a, b, c);
    std::abort();
}

}  // namespace detail

// Sets D's counts to NPTS points of NCOL abscissae and NCOMP components
// (with LVI two voltage columns more) in NSWEEP sweeps, and makes its data
// and sweep arrays anew to fit: every value 0, nothing masked, no component
// fitted in log10, one transmitter turn a sweep.
inline void size_data(SNDDATA& D, integer NPTS, integer NCOL, integer NCOMP, integer NSWEEP = 1, bool LVI = false) {
    if (!DATARESIZE(D, NPTS, NCOL, NCOMP, LVI)) detail::refused("DATARESIZE", NPTS, NCOL, NCOMP);
    if (!SWEEPRESIZE(D, NSWEEP)) detail::refused("SWEEPRESIZE", NSWEEP, 0, 0);
}

// The same for S, and its synthetics SVOLT(NPTS, NCOMP) of zeros.
inline void size_sounding(SOUNDING& S, integer NPTS, integer NCOL, integer NCOMP, integer NSWEEP = 1,
                          bool LVI = false) {
    size_data(S, NPTS, NCOL, NCOMP, NSWEEP, LVI);
    if (!SYNTHRESIZE(S, S)) detail::refused("SYNTHRESIZE", NPTS, NCOMP, 0);
}

// Makes M a model of NPROP properties a layer with the layer VALUES (every
// layer's first property, then every layer's second) and the NLAYER - 1
// thicknesses (or depths) THICK: no limits, nothing fixed. LDEPTH, LOCCAM
// and the location words stay as they were.
inline void set_layers(MODEL& M, integer NPROP, const std::vector<real>& VALUES, const std::vector<real>& THICK) {
    const integer NLAYER = integer(THICK.size()) + 1;
    if (integer(VALUES.size()) != NPROP * NLAYER || !MODELRESIZE(M, NLAYER, NPROP))
        detail::refused("MODELRESIZE (layers, properties, values)", NLAYER, NPROP, (long long)VALUES.size());
    integer k = 1;
    for (real v : VALUES) M.PAR(k++) = v;
    for (real t : THICK) M.PAR(k++) = t;
}

// Sizes S's inversion and equivalence results for its model: RESOLV of
// NPAR (NPAR + 1) / 2, EQUIVA (2 NPAR, NPAR), PARMIN and PARMAX of NPAR,
// ZNMIN and ZNMAX of NLAYER, ERER of 2 NPAR; values 0. The flags that call
// them valid are the caller's to set.
inline void size_results(SOUNDING& S) {
    const integer n = S.M.NPAR;
    S.RESOLV.allocate(n * (n + 1) / 2);
    S.EQUIVA.allocate(2 * n, n);
    S.PARMIN.allocate(n);
    S.PARMAX.allocate(n);
    S.ZNMIN.allocate(S.M.NLAYER);
    S.ZNMAX.allocate(S.M.NLAYER);
    S.ERER.allocate(2 * n);
}

}  // namespace qvtest
