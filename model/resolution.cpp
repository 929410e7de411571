#include "model/resolution.h"

#include <cmath>

#include "lib/numerics.h"
#include "model/inversion_state.h"

namespace qv {

void RESOLV(real& LAMBDA, logical& LRES, integer N) {
    LAMBDA = std::fabs(LAMBDA);
    if (N <= 0) {
        LRES = true;
        return;
    }
    const int64_t nn = int64_t(N) * N;
    Array1<real> W;
    if (int64_t(INVWORK.ATA.size()) < nn || ALLOCWORK(W, 2 * nn) != 0) {
        LRES = false;
        return;
    }
    real* w = W.data();
    const real* ata = INVWORK.ATA.data();
    // The right-hand values of equation i are row i of ATA, which the symmetry
    // makes the same run of N values as its column i.
    for (int64_t k = 0; k < nn; ++k) w[k] = w[nn + k] = ata[k];
    for (int64_t i = 0; i < N; ++i) w[i * N + i] += LAMBDA;
    SOLVE(w, N, N);
    // The right-hand values of equation c are row c of R; its first c values
    // are R(c,1..c) = R(1..c,c), the packed column c.
    real* out = INVWORK.ATA.data();
    int64_t pos = 0;
    for (int64_t c = 1; c <= N; ++c)
        for (int64_t i = 1; i <= c; ++i) out[pos++] = w[nn + (c - 1) * N + (i - 1)];
    LRES = true;
}

}  // namespace qv
