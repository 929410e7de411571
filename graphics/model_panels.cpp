#include "graphics/model_panels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/model_scale.h"
#include "graphics/mt_depth_curves.h"
#include "graphics/page_layout.h"
#include "graphics/panel_values.h"
#include "graphics/view_settings.h"
#include "guilib/axes.h"
#include "guilib/curves.h"
#include "guilib/plotter.h"
#include "kit/draw.h"
#include "lib/graph_frame.h"
#include "lib/strings.h"
#include "inversion/equivalence.h"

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

// Parameter M of R's model as the report's bounds table names it: its group
// ("RHO", "COND" for conductivity data, "IP", "THICK" or "DEPTH") and its
// number in the group.
std::string PARAMLABEL(const SOUNDING& R, integer M) {
    const integer nl = R.M.NLAYER, values = R.M.NPROP * nl;
    if (M <= nl) return (LISEMC(R.STYPE) ? "COND " : "RHO ") + std::to_string(M);
    if (M <= values) return "IP " + std::to_string(M - nl);
    return (R.M.LDEPTH ? "DEPTH " : "THICK ") + std::to_string(M - values);
}

// A bound as the report prints it: rounded to the digits shown, in the
// exponent form far from 1.
std::string BOUNDTEXT(real V) {
    char text[15];
    integer n = 0;
    FMTFN(text, 15, V, n);
    std::string t(text, std::size_t(n));
    const std::size_t a = t.find_first_not_of(' ');
    return a == std::string::npos ? t : t.substr(a);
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
        // The layers above the top of the depth axis or below its bottom are
        // held there: drawn, their steps would run along the frame as though
        // their values lay on it. The line starts at the last point held at
        // the top and ends at the first one held at the bottom.
        integer first = 0, last = n - 1;
        while (first + 1 < n && Y[std::size_t(first + 1)] <= ZTOP) ++first;
        for (integer i = first; i < n; ++i)
            if (Y[std::size_t(i)] >= ZBOT) {
                last = i;
                break;
            }
        if (last <= first) return;
        SETPEN(pen);
        const real dash = dashed ? DASH : 0, gap = dashed ? DASHGAP : 0;
        const real *x = X.data() + first, *y = Y.data() + first;
        const integer m = last - first + 1;
        if (ondata) DS_PLOT(y, x, m, dash, gap, G);
        else DS_PLOT(x, y, m, dash, gap, G);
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
    // step of the interface whose thickness or depth it is; where that lies
    // past the panel, at the panel's edge. In the equivalent models' pen.
    // The bounds whose equivalent models run past the panel there are noted
    // in PAST ("RHO 2 to 0.0223"), for the panel to say where they go.
    void opens(const SOUNDING& R, integer K) {
        const MODEL& M = R.M;
        const integer nl = M.NLAYER, iv = (K - 1) * nl, ib = M.NPROP * nl;
        std::vector<real> row, X0(std::size_t(2 * nl)), Y0(std::size_t(2 * nl));
        integer n0 = 0;
        MDL2LIN(ZTOP, ZBOT, X0.data(), Y0.data(), n0, M.PAR.data() + iv, M.PAR.data() + ib, nl, M.LDEPTH);
        // The panel in plot units about its origin, a hair wider so that a
        // tip on the frame is inside.
        const real xaxis = real(G.NDIVX) * G.XLEN, yaxis = real(G.NDIVY) * G.YLEN;
        const real xlo = std::min<real>(0, xaxis), xhi = std::max<real>(0, xaxis);
        const real ylo = std::min<real>(0, yaxis), yhi = std::max<real>(0, yaxis);
        const real slack = 1.0e-3f * std::max(xhi - xlo, yhi - ylo);
        for (integer m = 1; m <= M.NPAR; ++m) {
            const bool value = m > iv && m <= iv + nl, boundary = m > ib;
            if (!value && !boundary) continue;
            for (const bool upper : {true, false}) {
                const integer k = upper ? 2 * m - 1 : 2 * m;
                if (!LEQUIVROW(R, k)) continue;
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
                plot(X0[a], Y0[a], fx, fy);
                if (value) {
                    real gx, gy;
                    plot(X0[b], Y0[b], gx, gy);
                    fx = (fx + gx) / 2, fy = (fy + gy) / 2;
                }
                // Along the value axis for a value, the depth axis for an
                // interface. Across it the arrow sits at the middle of the
                // part of its segment the panel shows (the step of an
                // interface whose layer's value lies off the panel too).
                const bool alongx = value != ondata;
                const real clo = alongx ? ylo : xlo, chi = alongx ? yhi : xhi;
                const real c1 = alongx ? ay : ax, c2 = alongx ? by : bx;
                if (!std::isfinite(c1) || !std::isfinite(c2) || std::max(c1, c2) < clo - slack ||
                    std::min(c1, c2) > chi + slack)
                    continue;
                const real across = (std::clamp(c1, clo, chi) + std::clamp(c2, clo, chi)) / 2;
                real tx = alongx ? (ax + bx) / 2 : across, ty = alongx ? across : (ay + by) / 2;
                const real d = alongx ? tx - fx : ty - fy;
                if (!(std::fabs(d) > 1e-4f) || !std::isfinite(tx) || !std::isfinite(ty)) continue;
                // A bound past the panel's edge along the arrow's axis: the
                // arrow stands on the edge.
                real& along = alongx ? tx : ty;
                const real lo = alongx ? xlo : ylo, hi = alongx ? xhi : yhi;
                const bool past = along < lo - slack || along > hi + slack;
                if (past) PAST.push_back(PARAMLABEL(R, m) + " to " + BOUNDTEXT(row[std::size_t(m - 1)]));
                if (!BOUNDOPEN(R, m, upper)) continue;
                along = std::clamp(along, lo, hi);
                const real ux = alongx ? (d > 0 ? 1.0f : -1.0f) : 0, uy = alongx ? 0 : (d > 0 ? 1.0f : -1.0f);
                const real hx[3] = {tx - OPENARROW * ux - OPENBARB * uy, tx, tx - OPENARROW * ux + OPENBARB * uy};
                const real hy[3] = {ty - OPENARROW * uy + OPENBARB * ux, ty, ty - OPENARROW * uy - OPENBARB * ux};
                SETPEN(PLOTPENS.EQUIV);
                DS_PLOT_PL(hx, hy, 3, 0, 0, G);
            }
        }
    }

    // The bounds of the models drawn whose equivalent models run past the
    // panel (opens).
    std::vector<std::string> PAST;
};

