#pragma once
// The millimetre scale drawn over the live picture: two red axes through
// the centre, a labelled major tick every 100 pixels and a minor tick every
// 10 pixels, for the magnification the operator chose.

#include <opencv2/core.hpp>

namespace exam {

inline constexpr int kMagnification50 = 0;
inline constexpr int kMagnification200 = 1;

// Millimetres per pixel: 0.014 at 50x (index 0), 0.0034 at 200x (index 1).
double MillimetresPerPixel(int magnificationIndex);

struct ScaleStyle {
    int lineThickness;
    double textScale;
};
// Thicker lines and larger text on wide pictures, so the scale reads the
// same once the picture is shrunk onto the screen.
ScaleStyle ScaleStyleForWidth(int width);

// Draws the scale into `image` (8-bit, 3 channels, blue-green-red).
void ScaleOverlay(cv::Mat& image, int magnificationIndex);

} // namespace exam
