#pragma once
// How a window meets a screen smaller than its design: the available area
// (QScreen::availableGeometry, the screen less its panels, in the window
// system's device-independent pixels) bounds every window. A window whose
// layout is fixed is scaled down as a whole (the start page); a window
// whose client area is a page or a form that cannot shrink without cutting
// its texts keeps its client area at full size and scrolls it inside a
// frame that fits (the framed windows). Free of widgets.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace skin {

// The factor a fixed layout of `natural` is drawn at to fit `available`:
// 1 when it fits, else the smaller of the two ratios.
double ScaleToFit(QSize natural, QSize available);

struct FittedWindow {
    QSize window;       // the window's size on this screen
    bool scrollsAcross; // the client scrolls from left to right
    bool scrollsUpDown; // the client scrolls from top to bottom
    bool Scrolls() const { return scrollsAcross || scrollsUpDown; }
};

// A framed window of `natural` size (its client at full size, `frame` the
// room its frame takes around the client) on `available`: as it is when it
// fits; else cut to the available size, the client scrolling in each
// direction it does not fit, with room for a scroll bar `scrollBarExtent`
// wide across each direction that scrolls.
FittedWindow FitFramedWindow(QSize natural, QSize available, int scrollBarExtent);

// Where a window of `size` whose top-left corner is `wanted` goes so that it
// lies within `available` (the top-left corner kept in view when it is
// larger still).
QPoint PlaceWithin(QPoint wanted, QSize size, const QRect& available);

} // namespace skin
