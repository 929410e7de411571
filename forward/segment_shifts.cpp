#include "forward/segment_shifts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "lib/messages.h"
#include "lib/numerics.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

constexpr integer MAXSHIFT = 10;

bool is_schlumberger(const SOUNDING& S) { return S.STYPE == TYPENAMES::SCHLUMBERGER; }

// Removes point i: later points move down one place in every column of TIME,
// VOLTS, UVOLTS and LMASK, NPTS drops by one, and so does every sweep end at i
// or beyond.
void drop_point(SOUNDING& S, integer i) {
    const integer n = S.NPTS - i + 1;
    for (integer c = 1; c <= S.TIME->extent2(); ++c) SHIFTF(&S.TIME(i, c), n, -1);
    for (integer c = 1; c <= S.VOLTS->extent2(); ++c) SHIFTF(&S.VOLTS(i, c), n, -1);
    if (S.UVOLTS->extent1() >= S.NPTS)
        for (integer c = 1; c <= S.UVOLTS->extent2(); ++c) SHIFTF(&S.UVOLTS(i, c), n, -1);
    if (S.LMASK->extent1() >= S.NPTS)
        for (integer c = 1; c <= S.LMASK->extent2(); ++c) SHIFTL(&S.LMASK(i, c), n, -1);
    S.NPTS -= 1;
    for (integer k = 1; k <= std::min(S.NSWEEP, S.NSET.size()); ++k)
        if (S.NSET(k) >= i) S.NSET(k) -= 1;
}

}  // namespace

void SHIFTP(SOUNDING& S) {
    S.NSHIFT = 0;
    if (!is_schlumberger(S)) return;
    const integer npts = std::min(S.NPTS, S.TIME->extent1());

    integer breaks = 0;
    for (integer i = 1; i < npts; ++i)
        if (S.TIME(i + 1, 1) <= S.TIME(i, 1)) ++breaks;

    try {
        S.SHIFTNPT.deallocate();
        S.SHIFTFAC.deallocate();
        S.SHIFTNPT.allocate(breaks);
        S.SHIFTFAC.allocate(breaks);
    } catch (const std::bad_alloc&) {
        WINMSG("CANNOT ALLOCATE ARRAYS IN SHIFTP");
        std::exit(EXIT_FAILURE);
    }

    for (integer i = 1; i < npts; ++i) {
        if (!(S.TIME(i + 1, 1) <= S.TIME(i, 1))) continue;
        if (S.NSHIFT == MAXSHIFT) break;
        S.NSHIFT += 1;
        S.SHIFTNPT(S.NSHIFT) = i;
    }

    for (integer k = 1; k <= S.NSHIFT; ++k) {
        S.SHIFTFAC(k) = 1.0f;
        const integer last = k < S.NSHIFT ? S.SHIFTNPT(k + 1) : npts;
        for (integer p = 1; p <= S.SHIFTNPT(k); ++p) {
            for (integer q = S.SHIFTNPT(k) + 1; q <= last; ++q) {
                if (!LNLYEQ(S.TIME(p, 1), S.TIME(q, 1))) continue;
                // A masked reading gives no factor, as a deleted one gives none.
                if (LVALUEMASKED(S, p, 1) || LVALUEMASKED(S, q, 1)) continue;
                // An observed 0 would make the factor 0 or infinite and wipe out
                // a whole segment; such a pair does not count.
                const real f = S.VOLTS(p, 1) / S.VOLTS(q, 1);
                if (f == 0.0f || !std::isfinite(f)) continue;
                S.SHIFTFAC(k) = f;
            }
        }
    }
}

void SHIFTU(SOUNDING& S, const logical& LDATA, const logical& LSHORT) {
    if (S.NSHIFT < 1 || !is_schlumberger(S)) return;
    // Counts from a file are held to what the arrays hold.
    const integer nshift = std::min({S.NSHIFT, S.SHIFTNPT.size(), S.SHIFTFAC.size()});
    const bool synthetics = HOLDS(S.SVOLT, S.NPTS, 1);
    if (!LDATA && !synthetics) return;

    real F = 1.0f;
    for (integer k = 1; k <= nshift; ++k) {
        const real fac = S.SHIFTFAC(k);
        const integer last = std::min(S.SHIFTNPT(k), S.NPTS);
        for (integer i = 1; i <= last; ++i) {
            if (!LDATA) {
                S.SVOLT(i, 1) *= fac;
            } else {
                S.VOLTS(i, 1) /= fac;
                if (S.LVI) S.VOLTS(i, S.NCOMP + 1) /= fac;
                if (synthetics) S.SVOLT(i, 1) /= fac;
            }
        }
        if (LSHORT) F *= fac;
    }

    if (!LDATA) {
        if (LSHORT)
            for (integer i = 1; i <= S.NPTS; ++i) S.SVOLT(i, 1) /= F;
        return;
    }

    const integer on_entry = S.NPTS;
    for (integer i = 1; i <= on_entry; ++i) {
        if (i > S.NPTS) break;
        integer j = i + 1;
        while (j <= S.NPTS) {
            if (S.TIME(j, 1) <= S.TIME(i, 1))
                drop_point(S, i);
            else
                ++j;
        }
        if (LSHORT) {
            S.VOLTS(i, 1) *= F;
            if (S.LVI) S.VOLTS(i, S.NCOMP + 1) *= F;
        }
    }
    S.NSHIFT = 0;
}

}  // namespace qv
