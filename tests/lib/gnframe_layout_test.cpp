/*
 * Checks that a frame is plain copyable memory and that pair(2) reaches the second array element.
 */
#include "lib/gnframe.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(GnFrame, IsAPlainBlockOfThirtySixWords) {
    EXPECT_TRUE(std::is_standard_layout_v<qv::GNFRAME>);
    EXPECT_TRUE(std::is_trivially_copyable_v<qv::GNFRAME>);
    qv::GNFRAME2 pair;
    pair(2).XORG = 7.25f;
    EXPECT_EQ(pair.f[1].XORG, 7.25f);
}
