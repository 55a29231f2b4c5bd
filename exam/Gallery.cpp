#include "exam/Gallery.h"

#include "exam/DrawPicture.h"
#include "exam/ExamControls.h"
#include "exam/Snapshot.h"
#include "platform/Paths.h"
#include "platform/PictureDecode.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int kLabelPixelHeight = 12;
constexpr int kItemPadding = 10;
} // namespace

CExamGallery::CExamGallery(QWidget* parent) : QListWidget(parent) {
    setObjectName("gallery");
    setProperty("controlId", exam::IDC_GALLERY);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    QFont labelFont = font();
    labelFont.setPixelSize(kLabelPixelHeight);
    setFont(labelFont);
    // The strip belongs to the dark window: a translucent navy band with
    // light captions and a slim scroll bar of its own (no border: the
    // thumbnails take their size from the whole strip).
    setStyleSheet(QStringLiteral(
        "QListWidget { background: rgba(6, 24, 46, 190); color: rgb(214, 232, 250);"
        " border: none; border-radius: 4px; }"
        "QListWidget::item { border-radius: 3px; }"
        "QListWidget::item:hover { background: rgba(82, 186, 255, 40); }"
        "QListWidget::item:selected { background: rgba(82, 186, 255, 90); color: white; }"
        "QScrollBar:horizontal { background: transparent; height: 8px; margin: 0 2px 2px 2px; }"
        "QScrollBar::handle:horizontal { background: rgba(140, 190, 240, 150);"
        " border-radius: 3px; min-width: 24px; }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal"
        " { background: transparent; }"));
}

void CExamGallery::FixThumbnailSize() {
    const QSize client = contentsRect().size();
    thumbnailSize_ = QSize(std::max(16, client.width() / 7), std::max(12, client.height() / 2));
    setIconSize(thumbnailSize_);
    const int labelWidth = QFontMetrics(font()).horizontalAdvance("0000-00-00 00:00:00");
    setGridSize(QSize(std::max(thumbnailSize_.width(), labelWidth) + kItemPadding,
                      thumbnailSize_.height() + QFontMetrics(font()).height() + kItemPadding));
}

bool CExamGallery::AddThumbnail(const std::string& path) {
    if (!platform::IsRegularFile(path))
        return false;
    cv::Mat picture = platform::ReadColorPicture(path);
    if (picture.empty())
        return false;
    // Stretched to the thumbnail's size, the aspect ratio is not kept.
    QPixmap thumbnail(thumbnailSize_);
    thumbnail.fill(Qt::white);
    {
        QPainter p(&thumbnail);
        DrawPicture(picture, p, thumbnail.rect());
    }
    paths_.push_back(path);
    auto* item =
        new QListWidgetItem(QIcon(thumbnail), exam::ThumbnailLabel(platform::StemOf(path)));
    item->setToolTip(QString::fromStdString(path));
    item->setTextAlignment(Qt::AlignHCenter);
    addItem(item);
    scrollToItem(item);
    return true;
}

std::string CExamGallery::PathAt(int index) const {
    if (index < 0 || index >= Count())
        return {};
    return paths_[static_cast<size_t>(index)];
}
