#include "report/PrintGeometry.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

using namespace report;

namespace {

void ExpectNear(QPointF got, QPointF want) {
    EXPECT_NEAR(got.x(), want.x(), 1e-6);
    EXPECT_NEAR(got.y(), want.y(), 1e-6);
}

} // namespace

// A4 portrait at 300 dpi, the printable area with and without an offset.
TEST(PrintGeometry, TurnedPageFitsCentredWithItsAspectKept) {
    struct Case {
        const char* name;
        QSize page;
        QRectF printable;
    } cases[] = {
        {"landscape page, full sheet", {998, 647}, {0, 0, 2480, 3508}},
        {"landscape page, printable area with margins", {1009, 646}, {50, 60, 2380, 3388}},
        {"dialog-sized page", {665, 431}, {0, 0, 2480, 3508}},
        {"portrait page", {400, 600}, {0, 0, 2480, 3508}},
        {"square page", {500, 500}, {0, 0, 2480, 3508}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TurnedPagePlacement p = PlaceTurnedPage(c.page, c.printable);
        const QRectF t = p.target;
        // Turned: the page's height runs across the sheet, its width down it.
        EXPECT_NEAR(t.width(), c.page.height() * p.scale, 1e-6);
        EXPECT_NEAR(t.height(), c.page.width() * p.scale, 1e-6);
        // Fits, fills one direction, and is centred in the other.
        EXPECT_LE(t.width(), c.printable.width() + 1e-6);
        EXPECT_LE(t.height(), c.printable.height() + 1e-6);
        EXPECT_TRUE(std::abs(t.width() - c.printable.width()) < 1e-6 ||
                    std::abs(t.height() - c.printable.height()) < 1e-6);
        ExpectNear(t.center(), c.printable.center());
        // The same scale both ways: circles stay circles.
        const QPointF across =
            p.pageToSheet.map(QPointF(100, 0)) - p.pageToSheet.map(QPointF(0, 0));
        const QPointF down = p.pageToSheet.map(QPointF(0, 100)) - p.pageToSheet.map(QPointF(0, 0));
        EXPECT_NEAR(std::hypot(across.x(), across.y()), std::hypot(down.x(), down.y()), 1e-6);
    }
}

TEST(PrintGeometry, AQuarterTurnClockwisePutsThePageTopLeftAtTheSheetTopRight) {
    const QSize page(998, 647);
    const TurnedPagePlacement p = PlaceTurnedPage(page, QRectF(50, 60, 2380, 3388));
    const QRectF t = p.target;
    ExpectNear(p.pageToSheet.map(QPointF(0, 0)), t.topRight());
    ExpectNear(p.pageToSheet.map(QPointF(page.width(), 0)), t.bottomRight());
    ExpectNear(p.pageToSheet.map(QPointF(page.width(), page.height())), t.bottomLeft());
    ExpectNear(p.pageToSheet.map(QPointF(0, page.height())), t.topLeft());
}

TEST(PrintGeometry, EmptyPageOrAreaPlacesNothing) {
    EXPECT_TRUE(PlaceTurnedPage(QSize(), QRectF(0, 0, 100, 100)).target.isEmpty());
    EXPECT_TRUE(PlaceTurnedPage(QSize(10, 10), QRectF()).target.isEmpty());
    EXPECT_TRUE(TurnQuarterClockwise(QImage()).isNull());
}

TEST(PrintGeometry, TurnedImageMovesEveryPixelClockwise) {
    QImage page(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            page.setPixel(x, y, qRgb(x * 50, y * 50, 7));
    const QImage turned = TurnQuarterClockwise(page);
    ASSERT_EQ(turned.size(), QSize(2, 3));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(turned.pixel(page.height() - 1 - y, x), page.pixel(x, y)) << x << "," << y;
}

// Painted onto a portrait sheet: the red top-left corner of a landscape
// page shows at the top right of the printed area, the sheet outside the
// page stays blank, and the page's square stays a square.
TEST(PrintGeometry, PaintedSheetShowsTheTurnedPage) {
    QImage page(300, 200, QImage::Format_RGB32);
    page.fill(qRgb(0, 0, 255));
    QPainter(&page).fillRect(0, 0, 60, 60, qRgb(255, 0, 0));

    QImage sheet(420, 720, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    const QRectF printable(10, 10, 400, 700);
    {
        QPainter painter(&sheet);
        PaintTurnedPage(painter, page, printable);
    }
    const TurnedPagePlacement p = PlaceTurnedPage(page.size(), printable);
    const QRect t = p.target.toAlignedRect();
    // Fits the width: 200 -> 400, so the scale is 2, the page 600 high and
    // centred between 10 and 710.
    EXPECT_DOUBLE_EQ(p.scale, 2.0);
    EXPECT_EQ(t, QRect(10, 60, 400, 600));
    const auto colourAt = [&](int x, int y) { return sheet.pixel(x, y); };
    EXPECT_EQ(colourAt(t.right() - 5, t.top() + 5), qRgb(255, 0, 0)); // page top-left
    EXPECT_EQ(colourAt(t.left() + 5, t.top() + 5), qRgb(0, 0, 255));  // page bottom-left
    EXPECT_EQ(colourAt(t.right() - 5, t.bottom() - 5), qRgb(0, 0, 255));
    EXPECT_EQ(colourAt(200, 30), qRgb(255, 255, 255));  // above the page
    EXPECT_EQ(colourAt(200, 690), qRgb(255, 255, 255)); // below it
    // The red 60 x 60 square is 120 x 120 on the sheet.
    EXPECT_EQ(colourAt(t.right() - 115, t.top() + 115), qRgb(255, 0, 0));
    EXPECT_EQ(colourAt(t.right() - 125, t.top() + 5), qRgb(0, 0, 255));
    EXPECT_EQ(colourAt(t.right() - 5, t.top() + 125), qRgb(0, 0, 255));
}
