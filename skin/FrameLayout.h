#pragma once
// Where the pieces of the painted window frame go, for a window of W × H
// with borders B wide and a caption band C high (the artwork's design:
// B = 4, C = 27): both ends of the band 100 wide, the band between them,
// the side borders from the band down to the bottom border, the bottom
// border between the two bottom corners, the close box 24 × 24 at
// (W - 24, 1), the title from (kFrameTitleIndent, 3). Free of widgets.

#include "resources/ResourceTable.h"

#include <QRect>
#include <QSize>

namespace skin {

inline constexpr int kFrameTitleIndent = 8;
// The middle row of the caption artwork's dark part (rows 1 to 23; its
// light line is rows 24 and 25): the title's writing is centred on it.
inline constexpr int kFrameTitleMiddle = 12;

struct FramePieces {
    QRect leftEnd, rightEnd; // 307
    QRect band;              // 305
    QRect left, right;       // 303, 306
    QRect bottom;            // 301
    QRect bottomLeftCorner, bottomRightCorner;
    QRect closeBox; // 302
    QRect title;    // where the title is written
    QRect client;   // what the frame leaves to the window
};

FramePieces LayOutFrame(const QSize& window, int border = kFrameBorderWidth,
                        int caption = kFrameCaptionHeight);

// The window size that gives a client area of `client`.
QSize FramedWindowSize(const QSize& client, int border = kFrameBorderWidth,
                       int caption = kFrameCaptionHeight);

} // namespace skin
