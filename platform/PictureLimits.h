#pragma once
// How large a picture the program agrees to decode. Every decoder reads the
// size from the picture's header first and refuses a picture above these
// limits before it takes any memory for pixels: a header of a few bytes can
// name 65535 x 65535 pixels, which would cost 12 GB and seconds of work.

#include <cstdint>

namespace platform {

// Pictures read from files and other bytes: snapshots, report pages, tool
// pictures, photos the operator chooses. A phone camera's 64-megapixel
// photo fits; 8192 x 8192 colour pixels take 192 MB.
inline constexpr uint32_t kMaxPictureSide = 16384;
inline constexpr uint64_t kMaxPicturePixels = 8192ull * 8192;

// Pictures a camera sends. No camera of the kinds the program drives sends
// more than 4096 pixels a side or a 4096 x 2160 picture in all; StreamKit
// refuses larger frames with the same bound.
inline constexpr uint32_t kMaxCameraPictureSide = 4096;
inline constexpr uint64_t kMaxCameraPicturePixels = 4096ull * 2160;

// Whether a picture of `width` x `height` lies within a side and a pixel
// limit (a side of 0 never does).
constexpr bool PictureSizeWithin(uint64_t width, uint64_t height, uint64_t maxSide,
                                 uint64_t maxPixels) {
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
           width * height <= maxPixels;
}

constexpr bool PictureSizeAllowed(uint64_t width, uint64_t height) {
    return PictureSizeWithin(width, height, kMaxPictureSide, kMaxPicturePixels);
}

constexpr bool CameraPictureSizeAllowed(uint64_t width, uint64_t height) {
    return PictureSizeWithin(width, height, kMaxCameraPictureSide, kMaxCameraPicturePixels);
}

} // namespace platform
