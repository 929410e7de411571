// A whole data panel drawn on a window canvas and saved as a picture: log
// axes, a curve, symbols, a title and captions. The picture is written to
// frame_render.png in the working folder so that it can be looked at.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "draw_recording.h"
#include "kit/draw_canvas.h"

namespace qv {
namespace {

// A three-layer Schlumberger-like curve, smooth enough to look at.
real rhoa(real ab2) {
    real t = std::log10(ab2);
    return 100.0f * std::pow(10.0f, 0.6f * std::tanh(1.5f * (t - 1.0f)) - 0.9f * std::exp(-2.0f * (t - 2.3f) * (t - 2.3f)));
}

void draw_panel() {
    PLOTXY(1.0f, 0.0f, 1);
    GNFRAME G = testing::make_frame(1.6f, 4, 0, 0, 0, 1.6f, 3, 0, 0, 1);  // x 1..1e4, y 10..1e4
    G.XORG = 1.5f, G.YORG = 1.2f;
    G.LXAXIS = G.LYAXIS = true;
    G.LTICKMAX = true;
    G.TICKMAX = 0.16f;
    G.ISYMBOL = 1;
    PLOTXY(G.XORG, G.YORG, -3, &G.XORG);
    SETPEN(4);
    GNGRID(G);
    CENTSY(3.2f, 5.3f, 0.2f, "Default Data", 0, 12);
    CENTSY(3.2f, G.YBELOW - 0.35f, 0.15f, "AB/2 (meters)", 0, 13);
    CENTSY(G.XLEFT - 0.25f, 2.4f, 0.15f, "RHO (ohm-m)", 90, 11);
    real x[100], y[100], xs[22], ys[22];
    for (int i = 0; i < 100; ++i) x[i] = std::pow(10.0f, 0.04f * i), y[i] = rhoa(x[i]);
    for (int i = 0; i < 22; ++i) xs[i] = std::pow(10.0f, 0.15f * i + 0.1f), ys[i] = rhoa(xs[i]) * (1 + 0.05f * std::sin(3.0f * i));
    SETPEN(11);
    GNPLOT(x, y, 100, false, G);
    SETPEN(8);
    GNPLOT(xs, ys, 22, true, G);
    PLOTXY(0, 0, 3);
}

TEST(FrameRender, LogPanelWithCurveAndSymbolsToPng) {
    kit::test::DrawReset();
    PLOTSTATE.reset();
    CLIPSTATE.reset();
    GRIDSTATE.reset();
    kit::Canvas canvas(1000, 800);
    kit::DrawScreenDevice(&canvas);
    draw_panel();
    const QImage& img = canvas.image();
    ASSERT_TRUE(img.save("frame_render.png"));
    int red = 0, green = 0, blue = 0;
    for (int j = 0; j < img.height(); ++j)
        for (int i = 0; i < img.width(); ++i) {
            QRgb p = img.pixel(i, j);
            red += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
            green += qGreen(p) > 200 && qRed(p) < 80 && qBlue(p) < 80;
            blue += qBlue(p) > 200 && qRed(p) < 80 && qGreen(p) < 80;
        }
    EXPECT_GT(red, 2000) << "frame, numbers and captions in pen 4";
    EXPECT_GT(green, 200) << "the curve in pen 11";
    EXPECT_GT(blue, 150) << "the symbols in pen 8";
    // The curve passes through its value at x = 100 (2 decades in, 3.2 across).
    int kx, ky;
    real py = 1.2f + (std::log10(rhoa(100)) - 1) * 1.6f;
    kit::KitPlotToPixel(1.5f + 3.2f, py, kx, ky);
    bool near = false;
    for (int dj = -3; dj <= 3; ++dj)
        for (int di = -3; di <= 3; ++di) {
            QRgb p = img.pixel(kx + di, ky + dj);
            near = near || (qGreen(p) > 150 && qRed(p) < 150);
        }
    EXPECT_TRUE(near);
    kit::DrawScreenDevice(nullptr);
    kit::test::DrawReset();
    PLOTSTATE.reset();
}

}  // namespace
}  // namespace qv
