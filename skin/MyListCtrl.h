#pragma once
// The program's report list with items of its own (skin/ListLook.h says
// how it looks):
//
//   auto* list = new CMyListCtrl(this);
//   list->InsertColumn(0, QString(), Qt::AlignLeft, 0);       // picture / placeholder
//   list->InsertColumn(1, GetLangText("IDS_MEMBER_NAME"), Qt::AlignLeft, 120);
//   list->SetRowHeight(24);
//   list->SetTextSize(14);
//   list->AppendRow({"Emily Carter", ...});                     // columns 1, 2, ...
//
// It is a QTableWidget: items, rowCount(), selectRow(), selectionModel(),
// itemSelectionChanged() and cellDoubleClicked() work as before. A list
// whose rows come from a model of its own is a CMyListView.

#include "skin/ListLook.h"

#include <QTableWidget>

class CMyListCtrl : public QTableWidget, public skin::ListLook {
    Q_OBJECT
public:
    explicit CMyListCtrl(QWidget* parent = nullptr);

    // Inserts a column with its title, alignment (left, right or centred;
    // also the title's alignment in the header) and width in pixels.
    int InsertColumn(int index, const QString& title, Qt::Alignment format, int width);
    // Appends a row: `texts` fill columns 1, 2, ...; column 0 gets an empty
    // item (for its check state). Returns the row.
    int AppendRow(const QStringList& texts);

    void SetCellColour(int row, int column, const QColor& colour);

    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
