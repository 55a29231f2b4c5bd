#include "history/FollowUpView.h"

#include "session/DrawPicture.h"

#include <QPainter>

namespace history {

namespace {
constexpr int kBlinkMs = 700;
constexpr int kGap = 6;
} // namespace

FollowUpView::FollowUpView(QWidget* parent) : QWidget(parent) {
    setObjectName("followUpView");
    blink_.setInterval(kBlinkMs);
    connect(&blink_, &QTimer::timeout, this, &FollowUpView::Blink);
}

void FollowUpView::SetPictures(cv::Mat earlier, cv::Mat later, std::vector<cv::Point2d> lost,
                               std::vector<cv::Point2d> grown) {
    earlier_ = std::move(earlier);
    later_ = std::move(later);
    lost_ = std::move(lost);
    grown_ = std::move(grown);
    update();
}

void FollowUpView::SetMode(Mode mode) {
    mode_ = mode;
    showLater_ = false;
    if (mode_ == Mode::Blink)
        blink_.start();
    else
        blink_.stop();
    update();
}

void FollowUpView::SetMix(int percent) {
    mix_ = std::clamp(percent, 0, 100);
    update();
}

void FollowUpView::Blink() {
    showLater_ = !showLater_;
    update();
}

QRect FollowUpView::Fit(const QRect& area) const {
    // The earlier picture's proportions, as large as the area allows.
    if (earlier_.empty())
        return area;
    const double aspect = static_cast<double>(earlier_.cols) / earlier_.rows;
    int w = area.width(), h = static_cast<int>(w / aspect);
    if (h > area.height()) {
        h = area.height();
        w = static_cast<int>(h * aspect);
    }
    return QRect(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
}

void FollowUpView::Draw(QPainter& p, const QRect& area, const cv::Mat& picture,
                        double opacity) const {
    if (picture.empty())
        return;
    p.setOpacity(opacity);
    session::DrawPicture(picture, p, area);
    p.setOpacity(1.0);
}

void FollowUpView::DrawMarks(QPainter& p, const QRect& area, const std::vector<cv::Point2d>& marks,
                             const QColor& colour) const {
    if (earlier_.empty())
        return;
    const double sx = static_cast<double>(area.width()) / earlier_.cols;
    const double sy = static_cast<double>(area.height()) / earlier_.rows;
    p.setPen(QPen(colour, 2));
    p.setBrush(Qt::NoBrush);
    const int r = std::max(4, area.width() / 90);
    for (const cv::Point2d& m : marks) {
        const QPointF c(area.x() + m.x * sx, area.y() + m.y * sy);
        if (area.contains(c.toPoint()))
            p.drawEllipse(c, r, r);
    }
}

void FollowUpView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(16, 38, 61));
    const QColor lost(235, 60, 50), grown(60, 200, 90);
    if (mode_ == Mode::SideBySide) {
        const int half = (width() - kGap) / 2;
        const QRect left = Fit(QRect(0, 0, half, height()));
        const QRect right = Fit(QRect(half + kGap, 0, width() - half - kGap, height()));
        Draw(p, left, earlier_, 1.0);
        Draw(p, right, later_, 1.0);
        DrawMarks(p, left, lost_, lost);
        DrawMarks(p, right, grown_, grown);
        return;
    }
    const QRect area = Fit(rect());
    if (mode_ == Mode::Overlay) {
        Draw(p, area, earlier_, 1.0);
        Draw(p, area, later_, mix_ / 100.0);
    } else {
        Draw(p, area, showLater_ ? later_ : earlier_, 1.0);
    }
    DrawMarks(p, area, lost_, lost);
    DrawMarks(p, area, grown_, grown);
}

} // namespace history
