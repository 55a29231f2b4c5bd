#include "skin/MyListCtrl.h"

#include "skin/HeaderCtrlCl.h"

#include <QFocusEvent>
#include <QKeyEvent>

CMyListCtrl::CMyListCtrl(QWidget* parent) : QTableWidget(parent), skin::ListLook(this) {}

int CMyListCtrl::InsertColumn(int index, const QString& title, Qt::Alignment format, int width) {
    index = std::clamp(index, 0, columnCount());
    insertColumn(index);
    setHorizontalHeaderItem(index, new QTableWidgetItem(title));
    setColumnWidth(index, width);
    if (CHeaderCtrlCl* header = Header()) {
        const QChar code = format & Qt::AlignRight     ? QChar('2')
                           : format & Qt::AlignHCenter ? QChar('1')
                                                       : QChar('0');
        QString alignments = header->AlignmentText();
        alignments.insert(std::min<qsizetype>(index, alignments.size()), code);
        header->SetAlignmentText(alignments);
    }
    return index;
}

int CMyListCtrl::AppendRow(const QStringList& texts) {
    const int row = rowCount();
    insertRow(row);
    setItem(row, 0, new QTableWidgetItem);
    for (int i = 0; i < texts.size(); ++i)
        setItem(row, i + 1, new QTableWidgetItem(texts[i]));
    return row;
}

void CMyListCtrl::SetCellColour(int row, int column, const QColor& colour) {
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
    }
    cell->setForeground(colour);
}

bool CMyListCtrl::IsChecked(int row) const {
    const QTableWidgetItem* cell = item(row, 0);
    return cell && cell->checkState() == Qt::Checked;
}

void CMyListCtrl::SetChecked(int row, bool checked) {
    QTableWidgetItem* cell = item(row, 0);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, 0, cell);
    }
    cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CMyListCtrl::paintEvent(QPaintEvent* event) {
    // Where there are no rows: the list's own background colour.
    PaintEmptyBackground();
    QTableWidget::paintEvent(event);
    PaintFocusMark();
}

void CMyListCtrl::focusInEvent(QFocusEvent* event) {
    QTableWidget::focusInEvent(event);
    FocusCameIn(event->reason());
}

void CMyListCtrl::keyPressEvent(QKeyEvent* event) {
    KeyPressed();
    QTableWidget::keyPressEvent(event);
}

void CMyListCtrl::focusOutEvent(QFocusEvent* event) {
    QTableWidget::focusOutEvent(event);
    viewport()->update();
}
