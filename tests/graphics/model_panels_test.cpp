// The model panels: step lines of the layered, equivalent and smooth models,
// the IP panel, the model drawn over the data, and the MT depth curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graphics/model_panels.h"
#include "graphics/mt_depth_curves.h"
#include "plot_fixture.h"
#include "soundings.h"

namespace qv::gt {
namespace {

// ---- the step line -----------------------------------------------------------------------

TEST(Mdl2Lin, StepLinesWithinTheDepthAxis) {
    real X[8], Y[8];
    integer N = 0;
    const real one[] = {50};
    MDL2LIN(0.1f, 1000, X, Y, N, one, nullptr, 1, false);
    ASSERT_EQ(N, 2);
    EXPECT_EQ(X[0], 50);
    EXPECT_EQ(Y[0], 0.1f);
    EXPECT_EQ(Y[1], 1000);

    // Thicknesses 0.05, 2, 5000 from a top at 1: the first boundary flattened
    // at the top, the last ones collapsed onto the bottom.
    const real par[] = {10, 20, 30, 40, 0.05f, 2, 5000};
    MDL2LIN(1, 100, X, Y, N, par, par + 4, 4, false);
    ASSERT_EQ(N, 8);
    const real xs[] = {10, 10, 20, 20, 30, 30, 40, 40};
    const real ys[] = {1, 1, 1, 2.05f, 2.05f, 100, 100, 100};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(X[i], xs[i]) << i;
        EXPECT_FLOAT_EQ(Y[i], ys[i]) << i;
    }
    // The same boundaries as depths.
    const real dep[] = {10, 20, 30, 40, 0.05f, 2.05f, 5002.05f};
    real X2[8], Y2[8];
    MDL2LIN(1, 100, X2, Y2, N, dep, dep + 4, 4, true);
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(Y2[i], ys[i]) << i;
}

class ModelPanels : public Plot {
protected:
    void draw(SOUNDING& S, SOUNDING& SM) {
        DATARESCALE1D(S, SM, DF, MF);
        MODELRESCALE1D(S, SM, DF, MF);
        PLOTXY(1.0f, 0.0f, 1);  // a page, as the data plot starts it
        FINDAS(DF(1));          // and the data panels' transforms it leaves
        FINDAS(DF(2));
        rec.reset();
        PLTMDL(S, SM, VIEW.LMODONDAT ? DF : MF, VIEW.LAYERED, VIEW.LEQUIV && S.LBOUNDS, VIEW.LSMOOTH,
               SM.LBOUNDS && VIEW.LEQUIVSM);
    }
    // Page x of value v on model panel K.
    float xof(integer K, real v) const { return MF(K).XORG + PLOFX(v, MF(K)); }
    // Whether a vertical stroke of COLOUR lies at page x.
    bool vertical_at(int colour, float x) const {
        for (const kit::DrawPrim& p : rec.lines())
            if (p.pen.colour == colour && near(p.x1, x, 1e-3f) && near(p.x2, x, 1e-3f)) return true;
        return false;
    }
    int strokes(int colour) const {
        int n = 0;
        for (const kit::DrawPrim& p : rec.lines()) n += p.pen.colour == colour;
        return n;
    }
};

// A two-layer sounding whose equivalent model k has both resistivities 20 + 10 k.
SOUNDING with_equivalents() {
    SOUNDING S = default_sounding();
    set_layers(S.M, 1, {60, 120}, {8});
    S.LBOUNDS = true;
    S.EQUIVA.allocate(6, 3);
    for (integer k = 1; k <= 6; ++k) {
        S.EQUIVA(k, 1) = S.EQUIVA(k, 2) = 20.0f + 10.0f * real(k);
        S.EQUIVA(k, 3) = 8;
    }
    return S;
}

TEST_F(ModelPanels, EquivalentModelsOfFreeParametersThenTheModelOverThem) {
    SOUNDING S = with_equivalents(), SM;
    S.M.LFIX(2) = true;
    const Array1<real> before = S.M.PAR;
    draw(S, SM);
    for (integer k = 1; k <= 6; ++k)
        EXPECT_EQ(vertical_at(5, xof(1, 20.0f + 10.0f * real(k))), k != 3 && k != 4) << "model " << k;
    EXPECT_TRUE(vertical_at(11, xof(1, 60)));
    EXPECT_TRUE(vertical_at(11, xof(1, 120)));
    // Dashed: pieces of 0.03 with gaps of 0.07.
    for (const kit::DrawPrim& p : rec.lines()) {
        if (p.pen.colour == 5) {
            EXPECT_LE(std::hypot(p.x2 - p.x1, p.y2 - p.y1), 0.0301f);
        }
    }
    // The model comes last.
    std::size_t last5 = 0, first11 = rec.prims.size();
    for (std::size_t i = 0; i < rec.prims.size(); ++i) {
        if (rec.prims[i].kind != kit::DrawPrim::Line) continue;
        if (rec.prims[i].pen.colour == 5) last5 = i;
        if (rec.prims[i].pen.colour == 11) first11 = std::min(first11, i);
    }
    EXPECT_LT(last5, first11);
    EXPECT_TRUE(S.M.PAR == before);
    // Without the equivalence view only the model.
    VIEW.LEQUIV = false;
    draw(S, SM);
    EXPECT_EQ(strokes(5), 0);
}

TEST_F(ModelPanels, SmoothModelOnlyWithItsSynthesticsAndOnlyOnItsOwnPanels) {
    SOUNDING S = dcip_sounding(), SM;
    smooth_twin(SM, S);
    smooth_model(SM.M, 10, 1, [](real z) { return z < 10 ? 70.0f : 30.0f; });
    VIEW.LSMOOTH = true;
    draw(S, SM);
    EXPECT_EQ(strokes(10), 0) << "no smooth inversion yet";
    SM.LSYNTH = true;
    draw(S, SM);
    EXPECT_TRUE(vertical_at(10, xof(1, 70)));
    for (const kit::DrawPrim& p : rec.lines()) {
        if (p.pen.colour == 10) {
            EXPECT_LT(std::max(p.x1, p.x2), 8.5f + 1e-3f) << "the resistivity panel only";
        }
    }
    // The IP panel: its caption, and the IP values over the same boundaries.
    EXPECT_NE(text_prim(rec, "IP Effect"), nullptr);
    EXPECT_NE(text_prim(rec, "Resistivity (ohm-m)"), nullptr);
    for (integer j = 1; j <= S.M.NLAYER; ++j) EXPECT_TRUE(vertical_at(11, xof(2, S.M.PAR(S.M.NLAYER + j)))) << j;
}

TEST_F(ModelPanels, ConductivityModelCaption) {
    SOUNDING S = emc_sounding(1), SM;
    smooth_twin(SM, S);
    draw(S, SM);
    EXPECT_NE(text_prim(rec, "Conductivity (mS/m)"), nullptr);
    EXPECT_NE(text_prim(rec, "Depth (m)"), nullptr);
}

TEST_F(ModelPanels, OnTheDataDepthRunsAlongX) {
    SOUNDING S = default_sounding(), SM;
    set_layers(S.M, 1, {100, 20}, {10});
    VIEW.LMODONDAT = true;
    draw(S, SM);
    EXPECT_TRUE(texts(rec).empty()) << "the data plot has drawn frames and captions";
    const GNFRAME& G = DF(1);
    const float y100 = G.YORG + PLOFY(100.0f, G), y20 = G.YORG + PLOFY(20.0f, G), x10 = G.XORG + PLOFX(10.0f, G);
    bool top = false, bottom = false, step = false;
    for (const kit::DrawPrim& p : rec.lines()) {
        if (p.pen.colour != 11) continue;
        top = top || (near(p.y1, y100) && near(p.y2, y100) && p.x2 <= x10 + 1e-3f);
        bottom = bottom || (near(p.y1, y20) && near(p.y2, y20) && p.x1 >= x10 - 1e-3f);
        step = step || (near(p.x1, x10) && near(p.x2, x10));
    }
    EXPECT_TRUE(top && bottom && step);
}

// While a computation runs, the iteration driver draws the model of the
// iteration under way, which may yet be given up for a better one: it draws
// the same model with a note that it is not the result, above the model
// panels, or inside the top of the data panel with the model on the data.
TEST_F(ModelPanels, AnInterimModelSaysItIsOne) {
    const std::string note = "Interim model: still calculating";
    SOUNDING S = default_sounding(), SM;
    set_layers(S.M, 1, {100, 20}, {10});
    for (bool ondata : {false, true}) {
        SCOPED_TRACE(ondata ? "model on the data" : "model panels");
        VIEW.LMODONDAT = ondata;
        draw(S, SM);
        const std::vector<kit::DrawPrim> result = rec.lines();
        EXPECT_EQ(text_prim(rec, note), nullptr) << "the result is not interim";
        rec.reset();
        PLTMDLINTERIM(S, SM, ondata ? DF : MF, true, false, false, false);
        // The same model...
        const std::vector<kit::DrawPrim> interim = rec.lines();
        ASSERT_EQ(interim.size(), result.size());
        for (std::size_t k = 0; k < interim.size(); ++k) {
            EXPECT_EQ(interim[k].x1, result[k].x1);
            EXPECT_EQ(interim[k].y2, result[k].y2);
        }
        // ...and the note, over the model's panels and within the page.
        const kit::DrawPrim* t = text_prim(rec, note);
        ASSERT_NE(t, nullptr);
        const GNFRAME& G = ondata ? DF(1) : MF(1);
        const real right = ondata ? G.XORG + real(G.NDIVX) * G.XLEN : MF(1).XORG + 2.5f;
        EXPECT_GE(t->x1, G.XORG);
        EXPECT_LE(t->x1, right);
        if (ondata) {
            EXPECT_LT(t->y1, G.YORG + real(G.NDIVY) * G.YLEN);
        } else {
            EXPECT_GT(t->y1, G.YORG);
            EXPECT_LT(t->y1, 8.0f);
        }
    }
}

TEST_F(ModelPanels, NothingWithoutLayers) {
    SOUNDING S, SM;
    S.STYPE = TYPENAMES::SCHLUMBERGER;
    rec.reset();
    PLTMDL(S, SM, MF, true, true, true, true);
    EXPECT_TRUE(rec.prims.empty());
    // Parameters that PAR does not hold draw no line.
    SOUNDING T = default_sounding();
    T.M.PAR.allocate(5);
    draw(T, SM);
    EXPECT_EQ(strokes(11), 0);
}

TEST_F(ModelPanels, DepthOrderedModelAndItsEquivalents) {
    SOUNDING S = with_equivalents(), SM;
    S.M.LDEPTH = true;
    S.M.PAR(3) = 8;
    draw(S, SM);
    const float y8 = MF(1).YORG + PLOFY(8.0f, MF(1));
    bool boundary = false;
    for (const kit::DrawPrim& p : rec.lines())
        boundary = boundary || (p.pen.colour == 5 && near(p.y1, y8) && near(p.y2, y8));
    EXPECT_TRUE(boundary);
}

// ---- a model past the axes ------------------------------------------------------------

// A model typed, or run forward, past the model panels' axes: axes the
// scaling chose follow it, axes the user set stay and say what runs past
// them. (A model of 3 and 300 ohm-m over axes from 10 ohm-m was drawn with
// its first layer clipped away and its step starting at the frame, read as
// a layer of the frame's value, with no word.)
class ModelPastTheAxes : public ModelPanels {
protected:
    // The main window redrawn as a command that does not rescale leaves it.
    void redraw(SOUNDING& S, SOUNDING& SM) {
        rec.reset();
        integer istat = -1;
        REFRESH1D(S, SM, DF, MF, istat);
    }
    // The model panels' notes, a note on two lines read as one.
    std::vector<std::string> notes() const {
        const std::vector<std::string> t = texts(rec);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i].rfind("Model ", 0) != 0) continue;
            out.push_back(t[i]);
            if (t[i].back() == ':' && i + 1 < t.size()) out.back() += " " + t[++i];
        }
        return out;
    }
    // Whether value V and depth Z lie within model panel 1's axes.
    bool holds_value(real v) const {
        const GNFRAME& G = MF(1);
        return std::pow(10.0f, real(G.IEXPX)) <= v && v <= std::pow(10.0f, real(G.IEXPX + G.NDIVX));
    }
    bool holds_depth(real z) const {
        const GNFRAME& G = MF(1);
        return std::pow(10.0f, real(G.IEXPY)) <= z && z <= std::pow(10.0f, real(G.IEXPY + G.NDIVY));
    }
    // Layered-model strokes lying along the frame of model panel 1.
    int on_frame() const {
        const GNFRAME& G = MF(1);
        const float left = G.XORG, right = G.XORG + real(G.NDIVX) * G.XLEN;
        const float top = G.YORG, bottom = G.YORG + real(G.NDIVY) * G.YLEN;
        int n = 0;
        for (const kit::DrawPrim& p : rec.lines()) {
            if (p.pen.colour != PLOTPENS.LAYERED) continue;
            n += (near(p.x1, left, 1e-3f) && near(p.x2, left, 1e-3f)) ||
                 (near(p.x1, right, 1e-3f) && near(p.x2, right, 1e-3f)) ||
                 (near(p.y1, top, 1e-3f) && near(p.y2, top, 1e-3f)) ||
                 (near(p.y1, bottom, 1e-3f) && near(p.y2, bottom, 1e-3f));
        }
        return n;
    }
    struct Typed {
        const char* what;
        std::vector<real> values, thicknesses;
        const char* note;  // with axes from 10 to 10000 ohm-m and 1 to 1000 m
    };
    static std::vector<Typed> typed() {
        return {
            {"a layer left of them", {3, 300}, {5}, "Model partly left of the plot: View > Unzoom shows it"},
            {"every layer left of them", {3, 2}, {5}, "Model left of the plot: View > Unzoom shows it"},
            {"a layer right of them", {150, 20000}, {5}, "Model partly right of the plot: View > Unzoom shows it"},
            {"a layer below them", {80, 20, 50}, {10, 5000}, "Model partly below the plot: View > Unzoom shows it"},
            {"a layer above them", {80, 20, 50}, {0.01f, 10}, "Model partly above the plot: View > Unzoom shows it"},
            {"below and left of them", {3, 300, 50}, {5, 5000},
             "Model partly below and left of the plot: View > Unzoom shows it"},
        };
    }
    // Decades of model panel G as View Properties sets them, each axis
    // keeping its length on the page.
    static void set_axes(GNFRAME& G, integer ix, integer nx, integer iy, integer ny) {
        G.XLEN = real(G.NDIVX) * G.XLEN / real(nx);
        G.YLEN = real(G.NDIVY) * G.YLEN / real(ny);
        G.IEXPX = ix;
        G.NDIVX = nx;
        G.IEXPY = iy;
        G.NDIVY = ny;
        FINDAS(G);
    }
};

