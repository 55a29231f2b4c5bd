#include "records/PhotoFile.h"

#include "platform/PictureHeader.h"
#include "platform/PictureLimits.h"

#include <QBuffer>
#include <QImageReader>

namespace records {

QImage ReadPhotoFile(const std::string& path) {
    std::string bytes;
    platform::PictureHeader header;
    if (platform::ReadPictureFile(path, bytes, &header) != platform::PictureFileCheck::Fits)
        return {};
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Only the decoder the header names may see the bytes.
    QImageReader reader(&buffer, platform::PictureKindName(header.kind));
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    const QSize announced = reader.size();
    if (announced.isValid() &&
        !platform::PictureSizeAllowed(static_cast<uint64_t>(announced.width()),
                                      static_cast<uint64_t>(announced.height())))
        return {};
    QImage picture;
    if (!reader.read(&picture))
        return {};
    return picture;
}

} // namespace records
