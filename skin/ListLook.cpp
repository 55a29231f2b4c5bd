#include "skin/ListLook.h"

#include "skin/HeaderCtrlCl.h"
#include "skin/ListRowDelegate.h"
#include "skin/SkinColours.h"
#include "skin/SkinFonts.h"
#include "skin/SkinVerticleScrollbar.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QPainter>
#include <QTableView>

namespace skin {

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

ListLook::ListLook(QTableView* view) : view_(view), pictures_(kPictureCacheBytes) {
    language_ = CurrentLanguage();
    view->setFrameShape(QFrame::NoFrame);
    view->setItemDelegate(new ListRowDelegate(view, this));
    view->setHorizontalHeader(new CHeaderCtrlCl(view));
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control; the arrows move the rows.
    view->setTabKeyNavigation(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QHeaderView* rows = view->verticalHeader();
    rows->setVisible(false);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    SetRowHeight(rowHeight_);
    SetSkinnedScrollbar(true);
    ApplyFont();
}

ListLook::~ListLook() = default;

CHeaderCtrlCl* ListLook::Header() const {
    return qobject_cast<CHeaderCtrlCl*>(view_->horizontalHeader());
}

CSkinVerticleScrollbar* ListLook::SkinnedScrollbar() const {
    return qobject_cast<CSkinVerticleScrollbar*>(view_->verticalScrollBar());
}

void ListLook::SetRowHeight(int pixels) {
    rowHeight_ = std::max(1, pixels);
    QHeaderView* rows = view_->verticalHeader();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(rowHeight_);
    for (int row = 0; row < rows->count(); ++row)
        if (rows->sectionSize(row) != rowHeight_)
            view_->setRowHeight(row, rowHeight_);
}

void ListLook::SetTextSize(int height, int width) {
    textHeight_ = height;
    textWidth_ = width;
    ApplyFont();
}

void ListLook::SetLanguage(int languageIndex) {
    language_ = languageIndex;
    if (CHeaderCtrlCl* header = Header())
        header->SetLanguage(languageIndex);
    ApplyFont();
}

void ListLook::ApplyFont() {
    view_->setFont(SizedLanguageFont(language_, textHeight_, textWidth_));
    view_->viewport()->update();
}

void ListLook::SetTextAlignment(int alignment) {
    alignment_ = alignment;
    view_->viewport()->update();
}

Qt::Alignment ListLook::TextAlignment() const {
    switch (alignment_) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

void ListLook::SetTextColour(const QColor& colour) {
    textColour_ = colour;
    view_->viewport()->update();
}

void ListLook::SetColumnColour(int column, const QColor& colour) {
    columnColours_[column] = colour;
    view_->viewport()->update();
}

QColor ListLook::CellTextColour(int row, int column) const {
    if (const QAbstractItemModel* model = view_->model()) {
        const QVariant own = model->index(row, column).data(Qt::ForegroundRole);
        if (own.isValid())
            return own.value<QBrush>().color();
    }
    auto it = columnColours_.find(column);
    return it != columnColours_.end() ? it->second : textColour_;
}

void ListLook::SetBackgroundColour(const QColor& colour) {
    background_ = colour;
    view_->viewport()->update();
}

void ListLook::ShowHeader(bool show) {
    view_->horizontalHeader()->setVisible(show);
}

void ListLook::SetSkinnedScrollbar(bool on) {
    if (on == (SkinnedScrollbar() != nullptr))
        return;
    if (on) {
        view_->setVerticalScrollBar(new CSkinVerticleScrollbar(view_));
        // The arrows show even while there is nothing to scroll.
        view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        view_->setVerticalScrollBar(new QScrollBar(Qt::Vertical, view_));
        view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void ListLook::SetPicturePaths(const QStringList& paths) {
    picturePaths_ = paths;
    pictures_.clear();
    view_->viewport()->update();
}

QPixmap ListLook::RowPicture(int row, const QSize& cell) const {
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
    const qreal ratio = view_->devicePixelRatioF();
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

void ListLook::SetPictureReader(PictureReader reader) {
    pictureReader_ = std::move(reader);
    pictures_.clear();
    view_->viewport()->update();
}

void ListLook::SetCheckBoxes(bool on) {
    checkBoxes_ = on;
    view_->viewport()->update();
}

void ListLook::FocusCameIn(Qt::FocusReason reason) {
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason)
        keyboardFocus_ = true;
    else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        keyboardFocus_ = false;
    view_->viewport()->update();
}

void ListLook::KeyPressed() {
    if (!keyboardFocus_) {
        keyboardFocus_ = true;
        view_->viewport()->update();
    }
}

void ListLook::PaintFocusMark() {
    if (!view_->hasFocus() || !keyboardFocus_)
        return;
    QPainter p(view_->viewport());
    QPen pen(kFocusMarkColour, kFocusMarkWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal inset = kFocusMarkWidth / 2.0;
    p.drawRect(QRectF(view_->viewport()->rect()).adjusted(inset, inset, -inset, -inset));
}

void ListLook::PaintEmptyBackground() {
    QPainter p(view_->viewport());
    p.fillRect(view_->viewport()->rect(), background_);
}

} // namespace skin
