// The data panels: captions by data kind, the title, the observed points
// with their symbols and error bars, the sweeps and their pens, the synthetic
// curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <functional>
#include <set>
#include <vector>

#include "graphics/data_panels.h"
#include "graphics/off_plot.h"
#include "graphics/data_scale.h"
#include "graphics/model_panels.h"
#include "graphics/page_layout.h"
#include "graphics/panel_values.h"
#include "forward/effective_depth.h"
#include "plot_fixture.h"
#include "soundings.h"

namespace qv::gt {
namespace {

class DataPanels : public Plot {
protected:
    // Data plot of S after the data plot was rescaled.
    void draw(SOUNDING& S, SOUNDING& SM, bool layered = true, bool smooth = false) {
        DATARESCALE1D(S, SM, DF, MF);
        rec.reset();
        integer ierr = -1;
        PLOT_RHO(DF, S, SM, 2, ierr, layered, false, smooth);
        EXPECT_EQ(ierr, 0);
    }
    int count(int kind, int colour = -1) const {
        int n = 0;
        for (const Symbol& s : symbols(rec)) n += s.kind == kind && (colour < 0 || s.colour == colour);
        return n;
    }
    // The page position of world (x, v) on data panel I.
    Pt at(integer I, real x, real v) const {
        const GNFRAME& G = DF(I);
        return {G.XORG + PLOFX(x, G), G.YORG + PLOFY(v, G)};
    }
    bool symbol_at(int kind, Pt p) const {
        for (const Symbol& s : symbols(rec))
            if (s.kind == kind && near(s.x, p.x, 1e-3f) && near(s.y, p.y, 1e-3f)) return true;
        return false;
    }
};

// ---- captions --------------------------------------------------------------------------------

struct CaptionCase {
    const char* type;
    integer ncomp, npanel, isndvar;
    bool voltview;
    const char *y1, *y2, *x;
};

TEST_F(DataPanels, CaptionsByDataKind) {
    const CaptionCase cases[] = {
        {"Schlumberger Array  ", 1, 1, 0, false, "Apparent Resistivity (ohm-m)", nullptr, "Spacing (m)"},
        {"Wenner Array        ", 2, 2, 0, false, "Apparent Resistivity (ohm-m)", "IP Effect", "Spacing (m)"},
        {"Dipole-Dipole Array ", 1, 1, 0, false, "Apparent Resistivity (ohm-m)", nullptr, "n-Spacing"},
        {"Pole-Dipole Array   ", 2, 2, 0, false, "Apparent Resistivity (ohm-m)", "IP Effect", "n-Spacing"},
        {"Perpendicular Array ", 2, 2, 0, false, "Apparent Resistivity (ohm-m)", "IP Effect", "Spacing (m)"},
        {"Polar Dipole Array  ", 1, 1, 0, false, "Apparent Resistivity (ohm-m)", nullptr, "Spacing (m)"},
        {"Vertical Coaxial    ", 2, 1, 3, false, "In-Phase & Quadrature (%)", nullptr, "Height (m)"},
        {"Horizontal Coplanar ", 2, 1, 2, false, "In-Phase & Quadrature (%)", nullptr, "Spacing (m)"},
        {"Vertical Coplanar   ", 2, 1, 1, false, "In-Phase & Quadrature (%)", nullptr, "Frequency (Hz)"},
        {"EM Conductivity Data", 2, 1, 1, false, "Apparent Conductivity (mS/m)", nullptr, "Effective Penetration (m)"},
        {"Magnetotelluric Data", 2, 2, 0, false, "Apparent Resistivity (ohm-m)", "Phase (deg)", "Frequency (Hz)"},
        {"Central Loop TEM    ", 1, 1, 0, false, "Apparent Resistivity (ohm-m)", nullptr, "Time (ms)"},
        {"Coincident Loop TEM ", 1, 1, 0, true, "Received Voltage (nv/A-m**2)", nullptr, "Time (ms)"},
        {"Fixed Loop TEM      ", 1, 1, 0, false, "Apparent Resistivity (ohm-m)", nullptr, "Time (ms)"},
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.type);
        VIEW.LVOLTVIEW = c.voltview;
        SOUNDING S, SM;
        S.STYPE = c.type;
        S.SNAME = "Caption Check";
        S.NPANEL = c.npanel;
        S.ISNDVAR = c.isndvar;
        shape(S, 5, 3, c.ncomp, 1);
        for (integer i = 1; i <= 5; ++i)
            for (integer j = 1; j <= 3; ++j) S.TIME(i, j) = real(i * j);
        for (integer k = 1; k <= c.ncomp; ++k)
            for (integer i = 1; i <= 5; ++i) S.VOLTS(i, k) = 10.0f * real(i);
        draw(S, SM);
        std::vector<std::string> want = {"Caption Check", c.y1, c.x};
        if (c.y2) want.push_back(c.y2);
        std::vector<std::string> got = texts(rec);
        std::vector<std::string> captions;
        // The panels' notes of readings the unscaled axes leave out are no captions.
        for (const std::string& t : got)
            if (t.size() > 3 && !std::isdigit(static_cast<unsigned char>(t[0])) && t.rfind("Reading", 0) != 0)
                captions.push_back(t);
        std::sort(want.begin(), want.end());
        std::sort(captions.begin(), captions.end());
        EXPECT_EQ(captions, want);
    }
}

// A caption the user never set follows the units the sounding is laid out
// in: feet, ohm-feet, the TEM voltage unit it was typed or read in; a
// caption the user set stays as set. The model panels' depth caption too.
TEST_F(DataPanels, CaptionsTheUserNeverSetFollowTheSoundingsUnits) {
    struct Case {
        const char* type;
        const char* lunit;
        const char* runit;
        const char* vunit;
        bool voltview;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"Schlumberger Array  ", "(feet)    ", "(ohm-m)   ", "", false,
         {"Apparent Resistivity (ohm-m)", "Spacing (ft)", "Depth (ft)", "Resistivity (ohm-m)"}},
        {"Wenner Array        ", "(meters)  ", "(Ohm-feet)", "", false,
         {"Apparent Resistivity (ohm-ft)", "Spacing (m)", "Depth (m)", "Resistivity (ohm-ft)"}},
        {"Vertical Coaxial    ", "(feet)    ", "(ohm-m)   ", "", false,
         {"In-Phase & Quadrature (%)", "Height (ft)", "Depth (ft)", "Resistivity (ohm-m)"}},
        {"EM Conductivity Data", "(feet)    ", "(ohm-m)   ", "", false,
         {"Apparent Conductivity (mS/m)", "Effective Penetration (ft)", "Depth (ft)", "Conductivity (mS/m)"}},
        {"Central Loop TEM    ", "(meters)  ", "(ohm-m)   ", "uV/Amp    ", true,
         {"Received Voltage (uV/Amp)", "Time (ms)", "Depth (m)", "Resistivity (ohm-m)"}},
        {"Central Loop TEM    ", "(meters)  ", "(ohm-m)   ", "(nV/A-m^2)", true,
         {"Received Voltage (nV/A-m^2)", "Time (ms)", "Depth (m)", "Resistivity (ohm-m)"}},
        {"Fixed Loop TEM      ", "(feet)    ", "(ohm-m)   ", "", true,
         {"Received Voltage (nv/A-m**2)", "Time (ms)", "Depth (ft)", "Resistivity (ohm-m)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + c.lunit + c.vunit);
        VIEW.LVOLTVIEW = c.voltview;
        SOUNDING S, SM;
        S.STYPE = c.type;
        S.SNAME = "Units";
        S.NPANEL = 1;
        S.ISNDVAR = 3;
        S.LUNIT = c.lunit;
        S.RUNIT = c.runit;
        S.VUNIT = c.vunit;
        shape(S, 5, 3, 1, 1);
        for (integer i = 1; i <= 5; ++i) {
            for (integer j = 1; j <= 3; ++j) S.TIME(i, j) = real(i * j);
            S.VOLTS(i, 1) = 10.0f * real(i);
        }
        gt::set_layers(S.M, 1, {100, 20, 300}, {10, 20});
        MODELRESCALE1D(S, S, DF, MF);
        draw(S, SM);
        PLTMDL(S, S, MF, true, false, false, false);
        std::vector<std::string> captions;
        for (const std::string& t : texts(rec))
            if (t.size() > 3 && !std::isdigit(static_cast<unsigned char>(t[0])) && t != "Units") captions.push_back(t);
        std::vector<std::string> want = c.want;
        std::sort(want.begin(), want.end());
        std::sort(captions.begin(), captions.end());
        EXPECT_EQ(captions, want);
    }
    // Set by the user, a caption is drawn as set.
    AXIS_CAPTIONS(AXISCAPTIONS::CLSPACE) = "AB/2 (m)";
    SOUNDING S = dcip_sounding(), SM;
    S.LUNIT = UNITLABELS::FEET;
    draw(S, SM);
    EXPECT_NE(text_prim(rec, "AB/2 (m)"), nullptr);
    EXPECT_EQ(text_prim(rec, "Spacing (ft)"), nullptr);
}

TEST_F(DataPanels, TwoPanelsTitleAboveXCaptionBelow) {
    SOUNDING S = dcip_sounding(), SM;
    draw(S, SM);
    const kit::DrawPrim* title = text_prim(rec, "Line 4 Station 120");
    ASSERT_NE(title, nullptr);
    EXPECT_GT(title->y1, 7.25f);
    int spacing = 0;
    for (const kit::DrawPrim& p : rec.texts())
        if (p.text == "Spacing (m)") {
            ++spacing;
            EXPECT_LT(p.y1, 1.25f);
        }
    EXPECT_EQ(spacing, 1);
    const kit::DrawPrim* ip = text_prim(rec, "IP Effect");
    ASSERT_NE(ip, nullptr);
    EXPECT_NEAR(ip->y1, 2.25f, 1e-4) << "centred on the lower panel";
    EXPECT_FLOAT_EQ(ip->font.angle, 90);
}

TEST_F(DataPanels, CaptionOffsetsAndBlankTexts) {
    PLOTSET.OFFDATV = 0.5f;
    PLOTSET.OFFDATP = 0.2f;
    SOUNDING S = emc_sounding(1), SM;
    S.SNAME = "";
    draw(S, SM);
    EXPECT_EQ(text_prim(rec, ""), nullptr);
    const kit::DrawPrim* y = text_prim(rec, "Apparent Conductivity (mS/m)");
    ASSERT_NE(y, nullptr);
    // The caption stands 0.6 text heights off the numbers, or further where its
    // descenders would reach them, and the second panel's offset moves it.
    EXPECT_NEAR(y->x1, DF(1).XORG + CAPTIONLEFTOF(DF(1).XLEFT, 0.15f, 0.6f) + 0.2f, 1e-4) << "the second-panel offset";
    EXPECT_LE(CAPTIONLEFTOF(DF(1).XLEFT, 0.15f, 0.6f), DF(1).XLEFT - 0.6f * 0.15f);

    SOUNDING D = default_sounding(), DM;
    AXIS_CAPTIONS(AXISCAPTIONS::CLRES) = "Rho-a   ";
    AXIS_CAPTIONS(AXISCAPTIONS::CLSPACE) = "   ";
    draw(D, DM);
    const kit::DrawPrim* r = text_prim(rec, "Rho-a");
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->x1, DF(1).XORG + CAPTIONLEFTOF(DF(1).XLEFT, 0.15f, 0.5f) + 0.5f, 1e-4);
    for (const std::string& t : texts(rec)) EXPECT_NE(t.find_first_not_of(' '), std::string::npos);
}

TEST_F(DataPanels, ASoundingWithoutPointsLeavesAClearedPage) {
    SOUNDING S = default_sounding(), SM;
    DATARESCALE1D(S, SM, DF, MF);
    S.NPTS = 0;
    rec.reset();
    integer ierr = -1;
    PLOT_RHO(DF, S, SM, 2, ierr, true, false, false);
    EXPECT_EQ(ierr, 0);
    ASSERT_FALSE(rec.prims.empty());
    EXPECT_EQ(rec.prims.front().kind, kit::DrawPrim::Clear);
    EXPECT_TRUE(rec.lines().empty());
    EXPECT_TRUE(rec.texts().empty());
}

// ---- symbols ---------------------------------------------------------------------------------

// The panels' notes of readings.
std::vector<std::string> reading_notes(const kit::Recorder& rec) {
    std::vector<std::string> out;
    for (const std::string& t : texts(rec))
        if (t.rfind("Reading", 0) == 0) out.push_back(t);
    return out;
}

TEST_F(DataPanels, NegativeMaskedZeroAndNotANumberOnALogAxis) {
    SOUNDING S = default_sounding(), SM;
    DATARESCALE1D(S, SM, DF, MF);
    S.VOLTS(3, 1) = -68.5f;
    S.LMASK(5, 1) = true;
    S.VOLTS(7, 1) = 0;
    S.VOLTS(9, 1) = std::numeric_limits<real>::quiet_NaN();
    S.VOLTS(11, 1) = 3e10f;
    rec.reset();
    integer ierr;
    PLOT_RHO(DF, S, SM, 2, ierr, true, false, false);
    EXPECT_TRUE(symbol_at(2, at(1, S.TIME(3, 1), 68.5f))) << "a diamond at its magnitude";
    EXPECT_TRUE(symbol_at(4, at(1, S.TIME(5, 1), S.VOLTS(5, 1)))) << "masked: a cross";
    EXPECT_TRUE(symbol_at(1, {at(1, S.TIME(9, 1), 1).x, DF(1).YORG})) << "not a number: on the bottom edge";
    EXPECT_EQ(symbols(rec).size(), 20u) << "the zero falls below the panel, the missing value is not drawn";
    // Neither goes without a word, whatever the axes.
    EXPECT_EQ(reading_notes(rec), std::vector<std::string>{"Readings 7, 11 not drawn: the plot cannot show them "
                                                           "(Edit > Data lists them)"});
    // With the mask not in force the masked point is an ordinary square.
    S.LMASKON = false;
    rec.reset();
    PLOT_RHO(DF, S, SM, 2, ierr, true, false, false);
    EXPECT_TRUE(symbol_at(1, at(1, S.TIME(5, 1), S.VOLTS(5, 1))));
}

TEST_F(DataPanels, MaxMinInPhaseAndQuadrature) {
    SOUNDING S = maxmin_sounding(1), SM;
    draw(S, SM);
    int neg = 0, pos = 0;
    for (integer i = 1; i <= S.NPTS; ++i) (S.VOLTS(i, 1) < 0 ? neg : pos)++;
    for (integer i = 1; i <= S.NPTS; ++i) {
        const real v = S.VOLTS(i, 1);
        EXPECT_TRUE(symbol_at(v < 0 ? 2 : 1, at(1, S.TIME(i, 1), v))) << "in-phase " << i;
        const real q = S.VOLTS(i, 2);
        EXPECT_TRUE(symbol_at(q < 0 ? 2 : 3, at(1, S.TIME(i, 1), q))) << "quadrature " << i;
    }
    EXPECT_GT(neg, 0);
    EXPECT_GT(pos, 0);
}

TEST_F(DataPanels, EmConductivityWithoutItsVerticalDipole) {
    SOUNDING S = emc_sounding(2), SM;
    S.LMASK(2, 2) = true;       // masked vertical-dipole reading
    S.VOLTS(3, 2) = -4;         // negative vertical-dipole reading
    draw(S, SM);
    // Only the horizontal dipole's squares, in its pen, at their effective depths.
    EXPECT_EQ(count(1, 2), S.NPTS);
    EXPECT_EQ(count(3), 0);
    EXPECT_EQ(count(4), 0) << "a reading never taken has no mask";
    EXPECT_EQ(count(2), 0) << "nor a sign";
    for (integer i = 1; i <= S.NPTS; ++i)
        EXPECT_TRUE(symbol_at(1, at(1, EFFDEPTH(S.TIME(i, 2), S.TIME(i, 3), 'H'), S.VOLTS(i, 1))));
    // Both synthetic curves, in the dipoles' pens.
    bool pen2 = false, pen4 = false;
    for (const PenRun& r : runs(rec)) {
        pen2 = pen2 || (r.colour == 2 && r.pts.size() > 3);
        pen4 = pen4 || (r.colour == 4 && r.pts.size() > 3 && r.pts.front().x > 1.3f);
    }
    EXPECT_TRUE(pen2 && pen4);
    // Both dipoles: plus signs for the vertical one.
    S.ISNDVAR = 1;
    draw(S, SM);
    EXPECT_EQ(count(3, 4), S.NPTS - 2);
    EXPECT_EQ(count(4, 4), 1);
    EXPECT_EQ(count(2, 4), 1);
}

TEST_F(DataPanels, EmConductivityFromAFlatFileKeepsItsOneSweepPen) {
    SOUNDING S = emc_sounding(1), SM;
    S.NSWEEP = 1;
    S.KCALC->allocate(1, 9);
    S.NSET->allocate(1, S.NPTS);
    draw(S, SM);
    EXPECT_EQ(count(1, 9), S.NPTS);
    EXPECT_EQ(count(3, 4), S.NPTS) << "the vertical dipole in the pen the EM grid gives it";
}

TEST_F(DataPanels, MtPreviewCurves) {
    SOUNDING S, SM;
    S.STYPE = TYPENAMES::MTPREVIEW;
    S.NPANEL = 2;
    shape(S, 6, 1, 6, 1);
    S.KCALC->fill(8);
    for (integer k = 2; k <= 6; k += 2) (*S.LOGDAT)(k) = false;
    for (integer i = 1; i <= 6; ++i) {
        S.TIME(i, 1) = std::pow(10.0f, real(3 - i));
        for (integer c = 1; c <= 3; ++c) {
            S.VOLTS(i, 2 * c - 1) = 20.0f * real(c) + real(i);
            S.VOLTS(i, 2 * c) = 20.0f + 10.0f * real(c);
        }
    }
    S.LMASK(2, 1) = true;  // the previews draw masks as they are not in force
    DF(1).LXAXIS = false;
    SCALE_X(DF(1), S, SM);
    integer istat;
    SCALE_Y(DF(1), S, SM, 1, 5, 2, istat);
    SCALE_Y(DF(2), S, SM, 2, 6, 2, istat);
    for (integer k = 1; k <= 2; ++k) {
        DF(k).XORG = 6.25f, DF(k).XLEN = -5.0f / DF(1).NDIVX, DF(k).NDIVX = DF(1).NDIVX;
        DF(k).IEXPX = DF(1).IEXPX, DF(k).LLOGX = true, DF(k).XSTEP = 0;
        DF(k).LYAXIS = true;
    }
    DF(1).YORG = 3.25f, DF(1).YLEN = 4.0f / DF(1).NDIVY;
    DF(2).YORG = 1.25f, DF(2).YLEN = 2.0f / DF(2).NDIVY, DF(2).LLOGY = false, DF(2).LXAXIS = true;
    rec.reset();
    PLOT_RHO(DF, S, SM, 2, istat, false, false, false);
    // Each curve in its own pen and symbol, whatever the sweep pen.
    const std::array<integer, 3>& pens = PLOTPENS.MTCURVES;
    EXPECT_TRUE(pens[0] != pens[1] && pens[1] != pens[2] && pens[0] != pens[2]);
    for (int kind = 1; kind <= 3; ++kind) EXPECT_EQ(count(kind, pens[std::size_t(kind - 1)]), 12) << kind;
    EXPECT_TRUE(symbol_at(2, at(1, S.TIME(4, 1), S.VOLTS(4, 3))));
    EXPECT_TRUE(symbol_at(3, at(2, S.TIME(4, 1), S.VOLTS(4, 6))));
    EXPECT_NE(text_prim(rec, "Phase (deg)"), nullptr);
    EXPECT_NE(text_prim(rec, "Frequency (Hz)"), nullptr);
}

// ---- error bars ------------------------------------------------------------------------------

TEST_F(DataPanels, ErrorBarsInPercentOnALogAxisAndInUnitsOnALinearOne) {
    SOUNDING S = dcip_sounding(), SM;
    S.LSYNTH = false;
    for (integer i = 1; i <= S.NPTS; ++i) S.UVOLTS(i, 1) = S.UVOLTS(i, 2) = 0;
    S.UVOLTS(4, 1) = 25;    // percent
    S.UVOLTS(5, 1) = 1;     // too short to draw
    S.UVOLTS(10, 2) = 1.5f; // IP units
    draw(S, SM, false);
    std::vector<kit::DrawPrim> bars;
    for (const kit::DrawPrim& p : rec.lines())
        if (p.x1 == p.x2 && p.pen.colour == 2 && std::fabs(p.y2 - p.y1) > 0.07f) bars.push_back(p);
    ASSERT_EQ(bars.size(), 2u);
    const Pt p4 = at(1, S.TIME(4, 1), S.VOLTS(4, 1));
    const real d4 = std::log10(1.25f) * DF(1).YLEN;
    EXPECT_NEAR(bars[0].x1, p4.x, 1e-4);
    EXPECT_NEAR(bars[0].y1, p4.y + d4, 1e-4);
    EXPECT_NEAR(bars[0].y2, p4.y - d4, 1e-4);
    const Pt p10 = at(2, S.TIME(10, 1), S.VOLTS(10, 2));
    const real d10 = 1.5f * DF(2).YLEN / DF(2).YSTEP;
    EXPECT_NEAR(bars[1].y1, p10.y + d10, 1e-4);
    EXPECT_NEAR(bars[1].y2, p10.y - d10, 1e-4);
    // A bar reaching past the panel is cut at its edge.
    S.UVOLTS(4, 1) = 900;
    draw(S, SM, false);
    for (const kit::DrawPrim& p : rec.lines())
        if (p.x1 == p.x2 && near(p.x1, p4.x) && p.pen.colour == 2 && std::fabs(p.y2 - p.y1) > 0.07f) {
            EXPECT_LE(std::max(p.y1, p.y2), DF(1).YORG + DF(1).NDIVY * DF(1).YLEN + 0.002f);
            EXPECT_GE(std::min(p.y1, p.y2), DF(1).YORG - 0.002f);
        }
}

// Each kind's error bars in the meaning the record keeps them in, on the
// axis its panel has: a resistivity's percentage as the decades it spans on a
// logarithmic axis, a conductivity's percentage of its value on the linear
// axis of these readings, an MT phase's and a MaxMin reading's own unit, and a
// transient's percentage of its voltage as the span of the apparent
// resistivities of that voltage raised and lowered, which at late time go as
// the voltage to the power -2/3.
TEST_F(DataPanels, EachKindsErrorBarsInTheMeaningItKeeps) {
    // The reach of the bar above and below the point, from the panel and the
    // value drawn.
    using Reach = std::function<double(const GNFRAME&, double)>;
    struct Case {
        const char* what;
        SOUNDING S;
        integer panel, K, i;
        real e;
        Reach reach;
    };
    auto decades = [](double r) -> Reach {
        return [r](const GNFRAME& G, double) { return std::log10(1 + r) * std::fabs(G.YLEN); };
    };
    auto units = [](double e) -> Reach { return [e](const GNFRAME& G, double) { return e * std::fabs(G.YSCL); }; };
    std::vector<Case> cases;
    cases.push_back({"MT resistivity", mt_sounding(), 1, 1, 12, 20, decades(0.2)});
    cases.push_back({"MT phase", mt_sounding(), 2, 2, 12, 6, units(6)});
    cases.push_back({"EM conductivity on a linear axis", emc_sounding(1), 1, 1, 4, 25,
                     [](const GNFRAME& G, double v) { return 0.25 * std::fabs(v) * std::fabs(G.YSCL); }});
    cases.push_back({"MaxMin in-phase", maxmin_sounding(1), 1, 1, 5, 4, units(4)});
    cases.push_back({"transient", tem_sounding(TYPENAMES::CENTRALLOOP), 1, 1, 30, 30,
                     [](const GNFRAME& G, double) { return 2.0 / 3 * std::log10(1.3) * std::fabs(G.YLEN); }});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        SOUNDING& S = c.S;
        SOUNDING SM;
        S.LSYNTH = false;
        for (integer i = 1; i <= S.NPTS; ++i)
            for (integer k = 1; k <= S.NCOMP; ++k) S.UVOLTS(i, k) = 0;
        S.UVOLTS(c.i, c.K) = c.e;
        draw(S, SM, false);
        const GNFRAME& G = DF(c.panel);
        std::vector<real> obs(std::size_t(S.NPTS)), xs(std::size_t(S.NPTS));
        CURVEVALUES(S, SM, c.K, obs.data(), nullptr, nullptr);
        if (LISEMC(S.STYPE)) EFFDEPTHS(S, c.K, xs.data());
        else
            for (integer i = 1; i <= S.NPTS; ++i) xs[std::size_t(i - 1)] = S.TIME(i, 1);
        const real v = obs[std::size_t(c.i - 1)];
        const Pt p = at(c.panel, xs[std::size_t(c.i - 1)], v);
        const double want = c.reach(G, v);
        ASSERT_GT(want, 0.03);
        integer bars = 0;
        for (const kit::DrawPrim& l : rec.lines()) {
            if (!near(l.x1, p.x, 1e-4f) || !near(l.x2, p.x, 1e-4f)) continue;
            const real hi = std::max(l.y1, l.y2), lo = std::min(l.y1, l.y2);
            if (hi - lo < 0.05f || hi < p.y - 1e-4f || lo > p.y + 1e-4f) continue;
            ++bars;
            EXPECT_NEAR(hi - p.y, want, 2e-3);
            EXPECT_NEAR(p.y - lo, want, 2e-3);
        }
        EXPECT_EQ(bars, 1);
    }
}

