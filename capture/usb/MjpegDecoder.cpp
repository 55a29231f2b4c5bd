#include "capture/usb/MjpegDecoder.h"

#include <turbojpeg.h>

MjpegDecoder::MjpegDecoder() : handle_(tjInitDecompress()) {}

MjpegDecoder::~MjpegDecoder() {
    if (handle_)
        tjDestroy(handle_);
}

void MjpegDecoder::Renew() {
    if (handle_)
        tjDestroy(handle_);
    handle_ = tjInitDecompress();
}

JpegDecodeResult MjpegDecoder::Decode(const uint8_t* data, std::size_t length, cv::Mat& bgr) {
    if (!handle_ || !data || length == 0)
        return JpegDecodeResult::Invalid;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle_, data, static_cast<unsigned long>(length), &width, &height,
                            &subsampling, &colorspace) != 0) {
        // A failed read leaves the handle in the middle of a picture, and it
        // would refuse every later frame: start afresh.
        Renew();
        return JpegDecodeResult::Invalid;
    }
    if (width <= 0 || height <= 0)
        return JpegDecodeResult::Invalid;
    if (width > kMaxUsbPictureSide || height > kMaxUsbPictureSide)
        return JpegDecodeResult::TooLarge;
    if (bgr.u && bgr.u->refcount > 1)
        bgr.release();
    bgr.create(height, width, CV_8UC3);
    if (tjDecompress2(handle_, data, static_cast<unsigned long>(length), bgr.data, width,
                      static_cast<int>(bgr.step), height, TJPF_BGR, 0) != 0 &&
        tjGetErrorCode(handle_) != TJERR_WARNING) {
        Renew();
        return JpegDecodeResult::Invalid;
    }
    return JpegDecodeResult::Decoded;
}
