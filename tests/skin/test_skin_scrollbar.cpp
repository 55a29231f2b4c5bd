// The skinned scrollbar at a list: the thumb, dragging, the arrows on
// their timers and page clicks.
#include "skin/MyListCtrl.h"
#include "skin/ScrollbarGeometry.h"
#include "skin/SkinColours.h"
#include "skin/SkinVerticleScrollbar.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/support/TestDataFolder.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class SkinScrollbarTest : public DataFolderTest {
protected:
    SkinScrollbarTest() : parent_(Qt::white, {420, 320}) {
        list_ = new CMyListCtrl(&parent_);
        list_->setGeometry(10, 10, 400, 300);
        list_->InsertColumn(0, QString(), Qt::AlignLeft, 10);
        list_->InsertColumn(1, "Name", Qt::AlignLeft, 200);
        list_->SetRowHeight(24);
        list_->show();
        bar_ = list_->SkinnedScrollbar();
    }

    void Fill(int rows) {
        for (int i = 0; i < rows; ++i)
            list_->AppendRow({QStringLiteral("Customer %1").arg(i)});
        QApplication::processEvents();
    }

    int H() const { return bar_->height(); }

    // A click whose press and release are never far enough apart for the
    // arrow's timer to fire, however slow the machine.
    void QuickClick(QPoint at) {
        QTest::mousePress(bar_, Qt::LeftButton, {}, at);
        Timer("arrowDelay")->stop();
        QTest::mouseRelease(bar_, Qt::LeftButton, {}, at);
    }
    QTimer* Timer(const char* name) const { return bar_->findChild<QTimer*>(name); }

    PlainParent parent_;
    CMyListCtrl* list_;
    CSkinVerticleScrollbar* bar_;
};

TEST_F(SkinScrollbarTest, NoThumbWhenTheListCannotScroll) {
    Fill(3);
    ASSERT_NE(bar_, nullptr);
    EXPECT_FALSE(bar_->HasThumb());
    const QImage shot = Grab(bar_);
    // Both arrow boxes, and white between them.
    EXPECT_EQ(Rgb(shot, {1, 1}), skin::kSkinGreen);
    EXPECT_EQ(Rgb(shot, {1, H() - 2}), skin::kSkinGreen);
    for (int y = skin::kScrollArrowHeight; y < H() - skin::kScrollArrowHeight; ++y)
        for (int x = 0; x < shot.width(); ++x)
            ASSERT_EQ(Rgb(shot, {x, y}), QColor(Qt::white)) << y;
    // The arrows themselves are grey lines in their boxes.
    bool arrow = false;
    for (int y = 0; y < skin::kScrollArrowHeight; ++y)
        for (int x = 0; x < shot.width(); ++x)
            arrow = arrow || Rgb(shot, {x, y}) == skin::kArrowGrey;
    EXPECT_TRUE(arrow);
}

TEST_F(SkinScrollbarTest, TheThumbFollowsTheList) {
    Fill(40);
    ASSERT_TRUE(bar_->HasThumb());
    EXPECT_EQ(bar_->ThumbTop(), 20);
    const QImage top = Grab(bar_);
    EXPECT_EQ(Rgb(top, {5, 21 + 9}), skin::kSkinGreen);
    EXPECT_EQ(Rgb(top, {5, 20}), QColor(Qt::white)); // the box starts one pixel lower
    // Scrolled by the list (keys, wheel, code): the thumb moves too.
    list_->scrollToBottom();
    EXPECT_EQ(bar_->value(), bar_->maximum());
    EXPECT_EQ(bar_->ThumbTop(), skin::ThumbTopFor(H(), bar_->maximum(), bar_->maximum()));
    list_->verticalScrollBar()->setValue(5);
    EXPECT_EQ(bar_->ThumbTop(), skin::ThumbTopFor(H(), 5, bar_->maximum()));
}

