#pragma once
// How a report page lies on the printed sheet. Pages are wider than high
// and sheets are portrait, so the page is turned a quarter turn clockwise
// (its top edge runs down the sheet's right side, its top-left corner at
// the top right), then scaled to fit the printable area keeping its aspect
// ratio, and centred. Stretching it instead would turn the measurement
// circles on the page into ellipses.

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QTransform>

class QPainter;

namespace report {

struct TurnedPagePlacement {
    // Where the turned page covers the sheet, in the printable area's
    // coordinates; empty when the page or the area is empty.
    QRectF target;
    // The one factor applied to both directions.
    double scale = 0;
    // Maps a point of the unturned page (pixels, origin top-left) onto the
    // sheet: the page's (0, 0) lands on target.topRight(), its (width, 0)
    // on target.bottomRight().
    QTransform pageToSheet;
};

// Placement of a page of `pageSize` pixels on `printable` (for a QPrinter:
// the paint rectangle in device pixels, usually starting at (0, 0)).
TurnedPagePlacement PlaceTurnedPage(QSize pageSize, const QRectF& printable);

// The page turned a quarter turn clockwise: pixel (x, y) of `page` becomes
// pixel (height - 1 - y, x) of the result.
QImage TurnQuarterClockwise(const QImage& page);

// Draws `page` turned, scaled and centred as PlaceTurnedPage says, smoothly.
// Does nothing for a null page or an empty area.
void PaintTurnedPage(QPainter& painter, const QImage& page, const QRectF& printable);

} // namespace report
