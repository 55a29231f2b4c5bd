#pragma once
// The strongest evenly spaced pattern of parallel lines in a picture, read
// off its spectrum: a ruling of spacing p at direction a is a sharp peak at
// frequency 1/p in direction a, whatever the light, the dust or the noise
// (they spread over the whole spectrum). The micrometer calibration takes
// its first estimate of the division's spacing and direction from here.

#include <opencv2/core.hpp>

#include <optional>

namespace analysis {

struct PeriodicPattern {
    double periodPx = 0.0;   // spacing of the lines, in pixels
    double angleDeg = 0.0;   // direction across the lines, (-90, 90], counterclockwise as seen
    double prominence = 0.0; // peak height over the median of its frequency ring
};

// `flat` is a one-channel float picture with its slow light variation
// removed. Looks for spacings between `minPeriodPx` and `maxPeriodPx`;
// nullopt when the picture is too small to hold any.
std::optional<PeriodicPattern> FindPeriodicPattern(const cv::Mat& flat, double minPeriodPx,
                                                   double maxPeriodPx);

} // namespace analysis
