// The image viewer: opening size and place, wheel zoom limits, dragging,
// the close button.
#include "exam/ImageViewDlg.h"
#include "skin/GdipButton.h"
#include "tests/exam/ExamTestSupport.h"
#include "tests/support/ModalHelpers.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

QRect Screen() {
    return QGuiApplication::primaryScreen()->geometry();
}

void Wheel(QWidget& w, int delta) {
    QWheelEvent event(QPointF(10, 10), QPointF(w.mapToGlobal(QPoint(10, 10))), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &event);
}

} // namespace

// A picture that fits opens at its own size; a larger one as much smaller
// as the available area needs, its proportions kept, centred.
TEST(ImageViewer, OpensAtThePicturesSizeOrSmallerToFitTheScreen) {
    const QRect screen = Screen();
    {
        CImageViewDlg viewer(QuarterPicture(1280, 960));
        EXPECT_EQ(viewer.geometry(),
                  QRect((screen.width() - 1280) / 2, (screen.height() - 960) / 2, 1280, 960));
    }
    const cv::Mat picture = QuarterPicture(2592, 1944);
    CImageViewDlg viewer(picture);
    // 1080 / 1944 of the picture on the tests' full-HD screen.
    const QSize fitted(2592 * 1080 / 1944, 1080);
    EXPECT_EQ(viewer.geometry(),
              QRect((screen.width() - fitted.width()) / 2, 0, fitted.width(), fitted.height()));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(viewer.geometry()));
    EXPECT_EQ(viewer.PictureArea()->geometry(), QRect(QPoint(0, 0), fitted));
    EXPECT_EQ(viewer.CloseButton()->geometry(), QRect(fitted.width() - 40, 2, 38, 38));
    // Its own copy: the caller may release its picture.
    EXPECT_NE(viewer.Picture().data, picture.data);
    EXPECT_EQ(viewer.Picture().size(), picture.size());
    // One turn towards the user: the fixed 4:3 size of level -1.
    Wheel(viewer, -120);
    EXPECT_EQ(viewer.ZoomLevel(), -1);
    EXPECT_EQ(viewer.size(), QSize(576, 432));
    EXPECT_EQ(viewer.pos(), QPoint((screen.width() - 576) / 2, (screen.height() - 432) / 2));
    EXPECT_EQ(viewer.CloseButton()->geometry(), QRect(576 - 40, 2, 38, 38));
    EXPECT_EQ(viewer.PictureArea()->size(), QSize(576, 432));
}

TEST(ImageViewer, ZoomStopsAtItsLimits) {
    CImageViewDlg viewer(QuarterPicture(640, 480));
    for (int i = 0; i < 21; ++i)
        Wheel(viewer, 120);
    EXPECT_EQ(viewer.ZoomLevel(), 20);
    EXPECT_EQ(viewer.size(), QSize(1920, 1440));
    for (int i = 0; i < 26; ++i)
        Wheel(viewer, -120);
    EXPECT_EQ(viewer.ZoomLevel(), -5);
    EXPECT_EQ(viewer.size(), QSize(320, 240));
    // A zero delta counts as a turn towards the user.
    Wheel(viewer, 120);
    Wheel(viewer, 0);
    EXPECT_EQ(viewer.ZoomLevel(), -5);
    EXPECT_EQ(CImageViewDlg::SizeForZoom(0), QSize(640, 480));
    EXPECT_EQ(CImageViewDlg::SizeForZoom(10), QSize(1280, 960));
}

TEST(ImageViewer, ShowsThePictureStretched) {
    CImageViewDlg viewer(QuarterPicture(800, 600));
    viewer.show();
    Wheel(viewer, -120); // 576 x 432
    QApplication::processEvents();
    const QImage shown = viewer.PictureArea()->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(576, 432));
    EXPECT_TRUE(Near(MeanOf(shown, 0.05, 0.2, 0.4, 0.45), {0, 0, 220}, 6));
    EXPECT_TRUE(Near(MeanOf(shown, 0.55, 0.55, 0.95, 0.95), {40, 200, 230}, 6));
}

TEST(ImageViewer, DraggingKeepsThePointUnderTheCursor) {
    CImageViewDlg viewer(QuarterPicture(640, 480));
    viewer.show();
    QApplication::processEvents();
    const QPoint start = viewer.pos();
    const QPoint grab(200, 150);
    QCursor::setPos(viewer.mapToGlobal(grab));
    QTest::mousePress(&viewer, Qt::LeftButton, {}, grab);
    for (QPoint offset : {QPoint(30, 10), QPoint(-75, 60), QPoint(120, -40)}) {
        QCursor::setPos(viewer.mapToGlobal(grab) - (viewer.pos() - start) + offset);
        ASSERT_TRUE(WaitFor([&] { return viewer.pos() == start + offset; }, 2000))
            << offset.x() << "," << offset.y();
        EXPECT_EQ(viewer.size(), QSize(640, 480));
    }
    QTest::mouseRelease(&viewer, Qt::LeftButton, {}, grab);
    const QPoint released = viewer.pos();
    QCursor::setPos(QCursor::pos() + QPoint(50, 50));
    QTest::qWait(120);
    EXPECT_EQ(viewer.pos(), released) << "moved after the release";
}

TEST(ImageViewer, CloseButtonEndsIt) {
    CImageViewDlg viewer(QuarterPicture(640, 480));
    QTimer::singleShot(50, [&] { viewer.CloseButton()->click(); });
    EXPECT_EQ(viewer.exec(), QDialog::Accepted);
}

// Escape closes the viewer (its shortcut); Enter does not, and neither
// presses the close button by accident.
TEST(ImageViewer, EscapeClosesItAndEnterDoesNot) {
    CImageViewDlg viewer(QuarterPicture(640, 480));
    viewer.show();
    viewer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(&viewer, key);
        EXPECT_TRUE(viewer.isVisible()) << key;
    }
    QTest::keyClick(&viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.result(), QDialog::Accepted);
}
