#pragma once
// The diameter of a hair shaft at one place: the brightness profile across
// the hair, averaged over a short band along it, with both edges found to a
// fraction of a pixel where the profile crosses half-way between skin and
// hair.

#include <opencv2/core.hpp>

namespace analysis {

struct ShaftWidth {
    bool found = false;
    double widthPx = 0;
    cv::Point2f edgeA, edgeB; // where the edges cross the line through `centre`
};

// `gray`: the picture in gray; `centre` on the hair and `along` its unit
// direction, picture pixels; `expectedPx`: a rough width to size the
// profile.
ShaftWidth MeasureShaftWidth(const cv::Mat1b& gray, cv::Point2f centre, cv::Point2f along,
                             double expectedPx);

} // namespace analysis
