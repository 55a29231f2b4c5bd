#include "analysis/ScaleFrame.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace analysis {

ScaleFrame::ScaleFrame(const cv::Mat& picture, double angleDeg) : angleDeg_(angleDeg) {
    const double a = angleDeg * CV_PI / 180.0;
    cos_ = std::cos(a);
    sin_ = std::sin(a);
    const int w = picture.cols, h = picture.rows;
    const int outW = static_cast<int>(std::ceil(w * std::fabs(cos_) + h * std::fabs(sin_))) + 2;
    const int outH = static_cast<int>(std::ceil(w * std::fabs(sin_) + h * std::fabs(cos_))) + 2;
    centre_ = {(w - 1) / 2.0, (h - 1) / 2.0};
    u0_ = (outW - 1) / 2.0;
    v0_ = (outH - 1) / 2.0;
    // Frame (u, v) -> picture: centre + (u - u0) e + (v - v0) l, with the
    // scale axis e = (cos, -sin) and the line direction l = (sin, cos) in
    // picture coordinates (rows grow downwards).
    const cv::Matx23d toPicture(cos_, sin_, centre_.x - u0_ * cos_ - v0_ * sin_, -sin_, cos_,
                                centre_.y + u0_ * sin_ - v0_ * cos_);
    cv::warpAffine(picture, values_, toPicture, cv::Size(outW, outH),
                   cv::INTER_LANCZOS4 | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
    const cv::Mat whole(picture.size(), CV_8U, cv::Scalar(255));
    cv::warpAffine(whole, inside_, toPicture, cv::Size(outW, outH),
                   cv::INTER_NEAREST | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
    // The outermost pixels mix the picture with the border.
    cv::erode(inside_, inside_, cv::Mat::ones(3, 3, CV_8U));
}

cv::Point2d ScaleFrame::ToPicture(double u, double v) const {
    const double du = u - u0_, dv = v - v0_;
    return {centre_.x + du * cos_ + dv * sin_, centre_.y - du * sin_ + dv * cos_};
}

} // namespace analysis
