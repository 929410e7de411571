#include "graphics/mt_depth_curves.h"

#include <algorithm>

#include "graphics/panel_values.h"
#include "forward/mt_depth.h"
#include "forward/mt_forward.h"

namespace qv {

namespace {

using Transform = void (*)(View1<const real>, View1<const real>, View1<real>, integer&, View1<const logical>,
                           logical);

// Apparent resistivity (and for the Niblett form the phase after it) of the
// first N points of A, packed.
std::vector<real> packed_curve(const Array2<real>& A, integer N, bool with_phase) {
    std::vector<real> c(std::size_t(with_phase ? 2 * N : N));
    for (integer i = 1; i <= N; ++i) c[std::size_t(i - 1)] = VALUEAT(A, i, 1);
    if (with_phase)
        for (integer i = 1; i <= N; ++i) c[std::size_t(N + i - 1)] = VALUEAT(A, i, 2);
    return c;
}

}  // namespace

void MTDEPTHCURVE(const SOUNDING& S, MTCURVE WHICH, std::vector<real>& B, integer& NB) {
    NB = 0;
    const bool niblett = WHICH == MTCURVE::NIBLETT;
    const Transform xf = niblett ? NIBLETTXF : BOSTICKXF;
    const integer n = POINTCOUNT(S);
    if (n < 2) return;
    // The forward routine reads the data whole; a record whose arrays do
    // not hold its points gets no curve.
    if (!HOLDS(*S.TIME, n, 1) || !HOLDS(*S.VOLTS, n, 2)) return;

    std::vector<real> freq(static_cast<std::size_t>(n));
    std::vector<logical> mask(static_cast<std::size_t>(n));
    for (integer i = 1; i <= n; ++i) {
        freq[std::size_t(i - 1)] = VALUEAT(*S.TIME, i, 1);
        mask[std::size_t(i - 1)] = MASKAT(*S.LMASK, i, 1);
    }
    B.assign(std::size_t(2 * n), 0.0f);
    std::vector<real> curve = packed_curve(*S.VOLTS, n, niblett);
    xf(freq, curve, B, NB, mask, S.LMASKON);
    if (NB <= 2 || NB > n) {
        NB = 0;
        return;
    }

    // The layers of the curve: NB resistivities over the first NB - 1 depths.
    SOUNDING scratch;
    scratch.data() = S.data();
    scratch.SNDDATA::unshare();
    MODEL& M = scratch.M;
    if (!MODELRESIZE(M, NB, 1)) {
        NB = 0;
        return;
    }
    M.LDEPTH = true;
    for (integer i = 1; i <= M.NPAR; ++i) M.PAR(i) = B[std::size_t(i - 1)];
    scratch.SVOLT.allocate(n, std::max<integer>(S.NCOMP, 2), MISSING);
    CALC_MT(scratch);

    curve = packed_curve(scratch.SVOLT, n, niblett);
    xf(freq, curve, B, NB, mask, S.LMASKON);
    if (NB <= 2 || NB > n) NB = 0;
}

}  // namespace qv
