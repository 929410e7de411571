// The window canvas and the drawing front end: exclusive-or drawing undone
// exactly, colours, pixel conversion, far-off points, the recorder.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>

#include "kit/draw.h"
#include "kit/draw_canvas.h"
#include "kit/draw_device.h"

namespace {

class DrawCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        kit::test::DrawReset();
        kit::DrawScreenDevice(&canvas);
        kit::KitPlotUnits(0, 0, 10, 8);
    }
    void TearDown() override {
        kit::DrawScreenDevice(nullptr);
        kit::test::DrawReset();
    }
    // A busy picture: lines of several widths and colours, a fill and text.
    void background() {
        kit::KitRectangleOp(-1);
        for (int i = 0; i < 20; ++i) {
            kit::KitColourRGB(kit::KitRGB(13 * i, 255 - 11 * i, 7 * i));
            kit::KitLineStyle(1 + i % 3);
            kit::KitMoveTo(0.1f * i, 0);
            kit::KitLineTo(10 - 0.3f * i, 8 - 0.1f * i);
        }
        const float x[4] = {1, 4, 5, 2}, y[4] = {1, 1.5f, 4, 3};
        kit::KitColourRGB(0x3366CC);
        kit::KitPolygonFill(x, y, 4);
        kit::WGrTextFont(102, 1, 0.02f, 0.05f);
        kit::KitTextOut(5, 5, "Apparent resistivity");
        kit::KitLineStyle(1);
    }
    kit::Canvas canvas{640, 480};
};

TEST_F(DrawCanvas, ExclusiveOrFigureDrawnTwiceRestoresEveryPixel) {
    background();
    const QImage before = canvas.image().copy();
    auto figure = [] {
        kit::KitPlotMode("E");
        kit::KitColourN(13);
        // A closed outline (shared corners), a thick stroke, a fill, a text.
        kit::KitMoveTo(2, 2);
        kit::KitLineTo(2, 6);
        kit::KitLineTo(7, 6);
        kit::KitLineTo(7, 2);
        kit::KitLineTo(2, 2);
        kit::KitLineStyle(4);
        kit::KitMoveTo(0.5f, 7.5f);
        kit::KitLineTo(9.5f, 0.3f);
        kit::KitLineStyle(1);
        const float x[3] = {3, 6, 4.5f}, y[3] = {3, 3, 5};
        kit::KitPolygonFill(x, y, 3);
        kit::KitTextOptions(kit::JustifyCentre, 30);
        kit::KitTextOut(5, 4, "Zoom 10^3");
        kit::KitPlotMode("N");
    };
    figure();
    EXPECT_NE(canvas.image(), before) << "the figure must show";
    figure();
    EXPECT_EQ(canvas.image(), before);
}

TEST_F(DrawCanvas, ExclusiveOrRectangleKeepsItsCorners) {
    kit::KitRectangleOp(-1);
    kit::KitPlotMode("E");
    kit::KitColourRGB(0xFFFFFF);  // white on white flips to black
    kit::KitMoveTo(1, 1);
    kit::KitLineTo(1, 7);
    kit::KitLineTo(9, 7);
    kit::KitLineTo(9, 1);
    kit::KitLineTo(1, 1);
    const QImage& img = canvas.image();
    for (auto [x, y] : {std::pair{1.f, 1.f}, {1.f, 7.f}, {9.f, 7.f}, {9.f, 1.f}}) {
        int kx, ky;
        kit::KitPlotToPixel(x, y, kx, ky);
        EXPECT_EQ(img.pixel(kx, ky) & 0xFFFFFF, 0u) << "corner " << x << "," << y;
    }
}

