#pragma once

class QWidget;

namespace shell {

// Makes `window` ignore the Enter and Escape keys, so neither closes it nor
// presses a button by accident. Multi-line text boxes inside it still get
// Enter for their line breaks, and so does a box marked with TakeEnter; a
// button the keyboard has reached (the focus mark on it) is pressed by
// Enter. Shortcuts on Escape (leaving full screen) still work: only the key
// press is dropped.
void SwallowEnterAndEscape(QWidget* window);

// `box` (a single-line box, or a control holding one) confirms its text
// with Enter even in a window that swallows it.
void TakeEnter(QWidget* box);

} // namespace shell
