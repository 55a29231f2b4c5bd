#pragma once
// The keys of a window with a report page: Ctrl+S presses its save button,
// Ctrl+P its print button (shell/Shortcuts.h), so a key runs exactly what
// the button runs, checks included.

class QAbstractButton;
class QWidget;

namespace report {

void BindPageKeys(QWidget* window, QAbstractButton* save, QAbstractButton* print);

} // namespace report
