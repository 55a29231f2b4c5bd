#pragma once
// Hair density from a count of roots on one picture: the area the picture
// covers, from its scale, and roots per square centimetre with their
// standard uncertainty: the count's (a count of N independent roots varies
// by the square root of N) combined with the area's from the scale.

#include <opencv2/core.hpp>

namespace analysis {

struct Density {
    double areaMm2 = 0;
    double areaMm2U = 0;
    double perCm2 = 0;
    double perCm2U = 0;
};

// `fieldMm`: the width of scalp the whole picture shows, `fieldMmU` its
// standard uncertainty. An empty count still has an uncertainty: that of
// one root.
Density DensityOf(int roots, cv::Size picture, double fieldMm, double fieldMmU);

} // namespace analysis
