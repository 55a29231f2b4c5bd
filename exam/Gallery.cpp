#include "exam/Gallery.h"

#include "exam/ExamControls.h"
#include "exam/RecordedPictures.h"
#include "exam/RecordingTexts.h"
#include "exam/Snapshot.h"
#include "platform/Paths.h"
#include "platform/PictureDecode.h"
#include "session/DrawPicture.h"
#include "skin/SkinColours.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

namespace {
const QColor kGalleryBackground(187, 211, 238);
constexpr int kLabelPixelHeight = 12;
constexpr int kItemPadding = 10;

// Stretched to the thumbnail's size, the aspect ratio is not kept.
QPixmap Thumbnail(const cv::Mat& picture, QSize size) {
    QPixmap thumbnail(size);
    thumbnail.fill(Qt::white);
    QPainter p(&thumbnail);
    session::DrawPicture(picture, p, thumbnail.rect());
    return thumbnail;
}

// A recording's mark on its thumbnail: the sprocket edges of a film strip
// along the top and the bottom, a round play button in the middle and the
// length in the bottom-right corner.
void DrawFilmMark(QPixmap& thumbnail, std::optional<int64_t> lengthMs) {
    QPainter p(&thumbnail);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = thumbnail.width(), h = thumbnail.height();
    const int band = std::max(4, h / 9);
    const QColor film(8, 16, 28, 200);
    p.fillRect(QRect(0, 0, w, band), film);
    p.fillRect(QRect(0, h - band, w, band), film);
    const qreal hole = band * 0.5;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 240, 250, 210));
    for (qreal x = hole; x + hole <= w; x += hole * 2.4)
        for (const qreal y : {band * 0.25, h - band * 0.75}) {
            p.drawRoundedRect(QRectF(x, y, hole, hole), hole * 0.25, hole * 0.25);
        }
    const qreal r = std::min(w, h) * 0.2;
    const QPointF c(w / 2.0, h / 2.0);
    p.setBrush(QColor(8, 16, 28, 160));
    p.setPen(QPen(QColor(255, 255, 255, 220), 1.5));
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const QPointF triangle[3] = {c + QPointF(-r * 0.32, -r * 0.48), c + QPointF(r * 0.52, 0),
                                 c + QPointF(-r * 0.32, r * 0.48)};
    p.drawPolygon(triangle, 3);
    if (lengthMs) {
        QFont font = p.font();
        font.setPixelSize(std::max(8, h / 6));
        font.setBold(true);
        p.setFont(font);
        // The nearest whole second, at least one: a short time-lapse shows
        // 00:01, not 00:00.
        const int64_t seconds = std::max<int64_t>(1, (*lengthMs + 500) / 1000);
        const QString text = exam::ClockText(std::chrono::seconds(seconds));
        const QFontMetrics metrics(font);
        const QRect box(w - metrics.horizontalAdvance(text) - 8, h - band - metrics.height() - 2,
                        metrics.horizontalAdvance(text) + 6, metrics.height());
        p.setBrush(QColor(8, 16, 28, 190));
        p.drawRoundedRect(box, 3, 3);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, text);
    }
}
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
    // Tab reaches it; the arrows move through the pictures, Enter opens one.
    setFocusPolicy(Qt::StrongFocus);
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

void CExamGallery::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (!hasFocus() || !keyboardFocus_)
        return;
    QPainter p(viewport());
    p.setPen(QPen(skin::kFocusMarkColour, skin::kFocusMarkWidth));
    p.setBrush(Qt::NoBrush);
    const qreal inset = skin::kFocusMarkWidth / 2.0;
    p.drawRect(QRectF(viewport()->rect()).adjusted(inset, inset, -inset, -inset));
}

void CExamGallery::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    // Marked when the keyboard brought the focus, as the image buttons are.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason)
        keyboardFocus_ = true;
    else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        keyboardFocus_ = false;
    viewport()->update();
}

void CExamGallery::keyPressEvent(QKeyEvent* event) {
    keyboardFocus_ = true;
    viewport()->update();
    QListWidget::keyPressEvent(event);
}

void CExamGallery::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    viewport()->update();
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
    Add(path, Thumbnail(picture, thumbnailSize_), false);
    return true;
}

bool CExamGallery::AddRecording(const std::string& path) {
    const std::optional<exam::RecordingPreview> preview = exam::ReadRecordingPreview(path);
    if (!preview)
        return false;
    QPixmap thumbnail = Thumbnail(preview->first, thumbnailSize_);
    DrawFilmMark(thumbnail, preview->lengthMs);
    Add(path, thumbnail, true);
    return true;
}

void CExamGallery::Add(const std::string& path, const QPixmap& thumbnail, bool recording) {
    paths_.push_back(path);
    recordings_.push_back(recording);
    auto* item =
        new QListWidgetItem(QIcon(thumbnail), exam::ThumbnailLabel(platform::StemOf(path)));
    item->setToolTip(QString::fromStdString(path));
    item->setTextAlignment(Qt::AlignHCenter);
    addItem(item);
    scrollToItem(item);
}

bool CExamGallery::IsRecordingAt(int index) const {
    return index >= 0 && index < Count() && recordings_[static_cast<size_t>(index)];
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
