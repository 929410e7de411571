// The pen plotter: page starts, origin and strokes, pens and the palette,
// exclusive-or and erase modes, text placement and sizes, numbers, rubber
// bands.
#include <gtest/gtest.h>

#include <QImage>

#include <cstring>

#include "draw_recording.h"
#include "kit/draw_canvas.h"
#include "text_boxes.h"

namespace qv {
namespace {

using testing::Pt;

class Plotter : public testing::Recording {};

TEST_F(Plotter, OriginIsAbsoluteAndStrokesAreRelativeToIt) {
    real out[2] = {-1, -1};
    PLOTXY(2.0f, 3.0f, -3, out);
    EXPECT_FLOAT_EQ(out[0], 2);
    EXPECT_FLOAT_EQ(out[1], 3);
    PLOTXY(1.0f, 1.0f, 2);
    auto pl = polylines();
    ASSERT_EQ(pl.size(), 1u);
    testing::expect_polyline(pl[0], {{2, 3}, {3, 4}});
    // A second origin replaces the first rather than adding to it.
    PLOTXY(5.0f, 5.0f, -3);
    PLOTXY(1.0f, 0.0f, 2);
    EXPECT_FLOAT_EQ(rec.prims.back().x2, 6);
    EXPECT_FLOAT_EQ(rec.prims.back().y2, 5);
    // Codes other than 2 and 3 draw nothing.
    std::size_t n = rec.prims.size();
    for (integer code : {0, 4, 5, 99}) PLOTXY(9.0f, 9.0f, code);
    EXPECT_EQ(rec.prims.size(), n);
}

TEST_F(Plotter, FrameWordsServeAsTheOriginPair) {
    GNFRAME G;
    G.XORG = 1.25f;
    G.YORG = 0.75f;
    PLOTXY(G.XORG, G.YORG, -3, &G.XORG);
    EXPECT_FLOAT_EQ(G.XORG, 1.25f);
    EXPECT_FLOAT_EQ(G.YORG, 0.75f);
    EXPECT_FLOAT_EQ(PLOTSTATE.XORIGIN, 1.25f);
    EXPECT_EQ(rec.prims.back().kind, kit::DrawPrim::Move);
}

TEST_F(Plotter, ScaleMultipliesAfterTheOrigin) {
    FACTXY(2.0f, 0.5f);
    PLOTXY(1.0f, 1.0f, -3);
    PLOTXY(1.0f, 2.0f, 2);
    EXPECT_FLOAT_EQ(rec.prims.back().x2, 4);  // (1 + 1) * 2
    EXPECT_FLOAT_EQ(rec.prims.back().y2, 1.5f);  // (2 + 1) * 0.5
    real x, y, f;
    WHERE(x, y, f);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_FLOAT_EQ(f, 1);
}

TEST_F(Plotter, ScreenPageStartsClearAndSetThePageButDefineThePaletteOnce) {
    PLOTXY(3.0f, 3.0f, -3);
    PLOTXY(1.0f, 0.0f, 1);
    EXPECT_FLOAT_EQ(PLOTSTATE.XORIGIN, 0);
    EXPECT_FLOAT_EQ(PLOTSTATE.XSCALE, 1);
    ASSERT_EQ(rec.prims.size(), 2u);  // the move to the origin, then the clear
    EXPECT_EQ(rec.prims[1].kind, kit::DrawPrim::Clear);
    EXPECT_FALSE(PLOTSTATE.LPALETTE);
    SETPEN(4);
    PLOTXY(1.0f, 1.0f, 2);
    EXPECT_EQ(rec.prims.back().pen.rgb, 0xFF0000u);  // hue 0, lightness 50: red
    // A colour changed after the first page survives later page starts.
    kit::KitColourHLS(4, 120, 50, 100);
    PLOTXY(1.0f, 0.0f, 1);
    PLOTXY(2.0f, 2.0f, 2);
    EXPECT_EQ(rec.prims.back().pen.rgb, 0x00FF00u);
    EXPECT_EQ(rec.of(kit::DrawPrim::Clear).size(), 2u);
    // A file page neither clears nor touches the palette.
    rec.reset();
    PLOTXY(0.0f, 0.0f, 16);
    EXPECT_TRUE(rec.of(kit::DrawPrim::Clear).empty());
}

TEST_F(Plotter, PenPaletteMatchesItsHueLightnessSaturationTable) {
    struct Case {
        integer pen;
        uint32_t rgb;
    } cases[] = {{0, 0x000000}, {1, 0xFF00FF}, {3, 0xFFFF00}, {4, 0xFF0000}, {8, 0x0000FF},
                 {9, 0x00FFFF}, {11, 0x00FF00}, {13, 0x545454}, {15, 0xFFFFFF}};
    for (const Case& c : cases) {
        SETPEN(c.pen);
        PLOTXY(1.0f, 1.0f, 2);
        uint32_t got = rec.prims.back().pen.rgb;
        for (int sh : {16, 8, 0}) EXPECT_NEAR(int(got >> sh & 255), int(c.rgb >> sh & 255), 1) << "pen " << c.pen;
    }
}

TEST_F(Plotter, SetpenIgnoresNumbersOutsideTheSixteenPens) {
    SETPEN(7);
    SETPEN(16);
    SETPEN(-1);
    integer n;
    GETPEN(n);
    EXPECT_EQ(n, 7);
    SETPEN(0);
    GETPEN(n);
    EXPECT_EQ(n, 0);
    // The kit colour changes at once, before any stroke.
    kit::KitMoveTo(0, 0);
    kit::KitLineTo(1, 0);
    EXPECT_EQ(rec.prims.back().pen.colour, 0);
}

TEST_F(Plotter, ExclusiveOrModeAndItsSaveAndRestore) {
    SETPEN(13);
    XORSAVE();
    XORON();
    EXPECT_TRUE(L_XOR());
    PLOTXY(1.0f, 1.0f, 3);
    PLOTXY(2.0f, 2.0f, 2);
    EXPECT_TRUE(rec.prims.back().pen.xor_mode);
    EXPECT_EQ(rec.prims.back().pen.colour, 13);
    XORRESTORE();
    EXPECT_FALSE(L_XOR());
    PLOTXY(3.0f, 3.0f, 2);
    EXPECT_FALSE(rec.prims.back().pen.xor_mode);
    // A caller already in exclusive-or mode stays in it across a rubber band.
    XORON();
    RUBBERLINE(0, 0, 5000, 5000);
    EXPECT_TRUE(L_XOR());
    XOROFF();
    EXPECT_FALSE(L_XOR());
}

TEST_F(Plotter, EraseModeDrawsInThePageColour) {
    SETPEN(4);
    ERASEON();
    EXPECT_TRUE(L_ERASE());
    PLOTXY(1.0f, 1.0f, 2);
    EXPECT_EQ(rec.prims.back().pen.rgb, 0xFFFFFFu);
    ERASEOFF();
    PLOTXY(2.0f, 1.0f, 2);
    EXPECT_EQ(rec.prims.back().pen.rgb, 0xFF0000u);
}

TEST_F(Plotter, RubberBoxOutlinesThePageFromMouseUnits) {
    RUBBERBOX(0, 10000, 10000, 0);
    auto pl = polylines();
    ASSERT_EQ(pl.size(), 1u);
    testing::expect_polyline(pl[0], {{0, 0}, {0, 8}, {10, 8}, {10, 0}, {0, 0}});
    for (const auto& l : lines()) EXPECT_TRUE(l.pen.xor_mode);
    EXPECT_FALSE(L_XOR());
    // The origin does not move rubber bands.
    rec.reset();
    PLOTXY(2.0f, 2.0f, -3);
    RUBBERPOLY(0, 10000, 5000, 5000, 10000, 10000);
    testing::expect_polyline(polylines()[0], {{0, 0}, {5, 4}, {10, 0}});
}

TEST(PlotterCanvas, RubberBoxDrawnTwiceLeavesThePlotAsItWas) {
    kit::test::DrawReset();
    PLOTSTATE.reset();
    kit::Canvas canvas(500, 400);
    kit::DrawScreenDevice(&canvas);
    PLOTXY(1.0f, 0.0f, 1);
    SETPEN(4);
    PLOTXY(1.0f, 1.0f, 3);
    PLOTXY(9.0f, 7.0f, 2);
    CENTSY(5.0f, 4.0f, 0.3f, "1000", 0, 4);
    QImage before = canvas.image().copy();
    SETPEN(13);
    for (int k = 0; k < 2; ++k) RUBBERBOX(1234, 8765, 7000, 2000);
    EXPECT_EQ(canvas.image(), before);
    kit::DrawScreenDevice(nullptr);
    kit::test::DrawReset();
    PLOTSTATE.reset();
}

TEST_F(Plotter, MaknumFollowsItsDecimals) {
    struct Case {
        real v;
        integer n;
        const char* text;  // TEXT(1:N) after the call
        integer nout;
    } cases[] = {{12.345f, 2, "12.35", 5}, {12.345f, 0, "12.", 3}, {12.345f, -1, "12", 2},
                 {3.7f, -1, "4", 1},       {-0.5f, 3, "-0.500", 6}, {7.0f, 12, "7.000000000", 11},
                 {0.0f, 1, "0.0", 3},      {-3.0f, -1, "-3", 2}};
    for (const Case& c : cases) {
        fstr<20> t;
        integer n = c.n;
        MAKNUM(c.v, t, n);
        EXPECT_EQ(n, c.nout) << c.v << " " << c.n;
        EXPECT_EQ(t.view().substr(0, std::size_t(std::max(n, 0))), c.text) << c.v << " " << c.n;
    }
    // Too wide for the 48-character field (39 digits, the point and 9
    // decimals): asterisks.
    char buf[8];
    integer n = 9;
    MAKNUM(3.0e38f, buf, 8, n);
    EXPECT_EQ(std::string(buf, 8), "********");
}

TEST_F(Plotter, SymbolTextsSitAsJustifiedWithTheirSizes) {
    PLOTXY(1.0f, 2.0f, -3);
    real H = 0.2f;
    SYMBOL(1.0f, 1.0f, H, "AB-10", 0, 3);
    SYMBOR(1.0f, 1.0f, H, "AB-10", 0, 5);
    CENTSY(1.0f, 1.0f, H, "AB-10", 0, 5);
    SYMBOL(1.0f, 1.0f, H, "vertical", 90, 8);
    SYMBOL(1.0f, 1.0f, H, "none", 0, 0);
    auto t = texts();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], "AB-");
    const auto prims = rec.of(kit::DrawPrim::Text);
    // Left-aligned text stands on the point: its middle half a height up.
    EXPECT_FLOAT_EQ(prims[0].x1, 2);
    EXPECT_FLOAT_EQ(prims[0].y1, 3 + 0.5f * H);
    EXPECT_EQ(prims[0].font.justify, kit::JustifyLeft);
    EXPECT_FLOAT_EQ(prims[1].y1, 3);
    EXPECT_EQ(prims[1].font.justify, kit::JustifyRight);
    EXPECT_EQ(prims[2].font.justify, kit::JustifyCentre);
    // Width 4 H 0.0108 (0.0114 centred) of the 10-unit page, height 4 H 0.04 of 8.
    EXPECT_NEAR(prims[0].font.char_width, 4 * H * 0.0108f * 10, 1e-6f);
    EXPECT_NEAR(prims[2].font.char_width, 4 * H * 0.0114f * 10, 1e-6f);
    EXPECT_NEAR(prims[0].font.char_height, 4 * H * 0.04f * 8, 1e-6f);
    // Turned text moves its point across, by sin and cos of the angle.
    EXPECT_NEAR(prims[3].x1, 2 + 0.5f * H, 1e-4f);
    EXPECT_NEAR(prims[3].y1, 3, 1e-4f);
    EXPECT_FLOAT_EQ(prims[3].font.angle, 90);
}

