#include "analysis/GreyPicture.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace analysis {

cv::Mat GreyFloat(const cv::Mat& picture) {
    if (picture.empty())
        return {};
    const int depth = picture.depth();
    if (depth != CV_8U && depth != CV_16U)
        return {};
    cv::Mat grey;
    switch (picture.channels()) {
    case 1:
        grey = picture;
        break;
    case 3:
        cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
        break;
    case 4:
        cv::cvtColor(picture, grey, cv::COLOR_BGRA2GRAY);
        break;
    default:
        return {};
    }
    cv::Mat out;
    grey.convertTo(out, CV_32F, depth == CV_8U ? 1.0 / 255.0 : 1.0 / 65535.0);
    return out;
}

cv::Mat SlowLight(const cv::Mat& grey) {
    // Blurred on a picture an eighth the size: the same light at a
    // fraction of the cost of a kernel hundreds of pixels wide.
    constexpr int kShrink = 8;
    const cv::Size small(std::max(1, grey.cols / kShrink), std::max(1, grey.rows / kShrink));
    cv::Mat reduced;
    cv::resize(grey, reduced, small, 0, 0, cv::INTER_AREA);
    const double sigma = std::max(grey.cols, grey.rows) / 12.0 / kShrink;
    cv::GaussianBlur(reduced, reduced, cv::Size(), sigma, sigma, cv::BORDER_REFLECT);
    cv::Mat light;
    cv::resize(reduced, light, grey.size(), 0, 0, cv::INTER_LINEAR);
    return light;
}

} // namespace analysis
