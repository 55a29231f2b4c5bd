#pragma once
// Decodes camera JPEGs (the Wi-Fi camera's frames, the HTTP camera's
// stream, the USB camera's MJPEG) with TurboJPEG, straight into a picture
// the caller hands in, so that the buffer can become FrameBuffer without a
// copy. One decoder per thread: its handle is not shared.
//
// The header is read first and a picture larger than a camera can send is
// refused before anything is allocated for it. OpenCV's decoder is kept for
// the files TurboJPEG reads the header of but will not decode (a CMYK or
// YCCK picture, say).

#include "platform/PictureLimits.h"

#include <opencv2/core.hpp>

#include <cstddef>
#include <cstdint>

namespace capture {

// The largest side of a picture any camera of the program may send (the
// largest the USB cameras offer is 2592; a 4K sensor is 3840). A header
// naming more, or more pixels in all than the camera limit, is refused
// before allocating.
inline constexpr int kMaxPictureSide = static_cast<int>(platform::kMaxCameraPictureSide);

// How the log names the limit a refused picture passed.
inline constexpr const char* kCameraPictureLimitText =
    "more than 4096 pixels a side or 4096 x 2160 pixels in all";
static_assert(platform::kMaxCameraPictureSide == 4096 &&
              platform::kMaxCameraPicturePixels == 4096ull * 2160);

enum class JpegDecodeResult { Decoded, Invalid, TooLarge };

// One of TurboJPEG's decoding scales, num / denom: the picture comes out
// that much smaller for a fraction of the work, scaled in the DCT domain.
struct DecodeScale {
    int num = 1;
    int denom = 1;
    bool operator==(const DecodeScale&) const = default;
};
// The size of a `size` picture decoded at `scale` (each side rounded up,
// as TurboJPEG does).
cv::Size ScaledSize(cv::Size size, DecodeScale scale);

class JpegDecoder {
public:
    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Decodes `length` bytes into `bgr` (8-bit, blue-green-red). Its pixels
    // are written in place when nobody else holds them and the size and
    // type fit; otherwise it gets a buffer of its own. A picture that
    // decodes with only a warning (a frame cut short) counts as decoded.
    // `bgr` is left untouched unless the header was read and its size
    // accepted.
    JpegDecodeResult Decode(const uint8_t* data, std::size_t length, cv::Mat& bgr);

    // Reads the header alone: the picture's size, when the header reads and
    // the size is accepted (Decoded).
    JpegDecodeResult ReadSize(const uint8_t* data, std::size_t length, cv::Size& size);

    // Decodes at `scale` into `bgrx` (8-bit, 4 channels: blue, green, red,
    // 255 — QImage's RGB32), for the screen: with TurboJPEG's fast integer
    // DCT and fast upsampling, which a picture on the screen does not show
    // and a saved picture never gets. `bgrx` keeps its buffer when nobody
    // else holds it and the size fits.
    JpegDecodeResult DecodeForScreen(const uint8_t* data, std::size_t length, DecodeScale scale,
                                     cv::Mat& bgrx);

    bool Usable() const { return handle_ != nullptr; }

    // Pictures decoded by OpenCV because TurboJPEG refused them.
    long FallbackDecodes() const { return fallbacks_; }

private:
    void Renew();
    // The header's size, or why not.
    JpegDecodeResult Header(const uint8_t* data, std::size_t length, int& width, int& height);

    void* handle_ = nullptr;
    long fallbacks_ = 0;
};

// Gives `picture` an 8-bit buffer of `size` and `type` (3 channels unless
// told) that nobody else holds, keeping the one it has when it fits.
void MakeWritable(cv::Mat& picture, cv::Size size, int type = CV_8UC3);

} // namespace capture
