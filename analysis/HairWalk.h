#pragma once
// Following one hair along its darkness, from a point on it, one working
// pixel a step. At each step the darkness straight across the way ahead
// says where the hair is: a dark stretch of the hair's own width near the
// way is the hair (the walk centres on it and turns with it); a wider dark
// stretch over the way is the hair together with another (a crossing,
// another hair lying along it, the hairs of one opening): the walk goes on
// as the hair went, with its direction and its bend, until the hair's own
// width shows again near the way; nothing dark is a gap (a faint stretch,
// a flake lying over it), bridged for a short way, or the hair's end.
//
// Hand-written: OpenCV has no tracing of curvilinear lines through their
// crossings. Going on as the hair went through a crossing (continuity of
// direction and bend) is the usual way of tracing fibres and vessels.

#include <opencv2/core.hpp>

#include <vector>

namespace analysis {

struct WalkStart {
    cv::Point2f point;   // on the hair, working pixels
    cv::Point2f way;     // unit, the way to walk
    double widthPx = 0;  // the hair's width there
    double darkness = 0; // the hair's darkness there
};

enum class WalkEnd { Faded, Border, Lost };

struct Walk {
    std::vector<cv::Point2f> points; // from the start on; the last one still dark
    WalkEnd end = WalkEnd::Faded;
    std::vector<float> widths;   // the hair's own width where it was seen alone
    std::vector<float> darkness; // and its darkness there
};

// `darkness`: the working-scale darkness (0 on skin, towards 1 for a black
// hair), lightly smoothed.
Walk WalkAlong(const cv::Mat1f& darkness, const WalkStart& start);

// The dark stretch straight across `p` (unit normal `across`) that holds
// the place nearest `p` where the darkness stays above half its peak there
// (for a seed's width): its width and its darkness; 0 when there is none.
struct AcrossHair {
    double widthPx = 0;
    double darkness = 0;
    double centre = 0; // offset along `across`
};
AcrossHair ReadAcross(const cv::Mat1f& darkness, cv::Point2f p, cv::Point2f across, double reachPx);

} // namespace analysis
