#pragma once
// YUYV (4:2:2, two pixels in the four bytes Y0 U Y1 V) to a blue-green-red
// picture with the integer BT.601 formulas, bit for bit:
//   C = Y - 16, D = U - 128, E = V - 128
//   R = (298C + 409E + 128) >> 8
//   G = (298C - 100D - 208E + 128) >> 8
//   B = (298C + 516D + 128) >> 8
// each clamped to 0..255. Rows are taken top-down as V4L2 delivers them, so
// the picture is upright.

#include <opencv2/core.hpp>

#include <cstddef>
#include <cstdint>

// Converts `height` rows of `width` pixels (width even), `stride` bytes
// apart, into `bgr` (made width x height, 8-bit, 3 channels; reallocated
// when its buffer is shared). False for an odd or non-positive size.
bool ConvertYuyvToBgr(const uint8_t* yuyv, std::size_t stride, int width, int height, cv::Mat& bgr);

// The same into `bgrx` (8-bit, 4 channels: blue, green, red, 255; QImage's
// RGB32), for the screen: each pixel the bytes ConvertYuyvToBgr gives, then
// 255. Reallocated when its buffer is shared or of another size.
bool ConvertYuyvToBgrx(const uint8_t* yuyv, std::size_t stride, int width, int height,
                       cv::Mat& bgrx);

// One pixel by the formulas, for reference.
struct BgrPixel {
    uint8_t b, g, r;
};
BgrPixel YuvToBgrPixel(int y, int u, int v);

namespace yuyv_detail {
// The conversion's code paths, chosen once by what the processor can do; all
// give the same bytes.
enum class Path { Scalar, Ssse3, Avx2 };
bool PathAvailable(Path path);
Path BestPath();
// One row of `width` pixels (even).
void ConvertRow(Path path, const uint8_t* yuyv, uint8_t* bgr, int width);
void ConvertRowBgrx(Path path, const uint8_t* yuyv, uint8_t* bgrx, int width);
} // namespace yuyv_detail