TEST_F(SkinScrollbarTest, DraggingPastEitherEndKeepsTheThumbInside) {
    Fill(40);
    const int x = 6;
    QTest::mousePress(bar_, Qt::LeftButton, {}, QPoint(x, bar_->ThumbTop() + 10));
    ASSERT_TRUE(bar_->Dragging());
    QTest::mouseMove(bar_, QPoint(x, H() + 300));
    EXPECT_EQ(bar_->ThumbTop(), H() - 40);
    EXPECT_EQ(bar_->value(), bar_->maximum());
    QTest::mouseMove(bar_, QPoint(x, -300));
    EXPECT_EQ(bar_->ThumbTop(), 20);
    EXPECT_EQ(bar_->value(), 0);
    QTest::mouseMove(bar_, QPoint(x, H() / 2));
    EXPECT_EQ(bar_->value(), skin::DragPosition(H(), H() / 2, bar_->maximum()));
    QTest::mouseRelease(bar_, Qt::LeftButton, {}, QPoint(x, H() / 2));
    EXPECT_FALSE(bar_->Dragging());
    // Released: the thumb goes where the list's position puts it; no page.
    EXPECT_EQ(bar_->value(), skin::DragPosition(H(), H() / 2, bar_->maximum()));
    EXPECT_EQ(bar_->ThumbTop(), skin::ThumbTopFor(H(), bar_->value(), bar_->maximum()));
}

TEST_F(SkinScrollbarTest, HoldingAnArrowScrollsOnItsTimers) {
    Fill(40);
    QTimer* delay = Timer("arrowDelay");
    QTimer* repeat = Timer("arrowRepeat");
    ASSERT_TRUE(delay && repeat);
    EXPECT_EQ(delay->interval(), 150);
    EXPECT_EQ(repeat->interval(), 50);
    const QPoint down(6, H() - 8);
    QTest::mousePress(bar_, Qt::LeftButton, {}, down);
    EXPECT_TRUE(bar_->DownArrowHeld());
    EXPECT_TRUE(bar_->ArrowTimersActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar_->value() >= 3; }, 10000));
    EXPECT_TRUE(repeat->isActive());
    EXPECT_EQ(bar_->ThumbTop(), skin::ThumbTopFor(H(), bar_->value(), bar_->maximum()));
    QTest::mouseRelease(bar_, Qt::LeftButton, {}, down);
    EXPECT_FALSE(bar_->ArrowTimersActive());
    EXPECT_FALSE(bar_->DownArrowHeld());
    const int after = bar_->value();
    // Held up: the same the other way.
    const QPoint up(6, 8);
    QTest::mousePress(bar_, Qt::LeftButton, {}, up);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar_->value() <= after - 2; }, 10000));
    QTest::mouseRelease(bar_, Qt::LeftButton, {}, up);
    EXPECT_FALSE(bar_->ArrowTimersActive());
}

TEST_F(SkinScrollbarTest, AClickOnAnArrowScrollsOneLine) {
    Fill(40);
    // Anywhere on the box, its top half too.
    for (int y : {2, 10, 18}) {
        QuickClick(QPoint(6, H() - 1 - y));
        EXPECT_FALSE(bar_->ArrowTimersActive());
    }
    EXPECT_EQ(bar_->value(), 3);
    for (int y : {2, 18}) {
        QuickClick(QPoint(6, y));
        EXPECT_FALSE(bar_->ArrowTimersActive());
    }
    EXPECT_EQ(bar_->value(), 1);
    // A press that leaves its arrow before the release scrolls nothing more.
    QTest::mousePress(bar_, Qt::LeftButton, {}, QPoint(6, 5));
    Timer("arrowDelay")->stop();
    QTest::mouseRelease(bar_, Qt::LeftButton, {}, QPoint(6, H() / 2));
    EXPECT_EQ(bar_->value(), 1);
}

TEST_F(SkinScrollbarTest, AClickInTheTrackScrollsOnePage) {
    Fill(40);
    const int page = bar_->pageStep();
    ASSERT_GT(page, 1);
    QTest::mouseClick(bar_, Qt::LeftButton, {}, QPoint(6, H() - 40));
    EXPECT_EQ(bar_->value(), page);
    QTest::mouseClick(bar_, Qt::LeftButton, {}, QPoint(6, bar_->ThumbTop() + 10));
    EXPECT_EQ(bar_->value(), page); // on the thumb: no page
    QTest::mouseClick(bar_, Qt::LeftButton, {}, QPoint(6, skin::kScrollArrowHeight + 1));
    EXPECT_EQ(bar_->value(), 0);
}

} // namespace