// A reading above or below its panel's y range (an MT phase outside 0 to 90
// degrees) is drawn just inside the edge it lies past, with an arrow to that
// edge and no error bar; one within the range as before.
TEST_F(DataPanels, ReadingsPastThePanelAreDrawnAtItsEdge) {
    SOUNDING S = mt_sounding(), SM;
    S.LSYNTH = false;
    // Points between the decades, where the axes have no tick.
    S.VOLTS(6, 2) = -40;
    S.VOLTS(10, 2) = 130;
    S.LMASK(10, 2) = true;
    // No bar of the resistivities above at these abscissae.
    S.UVOLTS(6, 1) = S.UVOLTS(10, 1) = 0;
    draw(S, SM, false);
    const GNFRAME& G = DF(2);
    const real foot = G.YORG + G.YCLIPLO, top = G.YORG + G.YCLIPHI;
    struct Off {
        integer i;
        real edge, in;
        int kind;
    };
    // A negative phase keeps its diamond, a masked one its cross.
    for (const Off& o : {Off{6, foot, 1, 2}, Off{10, top, -1, 4}}) {
        SCOPED_TRACE(o.i);
        const real x = G.XORG + PLOFX(S.TIME(o.i, 1), G);
        EXPECT_TRUE(symbol_at(o.kind, {x, o.edge + o.in * 0.1f}));
        // The stroke from the symbol to the edge, and no other vertical line
        // at the point's abscissa reaching past the symbol (no error bar).
        integer strokes = 0, longer = 0;
        for (const kit::DrawPrim& l : rec.lines()) {
            if (!near(l.x1, x, 1e-4f) || !near(l.x2, x, 1e-4f)) continue;
            const real a = std::min(l.y1, l.y2), b = std::max(l.y1, l.y2);
            if (near(o.in > 0 ? a : b, o.edge, 1e-4f) && b - a > 0.05f) ++strokes;
            else if (b - a > 0.07f) ++longer;
        }
        EXPECT_EQ(strokes, 1);
        EXPECT_EQ(longer, 0);
    }
    // Every other phase where its value puts it.
    EXPECT_TRUE(symbol_at(1, at(2, S.TIME(7, 1), S.VOLTS(7, 2))));
}

