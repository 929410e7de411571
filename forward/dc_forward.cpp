#include "forward/dc_forward.h"
#include "forward/forward_reuse.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "forward/dc_kernels.h"
#include "forward/error_weights.h"
#include "forward/filters.h"
#include "forward/run_split.h"
#include "forward/segment_shifts.h"
#include "forward/side_by_side.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

enum class Array { Schlumberger, Wenner, PolePole, DipoleDipole, PoleDipole, PolarDipole, Perpendicular, Other };

Array array_of(const fstr<20>& t) {
    if (t == TYPENAMES::SCHLUMBERGER) return Array::Schlumberger;
    if (t == TYPENAMES::WENNER) return Array::Wenner;
    if (t == TYPENAMES::POLEPOLE) return Array::PolePole;
    if (t == TYPENAMES::DIPOLEDIPOLE) return Array::DipoleDipole;
    if (t == TYPENAMES::POLEDIPOLE) return Array::PoleDipole;
    if (t == TYPENAMES::POLARDIPOLE) return Array::PolarDipole;
    if (t == TYPENAMES::PERPENDICULAR) return Array::Perpendicular;
    return Array::Other;
}

constexpr real NOT_A_NUMBER = std::numeric_limits<real>::quiet_NaN();

// Points times layers below which a pass is not worth splitting: waking the
// split's threads (parked since the last split, on a virtual machine an
// interrupt each) costs more than they save. A Forward of Default Data's
// seven layers took 1.0 ms split and 0.55 ms on one thread; a pass of a
// smooth model of twenty layers gains.
constexpr integer DCSPLITMINWORK = 300;

bool positive(real x) { return x > 0.0f && std::isfinite(x); }

// The relative size of the last terms at which the transform of an array's
// kernel stops. Under a conductive cover over a resistive basement the kernel
// grows towards small wavenumbers, beyond the terms that first fall below
// the tolerance: at 1e-4 the walk stopped short, and 100 / 10 / 10,000 ohm-m
// (5 and 500 m) read 1.8 % low at AB/2 = 18 m, 30 / 3 / 3000 ohm-m 1 % low,
// where a layer 500 m down cannot touch the reading.
constexpr real ARRAYTOL = 1e-6f;

// s times the lagged order-0 transform of the kernel, from a fresh cache.
real hankel_array(KernelFn kernel, real s) {
    KERNELCACHE HANKELCACHE;
    HANKEL_CLEAR(HANKELCACHE);
    real g = 1.0f / s;
    return s * HANKEL_LAGGED(g, kernel, s, ARRAYTOL, 0, HANKELCACHE);
}

// An array kernel over a run, as a transform takes a kernel: the run is
// held by reference for the length of the transform's call.
struct BOUND {
    real (*kernel)(const real&, DCRUN&);
    DCRUN& run;
    real operator()(const real& lambda) const { return kernel(lambda, run); }
};

real dipole_array(DCRUN& run, real n, real diplen, bool pole_dipole) {
    const double w = double(n) + 1.0;
    const double nf = pole_dipole ? w * (w - 1.0) : w * (w * w - 1.0) / 2.0;
    KnlCoef& KNLCOEF = run.KNLCOEF;
    KNLCOEF.A1 = 1.0 / (w + 1.0);
    KNLCOEF.A2 = 1.0 / (w - 1.0);
    KNLCOEF.A3 = 1.0 / w;
    KNLCOEF.B1 = nf / (w + 1.0);
    KNLCOEF.B2 = nf / (w - 1.0);
    KNLCOEF.B3 = pole_dipole ? nf / w : 2.0 * nf / w;
    return GENCON(diplen, BOUND{pole_dipole ? PDIKNL : DIPKNL, run});
}

