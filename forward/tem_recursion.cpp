// The layer recursion of the transient's kernels and its two-lane form
// (forward/tem_recursion.h); the transforms that read it are in tem_field.cpp.
#include "forward/tem_recursion.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "forward/em_layered.h"

namespace qv {

void TemScratch::size_for(integer NL) {
    NTHK.allocate(NL);
    UWORK.assign(std::size_t(NL), std::complex<double>());
    UWORK2.assign(std::size_t(NL), std::complex<double>());
    EWORK.assign(std::size_t(NL), std::complex<double>());
}

namespace {

using temrec::ChangedLayers;
using temrec::dcplx;
using temrec::KEPTHEAD;
using temrec::KEPTPERLAYER;

// A layer across which the wave has decayed by e^-21 (two ways) hides the
// layers below it.
constexpr double DECAY_CUT = 21.0;

// Vertical wavenumber sqrt(l2 + 2i c) of a layer (principal root; both parts
// of the argument are at least 0).
inline dcplx recursion_vertical(double l2, double c) {
    const double b = 2 * c;
    const double m = std::sqrt(l2 * l2 + b * b);
    const double re = std::sqrt((m + l2) / 2);
    return re > 0 ? dcplx(re, b / (2 * re)) : dcplx(0, 0);
}

// Taylor coefficients of sin(r) / r and of cos(r) in powers of r^2.
constexpr double SINCOEF[] = {1, -1.0 / 6, 1.0 / 120, -1.0 / 5040, 1.0 / 362880, -1.0 / 39916800};
constexpr double COSCOEF[] = {1, -1.0 / 2, 1.0 / 24, -1.0 / 720, 1.0 / 40320, -1.0 / 3628800, 1.0 / 479001600};

// cos and sin of B for 0 <= B < 2^20: reduced by multiples of pi/2 (pi/2 in
// two parts, the first exact in its product with the multiple) and summed as
// Taylor series on |r| <= pi/4, good to 1e-11. The recursion needs them once
// per layer and wavenumber, and the library's general argument reduction
// cost a quarter of the whole run.
inline void cos_sin(double B, double& c, double& s) {
    if (!(B >= 0 && B < 1048576)) {
        c = std::cos(B);
        s = std::sin(B);
        return;
    }
    const double n = std::nearbyint(B * 0.6366197723675814);
    const double r = (B - n * 1.5707963267341256) - n * 6.077100506506192e-11;
    const double r2 = r * r;
    double sr = SINCOEF[5], cr = COSCOEF[6];
    for (int i = 4; i >= 0; --i) sr = sr * r2 + SINCOEF[i];
    for (int i = 5; i >= 0; --i) cr = cr * r2 + COSCOEF[i];
    sr *= r;
    switch (integer(n) & 3) {
        case 0: c = cr; s = sr; break;
        case 1: c = -sr; s = cr; break;
        case 2: c = -cr; s = -sr; break;
        default: c = sr; s = -cr; break;
    }
}

inline void cmul(double ar, double ai, double br, double bi, double& cr, double& ci) {
    cr = ar * br - ai * bi;
    ci = ar * bi + ai * br;
}

// The steps of layers 0 .. nb - 2 as matrices: the step of layer j takes the
// state below it to the state above it linearly, (P, Q) -> (u (1 + e) P +
// u^2 (1 - e) Q, (1 - e) P + u (1 + e) Q). Their products from the top
// down into ENTRY, each scaled by a power of two (the ratio P / Q is all that
// is read), so that the record's user applies the layers above its changed
// ones as one matrix.
void keep_products(double* entry, integer nb, const dcplx* u, const dcplx* e) {
    double t[8] = {1, 0, 0, 0, 0, 0, 1, 0};
    for (integer j = 0; j < nb; ++j) {
        std::copy(t, t + 8, entry + KEPTHEAD + KEPTPERLAYER * j + 4);
        if (j == nb - 1) break;
        const double ur = u[j].real(), ui = u[j].imag(), er = e[j].real(), ei = e[j].imag();
        double al_r, al_i, ga_r = 1 - er, ga_i = -ei, be_r, be_i;
        cmul(ur, ui, 1 + er, ei, al_r, al_i);
        cmul(ur, ui, ga_r, ga_i, be_r, be_i);
        cmul(ur, ui, be_r, be_i, be_r, be_i);
        double n[8], x, y;
        for (int row = 0; row < 2; ++row) {
            const double* r = t + 4 * row;
            cmul(r[0], r[1], al_r, al_i, n[4 * row], n[4 * row + 1]);
            cmul(r[2], r[3], ga_r, ga_i, x, y);
            n[4 * row] += x, n[4 * row + 1] += y;
            cmul(r[0], r[1], be_r, be_i, n[4 * row + 2], n[4 * row + 3]);
            cmul(r[2], r[3], al_r, al_i, x, y);
            n[4 * row + 2] += x, n[4 * row + 3] += y;
        }
        double big = 0;
        for (double v : n) big = std::max(big, std::fabs(v));
        // Rescaled, by a power of two, only when the range asks for it.
        int ex = 0;
        if ((big > 0x1p+200 || big < 0x1p-200) && big > 0 && std::isfinite(big)) std::frexp(big, &ex);
        for (int q = 0; q < 8; ++q) t[q] = ex == 0 ? n[q] : std::ldexp(n[q], -ex);
    }
}

// One layer of the recursion upwards: Y(j) = u (S + e D) / (S - e D),
// S = Y + u, D = Y - u, e = exp(-2 u t), which is the usual
// u (Y + u tanh) / (u + Y tanh), for the layer of wavenumber U and thickness
// NT; Y is carried as P / Q so that no layer costs a division. E receives e.
// The products are written out: the library's complex product checks every
// result for infinities.
inline void layer_step(const dcplx& U, double NT, double& pr, double& pi, double& qr, double& qi, double& er,
                       double& ei) {
    const double ur = U.real(), ui = U.imag();
    const double a = 2 * ur * NT, b = 2 * ui * NT;
    const double m = std::exp(-a);
    double cb, sb;
    cos_sin(b, cb, sb);
    er = m * cb, ei = -m * sb;
    const double uqr = ur * qr - ui * qi, uqi = ur * qi + ui * qr;
    const double sr = pr + uqr, si = pi + uqi, dr0 = pr - uqr, di0 = pi - uqi;
    const double dr = er * dr0 - ei * di0, di = er * di0 + ei * dr0;
    const double tr = sr + dr, ti = si + di;
    pr = ur * tr - ui * ti;
    pi = ur * ti + ui * tr;
    qr = sr - dr;
    qi = si - di;
    RATIOINRANGE(pr, pi, qr, qi);
}

#if defined(__SSE2__)
// The recursion of two wavenumbers in the two lanes of an SSE2 register:
// where both take the same path they share one packed instruction per
// operation. Every packed SSE2 operation rounds each lane as its scalar
// one does, and each lane keeps the scalar order of operations, so a lane
// gives the bits of the scalar code; only exp and the rare branches (an
// argument outside cos_sin's reduction, a rescaling) go lane by lane.
namespace lanes {

inline __m128d twice(double x) { return _mm_set1_pd(x); }
inline __m128d pick(__m128d mask, __m128d yes, __m128d no) {
    return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}
inline double lane0(__m128d v) { return _mm_cvtsd_f64(v); }
inline double lane1(__m128d v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
inline __m128d sign() { return _mm_set1_pd(-0.0); }

// recursion_vertical() of both lanes, each at its own l2.
inline void recursion_vertical(__m128d l2, double c, __m128d& re, __m128d& im) {
    const double b = 2 * c;
    const __m128d m = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(l2, l2), twice(b * b)));
    const __m128d r = _mm_sqrt_pd(_mm_div_pd(_mm_add_pd(m, l2), twice(2)));
    const __m128d positive = _mm_cmpgt_pd(r, _mm_setzero_pd());
    re = _mm_and_pd(positive, r);
    im = _mm_and_pd(positive, _mm_div_pd(twice(b), _mm_mul_pd(twice(2), r)));
}

// cos_sin() of both lanes.
inline void cos_sin(__m128d B, __m128d& c, __m128d& s) {
    const __m128d in = _mm_and_pd(_mm_cmpge_pd(B, _mm_setzero_pd()), _mm_cmplt_pd(B, twice(1048576)));
    if (_mm_movemask_pd(in) != 3) {
        double c0, s0, c1, s1;
        qv::cos_sin(lane0(B), c0, s0);
        qv::cos_sin(lane1(B), c1, s1);
        c = _mm_setr_pd(c0, c1);
        s = _mm_setr_pd(s0, s1);
        return;
    }
    // nearbyint of a product in 0 .. 2^20: adding and taking away 1.5 2^52
    // rounds it to an integer in the current rounding mode, as nearbyint does.
    const __m128d big = twice(0x1.8p52);
    const __m128d n = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(B, twice(0.6366197723675814)), big), big);
    const __m128d r =
        _mm_sub_pd(_mm_sub_pd(B, _mm_mul_pd(n, twice(1.5707963267341256))), _mm_mul_pd(n, twice(6.077100506506192e-11)));
    const __m128d r2 = _mm_mul_pd(r, r);
    __m128d sr = twice(SINCOEF[5]), cr = twice(COSCOEF[6]);
    for (int i = 4; i >= 0; --i) sr = _mm_add_pd(_mm_mul_pd(sr, r2), twice(SINCOEF[i]));
    for (int i = 5; i >= 0; --i) cr = _mm_add_pd(_mm_mul_pd(cr, r2), twice(COSCOEF[i]));
    sr = _mm_mul_pd(sr, r);
    // The quadrant of each lane, in both halves of its 64 bits.
    const __m128i q = _mm_shuffle_epi32(_mm_cvttpd_epi32(n), _MM_SHUFFLE(1, 1, 0, 0));
    const __m128i one = _mm_set1_epi32(1), two = _mm_set1_epi32(2);
    const __m128d odd = _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(q, one), one));
    const __m128d cneg = _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(_mm_add_epi32(q, one), two), two));
    const __m128d sneg = _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(q, two), two));
    c = _mm_xor_pd(pick(odd, sr, cr), _mm_and_pd(cneg, sign()));
    s = _mm_xor_pd(pick(odd, cr, sr), _mm_and_pd(sneg, sign()));
}