TEST_F(Plotter, CentsylimitShrinksLongTexts) {
    CENTSYLIMIT(5.0f, 5.0f, 0.4f, "ABCDEFGHIJ", 0, 10, 1.0f);  // 10 * 0.2 = 2 > 1: height halved
    CENTSYLIMIT(5.0f, 5.0f, 0.4f, "ABC", 0, 3, 1.0f);
    auto p = rec.of(kit::DrawPrim::Text);
    EXPECT_NEAR(p[0].font.char_height, 4 * 0.2f * 0.04f * 8, 1e-6f);
    EXPECT_NEAR(p[1].font.char_height, 4 * 0.4f * 0.04f * 8, 1e-6f);
}

TEST_F(Plotter, StringwidthScalesTheKitWidthByTheHeight) {
    real w1 = STRINGWIDTH(0.1f, "1000", 0, 4), w2 = STRINGWIDTH(0.2f, "1000", 0, 4);
    EXPECT_GT(w1, 0);
    EXPECT_NEAR(w2, 2 * w1, 1e-5f);
    kit::WGrTextFont(102, 1, 4 * 0.1f * 0.0108f, 4 * 0.1f * 0.04f);
    EXPECT_NEAR(w1, kit::KitTextWidth("1000") * 0.43f * 0.1f, 1e-6f);
    EXPECT_LT(STRINGWIDTH(0.1f, "1", 0, 1), w1);
    EXPECT_EQ(STRINGWIDTH(0.1f, "1000", 0, 0), 0);
}

