#pragma once
// The scale as the live area shows it, without drawing it at the camera's
// full size at every frame. ScaleOverlay is drawn once into a mask of the
// frame's full size and shrunk onto the area as a picture is
// (capture::ScaleForLiveArea), which gives each screen pixel the share of
// it the scale covers; every frame then costs a blend of those few pixels
// (a few per cent of the area) with the scale's red. What is saved (a
// snapshot, a frozen picture) still has the scale drawn at full size.

#include "optics/Scale.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace exam {

class ScaleOnScreen {
public:
    // Blends the scale of a frame of `frame` pixels at `scale` into `bgrx`
    // (8-bit, 4 channels, the live area's size). The coverage is made again
    // only when the frame's size, the area's size or the scale changed.
    void Blend(cv::Size frame, const optics::Scale& scale, cv::Mat& bgrx);

    // The screen pixels the scale covers for the last blend.
    std::size_t CoveredPixels() const { return cover_.size(); }

private:
    void Make(cv::Size frame, const optics::Scale& scale, cv::Size area);

    cv::Size frame_, area_;
    std::optional<optics::Scale> scale_;
    struct Covered {
        uint16_t row, column;
        uint8_t share; // 1..255
    };
    std::vector<Covered> cover_;
};

} // namespace exam
