#pragma once
// Synthetic pictures of a hair on skin with a known width: a gently curved
// hair (dark, or light on darker skin; sometimes with a shine along its
// middle) over textured skin with pores, a few other hairs away from the
// measured place, degraded as a camera does; and a drag across the hair as
// an operator would make it (whole pixels, at an angle to the hair).

#include "tests/synthetic/Degradation.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>

namespace synthetic {

struct HairScene {
    int width = 640, height = 480;
    double pxPerMm = 640 / 2.2;
    double widthUm = 60.0;
    cv::Point2d crossing;       // a point on the hair's axis
    double hairAngleDeg = 30.0; // direction of the hair there, as seen
    double bendRadiusPx = 0.0;  // 0: straight
    bool darkHair = true;
    double skinBrightness = 0.7;
    double hairBrightness = 0.2;
    double shine = 0.0; // brightening along the hair's middle, part of the contrast
    int otherHairs = 0;
    int pores = 0;
    double dragAngleToHairDeg = 90.0;
    double dragBeforePx = 10.0, dragAfterPx = 10.0; // beyond the hair's edges
    Degradation degradation;
    std::uint64_t seed = 1;

    double WidthPx() const { return widthUm / 1000.0 * pxPerMm; }
};

struct HairPicture {
    cv::Mat picture;
    cv::Point2d dragFrom, dragTo; // whole pixels
};

HairPicture DrawHair(const HairScene& scene);

// A picture of skin without any hair, for drags that must find none.
cv::Mat DrawBareSkin(int width, int height, std::uint64_t seed);

// The trial scenes: 640- or 1280-wide, 50X or 200X (nominal scale), hairs
// of 10 to 120 micrometres at any angle, JPEG.
HairScene RandomHairScene(std::uint64_t seed);

// "640 50X" and the like.
std::string HairSceneGroup(const HairScene& scene);

} // namespace synthetic
