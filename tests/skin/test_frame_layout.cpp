// Where the painted frame's pieces go.
#include "skin/FrameLayout.h"

#include <gtest/gtest.h>

namespace {

// The expected numbers follow from a 561 by 400 window with a 4 pixel border and a 27 pixel
// caption: the band is 561 - 2 * 100 = 361 wide, the sides are 400 - 27 - 4 = 369 high, and the
// client is 561 - 2 * 4 = 553 wide.
TEST(FrameLayout, PiecesOfAWindow) {
    const skin::FramePieces f = skin::LayOutFrame({561, 400}, 4, 27);
    EXPECT_EQ(f.leftEnd, QRect(0, 0, 100, 27));
    EXPECT_EQ(f.rightEnd, QRect(461, 0, 100, 27));
    EXPECT_EQ(f.band, QRect(100, 0, 361, 27));
    EXPECT_EQ(f.left, QRect(0, 27, 4, 369));
    EXPECT_EQ(f.right, QRect(557, 27, 4, 369));
    EXPECT_EQ(f.bottom, QRect(4, 396, 553, 4));
    EXPECT_EQ(f.bottomLeftCorner, QRect(0, 396, 4, 4));
    EXPECT_EQ(f.bottomRightCorner, QRect(557, 396, 4, 4));
    EXPECT_EQ(f.closeBox, QRect(537, 1, 24, 24));
    EXPECT_EQ(f.client, QRect(4, 27, 553, 369));
    EXPECT_EQ(f.title.topLeft(), QPoint(skin::kFrameTitleIndent, 3));
    EXPECT_LE(f.title.right(), f.closeBox.left());
}

TEST(FrameLayout, TheCloseBoxFollowsTheWidth) {
    for (int w : {200, 561, 760, 1500})
        EXPECT_EQ(skin::LayOutFrame({w, 300}).closeBox, QRect(w - 24, 1, 24, 24)) << w;
}

TEST(FrameLayout, ClientSizeAndWindowSize) {
    // With the default border and caption, 752 + 2 * 4 = 760 and 587 + 27 + 4 = 618; the next
    // check goes the way back.
    EXPECT_EQ(skin::FramedWindowSize({752, 587}), QSize(760, 618));
    EXPECT_EQ(skin::LayOutFrame(skin::FramedWindowSize({752, 587})).client.size(), QSize(752, 587));
}

TEST(FrameLayout, ANarrowWindowGetsNoNegativePieces) {
    // Plain subtraction would give a band of 150 - 200 = -50 and sides of 20 - 27 - 4 = -11.
    const skin::FramePieces f = skin::LayOutFrame({150, 20});
    EXPECT_GE(f.band.width(), 0);
    EXPECT_GE(f.left.height(), 0);
    EXPECT_GE(f.client.height(), 0);
}

} // namespace