// Apparent resistivity of point i. A geometry the arrays cannot be evaluated
// for gives not-a-number, which fails the run.
real point_rhoa(DCRUN& run, SOUNDING& S, Array array, integer i, bool finite_mn) {
    const real s = S.TIME(i, 1);
    switch (array) {
        case Array::Schlumberger: {
            const real b = finite_mn ? 0.5f * S.TIME(i, 2) : 0.05f * s;
            if (!positive(s) || !(b < s)) return NOT_A_NUMBER;
            run.KNLCOEF.CPLUS = (s + b) / s;
            run.KNLCOEF.CMINUS = (s - b) / s;
            return hankel_array(BOUND{SCHKNL2, run}, s);
        }
        case Array::Wenner:
            return positive(s) ? hankel_array(BOUND{WENKNL, run}, s) : NOT_A_NUMBER;
        case Array::PolePole:
            return positive(s) ? hankel_array(BOUND{RHOAP, run}, s) : NOT_A_NUMBER;
        case Array::DipoleDipole:
        case Array::PoleDipole:
            // A separation of 0 is not a number by the formulas themselves.
            if (!std::isfinite(s) || s < 0.0f || !positive(S.DIPLEN)) return NOT_A_NUMBER;
            return dipole_array(run, s, S.DIPLEN, array == Array::PoleDipole);
        case Array::PolarDipole:
            return positive(s) ? CONPOL(s, run) : NOT_A_NUMBER;
        case Array::Perpendicular:
            return positive(s) ? CONEQU(s, run) : NOT_A_NUMBER;
        case Array::Other:
            return 0.0f;
    }
    return 0.0f;
}

// What the apparent resistivities of a pass depend on beside the model: the
// array, the points' spacings and the dipole length.
std::vector<real> geometry(const SOUNDING& S, Array array, bool finite_mn) {
    std::vector<real> g = {real(int(array)), real(finite_mn), S.DIPLEN, real(S.NPTS)};
    for (integer i = 1; i <= S.NPTS; ++i) {
        g.push_back(S.TIME(i, 1));
        if (finite_mn) g.push_back(S.TIME(i, 2));
    }
    return g;
}

// Every point's apparent resistivity into SVOLT column 1. A derivative run
// whose model is, to the bit, that of a pass of the unperturbed run's record
// over the same points (CALC_IP's run with true resistivities while an IP
// value is stepped) takes that pass's results and leaves the model and the
// kernels' coefficients as computing them would.
void apparent_resistivities(DCRUN& run, SOUNDING& S, Array array, bool finite_mn) {
    const integer NPTS = S.NPTS;
    const DCPASSSCOPE pass(run);
    if (pass.READ != nullptr && pass.CHANGED == 0 && pass.READ->COMPLETE &&
        SAMEBITS(std::span<const real>(pass.READ->GEOMETRY), std::span<const real>(geometry(S, array, finite_mn)))) {
        const DCPASSREC& kept = *pass.READ;
        for (integer i = 1; i <= NPTS; ++i) S.SVOLT(i, 1) = kept.RHOA[std::size_t(i - 1)];
        if (kept.TOUCHED) {
            // The kernels replace values of 0 or less in the model itself.
            Array1<real>& par = S.M.PAR;
            const integer N = S.M.NLAYER, base = S.M.NPROP * N;
            for (integer j = 1; j <= N; ++j)
                if (par(j) <= 0.0f) par(j) = 10.0f;
            for (integer j = 1; j <= N - 1; ++j)
                if (par(base + j) <= 0.0f) par(base + j) = 10.0f;
        }
        run.KNLCOEF = kept.COEF;
        ++run.USED.PASSES;
        return;
    }
    // A pass that reads no record spreads its points over the threads a
    // split gives: the run that keeps an iteration's record, and the runs in
    // turn, leave the other processors idle otherwise.
    const integer threads = pass.READ == nullptr ? std::min(SPLITTHREADS(), NPTS / 2) : 1;
    if (threads >= 2 && (NPTS * S.M.NLAYER >= DCSPLITMINWORK || SIDEBYSIDEALWAYS))
        DCSPLITPASS(run, NPTS, threads,
                    [&](integer i, DCRUN& own) { S.SVOLT(i, 1) = point_rhoa(own, S, array, i, finite_mn); });
    else
        for (integer i = 1; i <= NPTS; ++i) S.SVOLT(i, 1) = point_rhoa(run, S, array, i, finite_mn);
    if (pass.WRITE != nullptr) {
        DCPASSREC& kept = *pass.WRITE;
        kept.GEOMETRY = geometry(S, array, finite_mn);
        kept.RHOA.clear();
        for (integer i = 1; i <= NPTS; ++i) kept.RHOA.push_back(S.SVOLT(i, 1));
        kept.COEF = run.KNLCOEF;
        kept.COMPLETE = true;
    }
}

