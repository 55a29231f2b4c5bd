#pragma once
// The diameter of a hair from a drag across it, to a fraction of a pixel.
//
// The hair is found where the brightness along the drag departs most from
// the skin's; its direction there comes from the local structure tensor;
// the brightness profile straight across the hair, averaged over a short
// band along the hair, is fitted with a blurred bar (HairProfileFit.h),
// whose two edges give the diameter and its standard uncertainty. Measured
// straight across the hair, the diameter does not depend on the drag's
// angle to it; the drag's own crossing length is that diameter divided by
// the sine of the angle.
//
// Picture coordinates: pixels, origin top left, pixel centres on whole
// numbers.

#include <opencv2/core.hpp>

#include <optional>
#include <string_view>

namespace analysis {

struct HairDiameter {
    double diameterPx = 0.0;
    double diameterPxU = 0.0;        // standard uncertainty
    cv::Point2d edgeA, edgeB;        // the two edges used, on the line across the hair
    cv::Point2d centre;              // on the hair's axis
    double hairAngleDeg = 0.0;       // direction of the hair, (-90, 90], counterclockwise as seen
    double dragAngleToHairDeg = 0.0; // 90: the drag went straight across
    double crossingPx = 0.0;         // the hair's width along the drag
    double blurPx = 0.0;             // blur of the edges
    bool darkHair = true;            // darker than the skin
};

enum class DiameterFailure {
    None,
    NoPicture,      // empty picture
    DragTooShort,   // shorter than three pixels
    OutsidePicture, // the drag leaves the picture
    NoHair,         // the drag crosses no hair
};

struct DiameterOutcome {
    std::optional<HairDiameter> diameter;
    DiameterFailure failure = DiameterFailure::None;
};

// `picture`: 8-bit grey or blue-green-red; the drag from `from` to `to`.
[[nodiscard]] DiameterOutcome MeasureHairDiameter(const cv::Mat& picture, cv::Point2d from,
                                                  cv::Point2d to);
// The same on the picture already made one-channel float (GreyFloat), for
// measuring many hairs of one picture.
[[nodiscard]] DiameterOutcome MeasureHairDiameterOnGrey(const cv::Mat& grey, cv::Point2d from,
                                                        cv::Point2d to);

// One line of English saying why, for the command line and the log.
std::string_view DiameterFailureText(DiameterFailure failure);

} // namespace analysis
