#include "skin/MyListCtrl.h"

#include "skin/HeaderCtrlCl.h"
#include "skin/ListRowDelegate.h"
#include "skin/SkinFonts.h"
#include "skin/SkinVerticleScrollbar.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QPainter>

namespace {

// Loaded pictures kept for the rows on screen and some more.
constexpr int kPictureCacheBytes = 48 * 1024 * 1024;

// The picture file decoded straight at the size that fits `room` where the
// format allows it.
QImage ReadFitted(const QString& path, const QSize& room) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    if (original.isValid())
        reader.setScaledSize(original.scaled(room, Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (!picture.isNull() && !original.isValid())
        picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace

CMyListCtrl::CMyListCtrl(QWidget* parent) : QTableWidget(parent), pictures_(kPictureCacheBytes) {
    language_ = skin::CurrentLanguage();
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new skin::ListRowDelegate(this));
    setHorizontalHeader(new CHeaderCtrlCl(this));
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QHeaderView* rows = verticalHeader();
    rows->setVisible(false);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    SetRowHeight(rowHeight_);
    SetSkinnedScrollbar(true);
    ApplyFont();
}

CHeaderCtrlCl* CMyListCtrl::Header() const {
    return qobject_cast<CHeaderCtrlCl*>(horizontalHeader());
}

CSkinVerticleScrollbar* CMyListCtrl::SkinnedScrollbar() const {
    return qobject_cast<CSkinVerticleScrollbar*>(verticalScrollBar());
}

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

void CMyListCtrl::SetRowHeight(int pixels) {
    rowHeight_ = std::max(1, pixels);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight_);
    for (int row = 0; row < rowCount(); ++row)
        setRowHeight(row, rowHeight_);
}

void CMyListCtrl::SetTextSize(int height, int width) {
    textHeight_ = height;
    textWidth_ = width;
    ApplyFont();
}

void CMyListCtrl::SetLanguage(int languageIndex) {
    language_ = languageIndex;
    if (CHeaderCtrlCl* header = Header())
        header->SetLanguage(languageIndex);
    ApplyFont();
}

void CMyListCtrl::ApplyFont() {
    setFont(skin::SizedLanguageFont(language_, textHeight_, textWidth_));
    viewport()->update();
}

void CMyListCtrl::SetTextAlignment(int alignment) {
    alignment_ = alignment;
    viewport()->update();
}

Qt::Alignment CMyListCtrl::TextAlignment() const {
    switch (alignment_) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

void CMyListCtrl::SetTextColour(const QColor& colour) {
    textColour_ = colour;
    viewport()->update();
}

void CMyListCtrl::SetColumnColour(int column, const QColor& colour) {
    columnColours_[column] = colour;
    viewport()->update();
}

void CMyListCtrl::SetCellColour(int row, int column, const QColor& colour) {
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
    }
    cell->setForeground(colour);
}

QColor CMyListCtrl::CellTextColour(int row, int column) const {
    if (const QTableWidgetItem* cell = item(row, column)) {
        const QVariant own = cell->data(Qt::ForegroundRole);
        if (own.isValid())
            return own.value<QBrush>().color();
    }
    auto it = columnColours_.find(column);
    return it != columnColours_.end() ? it->second : textColour_;
}

void CMyListCtrl::SetBackgroundColour(const QColor& colour) {
    background_ = colour;
    viewport()->update();
}

void CMyListCtrl::ShowHeader(bool show) {
    horizontalHeader()->setVisible(show);
}

void CMyListCtrl::SetSkinnedScrollbar(bool on) {
    if (on == (SkinnedScrollbar() != nullptr))
        return;
    if (on) {
        setVerticalScrollBar(new CSkinVerticleScrollbar(this));
        // The arrows show even while there is nothing to scroll.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        setVerticalScrollBar(new QScrollBar(Qt::Vertical, this));
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void CMyListCtrl::SetPicturePaths(const QStringList& paths) {
    picturePaths_ = paths;
    pictures_.clear();
    viewport()->update();
}

QPixmap CMyListCtrl::RowPicture(int row, const QSize& cell) const {
    if (row < 0 || row >= picturePaths_.size() || cell.isEmpty())
        return {};
    const QString& path = picturePaths_[row];
    if (path.isEmpty())
        return {};
    const QString key = QStringLiteral("%1|%2x%3").arg(path).arg(cell.width()).arg(cell.height());
    if (const QPixmap* cached = pictures_.object(key))
        return *cached;
    if (!QFileInfo(path).isFile())
        return {};
    const qreal ratio = devicePixelRatioF();
    QImage picture;
    if (pictureReader_) {
        picture = pictureReader_(path);
        if (!picture.isNull())
            picture = picture.scaled(cell * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else {
        picture = ReadFitted(path, cell * ratio);
    }
    if (picture.isNull()) {
        // Remembered, so that a file that will not read is not read again
        // on every paint.
        pictures_.insert(key, new QPixmap, 1);
        return {};
    }
    auto* fitted = new QPixmap(QPixmap::fromImage(picture));
    fitted->setDevicePixelRatio(ratio);
    const QPixmap result = *fitted;
    pictures_.insert(key, fitted,
                     static_cast<int>(std::min<qint64>(INT32_MAX, qint64(picture.sizeInBytes()))));
    return result;
}

void CMyListCtrl::SetPictureReader(PictureReader reader) {
    pictureReader_ = std::move(reader);
    pictures_.clear();
    viewport()->update();
}

void CMyListCtrl::SetCheckBoxes(bool on) {
    checkBoxes_ = on;
    viewport()->update();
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
    {
        // Where there are no rows: the list's own background colour.
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), background_);
    }
    QTableWidget::paintEvent(event);
}
