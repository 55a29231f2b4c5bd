#pragma once
// A tool window's picture frames, patterns and clicks live in its client
// area, inside the painted frame: what a window painted in its own
// paintEvent is painted on the client instead (under the controls, as
// before), and a mouse event that reaches the window from the client is
// read in client coordinates, the coordinates its frames are kept in.

#include <QPoint>
#include <functional>

class CSkinnedDialogFrame;
class QMouseEvent;
class QPainter;

namespace tools {

// Calls `paint` whenever the window's client area is painted (also when it
// is rendered into a page), after its background and before its controls.
void PaintOnClient(CSkinnedDialogFrame& window, std::function<void(QPainter&)> paint);

// The position of a mouse event the window received, in client coordinates.
QPoint ClientPoint(const CSkinnedDialogFrame& window, const QMouseEvent& event);

} // namespace tools
