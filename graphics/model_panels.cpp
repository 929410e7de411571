#include "graphics/model_panels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/mt_depth_curves.h"
#include "graphics/panel_values.h"
#include "graphics/view_settings.h"
#include "graphics/page_layout.h"
#include "kit/draw.h"
#include "lib/axes.h"
#include "lib/curves.h"
#include "lib/graph_frame.h"
#include "lib/plotter.h"
#include "lib/strings.h"
#include "model/equivalence.h"

namespace qv {

namespace {

// Dash and gap lengths (plot units) of the dashed lines. The continuous
// lines go to the dashing with no pattern at all, which draws each of their
// segments as one clipped stroke.
constexpr real DASH = 0.03f, DASHGAP = 0.07f;
// Text height of the note that the model drawn is an interim one.
constexpr real INTERIMHEIGHT = 0.14f;
// Length and half width (plot units) of the arrowhead at an open bound.
constexpr real OPENARROW = 0.08f, OPENBARB = 0.045f;

template <std::size_t L>
void caption(real X, real Y, real H, const fstr<L>& TEXT, real ANG) {
    const integer n = INDSTR(TEXT);
    if (n > 0) CENTSY(X, Y, H, TEXT.view(), ANG, n);
}

// Panels of the model plot: one per property of S's model, at most two.
integer model_panels(const SOUNDING& S) { return std::clamp<integer>(S.M.NPROP, 1, 2); }

real decade(integer e) { return real(std::min<double>(std::pow(10.0, double(e)), FLT_MAX)); }

// What one panel draws into: its frame, the depth limits and which way depth runs.
struct Panel {
    GNFRAME& G;
    real ZTOP, ZBOT;
    bool ondata;
    std::vector<real> X, Y;

    void line(const real* VAL, const real* BND, integer NL, bool LDEPTH, integer pen, bool dashed) {
        X.resize(std::size_t(2 * NL));
        Y.resize(std::size_t(2 * NL));
        integer n = 0;
        const logical ld = LDEPTH;
        MDL2LIN(ZTOP, ZBOT, X.data(), Y.data(), n, VAL, BND, NL, ld);
        SETPEN(pen);
        const real dash = dashed ? DASH : 0, gap = dashed ? DASHGAP : 0;
        if (ondata) DS_PLOT(Y.data(), X.data(), n, dash, gap, G);
        else DS_PLOT(X.data(), Y.data(), n, dash, gap, G);
    }

    // R's model on panel K and, when LEQ, its usable equivalent models under it.
    void model(const SOUNDING& R, integer K, bool LEQ, integer pen) {
        const MODEL& M = R.M;
        if (!MODELVALUESOK(M) || M.NPAR <= 0 || K > M.NPROP) return;
        const integer nl = M.NLAYER, iv = (K - 1) * nl, ib = M.NPROP * nl;
        if (LEQ) {
            std::vector<real> row;
            for (integer k = 1; k <= 2 * M.NPAR; ++k) {
                if (!LEQUIVROW(R, k)) continue;
                EQUIVROW(R, k, row);
                line(row.data() + iv, row.data() + ib, nl, M.LDEPTH, PLOTPENS.EQUIV, true);
            }
            opens(R, K);
        }
        line(M.PAR.data() + iv, M.PAR.data() + ib, nl, M.LDEPTH, pen, false);
    }

    // The plot point of the world value V at depth Z.
    void plot(real V, real Z, real& PX, real& PY) const {
        if (ondata) PLOF_XY(Z, V, PX, PY, G);
        else PLOF_XY(V, Z, PX, PY, G);
    }

