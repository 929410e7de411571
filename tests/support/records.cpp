/*
 * Sizes test records through the record's own resize routines. When one of them refuses, it writes
 * the routine and the counts to stderr and aborts the test program.
 */
#include "tests/support/records.h"

#include <cstdio>
#include <cstdlib>

#include "sounding/record_shape.h"

namespace qvtest {

namespace {

void refused(const char* what, long long a, long long b, long long c) {
    std::fprintf(stderr, "test record: %s refused the counts %lld, %lld, %lld\n", what, a, b, c);
    std::abort();
}

}  // namespace

void size_data(SNDDATA& D, integer NPTS, integer NCOL, integer NCOMP, integer NSWEEP, bool LVI) {
    if (!DATARESIZE(D, NPTS, NCOL, NCOMP, LVI)) refused("DATARESIZE", NPTS, NCOL, NCOMP);
    if (!SWEEPRESIZE(D, NSWEEP)) refused("SWEEPRESIZE", NSWEEP, 0, 0);
}

void size_sounding(SOUNDING& S, integer NPTS, integer NCOL, integer NCOMP, integer NSWEEP, bool LVI) {
    size_data(S, NPTS, NCOL, NCOMP, NSWEEP, LVI);
    // Runs after the data part is sized, so the synthetics take the new counts from S.
    if (!SYNTHRESIZE(S, S)) refused("SYNTHRESIZE", NPTS, NCOMP, 0);
}

void set_layers(MODEL& M, integer NPROP, const std::vector<real>& VALUES, const std::vector<real>& THICK) {
    // One layer more than there are thicknesses; two thicknesses with NPROP 2 need six values.
    const integer NLAYER = integer(THICK.size()) + 1;
    if (integer(VALUES.size()) != NPROP * NLAYER || !MODELRESIZE(M, NLAYER, NPROP))
        refused("MODELRESIZE (layers, properties, values)", NLAYER, NPROP, (long long)VALUES.size());
    integer k = 1;
    // PAR holds the values first and the thicknesses right after them, counting from index 1.
    for (real v : VALUES) M.PAR(k++) = v;
    for (real t : THICK) M.PAR(k++) = t;
}

void size_results(SOUNDING& S) {
    const integer n = S.M.NPAR;
    // A packed triangle: n = 3 gives 6 entries.
    S.RESOLV.allocate(n * (n + 1) / 2);
    S.EQUIVA.allocate(2 * n, n);
    S.PARMIN.allocate(n);
    S.PARMAX.allocate(n);
    S.ZNMIN.allocate(S.M.NLAYER);
    S.ZNMAX.allocate(S.M.NLAYER);
    S.ERER.allocate(2 * n);
}

}  // namespace qvtest
