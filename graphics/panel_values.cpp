/*
 * Gives the plots bounds-checked reads of a sounding's arrays and the values derived from them.
 * VALUEAT and MASKAT guard most reads, so a counted point or column past an array's extent becomes
 * MISSING or false rather than a read outside the array. Sweep ranges come from the cumulative end
 * points in NSET, clipped to the point count. Curve values copy columns, or for transients convert
 * voltages to apparent resistivity through VTOPA_MAIN. The model helpers index a flat parameter
 * vector (layer values first, then boundaries) and the pairs of equivalent-model rows.
 */
#include "graphics/panel_values.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/view_settings.h"
#include "forward/effective_depth.h"
#include "inversion/equivalence.h"
#include "forward/tem_apparent.h"

namespace qv {

real VALUEAT(const Array2<real>& A, integer i, integer j) {
    // Indices are 1-based; either one out of range gives MISSING, which the plots treat as no
    // value.
    if (i < 1 || i > A.extent1() || j < 1 || j > A.extent2()) return MISSING;
    return A(i, j);
}

bool MASKAT(const Array2<logical>& A, integer i, integer j) {
    if (i < 1 || i > A.extent1() || j < 1 || j > A.extent2()) return false;
    return A(i, j);
}

integer POINTCOUNT(const SOUNDING& S) { return std::max<integer>(S.NPTS, 0); }

bool LOGCOMPONENT(const SOUNDING& S, integer K) {
    if (K < 1 || K > S.LOGDAT->size()) return true;
    return (*S.LOGDAT)(K);
}

integer ABSCISSACOLUMN(const SOUNDING& S) {
    if (!LISMAXMIN(S.STYPE)) return 1;
    if (S.ISNDVAR == 3) return 3;
    if (S.ISNDVAR == 2) return 2;
    return 1;
}

// ---- sweeps -------------------------------------------------------------------

integer SWEEPCOUNT(const SOUNDING& S) { return std::clamp<integer>(S.NSWEEP, 0, S.NSET->size()); }

bool SWEEPRANGE(const SOUNDING& S, integer J, integer& I1, integer& I2) {
    // With I1 1 and I2 0, a loop over I1..I2 runs no times whenever false is returned.
    I1 = 1;
    I2 = 0;
    if (J < 1 || J > SWEEPCOUNT(S)) return false;
    const Array1<integer>& NSET = *S.NSET;
    // NSET holds each sweep's last point. With NSET 5, 9 and NPTS 8, sweep 1 is 1..5 and sweep 2
    // is 6..8, clipped to the points there are.
    if (J > 1) {
        if (NSET(J) <= NSET(J - 1)) return false;
        I1 = std::max<integer>(NSET(J - 1), 0) + 1;
    }
    I2 = std::min(NSET(J), POINTCOUNT(S));
    return I1 <= I2;
}

integer SWEEPPEN(const SOUNDING& S, integer J) {
    if (J < 1 || J > S.KCALC->size()) return -1;
    return (*S.KCALC)(J);
}

integer DIPOLEPEN(const SOUNDING& S, integer K) {
    if (K >= 1 && K <= S.KCALC->size()) return (*S.KCALC)(K);
    // Without a KCALC entry, component 2 gets pen 4 and any other component gets pen 2.
    return K == 2 ? 4 : 2;
}

// ---- values ---------------------------------------------------------------------

namespace {

// Column J of A for the first N points.
void column(const Array2<real>& A, integer J, integer N, real* OUT) {
    for (integer i = 1; i <= N; ++i) OUT[i - 1] = VALUEAT(A, i, J);
}

// TEM voltages V(1..N) as apparent resistivity into RHO. Points that cannot
// be converted (a voltage that is not there, a result that is not a number)
// are MISSING.
void tem_rho(const SOUNDING& S, const real* T, const real* V, real* RHO, integer N) {
    // Filled first so that N 0 leaves no entry unset.
    std::fill(RHO, RHO + N, MISSING);
    if (N < 1) return;
    VTOPA_MAIN(T, V, RHO, S.LOOPX, N, S);
    // The test on V is false for MISSING and NaN voltages, so those, and non-finite results, are
    // dropped whatever VTOPA_MAIN wrote.
    for (integer i = 0; i < N; ++i)
        if (!(std::fabs(V[i]) <= DRAWLIMIT) || !std::isfinite(RHO[i])) RHO[i] = MISSING;
}

}  // namespace

void CURVEVALUES(const SOUNDING& S, const SOUNDING& SM, integer K, real* OBS, real* LAY, real* SMO) {
    const integer n = POINTCOUNT(S);
    // Synthetics are filled only when the caller passes an array and the sounding has them.
    const bool layered = S.LSYNTH && LAY;
    const bool smooth = SMO && SM.LSYNTH;
    if (VIEW.LVOLTVIEW) {
        // The voltage view reads column 1 whatever K is.
        column(*S.VOLTS, 1, n, OBS);
        if (layered) column(S.SVOLT, 1, n, LAY);
        if (smooth) column(SM.SVOLT, 1, n, SMO);
        return;
    }
    if (LISTRANSIENT(S.STYPE)) {
        std::vector<real> t(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n));
        column(*S.TIME, 1, n, t.data());
        column(*S.VOLTS, 1, n, v.data());
        tem_rho(S, t.data(), v.data(), OBS, n);
        if (layered) {
            // The voltage buffer is reused for the synthetics, and S's times serve SM's curve as
            // well.
            column(S.SVOLT, 1, n, v.data());
            tem_rho(S, t.data(), v.data(), LAY, n);
        }
        if (smooth) {
            column(SM.SVOLT, 1, n, v.data());
            tem_rho(S, t.data(), v.data(), SMO, n);
        }
        return;
    }
    column(*S.VOLTS, K, n, OBS);
    if (layered) column(S.SVOLT, K, n, LAY);
    if (smooth) column(SM.SVOLT, K, n, SMO);
}

