// The painted window frame: its size, the close box, moving by the caption.
#include "skin/FrameLayout.h"
#include "skin/SkinColours.h"
#include "skin/SkinFonts.h"
#include "skin/SkinnedDialogFrame.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/support/TestDataFolder.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Puts a frame with a client area of 400 x 300 over an owner dialog and checks its layout, its
// painted pixels and its answers to the mouse. The fixed size is what lets the tests name pixels
// as plain numbers. Mouse events go to the child widget that Band finds, in the same coordinates
// as the frame's own rectangles. Tests that grab or click call ShowFrame first; the layout test
// works on the hidden frame.
class SkinFrameTest : public DataFolderTest {
protected:
    SkinFrameTest() {
        owner_.resize(500, 400);
        owner_.show();
        frame_ = new CSkinnedDialogFrame(&owner_);
        frame_->setWindowTitle("Hair density");
        frame_->SetClientSize({400, 300});
        frame_->move(100, 100);
    }
    // Runs before owner_ is destroyed. A deleted child leaves its parent's list, so the owner does
    // not delete it again.
    ~SkinFrameTest() override { delete frame_; }

    // Found by object name: if the name changes, this returns null and the mouse tests have no
    // target.
    QWidget* Band() const { return frame_->findChild<QWidget*>("skinnedFrame"); }

    void ShowFrame() {
        frame_->show();
        // A failure here leaves only this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
    }

    QDialog owner_;
    CSkinnedDialogFrame* frame_;
};

TEST_F(SkinFrameTest, TheClientAreaLiesInsideTheFrame) {
    // 4 + 400 + 4 wide and 27 + 300 + 4 high: borders of 4 and a caption band of 27. The close box
    // ends flush with the right edge, 384 + 24 = 408.
    EXPECT_EQ(frame_->size(), QSize(408, 331));
    EXPECT_EQ(frame_->ClientRect(), QRect(4, 27, 400, 300));
    EXPECT_EQ(frame_->Client()->geometry(), QRect(4, 27, 400, 300));
    EXPECT_EQ(frame_->ClientSize(), QSize(400, 300));
    EXPECT_EQ(frame_->CloseBoxRect(), QRect(384, 1, 24, 24));
    EXPECT_TRUE(frame_->windowFlags() & Qt::FramelessWindowHint);
}

// A client larger than the screen's available area keeps its size and
// scrolls inside a frame that fits; clicks still reach its controls, and
// a client that fits again leaves the scrolling.
TEST_F(SkinFrameTest, AClientLargerThanTheScreenScrollsInsideAFrameThatFits) {
    const QRect available = frame_->screen()->availableGeometry();
    const QSize huge = available.size() + QSize(300, 200);
    frame_->SetClientSize(huge);
    EXPECT_TRUE(frame_->ClientScrolls());
    EXPECT_EQ(frame_->ClientSize(), huge);
    EXPECT_EQ(frame_->Client()->size(), huge);
    EXPECT_EQ(frame_->size(), available.size());
    auto* bottomRight = new QLabel("far corner", frame_->Client());
    bottomRight->setGeometry(huge.width() - 120, huge.height() - 40, 100, 30);
    ShowFrame();
    EXPECT_TRUE(available.contains(frame_->frameGeometry()));
    // The caption band and the close box stay where the window is.
    EXPECT_EQ(frame_->CloseBoxRect(), QRect(frame_->width() - 24, 1, 24, 24));
    EXPECT_TRUE(frame_->ClientRect().contains(
        frame_->mapFromGlobal(frame_->Client()->mapToGlobal(QPoint(10, 10)))));

    frame_->SetClientSize({400, 300});
    EXPECT_FALSE(frame_->ClientScrolls());
    EXPECT_EQ(frame_->Client()->parentWidget(), frame_);
    EXPECT_EQ(frame_->Client()->geometry(), QRect(4, 27, 400, 300));
    EXPECT_EQ(frame_->size(), QSize(408, 331));
}

TEST_F(SkinFrameTest, ThePaintedFrame) {
    auto* label = new QLabel(frame_->Client());
    // Fills the whole client area with a known colour, so the pixel at its centre shows that the
    // frame does not paint over it.
    label->setGeometry(0, 0, 400, 300);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    label->setPalette(palette);
    ShowFrame();
    const QImage shot = Grab(frame_);
    // The client area is the window's, the corners the borders' outer colour.
    EXPECT_EQ(Rgb(shot, {200, 150}), QColor(Qt::white));
    EXPECT_EQ(Rgb(shot, {1, 329}), skin::kFrameCorner);
    EXPECT_EQ(Rgb(shot, {406, 329}), skin::kFrameCorner);
    // The caption band and the borders are the dark navy artwork.
    for (QPoint p : {QPoint(200, 14), QPoint(0, 150), QPoint(407, 150), QPoint(200, 330)})
        EXPECT_LT(Rgb(shot, p).lightness(), 120) << p.x() << "," << p.y();
    // The title: white writing at the left of the band.
    int white = 0;
    for (int y = 3; y < 24; ++y)
        for (int x = 0; x < 120; ++x)
            white += Rgb(shot, {x, y}).lightness() > 230;
    // A low count on purpose, as the number of bright pixels depends on the font.
    EXPECT_GT(white, 20);
}

