#pragma once
// One linear (bilinear) scaling of a 32-bit picture (8-bit, 4 channels, as
// the live copy is kept) onto a given size, on the calling thread.
//
// Written here rather than taken from OpenCV because of its cost on the
// camera's thread at every frame: cv::resize(INTER_LINEAR) of 4-channel
// bytes takes 0.48 ms for 640 x 360 onto 924 x 694 and 1.03 ms for
// 800 x 600 onto 1300 x 1000 on one thread here, a fifth of decoding the
// frame; this one takes 0.24 and 0.52 ms with AVX2. Processors without
// AVX2 get cv::resize (the plain path here, byte for byte the AVX2 one,
// is the reference the tests hold it to).
//
// The geometry is OpenCV's (pixel centres mapped onto pixel centres, the
// border pixels repeated), and so is the arithmetic of its exact 8-bit
// linear scaling (weights of 8 bits, sums rounded once at the end): each
// byte is within 1 of cv::resize's, smooth pictures and sharp edges alike.
// Meant for enlarging and for shrinking to no less than half: below that a
// linear filter drops thin lines (capture/LiveScaling.h halves by
// averaging first).

#include <opencv2/core.hpp>

namespace capture {

// `source` (CV_8UC4) onto `target`, which keeps its size and must be
// CV_8UC4 and continuous row by row (any stride). False, and `target`
// untouched, when either is empty or of another type.
bool ScaleLinearBgrx(const cv::Mat& source, cv::Mat& target);

namespace linear_scale_detail {
enum class Path { Plain, Avx2 };
bool PathAvailable(Path path);
// The same scaling by the given path (for tests: both give the same bytes).
bool ScaleWith(Path path, const cv::Mat& source, cv::Mat& target);
} // namespace linear_scale_detail

} // namespace capture
