#pragma once
// The program's report list over a model of its own (skin/ListLook.h says
// how it looks): a QTableView, so a model that reads its rows only as the
// list shows them (the customer register's, over the record store) keeps
// no item per cell. The model gives the column titles (headerData), the
// texts, and a cell's own alignment or colour if it has one.
//
//   auto* list = new CMyListView(this);
//   list->setModel(model);
//   list->SetRowHeight(30);
//   list->SetTextSize(14);

#include "skin/ListLook.h"

#include <QTableView>

class CMyListView : public QTableView, public skin::ListLook {
    Q_OBJECT
public:
    explicit CMyListView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
