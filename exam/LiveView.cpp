#include "exam/LiveView.h"

#include "capture/LiveScaling.h"
#include "exam/ExamControls.h"
#include "exam/FrameStore.h"
#include "exam/LivePaintObserver.h"
#include "exam/ScaleOverlay.h"

#include <QPainter>
#include <atomic>
#include <cmath>

namespace {
std::atomic<LivePaintObserver> paintObserver{nullptr};

// The pixels of a BGRX picture as a QImage, without copying them.
QImage WrapScreen(const cv::Mat& bgrx, qreal pixelRatio) {
    QImage image(bgrx.ptr<uchar>(), bgrx.cols, bgrx.rows, static_cast<qsizetype>(bgrx.step[0]),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    return image;
}
} // namespace

void SetLivePaintObserver(LivePaintObserver observer) {
    paintObserver = observer;
}
LivePaintObserver CurrentLivePaintObserver() {
    return paintObserver.load();
}

CLiveView::CLiveView(FrameStore& frames, QWidget* parent) : QWidget(parent), frames_(frames) {
    setObjectName("liveView");
    setProperty("controlId", exam::IDC_LIVE);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

cv::Size CLiveView::PixelSize() const {
    const qreal ratio = devicePixelRatioF();
    return cv::Size(static_cast<int>(std::lround(width() * ratio)),
                    static_cast<int>(std::lround(height() * ratio)));
}

void CLiveView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    frames_.SetScreenSize(PixelSize());
}

const cv::Mat& CLiveView::StillScreen(const cv::Mat& clean, bool scale, int magnification) {
    const cv::Size size = PixelSize();
    const bool same = still_.source.data == clean.data && still_.source.size() == clean.size() &&
                      still_.scale == scale && (!scale || still_.magnification == magnification) &&
                      still_.screen.size() == size;
    if (same)
        return still_.screen;
    still_.source = clean;
    still_.scale = scale;
    still_.magnification = magnification;
    if (scale) {
        cv::Mat marked = clean.clone();
        exam::ScaleOverlay(marked, magnification);
        capture::ScaleForLiveArea(marked, size, still_.screen, still_.scratch);
    } else {
        capture::ScaleForLiveArea(clean, size, still_.screen, still_.scratch);
    }
    return still_.screen;
}

void CLiveView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    FrameStore::View view = frames_.Current();
    if (view.picture.empty()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    const cv::Size size = PixelSize();
    const cv::Mat* screen = nullptr;
    if (view.live) {
        // The camera thread scaled it already; after a change of the area's
        // size the first picture is scaled here once.
        screen = view.screen.size() == size ? &view.screen : &StillScreen(view.picture, false, 0);
    } else {
        // Frozen: the picture of the moment the live flag fell, with the
        // scale as it is now.
        screen = !view.scale && !view.screenHasScale && view.screen.size() == size
                     ? &view.screen
                     : &StillScreen(view.clean, view.scale, view.magnification);
    }
    if (screen->empty()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    p.drawImage(QPoint(0, 0), WrapScreen(*screen, devicePixelRatioF()));
    if (view.tag >= 0)
        if (LivePaintObserver observer = paintObserver.load(std::memory_order_relaxed))
            observer(view.tag);
}