void TRANSIENTBARVALUES(const SOUNDING& S, real* UP, real* DOWN) {
    const integer n = POINTCOUNT(S);
    std::vector<real> t(static_cast<std::size_t>(n)), up(t), down(t);
    column(*S.TIME, 1, n, t.data());
    for (integer i = 1; i <= n; ++i) {
        const real v = VALUEAT(*S.VOLTS, i, 1), e = VALUEAT(*S.UVOLTS, i, 1);
        real hi = MISSING, lo = MISSING;
        // Only a positive, drawable error on a nonzero, drawable voltage gives a bar; MISSING
        // fails both DRAWLIMIT tests.
        if (e > 0 && e <= DRAWLIMIT && std::fabs(v) <= DRAWLIMIT && v != 0) {
            // The reading's error relative to itself, in the unit it is kept in.
            const double r = double(ERRORINUNIT(S.STYPE, 1, v, e)) / std::fabs(double(v));
            // The bar is multiplicative, even on a log axis: v 2 with relative error 0.25 gives
            // 2.5 up and 1.6 down.
            hi = real(double(v) * (1 + r));
            lo = real(double(v) / (1 + r));
        }
        up[std::size_t(i - 1)] = hi;
        down[std::size_t(i - 1)] = lo;
    }
    // A reading without a bar stays MISSING through tem_rho, because MISSING is above DRAWLIMIT.
    tem_rho(S, t.data(), up.data(), UP, n);
    tem_rho(S, t.data(), down.data(), DOWN, n);
}

// A reading without an effective depth is drawn as any value that is not there.
static_assert(NODEPTH == MISSING);

void EFFDEPTHS(const SOUNDING& S, integer K, real* DEP) {
    const char dipole = K == 2 ? 'V' : 'H';
    for (integer i = 1; i <= POINTCOUNT(S); ++i) {
        // Column 2 is spacing and column 3 is height. A MISSING value from a short array is above
        // DRAWLIMIT, so that depth is MISSING too.
        real s = VALUEAT(*S.TIME, i, 2), h = VALUEAT(*S.TIME, i, 3);
        DEP[i - 1] = s > DRAWLIMIT || h > DRAWLIMIT ? MISSING : EFFDEPTH(s, h, dipole);
    }
}

bool LUNMEASURED(const SOUNDING& S, integer K) {
    return (K == 2 && S.ISNDVAR == 2) || (K == 1 && S.ISNDVAR == 3);
}

// ---- models -----------------------------------------------------------------------

real FIRSTBOUNDARY(const real* P, const MODEL& M) { return P[M.NPROP * M.NLAYER]; }

real BOTTOMDEPTH(const real* P, const MODEL& M) {
    const integer ib = M.NPROP * M.NLAYER;  // 0-based index of the first boundary
    // In depth mode the result is the last of the NLAYER - 1 depths: with 3 layers and NPROP 1, ib
    // is 3 and the result is P[4]. Otherwise the thicknesses are summed in double.
    if (M.LDEPTH) return P[ib + M.NLAYER - 2];
    double sum = 0;
    for (integer i = 0; i < M.NLAYER - 1; ++i) sum += P[ib + i];
    return real(sum);
}

bool LEQUIVROW(const SOUNDING& S, integer k) {
    const MODEL& M = S.M;
    if (!MODELVALUESOK(M) || M.NPAR < 1) return false;
    const integer npar = NPAROF(M.NLAYER, M.NPROP);
    if (k < 1 || k > 2 * M.NPAR || k > S.EQUIVA.extent1() || S.EQUIVA.extent2() < npar) return false;
    // There are two rows per parameter: k 1 and 2 are parameter 1, k 3 and 4 are parameter 2. A
    // parameter that LFIX does not reach counts as free.
    const integer j = (k + 1) / 2;
    return !(j <= M.LFIX.size() && M.LFIX(j));
}

bool LEQUIVROWSCALED(const SOUNDING& S, integer k) {
    // BOUNDOPEN is told whether k is odd, that is, the first of the parameter's two rows.
    return LEQUIVROW(S, k) && !BOUNDOPEN(S, (k + 1) / 2, k % 2 == 1);
}

void EQUIVROW(const SOUNDING& S, integer k, std::vector<real>& P) {
    // P takes every column of EQUIVA, so its length is EQUIVA's column count.
    const integer n = S.EQUIVA.extent2();
    P.resize(static_cast<std::size_t>(n));
    for (integer j = 1; j <= n; ++j) P[std::size_t(j - 1)] = S.EQUIVA(k, j);
}

}  // namespace qv
