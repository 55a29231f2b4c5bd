#include "skin/ScrollbarGeometry.h"

#include <algorithm>

namespace skin {

int ClampThumbTop(int barHeight, int thumbTop) {
    const int lowest = std::max(kScrollArrowHeight, barHeight - 40);
    return std::clamp(thumbTop, kScrollArrowHeight, lowest);
}

int ThumbTopFor(int barHeight, int position, int limit) {
    if (limit <= 0)
        return kScrollArrowHeight;
    const double pixelsPerLine = static_cast<double>(barHeight - 75) / limit;
    return ClampThumbTop(barHeight,
                         static_cast<int>(pixelsPerLine * position) + kScrollArrowHeight);
}

int DraggedThumbTop(int cursorY) {
    return cursorY - kScrollThumbHeight / 2;
}

int DragPosition(int barHeight, int cursorY, int limit) {
    if (limit <= 0)
        return 0;
    const double pixelsPerLine = static_cast<double>(barHeight - 98) / limit;
    if (pixelsPerLine <= 0)
        return 0;
    const int target = static_cast<int>((DraggedThumbTop(cursorY) - 36) / pixelsPerLine);
    return std::clamp(target, 0, limit);
}

ScrollbarPart PartAt(int barHeight, int y, int thumbTop, bool hasThumb) {
    if (y < kScrollArrowHeight)
        return ScrollbarPart::UpArrow;
    if (y >= barHeight - kScrollArrowHeight)
        return ScrollbarPart::DownArrow;
    if (hasThumb && y >= thumbTop && y < thumbTop + kScrollThumbHeight)
        return ScrollbarPart::Thumb;
    return ScrollbarPart::Track;
}

PageDirection PageFor(int releaseY, int thumbTop) {
    if (releaseY >= thumbTop && releaseY <= thumbTop + 26)
        return PageDirection::None;
    return releaseY > thumbTop ? PageDirection::Down : PageDirection::Up;
}

} // namespace skin
