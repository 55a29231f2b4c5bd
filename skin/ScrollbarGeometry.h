#pragma once
// The arithmetic of the skinned scrollbar, free of widgets. Positions are
// in the bar's own pixels (0 at its top, H its height); the list's scroll
// position runs from 0 to its limit (the positions it can scroll by).

namespace skin {

inline constexpr int kScrollArrowHeight = 20; // each arrow box
inline constexpr int kScrollThumbHeight = 20; // the thumb's hit zone and place
inline constexpr int kScrollBarWidth = 12;

// The thumb top for a scroll position: the free travel of H - 75 pixels
// shared out over the limit, from 20 down, kept between 20 and H - 40.
int ThumbTopFor(int barHeight, int position, int limit);

// Keeps a thumb top inside the bar: between 20 and H - 40.
int ClampThumbTop(int barHeight, int thumbTop);

// While the thumb is dragged: its top follows the cursor (cursor y - 10),
// and the list scrolls to (thumb top - 36) / ((H - 98) / limit), held
// between 0 and the limit.
int DraggedThumbTop(int cursorY);
int DragPosition(int barHeight, int cursorY, int limit);

enum class ScrollbarPart { UpArrow, DownArrow, Thumb, Track };

// What a press at `y` lands on. The thumb only exists while the list can
// scroll (limit > 0).
ScrollbarPart PartAt(int barHeight, int y, int thumbTop, bool hasThumb);

// A release that pages (pressed and released in the track): down when it
// lies below the thumb top, up otherwise; none when it lies on the thumb
// (thumb top to 26 below it).
enum class PageDirection { None, Up, Down };
PageDirection PageFor(int releaseY, int thumbTop);

} // namespace skin
