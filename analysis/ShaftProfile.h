#pragma once
// The darkness straight across a traced hair at one place, at the working
// scale of the counting: how much darkness the hair carries there (its
// ink: the darkness summed across it, a hair's width times its contrast)
// and how wide it is where the darkness stays above half its peak. A tip
// loses its ink as it thins and fades; a root keeps it to the opening.
// The profile is a short band's trimmed mean (SampleBand): a hair crossing
// a few rows of it does not move it.

#include <opencv2/core.hpp>

namespace analysis {

struct ShaftProfile {
    bool found = false;
    double inkPx = 0;   // darkness summed across, in darkness times pixels
    double peak = 0;    // the darkness at the hair's middle
    double widthPx = 0; // where the darkness stays above half the peak
};

// `darkness`: 0 on bare skin, towards 1 for a black hair; `centre` on the
// hair and `along` its direction (any length); `expectedPx` its rough
// width, which sizes the profile.
ShaftProfile ProfileAcross(const cv::Mat1f& darkness, cv::Point2f centre, cv::Point2f along,
                           double expectedPx);

} // namespace analysis