    // Where a bound of R is open (the fit stays as good beyond it), the
    // equivalent model at that end gets an arrowhead pointing on, away from
    // the model: at the middle of the layer whose value it is, or of the
    // step of the interface whose thickness or depth it is. In the
    // equivalent models' pen.
    void opens(const SOUNDING& R, integer K) {
        const MODEL& M = R.M;
        const integer nl = M.NLAYER, iv = (K - 1) * nl, ib = M.NPROP * nl;
        std::vector<real> row, X0(std::size_t(2 * nl)), Y0(std::size_t(2 * nl));
        integer n0 = 0;
        MDL2LIN(ZTOP, ZBOT, X0.data(), Y0.data(), n0, M.PAR.data() + iv, M.PAR.data() + ib, nl, M.LDEPTH);
        for (integer m = 1; m <= M.NPAR; ++m) {
            const bool value = m > iv && m <= iv + nl, boundary = m > ib;
            if (!value && !boundary) continue;
            for (const bool upper : {true, false}) {
                const integer k = upper ? 2 * m - 1 : 2 * m;
                if (!BOUNDOPEN(R, m, upper) || !LEQUIVROW(R, k)) continue;
                EQUIVROW(R, k, row);
                X.resize(std::size_t(2 * nl));
                Y.resize(std::size_t(2 * nl));
                integer n = 0;
                MDL2LIN(ZTOP, ZBOT, X.data(), Y.data(), n, row.data() + iv, row.data() + ib, nl, M.LDEPTH);
                // The two points of the segment the arrow sits on, and the
                // model's point it points away from.
                const std::size_t a = std::size_t(value ? 2 * (m - iv) - 2 : 2 * (m - ib) - 1), b = a + 1;
                real ax, ay, bx, by, fx, fy;
                plot(X[a], Y[a], ax, ay);
                plot(X[b], Y[b], bx, by);
                const real tx = (ax + bx) / 2, ty = (ay + by) / 2;
                plot(X0[a], Y0[a], fx, fy);
                if (value) {
                    real gx, gy;
                    plot(X0[b], Y0[b], gx, gy);
                    fx = (fx + gx) / 2, fy = (fy + gy) / 2;
                }
                // Along the value axis for a value, the depth axis for an interface.
                const bool alongx = value != ondata;
                const real d = alongx ? tx - fx : ty - fy;
                if (!(std::fabs(d) > 1e-4f) || !std::isfinite(tx) || !std::isfinite(ty)) continue;
                const real ux = alongx ? (d > 0 ? 1.0f : -1.0f) : 0, uy = alongx ? 0 : (d > 0 ? 1.0f : -1.0f);
                const real hx[3] = {tx - OPENARROW * ux - OPENBARB * uy, tx, tx - OPENARROW * ux + OPENBARB * uy};
                const real hy[3] = {ty - OPENARROW * uy + OPENBARB * ux, ty, ty - OPENARROW * uy - OPENBARB * ux};
                SETPEN(PLOTPENS.EQUIV);
                DS_PLOT_PL(hx, hy, 3, 0, 0, G);
            }
        }
    }
};

}  // namespace

void MDL2LIN(const real& ZTOP, const real& ZBOT, real* X, real* Y, integer& N, const real* VAL, const real* BND,
             const integer& NL, const logical& LDEPTH) {
    N = 0;
    real z = 0;
    for (integer i = 1; i <= NL; ++i) {
        X[N] = VAL[i - 1];
        Y[N] = z < ZTOP ? ZTOP : z;
        ++N;
        real zn;
        if (i < NL) zn = LDEPTH && i > 1 ? BND[i - 1] : z + BND[i - 1];
        else zn = ZBOT;
        if (zn > ZBOT) zn = ZBOT;
        X[N] = VAL[i - 1];
        Y[N] = zn < ZTOP ? ZTOP : zn;
        ++N;
        z = zn;
    }
}

void PLOTMODELSECTIONS(const SOUNDING& S, const SOUNDING& SM, GNFRAME2& FRAME, const logical& LLAYER,
                       const logical& LEQV, const logical& LSMOO, const logical& LEQVSM) {
    if (S.M.NLAYER <= 0 && SM.M.NLAYER <= 0) return;
    kit::KitLineStyle(PLOTSET.LINEWIDTH, 5 * PLOTSET.LINEWIDTH);
    SETPEN(PLOTPENS.FRAME);

    // The MT depth curves depend on the data alone: built once for all panels.
    const bool mt = LISLANDMT(S.STYPE);
    std::vector<real> bostick, niblett;
    integer nbostick = 0, nniblett = 0;
    if (mt && VIEW.LBOSTICK) MTDEPTHCURVE(S, MTCURVE::BOSTICK, bostick, nbostick);
    if (mt && VIEW.LNIBLETT) MTDEPTHCURVE(S, MTCURVE::NIBLETT, niblett, nniblett);

    const bool ondata = VIEW.LMODONDAT;
    for (integer K = 1; K <= model_panels(S); ++K) {
        GNFRAME& G = FRAME(K);
        const real xaxis = real(G.NDIVX) * G.XLEN, yaxis = real(G.NDIVY) * G.YLEN;
        PLOTXY(G.XORG, G.YORG, -3);
        PCLIP(std::min<real>(0, xaxis), std::max<real>(0, xaxis), std::min<real>(0, yaxis),
              std::max<real>(0, yaxis));
        Panel p{G, 0, 0, ondata, {}, {}};
        if (ondata) {
            // Depth along the data panel's x axis.
            p.ZTOP = decade(G.IEXPX);
            p.ZBOT = decade(G.IEXPX + G.NDIVX);
        } else if (G.LLOGY) {
            p.ZTOP = decade(G.IEXPY);
            p.ZBOT = decade(G.IEXPY + G.NDIVY);
        } else {
            p.ZTOP = 0;
            p.ZBOT = G.YMIN;
        }

        if (LLAYER) p.model(S, K, LEQV, PLOTPENS.LAYERED);
        if (SM.M.NLAYER > 0 && SM.LSYNTH && LSMOO) p.model(SM, K, LEQVSM, PLOTPENS.SMOOTH);
        if (nbostick > 2)
            p.line(bostick.data(), bostick.data() + nbostick, nbostick, true, PLOTPENS.BOSTICK, false);
        if (nniblett > 2)
            p.line(niblett.data(), niblett.data() + nniblett, nniblett, true, PLOTPENS.NIBLETT, false);
    }
    PLOTXY(0, 0, 3);
}

void PLTMDL(SOUNDING& S, SOUNDING& SM, GNFRAME2& FRAME, logical LLAYER, logical LEQV, logical LSMOO,
            logical LEQVSM) {
    if (S.M.NLAYER <= 0 && SM.M.NLAYER <= 0) return;
    kit::KitLineStyle(PLOTSET.LINEWIDTH, 5 * PLOTSET.LINEWIDTH);
    for (integer K = 1; K <= model_panels(S); ++K) {
        GNFRAME& G = FRAME(K);
        G.LTICKMAX = true;
        G.TICKMAX = 0.16f;
        if (VIEW.LMODONDAT) {
            PLOTXY(G.XORG, G.YORG, -3);
            continue;
        }
        PANELFRAME(G, G.TICKMAX);
        const real xaxis = real(G.NDIVX) * G.XLEN;
        real yaxis = real(G.NDIVY) * G.YLEN;
        const fstr<40> depth = CAPTIONFOR(AXISCAPTIONS::CLDEPT, S);
        if (G.LYAXIS)
            caption(CAPTIONLEFTOF(G.XLEFT, PLOTSET.HIMODV, 0.5f) + PLOTSET.OFFMODV, yaxis / 2, PLOTSET.HIMODV, depth, 90);
        if (G.LYAXIS2)
            caption(G.XRIGHT + 0.5f * PLOTSET.HIMODV - PLOTSET.OFFMODV, yaxis / 2, PLOTSET.HIMODV, depth, 90);
        if (G.LXAXIS) {
            const integer which = LISEMC(SM.STYPE) ? AXISCAPTIONS::COND
                                  : K == 1                             ? AXISCAPTIONS::CLRESM
                                                                       : AXISCAPTIONS::CLPFEM;
            caption(xaxis / 2, G.YBELOW - 0.75f * PLOTSET.HIMODH + PLOTSET.OFFMODH, PLOTSET.HIMODH,
                    CAPTIONFOR(which, S), 0);
        }
        // The depth axis runs down from the top of the panel whatever the
        // frame held.
        if (G.LLOGY) {
            G.YLEN = -std::fabs(G.YLEN);
            FINDASY(G);
            yaxis = real(G.NDIVY) * G.YLEN;
            PCLIP(0, xaxis, yaxis, 0);
        }
    }
    PLOTMODELSECTIONS(S, SM, FRAME, LLAYER, LEQV, LSMOO, LEQVSM);
}

void PLTMDLINTERIM(SOUNDING& S, SOUNDING& SM, GNFRAME2& FRAME, logical LLAYER, logical LEQV, logical LSMOO,
                   logical LEQVSM) {
    PLTMDL(S, SM, FRAME, LLAYER, LEQV, LSMOO, LEQVSM);
    if (S.M.NLAYER <= 0 && SM.M.NLAYER <= 0) return;
    // Above the model's panels, where no caption is; with the model on the
    // data, inside the top of the data panel at its right, clear of the
    // sounding's name above it.
    const GNFRAME& first = FRAME(1);
    const GNFRAME& last = FRAME(model_panels(S) > 1 && !VIEW.LMODONDAT ? 2 : 1);
    const real left = first.XORG, right = last.XORG + real(last.NDIVX) * std::fabs(last.XLEN);
    PLOTXY(0, 0, -3);
    SETPEN(PLOTPENS.FRAME);
    const std::string text = "Interim model: still calculating";
    const integer n = integer(text.size());
    if (VIEW.LMODONDAT) {
        const real top = first.YORG + real(first.NDIVY) * std::fabs(first.YLEN);
        SYMBOR(right - INTERIMHEIGHT, top - 2 * INTERIMHEIGHT, INTERIMHEIGHT, text, 0, n);
    } else {
        // The depth axis runs down from the panel's origin at its top.
        CENTSYLIMIT((left + right) / 2, first.YORG + 2 * INTERIMHEIGHT, INTERIMHEIGHT, text, 0, n, right - left);
    }
}

}  // namespace qv
