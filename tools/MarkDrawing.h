#pragma once
// How marks and measurements are drawn into the pictures (OpenCV, blue-
// green-red). The drawn picture is what the window shows and what a save
// writes, so the look is fixed here once. Sizes are given for a picture
// shown at its own size; a picture shown smaller (a 1280 x 960 picture in
// a 600-pixel frame) gets marks and labels as much larger in its pixels,
// so they look the same in every frame, and the saved picture keeps them
// readable:
//
//   density mark:  circle radius 4, thickness 6, 8-connected; hair root
//                  red (0, 0, 255), vellus hair orange (0, 140, 231)
//   proposed mark: an open ring in the same colours, radius 7 and
//                  thickness 2, so it is told from a mark the operator made
//   hair shaft:    the path of a hair found, a line in pale blue
//                  (255, 220, 120), thickness 1
//   diameter:      the drag line in red (50, 50, 250) while dragging, then
//                  the hair's two edges as ticks along the hair (as long
//                  as the hair is wide, at least 6 pixels either side)
//   length:        drag line in green (50, 250, 50)
//                  both thickness 2, 8-connected (ticks smoothed)
//   measure text:  Hershey plain, slanted (italic), scale 2.0, thickness 2,
//                  8-connected, white on a dark edge one pixel wide ("±",
//                  which the font lacks, a "+" with a bar below); set
//                  above and right of its point, or where it stands clear
//                  of the other labels and inside the picture

#include "tools/DensityMarks.h"
#include "tools/HairDensity.h"
#include "tools/HairMeasure.h"

#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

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

inline const cv::Scalar kShaftColour(255, 220, 120);
inline const cv::Scalar kMeasureTextEdgeColour(40, 40, 40);

class FrameMapping;

// How many picture pixels stand for one pixel of the frame the picture is
// seen in (the larger of the two scales); 1 for a picture at its own size.
struct MarkScale {
    double picturePixelsPerFramePixel = 1.0;
};
MarkScale MarkScaleFor(const FrameMapping& mapping);

// The sizes above, in picture pixels, at a scale.
struct MarkSizes {
    int densityRadius, densityThickness;
    int lineThickness;
    double textScale;
    int textThickness, textEdge;
    int labelGap; // between a label and its point, and between labels
};
MarkSizes MarkSizesAt(MarkScale scale);

// Draws the mark of one counted hair at picture point `at`.
void DrawDensityMark(cv::Mat& picture, cv::Point at, DensityMark mark, MarkScale scale = {});
// Draws every mark: the operator's as DrawDensityMark, the proposed ones as rings.
void DrawDensityMarks(cv::Mat& picture, const std::vector<PlacedMark>& marks, MarkScale scale = {});
// Draws the paths of the hairs found (picture pixels).
void DrawShafts(cv::Mat& picture, const std::vector<std::vector<cv::Point2f>>& paths,
                MarkScale scale = {});

// Where a measurement's label stands (its box, edge included): on its text
// point, above and right of it, when that is inside the picture, clear of
// every box of `taken` and of the measurement's own line; else
// the first of the places around the point that is (at the last, one
// clear of the other labels only); a label wider than the room on either
// side of its point is moved in from the picture's edge.
cv::Rect PlaceLabel(const DragMeasurement& measurement, cv::Size picture,
                    const std::vector<cv::Rect>& taken, MarkScale scale = {});

// Draws a measurement (line, or a diameter's edge ticks) with its label in the box
// `label` (from PlaceLabel; empty: placed without regard to others).
void DrawMeasurement(cv::Mat& picture, const DragMeasurement& measurement, MarkScale scale = {},
                     cv::Rect label = {});

// The two pictures of the diameter and length window: the kept picture
// holds every finished measurement; the working picture is the kept one
// plus the drag in progress, and is what is shown and saved.
class MeasurePictures {
public:
    MeasurePictures() = default;
    // Takes the loaded picture (3-channel, 8-bit); empty: no picture.
    explicit MeasurePictures(const cv::Mat& loaded);

    // The scale marks and labels are drawn at from now on.
    void SetScale(MarkScale scale) { scale_ = scale; }

    bool Empty() const { return kept_.empty(); }
    const cv::Mat& Working() const { return working_; }
    const cv::Mat& Kept() const { return kept_; }

    // Redraws the working picture as the kept one plus `inProgress` (none:
    // the kept picture alone, which erases the previous rubber band), its
    // label clear of the kept ones.
    void ShowDrag(const std::optional<DragMeasurement>& inProgress);
    // The boxes of the kept measurements' labels.
    const std::vector<cv::Rect>& KeptLabels() const { return keptLabels_; }
    // A drag ended: the working picture becomes the kept one, measurement
    // included.
    void KeepWorking();
    // The kept picture drawn again from the loaded one with `kept` (after a
    // measurement was taken back), labels placed as they were; the working
    // picture is the kept one.
    void Redraw(const std::vector<DragMeasurement>& kept);

private:
    cv::Mat loaded_;
    cv::Mat kept_;
    cv::Mat working_;
    MarkScale scale_;
    std::vector<cv::Rect> keptLabels_;
    std::optional<cv::Rect> workingLabel_;
};

} // namespace tools
