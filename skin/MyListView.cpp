#include "skin/MyListView.h"

#include <QFocusEvent>
#include <QKeyEvent>

CMyListView::CMyListView(QWidget* parent) : QTableView(parent), skin::ListLook(this) {}

void CMyListView::paintEvent(QPaintEvent* event) {
    PaintEmptyBackground();
    QTableView::paintEvent(event);
    PaintFocusMark();
}

void CMyListView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    FocusCameIn(event->reason());
}

void CMyListView::keyPressEvent(QKeyEvent* event) {
    KeyPressed();
    QTableView::keyPressEvent(event);
}

void CMyListView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}
