// The popup menu: its rows, the hover colour, commands to the owner.
#include "skin/MenuEx.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/support/TestDataFolder.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Three different command numbers, none of them a row index, so a test can tell which of the two a
// signal carried.
constexpr int kX50 = 3584, kX200 = 3585, kOff = 3586;

// Each test gets a menu with two enabled rows and a third that is disabled; row indexes follow the
// order of the AppendItem calls.
class SkinMenuTest : public DataFolderTest {
protected:
    SkinMenuTest() : owner_(Qt::white) {
        menu_ = new CMenuEx(&owner_);
        menu_->AppendItem(QStringLiteral(" 50  X "), kX50);
        menu_->AppendItem(QStringLiteral(" 200 X "), kX200);
        menu_->AppendItem(QStringLiteral(" off "), kOff, false);
    }

    void Show() {
        // A menu takes the mouse's moves only once it has left the place
        // where the menu opened; it starts away from the rows.
        QTest::mouseMove(&owner_, QPoint(5, 5));
        menu_->ShowAt(owner_.mapToGlobal(QPoint(40, 40)));
        // Row rectangles and grabs are used only after the window is really on screen. The ASSERT
        // macros need a function that returns void, as this one does.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu_));
    }

    void MoveTo(int index) { QTest::mouseMove(menu_, menu_->ItemRect(index).center()); }

    PlainParent owner_;
    CMenuEx* menu_;
};

TEST_F(SkinMenuTest, RowsInTheMagnificationMenusColours) {
    Show();
    EXPECT_EQ(menu_->ItemCount(), 3);
    const QImage shot = Grab(menu_);
    const QRect row = menu_->ItemRect(0);
    // Two pixels in from the top right corner of the row, away from the text.
    EXPECT_EQ(Rgb(shot, {row.right() - 2, row.top() + 2}), QColor(147, 204, 251));
    EXPECT_EQ(Rgb(shot, {0, shot.height() / 2}), QColor(Qt::white)); // the frame
    EXPECT_EQ(menu_->HitTest(menu_->ItemRect(1).center()), 1);
    // A point outside the rows gives -1, so callers must check before using the result as an
    // index.
    EXPECT_EQ(menu_->HitTest(QPoint(-5, -5)), -1);
}

TEST_F(SkinMenuTest, TheRowUnderTheMouseIsLit) {
    Show();
    const QRect row = menu_->ItemRect(1);
    // The row the mouse is on (QMenu follows the mouse itself; the command
    // test below goes by the mouse).
    menu_->setActiveAction(menu_->actions()[1]);
    const QImage shot = Grab(menu_);
    EXPECT_EQ(Rgb(shot, {row.right() - 2, row.center().y()}), QColor(82, 186, 255));
    // Only the active row changes colour; the one above it keeps the normal blue.
    EXPECT_EQ(Rgb(shot, {row.right() - 2, menu_->ItemRect(0).center().y()}), QColor(147, 204, 251));
}

TEST_F(SkinMenuTest, ACommandReachesTheOwnerAndTheMenuHides) {
    // The spy is connected before the menu opens, so no early signal can be missed.
    QSignalSpy commands(menu_, &CMenuEx::command);
    Show();
    const QPoint at = menu_->ItemRect(1).center();
    MoveTo(1);
    QTest::mouseClick(menu_, Qt::LeftButton, {}, at);
    ASSERT_EQ(commands.count(), 1);
    // The signal carries the item's command number and not its row.
    EXPECT_EQ(commands.at(0).at(0).toInt(), kX200);
    // Waits, because the menu may still be visible for a moment after the signal.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu_->isVisible(); }));
}

TEST_F(SkinMenuTest, ADisabledItemSendsNothing) {
    QSignalSpy commands(menu_, &CMenuEx::command);
    Show();
    const QPoint at = menu_->ItemRect(2).center();
    MoveTo(2);
    QTest::mouseClick(menu_, Qt::LeftButton, {}, at);
    // Clicking the row must not emit its command, though the mouse was properly moved onto it
    // first.
    EXPECT_EQ(commands.count(), 0);
    // Its text is drawn in the second text colour.
    const QImage shot = Grab(menu_);
    bool pale = false;
    const QRect row = menu_->ItemRect(2);
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            pale = pale || Rgb(shot, {x, y}) == QColor(210, 210, 210);
    EXPECT_TRUE(pale);
}

TEST_F(SkinMenuTest, SwatchRowsAndTheSubmenuTriangle) {
    skin::MenuLook look;
    look.swatchMode = true;
    CMenuEx swatches(&owner_, 7, look);
    // The rows have no text; in swatch mode their colour comes from their position, red, green,
    // blue and white.
    for (int i = 0; i < 4; ++i)
        swatches.AppendItem(QString(), 100 + i);
    // Created with swatches as its parent, which deletes it.
    auto* more = new CMenuEx(&swatches);
    more->AppendItem("Thin", 200);
    swatches.AppendSubmenu("Line", more);
    swatches.ShowAt(owner_.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&swatches));
    EXPECT_EQ(swatches.MenuId(), 7);
    const QImage shot = Grab(&swatches);
    const QColor expected[] = {Qt::red, Qt::green, Qt::blue, Qt::white};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Rgb(shot, swatches.ItemRect(i).center()), expected[i]) << i;
    // The submenu's row ends in a dark triangle.
    const QRect row = swatches.ItemRect(4);
    bool dark = false;
    // Only the last 11 pixels at mid height are searched, so the text "Line" can't be taken for
    // the triangle.
    for (int x = row.right() - 10; x <= row.right(); ++x)
        dark = dark || Rgb(shot, {x, row.center().y()}).lightness() < 60;
    EXPECT_TRUE(dark);
    // The row must be wider than its text, to leave the triangle a place of its own.
    EXPECT_GT(row.width(), swatches.fontMetrics().horizontalAdvance("Line") + 8);
}

} // namespace