// layer_step() of both lanes, at their own wavenumbers (UR, UI) and the
// layer's common thickness NT.
inline void layer_step(__m128d ur, __m128d ui, double NT, __m128d& pr, __m128d& pi, __m128d& qr, __m128d& qi) {
    const __m128d a = _mm_mul_pd(_mm_mul_pd(twice(2), ur), twice(NT));
    const __m128d b = _mm_mul_pd(_mm_mul_pd(twice(2), ui), twice(NT));
    const __m128d m = _mm_setr_pd(std::exp(-lane0(a)), std::exp(-lane1(a)));
    __m128d cb, sb;
    cos_sin(b, cb, sb);
    const __m128d er = _mm_mul_pd(m, cb), ei = _mm_mul_pd(_mm_xor_pd(m, sign()), sb);
    const __m128d uqr = _mm_sub_pd(_mm_mul_pd(ur, qr), _mm_mul_pd(ui, qi));
    const __m128d uqi = _mm_add_pd(_mm_mul_pd(ur, qi), _mm_mul_pd(ui, qr));
    const __m128d sr = _mm_add_pd(pr, uqr), si = _mm_add_pd(pi, uqi);
    const __m128d dr0 = _mm_sub_pd(pr, uqr), di0 = _mm_sub_pd(pi, uqi);
    const __m128d dr = _mm_sub_pd(_mm_mul_pd(er, dr0), _mm_mul_pd(ei, di0));
    const __m128d di = _mm_add_pd(_mm_mul_pd(er, di0), _mm_mul_pd(ei, dr0));
    const __m128d tr = _mm_add_pd(sr, dr), ti = _mm_add_pd(si, di);
    pr = _mm_sub_pd(_mm_mul_pd(ur, tr), _mm_mul_pd(ui, ti));
    pi = _mm_add_pd(_mm_mul_pd(ur, ti), _mm_mul_pd(ui, tr));
    qr = _mm_sub_pd(sr, dr);
    qi = _mm_sub_pd(si, di);
    // RATIOINRANGE, lane by lane where either lane leaves the range.
    const __m128d size = _mm_add_pd(_mm_andnot_pd(sign(), qr), _mm_andnot_pd(sign(), qi));
    if (_mm_movemask_pd(_mm_or_pd(_mm_cmpgt_pd(size, twice(1e100)), _mm_cmplt_pd(size, twice(1e-100))))) {
        double p[2][4];
        _mm_storeu_pd(p[0], _mm_unpacklo_pd(pr, pi));
        _mm_storeu_pd(p[0] + 2, _mm_unpacklo_pd(qr, qi));
        _mm_storeu_pd(p[1], _mm_unpackhi_pd(pr, pi));
        _mm_storeu_pd(p[1] + 2, _mm_unpackhi_pd(qr, qi));
        for (auto& w : p) RATIOINRANGE(w[0], w[1], w[2], w[3]);
        pr = _mm_setr_pd(p[0][0], p[1][0]);
        pi = _mm_setr_pd(p[0][1], p[1][1]);
        qr = _mm_setr_pd(p[0][2], p[1][2]);
        qi = _mm_setr_pd(p[0][3], p[1][3]);
    }
}

}  // namespace lanes
#endif

}  // namespace