TEST_F(ModelPastTheAxes, AutomaticAxesWidenToHoldEveryLayer) {
    SOUNDING S = default_sounding(), SM;
    for (const Typed& c : typed()) {
        SCOPED_TRACE(c.what);
        set_layers(S.M, 1, {100, 20}, {10});
        draw(S, SM);
        set_layers(S.M, 1, c.values, c.thicknesses);
        redraw(S, SM);
        for (real v : c.values) EXPECT_TRUE(holds_value(v)) << v;
        real z = 0;
        for (real t : c.thicknesses) EXPECT_TRUE(holds_depth(z += t)) << z;
        EXPECT_EQ(notes(), std::vector<std::string>{});
        EXPECT_EQ(on_frame(), 0);
        // As the scaling chooses them for the model, so a redraw keeps them.
        const GNFRAME2 widened = MF;
        MODELRESCALE1D(S, SM, DF, MF);
        EXPECT_TRUE(SAMEMODELAXES(MF, widened, 1));
    }
}

// Where the user set the axes (View Properties, a zoom box) they stay: the
// panel says which way the model runs past them, and no layer lies on the
// frame. Unzoom takes the model in and the note goes.
TEST_F(ModelPastTheAxes, AxesTheUserSetStayAndSayWhatRunsPast) {
    SOUNDING S = default_sounding(), SM;
    for (const Typed& c : typed()) {
        SCOPED_TRACE(c.what);
        set_layers(S.M, 1, {100, 20}, {10});
        draw(S, SM);
        set_axes(MF(1), 1, 3, 0, 3);
        ASSERT_FALSE(SAMEMODELAXES(MF, MDLAUTO.FRAME, 1)) << "axes the scaling would not choose";
        const GNFRAME2 user = MF;
        set_layers(S.M, 1, c.values, c.thicknesses);
        redraw(S, SM);
        EXPECT_TRUE(SAMEMODELAXES(MF, user, 1));
        EXPECT_EQ(notes(), std::vector<std::string>{c.note});
        EXPECT_EQ(on_frame(), 0);
        // The note lies inside the panel.
        for (const kit::DrawPrim& p : rec.prims) {
            if (p.kind != kit::DrawPrim::Text || p.text.find("View > Unzoom") == std::string::npos) continue;
            EXPECT_GT(p.y1, MF(1).YORG + real(MF(1).NDIVY) * MF(1).YLEN);
            EXPECT_LT(p.y1, MF(1).YORG);
        }
        MODELRESCALE1D(S, SM, DF, MF);
        redraw(S, SM);
        EXPECT_EQ(notes(), std::vector<std::string>{});
    }
    // A model within them says nothing.
    set_layers(S.M, 1, {100, 20}, {10});
    draw(S, SM);
    set_axes(MF(1), 0, 4, -1, 4);
    redraw(S, SM);
    EXPECT_EQ(notes(), std::vector<std::string>{});
}

