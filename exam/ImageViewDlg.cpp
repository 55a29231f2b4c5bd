#include "exam/ImageViewDlg.h"

#include "resources/ResourceTable.h"
#include "session/DrawPicture.h"
#include "shell/KeySwallower.h"
#include "shell/Shortcuts.h"
#include "skin/GdipButton.h"
#include "skin/WindowFit.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

namespace {
constexpr int kCloseSize = 38;
constexpr double kZoomStep = 0.1;
constexpr int kDragTickMs = 50;

class ViewerPicture : public QWidget {
public:
    ViewerPicture(const cv::Mat& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
        setObjectName("viewerPicture");
        setProperty("controlId", 1255);
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Presses reach the viewer, which drags the window.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        session::DrawPicture(picture_, p, rect());
    }

private:
    const cv::Mat& picture_;
};

QRect ScreenRect() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
}

QRect AvailableRect() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
}

QCursor HandCursor() {
    QPixmap hand = ResourcePixmap(kResHandCursor);
    if (hand.isNull())
        return QCursor(Qt::OpenHandCursor);
    return QCursor(hand, kHandCursorHotSpotX, kHandCursorHotSpotY);
}
} // namespace

CImageViewDlg::CImageViewDlg(const cv::Mat& picture, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), picture_(picture.clone()) {
    setObjectName("imageViewer");
    setModal(true);
    shell::SwallowEnterAndEscape(this);
    // Escape closes the viewer (a shortcut: the key itself closes nothing).
    shell::BindShortcut(this, shell::Shortcut::Escape, [this] { accept(); });
    area_ = new ViewerPicture(picture_, this);
    close_ = new CGdipButton(1009, this);
    close_->setObjectName("button1009");
    close_->SetPictures(kResCloseButton);
    // It lies over the picture, which moves and zooms under it.
    close_->SetBackgroundCached(false);
    connect(close_, &QAbstractButton::clicked, this, &QDialog::accept);

    dragTimer_.setInterval(kDragTickMs);
    connect(&dragTimer_, &QTimer::timeout, this, &CImageViewDlg::DragTick);

    // At the picture's own size, or as much smaller as the screen's
    // available area needs (its proportions kept); the wheel zooms from
    // there.
    const QSize own(std::max(1, picture_.cols), std::max(1, picture_.rows));
    const double fit = skin::ScaleToFit(own, AvailableRect().size());
    ResizeCentred(QSize(std::max(1, static_cast<int>(own.width() * fit)),
                        std::max(1, static_cast<int>(own.height() * fit))));
}

QSize CImageViewDlg::SizeForZoom(int level) {
    const double f = 1 + level * kZoomStep;
    return QSize(static_cast<int>(640 * f), static_cast<int>(480 * f));
}

void CImageViewDlg::ResizeCentred(QSize size) {
    const QRect screen = ScreenRect();
    // A picture larger than the screen is centred too, starting off screen.
    setGeometry((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2,
                size.width(), size.height());
    PlaceControls();
}

void CImageViewDlg::PlaceControls() {
    area_->setGeometry(rect());
    close_->setGeometry(width() - 40, 2, kCloseSize, kCloseSize);
    close_->raise();
}

void CImageViewDlg::resizeEvent(QResizeEvent* event) {
    PlaceControls();
    QDialog::resizeEvent(event);
}

void CImageViewDlg::TurnWheel(int delta) {
    if (delta > 0)
        zoom_ = std::min(zoom_ + 1, kMaxZoom);
    else
        zoom_ = std::max(zoom_ - 1, kMinZoom);
    ResizeCentred(SizeForZoom(zoom_));
}

void CImageViewDlg::wheelEvent(QWheelEvent* event) {
    TurnWheel(event->angleDelta().y());
    event->accept();
}

void CImageViewDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    setFocus();
    setCursor(HandCursor());
    dragging_ = true;
    dragWindowOrigin_ = geometry().topLeft();
    grabPoint_ = event->globalPosition().toPoint();
    dragTimer_.start();
}

void CImageViewDlg::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_)
        setCursor(HandCursor());
    QDialog::mouseMoveEvent(event);
}

void CImageViewDlg::DragTick() {
    if (!dragging_)
        return;
    setCursor(HandCursor());
    move(dragWindowOrigin_ + (QCursor::pos() - grabPoint_));
}

void CImageViewDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging_) {
        setFocus();
        dragging_ = false;
        dragTimer_.stop();
        unsetCursor();
    }
    QDialog::mouseReleaseEvent(event);
}
