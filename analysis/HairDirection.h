#pragma once
// The direction of a hair at a point, from the local structure tensor: the
// picture's gradients, their outer products averaged over a neighbourhood
// the size of the hair; the hair runs along the direction in which the
// brightness changes least.

#include <opencv2/core.hpp>

#include <optional>

namespace analysis {

struct LocalDirection {
    cv::Point2d along;      // unit vector along the structure
    double coherence = 0.0; // 0 (no direction) .. 1 (one straight structure)
};

// `grey`: one-channel float; `scalePx` about the hair's width.
std::optional<LocalDirection> StructureDirection(const cv::Mat& grey, cv::Point2d at,
                                                 double scalePx);

} // namespace analysis