// The size a text is measured at is the size it is drawn at: left- and
// right-aligned texts and centred ones (a wider font), at two heights.
TEST_F(Plotter, TextsizeMeasuresTheTextAsItIsDrawn) {
    for (real h : {0.16f, 0.4f}) {
        rec.reset();
        SYMBOL(1, 1, h, "10-12", 0, 5);
        SYMBOR(1, 1, h, "0.001", 0, 5);
        CENTSY(1, 1, h, "1000", 0, 4);
        const std::vector<testing::TextBox> drawn = testing::text_boxes(rec);
        ASSERT_EQ(drawn.size(), 3u);
        const auto prims = rec.texts();
        struct Case {
            std::string_view text;
            bool centred;
        } cases[] = {{"10-12", false}, {"0.001", false}, {"1000", true}};
        for (int k = 0; k < 3; ++k) {
            real w = -1, em = -1;
            TEXTSIZE(h, cases[k].text, integer(cases[k].text.size()), cases[k].centred, w, em);
            EXPECT_NEAR(w, drawn[std::size_t(k)].width(), 1e-5f) << cases[k].text << " at " << h;
            EXPECT_NEAR(em, prims[std::size_t(k)].font.char_height, 1e-6f) << cases[k].text << " at " << h;
        }
    }
    real w = -1, em = -1;
    TEXTSIZE(0.2f, "10", 0, false, w, em);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(em, 0);
}

