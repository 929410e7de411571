#include "inversion/resolution.h"

#include <cmath>

#include "lib/numerics.h"
#include "inversion/inversion_state.h"

namespace qv {

void RESOLV(real& LAMBDA, logical& LRES, integer N, InversionWork& W) {
    LAMBDA = std::fabs(LAMBDA);
    if (N <= 0) {
        LRES = true;
        return;
    }
    const int64_t nn = int64_t(N) * N;
    Array1<real> eqs;
    if (int64_t(W.ATA.size()) < nn || ALLOCWORK(eqs, 2 * nn) != 0) {
        LRES = false;
        return;
    }
    // SOLVE's layout: N equations of N coefficients, then N right-hand values
    // for each equation.
    const View1<real> w = eqs;
    const View2<real> coef(w.first(N * N), N, N), rhs(w.part(N * N + 1, N * N), N, N);
    const View1<const real> ata = W.ATA;
    // The right-hand values of equation i are row i of ATA, which the symmetry
    // makes the same run of N values as its column i.
    for (integer k = 1; k <= N * N; ++k) w(k) = w(N * N + k) = ata(k);
    for (integer i = 1; i <= N; ++i) coef(i, i) += LAMBDA;
    SOLVE(w.data(), N, N);
    // The right-hand values of equation c are row c of R; its first c values
    // are R(c,1..c) = R(1..c,c), the packed column c.
    const View1<real> out = W.ATA;
    integer pos = 0;
    for (integer c = 1; c <= N; ++c)
        for (integer i = 1; i <= c; ++i) out(++pos) = rhs(i, c);
    LRES = true;
}

}  // namespace qv
