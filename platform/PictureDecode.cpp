#include "platform/PictureDecode.h"

#include "platform/PictureHeader.h"

#include <opencv2/imgcodecs.hpp>

namespace platform {

namespace {

cv::Mat DecodeChecked(std::string_view bytes) {
    cv::Mat picture;
    try {
        const cv::Mat encoded(1, static_cast<int>(bytes.size()), CV_8UC1,
                              const_cast<char*>(bytes.data()));
        picture = cv::imdecode(encoded, cv::IMREAD_COLOR);
    } catch (const cv::Exception&) {
        return {};
    }
    if (picture.type() != CV_8UC3)
        return {};
    return picture;
}

} // namespace

cv::Mat DecodeColorPicture(std::string_view bytes) {
    if (bytes.size() > kMaxPictureFileBytes || !PictureBytesFit(bytes))
        return {};
    return DecodeChecked(bytes);
}

cv::Mat ReadColorPicture(const std::string& path) {
    std::string bytes;
    if (ReadPictureFile(path, bytes) != PictureFileCheck::Fits)
        return {};
    return DecodeChecked(bytes);
}

} // namespace platform
