#include "model/em_layered.h"

#include <cmath>
#include <new>

#include "lib/messages.h"
#include "sounding/record_shape.h"

namespace qv {

thread_local EMLAYERSTATE EMLAYERS;

namespace {

// A layer more than 1e5 times more resistive than the top one is computed as
// 1e5 times: the recursion needs a non-zero wavenumber.
constexpr real MINRELCOND = 1e-5f;
// Decay (in nepers over the doubled thickness, or over the doubled height)
// beyond which a layer ends the recursion or a height factor is 0.
constexpr real CUTOFF = 21.0f;

// The recursion runs several hundred times per reading, and the library's
// complex square root and division guard against overflow and infinities at a
// cost that dominates it. These do the same in single precision with the
// squared modulus formed in double, which cannot overflow for any value a
// kernel meets.
inline complex csqrt(complex z) {
    const double a = z.real(), b = z.imag();
    const double r = std::sqrt(a * a + b * b);
    if (r == 0) return complex(0.0f, 0.0f);
    const double t = std::sqrt((r + std::fabs(a)) / 2);
    if (a >= 0) return complex(real(t), real(b / (2 * t)));
    return complex(real(std::fabs(b) / (2 * t)), real(std::copysign(t, b)));
}

inline complex cdiv(complex p, complex q) {
    const double c = q.real(), d = q.imag();
    const double m = c * c + d * d;
    return complex(real((p.real() * c + p.imag() * d) / m), real((p.imag() * c - p.real() * d) / m));
}

// exp(-p), as the library's complex exponential gives it for the finite
// arguments the recursion has.
inline complex cexpneg(complex p) {
    const real m = std::exp(-p.real());
    return complex(m * std::cos(p.imag()), -m * std::sin(p.imag()));
}

}  // namespace

void EMLAYERSTATE::reset() { *this = EMLAYERSTATE(); }

bool EMALLOCATE(integer N) {
    EMRELEASE();
    try {
        EMLAYERS.RELCOND.allocate(N);
        EMLAYERS.THICK.allocate(N);
        EMLAYERS.NTHICK.allocate(N);
        EMLAYERS.UVERT.allocate(N);
        EMLAYERS.UTHICK.allocate(N);
    } catch (const std::bad_alloc&) {
        EMRELEASE();
        return false;
    }
    return true;
}

void EMRELEASE() {
    EMLAYERS.RELCOND.deallocate();
    EMLAYERS.THICK.deallocate();
    EMLAYERS.NTHICK.deallocate();
    EMLAYERS.UVERT.deallocate();
    EMLAYERS.UTHICK.deallocate();
}

void EMSETLAYERS(View1<const real> PAR, integer NLAYER, integer NPROP, bool LDEPTH, bool LRESIST, real LSCALE) {
    EMLAYERSTATE& E = EMLAYERS;
    E.NLAYEM = NLAYER;
    const real p1 = PAR(1);
    for (integer i = 1; i <= NLAYER; ++i) {
        const real pi = PAR(i);
        // A resistivity of 0 would give an infinite ratio; like a negative
        // one it is taken as the most resistive layer allowed. A value that
        // is not a number stays so, and the synthetics show it.
        real r = LRESIST ? (pi > 0 ? p1 / pi : MINRELCOND) : pi / p1;
        if (r < MINRELCOND) r = MINRELCOND;
        E.RELCOND(i) = r;
    }
    const integer base = NPROP * NLAYER;
    for (integer i = 1; i <= NLAYER - 1; ++i) {
        real t = PAR(base + i);
        if (LDEPTH && i >= 2) t -= PAR(base + i - 1);
        E.THICK(i) = t * LSCALE;
    }
    if (NLAYER >= 1) E.THICK(NLAYER) = 0;
}

void EMNORMTHICK(real B) {
    EMLAYERSTATE& E = EMLAYERS;
    const real f = 2.0f * B / E.EMSPACING;
    for (integer i = 1; i <= E.NLAYEM - 1; ++i) E.NTHICK(i) = f * E.THICK(i);
}

bool EMLOOPPREP(real B) {
    EMNORMTHICK(B);
    EMLAYERSTATE& E = EMLAYERS;
    const bool above = E.EMHEIGHT > 0;
    E.NHEIGHT = above ? 2.0f * B * E.EMHEIGHT / E.EMSPACING : 0.0f;
    return above;
}

void CALCQV(integer& N, const real& X) {
    EMLAYERSTATE& E = EMLAYERS;
    const integer n = N;
    for (integer i = 1; i <= n; ++i) {
        const complex u = csqrt(complex(X, 2.0f * E.RELCOND(i)));
        E.UVERT(i) = u;
        if (i == n) break;
        const complex p = u * E.NTHICK(i);
        E.UTHICK(i) = p;
        if (p.real() >= CUTOFF || p.real() <= -CUTOFF) {
            N = i;
            break;
        }
    }
}

void RECUR1(const real& X, complex& U, complex& W) {
    EMLAYERSTATE& E = EMLAYERS;
    integer N = E.NLAYEM;
    CALCQV(N, X);
    // W(j) = (u t + a) / (a t + u), a = u(j+1) W(j+1), t = tanh(P / 2) =
    // (1 - e) / (1 + e) with e = exp(-P), which cannot overflow for Re P > 0;
    // that is (S + e D) / (S - e D), S = a + u, D = a - u. W is carried as
    // the ratio PW / QW, in double and kept within its range, so that the
    // layers cost no division.
    U = E.UVERT(N);
    double pr = 1, pi = 0, qr = 1, qi = 0;
    for (integer j = N - 1; j >= 1; --j) {
        const complex e = cexpneg(E.UTHICK(j));
        const complex u = E.UVERT(j);
        const double Ur = U.real(), Ui = U.imag(), ur = u.real(), ui = u.imag(), er = e.real(), ei = e.imag();
        const double ar = Ur * pr - Ui * pi, ai = Ur * pi + Ui * pr;  // U PW
        const double br = ur * qr - ui * qi, bi = ur * qi + ui * qr;  // u QW
        const double sr = ar + br, si = ai + bi, dr0 = ar - br, di0 = ai - bi;
        const double dr = er * dr0 - ei * di0, di = er * di0 + ei * dr0;
        pr = sr + dr;
        pi = si + di;
        qr = sr - dr;
        qi = si - di;
        RATIOINRANGE(pr, pi, qr, qi);
        U = u;
    }
    const double m = qr * qr + qi * qi;
    W = complex(real((pr * qr + pi * qi) / m), real((pi * qr - pr * qi) / m));
}

complex EMKDIFF(real LAMBDA) {
    complex U, W;
    RECUR1(LAMBDA * LAMBDA, U, W);
    return cdiv(U * (W - 1.0f), (U + LAMBDA) * (U * W + LAMBDA));
}

complex EMREFL(real LAMBDA) {
    complex U, W;
    RECUR1(LAMBDA * LAMBDA, U, W);
    const complex y = U * W;
    return cdiv(y - LAMBDA, y + LAMBDA);
}

real EMHFAC(real LAMBDA) {
    const real h = EMLAYERS.NHEIGHT;
    if (h <= 0) return 1.0f;
    const real a = h * LAMBDA;
    if (a > CUTOFF) return 0.0f;
    return std::exp(-a);
}

bool FREQSYNTHOK(real V) { return std::fabs(V) <= 1e10f; }

void FREQFITDONE(CTRLHEAD& C, const FREQFIT& F) {
    if (F.N < 1) {
        const real v = F.NBAD > 0 ? 1e10f : 0.0f;
        C.RMSLOG = v;
        C.RMSPCT = v;
        return;
    }
    C.RMSLOG = real(std::sqrt(F.SUM / F.N));
    // Beyond 30 decades the percentage means nothing, but it must not be the
    // figure of an earlier run.
    C.RMSPCT = std::fabs(C.RMSLOG) < 30.0f ? real(100.0 * (std::pow(10.0, double(C.RMSLOG)) - 1.0)) : 1e10f;
}

void FREQREJECT(SOUNDING& S, integer C1, integer C2) {
    S.RMSLOG = 1e10f;
    S.RMSPCT = 1e10f;
    S.LSYNTH = false;
    for (integer c = C1; c <= C2; ++c)
        for (integer i = 1; i <= S.NPTS; ++i) S.SVOLT(i, c) = 1e20f;
}

bool FREQDEPTHSOK(const MODEL& M, bool LFLOOR) {
    if (!M.LDEPTH || M.NLAYER <= 2) return true;
    const integer base = M.NPROP * M.NLAYER;
    for (integer k = base + 1; k <= base + M.NLAYER - 2; ++k) {
        const real a = M.PAR(k), b = M.PAR(k + 1);
        if (LFLOOR && (a < 1e-15f || b < 1e-15f)) return false;
        if (!(b > a)) return false;
    }
    return true;
}

bool EMSTART(SOUNDING& S, bool LRESIST, bool LFLOOR, integer C1, integer C2) {
    MODEL& M = S.M;
    if (M.NLAYER < 1 || S.NPTS < 1) return false;
    if (!FORWARDSHAPEOK(S, 3, 2)) {
        FREQREJECT(S, 1, 0);
        return false;
    }
    // Everything is normalised by the top layer.
    const real top = M.PAR(1);
    if (!FREQDEPTHSOK(M, LFLOOR) || !(top > 0 && std::isfinite(top))) {
        FREQREJECT(S, C1, C2);
        return false;
    }
    if (!EMALLOCATE(M.NLAYER)) {
        WINMSG("Allocation error in CalcMaxMin");
        return false;
    }
    EMSETLAYERS(M.PAR, M.NLAYER, M.NPROP, M.LDEPTH, LRESIST, METERSPERUNIT(S));
    return true;
}

void EMREADING(const SOUNDING& S, integer I, real& OMEGA, real& SPACING, real& HEIGHT) {
    const real scale = METERSPERUNIT(S);
    OMEGA = EMTWOPI * S.TIME(I, 1);
    SPACING = S.TIME(I, 2) * scale;
    HEIGHT = S.TIME(I, 3) * scale;
    EMLAYERS.EMSPACING = SPACING;
    EMLAYERS.EMHEIGHT = HEIGHT;
}

}  // namespace qv
