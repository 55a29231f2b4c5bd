#include "exam/LiveView.h"

#include "exam/DrawPicture.h"
#include "exam/ExamControls.h"
#include "exam/FrameStore.h"
#include "exam/LivePaintObserver.h"

#include <QPainter>
#include <atomic>

namespace {
std::atomic<LivePaintObserver> paintObserver{nullptr};
}

void SetLivePaintObserver(LivePaintObserver observer) {
    paintObserver = observer;
}
LivePaintObserver CurrentLivePaintObserver() {
    return paintObserver.load();
}

CLiveView::CLiveView(const FrameStore& frames, QWidget* parent) : QWidget(parent), frames_(frames) {
    setObjectName("liveView");
    setProperty("controlId", exam::IDC_LIVE);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CLiveView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    FrameStore::View view = frames_.Current();
    if (view.picture.empty()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    DrawPicture(FrameStore::Shown(view), p, rect());
    if (view.tag >= 0)
        if (LivePaintObserver observer = paintObserver.load(std::memory_order_relaxed))
            observer(view.tag);
}
