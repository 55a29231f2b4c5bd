// Tab's order through a window: the reading order of its controls' places.
#include "shell/TabOrder.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

std::vector<size_t> Order(const std::vector<QRect>& places) {
    return shell::ReadingOrder(places);
}

} // namespace

TEST(TabOrder, RowsFromTopToBottomThenLeftToRight) {
    // A form: label-less fields a row each, two radio buttons in one row,
    // given in a jumbled creation order.
    const std::vector<QRect> places = {
        {118, 135, 255, 28}, // 0 age
        {118, 52, 255, 28},  // 1 name
        {246, 97, 100, 22},  // 2 female
        {118, 97, 100, 22},  // 3 male
        {118, 178, 255, 28}, // 4 birthday
    };
    EXPECT_EQ(Order(places), (std::vector<size_t>{1, 3, 2, 0, 4}));
}

TEST(TabOrder, AColumnBesideTallerRowsComesAfterTheRowsItStandsBeside) {
    // The customer details: fields on the left; on the right a photo (no
    // control) above two buttons that stand beside the last rows.
    const std::vector<QRect> places = {
        {398, 317, 190, 35}, // 0 browse
        {398, 383, 190, 35}, // 1 OK
        {118, 52, 255, 28},  // 2 name
        {118, 305, 255, 28}, // 3 address
        {118, 347, 255, 28}, // 4 operator
        {118, 389, 255, 28}, // 5 notes
    };
    EXPECT_EQ(Order(places), (std::vector<size_t>{2, 3, 4, 5, 0, 1}));
}

TEST(TabOrder, ControlsOfOneRowThatDoNotLineUpExactly) {
    // Tops a few pixels apart, overlapping in height: still one row.
    const std::vector<QRect> places = {{300, 12, 80, 24}, {20, 10, 80, 20}, {160, 14, 80, 22}};
    EXPECT_EQ(Order(places), (std::vector<size_t>{1, 2, 0}));
}

TEST(TabOrder, OverlappingControlsGoByTheirCentres) {
    // A button lying over a picture area's corner, and the area.
    const std::vector<QRect> places = {{560, 400, 40, 40}, {100, 80, 500, 360}};
    EXPECT_EQ(Order(places), (std::vector<size_t>{1, 0}));
    EXPECT_TRUE(Order({}).empty());
    EXPECT_EQ(Order({{1, 1, 1, 1}}), (std::vector<size_t>{0}));
}

TEST(TabOrder, TheWindowsTabsFollowThePlacesNotTheCreationOrder) {
    QWidget window;
    window.resize(400, 300);
    auto* second = new QLineEdit(&window);
    second->setGeometry(10, 100, 200, 24);
    auto* hidden = new QLineEdit(&window);
    hidden->setGeometry(10, 50, 200, 24);
    hidden->hide();
    auto* first = new QLineEdit(&window);
    first->setGeometry(10, 10, 200, 24);
    auto* noTab = new QPushButton(&window);
    noTab->setFocusPolicy(Qt::ClickFocus);
    noTab->setGeometry(250, 10, 100, 24);
    auto* last = new QPushButton("OK", &window);
    last->setGeometry(250, 200, 100, 24);
    shell::KeepTabsInReadingOrder(&window);
    window.show();
    EXPECT_EQ(shell::ControlsInReadingOrder(&window), (std::vector<QWidget*>{first, second, last}));
    EXPECT_EQ(first->nextInFocusChain(), second);
    // A control shown later takes its place at the next turn of events.
    hidden->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(first->nextInFocusChain(), hidden);
    EXPECT_EQ(hidden->nextInFocusChain(), second);
}
