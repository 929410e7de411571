#include "forward/ip_forward.h"
#include "forward/forward_reuse.h"

#include <cmath>

#include "lib/graph_frame.h"
#include "forward/dc_forward.h"
#include "forward/dc_kernels.h"
#include "forward/error_weights.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// The smallest apparent IP a reading is taken to resolve: the floor of the
// linear IP misfit.
real ipfloor(const fstr<10>& IPUNIT) { return IPUNIT == UNITLABELS::PFE ? 0.5f : 5.0f; }

}  // namespace

real IPSCALE(const fstr<10>& IPUNIT) { return IPUNIT == UNITLABELS::PFE ? 100.0f : 1000.0f; }

bool LIPVALUE(const MODEL& M, integer I) { return M.NPROP >= 2 && I > M.NLAYER && I <= 2 * M.NLAYER; }

real IPLIFT(const fstr<10>& IPUNIT) { return ipfloor(IPUNIT) / 10; }

namespace {

// CALC_IP in RUN, whose two passes share their factors.
void ip_run(SOUNDING& S, DCRUN& run) {
    const integer N = S.M.NLAYER;
    const integer NPTS = S.NPTS;
    if (N < 1 || NPTS < 1) return;
    if (S.M.NPROP != 2 || !FORWARDSHAPEOK(S, 1, 2)) {
        S.RMSLOG = 1e10f;
        S.RMSPCT = 1e10f;
        S.LSYNTH = false;
        return;
    }

    const real SC = IPSCALE(S.IPUNIT);
    const real F = ipfloor(S.IPUNIT);

    bool negative = false;
    for (integer i = 1; i <= NPTS; ++i)
        if (S.VOLTS(i, 2) <= 0.0f) negative = true;
    real P = 1e30f;
    if (negative) {
        real pmax = 0.0f;
        GETNX(S.VOLTS->column(2), NPTS, P, pmax);
        if (P < F) P = F;
    }

    Array1<real> saved(N), raised(NPTS);
    run.SHARE.ACTIVE = true;
    for (integer j = 1; j <= N; ++j) {
        saved(j) = S.M.PAR(j);
        S.M.PAR(j) = (S.M.PAR(N + j) + SC) * S.M.PAR(j) / SC;
    }
    CALC_DC_PASS(S, run);
    bool computed = S.LSYNTH;
    for (integer i = 1; i <= NPTS; ++i) raised(i) = S.SVOLT(i, 1);
    const real raised_rmslog = S.RMSLOG, raised_rmspct = S.RMSPCT;
    for (integer j = 1; j <= N; ++j) S.M.PAR(j) = saved(j);
    CALC_DC_PASS(S, run);

    if (!computed || !S.LSYNTH) {
        // Synthetics of a failed run are markers, not responses.
        for (integer i = 1; i <= NPTS; ++i) S.SVOLT(i, 2) = 0.0f;
        if (!computed && S.LSYNTH) {
            S.RMSLOG = raised_rmslog;
            S.RMSPCT = raised_rmspct;
        }
        S.LSYNTH = false;
        return;
    }

    for (integer i = 1; i <= NPTS; ++i)
        S.SVOLT(i, 2) = SC * (raised(i) - S.SVOLT(i, 1)) / S.SVOLT(i, 1);

    integer n = 2 * NPTS;
    real sum = 0.0f;
    WEIGHTEDFIT weighted(S);
    for (integer i = 1; i <= NPTS; ++i) {
        for (integer c = 1; c <= 2; ++c) {
            // A reading with no value, or a resistivity of 0 that has no
            // logarithm, is no evidence either way, as in the resistivity-only
            // misfit. (An IP of 0 is a reading: it puts the IP in linear mode.)
            if ((S.LMASKON && S.LMASK(i, c)) || S.VOLTS(i, c) >= 1e10f || (c == 1 && S.VOLTS(i, 1) == 0.0f)) {
                --n;
                continue;
            }
            real r;
            if (c == 1 || !negative) {
                r = std::log10(std::fabs(S.SVOLT(i, c) / S.VOLTS(i, c)) + 1e-30f);
            } else {
                const real o = S.VOLTS(i, 2);
                real d = o == 0.0f ? P : o;
                if (std::fabs(d) <= 1.0f) d = std::copysign(P, d);
                r = (o - S.SVOLT(i, 2)) / d;
            }
            sum += r * r;
            weighted.add(i, c, r);
        }
    }
    if (n < 1) {
        S.RMSLOG = 0.0f;
        S.RMSPCT = 0.0f;
    } else {
        const real rms = std::sqrt(sum / real(n));
        if (!negative) {
            S.RMSLOG = rms;
            S.RMSPCT = LOGPERCENT(rms);
            weighted.done(S, LOGPERCENT);
        } else {
            S.RMSLOG = 100.0f * rms;
            S.RMSPCT = 100.0f * rms;
            weighted.done(S, [](real v) { return 100.0f * v; });
        }
    }
    S.LSYNTH = true;
    S.LSAVED = false;
}

}  // namespace

void CALC_IP(SOUNDING& S) { CALC_IP_REUSING(S, nullptr); }

void CALC_IP_REUSING(SOUNDING& S, FWDREUSEREC* REUSE) {
    DCRUN run;
    run.REUSE = REUSE;
    const DCSHAREROOM room(run.SHARE);
    ip_run(S, run);
    DCREUSED += run.USED;
}

}  // namespace qv
