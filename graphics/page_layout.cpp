/*
 * Sets the page positions and per-division lengths of the data and model frames, and redraws the
 * main window from them. DATARESCALE1D scales the data axes through SCALE_X and SCALE_Y, then
 * places the upper panel and sizes the lower one. MODELRESCALE1D scales the model axes, then calls
 * MODINCH to place the model panels. REFRESH1D only draws from frames already laid out, so a
 * rescale must come before it when data or model change. PANELFRAME draws one panel's frame and
 * sets its transforms.
 */
#include "graphics/page_layout.h"

#include <algorithm>
#include <cmath>

#include "graphics/data_panels.h"
#include "graphics/data_scale.h"
#include "graphics/grid_lines.h"
#include "graphics/model_panels.h"
#include "graphics/model_scale.h"
#include "graphics/view_settings.h"
#include "guilib/axes.h"
#include "guilib/plotter.h"
#include "kit/draw.h"
#include "kit/kit_app.h"
#include "lib/graph_frame.h"
#include "lib/messages.h"
#include "sounding/record_shape.h"

namespace qv {

namespace {

// Page positions (plot units) of the layout.
constexpr real LEFT = 1.25f, BOTTOM = 1.25f, SPLIT = 3.25f, MTRIGHT = 6.25f;
constexpr real DATAWIDE = 5.0f, ONDATAWIDE = 8.5f, FULLHIGH = 6.0f, UPPERHIGH = 4.0f, LOWERHIGH = 2.0f,
               HIDDENHIGH = 3.0f;
constexpr real MODELLEFT = 7.25f, MODELSPLIT = 8.5f, MODELWIDE = 2.5f, MODELHALF = 1.25f;

// A count of cycles or divisions as a divisor: at least 1.
real count(integer n) { return real(std::max<integer>(n, 1)); }

// Lengths are per division: a panel 6 units high over 3 divisions gets YLEN 2. A negative width
// gives a negative XLEN, an axis that runs leftward from the origin.
void place(GNFRAME& G, real xorg, real yorg, real xwide, real yhigh) {
    G.XORG = xorg;
    G.YORG = yorg;
    G.XLEN = xwide / count(G.NDIVX);
    G.YLEN = yhigh / count(G.NDIVY);
}

// The depth axis runs down from the top of the panel.
void downward(GNFRAME& G) {
    // With YLEN 2 over 3 divisions, YORG becomes 1.25 + 6 = 7.25 and YLEN becomes -2. The fabs
    // calls keep a second call from flipping the axis back.
    G.YORG = BOTTOM + std::fabs(G.YLEN) * count(G.NDIVY);
    G.YLEN = -std::fabs(G.YLEN);
}

}  // namespace

void DATARESCALE1D(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME) {
    GNFRAME& F1 = DATAFRAME(1);
    SCALE_X(F1, S, SM);
    // Only a lone panel numbers its x axis; with two panels the lower one does (F2.LXAXIS below).
    F1.LXAXIS = S.NPANEL == 1;
    F1.LYAXIS = true;
    F1.LYAXIS2 = false;
    F1.XORG = LEFT;
    F1.YORG = BOTTOM;

    const bool ondata = VIEW.LMODONDAT;
    const bool mt = LISLANDMT(S.STYPE);
    integer istat = 0;
    if (S.NPANEL == S.NCOMP) {
        // The lower panel starts as a copy of the upper one: the same x axis.
        for (integer i = 1; i <= std::min<integer>(S.NCOMP, 2); ++i) {
            // Panel 2 is copied from panel 1 after panel 1 is placed, so it keeps that x scale and
            // origin and then takes its own y range.
            if (i >= 2) DATAFRAME(i) = DATAFRAME(i - 1);
            SCALE_Y(DATAFRAME(i), S, SM, i, i, 1, istat);
            if (i > 1) continue;
            // The model-on-data layout wins over the MT one. For MT the negative width puts the
            // origin at 6.25, so the x axis runs leftward to 1.25.
            if (ondata && S.NPANEL == 2) place(F1, LEFT, SPLIT, ONDATAWIDE, UPPERHIGH);
            else if (ondata) place(F1, LEFT, BOTTOM, ONDATAWIDE, FULLHIGH);
            else if (mt) place(F1, MTRIGHT, SPLIT, -DATAWIDE, UPPERHIGH);
            else if (S.NPANEL == 2) place(F1, LEFT, SPLIT, DATAWIDE, UPPERHIGH);
            else place(F1, LEFT, BOTTOM, DATAWIDE, FULLHIGH);
        }
    } else {
        // With fewer panels than components, one panel holds components 1 to NCOMP on one y range.
        SCALE_Y(F1, S, SM, 1, S.NCOMP, 1, istat);
        place(F1, LEFT, BOTTOM, ondata ? ONDATAWIDE : DATAWIDE, FULLHIGH);
    }
    // istat is checked once, after every SCALE_Y call.
    if (istat != 0) WINMSG("ALLOCATION ERROR IN SCALE_Y");

    GNFRAME& F2 = DATAFRAME(2);
    // The lower panel spans 1.25 to 3.25, just under the upper one that starts at SPLIT, on a
    // linear y axis. Otherwise only its height is set.
    if (mt || S.NPANEL == 2) {
        F2.YORG = BOTTOM;
        F2.YLEN = LOWERHIGH / count(F2.NDIVY);
        F2.LLOGY = false;
    } else {
        F2.YLEN = HIDDENHIGH / count(F2.NDIVY);
    }
    F2.LXAXIS = true;
    F2.LYAXIS = true;
    F2.LYAXIS2 = false;
}

void MODINCH(GNFRAME2& MODELFRAME, integer NPROP) {
    GNFRAME& F1 = MODELFRAME(1);
    place(F1, MODELLEFT, BOTTOM, MODELWIDE, FULLHIGH);
    F1.LXAXIS = true;
    F1.LYAXIS = true;
    F1.LYAXIS2 = false;
    downward(F1);
    // A second property halves panel 1's width and puts panel 2 beside it at 8.5. Panel 2 draws no
    // y axis of its own.
    if (NPROP > 1) {
        F1.XLEN = MODELHALF / count(F1.NDIVX);
        GNFRAME& F2 = MODELFRAME(2);
        place(F2, MODELSPLIT, BOTTOM, MODELHALF, FULLHIGH);
        F2.LXAXIS = true;
        F2.LYAXIS = false;
        F2.LYAXIS2 = false;
        downward(F2);
    }
}

void MODELRESCALE1D(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME) {
    SCALE_MDL(MODELFRAME, S, VIEW.LEQUIV && S.LBOUNDS, true);
    // The second call, with false, widens the ranges the first call set, by the smooth model.
    if (VIEW.LSMOOTH && SM.LSYNTH) SCALE_MDL(MODELFRAME, SM, VIEW.LEQUIVSM && SM.LBOUNDS, false);
    MODINCH(MODELFRAME, S.M.NPROP);
}

void REFRESH1D(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, integer& IERRCODE) {
    kit::WGrTextFont(102, 1, 0.013f, 0.04f);
    kit::KitWindowSelect(MAINWIN);
    const bool equiv = VIEW.LEQUIV && S.LBOUNDS;
    PLOT_RHO(DATAFRAME, S, SM, 2, IERRCODE, VIEW.LAYERED, equiv, VIEW.LSMOOTH && SM.LSYNTH);
    // The grid lies over the curves; a sounding without points has no
    // panels to put it in.
    if (S.NPTS > 0) {
        const integer minor = VIEW.LGRIDND ? PLOTPENS.MINORGRID : 0;
        DRAWGRID(DATAFRAME, VIEW.LGRIDJD, minor, minor, VIEW.LREDLINE && LISLANDMT(S.STYPE),
                 S.NPANEL);
    }
    const logical equivsm = SM.LBOUNDS && VIEW.LEQUIVSM;
    if (VIEW.LMODONDAT) {
        PLTMDL(S, SM, DATAFRAME, VIEW.LAYERED, equiv, VIEW.LSMOOTH, equivsm);
    } else {
        PLTMDL(S, SM, MODELFRAME, VIEW.LAYERED, equiv, VIEW.LSMOOTH, equivsm);
        const integer minor = VIEW.LGRIDNM ? PLOTPENS.MINORGRID : 0;
        // The model grid is drawn only when some model has layers to show.
        if (S.M.NLAYER > 0 || SM.M.NLAYER > 0) DRAWGRID(MODELFRAME, VIEW.LGRIDJM, minor, minor, false, S.M.NPROP);
    }
}

void PANELFRAME(GNFRAME& G, real TICK) {
    G.LTICKMAX = true;
    G.TICKMAX = TICK;
    // These are zeroed so that the frame drawing measures the caption reach afresh.
    G.XLEFT = G.XRIGHT = G.YBELOW = 0;
    // Pen code -3 makes the panel origin the plotter's origin, which the frame drawing works from.
    PLOTXY(G.XORG, G.YORG, -3);
    SETPEN(PLOTPENS.FRAME);
    GNGRID(G);
    FINDASX(G);
    FINDASY(G);
}

}  // namespace qv
