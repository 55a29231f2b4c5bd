#include "shell/ScreenFit.h"

#include "skin/WindowFit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace shell {

namespace {

QRect AvailableArea(const QWidget* window) {
    const QWidget* around = window->parentWidget() ? window->parentWidget()->window() : window;
    const QScreen* screen = around->screen();
    return screen ? screen->availableGeometry() : QRect();
}

// Moves its window inside the available area each time it is shown (the
// frame is known then).
class KeepOnScreen : public QObject {
public:
    explicit KeepOnScreen(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            const QRect available = AvailableArea(window_);
            const QRect frame = window_->frameGeometry();
            const QPoint within = skin::PlaceWithin(frame.topLeft(), frame.size(), available);
            if (!available.isEmpty() && within != frame.topLeft())
                window_->move(window_->pos() + (within - frame.topLeft()));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
};

} // namespace

void FitResizableWindow(QWidget* window, QSize design) {
    const QRect available = AvailableArea(window);
    QSize size = design;
    if (!available.isEmpty())
        size = size.boundedTo(available.size() -
                              QSize(2 * kSystemFrameSides, kSystemFrameTitle + kSystemFrameSides));
    window->resize(size);
    new KeepOnScreen(window);
}

} // namespace shell
