#pragma once
// Brightness across a line of the picture, averaged along a short band:
// the picture sampled (bicubic, cv::remap) on a grid turned to the given
// directions, each column's mean over the band with its darkest and
// brightest quarter left out (a pore or a crossing hair in a few rows does
// not move it).

#include <opencv2/core.hpp>

#include <vector>

namespace analysis {

struct BandProfile {
    std::vector<double> t;     // position across, pixels from the origin
    std::vector<double> value; // averaged brightness
    bool valid = false;        // false when the band leaves the picture
};

enum class BandEdge {
    Refuse, // a band reaching beyond the picture is not valid
    Repeat, // beyond the picture, its edge pixels repeat
};

// `grey`: one-channel float. Samples t from `fromT` to `toT` in `stepT`
// along `across` (unit vector) and s from -halfLength to +halfLength in
// whole pixels along `along` (unit vector), from `origin`.
BandProfile SampleBand(const cv::Mat& grey, cv::Point2d origin, cv::Point2d across,
                       cv::Point2d along, double fromT, double toT, double stepT, double halfLength,
                       BandEdge edge = BandEdge::Refuse);

} // namespace analysis
