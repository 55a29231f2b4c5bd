#include "report/PrintGeometry.h"

#include <QPainter>
#include <algorithm>

namespace report {

TurnedPagePlacement PlaceTurnedPage(QSize pageSize, const QRectF& printable) {
    TurnedPagePlacement placement;
    if (pageSize.isEmpty() || printable.isEmpty())
        return placement;
    // Turned, the page is pageSize.height() wide and pageSize.width() high.
    const double turnedWidth = pageSize.height();
    const double turnedHeight = pageSize.width();
    const double scale =
        std::min(printable.width() / turnedWidth, printable.height() / turnedHeight);
    const QSizeF size(turnedWidth * scale, turnedHeight * scale);
    const QPointF topLeft(printable.left() + (printable.width() - size.width()) / 2,
                          printable.top() + (printable.height() - size.height()) / 2);
    placement.target = QRectF(topLeft, size);
    placement.scale = scale;
    // A page point (x, y) goes to (left + scale * (h - y), top + scale * x).
    placement.pageToSheet =
        QTransform(0, scale, -scale, 0, topLeft.x() + scale * turnedWidth, topLeft.y());
    return placement;
}

QImage TurnQuarterClockwise(const QImage& page) {
    if (page.isNull())
        return {};
    // Qt's y axis points down, so a positive angle turns clockwise; a
    // quarter turn is an exact pixel permutation.
    return page.transformed(QTransform().rotate(90));
}

void PaintTurnedPage(QPainter& painter, const QImage& page, const QRectF& printable) {
    const TurnedPagePlacement placement = PlaceTurnedPage(page.size(), printable);
    if (placement.target.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(placement.target, TurnQuarterClockwise(page));
    painter.restore();
}

} // namespace report
