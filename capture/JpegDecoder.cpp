/*
 * Turns a camera's JPEG bytes into OpenCV pictures, either at full size or scaled for the screen.
 * Both ways read the header first, so a bad or too large picture is refused before any pixel
 * buffer is made for it. TurboJPEG does the decoding, and OpenCV gets a second try where it fails.
 * The TurboJPEG handle keeps state between calls: it is replaced after a failure, and one decoder
 * must not be used by two threads at once.
 */
#include "capture/JpegDecoder.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <turbojpeg.h>

namespace capture {

namespace {
// What OpenCV's decoder gives for a picture TurboJPEG will not convert:
// 8-bit blue-green-red of the header's size, or empty.
cv::Mat FallbackDecode(const uint8_t* data, std::size_t length, cv::Size size) {
    cv::Mat fallback;
    try {
        // The Mat only wraps the caller's bytes without copying them; the cast is needed because
        // its constructor takes no const pointer, and imdecode just reads.
        fallback =
            cv::imdecode(cv::Mat(1, static_cast<int>(length), CV_8UC1, const_cast<uint8_t*>(data)),
                         cv::IMREAD_COLOR);
    } catch (const cv::Exception&) {
        return {};
    }
    // OpenCV may turn a picture by its orientation tag: 640x480 could come back as 480x640, which
    // would not fit the caller's buffer.
    if (fallback.empty() || fallback.size() != size || fallback.type() != CV_8UC3)
        return {};
    return fallback;
}
} // namespace

// Rounds up, as TurboJPEG does: a width of 1001 at 1/8 gives (1001 + 7) / 8 = 126. Rounded down to
// 125, the buffer would be too narrow for that scale and TurboJPEG would pick a smaller one.
cv::Size ScaledSize(cv::Size size, DecodeScale scale) {
    return cv::Size((size.width * scale.num + scale.denom - 1) / scale.denom,
                    (size.height * scale.num + scale.denom - 1) / scale.denom);
}

void MakeWritable(cv::Mat& picture, cv::Size size, int type) {
    // Adding 0 reads the reference count atomically. Above 1, someone else still holds these
    // pixels, so a new buffer is made and theirs stay unchanged; otherwise the buffer is reused
    // from picture to picture.
    const bool shared = picture.u && CV_XADD(&picture.u->refcount, 0) > 1;
    if (shared || picture.size() != size || picture.type() != type || !picture.isContinuous())
        picture = cv::Mat(size, type);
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

JpegDecodeResult JpegDecoder::Header(const uint8_t* data, std::size_t length, int& width,
                                     int& height) {
    // The handle is null when TurboJPEG could not be initialised; every picture is then Invalid.
    if (!handle_ || !data || length == 0)
        return JpegDecodeResult::Invalid;
    int subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle_, data, static_cast<unsigned long>(length), &width, &height,
                            &subsampling, &colorspace) != 0) {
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
    return JpegDecodeResult::Decoded;
}

// Decoded here means only that the header is good; the pixels are not looked at. On any other
// result `size` keeps its old value.
JpegDecodeResult JpegDecoder::ReadSize(const uint8_t* data, std::size_t length, cv::Size& size) {
    int width = 0, height = 0;
    const JpegDecodeResult header = Header(data, length, width, height);
    if (header == JpegDecodeResult::Decoded)
        size = cv::Size(width, height);
    return header;
}

JpegDecodeResult JpegDecoder::Decode(const uint8_t* data, std::size_t length, cv::Mat& bgr) {
    int width = 0, height = 0;
    if (const JpegDecodeResult header = Header(data, length, width, height);
        header != JpegDecodeResult::Decoded)
        return header;
    MakeWritable(bgr, cv::Size(width, height));
    // A warning means damaged data that TurboJPEG could still work through, so the picture is
    // kept. The error code is asked for only after a failed call.
    if (tjDecompress2(handle_, data, static_cast<unsigned long>(length), bgr.data, width,
                      static_cast<int>(bgr.step), height, TJPF_BGR, 0) == 0 ||
        tjGetErrorCode(handle_) == TJERR_WARNING)
        return JpegDecodeResult::Decoded;
    Renew();

    // The header is sound and its size accepted, but TurboJPEG will not
    // turn this picture into blue-green-red: OpenCV's decoder converts more
    // colour spaces.
    const cv::Mat fallback = FallbackDecode(data, length, bgr.size());
    // By now `bgr` may hold part of a picture, so the caller must not show it after Invalid.
    if (fallback.empty())
        return JpegDecodeResult::Invalid;
    fallback.copyTo(bgr);
    ++fallbacks_;
    return JpegDecodeResult::Decoded;
}

JpegDecodeResult JpegDecoder::DecodeForScreen(const uint8_t* data, std::size_t length,
                                              DecodeScale scale, cv::Mat& bgrx) {
    int width = 0, height = 0;
    if (const JpegDecodeResult header = Header(data, length, width, height);
        header != JpegDecodeResult::Decoded)
        return header;
    const cv::Size scaled = ScaledSize(cv::Size(width, height), scale);
    MakeWritable(bgrx, scaled, CV_8UC4);
    // TurboJPEG fills the X byte with 255.
    if (tjDecompress2(handle_, data, static_cast<unsigned long>(length), bgrx.data, scaled.width,
                      static_cast<int>(bgrx.step), scaled.height, TJPF_BGRX,
                      TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE) == 0 ||
        tjGetErrorCode(handle_) == TJERR_WARNING)
        return JpegDecodeResult::Decoded;
    Renew();
    // Decoded at full size, since the fallback accepts only the header's size; the shrinking
    // follows as a separate step.
    const cv::Mat fallback = FallbackDecode(data, length, cv::Size(width, height));
    if (fallback.empty())
        return JpegDecodeResult::Invalid;
    cv::Mat shrunk;
    cv::resize(fallback, shrunk, scaled, 0, 0, cv::INTER_AREA);
    // The conversion sets the fourth byte to 255, matching what TurboJPEG writes.
    cv::cvtColor(shrunk, bgrx, cv::COLOR_BGR2BGRA);
    ++fallbacks_;
    return JpegDecodeResult::Decoded;
}

} // namespace capture
