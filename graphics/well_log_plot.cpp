/*
 * Scales, lays out, draws and picks in the well-log window's two panels, which share one depth
 * axis. SCALE_LOG fills the stored pair of frames from a log. Every later call first passes those
 * frames through LOGLAYOUT, which widens a panel shown alone over both panels' width, so drawing,
 * picking and zooming all measure against the same transforms. PLOTLOG draws each shown panel from
 * its own origin and clips curves and model lines to it. LOGZOOM writes the zoomed ranges back
 * while keeping the stored widths, then gives the other panel the same depth axis.
 */
#include "graphics/well_log_plot.h"

#include <algorithm>
#include <cmath>

#include "graphics/grid_lines.h"
#include "graphics/page_layout.h"
#include "graphics/view_settings.h"
#include "guilib/axes.h"
#include "guilib/curves.h"
#include "guilib/plotter.h"
#include "guilib/zoombox.h"
#include "kit/draw.h"
#include "kit/kit_app.h"
#include "lib/graph_frame.h"
#include "lib/numerics.h"
#include "lib/spline.h"
#include "lib/strings.h"

namespace qv {

namespace {

// Where the panels stand on the 10 by 8 page and how large they are.
constexpr real LOGX = 1.25f, CONDX = 5.25f, TOPY = 7.25f, PANELWIDE = 4, PANELHIGH = 6;
constexpr real TICK = 0.12f;
// The pens of what the window draws besides frames and grids.
constexpr integer CURVEPEN = 1, MODELPEN = 7;

template <std::size_t L>
void caption(real X, real Y, real H, const fstr<L>& TEXT, real ANG) {
    // INDSTR gives the text's used length, so a blank caption draws nothing.
    const integer n = INDSTR(TEXT);
    if (n > 0) CENTSY(X, Y, H, TEXT.view(), ANG, n);
}

// A straight stroke in panel G, whose origin is the plotter's, kept inside
// its clip window: after a zoom a layer's line or a segment's fit may reach
// beyond the panel, over its numbers and captions.
void stroke(real x1, real y1, real x2, real y2, GNFRAME& G) {
    // Pen 3 moves without drawing and pen 2 draws, both through the clip window set by CLIPPANEL.
    PLOTCP(x1, y1, 3, G);
    PLOTCP(x2, y2, 2, G);
}

// Clipping to panel G's axes.
void CLIPPANEL(const GNFRAME& G) {
    const real xaxis = real(G.NDIVX) * G.XLEN, yaxis = real(G.NDIVY) * G.YLEN;
    // YLEN is negative, so yaxis lies below 0; min and max order the bounds. For example, NDIVY 6
    // with YLEN -1 clips y to -6..0.
    PCLIP(0, xaxis, std::min<real>(0, yaxis), std::max<real>(0, yaxis));
}

// The frame, numbers, the depth caption (at DEPTHAT from the left or right
// edge, in text heights), the horizontal caption and the grid of panel G,
// and its clip window.
template <std::size_t L>
void panel(GNFRAME& G, real DEPTHAT, const fstr<L>& ACROSS, real HIGH, real OFF, logical MAJOR,
           logical MINOR) {
    PANELFRAME(G, TICK);
    const real xaxis = real(G.NDIVX) * G.XLEN, yaxis = real(G.NDIVY) * G.YLEN;
    const PLOTSETTINGS& P = PLOTSET;
    if (G.LYAXIS)
        caption(G.XLEFT - DEPTHAT * P.HILOGV + P.OFFLOGV, yaxis / 2, P.HILOGV, LOGCAPTIONS.DEPTH, 90);
    if (G.LYAXIS2)
        caption(G.XRIGHT + DEPTHAT * P.HILOGV - P.OFFLOGV, yaxis / 2, P.HILOGV, LOGCAPTIONS.DEPTH, 90);
    if (G.LXAXIS) caption(xaxis / 2, G.YBELOW - 1.5f * HIGH + OFF, HIGH, ACROSS, 0);
    CLIPPANEL(G);
    GNFRAME2 one;
    one(1) = G;
    // The grid is drawn after CLIPPANEL, so it stays within the axes.
    DRAWGRID(one, MAJOR, MINOR ? PLOTPENS.MINORGRID : 0, MINOR ? PLOTPENS.MINORGRID : 0, false, 1);
}

}  // namespace

void SCALE_LOG(GNFRAME2& LOGFRAME, const WELLLOGREC& W) {
    // The shortest of the count and the three arrays bounds every scan, so a short array is never
    // read past its end.
    const integer n = std::min({W.NSAMP, W.WLDEPTH.size(), W.WLRES.size(), W.WLCOND.size()});
    if (n <= 0) return;
    GNFRAME& G = LOGFRAME(1);

    real zmin = 1.0e30f, zmax = 0;
    FINDNX(W.WLDEPTH.data(), n, zmin, zmax);
    real rmin = 1.0e30f, rmax = -1.0e30f;
    GETNX(W.WLRES, n, rmin, rmax);

    G.LLOGX = true;
    integer E = 0, T = 0;
    LOGNX(rmin, rmax, E, T);
    // At least one decade. For example, if LOGNX returns E 0 and T 3, the axis has 3 decades from
    // XMIN 1.
    G.NDIVX = std::max(1, T - E);
    G.IEXPX = E;
    // An XSTEP of 0 is what GNGRID takes as a logarithmic axis, so it draws decade numbers instead
    // of linear ticks.
    G.XSTEP = 0;
    G.XMIN = real(std::pow(10.0, double(E)));
    G.LLOGY = false;
    LINNX(zmin, zmax, G.YMIN, G.YSTEP, G.NDIVY, G.IEXPY);

    // A log is one line even where its resistivity turns back.
    G.LNOBREAK = true;
    G.LXAXIS = true;
    G.LYAXIS2 = false;
    G.LYAXIS = true;
    G.XORG = LOGX;
    G.YORG = TOPY;
    G.XLEN = PANELWIDE / real(G.NDIVX);
    // A negative YLEN makes depth grow downward from TOPY, 6 units over NDIVY divisions.
    G.YLEN = -(PANELHIGH / real(std::max(1, G.NDIVY)));

    GNFRAME& C = LOGFRAME(2);
    // The copy shares the log panel's depth axis and vertical layout; only the x axis and the
    // origin are replaced.
    C = G;
    C.XORG = CONDX;
    C.LYAXIS = false;
    real cmin = 1.0e30f, cmax = -1.0e30f;
    GETNX(W.WLCOND, n, cmin, cmax);
    C.LLOGX = false;
    LINNX(cmin, cmax, C.XMIN, C.XSTEP, C.NDIVX, C.IEXPX);
    C.XLEN = PANELWIDE / real(std::max(1, C.NDIVX));
    FINDAS(G);
    FINDAS(C);
}

bool LOGPANELSHOWN() { return VIEW.LVIEWLOG || VIEW.LVIEWLOGLAYERED; }
bool CONDPANELSHOWN() { return VIEW.LVIEWCOND || VIEW.LVIEWCONDSEG; }

GNFRAME2 LOGLAYOUT(const GNFRAME2& LOGFRAME) {
    GNFRAME2 F = LOGFRAME;
    GNFRAME &G = F(1), &C = F(2);
    // For example, G with 4 divisions of 1 and C with 5 of 0.8 give 8, so a log panel shown alone
    // gets XLEN 2 and a conductance panel alone gets 1.6.
    const real both = real(G.NDIVX) * G.XLEN + real(C.NDIVX) * C.XLEN;
    const bool log = LOGPANELSHOWN(), cond = CONDPANELSHOWN();
    // Both NDIVX checks keep the division from dividing by zero.
    if (log && !cond && G.NDIVX >= 1) G.XLEN = both / real(G.NDIVX);
    if (cond && !log && C.NDIVX >= 1) {
        C.XLEN = both / real(C.NDIVX);
        C.XORG = G.XORG;
        C.LYAXIS = true;
    } else {
        C.LYAXIS = false;
    }
    FINDAS(G);
    FINDAS(C);
    return F;
}

void PLOTLOG(const WELLLOGREC& W, const GNFRAME2& LOGFRAME) {
    // The page starts before the check, so a window whose log fails WELLLOGOK is still cleared.
    PLOTXY(1.0f, 0.0f, 1);
    if (!WELLLOGOK(W)) return;
    GNFRAME2 F = LOGLAYOUT(LOGFRAME);
    const integer n = W.NSAMP;
    const PLOTSETTINGS& P = PLOTSET;
    const VIEWFLAGS& V = VIEW;
    kit::KitLineStyle(1, 5);

    if (LOGPANELSHOWN()) {
        GNFRAME& G = F(1);
        const real xaxis = real(G.NDIVX) * G.XLEN;
        panel(G, 1.0f, LOGCAPTIONS.RESIST, P.HILOGH, P.OFFLOGH, V.LGRIDJL, V.LGRIDNL);
        // The title stands above the panel, whose origin is its top.
        SETPEN(PLOTPENS.FRAME);
        // A pen of -3 sets the origin at the panel's top left, so the title's positive y puts it
        // above the frame.
        PLOTXY(G.XORG, G.YORG, -3);
        caption(xaxis / 2, 0.75f * P.HICNAME, P.HICNAME, W.WLNAME, 0);
        if (V.LVIEWLOG) {
            SETPEN(CURVEPEN);
            PLOTXY(G.XORG, G.YORG, -3);
            GNPLOT(W.WLRES.data(), W.WLDEPTH.data(), n, false, G);
        }
        if (V.LVIEWLOGLAYERED) {
            SETPEN(MODELPEN);
            // Dashed model lines; the solid style is restored once they are drawn.
            kit::KitLineStyle(3, 15);
            PLOTXY(G.XORG, G.YORG, -3);
            CLIPPANEL(G);
            for (const WLLAYER& l : WLLAYERS(W)) {
                const real x = PLOFX(l.RHO, G);
                // Each layer is a vertical stroke at its resistivity, from the depth of its TOP
                // sample to that of its BOTTOM sample.
                stroke(x, PLOFY(W.WLDEPTH(l.TOP), G), x, PLOFY(W.WLDEPTH(l.BOTTOM), G), G);
            }
            kit::KitLineStyle(1, 5);
        }
    }

    if (CONDPANELSHOWN()) {
        GNFRAME& C = F(2);
        panel(C, 0.5f, AXIS_CAPTIONS(AXISCAPTIONS::CUMCOND), P.HILOGC, P.OFFLOGC, V.LGRIDJC, V.LGRIDNC);
        if (V.LVIEWCOND) {
            SETPEN(CURVEPEN);
            PLOTXY(C.XORG, C.YORG, -3);
            GNPLOT(W.WLCOND.data(), W.WLDEPTH.data(), n, false, C);
        }
        if (V.LVIEWCONDSEG) {
            SETPEN(MODELPEN);
            PLOTXY(C.XORG, C.YORG, -3);
            CLIPPANEL(C);
            // Segment j runs from sample WLSEG(j) to WLSEG(j+1), and neighbours share their end
            // sample. For example, WLSEG 1, 10, 25 with NSEG 3 gives fits over samples 1..10 and
            // 10..25.
            for (integer j = 1; j < W.NSEG; ++j) {
                const integer a = W.WLSEG(j), b = W.WLSEG(j + 1);
                real A = 0, B = 1, fit = 0;
                // Depth is the abscissa, so the line gives conductance A + B times depth at each
                // end depth.
                REGRES(&W.WLDEPTH(a), &W.WLCOND(a), b - a + 1, A, B, fit);
                const real za = W.WLDEPTH(a), zb = W.WLDEPTH(b);
                stroke(PLOFX(A + B * za, C), PLOFY(za, C), PLOFX(A + B * zb, C), PLOFY(zb, C), C);
            }
        }
    }
    PLOTXY(0, 0, -3);
}

void LOGREDRAW(const WELLLOGREC& W, const GNFRAME2& LOGFRAME, integer LOGWIN) {
    kit::KitWindowSelect(LOGWIN);
    PLOTLOG(W, LOGFRAME);
}

integer LOGNEARSAMPLE(const WELLLOGREC& W, const GNFRAME2& LOGFRAME, real YP) {
    if (!WELLLOGOK(W)) return 0;
    const GNFRAME2 F = LOGLAYOUT(LOGFRAME);
    // Distances are measured against the log panel's transform. Both panels share the depth axis,
    // so this holds for a click in either panel.
    const real yc = YP - F(1).YORG;
    integer found = 0;
    real best = LOGPICK;
    for (integer i = 1; i <= W.NSAMP; ++i) {
        const real d = std::fabs(yc - PLOFY(W.WLDEPTH(i), F(1)));
        // The strict comparison keeps the first of equal distances; best starts at LOGPICK, so a
        // farther sample leaves 0.
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

integer LOGNEARBOUNDARY(const WELLLOGREC& W, const GNFRAME2& LOGFRAME, real XP, real YP) {
    if (!WELLLOGOK(W) || !CONDPANELSHOWN()) return 0;
    const GNFRAME2 F = LOGLAYOUT(LOGFRAME);
    const GNFRAME& C = F(2);
    const real xc = XP - C.XORG, yc = YP - C.YORG;
    integer found = 0;
    real best = LOGPICK;
    // Only inner boundaries can be picked; the first and the last are skipped.
    for (integer j = 2; j < W.NSEG; ++j) {
        const integer k = W.WLSEG(j);
        const real d = std::hypot(xc - PLOFX(W.WLCOND(k), C), yc - PLOFY(W.WLDEPTH(k), C));
        if (d < best) {
            best = d;
            found = j;
        }
    }
    return found;
}

void LOGZOOM(GNFRAME2& LOGFRAME, integer MX1, integer MY1, integer MX2, integer MY2) {
    GNFRAME2 F = LOGLAYOUT(LOGFRAME);
    // The midpoint in kit units, divided by 1000, gives the page's 10 units across.
    const real xm = (real(MX1) + real(MX2)) / 2 * 10.0f / 10000.0f;
    const integer k = !LOGPANELSHOWN() ? 2 : !CONDPANELSHOWN() ? 1 : xm >= F(2).XORG ? 2 : 1;
    GNFRAME& G = LOGFRAME(k);
    const GNFRAME& Z = F(k);
    if (G.NDIVX < 1 || G.NDIVY < 1) return;
    const real across = real(G.NDIVX) * G.XLEN;
    // The box is read through the laid-out copy, so it maps with the transforms that were drawn.
    ZOOMBOX(MX1, MY1, MX2, MY2, F(k));
    // The panel drawn alone is widened over both; the frame keeps its own width.
    G.XMIN = Z.XMIN;
    G.XSTEP = Z.XSTEP;
    G.NDIVX = Z.NDIVX;
    G.IEXPX = Z.IEXPX;
    // The stored width stays the same. For example, a width of 4 zoomed to 5 divisions gives XLEN
    // 0.8.
    G.XLEN = across / real(std::max(1, Z.NDIVX));
    COPYYAXIS(G, Z);
    // 3 - k is the other panel, which takes the zoomed depth axis.
    COPYYAXIS(LOGFRAME(3 - k), G);
    FINDAS(LOGFRAME(1));
    FINDAS(LOGFRAME(2));
}

}  // namespace qv
