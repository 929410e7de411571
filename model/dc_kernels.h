// The DC resistivity kernels: the resistivity transform T(lambda) of a layered
// model (the pole-pole kernel) and the array kernels built from it, with the
// short fixed filters of the dipole arrays. The kernels take only their
// abscissa; the model and the geometric coefficients of the current point are
// program-wide state that the forward routine sets before it transforms.
#pragma once

#include "lib/types.h"
#include "model/filters.h"

namespace qv {

// The model the kernels evaluate. PAR is the sounding's own parameter array,
// not a copy: resistivities 1..NLAYER, IP values (NPROP 2), then the NLAYER - 1
// thicknesses, or depths of the layer bottoms when LDEPTH is true.
struct KnlModel {
    integer NLAYER = 0;
    integer NPROP = 1;
    logical LDEPTH;
    Array1<real>* PAR = nullptr;
};
// The model the DC kernels evaluate: set by the DC forward routine before it
// transforms, read by the kernels. One per thread: an inversion runs the
// forward routines side by side.
extern thread_local KnlModel KNLMODEL;

// Geometric coefficients of the current point. Schlumberger: CPLUS = (s + b)/s,
// CMINUS = (s - b)/s. Dipole arrays (w = n + 1, nf the array's n-factor):
// A1 = 1/(w+1), A2 = 1/(w-1), A3 = 1/w, B1 = nf/(w+1), B2 = nf/(w-1), and B3 =
// 2 nf/w for dipole-dipole or nf/w for pole-dipole. The dipole coefficients
// are kept in double: the kernels difference with them.
struct KnlCoef {
    real CPLUS = 0, CMINUS = 0;
    double A1 = 0, A2 = 0, A3 = 0;
    double B1 = 0, B2 = 0, B3 = 0;
};
// The current point's coefficients: set by the DC forward routine point by
// point, read by the array kernels. One per thread: an inversion runs the
// forward routines side by side.
extern thread_local KnlCoef KNLCOEF;

// Clears KNLMODEL and KNLCOEF (tests).
void RESET_DC_KERNELS();

// T(lambda) of KNLMODEL by the layer recursion. A resistivity, thickness or
// depth of 0 or less is replaced by 10.0 in the model itself before it is used.
real RHOAP(const real& LAMBDA);
// Wenner: 2 T(lambda) - T(lambda / 2).
real WENKNL(const real& LAMBDA);
// Schlumberger with half potential spacing b: (c+ T(lambda/c-) - c- T(lambda/c+)) / (c+ - c-).
real SCHKNL2(const real& LAMBDA);
// Schlumberger for b = 0.1 s.
real SCHKNL(const real& LAMBDA);
// T(lambda) itself.
real ZMPKNL(const real& LAMBDA);
// Dipole-dipole: B1 T(A1 lambda) + B2 T(A2 lambda) - B3 T(A3 lambda).
real DIPKNL(const real& LAMBDA);
// Pole-dipole: B2 T(A2 lambda) - B3 T(A3 lambda).
real PDIKNL(const real& LAMBDA);

// Apparent resistivity from a kernel by the 34-point dipole filter, R the
// dipole length: sum of DIPFILT(k) kernel(1.467799^(k-1) / (4861.722 R)).
real GENCON(const real& R, KernelFn KERNEL);
// Polar dipole array at distance R: the 23-point filter over T.
real CONPOL(const real& R);
// Perpendicular array at distance R: the 21-point filter over T.
real CONEQU(const real& R);

}  // namespace qv
