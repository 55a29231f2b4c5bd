#include "report/PageKeys.h"

#include "shell/Shortcuts.h"

#include <QAbstractButton>
#include <QPointer>

namespace report {

namespace {

void PressWhenItWouldBe(QAbstractButton* button) {
    // A button the page has switched off is not pressed by its key either.
    if (button && button->isEnabled())
        button->click();
}

} // namespace

void BindPageKeys(QWidget* window, QAbstractButton* save, QAbstractButton* print) {
    shell::BindShortcut(window, shell::Shortcut::SavePage,
                        [b = QPointer<QAbstractButton>(save)] { PressWhenItWouldBe(b); });
    shell::BindShortcut(window, shell::Shortcut::PrintPage,
                        [b = QPointer<QAbstractButton>(print)] { PressWhenItWouldBe(b); });
}

} // namespace report
