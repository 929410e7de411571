// Parameter resolution matrix of a damped least-squares iteration.
#pragma once

#include <cstdint>
#include <utility>

#include "lib/types.h"

namespace qv {

struct InversionWork;

// R = (ATA + LAMBDA I)^-1 ATA for the normal matrix that the iteration left in
// W.ATA (N by N, symmetric). Overwrites the first N(N+1)/2 elements of that
// ATA with the upper triangle of R column by column (R(i,c), i <= c, at
// c(c-1)/2 + i) and sets LRES true. LAMBDA is replaced by
// its absolute value. When the work storage cannot be had, ATA is left alone
// and LRES false.
void RESOLV(real& LAMBDA, logical& LRES, integer N, InversionWork& W);

// Position of R(i,c) in the packed upper triangle (either order of i and c).
inline int64_t PACKEDINDEX(integer i, integer c) {
    if (i > c) std::swap(i, c);
    return int64_t(c) * (c - 1) / 2 + i;
}

}  // namespace qv
