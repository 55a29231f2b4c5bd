#include "capture/JpegDecoder.h"

#include <opencv2/imgcodecs.hpp>

#include <turbojpeg.h>

namespace capture {

void MakeWritable(cv::Mat& picture, cv::Size size) {
    const bool shared = picture.u && CV_XADD(&picture.u->refcount, 0) > 1;
    if (shared || picture.size() != size || picture.type() != CV_8UC3 || !picture.isContinuous())
        picture = cv::Mat(size, CV_8UC3);
}

JpegDecoder::JpegDecoder() : handle_(tjInitDecompress()) {}

JpegDecoder::~JpegDecoder() {
    if (handle_)
        tjDestroy(handle_);
}

void JpegDecoder::Renew() {
    if (handle_)
        tjDestroy(handle_);
    handle_ = tjInitDecompress();
}

JpegDecodeResult JpegDecoder::Decode(const uint8_t* data, std::size_t length, cv::Mat& bgr) {
    if (!handle_ || !data || length == 0)
        return JpegDecodeResult::Invalid;
    const auto size = static_cast<unsigned long>(length);
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle_, data, size, &width, &height, &subsampling, &colorspace) != 0) {
        // A failed read leaves the handle in the middle of a picture, and it
        // would refuse every later frame: start afresh.
        Renew();
        return JpegDecodeResult::Invalid;
    }
    if (width <= 0 || height <= 0)
        return JpegDecodeResult::Invalid;
    if (!platform::CameraPictureSizeAllowed(static_cast<uint64_t>(width),
                                            static_cast<uint64_t>(height)))
        return JpegDecodeResult::TooLarge;
    MakeWritable(bgr, cv::Size(width, height));
    if (tjDecompress2(handle_, data, size, bgr.data, width, static_cast<int>(bgr.step), height,
                      TJPF_BGR, 0) == 0 ||
        tjGetErrorCode(handle_) == TJERR_WARNING)
        return JpegDecodeResult::Decoded;
    Renew();

    // The header is sound and its size accepted, but TurboJPEG will not
    // turn this picture into blue-green-red: OpenCV's decoder converts more
    // colour spaces.
    cv::Mat fallback;
    try {
        fallback =
            cv::imdecode(cv::Mat(1, static_cast<int>(length), CV_8UC1, const_cast<uint8_t*>(data)),
                         cv::IMREAD_COLOR);
    } catch (const cv::Exception&) {
        return JpegDecodeResult::Invalid;
    }
    if (fallback.empty() || fallback.size() != bgr.size() || fallback.type() != CV_8UC3)
        return JpegDecodeResult::Invalid;
    fallback.copyTo(bgr);
    ++fallbacks_;
    return JpegDecodeResult::Decoded;
}

} // namespace capture
