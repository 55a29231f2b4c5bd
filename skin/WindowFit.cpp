/*
 * Pure size arithmetic for fitting windows to a screen: one path shrinks a whole layout, another
 * clips the window and reports which directions scroll, the last clamps a position.
 */
#include "skin/WindowFit.h"

#include <algorithm>

namespace skin {

double ScaleToFit(QSize natural, QSize available) {
    // Also keeps zero out of the divisions below.
    if (natural.isEmpty() || available.isEmpty())
        return 1.0;
    const double across = double(available.width()) / natural.width();
    const double upDown = double(available.height()) / natural.height();
    return std::min({1.0, across, upDown});
}

FittedWindow FitFramedWindow(QSize natural, QSize available, int scrollBarExtent) {
    FittedWindow fit{natural, false, false};
    if (available.isEmpty())
        return fit;
    // A scroll bar in one direction takes room from the other: that may
    // make the other scroll as well.
    QSize needed = natural;
    // With 1000x700 on 1010x690 and a 16 wide bar, the first pass scrolls only up and down; that
    // bar raises the needed width to 1016, so the second scrolls across too.
    for (int pass = 0; pass < 2; ++pass) {
        fit.scrollsAcross = needed.width() > available.width();
        fit.scrollsUpDown = needed.height() > available.height();
        needed = natural + QSize(fit.scrollsUpDown ? scrollBarExtent : 0,
                                 fit.scrollsAcross ? scrollBarExtent : 0);
    }
    fit.window = needed.boundedTo(available);
    if (!fit.Scrolls())
        fit.window = natural;
    return fit;
}

QPoint PlaceWithin(QPoint wanted, QSize size, const QRect& available) {
    // QRect::right() is one less than this sum. The outer max lets the left edge win.
    const int x =
        std::max(available.left(),
                 std::min(wanted.x(), available.left() + available.width() - size.width()));
    const int y =
        std::max(available.top(),
                 std::min(wanted.y(), available.top() + available.height() - size.height()));
    return {x, y};
}

} // namespace skin