TEST_F(DrawCanvas, FarOffAndNonFiniteEndsNeitherHangNorSpill) {
    kit::KitRectangleOp(-1);
    kit::KitColourN(0);
    auto t0 = std::chrono::steady_clock::now();
    for (float far : {1e10f, -1e15f, 3e38f}) {
        kit::KitMoveTo(5, 4);
        kit::KitLineTo(far, far * 0.5f);
        kit::KitPlotMode("E");
        kit::KitMoveTo(-far, 4);
        kit::KitLineTo(far, 4.01f);
        kit::KitPlotMode("N");
    }
    kit::KitMoveTo(5, 4);
    kit::KitLineTo(std::numeric_limits<float>::infinity(), 2);
    kit::KitLineTo(std::numeric_limits<float>::quiet_NaN(), 2);
    auto secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(secs, 5.0) << "drawing to far-off points must be cut to the canvas first";
    int kx, ky;
    kit::KitPlotToPixel(5, 4, kx, ky);
    EXPECT_NE(canvas.image().pixel(kx, ky) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(DrawCanvas, PixelAndPlotConversionsAgree) {
    for (auto [x, y] : {std::pair{0.f, 0.f}, {10.f, 8.f}, {3.3f, 6.1f}, {9.99f, 0.01f}}) {
        int kx, ky;
        kit::KitPlotToPixel(x, y, kx, ky);
        float bx, by;
        kit::KitPixelToPlot(kx, ky, bx, by);
        EXPECT_NEAR(bx, x, 10.0f / 639 + 1e-4f);
        EXPECT_NEAR(by, y, 8.0f / 479 + 1e-4f);
    }
    int kx, ky;
    kit::KitPlotToPixel(0, 8, kx, ky);
    EXPECT_EQ(kx, 0);
    EXPECT_EQ(ky, 0);
    kit::KitPlotToPixel(10, 0, kx, ky);
    EXPECT_EQ(kx, 639);
    EXPECT_EQ(ky, 479);
}

// Hue, lightness and saturation against the usual HSL model: 0 red,
// 60 yellow, 240 blue, lightness 25 the dark shades, saturation 0 greys.
TEST(DrawColours, HlsDefinitionsGiveTheHslColours) {
    kit::test::DrawReset();
    kit::Recorder rec;
    kit::DrawScreenDevice(&rec);
    struct Case {
        int h, l, s;
        uint32_t rgb;
    } cases[] = {{0, 50, 100, 0xFF0000}, {60, 25, 100, 0x808000}, {240, 25, 100, 0x000080},
                 {300, 50, 100, 0xFF00FF}, {180, 25, 100, 0x008080}, {0, 100, 0, 0xFFFFFF},
                 {0, 0, 100, 0x000000}, {120, 50, 100, 0x00FF00}};
    for (const Case& c : cases) {
        kit::KitColourHLS(40, c.h, c.l, c.s);
        kit::KitColourN(40);
        kit::KitMoveTo(0, 0);
        kit::KitLineTo(1, 1);
        uint32_t got = rec.lines().back().pen.rgb;
        // Qt rounds lightness 25 to 127 or 128 per channel.
        for (int sh : {16, 8, 0})
            EXPECT_NEAR(int(got >> sh & 255), int(c.rgb >> sh & 255), 1) << c.h << "/" << c.l << "/" << c.s;
    }
    kit::DrawScreenDevice(nullptr);
}

TEST(DrawRecorder, KeepsPenModeTextAndFills) {
    kit::test::DrawReset();
    kit::Recorder rec;
    kit::DrawScreenDevice(&rec);
    kit::KitPlotUnits(0, 0, 10, 8);
    kit::KitColourN(4);
    kit::KitLineStyle(3, 12);
    kit::KitPlotMode("E");
    kit::KitMoveTo(1, 2);
    kit::KitLineTo(3, 4);
    kit::KitPlotMode("N");
    kit::WGrTextFont(102, 1, 0.01f, 0.03f);
    kit::KitTextOptions(kit::JustifyRight, 90);
    kit::KitTextOut(5, 6, "rho");
    const float tx[] = {0, 1, 0}, ty[] = {0, 0, 1};
    kit::KitFillStyle(kit::FillSolid);
    kit::KitPolygonFill(tx, ty, 3);
    kit::KitFillStyle(kit::FillOutline);
    kit::KitPolygonFill(tx, ty, 3);
    ASSERT_EQ(rec.prims.size(), 7u);  // move, line, text, fill, three outline strokes
    const kit::DrawPrim& l = rec.prims[1];
    EXPECT_EQ(l.kind, kit::DrawPrim::Line);
    EXPECT_TRUE(l.pen.xor_mode);
    EXPECT_EQ(l.pen.colour, 4);
    EXPECT_EQ(l.pen.screen_width, 3);
    EXPECT_EQ(l.pen.hardcopy_width, 12);
    EXPECT_FLOAT_EQ(l.x1, 1);
    EXPECT_FLOAT_EQ(l.y2, 4);
    const kit::DrawPrim& t = rec.prims[2];
    EXPECT_EQ(t.text, "rho");
    EXPECT_EQ(t.font.justify, kit::JustifyRight);
    EXPECT_FLOAT_EQ(t.font.angle, 90);
    EXPECT_FLOAT_EQ(t.font.char_width, 0.1f);   // 0.01 of 10 units
    EXPECT_FLOAT_EQ(t.font.char_height, 0.24f);  // 0.03 of 8 units
    EXPECT_FALSE(t.pen.xor_mode);
    EXPECT_EQ(rec.prims[3].kind, kit::DrawPrim::Fill);
    EXPECT_EQ(rec.prims[3].pts.size(), 3u);
    EXPECT_EQ(rec.prims[4].kind, kit::DrawPrim::Line);
    kit::DrawScreenDevice(nullptr);
}

TEST(DrawText, WidthCountsCharacterWidthsAndFollowsTheText) {
    kit::test::DrawReset();
    kit::KitPlotUnits(0, 0, 10, 8);
    kit::WGrTextFont(102, 1, 0.012f, 0.032f);
    float w1 = kit::KitTextWidth("10"), w2 = kit::KitTextWidth("1000");
    EXPECT_GT(w1, 1.0f);
    EXPECT_NEAR(w2, 2 * w1, 1e-3f);  // digits share one advance
    EXPECT_EQ(kit::KitTextWidth(""), 0.0f);
    // The width in character widths does not depend on the size.
    kit::WGrTextFont(102, 1, 0.03f, 0.08f);
    EXPECT_NEAR(kit::KitTextWidth("10"), w1, 1e-3f);
    EXPECT_GT(kit::KitGraphicsInfo(kit::InfoLineSpacing), 0.64f);  // at least the 0.08 * 8 height
}

// A name typed today is UTF-8 and is drawn with its own letters; text that
// is not valid UTF-8 is the library's code page 437. The same letters given
// either way draw the same pixels, and a name is not drawn as the code-page
// letters of its UTF-8 bytes.
TEST(DrawText, UtfEightNamesDrawTheirLettersAndOtherBytesCodePage437) {
    auto drawn = [](std::string_view text) {
        kit::test::DrawReset();
        kit::Canvas c{320, 120};
        kit::DrawScreenDevice(&c);
        kit::KitPlotUnits(0, 0, 10, 4);
        kit::KitRectangleOp(-1);
        kit::KitColourRGB(0);
        kit::WGrTextFont(102, 1, 0.05f, 0.3f);
        kit::KitTextOut(0.5f, 1.5f, text);
        kit::DrawScreenDevice(nullptr);
        return c.image().copy();
    };
    // "Müller Ökö": ü, Ö and ö in UTF-8, and in code page 437 (0x81, 0x99, 0x94).
    const QImage utf8 = drawn("M\xC3\xBCller \xC3\x96k\xC3\xB6");
    EXPECT_EQ(utf8, drawn("M\x81ller \x99k\x94"));
    // What code page 437 makes of the bytes of "ü": "├╝".
    EXPECT_NE(drawn("M\xC3\xBCller"), drawn("M\xE2\x94\x9C\xE2\x95\x9Dller"));
    EXPECT_EQ(drawn("M\xC3\xBCller"), drawn("M\x81ller"));
    EXPECT_EQ(kit::KitTextWidth("M\xC3\xBCller"), kit::KitTextWidth("M\x81ller"));
    kit::test::DrawReset();
}

}  // namespace