// The smooth model counts where it is drawn, and on the IP panel the IP
// values against its own axis.
TEST_F(ModelPastTheAxes, TheSmoothModelAndTheIpPanelToo) {
    SOUNDING S = default_sounding(), SM;
    smooth_twin(SM, S);
    set_layers(S.M, 1, {100, 20}, {10});
    smooth_model(SM.M, 10, 1, [](real z) { return z < 10 ? 70.0f : 30.0f; });
    SM.LSYNTH = true;
    VIEW.LSMOOTH = true;
    draw(S, SM);
    set_axes(MF(1), 1, 3, 0, 3);
    for (integer j = 1; j <= SM.M.NLAYER; ++j) SM.M.PAR(j) = 3;
    redraw(S, SM);
    EXPECT_EQ(notes(), std::vector<std::string>{"Model left of the plot: View > Unzoom shows it"})
        << "the smooth model wholly past, though the layered one is inside";
    for (integer j = 1; j <= 3; ++j) SM.M.PAR(j) = 70;
    redraw(S, SM);
    EXPECT_EQ(notes(), std::vector<std::string>{"Model partly left of the plot: View > Unzoom shows it"});
    VIEW.LSMOOTH = false;
    redraw(S, SM);
    EXPECT_EQ(notes(), std::vector<std::string>{}) << "the smooth model is not drawn";

    SOUNDING P = dcip_sounding(), PM;
    draw(P, PM);
    const integer nl = P.M.NLAYER;
    real most = 0;
    for (integer j = 1; j <= nl; ++j) most = std::max(most, P.M.PAR(nl + j));
    // The user's IP axis ends below the IP values' largest.
    GNFRAME& ip = MF(2);
    ip.XLEN = real(ip.NDIVX) * ip.XLEN / 2;
    ip.XSTEP = most / 4;
    ip.XMIN = 0;
    ip.NDIVX = 2;
    FINDAS(ip);
    const GNFRAME before = ip;
    redraw(P, PM);
    EXPECT_EQ(ip.XSTEP, before.XSTEP);
    EXPECT_EQ(ip.NDIVX, before.NDIVX);
    bool said = false;
    for (const std::string& t : notes()) said = said || t.find("right of the plot") != std::string::npos;
    EXPECT_TRUE(said);
}

