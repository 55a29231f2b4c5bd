#include "detect/rtf/RtfPicture.h"

#include "detect/rtf/ImageHeader.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace detect {

namespace {

constexpr double kTwipsPerPixel = 15.0; // 1440 twips an inch, 96 pixels an inch
constexpr double kMaxSide = 4096.0;

double Scaled(double pixels, int percent) {
    // A scale of 0 or less is what a writer leaves when it means "as is".
    double factor = percent > 0 ? std::min(percent, 10000) / 100.0 : 1.0;
    return std::clamp(pixels * factor, 1.0, kMaxSide);
}

} // namespace

QSizeF RtfPictureDisplaySize(const RtfPictureSize& size, QSize imageSize) {
    double imageWidth = std::max(imageSize.width(), 1);
    double imageHeight = std::max(imageSize.height(), 1);
    double width = imageWidth;
    double height = imageHeight;
    if (size.goalWidth > 0 && size.goalHeight > 0) {
        width = size.goalWidth / kTwipsPerPixel;
        height = size.goalHeight / kTwipsPerPixel;
    } else if (size.goalWidth > 0) {
        width = size.goalWidth / kTwipsPerPixel;
        height = width * imageHeight / imageWidth;
    } else if (size.goalHeight > 0) {
        height = size.goalHeight / kTwipsPerPixel;
        width = height * imageWidth / imageHeight;
    }
    return {Scaled(width, size.scaleX), Scaled(height, size.scaleY)};
}

QImage DecodeRtfPicture(std::string_view bytes, qint64 maxPixels) {
    ImageHeader header = ReadImageHeader(bytes);
    if (header.kind == ImageKind::Unknown)
        return {};
    if (static_cast<qint64>(header.width) * header.height > maxPixels)
        return {};

    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Only the decoder the header names may see the bytes.
    QImageReader reader(&buffer, header.kind == ImageKind::Png ? "png" : "jpeg");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    QSize announced = reader.size();
    if (announced.isValid() &&
        static_cast<qint64>(announced.width()) * announced.height() > maxPixels)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    if (static_cast<qint64>(image.width()) * image.height() > maxPixels)
        return {};
    return image;
}

} // namespace detect
