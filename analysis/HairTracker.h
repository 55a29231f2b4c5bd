#pragma once
// Following each hair along its dark line, through crossings: from a
// point on the line's skeleton, step along the line, centre on it and turn
// with it, measuring the line's strength in the hair's own direction (a
// hair crossing at another angle barely changes it). A short stretch
// without line (a crossing's blur) is bridged straight on. A hair ends
// where its line fades (a tip, a root), where it leaves the picture, or
// where it runs into a hair already traced and lies along it (hairs of
// one follicle opening, side by side until they part).

#include "analysis/RidgeMap.h"

#include <opencv2/core.hpp>

#include <array>
#include <vector>

namespace analysis {

enum class HairEndKind { Free, Border, Joined };

struct HairEnd {
    HairEndKind kind = HairEndKind::Free;
    cv::Point2f point;      // the last point of the traced line
    cv::Point2f outward;    // unit direction out of the hair beyond this end
    int joinedHair = -1;    // Joined: the hair it runs into
    size_t joinedIndex = 0; // and the last point of that hair it ran along
};

struct TracedHair {
    std::vector<cv::Point2f> points; // working pixels, from ends[0] to ends[1]
    std::array<HairEnd, 2> ends;
    double widthPx = 0; // the hair's width across, at its middle
    double lengthPx = 0;
};

// `skeleton`: non-zero on the skeleton of the lines kept (cv::ximgproc::
// thinning), at 1 / `skeletonStep` of the working scale. Hairs shorter than
// `minLengthPx` are left out; free ends facing each other across at most
// `maxGapPx` (a hair hidden under a flake) join.
std::vector<TracedHair> TrackHairs(const RidgeMap& map, const cv::Mat1b& skeleton, int skeletonStep,
                                   double minLengthPx, double maxGapPx);

} // namespace analysis
