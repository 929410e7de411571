/*
 * Maps mouse positions onto the layered model. NEARMODEL scans PAR for the value or boundary
 * closest to the cursor on the panel under it. RUBBERMODEL writes the cursor's world position into
 * one element and redraws that panel's step line in exclusive-or mode. Both use the data frames
 * when VIEW.LMODONDAT is set, where depth runs along x and the value along y. Otherwise they use
 * the model frames, where the value runs along x and depth runs down. The index NEARMODEL returns
 * in INEAR is the IPAR that RUBBERMODEL takes.
 */
#include "graphics/model_edit.h"

#include <cmath>
#include <vector>

#include "graphics/model_panels.h"
#include "graphics/panel_values.h"
#include "graphics/view_settings.h"
#include "guilib/curves.h"
#include "guilib/plotter.h"
#include "lib/graph_frame.h"

namespace qv {

namespace {

// Pick distance in page units; a candidate out of position gets NOPICK.
constexpr real PICK = 0.1f;
constexpr real NOPICK = 99.0f;
// The rubber band: dash and (practically no) gap.
constexpr real RUBBERDASH = 0.03f;
constexpr real RUBBERGAP = 0.0001f;

real XAXISLENGTH(const GNFRAME& G) { return real(G.NDIVX) * G.XLEN; }
real YAXISLENGTH(const GNFRAME& G) { return real(G.NDIVY) * G.YLEN; }

// Inclusive at both ends and indifferent to which of A and B is larger.
bool BETWEEN(real v, real a, real b) { return (a <= v && v <= b) || (b <= v && v <= a); }

// The position relative to the panel's origin, and whether it lies on the
// panel: a data panel runs up from its origin, a model panel down.
bool ONPANEL(const GNFRAME& G, real x, real y, bool ondata, real& dx, real& dy) {
    dx = x - G.XORG;
    dy = y - G.YORG;
    // The y test depends on direction: a model panel's axis length is non-positive, so dy must lie
    // between it and 0.
    if (!(0 <= dx && dx <= XAXISLENGTH(G))) return false;
    const real yl = YAXISLENGTH(G);
    return ondata ? (0 <= dy && dy <= yl) : (yl <= dy && dy <= 0);
}

real POW10(integer e) { return std::pow(10.0f, real(e)); }

}  // namespace

void NEARMODEL(const integer& MOUSEX, const integer& MOUSEY, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME,
               SOUNDING& S, integer& INEAR, integer& IPANEL) {
    INEAR = 0;
    IPANEL = 0;
    const MODEL& M = S.M;
    if (!MODELVALUESOK(M)) return;
    const bool ondata = VIEW.LMODONDAT;
    GNFRAME2& F = ondata ? DATAFRAME : MODELFRAME;
    real x = 0, y = 0, dx = 0, dy = 0;
    mouse_to_page(MOUSEX, MOUSEY, x, y);

    integer panel = 1;
    // Panel 2 is tried only for a model with IP values; dx and dy keep the offsets from whichever
    // panel was last tested.
    if (!ONPANEL(F(1), x, y, ondata, dx, dy)) {
        if (M.NPROP < 2 || !ONPANEL(F(2), x, y, ondata, dx, dy)) return;
        panel = 2;
    }
    IPANEL = panel;
    const GNFRAME& G = F(panel);
    const integer NL = M.NLAYER;
    const integer NVAL = M.NPROP * NL;
    const integer IB = NVAL + 1;
    const Array1<real>& PAR = M.PAR;

    // Only a candidate strictly nearer than PICK wins, and a tie keeps the earlier, lower J.
    real best = PICK;
    real z = 0;
    integer i = 0;
    bool firstboundary = true;
    // On panel 1 the IP values are skipped but the boundaries are visited. On panel 2 the
    // resistivities are skipped and the loop stops at the first boundary, so boundaries are picked
    // only on panel 1.
    for (integer J = 1; J <= M.NPAR; ++J) {
        const bool value = J <= NVAL;
        if (panel == 2) {
            if (J <= NL) continue;
            if (!value) break;
        } else if (value && J > NL) {
            continue;
        }
        real d = NOPICK;
        if (value) {
            ++i;
            // The last layer is a half-space with no bottom, so only its top limits the pick.
            const bool hasbottom = i < NL;
            real bottom = z;
            // Example with thicknesses 5 and 10: layer 2 spans depth 5 to 15.
            if (hasbottom) bottom = M.LDEPTH ? PAR(IB + i - 1) : z + PAR(IB + i - 1);
            if (ondata) {
                d = std::fabs(dy - PLOFY(PAR(J), G));
                if (dx < PLOFX(z, G) || (hasbottom && dx > PLOFX(bottom, G))) d = NOPICK;
            } else {
                d = std::fabs(dx - PLOFX(PAR(J), G));
                // On a model panel dy and the plotted depths are non-positive, so both are negated
                // before comparing.
                const real below = -dy;
                if (below < -PLOFY(z, G) || (hasbottom && below > -PLOFY(bottom, G))) d = NOPICK;
            }
            if (hasbottom) z = bottom;
        } else {
            // The value pass left z at the last layer's top; boundary depths are summed again from
            // the surface.
            if (firstboundary) {
                z = 0;
                firstboundary = false;
            }
            // Boundary k is the bottom of layer k and joins resistivities PAR(k) and PAR(k+1).
            const integer k = J - NVAL;
            const real zb = M.LDEPTH ? PAR(J) : z + PAR(J);
            if (ondata) {
                d = std::fabs(dx - PLOFX(zb, G));
                if (!BETWEEN(dy, PLOFY(PAR(k), G), PLOFY(PAR(k + 1), G))) d = NOPICK;
            } else {
                d = std::fabs(dy - PLOFY(zb, G));
                if (!BETWEEN(dx, PLOFX(PAR(k), G), PLOFX(PAR(k + 1), G))) d = NOPICK;
            }
            z = zb;
        }
        if (d < best) {
            best = d;
            INEAR = J;
        }
    }
}

void RUBBERMODEL(SOUNDING& S, const integer& IPAR, const integer& MOUSEX, const integer& MOUSEY, GNFRAME& DFRAME,
                 GNFRAME& MFRAME) {
    MODEL& M = S.M;
    if (IPAR < 1 || IPAR > M.NPAR || !MODELVALUESOK(M)) return;
    XORSAVE();
    XORON();

    const integer NL = M.NLAYER;
    const integer NVAL = M.NPROP * NL;
    const integer IB = NVAL + 1;
    // The line drawn is the IP block when an IP value moves; for resistivities and boundaries it
    // is the resistivity block.
    const integer IV = (M.NPROP >= 2 && IPAR > NL && IPAR <= NVAL) ? NL + 1 : 1;
    const bool ondata = VIEW.LMODONDAT;
    GNFRAME& G = ondata ? DFRAME : MFRAME;

    real x = 0, y = 0;
    mouse_to_page(MOUSEX, MOUSEY, x, y);
    real D = 0, V = 0, ZTOP = 0, ZBOT = 0;
    if (ondata) {
        D = XOFPL(x, G);
        V = YOFPL(y, G);
        PCLIP(0, XAXISLENGTH(G), 0, YAXISLENGTH(G));
        if (G.LLOGX) {
            ZTOP = POW10(G.IEXPX);
            ZBOT = POW10(G.IEXPX + G.NDIVX);
        } else {
            ZTOP = G.XMIN;
            ZBOT = G.XMIN + real(G.NDIVX) * G.XSTEP;
        }
    } else {
        V = XOFPL(x, G);
        D = YOFPL(y, G);
        // A logarithmic model panel runs down from its origin, hence the clip from the negative
        // axis length to 0.
        if (G.LLOGY) {
            PCLIP(0, XAXISLENGTH(G), YAXISLENGTH(G), 0);
            ZTOP = POW10(G.IEXPY);
            ZBOT = POW10(G.IEXPY + G.NDIVY);
        } else {
            PCLIP(0, XAXISLENGTH(G), 0, YAXISLENGTH(G));
            ZTOP = 0;
            ZBOT = G.YMIN;
        }
    }

    Array1<real>& PAR = M.PAR;
    if (IPAR <= NVAL) {
        PAR(IPAR) = V;
    } else if (!M.LDEPTH) {
        // Thicknesses: the layers below keep theirs and move with the boundary.
        real above = 0;
        // Example with thicknesses 5 and 10: moving the second boundary to depth 12 gives above =
        // 5 and T = 7.
        for (integer k = IB; k < IPAR; ++k) above += PAR(k);
        const real T = D - above;
        if (T > 0) PAR(IPAR) = T;
    } else {
        // Depths stay strictly increasing, and below the surface.
        bool ok = D > 0;
        // With two layers there is one boundary, so only D > 0 is checked.
        if (NL > 2) {
            if (IPAR == IB) ok = ok && D < PAR(IPAR + 1);
            else if (IPAR == M.NPAR) ok = ok && D > PAR(IPAR - 1);
            else ok = ok && PAR(IPAR - 1) < D && D < PAR(IPAR + 1);
        }
        if (ok) PAR(IPAR) = D;
    }

    std::vector<real> X(std::size_t(2 * NL)), Y(std::size_t(2 * NL));
    integer N = 0;
    // A single layer has no boundaries, so no boundary pointer is passed.
    MDL2LIN(ZTOP, ZBOT, X.data(), Y.data(), N, &PAR(IV), NL > 1 ? &PAR(IB) : nullptr, NL, M.LDEPTH);
    SETPEN(PLOTPENS.EQUIV);
    if (ondata) DS_PLOT(Y.data(), X.data(), N, RUBBERDASH, RUBBERGAP, G);
    else DS_PLOT(X.data(), Y.data(), N, RUBBERDASH, RUBBERGAP, G);
    XORRESTORE();
}

}  // namespace qv
