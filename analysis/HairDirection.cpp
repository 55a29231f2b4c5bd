#include "analysis/HairDirection.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace analysis {

std::optional<LocalDirection> StructureDirection(const cv::Mat& grey, cv::Point2d at,
                                                 double scalePx) {
    // Derivatives at a scale that sees the hair's edges, averaged over a
    // neighbourhood holding both of them. A wide hair's direction is the
    // same on a reduced picture, at a fraction of the cost.
    const int shrink = std::max(1, static_cast<int>(scalePx / 6.0));
    const double derivativeSigma = std::max(0.8, 0.15 * scalePx / shrink);
    const double integrationSigma = std::max(2.0, 0.6 * scalePx / shrink);
    const int radius =
        shrink * (static_cast<int>(std::ceil(3.0 * integrationSigma + 3.0 * derivativeSigma)) + 2);
    const cv::Rect area =
        cv::Rect(static_cast<int>(std::lround(at.x)) - radius,
                 static_cast<int>(std::lround(at.y)) - radius, 2 * radius + 1, 2 * radius + 1) &
        cv::Rect(0, 0, grey.cols, grey.rows);
    if (area.width < 5 * shrink || area.height < 5 * shrink)
        return std::nullopt;
    cv::Mat reduced = grey(area), patch;
    if (shrink > 1)
        cv::resize(grey(area), reduced, cv::Size(area.width / shrink, area.height / shrink), 0, 0,
                   cv::INTER_AREA);
    cv::GaussianBlur(reduced, patch, cv::Size(0, 0), derivativeSigma);
    cv::Mat gx, gy;
    cv::Sobel(patch, gx, CV_32F, 1, 0, 3);
    cv::Sobel(patch, gy, CV_32F, 0, 1, 3);
    cv::Mat jxx = gx.mul(gx), jxy = gx.mul(gy), jyy = gy.mul(gy);
    cv::GaussianBlur(jxx, jxx, cv::Size(0, 0), integrationSigma);
    cv::GaussianBlur(jxy, jxy, cv::Size(0, 0), integrationSigma);
    cv::GaussianBlur(jyy, jyy, cv::Size(0, 0), integrationSigma);
    // Read at the point itself, between pixels.
    const cv::Point2f local(static_cast<float>((at.x - area.x + 0.5) / shrink - 0.5),
                            static_cast<float>((at.y - area.y + 0.5) / shrink - 0.5));
    auto read = [&](const cv::Mat& m) {
        cv::Mat one;
        cv::getRectSubPix(m, cv::Size(1, 1), local, one);
        return static_cast<double>(one.at<float>(0, 0));
    };
    const double sxx = read(jxx), sxy = read(jxy), syy = read(jyy);
    const double trace = sxx + syy;
    if (trace <= 0.0)
        return std::nullopt;
    const double difference = std::hypot(sxx - syy, 2.0 * sxy);
    // The dominant gradient lies across the hair.
    const double acrossAngle = 0.5 * std::atan2(2.0 * sxy, sxx - syy);
    LocalDirection direction;
    direction.along = {-std::sin(acrossAngle), std::cos(acrossAngle)};
    direction.coherence = difference / trace;
    return direction;
}

} // namespace analysis
