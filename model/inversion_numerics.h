// Small numerical tools of the inversion: the elimination solver, the strided
// dot product, Lagrange interpolation, the NaN test and the mean that skips
// missing values.
#pragma once

#include "lib/types.h"

namespace qv::invnum {

// Set by SOLVE when the elimination stopped at a pivot below 1e-10.
extern logical LSINGULAR;

// Solves N equations for M right-hand sides in place: A holds the N rows of N
// coefficients, then M right-hand values for each equation; the solution
// replaces the right-hand values. No pivoting.
void SOLVE(real* A, integer N, integer M);
// Dot product of X(1), X(1+INCX), ... and Y(1), Y(1+INCY), ... over N terms,
// summed in double.
real XTY(const real* X, integer INCX, const real* Y, integer INCY, integer N);
// The Lagrange polynomial through (X(i), Y(i)), i = 1..N, at XV.
real FLAGRI(const real* X, const real* Y, real XV, integer N);
bool LEQNAN(real A);
// Mean of the values of A(1..N) that are not above 1e10; 0 when none counts.
real AVGOF(const real* A, integer N);

}  // namespace qv::invnum
