#pragma once
// How marks and measurements are drawn into the pictures (OpenCV, blue-
// green-red). The drawn picture is what the window shows and what a save
// writes, so the look is fixed here once.
//
//   density mark:  circle radius 4, thickness 6, 8-connected; hair root
//                  red (0, 0, 255), vellus hair orange (0, 140, 231)
//   diameter:      circle and drag line in red (50, 50, 250)
//   length:        drag line in green (50, 250, 50)
//                  both thickness 2, 8-connected
//   measure text:  Hershey plain, slanted (italic), scale 2.0, thickness 2,
//                  8-connected, white

#include "tools/HairDensity.h"
#include "tools/HairMeasure.h"

#include <opencv2/core.hpp>

namespace tools {

inline const cv::Scalar kRootMarkColour(0, 0, 255);
inline const cv::Scalar kVellusMarkColour(0, 140, 231);
inline constexpr int kDensityMarkRadius = 4;
inline constexpr int kDensityMarkThickness = 6;

inline const cv::Scalar kDiameterColour(50, 50, 250);
inline const cv::Scalar kLengthColour(50, 250, 50);
inline constexpr int kMeasureThickness = 2;

inline const cv::Scalar kMeasureTextColour(255, 255, 255);
inline constexpr double kMeasureTextScale = 2.0;
inline constexpr int kMeasureTextThickness = 2;
// The library's text drawing takes no shear; its italic Hershey glyphs give
// the slanted look.
int MeasureTextFont();

// Draws the mark of one counted hair at picture point `at`.
void DrawDensityMark(cv::Mat& picture, cv::Point at, DensityMark mark);

// Draws a measurement (circle and line, or line) with its text.
void DrawMeasurement(cv::Mat& picture, const DragMeasurement& measurement);

// The two pictures of the diameter and length window: the kept picture
// holds every finished measurement; the working picture is the kept one
// plus the drag in progress, and is what is shown and saved.
class MeasurePictures {
public:
    MeasurePictures() = default;
    // Takes the loaded picture (3-channel, 8-bit); empty: no picture.
    explicit MeasurePictures(const cv::Mat& loaded);

    bool Empty() const { return kept_.empty(); }
    const cv::Mat& Working() const { return working_; }
    const cv::Mat& Kept() const { return kept_; }

    // Redraws the working picture as the kept one plus `inProgress` (none:
    // the kept picture alone, which erases the previous rubber band).
    void ShowDrag(const std::optional<DragMeasurement>& inProgress);
    // A drag ended: the working picture becomes the kept one, measurement
    // included.
    void KeepWorking();

private:
    cv::Mat kept_;
    cv::Mat working_;
};

} // namespace tools
