#pragma once
// Tab moves through a window's controls in the order the eye reads them:
// top to bottom, and left to right within a row; columns set apart by more
// than their rows (a picture's buttons beside a form) are read one after
// the other. Windows are laid out by hand, so their creation
// order says nothing; the order is taken from where the controls are.

#include <QRect>
#include <vector>

class QWidget;

namespace shell {

// The reading order of rectangles (indexes into `places`), by recursive
// cuts at the widest gap between them: a horizontal gap that runs through
// all of them puts the upper ones first, a vertical one the left ones (the
// wider of the two cuts; the horizontal one when they are equal); each part
// is then cut the same way. Rectangles that no gap separates go by their
// centres, top to bottom, then left to right.
std::vector<size_t> ReadingOrder(const std::vector<QRect>& places);

// The controls of `window` that Tab reaches (those that take focus by the
// Tab key, are shown, and pass focus to no other widget), in reading order.
std::vector<QWidget*> ControlsInReadingOrder(QWidget* window);

// Sets the window's tab order to the reading order of its controls now.
void OrderTabsByPlace(QWidget* window);

// Keeps it so: the order is set again whenever the window is shown and
// whenever one of its controls is shown or hidden (a page, a panel, full
// screen).
void KeepTabsInReadingOrder(QWidget* window);

} // namespace shell