// Axes a sounding file brought with it are followed when the scaling would
// choose them for the model they came with: a program that has not scaled
// them itself takes them for automatic ones.
TEST_F(ModelPastTheAxes, AxesFromAFileFollowTheirModelWhenTheScalingChoseThem) {
    SOUNDING S = default_sounding(), SM;
    set_layers(S.M, 1, {100, 20}, {10});
    draw(S, SM);
    MDLAUTO.reset();
    redraw(S, SM);
    set_layers(S.M, 1, {3, 300}, {5});
    redraw(S, SM);
    EXPECT_TRUE(holds_value(3) && holds_value(300) && holds_depth(5));
    EXPECT_EQ(notes(), std::vector<std::string>{});

    // Axes of a file that the scaling would not choose are the user's.
    set_layers(S.M, 1, {100, 20}, {10});
    draw(S, SM);
    set_axes(MF(1), 1, 3, 0, 3);
    MDLAUTO.reset();
    redraw(S, SM);
    set_layers(S.M, 1, {3, 300}, {5});
    redraw(S, SM);
    EXPECT_FALSE(holds_value(3));
    EXPECT_EQ(notes(), std::vector<std::string>{"Model partly left of the plot: View > Unzoom shows it"});
}

// ---- MT depth curves --------------------------------------------------------------------------

