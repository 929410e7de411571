#include "graphics/data_panels.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "graphics/data_scale.h"
#include "graphics/off_plot.h"
#include "graphics/page_layout.h"
#include "graphics/panel_values.h"
#include "graphics/view_settings.h"
#include "guilib/axes.h"
#include "guilib/curves.h"
#include "guilib/plotter.h"
#include "kit/draw.h"
#include "lib/graph_frame.h"
#include "lib/strings.h"
#include "forward/forward_check.h"

namespace qv {

SHOWNMASKSTATE SHOWNMASKS;

namespace {

// Half-width and half-height of a data symbol, and the shortest error bar
// worth drawing (plot units).
constexpr real SYMBOLHALF = 0.03f;
constexpr real SHORTESTBAR = 0.025f;
// A reading past the top or bottom of its panel: how far in from the edge
// its symbol stands, and the half-width of the arrowhead at the edge.
constexpr real PINNEDIN = 0.1f;
constexpr real ARROWHALF = 0.025f;

// A caption centred on (X, Y), its trailing blanks left out; a blank text
// draws nothing.
template <std::size_t L>
void caption(real X, real Y, real H, const fstr<L>& TEXT, real ANG) {
    const integer n = INDSTR(TEXT);
    if (n > 0) CENTSY(X, Y, H, TEXT.view(), ANG, n);
}

// The y caption of panel I, with how far it stands off the numbers (in text
// heights) and the user's offset added to it.
struct YCaption {
    integer which;
    real k, d;
};

YCaption ycaption(const SOUNDING& S, integer I) {
    if (VIEW.LVOLTVIEW) return {AXISCAPTIONS::CLVOLT, 0.5f, PLOTSET.OFFDATV};
    if (LISMAXMIN(S.STYPE)) return {AXISCAPTIONS::CLINQD, 0.5f, PLOTSET.OFFDATV};
    if (LISEMC(S.STYPE)) return {AXISCAPTIONS::APPCOND, 0.6f, PLOTSET.OFFDATP};
    if (I == 2 && LISMTPLOT(S.STYPE)) return {AXISCAPTIONS::CLPHAS, 0.6f, PLOTSET.OFFDATP};
    if (I == 2) return {AXISCAPTIONS::CLPFE, 0.6f, PLOTSET.OFFDATP};
    return {AXISCAPTIONS::CLRES, 0.5f, PLOTSET.OFFDATV};
}

integer xcaption(const SOUNDING& S) {
    if (LISMTPLOT(S.STYPE)) return AXISCAPTIONS::CLFREQ;
    if (LISMAXMIN(S.STYPE)) {
        if (S.ISNDVAR == 3) return AXISCAPTIONS::CLHITE;
        if (S.ISNDVAR == 2) return AXISCAPTIONS::CLSPACE;
        return AXISCAPTIONS::CLFREQ;
    }
    if (LISEMC(S.STYPE)) return AXISCAPTIONS::EFFDEPTH;
    if (LISLOOPTEM(S.STYPE)) return AXISCAPTIONS::CLTIME;
    if (LDIPOLEARRAY(S.STYPE)) return AXISCAPTIONS::CLNSPC;
    return AXISCAPTIONS::CLSPACE;
}

// The components drawn on panel I.
std::vector<integer> panel_components(const SOUNDING& S, integer I) {
    std::vector<integer> k;
    if (S.NPANEL == 1) {
        for (integer c = 1; c <= S.NCOMP; ++c) k.push_back(c);
    } else if (S.STYPE == TYPENAMES::MTPREVIEW) {
        for (integer c = I; c <= S.NCOMP; c += 2) k.push_back(c);
    } else {
        k.push_back(I);
    }
    return k;
}

// The symbol of observed point i of component K, or 0 when the point is not
// drawn at all.
integer symbol_kind(const SOUNDING& S, integer i, integer K, real v) {
    const bool emc = LISEMC(S.STYPE);
    // A dipole the instrument did not read has no points, masked or not.
    if (emc && LUNMEASURED(S, K)) return 0;
    // A fit that masks a component of its own accord shows the user's masks.
    const bool stood = SHOWNMASKS.FOR == &*S.LMASK;
    if (stood ? SHOWNMASKS.LMASKON && MASKAT(SHOWNMASKS.LMASK, i, K) : S.LMASKON && MASKAT(*S.LMASK, i, K))
        return 4;
    if (S.STYPE == TYPENAMES::MTPREVIEW) return (K + 1) / 2;
    if (v < 0) return 2;
    if (emc || LISMAXMIN(S.STYPE)) return K == 2 ? 3 : 1;
    return 1;
}

// What became of one observed reading on its panel.
enum class SHOWN {
    DRAWN,    // drawn: where it lies, or at the edge of the y range it lies past (EDGES say which)
    PAST,     // it lies past the panel's x range (EDGES say where), not drawn
    NOVALUE,  // it has no value the panel can draw, whatever its axes
    NONE,     // nothing is to be drawn (a dipole the instrument did not read)
};
struct Shown {
    SHOWN what = SHOWN::DRAWN;
    bool above = false, below = false, left = false, right = false;
};

// Observed point i of component K at world (x, v), with its error bar: BARUP
// and BARDOWN, where given, are the drawn values the bar spans (a transient's
// apparent resistivities of its voltage raised and lowered by its error);
// else the bar is the error of the value as stored, on the panel's axis. A
// reading past the y range is drawn at that edge with an arrow
// (OBSERVEDAT); one past the x range is not drawn, and what became of it is
// returned for the panel's note.
Shown observed_point(GNFRAME& G, const SOUNDING& S, integer i, integer K, real x, real v, const real* BARUP,
                     const real* BARDOWN) {
    const integer kind = symbol_kind(S, i, K, v);
    if (kind == 0) return {SHOWN::NONE};
    // A value past the values drawn (a file's mark of a missing one, a
    // reading a unit read wrongly made huge), or one a logarithmic axis has
    // no place for (0, or a magnitude its scaling leaves out). A value that
    // is not a number is drawn on the bottom edge, where PLOFY puts it.
    if (!std::isnan(v) && (!(std::fabs(v) <= DRAWLIMIT) || (G.LLOGY && !(std::fabs(v) > 1.0e-15f))))
        return {SHOWN::NOVALUE};
    if (!(std::fabs(x) <= DRAWLIMIT) || (G.LLOGX && !(std::fabs(x) > 1.0e-15f))) return {SHOWN::NOVALUE};
    const OBSERVEDPLACE at = OBSERVEDAT(G, x, v);
    if (!at.DRAWN) {
        Shown r;
        const real px = PLOFX(x, G);
        r.what = SHOWN::PAST;
        r.left = px < G.XCLIPLO;
        r.right = px > G.XCLIPHI;
        return r;
    }
    const real px = at.PX, py = at.PY;
    G.ISYMBOL = kind;
    BOX(px, py, SYMBOLHALF, SYMBOLHALF, false, G);
    if (at.OFF != 0) {
        // An arrow from the symbol to the edge the reading lies past.
        const real edge = at.OFF > 0 ? G.YCLIPHI : G.YCLIPLO, in = at.OFF > 0 ? -1.0f : 1.0f;
        PLOTXY(px, py + in * SYMBOLHALF, 3);
        PLOTXY(px, edge, 2);
        PLOTXY(px - ARROWHALF, edge + in * ARROWHALF, 3);
        PLOTXY(px, edge, 2);
        PLOTXY(px + ARROWHALF, edge + in * ARROWHALF, 2);
        PLOTXY(px, py, 3);
        // Drawn, but not where it lies: the panel's note says so too.
        Shown r;
        r.above = at.OFF > 0;
        r.below = at.OFF < 0;
        return r;
    }
    const real e = VALUEAT(*S.UVOLTS, i, K);
    if (!(e > 0) || e > DRAWLIMIT) return {};
    real up = 0, down = 0;
    if (BARUP && BARDOWN) {
        // Each end where its value is drawn, the larger magnitude above.
        const real a = BARUP[i - 1], b = BARDOWN[i - 1];
        if (a > DRAWLIMIT || b > DRAWLIMIT) return {};
        const real hi = PLOFY(std::max(std::fabs(a), std::fabs(b)), G) - py;
        const real lo = py - PLOFY(std::min(std::fabs(a), std::fabs(b)), G);
        up = G.YLEN < 0 ? -lo : hi;
        down = G.YLEN < 0 ? -hi : lo;
    } else {
        // The error in the value's own unit and relative to the value: a
        // logarithmic axis shows the relative error, a linear one the error.
        const bool percent = LERRORPERCENT(S.STYPE, K);
        if (G.LLOGY) up = std::log10(1 + (percent ? 0.01f * e : e / std::fabs(v))) * std::fabs(G.YLEN);
        else up = (percent ? 0.01f * e * std::fabs(v) : e) * std::fabs(G.YSCL);
        down = up;
    }
    if (!(std::max(up, down) > SHORTESTBAR) || !std::isfinite(up) || !std::isfinite(down)) return {};
    PLOTXY(px, std::min(py + std::max(up, 0.0f), G.YCLIPHI), 3);
    PLOTXY(px, std::max(py - std::max(down, 0.0f), G.YCLIPLO), 2);
    PLOTXY(px, py, 3);
    return {};
}

// Where one synthetic curve runs past the panel's y range, within its x range.
struct Outside {
    bool above = false, below = false, inside = false;

