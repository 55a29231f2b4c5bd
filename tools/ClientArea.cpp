#include "tools/ClientArea.h"

#include "skin/SkinnedDialogFrame.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tools {

namespace {

// Lives on the client as its child, so it goes with the window.
class ClientPaintFilter : public QObject {
public:
    ClientPaintFilter(QWidget* client, std::function<void(QPainter&)> paint)
        : QObject(client), client_(client), paint_(std::move(paint)) {
        client->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == client_ && event->type() == QEvent::Paint) {
            QPainter painter(client_);
            paint_(painter);
            return true; // a plain widget paints nothing of its own
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* client_;
    std::function<void(QPainter&)> paint_;
};

} // namespace

void PaintOnClient(CSkinnedDialogFrame& window, std::function<void(QPainter&)> paint) {
    new ClientPaintFilter(window.Client(), std::move(paint));
}

QPoint ClientPoint(const CSkinnedDialogFrame& window, const QMouseEvent& event) {
    return window.Client()->mapFrom(&window, event.position().toPoint());
}

} // namespace tools
