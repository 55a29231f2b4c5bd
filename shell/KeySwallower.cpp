#include "shell/KeySwallower.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace shell {

namespace {

constexpr const char* kSwallowProperty = "mirendoSwallowsEnterEscape";
constexpr const char* kTakesEnterProperty = "mirendoTakesEnter";

// One application-wide filter: key events go to the focus widget first, so
// filtering on the window alone would miss a focused button or edit.
class EnterEscapeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->window()->property(kSwallowProperty).toBool())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        if (k == Qt::Key_Escape)
            return event->type() == QEvent::KeyPress;
        if (k != Qt::Key_Return && k != Qt::Key_Enter)
            return false;
        if (IsMultiLineEditor(widget) || TakesEnter(widget))
            return false;
        // A button the keyboard reached is pressed by Enter (it is no
        // dialog's default button, so nothing closes by it).
        if (qobject_cast<QPushButton*>(widget))
            return false;
        return event->type() == QEvent::KeyPress;
    }

private:
    static bool TakesEnter(QWidget* w) {
        for (; w && !w->isWindow(); w = w->parentWidget())
            if (w->property(kTakesEnterProperty).toBool())
                return true;
        return false;
    }
    static bool IsMultiLineEditor(QWidget* w) {
        for (; w; w = w->parentWidget()) {
            if (auto* te = qobject_cast<QTextEdit*>(w))
                return !te->isReadOnly();
            if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
                return !pe->isReadOnly();
            if (w->isWindow())
                break;
        }
        return false;
    }
};

} // namespace

void SwallowEnterAndEscape(QWidget* window) {
    // The initialiser runs once, however many windows are marked. It needs an existing
    // QApplication, which then owns the filter.
    static EnterEscapeFilter* filter = [] {
        auto* f = new EnterEscapeFilter(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    (void)filter;
    window->setProperty(kSwallowProperty, true);
}

void TakeEnter(QWidget* box) {
    box->setProperty(kTakesEnterProperty, true);
}

} // namespace shell
