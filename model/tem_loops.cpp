/*
 * Reduces a rectangular transmitter loop to equivalent circular pieces, each a radius and a
 * weight. EQUIVR gives a side's radius, GFTR turns it into a weight, and GFTRS appends the piece
 * while there is room. FIXEDLOOPPIECES runs the four sides through these and then merges pieces
 * that share a radius. CENTRALLOOPPIECE and RECEIVEROUTSIDE are single formulas on the loop size.
 */
#include "model/tem_loops.h"

#include <cmath>

namespace qv {

real EQUIVR(real X, real Y, real A) {
    const real r = std::sqrt(X * X + Y * Y);
    // Degenerate sides fall back to the plain distance instead of a near-zero or cancelling
    // integral.
    if (Y == 0 || A == 0) return r;
    if (std::fabs(X) > 1e-30f && std::fabs(Y / X) <= 0.002f) return r;
    if (std::fabs(A / r) < 0.01f) return r;
    // The integral of (x^2 + Y^2)^(-5/2) from X - A/2 to X + A/2, from the
    // antiderivative x (2x^2 + 3Y^2) / (3 Y^4 (x^2 + Y^2)^(3/2)).
    const double y2 = double(Y) * double(Y);
    const double dm = double(X) - double(A) / 2, dp = double(X) + double(A) / 2;
    const double qm = dm * dm + y2, qp = dp * dp + y2;
    const real G = real((2 * qp + y2) * dp / (3 * y2 * y2 * qp * std::sqrt(qp)) -
                        (2 * qm + y2) * dm / (3 * y2 * y2 * qm * std::sqrt(qm)));
    if (G == 0) return r;
    // For a side that is short against the distance, G is about A / r^5, so (A / |G|)^(1/5) comes
    // back close to r.
    return std::pow(A / std::fabs(G), 0.2f);
}

void GFTR(real L, real X, real D, real& W, real& R) {
    R = EQUIVR(X, D, L);
    // A receiver on the side's midpoint has no finite weight: the piece drops
    // out rather than carrying 0/0 into the sums.
    W = R == 0 ? 0.0f : 0.5f * L * D / (std::pow(R, 5.0f) * PIECEWEIGHT_DIVISOR);
}

void GFTRS(real L, real X, real D, Array1<real>& W, Array1<real>& R, integer& COUNT, integer LIMIT) {
    // Sides past LIMIT or past either array's size are dropped without notice, and COUNT stays
    // unchanged.
    if (COUNT >= LIMIT || COUNT >= W.size() || COUNT >= R.size()) return;
    ++COUNT;
    GFTR(L, X, D, W(COUNT), R(COUNT));
}

void FIXEDLOOPPIECES(real LOOPX, real LOOPY, real COILX, real COILY, LOOPPIECES& P) {
    P.COUNT = 0;
    P.W.fill(0);
    P.R.fill(0);
    // Sides alternate between offsets along y and along x. A receiver beyond a side gives a
    // negative D, and so a negative weight.
    GFTRS(LOOPY, COILY, LOOPX / 2 - COILX, P.W, P.R, P.COUNT, MAXLOOPPIECES);
    GFTRS(LOOPX, COILX, LOOPY / 2 - COILY, P.W, P.R, P.COUNT, MAXLOOPPIECES);
    GFTRS(LOOPY, COILY, LOOPX / 2 + COILX, P.W, P.R, P.COUNT, MAXLOOPPIECES);
    GFTRS(LOOPX, COILX, LOOPY / 2 + COILY, P.W, P.R, P.COUNT, MAXLOOPPIECES);

    Array1<real>& W = P.W;
    Array1<real>& R = P.R;
    const bool both = LOOPX > 0 && LOOPY > 0;
    // Each later piece i is compared with the earlier pieces j, and the first match within 0.001
    // in log10 ends the search. Example: a square loop of side 100 with a centred receiver gives
    // four equal radii, so pieces 4, 3 and 2 fold into piece 1 with four times its weight. A zero
    // radius or weight leaves d at 1e20, so no merge happens.
    for (integer i = P.COUNT; i >= 2; --i) {
        for (integer j = 1; j <= i - 1; ++j) {
            real d = 1e20f;
            if (R(i) == 0)
                W(i) = 0;
            else if (R(j) == 0)
                W(j) = 0;
            else if (W(j) == 0)
                R(j) = 0;
            else
                d = std::log10(R(i) / R(j));
            if (std::fabs(d) <= 0.001f) {
                if (both) W(j) += W(i);
                W(i) = 0;
                break;
            }
        }
    }
}

void CENTRALLOOPPIECE(real LOOPX, real& RC, real& WC) {
    const real half = LOOPX * 0.5f;
    RC = EQUIVR(0, half, LOOPX);
    // This is GFTR's weight with D = LOOPX/2 and no offset along the side.
    WC = RC == 0 ? 0.0f : LOOPX * 0.5f * half / (std::pow(RC, 5.0f) * PIECEWEIGHT_DIVISOR);
}

bool RECEIVEROUTSIDE(real LOOPX, real LOOPY, real COILX, real COILY) {
    // A receiver exactly on the loop's edge counts as inside, and a loop with a zero dimension
    // never has the receiver outside.
    return LOOPX > 0 && LOOPY > 0 && (LOOPY / 2 < std::fabs(COILY) || LOOPX / 2 < std::fabs(COILX));
}

}  // namespace qv