// Model panel F as the drawing lays it out: transforms set, a logarithmic
// depth axis running down from the top.
GNFRAME laid(const GNFRAME& F) {
    GNFRAME G = F;
    FINDASX(G);
    if (G.LLOGY) G.YLEN = -std::fabs(G.YLEN);
    FINDASY(G);
    return G;
}

// The model panels follow the model while they hold the axes the automatic
// scaling chose: a model typed, or run forward, past them rescales them, as
// a rescale after a computation would. Axes the user set stay, and the
// panels say what runs past them. Axes a sounding file brought with it are
// the automatic ones when the scaling would choose them for the model they
// came with.
void follow(SOUNDING& S, SOUNDING& SM, GNFRAME2& FRAME, const logical& LLAYER, const logical& LSMOO) {
    const integer np = model_panels(S);
    bool off = false;
    for (integer K = 1; K <= np; ++K) off = off || MODELOFFPLOT(S, SM, laid(FRAME(K)), K, LLAYER, LSMOO).off();
    const bool automatic = MDLAUTO.LSET && SAMEMODELAXES(FRAME, MDLAUTO.FRAME, np);
    if (off && automatic) {
        MODELRESCALE1D(S, SM, FRAME, FRAME);
    } else if (!off && !automatic) {
        const MODELRANGES ranges = MDLRANGE;
        const MODELAUTOAXES before = MDLAUTO;
        GNFRAME2 trial = FRAME;
        MODELRESCALE1D(S, SM, trial, trial);
        MDLRANGE = ranges;
        MDLAUTO = before;
        if (SAMEMODELAXES(trial, FRAME, np)) MDLAUTO = {true, FRAME};
    }
}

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
        Panel p{G, 0, 0, ondata, {}, {}, {}};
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
        // Where the equivalent models go that the panel leaves out: the
        // scaling keeps the model's room, and a bound decades away is named.
        EQUIVPASTSAY(G, p.PAST, ondata ? 1 : 0);
        if (nbostick > 2)
            p.line(bostick.data(), bostick.data() + nbostick, nbostick, true, PLOTPENS.BOSTICK, false);
        if (nniblett > 2)
            p.line(niblett.data(), niblett.data() + nniblett, nniblett, true, PLOTPENS.NIBLETT, false);
        // On the data panels, a line further in than the data's own note.
        OFFPLOTSAY(G, "Model", MODELOFFPLOT(S, SM, G, K, LLAYER, LSMOO), ondata ? 1 : 0);
    }
    PLOTXY(0, 0, 3);
}

