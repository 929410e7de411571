/*
 * Checks that the left, centred and right string routines each record one text with its trailing
 * blanks dropped, take Y before X, set justification 0, 1 or 2, and keep the angle set beforehand;
 * a negative count draws nothing.
 */
#include "guilib/page_text.h"

#include <gtest/gtest.h>

#include "kit/draw.h"
#include "kit/draw_device.h"

using namespace qv;

TEST(PageText, JustifiesDrawsTheCountAndKeepsTheAngle) {
    kit::test::DrawReset();
    kit::Recorder rec;
    kit::DrawScreenDevice(&rec);
    // Sets a 90-degree angle once, before any call, so each routine must leave it unchanged.
    kit::KitTextOptions(0, 90.0f);
    const char text[] = "Station 12   ";
    struct Case { void (*fn)(real, real, const char*, integer); int justify; };
    const Case cases[] = {{LEFTSTRING, 0}, {CENTSTRING, 1}, {RIGHTSTRING, 2}};
    for (const Case& c : cases) {
        rec.reset();
        // A count of 10 keeps "Station 12" and drops the three trailing blanks.
        c.fn(3.0f, 2.0f, text, 10);
        ASSERT_EQ(rec.prims.size(), 1u);
        const kit::DrawPrim& p = rec.prims[0];
        EXPECT_EQ(p.kind, kit::DrawPrim::Text);
        EXPECT_EQ(p.text, "Station 12");
        EXPECT_FLOAT_EQ(p.x1, 2.0f);  // X comes second, Y first
        EXPECT_FLOAT_EQ(p.y1, 3.0f);
        EXPECT_EQ(p.font.justify, c.justify);
        EXPECT_FLOAT_EQ(p.font.angle, 90.0f);
    }
    rec.reset();
    RIGHTSTRING(1, 1, text, -1);
    EXPECT_TRUE(rec.prims.empty());
    kit::DrawScreenDevice(nullptr);
    kit::test::DrawReset();
}