// Chinese and Korean faces keep far more room above and below their
// letters than Latin ones: in every script the writing must sit on the dark
// band, clear of its light bottom line (rows 24 and 25).
TEST_F(SkinFrameTest, TheTitleSitsOnTheDarkBandInEveryScript) {
    const struct {
        int language;
        const char* title;
    } titles[] = {
        {0, "毛发密度检测"}, {1, "毛髮密度檢測"}, {2, "Hair density"}, {3, "모발 밀도 검사"}};
    ShowFrame();
    for (const auto& t : titles) {
        frame_->setWindowTitle(QString::fromUtf8(t.title));
        frame_->SetTitleFont(skin::FontForLanguage(t.language, 16));
        const QImage shot = Grab(frame_);
        // Rows are scanned downwards, so the first bright one sets top and the last one bottom.
        // Low saturation tells the writing from coloured artwork, and stopping at x = 200 keeps
        // clear of the close box.
        int top = -1, bottom = -1;
        for (int y = 0; y < skin::LayOutFrame(frame_->size()).band.height(); ++y)
            for (int x = 0; x < 200; ++x)
                if (Rgb(shot, {x, y}).lightness() > 200 && Rgb(shot, {x, y}).saturation() < 60) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        ASSERT_GE(top, 0) << t.title;
        EXPECT_GE(top, 2) << t.title;
        EXPECT_LE(bottom, 22) << t.title;
        // Writing on rows 7 to 18, for example, has its middle at 12.5.
        EXPECT_NEAR((top + bottom) / 2.0, skin::kFrameTitleMiddle, 2.0) << t.title;
    }
}

TEST_F(SkinFrameTest, TheCloseBoxLightsUpUnderTheMouse) {
    ShowFrame();
    const QRect box = frame_->CloseBoxRect();
    const QImage before = Grab(frame_).copy(box);
    QTest::mouseMove(Band(), box.center());
    EXPECT_TRUE(frame_->CloseBoxHovered());
    const QImage lit = Grab(frame_).copy(box);
    EXPECT_NE(lit, before);
    const auto lightness = [](const QImage& image) {
        int sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += Rgb(image, {x, y}).lightness();
        return sum;
    };
    // Both images have the box's size, so their sums can be compared directly.
    EXPECT_GT(lightness(lit), lightness(before));
    QTest::mouseMove(Band(), QPoint(200, 12));
    EXPECT_FALSE(frame_->CloseBoxHovered());
    // Leaving the box must restore it pixel for pixel.
    EXPECT_EQ(Grab(frame_).copy(box), before);
}

TEST_F(SkinFrameTest, TheCloseBoxClosesTheWindowAndOnlyIt) {
    ShowFrame();
    // exec does not return until the dialog is closed, so the click is queued beforehand and runs
    // inside exec's own event loop.
    QTimer::singleShot(0, frame_, [this] {
        QTest::mouseClick(Band(), Qt::LeftButton, {}, frame_->CloseBoxRect().center());
    });
    EXPECT_EQ(frame_->exec(), QDialog::Rejected);
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_TRUE(owner_.isVisible());
    EXPECT_EQ(owner_.result(), 0);
    // A press that leaves the box before its release closes nothing.
    ShowFrame();
    QTest::mousePress(Band(), Qt::LeftButton, {}, frame_->CloseBoxRect().center());
    QTest::mouseRelease(Band(), Qt::LeftButton, {}, QPoint(200, 12));
    EXPECT_TRUE(frame_->isVisible());
}

TEST_F(SkinFrameTest, DraggingTheCaptionMovesTheWindow) {
    ShowFrame();
    const QPoint start = frame_->pos();
    QTest::mousePress(Band(), Qt::LeftButton, {}, QPoint(150, 12));
    QTest::mouseMove(Band(), QPoint(190, 42));
    QTest::mouseRelease(Band(), Qt::LeftButton, {}, QPoint(190, 42));
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame_->pos() != start; }, 5000));
    // The mouse went from (150, 12) to (190, 42), and the window must move by just that.
    EXPECT_EQ(frame_->pos(), start + QPoint(40, 30));
    // The borders do not move it.
    const QPoint moved = frame_->pos();
    // x = 2 lies on the left border, which is 4 pixels wide.
    QTest::mousePress(Band(), Qt::LeftButton, {}, QPoint(2, 200));
    QTest::mouseMove(Band(), QPoint(60, 260));
    QTest::mouseRelease(Band(), Qt::LeftButton, {}, QPoint(60, 260));
    // Lets a move that was only queued take effect before the position is compared.
    QApplication::processEvents();
    EXPECT_EQ(frame_->pos(), moved);
}

} // namespace