OFFPLOT MODELOFFPLOT(const SOUNDING& S, const SOUNDING& SM, const GNFRAME& G, integer K, const logical& LLAYER,
                     const logical& LSMOO) {
    OFFPLOT note;
    // Plot axis 0 is x, 1 is y; depth runs along x with the model on the data.
    const integer dep = VIEW.LMODONDAT ? 0 : 1, val = 1 - dep;
    const real ends[2] = {real(G.NDIVX) * G.XLEN, real(G.NDIVY) * G.YLEN};
    real lo[2], hi[2];
    for (integer a = 0; a < 2; ++a) {
        // A layer on the frame's edge is drawn; only a clear way past is not.
        const real slack = 1.0e-3f * std::fabs(ends[a]);
        lo[a] = std::min<real>(0, ends[a]) - slack;
        hi[a] = std::max<real>(0, ends[a]) + slack;
    }
    auto plotted = [&](integer a, real v) { return a == 0 ? PLOFX(v, G) : PLOFY(v, G); };
    auto judge = [&](const SOUNDING& R) {
        const MODEL& M = R.M;
        if (!MODELVALUESOK(M) || M.NPAR <= 0 || K > M.NPROP) return;
        const integer nl = M.NLAYER, iv = (K - 1) * nl, ib = M.NPROP * nl;
        bool low[2] = {false, false}, high[2] = {false, false}, inside = false;
        real z = 0;
        for (integer i = 1; i <= nl; ++i) {
            // The layer's depth range as MDL2LIN steps it, the last one down
            // without end.
            const real zn = i == nl ? FLT_MAX : M.LDEPTH && i > 1 ? M.PAR(ib + i) : z + M.PAR(ib + i);
            const real v = M.PAR(iv + i);
            const real p1 = plotted(dep, z), p2 = plotted(dep, zn);
            z = zn;
            if (!std::isfinite(v) || !std::isfinite(zn)) continue;
            if (std::max(p1, p2) < lo[dep]) {
                low[dep] = true;
            } else if (std::min(p1, p2) > hi[dep]) {
                high[dep] = true;
            } else {
                const real pv = plotted(val, v);
                if (pv < lo[val]) low[val] = true;
                else if (pv > hi[val]) high[val] = true;
                else inside = true;
            }
        }
        note.take(high[1], low[1], low[0], high[0], inside);
    };
    if (LLAYER) judge(S);
    if (SM.M.NLAYER > 0 && SM.LSYNTH && LSMOO) judge(SM);
    return note;
}

void PLTMDL(SOUNDING& S, SOUNDING& SM, GNFRAME2& FRAME, logical LLAYER, logical LEQV, logical LSMOO,
            logical LEQVSM) {
    if (S.M.NLAYER <= 0 && SM.M.NLAYER <= 0) return;
    if (!VIEW.LMODONDAT) follow(S, SM, FRAME, LLAYER, LSMOO);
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