TEST_F(ModelPanels, BostickAndNiblettCurvesLeaveTheObservedDataAlone) {
    // The program's MT routine puts 10 where an observed value is 0.
    SOUNDING S = mt_sounding(), SM;
    smooth_twin(SM, S);
    S.VOLTS(13, 1) = 0;  // no reading
    S.VOLTS(14, 2) = 0;
    const Array2<real> observed = *S.VOLTS;
    VIEW.LBOSTICK = VIEW.LNIBLETT = true;
    draw(S, SM);
    EXPECT_GT(strokes(1), 10);
    EXPECT_GT(strokes(7), 10);
    EXPECT_TRUE(*S.VOLTS == observed);
    EXPECT_TRUE(*SM.VOLTS == observed);

    // The axes enclose the curves that are drawn.
    for (MTCURVE which : {MTCURVE::BOSTICK, MTCURVE::NIBLETT}) {
        std::vector<real> B;
        integer nb = 0;
        MTDEPTHCURVE(S, which, B, nb);
        ASSERT_GT(nb, 2);
        const real vlo = std::pow(10.0f, real(MF(1).IEXPX));
        const real vhi = std::pow(10.0f, real(MF(1).IEXPX + MF(1).NDIVX));
        const real zlo = std::pow(10.0f, real(MF(1).IEXPY));
        const real zhi = std::pow(10.0f, real(MF(1).IEXPY + MF(1).NDIVY));
        for (integer i = 0; i < nb; ++i) {
            EXPECT_GE(B[std::size_t(i)], vlo);
            EXPECT_LE(B[std::size_t(i)], vhi);
            EXPECT_GE(B[std::size_t(nb + i)], zlo);
            EXPECT_LE(B[std::size_t(nb + i)], zhi);
        }
    }
}

TEST_F(ModelPanels, MtCurvesNeedEnoughPoints) {
    SOUNDING S = mt_sounding(), SM;
    VIEW.LBOSTICK = VIEW.LNIBLETT = true;
    draw(S, SM);
    EXPECT_GT(strokes(1), 0);
    S.NPTS = 3;  // two Bostick points at most
    (*S.NSET)(1) = 3;
    draw(S, SM);
    EXPECT_EQ(strokes(1), 0);
    // Another kind has no depth curves.
    SOUNDING D = default_sounding(), DM;
    draw(D, DM);
    EXPECT_EQ(strokes(1) + strokes(7), 0);
}

}  // namespace
}  // namespace qv::gt
