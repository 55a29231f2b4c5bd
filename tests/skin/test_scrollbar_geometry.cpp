// The skinned scrollbar's arithmetic.
#include "skin/ScrollbarGeometry.h"

#include <gtest/gtest.h>

namespace {

using skin::PageDirection;
using skin::ScrollbarPart;

// Checks the functions that turn a list position into the thumb's top edge and back, and a press
// into a part of the bar or a page direction. Everything is in pixels from the bar's top. The
// arrow boxes and the thumb are 20 high each, so the thumb's top stays between 20 and H - 40.
TEST(ScrollbarGeometry, ThumbTopFollowsThePosition) {
    const struct {
        int height, position, limit, top;
    } cases[] = {
        {275, 0, 10, 20},   // (275 - 75) / 10 = 20 pixels a line
        {275, 1, 10, 40},   // 20 × 1 + 20
        {275, 10, 10, 220}, // the last position: 200 + 20
        {275, 99, 10, 235}, // past the limit: held at H - 40
        {275, 0, 0, 20},    // nothing to scroll
        {175, 3, 7, 62},    // 100 / 7 × 3 = 42.86 -> 42, + 20
        {60, 5, 10, 20},    // a bar too low for a travel keeps the thumb at the top
    };
    for (const auto& c : cases)
        EXPECT_EQ(skin::ThumbTopFor(c.height, c.position, c.limit), c.top)
            << c.height << " " << c.position << "/" << c.limit;
}

// A dragged thumb is held 10 pixels below its top, so y = 100 gives 90. Dragging divides H - 98
// among the lines where ThumbTopFor divides H - 75, so the two are not exact inverses.
TEST(ScrollbarGeometry, DraggingKeepsTheThumbInsideAndTheListInRange) {
    const int h = 298, limit = 20; // (298 - 98) / 20 = 10 pixels a line
    EXPECT_EQ(skin::DraggedThumbTop(100), 90);
    EXPECT_EQ(skin::DragPosition(h, 46, limit), 0);   // thumb top 36: the first line
    EXPECT_EQ(skin::DragPosition(h, 96, limit), 5);   // (86 - 36) / 10
    EXPECT_EQ(skin::DragPosition(h, -500, limit), 0); // above the bar
    EXPECT_EQ(skin::DragPosition(h, 5000, limit), limit);
    EXPECT_EQ(skin::ClampThumbTop(h, skin::DraggedThumbTop(-500)), 20);
    EXPECT_EQ(skin::ClampThumbTop(h, skin::DraggedThumbTop(5000)), h - 40);
    EXPECT_EQ(skin::DragPosition(h, 200, 0), 0);
}

// Each part includes its first pixel and ends before the next: with the thumb at 60, y = 79 is
// still thumb and 80 is track. The last argument says whether there is a thumb at all.
TEST(ScrollbarGeometry, WhatAPressLandsOn) {
    const int h = 200, thumb = 60;
    EXPECT_EQ(skin::PartAt(h, 0, thumb, true), ScrollbarPart::UpArrow);
    EXPECT_EQ(skin::PartAt(h, 19, thumb, true), ScrollbarPart::UpArrow);
    EXPECT_EQ(skin::PartAt(h, 20, thumb, true), ScrollbarPart::Track);
    EXPECT_EQ(skin::PartAt(h, 60, thumb, true), ScrollbarPart::Thumb);
    EXPECT_EQ(skin::PartAt(h, 79, thumb, true), ScrollbarPart::Thumb);
    EXPECT_EQ(skin::PartAt(h, 80, thumb, true), ScrollbarPart::Track);
    EXPECT_EQ(skin::PartAt(h, 60, thumb, false), ScrollbarPart::Track);
    EXPECT_EQ(skin::PartAt(h, 180, thumb, true), ScrollbarPart::DownArrow);
    EXPECT_EQ(skin::PartAt(h, 199, thumb, true), ScrollbarPart::DownArrow);
}

// With the thumb at 60 nothing pages from 60 to 86, a little beyond the thumb's own last pixel at
// 79.
TEST(ScrollbarGeometry, PagesAboveAndBelowTheThumb) {
    EXPECT_EQ(skin::PageFor(150, 60), PageDirection::Down);
    EXPECT_EQ(skin::PageFor(30, 60), PageDirection::Up);
    EXPECT_EQ(skin::PageFor(60, 60), PageDirection::None);
    EXPECT_EQ(skin::PageFor(86, 60), PageDirection::None);
    EXPECT_EQ(skin::PageFor(87, 60), PageDirection::Down);
}

} // namespace
