#pragma once
// Counting hairs on a microscope picture of the scalp: every hair shaft in
// the picture, the root of each hair whose root lies inside it, whether it
// is a terminal or a vellus hair, and its diameter at mid-shaft.
//
// Dark lines are found over the scales of vellus and terminal hairs
// (RidgeMap), thinned to a skeleton, traced through crossings into whole
// hairs (HairTracing), and each hair's ends are read for its root
// (HairEnds). Several hairs from one follicle opening are several roots.

#include "analysis/HairEnds.h"
#include "analysis/HairTracker.h"

#include <opencv2/core.hpp>

#include <vector>

namespace analysis {

enum class HairKind { Terminal, Vellus };

struct HairCountSettings {
    // Below this mid-shaft diameter a hair counts as vellus.
    double vellusLimitMm = 0.030;
};

struct FoundHair {
    std::vector<cv::Point2f> path; // picture pixels along the hair; from its root when rooted
    bool rooted = false;           // its root lies inside the picture
    cv::Point2f root;              // the root (the centre of its follicle opening), when rooted
    cv::Point2f middle;            // where its diameter was measured
    double diameterPx = 0;
    double diameterMm = 0;
    HairKind kind = HairKind::Terminal;
};

struct HairCount {
    std::vector<FoundHair> hairs; // every hair shaft found, rooted inside or not
    int roots = 0;                // hairs rooted inside: terminal + vellus
    int terminal = 0;
    int vellus = 0;
    int Shafts() const { return static_cast<int>(hairs.size()); }
    // Mean mid-shaft diameter of every shaft found (0 when there is none).
    double MeanDiameterMm() const;
};

enum class CountFailure {
    None,
    NoPicture, // empty
    TooSmall,  // too few pixels to hold a hair
    NoDetail,  // too dark, too bright or flat: nothing to see
};

struct CountOutcome {
    CountFailure failure = CountFailure::None;
    HairCount count;
};

// What the count saw on its way, for evaluations and for drawing the shafts.
struct CountSteps {
    double factor = 1;              // working pixels per picture pixel
    cv::Mat1f darkness;             // working scale
    cv::Mat1b lines;                // the dark lines kept, working scale
    cv::Mat1b skeleton;             // working scale
    std::vector<TracedHair> traced; // working scale
    std::vector<RootFinding> roots; // one for each traced hair
};

// `bgr`: an 8-bit colour (or gray) picture; `mmPerPixel`: millimetres of
// scalp per picture pixel.
[[nodiscard]] CountOutcome CountHairs(const cv::Mat& bgr, double mmPerPixel,
                                      const HairCountSettings& settings = {},
                                      CountSteps* steps = nullptr);

} // namespace analysis
