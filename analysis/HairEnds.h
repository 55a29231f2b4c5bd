#pragma once
// Where a traced hair's root is. A hair has one root and one tip: the root
// sits in a follicle opening, where the shaft keeps its full darkness to
// its end; the tip thins and fades; a hair that runs out of the picture
// has its root (or its tip) outside. A hair that runs into another and
// lies along it grows from that hair's opening when that hair's root is
// close along it: several hairs of one opening are several roots.

#include "analysis/HairTracker.h"

#include <opencv2/core.hpp>

#include <vector>

namespace analysis {

struct RootFinding {
    int end = -1;      // 0 or 1: the end of the traced hair that is its root; -1: none inside
    cv::Point2f point; // the root, working pixels (the centre of the follicle opening)
};

// `darkness` and `gray`: the working-scale pictures the hairs were traced on.
std::vector<RootFinding> FindRoots(const std::vector<TracedHair>& hairs, const cv::Mat1f& darkness,
                                   const cv::Mat1b& gray);

} // namespace analysis
