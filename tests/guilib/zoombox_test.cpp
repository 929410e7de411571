// Zoom boxes: axes re-chosen for a dragged rectangle, the panel keeping its
// place and size on the page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "draw_recording.h"
#include "guilib/zoombox.h"

namespace qv {
namespace {

// Mouse units of a page point (the inverse of the rubber-band mapping).
integer mx(real px) { return integer(std::lround(px * 1000)); }
integer my(real py) { return integer(std::lround(10000 - py * 1250)); }

// A panel at (1, 1) on the page: 4 decades of 1.25 units in x from 1, a
// linear y axis 0..100 in 4 divisions of 1 unit.
GNFRAME panel() {
    GNFRAME G = testing::make_frame(1.25f, 4, 0, 0, 0, 1, 4, 0, 25, 5);
    G.XORG = 1;
    G.YORG = 1;
    return G;
}

TEST(ZoomBox, LogAxisKeepsItsLengthOnThePage) {
    GNFRAME G = panel();
    // World x 20 and 300, y 10 and 60.
    real px1 = 1 + std::log10(20.0f) * 1.25f, px2 = 1 + std::log10(300.0f) * 1.25f;
    ZOOMBOX(mx(px1), my(1 + 0.4f), mx(px2), my(1 + 2.4f), G);
    EXPECT_EQ(G.IEXPX, 1);
    EXPECT_EQ(G.NDIVX, 2);
    EXPECT_FLOAT_EQ(G.XLEN, 2.5f);
    EXPECT_TRUE(G.LLOGX);
    EXPECT_FLOAT_EQ(real(G.NDIVY) * G.YLEN, 4.0f);
    EXPECT_LE(G.YMIN, 10.5f);
    EXPECT_GE(G.YMIN + real(G.NDIVY) * G.YSTEP, 59.5f);
    EXPECT_FLOAT_EQ(G.XORG, 1);
    EXPECT_FLOAT_EQ(G.YORG, 1);
    // The transform is ready: the box's ends land inside the panel.
    real p = PLOFX(20.0f, G);
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 5.001f);
}

TEST(ZoomBox, DragDirectionDoesNotMatter) {
    GNFRAME a = panel(), b = panel();
    ZOOMBOX(2500, 3000, 4700, 6400, a);
    ZOOMBOX(4700, 6400, 2500, 3000, b);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    GNFRAME c = panel();
    ZOOMBOX(2500, 6400, 4700, 3000, c);
    EXPECT_EQ(std::memcmp(&a, &c, sizeof a), 0);
}

TEST(ZoomBox, AxisRunningBackwardsStaysBackwards) {
    // x from 10 down to 0 in 5 divisions of 1 unit.
    GNFRAME G = testing::make_frame(1, 5, 10, -2, 5, 1, 4, 0, 25, 5);
    G.XORG = 1, G.YORG = 1;
    // World x 7 and 3.
    real p7 = 1 + PLOFX(7.0f, G), p3 = 1 + PLOFX(3.0f, G);
    ZOOMBOX(mx(p7), my(2), mx(p3), my(4), G);
    EXPECT_LT(G.XSTEP, 0);
    EXPECT_GE(G.XMIN, 7.0f - 1e-4f) << "starts at the top of the new range";
    EXPECT_LE(G.XMIN + real(G.NDIVX) * G.XSTEP, 3.0f + 1e-4f);
    EXPECT_FLOAT_EQ(real(G.NDIVX) * G.XLEN, 5.0f);
    // The x-only zoom does not turn the step round.
    GNFRAME H = testing::make_frame(1, 5, 10, -2, 5, 1, 4, 0, 25, 5);
    H.XORG = 1, H.YORG = 1;
    ZOOMBOXX(mx(p7), mx(p3), H);
    EXPECT_GT(H.XSTEP, 0);
    EXPECT_FLOAT_EQ(H.YSTEP, 25);  // y untouched
}

TEST(ZoomBox, ClickWithoutDragWidensTheRange) {
    GNFRAME G = panel();
    ZOOMBOX(3000, 5000, 3000, 5000, G);
    EXPECT_GE(G.NDIVX, 1);
    EXPECT_GE(G.NDIVY, 1);
    EXPECT_TRUE(std::isfinite(G.XLEN) && std::isfinite(G.YLEN));
    EXPECT_GE(real(G.NDIVY) * G.YSTEP, 20.0f - 1e-3f) << "a linear axis opens to +-10 around the point";
}

TEST(ZoomBox, LinebackGivesWorldValuesInOrder) {
    GNFRAME G = panel();
    real x1, y1, x2, y2;
    LINEBACK(mx(1 + 1.25f), my(1 + 1), mx(1 + 2.5f), my(1 + 2), x1, y1, x2, y2, G);
    EXPECT_NEAR(x1, 10, 0.05f);
    EXPECT_NEAR(y1, 25, 0.05f);
    EXPECT_NEAR(x2, 100, 0.5f);
    EXPECT_NEAR(y2, 50, 0.05f);
    ZOOMBOXZ(my(1 + 1), my(1 + 2), G);
    EXPECT_LE(G.YMIN, 25.0f);
    EXPECT_EQ(G.NDIVX, 4);  // x untouched
}

}  // namespace
}  // namespace qv
