#include "graphics/model_scale.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/mt_depth_curves.h"
#include "graphics/panel_values.h"
#include "graphics/view_settings.h"
#include "lib/graph_frame.h"
#include "lib/numerics.h"
#include "inversion/equivalence.h"

namespace qv {

MODELRANGES MDLRANGE;
MODELAUTOAXES MDLAUTO;

bool SAMEMODELAXES(const GNFRAME2& A, const GNFRAME2& B, integer NPANEL) {
    for (integer K = 1; K <= std::clamp<integer>(NPANEL, 1, 2); ++K) {
        const GNFRAME &a = A(K), &b = B(K);
        if (bool(a.LLOGX) != bool(b.LLOGX) || a.XMIN != b.XMIN || a.XSTEP != b.XSTEP || a.NDIVX != b.NDIVX ||
            a.IEXPX != b.IEXPX)
            return false;
        if (bool(a.LLOGY) != bool(b.LLOGY) || a.YMIN != b.YMIN || a.YSTEP != b.YSTEP || a.NDIVY != b.NDIVY ||
            a.IEXPY != b.IEXPY)
            return false;
    }
    return true;
}

namespace {

MODELRANGES& R = MDLRANGE;

// How far the equivalent models widen the model axes beyond the model's own
// values and depths: a decade.
constexpr real EQUIVREACH = 10.0f;

// A depth a logarithmic depth axis can show widens the depth range.
void take_depth(real z) {
    if (!std::isfinite(z) || !(z > 1.0e-15f) || !(z < 1.0e15f)) return;
    R.DMIN = std::min(R.DMIN, z);
    R.DMAX = std::max(R.DMAX, z);
}

// The depth range of SND's own layers: first boundary to bottom, or for a
// half-space the first and last abscissa of the data.
void take_model_depths(const SOUNDING& SND) {
    const MODEL& M = SND.M;
    if (M.NLAYER > 1) {
        take_depth(FIRSTBOUNDARY(M.PAR.data(), M));
        take_depth(BOTTOMDEPTH(M.PAR.data(), M));
    } else if (POINTCOUNT(SND) >= 1) {
        take_depth(VALUEAT(*SND.TIME, 1, 1));
        take_depth(VALUEAT(*SND.TIME, POINTCOUNT(SND), 1));
    }
}

// An MT depth curve widens the resistivity range and the depth range.
void take_mt_curve(const SOUNDING& SND, MTCURVE which) {
    std::vector<real> B;
    integer nb = 0;
    MTDEPTHCURVE(SND, which, B, nb);
    if (nb <= 2) return;
    GETNX(B.data(), nb, R.VMIN[0], R.VMAX[0]);
    take_depth(B[std::size_t(nb)]);
    take_depth(B[std::size_t(2 * nb - 2)]);
}

}  // namespace

void SCALE_MDL(GNFRAME2& FRAME, SOUNDING& SND, logical LEQ, logical LINIT) {
    const MODEL& M = SND.M;
    const integer np = std::min<integer>(M.NPROP, 2);
    const bool usable = MODELVALUESOK(M) && M.NPAR > 0;
    if (LINIT) {
        R.reset();
        if (!usable) return;
        R.NPANEL = np;
        take_model_depths(SND);
        if (LISLANDMT(SND.STYPE)) {
            if (VIEW.LBOSTICK) take_mt_curve(SND, MTCURVE::BOSTICK);
            if (VIEW.LNIBLETT) take_mt_curve(SND, MTCURVE::NIBLETT);
        }
    } else if (usable && M.NLAYER > 1) {
        take_model_depths(SND);
    }

    if (usable) {
        const integer nl = M.NLAYER, ib = M.NPROP * nl;
        std::vector<real> row;
        for (integer K = 1; K <= np; ++K) {
            const integer iv = (K - 1) * nl;
            // The logarithmic resistivity axis takes magnitudes; the linear IP
            // axis takes the values as they are, so that an IP of 0, or a
            // negative one a file brings, is drawn inside the panel rather
            // than on its frame.
            auto take = [&](const real* v) {
                if (K == 1)
                    GETNX(v, nl, R.VMIN[0], R.VMAX[0]);
                else
                    FINDNX(v, nl, R.VMIN[K - 1], R.VMAX[K - 1]);
            };
            take(M.PAR.data() + iv);
            if (!LEQ) continue;
            // The equivalent models widen the axes by EQUIVREACH at most
            // beyond the model's own values and depths: models that fit as
            // well three decades out run on off the panel, and the model the
            // user works on keeps its room.
            const real vlo = R.VMIN[K - 1], vhi = R.VMAX[K - 1], dlo = R.DMIN, dhi = R.DMAX;
            for (integer k = 1; k <= 2 * M.NPAR; ++k) {
                if (!LEQUIVROWSCALED(SND, k)) continue;
                EQUIVROW(SND, k, row);
                take(row.data() + iv);
                if (nl > 1) take_depth(row[std::size_t(ib)]);
            }
            if (K == 1 && vlo > 0 && vhi >= vlo) {
                R.VMIN[0] = std::max(R.VMIN[0], vlo / EQUIVREACH);
                R.VMAX[0] = std::min(R.VMAX[0], vhi * EQUIVREACH);
            }
            if (dlo <= dhi && dlo > 0) {
                R.DMIN = std::max(R.DMIN, dlo / EQUIVREACH);
                R.DMAX = std::min(R.DMAX, dhi * EQUIVREACH);
            }
        }
    }
    // The deepest interface of every model the analysis found, unless a
    // thickness or depth runs on beyond its bound: that one is drawn with its
    // arrowhead, and the depths stay those the readings tell apart.
    bool deepens = false;
    if (LEQ && usable)
        for (integer m = M.NPROP * M.NLAYER + 1; m <= M.NPAR; ++m) deepens = deepens || BOUNDOPEN(SND, m, true);
    if (LEQ && !deepens && SND.ZEQBOT > R.DMAX && std::isfinite(SND.ZEQBOT) && SND.ZEQBOT < 1.0e15f)
        R.DMAX = usable && M.NLAYER > 1 ? std::min(SND.ZEQBOT, BOTTOMDEPTH(M.PAR.data(), M) * EQUIVREACH)
                                        : SND.ZEQBOT;
    // A model without a depth that can be shown gets two decades from 1.
    if (R.DMIN > R.DMAX) R.DMIN = 1, R.DMAX = 100;
    R.DMIN *= 0.9f;
    R.DMAX *= 1.1f;

    // A logarithmic resistivity axis, a linear IP axis.
    for (integer K = 1; K <= np; ++K) {
        GNFRAME& G = FRAME(K);
        G.LLOGX = K == 1;
        X_AXIS(R.VMIN[K - 1], R.VMAX[K - 1], G);
    }
    // Both panels share the logarithmic depth axis.
    for (integer K = 1; K <= std::max(np, R.NPANEL); ++K) {
        GNFRAME& G = FRAME(K);
        G.LLOGY = true;
        Y_AYIS(R.DMIN, R.DMAX, G);
    }
    MDLAUTO.LSET = true;
    MDLAUTO.FRAME = FRAME;
}

}  // namespace qv
