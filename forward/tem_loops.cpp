#include "forward/tem_loops.h"

#include <algorithm>
#include <cmath>

namespace qv {

real EQUIVR(real X, real Y, real A) {
    const real r = std::sqrt(X * X + Y * Y);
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
    return std::pow(A / std::fabs(G), 0.2f);
}

void GFTR(real L, real X, real D, real& W, real& R) {
    R = EQUIVR(X, D, L);
    // A receiver on the side's midpoint has no finite weight: the piece drops
    // out rather than carrying 0/0 into the sums.
    W = R == 0 ? 0.0f : 0.5f * L * D / (std::pow(R, 5.0f) * PIECEWEIGHT_DIVISOR);
}

namespace {

// Gauss-Legendre nodes and weights of order 8 on [-1, 1] (positive half).
constexpr double GL8X[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
constexpr double GL8W[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
// Widest panel in psi: 8 points on panels 2 wide integrate the sides of the
// test loops on half-spaces to 3e-7 (1 wide: 2e-10).
constexpr double PSI_PANEL = 2.0;
constexpr double TWO_PI = 6.283185307179586;

// The nodes of one side of length L, receiver offset X along it from its
// midpoint, signed distance D.
void side_nodes(double L, double X, double D, LOOPWIRES& P) {
    if (D == 0 || !(L > 0)) return;
    const double d = std::fabs(D), a = std::asinh((-L / 2 - X) / d), b = std::asinh((L / 2 - X) / d);
    const integer panels = std::max<integer>(1, integer(std::ceil((b - a) / PSI_PANEL)));
    const double h = (b - a) / panels, sign = D > 0 ? 1.0 : -1.0;
    for (integer p = 0; p < panels; ++p) {
        const double mid = a + (p + 0.5) * h;
        for (int g = 0; g < 8; ++g) {
            const double psi = mid + (g < 4 ? -GL8X[g] : GL8X[g - 4]) * h / 2;
            const double ch = std::cosh(psi);
            P.R.push_back(d * ch);
            P.W.push_back(sign * GL8W[g % 4] * h / 2 / ch / TWO_PI);
        }
    }
}

}  // namespace

void WIRENODES(real LOOPX, real LOOPY, real COILX, real COILY, LOOPWIRES& P) {
    P.R.clear();
    P.W.clear();
    const double X = LOOPX, Y = LOOPY, cx = COILX, cy = COILY;
    side_nodes(Y, cy, X / 2 - cx, P);
    side_nodes(X, cx, Y / 2 - cy, P);
    if (X > 0) side_nodes(Y, cy, X / 2 + cx, P);
    if (Y > 0) side_nodes(X, cx, Y / 2 + cy, P);
    // Nodes at the same distance are one circle: a receiver at the centre of
    // a square sees eight equal half-sides, a centred rectangle four.
    std::vector<std::size_t> order(P.R.size());
    for (std::size_t q = 0; q < order.size(); ++q) order[q] = q;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return P.R[a] < P.R[b]; });
    LOOPWIRES merged;
    for (std::size_t q : order) {
        if (!merged.R.empty() && std::fabs(P.R[q] - merged.R.back()) <= 1e-12 * P.R[q]) {
            merged.W.back() += P.W[q];
        } else {
            merged.R.push_back(P.R[q]);
            merged.W.push_back(P.W[q]);
        }
    }
    P = merged;
}

bool RECEIVEROUTSIDE(real LOOPX, real LOOPY, real COILX, real COILY) {
    return LOOPX > 0 && LOOPY > 0 && (LOOPY / 2 < std::fabs(COILY) || LOOPX / 2 < std::fabs(COILX));
}

}  // namespace qv