// ---- sweeps and curves ---------------------------------------------------------------------------

TEST_F(DataPanels, TemSweepsInTheirOwnPens) {
    SOUNDING S = tem_sounding(TYPENAMES::CENTRALLOOP), SM;
    draw(S, SM);
    EXPECT_EQ(count(1, 2), 12);
    EXPECT_EQ(count(1, 8), 12);
    EXPECT_EQ(count(1, 6), 12);
    // The layered curve of each sweep is drawn in the sweep's pen.
    int curves = 0;
    for (const PenRun& r : runs(rec))
        if (r.pts.size() >= 11 && (r.colour == 2 || r.colour == 8 || r.colour == 6)) ++curves;
    EXPECT_EQ(curves, 3);
    // Apparent resistivity at the late-time value.
    const real rho = tem_rho(S.VOLTS(20, 1), S.TIME(20, 1));
    EXPECT_TRUE(symbol_at(1, at(1, S.TIME(20, 1), rho)));
}

TEST_F(DataPanels, SweepsThatHoldNoPointsAndPensThatAreNotThere) {
    SOUNDING S = tem_sounding(TYPENAMES::CENTRALLOOP), SM;
    (*S.NSET)(2) = 12;   // sweep 2 holds no points: skipped
    (*S.NSET)(3) = 30;   // points 31 .. 36 after the last sweep: not drawn
    draw(S, SM);
    EXPECT_EQ(count(1, 8), 0);
    EXPECT_EQ(count(1, 6), 18);
    EXPECT_EQ(symbols(rec).size(), 30u);
    // Three sweeps but pens for one: the others keep the pen before them.
    S = tem_sounding(TYPENAMES::CENTRALLOOP);
    S.KCALC->allocate(1, 8);
    draw(S, SM);
    EXPECT_EQ(count(1, 8), 36);
    // A sweep count beyond the sweep list is held to it.
    S.NSWEEP = 7;
    draw(S, SM);
    EXPECT_EQ(symbols(rec).size(), 36u);
}

