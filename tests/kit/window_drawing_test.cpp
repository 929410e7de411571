// Drawing on a window reaches the window's own drawing area.
#include <gtest/gtest.h>

#include "kit/draw.h"
#include "kit/kit_app.h"
#include "kit/kit_detail.h"
#include "kit/kit_test.h"

TEST(WindowDrawing, LinesDrawnOnTheMainWindowShowInItsArea) {
    kit::WindowStyle st;
    st.title = "Drawing";
    kit::WindowOpen(st);
    kit::test::resizeCanvas(0, 400, 320);
    kit::KitWindowSelect(0);
    kit::KitGraphicsInit(" ");
    kit::KitPlotUnits(0, 0, 10, 8);
    kit::KitColourRGB(kit::KitRGB(0, 0, 0));
    kit::KitMoveTo(0, 4);
    kit::KitLineTo(10, 4);

    kit::detail::WindowArea* area = kit::detail::canvas(0);
    ASSERT_NE(area, nullptr);
    const QImage& img = area->image();
    ASSERT_EQ(img.size(), QSize(400, 320));
    int dark = 0;
    for (int x = 0; x < img.width(); ++x)
        for (int y = img.height() / 2 - 3; y <= img.height() / 2 + 3; ++y)
            if (qGray(img.pixel(x, y)) < 128) ++dark;
    EXPECT_GE(dark, 390);  // a line across the whole width, half way up
    EXPECT_GT(qGray(img.pixel(200, 20)), 200);  // the rest stays page-white
}
