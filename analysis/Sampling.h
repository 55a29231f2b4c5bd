#pragma once
// Small helpers the hair counting's steps share: the median of a handful of
// values, and a picture's value between pixel centres.

#include <opencv2/core.hpp>

#include <algorithm>
#include <vector>

namespace analysis {

// The median (the upper one of an even count); 0 for none.
template <typename T> T Median(std::vector<T> values) {
    if (values.empty())
        return T{};
    const auto mid = values.begin() + static_cast<long>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

// Bilinear value of a one-channel picture at (x, y), pixel centres at whole
// numbers; clamped to the picture.
template <typename T> double Bilinear(const cv::Mat_<T>& image, double x, double y) {
    x = std::clamp(x, 0.0, image.cols - 1.001);
    y = std::clamp(y, 0.0, image.rows - 1.001);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const double fx = x - x0, fy = y - y0;
    const T* r0 = image.template ptr<T>(y0);
    const T* r1 = image.template ptr<T>(y0 + 1);
    return (1 - fy) * ((1 - fx) * r0[x0] + fx * r0[x0 + 1]) +
           fy * ((1 - fx) * r1[x0] + fx * r1[x0 + 1]);
}

} // namespace analysis
