#include "tests/usb/UsbJpegSamples.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <stdexcept>

cv::Mat QuarteredPicture(int width, int height) {
    cv::Mat picture(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            const uint8_t shade = static_cast<uint8_t>(40 + 120 * x / width);
            cv::Vec3b colour = !bottom ? (right ? cv::Vec3b(shade, 200, 40)  // green
                                                : cv::Vec3b(220, 60, shade)) // blue
                                       : (right ? cv::Vec3b(30, shade, 230)  // red
                                                : cv::Vec3b(shade, shade, shade));
            picture.at<cv::Vec3b>(y, x) = colour;
        }
    }
    return picture;
}

std::vector<uint8_t> EncodeJpeg(const cv::Mat& bgr, int quality) {
    std::vector<uint8_t> jpeg;
    if (!cv::imencode(".jpg", bgr, jpeg, {cv::IMWRITE_JPEG_QUALITY, quality}))
        throw std::runtime_error("JPEG encoding failed");
    return jpeg;
}

namespace {
// Calls `visit(marker, at, length)` for each segment before the scan data.
template <typename Visit> void ForEachSegment(const std::vector<uint8_t>& jpeg, Visit&& visit) {
    std::size_t at = 2; // after SOI
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const uint8_t marker = jpeg[at + 1];
        const std::size_t length = (std::size_t(jpeg[at + 2]) << 8) | jpeg[at + 3];
        visit(marker, at, length + 2);
        if (marker == 0xDA)
            return;
        at += length + 2;
    }
}
} // namespace

std::vector<uint8_t> WithClaimedSize(std::vector<uint8_t> jpeg, int width, int height) {
    ForEachSegment(jpeg, [&](uint8_t marker, std::size_t at, std::size_t) {
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            jpeg[at + 5] = uint8_t(height >> 8);
            jpeg[at + 6] = uint8_t(height);
            jpeg[at + 7] = uint8_t(width >> 8);
            jpeg[at + 8] = uint8_t(width);
        }
    });
    return jpeg;
}

std::vector<uint8_t> WithoutHuffmanTables(const std::vector<uint8_t>& jpeg) {
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    std::size_t scan = jpeg.size();
    ForEachSegment(jpeg, [&](uint8_t marker, std::size_t at, std::size_t length) {
        if (marker == 0xDA) {
            scan = at;
            return;
        }
        if (marker != 0xC4)
            out.insert(out.end(), jpeg.begin() + at, jpeg.begin() + at + length);
    });
    out.insert(out.end(), jpeg.begin() + scan, jpeg.end());
    return out;
}