TEST_F(DataPanels, SyntheticCurvesOnlyWhereComputedAndAskedFor) {
    SOUNDING S = default_sounding(), SM;
    smooth_twin(SM, S);
    for (integer i = 1; i <= S.NPTS; ++i) S.SVOLT(i, 1) = 60, SM.SVOLT(i, 1) = 40;
    const auto colours = [&] {
        std::set<int> c;
        for (const PenRun& r : runs(rec))
            if (std::fabs(r.pts.back().x - r.pts.front().x) > 0.1f) c.insert(r.colour);  // curves, not symbols
        return c;
    };
    draw(S, SM, true, true);
    EXPECT_EQ(colours().count(2), 0u) << "S has no synthetics yet";
    EXPECT_EQ(colours().count(10), 0u) << "nor SM";
    S.LSYNTH = SM.LSYNTH = true;
    draw(S, SM, true, true);
    EXPECT_EQ(colours().count(2), 1u);
    EXPECT_EQ(colours().count(10), 1u);
    draw(S, SM, false, false);
    EXPECT_EQ(colours().count(2), 0u);
    EXPECT_EQ(colours().count(10), 0u);
    // The repeated spacings break the curve into its segments.
    draw(S, SM, true, false);
    int pieces = 0;
    for (const PenRun& r : runs(rec)) pieces += r.colour == 2 && r.pts.size() >= 2 && std::fabs(r.pts.back().x - r.pts.front().x) > 0.1f;
    EXPECT_EQ(pieces, 5);
}

