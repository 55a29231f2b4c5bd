/*
 * Shows a still picture or plays a GIF in a widget. Load() decodes the first frame but leaves the
 * timer alone; Draw() begins the playing. From then on each timeout decodes one frame, and the
 * timer is started again with that frame's own delay. The playing reader depends on the buffer and
 * the buffer on the stored bytes, so all three live together until Clear().
 */
#include "skin/PictureEx.h"

#include "resources/ResourceTable.h"
#include "skin/AnimationTiming.h"

#include <QFile>
#include <QPainter>

namespace {

bool IsGif(const QByteArray& data) {
    return data.startsWith("GIF87a") || data.startsWith("GIF89a");
}

} // namespace

CPictureEx::CPictureEx(QWidget* parent) : QWidget(parent) {
    setObjectName("pictureEx");
    // Single shot, since the delay can differ from frame to frame.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &CPictureEx::OnFrameDue);
}

CPictureEx::~CPictureEx() {
    Stop();
}

bool CPictureEx::Load(int resourceId) {
    const QString path = ResourcePath(resourceId);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        // A failed load also removes the picture shown before.
        Clear();
        return false;
    }
    return Load(file.readAll());
}

void CPictureEx::Clear() {
    Stop();
    // Taken down in order of dependence: the reader uses the buffer, which refers to the bytes.
    reader_.reset();
    if (buffer_.isOpen())
        buffer_.close();
    data_.clear();
    frame_ = QImage();
    pictureSize_ = QSize();
    frameCount_ = 0;
    frameIndex_ = -1;
    update();
}

bool CPictureEx::Load(const QByteArray& data) {
    Clear();
    if (IsGif(data)) {
        // Counting has its own buffer and reader, so the playing reader still starts at the first
        // frame.
        QBuffer counting;
        counting.setData(data);
        counting.open(QIODevice::ReadOnly);
        QImageReader reader(&counting, "gif");
        frameCount_ = std::max(0, reader.imageCount());
        pictureSize_ = reader.size();
        if (frameCount_ > 1) {
            data_ = data;
            buffer_.setBuffer(&data_);
            buffer_.open(QIODevice::ReadOnly);
            if (!Rewind() || !ShowNextFrame()) {
                Clear();
                return false;
            }
            resize(pictureSize_);
            return true;
        }
    }
    // A still picture (or a GIF of one frame).
    frame_ = QImage::fromData(data);
    if (frame_.isNull()) {
        // Also resets the count and size the GIF branch may have set.
        Clear();
        return false;
    }
    frameCount_ = 1;
    frameIndex_ = 0;
    pictureSize_ = frame_.size();
    resize(pictureSize_);
    update();
    return true;
}

bool CPictureEx::Rewind() {
    buffer_.seek(0);
    // A new reader is made because the old one only moves forward through the frames.
    reader_ = std::make_unique<QImageReader>(&buffer_, "gif");
    frameIndex_ = -1;
    return reader_->canRead();
}

bool CPictureEx::ShowNextFrame() {
    if (!reader_)
        return false;
    QImage next = reader_->read();
    // Reached after the last frame as well as on a decoding error; the previous frame stays
    // visible.
    if (next.isNull())
        return false;
    frame_ = std::move(next);
    ++frameIndex_;
    // The reader gives the delay in ms (hundredths × 10).
    timer_.setInterval(skin::FrameDelayMs(std::max(0, reader_->nextImageDelay()) / 10));
    update();
    emit frameShown(frameIndex_);
    return true;
}

bool CPictureEx::Draw() {
    if (frame_.isNull() && !reader_)
        return false;
    if (!IsAnimation()) {
        update();
        return true;
    }
    if (!Rewind() || !ShowNextFrame())
        return false;
    timer_.start();
    return true;
}

void CPictureEx::Stop() {
    timer_.stop();
}

void CPictureEx::OnFrameDue() {
    // After the last frame the animation begins again with the first.
    if (!ShowNextFrame() && !(Rewind() && ShowNextFrame()))
        return;
    // Not reached when rewinding fails too, so the animation then stops on its current frame.
    timer_.start();
}

QSize CPictureEx::sizeHint() const {
    return pictureSize_.isValid() ? pictureSize_ : QWidget::sizeHint();
}

void CPictureEx::paintEvent(QPaintEvent*) {
    if (frame_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched to the widget, so proportions hold only while its size matches the picture's.
    p.drawImage(rect(), frame_);
}
