// The library's cubic spline (one program-wide spline at a time) and the
// straight-line least-squares fit.
#pragma once

#include "lib/types.h"

namespace qv {

constexpr integer MAXSPL = 1000;

struct SplineState {
    integer NSPL = 0;            // knot count; negative after a refused fit
    Array1<real> XSPL{MAXSPL};   // knot abscissae, strictly ascending
    Array1<real> YSPL{MAXSPL};   // knot ordinates
    Array1<real> BSPL{MAXSPL};   // slope at each knot
    Array1<real> CSPL{MAXSPL};   // quadratic coefficient of each interval
    Array1<real> DSPL{MAXSPL};   // cubic coefficient of each interval
    real TEMAUX = 0;             // kept for the TEM code; never touched here
};

// The spline of the calling thread, one per thread because an inversion runs
// the forward routines side by side: its knots are filled and fitted
// (SPLINP) and it is read (SPLINU) by the TEM forward routines and the
// estimate curves, each within one computation.
extern thread_local SplineState SPLINESTATE;
// Empties the calling thread's spline, as at the start of the program.
void RESET_SPLINESTATE();

// Fits the knots in SPLINESTATE. DX > 0 declares them DX apart; ISW = 0 takes
// ENDV as end second derivatives (0, 0: natural), ISW = 1 as end slopes.
// WORK1 and WORK2 hold at least NSPL values of scratch.
void SPLINP(real DX, integer ISW, const real ENDV[2], real* WORK1, real* WORK2);
// Value of the fitted spline at XV; 0 outside the knots or for a refused fit.
real SPLINU(real XV);

// Least-squares line y = A + B x through X(1:N), Y(1:N).
void REGRES(const real* X, const real* Y, integer N, real& A, real& B, real& FIT);
// Root of the summed squared misfit of the line; 9999 when not a number.
real FITCHK(const real* X, const real* Y, integer N, real A, real B);
// Least-squares line through the origin, y = B x, with a relative fit measure.
void RGRES0(const real* X, const real* Y, integer N, real& B, real& FIT);

}  // namespace qv
