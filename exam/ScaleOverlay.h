#pragma once
// The millimetre scale drawn over the live picture: two red axes through
// the centre, a labelled major tick every 100 pixels and a minor tick every
// 10 pixels. The labels come from the picture's scale (optics::Scale): its
// field width over the picture's width in pixels, as the tools measure, so
// a 1280-wide frame at 50X reads 0.70 mm per 100 pixels like the diameter
// tool on the same frame.

#include "optics/Scale.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace exam {

struct ScaleStyle {
    int lineThickness;
    double textScale;
};
// Thicker lines and larger text on wide pictures, so the scale reads the
// same once the picture is shrunk onto the screen.
ScaleStyle ScaleStyleForWidth(int width);

// One label of a major tick: its text ("0.70", "-1.41") and the baseline's
// left end.
struct ScaleLabel {
    std::string text;
    cv::Point origin;
};
// The labels ScaleOverlay writes on a picture of `size` at `scale`: along
// the horizontal axis left to right from the centre outwards (left side
// first), then along the vertical axis (upper side first).
std::vector<ScaleLabel> ScaleLabels(cv::Size size, const optics::Scale& scale);

// Draws the scale into `image` (8-bit, 3 channels, blue-green-red).
void ScaleOverlay(cv::Mat& image, const optics::Scale& scale);

} // namespace exam