TEST_F(Plotter, NumberDrawsTheFormattedValue) {
    NUMBER(1.0f, 1.0f, 0.2f, 12.345f, 0, 2);
    NUMBER(1.0f, 1.0f, 0.2f, 4.0f, 0, -1);
    CENTNM(1.0f, 1.0f, 0.2f, 0.25f, 0, 2);
    auto t = texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], "12.35");
    EXPECT_EQ(t[1], "4");
    EXPECT_EQ(t[2], "0.25");
}

TEST_F(Plotter, PixelConversionsGoThroughOriginAndScale) {
    PLOTXY(1.0f, 1.0f, -3);
    integer kx, ky;
    IPIXXY(4.0f, 3.0f, kx, ky);  // page (5, 4) of 1000 by 800 pixels
    EXPECT_NEAR(kx, 500, 1);
    EXPECT_NEAR(ky, 400, 1);
    real x, y;
    XYIPIX(x, y, kx, ky);
    EXPECT_NEAR(x, 4, 0.02f);
    EXPECT_NEAR(y, 3, 0.02f);
    SET_SCL(2.0f, 2.0f);
    IPIXXY(1.0f, 1.0f, kx, ky);  // page (2, 2) doubled
    EXPECT_NEAR(kx, 400, 1);
    EXPECT_NEAR(ky, 400, 1);
    SET_SCL(2.0f, 0.0f);  // not in force unless both are positive
    IPIXXY(1.0f, 1.0f, kx, ky);
    EXPECT_NEAR(kx, 200, 1);
    // The second entry point is the same conversion.
    integer kx2, ky2;
    for (real x : {-1.0f, 0.0f, 2.5f, 9.0f}) {
        IPIXXY(x, 7 - x, kx, ky);
        IPIXXY2(x, 7 - x, kx2, ky2);
        EXPECT_EQ(kx2, kx) << x;
        EXPECT_EQ(ky2, ky) << x;
    }
}

