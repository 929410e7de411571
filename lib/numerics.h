// The library's small numerical tools on plain arrays: shifting, inserting,
// clearing and copying elements, sums and means that skip missing values, the
// linear solver under the inversion, the dot product of the normal equations,
// table interpolation, the nearly-equal and NaN tests, and the scan that widens
// an axis range. Arrays are 1-based runs passed as a pointer to their first
// element and a count N (an Array1's data(), an Array2's column(j), or &a(i));
// a count of 0 or less makes every routine do nothing or return its empty
// result. Values above 1.0E10 mark a missing entry where a routine says so.
#pragma once

#include <cstdint>

#include "lib/types.h"

namespace qv {

// ---- Shift and insert ---------------------------------------------------------
// Shift A(1:N) by K places: K > 0 moves the elements towards the end and clears
// A(1:K); K < 0 moves them towards the start and clears the last -K. K = 0 or
// abs(K) >= N leaves A as it is. Cleared means 0, false or blank.
void SHIFTF(real* A, integer N, integer K);
// SHIFTF for integers.
void SHIFTI(integer* A, integer N, integer K);
// SHIFTF for logicals.
void SHIFTL(logical* A, integer N, integer K);
// SHIFTF for 2-byte integers.
void SHIFTI2(int16_t* A, integer N, integer K);
// SHIFTF for 1-byte logicals.
void SHIFTL1(int8_t* A, integer N, integer K);
// SHIFTF for characters (cleared to blanks).
void SHIFTC(char* A, integer N, integer K);

// Move A(I:N) one place towards the end (the old A(N) is lost) and set A(I) = V;
// nothing when N <= 0 or I is outside 1..N.
void INSRTF(real* A, integer I, integer N, real V);
// INSRTF for integers.
void INSRTI(integer* A, integer I, integer N, integer V);
// INSRTF for logicals.
void INSRTL(logical* A, integer I, integer N, logical V);
// INSRTF for characters.
void INSRTC(char* A, integer I, integer N, char V);

// ---- Sums, products and the linear solver ------------------------------------

// Dot product of X(1), X(1 + INCX), ... and Y(1), Y(1 + INCY), ... over N terms,
// summed in double precision.
real XTY(const real* X, integer INCX, const real* Y, integer INCY, integer N);
// Solves N equations for M right-hand sides held in A: first the N rows of
// coefficients (coefficient (i, j) at A[(i-1)*N + j - 1]), then M values per
// equation (value (i, c) at A[N*N + (i-1)*M + c - 1]). Gauss elimination
// without pivoting; the solution replaces the right-hand sides and the
// coefficients become the unit matrix. Gives LSINGULAR: true when a pivot
// below 1.0E-10 in magnitude stopped the elimination with the array partly
// reduced.
bool SOLVE(real* A, integer N, integer M);
// A(i) = A(i) - X * B(i), i = 1..N.
void VMXU(real* A, real X, const real* B, integer N);
// Sum of A(1:N), in double precision.
real SUMOF(const real* A, integer N);
// Mean of the values of A(1:N) not above 1.0E10; 0 when none counts.
real AVGOF(const real* A, integer N);
// A(i) = max(A(i) + V, FLOOR); a sum that is not a number becomes FLOOR.
void ADDTO(real* A, integer N, real V, real FLOOR);
// The same for integers; a sum beyond the 32-bit range is held at its limit.
void IADDTO(integer* A, integer N, integer V, integer FLOOR);
// DST(1:N) = SRC(1:N), 4-byte words, first to last.
template <typename T>
void COPY(T* DST, const T* SRC, integer N) {
    static_assert(sizeof(T) == 4);
    for (integer i = 0; i < N; ++i) DST[i] = SRC[i];
}
// A(1:N) = 0.
void ERASE(real* A, integer N);
// A(1:N) = 0, integers.
void ERASEI(integer* A, integer N);
// DST(i) = SRC(i) widened with its sign, copied from the last element to the
// first so that a run widened in its own storage comes out right.
void I2TOI4(const int16_t* SRC, integer* DST, integer N);
// DST(i) = SRC(i), 1-byte logicals widened with their sign to 4-byte ones
// (so a stored true stays true), last to first as I2TOI4.
void L1TOL4(const int8_t* SRC, logical* DST, integer N);

// ---- Tests -------------------------------------------------------------------

// A and B equal to within a relative 1.0E-6 (absolute 1.0E-6 against zero);
// false for a NaN, and for opposite values.
bool LNLYEQ(real A, real B);
// A is not a number.
bool LEQNAN(real A);
// A(1) or A(2) is not a number.
bool LEQNANQ(const real* A);
// Widens AMIN and AMAX over the values of A(1:N), skipping NaNs, magnitudes
// above 1.0E15 and non-zero magnitudes below 1.0E-30.
void FINDNX(const real* A, integer N, real& AMIN, real& AMAX);

// ---- Interpolation ------------------------------------------------------------

// Linear interpolation of Y at XV in the ascending or descending table
// X(1:N); beyond the ends the end values. Next to a missing Y (above 1.0E10)
// the nearer of the interval's two values is returned instead. ITPLAST is the
// caller's hint, the interval its last lookup in the table found (0 for
// none): it is tried first and receives the interval found, so a run of
// increasing arguments needs no scan; the result does not depend on it.
// A NaN argument gives NaN: no interval brackets it, and an end value would
// pass a fault in the caller's arithmetic off as data.
real TERPOL(const real* X, const real* Y, integer N, real XV, integer& ITPLAST);
// As TERPOL with double-precision abscissae (ITPLAST as there); I receives
// the interval used (1..N-1), 0 when there is none (N < 2 or a NaN argument).
real DTERPOL(const double* X, const real* Y, integer N, double XV, integer& I, integer& ITPLAST);
// The Lagrange polynomial through (X(i), Y(i)), i = 1..N, at XV; Y(i) of the
// first X(i) equal to XV. A point whose abscissa repeats an earlier one is left
// out (the polynomial through the distinct points). 0 when N <= 0.
real FLAGRI(const real* X, const real* Y, real XV, integer N);

// ---- Searching and ordering ---------------------------------------------------

// Number of leading elements of A(1:N) below 1.0E20.
integer KOUNTEM(const real* A, integer N);
// Index of the element of A(1:N) nearest to V (the first on ties); -1 when
// N <= 0 or no distance is below 1.0E20.
integer NEARIV(real V, const real* A, integer N);
// Index of the element of A(1:N) nearest to V (the first on ties) among
// distances below 1.0E30; 0 when there is none.
integer INDEXX(const real* A, integer N, real V);
// Position at which V keeps the sorted (ascending or descending) A(1:N) in
// order: 1 before the first, N + 1 after the last, 0 when V equals an element;
// 1 when N <= 0.
integer INSERT(const real* A, integer N, real V);
// As INSERT, but V equal to the first or last element gives 1 or N + 1.
integer INSERTS(const real* A, integer N, real V);
// Sorts A(1:N) ascending by exchange passes, applying every exchange to B when
// K > 1, to C when K > 2, to D when K > 3 and to E when K > 4 (the arrays not
// used may be null).
void ORDER5(real* A, real* B, real* C, real* D, real* E, integer N, integer K);
// Number of times the polygon (XP, YP)(1:N), closed from the last vertex,
// winds round the point (X, Y), whichever its direction (0 outside); -1 when
// the point lies on a vertex or an edge. Coordinates are clamped to
// -1.0E8..1.0E8 first.
integer INSIDE(real X, real Y, const real* XP, const real* YP, integer N);
// Always 0.
integer MEMORY();

// The F distribution with D1 and D2 degrees of freedom: the probability
// that a value is at most F.
double FDISTRIBUTION(double F, integer D1, integer D2);
// The value the F distribution with D1 and D2 degrees of freedom exceeds
// with probability P (NaN for degrees below 1 or P outside 0 to 1).
double FUPPERPOINT(double P, integer D1, integer D2);

}  // namespace qv
