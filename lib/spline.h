// The library's cubic spline (a record its user owns and passes to the fit
// and to every reading) and the straight-line least-squares fit.
#pragma once

#include "lib/types.h"

namespace qv {

// Most knots a spline holds.
constexpr integer MAXSPL = 1000;

// A cubic spline: the knots its owner fills and the coefficients SPLINP fits
// to them. Each computation that interpolates holds its own and passes it as
// SPLINESTATE; none is shared between threads.
struct SplineState {
    integer NSPL = 0;            // knot count; negative after a refused fit
    Array1<real> XSPL{MAXSPL};   // knot abscissae, strictly ascending
    Array1<real> YSPL{MAXSPL};   // knot ordinates
    Array1<real> BSPL{MAXSPL};   // slope at each knot
    Array1<real> CSPL{MAXSPL};   // quadratic coefficient of each interval
    Array1<real> DSPL{MAXSPL};   // cubic coefficient of each interval
    real TEMAUX = 0;             // kept for the TEM code; never touched here

    // Room for MAXSPL knots.
    SplineState() = default;
    // Room for ROOM knots (at most MAXSPL), for a user that makes a spline
    // per run and never needs more: a fit of more knots is refused.
    explicit SplineState(integer ROOM)
        : XSPL(ROOM), YSPL(ROOM), BSPL(ROOM), CSPL(ROOM), DSPL(ROOM) {}
};

// Fits the knots of the spline SPLINESTATE, which the caller owns and has
// filled (NSPL, XSPL, YSPL): a TEM forward run and an estimate curve each
// hold their own, so runs side by side share none. DX > 0 declares the knots
// DX apart; ISW = 0 takes ENDV as end second derivatives (0, 0: natural),
// ISW = 1 as end slopes. WORK1 and WORK2 hold at least NSPL values of scratch.
// More knots than MAXSPL or than the spline has room for are refused (NSPL
// made negative), as are spacings that do not ascend.
void SPLINP(real DX, integer ISW, const real ENDV[2], real* WORK1, real* WORK2, SplineState& SPLINESTATE);
// Value at XV of the spline SPLINESTATE that SPLINP fitted; 0 outside the
// knots or for a refused fit.
real SPLINU(real XV, const SplineState& SPLINESTATE);

// Least-squares line y = A + B x through X(1:N), Y(1:N).
void REGRES(const real* X, const real* Y, integer N, real& A, real& B, real& FIT);
// Root of the summed squared misfit of the line; 9999 when not a number.
real FITCHK(const real* X, const real* Y, integer N, real A, real B);
// Least-squares line through the origin, y = B x, with a relative fit measure.
void RGRES0(const real* X, const real* Y, integer N, real& B, real& FIT);

}  // namespace qv