TEST_F(Plotter, FillsUseTheirColourAndGiveThePenBack) {
    SETPEN(8);
    PLOTXY(1.0f, 1.0f, -3);
    real x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
    FILLPOLY(x, y, 3, 4);
    EXPECT_FLOAT_EQ(x[1], 2);  // transformed in place
    FILLRECT(0, 0, 1, 1, 11);
    ERASERECT(0, 0, 1, 1);
    auto f = rec.of(kit::DrawPrim::Fill);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].pen.rgb, 0xFF0000u);
    EXPECT_EQ(f[1].pen.rgb, 0x00FF00u);
    EXPECT_FLOAT_EQ(f[1].pts[0].x, 1);  // through the origin
    EXPECT_EQ(f[2].pen.rgb, 0xFFFFFFu);
    EXPECT_FLOAT_EQ(f[2].pts[0].x, 0);  // unscaled
    PLOTXY(2.0f, 2.0f, 2);
    EXPECT_EQ(rec.prims.back().pen.rgb, 0x0000FFu);

    // A triangle through the origin, and a screen rectangle given in pixels
    // (1000 by 800 of them on the 10 by 8 page, y downward) in exclusive-or.
    rec.reset();
    FILLTRI(0, 0, 1, 0, 0, 2, 11);
    FILSCR(100, 700, 300, 500, 4, true);
    PLOTXY(3.0f, 3.0f, 2);
    f = rec.of(kit::DrawPrim::Fill);
    ASSERT_EQ(f.size(), 2u);
    ASSERT_EQ(f[0].pts.size(), 3u);
    EXPECT_FLOAT_EQ(f[0].pts[0].x, 1);
    EXPECT_FLOAT_EQ(f[0].pts[1].x, 2);
    EXPECT_FLOAT_EQ(f[0].pts[2].y, 3);
    EXPECT_EQ(f[0].pen.rgb, 0x00FF00u);
    EXPECT_FALSE(f[0].pen.xor_mode);
    ASSERT_EQ(f[1].pts.size(), 4u);
    EXPECT_NEAR(f[1].pts[0].x, 1, 0.01f);  // within a pixel
    EXPECT_NEAR(f[1].pts[0].y, 1, 0.01f);
    EXPECT_NEAR(f[1].pts[2].x, 3, 0.01f);
    EXPECT_NEAR(f[1].pts[2].y, 3, 0.01f);
    EXPECT_EQ(f[1].pen.rgb, 0xFF0000u);
    EXPECT_TRUE(f[1].pen.xor_mode);
    EXPECT_FALSE(rec.prims.back().pen.xor_mode) << "the plot mode is back to normal";
    EXPECT_EQ(rec.prims.back().pen.rgb, 0x0000FFu) << "and the pen to pen 8";
}

// The entry points that have nothing of their own to do: the pen widths that
// nothing sets, the raster and kit queries that always say no, and the two
// that do nothing.
TEST_F(Plotter, EntriesWithoutEffectsLeaveEverythingAsItWas) {
    SETPEN(8);
    PLOTXY(1.0f, 2.0f, -3);
    XORON();
    rec.reset();
    const PlotState before = PLOTSTATE;
    EXPECT_EQ(PENWTH(), 0.0f);
    EXPECT_FALSE(LRASTR());
    EXPECT_FALSE(LINTERACTER());
    PLOTNOP1();
    PLOTNOP2();
    EXPECT_TRUE(rec.prims.empty());
    EXPECT_EQ(std::memcmp(&PLOTSTATE, &before, sizeof before), 0);
    PLOTSTATE.PENW1 = 0.3f;
    PLOTSTATE.PENW2 = 0.2f;
    EXPECT_FLOAT_EQ(PENWTH(), 0.2f);
}

}  // namespace
}  // namespace qv