// The notes of the data panels that a synthetic curve runs past them.
std::vector<std::string> synthetic_notes(const kit::Recorder& rec) {
    std::vector<std::string> out;
    for (const std::string& t : texts(rec))
        if (t.rfind("Synthetic curve", 0) == 0) out.push_back(t);
    return out;
}

// Readings the axes leave out (the user's zoom, axes set in View Properties)
// are named inside the panel as the curves are, and so are readings no axes
// could show; the whole plot, rescaled, says nothing.
TEST_F(DataPanels, ReadingsPastTheAxesOrWithoutAValueAreNamed) {
    SOUNDING S = default_sounding(), SM;
    const integer n = S.NPTS;
    struct Case {
        const char* what;
        void (*axes)(GNFRAME& G);
        const char* note;
    };
    const Case cases[] = {
        {"rescaled", [](GNFRAME&) {}, nullptr},
        {"the lowest decade cut off", [](GNFRAME& G) { ++G.IEXPY, --G.NDIVY; },
         "Readings partly below the plot: View > Unzoom shows them"},
        {"the first spacings cut off", [](GNFRAME& G) { ++G.IEXPX, --G.NDIVX; },
         "Readings partly left of the plot: View > Unzoom shows them"},
        {"a decade far above the readings", [](GNFRAME& G) { G.IEXPY += 4; },
         "Readings below the plot: View > Unzoom shows them"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DATARESCALE1D(S, SM, DF, MF);
        c.axes(DF(1));
        rec.reset();
        integer ierr = -1;
        PLOT_RHO(DF, S, SM, 2, ierr, false, false, false);
        EXPECT_EQ(reading_notes(rec), c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{});
    }
    // Readings past the end of the last sweep, which no sweep draws.
    S.NSET(1) = n - 2;
    DATARESCALE1D(S, SM, DF, MF);
    rec.reset();
    integer swept = -1;
    PLOT_RHO(DF, S, SM, 2, swept, false, false, false);
    EXPECT_EQ(reading_notes(rec), std::vector<std::string>{"Readings " + std::to_string(n - 1) + ", " +
                                                           std::to_string(n) + " not drawn: the plot cannot show "
                                                           "them (Edit > Data lists them)"});
    S.NSET(1) = n;
    // A reading beyond the values drawn (a unit read wrongly, a missing
    // value's mark), rescaled or not, and one of 0 on the logarithmic axis.
    S.VOLTS(2, 1) = 5e10f;
    S.VOLTS(3, 1) = 1e20f;
    S.VOLTS(4, 1) = 2e12f;
    S.VOLTS(n, 1) = 0;
    DATARESCALE1D(S, SM, DF, MF);
    rec.reset();
    integer ierr = -1;
    PLOT_RHO(DF, S, SM, 2, ierr, false, false, false);
    EXPECT_EQ(reading_notes(rec), std::vector<std::string>{"Readings 2 to 4, " + std::to_string(n) +
                                                           " not drawn: the plot cannot show them (Edit > Data "
                                                           "lists them)"});
}

// A synthetic curve the panel's range leaves out is never missing without a
// word: a forward run does not rescale the plot, nor does the user's zoom
// change with it, so a curve that runs past the panel's y range within its x
// range is named inside the frame; a rescale takes it in and the note goes.
// (A TEM sounding's synthetics a decade below its readings' apparent
// resistivities were drawn off the plot, the fit in the status bar.)
TEST_F(DataPanels, ASyntheticCurveOffThePlotIsNamed) {
    const auto notes = [&] { return synthetic_notes(rec); };
    // Drawn in the ranges the readings alone gave, as after a forward run.
    const auto drawn = [&](SOUNDING& S, SOUNDING& SM, bool smooth) {
        const logical l = S.LSYNTH, m = SM.LSYNTH;
        S.LSYNTH = SM.LSYNTH = false;
        DATARESCALE1D(S, SM, DF, MF);
        S.LSYNTH = l;
        SM.LSYNTH = m;
        rec.reset();
        integer ierr = -1;
        PLOT_RHO(DF, S, SM, 2, ierr, true, false, smooth);
        return notes();
    };
    const auto says = [](const char* where) {
        return std::vector<std::string>{std::string("Synthetic curve ") + where + " the plot: View > Unzoom shows it"};
    };
    SOUNDING S = default_sounding(), SM;
    smooth_twin(SM, S);
    const integer n = S.NPTS;
    const struct Case {
        const char* what;
        real first, rest;  // synthetics of the first point, of the rest
        std::vector<std::string> note;
    } cases[] = {
        {"within the readings' decades", 60, 60, {}},
        {"a decade below", 0.5f, 0.5f, says("below")},
        {"above", 5000, 5000, says("above")},
        {"one point below", 0.5f, 60, says("partly below")},
        {"on either side", 0.5f, 5000, says("above and below")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (integer i = 1; i <= n; ++i) S.SVOLT(i, 1) = i == 1 ? c.first : c.rest;
        S.LSYNTH = true;
        EXPECT_EQ(drawn(S, SM, false), c.note);
        // Rescaled, the plot takes the curve in.
        draw(S, SM);
        EXPECT_TRUE(notes().empty());
    }
    // Synthetics not computed, or not asked for, say nothing.
    S.LSYNTH = false;
    EXPECT_TRUE(drawn(S, SM, false).empty());
    // The smooth model's curve, where it is drawn.
    for (integer i = 1; i <= n; ++i) SM.SVOLT(i, 1) = 0.5f;
    SM.LSYNTH = true;
    EXPECT_EQ(drawn(S, SM, true), says("below"));
    EXPECT_TRUE(drawn(S, SM, false).empty());
    VIEW.LSMOOTH = true;
    draw(S, SM, true, true);
    EXPECT_TRUE(notes().empty());
    VIEW.LSMOOTH = false;

    // A TEM sounding whose synthetic voltages are a thousand times its
    // readings: late-time apparent resistivities a hundredth of theirs.
    SOUNDING T = tem_sounding(TYPENAMES::CENTRALLOOP), TM;
    for (integer i = 1; i <= T.NPTS; ++i) T.SVOLT(i, 1) = 1000 * T.VOLTS(i, 1);
    EXPECT_EQ(drawn(T, TM, false), says("below"));
    draw(T, TM);
    EXPECT_TRUE(notes().empty());
}

// Each synthetic curve is judged whole: one wholly above the plot is not
// called partly so because another curve on the panel is drawn inside it.
// (The layered model's curve above the plot was said to be "partly above"
// beside a smooth curve within it.)
TEST_F(DataPanels, ACurveWhollyPastThePlotIsNotCalledPartlySo) {
    const auto notes = [&] { return synthetic_notes(rec); };
    SOUNDING S = default_sounding(), SM;
    smooth_twin(SM, S);
    const integer n = S.NPTS;
    const struct Case {
        const char* what;
        real layfirst, layrest, smofirst, smorest;
        const char* note;
    } cases[] = {
        {"layered wholly above, smooth inside", 5000, 5000, 60, 60, "above"},
        {"both wholly above", 5000, 5000, 5000, 5000, "above"},
        {"layered partly above, smooth inside", 5000, 60, 60, 60, "partly above"},
        {"both partly above", 5000, 60, 60, 5000, "partly above"},
        {"layered partly below, smooth wholly above", 0.5f, 60, 5000, 5000, "above and below"},
        {"layered partly below, smooth partly above", 0.5f, 60, 60, 5000, "partly above and below"},
    };
    VIEW.LSMOOTH = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (integer i = 1; i <= n; ++i) {
            S.SVOLT(i, 1) = i == 1 ? c.layfirst : c.layrest;
            SM.SVOLT(i, 1) = i == 1 ? c.smofirst : c.smorest;
        }
        // The plot scaled to the readings alone, as after a forward run.
        S.LSYNTH = SM.LSYNTH = false;
        DATARESCALE1D(S, SM, DF, MF);
        S.LSYNTH = SM.LSYNTH = true;
        rec.reset();
        integer ierr = -1;
        PLOT_RHO(DF, S, SM, 2, ierr, true, false, true);
        EXPECT_EQ(notes(), std::vector<std::string>{std::string("Synthetic curve ") + c.note +
                                                    " the plot: View > Unzoom shows it"});
    }
}

// The note's words: "partly" only when every thing that runs past the
// panel shows some of itself in it; the edges in one order, the last two
// joined by "and".
TEST(OffPlotNote, Wording) {
    const struct Case {
        const char* what;
        std::vector<std::array<bool, 5>> things;  // above, below, left, right, inside
        const char* text;
    } cases[] = {
        {"nothing past", {{false, false, false, false, true}}, ""},
        {"wholly above", {{true, false, false, false, false}}, "Curve above the plot: View > Unzoom shows it"},
        {"partly above", {{true, false, false, false, true}}, "Curve partly above the plot: View > Unzoom shows it"},
        {"wholly below", {{false, true, false, false, false}}, "Curve below the plot: View > Unzoom shows it"},
        {"partly left", {{false, false, true, false, true}}, "Curve partly left of the plot: View > Unzoom shows it"},
        {"wholly right", {{false, false, false, true, false}}, "Curve right of the plot: View > Unzoom shows it"},
        {"one partly above, one wholly below",
         {{true, false, false, false, true}, {false, true, false, false, false}},
         "Curve above and below the plot: View > Unzoom shows it"},
        {"one inside, one wholly above",
         {{false, false, false, false, true}, {true, false, false, false, false}},
         "Curve above the plot: View > Unzoom shows it"},
        {"three edges", {{true, false, true, true, true}},
         "Curve partly above, left of and right of the plot: View > Unzoom shows it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OFFPLOT o;
        for (const auto& t : c.things) o.take(t[0], t[1], t[2], t[3], t[4]);
        EXPECT_EQ(OFFPLOTTEXT("Curve", o), c.text);
    }
}

TEST_F(DataPanels, TemShowsItsResistivitiesOrItsVoltages) {
    SOUNDING S = tem_sounding(TYPENAMES::FIXEDLOOP), SM;
    draw(S, SM);
    EXPECT_EQ(symbols(rec).size(), 36u);
    VIEW.LVOLTVIEW = true;
    draw(S, SM);
    EXPECT_EQ(symbols(rec).size(), 36u);
}

}  // namespace
}  // namespace qv::gt
