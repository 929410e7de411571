#include "dialogs/model_editor.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/dialog_settings.h"
#include "dialogs/grid_frame.h"
#include "dialogs/grid_sounding.h"
#include "dialogs/plot_points.h"
#include "dialogs/progress_display.h"
#include "dialogs/prompts.h"
#include "graphics/data_panels.h"
#include "graphics/model_panels.h"
#include "graphics/model_scale.h"
#include "graphics/page_layout.h"
#include "graphics/view_settings.h"
#include "guilib/plotter.h"
#include "kit/draw.h"
#include "kit/kit_app.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_grid.h"
#include "kit/kit_queue.h"
#include "kit/kit_resdialog.h"
#include "lib/debug_log.h"
#include "lib/fortran_format.h"
#include "lib/messages.h"
#include "inversion/calc_giveback.h"
#include "forward/forward_check.h"
#include "forward/forward_kind.h"
#include "inversion/inversion.h"
#include "inversion/inversion_state.h"
#include "inversion/layered_series.h"
#include "resources/model_dialog_ids.h"
#include "sounding/record_shape.h"

namespace qv {

MODELEDITSTATE MODELEDITOR;

namespace {

using namespace MODELDLG;

constexpr integer NROWS = 1000;
// Status-bar parts of the layer count and of the fit.
constexpr integer LAYERSPART = 2, FITPART = 3;

// Where a model is edited: its dialog and grid, the properties per layer
// (1 or 2) and the thickness column T; the depth, elevation and
// boundary-fixed columns follow T. Property p (1-based) of a layer is in
// column 2p, its fixed flag in column 2p + 1.
struct Layout {
    integer dialog, grid, P, T;
};

Layout LAYOUTOF(const MODEL& M) {
    const bool ip = M.NPROP >= 2;
    const integer P = ip ? 2 : 1;
    return {ip ? RESIP : RES, ip ? GRID_RESIP : GRID_RES, P, 2 * P + 2};
}

// The layers of M that its arrays hold in full: NLAYER, or none for a model
// whose counts its arrays do not bear out (a damaged file).
integer LAYERSHELD(const MODEL& M) { return MODELSHAPEOK(M) ? M.NLAYER : 0; }

// OK and the calculations on a grid without a layer.
constexpr std::string_view NOLAYERS = "The grid holds no layers: type each layer's values, the half-space last";

bool VALIDCELL(integer GRID, integer COL, integer ROW) { return kit::WInfoGridCell(GRID, COL, ROW, 1) > 0; }

// ---- Where the editor stands -----------------------------------------------------------

// A rectangle of the screen, in pixels.
struct Box {
    long x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 past the last pixel
    long area() const { return std::max(0L, x1 - x0) * std::max(0L, y1 - y0); }
    long overlap(const Box& o) const {
        return Box{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)}.area();
    }
    bool holds(long x, long y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    bool inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
};

Box BOXOF(const kit::KitRect& r) { return {r.x, r.y, long(r.x) + r.width, long(r.y) + r.height}; }

// Where the editor shows (its frame's top left corner): where it covers
// neither the plots the user follows while editing nor a data point, as the
// screen allows. Those plots are the model plot and a lower data panel (the
// IP readings, the MT phases): a Forward or an iteration redraws both. The
// place it stood last holds when it covers neither; else the first such
// place of: beside the main window (right, then left), against a screen
// edge, over a corner of the data plot; else wherever it covers least of
// those plots, then of the data points. The kit keeps it on the screen.
void EDITORPLACE(const SOUNDING& S, const GNFRAME2& DF, integer& X, integer& Y) {
    X = MODDLGPOS.X;
    Y = MODDLGPOS.Y;
    const Box screen = BOXOF(kit::KitScreenArea()), main = BOXOF(kit::KitWindowFrame(0));
    const Box area = BOXOF(kit::KitWindowDrawingArea(0));
    const kit::KitRect frame = kit::KitDialogFrame();
    const long w = frame.width, h = frame.height;
    if (screen.area() == 0 || area.area() == 0 || w <= 0 || h <= 0) return;
    // Page units (10 by 8, y upwards) on the screen.
    auto sx = [&](real x) { return area.x0 + long(std::lround(x / 10.0 * double(area.x1 - area.x0))); };
    auto sy = [&](real y) { return area.y0 + long(std::lround((8.0 - y) / 8.0 * double(area.y1 - area.y0))); };
    // The model plot with its numbers and captions; the data plot likewise.
    const bool beside = !VIEW.LMODONDAT;
    const Box model = beside ? Box{sx(6.6f), sy(7.9f), sx(9.85f), sy(0.3f)} : Box{};
    const Box data = {sx(0.2f), sy(7.9f), sx(beside ? 6.5f : 9.85f), sy(0.3f)};
    // The lower panel up to the foot of the upper one.
    const GNFRAME& F2 = DF(2);
    const real split = F2.YORG + real(F2.NDIVY) * std::fabs(F2.YLEN);
    const Box lower = S.NPANEL >= 2 ? Box{data.x0, sy(split), data.x1, data.y1} : Box{};
    auto hides = [&](const Box& b) { return b.overlap(model) + b.overlap(lower); };
    std::vector<std::pair<long, long>> points;
    PLOTPOINTS1D(S, DF, [&](integer, integer, real px, real py) { points.emplace_back(sx(px), sy(py)); });
    auto covered = [&](const Box& b) {
        long n = 0;
        for (const auto& [x, y] : points) n += b.holds(x, y);
        return n;
    };
    auto at = [&](long x, long y) { return Box{x, y, x + w, y + h}; };
    // The places tried, in the order they are preferred.
    std::vector<Box> tried;
    if (X >= 0 && Y >= 0) tried.push_back(at(X, Y));
    const long xs[] = {main.x1, screen.x1 - w, main.x0 - w, screen.x0, data.x0, data.x1 - w, model.x0 - w};
    const long ys[] = {main.y0, screen.y0, data.y0, data.y1 - h, screen.y1 - h, main.y1, main.y0 - h};
    for (long y : ys)
        for (long x : xs) tried.push_back(at(x, y));
    for (const Box& b : tried)
        if (b.inside(screen) && hides(b) == 0 && covered(b) == 0) {
            X = integer(b.x0);
            Y = integer(b.y0);
            return;
        }
    // None is clear: the one on the screen that hides least.
    const Box* best = nullptr;
    auto worse = [&](const Box& a, const Box& b) {
        return std::make_pair(hides(a), covered(a)) > std::make_pair(hides(b), covered(b));
    };
    for (const Box& b : tried)
        if (b.inside(screen) && (!best || worse(*best, b))) best = &b;
    if (!best) return;
    X = integer(best->x0);
    Y = integer(best->y0);
}

// Rows 1..n of the column, empty where no value is known; rows below emptied.
void WRITECOLUMN(integer GRID, integer COL, const GRIDCELLS& c) {
    GRIDPUTREALS(GRID, COL, c.v, "");
    for (integer i = 1; i <= c.size(); ++i)
        if (!c.has(i)) kit::WGridClearCell(GRID, COL, i);
}

// Writes the model's values into the grid, and with FLAGS its fixed flags.
void PUTMODEL(const SOUNDING& S, bool FLAGS) {
    const MODEL& M = S.M;
    const Layout L = LAYOUTOF(M);
    const integer n = LAYERSHELD(M);
    if (n < 1) return;
    const View1<const real> PAR(M.PAR);
    const View1<const logical> LFIX(M.LFIX);
    for (integer p = 0; p < L.P; ++p) {
        GRIDPUTREALS(L.grid, 2 * p + 2, PAR.part(p * n + 1, n), "");
        if (FLAGS) GRIDPUTMASKS(L.grid, 2 * p + 3, LFIX.part(p * n + 1, n));
    }
    // The boundaries: thickness, depth and elevation of each layer's bottom,
    // the stored one of thickness and depth as it is, the others derived.
    const integer m = n - 1, k = M.NPROP * n;
    GRIDCELLS th(m), d(m), e(m);
    for (integer i = 1; i <= m; ++i) {
        const real x = M.PAR(k + i);
        if (M.LDEPTH) {
            d(i) = x;
            th(i) = i == 1 ? x : x - d(i - 1);
            e(i) = S.ZELEV - x;
        } else {
            th(i) = x;
            d(i) = i == 1 ? x : d(i - 1) + x;
            e(i) = (i == 1 ? S.ZELEV : e(i - 1)) - x;
        }
    }
    WRITECOLUMN(L.grid, L.T, th);
    WRITECOLUMN(L.grid, L.T + 1, d);
    WRITECOLUMN(L.grid, L.T + 2, e);
    if (FLAGS) GRIDPUTMASKS(L.grid, L.T + 3, LFIX.part(k + 1, m));
}

void SHOWCELL(const Layout& L, integer COL, integer ROW) {
    kit::WDialogSelect(L.dialog);
    kit::WGridSetCell(L.grid, COL, ROW);
}

// The number columns of the grid, by their headers.
std::vector<integer> NUMBERCOLUMNS(const Layout& L) {
    std::vector<integer> cols{2};
    if (L.P == 2) cols.push_back(4);
    cols.insert(cols.end(), {L.T, L.T + 1, L.T + 2});
    return cols;
}

std::string COLUMNNAME(const SOUNDING& S, const Layout& L, integer COL) {
    if (COL == 2) return LISEMC(S.STYPE) ? "Sigma" : "Rho";
    if (COL == L.T) return "Thick";
    if (COL == L.T + 1) return "Depth";
    if (COL == L.T + 2) return "Elev";
    return GRIDIPUNIT(S);
}

// The grid frame's view of the model grid with cell (COL, ROW) current, for
// its column arithmetic, its cell and row buttons and its watch on the
// current cell: every column of numbers takes arithmetic (the IP values as
// much as the resistivities), and every change, and every cell left, is
// followed by the thickness, depth and elevation columns (a row's by the
// thicknesses).
GRIDEDITOR MODELFRAME(SOUNDING& S, const Layout& L, integer COL, integer ROW, GRIDKEEP* KEEP = nullptr) {
    GRIDEDITOR F;
    F.DIALOG = L.dialog;
    F.GRID = L.grid;
    F.NROWS = NROWS;
    F.KEEP = KEEP;
    F.CCOL = COL;
    F.CROW = ROW;
    const integer T = L.T;
    F.KIND = [T](integer c) {
        if (c == 3 || c == T - 1 || c == T + 3) return GRIDCOLUMN::BOXES;
        return c >= 2 && c <= T + 2 ? GRIDCOLUMN::VALUE : GRIDCOLUMN::NONE;
    };
    F.ARITHCOLS = NUMBERCOLUMNS(L);
    for (integer c = 2; c <= T + 3; ++c) F.ROWCOLS.push_back(c);
    F.CHANGED = [&S, T](integer c) {
        if (c >= 0) DEPTHADJUST(S, c == 0 ? T : c);
    };
    F.CELLLEFT = [&S](integer c, integer) { DEPTHADJUST(S, c); };
    F.CELLNAME = [&S, L](integer c, integer r) { return "Layer " + std::to_string(r) + ", " + COLUMNNAME(S, L, c); };
    return F;
}

}  // namespace

void IGRIDPUTMODEL(SOUNDING& S) {
    if (S.M.NLAYER < 1) return;
    kit::WDialogSelect(LAYOUTOF(S.M).dialog);
    PUTMODEL(S, false);
}

void IGRIDGETMODEL(SOUNDING& S, logical& IERR) {
    IERR = true;
    const Layout L = LAYOUTOF(S.M);
    const integer G = L.grid, T = L.T;
    kit::WDialogSelect(L.dialog);
    // Text typed where a number belongs is the user's: it is pointed out,
    // wherever it stands, rather than read as no value (or dropped below
    // the last layer).
    if (!MODELFRAME(S, L, 0, 0).NUMBERCELLS(G, NUMBERCOLUMNS(L), NROWS, nullptr)) return;
    const std::vector<integer> props = L.P == 2 ? std::vector<integer>{2, 4} : std::vector<integer>{2};
    std::vector<integer> cols = props;
    cols.push_back(T);
    const integer n = GRIDLASTVALIDANY(G, cols, NROWS);
    // An empty grid gives no model; the one S has stays, and the user
    // learns why nothing happened.
    if (n < 1) {
        WINMSG(NOLAYERS);
        SHOWCELL(L, 2, 1);
        return;
    }
    integer ticked = 0;
    kit::WDialogGetCheckBox(USEDEPTH, ticked);
    const bool depth = ticked > 0;

    // Every layer needs its values and, above the half-space, the distance
    // to its bottom as it will be stored.
    integer c = 0, r = 0;
    if (GRIDFIRSTINVALID(G, cols, n - 1, c, r) || GRIDFIRSTINVALID(G, props, n, c, r) ||
        (depth && GRIDFIRSTINVALID(G, {T + 1}, n - 1, c, r))) {
        WINMSG("Not all cells contain valid values");
        SHOWCELL(L, c, r);
        return;
    }
    // The half-space has no thickness: one typed there is pointed out and
    // not used.
    if (VALIDCELL(G, T, n)) {
        WINMSG("Not all cells contain valid values");
        SHOWCELL(L, T, n);
    }

    const std::vector<real> prop = GRIDGETREALS(G, 2, n);
    const std::vector<real> dist = GRIDGETREALS(G, depth ? T + 1 : T, n);
    const std::vector<real> ip = L.P == 2 ? GRIDGETREALS(G, 4, n) : std::vector<real>();
    const std::vector<integer> ipfix = L.P == 2 ? GRIDGETBOXES(G, 5, n) : std::vector<integer>();
    const std::vector<integer> distfix = GRIDGETBOXES(G, T + 3, n);
    const std::vector<integer> propfix = GRIDGETBOXES(G, 3, n);
    real z = S.ZELEV;
    if (!GRIDNUMBERS({{SURFACE, "Surface Elevation", &z}})) return;

    // No limit applies to an edited model: the new arrays hold none.
    MODEL& M = S.M;
    if (!MODELRESIZE(M, n, L.P)) return;
    M.LDEPTH = depth;
    S.ZELEV = z;
    for (integer i = 1; i <= n; ++i) {
        const std::size_t k = std::size_t(i - 1);
        M.LFIX(i) = propfix[k] > 0;
        M.PAR(i) = prop[k];
        if (L.P == 2) {
            M.LFIX(n + i) = ipfix[k] > 0;
            M.PAR(n + i) = ip[k];
        }
        if (i < n) {
            M.LFIX(L.P * n + i) = distfix[k] > 0;
            M.PAR(L.P * n + i) = dist[k];
        }
    }
    IERR = false;
}

void DEPTHADJUST(SOUNDING& S, const integer& ICOL) {
    const Layout L = LAYOUTOF(S.M);
    const integer G = L.grid, T = L.T;
    if (ICOL != 0 && (ICOL < T || ICOL > T + 2)) return;
    kit::WDialogSelect(L.dialog);
    // The column changed (the depths for a new surface elevation).
    const integer from = ICOL == 0 ? T + 1 : ICOL;
    const integer n = GRIDLASTVALID(G, from, NROWS);
    if (n < 1) return;
    GRIDCELLS v = GRIDREADCELLS(G, from, n);
    const real Z = S.ZELEV;
    GRIDCELLS th(n), d(n), e(n);
    for (integer i = 1; i <= n; ++i) {
        const bool here = v.has(i), above = i == 1 || v.has(i - 1);
        if (ICOL == 0 || from == T + 1) {
            // From depths: each row on its own, thickness from the row above.
            th.set(i, i == 1 ? v(i) : v(i) - v(i - 1), here && above);
            e.set(i, Z - v(i), here);
        } else if (from == T) {
            // From thicknesses: running sums down from the surface.
            const bool known = here && (i == 1 || d.has(i - 1));
            d.set(i, i == 1 ? v(i) : d(i - 1) + v(i), known);
            e.set(i, (i == 1 ? Z : e(i - 1)) - v(i), known);
        } else {
            // From elevations.
            const real t = i == 1 ? Z - v(i) : v(i - 1) - v(i);
            th.set(i, t, here && above);
            d.set(i, i == 1 ? t : d(i - 1) + t, here && above && (i == 1 || d.has(i - 1)));
        }
    }
    if (ICOL == 0) {
        WRITECOLUMN(G, T + 2, e);
    } else if (from == T) {
        WRITECOLUMN(G, T + 1, d);
        WRITECOLUMN(G, T + 2, e);
    } else if (from == T + 1) {
        WRITECOLUMN(G, T, th);
        WRITECOLUMN(G, T + 2, e);
    } else {
        WRITECOLUMN(G, T, th);
        WRITECOLUMN(G, T + 1, d);
    }
}

namespace {

// The mouse moved to (X, Y): the outline drawn last goes and a new one is
// drawn, a level line from the left edge to the pointer, or from the anchor
// up or down to the pointer's height and across to the pointer.
void OUTLINEMOVE(integer X, integer Y) {
    MODELEDITSTATE& E = MODELEDITOR;
    if (E.DRAWN) RUBBERLAYER(E.ANCHORX, E.ANCHORY, E.MIDX, E.MIDY, E.ENDX, E.ENDY);
    if (E.ANCHORX == 0) {
        E.ANCHORY = Y;
        E.MIDX = X / 2;
    } else {
        E.MIDX = E.ANCHORX;
    }
    E.MIDY = Y;
    E.ENDX = X;
    E.ENDY = Y;
    RUBBERLAYER(E.ANCHORX, E.ANCHORY, E.MIDX, E.MIDY, E.ENDX, E.ENDY);
    E.DRAWN = true;
}

// A click keeps the outline on the screen as a step of the sketch; the next
// one starts where it ended.
void OUTLINEPRESS() {
    MODELEDITSTATE& E = MODELEDITOR;
    if (!E.DRAWN) return;
    E.ANCHORX = E.ENDX;
    E.ANCHORY = E.ENDY;
    E.MIDX = E.ENDX;
    E.DRAWN = false;
}

// What the grid shows of a model, as OK would read it back: the values that
// decide the synthetics (properties, thicknesses and depths), and the fixed
// flags and the depth switch that are stored with them.
struct GRIDMODEL {
    std::vector<GRIDCELLS> VALUES;
    std::vector<std::vector<integer>> FLAGS;
    integer DEPTHBOX = 0;
    bool samevalues(const GRIDMODEL& o) const {
        if (VALUES.size() != o.VALUES.size()) return false;
        for (std::size_t k = 0; k < VALUES.size(); ++k)
            if (VALUES[k].v != o.VALUES[k].v || VALUES[k].ok != o.VALUES[k].ok) return false;
        return true;
    }
    bool same(const GRIDMODEL& o) const {
        return samevalues(o) && FLAGS == o.FLAGS && DEPTHBOX == o.DEPTHBOX;
    }
};

// One opening of the editor.
class Editor {
public:
    Editor(SOUNDING& S, SOUNDING& SM, GNFRAME2& DF, GNFRAME2& MF, STOPREC& STOP, logical& LSMOOTH, logical& IERR)
        : S(S), SM(SM), DF(DF), MF(MF), STOP(STOP), LSMOOTH(LSMOOTH), IERR(IERR), L(LAYOUTOF(S.M)) {}

