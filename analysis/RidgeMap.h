#pragma once
// The first step of counting hairs: the picture as darkness against the
// local skin, resampled to a working scale at which every hair, vellus or
// terminal, spans a few pixels, and the strength of dark lines in it over
// the scales of vellus and terminal hairs.

#include <opencv2/core.hpp>

namespace analysis {

// The working scale: micrometres of scalp per working pixel.
inline constexpr double kWorkingMmPerPixel = 0.007;

struct RidgeMap {
    double factor = 1;  // working pixels per picture pixel
    cv::Mat1b gray;     // the picture in gray, at the working scale
    cv::Mat1f darkness; // 0 on bare skin, towards 1 for a black hair
    cv::Mat1f skin;     // the skin's gray without its hairs and flakes
    cv::Mat1f strength; // line strength: scale-normalised curvature across dark lines
    // The scale-normalised Hessian of the darkness at the scale where the
    // strength peaks: steering it gives the strength of a line of any
    // direction through a pixel, crossings included.
    cv::Mat1f dxx, dyy, dxy;
    cv::Mat1b scale; // index of that scale in kRidgeScales
};

// The scales (Gaussian sigma, working pixels): from a vellus hair of two
// pixels to a terminal hair of sixteen. A line of width w answers most at
// sigma = w / 2.
inline constexpr double kRidgeScales[] = {0.9, 1.5, 2.4, 3.8, 6.0};

// Strength at `p` (bilinear) of a line running along the unit direction `along`.
float SteeredStrength(const RidgeMap& map, cv::Point2f p, cv::Point2f along);
// The direction of the line through `p` (unit, sign arbitrary).
cv::Point2f LineDirection(const RidgeMap& map, cv::Point2f p);

// `mmPerPixel`: millimetres of scalp per picture pixel.
RidgeMap MakeRidgeMap(const cv::Mat& bgr, double mmPerPixel);

} // namespace analysis
