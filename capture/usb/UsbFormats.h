#pragma once
// The formats a USB camera offers and the ones the program asks for.

#include <cstdint>
#include <string>
#include <vector>

// One entry of the format list: a pixel format at one frame size.
struct UsbFormat {
    uint32_t pixelFormat = 0; // V4L2 code, V4L2_PIX_FMT_*
    int width = 0;
    int height = 0;
    std::string subtypeName; // "MJPG", "YUY2", "RGB24", empty for others
};

using UsbFormatList = std::vector<UsbFormat>;

// The format list keeps the first 50 entries a camera offers.
inline constexpr int kMaxUsbFormats = 50;

// What a capture asks the camera for; the camera answers with the nearest
// it can do.
struct UsbFormatRequest {
    uint32_t pixelFormat = 0;
    int width = 0;
    int height = 0;
};

inline constexpr int kWindowFormatWidth = 1024;
inline constexpr int kWindowFormatHeight = 768;
inline constexpr int kFullScreenMaxWidth = 1600;
inline constexpr int kFullScreenMaxHeight = 1200;

// The live view in the window: YUYV at 1024 x 768, or MJPEG at that size
// where the settings prefer it (many cameras deliver YUYV at that size only
// a few times a second on USB 2.0).
UsbFormatRequest WindowFormatRequest(bool preferMjpeg = false);

// Full screen: MJPEG at the largest width of the list that is at most
// 1600 x 1200; of equal widths the first in the list wins. A camera that
// lists no MJPEG sizes is asked for its own best format within the same
// bounds; one with nothing within them for MJPEG at 1600 x 1200, which it
// adjusts.
UsbFormatRequest FullScreenFormatRequest(const UsbFormatList& formats);

// "MJPG", "YUY2" or "RGB24" for the formats that have such a name, empty for
// the others.
std::string SubtypeName(uint32_t pixelFormat);

bool IsMjpegFormat(uint32_t pixelFormat);

// Reads the list from an open capture node: every pixel format
// (VIDIOC_ENUM_FMT) at every frame size (VIDIOC_ENUM_FRAMESIZES; the
// smallest and largest of a stepwise range), at most kMaxUsbFormats entries.
UsbFormatList ReadFormatList(int fd);
