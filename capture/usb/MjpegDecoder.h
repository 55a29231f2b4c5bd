#pragma once
// Decodes the camera's MJPEG frames with TurboJPEG. One decoder per thread:
// the handle is not shared.

#include <opencv2/core.hpp>

#include <cstddef>
#include <cstdint>

// Pictures whose header names a side above this are refused before anything
// is allocated for them: a damaged or hostile frame cannot make the program
// reserve gigabytes.
inline constexpr int kMaxUsbPictureSide = 4096;

enum class JpegDecodeResult { Decoded, Invalid, TooLarge };

class MjpegDecoder {
public:
    MjpegDecoder();
    ~MjpegDecoder();
    MjpegDecoder(const MjpegDecoder&) = delete;
    MjpegDecoder& operator=(const MjpegDecoder&) = delete;

    // Decodes `length` bytes into `bgr` (8-bit, blue-green-red; reallocated
    // when its buffer is shared or of another size). A picture that decodes
    // with only a warning (a cut-off frame) counts as decoded. `bgr` is left
    // untouched unless the header was read and its size accepted.
    JpegDecodeResult Decode(const uint8_t* data, std::size_t length, cv::Mat& bgr);

    bool Usable() const { return handle_ != nullptr; }

private:
    void Renew();

    void* handle_ = nullptr;
};
