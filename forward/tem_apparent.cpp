#include "forward/tem_apparent.h"

#include <algorithm>
#include <cmath>

#include "forward/em_layered.h"
#include "forward/tem_loops.h"
#include "forward/tem_sweeps.h"
#include "forward/tem_units.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

const fstr<20> SIROTEM("Sirotem             ");

constexpr real MU0 = 1.2566e-6f;
constexpr real TINY = 1e-30f;      // keeps a zero voltage from dividing by zero
constexpr real HFIELD_V = 2.0106189e-7f;  // voltage scale of the magnetic-field formulas
constexpr real LOOP_V = 1.1136656e-7f;    // voltage scale of the loop formula

// Calls F(k, i) for every point i of every sweep k with points, within N.
template <typename F>
void for_sweep_points(const SOUNDING& S, integer N, F f) {
    const integer nsw = TEMSWEEPCOUNT(S);
    for (integer k = 1; k <= nsw; ++k) {
        const integer end = std::min(TEMSWEEPEND(S, k), N);
        const integer start = k > 1 ? std::max<integer>(S.NSET(k - 1), 0) + 1 : 1;
        for (integer i = start; i <= end; ++i) f(k, i);
    }
}

real with_sign(real rho, real v) { return v < 0 ? -std::fabs(rho) : rho; }

enum class Formula { Radial, Horizontal, Loop, Coincident };

// The late-time geometry of the sounding: which formula, the receiver's
// distance term Rd and the area term A.
struct LateTime {
    Formula formula;
    bool outside;
    real X, Y, Rd, A;
};

LateTime late_time_geometry(const SOUNDING& S, bool coincident_formula) {
    LateTime g{};
    const real unit = METERSPERUNIT(S);
    g.X = unit * S.LOOPX;
    g.Y = unit * S.LOOPY;
    real rx = 0, ry = 0;
    RECEIVERAT(S, rx, ry);
    const real cx = unit * rx, cy = unit * ry;
    g.outside = RECEIVEROUTSIDE(g.X, g.Y, cx, cy);
    if (S.STYPE == TYPENAMES::FIXEDLOOPRADIALH || S.STYPE == TYPENAMES::CIRCULARLOOPRADH ||
        S.STYPE == TYPENAMES::FIXEDLOOPHORIZH) {
        g.formula = S.STYPE == TYPENAMES::FIXEDLOOPHORIZH ? Formula::Horizontal : Formula::Radial;
        g.Rd = std::sqrt(cx * cx + cy * cy);
        g.A = g.X * g.Y;
        return g;
    }
    g.formula = coincident_formula && S.STYPE == TYPENAMES::COINCIDENTLOOP ? Formula::Coincident : Formula::Loop;
    if (!g.outside) {
        if (g.X > 0 && g.Y > 0) {
            g.A = std::sqrt(g.X * g.Y);
            g.Rd = (std::fabs(g.X / 2 + cx) + std::fabs(g.X / 2 - cx) + std::fabs(g.Y / 2 - cy) +
                    std::fabs(g.Y / 2 + cy)) / 2;
        } else if (g.X > 0) {
            g.A = g.X;
            g.Rd = cy / 2;
        } else {
            g.A = g.Y;
            g.Rd = cx / 2;
        }
    }
    return g;
}

// Every formula has the form RHO = (C / (s |V| + 1e-30 s))^p; C, s and p for
// the point at time t (ms). The loop and magnetic-field formulas take V in nV
// per m^2 of receiver per ampere-turn of transmitter, the coincident one in
// uV of the loop's emf per ampere-turn.
void formula_terms(const LateTime& g, real t, real L, real& C, real& s, real& p) {
    const real a = MU0 / (t * 0.001f);
    switch (g.formula) {
        case Formula::Radial:
            C = a * a * a * g.Rd * g.A, s = HFIELD_V, p = 0.5f;
            return;
        case Formula::Horizontal:
            if (g.outside)
                C = a * a * a * g.Rd * g.A, s = HFIELD_V, p = 0.5f;
            else
                C = g.A * a * a, s = HFIELD_V, p = 1.0f;
            return;
        case Formula::Loop:
            C = (g.outside ? g.X * g.Y : g.Rd * g.A) * std::pow(a, 2.5f), s = LOOP_V, p = 2.0f / 3;
            return;
        case Formula::Coincident: {
            const real R = std::sqrt(L * L / 3.14159265f);
            C = 1.7724539f * std::pow(0.0012566f * R * R / t, 2.5f), s = 2e-5f * R, p = 2.0f / 3;
            return;
        }
    }
}

// A reading of sweep K in S's unit per unit of the voltage a formula takes:
// nV per m^2 of receiver per ampere-turn, or for the coincident loop of side
// L (m) uV of its emf per ampere-turn. 0 when the sweep's table cannot say.
real formula_scale(const SOUNDING& S, integer K, bool coincident, real L) {
    const real r = TEMREADINGSCALE(S, K);
    return coincident ? (L > 0 ? r * 1e3f / (L * L) : 0.0f) : r;
}