    void OPEN();
    void RUN();
    void CLOSE();

private:
    SOUNDING& S;
    SOUNDING& SM;
    std::string SURFACETOLD;   // a surface elevation refused as it was left
    GNFRAME2& DF;
    GNFRAME2& MF;
    STOPREC& STOP;
    logical& LSMOOTH;
    logical& IERR;
    const Layout L;
    // The grid as it stood when S's synthetics were last made (or when the
    // editor opened): a model read back different from it has none.
    GRIDMODEL FITTED;
    // What Cancel gives back: the model, its fit, results and plots, and
    // the layered-model view switch, as the editor opened on them. Without
    // it (no memory for the copies) nothing is calculated, so that there is
    // never anything Cancel cannot give back.
    CALCBEFORE OPENED;
    bool KEPT = false;
    logical LAYEREDOPENED = true;
    // The grid frame's buttons and its watch on the current cell, with the
    // Add To and Multiply By numbers handed to it.
    GRIDKEEP KEEP;
    GRIDEDITOR F;

    bool BUTTON(integer ID);
    bool ACCEPT();
    bool CANCELLED();
    void FIELDCHANGED(const kit::Message& M);
    void ARITH(bool MULT);
    bool READFORCALC();
    void FORWARDRUN();
    void ITERATE(bool MORE);
    void SHOWFIT();
    void REDRAW();
    GRIDMODEL GRIDNOW() const;
    void MODELCHANGED();
};

void Editor::OPEN() {
    MODELEDITSTATE& E = MODELEDITOR;
    IERR = true;
    E.ITERSTATE = 0;
    E.ANCHORX = 0;
    E.DRAWN = false;
    kit::WDialogLoad(L.dialog);
    kit::WDialogPutString(UNITS, S.LUNIT.view());
    if (S.LSYNTH) kit::WDialogPutReal(FITERROR, S.RMSPCT);
    kit::WDialogPutReal(SURFACE, S.ZELEV);
    kit::WDialogPutCheckBox(USEDEPTH, S.M.LDEPTH ? 1 : 0);
    kit::WGridRows(L.grid, NROWS);
    GRIDROWNUMBERS(L.grid, NROWS);
    const bool emc = LISEMC(S.STYPE);
    kit::WGridLabelColumn(L.grid, 2, emc ? "Sigma" : "Rho");
    if (L.P == 2) kit::WGridLabelColumn(L.grid, 4, GRIDIPUNIT(S));
    kit::WDialogTitle(emc ? "Conductivity Model" : "Resistivity Model");
    PUTMODEL(S, true);
    FITTED = GRIDNOW();
    KEPT = OPENED.take(S, SM, DF, MF);
    LAYEREDOPENED = VIEW.LAYERED;
    integer x = 0, y = 0;
    EDITORPLACE(S, DF, x, y);
    kit::WDialogShow(x, y, 0, kit::DlgSemiModeless);
    integer c = kit::KitGridInfo(L.grid, 4), r = kit::KitGridInfo(L.grid, 5);
    if (c < 2 || c > L.T + 3) c = 2;
    if (r < 1) r = 1;
    kit::WGridSetCell(L.grid, c, r);
    F = MODELFRAME(S, L, c, r, &KEEP);
    kit::KitMessageEnable(kit::MsgFieldChanged, true);
    kit::KitMessageEnable(kit::MsgPushButton, true);
}

void Editor::RUN() {
    for (bool done = false; !done;) {
        kit::WDialogSelect(L.dialog);
        const integer col = kit::KitGridInfo(L.grid, 4), row = kit::KitGridInfo(L.grid, 5);
        const bool lit = col > 0 && row > 0;
        if (lit) kit::WGridColourCell(L.grid, col, row, kit::KitRGB(255, 255, 255), kit::KitRGB(0, 0, 255));
        F.CCOL = col;
        F.CROW = row;
        F.WATCHCELL();
        kit::KitStatusBarText(LAYERSPART, fmt_i(S.M.NLAYER, 3) + " Layers");
        kit::KitStatusBarText(FITPART, S.LSYNTH ? std::string(RMSTEXT(S.RMSPCT).view()) : std::string(20, ' '));
        integer type = 0;
        kit::Message m;
        kit::KitMessageWait(type, m);
        kit::WDialogSelect(L.dialog);
        if (lit) kit::WGridColourCell(L.grid, col, row, -1, -1);
        switch (type) {
        case kit::MsgPushButton:
            if (m.value3 == L.dialog) done = BUTTON(m.value1);
            break;
        // The outline is sketched over the main window's plot.
        case kit::MsgMouseDown:
            if (m.win == 0) OUTLINEPRESS();
            break;
        case kit::MsgMouseMove:
            if (m.win == 0) OUTLINEMOVE(m.x, m.y);
            break;
        case kit::MsgExpose:
            if (m.win == 0) REDRAW();
            break;
        // The editor's close box (and Escape, which the kit turns into it)
        // backs out as Cancel does; any other window's keeps the edit.
        case kit::MsgCloseRequest: done = m.value3 == L.dialog ? CANCELLED() : ACCEPT(); break;
        case kit::MsgFieldChanged:
            if (m.value3 == L.dialog) FIELDCHANGED(m);
            break;
        default: break;
        }
    }
}

void Editor::CLOSE() {
    kit::KitMessageEnable(kit::MsgFieldChanged, false);
    kit::WDialogSelect(L.dialog);
    MODDLGPOS.X = kit::KitDialogInfo(6);
    MODDLGPOS.Y = kit::KitDialogInfo(7);
    kit::WDialogHide();
    kit::WDialogUnload(L.dialog);
}

bool Editor::BUTTON(integer ID) {
    switch (ID) {
    case OK: return ACCEPT();
    case CANCEL: return CANCELLED();
    case FORWARD: FORWARDRUN(); break;
    case ONEITERATION: ITERATE(false); break;
    case MOREITERATIONS: ITERATE(true); break;
    case ADDTO:
    case MULTIPLYBY: ARITH(ID == MULTIPLYBY); break;
    case INSERTCELL:
    case DELETECELL: F.SHIFTCELL(ID == INSERTCELL); break;
    // A layer moves whole: its values and its fixed flags; an inserted
    // layer is a copy of the current one.
    case INSERTROW:
    case DELETEROW: F.SHIFTROW(ID == INSERTROW); break;
    default: break;
    }
    return false;
}

bool Editor::ACCEPT() {
    F.LEAVECHANGEDCELL();
    IERR = false;
    const GRIDMODEL now = GRIDNOW();
    IGRIDGETMODEL(S, IERR);
    if (IERR) return false;
    if (!now.same(FITTED)) S.LSAVED = false;
    if (!now.samevalues(FITTED)) MODELCHANGED();
    return true;
}

// Cancel, at any time: the model, its fit, synthetics and results, the smooth
// model, the saved flag and the plots go back to what they were when the
// editor opened, whatever Forward and the iterations have made of them
// since. The surface elevation, the data's, stays as typed.
bool Editor::CANCELLED() {
    if (KEPT) {
        OPENED.giveback(S, SM, DF, MF);
        KEPT = false;
    }
    VIEW.LAYERED = LAYEREDOPENED;
    IERR = true;
    return true;
}

GRIDMODEL Editor::GRIDNOW() const {
    kit::WDialogSelect(L.dialog);
    std::vector<integer> values{2}, flags{3};
    if (L.P == 2) {
        values.push_back(4);
        flags.push_back(5);
    }
    values.insert(values.end(), {L.T, L.T + 1});
    flags.push_back(L.T + 3);
    const integer n = GRIDLASTVALIDANY(L.grid, values, NROWS);
    GRIDMODEL g;
    for (integer c : values) g.VALUES.push_back(GRIDREADCELLS(L.grid, c, n));
    for (integer c : flags) g.FLAGS.push_back(GRIDGETBOXES(L.grid, c, n));
    kit::WDialogGetCheckBox(USEDEPTH, g.DEPTHBOX);
    return g;
}

// The synthetics, their fit and the analyses of the model belong to the model
// before the edit: they go, as when the model is dragged on the plot.
void Editor::MODELCHANGED() {
    S.LSYNTH = S.LRESOLV = S.LBOUNDS = false;
    S.RMSLOG = S.RMSPCT = S.RMSWGT = 0.0f;
    kit::KitStatusBarText(FITPART, std::string(20, ' '));
}

void Editor::FIELDCHANGED(const kit::Message& M) {
    if (M.value1 == SURFACE) {
        if (GRIDLEAVENUMBER({SURFACE, "Surface Elevation", &S.ZELEV}, SURFACETOLD)) DEPTHADJUST(S, 0);
    } else if (M.value1 == L.grid) {
        integer c = 0, r = 0;
        kit::KitGridCellSplit(M.x, c, r);
        F.CELLLEFT(c, r);
    }
}

// Add To and Multiply By change a column of numbers from the current row
// down. A Fix? column, the layer numbers or no cell at all take neither,
// and the user is told so whichever button was pressed, before being asked
// for a number.
void Editor::ARITH(bool MULT) {
    const std::vector<integer> numbers = NUMBERCOLUMNS(L);
    if (F.CROW <= 0 || std::find(numbers.begin(), numbers.end(), F.CCOL) == numbers.end()) {
        WINMSG("Must be inside data grid to add or multiply");
        return;
    }
    MODELEDITSTATE& E = MODELEDITOR;
    KEEP.ADDVALUE = E.ADDVALUE;
    KEEP.MULTVALUE = E.MULTVALUE;
    F.ARITH(MULT);
    E.ADDVALUE = KEEP.ADDVALUE;
    E.MULTVALUE = KEEP.MULTVALUE;
}

// The model in the grid into S for Forward and the iterations. Like OK,
// they take a cell whose edit ended with Enter as left, so that its
// thickness, depth and elevation agree before the grid is read.
bool Editor::READFORCALC() {
    if (!KEPT) {
        DEBUGLOGERROR(ISTAT_NOMEM);
        return false;
    }
    F.LEAVECHANGEDCELL();
    kit::WDialogSelect(L.dialog);
    const MODEL before = S.M;
    const real zelev = S.ZELEV;
    IGRIDGETMODEL(S, IERR);
    if (IERR) return false;
    // A model or data the forward routine cannot compute are named, and S
    // keeps the model it had.
    if (!FORWARDUSABLE(S)) {
        S.M = before;
        S.ZELEV = zelev;
        IERR = true;
        kit::WDialogSelect(L.dialog);
        return false;
    }
    IERR = false;
    return true;
}

void Editor::FORWARDRUN() {
    if (!READFORCALC()) return;
    S.LRESOLV = S.LBOUNDS = false;
    FORWARD1D(S);
    FITTED = GRIDNOW();
    SHOWFIT();
}

// The editor's buttons, greyed while its iterations run and given back when
// they end. The iterations take each message that waits as they go, and a
// push button stops them, as the progress dialog's Cancel does: a second
// click of More Iterations (a double click), or a press of any other of the
// editor's buttons, stopped the series and gave back the model it started
// from, with no synthetic curve and not a word. Greyed, they queue nothing;
// the progress dialog's Cancel (and Escape) stops the iterations.
class BUTTONSASIDE {
public:
    explicit BUTTONSASIDE(integer DIALOG) : dialog(DIALOG) { set(kit::FieldDisabled); }
    ~BUTTONSASIDE() { set(kit::FieldEnabled); }
    BUTTONSASIDE(const BUTTONSASIDE&) = delete;
    BUTTONSASIDE& operator=(const BUTTONSASIDE&) = delete;

private:
    integer dialog;
    void set(int32_t state) const {
        kit::WDialogSelect(dialog);
        for (integer id : {OK, CANCEL, FORWARD, ONEITERATION, MOREITERATIONS, ADDTO, MULTIPLYBY, INSERTCELL,
                           DELETECELL, INSERTROW, DELETEROW})
            kit::WDialogFieldState(id, state);
    }
};

// One Iteration and More Iterations run as the Calculate menu's commands do:
// the progress dialog, once shown, stays up until the button's work ends,
// and a Cancel (or Escape) in it undoes the button: the model, its fit and
// results, the saved flag, the smooth model and the plots are as they were
// before it was pressed (the surface elevation, the data's, stays as typed).
// The grid is not written: it shows what it showed then, the model given
// back, with anything the user had typed into it and not yet used.
void Editor::ITERATE(bool MORE) {
    const BUTTONSASIDE aside(L.dialog);
    CALCBEFORE before;
    if (!before.take(S, SM, DF, MF)) {
        DEBUGLOGERROR(ISTAT_NOMEM);
        return;
    }
    if (!READFORCALC()) return;
    // The button's own work record, the window's progress display its sink.
    InversionWork W;
    const PROGRESSHOLD hold(W);
    MODELEDITSTATE& E = MODELEDITOR;
    kit::WCursorShape(1);
    S.LBOUNDS = false;
    integer status = 0;
    bool cancelled = false;
    if (MORE) {
        cancelled = MULTIPLE_ITER(S, FORWARDOF(S), STOP, status, W, &SM, nullptr, {&DF, &MF, FITPART});
        IERR = cancelled;
    } else {
        cancelled = ITERATEONCE(S, FORWARDOF(S), E.ITERSTATE, status, W);
    }
    kit::WDialogSelect(L.dialog);
    if (cancelled) {
        before.giveback(S, SM, DF, MF);
        IERR = true;
        REDRAW();
        kit::WCursorShape(0);
        return;
    }
    // New model-axis ranges from S's model, widened to take SM's in too.
    if (MORE || status == 0) {
        SCALE_MDL(MF, S, false, true);
        SCALE_MDL(MF, SM, false, false);
    }
    if (status != 0) {
        DEBUGLOGERROR(status);
    } else {
        MODINCH(MF, S.M.NPROP);
        VIEW.LAYERED = true;
        SHOWFIT();
    }
    IGRIDPUTMODEL(S);
    FITTED = GRIDNOW();
    kit::WCursorShape(0);
}

// The fit in the dialog, the data with the model's synthetics and the model
// in the main window, in the panels' present ranges.
void Editor::SHOWFIT() {
    kit::WDialogSelect(L.dialog);
    kit::WDialogPutReal(FITERROR, S.RMSPCT);
    kit::KitWindowSelect(0);
    integer status = 0;
    PLOT_RHO(DF, S, SM, 2, status, true, false, false);
    PLTMDL(S, SM, VIEW.LMODONDAT ? DF : MF, true, false, LSMOOTH, false);
    DEBUGLOGERROR(status);
    // The page was drawn anew: no outline is left on it.
    MODELEDITOR.DRAWN = false;
}

void Editor::REDRAW() {
    kit::KitWindowSelect(0);
    integer status = 0;
    REFRESH1D(S, SM, DF, MF, status);
    MODELEDITOR.DRAWN = false;
}

}  // namespace

void MODELEDIT(SOUNDING& S, SOUNDING& SM, GNFRAME2& DATAFRAME, GNFRAME2& MODELFRAME, STOPREC& ITERSTOP,
               logical& LSMOOTH, logical& IERR) {
    Editor e(S, SM, DATAFRAME, MODELFRAME, ITERSTOP, LSMOOTH, IERR);
    e.OPEN();
    e.RUN();
    e.CLOSE();
}

void RUBBERLAYER(const integer& X1, const integer& Y1, const integer& X2, const integer& Y2, const integer& X3,
                 const integer& Y3) {
    RUBBERPOLY(X1, Y1, X2, Y2, X3, Y3);
}

void MODELDIALOGLOAD() { kit::WDialogLoad(RES); }

}  // namespace qv
