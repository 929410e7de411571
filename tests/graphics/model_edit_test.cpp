// The model element under the mouse and its drag on the model panels and, with
// the model drawn on the data, on the data panels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/model_edit.h"
#include "graphics/view_settings.h"
#include "sounding/record_shape.h"
#include "tests/graphics/log_panel.h"
#include "tests/guilib/draw_recording.h"
#include "tests/support/records.h"

namespace {

using namespace qv;
using qv::testing::Recording;

using qv::testing::log_panel;

// Kit position of a page point, and the page point of a kit position.
integer KX(double x) { return integer(std::lround(x * 1000.0)); }
integer KY(double y) { return integer(std::lround(10000.0 - y * 1250.0)); }
double PY(integer MY) { return (10000.0 - MY) * 0.0008; }
double PX(integer MX) { return MX * 0.001; }

// Model panel 1 at (6, 7): resistivity 1 .. 1000 across, depth 1 .. 1000 down
// to y = 4. Model panel 2 at (6, 3.5): IP 1 .. 1000, the same depths down to
// 0.5. Data panel 1 at (1, 4): depth (x) 0.1 .. 1000, value 1 .. 1000 up to 7.
struct ModelEdit : Recording {
    SOUNDING S;
    GNFRAME2 DF, MF;
    void SetUp() override {
        Recording::SetUp();
        VIEW.reset();
        MF(1) = log_panel(6, 7, 0, 3, 0, 3, -1);
        MF(2) = log_panel(6, 3.5f, 0, 3, 0, 3, -1);
        DF(1) = log_panel(1, 4, -1, 4, 0, 3, 1);
        DF(2) = log_panel(1, 1, -1, 4, 0, 2, 1);
        // 10 / 100 / 10 ohm-m, thicknesses 10 and 20 (boundaries at 10 and 30).
        set_model({10, 100, 10}, {}, {10, 20}, false);
    }
    void TearDown() override {
        VIEW.reset();
        Recording::TearDown();
    }
    void set_model(const std::vector<real>& rho, const std::vector<real>& ip, const std::vector<real>& dist,
                   bool depth) {
        std::vector<real> values = rho;
        values.insert(values.end(), ip.begin(), ip.end());
        qvtest::set_layers(S.M, ip.empty() ? 1 : 2, values, dist);
        S.M.LDEPTH = depth;
    }
    integer near(double x, double y, integer* panel = nullptr) {
        integer e = -1, p = -1;
        NEARMODEL(KX(x), KY(y), DF, MF, S, e, p);
        if (panel) *panel = p;
        return e;
    }
    // One drag step of element J to the page point, with the origin where the
    // main loop puts it.
    void drag(integer J, integer MX, integer MY, integer panel = 1) {
        GNFRAME& g = VIEW.LMODONDAT ? DF(panel) : MF(panel);
        PLOTXY(g.XORG, g.YORG, -3);
        RUBBERMODEL(S, J, MX, MY, DF(panel), MF(panel));
    }
    std::vector<real> par() const {
        std::vector<real> v;
        for (integer j = 1; j <= S.M.NPAR; ++j) v.push_back(S.M.PAR(j));
        return v;
    }
};

TEST_F(ModelEdit, ElementUnderTheMouseOnTheModelPanel) {
    struct Case {
        const char* what;
        double x, y;
        integer element;
    };
    const Case cases[] = {
        {"layer 1's resistivity", 7.05, 6.5, 1},
        {"layer 2's resistivity", 7.96, 5.8, 2},
        {"the bottom layer's value far below its top", 7.03, 4.1, 3},
        {"the first boundary", 7.5, 6.04, 4},
        {"the second boundary (depth 30)", 7.5, 7 - std::log10(30.0) - 0.03, 5},
        {"just inside the reach", 7.099, 6.5, 1},
        {"just outside the reach", 7.101, 6.5, 0},
        {"level with layer 2, not with layer 1", 7.05, 5.8, 0},
        {"a boundary beyond the values it joins", 8.5, 6.02, 0},
        // At a corner a value and a boundary lie at distance 0: the value wins.
        {"corner of layer 1 and the first boundary", 7, 6, 1},
        {"corner of layer 2 and the first boundary", 8, 6, 2},
        {"outside every panel", 3, 6.5, 0},
        {"outside the panel below its bottom", 7, 3.9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        integer p = 0;
        EXPECT_EQ(near(c.x, c.y, &p), c.element);
        if (c.element != 0) { EXPECT_EQ(p, 1); }
    }
    // Depth order finds the same elements.
    set_model({10, 100, 10}, {}, {10, 30}, true);
    EXPECT_EQ(near(7.5, 7 - std::log10(30.0) - 0.03), 5);
    EXPECT_EQ(near(7.96, 5.8), 2);
}

// A model that carries a parameter after its layers (the Grounding Impedance
// maximum of the layered estimate) is drawn, so its layers are found as drawn.
TEST_F(ModelEdit, ParameterAfterTheLayersLeavesTheLayersEditable) {
    std::vector<real> v = par();
    v.push_back(250.0f);
    ASSERT_TRUE(MODELRESIZE(S.M, S.M.NLAYER, S.M.NPROP, 1));
    for (integer j = 1; j <= S.M.NPAR; ++j) S.M.PAR(j) = v[std::size_t(j - 1)];
    EXPECT_EQ(near(7.05, 6.5), 1);
    EXPECT_EQ(near(7.5, 6.04), 4);
}

// On the IP panel only IP values are found; on the resistivity panel never.
TEST_F(ModelEdit, PanelsKeepTheirOwnElements) {
    set_model({10, 100, 10}, {10, 100, 10}, {10, 20}, false);
    integer p = 0;
    EXPECT_EQ(near(7.05, 2.9, &p), 4);  // IP of layer 1
    EXPECT_EQ(p, 2);
    EXPECT_EQ(near(7.5, 2.54, &p), 0);  // level with the first boundary
    EXPECT_EQ(near(7.5, 6.04, &p), 7);  // the boundary on panel 1
    EXPECT_EQ(p, 1);
    // One property: the second panel does not exist.
    set_model({10, 100, 10}, {}, {10, 20}, false);
    EXPECT_EQ(near(7.05, 2.9), 0);
}

// With the model on the data, depth runs along x and the value up.
TEST_F(ModelEdit, ElementUnderTheMouseOnTheDataPanel) {
    VIEW.LMODONDAT = true;
    // Depth d at x = 2 + log10(d); value v at y = 4 + log10(v).
    EXPECT_EQ(near(2.5, 5.04), 1);
    EXPECT_EQ(near(3.3, 5.96), 2);
    EXPECT_EQ(near(4.9, 5.04), 3);
    EXPECT_EQ(near(3.03, 5.5), 4);          // boundary at depth 10, between 10 and 100
    EXPECT_EQ(near(3.03, 6.5), 0);          // above the span it joins
    EXPECT_EQ(near(7.5, 6.5), 0);           // the model panel is not looked at
}

// A boundary dragged in thickness order: the layers below keep their
// thicknesses; a move that would make a thickness zero or negative is refused.
TEST_F(ModelEdit, BoundaryDragInThicknessOrder) {
    const integer MX = KX(7.5);
    const integer down = KY(7 - std::log10(15.0));
    drag(4, MX, down);
    const double d = std::pow(10.0, 7 - PY(down));
    EXPECT_NEAR(S.M.PAR(4), d, 1e-3 * d);
    EXPECT_EQ(S.M.PAR(5), 20);  // moves down with it
    const std::vector<real> before = par();
    drag(5, MX, KY(7 - std::log10(12.0)));  // above the first boundary
    EXPECT_EQ(par(), before);
    const integer deep = KY(7 - std::log10(200.0));
    drag(5, MX, deep);
    EXPECT_NEAR(S.M.PAR(4) + S.M.PAR(5), std::pow(10.0, 7 - PY(deep)), 0.2);
    EXPECT_NEAR(S.M.PAR(4), d, 1e-3 * d);
}

TEST_F(ModelEdit, BoundaryDragInDepthOrder) {
    set_model({10, 100, 10, 50}, {}, {10, 30, 60}, true);
    const integer MX = KX(7.5);
    const std::vector<real> before = par();
    drag(6, MX, KY(7 - std::log10(70.0)));  // the middle one beyond the one below
    drag(6, MX, KY(7 - std::log10(8.0)));   // and above the one above
    drag(5, MX, KY(7 - std::log10(35.0)));  // the first beyond the second
    drag(7, MX, KY(7 - std::log10(20.0)));  // the last above the one above
    EXPECT_EQ(par(), before);
    const integer deep = KY(7 - std::log10(900.0));
    drag(7, MX, deep);  // the last goes as deep as it likes
    EXPECT_NEAR(S.M.PAR(7), std::pow(10.0, 7 - PY(deep)), 1.0);
    EXPECT_EQ(S.M.PAR(5), 10);
    EXPECT_EQ(S.M.PAR(6), 30);

    // Two layers: the single boundary follows the mouse anywhere.
    set_model({10, 100}, {}, {10}, true);
    for (double depth : {500.0, 2.0}) {
        const integer MY = KY(7 - std::log10(depth));
        drag(3, MX, MY);
        EXPECT_NEAR(S.M.PAR(3), std::pow(10.0, 7 - PY(MY)), 1e-3 * depth);
    }
}

// A value follows the mouse even outside the panel; the line stays inside it.
TEST_F(ModelEdit, ValueDragAndItsRubberBand) {
    const integer MX = KX(9.8), MY = KY(6.5);  // right of the panel's end at x = 9
    rec.reset();
    drag(2, MX, MY);
    EXPECT_NEAR(S.M.PAR(2), std::pow(10.0, PX(MX) - 6), 1.0);
    EXPECT_EQ(S.M.PAR(4), 10);
    const auto lines = rec.lines();
    ASSERT_FALSE(lines.empty());
    for (const kit::DrawPrim& l : lines) {
        EXPECT_TRUE(l.pen.xor_mode);
        EXPECT_EQ(l.pen.colour, 5);
        // Clipped to the panel (a dash that enters it may start one dash
        // length outside).
        for (float x : {l.x1, l.x2}) EXPECT_LE(x, 9.0f + 0.031f);
        for (float y : {l.y1, l.y2}) EXPECT_GE(y, 4.0f - 0.031f);
    }
    EXPECT_FALSE(L_XOR());  // the drawing mode is given back
    // The step line follows layer 1 at x = 7 from the top down to depth 10.
    bool layer1 = false;
    for (const kit::DrawPrim& l : lines)
        if (std::fabs(l.x1 - 7) < 1e-3f && std::fabs(l.x2 - 7) < 1e-3f) layer1 = true;
    EXPECT_TRUE(layer1);

    // The same call again draws the same line (which removes it) and writes the same value.
    const std::size_t n = lines.size();
    const real v = S.M.PAR(2);
    rec.reset();
    drag(2, MX, MY);
    EXPECT_EQ(rec.lines().size(), n);
    EXPECT_EQ(S.M.PAR(2), v);
}

TEST_F(ModelEdit, DragOnTheDataPanelAndOutOfRange) {
    VIEW.LMODONDAT = true;
    const integer MX = KX(2 + std::log10(25.0)), MY = KY(4 + std::log10(40.0));
    drag(4, MX, MY);  // the first boundary to depth 25
    EXPECT_NEAR(S.M.PAR(4), std::pow(10.0, PX(MX) - 2), 0.05);
    drag(1, MX, MY);  // layer 1's value to 40
    EXPECT_NEAR(S.M.PAR(1), std::pow(10.0, PY(MY) - 4), 0.05);

    const std::vector<real> before = par();
    rec.reset();
    for (integer J : {0, -1, 6}) drag(J, MX, MY);
    EXPECT_EQ(par(), before);
    EXPECT_TRUE(rec.lines().empty());
}

}  // namespace
