#include "capture/usb/UsbFormats.h"

#include "capture/usb/V4l2Io.h"

#include <linux/videodev2.h>

namespace {
// Walks the frame sizes of one pixel format; false once the list is full.
bool AddFrameSizes(int fd, uint32_t pixelFormat, UsbFormatList& list) {
    auto add = [&](uint32_t width, uint32_t height) {
        if (static_cast<int>(list.size()) >= kMaxUsbFormats)
            return false;
        list.push_back({pixelFormat, static_cast<int>(width), static_cast<int>(height),
                        SubtypeName(pixelFormat)});
        return true;
    };
    for (uint32_t index = 0;; ++index) {
        v4l2_frmsizeenum size{};
        size.index = index;
        size.pixel_format = pixelFormat;
        if (XIoctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) != 0)
            return true;
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            if (!add(size.discrete.width, size.discrete.height))
                return false;
            continue;
        }
        // A range: its ends stand for it.
        if (!add(size.stepwise.min_width, size.stepwise.min_height))
            return false;
        if (size.stepwise.max_width != size.stepwise.min_width ||
            size.stepwise.max_height != size.stepwise.min_height) {
            if (!add(size.stepwise.max_width, size.stepwise.max_height))
                return false;
        }
        return true;
    }
}
} // namespace

UsbFormatRequest WindowFormatRequest(bool preferMjpeg) {
    return {preferMjpeg ? static_cast<uint32_t>(V4L2_PIX_FMT_MJPEG)
                        : static_cast<uint32_t>(V4L2_PIX_FMT_YUYV),
            kWindowFormatWidth, kWindowFormatHeight};
}

bool IsMjpegFormat(uint32_t pixelFormat) {
    return pixelFormat == V4L2_PIX_FMT_MJPEG || pixelFormat == V4L2_PIX_FMT_JPEG;
}

UsbFormatRequest FullScreenFormatRequest(const UsbFormatList& formats) {
    auto largestWithin = [&](bool mjpegOnly) -> const UsbFormat* {
        const UsbFormat* best = nullptr;
        for (const UsbFormat& format : formats) {
            if (mjpegOnly && !IsMjpegFormat(format.pixelFormat))
                continue;
            if (format.width > kFullScreenMaxWidth || format.height > kFullScreenMaxHeight)
                continue;
            if (!best || format.width > best->width)
                best = &format;
        }
        return best;
    };
    bool anyMjpeg = false;
    for (const UsbFormat& format : formats)
        anyMjpeg = anyMjpeg || IsMjpegFormat(format.pixelFormat);
    // With MJPEG sizes listed, only they count; the request keeps the
    // entry's own code (some cameras call it JPEG).
    if (const UsbFormat* best = largestWithin(anyMjpeg))
        return {best->pixelFormat, best->width, best->height};
    return {V4L2_PIX_FMT_MJPEG, kFullScreenMaxWidth, kFullScreenMaxHeight};
}

std::string SubtypeName(uint32_t pixelFormat) {
    switch (pixelFormat) {
    case V4L2_PIX_FMT_MJPEG:
        return "MJPG";
    case V4L2_PIX_FMT_YUYV:
        return "YUY2";
    case V4L2_PIX_FMT_RGB24:
        return "RGB24";
    default:
        return {};
    }
}

UsbFormatList ReadFormatList(int fd) {
    UsbFormatList list;
    for (uint32_t index = 0;; ++index) {
        v4l2_fmtdesc description{};
        description.index = index;
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (XIoctl(fd, VIDIOC_ENUM_FMT, &description) != 0)
            break;
        if (!AddFrameSizes(fd, description.pixelformat, list))
            break;
    }
    return list;
}
