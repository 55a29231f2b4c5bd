#pragma once
// Finding every hair: from the strongest clean points of the dark lines'
// skeleton (away from hairs traced before), each hair is walked both ways
// along its darkness (HairWalk), through crossings, to where it fades or
// leaves the picture. A trace lying mostly on hairs traced before is a
// second trace of them, not a hair. Two ends facing each other across a
// short gap (a hair hidden under a flake) join.

#include "analysis/RidgeMap.h"

#include <opencv2/core.hpp>

#include <array>
#include <vector>

namespace analysis {

enum class HairEndKind { Free, Border };

struct HairEnd {
    HairEndKind kind = HairEndKind::Free;
    cv::Point2f point;   // the last point of the traced line
    cv::Point2f outward; // unit direction out of the hair beyond this end
};

struct TracedHair {
    std::vector<cv::Point2f> points; // working pixels, from ends[0] to ends[1]
    std::array<HairEnd, 2> ends;
    double widthPx = 0;  // the hair's width across where it lies alone
    double darkness = 0; // and its darkness there
    double lengthPx = 0;
};

// `skeleton`: non-zero on the skeleton of the lines kept (cv::ximgproc::
// thinning), at 1 / `skeletonStep` of the working scale. Hairs shorter than
// `minLengthPx` are left out; free ends facing each other across at most
// `maxGapPx` (a hair hidden under a flake) join.
std::vector<TracedHair> TrackHairs(const RidgeMap& map, const cv::Mat1b& skeleton, int skeletonStep,
                                   double minLengthPx, double maxGapPx);

} // namespace analysis
