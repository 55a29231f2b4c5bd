/*
 * Supplies the simulator's frames as RGB888 images and compresses them to JPEG. The constructor
 * either loads picture files or creates the painted scalp, and Frame draws on whichever of the two
 * exists.
 */
#include "sim/wifi/FrameSource.h"

#include "sim/wifi/JpegEncoder.h"

#include <QImageReader>

namespace camsim {

FrameSource::FrameSource(const std::vector<std::string>& files, int width, int height,
                         std::string& error) {
    for (const std::string& file : files) {
        QImageReader reader(QString::fromStdString(file));
        QImage img = reader.read();
        // If the first file fails, neither source exists, so callers must check `error` before
        // using Frame.
        if (img.isNull()) {
            error = "cannot read picture " + file + ": " + reader.errorString().toStdString();
            return;
        }
        // Fill the frame, keeping the picture's proportions, cut centred.
        img = img.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Expanding leaves at most one side too long: 1600x900 for a 640x480 frame becomes 853x480
        // and loses 106 columns on the left.
        img = img.copy((img.width() - width) / 2, (img.height() - height) / 2, width, height);
        images_.push_back(img.convertToFormat(QImage::Format_RGB888));
    }
    if (images_.empty())
        scalp_ = std::make_unique<ScalpPicture>(width, height, 20240601u);
}

QImage FrameSource::Frame(uint64_t n) const {
    if (!images_.empty())
        return images_[n % images_.size()];
    return scalp_->View(n).convertToFormat(QImage::Format_RGB888);
}

std::vector<uint8_t> EncodeFrame(const QImage& rgb888, int quality) {
    return EncodeBaselineJpeg(rgb888.constBits(), rgb888.width(), rgb888.height(),
                              int(rgb888.bytesPerLine()), quality);
}

} // namespace camsim
