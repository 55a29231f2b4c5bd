#pragma once
// A picture turned so that a direction of it runs along the rows: the
// micrometer's scale axis along u (columns), its division lines along v
// (rows). Profiles across the lines are then plain column statistics.

#include <opencv2/core.hpp>

namespace analysis {

class ScaleFrame {
public:
    // `picture` one-channel float; `angleDeg` the direction that becomes
    // the frame's rows (counterclockwise as seen from the picture's x axis).
    ScaleFrame(const cv::Mat& picture, double angleDeg);

    const cv::Mat& Values() const { return values_; }
    // 255 where the frame shows the picture, 0 beyond its edges.
    const cv::Mat& Inside() const { return inside_; }
    double AngleDeg() const { return angleDeg_; }
    // Frame column of the picture's centre.
    double CentreU() const { return u0_; }
    // Frame row of the picture's centre.
    double CentreV() const { return v0_; }
    cv::Point2d ToPicture(double u, double v) const;

private:
    cv::Mat values_;
    cv::Mat inside_;
    double angleDeg_;
    cv::Point2d centre_;
    double u0_, v0_;
    double cos_, sin_;
};

} // namespace analysis
