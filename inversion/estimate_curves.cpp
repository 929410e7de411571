#include "inversion/estimate_curves.h"

#include <cmath>
#include <vector>

#include "lib/messages.h"
#include "lib/spline.h"
#include "forward/segment_shifts.h"
#include "sounding/record_shape.h"

namespace qv {

const std::array<real, NMASTERUP> MASTERUP = {
    10.053f, 10.075f, 10.104f, 10.146f, 10.204f, 10.285f, 10.394f, 10.545f, 10.747f, 11.019f,
    11.379f, 11.849f, 12.453f, 13.217f, 14.166f, 15.321f, 16.699f, 18.312f, 20.165f, 22.264f,
    24.61f,  27.206f, 30.057f, 33.173f, 36.562f, 40.235f, 44.201f, 48.467f, 53.036f, 57.91f,
    63.085f, 68.552f, 74.297f, 80.298f, 86.531f, 92.96f,  99.547f, 106.24f, 113.0f,  119.77f,
    126.48f, 133.09f, 139.52f, 145.73f, 151.66f, 157.26f, 162.5f,  167.35f, 171.79f, 175.81f,
    179.41f, 182.6f,  185.39f, 187.82f, 189.9f,  191.68f, 193.17f, 194.43f, 195.47f, 196.33f,
    197.04f, 197.62f, 198.08f, 198.46f, 198.77f, 199.02f, 199.21f, 199.37f, 199.5f,  199.6f};

const std::array<real, NMASTERDOWN> MASTERDOWN = {
    99.699f, 99.574f, 99.41f,  99.175f, 98.848f, 98.397f, 97.78f,  96.938f, 95.801f, 94.281f,
    92.277f, 89.674f, 86.358f, 82.22f,  77.196f, 71.264f, 64.501f, 57.07f,  49.243f, 41.363f,
    33.818f, 26.963f, 21.088f, 16.345f, 12.76f,  10.225f, 8.554f,  7.5213f, 6.9217f, 6.5832f,
    6.3941f, 6.282f,  6.2106f, 6.1612f, 6.1249f, 6.0976f, 6.0765f, 6.0602f, 6.0475f, 6.0375f,
    6.0296f, 6.0234f, 6.0186f, 6.0147f, 6.0116f, 6.0092f, 6.0073f, 6.0058f, 6.0046f, 6.0036f};

const std::array<real, NTRFILT6> TRFILT6 = {
    0.001481f, 0.0006846f, 0.001022f, 0.001483f, 0.002194f, 0.003203f, 0.004718f, 0.006907f, 0.01015f,
    0.01488f,  0.02184f,   0.03198f,  0.04677f,  0.06802f,  0.09804f,  0.1379f,   0.1853f,   0.2206f,
    0.1961f,   0.03287f,   -0.1235f,  0.04501f,  -0.008794f, 0.001418f, -0.0002766f};

const std::array<real, NTRFILT10> TRFILT10 = {
    0.00386697f, -0.00169043f, 0.00566581f, 3.288e-05f, 0.00969401f, 0.00490795f, 0.0191917f,
    0.0178245f,  0.0421739f,   0.0507978f,  0.097485f,  0.12914f,    0.213701f,   0.247622f,
    0.246595f,   -0.0539792f,  -0.0640245f, 0.0570181f, -0.0260841f};

namespace {

// Makes room for at least n values in A, keeping those it holds.
void reserve(Array1<real>& A, integer n) {
    if (A.size() >= n) return;
    Array1<real> B(n);
    for (integer i = 1; i <= A.size(); ++i) B(i) = A(i);
    A = std::move(B);
}

// Removes element i of the working curve.
void remove_point(EstimateState& e, integer i) {
    for (integer k = i; k < e.N; ++k) {
        e.X(k) = e.X(k + 1);
        e.Y(k) = e.Y(k + 1);
    }
    e.N -= 1;
}

// A value with a logarithm that the curve can use: positive, a number, and
// not the missing-value marker.
bool usable(real v) { return v > 0 && v <= 1.0e10f && std::isfinite(v); }

}  // namespace

void SETDATA(EstimateState& ESTSTATE) {
    EstimateState& e = ESTSTATE;
    e.SLOPEUP.allocate(NMASTERUP - 1);
    e.SLOPEDOWN.allocate(NMASTERDOWN - 1);
    const View1<const real> up = MASTERUP, down = MASTERDOWN;
    for (integer i = 1; i <= NMASTERUP - 1; ++i)
        e.SLOPEUP(i) = (std::log10(up(i + 1)) - std::log10(up(i))) / MASTERSTEP;
    for (integer i = 1; i <= NMASTERDOWN - 1; ++i)
        e.SLOPEDOWN(i) = (std::log10(down(i + 1)) - std::log10(down(i))) / MASTERSTEP;
    e.LFIRST = false;
}

real DCDISTANCE(const SNDDATA& S, real X) {
    // A pole-dipole reading is the field of one pole between its potential
    // electrodes, n and n + 1 dipoles from it: over a uniform earth that of
    // a gradient reading sqrt(n (n + 1)) dipoles away. Read at n + 1 the
    // curve's first readings lay a third too far out, and the estimate of
    // 50 / 10 / 1000 ohm-m under 20 m dipoles lost its top layer.
    if (S.STYPE == TYPENAMES::POLEDIPOLE) return std::sqrt(X * (X + 1)) * S.DIPLEN;
    return S.STYPE == TYPENAMES::DIPOLEDIPOLE ? (X + 1) * S.DIPLEN : X;
}

void SHIFT(SOUNDING& S, EstimateState& ESTSTATE) {
    EstimateState& e = ESTSTATE;
    SHIFTP(S);
    const integer nshift = std::min({S.NSHIFT, S.SHIFTNPT.size(), S.SHIFTFAC.size()});
    for (integer k = 1; k <= nshift; ++k) {
        const real fac = S.SHIFTFAC(k);
        const integer last = std::min(S.SHIFTNPT(k), e.N);
        for (integer i = 1; i <= last; ++i) e.Y(i) /= fac;
    }
    // A masked reading is none: the curve is drawn through the others (and a
    // spacing measured again keeps the reading not masked).
    for (integer k = e.N; k >= 1; --k)
        if (LVALUEMASKED(S, k, 1)) remove_point(e, k);
    // A spacing measured again later keeps only its later reading; what
    // remains increases strictly.
    integer i = 1;
    while (i < e.N) {
        bool later = false;
        for (integer j = i + 1; j <= e.N && !later; ++j) later = e.X(j) <= e.X(i);
        if (later)
            remove_point(e, i);
        else
            ++i;
    }
}

void CUBIC1(integer N, const Array1<real>& X, const Array1<real>& Y, real DL, Array1<real>& XO, Array1<real>& YO,
            integer& M) {
    M = 0;
    SplineState sp;
    if (N < 3 || N > MAXSPL || !(DL > 0)) return;
    sp.NSPL = N;
    for (integer i = 1; i <= N; ++i) {
        sp.XSPL(i) = std::log10(X(i));
        sp.YSPL(i) = std::log10(Y(i));
    }
    const real ends[2] = {0, 0};
    std::vector<real> w1(std::size_t(N) + 1), w2(std::size_t(N) + 1);
    SPLINP(0, 0, ends, w1.data(), w2.data(), sp);
    if (sp.NSPL < 3) return;

    const double x1 = std::log10(double(X(1))), xn = std::log10(double(X(N)));
    // The span is counted in whole steps; the small allowance keeps a span of
    // an exact number of steps from losing its first sample to rounding.
    const double steps = (xn - x1) / double(DL);
    if (!(steps >= 0) || steps > 1.0e6) return;
    const integer m = integer(steps + 1.0e-6) + 1;
    XO.allocate(m);
    YO.allocate(m);
    XO(m) = X(N);
    YO(m) = Y(N);
    for (integer k = m - 1; k >= 1; --k) {
        // Rounding must not put a sample outside the knots, where the spline
        // has no value.
        const real xv = std::clamp(real(xn - double(m - k) * double(DL)), sp.XSPL(1), sp.XSPL(N));
        XO(k) = std::pow(10.0f, xv);
        YO(k) = std::pow(10.0f, SPLINU(xv, sp));
    }
    M = m;
}

void SPLIN(SOUNDING& S, integer NSPD, logical& LERR, EstimateState& ESTSTATE) {
    LERR = false;
    EstimateState& e = ESTSTATE;
    const integer npts = std::max<integer>(0, std::min({S.NPTS, S.TIME->extent1(), S.VOLTS->extent1()}));
    e.X.allocate(npts);
    e.Y.allocate(npts);
    e.N = npts;
    for (integer i = 1; i <= npts; ++i) {
        e.X(i) = S.TIME(i, 1);
        e.Y(i) = S.VOLTS(i, 1);
    }

    if (S.STYPE == TYPENAMES::GROUNDINGIMPEDANCE) {
        // The largest reading; a missing one is no reading.
        real D = 0;
        for (integer i = 1; i <= npts; ++i)
            if (e.Y(i) <= 1.0e10f) D = std::max(D, e.Y(i));
        D *= 1.05f;
        for (integer i = 1; i <= npts; ++i) {
            e.X(i) = e.X(i) / 2;
            e.Y(i) = 3.1416f * e.X(i) * (D - e.Y(i));
        }
        e.GIMAX = D;
    }

    SHIFT(S, e);

    for (integer i = 1; i <= e.N; ++i) {
        e.X(i) = DCDISTANCE(S, e.X(i));
        if (i >= 2 && e.X(i) == e.X(i - 1)) {
            WINMSG(ESTMSG_DUPLICATES);
            LERR = true;
            return;
        }
    }

    integer n = 0;
    for (integer i = 1; i <= e.N; ++i) {
        if (!usable(e.X(i)) || !usable(e.Y(i))) continue;
        ++n;
        e.X(n) = e.X(i);
        e.Y(n) = e.Y(i);
    }
    e.N = n;
    if (n < 3) {
        WINWRN(ESTMSG_TOOFEW);
        LERR = true;
        return;
    }
    if (n > MAXSPL) {
        WINWRN(ESTMSG_TOOMANY);
        LERR = true;
        return;
    }

    const integer nspd = std::abs(NSPD);
    integer m = 0;
    Array1<real> xo, yo;
    if (nspd > 0) CUBIC1(n, e.X, e.Y, 1.0f / real(nspd), xo, yo, m);
    if (m < 2) {
        WINWRN(ESTMSG_TOONARROW);
        LERR = true;
        return;
    }
    e.X = std::move(xo);
    e.Y = std::move(yo);
    e.N = m;
}

void EXTEND(Array1<real>& Y, integer N, real STEP, integer NEXT, integer& NLOW, EstimateState& ESTSTATE) {
    EstimateState& e = ESTSTATE;
    NLOW = 0;
    NEXT = std::max<integer>(NEXT, 0);
    if (N < 1) return;
    reserve(Y, N + NEXT);
    if (e.LFIRST) SETDATA(e);
    const double DL = std::log10(double(STEP));
    if (N < 2 || !(DL > 0)) {
        for (integer m = 1; m <= NEXT; ++m) Y(N + m) = Y(N);
        return;
    }
    const double step = MASTERSTEP;
    // Steps along the master curve are counted until they cover the distance
    // XT; the allowance keeps an exact cover from being missed by rounding.
    auto cover = [&](integer& J, double XT) {
        while (step * J < XT - 1.0e-9) ++J;
    };

    // High end.
    const double H = (std::log10(double(Y(N))) - std::log10(double(Y(N - 1)))) / DL;
    if (H > -0.001 && H < 0.01) {
        for (integer m = 1; m <= NEXT; ++m) Y(N + m) = Y(N);
    } else {
        const bool rising = H >= 0.01;
        const View1<const real> M = rising ? View1<const real>(MASTERUP) : View1<const real>(MASTERDOWN);
        const Array1<real>& s = rising ? e.SLOPEUP : e.SLOPEDOWN;
        const integer limit = rising ? NMASTERUP - 1 : NMASTERDOWN - 1;
        integer k = limit;
        for (integer j = rising ? 21 : 23; j <= limit; ++j)
            if (rising ? s(j) < H : s(j) > H) {
                k = j;
                break;
            }
        const double scale = double(Y(N)) / M(k);
        integer J = 0;
        real last = Y(N);
        for (integer m = 1; m <= NEXT; ++m) {
            const double XT = m * DL;
            cover(J, XT);
            if (k + J <= limit) {
                const integer q = k + J - 1;
                last = real(scale * std::pow(10.0, std::log10(double(M(q))) + (XT - step * (J - 1)) * s(q)));
            }
            Y(N + m) = last;
        }
    }

    // Low end.
    const double JL = (std::log10(double(Y(2))) - std::log10(double(Y(1)))) / DL;
    if (std::fabs(JL) < 0.01) return;
    const bool rising = JL >= 0.01;
    const View1<const real> M = rising ? View1<const real>(MASTERUP) : View1<const real>(MASTERDOWN);
    const Array1<real>& s = rising ? e.SLOPEUP : e.SLOPEDOWN;
    integer k = 1;
    for (integer j = rising ? 21 : 23; j >= 1; --j)
        if (rising ? s(j) < JL : s(j) > JL) {
            k = j;
            break;
        }
    const double scale = double(Y(1)) / M(k);
    std::vector<real> below;
    integer J = 0;
    for (integer p = 1;; ++p) {
        const double XT = p * DL;
        cover(J, XT);
        if (J >= k) break;
        const integer q = k - J;
        below.push_back(real(scale * std::pow(10.0, std::log10(double(M(q))) + (step * J - XT) * s(q))));
    }
    NLOW = integer(below.size());
    if (NLOW == 0) return;
    reserve(Y, N + NEXT + NLOW);
    for (integer i = N + NEXT; i >= 1; --i) Y(i + NLOW) = Y(i);
    for (integer p = 1; p <= NLOW; ++p) Y(NLOW - p + 1) = below[std::size_t(p - 1)];
}

void EXT(integer NSPD, integer& NLOW, EstimateState& ESTSTATE) {
    EstimateState& e = ESTSTATE;
    NLOW = 0;
    const integer nspd = std::abs(NSPD);
    if (nspd == 10) e.NEXT = 12;
    if (nspd == 6) e.NEXT = 8;
    if (nspd == 0 || e.N < 1) return;
    const real STEP = std::pow(10.0f, 1.0f / real(nspd));
    EXTEND(e.Y, e.N, STEP, e.NEXT, NLOW, e);
    const integer n = e.N, next = e.NEXT;
    reserve(e.X, n + next + NLOW);
    for (integer k = 1; k <= next; ++k) e.X(n + k) = e.X(n + k - 1) * STEP;
    for (integer i = n + next; i >= 1; --i) e.X(i + NLOW) = e.X(i);
    for (integer k = NLOW; k >= 1; --k) e.X(k) = e.X(k + 1) / STEP;
    e.N = n + next + NLOW;
}

void TRASF6(integer N, const Array1<real>& Y, Array1<real>& T, integer& NT) {
    NT = N - 10;
    T.allocate(std::max<integer>(NT, 0));
    const View1<const real> w = TRFILT6;
    for (integer i = 1; i <= NT; ++i) {
        double sum = 0;
        for (integer m = 1; m <= NTRFILT6; ++m) sum += double(w(m)) * Y(std::max(1, i + m - 15));
        T(i) = real(sum);
    }
}

void TRASF10(integer N, const Array1<real>& Y, Array1<real>& T, integer& NT) {
    // The ten-per-decade curve is filtered in its odd and its even samples
    // separately, each at five per decade; sample i draws on samples of its
    // own parity only.
    NT = N - 14;
    T.allocate(std::max<integer>(NT, 0));
    const View1<const real> w = TRFILT10;
    for (integer i = 1; i <= NT; ++i) {
        double sum = 0;
        for (integer m = 1; m <= NTRFILT10; ++m) sum += double(w(m)) * Y(std::max(1, i + 2 * m - 24));
        T(i) = real(sum);
    }
}

}  // namespace qv
