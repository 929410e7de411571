#include "forward/maxmin_forward.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "lib/debug_log.h"
#include "lib/fortran_format.h"
#include "forward/filters.h"
#include "forward/run_split.h"

namespace qv {

void QFG2(complex& C, const real& LAMBDA, const real&, EMLAYERSTATE& EMLAYERS) {
    C = 2.0f * LAMBDA * LAMBDA * LAMBDA * EMKDIFF(LAMBDA, EMLAYERS);
}
void QFG(complex& C, const real& LAMBDA, const real&, EMLAYERSTATE& EMLAYERS) {
    C = 2.0f * LAMBDA * LAMBDA * EMKDIFF(LAMBDA, EMLAYERS);
}
void QFGA2(complex& C, const real& LAMBDA, const real&, EMLAYERSTATE& EMLAYERS) {
    C = LAMBDA * LAMBDA * EMHFAC(LAMBDA, EMLAYERS) * EMREFL(LAMBDA, EMLAYERS);
}
void QFGAS(complex& C, const real& LAMBDA, const real&, EMLAYERSTATE& EMLAYERS) {
    C = LAMBDA * EMHFAC(LAMBDA, EMLAYERS) * EMREFL(LAMBDA, EMLAYERS);
}

void QFG2PAIR(complex& C1, real L1, complex& C2, real L2, EMLAYERSTATE& EMLAYERS) {
    complex k1, k2;
    EMKDIFF2(L1, L2, k1, k2, EMLAYERS);
    C1 = 2.0f * L1 * L1 * L1 * k1;
    C2 = 2.0f * L2 * L2 * L2 * k2;
}
void QFGPAIR(complex& C1, real L1, complex& C2, real L2, EMLAYERSTATE& EMLAYERS) {
    complex k1, k2;
    EMKDIFF2(L1, L2, k1, k2, EMLAYERS);
    C1 = 2.0f * L1 * L1 * k1;
    C2 = 2.0f * L2 * L2 * k2;
}
void QFGA2PAIR(complex& C1, real L1, complex& C2, real L2, EMLAYERSTATE& EMLAYERS) {
    complex r1, r2;
    EMREFL2(L1, L2, r1, r2, EMLAYERS);
    C1 = L1 * L1 * EMHFAC(L1, EMLAYERS) * r1;
    C2 = L2 * L2 * EMHFAC(L2, EMLAYERS) * r2;
}
void QFGASPAIR(complex& C1, real L1, complex& C2, real L2, EMLAYERSTATE& EMLAYERS) {
    complex r1, r2;
    EMREFL2(L1, L2, r1, r2, EMLAYERS);
    C1 = L1 * EMHFAC(L1, EMLAYERS) * r1;
    C2 = L2 * EMHFAC(L2, EMLAYERS) * r2;
}

namespace {

// A coil kernel for FILTERWALK, by one abscissa or by two.
struct COILKERNEL {
    CKERNELFN ONE;
    CKERNELPAIRFN TWO;
    real R;
    complex operator()(integer, real lambda) const {
        complex v;
        ONE(v, lambda, R);
        return v;
    }
    void pair(integer, real l1, integer, real l2, complex& v1, complex& v2) const { TWO(v1, l1, v2, l2); }
};

// The walk of QHANKL over KERNEL (a FILTERWALK kernel).
template <typename K>
void complex_walk(complex& C, const real& G, const K& KERNEL, const real& R, const real& TOL, const integer& NORDER) {
    C = complex(0.0f, 0.0f);
    if (NORDER != 0 && NORDER != 1) {
        DEBUGLOG(" " + fmt_i(NORDER, 5) + " HANKEL TRANSFORM NOT AVAILABLE- USE 0 OR 1");
        return;
    }
    // Running off the upper end ends the transform with the sum so far.
    const auto edge = [&](bool top) {
        if (!top) {
            DEBUGLOG(" HIGH EDGE OF FILTER (QHANKL)");
            return false;
        }
        DEBUGLOG(" LOW EDGE OF FILTER (QHANKL)");
        OFFEDGE(G);
        return true;
    };
    if (FILTERWALK(HANKELTABLE(NORDER), G, R, TOL, KERNEL, edge, C) == FILTERWALKEND::OFFTABLE) OFFEDGE(G);
}

}  // namespace

void QHANKL(complex& C, const real& G, CKERNELFN KERNEL, const real& R, const real& TOL, const integer& NORDER) {
    const auto kernel = [KERNEL, r = R](integer, real lambda) {
        complex v;
        KERNEL(v, lambda, r);
        return v;
    };
    complex_walk(C, G, kernel, R, TOL, NORDER);
}

void QHANKL(complex& C, const real& G, CKERNELFN KERNEL, CKERNELPAIRFN PAIR, const real& R, const real& TOL,
            const integer& NORDER) {
    complex_walk(C, G, COILKERNEL{KERNEL, PAIR, R}, R, TOL, NORDER);
}

namespace {

// The coil kernel ONE (PAIR: at two abscissas) over the run's state E, as
// the transform calls it.
template <void (*ONE)(complex&, const real&, const real&, EMLAYERSTATE&),
          void (*PAIR)(complex&, real, complex&, real, EMLAYERSTATE&)>
void maxmin_transform(complex& H, const real& G, EMLAYERSTATE& E, const real& R, const integer& NORDER) {
    const auto one = [&E](complex& C, const real& LAMBDA, const real& r) { ONE(C, LAMBDA, r, E); };
    const auto two = [&E](complex& C1, real L1, complex& C2, real L2) { PAIR(C1, L1, C2, L2, E); };
    QHANKL(H, G, one, two, R, EMTOL, NORDER);
}

}  // namespace

void QHLOOP(complex& C, const real& x, EMLAYERSTATE& EMLAYERS) {
    C = complex(0.0f, 0.0f);
    if (x < 1e-5f || x > 1e5f) return;
    const real b = std::sqrt(x);
    const bool above = EMLOOPPREP(b, EMLAYERS);
    const real G = 1.0f / b;
    const integer order = 0;
    complex h;
    if (above)
        maxmin_transform<QFGA2, QFGA2PAIR>(h, G, EMLAYERS, b, order);
    else
        maxmin_transform<QFG2, QFG2PAIR>(h, G, EMLAYERS, b, order);
    C = b * b * b * h;
}

void QVLOOP(complex& C, const real& x, EMLAYERSTATE& EMLAYERS) {
    C = complex(0.0f, 0.0f);
    if (x < 1e-10f || x > 1e10f) return;
    const real b = std::sqrt(x);
    const bool above = EMLOOPPREP(b, EMLAYERS);
    const real G = 1.0f / b;
    const integer order = 1;
    complex h;
    if (above)
        maxmin_transform<QFGAS, QFGASPAIR>(h, G, EMLAYERS, b, order);
    else
        maxmin_transform<QFG, QFGPAIR>(h, G, EMLAYERS, b, order);
    C = x * h;
}

namespace {

using dcomplex = std::complex<double>;

// g = sqrt(i X), the propagation constant times the spacing.
dcomplex propagation(real X) { return std::sqrt(dcomplex(0.0, double(X))); }

}  // namespace

void QHHOMO(complex& C, const real& X) {
    const dcomplex g = propagation(X), g2 = g * g;
    // Below |g| of 0.01 the bracket cancels to g^2 / 2 and loses its digits
    // even in double precision: its series, good to 2e-7 there.
    if (std::abs(g) < 0.01) {
        C = complex(1.0 + g2 / 4.0 - 4.0 * g2 * g / 15.0 + g2 * g2 / 8.0);
        return;
    }
    C = complex(2.0 * (9.0 - (9.0 + 9.0 * g + 4.0 * g2 + g2 * g) * std::exp(-g)) / g2);
}

void QVHOMO(complex& C, const real& X) {
    const dcomplex g = propagation(X), g2 = g * g;
    if (std::abs(g) < 0.01) {
        C = complex(1.0 + g2 / 4.0 - 2.0 * g2 * g / 15.0 + g2 * g2 / 24.0);
        return;
    }
    C = complex(2.0 * (1.0 - 3.0 / g2 + (3.0 + 3.0 * g + g2) * std::exp(-g) / g2));
}

namespace {

// Runs READING(i, E) for i = 1..NPTS, each reading's transforms on the
// run's layers with E a work state over them. A plain run, and one that
// keeps a record (each reading's calls in a part of the record of their
// own), spread the readings over the threads a split gives, each thread in
// a state of its own; a reading's transforms compute alike in any state, so
// the fields and the record are the same bits. A run from a record meets
// its transforms in the record's order, one after the other, in EMLAYERS.
template <typename F>
void each_reading(integer NPTS, EMLAYERSTATE& EMLAYERS, F&& READING) {
    const EMRUNLAYERS& layers = EMLAYERS.LAYERS;
    const integer threads = layers.RECORDFROM ? 1 : std::min(SPLITTHREADS(), NPTS / 2);
    // A record with no room for its parts is kept on this thread alone.
    EMRECORDSPLIT parts(layers, threads < 2 ? 0 : NPTS);
    if (threads < 2 || (layers.RECORD && !parts.ACTIVE())) {
        for (integer i = 1; i <= NPTS; ++i) READING(i, EMLAYERS);
        return;
    }
    std::atomic<integer> next{1};
    const auto share = [&](EMLAYERSTATE& E) {
        for (integer i = next++; i <= NPTS; i = next++) {
            parts.READING(i, E);
            READING(i, E);
        }
    };
    RUNSPLIT(threads, [&] {
        // A thread without room for a state leaves its share to the others.
        EMLAYERSTATE own(layers);
        if (EMALLOCATE(layers.NLAYEM, own)) share(own);
    });
    // What no thread had room for.
    share(EMLAYERS);
    parts.END();
}

}  // namespace

void CALC_MAXMIN(SOUNDING& S) { CALC_MAXMIN_REUSING(S, nullptr); }

void CALC_MAXMIN_REUSING(SOUNDING& S, FWDREUSEREC* REUSE) {
    using namespace TYPENAMES;
    const bool hcp = S.STYPE == HORIZCOPLANAR, vcp = S.STYPE == VERTCOPLANAR, vca = S.STYPE == VERTCOAXIAL;
    if (!(hcp || vcp || vca)) return;
    EMRUNLAYERS layers;
    EMLAYERSTATE state(layers);
    // Depths of 0 or less are not refused here, only depths out of order.
    if (!EMSTART(S, true, false, 1, 2, REUSE, layers, state)) return;
    const bool layered = S.M.NLAYER > 1;
    const real rho1 = S.M.PAR(1);
    // The secondary field of reading i, in the primary field's units.
    auto field = [&](integer i, EMLAYERSTATE& EMLAYERS) {
        real omega, s, h;
        EMREADING(S, i, omega, s, h, EMLAYERS);
        const real x = s * 0.5f * s * EMMU0 * omega / rho1;
        const real X = 2.0f * x;
        complex C, hh, vh, hl, vl;
        if (hcp) {
            if (h > 0) {
                // The transform gives the whole secondary field.
                QHLOOP(C, x, EMLAYERS);
            } else {
                QHHOMO(hh, X);
                C = hh - 1.0f;
                if (layered) {
                    QHLOOP(hl, x, EMLAYERS);
                    C = hh + hl - 1.0f;
                }
            }
        } else if (h > 0) {
            // Each transform gives the whole secondary field of its coils at
            // their height; the coaxial field on the axis is half the
            // broadside one less half the vertical dipoles' at any height.
            QVLOOP(vl, x, EMLAYERS);
            C = vl;
            if (vca) {
                QHLOOP(hl, x, EMLAYERS);
                C = (vl - hl) / 2.0f;
            }
        } else {
            QVHOMO(vh, X);
            if (vcp) {
                C = vh - 1.0f;
                if (layered) {
                    QVLOOP(vl, x, EMLAYERS);
                    C = vh + vl - 1.0f;
                }
            } else {
                QHHOMO(hh, X);
                C = (vh - hh) / 2.0f;
                if (layered) {
                    QVLOOP(vl, x, EMLAYERS);
                    QHLOOP(hl, x, EMLAYERS);
                    C += (vl - hl) / 2.0f;
                }
            }
        }
        return C;
    };
    std::vector<complex> fields(std::size_t(S.NPTS));
    each_reading(S.NPTS, state, [&](integer i, EMLAYERSTATE& E) { fields[std::size_t(i - 1)] = field(i, E); });
    const auto difference = [](double s, double o) { return s - o; };
    WEIGHTEDFIT weighted(S);
    FREQFIT fit;
    fit.WEIGHTS = &weighted;
    for (integer i = 1; i <= S.NPTS; ++i) {
        const complex C = fields[std::size_t(i - 1)];
        // An observed 0 is a reading here: the misfit is linear.
        FREQSTORE(S, i, 1, 100.0f * C.real(), false, fit, difference);
        FREQSTORE(S, i, 2, 100.0f * C.imag(), false, fit, difference);
    }
    // Both fit errors are the plain RMS difference in percent of the primary field.
    const real rms = fit.N > 0 ? real(std::sqrt(fit.SUM / fit.N)) : fit.NBAD > 0 ? 1e10f : 0.0f;
    S.RMSLOG = rms;
    S.RMSPCT = rms;
    weighted.done(S, [](real v) { return v; });
    S.LSYNTH = true;
    S.LSAVED = false;
}

}  // namespace qv
