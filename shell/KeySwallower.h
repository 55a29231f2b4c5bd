#pragma once

class QWidget;

namespace shell {

// Makes `window` ignore the Enter and Escape keys, so neither closes it nor
// presses a button by accident. Multi-line text boxes inside it still get
// Enter for their line breaks.
void SwallowEnterAndEscape(QWidget* window);

} // namespace shell
