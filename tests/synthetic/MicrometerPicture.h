#pragma once
// Synthetic pictures of a stage micrometer with a known pixel size: a
// ruling of `divisions` lines, every fifth half as long again and every
// tenth twice as long, rising from a common base; turned, placed off the
// centre, seen through a lens with a little barrel distortion, then
// degraded as a camera does (Degradation.h).

#include "tests/synthetic/Degradation.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>

namespace synthetic {

struct MicrometerScene {
    int width = 640, height = 480;
    // Pixels per millimetre at the picture's centre (the truth a
    // calibration must find).
    double pxPerMm = 80.0;
    double divisionMm = 0.1;
    int divisions = 100;
    // Direction across the lines, counterclockwise as seen from the
    // picture's x axis; index grows that way.
    double angleDeg = 0.0;
    // Index of the line that passes nearest the picture's centre
    // (fractions place it between lines).
    double indexAtCentre = 50.0;
    // Offset of the middle of the short lines from the centre, along the
    // lines, in pixels.
    double bandOffsetPx = 0.0;
    double shortLineDivisions = 5.0;
    double lineWidthDivisions = 0.2;
    bool baseLine = false;    // a line along the base of the ruling
    bool linesUpwards = true; // longer lines reach to the one side or the other
    bool darkLines = true;
    double slideBrightness = 0.85;
    double contrast = 0.7;
    double lineJitterDivisions = 0.0; // the slide maker's placing error, standard deviation
    // Radial distortion: a point at the picture's corner is drawn this
    // part of its distance nearer the centre (barrel).
    double barrel = 0.0;
    Degradation degradation;
    std::uint64_t seed = 1;
};

cv::Mat DrawMicrometer(const MicrometerScene& scene);

// The trial scenes: 640- or 1280-wide pictures at 50X with the 10 mm slide
// in 0.1 mm, at 200X with it and with the 1 mm slide in 0.01 mm; the scale
// within 13 % of the nominal, turned up to 20 degrees either way, with blur,
// noise, uneven light, dust, JPEG and up to 1 % barrel distortion.
MicrometerScene RandomMicrometerScene(std::uint64_t seed);

// A snapshot of a slide ruled in `divisionMm` as the window tests take
// it: `pxPerMm` pixels per millimetre on a 640 x 480 picture, turned
// `angleDeg`, with a camera's blur, a little noise, `dustSpecks` specks of
// dust and JPEG at `jpegQuality` (0: none).
cv::Mat SnapshotOfMicrometer(double pxPerMm, double divisionMm = 0.1, std::uint64_t seed = 2,
                             double angleDeg = 7.0, int jpegQuality = 85, int dustSpecks = 3);

// "640 50X 0.1mm" and the like, for tables of results.
std::string MicrometerSceneGroup(const MicrometerScene& scene);

} // namespace synthetic