    // The synthetic value V at the abscissa X, as the curve drawing places
    // it. A value the axis's own range leaves out (not drawn, or 0 on a
    // logarithmic axis) says nothing: no rescale would take it in either.
    void take(const GNFRAME& G, real x, real v) {
        if (v > DRAWLIMIT || x > DRAWLIMIT || !std::isfinite(v) || !std::isfinite(x)) return;
        if (G.LLOGY && !(std::fabs(v) > 1.0e-15f && std::fabs(v) < 1.0e15f)) return;
        const real px = PLOFX(x, G);
        if (px < G.XCLIPLO || px > G.XCLIPHI) return;
        const real py = PLOFY(v, G);
        // A curve on the frame's edge is drawn; only a clear way past is not.
        const real slack = 1.0e-3f * std::fabs(G.YCLIPHI - G.YCLIPLO);
        if (py > G.YCLIPHI + slack) above = true;
        else if (py < G.YCLIPLO - slack) below = true;
        else inside = true;
    }
    void take(const GNFRAME& G, const real* X, const real* V, integer I1, integer I2) {
        for (integer i = I1; i <= I2; ++i) take(G, X[i - 1], V[i - 1]);
    }
    // Into the panel's note: each curve is judged whole, so that one wholly
    // past the panel is not called partly so for another drawn inside it.
    void into(OFFPLOT& note) const { note.take(above, below, false, false, inside); }
};

// What shows the readings of S that a data panel's axes leave out, as its
// note says it: a rescale, unless FIXEDOUT, some lie beyond the MT phase
// axis that every rescale gives back.
std::string READINGSWAYBACK(const SOUNDING& S, bool FIXEDOUT) {
    if (!FIXEDOUT) return "View > Unzoom shows them";
    // The MT import's preview is a window of its own, without a View menu.
    if (S.STYPE == TYPENAMES::MTPREVIEW)
        return "drawn at its edge; after the import, set the Phase axis in View > Properties to show them";
    return "set the Phase axis in View > Properties to show them";
}

}  // namespace

OBSERVEDPLACE OBSERVEDAT(const GNFRAME& G, real X, real V) {
    OBSERVEDPLACE at;
    if (V > DRAWLIMIT || X > DRAWLIMIT) return at;
    at.PX = PLOFX(X, G);
    if (at.PX < G.XCLIPLO || at.PX > G.XCLIPHI) return at;
    at.PY = PLOFY(V, G);
    const bool off = at.PY > G.YCLIPHI || at.PY < G.YCLIPLO;
    // A value a logarithmic axis has no place for (0) is no reading there.
    if (off && G.LLOGY && !(std::fabs(V) > 1.0e-15f)) return at;
    if (at.PY > G.YCLIPHI) at.OFF = 1, at.PY = std::max(G.YCLIPHI - PINNEDIN, G.YCLIPLO);
    else if (at.PY < G.YCLIPLO) at.OFF = -1, at.PY = std::min(G.YCLIPLO + PINNEDIN, G.YCLIPHI);
    at.DRAWN = true;
    return at;
}

void PLOTRHOCURVES(GNFRAME2& FRAME, const SOUNDING& S, const SOUNDING& SM, integer& IERR, const logical& LLAYER,
                   const logical& LSMOO) {
    IERR = 0;
    const integer n = POINTCOUNT(S);
    std::vector<real> obs, lay, smo, xs, barup, bardown;
    try {
        obs.resize(std::size_t(n));
        lay.resize(std::size_t(n));
        smo.resize(std::size_t(n));
        xs.resize(std::size_t(n));
    } catch (const std::bad_alloc&) {
        IERR = 1;
        return;
    }
    const bool layered = LLAYER && S.LSYNTH;
    const bool smooth = LSMOO && SM.LSYNTH;
    const bool emc = LISEMC(S.STYPE);
    const integer col = ABSCISSACOLUMN(S);

    const integer npanel = std::min<integer>(S.NPANEL, 2);
    for (integer I = 1; I <= npanel; ++I) {
        GNFRAME& G = FRAME(I);
        PLOTXY(G.XORG, G.YORG, -3);
        // A synthetic curve the zoom or the axes the user set leave out is
        // never taken for one not computed; a reading never for one not made.
        OFFPLOT note;
        Shown past;
        bool inside = false;
        // The MT phase panel's automatic axis is fixed, so a rescale brings
        // back only the phases within it.
        const bool phases = I == 2 && LISMTPLOT(S.STYPE);
        bool fixedout = false;
        std::vector<integer> novalue;
        for (integer K : panel_components(S, I)) {
            CURVEVALUES(S, SM, K, obs.data(), lay.data(), smo.data());
            // A transient's readings are drawn as apparent resistivities,
            // and so is what their error bars span.
            const bool transient = LISTRANSIENT(S.STYPE) && !VIEW.LVOLTVIEW;
            if (transient) {
                barup.resize(std::size_t(n));
                bardown.resize(std::size_t(n));
                TRANSIENTBARVALUES(S, barup.data(), bardown.data());
            }
            if (emc) EFFDEPTHS(S, K, xs.data());
            else
                for (integer i = 1; i <= n; ++i) xs[std::size_t(i - 1)] = VALUEAT(*S.TIME, i, col);
            // Each curve of an MT file's preview in a pen of its own.
            const bool preview = S.STYPE == TYPENAMES::MTPREVIEW;
            auto pen = [&](integer J) {
                if (preview) return PLOTPENS.MTCURVES[std::size_t((K - 1) / 2 % 3)];
                return emc ? DIPOLEPEN(S, K) : SWEEPPEN(S, J);
            };

            if (preview) G.ISYMBOL = (K + 1) / 2;
            integer i1, i2;
            // A reading no sweep takes in (sweep ends short of the points a
            // file holds) is drawn by none.
            std::vector<bool> swept(std::size_t(n), false);
            for (integer J = 1; J <= SWEEPCOUNT(S); ++J) {
                if (!SWEEPRANGE(S, J, i1, i2)) continue;
                SETPEN(pen(J));
                for (integer i = i1; i <= i2; ++i) {
                    swept[std::size_t(i - 1)] = true;
                    const Shown r =
                        observed_point(G, S, i, K, xs[std::size_t(i - 1)], obs[std::size_t(i - 1)],
                                       transient ? barup.data() : nullptr, transient ? bardown.data() : nullptr);
                    inside = inside || (r.what == SHOWN::DRAWN && !r.above && !r.below);
                    if (r.what == SHOWN::NOVALUE) novalue.push_back(i);
                    const real v = obs[std::size_t(i - 1)];
                    if (phases && (r.above || r.below) && !(v >= MTPHASELOW && v <= MTPHASEHIGH)) fixedout = true;
                    past.above = past.above || r.above;
                    past.below = past.below || r.below;
                    past.left = past.left || r.left;
                    past.right = past.right || r.right;
                }
            }
            for (integer i = 1; i <= n; ++i)
                if (!swept[std::size_t(i - 1)] && symbol_kind(S, i, K, obs[std::size_t(i - 1)]) != 0) novalue.push_back(i);
            G.ISYMBOL = 0;

            SETPEN(PLOTPENS.LAYERED);
            if (layered) {
                Outside outside;
                for (integer J = 1; J <= SWEEPCOUNT(S); ++J) {
                    if (!SWEEPRANGE(S, J, i1, i2)) continue;
                    SETPEN(pen(J));
                    GNPLOT(xs.data() + (i1 - 1), lay.data() + (i1 - 1), i2 - i1 + 1, false, G);
                    outside.take(G, xs.data(), lay.data(), i1, i2);
                }
                outside.into(note);
            }
            if (smooth) {
                Outside outside;
                for (integer J = 1; J <= SWEEPCOUNT(SM); ++J) {
                    if (!SWEEPRANGE(SM, J, i1, i2)) continue;
                    i2 = std::min(i2, n);
                    if (i2 < i1) continue;
                    SETPEN(PLOTPENS.SMOOTH);
                    GNPLOT(xs.data() + (i1 - 1), smo.data() + (i1 - 1), i2 - i1 + 1, false, G);
                    outside.take(G, xs.data(), smo.data(), i1, i2);
                }
                outside.into(note);
            }
        }
        const integer used = OFFPLOTSAY(G, "Synthetic curve", note, 0);
        OFFPLOT readings;
        readings.take(past.above, past.below, past.left, past.right, inside);
        OFFPLOTSAY(G, "Readings", readings, used, READINGSWAYBACK(S, fixedout));
        std::sort(novalue.begin(), novalue.end());
        novalue.erase(std::unique(novalue.begin(), novalue.end()), novalue.end());
        UNDRAWNSAY(G, novalue, 0);
    }
    PLOTXY(0, 0, 3);
}

void PLOT_RHO(GNFRAME2& FRAME, SOUNDING& S, SOUNDING& SM, integer NFRAME, integer& IERR, logical LLAYER,
              logical LEQV, logical LSMOO) {
    IERR = 0;
    PLOTXY(1.0f, 0.0f, 1);
    if (S.NPTS <= 0) return;
    kit::KitLineStyle(PLOTSET.LINEWIDTH, 5 * PLOTSET.LINEWIDTH);

    const integer npanel = std::min<integer>(S.NPANEL, 2);
    for (integer I = 1; I <= npanel; ++I) {
        GNFRAME& G = FRAME(I);
        PANELFRAME(G, 0.16f);
        const real xaxis = real(G.NDIVX) * G.XLEN, yaxis = real(G.NDIVY) * G.YLEN;
        if (I == 1) caption(xaxis / 2, yaxis + 0.75f * PLOTSET.HICNAME, PLOTSET.HICNAME, S.SNAME, 0);
        if (G.LYAXIS) {
            const YCaption c = ycaption(S, I);
            caption(CAPTIONLEFTOF(G.XLEFT, PLOTSET.HIDATV, c.k) + c.d, yaxis / 2, PLOTSET.HIDATV,
                    CAPTIONFOR(c.which, S), 90);
        }
        // No scaling switches the right-hand labels on; a frame stored that
        // way carries the panel's own y caption there too.
        if (G.LYAXIS2) {
            const YCaption c = ycaption(S, I);
            caption(G.XRIGHT + 0.5f * PLOTSET.HIDATV, yaxis / 2 - PLOTSET.OFFDATV, PLOTSET.HIDATV,
                    CAPTIONFOR(c.which, S), 90);
        }
        if (G.LXAXIS)
            caption(xaxis / 2, G.YBELOW - 0.75f * PLOTSET.HIDATH + PLOTSET.OFFDATH, PLOTSET.HIDATH,
                    CAPTIONFOR(xcaption(S), S), 0);
    }
    PLOTRHOCURVES(FRAME, S, SM, IERR, LLAYER, LSMOO);
    PLOTXY(0, 0, 3);
}

}  // namespace qv