namespace temrec {

// Its description is in the header; so is the plain form (TEMRECUR).
template <bool KEEP, bool KEPT>
TemSurface surface_wavenumber(const TemLayers& LAYERS, TemScratch& WORK, double lambda, double* keep,
                              const double* kept, ChangedLayers C) {
    const integer n = LAYERS.NLK;
    const double l2 = lambda * lambda;
    const double* nt = WORK.NTHK.data();
    const double* sigr = LAYERS.SIGR.data();
    dcplx* u = WORK.UWORK.data();
    dcplx* ework = KEEP ? WORK.EWORK.data() : nullptr;
    // Downwards until a layer hides the ones below it. With a record only the
    // changed layers are looked at: the record's layers above them hid
    // nothing, and below them it says where the hiding is.
    integer nb = n;
    bool hidden = false;
    const integer from = KEPT ? C.JS : 0, down = KEPT ? C.JD + 1 : n;
    for (integer i = from; i < down; ++i) {
        u[i] = recursion_vertical(l2, sigr[i]);
        if (i < n - 1 && 2 * u[i].real() * nt[i] >= DECAY_CUT) {
            nb = i + 1;
            hidden = true;
            break;
        }
    }
    // A change that hides the layers below it: the recursion runs over the
    // changed layers and the ones above, as without a record.
    if constexpr (KEPT)
        if (hidden) return surface_wavenumber<false, false>(LAYERS, WORK, lambda, nullptr, nullptr, {});
    // Upwards (layer_step).
    double pr, pi, qr, qi;
    integer top, bottom = 0;
    if constexpr (KEPT) {
        const double* r = kept + KEPTHEAD + KEPTPERLAYER * (C.JD + 1);
        pr = r[0], pi = r[1], qr = r[2], qi = r[3];
        top = C.JD;
        bottom = C.JS;
    } else {
        pr = u[nb - 1].real(), pi = u[nb - 1].imag(), qr = 1, qi = 0;
        top = nb - 2;
        if constexpr (KEEP) {
            double* r = keep + KEPTHEAD + KEPTPERLAYER * (nb - 1);
            r[0] = pr, r[1] = pi, r[2] = qr, r[3] = qi;
        }
    }
    for (integer j = top; j >= bottom; --j) {
        double er, ei;
        layer_step(u[j], nt[j], pr, pi, qr, qi, er, ei);
        if constexpr (KEEP) {
            double* r = keep + KEPTHEAD + KEPTPERLAYER * j;
            r[0] = pr, r[1] = pi, r[2] = qr, r[3] = qi;
            ework[j] = dcplx(er, ei);
        }
    }
    if (KEPT && bottom > 0) {
        // The unchanged layers above, as one matrix.
        const double* t = kept + KEPTHEAD + KEPTPERLAYER * bottom + 4;
        double ar, ai, br, bi, cr, ci, dr, di;
        cmul(t[0], t[1], pr, pi, ar, ai);
        cmul(t[2], t[3], qr, qi, br, bi);
        cmul(t[4], t[5], pr, pi, cr, ci);
        cmul(t[6], t[7], qr, qi, dr, di);
        pr = ar + br, pi = ai + bi, qr = cr + dr, qi = ci + di;
        RATIOINRANGE(pr, pi, qr, qi);
    }
    if constexpr (KEEP) {
        keep[1] = double(nb);
        keep[2] = u[0].real(), keep[3] = u[0].imag();
        keep_products(keep, nb, u, ework);
    }
    return {dcplx(pr, pi), dcplx(qr, qi), KEPT && bottom > 0 ? dcplx(kept[2], kept[3]) : u[0], nb};
}

template TemSurface surface_wavenumber<false, false>(const TemLayers&, TemScratch&, double, double*, const double*,
                                                     ChangedLayers);
template TemSurface surface_wavenumber<true, false>(const TemLayers&, TemScratch&, double, double*, const double*,
                                                    ChangedLayers);
template TemSurface surface_wavenumber<false, true>(const TemLayers&, TemScratch&, double, double*, const double*,
                                                    ChangedLayers);

}  // namespace temrec

