#include "exam/Gallery.h"

#include "exam/ExamControls.h"
#include "exam/Snapshot.h"
#include "platform/Paths.h"
#include "platform/PictureDecode.h"
#include "session/DrawPicture.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
const QColor kGalleryBackground(187, 211, 238);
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
    setStyleSheet(QStringLiteral("QListWidget { background: rgb(%1, %2, %3); color: #10263d; }"
                                 "QListWidget::item:selected { background: rgba(40, 120, 200, 90);"
                                 " color: #0b1f33; }")
                      .arg(kGalleryBackground.red())
                      .arg(kGalleryBackground.green())
                      .arg(kGalleryBackground.blue()));
}

void CExamGallery::FixThumbnailSize() {
    const QSize client = contentsRect().size();
    thumbnailSize_ = QSize(std::max(16, client.width() / 7), std::max(12, client.height() / 2));
    setIconSize(thumbnailSize_);
    const int labelWidth = QFontMetrics(font()).horizontalAdvance("0000-00-00 00:00:00");
    // Two lines under each: the date and time, the spot.
    setGridSize(QSize(std::max(thumbnailSize_.width(), labelWidth) + kItemPadding,
                      thumbnailSize_.height() + 2 * QFontMetrics(font()).height() + kItemPadding));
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
        session::DrawPicture(picture, p, thumbnail.rect());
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

void CExamGallery::ShowSpot(const std::string& path, const QString& spotText, bool named) {
    for (size_t i = 0; i < paths_.size(); ++i)
        if (paths_[i] == path) {
            const QString date = exam::ThumbnailLabel(platform::StemOf(path));
            item(static_cast<int>(i))->setText(named ? date + "\n" + spotText : date);
        }
}

std::string CExamGallery::PathAt(int index) const {
    if (index < 0 || index >= Count())
        return {};
    return paths_[static_cast<size_t>(index)];
}
