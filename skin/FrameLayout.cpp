#include "skin/FrameLayout.h"

#include <algorithm>

namespace skin {

FramePieces LayOutFrame(const QSize& window, int border, int caption) {
    const int W = window.width(), H = window.height(), B = border, C = caption;
    const int end = kFrameCaptionEndWidth;
    const int side = std::max(0, H - C - B);
    FramePieces f;
    f.leftEnd = QRect(0, 0, std::min(end, W), C);
    f.rightEnd = QRect(W - end, 0, std::min(end, W), C);
    f.band = QRect(end, 0, std::max(0, W - 2 * end), C);
    f.left = QRect(0, C, B, side);
    f.right = QRect(W - B, C, B, side);
    f.bottom = QRect(B, H - B, std::max(0, W - 2 * B), B);
    f.bottomLeftCorner = QRect(0, H - B, B, B);
    f.bottomRightCorner = QRect(W - B, H - B, B, B);
    f.closeBox = QRect(W - kFrameCloseBoxSize, 1, kFrameCloseBoxSize, kFrameCloseBoxSize);
    // The title starts 3 pixels down, a little in from the window's edge so
    // that its first letter does not touch the border.
    f.title =
        QRect(kFrameTitleIndent, 3, std::max(0, W - kFrameCloseBoxSize - 4 - kFrameTitleIndent),
              std::max(0, C - 3));
    f.client = QRect(B, C, std::max(0, W - 2 * B), side);
    return f;
}

QSize FramedWindowSize(const QSize& client, int border, int caption) {
    return {client.width() + 2 * border, client.height() + caption + border};
}

} // namespace skin
