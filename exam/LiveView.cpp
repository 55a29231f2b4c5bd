#include "exam/LiveView.h"

#include "capture/LiveScaling.h"
#include "exam/ExamControls.h"
#include "exam/FrameStore.h"
#include "exam/LivePaintObserver.h"

#include <QPainter>
#include <atomic>
#include <cmath>

namespace {
std::atomic<exam::LivePaintObserver> paintObserver{nullptr};

// The pixels of a BGRX picture as a QImage, without copying them.
QImage WrapScreen(const cv::Mat& bgrx, qreal pixelRatio) {
    QImage image(bgrx.ptr<uchar>(), bgrx.cols, bgrx.rows, static_cast<qsizetype>(bgrx.step[0]),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    return image;
}
} // namespace

namespace exam {

void SetLivePaintObserver(LivePaintObserver observer) {
    paintObserver = observer;
}
LivePaintObserver CurrentLivePaintObserver() {
    return paintObserver.load();
}

} // namespace exam

CLiveView::CLiveView(exam::FrameStore& frames, QWidget* parent) : QWidget(parent), frames_(frames) {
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

const cv::Mat& CLiveView::StillScreen(const exam::FrameStore::View& view) {
    const cv::Size size = PixelSize();
    const cv::Mat& source = view.live ? view.picture : view.clean;
    const bool same = still_.source.data == source.data && still_.source.size() == source.size() &&
                      still_.live == view.live && still_.scaleOn == view.scaleOn &&
                      (!view.scaleOn || still_.scale == view.scale) && still_.screen.size() == size;
    if (same)
        return still_.screen;
    still_.source = source;
    still_.live = view.live;
    still_.scaleOn = view.scaleOn;
    still_.scale = view.scale;
    capture::ScaleForLiveArea(exam::FrameStore::Shown(view), size, still_.screen, still_.scratch);
    return still_.screen;
}

void CLiveView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const cv::Size size = PixelSize();
    // The camera thread made the copy the area paints already. A frozen
    // picture is drawn from FrameBuffer with the scale of the moment, and so
    // is the first picture after a change of the area's size: scaled here
    // once (FrameBuffer decoded at full size first, when it is still as the
    // camera sent it).
    exam::FrameStore::View view = frames_.Screen();
    const bool screenFits =
        view.screen.size() == size &&
        (view.live || (view.screenExact && !view.scaleOn && !view.screenHasScale));
    const cv::Mat* screen = &view.screen;
    if (!screenFits) {
        view = frames_.Current();
        if (view.picture.empty()) {
            p.fillRect(rect(), Qt::black);
            return;
        }
        screen = &StillScreen(view);
    }
    if (screen->empty()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    p.drawImage(QPoint(0, 0), WrapScreen(*screen, devicePixelRatioF()));
    if (view.live || view.tag >= 0)
        if (exam::LivePaintObserver observer = paintObserver.load(std::memory_order_relaxed))
            observer(view.tag);
}