std::array<TemSurface, 2> TEMRECUR2(const double (&LAMBDA)[2], const TemLayers& LAYERS, TemScratch& WORK) {
    const integer n = LAYERS.NLK;
    const double* nt = WORK.NTHK.data();
    const double* sigr = LAYERS.SIGR.data();
    dcplx* u[2] = {WORK.UWORK.data(), WORK.UWORK2.data()};
    const double l2[2] = {LAMBDA[0] * LAMBDA[0], LAMBDA[1] * LAMBDA[1]};
    integer nb[2] = {n, n};
    // Downwards: both lanes together until one of them is hidden, then the
    // other alone from the layer below.
    integer start[2] = {0, 0};
#if defined(__SSE2__)
    {
        const __m128d l2v = _mm_setr_pd(l2[0], l2[1]);
        integer i = 0;
        int stopped = 0;
        for (; i < n && !stopped; ++i) {
            __m128d re, im;
            lanes::recursion_vertical(l2v, sigr[i], re, im);
            _mm_storeu_pd(reinterpret_cast<double*>(&u[0][i]), _mm_unpacklo_pd(re, im));
            _mm_storeu_pd(reinterpret_cast<double*>(&u[1][i]), _mm_unpackhi_pd(re, im));
            if (i < n - 1) {
                const __m128d depth = _mm_mul_pd(_mm_mul_pd(lanes::twice(2), re), lanes::twice(nt[i]));
                stopped = _mm_movemask_pd(_mm_cmpge_pd(depth, lanes::twice(DECAY_CUT)));
            }
        }
        for (int w = 0; w < 2; ++w) {
            if (stopped & (1 << w)) nb[w] = i;
            start[w] = stopped & (1 << w) ? n : i;
        }
    }
#endif
    for (int w = 0; w < 2; ++w)
        for (integer i = start[w]; i < n; ++i) {
            u[w][i] = recursion_vertical(l2[w], sigr[i]);
            if (i < n - 1 && 2 * u[w][i].real() * nt[i] >= DECAY_CUT) {
                nb[w] = i + 1;
                break;
            }
        }
    double pr[2], pi[2], qr[2], qi[2], er, ei;
    for (int w = 0; w < 2; ++w) {
        pr[w] = u[w][nb[w] - 1].real(), pi[w] = u[w][nb[w] - 1].imag(), qr[w] = 1, qi[w] = 0;
    }
    // The deeper lane alone down to the other's bottom, then both.
    const int d = nb[1] > nb[0] ? 1 : 0;
    const integer common = nb[1 - d] - 2;
    for (integer j = nb[d] - 2; j > common; --j) layer_step(u[d][j], nt[j], pr[d], pi[d], qr[d], qi[d], er, ei);
#if defined(__SSE2__)
    __m128d PR = _mm_loadu_pd(pr), PI = _mm_loadu_pd(pi), QR = _mm_loadu_pd(qr), QI = _mm_loadu_pd(qi);
    for (integer j = common; j >= 0; --j) {
        const __m128d a = _mm_loadu_pd(reinterpret_cast<const double*>(&u[0][j]));
        const __m128d b = _mm_loadu_pd(reinterpret_cast<const double*>(&u[1][j]));
        lanes::layer_step(_mm_unpacklo_pd(a, b), _mm_unpackhi_pd(a, b), nt[j], PR, PI, QR, QI);
    }
    _mm_storeu_pd(pr, PR), _mm_storeu_pd(pi, PI), _mm_storeu_pd(qr, QR), _mm_storeu_pd(qi, QI);
#else
    for (integer j = common; j >= 0; --j) {
        layer_step(u[0][j], nt[j], pr[0], pi[0], qr[0], qi[0], er, ei);
        layer_step(u[1][j], nt[j], pr[1], pi[1], qr[1], qi[1], er, ei);
    }
#endif
    std::array<TemSurface, 2> SURFACE;
    for (int w = 0; w < 2; ++w) {
        SURFACE[w].P = dcplx(pr[w], pi[w]);
        SURFACE[w].Q = dcplx(qr[w], qi[w]);
        SURFACE[w].U1 = u[w][0];
        SURFACE[w].NB = nb[w];
    }
    return SURFACE;
}

}  // namespace qv
