#pragma once
// The one-channel float picture (0 black, 1 white) the analyses work on.

#include <opencv2/core.hpp>

namespace analysis {

// 8-bit or 16-bit grey, blue-green-red or blue-green-red-alpha in; empty
// for an empty or unsupported picture.
cv::Mat GreyFloat(const cv::Mat& picture);

// The slow variation of the light (vignetting, a lamp to one side) of a
// grey float picture, as a picture of the same size: everything coarser
// than about a twelfth of the picture's longer side.
cv::Mat SlowLight(const cv::Mat& grey);

} // namespace analysis
