#pragma once
// Windows the operator may resize (with the window system's frame) on a
// screen smaller than their design: the design size, or what the screen's
// available area leaves of it, frame included, and a place inside that area.
// (Fixed windows: skin/WindowFit.h and CSkinnedDialogFrame.)

#include <QSize>

class QWidget;

namespace shell {

// The room the window system's title bar and borders take, as most
// desktops draw them; the window's own frame is known only once it is shown.
inline constexpr int kSystemFrameSides = 8;
inline constexpr int kSystemFrameTitle = 38;

// Resizes `window` to `design`, bounded by its screen's available area less
// the system frame, and keeps it inside that area whenever it is shown.
void FitResizableWindow(QWidget* window, QSize design);

} // namespace shell
