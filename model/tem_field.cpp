#include "model/tem_field.h"

#include <cmath>

#include "lib/numerics.h"
#include "lib/spline.h"
#include "model/em_layered.h"
#include "model/filters.h"
#include "model/tem_halfspace.h"
#include "sounding/record_shape.h"

namespace qv {

TemKernelState TEMKERNEL;

void RESET_TEMKERNEL() { TEMKERNEL = TemKernelState(); }

namespace {

using cplx = std::complex<real>;

// Table constants by loop kind: first ratio of the frequency steps, its growth
// per step, lower end of the table as a fraction of its upper end, upper end
// factor, field value below which the table may stop, kernel tolerance.
struct TableConstants {
    real P1, P2, P3, P4, P5, P6;
};
constexpr TableConstants WIRE_TABLE{0.7742637f, 1.0040531f, 0.01f, 10.2497f, 1e-7f, 1e-4f};
constexpr TableConstants COIL_TABLE{0.8111308f, 1.0017885f, 0.001f, 10.2497f, 1e-5f, 1e-4f};
// The step ratio grows only while it is below this.
constexpr real RATIO_LIMIT = 0.8254042f;

constexpr real E_MINUS_02 = 0.8187308f;  // e^-0.2, the step of the time grid
constexpr real TWO_OVER_PI = 0.63661975f;
constexpr real PI = 3.14159265f;

// Re[(A - 1) B / ((B + lambda)(A B + lambda))], which equals
// Re[1/(lambda + B) - 1/(lambda + A B)] without its cancellation.
real difference_kernel(real lambda) {
    // Only meaningful while TEMFRW has the layers in place.
    if (TEMKERNEL.NLK < 1 || EMLAYERS.UVERT.size() < TEMKERNEL.NLK) return 0.0f;
    return std::real(EMKDIFF(lambda));
}

// Twice the thicknesses in skin depths for argument u; false when u lies
// outside the kernel's range.
bool prepare_argument(real u, real& s) {
    if (u < TEMKERNEL.UMIN || u > TEMKERNEL.UMAX) return false;
    s = std::sqrt(u);
    EMNORMTHICK(s);
    return true;
}

}  // namespace

void TRECUR1(real X, cplx& B, cplx& A) { RECUR1(X, B, A); }

real FGC(const real& LAMBDA) { return LAMBDA * difference_kernel(LAMBDA); }

real FG(const real& LAMBDA) { return LAMBDA * LAMBDA * difference_kernel(LAMBDA); }

real HZCOIL(const real& U) {
    if (U < TEMKERNEL.UMIN || U > TEMKERNEL.UMAX) return 0.0f;
    if (TEMKERNEL.LKTABLE) return SPLINU(std::log10(U));
    real s = 0;
    if (!prepare_argument(U, s)) return 0.0f;
    return -s * FILTER441(1.0f / s, FGC, s, TEMKERNEL.KTOL);
}

real HZWIRE(const real& U) {
    if (U < TEMKERNEL.UMIN || U > TEMKERNEL.UMAX) return 0.0f;
    if (TEMKERNEL.LKTABLE) return SPLINU(std::log10(U));
    real s = 0;
    if (!prepare_argument(U, s)) return 0.0f;
    const integer order = 1;
    return -2 * U * HANKEL_ADAPT(1.0f / s, FG, s, TEMKERNEL.KTOL, order);
}

void TEMFRW(real* T, real* Y, integer& N, real R, const SOUNDING& S) {
    TemKernelState& k = TEMKERNEL;
    const MODEL& M = S.M;
    const bool coincident = S.STYPE == TYPENAMES::COINCIDENTLOOP;
    const integer nroom = N;
    k.KTOL = 1e-7f;
    k.UMIN = 1e-7f;
    k.UMAX = 1e7f;
    k.NLK = M.NLAYER;
    k.RK = R;
    SPLINESTATE.NSPL = 0;
    for (integer i = 1; i <= nroom; ++i) Y[i - 1] = 0;

    // A model whose parameters are not all there gives no result.
    const integer nl = M.NLAYER, thk0 = M.NPROP * M.NLAYER;
    if (!MODELVALUESOK(M) || nroom < 2) {
        N = 0;
        return;
    }
    // The layers as the frequency-domain recursion holds them: conductivity
    // relative to layer 1 without a lower limit, thicknesses, and the loop
    // radius in place of a coil spacing.
    if (!EMALLOCATE(nl)) {
        N = 0;
        return;
    }
    EMLAYERSTATE& E = EMLAYERS;
    E.NLAYEM = nl;
    E.EMSPACING = R;
    const real rho1 = M.PAR(1);
    bool homogeneous = true;
    for (integer i = 1; i <= nl; ++i) {
        E.RELCOND(i) = rho1 / M.PAR(i);
        if (!(std::fabs(E.RELCOND(i) - 1) <= 0.001f)) homogeneous = false;
    }
    for (integer i = 1; i <= nl - 1; ++i) {
        if (M.LDEPTH)
            E.THICK(i) = i == 1 ? M.PAR(thk0 + 1) : M.PAR(thk0 + i) - M.PAR(thk0 + i - 1);
        else
            E.THICK(i) = M.PAR(thk0 + i);
        E.NTHICK(i) = E.THICK(i);
    }
    E.THICK(nl) = 0;
    const bool layered = nl != 1 && !homogeneous;

    k.LKTABLE = false;
    const real tau = R * R * 6.283185e-7f / rho1;
    const TableConstants& P = coincident ? COIL_TABLE : WIRE_TABLE;

    if (layered) {
        // The frequency-domain field from the upper end x0 (skin depth a tenth
        // of the first thickness) downwards, filling slots 100, 99, ...
        SplineState& sp = SPLINESTATE;
        k.KTOL = P.P6;
        const real x0 = P.P4 * R / M.PAR(thk0 + 1);
        const real xlow = x0 * P.P3;
        real x = x0 / P.P1, ratio = P.P1;
        integer slot = 101;
        for (;;) {
            x *= ratio;
            if (ratio < RATIO_LIMIT) ratio *= P.P2;
            const real u = x * x;
            if (!(u > 0)) break;
            --slot;
            sp.XSPL(slot) = std::log10(u);
            if (std::isnan(sp.XSPL(slot))) break;
            sp.YSPL(slot) = coincident ? HZCOIL(u) : HZWIRE(u);
            if (slot == 1) break;
            if (!(x > xlow || std::fabs(sp.YSPL(slot)) > P.P5)) break;
        }
        SHIFTF(sp.XSPL.data(), 100, 1 - slot);
        SHIFTF(sp.YSPL.data(), 100, 1 - slot);
        sp.NSPL = 101 - slot;
        // A table this short (an infinite x0 from a zero first thickness, for
        // one) cannot be interpolated.
        if (sp.NSPL < 3 || !std::isfinite(sp.XSPL(sp.NSPL))) {
            N = 0;
            EMRELEASE();
            return;
        }
        const real natural[2] = {0, 0};
        Array1<real> w1(sp.NSPL), w2(sp.NSPL);
        SPLINP(0, 0, natural, w1.data(), w2.data());
        k.LKTABLE = true;
        k.UMIN = std::pow(10.0f, sp.XSPL(1));
        k.UMAX = x0 * x0;
    }

    // The time grid: M times from T(2) down by e^-0.2, enough to reach T(1).
    // The count is formed in floating point and held within the room, so that
    // a zero, negative or non-finite start never becomes an integer.
    const double k0 = std::trunc(5.0 * std::log(double(T[1]) / double(T[0])) + 0.5);
    integer m;
    if (std::isfinite(k0) && k0 + 3 <= nroom)
        m = k0 + 2 >= 0 ? integer(k0) + 2 : 0;
    else
        m = nroom - 1;
    real theta = T[1] / tau;
    ZEROFT();
    const real Q = 1e7f / (R * R * PI * std::sqrt(PI));
    for (integer j = 0; j < m; ++j) {
        const integer slot = m - j;
        const real t = tau * theta;
        T[slot - 1] = t;
        Y[slot - 1] = 0;
        if (!std::isnan(theta)) {
            const real g = 1.0f / theta;
            const integer lag = -j;
            real y = 0;
            if (layered) {
                if (coincident)
                    y = Q * rho1 * FOURT(g, HZCOIL, theta, k.KTOL, lag);
                else
                    y = TWO_OVER_PI * FOURT(g, HZWIRE, theta, k.KTOL, lag);
            }
            if (coincident)
                y += TEMHS(theta / 2) / t;
            else
                y = (y + HZ0(1.0f / std::sqrt(2 * theta))) * rho1 / 3;
            Y[slot - 1] = y;
        }
        theta *= E_MINUS_02;
    }
    N = m;
    EMRELEASE();
}

}  // namespace qv