// The late-time formulas over every point with T(i) > 0, from the voltages V
// into RHO, or, with VOUT, solved for the voltage from RHO into VOUT; ZEROKEEP
// gives 0 for an input of 0. A sweep whose unit cannot be resolved (its
// current, turns or receiver area not positive) leaves its points alone.
void late_time(const real* T, const real* V, real* RHO, real* VOUT, real L, integer N, const SOUNDING& S,
               bool coincident_formula, bool zerokeep) {
    L *= METERSPERUNIT(S);
    const bool tovolt = VOUT != nullptr;
    const LateTime g = late_time_geometry(S, coincident_formula);
    const bool coincident = g.formula == Formula::Coincident;
    for_sweep_points(S, N, [&](integer k, integer i) {
        const real t = T[i - 1];
        const real f = formula_scale(S, k, coincident, L);
        if (!(t > 0) || !(f > 0)) return;
        real C = 0, s = 1, p = 1;
        formula_terms(g, t, L, C, s, p);
        if (!tovolt) {
            const real v = V[i - 1];
            if (zerokeep && v == 0) {
                RHO[i - 1] = 0;
                return;
            }
            RHO[i - 1] = with_sign(std::pow(C / ((std::fabs(v / f) + TINY) * s), p), v);
        } else {
            const real rho = RHO[i - 1];
            if (zerokeep && rho == 0) {
                VOUT[i - 1] = 0;
                return;
            }
            const real v = f * C / std::pow(std::fabs(rho), 1 / p) / s;
            VOUT[i - 1] = rho < 0 ? -v : v;
        }
    });
}

// The coincident loop's all-time apparent resistivity, with the corrections of
// the time for wide gates and for the Sirotem's ramp.
void coincident_all_time(const real* T, const real* V, real* RHO, real L, integer N, const SOUNDING& S) {
    L *= METERSPERUNIT(S);
    const bool widths = S.NCOL > 1 && S.TIME->extent2() >= 2;
    const bool sirotem = S.SINSTR == SIROTEM;
    for_sweep_points(S, N, [&](integer k, integer i) {
        const real ramp = S.RAMP(k) * 0.001f;
        const real v = V[i - 1];
        if (v == 0) {
            RHO[i - 1] = 0;
            return;
        }
        const real f = formula_scale(S, k, true, L);
        if (!(f > 0)) return;
        real t = T[i - 1];
        if (widths && i <= S.TIME->extent1()) {
            const real w = S.TIME(i, 2);
            if (t / 2 < w) t += 0.05f * w;
            if (sirotem && t / ramp > 0.8f) t -= ramp / 2;
            if (t / 2 < w) t += 0.07f * w;
        }
        // A gate at or before the turn-off has no apparent resistivity.
        if (!(t > 0)) return;
        const real y = std::fabs(v / f) * t / (2513.2f * L);
        const real x = XOYSPI(y);
        RHO[i - 1] = with_sign(1e-4f * L * L / (x * t), v);
    });
}

}  // namespace

real XOYSPI(real Y) {
    const real u = std::pow(Y, 2.0f / 3);
    const real s =
        1.71f +
        u * (2.381f + u * (6.492f + u * (20.88f + u * (71.9f + u * (255.9f + u * (955.9f + u * (3378 + u * 12361)))))));
    real x = u * s * s;
    if (x >= 2.8f)
        x += 0.004018f * std::pow(x, 4.01364f);
    else if (x >= 1.4f)
        x += 0.001635f * std::pow(x, 4.892f);
    return x;
}

void VTOPE(const real* T, const real* V, real* RHO, real L, integer N, const SOUNDING& S) {
    (void)T;
    (void)L;
    const real unit = METERSPERUNIT(S);
    real rx = 0, ry = 0;
    RECEIVERAT(S, rx, ry);
    const real X = unit * S.LOOPX, Y = unit * S.LOOPY, cx = unit * rx, cy = unit * ry;
    real W[4], R[4];
    GFTR(X, cx, Y / 2 - cy, W[0], R[0]);
    GFTR(X, cx, Y / 2 + cy, W[1], R[1]);
    GFTR(Y, cy, X / 2 - cx, W[2], R[2]);
    GFTR(Y, cy, X / 2 + cx, W[3], R[3]);
    if (S.SINSTR == LOTEMWIRE) {
        GFTR(0.01f, cx, cy, W[0], R[0]);
        W[0] *= 100 * X;
        W[1] = W[2] = W[3] = 0;
    }
    // Sides at the same radius share one factor.
    const bool both = X > 0 && Y > 0;
    for (integer k = 3; k >= 1; --k)
        for (integer j = 0; j < k; ++j) {
            const bool zero = R[k] == 0 || R[j] == 0;
            if (zero || std::fabs(std::log10(R[k] / R[j])) <= 0.001f) {
                if (both) W[j] += W[k];
                W[k] = 0;
            }
        }
    const real G = W[0] + W[1] + W[2] + W[3];
    for (integer i = 1; i <= N; ++i) RHO[i - 1] = V[i - 1] / std::fabs(G + TINY);
}

void VTOPA_MAIN(const real* T, const real* V, real* RHO, real L, integer N, const SOUNDING& S) {
    if (S.SINSTR == LOTEMWIRE) {
        VTOPE(T, V, RHO, L, N, S);
        return;
    }
    if (S.STYPE == TYPENAMES::COINCIDENTLOOP) {
        coincident_all_time(T, V, RHO, L, N, S);
        return;
    }
    late_time(T, V, RHO, nullptr, L, N, S, false, false);
}

void VTOPA(const real* T, real* V, real* RHO, real L, integer N, const SOUNDING& S) {
    late_time(T, V, RHO, nullptr, L, N, S, true, false);
}

void VTOPA_ENTRY2(const real* T, real* V, real* RHO, real L, integer N, const SOUNDING& S) {
    late_time(T, V, RHO, V, L, N, S, true, false);
}

void VTOPA_ENTRY3(const real* T, real* V, real* RHO, real L, integer N, const SOUNDING& S) {
    late_time(T, V, RHO, nullptr, L, N, S, true, true);
}

void VTOPA_ENTRY4(const real* T, real* V, real* RHO, real L, integer N, const SOUNDING& S) {
    late_time(T, V, RHO, V, L, N, S, true, true);
}

}  // namespace qv