void cannot_compute(SOUNDING& S, real misfit) {
    S.RMSLOG = misfit;
    S.RMSPCT = misfit;
    S.LSYNTH = false;
}

}  // namespace

bool SCHLUMBERGERMN(const SNDDATA& S) {
    bool finite_mn = S.NCOL >= 2 && HOLDS(*S.TIME, S.NPTS, 2);
    for (integer i = 1; finite_mn && i <= S.NPTS; ++i) finite_mn = S.TIME(i, 2) > 0.0f;
    return finite_mn;
}

void CALC_DC_PASS(SOUNDING& S, DCRUN& RUN) {
    const integer N = S.M.NLAYER;
    const integer NPTS = S.NPTS;
    if (N < 1 || NPTS < 1) return;
    if (!FORWARDSHAPEOK(S, 1, 1)) {
        cannot_compute(S, 1e10f);
        return;
    }

    // Depths must increase strictly.
    const integer base = S.M.NPROP * N;
    if (S.M.LDEPTH && N > 2) {
        for (integer j = 1; j <= N - 2; ++j) {
            if (S.M.PAR(base + j) >= S.M.PAR(base + j + 1)) {
                for (integer i = 1; i <= NPTS; ++i) S.SVOLT(i, 1) = 1e20f;
                cannot_compute(S, 1e10f);
                return;
            }
        }
    }

    const Array array = array_of(S.STYPE);
    const bool finite_mn = array == Array::Schlumberger && SCHLUMBERGERMN(S);

    KnlModel& KNLMODEL = RUN.KNLMODEL;
    KNLMODEL.NLAYER = N;
    KNLMODEL.NPROP = S.M.NPROP;
    KNLMODEL.LDEPTH = S.M.LDEPTH;
    KNLMODEL.PAR = &S.M.PAR;

    apparent_resistivities(RUN, S, array, finite_mn);

    if (S.ISHIFTMODE == 2 && S.ISHIFTMATCH != 3) SHIFTU(S, false, S.ISHIFTMATCH == 2);

    integer n = NPTS;
    real sum = 0.0f;
    WEIGHTEDFIT weighted(S);
    for (integer i = 1; i <= NPTS; ++i) {
        if (S.LMASKON && S.LMASK(i, 1)) {
            --n;
            continue;
        }
        if (std::isnan(S.SVOLT(i, 1))) {
            cannot_compute(S, 1e20f);
            return;
        }
        // A missing value, or a 0 that has no logarithm (the inversion leaves
        // it out of its residuals too).
        if (S.VOLTS(i, 1) >= 1e10f || S.VOLTS(i, 1) == 0.0f) {
            --n;
            continue;
        }
        const real r = std::log10(std::fabs(S.SVOLT(i, 1) / S.VOLTS(i, 1)) + 1e-30f);
        sum += r * r;
        weighted.add(i, 1, r);
    }
    if (n < 1) {
        S.RMSLOG = 0.0f;
        S.RMSPCT = 0.0f;
    } else {
        S.RMSLOG = std::sqrt(sum / real(n));
        // Beyond 30 decades the percentage means nothing, but it must not be
        // the figure of an earlier run.
        S.RMSPCT = LOGPERCENT(S.RMSLOG);
        weighted.done(S, LOGPERCENT);
    }
    S.LSYNTH = true;
    S.LSAVED = false;
}

void CALC_DC(SOUNDING& S) { CALC_DC_REUSING(S, nullptr); }

void CALC_DC_REUSING(SOUNDING& S, FWDREUSEREC* REUSE) {
    DCRUN run;
    run.REUSE = REUSE;
    CALC_DC_PASS(S, run);
    DCREUSED += run.USED;
}

}  // namespace qv
